#include "dialogs/CDlgSignalSheet.h"

#include "trackplan/CTrackElement.h"

namespace {

constexpr int kCaption = 119;

// The list's label has no id of its own; its text is kept under 1046.
const DigitalPageLayout kDigital = {
    167,
    0,
    {{
        {0, 1038, 1028, 1035, 1090, 1041, 1039, 1003, 1040, 1005, 1007, 1046, 1153},
        {},
    }},
};

} // namespace

CDlgSignalSheet::CDlgSignalSheet(const CTrackPlan &plan, const CTrackSignal &signal, ISrcpSink *sink,
                                 QWidget *parent)
    : CAccessorySheet(kCaption, 1, false, plan, signal, sink, parent)
{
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
    signal.Manual = 0;
}

CDlgSignalPage1::CDlgSignalPage1(CAccessorySheet *sheet)
    : CAccessoryDigitalPage(sheet, kDigital)
{}

CDlgSignalPage2::CDlgSignalPage2(CAccessorySheet *sheet)
    : CAccessoryStartupPage(sheet, {170, {{1010, 177}, {1011, 178}, {1012, 0}, {1027, 0}}})
{}

CDlgSignalPage3::CDlgSignalPage3(CAccessorySheet *sheet)
    : CAccessoryTestPage(sheet, {168, 168, {1007, 0}, {177, 178}, true})
{}

CDlgSignalPage4::CDlgSignalPage4(CAccessorySheet *sheet)
    : CAccessoryFeedbackPage(sheet)
{}
