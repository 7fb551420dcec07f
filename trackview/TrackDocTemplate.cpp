#include "trackview/TrackDocTemplate.h"

#include "app/CDocTemplate.h"
#include "trackview/CTrackDoc.h"
#include "trackview/CTrackView.h"

std::unique_ptr<CDocTemplate> MakeTrackDocTemplate()
{
    return std::make_unique<CDocTemplate>(
        102, [](CDocTemplate *t) { return std::make_unique<CTrackDoc>(t); },
        [](CDocument *d) { return new CTrackView(static_cast<CTrackDoc *>(d)); });
}
