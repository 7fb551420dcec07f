/*
 * Puts the two trees on the tabs of a dock and passes documents on to them. Additions come from
 * outside through AddPlan and AddLoco, which the follow callback is given the bar for. Removal is
 * driven by the manager's DocumentClosing signal.
 */
#include "bars/COverviewBar.h"

#include "bars/CLocoTree.h"
#include "bars/CTrackPlanTree.h"
#include "docview/CDocManager.h"
#include "docview/CDocument.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

COverviewBar::COverviewBar(CDocManager &documents, Kinds kinds, QWidget *parent)
    : QDockWidget(ResString(IdsOverviewBarCaption), parent)
    , m_tabs(new QTabWidget(this))
    , m_planTree(new CTrackPlanTree(m_tabs))
    , m_locoTree(new CLocoTree(m_tabs))
{
    setObjectName(u"OverviewBar"_s);
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setIconSize(QSize(16, 16));
    m_tabs->addTab(m_planTree, QIcon(ResStripImage(IdbOverviewTabs, 0)), ResString(IdsTrackPlanKind));
    m_tabs->addTab(m_locoTree, QIcon(ResStripImage(IdbOverviewTabs, 1)), ResString(IdsLocoKind));
    setWidget(m_tabs);

    // Runs only after both trees exist, because follow may add documents to this bar at once. An
    // empty function is skipped, and the bar then starts without entries.
    if (kinds.follow)
        kinds.follow(documents, *this);
    connect(&documents, &CDocManager::DocumentClosing, this, &COverviewBar::Remove);
}

QSize COverviewBar::sizeHint() const
{
    // Wide enough for both tabs at any font and screen, or they are cut off.
    const int margins = contentsMargins().left() + contentsMargins().right();
    return QSize(200, 200).expandedTo(QSize(m_tabs->tabBar()->sizeHint().width() + margins, 0));
}

void COverviewBar::AddPlan(CDocument *document, CTrackPlan &plan)
{
    m_planTree->AddPlanItem(document, plan);
}

void COverviewBar::AddLoco(CDocument *document)
{
    m_locoTree->AddLocoItem(document);
}

// Asks both trees without checking the document's kind; a tree that does not list the document
// does nothing.
void COverviewBar::Remove(CDocument *document)
{
    m_planTree->RemovePlanItem(document);
    m_locoTree->RemoveLocoItem(document);
}
