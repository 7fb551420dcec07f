#pragma once

#include "trackplan/CAccessoryIndex.h"
#include "trackplan/CFeedbackBlockList.h"
#include "trackplan/CPlanChange.h"
#include "trackplan/CPlanRegion.h"
#include "trackplan/CTrackElement.h"
#include "trackplan/CTrackGrid.h"
#include "trackplan/CTrackSelection.h"
#include "trackplan/CTurnoutLink.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class ISrcpSink;
class ITrackPlanObserver;

// Edit modes of a plan (bit values); every plan starts in operation mode.
enum EditModeValue : uint16_t
{
    ModeOperation = 1,
    ModeTrackEditor = 2,
    ModeDigitalEditor = 4,
    ModeBlocks = 8,
    ModeRoutes = 16,
};

// The model of one track plan: a grid of Columns x Rows elements (every cell
// holds an element, kind 0 when empty), the turnout links, the feedback
// blocks, the selection and the edit mode.
//
// Nothing here shows anything. Repaints, structural changes, overview
// entries, "document modified" and the one message of the plan (an existing
// link) are announced to the observers (ITrackPlanObserver); commands go to
// the sink (null: nothing is sent).
//
// Positions are (column, row), 0-based; a QPoint carries x = column,
// y = row. Pixel points are plan coordinates (scrolling already removed).
// Operations that take a position from input do nothing outside the grid.
// Element positions (GetPosition) are kept current by every operation.
//
// Plain tiles nobody asked for by pointer take no object of their own
// (CTrackGrid); ElementAt makes it, also on a const plan, so a plan is used
// from one thread. Reports reach only the accessories they concern, through
// an index kept current by every change (CAccessoryIndex), in the order of
// a walk over the grid.
class CTrackPlan
{
public:
    static constexpr int TileWidth = CTrackElement::Width;
    static constexpr int TileHeight = CTrackElement::Height;
    // Largest number of columns or rows (the file stores them as words).
    static constexpr int MaxSide = 0xFFFF;
    // Largest number of cells a plan is created or resized to.
    static constexpr qint64 MaxCells = 4'000'000;

    CTrackPlan();
    ~CTrackPlan();
    CTrackPlan(const CTrackPlan &) = delete;
    CTrackPlan &operator=(const CTrackPlan &) = delete;

    // --- wiring -------------------------------------------------------
    void AddObserver(ITrackPlanObserver *observer);
    void RemoveObserver(ITrackPlanObserver *observer);
    void SetSink(ISrcpSink *sink) { m_sink = sink; }
    ISrcpSink *Sink() const { return m_sink; }
    // Shows an accessory's settings sheet with copies of its settings and
    // writes them back on OK; returns whether OK was chosen.
    using PropertiesEditor = std::function<bool(CTrackPlan &, CTrackElement &)>;

    // --- grid ---------------------------------------------------------
    int Columns() const { return m_grid.Columns(); }
    int Rows() const { return m_grid.Rows(); }
    static bool IsValidSize(int columns, int rows);
    bool Contains(int column, int row) const;
    // The element of a cell; null outside the grid. Makes the object of a
    // plain tile that has none yet (it stays).
    CTrackElement *ElementAt(int column, int row) const;
    // The kind, direction and (when it has one) object of a cell inside the
    // grid, without making an object: for walks over the whole plan.
    CTrackGrid::Tile TileAt(int column, int row) const { return m_grid.TileAt(column, row); }
    // The cell under a pixel point (may lie outside the grid).
    static QPoint CellAt(const QPoint &point);

    // Clear, then columns x rows empty tiles; PlanChanged. Returns false
    // (and changes nothing) when IsValidSize fails.
    bool NewPlan(int columns, int rows);
    // Deletes the element of the cell, puts `element` there, selects it.
    // Announces both elements (RemoveElementItem, AddElementItem); does not
    // mark modified.
    CTrackElement *Place(int column, int row, std::unique_ptr<CTrackElement> element);
    std::optional<QPoint> FindElement(const CTrackElement *element) const;

    // --- selection and mode -------------------------------------------
    CTrackSelection &Selection() { return m_selection; }
    const CTrackSelection &Selection() const { return m_selection; }
    void SelectCell(int column, int row, bool on);
    void ClearSelection() { m_selection.Clear(); }
    // The one selected element in single mode, else null.
    CTrackElement *GetSingleSelection() const;
    // Position of the most recently selected element.
    std::optional<QPoint> GetLastSelectedPosition() const;
    uint16_t EditMode() const { return m_editMode; }
    // Stores the mode; 1 and 2 put the selection into single mode, the
    // others into multiple mode. PlanChanged.
    void SetEditMode(uint16_t mode);
    void InvalidateCell(int column, int row) const;
    void InvalidateElement(const CTrackElement *element) const;

