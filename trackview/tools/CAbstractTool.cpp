#include "trackview/tools/CAbstractTool.h"

#include "trackview/CTrackDoc.h"

CTrackPlan &CAbstractTool::Plan() const
{
    return m_context.doc.Plan();
}
