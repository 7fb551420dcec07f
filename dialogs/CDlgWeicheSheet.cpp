#include "dialogs/CDlgWeicheSheet.h"

#include "trackplan/CTrackElement.h"

namespace {

constexpr int kCaption = 118;

const DigitalPageLayout kDigital = {
    148,
    1033,
    {{
        {0, 1038, 1028, 1035, 1090, 1041, 1039, 1003, 1040, 1005, 1007, 1046, 1153},
        {},
    }},
};

} // namespace

CDlgWeicheSheet::CDlgWeicheSheet(const CTrackPlan &plan, const CTrackTurnout &turnout, ISrcpSink *sink,
                                 QWidget *parent)
    : CAccessorySheet(kCaption, 1, true, plan, turnout, sink, parent)
{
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

CDlgWeichePage2::CDlgWeichePage2(CAccessorySheet *sheet)
    : CAccessoryStartupPage(sheet, {169, {{1010, 172}, {1011, 173}, {1012, 0}, {1027, 0}}})
{}

CDlgWeichePage3::CDlgWeichePage3(CAccessorySheet *sheet)
    : CAccessoryTestPage(sheet, {150, 150, {1007, 0}, {172, 173}, true})
{}

CDlgWeichePage4::CDlgWeichePage4(CAccessorySheet *sheet)
    : CAccessoryFeedbackPage(sheet)
{}
