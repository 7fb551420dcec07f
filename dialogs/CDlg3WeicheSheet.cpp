/*
 * Builds the settings sheet of a three-way turnout on the shared accessory sheet. The constructor
 * copies the turnout's settings into the working values and adds the pages, which are described by
 * layout tables. Edit runs the sheet, and after OK WriteBack copies the values to the turnout.
 */
#include "dialogs/CDlg3WeicheSheet.h"

#include "resources/DialogIds.h"
#include "resources/IconIds.h"
#include "resources/StringIds.h"
#include "trackplan/CTrackElement.h"

namespace {

using Sheet = CDlg3WeicheSheet;

// One row of control ids per decoder. The ids are unique within this page only: 1008 is IdDecoder2
// here and the switch button on the test page.
const DigitalPageLayout kDigital = {
    Idd3WayDigital,
    Sheet::IdManual,
    {{
        {Sheet::IdGroup1, Sheet::IdNumber1Label, Sheet::IdNumber1, Sheet::IdNumber1Spin, Sheet::IdWarning1, 0,
         Sheet::IdDecoder1Label, Sheet::IdDecoder1, Sheet::IdOutput1Label, Sheet::IdOutput1, Sheet::IdSwap1,
         Sheet::IdType1Label, Sheet::IdType1},
        {Sheet::IdGroup2, Sheet::IdNumber2Label, Sheet::IdNumber2, Sheet::IdNumber2Spin, Sheet::IdWarning2, 0,
         Sheet::IdDecoder2Label, Sheet::IdDecoder2, Sheet::IdOutput2Label, Sheet::IdOutput2, Sheet::IdSwap2,
         Sheet::IdType2Label, Sheet::IdType2},
    }},
};

} // namespace

CDlg3WeicheSheet::CDlg3WeicheSheet(const CTrackPlan &plan, const CTrack3WayTurnout &turnout, ISrcpSink *sink,
                                   QWidget *parent)
    : CAccessorySheet(Ids3WaySheetCaption, 2, true, plan, turnout, sink, parent)
{
    // The working values are set before the first page receives the sheet, so no page can pick up
    // their defaults.
    Decoders[0] = {turnout.Number1, turnout.XChange1, turnout.DecoderType1};
    Decoders[1] = {turnout.Number2, turnout.XChange2, turnout.DecoderType2};
    Default = turnout.Default;
    Manual = turnout.Manual;
    NumberFB = turnout.NumberFB;
    AddPage(new CDlg3WeichePage1(this));
    AddPage(new CDlg3WeichePage2(this));
    AddPage(new CDlg3WeichePage3(this));
    AddPage(new CDlg3WeichePage4(this));
}

bool CDlg3WeicheSheet::Edit(const CTrackPlan &plan, CTrack3WayTurnout &turnout, ISrcpSink *sink,
                            QWidget *parent)
{
    // The flag has to span the whole modal run, because exec processes events and server reports
    // can arrive meanwhile. Run returns here after OK and Cancel alike, so the reset below is
    // reached both ways.
    turnout.SettingsOpen = true;
    const bool confirmed = Run<CDlg3WeicheSheet>(plan, turnout, sink, parent);
    turnout.SettingsOpen = false;
    return confirmed;
}

void CDlg3WeicheSheet::WriteBack(CTrack3WayTurnout &turnout) const
{
    // Mirrors the constructor: a setting copied there but left out here would lose the user's
    // change on OK.
    turnout.Number1 = Decoders[0].Number;
    turnout.XChange1 = Decoders[0].XChange;
    turnout.DecoderType1 = Decoders[0].DecoderType;
    turnout.Number2 = Decoders[1].Number;
    turnout.XChange2 = Decoders[1].XChange;
    turnout.DecoderType2 = Decoders[1].DecoderType;
    turnout.Default = Default;
    turnout.Manual = Manual;
    turnout.NumberFB = NumberFB;
}

int CDlg3WeicheSheet::DecoderPort(int position, int decoder) const
{
    // The base class returns the position as the port, which does not suit three positions spread
    // over two decoders.
    return CTrack3WayTurnout::DecoderPort(position, decoder);
}

CDlg3WeichePage1::CDlg3WeichePage1(CAccessorySheet *sheet)
    : CAccessoryDigitalPage(sheet, kDigital)
{}

// The order fixes the Default values: 0 is straight, 1 left, 2 right, 3 IdStartNoSwitch and 4
// IdStartRestore. New choices belong at the end, or turnouts already set up would change their
// meaning. Icon 0 makes the last two show text.
CDlg3WeichePage2::CDlg3WeichePage2(CAccessorySheet *sheet)
    : CAccessoryStartupPage(sheet, {Idd3WayStartup,
                                    {{Sheet::IdStartStraight, Idi3WayStraight},
                                     {Sheet::IdStartLeft, Idi3WayLeft},
                                     {Sheet::IdStartRight, Idi3WayRight},
                                     {Sheet::IdStartNoSwitch, 0},
                                     {Sheet::IdStartRestore, 0}}})
{}

// The texts and the button are those of the turnout's test page.
CDlg3WeichePage3::CDlg3WeichePage3(CAccessorySheet *sheet)
    : CAccessoryTestPage(sheet, {Idd3WayTest,
                                 IddTurnoutTest,
                                 {Sheet::IdSwap1, Sheet::IdSwap2},
                                 {Idi3WayStraight, Idi3WayLeft, Idi3WayRight},
                                 false})
{}

CDlg3WeichePage4::CDlg3WeichePage4(CAccessorySheet *sheet)
    : CAccessoryFeedbackPage(sheet)
{}
