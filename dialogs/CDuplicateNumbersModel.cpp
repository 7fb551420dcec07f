#include "dialogs/CDuplicateNumbersModel.h"

#include "dialogs/BlockLinkStrings.h"
#include "resources/Strings.h"
#include "trackplan/CTrackElement.h"

#include <QFont>

// Top rows carry the internal id 0, a use carries its group's row + 1.

CDuplicateNumbersModel::CDuplicateNumbersModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_groupFormat(ResString(IdsCheckGroup).toUtf8())
    , m_turnoutFormat(ResString(IdsCheckTurnout).toUtf8())
    , m_threeWayFormat(ResString(IdsCheck3Way).toUtf8())
    , m_signalFormat(ResString(IdsCheckSignal).toUtf8())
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
    if (m_groups.empty())
        return ResString(IdsNoDuplicates);
    if (!IsUse(index))
        return QString::asprintf(m_groupFormat.constData(), m_groups[size_t(index.row())].number);
    const NumberUse &use = m_groups[size_t(index.internalId() - 1)].uses[size_t(index.row())];
    const QByteArray &format = use.kind == Kind3WayTurnout ? m_threeWayFormat
                               : use.kind == KindSignal    ? m_signalFormat
                                                           : m_turnoutFormat;
    return QString::asprintf(format.constData(), use.column + 1, use.row + 1);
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
