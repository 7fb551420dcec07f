#pragma once

#include "bars/COverviewTree.h"

#include <QHash>
#include <cstdint>
#include <unordered_set>
#include <vector>

class CFeedbackBlock;
class CTrackElement;
class CTrackPlan;
struct CTurnoutLink;

// The track plan tab of the overview: per open plan a bold top-level item
// with the document's title and five categories below it, "Weichen",
// "Verknüpfungen", "Signale", "Blockabschnitte/Gleisbesetztmelder" and
// "Fahrstrassen" (always empty), which list the plan's turnouts and three-way
// turnouts, links, signals and feedback blocks.
//
// The tree is built once per plan (AddPlanItem) and then changed one entry
// at a time: the tree watches the plan (ITrackPlanObserver), which
// announces every element, link and block that comes, goes or changes,
// whatever did it. An entry stands for its element, link or block itself,
// not for the numbers its text shows, so texts follow numbers and
// positions, and an entry goes exactly when what it stands for goes. New
// entries go to the end of their category; the links are listed in the
// plan's order, one entry per link.
//
// Turnouts and signals grow with the plan, so their entries are kept as
// one pointer each, and their items exist only while their category is
// open: a closed category holds no items, however many entries it lists.
//
// Operations for a document that is not listed, and entries that cannot be
// found, do nothing.
class CTrackPlanTree : public COverviewTree
{
    Q_OBJECT

public:
    // The value of every item below a plan's top-level item.
    enum Marker : int
    {
        TurnoutsCategory = 1,
        LinksCategory,
        SignalsCategory,
        BlocksCategory,
        RoutesCategory,
        TurnoutEntry, // a turnout or a three-way turnout
        LinkEntry,
        SignalEntry,
        BlockEntry,
    };

    explicit CTrackPlanTree(QWidget *parent = nullptr);
    ~CTrackPlanTree() override;

    // Lists the plan under the document's current title: its turnouts and
    // three-way turnouts row by row, its links in order, its signals row by
    // row and its blocks in the block table's order; the categories stay
    // collapsed. From now on the tree watches the plan, until RemovePlanItem
    // or until the document is destroyed. A document listed already is left
    // as it is.
    void AddPlanItem(CDocument *document, CTrackPlan &plan);
    // Deletes the document's top-level item with all its entries and stops
    // watching its plan.
    void RemovePlanItem(CDocument *document);

    // Turnouts, three-way turnouts and signals only; other kinds are ignored.
    void AddElementItem(CDocument *document, const CTrackElement &element);
    void RemoveElementItem(CDocument *document, const CTrackElement &element);
    void RemoveElementItems(CDocument *document, const std::unordered_set<const CTrackElement *> &elements);
    // Rewrites the element's entry and the entries of its links from its
    // current numbers, in place.
    void UpdateElementItem(CDocument *document, const CTrackElement &element);
    // Rewrites every entry that names a position.
    void MoveElementItems(CDocument *document);
    // The link now at `index` of the document's plan, listed at `index`.
    void AddLinkItem(CDocument *document, int index);
    // The entry of the link at `index`, which is about to go.
    void RemoveLinkItem(CDocument *document, int index);
    void AddBlockItem(CDocument *document, const CFeedbackBlock &block);
    // The block's entry takes its current number and name.
    void RenameBlockItem(CDocument *document, const CFeedbackBlock &block);
    void RemoveBlockItem(CDocument *document, const CFeedbackBlock &block);

    // The category item of the document; null when not listed.
    QTreeWidgetItem *Category(const CDocument *document, Marker category) const;

    // Entry texts. Positions are written as column + 1 and row + 1; an
    // element of another kind has no text (empty).
    static QString ElementText(const CTrackElement &element);
    static QString LinkText(const CTrackPlan &plan, const CTurnoutLink &link);
    static QString BlockText(uint16_t number, const QString &name);

protected:
    // Brings every window of the plan to the front; an element entry selects
    // its tile alone, a link entry its first tile (and in a multiple-selection
    // mode also its second).
    void OnSelected(QTreeWidgetItem *item) override;

private:
    class Watch;
    struct Plan;

    Plan *Find(const CDocument *document) const;
    void Forget(CDocument *document, bool watching);
    QTreeWidgetItem *AddEntry(QTreeWidgetItem *category, int index, const QString &text);
    void RemoveEntries(Plan &plan, Marker category, const std::vector<size_t> &indexes);
    static void ShowIndicator(Plan &plan, Marker category);
    void ShowEntries(QTreeWidgetItem *item, bool open);
    static void SetText(QTreeWidgetItem *item, const QString &text);
    static void RewriteLinks(const Plan &plan, const CTrackElement *element);
    static void SelectTile(CTrackPlan &plan, const CTrackElement *element, bool clear);

    QHash<const CDocument *, Plan *> m_plans;
};
