#include "dialogs/CDlgCheckNumbers.h"

#include "dialogs/BlockLinkStrings.h"
#include "dialogs/DialogControls.h"
#include "dialogs/DuplicateNumbers.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum Control : int
{
    IdOk = 1,
    IdSetNumber = 1049,
    IdTree = 1050,
};

// Element entries are the only items with a parent.
bool IsUse(const QTreeWidgetItem *item)
{
    return item && item->parent();
}

} // namespace

CDlgCheckNumbers::CDlgCheckNumbers(CTrackPlan &plan, ElementEditor editor, QWidget *parent)
    : QDialog(parent)
    , m_plan(plan)
    , m_editor(std::move(editor))
{
    setWindowTitle(ResString(IdsCheckCaption));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QString::number(IdTree));
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setExpandsOnDoubleClick(false);
    auto *label = new QLabel(ResString(IdsCheckIntro), this);
    label->setBuddy(m_tree);
    m_setNumber = MakeDialogButton(this, IdSetNumber, IdsCheckSetNumber);
    QPushButton *done = MakeDialogButton(this, IdOk, IdsDone, true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_setNumber);
    buttons->addStretch();
    buttons->addWidget(done);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { OnCurrentChanged(current); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { OnDoubleClicked(item); });
    connect(m_setNumber, &QPushButton::clicked, this, [this] { Edit(m_tree->currentItem()); });
    connect(done, &QPushButton::clicked, this, &CDlgCheckNumbers::accept);
    Rebuild();
}

void CDlgCheckNumbers::Rebuild()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_tree->clear();
    const std::vector<DuplicateGroup> groups = FindDuplicateNumbers(m_plan);
    QList<QTreeWidgetItem *> top;
    top.reserve(qsizetype(groups.size()));
    QFont bold = m_tree->font();
    bold.setBold(true);
    // The formats are looked up once: a big plan has a hundred thousand uses.
    const QByteArray groupFormat = ResString(IdsCheckGroup).toUtf8();
    const QByteArray turnoutFormat = ResString(IdsCheckTurnout).toUtf8();
    const QByteArray threeWayFormat = ResString(IdsCheck3Way).toUtf8();
    const QByteArray signalFormat = ResString(IdsCheckSignal).toUtf8();
    const auto useFormat = [&](int kind) {
        return kind == Kind3WayTurnout ? threeWayFormat.constData()
               : kind == KindSignal    ? signalFormat.constData()
                                       : turnoutFormat.constData();
    };
    for (const DuplicateGroup &group : groups) {
        auto *groupItem =
            new QTreeWidgetItem(QStringList{QString::asprintf(groupFormat.constData(), group.number)});
        groupItem->setFont(0, bold);
        QList<QTreeWidgetItem *> uses;
        uses.reserve(qsizetype(group.uses.size()));
        for (const NumberUse &use : group.uses)
            uses.append(new QTreeWidgetItem(
                QStringList{QString::asprintf(useFormat(use.kind), use.column + 1, use.row + 1)}));
        groupItem->addChildren(uses);
        top.append(groupItem);
    }
    if (top.isEmpty())
        top.append(new QTreeWidgetItem(QStringList{ResString(IdsNoDuplicates)}));
    m_tree->addTopLevelItems(top);
    for (QTreeWidgetItem *item : std::as_const(top))
        item->setExpanded(item->childCount() > 0);
    m_tree->setCurrentItem(top.constFirst());
    OnCurrentChanged(m_tree->currentItem());
    QApplication::restoreOverrideCursor();
}

CTrackElement *CDlgCheckNumbers::ElementOf(const QTreeWidgetItem *item) const
{
    if (!IsUse(item))
        return nullptr;
    const std::optional<QPoint> cell = CellFromEntryText(item->text(0));
    if (!cell)
        return nullptr;
    CTrackElement *element = m_plan.ElementAt(cell->x(), cell->y());
    return element && element->IsAccessory() ? element : nullptr;
}

void CDlgCheckNumbers::OnCurrentChanged(QTreeWidgetItem *item)
{
    CTrackElement *element = ElementOf(item);
    m_setNumber->setEnabled(element != nullptr);
    if (!element)
        return;
    const QPoint cell = element->GetPosition();
    m_plan.SelectCell(cell.x(), cell.y(), true);
    m_plan.InvalidateCell(cell.x(), cell.y());
}

void CDlgCheckNumbers::OnDoubleClicked(QTreeWidgetItem *item)
{
    if (IsUse(item))
        Edit(item);
}

void CDlgCheckNumbers::Edit(QTreeWidgetItem *item)
{
    CTrackElement *element = ElementOf(item);
    if (!element || !m_editor)
        return;
    if (m_editor(*element)) {
        const QPoint cell = element->GetPosition();
        m_plan.SelectCell(cell.x(), cell.y(), true);
        m_plan.InvalidateCell(cell.x(), cell.y());
        m_changed = true;
    }
    Rebuild();
}
