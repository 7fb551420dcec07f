#include "trackview/TrackDocTemplate.h"

#include "app/CControlApp.h"
#include "app/CDocTemplate.h"
#include "app/CMainFrame.h"
#include "trackview/CTrackDoc.h"
#include "trackview/CTrackView.h"

namespace {

CView *MakeView(CDocument *document)
{
    auto *view = new CTrackView(static_cast<CTrackDoc *>(document));
    const CControlApp *app = CControlApp::Instance();
    if (CMainFrame *frame = app ? app->MainFrame() : nullptr)
        QObject::connect(view, &CTrackView::IndicatorTextChanged, frame, &CMainFrame::SetIndicatorText);
    return view;
}

} // namespace

std::unique_ptr<CDocTemplate> MakeTrackDocTemplate()
{
    return std::make_unique<CDocTemplate>(
        102, [](CDocTemplate *t) { return std::make_unique<CTrackDoc>(t); }, MakeView);
}
