#pragma once

#include "docview/CDocument.h"
#include "plandoc/IPlanDialogs.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/ITrackPlanObserver.h"

#include <QUndoStack>
#include <functional>
#include <memory>

// A track plan document: one CTrackPlan, stored in a .gpl file (or exported
// as XML under a ".xml" name). It watches its plan: operations that mark it
// modified set the modified flag, the plan's messages are shown, and any
// change of the plan may change command states. The plan's commands go to
// the context's command sink; the server's reports go to the plan.
//
// The plan is edited through the named operations of the document; each
// runs through Edit() and becomes one step of the document's undo stack,
// named by the operation. The document is modified while the stack is away
// from the state last saved, or while something changed that the stack does
// not hold (switching in operation mode, reports that move accessories, an
// edit that marks the document without changing the plan).
class CTrackDoc : public CDocument, public ITrackPlanObserver
{
    Q_OBJECT

public:
    // The document opens its dialogs through `dialogs`.
    CTrackDoc(CDocTemplate *docTemplate, std::shared_ptr<IPlanDialogs> dialogs);
    ~CTrackDoc() override;

    CTrackPlan &Plan() { return m_plan; }
    const CTrackPlan &Plan() const { return m_plan; }

    // Asks for name and size; false when cancelled.
    bool OnNewDocument() override;
    // With TrackAutoSave on, an unmodified plan closes at once and a
    // modified plan with a file name is saved without asking (SaveOnClose:
    // beside its file when that was changed from outside); otherwise, and
    // after such a save failed, the usual question.
    bool SaveModified() override;
    // Save As (empty path): on failure the file the failed save left at the
    // chosen path is removed; a file that existed before is kept.
    bool DoSave(const QString &path) override;
    // A successful save (not an XML export) is the undo stack's clean state.
    bool OnSaveDocument(const QString &path) override;
    // The plan's file, encoded a few rows at a time.
    std::unique_ptr<CContentEncoder> EncodeContent() const override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI &ui) override;
    // Accessory and feedback reports go to the plan.
    void OnSrcpReport(const SrcpReport &report) override;
    // Asks for the plan's feedback contacts, as opening it does.
    void OnServerConnected() override;

    // ITrackPlanObserver
    void CellChanged(int column, int row) override;
    void PlanChanged() override;
    // Marks the document modified, unless an edit runs (then its step
    // decides) or a step is being undone or redone.
    void Modified() override;
    void Message(const QString &text) override;

    // The settings sheets of the accessories (tests put a fake in their
    // place).
    void SetAccessoryEditor(CTrackPlan::PropertiesEditor editor) { m_accessoryEditor = std::move(editor); }

    // --- named operations ----------------------------------------------
    // Each is one undoable step named as the menu shows it ("Rückgängig:
    // ..."); each returns whether it did what it says. Cells are (column,
    // row); points are plan points.
    //
    // A click of the track editor with a tile kind: an empty cell takes the
    // kind, the empty kind erases a tile ("<kind> setzen", "Löschen").
    bool PlaceTile(const QPoint &cell, int kind);
    // A new tile of the kind in the cell whatever was there.
    bool ReplaceTile(const QPoint &cell, int kind);
    bool TurnTile(const QPoint &point);
    bool DeleteTile(const QPoint &cell);
    // Gaps are closed as the TrackAutoClose setting says.
    bool InsertColumn(int index);
    bool InsertRow(int index);
    // The last column or row stays.
    bool DeleteColumn(int index);
    bool DeleteRow(int index);
    bool Resize(int columns, int rows);
    // A plan without any track keeps a single empty cell.
    void Optimize(bool border);
    bool Link();
    bool Unlink();
    // The settings sheet of an accessory; whether it was confirmed.
    bool EditAccessory(CTrackElement *element);
    // The block, link and number dialogs: `dialog` runs on the plan and
    // says whether it changed anything; a change marks the document
    // modified, also when the plan is the same afterwards.
    using PlanDialog = std::function<bool()>;
    bool MakeBlock(const PlanDialog &dialog);
    bool EditBlocks(const PlanDialog &dialog);
    bool EditLinks(const PlanDialog &dialog);
    bool CheckNumbers(const PlanDialog &dialog);
    bool Cut(const QRect &cells);
    // Refused with a message when the region does not fit at `topLeft`.
    bool Paste(const CPlanRegion &region, const QPoint &topLeft);
    // A click in operation mode; no step of the undo stack.
    bool Operate(const QPoint &point);

    // Runs `edit` on the plan as one undoable step named `name` (shown as
    // "Rückgängig: name"); returns what `edit` returned. A step that changed
    // nothing in the plan is not kept (a failed operation leaves the stack
    // as it was). An Edit inside an Edit belongs to the outer one.
    bool Edit(const QString &name, const std::function<bool()> &edit);
    QUndoStack &UndoStack() { return m_undo; }

protected:
    // Reads the plan (accessories take their start-up positions, sending
    // through the sink), then asks for the state of every block's contact.
    LoadResult LoadFromFile(const QString &path, QString &reason) override;
    bool SaveToFile(const QString &path, QString &reason) override;
    // Plan files, XML files, all files, in this order.
    QString PromptSaveAsPath() override;
    void MarkUnsaved() override;

private:
    class UndoStep;
    bool EditWithDialog(int nameId, const PlanDialog &dialog);
    void UpdateModified();
    void Saved();

    CTrackPlan m_plan;
    std::shared_ptr<IPlanDialogs> m_dialogs;
    CTrackPlan::PropertiesEditor m_accessoryEditor;
    QUndoStack m_undo;
    int m_editDepth = 0;
    bool m_modifiedInEdit = false;
    bool m_applyingStep = false;
    bool m_changedOutsideStack = false;
};
