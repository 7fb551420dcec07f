#pragma once

#include "dialogs/CAccessoryDigitalPage.h"
#include "dialogs/CAccessoryFeedbackPage.h"
#include "dialogs/CAccessorySheet.h"
#include "dialogs/CAccessoryStartupPage.h"
#include "dialogs/CAccessoryTestPage.h"

class CTrackTurnout;

// The settings of one turnout: number, decoder output, protocol and the
// manual option (page 1), start-up position (page 2), a test that switches
// the real turnout (page 3) and the feedback contact (page 4).
class CDlgWeicheSheet : public CAccessorySheet
{
    Q_OBJECT

public:
    // Control ids of the pages beside the decoder's (OneDecoder).
    enum ControlId
    {
        IdManual = 1033,
        IdStartBranch = 1010,
        IdStartStraight = 1011,
        IdStartNoSwitch = 1012,
        IdStartRestore = 1027,
    };

    // Copies Number, XChange, Default, Manual, NumberFB and DecoderType.
    CDlgWeicheSheet(const CTrackPlan &plan, const CTrackTurnout &turnout, ISrcpSink *sink,
                    QWidget *parent = nullptr);

    // Runs the sheet modally for a turnout of the plan; on OK writes the six
    // settings back, changed or not, and returns true. Cancel changes
    // nothing. The test page sends to `sink` (null: nothing). Re-sending
    // the turnout's position afterwards is the caller's
    // (CTrackPlan::EditElementProperties does it).
    static bool Edit(const CTrackPlan &plan, CTrackTurnout &turnout, ISrcpSink *sink,
                     QWidget *parent = nullptr);

    void WriteBack(CTrackTurnout &turnout) const;
};

class CDlgWeichePage1 : public CAccessoryDigitalPage
{
    Q_OBJECT

public:
    explicit CDlgWeichePage1(CAccessorySheet *sheet);
};

class CDlgWeichePage2 : public CAccessoryStartupPage
{
    Q_OBJECT

public:
    explicit CDlgWeichePage2(CAccessorySheet *sheet);
};

class CDlgWeichePage3 : public CAccessoryTestPage
{
    Q_OBJECT

public:
    explicit CDlgWeichePage3(CAccessorySheet *sheet);
};

class CDlgWeichePage4 : public CAccessoryFeedbackPage
{
    Q_OBJECT

public:
    explicit CDlgWeichePage4(CAccessorySheet *sheet);
};
