#include "dialogs/CDlg3WeicheSheet.h"

#include "trackplan/CTrackElement.h"

namespace {

constexpr int kCaption = 120;

const DigitalPageLayout kDigital = {
    151,
    1033,
    {{
        {1042, 1038, 1020, 1036, 1094, 0, 1039, 1019, 1040, 1018, 1023, 1154, 1152},
        {1044, 1041, 1021, 1037, 1095, 0, 1046, 1008, 1047, 1016, 1022, 1155, 1153},
    }},
};

} // namespace

CDlg3WeicheSheet::CDlg3WeicheSheet(const CTrackPlan &plan, const CTrack3WayTurnout &turnout, ISrcpSink *sink,
                                   QWidget *parent)
    : CAccessorySheet(kCaption, 2, true, plan, turnout, sink, parent)
{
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
    turnout.SettingsOpen = true;
    const bool confirmed = Run<CDlg3WeicheSheet>(plan, turnout, sink, parent);
    turnout.SettingsOpen = false;
    return confirmed;
}

void CDlg3WeicheSheet::WriteBack(CTrack3WayTurnout &turnout) const
{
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
    return CTrack3WayTurnout::DecoderPort(position, decoder);
}

CDlg3WeichePage1::CDlg3WeichePage1(CAccessorySheet *sheet)
    : CAccessoryDigitalPage(sheet, kDigital)
{}

CDlg3WeichePage2::CDlg3WeichePage2(CAccessorySheet *sheet)
    : CAccessoryStartupPage(sheet, {171, {{1010, 174}, {1011, 175}, {1012, 176}, {1027, 0}, {1028, 0}}})
{}

// The texts and the button are those of the turnout's test page.
CDlg3WeichePage3::CDlg3WeichePage3(CAccessorySheet *sheet)
    : CAccessoryTestPage(sheet, {152, 150, {1023, 1022}, {174, 175, 176}, false})
{}

CDlg3WeichePage4::CDlg3WeichePage4(CAccessorySheet *sheet)
    : CAccessoryFeedbackPage(sheet)
{}
