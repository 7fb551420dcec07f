#pragma once

#include <QDateTime>
#include <QDockWidget>
#include <QTimer>
#include <array>

class CAppSettings;
class CLogModel;
class QTabWidget;
class QTreeView;

// The log window: a dock with three lists on flat tabs at the bottom, system
// messages, feedback (every line from the server) and control messages. Each
// list shows its newest row on top and keeps at most the number of rows the
// settings given to the constructor allow (LogSystemRecords,
// LogFeedbackRecords, LogControlRecords). Rows are recorded whether or not
// the bar is visible.
class CLogBar : public QDockWidget
{
    Q_OBJECT

public:
    enum Category
    {
        System = 0,
        Feedback = 1,
        Control = 2
    };

    explicit CLogBar(const CAppSettings &settings, QWidget *parent = nullptr);

    // Adds one row stamped with the current local time "yyyy.MM.dd - HH:mm:ss".
    // Category 1 is the feedback list, 2 the control list, anything else the
    // system list; severity only marks system rows: 1 yellow, 2 red, anything
    // else green. A row keeps at most CLogModel::kMaxTextLength characters of
    // the text, marked as cut. Constant time: the rows of one turn of the
    // event loop join their list together when the turn's posted events are
    // handled (see CLogModel), the oldest rows beyond the limit leaving then.
    void AddRecord(const QString &text, int category, int severity);

    CLogModel *Model(Category category) const { return m_models[category]; }
    QTreeView *List(Category category) const { return m_lists[category]; }
    QTabWidget *Tabs() const { return m_tabs; }
    // Width of the time column, measured from " xx.xx.xxxx - xx:xx:xx ".
    int TimeColumnWidth() const { return m_timeColumnWidth; }

private:
    QTreeView *MakeList(CLogModel *model);
    const QString &CurrentStamp();
    void SetListsPainting(bool enabled);

    QTabWidget *m_tabs;
    std::array<CLogModel *, 3> m_models{};
    std::array<QTreeView *, 3> m_lists{};
    int m_timeColumnWidth = 0;
    qint64 m_stampSecond = -1;
    QString m_stamp;
    QTimer m_repaintTimer;
};
