#include "trackview/TrackDocTemplate.h"

#include "docview/CDocTemplate.h"
#include "plandoc/CTrackDoc.h"
#include "resources/MenuIds.h"
#include "trackview/CPlanDialogs.h"
#include "trackview/CTrackView.h"

std::unique_ptr<CDocTemplate> MakeTrackDocTemplate()
{
    auto dialogs = std::make_shared<CPlanDialogs>();
    return std::make_unique<CDocTemplate>(
        IdrTrackPlan, [dialogs](CDocTemplate *t) { return std::make_unique<CTrackDoc>(t, dialogs); },
        [](CDocument *d) { return new CTrackView(static_cast<CTrackDoc *>(d)); });
}
