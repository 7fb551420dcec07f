#pragma once

#include "dialogs/CAccessoryDigitalPage.h"
#include "dialogs/CAccessoryFeedbackPage.h"
#include "dialogs/CAccessorySheet.h"
#include "dialogs/CAccessoryStartupPage.h"
#include "dialogs/CAccessoryTestPage.h"

class CTrack3WayTurnout;

// The settings of one three-way turnout: as the turnout's sheet, with two
// decoders (decoder 1 throws the left branch, decoder 2 the right one),
// five start-up choices and a test page that steps through the three
// positions, sending both decoders' commands for each. Decoders[0] holds
// Number1, XChange1, DecoderType1; Decoders[1] the same of decoder 2.
class CDlg3WeicheSheet : public CAccessorySheet
{
    Q_OBJECT

public:
    // Copies the nine settings.
    CDlg3WeicheSheet(const CTrackPlan &plan, const CTrack3WayTurnout &turnout, ISrcpSink *sink,
                     QWidget *parent = nullptr);

    // Runs the sheet modally; on OK writes the nine settings back and returns
    // true; Cancel changes nothing. The turnout's SettingsOpen is set while
    // the sheet runs, so reports from the server during a test do not move
    // its recorded position, and cleared afterwards. Re-sending its position
    // is the caller's (CTrackPlan::EditElementProperties).
    static bool Edit(const CTrackPlan &plan, CTrack3WayTurnout &turnout, ISrcpSink *sink,
                     QWidget *parent = nullptr);

    void WriteBack(CTrack3WayTurnout &turnout) const;

protected:
    int DecoderPort(int position, int decoder) const override;
};

class CDlg3WeichePage1 : public CAccessoryDigitalPage
{
    Q_OBJECT

public:
    explicit CDlg3WeichePage1(CAccessorySheet *sheet);
};

class CDlg3WeichePage2 : public CAccessoryStartupPage
{
    Q_OBJECT

public:
    explicit CDlg3WeichePage2(CAccessorySheet *sheet);
};

class CDlg3WeichePage3 : public CAccessoryTestPage
{
    Q_OBJECT

public:
    explicit CDlg3WeichePage3(CAccessorySheet *sheet);
};

class CDlg3WeichePage4 : public CAccessoryFeedbackPage
{
    Q_OBJECT

public:
    explicit CDlg3WeichePage4(CAccessorySheet *sheet);
};
