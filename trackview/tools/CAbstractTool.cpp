/*
 * Reaches the plan through the shared context's document on each call.
 */
#include "trackview/tools/CAbstractTool.h"

#include "plandoc/CTrackDoc.h"

CTrackPlan &CAbstractTool::Plan() const
{
    return m_context.doc.Plan();
}
