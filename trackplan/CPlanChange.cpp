/*
 * Adds up the memory one edit record holds: the object itself, then the buffers its vectors, tiles
 * and names own.
 */
#include "trackplan/CPlanChange.h"

size_t CPlanChange::MemoryBytes() const
{
    // capacity() rather than size(), since spare room is allocated too.
    size_t bytes = sizeof(*this) + m_cells.capacity() * sizeof(Cell) + m_ops.capacity() * sizeof(Op);
    for (const Cell &cell : m_cells)
        bytes += (cell.Before.capacity() + cell.After.capacity()) * sizeof(uint16_t);
    for (const Op &op : m_ops)
        bytes += op.Cells.capacity() * sizeof(uint16_t) + op.Closed.capacity() * sizeof(int);
    const auto blockBytes = [](const std::vector<CPlanRegion::Block> &blocks) {
        size_t sum = blocks.capacity() * sizeof(CPlanRegion::Block);
        for (const CPlanRegion::Block &block : blocks)
            sum += size_t(block.Tiles.capacity()) * sizeof(QPoint) + size_t(block.Name.capacity()) * 2;
        return sum;
    };
    // The Before and After vector objects lie inside the optional, so sizeof(*this) has counted
    // them.
    if (m_links)
        bytes += (m_links->Before.capacity() + m_links->After.capacity()) * sizeof(CPlanRegion::Link);
    if (m_blocks)
        bytes += blockBytes(m_blocks->Before) + blockBytes(m_blocks->After);
    return bytes;
}
