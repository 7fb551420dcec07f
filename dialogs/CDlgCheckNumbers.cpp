/*
 * Lists the accessory numbers used more than once and lets the user open the settings behind each
 * use. Rebuild fills the model from the plan, OnCurrentChanged marks the chosen tile there, and
 * Edit calls the supplied editor and then rebuilds. ElementOf finds the element through the cell
 * named in the entry's text, so that text and CellFromEntryText have to agree.
 */
#include "dialogs/CDlgCheckNumbers.h"

#include "dialogs/CDuplicateNumbersModel.h"
#include "dialogs/DialogControls.h"
#include "dialogs/DuplicateNumbers.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

enum Control : int
{
    IdOk = 1,
    IdSetNumber = 1049,
    IdTree = 1050,
};

} // namespace

CDlgCheckNumbers::CDlgCheckNumbers(CTrackPlan &plan, ElementEditor editor, QWidget *parent)
    : QDialog(parent)
    , m_plan(plan)
    , m_editor(std::move(editor))
    , m_model(new CDuplicateNumbersModel(this))
{
    setWindowTitle(ResString(IdsCheckCaption));
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QString::number(IdTree));
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    // A double click means editing here, so it must not fold a group as well.
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setModel(m_model);
    auto *label = new QLabel(ResString(IdsCheckIntro), this);
    label->setBuddy(m_tree);
    m_setNumber = MakeDialogButton(this, IdSetNumber, IdsCheckSetNumber);
    QPushButton *done = MakeDialogButton(this, IdOk, IdsCheckDone, true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_setNumber);
    buttons->addStretch();
    buttons->addWidget(done);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);

    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would miss the changes.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { OnCurrentChanged(current); });
    connect(m_tree, &QTreeView::doubleClicked, this, &CDlgCheckNumbers::OnDoubleClicked);
    connect(m_setNumber, &QPushButton::clicked, this, [this] { Edit(m_tree->currentIndex()); });
    connect(done, &QPushButton::clicked, this, &CDlgCheckNumbers::accept);
    Rebuild();
}

void CDlgCheckNumbers::Rebuild()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_model->SetGroups(FindDuplicateNumbers(m_plan));
    m_tree->expandAll();
    const QModelIndex first = m_model->index(0, 0);
    m_tree->setCurrentIndex(first);
    // Called directly too, because currentChanged is emitted only when the current index really
    // changes, and the button has to match the new tree in either case.
    OnCurrentChanged(first);
    QApplication::restoreOverrideCursor();
}

CTrackElement *CDlgCheckNumbers::ElementOf(const QModelIndex &index) const
{
    if (!CDuplicateNumbersModel::IsUse(index))
        return nullptr;
    const std::optional<QPoint> cell = CellFromEntryText(index.data().toString());
    if (!cell)
        return nullptr;
    // The cell may be empty or hold something other than an accessory, so both are ruled out
    // before the pointer is handed on.
    CTrackElement *element = m_plan.ElementAt(cell->x(), cell->y());
    return element && element->IsAccessory() ? element : nullptr;
}

void CDlgCheckNumbers::OnCurrentChanged(const QModelIndex &index)
{
    CTrackElement *element = ElementOf(index);
    m_setNumber->setEnabled(element != nullptr);
    // Without an element only the button changes; the plan keeps its selection.
    if (!element)
        return;
    const QPoint cell = element->GetPosition();
    m_plan.SelectCell(cell.x(), cell.y(), true);
    m_plan.InvalidateCell(cell.x(), cell.y());
}

void CDlgCheckNumbers::OnDoubleClicked(const QModelIndex &index)
{
    if (CDuplicateNumbersModel::IsUse(index))
        Edit(index);
}

void CDlgCheckNumbers::Edit(const QModelIndex &index)
{
    CTrackElement *element = ElementOf(index);
    // Calling an empty std::function throws, so without an editor nothing happens.
    if (!element || !m_editor)
        return;
    // The editor must leave the element alive, as its position is read after the call.
    if (m_editor(*element)) {
        const QPoint cell = element->GetPosition();
        m_plan.SelectCell(cell.x(), cell.y(), true);
        m_plan.InvalidateCell(cell.x(), cell.y());
        m_changed = true;
    }
    // Replaces the model's content, so index must not be used after this.
    Rebuild();
}
