/*
 * Keeps the cells as one flat row-major vector of tagged words, each either an owned element
 * pointer or a plain tile packed into bits. ObjectSlot and TakeObject are where ownership enters
 * and leaves a word, so code that overwrites or drops a word has to take its object out first.
 * Insertions and removals shift the words, adjust the size and then run UpdatePositions, because
 * objects carry their own coordinates. Element() writes although it is const: it turns a packed
 * tile into an object in place.
 */
#include "trackplan/CTrackGrid.h"

#include <utility>

CTrackGrid::~CTrackGrid()
{
    FreeAll();
}

// The source is left with no size and no words, so its destructor has nothing to free and each
// object keeps one owner.
CTrackGrid::CTrackGrid(CTrackGrid &&other) noexcept
    : m_columns(std::exchange(other.m_columns, 0))
    , m_rows(std::exchange(other.m_rows, 0))
    , m_cells(std::exchange(other.m_cells, {}))
{}

CTrackGrid &CTrackGrid::operator=(CTrackGrid &&other) noexcept
{
    if (this != &other) {
        FreeAll();
        m_columns = std::exchange(other.m_columns, 0);
        m_rows = std::exchange(other.m_rows, 0);
        m_cells = std::exchange(other.m_cells, {});
    }
    return *this;
}

void CTrackGrid::FreeAll()
{
    // Each pointer returned by TakeObject is a temporary that deletes its element at once. The
    // sizes stay as they were, so callers set them afterwards.
    for (const Slot slot : m_cells) {
        if (IsObject(slot))
            TakeObject(slot);
    }
    m_cells.clear();
}

CTrackGrid::Slot CTrackGrid::ObjectSlot(std::unique_ptr<CTrackElement> element)
{
    static_assert(alignof(CTrackElement) > 1, "the low bit of an object's address marks plain tiles");
    return reinterpret_cast<Slot>(element.release());
}

std::unique_ptr<CTrackElement> CTrackGrid::TakeObject(Slot slot)
{
    return std::unique_ptr<CTrackElement>(ObjectOf(slot));
}

void CTrackGrid::Reset(int columns, int rows)
{
    FreeAll();
    m_columns = columns;
    m_rows = rows;
    m_cells.assign(size_t(columns) * size_t(rows), kEmpty);
}

void CTrackGrid::Begin(int columns, int rows, bool reserve)
{
    FreeAll();
    m_columns = columns;
    m_rows = rows;
    if (reserve)
        m_cells.reserve(size_t(columns) * size_t(rows));
}

CTrackElement *CTrackGrid::AppendObject(std::unique_ptr<CTrackElement> element)
{
    const auto at = qsizetype(m_cells.size());
    // The position follows from the number of cells already stored: with 5 columns and 7 cells the
    // next one is column 2, row 1. The column count must not be zero here.
    element->SetPosition(int(at % m_columns), int(at / m_columns));
    CTrackElement *appended = element.get();
    m_cells.push_back(ObjectSlot(std::move(element)));
    return appended;
}

CTrackElement *CTrackGrid::Element(int column, int row) const
{
    Slot &slot = m_cells[IndexOf(column, row)];
    if (!IsObject(slot)) {
        const Tile tile = TileAt(column, row);
        // The object is finished before the word is overwritten, so an exception on the way leaves
        // the plain tile as it was.
        std::unique_ptr<CTrackElement> element = CreateTrackElement(tile.Kind);
        element->SetDirection(tile.Direction);
        element->SetPosition(column, row);
        slot = ObjectSlot(std::move(element));
    }
    return ObjectOf(slot);
}

int CTrackGrid::ConnectionsAt(int column, int row) const
{
    const Slot slot = m_cells[IndexOf(column, row)];
    if (IsObject(slot))
        return ObjectOf(slot)->GetConnections();
    // Unpacks the word without making an object: kind 2 with direction 3 is stored as 1 + 4 + 48 =
    // 53, and the two shifts give back 2 and 3.
    return TrackConnections(int(slot >> 1 & 7), int(slot >> 4 & 7));
}

