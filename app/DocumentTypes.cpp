/*
 * Passes the results of two factory functions straight to the manager, so the statement order
 * fixes the registration order.
 */
#include "app/DocumentTypes.h"

#include "app/CDocManager.h"
#include "app/CDocTemplate.h"
#include "app/CDocument.h"
#include "loco/LocoDocTemplate.h"
#include "trackview/TrackDocTemplate.h"

void RegisterDocumentTypes(CDocManager &manager)
{
    manager.AddDocTemplate(MakeTrackDocTemplate());
    manager.AddDocTemplate(MakeLocoDocTemplate());
}
