/*
 * Builds the four-page settings sheet of one turnout from the shared accessory pages. Settings
 * travel from the turnout into the sheet in the constructor, are edited there by the pages, and
 * return through WriteBack(). Until then the turnout keeps its old values, which is why cancelling
 * needs no undo.
 */
#include "dialogs/CDlgWeicheSheet.h"

#include "resources/DialogIds.h"
#include "resources/IconIds.h"
#include "resources/StringIds.h"
#include "trackplan/CTrackElement.h"

namespace {

using Sheet = CDlgWeicheSheet;

// Names the control of the manual option, where the signal's sheet has 0 because it offers none.
const DigitalPageLayout kDigital = {IddTurnoutDigital, Sheet::IdManual, {{OneDecoder::Controls, {}}}};

} // namespace

CDlgWeicheSheet::CDlgWeicheSheet(const CTrackPlan &plan, const CTrackTurnout &turnout, ISrcpSink *sink,
                                 QWidget *parent)
    : CAccessorySheet(IdsTurnoutSheetCaption, 1, true, plan, turnout, sink, parent)
{
    // Only slot 0 is used, for the turnout's single decoder. The values must be in place before
    // the pages are added, as those work on the sheet's copy.
    Decoders[0] = {turnout.Number, turnout.XChange, turnout.DecoderType};
    Default = turnout.Default;
    Manual = turnout.Manual;
    NumberFB = turnout.NumberFB;
    AddPage(new CDlgWeichePage1(this));
    AddPage(new CDlgWeichePage2(this));
    AddPage(new CDlgWeichePage3(this));
    AddPage(new CDlgWeichePage4(this));
}

bool CDlgWeicheSheet::Edit(const CTrackPlan &plan, CTrackTurnout &turnout, ISrcpSink *sink, QWidget *parent)
{
    return Run<CDlgWeicheSheet>(plan, turnout, sink, parent);
}

void CDlgWeicheSheet::WriteBack(CTrackTurnout &turnout) const
{
    // Mirrors the constructor field by field; a setting added to one must be added to the other.
    // Manual goes back as it was set on the sheet, unlike a signal's, which is cleared.
    turnout.Number = Decoders[0].Number;
    turnout.XChange = Decoders[0].XChange;
    turnout.DecoderType = Decoders[0].DecoderType;
    turnout.Default = Default;
    turnout.Manual = Manual;
    turnout.NumberFB = NumberFB;
}

CDlgWeichePage1::CDlgWeichePage1(CAccessorySheet *sheet)
    : CAccessoryDigitalPage(sheet, kDigital)
{}

// The two fixed positions have icons; the choices not to switch and to restore have 0 in their
// place.
CDlgWeichePage2::CDlgWeichePage2(CAccessorySheet *sheet)
    : CAccessoryStartupPage(sheet, {IddTurnoutStartup,
                                    {{Sheet::IdStartBranch, IdiTurnoutBranch},
                                     {Sheet::IdStartStraight, IdiTurnoutStraight},
                                     {Sheet::IdStartNoSwitch, 0},
                                     {Sheet::IdStartRestore, 0}}})
{}

// Branch comes before straight, in the same order as on the start-up page.
CDlgWeichePage3::CDlgWeichePage3(CAccessorySheet *sheet)
    : CAccessoryTestPage(sheet, {IddTurnoutTest,
                                 IddTurnoutTest,
                                 {OneDecoder::IdSwap, 0},
                                 {IdiTurnoutBranch, IdiTurnoutStraight},
                                 true})
{}

CDlgWeichePage4::CDlgWeichePage4(CAccessorySheet *sheet)
    : CAccessoryFeedbackPage(sheet)
{}
