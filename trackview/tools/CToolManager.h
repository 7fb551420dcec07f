#pragma once

#include "trackview/tools/CAbstractTool.h"

#include <memory>

class CDigitalEditorTool;
class COperationTool;
class CSelectionTool;
class CTrackEditorTool;

// The tools of one plan window and which of them is active: the tool of the
// plan's edit mode (operation, track editor, digital editor; the other
// modes only share the selection keys). Also holds the tile kind the track
// editor places, chosen by the tool commands.
class CToolManager
{
public:
    explicit CToolManager(CTrackDoc &doc);
    ~CToolManager();

    // Makes the tool of the mode the active one, deactivating the one
    // before; whether the active tool changed.
    bool SelectFor(int editMode);
    CAbstractTool &Active() const { return *m_active; }

    int TileKind() const { return m_context.tileKind; }
    void SetTileKind(int kind) { m_context.tileKind = kind; }

    const CDigitalEditorTool &DigitalEditor() const { return *m_digitalEditor; }

private:
    CAbstractTool &ToolFor(int editMode) const;

    CToolContext m_context;
    std::unique_ptr<COperationTool> m_operation;
    std::unique_ptr<CTrackEditorTool> m_trackEditor;
    std::unique_ptr<CDigitalEditorTool> m_digitalEditor;
    std::unique_ptr<CSelectionTool> m_selection;
    CAbstractTool *m_active;
};
