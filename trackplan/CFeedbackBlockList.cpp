/*
 * Owns the plan's blocks in a map keyed by their number and tells the plan's observers about
 * changes. Add, Delete and Change announce what they do; Adopt, SetTiles and the removal of
 * elements change the lists silently. The tiles are borrowed pointers, so they must be taken out
 * here before they are deleted. Map key and m_number have to agree, which is why Change files a
 * block anew when its number changes.
 */
#include "trackplan/CFeedbackBlockList.h"

#include "trackplan/CTrackPlan.h"
#include "trackplan/ITrackPlanObserver.h"

CFeedbackBlockList::CFeedbackBlockList(CTrackPlan &plan)
    : m_plan(plan)
{}

CFeedbackBlockList::~CFeedbackBlockList() = default;

// Keeps the first occurrence of each tile in the given order and drops null pointers: a, b, null,
// a becomes a, b.
QList<CTrackElement *> CFeedbackBlockList::WithoutDuplicates(const QList<CTrackElement *> &tiles)
{
    QList<CTrackElement *> unique;
    std::unordered_set<const CTrackElement *> seen;
    for (CTrackElement *tile : tiles) {
        if (tile && seen.insert(tile).second)
            unique.append(tile);
    }
    return unique;
}

CFeedbackBlock *CFeedbackBlockList::Add(uint16_t number, const QString &name,
                                        const QList<CTrackElement *> &tiles)
{
    // Observers hear of the old block's removal before they hear of the new block.
    Delete(number);
    auto block = std::make_unique<CFeedbackBlock>(number, name, WithoutDuplicates(tiles));
    CFeedbackBlock *added = block.get();
    m_blocks[number] = std::move(block);
    // Announced after filing, so an observer that looks the number up finds the new block.
    m_plan.Notify([&](ITrackPlanObserver &o) { o.AddBlockItem(*added); });
    return added;
}

void CFeedbackBlockList::Adopt(std::unique_ptr<CFeedbackBlock> block)
{
    block->m_tiles = WithoutDuplicates(block->m_tiles);
    // Read before the move, which leaves block empty.
    const uint16_t number = block->Number();
    m_blocks[number] = std::move(block);
}

void CFeedbackBlockList::SetOccupied(uint16_t number, bool active)
{
    const CFeedbackBlock *block = Lookup(number);
    if (!block)
        return;
    for (CTrackElement *tile : block->Tiles()) {
        tile->SetOccupied(active);
        m_plan.InvalidateElement(tile);
    }
}

void CFeedbackBlockList::RemoveElement(const CTrackElement *element)
{
    // One removal per block is enough, because the tile lists hold no duplicates. The const_cast
    // only serves the comparison; the element is not changed.
    for (auto &[number, block] : m_blocks)
        block->m_tiles.removeOne(const_cast<CTrackElement *>(element));
}

void CFeedbackBlockList::RemoveElements(const std::unordered_set<const CTrackElement *> &elements)
{
    for (auto &[number, block] : m_blocks)
        block->m_tiles.removeIf([&](const CTrackElement *tile) { return elements.contains(tile); });
}

bool CFeedbackBlockList::Delete(uint16_t number)
{
    const auto it = m_blocks.find(number);
    if (it == m_blocks.end())
        return false;
    // Sent while the block still exists; observers must not keep the reference, as the next line
    // destroys the block.
    m_plan.Notify([&](ITrackPlanObserver &o) { o.RemoveBlockItem(*it->second); });
    m_blocks.erase(it);
    return true;
}

CFeedbackBlock *CFeedbackBlockList::Lookup(uint16_t number) const
{
    const auto it = m_blocks.find(number);
    return it == m_blocks.end() ? nullptr : it->second.get();
}

bool CFeedbackBlockList::FeedbackNumberExists(uint16_t number, const CFeedbackBlock *except) const
{
    const CFeedbackBlock *block = Lookup(number);
    return block && block != except;
}

bool CFeedbackBlockList::Change(CFeedbackBlock *block, uint16_t number, const QString &name)
{
    // Copies, because the block's own fields are overwritten before the announcement that needs
    // the old values.
    const uint16_t oldNumber = block->Number();
    const QString oldName = block->Name();
    if (number == oldNumber && name == oldName)
        return false;
    if (number != oldNumber) {
        const auto it = m_blocks.find(oldNumber);
        // A block that is not filed here under its own number is left untouched.
        if (it == m_blocks.end() || it->second.get() != block)
            return false;
        // Taking 5 to 8 while a block 8 exists lifts block 5 out, announces and destroys block 8,
        // then files the lifted one under 8. During that RemoveBlockItem the moving block is not
        // in the map, so Lookup does not find it.
        std::unique_ptr<CFeedbackBlock> owned = std::move(it->second);
        m_blocks.erase(it);
        Delete(number);
        owned->m_number = number;
        m_blocks[number] = std::move(owned);
    }
    block->m_name = name;
    m_plan.Notify([&](ITrackPlanObserver &o) { o.RenameBlockItem(*block, oldNumber, oldName); });
    return true;
}

void CFeedbackBlockList::SetTiles(CFeedbackBlock *block, const QList<CTrackElement *> &tiles)
{
    // Neither repaints nor announces, and leaves the occupied state of old and new tiles as it
    // was.
    block->m_tiles = WithoutDuplicates(tiles);
}

std::vector<CFeedbackBlock *> CFeedbackBlockList::Blocks() const
{
    // A separate list, so a caller may add or delete blocks while walking it; the pointer to a
    // deleted block is no longer valid.
    std::vector<CFeedbackBlock *> blocks;
    blocks.reserve(m_blocks.size());
    for (const auto &[number, block] : m_blocks)
        blocks.push_back(block.get());
    return blocks;
}
