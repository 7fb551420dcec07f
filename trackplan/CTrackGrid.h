#pragma once

#include "trackplan/CTrackElement.h"
#include "trackplan/LargeArrayAllocator.h"

#include <cstdint>
#include <memory>
#include <vector>

// The cells of a track plan, row by row, each holding one element.
//
// A cell of a plain kind (empty, straight, curve, buffer stop, crossing)
// that nobody has asked for by pointer is stored as its kind and direction
// alone, inside the grid: it costs no object of its own. Element() makes
// the cell's object the first time it is asked for and keeps it from then
// on, so a pointer once handed out stays valid until the cell is replaced
// or removed. Accessories always have their object. Every object in the
// grid has its current position, through every insertion and removal.
//
// Reading through TileAt(), KindAt() and ConnectionsAt() never makes an
// object. Positions passed in must lie inside the grid.
class CTrackGrid
{
public:
    // A cell as stored: kind and direction, and its object when it has one.
    struct Tile
    {
        int Kind;
        int Direction;
        const CTrackElement *Element;
    };

    CTrackGrid() = default;
    ~CTrackGrid();
    CTrackGrid(CTrackGrid &&other) noexcept;
    CTrackGrid &operator=(CTrackGrid &&other) noexcept;
    CTrackGrid(const CTrackGrid &) = delete;
    CTrackGrid &operator=(const CTrackGrid &) = delete;

    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }

    // columns x rows empty cells; the old ones are freed.
    void Reset(int columns, int rows);

    // The cell's element, made now when it has no object yet.
    CTrackElement *Element(int column, int row) const;
    Tile TileAt(int column, int row) const
    {
        const Slot slot = m_cells[IndexOf(column, row)];
        if (IsObject(slot)) {
            const CTrackElement *element = ObjectOf(slot);
            return {element->GetKind(), element->GetDirection(), element};
        }
        return {int(slot >> 1 & 7), int(slot >> 4 & 7), nullptr};
    }
    int KindAt(int column, int row) const { return TileAt(column, row).Kind; }
    int ConnectionsAt(int column, int row) const;

    // Stores a tile of that kind and direction (reduced into the kind's
    // range) without an object; a kind outside 1..7 is empty, an accessory
    // kind is made as an object with its defaults. Returns the cell's old
    // object, if it had one.
    std::unique_ptr<CTrackElement> SetPlain(int column, int row, int kind, int direction);
    // Puts `element` into the cell at that position; returns the old
    // object, if the cell had one.
    std::unique_ptr<CTrackElement> Put(int column, int row, std::unique_ptr<CTrackElement> element);

    // Filling a grid cell by cell: Begin makes it columns x rows with no
    // cells yet (with room for all of them when `reserve`); then every cell
    // is appended, row by row, each row column by column. Until the last
    // cell is in, only the destructor and Begin may be used.
    void Begin(int columns, int rows, bool reserve);
    void AppendPlain(int kind, int direction) { m_cells.push_back(PlainSlot(kind, direction)); }
    CTrackElement *AppendObject(std::unique_ptr<CTrackElement> element);

    // `count` empty rows or columns at `index` (0..Rows or 0..Columns).
    void InsertRows(int index, int count);
    void InsertColumns(int index, int count);
    // Removes `count` rows or columns from `index` on and hands back their
    // objects, rows top to bottom and columns left to right.
    std::vector<std::unique_ptr<CTrackElement>> RemoveRows(int index, int count);
    std::vector<std::unique_ptr<CTrackElement>> RemoveColumns(int index, int count);

    // Calls f(element) for every object in the grid, rows top to bottom,
    // columns left to right.
    template <typename F> void ForEachElement(F &&f) const
    {
        for (const Slot slot : m_cells) {
            if (IsObject(slot))
                f(ObjectOf(slot));
        }
    }

private:
    // An object pointer (low bit clear), or a plain tile: bit 0 set, kind
    // in bits 1..3, direction in bits 4..6.
    using Slot = uintptr_t;
    static constexpr Slot kEmpty = 1;

    static bool IsObject(Slot slot) { return (slot & 1) == 0; }
    static CTrackElement *ObjectOf(Slot slot) { return reinterpret_cast<CTrackElement *>(slot); }
    // A kind outside 1..KindLast (or an accessory kind) is stored as empty.
    static Slot PlainSlot(int kind, int direction)
    {
        if (kind < KindStraight || kind > KindLast || kind == KindTurnout || kind == Kind3WayTurnout ||
            kind == KindSignal)
            return kEmpty;
        const int count = TrackDirectionCount(kind);
        const int reduced =
            unsigned(direction) < unsigned(count) ? direction : ((direction % count) + count) % count;
        return Slot(1) | Slot(kind) << 1 | Slot(reduced) << 4;
    }
    static Slot ObjectSlot(std::unique_ptr<CTrackElement> element);
    static std::unique_ptr<CTrackElement> TakeObject(Slot slot);
    size_t IndexOf(int column, int row) const { return size_t(row) * size_t(m_columns) + size_t(column); }
    void FreeAll();
    void UpdatePositions(int fromColumn, int fromRow);

    int m_columns = 0;
    int m_rows = 0;
    using Cells = std::vector<Slot, CLargeArrayAllocator<Slot>>;
    mutable Cells m_cells;
};
