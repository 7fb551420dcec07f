#pragma once

#include "docview/CDocument.h"
#include "locomotive/CLocoData.h"
#include "locomotive/CLocoState.h"
#include "srcp/SrcpCommand.h"

#include <array>
#include <functional>

static_assert(CLocoState::kFunctionCount == CLocoData::kFunctionCount, "a command carries every function");
class QWidget;

// A locomotive document: one locomotive's data and its .lok file, and what
// is known of its motion (State). Driving never changes the data; only the
// settings sheet does (EditSettings).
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
    // The locomotive's motion as commanded and reported; its Changed signal
    // is what windows and phones follow.
    const CLocoState &State() const { return m_state; }
    CLocoState &State() { return m_state; }

    // Sends one drive command for the locomotive (direction 0, 1 or 2 for an
    // emergency stop; speed in the slider's steps; F0..F8) through the
    // context's command sink, then records it in State; nothing while it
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
    // A report of this locomotive's address goes to State; a power report is
    // announced (PowerReported).
    void OnSrcpReport(const SrcpReport &report) override;
    // Announces that the state shown is to be asked for again
    // (StateWanted).
    void OnServerConnected() override;

    // The locomotive's file, encoded at once (it is small).
    std::unique_ptr<CContentEncoder> EncodeContent() const override;

signals:
    void PowerReported(bool on);
    // The server is connected anew: every window asks for power and the
    // locomotive, as when it was shown.
    void StateWanted();

protected:
    LoadResult LoadFromFile(const QString &path, QString &reason) override;
    bool SaveToFile(const QString &path, QString &reason) override;

private:
    CLocoData m_data;
    SettingsEditor m_settingsEditor;
    CLocoState m_state;
};