    // --- editing entry points (the document's operations) ---------------
    // Track editor click: selects the cell; an empty cell and a tool 1..7
    // places that kind (selected, Modified); a non-empty cell and tool 0
    // runs EraseAt and selects the cell again. Returns whether the plan
    // changed.
    bool ClickTool(int column, int row, int tool);
    // Enter/Space: a new tile of the tool (empty for 0) placed whatever was
    // there, Modified.
    bool ReplaceAt(int column, int row, int tool);
    // "Löschen": an empty tile in its place, Modified.
    bool EraseAt(int column, int row);
    // Double click in the track editor: selects the cell and rotates its
    // tile; Modified when rotated.
    bool RotateAt(const QPoint &point);
    bool RotateCell(int column, int row);

    // Row and column operations; PlanChanged and Modified. Gap closing: with
    // `autoClose` (the TrackAutoClose setting) an inner insertion puts a
    // straight where the neighbours on both sides carry track towards the
    // new cell. Indexes outside 0..Rows (insert) or 0..Rows-1 (delete) and
    // insertions beyond MaxSide do nothing and return false.
    bool InsertRow(int index, bool autoClose);
    bool InsertColumn(int index, bool autoClose);
    bool DeleteRow(int index);
    bool DeleteColumn(int index);
    // Removes empty outer rows and columns (bottom, right, top, left);
    // returns whether anything was removed. An empty plan ends 0 x 0.
    // Announces PlanChanged, but not Modified (see Resize...).
    bool Optimize();
    // The size dialog's OK: append or delete columns at the right, then rows
    // at the bottom, until the plan has that size. PlanChanged, Modified.
    // Returns false and changes nothing when IsValidSize fails.
    bool ResizeTo(int columns, int rows);
    // The size dialog's "Optimieren": Optimize, then with `border` an empty
    // row/column on all four sides (top, left, bottom, right), also when
    // nothing was removed. PlanChanged, Modified (always).
    void ResizeOptimize(bool border);

    // --- accessories ----------------------------------------------------
    // First element, rows top to bottom, columns left to right, whose
    // DecoderNumber(0) (or, three-way turnout, (1)) is `address`.
    CTrackElement *FindByNumber(int address) const;
    // Every turnout, three-way turnout and signal, rows top to bottom and
    // columns left to right. Kept between calls and rebuilt after the grid
    // changed, so it costs a scan of the grid only once per change; valid
    // until the next change of the grid.
    const std::vector<CTrackElement *> &Accessories() const;
    // Whether an element other than `except` uses the address (turnouts and
    // signals index 0, three-way turnouts 0 or 1; manual ones never).
    bool IsAddressUsed(int address, const CTrackElement *except) const;
    // The accessory's settings sheet (editor): a three-way turnout ignores
    // reports while it is open; a confirmed signal becomes non-manual;
    // afterwards, confirmed or not, the stored position is re-sent and the
    // cell repainted. Confirmed: UpdateElementItem and Modified. Returns
    // whether confirmed; false when there is no editor.
    bool EditElementProperties(CTrackElement *element, const PropertiesEditor &editor);

    // --- operation mode ---------------------------------------------------
    // A click in operation mode: the first link (in list order) that has the
    // tile switches both its tiles (first, then second) and returns false;
    // otherwise the tile's SwitchNext, repainted, and Modified announced,
    // when it returns true. Returns whether Modified was announced.
    bool OperateAt(const QPoint &point);
    bool OperateCell(int column, int row);
    // Accessory report: every element answering to the address, rows top
    // to bottom, columns left to right; changed cells repainted. The cost
    // follows the elements answering, not the size of the plan.
    void OnSwitchInfo(int address, int port, int value);
    // Feedback report: accessories with that NumberFB advance (when active),
    // in the same order, then the block with that number shows the
    // occupancy.
    void OnFeedback(int contact, bool active);
    // One get-feedback request per block number.
    void PollFeedbackBlocks() const;

    // --- links ------------------------------------------------------------
    // Exactly two tiles selected, each a turnout or three-way turnout.
    bool CanLink() const;
    // Links the two selected tiles (first = first selected). An existing
    // link between them (either order) shows IdsLinkExists instead. Modified
    // in both cases, as the menu command marks the document regardless.
    // Returns whether a link was created.
    bool CreateLink();
    // Removes every link between the two selected tiles; Modified.
    // Returns the number removed.
    int DeleteLink();
    // RemoveLinkItem, then removes the link. No Modified (callers decide).
    void RemoveLinkAt(int index);
    // Appends a link (used by the reader and tests); AddLinkItem.
    void AddLink(CTrackElement *first, CTrackElement *second);
    int GetLinkCount() const { return int(m_links.size()); }
    const CTurnoutLink &GetLink(int index) const { return m_links[size_t(index)]; }
    const std::vector<CTurnoutLink> &Links() const { return m_links; }

    // --- feedback blocks ------------------------------------------------
    CFeedbackBlockList &FeedbackBlocks() { return m_blocks; }
    const CFeedbackBlockList &FeedbackBlocks() const { return m_blocks; }
    // "Rückmelder einrichten" after its dialog's OK: a block of the selected
    // tiles in reverse selection order; Modified.
    CFeedbackBlock *CreateFeedbackBlock(uint16_t number, const QString &name);

