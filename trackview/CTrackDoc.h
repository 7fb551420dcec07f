#pragma once

#include "app/CDocument.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/ITrackPlanObserver.h"

class ISrcpSink;

// A track plan document: one CTrackPlan, stored in a .gpl file (or exported
// as XML under a ".xml" name). Plan operations that mark it modified set the
// modified flag. Commands go to the application's command sink unless a
// sink is set. The plan's accessories are edited in their settings sheets,
// whose test commands go to the plan's sink.
class CTrackDoc : public CDocument, public ITrackPlanObserver
{
    Q_OBJECT

public:
    explicit CTrackDoc(CDocTemplate *docTemplate);
    ~CTrackDoc() override;

    CTrackPlan &Plan() { return m_plan; }
    const CTrackPlan &Plan() const { return m_plan; }
    // Where the plan sends its commands; null restores the application's.
    void SetSink(ISrcpSink *sink);

    // Asks for name and size (CDlgNewPlan); false when cancelled.
    bool OnNewDocument() override;
    // With TrackAutoSave on, an unmodified plan closes at once and a
    // modified plan with a file name is saved without asking; otherwise the
    // usual question.
    bool SaveModified() override;
    // Save As (empty path): on failure the file the failed save left at the
    // chosen path is removed; a file that existed before is kept.
    bool DoSave(const QString &path) override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI &ui) override;

    void Modified() override;

protected:
    // Reads the plan (accessories take their start-up positions, sending
    // through the sink), then asks for the state of every block's contact.
    LoadResult LoadFromFile(const QString &path) override;
    bool SaveToFile(const QString &path) override;
    // Plan files, XML files, all files, in this order.
    QString PromptSaveAsPath() override;

private:
    CTrackPlan m_plan;
};
