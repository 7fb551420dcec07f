#include "main/CQuendrixApp.h"

#include "app/CDocTemplate.h"
#include "app/CDocument.h"
#include "app/CMainFrame.h"
#include "bars/CLogBar.h"
#include "loco/CLocoDoc.h"
#include "loco/LocoDocTemplate.h"
#include "resources/CommandIds.h"
#include "trackview/CTrackDoc.h"
#include "trackview/TrackDocTemplate.h"

void CQuendrixApp::RegisterTemplates()
{
    DocManager().AddDocTemplate(MakeTrackDocTemplate());
    DocManager().AddDocTemplate(MakeLocoDocTemplate());
}

COverviewBar::Kinds CQuendrixApp::OverviewKinds()
{
    return {[](CDocument *document) -> CTrackPlan * {
                auto *plan = dynamic_cast<CTrackDoc *>(document);
                return plan ? &plan->Plan() : nullptr;
            },
            [](CDocument *document) { return dynamic_cast<CLocoDoc *>(document) != nullptr; }};
}

void CQuendrixApp::CreateBars(CMainFrame &frame)
{
    m_overviewBar = new COverviewBar(DocManager(), OverviewKinds(), &frame);
    frame.AddBar(m_overviewBar, Qt::LeftDockWidgetArea, IdViewOverview);

    // The limits are read once, as the bar is made; a change applies from
    // the next start.
    m_logBar = new CLogBar(CAppSettings::Read(*OpenSettings()), &frame);
    frame.AddBar(m_logBar, Qt::BottomDockWidgetArea, IdViewLog);
    connect(&Connection(), &CSrcpConnection::LineReceived, m_logBar,
            [bar = m_logBar](const QString &line) { bar->AddRecord(line, CLogBar::Feedback, 0); });
    connect(&Connection(), &CSrcpConnection::LineSent, m_logBar,
            [bar = m_logBar](const QString &line) { bar->AddRecord(line, CLogBar::Control, 0); });
    connect(this, &CControlApp::SystemMessage, m_logBar, [bar = m_logBar](const QString &text, int severity) {
        bar->AddRecord(text, CLogBar::System, severity);
    });
    // A first start's sizes; a saved layout replaces them.
    frame.resizeDocks({m_overviewBar}, {kOverviewWidth}, Qt::Horizontal);
    frame.resizeDocks({m_logBar}, {kLogHeight}, Qt::Vertical);
}
