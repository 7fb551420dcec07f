/*
 * Lists the plan's turnout links, marks the chosen link's two tiles in the plan and removes links
 * on request. Each entry carries its link's index in the plan. A removal makes such indexes stale,
 * so Fill() then rebuilds the whole list. ShowLink() runs from the list's row signal, or directly
 * from Fill() while that signal is blocked.
 */
#include "dialogs/CDlgLinks.h"

#include "dialogs/DialogControls.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

enum Control : int
{
    IdOk = 1,
    IdList = 1050,
    IdDelete = 1052,
};

// Data slot of an entry that holds the link's 0-based index in the plan.
constexpr int IndexRole = Qt::UserRole;

// Link index 0 is shown as number 1. Just the element's first decoder number is used, so a
// three-way turnout appears under one of its two numbers.
QString FirstPart(int index, const CTrackElement &element)
{
    const int number = element.DecoderNumber(0);
    switch (element.GetKind()) {
    case KindTurnout:
        return ResString(IdsLinkFirstTurnout).arg(index + 1).arg(number);
    case Kind3WayTurnout:
        return ResString(IdsLinkFirst3Way).arg(index + 1).arg(number);
    case KindSignal:
        return ResString(IdsLinkFirstSignal).arg(index + 1).arg(number);
    default:
        return ResString(IdsLinkUnknown);
    }
}

// Continues the text begun by FirstPart(), hence no link number here. The kinds handled must match
// those in FirstPart().
QString SecondPart(const CTrackElement &element)
{
    const int number = element.DecoderNumber(0);
    switch (element.GetKind()) {
    case KindTurnout:
        return ResString(IdsLinkSecondTurnout).arg(number);
    case Kind3WayTurnout:
        return ResString(IdsLinkSecond3Way).arg(number);
    case KindSignal:
        return ResString(IdsLinkSecondSignal).arg(number);
    default:
        return ResString(IdsLinkUnknown);
    }
}

} // namespace

CDlgLinks::CDlgLinks(CTrackPlan &plan, QWidget *parent)
    : QDialog(parent)
    , m_plan(plan)
{
    setWindowTitle(ResString(IdsLinksCaption));
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(IdList));
    m_delete = MakeDialogButton(this, IdDelete, IdsLinksDelete);
    QPushButton *done = MakeDialogButton(this, IdOk, IdsLinksDone, true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(done);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    // Connected before the first Fill(), which blocks the list's signals itself where they would
    // disturb it.
    connect(m_list, &QListWidget::currentRowChanged, this, &CDlgLinks::ShowLink);
    connect(m_delete, &QPushButton::clicked, this, &CDlgLinks::OnDelete);
    connect(done, &QPushButton::clicked, this, &CDlgLinks::accept);
    Fill();
}

QString CDlgLinks::EntryText(int index, const CTrackElement &first, const CTrackElement &second)
{
    return FirstPart(index, first) + SecondPart(second);
}

void CDlgLinks::Fill()
{
    {
        // Clearing can change the current row, which would run ShowLink() and alter the plan's
        // selection while the list is half built.
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (int i = 0; i < m_plan.GetLinkCount(); ++i) {
            const CTurnoutLink &link = m_plan.GetLink(i);
            // Giving the list as parent appends the entry and makes the list its owner.
            auto *item = new QListWidgetItem(EntryText(i, *link.First, *link.Second), m_list);
            item->setData(IndexRole, i);
        }
    }
    m_delete->setEnabled(m_list->count() > 0);
    if (m_list->count() == 0)
        return;
    {
        const QSignalBlocker blocker(m_list);
        // Blocked so that the first link is shown once, by the direct call below, and not a second
        // time through the signal.
        m_list->setCurrentRow(0);
    }
    ShowLink(0);
}

void CDlgLinks::ShowLink(int row)
{
    // Row -1, sent when no row is current, yields no item and leaves the plan's selection alone.
    const QListWidgetItem *item = m_list->item(row);
    if (!item)
        return;
    const int index = item->data(IndexRole).toInt();
    if (index < 0 || index >= m_plan.GetLinkCount())
        return;
    const CTurnoutLink &link = m_plan.GetLink(index);
    // Drops the previous link's tiles first, so that just this link's tiles end up selected. A
    // tile not found in the plan is skipped.
    m_plan.ClearSelection();
    for (const CTrackElement *tile : {link.First, link.Second}) {
        if (const std::optional<QPoint> cell = m_plan.FindElement(tile)) {
            m_plan.SelectCell(cell->x(), cell->y(), true);
            m_plan.InvalidateCell(cell->x(), cell->y());
        }
    }
}

void CDlgLinks::OnDelete()
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    // The stored index is valid here because the list was refilled after the previous removal.
    // Fill() then renumbers the entries and selects the first one, if any is left.
    m_plan.RemoveLinkAt(item->data(IndexRole).toInt());
    m_changed = true;
    Fill();
}
