#include "bars/CTrackPlanTree.h"

#include "app/CDocument.h"
#include "app/CView.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/ITrackPlanObserver.h"

#include <algorithm>

namespace {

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

QTreeWidgetItem *MakeItem(int marker, const QString &text)
{
    return new QTreeWidgetItem(QStringList{text}, QTreeWidgetItem::UserType + marker);
}

QPoint Written(const QPoint &cell)
{
    return cell + QPoint(1, 1);
}

// What a turnout or signal entry says. A large plan lists hundreds of
// thousands of them, so each is kept in these 16 bytes and gets an item only
// while its category is open.
struct ElementEntry
{
    int32_t first = -1;
    int32_t second = -1;
    uint16_t column = 0; // as written: column + 1
    uint16_t row = 0;
    int32_t kind = 0;
};
static_assert(CTrackPlan::MaxSide <= 0xFFFF, "a written position fits 16 bits");
static_assert(sizeof(ElementEntry) == 16);

ElementEntry EntryOf(const CTrackElement &element)
{
    const QPoint at = Written(element.GetPosition());
    const int kind = element.GetKind();
    return {element.DecoderNumber(0), kind == Kind3WayTurnout ? element.DecoderNumber(1) : -1,
            uint16_t(at.x()), uint16_t(at.y()), kind};
}

QString EntryText(const ElementEntry &entry)
{
    const int x = entry.column;
    const int y = entry.row;
    const bool manual = entry.first == -1;
    switch (entry.kind) {
    case KindTurnout:
        return manual ? ResString(IdsOverviewManualTurnout).arg(x).arg(y)
                      : ResString(IdsOverviewTurnout).arg(entry.first).arg(x).arg(y);
    case Kind3WayTurnout:
        return manual ? ResString(IdsOverviewManual3Way).arg(x).arg(y)
                      : ResString(IdsOverview3Way).arg(entry.first).arg(entry.second).arg(x).arg(y);
    case KindSignal:
        return manual ? ResString(IdsOverviewUndefinedSignal).arg(x).arg(y)
                      : ResString(IdsOverviewSignal).arg(entry.first).arg(x).arg(y);
    default:
        return {};
    }
}

// The entry naming the element's position; of several, the earliest made,
// which is the first (entries are only appended).
std::optional<size_t> EntryNaming(const std::vector<ElementEntry> &entries, const CTrackElement &element)
{
    const QPoint at = Written(element.GetPosition());
    const auto found = std::find_if(entries.begin(), entries.end(), [at](const ElementEntry &e) {
        return e.column == at.x() && e.row == at.y();
    });
    return found == entries.end() ? std::nullopt : std::optional<size_t>(size_t(found - entries.begin()));
}

// "... (x,y" with everything from the closing ")" already cut off.
std::optional<QPoint> PairBefore(QStringView text)
{
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const QStringView head = text.left(comma);
    const qsizetype open = head.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return std::nullopt;
    bool xOk = false;
    bool yOk = false;
    const int x = head.mid(open + 1).trimmed().toInt(&xOk);
    const int y = text.mid(comma + 1).trimmed().toInt(&yOk);
    if (!xOk || !yOk)
        return std::nullopt;
    return QPoint(x, y);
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
    void UpdateElementItem(const CTrackElement &element) override
    {
        m_tree.UpdateElementItem(m_document, element);
    }
    void AddLinkItem(int index) override { m_tree.AddLinkItem(m_document, index); }
    void RemoveLinkItem(int index) override { m_tree.RemoveLinkItem(m_document, index); }
    void AddBlockItem(const CFeedbackBlock &block) override { m_tree.AddBlockItem(m_document, block); }
    void RenameBlockItem(const CFeedbackBlock &block, uint16_t oldNumber, const QString &oldName) override
    {
        m_tree.RenameBlockItem(m_document, block, oldNumber, oldName);
    }
    void RemoveBlockItem(const CFeedbackBlock &block) override { m_tree.RemoveBlockItem(m_document, block); }

private:
    CTrackPlanTree &m_tree;
    CDocument *m_document;
};

struct CTrackPlanTree::Plan
{
    CTrackPlan *plan = nullptr;
    std::unique_ptr<Watch> watch;
    QMetaObject::Connection destroyed;
    QTreeWidgetItem *top = nullptr;
    std::array<QTreeWidgetItem *, kCategories.size()> categories{};
    // The turnout and the signal entries in their category's order; while
    // the category is open, its items are these entries, one to one.
    std::vector<ElementEntry> turnouts;
    std::vector<ElementEntry> signalEntries;

