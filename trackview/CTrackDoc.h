#pragma once

#include "app/CDocument.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/ITrackPlanObserver.h"

// A track plan document: one CTrackPlan, stored in a .gpl file (or exported
// as XML under a ".xml" name). It watches its plan: operations that mark it
// modified set the modified flag, the plan's messages are shown, and any
// change of the plan may change command states. The plan's commands go to
// the context's command sink; the server's reports go to the plan.
class CTrackDoc : public CDocument, public ITrackPlanObserver
{
    Q_OBJECT

public:
    explicit CTrackDoc(CDocTemplate *docTemplate);
    ~CTrackDoc() override;

    CTrackPlan &Plan() { return m_plan; }
    const CTrackPlan &Plan() const { return m_plan; }

    // Asks for name and size (CDlgNewPlan); false when cancelled.
    bool OnNewDocument() override;
    // With TrackAutoSave on, an unmodified plan closes at once and a
    // modified plan with a file name is saved without asking; otherwise, and
    // after such a save failed, the usual question.
    bool SaveModified() override;
    // Save As (empty path): on failure the file the failed save left at the
    // chosen path is removed; a file that existed before is kept.
    bool DoSave(const QString &path) override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI &ui) override;
    // Accessory and feedback reports go to the plan.
    void OnSrcpReport(const SrcpReport &report) override;
    // Asks for the plan's feedback contacts, as opening it does.
    void OnServerConnected() override;

    // ITrackPlanObserver
    void CellChanged(int column, int row) override;
    void PlanChanged() override;
    void Modified() override;
    void Message(const QString &text) override;

    // The settings sheets of the accessories (tests put a fake in their
    // place).
    void SetAccessoryEditor(CTrackPlan::PropertiesEditor editor) { m_accessoryEditor = std::move(editor); }
    // Runs the accessory editor on the element; whether it was confirmed.
    bool EditAccessory(CTrackElement *element);

protected:
    // Reads the plan (accessories take their start-up positions, sending
    // through the sink), then asks for the state of every block's contact.
    LoadResult LoadFromFile(const QString &path) override;
    bool SaveToFile(const QString &path, QString &reason) override;
    // Plan files, XML files, all files, in this order.
    QString PromptSaveAsPath() override;

private:
    CTrackPlan m_plan;
    CTrackPlan::PropertiesEditor m_accessoryEditor;
};
