#include "trackview/TrackDocTemplate.h"

#include "app/CDocTemplate.h"
#include "resources/MenuIds.h"
#include "trackview/CTrackDoc.h"
#include "trackview/CTrackView.h"

std::unique_ptr<CDocTemplate> MakeTrackDocTemplate()
{
    return CDocTemplate::Make<CTrackDoc>(IdrTrackPlan,
                                         [](CTrackDoc *document) { return new CTrackView(document); });
}
