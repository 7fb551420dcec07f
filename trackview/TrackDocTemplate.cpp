/*
 * Builds the template that ties plan documents to their windows.
 */
#include "trackview/TrackDocTemplate.h"

#include "docview/CDocTemplate.h"
#include "plandoc/CTrackDoc.h"
#include "resources/MenuIds.h"
#include "trackview/CPlanDialogs.h"
#include "trackview/CTrackView.h"

std::unique_ptr<CDocTemplate> MakeTrackDocTemplate()
{
    // One dialogs object serves every document of the template; the captured pointer keeps it
    // alive after this function returns.
    auto dialogs = std::make_shared<CPlanDialogs>();
    return CDocTemplate::Make<CTrackDoc>(
        IdrTrackPlan, [dialogs](CDocTemplate *t) { return std::make_unique<CTrackDoc>(t, dialogs); },
        [](CTrackDoc *document) { return new CTrackView(document); });
}
