/*
 * Mirrors each listed plan as a document item with five categories and keeps them in step with the
 * plan's observer notices. A Plan record holds the plan's Watch, its items and vectors of pointers
 * whose positions match the child items, so an index in one finds the other. Turnout and signal
 * items exist only while their category is expanded, but their vectors are kept current either
 * way; link and block items are there even when closed. Selection runs the other way: an entry's
 * index leads back to the element or link, which is then selected in the plan.
 */
#include "bars/CTrackPlanTree.h"

#include "docview/CDocument.h"
#include "docview/CView.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/ITrackPlanObserver.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace {

// The order has to follow the marker values, since Plan::Category uses the marker minus
// TurnoutsCategory as an index into items made in this order. The texts below are matched to it by
// position.
constexpr std::array<CTrackPlanTree::Marker, 5> kCategories{
    CTrackPlanTree::TurnoutsCategory, CTrackPlanTree::LinksCategory, CTrackPlanTree::SignalsCategory,
    CTrackPlanTree::BlocksCategory, CTrackPlanTree::RoutesCategory};
constexpr std::array<int, 5> kCategoryTexts{IdsOverviewTurnouts, IdsOverviewLinks, IdsOverviewSignals,
                                            IdsOverviewBlocks, IdsOverviewRoutes};

CTrackPlanTree::Marker EntryMarker(CTrackPlanTree::Marker category)
{
    switch (category) {
    case CTrackPlanTree::TurnoutsCategory:
        return CTrackPlanTree::TurnoutEntry;
    case CTrackPlanTree::LinksCategory:
        return CTrackPlanTree::LinkEntry;
    case CTrackPlanTree::SignalsCategory:
        return CTrackPlanTree::SignalEntry;
    // Serves the blocks. Routes would land here as well, but no entries are added below that
    // category.
    default:
        return CTrackPlanTree::BlockEntry;
    }
}

// The category that lists an element of that kind; 0 for kinds not listed.
CTrackPlanTree::Marker ElementCategory(int kind)
{
    if (kind == KindTurnout || kind == Kind3WayTurnout)
        return CTrackPlanTree::TurnoutsCategory;
    return kind == KindSignal ? CTrackPlanTree::SignalsCategory : CTrackPlanTree::Marker(0);
}

// The marker goes into the item's type, where ItemValue reads it back by subtracting UserType. A
// type is fixed at construction, so an item cannot change its role later.
QTreeWidgetItem *MakeItem(int marker, const QString &text)
{
    return new QTreeWidgetItem(QStringList{text}, QTreeWidgetItem::UserType + marker);
}

// Shifts a cell by one for the texts: cell (0, 0) reads 1, 1.
QPoint Written(const QPoint &cell)
{
    return cell + QPoint(1, 1);
}

// Where the entry of that element, block or the like is in its list.
template <typename T> std::optional<size_t> IndexOf(const std::vector<const T *> &entries, const T *value)
{
    // Recent entries are edited most: look from the end.
    const auto found = std::find(entries.rbegin(), entries.rend(), value);
    // Turns the reverse position into a forward index: with 5 entries and the match at index 3,
    // rend minus found is 4, and one less is 3.
    return found == entries.rend() ? std::nullopt : std::optional<size_t>(size_t(entries.rend() - found) - 1);
}

} // namespace

// Forwards the overview notices of one plan, naming its document.
class CTrackPlanTree::Watch : public ITrackPlanObserver
{
public:
    Watch(CTrackPlanTree &tree, CDocument *document)
        : m_tree(tree)
        , m_document(document)
    {}