std::unique_ptr<CTrackElement> CTrackGrid::SetPlain(int column, int row, int kind, int direction)
{
    // PlainSlot would store these kinds as empty, so they take the object path through Put.
    if (kind == KindTurnout || kind == Kind3WayTurnout || kind == KindSignal) {
        std::unique_ptr<CTrackElement> element = CreateTrackElement(kind);
        element->SetDirection(direction);
        return Put(column, row, std::move(element));
    }
    Slot &slot = m_cells[IndexOf(column, row)];
    std::unique_ptr<CTrackElement> old = IsObject(slot) ? TakeObject(slot) : nullptr;
    slot = PlainSlot(kind, direction);
    return old;
}

std::unique_ptr<CTrackElement> CTrackGrid::Put(int column, int row, std::unique_ptr<CTrackElement> element)
{
    Slot &slot = m_cells[IndexOf(column, row)];
    std::unique_ptr<CTrackElement> old = IsObject(slot) ? TakeObject(slot) : nullptr;
    element->SetPosition(column, row);
    slot = ObjectSlot(std::move(element));
    return old;
}

void CTrackGrid::InsertRows(int index, int count)
{
    // Whole rows are contiguous, so one insertion is enough. An index equal to the row count gives
    // the end of the vector and appends.
    m_cells.insert(m_cells.begin() + ptrdiff_t(IndexOf(0, index)), size_t(count) * size_t(m_columns), kEmpty);
    m_rows += count;
    UpdatePositions(0, index + count);
}

void CTrackGrid::InsertColumns(int index, int count)
{
    // Columns are not contiguous, so the vector is rebuilt row by row: inserting one column at 1
    // turns a b c into a, empty, b, c. m_columns keeps its old value until the loop is done,
    // because IndexOf needs it to find the old rows.
    Cells cells;
    cells.reserve(size_t(m_columns + count) * size_t(m_rows));
    for (int r = 0; r < m_rows; ++r) {
        const auto row = m_cells.begin() + ptrdiff_t(IndexOf(0, r));
        cells.insert(cells.end(), row, row + index);
        cells.insert(cells.end(), size_t(count), kEmpty);
        cells.insert(cells.end(), row + index, row + m_columns);
    }
    m_cells = std::move(cells);
    m_columns += count;
    UpdatePositions(index + count, 0);
}

std::vector<std::unique_ptr<CTrackElement>> CTrackGrid::RemoveRows(int index, int count)
{
    std::vector<std::unique_ptr<CTrackElement>> removed;
    const auto first = m_cells.begin() + ptrdiff_t(IndexOf(0, index));
    const auto last = first + ptrdiff_t(size_t(count) * size_t(m_columns));
    for (auto it = first; it != last; ++it) {
        // Erasing a word frees nothing, so each object is taken out first.
        if (IsObject(*it))
            removed.push_back(TakeObject(*it));
    }
    m_cells.erase(first, last);
    m_rows -= count;
    UpdatePositions(0, index);
    return removed;
}

std::vector<std::unique_ptr<CTrackElement>> CTrackGrid::RemoveColumns(int index, int count)
{
    std::vector<std::unique_ptr<CTrackElement>> removed;
    Cells cells;
    cells.reserve(size_t(m_columns - count) * size_t(m_rows));
    for (int r = 0; r < m_rows; ++r) {
        const auto row = m_cells.begin() + ptrdiff_t(IndexOf(0, r));
        cells.insert(cells.end(), row, row + index);
        for (auto it = row + index; it != row + index + count; ++it) {
            if (IsObject(*it))
                removed.push_back(TakeObject(*it));
        }
        cells.insert(cells.end(), row + index + count, row + m_columns);
    }
    // The words of the taken objects vanish with the old vector; being plain integers, they are
    // not freed a second time.
    m_cells = std::move(cells);
    m_columns -= count;
    UpdatePositions(index, 0);
    return removed;
}

void CTrackGrid::UpdatePositions(int fromColumn, int fromRow)
{
    for (int r = fromRow; r < m_rows; ++r) {
        for (int c = fromColumn; c < m_columns; ++c) {
            const Slot slot = m_cells[IndexOf(c, r)];
            if (IsObject(slot))
                ObjectOf(slot)->SetPosition(c, r);
        }
    }
}
