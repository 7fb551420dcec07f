/*
 * Keeps the grid, accessory index, selection, turnout links and feedback blocks of a plan in step
 * while it is edited, and reports changes to observers. The grid owns the elements and the other
 * parts hold raw pointers, so an object goes through Unhook before the grid frees it and through
 * Hook once it is in its cell. Between BeginChange and EndChange, edits are written down as cell
 * contents and row or column operations, which Undo and Redo play back. Links and blocks are
 * recorded by position, since the objects behind them may be replaced. Methods ending in Quietly
 * leave the notices to their caller.
 */
#include "trackplan/CTrackPlan.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "srcp/ISrcpSink.h"
#include "trackplan/ITrackPlanObserver.h"

#include <QVarLengthArray>
#include <unordered_map>
#include <utility>

namespace {

bool IsLinkable(const CTrackElement *element)
{
    return element && (element->GetKind() == KindTurnout || element->GetKind() == Kind3WayTurnout);
}

bool SameLinks(const std::vector<CTurnoutLink> &a, const std::vector<CTurnoutLink> &b)
{
    // The form with both end iterators also compares the lengths. Order counts, among the links
    // and between the two ends of one link.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CTurnoutLink &x, const CTurnoutLink &y) {
                          return x.First == y.First && x.Second == y.Second;
                      });
}

// A copy of one block for comparison. Tiles compare by address, so the same cell with a new object
// counts as a change.
struct BlockState
{
    uint16_t Number;
    QString Name;
    QList<CTrackElement *> Tiles;
    bool operator==(const BlockState &) const = default;
};

std::vector<BlockState> BlockStates(const CFeedbackBlockList &blocks)
{
    std::vector<BlockState> states;
    for (const CFeedbackBlock *block : blocks.Blocks())
        states.push_back({block->Number(), block->Name(), block->Tiles()});
    return states;
}

} // namespace

// What an edit in progress has written down, and the links and blocks as
// they were when it began, to tell whether it changed them.
struct CTrackPlan::Recording
{
    CPlanChange Change;
    // Maps a packed cell position to its entry in Change.m_cells, so a cell is written down once
    // for each change.
    std::unordered_map<uint64_t, size_t> Touched;
    std::vector<CTurnoutLink> Links;
    std::vector<BlockState> Blocks;
    // Positions as they were at the start. They cannot be worked out at the end, when rows may
    // have shifted and elements may be gone.
    std::vector<CPlanRegion::Link> LinksAt;
    std::vector<CPlanRegion::Block> BlocksAt;
    // Unhook raises these two flags. Comparing pointers alone is not enough, because a new element
    // can get the address of a freed one and make a changed list look equal.
    bool LinksTouched = false;
    bool BlocksTouched = false;
};

CTrackPlan::CTrackPlan()
    : m_selection(*this)
    , m_blocks(*this)
{}

// Defined here because deleting the recording needs its complete type.
CTrackPlan::~CTrackPlan() = default;

