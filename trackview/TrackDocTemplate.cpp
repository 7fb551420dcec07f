#include "trackview/TrackDocTemplate.h"

#include "docview/CDocTemplate.h"
#include "plandoc/CTrackDoc.h"
#include "resources/MenuIds.h"
#include "trackview/CTrackView.h"

std::unique_ptr<CDocTemplate> MakeTrackDocTemplate()
{
    return std::make_unique<CDocTemplate>(
        IdrTrackPlan, [](CDocTemplate *t) { return std::make_unique<CTrackDoc>(t); },
        [](CDocument *d) { return new CTrackView(static_cast<CTrackDoc *>(d)); });
}
