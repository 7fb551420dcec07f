#pragma once

#include <QDockWidget>
#include <functional>

class CDocManager;
class CDocument;
class CLocoTree;
class CTrackPlan;
class CTrackPlanTree;
class QTabWidget;

// The overview window: a dock with two tabs at the bottom, "Gleispläne"
// (CTrackPlanTree) and "Loks/Züge" (CLocoTree), listing what is open.
//
// The bar follows the documents: when made it lists every open document of
// both kinds, in the order of the document types and of their documents;
// then each document the manager opens is added and each it closes is
// removed (before its windows close). Within a plan the tree follows the
// plan's own notices.
class COverviewBar : public QDockWidget
{
    Q_OBJECT

public:
    // How the bar learns of the program's documents (the shell knows no
    // document types): follow hands the bar each open track plan
    // (AddPlan) and locomotive (AddLoco), plan documents first, and each one
    // opened later, for as long as the bar lives.
    struct Kinds
    {
        std::function<void(CDocManager &documents, COverviewBar &bar)> follow;
    };

    COverviewBar(CDocManager &documents, Kinds kinds, QWidget *parent = nullptr);

    QTabWidget *Tabs() const { return m_tabs; }
    CTrackPlanTree *TrackPlanTree() const { return m_planTree; }
    CLocoTree *LocoTree() const { return m_locoTree; }

    // The size the bar starts with before a layout is saved: 200 by 200,
    // wider when its tabs need it.
    QSize sizeHint() const override;

    void AddPlan(CDocument *document, CTrackPlan &plan);
    void AddLoco(CDocument *document);

private:
    void Remove(CDocument *document);

    QTabWidget *m_tabs;
    CTrackPlanTree *m_planTree;
    CLocoTree *m_locoTree;
};
