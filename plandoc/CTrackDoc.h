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
// Every edit of the plan runs through Edit() and becomes one step of the
// document's undo stack. The document is modified while the stack is away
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
    // Runs the accessory editor on the element as an undoable step;
    // whether it was confirmed.
    bool EditAccessory(CTrackElement *element);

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
