#pragma once

#include "dialogs/CAccessoryDigitalPage.h"
#include "dialogs/CAccessoryFeedbackPage.h"
#include "dialogs/CAccessorySheet.h"
#include "dialogs/CAccessoryStartupPage.h"
#include "dialogs/CAccessoryTestPage.h"

class CTrackSignal;

// The settings of one signal: as the turnout's sheet, without the manual
// option. Nothing is ever disabled and the test page always sends, also for
// a signal still manual because it was never confirmed.
class CDlgSignalSheet : public CAccessorySheet
{
    Q_OBJECT

public:
    // Control ids of the start-up page; the decoder's are OneDecoder's.
    enum ControlId
    {
        IdStartStop = 1010,
        IdStartProceed = 1011,
        IdStartNoSwitch = 1012,
        IdStartRestore = 1027,
    };

    // Copies Number, XChange, Default, NumberFB and DecoderType.
    CDlgSignalSheet(const CTrackPlan &plan, const CTrackSignal &signal, ISrcpSink *sink,
                    QWidget *parent = nullptr);

    // Runs the sheet modally; on OK writes the five settings back, clears
    // the signal's Manual (the signal is wired from now on) and returns true;
    // Cancel changes nothing. Re-sending the signal's position is the
    // caller's (CTrackPlan::EditElementProperties).
    static bool Edit(const CTrackPlan &plan, CTrackSignal &signal, ISrcpSink *sink,
                     QWidget *parent = nullptr);

    void WriteBack(CTrackSignal &signal) const;
};

class CDlgSignalPage1 : public CAccessoryDigitalPage
{
    Q_OBJECT

public:
    explicit CDlgSignalPage1(CAccessorySheet *sheet);
};

class CDlgSignalPage2 : public CAccessoryStartupPage
{
    Q_OBJECT

public:
    explicit CDlgSignalPage2(CAccessorySheet *sheet);
};

class CDlgSignalPage3 : public CAccessoryTestPage
{
    Q_OBJECT

public:
    explicit CDlgSignalPage3(CAccessorySheet *sheet);
};

class CDlgSignalPage4 : public CAccessoryFeedbackPage
{
    Q_OBJECT

public:
    explicit CDlgSignalPage4(CAccessorySheet *sheet);
};
