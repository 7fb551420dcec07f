/*
 * Gives the accessory settings sheets a common base: picks the sheet class by element kind, asks
 * the plan about number clashes and turns a test position into commands for the sink. SendPosition
 * reads the working copies, so a test uses values the user has not yet confirmed.
 */
#include "dialogs/CAccessorySheet.h"

#include "dialogs/CDlg3WeicheSheet.h"
#include "dialogs/CDlgSignalSheet.h"
#include "dialogs/CDlgWeicheSheet.h"
#include "resources/Strings.h"
#include "srcp/ISrcpSink.h"
#include "trackplan/CTrackPlan.h"

#include <QTabWidget>

CAccessorySheet::CAccessorySheet(int captionId, int decoderCount, bool hasManual, const CTrackPlan &plan,
                                 const CTrackElement &element, ISrcpSink *sink, QWidget *parent)
    : CPropertySheet(ResString(captionId), parent)
    , m_plan(plan)
    , m_element(element)
    , m_sink(sink)
    , m_decoderCount(decoderCount)
    , m_bHasManual(hasManual)
{
    // All four tabs in view: the sheet is as wide as its tab captions.
    if (auto *tabs = findChild<QTabWidget *>())
        tabs->setUsesScrollButtons(false);
}

bool CAccessorySheet::EditElement(const CTrackPlan &plan, CTrackElement &element, ISrcpSink *sink,
                                  QWidget *parent)
{
    // The casts rely on GetKind matching the element's class; static_cast checks nothing at run
    // time.
    switch (element.GetKind()) {
    case KindTurnout:
        return CDlgWeicheSheet::Edit(plan, static_cast<CTrackTurnout &>(element), sink, parent);
    case Kind3WayTurnout:
        return CDlg3WeicheSheet::Edit(plan, static_cast<CTrack3WayTurnout &>(element), sink, parent);
    case KindSignal:
        return CDlgSignalSheet::Edit(plan, static_cast<CTrackSignal &>(element), sink, parent);
    default:
        return false;
    }
}

bool CAccessorySheet::IsNumberUsed(int number) const
{
    return m_plan.IsAddressUsed(number, &m_element);
}

void CAccessorySheet::SendPosition(int position) const
{
    if (!m_sink)
        return;
    // The numbers are checked before the first command goes out, so a bad second number cannot
    // leave half a position sent.
    for (int i = 0; i < m_decoderCount; ++i) {
        if (Decoders[i].Number < MinNumber || Decoders[i].Number > MaxNumber)
            return;
    }
    for (int i = 0; i < m_decoderCount; ++i) {
        const AccessoryDecoder &d = Decoders[i];
        // The XOR flips the lowest bit: with XChange set, port 0 becomes 1 and port 1 becomes 0.
        m_sink->Send(
            Srcp::SwitchAccessory{d.DecoderType, d.Number, DecoderPort(position, i) ^ (d.XChange ? 1 : 0)});
    }
}

int CAccessorySheet::DecoderPort(int position, int) const
{
    return position;
}
