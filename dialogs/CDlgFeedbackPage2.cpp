/*
 * Edits which tiles belong to a feedback block. The list entries are the working copy: they are
 * filled from the block when the page is built, OnAdd and OnDelete change only them, and OnOK
 * hands the result to the plan's block table. Every entry is a TileItem, which the casts in this
 * code rely on.
 */
#include "dialogs/CDlgFeedbackPage2.h"

#include "dialogs/CDlgAddTrack.h"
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
    IdList = 1050,
    IdDelete = 1052,
    IdAdd = 1084,
};

// A list entry that carries its tile.
class TileItem : public QListWidgetItem
{
public:
    // Columns and rows count from 0 but are shown from 1: the tile in column 4, row 2 is listed
    // with x=5, y=3.
    explicit TileItem(CTrackElement *tile)
        : QListWidgetItem(ResString(IdsTileEntry).arg(tile->GetColumn() + 1).arg(tile->GetRow() + 1))
        , m_tile(tile)
    {}
    CTrackElement *Tile() const { return m_tile; }

private:
    // Not owned: deleting the entry leaves the tile in the plan.
    CTrackElement *m_tile;
};

} // namespace

CDlgFeedbackPage2::CDlgFeedbackPage2(CTrackPlan &plan, CFeedbackBlock &block)
    : CPropertyPage(ResString(IdsFeedbackPage2))
    , m_plan(plan)
    , m_block(block)
{}

void CDlgFeedbackPage2::OnInitDialog()
{
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(IdList));
    // Entries sort as text, not as numbers, so x=10 comes before x=2.
    m_list->setSortingEnabled(true);
    m_add = MakeDialogButton(this, IdAdd, IdsTilesAdd);
    m_delete = MakeDialogButton(this, IdDelete, IdsTilesDelete);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    for (CTrackElement *tile : m_block.Tiles())
        m_list->addItem(new TileItem(tile));
    UpdateDelete();
    if (m_list->count() >= 2)
        m_list->setCurrentRow(0);

    connect(m_add, &QPushButton::clicked, this, &CDlgFeedbackPage2::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CDlgFeedbackPage2::OnDelete);
}

QList<CTrackElement *> CDlgFeedbackPage2::Tiles() const
{
    QList<CTrackElement *> tiles;
    // The null test lets Tiles() return an empty list before OnInitDialog() has made the widget.
    for (int i = 0; m_list && i < m_list->count(); ++i)
        tiles.append(static_cast<TileItem *>(m_list->item(i))->Tile());
    return tiles;
}

void CDlgFeedbackPage2::UpdateDelete()
{
    m_delete->setEnabled(m_list->count() >= 2);
}

void CDlgFeedbackPage2::OnAdd()
{
    CDlgAddTrack dialog(m_plan.Columns(), m_plan.Rows(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Turns the 1-based input back into a cell: x=5, y=3 looks up column 4, row 2. A position
    // without a tile changes nothing.
    CTrackElement *tile = m_plan.ElementAt(dialog.X() - 1, dialog.Y() - 1);
    if (!tile)
        return;
    // Compares tile pointers, so a tile can't be listed twice.
    TileItem *entry = nullptr;
    for (int i = 0; i < m_list->count() && !entry; ++i) {
        auto *item = static_cast<TileItem *>(m_list->item(i));
        if (item->Tile() == tile)
            entry = item;
    }
    if (!entry) {
        entry = new TileItem(tile);
        m_list->addItem(entry);
    }
    m_list->setCurrentItem(entry);
    UpdateDelete();
}

void CDlgFeedbackPage2::OnDelete()
{
    QListWidgetItem *item = m_list->currentItem();
    // Repeats the button's rule, so that the last entry stays whichever way this is called.
    if (!item || m_list->count() < 2)
        return;
    // Deleting the item also takes it out of the list widget, so count() below is already the new
    // one.
    delete item;
    UpdateDelete();
    if (m_list->count() >= 2)
        m_list->setCurrentRow(0);
}

bool CDlgFeedbackPage2::OnOK()
{
    QList<CTrackElement *> tiles = Tiles();
    // Works on the copy from Tiles(): a list showing A, B, C is stored as C, B, A.
    std::reverse(tiles.begin(), tiles.end());
    m_plan.FeedbackBlocks().SetTiles(&m_block, tiles);
    return true;
}
