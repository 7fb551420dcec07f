#pragma once

#include "trackplan/CFeedbackBlock.h"

#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

class CTrackPlan;

// The plan's feedback blocks, one per number. Iteration is in ascending
// number order. Changes are announced to the plan's observers
// (AddBlockItem, RenameBlockItem, RemoveBlockItem, CellChanged).
class CFeedbackBlockList
{
public:
    explicit CFeedbackBlockList(CTrackPlan &plan);
    ~CFeedbackBlockList();
    CFeedbackBlockList(const CFeedbackBlockList &) = delete;
    CFeedbackBlockList &operator=(const CFeedbackBlockList &) = delete;

    // Creates a block with a copy of the tiles (a tile listed twice is kept
    // once) and files it under its number; a block already filed there is
    // removed first (RemoveBlockItem) and discarded. Announces AddBlockItem.
    CFeedbackBlock *Add(uint16_t number, const QString &name, const QList<CTrackElement *> &tiles);
    // Sets or clears the occupied bit of every tile of the block with that
    // number and repaints their cells; nothing when no block has it.
    void SetOccupied(uint16_t number, bool active);
    // Removes the element from every block (its first occurrence in each).
    void RemoveElement(const CTrackElement *element);
    // Deletes the block with that number (RemoveBlockItem first). Tiles keep
    // their state. Returns whether there was one.
    bool Delete(uint16_t number);
    CFeedbackBlock *Lookup(uint16_t number) const;
    // Whether a block other than `except` has that number.
    bool FeedbackNumberExists(uint16_t number, const CFeedbackBlock *except = nullptr) const;

    // The block sheet's confirmation: gives the block a new number and name
    // (re-filing it; a different block filed under the new number is
    // deleted) and announces RenameBlockItem when either changed. Returns
    // whether either changed.
    bool Change(CFeedbackBlock *block, uint16_t number, const QString &name);
    // Replaces the block's tiles (a tile listed twice is kept once).
    void SetTiles(CFeedbackBlock *block, const QList<CTrackElement *> &tiles);

    int Count() const { return int(m_blocks.size()); }
    // All blocks, ascending by number.
    std::vector<CFeedbackBlock *> Blocks() const;

    // Removes the elements from every block (the plan is deleting them).
    void RemoveElements(const std::unordered_set<const CTrackElement *> &elements);

private:
    friend class CTrackPlanFile;
    // Files a block read from a file without announcing it; replaces one
    // with the same number.
    void Adopt(std::unique_ptr<CFeedbackBlock> block);
    static QList<CTrackElement *> WithoutDuplicates(const QList<CTrackElement *> &tiles);
    CTrackPlan &m_plan;
    std::map<uint16_t, std::unique_ptr<CFeedbackBlock>> m_blocks;
};