    // --- regions (cut, copy, paste) ----------------------------------------
    // The cells of the rectangle (inside the grid) with the links between
    // two of its tiles and its tiles' block memberships.
    CPlanRegion CopyRegion(const QRect &cells) const;
    // Whether the region fits with its top-left cell at `topLeft`.
    bool Fits(const CPlanRegion &region, const QPoint &topLeft) const;
    // Puts the region's tiles there (the tiles they replace go with their
    // links and block memberships), links them as in the region and adds
    // them to their blocks (a block the plan lacks is made with the
    // region's name); selects the top-left cell; Modified. Returns false
    // and changes nothing when it does not fit.
    bool PasteRegion(const CPlanRegion &region, const QPoint &topLeft);
    // Empties the cells of the rectangle (inside the grid); Modified when
    // any was not empty. Returns whether any was not empty.
    bool EraseRegion(const QRect &cells);

    // --- undo -----------------------------------------------------------------
    // Between BeginChange and EndChange the plan writes down what it does
    // (CPlanChange). One edit either changes cells or inserts and removes
    // rows and columns. Nested calls belong to the outermost pair.
    void BeginChange();
    CPlanChange EndChange();
    // Takes back a change on the plan as the change left it, or makes it
    // again on the plan as it was before it. PlanChanged, not Modified; the
    // cells keep their objects where the kind stays, so links and blocks
    // that the change did not touch stay as they are.
    void Undo(const CPlanChange &change);
    void Redo(const CPlanChange &change);

    // --- for the observers' helpers --------------------------------------
    template <typename F> void Notify(F &&call) const
    {
        // A copy: an observer may remove itself while being told.
        const QList<ITrackPlanObserver *> observers = m_observers;
        for (ITrackPlanObserver *observer : observers)
            call(*observer);
    }

private:
    friend class CTrackPlanFile;
    struct Recording;

    // Deletes blocks, links and elements, each announced; 0 x 0.
    void Clear();
    // SwitchNext of one element through the plan's sink, cell repainted.
    bool SwitchElement(CTrackElement *element);

    using ElementSet = std::unordered_set<const CTrackElement *>;

    // Files an element just put into the grid in the index and announces it.
    void Hook(CTrackElement *placed);
    // Unhook: announces the elements' going (RemoveElementItem or
    // RemoveElementItems), takes them out of the selection, the blocks, the
    // links (RemoveLinkItem for each link) and the index; does not free them.
    void Unhook(const CTrackElement *element);
    void Unhook(const ElementSet &elements);
    // The objects of the cells in the rectangle.
    ElementSet ObjectsIn(int column, int row, int columns, int rows) const;
    bool IsRowEmpty(int row) const;
    bool IsColumnEmpty(int column) const;
    bool InsertRowQuietly(int index, bool autoClose);
    bool InsertColumnQuietly(int index, bool autoClose);
    // Remove `count` rows or columns from `index` on (unhooked and freed).
    void RemoveRows(int index, int count);
    void RemoveColumns(int index, int count);
    void AppendColumns(int count);
    void AppendRows(int count);
    bool OptimizeQuietly();
    // PlanChanged, after ElementsMoved when rows or columns came or went.
    void StructureChanged();
    bool TwoSelected(CTrackElement *&first, CTrackElement *&second) const;
    static bool UsesAddress(const CTrackElement &element, int address);
    void GridChanged() { m_accessoriesValid = false; }
    // The index, rebuilt first when an accessory changed its numbers.
    const CAccessoryIndex &Index() const;
    void MarkModified() const;
    void ShowMessage(const QString &text) const;

    // Undo records: the cell as it is, before this edit first changes it.
    void TouchCell(int column, int row);
    std::vector<CPlanRegion::Link> LinkPositions() const;
    std::vector<CPlanRegion::Block> BlockPositions() const;
    // Gives the cell the contents of the words. With `keepObject` a cell
    // whose object has the kind of the words takes their fields in place;
    // otherwise the old tile goes (unhooked) and a new one comes.
    void SetCell(int column, int row, const uint16_t *words, bool keepObject);
    // Fills a cell that has no object yet (rows or columns just inserted).
    void FillCell(int column, int row, const uint16_t *words);
    void RestoreLinks(const std::vector<CPlanRegion::Link> &links);
    void RestoreBlocks(const std::vector<CPlanRegion::Block> &blocks);
    void ApplyOp(const CPlanChange::Op &op, bool forward);

    QList<ITrackPlanObserver *> m_observers;
    ISrcpSink *m_sink = nullptr;

    uint16_t m_editMode = ModeOperation;
    CTrackGrid m_grid;
    mutable CAccessoryIndex m_index;
    std::vector<CTurnoutLink> m_links;
    CTrackSelection m_selection;
    CFeedbackBlockList m_blocks;
    mutable std::vector<CTrackElement *> m_accessories;
    mutable bool m_accessoriesValid = false;
    std::unique_ptr<Recording> m_recording;
    int m_recordingDepth = 0;
    // Rows or columns came or went since the last StructureChanged.
    bool m_moved = false;
};
