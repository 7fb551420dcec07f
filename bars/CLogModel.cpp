/*
 * Queues incoming log rows and moves them into the shown list in one batch, so attached views get
 * a few change notices rather than one per row. AddRow fills the pending queue and posts
 * AddPendingRows once; that call drops the placeholder, inserts the batch on top and trims the
 * oldest rows. The placeholder is kept apart from the stored rows: rowCount counts it as one extra
 * row at the end, and RowAt falls back to it.
 */
#include "bars/CLogModel.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <array>
#include <utility>

namespace {

// Green, yellow and red marks, 16 pixels square, drawn once.
const QPixmap &SeverityMark(int severity)
{
    static const std::array<QPixmap, 3> marks = [] {
        const std::array<QColor, 3> colours{QColor(0, 176, 0), QColor(240, 200, 0), QColor(208, 0, 0)};
        std::array<QPixmap, 3> pixmaps;
        for (size_t i = 0; i < pixmaps.size(); ++i) {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(colours[i].darker(160));
            painter.setBrush(colours[i]);
            painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
            pixmaps[i] = pixmap;
        }
        return pixmaps;
    }();
    return marks[severity == 1 || severity == 2 ? severity : 0];
}

// A high surrogate at the cut is dropped too, as half a pair is no valid character. A cut text
// thus has 4097 characters with the ellipsis, or 4096 when the cut fell inside a pair.
QString Bounded(const QString &text)
{
    if (text.size() <= CLogModel::kMaxTextLength)
        return text;
    qsizetype keep = CLogModel::kMaxTextLength;
    if (text[keep - 1].isHighSurrogate())
        --keep;
    return text.first(keep) + QChar(u'\u2026');
}

} // namespace

CLogModel::CLogModel(Kind kind, int limit, QObject *parent)
    : QAbstractTableModel(parent)
    , m_kind(kind)
    , m_limit(limit)
{}

int CLogModel::RecordLimit() const
{
    // A negative limit counts as zero, because AddPendingRows converts the limit to size_t.
    return std::max(m_limit, 0);
}

void CLogModel::AddRow(const QString &stamp, const QString &text, int severity)
{
    m_pending.push_back(Row{stamp, Bounded(text), severity});
    // The oldest pending row gives way to the newest. At a limit of 0 the new row itself leaves at
    // once, and the posted call finds nothing to add.
    if (int(m_pending.size()) > RecordLimit())
        m_pending.pop_front();
    if (m_bAddPosted)
        return;
    m_bAddPosted = true;
    QMetaObject::invokeMethod(this, &CLogModel::AddPendingRows, Qt::QueuedConnection);
}

void CLogModel::AddPendingRows()
{
    // Cleared first, so that a row added while the notices below are sent posts a call of its own.
    m_bAddPosted = false;
    if (m_pending.empty())
        return;
    std::deque<Row> rows = std::exchange(m_pending, {});
    if (m_bHasPlaceholder) {
        const int row = int(m_rows.size());
        beginRemoveRows({}, row, row);
        m_bHasPlaceholder = false;
        endRemoveRows();
    }
    beginInsertRows({}, 0, int(rows.size()) - 1);
    // Pushing A, B and C to the front in turn gives C, B, A, so the newest row ends at index 0.
    for (Row &row : rows)
        m_rows.push_front(std::move(row));
    endInsertRows();
    const int limit = RecordLimit();
    // With a limit of 100, 100 old rows and 30 new ones, rows 100 to 129 go.
    if (int(m_rows.size()) > limit) {
        beginRemoveRows({}, limit, int(m_rows.size()) - 1);
        m_rows.resize(size_t(limit));
        endRemoveRows();
    }
}

void CLogModel::SetPlaceholderRow(const QString &stamp, const QString &text)
{
    if (!m_rows.empty() || !m_pending.empty())
        return;
    if (m_bHasPlaceholder) {
        m_placeholder = Row{stamp, text, 0};
        emit dataChanged(index(0, 0), index(0, columnCount() - 1));
        return;
    }
    beginInsertRows({}, 0, 0);
    m_placeholder = Row{stamp, text, 0};
    m_bHasPlaceholder = true;
    endInsertRows();
}

const CLogModel::Row &CLogModel::RowAt(int row) const
{
    return row < int(m_rows.size()) ? m_rows[row] : m_placeholder;
}

int CLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size()) + (m_bHasPlaceholder ? 1 : 0);
}

int CLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : StampColumn() + 2;
}

QVariant CLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row &row = RowAt(index.row());
    const int column = index.column() - StampColumn();
    if (role == Qt::DisplayRole) {
        if (column == 0)
            return row.stamp;
        if (column == 1)
            return row.text;
    } else if (role == Qt::DecorationRole && column < 0 && index.row() < int(m_rows.size())) {
        // The row check above keeps the mark off the placeholder, and column is negative only in a
        // system list.
        return SeverityMark(row.severity);
    }
    return {};
}

QVariant CLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const int column = section - StampColumn();
    if (column < 0)
        return QStringLiteral(" ");
    return column == 0 ? ResString(IdsLogTimeColumn) : ResString(IdsLogTextColumn);
}
