/*
 * Creates the tools once and moves a pointer between them as the edit mode changes.
 */
#include "trackview/tools/CToolManager.h"

#include "trackplan/CTrackPlan.h"
#include "trackview/tools/CDigitalEditorTool.h"
#include "trackview/tools/COperationTool.h"
#include "trackview/tools/CTrackEditorTool.h"

// Members are initialised in the header's order: m_context must precede the tools built from it,
// and m_operation must precede m_active.
CToolManager::CToolManager(CTrackDoc &doc)
    : m_context{doc}
    , m_operation(std::make_unique<COperationTool>(m_context))
    , m_trackEditor(std::make_unique<CTrackEditorTool>(m_context))
    , m_digitalEditor(std::make_unique<CDigitalEditorTool>(m_context))
    , m_selection(std::make_unique<CSelectionTool>(m_context))
    , m_active(m_operation.get())
{
    m_active->Activate();
}

// Defined here because deleting the tools needs their complete types.
CToolManager::~CToolManager() = default;

bool CToolManager::SelectFor(int editMode)
{
    CAbstractTool &next = ToolFor(editMode);
    // Two modes that both fall to the default share one tool, so nothing is restarted between
    // them.
    if (&next == m_active)
        return false;
    m_active->Deactivate();
    m_active = &next;
    m_active->Activate();
    return true;
}

CAbstractTool &CToolManager::ToolFor(int editMode) const
{
    switch (editMode) {
    case ModeOperation:
        return *m_operation;
    case ModeTrackEditor:
        return *m_trackEditor;
    case ModeDigitalEditor:
        return *m_digitalEditor;
    default:
        return *m_selection;
    }
}
