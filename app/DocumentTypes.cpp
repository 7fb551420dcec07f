#include "app/DocumentTypes.h"

#include "app/CDocManager.h"
#include "app/CDocTemplate.h"
#include "app/CDocument.h"
#include "trackview/TrackDocTemplate.h"

void RegisterDocumentTypes(CDocManager &manager)
{
    manager.AddDocTemplate(MakeTrackDocTemplate());
}
