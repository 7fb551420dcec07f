#pragma once

#include "app/CDocument.h"
#include "loco/CLocoData.h"

class CDlgLocoOptionSheet;
class QWidget;

// A locomotive document: one locomotive's data and its .lok file. Driving
// never changes it; only the settings sheet does (EditSettings).
class CLocoDoc : public CDocument
{
    Q_OBJECT

public:
    explicit CLocoDoc(CDocTemplate *docTemplate);

    const CLocoData &Data() const { return m_data; }
    // Replaces the data as it stands, without marking the document modified.
    void SetData(const CLocoData &data) { m_data = data; }

    // A new locomotive takes its name as title and is not modified.
    bool OnNewDocument() override;

    // Runs the settings sheet on a copy of the data. On OK the copy is taken
    // back, the document is marked modified, every view is updated, the
    // title becomes the name and Renamed is announced; on Cancel nothing
    // changes. True after OK.
    bool EditSettings(QWidget *parent);

    // Enables the function commands IdLocoFunction0 + n exactly for the usable functions.
    bool OnUpdateCommand(CCmdUI &ui) override;
    // Every window of the locomotive takes the report into its own driving
    // state.
    void OnSrcpReport(const SrcpReport &report) override;
    // Every window asks for power and the locomotive, as when it was shown.
    void OnServerConnected() override;

protected:
    LoadResult LoadFromFile(const QString &path) override;
    bool SaveToFile(const QString &path, QString &reason) override;
    // Shows the sheet modally; true when it ended with OK.
    virtual bool RunSettingsSheet(CDlgLocoOptionSheet &sheet);

private:
    CLocoData m_data;
};