    QTreeWidgetItem *Category(Marker marker) const { return categories[size_t(marker - TurnoutsCategory)]; }
    std::vector<ElementEntry> *Entries(Marker category)
    {
        return category == TurnoutsCategory  ? &turnouts
               : category == SignalsCategory ? &signalEntries
                                             : nullptr;
    }
};

CTrackPlanTree::CTrackPlanTree(QWidget *parent)
    : COverviewTree(parent)
{
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { ShowEntries(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { ShowEntries(item, false); });
}

CTrackPlanTree::~CTrackPlanTree()
{
    for (Plan *entry : std::as_const(m_plans)) {
        entry->plan->RemoveObserver(entry->watch.get());
        disconnect(entry->destroyed);
        delete entry;
    }
}

CTrackPlanTree::Plan *CTrackPlanTree::Find(const CDocument *document) const
{
    return m_plans.value(document);
}

QTreeWidgetItem *CTrackPlanTree::Category(const CDocument *document, Marker category) const
{
    const Plan *entry = Find(document);
    return entry && category >= TurnoutsCategory && category <= RoutesCategory ? entry->Category(category)
                                                                               : nullptr;
}

// --- texts -----------------------------------------------------------------------

QString CTrackPlanTree::ElementText(const CTrackElement &element)
{
    return EntryText(EntryOf(element));
}

QString CTrackPlanTree::LinkText(const CTrackPlan &plan, const CTurnoutLink &link)
{
    const std::optional<QPoint> first = plan.FindElement(link.First);
    const std::optional<QPoint> second = plan.FindElement(link.Second);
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
    return ResString(IdsOverviewNamedBlock).arg(QString::number(number), name);
}

std::optional<QPoint> CTrackPlanTree::LastPosition(const QString &text)
{
    const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
    return close < 0 ? std::nullopt : PairBefore(QStringView(text).left(close));
}

std::optional<QPoint> CTrackPlanTree::FirstPosition(const QString &text)
{
    const qsizetype close = text.indexOf(QLatin1Char(')'));
    return close < 0 ? std::nullopt : PairBefore(QStringView(text).left(close));
}

// --- plans ---------------------------------------------------------------------------

void CTrackPlanTree::AddPlanItem(CDocument *document, CTrackPlan &plan)
{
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
        if (const Marker category = ElementCategory(element->GetKind()))
            entry->Entries(category)->push_back(EntryOf(*element));
    }
    for (const Marker category : {TurnoutsCategory, SignalsCategory}) {
        entry->Entries(category)->shrink_to_fit();
        ShowIndicator(*entry, category);
    }
    QList<QTreeWidgetItem *> links;
    for (const CTurnoutLink &link : plan.Links())
        links.append(MakeItem(LinkEntry, LinkText(plan, link)));
    QList<QTreeWidgetItem *> blocks;
    for (const CFeedbackBlock *block : plan.FeedbackBlocks().Blocks())
        blocks.append(MakeItem(BlockEntry, BlockText(block->Number(), block->Name())));
    entry->Category(LinksCategory)->addChildren(links);
    entry->Category(BlocksCategory)->addChildren(blocks);

    entry->watch = std::make_unique<Watch>(*this, document);
    entry->destroyed =
        connect(document, &QObject::destroyed, this, [this, document] { Forget(document, false); });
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
    Plan *entry = m_plans.take(document);
    if (!entry)
        return;
    if (watching)
        entry->plan->RemoveObserver(entry->watch.get());
    disconnect(entry->destroyed);
    DeleteItem(entry->top);
    delete entry;
}

// --- entries ---------------------------------------------------------------------------

QTreeWidgetItem *CTrackPlanTree::AddEntry(Plan &plan, Marker category, const QString &text)
{
    QTreeWidgetItem *item = MakeItem(EntryMarker(category), text);
    const Changing changing(*this);
    plan.Category(category)->addChild(item);
    return item;
}

void CTrackPlanTree::AddElementItem(CDocument *document, const CTrackElement &element)
{
    Plan *entry = Find(document);
    const Marker category = ElementCategory(element.GetKind());
    if (!entry || !category)
        return;
    entry->Entries(category)->push_back(EntryOf(element));
    if (entry->Category(category)->isExpanded())
        AddEntry(*entry, category, ElementText(element));
    else
        ShowIndicator(*entry, category);
}

void CTrackPlanTree::RemoveElementItem(CDocument *document, const CTrackElement &element)
{
    Plan *entry = Find(document);
    const Marker category = ElementCategory(element.GetKind());
    const std::optional<size_t> index =
        entry && category ? EntryNaming(*entry->Entries(category), element) : std::nullopt;
    if (!index)
        return;
    std::vector<ElementEntry> &entries = *entry->Entries(category);
    entries.erase(entries.begin() + qsizetype(*index));
    QTreeWidgetItem *items = entry->Category(category);
    if (items->isExpanded())
        DeleteItem(items->child(int(*index)));
    ShowIndicator(*entry, category);
}

void CTrackPlanTree::UpdateElementItem(CDocument *document, const CTrackElement &element)
{
    Plan *entry = Find(document);
    const Marker category = ElementCategory(element.GetKind());
    const std::optional<size_t> index =
        entry && category ? EntryNaming(*entry->Entries(category), element) : std::nullopt;
    if (!index)
        return;
    (*entry->Entries(category))[*index] = EntryOf(element);
    QTreeWidgetItem *items = entry->Category(category);
    if (items->isExpanded())
        items->child(int(*index))->setText(0, ElementText(element));
}

// A closed category of turnouts or signals shows its expand button while it
// has entries; opening it makes their items, closing it deletes them again.
void CTrackPlanTree::ShowIndicator(Plan &plan, Marker category)
{
    plan.Category(category)->setChildIndicatorPolicy(plan.Entries(category)->empty()
                                                         ? QTreeWidgetItem::DontShowIndicatorWhenChildless
                                                         : QTreeWidgetItem::ShowIndicator);
}

void CTrackPlanTree::ShowEntries(QTreeWidgetItem *item, bool open)
{
    Plan *entry = item->parent() ? Find(DocumentOf(item->parent())) : nullptr;
    const auto category = Marker(ItemValue(item));
    if (!entry || (category != TurnoutsCategory && category != SignalsCategory))
        return;
    const Changing changing(*this);
    if (!open) {
        qDeleteAll(item->takeChildren());
        return;
    }
    if (item->childCount() > 0)
        return;
    QList<QTreeWidgetItem *> items;
    const std::vector<ElementEntry> &entries = *entry->Entries(category);
    items.reserve(qsizetype(entries.size()));
    for (const ElementEntry &e : entries)
        items.append(MakeItem(EntryMarker(category), EntryText(e)));
    item->addChildren(items);
}

void CTrackPlanTree::AddLinkItem(CDocument *document, int index)
{
    Plan *entry = Find(document);
    if (!entry || index < 0 || index >= entry->plan->GetLinkCount())
        return;
    const QString text = LinkText(*entry->plan, entry->plan->GetLink(index));
    if (!text.isEmpty())
        AddEntry(*entry, LinksCategory, text);
}

void CTrackPlanTree::RemoveLinkItem(CDocument *document, int index)
{
    Plan *entry = Find(document);
    if (!entry || index < 0 || index >= entry->plan->GetLinkCount())
        return;
    const QString text = LinkText(*entry->plan, entry->plan->GetLink(index));
    QTreeWidgetItem *links = entry->Category(LinksCategory);
    for (int i = links->childCount() - 1; i >= 0; --i) {
        if (links->child(i)->text(0) == text)
            DeleteItem(links->child(i));
    }
}

void CTrackPlanTree::AddBlockItem(CDocument *document, const CFeedbackBlock &block)
{
    if (Plan *entry = Find(document))
        AddEntry(*entry, BlocksCategory, BlockText(block.Number(), block.Name()));
}

void CTrackPlanTree::RenameBlockItem(CDocument *document, const CFeedbackBlock &block, uint16_t oldNumber,
                                     const QString &oldName)
{
    Plan *entry = Find(document);
    if (!entry)
        return;
    const QString oldText = BlockText(oldNumber, oldName);
    QTreeWidgetItem *blocks = entry->Category(BlocksCategory);
    for (int i = 0; i < blocks->childCount(); ++i) {
        if (blocks->child(i)->text(0) == oldText) {
            blocks->child(i)->setText(0, BlockText(block.Number(), block.Name()));
            return;
        }
    }
}

void CTrackPlanTree::RemoveBlockItem(CDocument *document, const CFeedbackBlock &block)
{
    Plan *entry = Find(document);
    if (!entry)
        return;
    const QString text = BlockText(block.Number(), block.Name());
    QTreeWidgetItem *blocks = entry->Category(BlocksCategory);
    for (int i = blocks->childCount() - 1; i >= 0; --i) {
        if (blocks->child(i)->text(0) == text)
            DeleteItem(blocks->child(i));
    }
}

// --- selection ---------------------------------------------------------------------------

void CTrackPlanTree::OnSelected(QTreeWidgetItem *item)
{
    QTreeWidgetItem *top = item;
    while (top->parent())
        top = top->parent();
    CDocument *document = DocumentOf(top);
    const Plan *entry = Find(document);
    if (!entry)
        return;
    CTrackPlan &plan = *entry->plan;
    const QList<CView *> views = document->Views();
    for (CView *view : views)
        ActivateView(view);
    switch (ItemValue(item)) {
    case TurnoutEntry:
    case SignalEntry:
        SelectTile(plan, LastPosition(item->text(0)), true);
        break;
    case LinkEntry:
        SelectTile(plan, FirstPosition(item->text(0)), true);
        if (plan.Selection().IsMultiple())
            SelectTile(plan, LastPosition(item->text(0)), false);
        break;
    default:
        break;
    }
}

void CTrackPlanTree::SelectTile(CTrackPlan &plan, const std::optional<QPoint> &position, bool clear)
{
    if (clear)
        plan.ClearSelection();
    if (!position)
        return;
    const QPoint cell = *position - QPoint(1, 1);
    if (!plan.Contains(cell.x(), cell.y()))
        return;
    plan.SelectCell(cell.x(), cell.y(), true);
    plan.InvalidateCell(cell.x(), cell.y());
}
