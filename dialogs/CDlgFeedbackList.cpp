/*
 * Lists the plan's feedback blocks and lets the user edit or delete them. Each entry carries its
 * block number under NumberRole, and OnEdit and OnDelete find the block by it. Changes reach the
 * plan as they are made, so closing the dialog takes none of them back; the affected entries are
 * replaced or removed rather than the list built anew.
 */
#include "dialogs/CDlgFeedbackList.h"

#include "dialogs/CDlgFeedbackSheet.h"
#include "dialogs/DialogControls.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

enum Control : int
{
    IdOk = 1,
    IdEdit = 1049,
    IdList = 1050,
    IdDelete = 1052,
};

// Keeps the number apart from the text, so it need not be parsed out of a translated caption.
constexpr int NumberRole = Qt::UserRole;

uint16_t NumberOf(const QListWidgetItem *item)
{
    return uint16_t(item->data(NumberRole).toUInt());
}

// Makes lists comparable regardless of order: [b, a] and [a, b] both become the same list. The
// address order has no other meaning. The parameter is a copy, so the caller's list keeps its
// order.
QList<CTrackElement *> SortedTiles(QList<CTrackElement *> tiles)
{
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

} // namespace

CDlgFeedbackList::CDlgFeedbackList(CTrackPlan &plan, QWidget *parent)
    : QDialog(parent)
    , m_plan(plan)
{
    setWindowTitle(ResString(IdsListCaption));
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(IdList));
    // Entries are sorted by their text as they are added, so a row number says nothing about which
    // block stands there.
    m_list->setSortingEnabled(true);
    m_edit = MakeDialogButton(this, IdEdit, IdsListEdit);
    m_delete = MakeDialogButton(this, IdDelete, IdsListDelete);
    QPushButton *done = MakeDialogButton(this, IdOk, IdsListDone, true);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(done);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    for (const CFeedbackBlock *block : plan.FeedbackBlocks().Blocks())
        AddEntry(block->Number(), block->Name());
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    UpdateButtons();

    connect(m_edit, &QPushButton::clicked, this, &CDlgFeedbackList::OnEdit);
    connect(m_delete, &QPushButton::clicked, this, &CDlgFeedbackList::OnDelete);
    connect(done, &QPushButton::clicked, this, &CDlgFeedbackList::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CDlgFeedbackList::OnEdit);
}

QString CDlgFeedbackList::EntryText(uint16_t number, const QString &name)
{
    // A block named Yard gets " (Yard)" after its number; without a name the brackets are left out
    // too.
    QString text = ResString(IdsListEntry).arg(number);
    if (!name.isEmpty())
        text += QStringLiteral(" (") + name + QLatin1Char(')');
    return text;
}

QListWidgetItem *CDlgFeedbackList::AddEntry(uint16_t number, const QString &name)
{
    auto *item = new QListWidgetItem(EntryText(number, name));
    item->setData(NumberRole, uint(number));
    m_list->addItem(item);
    return item;
}

QListWidgetItem *CDlgFeedbackList::EntryOf(uint16_t number) const
{
    for (int i = 0; i < m_list->count(); ++i) {
        if (NumberOf(m_list->item(i)) == number)
            return m_list->item(i);
    }
    // The result may be deleted unchecked, since deleting a null pointer does nothing.
    return nullptr;
}

// Needed wherever the list may have become empty. OnEdit can do without it, because it adds a new
// entry for the one it deletes.
void CDlgFeedbackList::UpdateButtons()
{
    const bool any = m_list->count() > 0;
    m_edit->setEnabled(any);
    m_delete->setEnabled(any);
}

void CDlgFeedbackList::OnEdit()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    CFeedbackBlock *block = m_plan.FeedbackBlocks().Lookup(NumberOf(item));
    if (!block)
        return;
    // Copies taken before the sheet runs, because the sheet works on this same block and the old
    // values could not be compared afterwards.
    const uint16_t oldNumber = block->Number();
    const QString oldName = block->Name();
    const QList<CTrackElement *> oldTiles = block->Tiles();
    CDlgFeedbackSheet sheet(m_plan, *block, this);
    if (sheet.exec() != QDialog::Accepted)
        return;
    // The tiles page writes its tiles in its own order; only another set of
    // tiles is a change the user made.
    if (SortedTiles(block->Tiles()) != SortedTiles(oldTiles))
        m_changed = true;
    // The entry shows number and name only, so a change of tiles alone leaves it as it is.
    if (block->Number() == oldNumber && block->Name() == oldName)
        return;
    // A block that had the new number has been replaced in the table; its
    // entry goes with it.
    if (block->Number() != oldNumber)
        delete EntryOf(block->Number());
    // Deleting an item also takes it out of the list. When block 3 becomes 7, an old entry 7 goes
    // first, then entry 3, and then the new 7 is added; adding it earlier could make EntryOf find
    // the new entry instead of the old one.
    delete item;
    m_list->setCurrentItem(AddEntry(block->Number(), block->Name()));
    m_changed = true;
}

void CDlgFeedbackList::OnDelete()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    // The number is read from the item, so this has to come before the item is deleted.
    m_plan.FeedbackBlocks().Delete(NumberOf(item));
    delete item;
    m_changed = true;
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    UpdateButtons();
}