void CTrackPlan::AddObserver(ITrackPlanObserver *observer)
{
    // A second registration is ignored, otherwise the observer would get each notice twice.
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void CTrackPlan::RemoveObserver(ITrackPlanObserver *observer)
{
    m_observers.removeAll(observer);
}

void CTrackPlan::MarkModified() const
{
    Notify([](ITrackPlanObserver &o) { o.Modified(); });
}

// Ends a structural edit. The moved flag is taken and cleared, so several shifts lead to one
// ElementsMoved, sent before PlanChanged.
void CTrackPlan::StructureChanged()
{
    if (std::exchange(m_moved, false))
        Notify([](ITrackPlanObserver &o) { o.ElementsMoved(); });
    Notify([](ITrackPlanObserver &o) { o.PlanChanged(); });
}

void CTrackPlan::ShowMessage(const QString &text) const
{
    Notify([&text](ITrackPlanObserver &o) { o.Message(text); });
}

// --- grid ----------------------------------------------------------------------

bool CTrackPlan::IsValidSize(int columns, int rows)
{
    // The product is formed in 64 bits, so it cannot overflow before it is compared with the
    // limit.
    return columns >= 1 && rows >= 1 && columns <= MaxSide && rows <= MaxSide &&
           qint64(columns) * rows <= MaxCells;
}

bool CTrackPlan::Contains(int column, int row) const
{
    return column >= 0 && row >= 0 && column < Columns() && row < Rows();
}

// Null outside the plan. Inside it, asking for a plain cell gives that cell an object, so code
// that only reads a cell should go through the grid's TileAt or KindAt.
CTrackElement *CTrackPlan::ElementAt(int column, int row) const
{
    return Contains(column, row) ? m_grid.Element(column, row) : nullptr;
}

QPoint CTrackPlan::CellAt(const QPoint &point)
{
    // Rounds towards minus infinity so points left of or above the plan
    // never land in column or row 0.
    const auto cell = [](int v, int size) { return v >= 0 ? v / size : (v + 1) / size - 1; };
    // For a size of 10, -1 gives 0 / 10 - 1 = -1, -10 gives -9 / 10 - 1 = -1 and -11 gives -10 /
    // 10 - 1 = -2.
    return {cell(point.x(), TileWidth), cell(point.y(), TileHeight)};
}

bool CTrackPlan::NewPlan(int columns, int rows)
{
    // Checked before anything is cleared, so a refused size leaves the present plan untouched.
    if (!IsValidSize(columns, rows))
        return false;
    Clear();
    m_grid.Reset(columns, rows);
    StructureChanged();
    return true;
}

void CTrackPlan::Clear()
{
    for (const CFeedbackBlock *block : m_blocks.Blocks())
        m_blocks.Delete(block->Number());
    // The objects must still exist here: observers, selection, index and links are given their
    // addresses. Reset frees them in the next step.
    Unhook(ObjectsIn(0, 0, Columns(), Rows()));
    m_grid.Reset(0, 0);
    GridChanged();
    m_index.Rebuild({});
    StructureChanged();
}

// Replaces a cell's content and leaves the new element selected. The order matters: the old
// content is written down first, then its object is unhooked, and only then does Put hand it back
// to be destroyed at the end of that statement. On a null element or a position outside the plan
// nothing changes, and the element passed in is destroyed.
CTrackElement *CTrackPlan::Place(int column, int row, std::unique_ptr<CTrackElement> element)
{
    if (!Contains(column, row) || !element)
        return nullptr;
    TouchCell(column, row);
    // TileAt is used rather than ElementAt, so a plain tile does not get an object just to be
    // thrown away.
    Unhook(m_grid.TileAt(column, row).Element);
    CTrackElement *placed = element.get();
    m_grid.Put(column, row, std::move(element));
    Hook(placed);
    InvalidateCell(column, row);
    m_selection.Select(placed, true);
    return placed;
}

// Tells whether the element sits in this plan: its own position is only a hint, and the grid must
// hold the same pointer there. The element is read, so the pointer must still be valid.
std::optional<QPoint> CTrackPlan::FindElement(const CTrackElement *element) const
{
    if (!element)
        return std::nullopt;
    const QPoint p = element->GetPosition();
    if (Contains(p.x(), p.y()) && m_grid.TileAt(p.x(), p.y()).Element == element)
        return p;
    return std::nullopt;
}

// Expects the element to be in its cell with its position set, as observers receive the element
// itself.
void CTrackPlan::Hook(CTrackElement *placed)
{
    m_index.Add(placed);
    GridChanged();
    Notify([&](ITrackPlanObserver &o) { o.AddElementItem(*placed); });
}

// Takes an element out of everything that refers to it, while it is still alive. A null pointer
// stands for a cell without an object, to which nothing can refer.
void CTrackPlan::Unhook(const CTrackElement *element)
{
    if (!element)
        return;
    Notify([&](ITrackPlanObserver &o) { o.RemoveElementItem(*element); });
    // Has to run before the removals below, after which no link or block would mention the element
    // any more.
    if (m_recording) {
        m_recording->LinksTouched |= std::any_of(
            m_links.begin(), m_links.end(), [&](const CTurnoutLink &link) { return link.Refers(element); });
        for (const CFeedbackBlock *block : m_blocks.Blocks())
            m_recording->BlocksTouched |= block->Tiles().contains(element);
    }
    m_selection.Remove(element);
    m_blocks.RemoveElement(element);
    m_index.Remove(element);
    // After a removal the next link slides into place i, so i advances only when the link is kept.
    for (size_t i = 0; i < m_links.size();) {
        if (m_links[i].Refers(element))
            RemoveLinkAt(int(i));
        else
            ++i;
    }
}

// Does the same for many elements with one item notice and one pass over each list, instead of a
// pass for each element. Removed links are still announced one by one.
void CTrackPlan::Unhook(const ElementSet &elements)
{
    if (elements.empty())
        return;
    Notify([&](ITrackPlanObserver &o) { o.RemoveElementItems(elements); });
    if (m_recording) {
        for (const CFeedbackBlock *block : m_blocks.Blocks()) {
            for (const CTrackElement *tile : block->Tiles())
                m_recording->BlocksTouched |= elements.contains(tile);
        }
        for (const CTurnoutLink &link : m_links)
            m_recording->LinksTouched |= elements.contains(link.First) || elements.contains(link.Second);
    }
    // Walks a copy, because Remove changes the selection's own list.
    for (CTrackElement *selected : QList<CTrackElement *>(m_selection.Elements())) {
        if (elements.contains(selected))
            m_selection.Remove(selected);
    }
    m_blocks.RemoveElements(elements);
    m_index.Remove(elements);
    for (size_t i = 0; i < m_links.size();) {
        if (elements.contains(m_links[i].First) || elements.contains(m_links[i].Second))
            RemoveLinkAt(int(i));
        else
            ++i;
    }
}

// Collects only the cells that have objects; plain tiles have no address that could be held
// elsewhere. The rectangle must lie inside the grid, since nothing is clipped here.
CTrackPlan::ElementSet CTrackPlan::ObjectsIn(int column, int row, int columns, int rows) const
{
    ElementSet objects;
    for (int r = row; r < row + rows; ++r) {
        for (int c = column; c < column + columns; ++c) {
            if (const CTrackElement *element = m_grid.TileAt(c, r).Element)
                objects.insert(element);
        }
    }
    return objects;
}

// --- selection and mode ------------------------------------------------------------

void CTrackPlan::SelectCell(int column, int row, bool on)
{
    m_selection.Select(ElementAt(column, row), on);
}

CTrackElement *CTrackPlan::GetSingleSelection() const
{
    return m_selection.IsMultiple() ? nullptr : m_selection.GetAt(0);
}

std::optional<QPoint> CTrackPlan::GetLastSelectedPosition() const
{
    if (const CTrackElement *last = m_selection.Last())
        return last->GetPosition();
    return std::nullopt;
}

void CTrackPlan::SetEditMode(uint16_t mode)
{
    m_editMode = mode;
    // Several elements can be selected in the modes other than operation and track editor.
    m_selection.SetMultiple(mode != ModeOperation && mode != ModeTrackEditor);
    StructureChanged();
}

void CTrackPlan::InvalidateCell(int column, int row) const
{
    Notify([&](ITrackPlanObserver &o) { o.CellChanged(column, row); });
}

void CTrackPlan::InvalidateElement(const CTrackElement *element) const
{
    if (element)
        InvalidateCell(element->GetColumn(), element->GetRow());
}

// --- editing entry points --------------------------------------------------------------

bool CTrackPlan::ClickTool(int column, int row, int tool)
{
    if (!Contains(column, row))
        return false;
    SelectCell(column, row, true);
    const CTrackElement *current = ElementAt(column, row);
    // A track tool draws only on an empty cell; an occupied one has to be erased first. A click
    // that neither draws nor erases just selects the cell and returns false. Place and EraseAt
    // free the object behind current, so it must not be used after them.
    if (current->GetKind() == KindEmpty && tool >= KindStraight && tool <= KindLast) {
        Place(column, row, CreateTrackElement(tool));
        SelectCell(column, row, true);
        MarkModified();
        return true;
    }
    if (current->GetKind() != KindEmpty && tool == KindEmpty) {
        EraseAt(column, row);
        SelectCell(column, row, true);
        return true;
    }
    return false;
}

bool CTrackPlan::ReplaceAt(int column, int row, int tool)
{
    if (!Contains(column, row))
        return false;
    // Unlike ClickTool, this overwrites whatever the cell holds.
    Place(column, row, CreateTrackElement(tool));
    MarkModified();
    return true;
}

bool CTrackPlan::EraseAt(int column, int row)
{
    if (!Contains(column, row))
        return false;
    Place(column, row, CreateTrackElement(KindEmpty));
    MarkModified();
    return true;
}

bool CTrackPlan::RotateAt(const QPoint &point)
{
    const QPoint cell = CellAt(point);
    return RotateCell(cell.x(), cell.y());
}

bool CTrackPlan::RotateCell(int column, int row)
{
    CTrackElement *element = ElementAt(column, row);
    if (!element)
        return false;
    SelectCell(column, row, true);
    // Must come before Rotate, while the old direction can still be read. If the element does not
    // turn, EndChange finds equal content before and after and drops the entry.
    TouchCell(column, row);
    if (!element->Rotate())
        return false;
    InvalidateCell(column, row);
    MarkModified();
    return true;
}

// --- rows and columns ------------------------------------------------------------------

bool CTrackPlan::InsertRowQuietly(int index, bool autoClose)
{
    // An index equal to the row count is allowed and appends a row.
    if (index < 0 || index > Rows() || Rows() >= MaxSide)
        return false;
    std::vector<int> closed;
    // At the outer edges there is a neighbour on one side only, so no track can be cut apart
    // there.
    if (autoClose && index > 0 && index < Rows()) {
        for (int c = 0; c < Columns(); ++c) {
            // Track runs across the seam when the cell above opens downwards and the cell below
            // opens upwards. This is looked up before the insertion, because afterwards the lower
            // row sits at index + 1.
            if ((m_grid.ConnectionsAt(c, index - 1) & EdgeBottom) &&
                (m_grid.ConnectionsAt(c, index) & EdgeTop))
                closed.push_back(c);
        }
    }
    m_grid.InsertRows(index, 1);
    m_moved = true;
    // Direction 1 is the straight that joins top and bottom; the column version uses 0 for left
    // and right.
    for (const int c : closed)
        m_grid.SetPlain(c, index, KindStraight, 1);
    GridChanged();
    // The closed columns are stored with the operation, so redoing it puts in the same straights
    // without examining the neighbours again.
    if (m_recording)
        m_recording->Change.m_ops.push_back({CPlanChange::OpKind::InsertRow, index, 1, {}, closed});
    return true;
}

bool CTrackPlan::InsertColumnQuietly(int index, bool autoClose)
{
    if (index < 0 || index > Columns() || Columns() >= MaxSide)
        return false;
    std::vector<int> closed;
    if (autoClose && index > 0 && index < Columns()) {
        for (int r = 0; r < Rows(); ++r) {
            // The same test turned by a quarter: the left cell must open to the right and the
            // right cell to the left.
            if ((m_grid.ConnectionsAt(index - 1, r) & EdgeRight) &&
                (m_grid.ConnectionsAt(index, r) & EdgeLeft))
                closed.push_back(r);
        }
    }
    m_grid.InsertColumns(index, 1);
    m_moved = true;
    for (const int r : closed)
        m_grid.SetPlain(index, r, KindStraight, 0);
    GridChanged();
    if (m_recording)
        m_recording->Change.m_ops.push_back({CPlanChange::OpKind::InsertColumn, index, 1, {}, closed});
    return true;
}

bool CTrackPlan::InsertRow(int index, bool autoClose)
{
    if (!InsertRowQuietly(index, autoClose))
        return false;
    StructureChanged();
    MarkModified();
    return true;
}

bool CTrackPlan::InsertColumn(int index, bool autoClose)
{
    if (!InsertColumnQuietly(index, autoClose))
        return false;
    StructureChanged();
    MarkModified();
    return true;
}

// Writes the rows down, unhooks their objects and only then removes them; the vector returned by
// the grid is dropped at once, which destroys the objects. The range must lie inside the plan. A
// count of zero does nothing, which OptimizeQuietly and ResizeTo rely on.
void CTrackPlan::RemoveRows(int index, int count)
{
    if (count <= 0)
        return;
    if (m_recording) {
        CPlanChange::Op op{CPlanChange::OpKind::RemoveRows, index, count, {}, {}};
        // Two words, kind and direction, are enough for a plain cell; for longer ones the vector
        // grows by itself.
        op.Cells.reserve(size_t(count) * size_t(Columns()) * 2);
        for (int r = index; r < index + count; ++r) {
            for (int c = 0; c < Columns(); ++c) {
                const CTrackGrid::Tile tile = m_grid.TileAt(c, r);
                CellWords::Append(op.Cells, tile.Kind, tile.Direction, tile.Element);
            }
        }
        m_recording->Change.m_ops.push_back(std::move(op));
    }
    Unhook(ObjectsIn(0, index, Columns(), count));
    m_grid.RemoveRows(index, count);
    // Leaves a note for StructureChanged, which callers run once all their edits are done.
    m_moved = true;
    GridChanged();
}

void CTrackPlan::RemoveColumns(int index, int count)
{
    if (count <= 0)
        return;
    if (m_recording) {
        CPlanChange::Op op{CPlanChange::OpKind::RemoveColumns, index, count, {}, {}};
        op.Cells.reserve(size_t(count) * size_t(Rows()) * 2);
        // The strip is stored row by row, count cells at a time, because ApplyOp reads it back in
        // that order.
        for (int r = 0; r < Rows(); ++r) {
            for (int c = index; c < index + count; ++c) {
                const CTrackGrid::Tile tile = m_grid.TileAt(c, r);
                CellWords::Append(op.Cells, tile.Kind, tile.Direction, tile.Element);
            }
        }
        m_recording->Change.m_ops.push_back(std::move(op));
    }
    Unhook(ObjectsIn(index, 0, count, Rows()));
    m_grid.RemoveColumns(index, count);
    m_moved = true;
    GridChanged();
}

void CTrackPlan::AppendColumns(int count)
{
    if (count <= 0)
        return;
    // Recorded before the insertion, while Columns() is still the index of the first new column.
    // Existing cells keep their positions, so m_moved is not set. The size must have been checked
    // by the caller.
    if (m_recording)
        m_recording->Change.m_ops.push_back({CPlanChange::OpKind::InsertColumn, Columns(), count, {}, {}});
    m_grid.InsertColumns(Columns(), count);
    GridChanged();
}

void CTrackPlan::AppendRows(int count)
{
    if (count <= 0)
        return;
    if (m_recording)
        m_recording->Change.m_ops.push_back({CPlanChange::OpKind::InsertRow, Rows(), count, {}, {}});
    m_grid.InsertRows(Rows(), count);
    GridChanged();
}

bool CTrackPlan::DeleteRow(int index)
{
    if (index < 0 || index >= Rows())
        return false;
    RemoveRows(index, 1);
    StructureChanged();
    MarkModified();
    return true;
}

bool CTrackPlan::DeleteColumn(int index)
{
    if (index < 0 || index >= Columns())
        return false;
    RemoveColumns(index, 1);
    StructureChanged();
    MarkModified();
    return true;
}

bool CTrackPlan::IsRowEmpty(int row) const
{
    for (int c = 0; c < Columns(); ++c) {
        if (m_grid.KindAt(c, row) != KindEmpty)
            return false;
    }
    return true;
}

bool CTrackPlan::IsColumnEmpty(int column) const
{
    for (int r = 0; r < Rows(); ++r) {
        if (m_grid.KindAt(column, r) != KindEmpty)
            return false;
    }
    return true;
}

bool CTrackPlan::OptimizeQuietly()
{
    const int oldRows = Rows();
    const int oldColumns = Columns();
    // Bottom, right, top, left, each in one step: removing whole empty rows
    // never changes which columns are empty, and the reverse.
    int last = Rows();
    // Stops behind the last row in use: if that is row 6 of 10, last becomes 7 and three rows go.
    // In a wholly empty plan it reaches 0, all rows are removed, every column then counts as
    // empty, and the plan ends at 0 x 0.
    while (last > 0 && IsRowEmpty(last - 1))
        --last;
    RemoveRows(last, Rows() - last);
    last = Columns();
    while (last > 0 && IsColumnEmpty(last - 1))
        --last;
    RemoveColumns(last, Columns() - last);
    // Counts the empty rows at the top, so first is both the number to remove and the old index of
    // the first row kept.
    int first = 0;
    while (first < Rows() && IsRowEmpty(first))
        ++first;
    RemoveRows(0, first);
    first = 0;
    while (first < Columns() && IsColumnEmpty(first))
        ++first;
    RemoveColumns(0, first);
    return Rows() != oldRows || Columns() != oldColumns;
}

bool CTrackPlan::Optimize()
{
    const bool removed = OptimizeQuietly();
    // Sent even when nothing was cut. No Modified notice goes out here; the return value tells the
    // caller whether the size changed.
    StructureChanged();
    return removed;
}

bool CTrackPlan::ResizeTo(int columns, int rows)
{
    if (!IsValidSize(columns, rows))
        return false;
    // Growing and shrinking both happen at the right and bottom edges, so the remaining cells keep
    // their positions. An unchanged side ends up as an append of zero, which does nothing.
    if (columns >= Columns())
        AppendColumns(columns - Columns());
    else
        RemoveColumns(columns, Columns() - columns);
    if (rows >= Rows())
        AppendRows(rows - Rows());
    else
        RemoveRows(rows, Rows() - rows);
    StructureChanged();
    MarkModified();
    return true;
}

void CTrackPlan::ResizeOptimize(bool border)
{
    OptimizeQuietly();
    if (border) {
        // Rows() and Columns() are read again after the first two insertions, so the last two land
        // on the far edges of the grown plan. A plan cut down to 3 x 2 ends at 5 x 4.
        InsertRowQuietly(0, false);
        InsertColumnQuietly(0, false);
        InsertRowQuietly(Rows(), false);
        InsertColumnQuietly(Columns(), false);
    }
    StructureChanged();
    MarkModified();
}

// --- accessories ----------------------------------------------------------------------

const std::vector<CTrackElement *> &CTrackPlan::Accessories() const
{
    // Built on demand, in grid order. The list holds raw pointers, so the flag has to be lowered
    // by any change to the objects in the grid before this is called again.
    if (!m_accessoriesValid) {
        m_accessories.clear();
        m_grid.ForEachElement([this](CTrackElement *element) {
            if (element->IsAccessory())
                m_accessories.push_back(element);
        });
        m_accessoriesValid = true;
    }
    return m_accessories;
}

const CAccessoryIndex &CTrackPlan::Index() const
{
    if (!m_index.IsCurrent())
        m_index.Rebuild(Accessories());
    return m_index;
}

// Only a three-way turnout has its second number compared. A number of -1 matches nothing, not
// even a search for -1.
bool CTrackPlan::UsesAddress(const CTrackElement &element, int address)
{
    const auto matches = [&](int index) {
        const int number = element.DecoderNumber(index);
        return number != -1 && number == address;
    };
    return matches(0) || (element.GetKind() == Kind3WayTurnout && matches(1));
}

CTrackElement *CTrackPlan::FindByNumber(int address) const
{
    // The index narrows the search, and UsesAddress decides.
    for (CTrackElement *element : Index().ByAddress(address)) {
        if (UsesAddress(*element, address))
            return element;
    }
    return nullptr;
}

// Pass the element being edited as the exception, so that its own number does not count as taken.
// With null, no element is left out.
bool CTrackPlan::IsAddressUsed(int address, const CTrackElement *except) const
{
    const auto &all = Index().ByAddress(address);
    return std::any_of(all.begin(), all.end(),
                       [&](const CTrackElement *e) { return e != except && UsesAddress(*e, address); });
}

bool CTrackPlan::EditElementProperties(CTrackElement *element, const PropertiesEditor &editor)
{
    if (!element || !element->IsAccessory() || !editor)
        return false;
    // The old properties must be written down before the editor changes them. An element that is
    // not in this plan is edited without being recorded.
    if (const std::optional<QPoint> cell = FindElement(element))
        TouchCell(cell->x(), cell->y());
    auto *threeWay = dynamic_cast<CTrack3WayTurnout *>(element);
    // Set for the length of the editor call and cleared whether or not the user confirms.
    if (threeWay)
        threeWay->SettingsOpen = true;
    // The editor also receives the plan, but it must leave this element alive, since it is used
    // again below.
    const bool confirmed = editor(*this, *element);
    if (auto *signal = dynamic_cast<CTrackSignal *>(element); signal && confirmed)
        signal->Manual = 0;
    if (threeWay)
        threeWay->SettingsOpen = false;
    // Done after a cancelled edit too; only the item update and the Modified notice depend on
    // confirmation.
    element->ReSendPosition(m_sink);
    InvalidateElement(element);
    if (confirmed) {
        Notify([&](ITrackPlanObserver &o) { o.UpdateElementItem(*element); });
        MarkModified();
    }
    return confirmed;
}

bool CTrackPlan::SwitchElement(CTrackElement *element)
{
    if (!element || !element->SwitchNext(m_sink))
        return false;
    InvalidateElement(element);
    return true;
}

// --- operation mode -------------------------------------------------------------------

bool CTrackPlan::OperateAt(const QPoint &point)
{
    const QPoint cell = CellAt(point);
    return OperateCell(cell.x(), cell.y());
}

bool CTrackPlan::OperateCell(int column, int row)
{
    CTrackElement *element = ElementAt(column, row);
    if (!element)
        return false;
    // A linked turnout switches together with its partner, in link order whichever end was
    // clicked. Only the first link that refers to the element is followed. This path returns false
    // and sends no Modified notice, although both ends were told to switch.
    for (const CTurnoutLink &link : m_links) {
        if (link.Refers(element)) {
            CTrackElement *first = link.First;
            CTrackElement *second = link.Second;
            first->SwitchNext(m_sink);
            second->SwitchNext(m_sink);
            InvalidateElement(first);
            InvalidateElement(second);
            return false;
        }
    }
    if (!SwitchElement(element))
        return false;
    MarkModified();
    return true;
}

void CTrackPlan::OnSwitchInfo(int address, int port, int value)
{
    if (value == 0)
        return;
    // A copy: an observer told of a repaint may edit the plan.
    const CAccessoryIndex::List &list = Index().ByAddress(address);
    const QVarLengthArray<CTrackElement *, 16> elements(list.begin(), list.end());
    for (CTrackElement *element : elements) {
        if (element->OnSwitchInfo(address, port, value, m_sink))
            InvalidateElement(element);
    }
}

void CTrackPlan::OnFeedback(int contact, bool active)
{
    // Elements hear only of contacts becoming active; the blocks below need both states to show
    // themselves occupied or free.
    if (active) {
        const CAccessoryIndex::List &list = Index().ByContact(contact);
        const QVarLengthArray<CTrackElement *, 16> elements(list.begin(), list.end());
        for (CTrackElement *element : elements)
            element->OnFeedback(contact, active, m_sink);
    }
    // Without this range check the cast would wrap, and contact 65536 would set block 0.
    if (contact >= 0 && contact <= 0xFFFF)
        m_blocks.SetOccupied(uint16_t(contact), active);
}

void CTrackPlan::PollFeedbackBlocks() const
{
    if (!m_sink)
        return;
    for (const CFeedbackBlock *block : m_blocks.Blocks())
        m_sink->Send(Srcp::QueryFeedback{block->Number()});
}

// --- links --------------------------------------------------------------------------------

bool CTrackPlan::TwoSelected(CTrackElement *&first, CTrackElement *&second) const
{
    // On failure the two references are left alone, so callers start them as null.
    if (m_selection.GetCount() != 2)
        return false;
    first = m_selection.GetAt(0);
    second = m_selection.GetAt(1);
    return true;
}

bool CTrackPlan::CanLink() const
{
    CTrackElement *first = nullptr;
    CTrackElement *second = nullptr;
    return TwoSelected(first, second) && IsLinkable(first) && IsLinkable(second);
}

bool CTrackPlan::CreateLink()
{
    CTrackElement *first = nullptr;
    CTrackElement *second = nullptr;
    if (!CanLink() || !TwoSelected(first, second))
        return false;
    const bool exists = std::any_of(m_links.begin(), m_links.end(),
                                    [&](const CTurnoutLink &link) { return link.Joins(first, second); });
    if (exists)
        ShowMessage(ResString(IdsLinkExists));
    else
        AddLink(first, second);
    MarkModified();
    return !exists;
}

int CTrackPlan::DeleteLink()
{
    CTrackElement *first = nullptr;
    CTrackElement *second = nullptr;
    // Without exactly two selected elements nothing happens and no Modified notice is sent.
    if (!TwoSelected(first, second))
        return 0;
    int removed = 0;
    for (size_t i = 0; i < m_links.size();) {
        if (m_links[i].Joins(first, second)) {
            RemoveLinkAt(int(i));
            ++removed;
        } else {
            ++i;
        }
    }
    MarkModified();
    return removed;
}

void CTrackPlan::RemoveLinkAt(int index)
{
    if (index < 0 || size_t(index) >= m_links.size())
        return;
    // Sent before the erase, while the index still names this link. Afterwards the links behind it
    // move down by one, and observers that keep indices have to follow.
    Notify([&](ITrackPlanObserver &o) { o.RemoveLinkItem(index); });
    m_links.erase(m_links.begin() + index);
}

void CTrackPlan::AddLink(CTrackElement *first, CTrackElement *second)
{
    // Both ends are read without a check in CopyRegion and LinkPositions, so a link with a missing
    // end must not get into the list.
    if (!first || !second)
        return;
    m_links.push_back({first, second});
    const int index = int(m_links.size()) - 1;
    // Sent after the link is stored, so observers can already look it up by its index.
    Notify([&](ITrackPlanObserver &o) { o.AddLinkItem(index); });
}

// --- feedback blocks ---------------------------------------------------------------------

CFeedbackBlock *CTrackPlan::CreateFeedbackBlock(uint16_t number, const QString &name)
{
    // Works on a copy, so reversing the order for the new block leaves the selection as it is.
    QList<CTrackElement *> tiles = m_selection.Elements();
    std::reverse(tiles.begin(), tiles.end());
    CFeedbackBlock *block = m_blocks.Add(number, name, tiles);
    MarkModified();
    return block;
}

// --- regions ---------------------------------------------------------------------------

CPlanRegion CTrackPlan::CopyRegion(const QRect &cells) const
{
    CPlanRegion region;
    // Parts outside the plan are cut off; without any overlap the result has no cells.
    const QRect rect = cells.intersected(QRect(0, 0, Columns(), Rows()));
    if (rect.isEmpty())
        return region;
    region.Columns = rect.width();
    region.Rows = rect.height();
    for (int r = rect.top(); r <= rect.bottom(); ++r) {
        // The right and bottom of a QRect are its last column and row, hence the inclusive
        // comparison.
        for (int c = rect.left(); c <= rect.right(); ++c) {
            const CTrackGrid::Tile tile = m_grid.TileAt(c, r);
            CellWords::Append(region.Cells, tile.Kind, tile.Direction, tile.Element);
        }
    }
    // Positions are stored relative to the corner: with the corner at (4, 2), an element at (6, 3)
    // becomes (2, 1).
    const QPoint origin = rect.topLeft();
    for (const CTurnoutLink &link : m_links) {
        const QPoint first = link.First->GetPosition();
        const QPoint second = link.Second->GetPosition();
        // A link is copied only with both ends inside, while a block keeps whichever of its tiles
        // are inside and is left out when there are none.
        if (rect.contains(first) && rect.contains(second))
            region.Links.push_back({first - origin, second - origin});
    }
    for (const CFeedbackBlock *block : m_blocks.Blocks()) {
        CPlanRegion::Block inside{block->Number(), block->Name(), {}};
        for (const CTrackElement *tile : block->Tiles()) {
            if (rect.contains(tile->GetPosition()))
                inside.Tiles.append(tile->GetPosition() - origin);
        }
        if (!inside.Tiles.isEmpty())
            region.Blocks.push_back(std::move(inside));
    }
    return region;
}

bool CTrackPlan::Fits(const CPlanRegion &region, const QPoint &topLeft) const
{
    // The sums are formed in 64 bits so that a huge region cannot overflow. At column 7 of a plan
    // 10 wide, a region 3 wide still fits and one 4 wide does not.
    return region.Columns > 0 && region.Rows > 0 && Contains(topLeft.x(), topLeft.y()) &&
           qint64(topLeft.x()) + region.Columns <= Columns() && qint64(topLeft.y()) + region.Rows <= Rows();
}

bool CTrackPlan::PasteRegion(const CPlanRegion &region, const QPoint &topLeft)
{
    if (!Fits(region, topLeft) || region.Cells.empty())
        return false;
    ClearSelection();
    const uint16_t *words = region.Cells.data();
    const uint16_t *end = words + region.Cells.size();
    for (int r = 0; r < region.Rows; ++r) {
        // Cells differ in length, so the pointer advances by the size that belongs to each kind.
        // The comparison with end stops a region whose list holds fewer cells than its size says.
        for (int c = 0; c < region.Columns && words < end; ++c) {
            SetCell(topLeft.x() + c, topLeft.y() + r, words, false);
            words += CellWords::Size(words[0]);
        }
    }
    // Used only once all cells are in, so that links and blocks get the pasted elements and not
    // the ones they replaced. A plain cell gets its object at this point.
    const auto at = [&](const QPoint &p) { return ElementAt(topLeft.x() + p.x(), topLeft.y() + p.y()); };
    for (const CPlanRegion::Link &link : region.Links)
        AddLink(at(link.First), at(link.Second));
    for (const CPlanRegion::Block &pasted : region.Blocks) {
        CFeedbackBlock *block = m_blocks.Lookup(pasted.Number);
        // If the number already exists, the pasted tiles join that block and its name stays.
        QList<CTrackElement *> tiles = block ? block->Tiles() : QList<CTrackElement *>();
        for (const QPoint &tile : pasted.Tiles)
            tiles.append(at(tile));
        if (block)
            m_blocks.SetTiles(block, tiles);
        else
            m_blocks.Add(pasted.Number, pasted.Name, tiles);
    }
    SelectCell(topLeft.x(), topLeft.y(), true);
    MarkModified();
    return true;
}

bool CTrackPlan::EraseRegion(const QRect &cells)
{
    const QRect rect = cells.intersected(QRect(0, 0, Columns(), Rows()));
    static constexpr uint16_t kEmptyWords[] = {KindEmpty, 0};
    bool erased = false;
    // An intersection without overlap has its last row before its first, so the loop does not run.
    for (int r = rect.top(); r <= rect.bottom(); ++r) {
        for (int c = rect.left(); c <= rect.right(); ++c) {
            // Cells that are empty already are passed over, so they are neither recorded nor
            // announced, and erasing an empty area does not mark the plan modified.
            if (m_grid.KindAt(c, r) == KindEmpty)
                continue;
            SetCell(c, r, kEmptyWords, false);
            erased = true;
        }
    }
    if (erased)
        MarkModified();
    return erased;
}

// --- undo ----------------------------------------------------------------------------------

void CTrackPlan::BeginChange()
{
    // Calls may be nested; only the outermost one starts a recording and the inner ones join it.
    if (m_recordingDepth++ > 0)
        return;
    m_recording = std::make_unique<Recording>();
    m_recording->Links = m_links;
    m_recording->Blocks = BlockStates(m_blocks);
    m_recording->LinksAt = LinkPositions();
    m_recording->BlocksAt = BlockPositions();
}

CPlanChange CTrackPlan::EndChange()
{
    // Inner calls, and a call without a matching BeginChange, get an empty change. The zero test
    // comes first, so the depth cannot fall below zero.
    if (m_recordingDepth == 0 || --m_recordingDepth > 0)
        return {};
    // Taking the recording out leaves m_recording null, which ends the recording before the
    // results are put together.
    const std::unique_ptr<Recording> recording = std::move(m_recording);
    CPlanChange change = std::move(recording->Change);
    for (CPlanChange::Cell &cell : change.m_cells) {
        // The final content is read at the stored column and row, so these must be valid in the
        // layout the plan has now.
        const CTrackGrid::Tile tile = m_grid.TileAt(cell.Column, cell.Row);
        CellWords::Append(cell.After, tile.Kind, tile.Direction, tile.Element);
    }
    // Cells that ended up as they began need no undo.
    std::erase_if(change.m_cells, [](const CPlanChange::Cell &cell) { return cell.Before == cell.After; });
    if (recording->LinksTouched || !SameLinks(recording->Links, m_links))
        change.m_links = {std::move(recording->LinksAt), LinkPositions()};
    if (recording->BlocksTouched || recording->Blocks != BlockStates(m_blocks))
        change.m_blocks = {std::move(recording->BlocksAt), BlockPositions()};
    return change;
}

void CTrackPlan::TouchCell(int column, int row)
{
    if (!m_recording)
        return;
    // Row in the upper half, column in the lower: row 1, column 2 gives 0x100000002.
    const uint64_t key = uint64_t(uint32_t(row)) << 32 | uint32_t(column);
    // Only the first touch counts. Later edits of the same cell must not overwrite its content
    // from before the change.
    if (!m_recording->Touched.emplace(key, m_recording->Change.m_cells.size()).second)
        return;
    CPlanChange::Cell cell{column, row, {}, {}};
    const CTrackGrid::Tile tile = m_grid.TileAt(column, row);
    CellWords::Append(cell.Before, tile.Kind, tile.Direction, tile.Element);
    m_recording->Change.m_cells.push_back(std::move(cell));
}

std::vector<CPlanRegion::Link> CTrackPlan::LinkPositions() const
{
    // Positions instead of pointers, because undoing an edit may create new objects in the same
    // cells.
    std::vector<CPlanRegion::Link> links;
    links.reserve(m_links.size());
    for (const CTurnoutLink &link : m_links)
        links.push_back({link.First->GetPosition(), link.Second->GetPosition()});
    return links;
}

std::vector<CPlanRegion::Block> CTrackPlan::BlockPositions() const
{
    std::vector<CPlanRegion::Block> blocks;
    for (const CFeedbackBlock *block : m_blocks.Blocks()) {
        CPlanRegion::Block entry{block->Number(), block->Name(), {}};
        for (const CTrackElement *tile : block->Tiles())
            entry.Tiles.append(tile->GetPosition());
        blocks.push_back(std::move(entry));
    }
    return blocks;
}

void CTrackPlan::SetCell(int column, int row, const uint16_t *words, bool keepObject)
{
    TouchCell(column, row);
    const CTrackGrid::Tile tile = m_grid.TileAt(column, row);
    // With the same kind, the existing object takes over the new values, so links, blocks and the
    // selection go on pointing to a living element. Otherwise the object is unhooked and replaced,
    // and what referred to it has to be restored separately.
    if (keepObject && tile.Element && tile.Kind == words[0]) {
        CTrackElement *element = m_grid.Element(column, row);
        CellWords::Apply(words, *element);
        GridChanged();
        Notify([&](ITrackPlanObserver &o) { o.UpdateElementItem(*element); });
    } else {
        Unhook(tile.Element);
        // The old object, if any, goes with the returned pointer.
        m_grid.SetPlain(column, row, KindEmpty, 0);
        FillCell(column, row, words);
    }
    InvalidateCell(column, row);
}

void CTrackPlan::FillCell(int column, int row, const uint16_t *words)
{
    const int kind = words[0];
    // These kinds need an object, which is hooked up after Put has given it its position. Other
    // kinds are stored packed, with nothing to index or announce. The cell must not hold a hooked
    // object on entry, since the old one is dropped here without Unhook.
    if (kind == KindTurnout || kind == Kind3WayTurnout || kind == KindSignal) {
        std::unique_ptr<CTrackElement> element = CellWords::Make(words);
        CTrackElement *placed = element.get();
        m_grid.Put(column, row, std::move(element));
        Hook(placed);
    } else {
        m_grid.SetPlain(column, row, kind, words[1]);
        GridChanged();
    }
}

void CTrackPlan::RestoreLinks(const std::vector<CPlanRegion::Link> &links)
{
    // Removed from the back, so no remaining link changes its index on the way. Adding them in
    // stored order then gives each link its former index.
    while (!m_links.empty())
        RemoveLinkAt(int(m_links.size()) - 1);
    for (const CPlanRegion::Link &link : links)
        AddLink(ElementAt(link.First.x(), link.First.y()), ElementAt(link.Second.x(), link.Second.y()));
}

void CTrackPlan::RestoreBlocks(const std::vector<CPlanRegion::Block> &blocks)
{
    for (const CFeedbackBlock *block : m_blocks.Blocks())
        m_blocks.Delete(block->Number());
    for (const CPlanRegion::Block &block : blocks) {
        QList<CTrackElement *> tiles;
        for (const QPoint &tile : block.Tiles) {
            // Positions outside the plan are skipped. A plain cell gets its object here, since a
            // block holds pointers.
            if (CTrackElement *element = ElementAt(tile.x(), tile.y()))
                tiles.append(element);
        }
        m_blocks.Add(block.Number, block.Name, tiles);
    }
}

void CTrackPlan::ApplyOp(const CPlanChange::Op &op, bool forward)
{
    using Kind = CPlanChange::OpKind;
    const bool rows = op.Kind == Kind::InsertRow || op.Kind == Kind::RemoveRows;
    // Undoing swaps the two directions: an insertion inserts when played forward, and a removal
    // inserts when played backward.
    const bool inserting = (op.Kind == Kind::InsertRow || op.Kind == Kind::InsertColumn) == forward;
    if (!inserting) {
        // Goes through the plan's own method and not straight to the grid, so the objects are
        // unhooked before they are freed.
        if (rows)
            RemoveRows(op.Index, op.Count);
        else
            RemoveColumns(op.Index, op.Count);
        return;
    }
    if (rows)
        m_grid.InsertRows(op.Index, op.Count);
    else
        m_grid.InsertColumns(op.Index, op.Count);
    m_moved = true;
    GridChanged();
    // Filled only by insertions that closed track; for a restored removal the list is empty.
    for (const int at : op.Closed) {
        if (rows)
            m_grid.SetPlain(at, op.Index, KindStraight, 1);
        else
            m_grid.SetPlain(op.Index, at, KindStraight, 0);
    }
    const uint16_t *words = op.Cells.data();
    const uint16_t *end = words + op.Cells.size();
    // The rectangle the stored cells cover, measured after the insertion. For two columns removed
    // at index 3 from a plan of 4 rows, it is 2 across and 4 down, starting at column 3, row 0.
    const int across = rows ? Columns() : op.Count;
    const int down = rows ? op.Count : Rows();
    const int left = rows ? 0 : op.Index;
    const int top = rows ? op.Index : 0;
    for (int r = 0; r < down && words < end; ++r) {
        for (int c = 0; c < across && words < end; ++c) {
            // The new cells are empty already, so empty ones are only stepped over in the word
            // list.
            if (words[0] != KindEmpty)
                FillCell(left + c, top + r, words);
            words += CellWords::Size(words[0]);
        }
    }
}

void CTrackPlan::Undo(const CPlanChange &change)
{
    // Recorded cell positions belong to the layout after the row and column operations, so the
    // cells go back before those operations are reversed.
    for (auto cell = change.m_cells.rbegin(); cell != change.m_cells.rend(); ++cell)
        SetCell(cell->Column, cell->Row, cell->Before.data(), true);
    // The last operation goes first, because each index was valid only in the layout its
    // predecessors had left.
    for (auto op = change.m_ops.rbegin(); op != change.m_ops.rend(); ++op)
        ApplyOp(*op, false);
    // Links and blocks come last: their positions refer to the old layout, and their elements must
    // exist again by then.
    if (change.m_links)
        RestoreLinks(change.m_links->Before);
    if (change.m_blocks)
        RestoreBlocks(change.m_blocks->Before);
    StructureChanged();
}

void CTrackPlan::Redo(const CPlanChange &change)
{
    for (const CPlanChange::Cell &cell : change.m_cells)
        SetCell(cell.Column, cell.Row, cell.After.data(), true);
    for (const CPlanChange::Op &op : change.m_ops)
        ApplyOp(op, true);
    // The stored positions belong to the finished layout, so links and blocks wait until cells,
    // rows and columns are done.
    if (change.m_links)
        RestoreLinks(change.m_links->After);
    if (change.m_blocks)
        RestoreBlocks(change.m_blocks->After);
    StructureChanged();
}
