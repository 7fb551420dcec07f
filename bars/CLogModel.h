#pragma once

#include <QAbstractTableModel>
#include <deque>

// The rows of one log list, newest first, at most a fixed number of them.
// Rows added during one turn of the event loop join the list together when
// that turn's posted events are handled: one insert of the new rows at the
// top, then at most one removal of the oldest rows beyond the limit, so the
// work of the views attached does not grow with the number of rows a burst
// brings. Until then rowCount and data show the list as it was. An empty list
// may show a placeholder row, which goes when the first rows join. A row keeps at most kMaxTextLength
// characters of its text; a longer text is cut there and ends in "…", so the memory of a list, rows waiting
// to join included, is bounded by its limit whatever it is given.
class CLogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // System lists show a severity mark in an extra first column.
    enum class Kind
    {
        System,
        Plain
    };

    static constexpr qsizetype kMaxTextLength = 4096;

    CLogModel(Kind kind, int limit, QObject *parent = nullptr);

    // Severity 1 is the yellow mark, 2 the red one, anything else green.
    // Constant time; the row joins the list with this turn's other rows.
    void AddRow(const QString &stamp, const QString &text, int severity);
    // Shown while the list is empty; nothing when it has rows already.
    void SetPlaceholderRow(const QString &stamp, const QString &text);
    int Limit() const { return m_limit; }
    Kind GetKind() const { return m_kind; }
    // The column that shows the time stamp; the message follows it.
    int StampColumn() const { return m_kind == Kind::System ? 1 : 0; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row
    {
        QString stamp;
        QString text;
        int severity = 0;
    };
    const Row &RowAt(int row) const;
    int RecordLimit() const;
    void AddPendingRows();

    Kind m_kind;
    int m_limit;
    std::deque<Row> m_rows;
    // Added this turn, oldest first; only as many as can be shown.
    std::deque<Row> m_pending;
    bool m_bAddPosted = false;
    bool m_bHasPlaceholder = false;
    Row m_placeholder;
};
