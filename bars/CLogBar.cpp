#include "bars/CLogBar.h"

#include "bars/CLogModel.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "settings/CAppSettings.h"

#include <QHeaderView>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMarkColumnWidth = 18;
// Rows added within this time are painted together.
constexpr int kRepaintIntervalMs = 40;

} // namespace

// The sample " xx.xx.xxxx - xx:xx:xx " measures the stamp; digits are wider
// than "x" in most fonts and the list pads each cell, so both are allowed
// for, or the seconds would be cut off.
static int StampWidth(const QTreeView *list)
{
    const QFontMetrics metrics = list->fontMetrics();
    const int text = std::max(metrics.horizontalAdvance(u" xx.xx.xxxx - xx:xx:xx "_s),
                              metrics.horizontalAdvance(u" 0000.00.00 - 00:00:00 "_s));
    return text + 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
}

CLogBar::CLogBar(const CAppSettings &settings, QWidget *parent)
    : QDockWidget(ResString(IdsLogBarCaption), parent)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(u"LogBar"_s);
    m_models[System] = new CLogModel(CLogModel::Kind::System, settings.logSystemRecords, this);
    m_models[Feedback] = new CLogModel(CLogModel::Kind::Plain, settings.logFeedbackRecords, this);
    m_models[Control] = new CLogModel(CLogModel::Kind::Plain, settings.logControlRecords, this);
    m_models[Control]->SetPlaceholderRow(u" "_s, ResString(IdsLogControlNote));

    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setDocumentMode(true);
    const std::array<int, 3> captions{IdsLogSystemTab, IdsLogFeedbackTab, IdsLogControlTab};
    for (int i = 0; i < 3; ++i) {
        m_lists[i] = MakeList(m_models[i]);
        m_tabs->addTab(m_lists[i], ResString(captions[i]));
    }
    m_timeColumnWidth = StampWidth(m_lists[System]);
    m_lists[System]->header()->setMinimumSectionSize(kMarkColumnWidth);
    m_lists[System]->header()->resizeSection(0, kMarkColumnWidth);
    for (int i = 0; i < 3; ++i)
        m_lists[i]->header()->resizeSection(m_models[i]->StampColumn(), m_timeColumnWidth);
    setWidget(m_tabs);

    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setInterval(kRepaintIntervalMs);
    connect(&m_repaintTimer, &QTimer::timeout, this, [this] { SetListsPainting(true); });
}

QTreeView *CLogBar::MakeList(CLogModel *model)
{
    auto *list = new QTreeView(m_tabs);
    list->setModel(model);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
    list->header()->setStretchLastSection(true);
    list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return list;
}

// The stamp is formatted again only when the second changes: a busy server
// sends thousands of lines a second.
const QString &CLogBar::CurrentStamp()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = now / 1000;
    if (second != m_stampSecond) {
        m_stampSecond = second;
        m_stamp = QDateTime::fromMSecsSinceEpoch(second * 1000).toString(u"yyyy.MM.dd - HH:mm:ss"_s);
    }
    return m_stamp;
}

void CLogBar::AddRecord(const QString &text, int category, int severity)
{
    const Category list = category == Feedback || category == Control ? Category(category) : System;
    m_models[list]->AddRow(CurrentStamp(), text, severity);
    if (!m_repaintTimer.isActive()) {
        SetListsPainting(false);
        m_repaintTimer.start();
    }
}

// A flood of lines would otherwise repaint the visible list once per turn of
// the event loop, which costs far more than adding the rows.
void CLogBar::SetListsPainting(bool enabled)
{
    for (QTreeView *list : m_lists)
        list->viewport()->setUpdatesEnabled(enabled);
}
