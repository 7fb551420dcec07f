#pragma once

#include "trackplan/CPlanRegion.h"

#include <cstddef>
#include <optional>
#include <vector>

// What one edit did to a plan, enough to take it back (CTrackPlan::Undo)
// and to make it again (CTrackPlan::Redo): the cells it touched as they were
// and became, the rows and columns it inserted or removed (a removed one
// with its cells, an inserted one with only the cells gap closing filled),
// and the links and blocks, by position, only when the edit changed them.
// It never holds the rest of the plan, so its size follows the edit, not
// the plan.
class CPlanChange
{
public:
    bool IsEmpty() const { return m_cells.empty() && m_ops.empty() && !m_links && !m_blocks; }
    // Bytes held, for the memory figures.
    size_t MemoryBytes() const;

private:
    friend class CTrackPlan;

    struct Cell
    {
        int Column;
        int Row;
        std::vector<uint16_t> Before;
        std::vector<uint16_t> After;
    };
    enum class OpKind : uint8_t
    {
        InsertRow,
        InsertColumn,
        RemoveRows,
        RemoveColumns,
    };
    struct Op
    {
        OpKind Kind;
        int Index;
        int Count;
        std::vector<uint16_t> Cells; // removed: their words, rows first
        std::vector<int> Closed;     // inserted: where gap closing put a straight
    };
    template <typename T> struct BeforeAfter
    {
        std::vector<T> Before;
        std::vector<T> After;
    };

    std::vector<Cell> m_cells;
    std::vector<Op> m_ops;
    std::optional<BeforeAfter<CPlanRegion::Link>> m_links;
    std::optional<BeforeAfter<CPlanRegion::Block>> m_blocks;
};
