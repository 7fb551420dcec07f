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
    // Control ids of the pages: one group per decoder on page 1, whose swap
    // check boxes return on the test page.
    enum ControlId
    {
        IdManual = 1033,
        IdGroup1 = 1042,
        IdNumber1Label = 1038,
        IdNumber1 = 1020,
        IdNumber1Spin = 1036,
        IdWarning1 = 1094,
        IdDecoder1Label = 1039,
        IdDecoder1 = 1019,
        IdOutput1Label = 1040,
        IdOutput1 = 1018,
        IdSwap1 = 1023,
        IdType1Label = 1154,
        IdType1 = 1152,
        IdGroup2 = 1044,
        IdNumber2Label = 1041,
        IdNumber2 = 1021,
        IdNumber2Spin = 1037,
        IdWarning2 = 1095,
        IdDecoder2Label = 1046,
        IdDecoder2 = 1008,
        IdOutput2Label = 1047,
        IdOutput2 = 1016,
        IdSwap2 = 1022,
        IdType2Label = 1155,
        IdType2 = 1153,
        IdStartStraight = 1010,
        IdStartLeft = 1011,
        IdStartRight = 1012,
        IdStartNoSwitch = 1027,
        IdStartRestore = 1028,
    };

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