    void AddElementItem(const CTrackElement &element) override { m_tree.AddElementItem(m_document, element); }
    void RemoveElementItem(const CTrackElement &element) override
    {
        m_tree.RemoveElementItem(m_document, element);
    }
    void RemoveElementItems(const std::unordered_set<const CTrackElement *> &elements) override
    {
        m_tree.RemoveElementItems(m_document, elements);
    }
    void UpdateElementItem(const CTrackElement &element) override
    {
        m_tree.UpdateElementItem(m_document, element);
    }
    void ElementsMoved() override { m_tree.MoveElementItems(m_document); }
    void AddLinkItem(int index) override { m_tree.AddLinkItem(m_document, index); }
    void RemoveLinkItem(int index) override { m_tree.RemoveLinkItem(m_document, index); }
    void AddBlockItem(const CFeedbackBlock &block) override { m_tree.AddBlockItem(m_document, block); }
    // The number and name passed are ignored; the tree reads the block itself, so the text shows
    // what the block holds at the time of the notice.
    void RenameBlockItem(const CFeedbackBlock &block, uint16_t, const QString &) override
    {
        m_tree.RenameBlockItem(m_document, block);
    }
    void RemoveBlockItem(const CFeedbackBlock &block) override { m_tree.RemoveBlockItem(m_document, block); }

private:
    CTrackPlanTree &m_tree;
    CDocument *m_document;
};

// The tree's record of one plan, owned through m_plans and deleted in Forget or in the tree's
// destructor. It owns the watch, but not the plan, and not the items, which belong to the tree
// widget.
struct CTrackPlanTree::Plan
{
    CTrackPlan *plan = nullptr;
    std::unique_ptr<Watch> watch;
    // Leads to Forget when the document is destroyed while still listed.
    QMetaObject::Connection destroyed;
    QTreeWidgetItem *top = nullptr;
    std::array<QTreeWidgetItem *, kCategories.size()> categories{};
    // The turnouts' and the signals' entries in their category's order;
    // while the category is open, its items are these entries, one to one.
    std::vector<const CTrackElement *> turnouts;
    std::vector<const CTrackElement *> signalEntries;
    // The block entries, one to one with the category's items. The link
    // entries are the plan's links, one to one, in the plan's order.
    std::vector<const CFeedbackBlock *> blocks;

    // Does not check its argument: only the five category markers give a valid index.
    QTreeWidgetItem *Category(Marker marker) const { return categories[size_t(marker - TurnoutsCategory)]; }
    // Null for links, blocks and routes, so code that dereferences the result must pass turnouts
    // or signals only.
    std::vector<const CTrackElement *> *Entries(Marker category)
    {
        return category == TurnoutsCategory  ? &turnouts
               : category == SignalsCategory ? &signalEntries
                                             : nullptr;
    }
};

