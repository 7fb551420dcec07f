#pragma once

#include "docview/CDocument.h"
#include "locomotive/CLocoData.h"
#include "srcp/SrcpCommand.h"

#include <array>
#include <functional>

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

    // The locomotive as every command for it names it.
    Srcp::LocoDecoder Decoder() const;
    // Whether the locomotive has a decoder protocol: without one no command
    // or query can name it, and none is sent.
    bool CanDrive() const;
    // Sends one drive command for the locomotive (direction 0, 1 or 2 for an
    // emergency stop; speed in the slider's steps; F0..F8) through the
    // context's command sink, then announces it (Driven); nothing while it
    // cannot drive. The throttle windows drive through here, and so does
    // anyone driving as they do.
    void Drive(int direction, int speed, const std::array<bool, CLocoData::kFunctionCount> &functions);

    // A new locomotive takes its name as title and is not modified.
    bool OnNewDocument() override;

    // Edits a copy of the data (the settings sheet, supplied by the
    // locomotive window's room): true when it ended with OK. The path names
    // the document's file.
    using SettingsEditor = std::function<bool(CLocoData &data, QWidget *parent, const QString &path)>;
    void SetSettingsEditor(SettingsEditor editor) { m_settingsEditor = std::move(editor); }
    // Runs the settings editor on a copy of the data. On OK the copy is taken
    // back, the document is marked modified, every view is updated, the
    // title becomes the name and Renamed is announced; on Cancel nothing
    // changes. True after OK.
    bool EditSettings(QWidget *parent);

    // Enables the function commands IdLocoFunction0 + n exactly for the
    // usable functions of a locomotive that can drive.
    bool OnUpdateCommand(CCmdUI &ui) override;
    // Hands the report to every window of the locomotive (ReportArrived),
    // which takes it into its own driving state.
    void OnSrcpReport(const SrcpReport &report) override;
    // Every window asks for power and the locomotive, as when it was shown
    // (ServerConnected).
    void OnServerConnected() override;

    // The locomotive's file, encoded at once (it is small).
    std::unique_ptr<CContentEncoder> EncodeContent() const override;

signals:
    // A drive command for this locomotive was sent (Drive).
    void Driven(const Srcp::DriveLoco &command);
    // A report from the server, for the windows of the locomotive.
    void ReportArrived(const SrcpReport &report);
    // A new connection to the server was made.
    void ServerConnected();

protected:
    LoadResult LoadFromFile(const QString &path, QString &reason) override;
    bool SaveToFile(const QString &path, QString &reason) override;

private:
    CLocoData m_data;
    SettingsEditor m_settingsEditor;
};
