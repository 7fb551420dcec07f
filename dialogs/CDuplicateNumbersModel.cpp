/*
 * Presents a flat list of groups as a two-level tree without any node objects. The internal id of
 * an index is enough to find its place: index() writes it, parent() turns it back into the group's
 * row, and IsUse() tells the two levels apart by it. rowCount() and Text() look into m_groups on
 * each call, so SetGroups() is the one place where rows change.
 */
#include "dialogs/CDuplicateNumbersModel.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackElement.h"

#include <QFont>

// Top rows carry the internal id 0, a use carries its group's row + 1.

CDuplicateNumbersModel::CDuplicateNumbersModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_groupFormat(ResString(IdsCheckGroup))
    , m_turnoutFormat(ResString(IdsCheckTurnout))
    , m_threeWayFormat(ResString(IdsCheck3Way))
    , m_signalFormat(ResString(IdsCheckSignal))
{}

void CDuplicateNumbersModel::SetGroups(std::vector<DuplicateGroup> groups)
{
    beginResetModel();
    m_groups = std::move(groups);
    endResetModel();
}

QModelIndex CDuplicateNumbersModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    // The third group's second use gets row 1 and id 3, since its parent's row is 2; parent()
    // takes 1 off again and returns row 2 with id 0.
    return createIndex(row, 0, parent.isValid() ? quintptr(parent.row()) + 1 : 0);
}

QModelIndex CDuplicateNumbersModel::parent(const QModelIndex &child) const
{
    if (!IsUse(child))
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int CDuplicateNumbersModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_groups.empty() ? 1 : int(m_groups.size());
    if (IsUse(parent) || m_groups.empty())
        return 0;
    return int(m_groups[size_t(parent.row())].uses.size());
}

int CDuplicateNumbersModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QString CDuplicateNumbersModel::Text(const QModelIndex &index) const
{
    // Must come first: with no groups the single message row is still a top row, and reading
    // m_groups[0] for it would be out of bounds.
    if (m_groups.empty())
        return ResString(IdsNoDuplicates);
    if (!IsUse(index))
        return m_groupFormat.arg(m_groups[size_t(index.row())].number);
    const NumberUse &use = m_groups[size_t(index.internalId() - 1)].uses[size_t(index.row())];
    // A kind other than the two named here is shown with the turnout text.
    const QString &format = use.kind == Kind3WayTurnout ? m_threeWayFormat
                            : use.kind == KindSignal    ? m_signalFormat
                                                        : m_turnoutFormat;
    return format.arg(use.column + 1).arg(use.row + 1);
}

Qt::ItemFlags CDuplicateNumbersModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    if (IsUse(index) || m_groups.empty())
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QVariant CDuplicateNumbersModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return Text(index);
    if (role == Qt::FontRole && !IsUse(index) && !m_groups.empty()) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}
