#pragma once

#include "bars/COverviewTree.h"

#include <QHash>
#include <QPoint>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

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
// at a time: the tree watches the plan (ITrackPlanObserver) and adds,
// rewrites or removes the entry each overview notice names. New entries go
// to the end of their category. Texts are written when an entry is made and
// rewritten only by UpdateElementItem and RenameBlockItem: Save As and
// inserted or deleted rows and columns leave them as they are. The tile
// positions in an entry's text are what finds the entry again and what
// selecting it selects.
//
// Turnouts and signals grow with the plan, so their entries are kept as
// compact records, and their items exist only while their category is open:
// a closed category holds no items, however many entries it lists.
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
    // The first entry of the element's category whose text names the
    // element's current position.
    void RemoveElementItem(CDocument *document, const CTrackElement &element);
    // Rewrites that entry from the element's current numbers, in place.
    void UpdateElementItem(CDocument *document, const CTrackElement &element);
    // The link at `index` of the document's plan.
    void AddLinkItem(CDocument *document, int index);
    // Every link entry with the text of the link at `index`.
    void RemoveLinkItem(CDocument *document, int index);
    void AddBlockItem(CDocument *document, const CFeedbackBlock &block);
    // The first block entry with the old number's and name's text takes the
    // block's current text.
    void RenameBlockItem(CDocument *document, const CFeedbackBlock &block, uint16_t oldNumber,
                         const QString &oldName);
    // Every block entry with the block's text.
    void RemoveBlockItem(CDocument *document, const CFeedbackBlock &block);

    // The category item of the document; null when not listed.
    QTreeWidgetItem *Category(const CDocument *document, Marker category) const;

    // Entry texts. Positions are written as column + 1 and row + 1; an
    // element of another kind has no text (empty).
    static QString ElementText(const CTrackElement &element);
    static QString LinkText(const CTrackPlan &plan, const CTurnoutLink &link);
    static QString BlockText(uint16_t number, const QString &name);
    // The position written in a text, as written (column + 1, row + 1): the
    // last parenthesised pair of numbers, or the pair closed by the text's
    // first ")".
    static std::optional<QPoint> LastPosition(const QString &text);
    static std::optional<QPoint> FirstPosition(const QString &text);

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
    QTreeWidgetItem *AddEntry(Plan &plan, Marker category, const QString &text);
    static void ShowIndicator(Plan &plan, Marker category);
    void ShowEntries(QTreeWidgetItem *item, bool open);
    void SelectTile(CTrackPlan &plan, const std::optional<QPoint> &position, bool clear);

    QHash<const CDocument *, Plan *> m_plans;
};