CTrackPlanTree::CTrackPlanTree(QWidget *parent)
    : COverviewTree(parent)
{
    // These two connections make and delete the turnout and signal items, so expanding or
    // collapsing from code has the same effect as the user doing it.
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { ShowEntries(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { ShowEntries(item, false); });
}

CTrackPlanTree::~CTrackPlanTree()
{
    // Each plan must stop calling the tree before its watch is deleted with the record. The items
    // are left to the tree widget, which deletes its own.
    for (Plan *entry : std::as_const(m_plans)) {
        entry->plan->RemoveObserver(entry->watch.get());
        disconnect(entry->destroyed);
        delete entry;
    }
}

CTrackPlanTree::Plan *CTrackPlanTree::Find(const CDocument *document) const
{
    // Gives null for a document that is not listed, as QHash returns a default value for a missing
    // key.
    return m_plans.value(document);
}

QTreeWidgetItem *CTrackPlanTree::Category(const CDocument *document, Marker category) const
{
    const Plan *entry = Find(document);
    // The range check is needed because the record's own Category would index outside its array
    // for an entry marker.
    return entry && category >= TurnoutsCategory && category <= RoutesCategory ? entry->Category(category)
                                                                               : nullptr;
}

// --- texts -----------------------------------------------------------------------

QString CTrackPlanTree::ElementText(const CTrackElement &element)
{
    const QPoint at = Written(element.GetPosition());
    const int first = element.DecoderNumber(0);
    // A first number of -1 selects the text without decoder numbers; for a three-way turnout the
    // second number is then not asked for either.
    const bool manual = first == -1;
    switch (element.GetKind()) {
    case KindTurnout:
        return manual ? ResString(IdsOverviewManualTurnout).arg(at.x()).arg(at.y())
                      : ResString(IdsOverviewTurnout).arg(first).arg(at.x()).arg(at.y());
    case Kind3WayTurnout:
        return manual ? ResString(IdsOverviewManual3Way).arg(at.x()).arg(at.y())
                      : ResString(IdsOverview3Way)
                            .arg(first)
                            .arg(element.DecoderNumber(1))
                            .arg(at.x())
                            .arg(at.y());
    case KindSignal:
        return manual ? ResString(IdsOverviewUndefinedSignal).arg(at.x()).arg(at.y())
                      : ResString(IdsOverviewSignal).arg(first).arg(at.x()).arg(at.y());
    default:
        return {};
    }
}

QString CTrackPlanTree::LinkText(const CTrackPlan &plan, const CTurnoutLink &link)
{
    const std::optional<QPoint> first = plan.FindElement(link.First);
    const std::optional<QPoint> second = plan.FindElement(link.Second);
    // A link with an end that is not found on the plan gets an empty text. Its item stays all the
    // same, so that the items keep matching the plan's links by position.
    if (!first || !second)
        return {};
    const QPoint a = Written(*first);
    const QPoint b = Written(*second);
    return ResString(IdsOverviewLink)
        .arg(link.First->DecoderNumber(0))
        .arg(a.x())
        .arg(a.y())
        .arg(link.Second->DecoderNumber(0))
        .arg(b.x())
        .arg(b.y());
}

QString CTrackPlanTree::BlockText(uint16_t number, const QString &name)
{
    if (name.isEmpty())
        return ResString(IdsOverviewBlock).arg(number);
    // Both values go into one arg call, which replaces the placeholders in a single pass, so a
    // name such as "%2" comes out unchanged. That form takes strings, hence the converted number.
    return ResString(IdsOverviewNamedBlock).arg(QString::number(number), name);
}

// --- plans ---------------------------------------------------------------------------

void CTrackPlanTree::AddPlanItem(CDocument *document, CTrackPlan &plan)
{
    // Listing a document twice would replace its record in the map while the first watch was still
    // observing the plan.
    if (!document || Find(document))
        return;
    auto *entry = new Plan;
    entry->plan = &plan;
    entry->top = MakeDocumentItem(document);
    for (size_t i = 0; i < kCategories.size(); ++i) {
        entry->categories[i] = MakeItem(kCategories[i], ResString(kCategoryTexts[i]));
        entry->top->addChild(entry->categories[i]);
    }

    // The items are made before the plan's item joins the tree, so the tree
    // takes note of the whole plan once.
    for (const CTrackElement *element : plan.Accessories()) {
        // Elements of other kinds give 0 and are skipped. The rest only enter the vectors here;
        // their items are made when the category is opened.
        if (const Marker category = ElementCategory(element->GetKind()))
            entry->Entries(category)->push_back(element);
    }
    for (const Marker category : {TurnoutsCategory, SignalsCategory}) {
        entry->Entries(category)->shrink_to_fit();
        ShowIndicator(*entry, category);
    }
    QList<QTreeWidgetItem *> links;
    for (const CTurnoutLink &link : plan.Links())
        links.append(MakeItem(LinkEntry, LinkText(plan, link)));
    QList<QTreeWidgetItem *> blocks;
    for (const CFeedbackBlock *block : plan.FeedbackBlocks().Blocks()) {
        entry->blocks.push_back(block);
        blocks.append(MakeItem(BlockEntry, BlockText(block->Number(), block->Name())));
    }
    entry->Category(LinksCategory)->addChildren(links);
    entry->Category(BlocksCategory)->addChildren(blocks);

    entry->watch = std::make_unique<Watch>(*this, document);
    // On destruction Forget is told not to call the plan, which may already be gone with its
    // document.
    entry->destroyed =
        connect(document, &QObject::destroyed, this, [this, document] { Forget(document, false); });
    // The record enters the map before the item joins the tree, and the observer is added last, so
    // that a notice from the plan finds both in place.
    m_plans.insert(document, entry);
    AppendTopLevel(entry->top);
    plan.AddObserver(entry->watch.get());
}

void CTrackPlanTree::RemovePlanItem(CDocument *document)
{
    Forget(document, true);
}

// `watching`: the plan is still there and must stop calling the tree.
void CTrackPlanTree::Forget(CDocument *document, bool watching)
{
    // Taking the record out first makes a call for an unlisted or already removed document end
    // here, which COverviewBar relies on when it asks both trees.
    Plan *entry = m_plans.take(document);
    if (!entry)
        return;
    if (watching)
        entry->plan->RemoveObserver(entry->watch.get());
    disconnect(entry->destroyed);
    // Works for a dying document too, as DeleteItem uses the address only as a key.
    DeleteItem(entry->top);
    delete entry;
}

// --- entries ---------------------------------------------------------------------------

QTreeWidgetItem *CTrackPlanTree::AddEntry(QTreeWidgetItem *category, int index, const QString &text)
{
    QTreeWidgetItem *item = MakeItem(EntryMarker(Marker(ItemValue(category))), text);
    const Changing changing(*this);
    // An index past the end appends: index 7 in a category of 5 items inserts at 5.
    category->insertChild(std::min(index, category->childCount()), item);
    return item;
}

void CTrackPlanTree::SetText(QTreeWidgetItem *item, const QString &text)
{
    // A null item is allowed because child() returns null for an index out of range and callers
    // pass its result on unchecked.
    if (item && item->text(0) != text)
        item->setText(0, text);
}

void CTrackPlanTree::AddElementItem(CDocument *document, const CTrackElement &element)
{
    Plan *entry = Find(document);
    const Marker category = ElementCategory(element.GetKind());
    if (!entry || !category)
        return;
    std::vector<const CTrackElement *> &entries = *entry->Entries(category);
    entries.push_back(&element);
    QTreeWidgetItem *items = entry->Category(category);
    // An open category needs the item now to stay one to one with the vector. A closed one needs
    // only its expand button, since opening it makes the items from the vector.
    if (items->isExpanded())
        AddEntry(items, int(entries.size()) - 1, ElementText(element));
    else
        ShowIndicator(*entry, category);
}

void CTrackPlanTree::RemoveElementItem(CDocument *document, const CTrackElement &element)
{
    Plan *entry = Find(document);
    const Marker category = ElementCategory(element.GetKind());
    // An unknown document, an unlisted kind and an element that was never entered all give no
    // index, and nothing is removed.
    const std::optional<size_t> index =
        entry && category ? IndexOf(*entry->Entries(category), &element) : std::nullopt;
    if (index)
        RemoveEntries(*entry, category, {*index});
}

void CTrackPlanTree::RemoveElementItems(CDocument *document,
                                        const std::unordered_set<const CTrackElement *> &elements)
{
    Plan *entry = Find(document);
    if (!entry)
        return;
    for (const Marker category : {TurnoutsCategory, SignalsCategory}) {
        const std::vector<const CTrackElement *> &entries = *entry->Entries(category);
        std::vector<size_t> indexes;
        // One walk over the vector with lookups in the set keeps a large removal linear, and it
        // yields the indexes in the ascending order RemoveEntries needs.
        for (size_t i = 0; i < entries.size(); ++i) {
            if (elements.contains(entries[i]))
                indexes.push_back(i);
        }
        if (!indexes.empty())
            RemoveEntries(*entry, category, indexes);
    }
}

// `indexes` ascending.
void CTrackPlanTree::RemoveEntries(Plan &plan, Marker category, const std::vector<size_t> &indexes)
{
    std::vector<const CTrackElement *> &entries = *plan.Entries(category);
    QTreeWidgetItem *items = plan.Category(category);
    // Items go one by one while they are few; many are made again at once.
    constexpr size_t kOneByOne = 64;
    const bool open = items->isExpanded();
    if (open && indexes.size() <= kOneByOne) {
        // Goes from the last index to the first, so that a deletion does not shift items still to
        // go: for 2 and 5, child 5 goes first and child 2 is still in its place.
        for (auto i = indexes.rbegin(); i != indexes.rend(); ++i)
            DeleteItem(items->child(int(*i)));
    }
    // A single entry is erased directly. Several are set to null first and swept out together, so
    // the indexes stay valid meanwhile and the remaining entries are moved in one pass.
    if (indexes.size() == 1) {
        entries.erase(entries.begin() + qsizetype(indexes.front()));
    } else {
        for (const size_t i : indexes)
            entries[i] = nullptr;
        std::erase(entries, nullptr);
    }
    // Has to follow the erasing, because the second call makes the items anew from what the vector
    // then holds.
    if (open && indexes.size() > kOneByOne) {
        ShowEntries(items, false);
        ShowEntries(items, true);
    }
    ShowIndicator(plan, category);
}

void CTrackPlanTree::UpdateElementItem(CDocument *document, const CTrackElement &element)
{
    Plan *entry = Find(document);
    const Marker category = ElementCategory(element.GetKind());
    if (!entry || !category)
        return;
    QTreeWidgetItem *items = entry->Category(category);
    const std::optional<size_t> index = IndexOf(*entry->Entries(category), &element);
    // A closed category has no item to change; its text is made from the element when the category
    // is opened.
    if (index && items->isExpanded())
        SetText(items->child(int(*index)), ElementText(element));
    // Link texts quote the decoder numbers and positions of their ends, so they are rewritten
    // whether or not the element's own category is open.
    RewriteLinks(*entry, &element);
}

void CTrackPlanTree::MoveElementItems(CDocument *document)
{
    Plan *entry = Find(document);
    if (!entry)
        return;
    for (const Marker category : {TurnoutsCategory, SignalsCategory}) {
        QTreeWidgetItem *items = entry->Category(category);
        if (!items->isExpanded())
            continue;
        const std::vector<const CTrackElement *> &entries = *entry->Entries(category);
        // A move changes the positions in the texts but not the order of the entries, so the items
        // can be rewritten in place.
        for (size_t i = 0; i < entries.size(); ++i)
            SetText(items->child(int(i)), ElementText(*entries[i]));
    }
    RewriteLinks(*entry, nullptr);
}

// The links of the element (null: every link) take their current texts.
void CTrackPlanTree::RewriteLinks(const Plan &plan, const CTrackElement *element)
{
    QTreeWidgetItem *items = plan.Category(LinksCategory);
    const std::vector<CTurnoutLink> &links = plan.plan->Links();
    for (size_t i = 0; i < links.size(); ++i) {
        // The index serves both lists, which holds only while the link items follow the order of
        // the plan's links.
        if (!element || links[i].Refers(element))
            SetText(items->child(int(i)), LinkText(*plan.plan, links[i]));
    }
}

// A closed category of turnouts or signals shows its expand button while it
// has entries; opening it makes their items, closing it deletes them again.
void CTrackPlanTree::ShowIndicator(Plan &plan, Marker category)
{
    // A closed category has no child items, so the button must be forced on while there are
    // entries; otherwise the user would have nothing to open.
    plan.Category(category)->setChildIndicatorPolicy(plan.Entries(category)->empty()
                                                         ? QTreeWidgetItem::DontShowIndicatorWhenChildless
                                                         : QTreeWidgetItem::ShowIndicator);
}

void CTrackPlanTree::ShowEntries(QTreeWidgetItem *item, bool open)
{
    // Runs for whichever item is expanded or collapsed. A top-level item has no parent and ends
    // here with no record; links, blocks and routes are turned away by their marker.
    Plan *entry = item->parent() ? Find(DocumentOf(item->parent())) : nullptr;
    const auto category = Marker(ItemValue(item));
    if (!entry || (category != TurnoutsCategory && category != SignalsCategory))
        return;
    // Deleting the items may take the selected one along, and the selection Qt then moves to must
    // not count as the user's choice.
    const Changing changing(*this);
    if (!open) {
        // takeChildren hands the items over to the caller, so they have to be deleted here.
        qDeleteAll(item->takeChildren());
        return;
    }
    // Items that are there already stand for the entries; adding them again would break the match
    // with the vector.
    if (item->childCount() > 0)
        return;
    QList<QTreeWidgetItem *> items;
    const std::vector<const CTrackElement *> &entries = *entry->Entries(category);
    items.reserve(qsizetype(entries.size()));
    for (const CTrackElement *element : entries)
        items.append(MakeItem(EntryMarker(category), ElementText(*element)));
    item->addChildren(items);
}

void CTrackPlanTree::AddLinkItem(CDocument *document, int index)
{
    Plan *entry = Find(document);
    if (!entry || index < 0 || index >= entry->plan->GetLinkCount())
        return;
    // The text is read from the plan, so the link must already be in the plan at this index when
    // the notice arrives.
    AddEntry(entry->Category(LinksCategory), index, LinkText(*entry->plan, entry->plan->GetLink(index)));
}

void CTrackPlanTree::RemoveLinkItem(CDocument *document, int index)
{
    Plan *entry = Find(document);
    QTreeWidgetItem *links = entry ? entry->Category(LinksCategory) : nullptr;
    // The index is checked against the items and not the plan's links, so it does not matter
    // whether the plan has dropped the link yet.
    if (links && index >= 0 && index < links->childCount())
        DeleteItem(links->child(index));
}

void CTrackPlanTree::AddBlockItem(CDocument *document, const CFeedbackBlock &block)
{
    Plan *entry = Find(document);
    if (!entry)
        return;
    // The vector and the items both grow at the end, which keeps a block's position the same in
    // each.
    entry->blocks.push_back(&block);
    AddEntry(entry->Category(BlocksCategory), int(entry->blocks.size()) - 1,
             BlockText(block.Number(), block.Name()));
}

void CTrackPlanTree::RenameBlockItem(CDocument *document, const CFeedbackBlock &block)
{
    Plan *entry = Find(document);
    const std::optional<size_t> index = entry ? IndexOf(entry->blocks, &block) : std::nullopt;
    // A renamed block keeps its place in the list; only its text changes.
    if (index)
        SetText(entry->Category(BlocksCategory)->child(int(*index)), BlockText(block.Number(), block.Name()));
}

void CTrackPlanTree::RemoveBlockItem(CDocument *document, const CFeedbackBlock &block)
{
    Plan *entry = Find(document);
    const std::optional<size_t> index = entry ? IndexOf(entry->blocks, &block) : std::nullopt;
    if (!index)
        return;
    // The same position must leave the vector and the items. The block is looked up by address
    // only, so its contents are not read here.
    entry->blocks.erase(entry->blocks.begin() + qsizetype(*index));
    DeleteItem(entry->Category(BlocksCategory)->child(int(*index)));
}

// --- selection ---------------------------------------------------------------------------

void CTrackPlanTree::OnSelected(QTreeWidgetItem *item)
{
    QTreeWidgetItem *top = item;
    // Climbs to the plan's item, as only a top-level item carries the document.
    while (top->parent())
        top = top->parent();
    CDocument *document = DocumentOf(top);
    Plan *entry = Find(document);
    if (!entry)
        return;
    CTrackPlan &plan = *entry->plan;
    const QList<CView *> views = document->Views();
    // The document's windows are brought up in turn, so the last one in the list is the last to be
    // activated.
    for (CView *view : views)
        ActivateView(view);
    // An entry's place among its siblings is its index in the matching vector or in the plan's
    // links. The 0 for a top-level item goes unused, since its value matches no entry marker.
    const size_t index = item->parent() ? size_t(item->parent()->indexOfChild(item)) : 0;
    switch (ItemValue(item)) {
    case TurnoutEntry:
    case SignalEntry: {
        const std::vector<const CTrackElement *> &entries =
            *entry->Entries(ItemValue(item) == TurnoutEntry ? TurnoutsCategory : SignalsCategory);
        if (index < entries.size())
            SelectTile(plan, entries[index], true);
        break;
    }
    case LinkEntry:
        if (index < plan.Links().size()) {
            const CTurnoutLink &link = plan.Links()[index];
            SelectTile(plan, link.First, true);
            // The second end is added without clearing, so the first stays selected, and only when
            // the selection reports IsMultiple after the first end was selected.
            if (plan.Selection().IsMultiple())
                SelectTile(plan, link.Second, false);
        }
        break;
    // Blocks, categories and the plan's own item only bring up the windows and leave the plan's
    // selection as it is.
    default:
        break;
    }
}

void CTrackPlanTree::SelectTile(CTrackPlan &plan, const CTrackElement *element, bool clear)
{
    // Clearing comes before the lookup, so with clear set the old selection goes even when the
    // element is not found on the plan.
    if (clear)
        plan.ClearSelection();
    const std::optional<QPoint> cell = plan.FindElement(element);
    if (!cell)
        return;
    plan.SelectCell(cell->x(), cell->y(), true);
    plan.InvalidateCell(cell->x(), cell->y());
}
