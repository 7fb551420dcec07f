/*
 * Builds the four-page settings sheet of one signal from the accessory pages it shares with other
 * sheets. The constructor copies the signal's settings into the sheet, the pages work on that
 * copy, and WriteBack() carries it to the signal after OK. The page classes add no behaviour of
 * their own, only ids and icons.
 */
#include "dialogs/CDlgSignalSheet.h"

#include "resources/DialogIds.h"
#include "resources/IconIds.h"
#include "resources/StringIds.h"
#include "trackplan/CTrackElement.h"

namespace {

using Sheet = CDlgSignalSheet;

// The list's label has no id of its own; its text is kept under
// OneDecoder::IdTypeLabel.
const DigitalPageLayout kDigital = {IddSignalDigital, 0, {{OneDecoder::Controls, {}}}};

} // namespace

CDlgSignalSheet::CDlgSignalSheet(const CTrackPlan &plan, const CTrackSignal &signal, ISrcpSink *sink,
                                 QWidget *parent)
    : CAccessorySheet(IdsSignalSheetCaption, 1, false, plan, signal, sink, parent)
{
    // A signal has one decoder, so slot 0 is the only one filled. Each setting copied here needs
    // its counterpart in WriteBack(), or edits to it are lost.
    Decoders[0] = {signal.Number, signal.XChange, signal.DecoderType};
    Default = signal.Default;
    NumberFB = signal.NumberFB;
    AddPage(new CDlgSignalPage1(this));
    AddPage(new CDlgSignalPage2(this));
    AddPage(new CDlgSignalPage3(this));
    AddPage(new CDlgSignalPage4(this));
}

bool CDlgSignalSheet::Edit(const CTrackPlan &plan, CTrackSignal &signal, ISrcpSink *sink, QWidget *parent)
{
    return Run<CDlgSignalSheet>(plan, signal, sink, parent);
}

void CDlgSignalSheet::WriteBack(CTrackSignal &signal) const
{
    signal.Number = Decoders[0].Number;
    signal.XChange = Decoders[0].XChange;
    signal.DecoderType = Decoders[0].DecoderType;
    signal.Default = Default;
    signal.NumberFB = NumberFB;
    // The sheet has no manual option, so confirming it makes the signal a wired one. Lookups by
    // number, which pass over manual accessories, can find it from then on.
    signal.Manual = 0;
}

CDlgSignalPage1::CDlgSignalPage1(CAccessorySheet *sheet)
    : CAccessoryDigitalPage(sheet, kDigital)
{}

// Pairs each choice with its icon; the last two stand for no fixed position and have 0 instead.
CDlgSignalPage2::CDlgSignalPage2(CAccessorySheet *sheet)
    : CAccessoryStartupPage(sheet, {IddSignalStartup,
                                    {{Sheet::IdStartStop, IdiSignalStop},
                                     {Sheet::IdStartProceed, IdiSignalProceed},
                                     {Sheet::IdStartNoSwitch, 0},
                                     {Sheet::IdStartRestore, 0}}})
{}

// Stop comes before proceed, the same order as on the start-up page.
CDlgSignalPage3::CDlgSignalPage3(CAccessorySheet *sheet)
    : CAccessoryTestPage(
          sheet,
          {IddSignalTest, IddSignalTest, {OneDecoder::IdSwap, 0}, {IdiSignalStop, IdiSignalProceed}, true})
{}

CDlgSignalPage4::CDlgSignalPage4(CAccessorySheet *sheet)
    : CAccessoryFeedbackPage(sheet)
{}
