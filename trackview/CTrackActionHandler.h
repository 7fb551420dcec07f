#pragma once

#include <QObject>
#include <optional>

class CCmdUI;
class CTrackDoc;
class CTrackView;

// The track plan commands of one document: edit modes and tile kinds, the
// editing commands on the selection, size, links, clipboard, the digital
// dialogs, printing and zoom. A command acts on the document and on the
// window it came from (its zoom, its tile kind, the parent of its dialogs).
// There is one handler per document; it lives as long as the document.
class CTrackActionHandler : public QObject
{
    Q_OBJECT

public:
    // The document's handler, made the first time it is asked for.
    static CTrackActionHandler &Of(CTrackDoc &doc);

    // Whether the command is one of the plan's; then `ui` says its state.
    bool OnUpdateCommand(CCmdUI &ui, const CTrackView &view) const;
    // Runs the command when it is enabled; whether it is one of the plan's.
    bool OnCommand(int id, CTrackView &view);

    // Whether the top-level menus "&Gleise" and "Digi&tal" are enabled in
    // an edit mode.
    static bool TrackMenuEnabled(int editMode);
    static bool DigitalMenuEnabled(int editMode);

private:
    explicit CTrackActionHandler(CTrackDoc &doc);

    // Whether a command other than a mode or a tile kind is enabled; none
    // for a command that is not the plan's.
    std::optional<bool> IsEnabled(int id, const CTrackView &view) const;
    void Run(int id, CTrackView &view);
    void RunPlanCommand(int id, CTrackView &view);
    bool RunSelectionCommand(int id, const QPoint &cell);
    bool RunZoomCommand(int id, CTrackView &view);
    void Print(int id, CTrackView &view);

    CTrackDoc &m_doc;
};
