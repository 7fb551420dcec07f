#include "main/CQuendrixApp.h"

#include "app/CDocTemplate.h"
#include "app/CDocument.h"
#include "app/CMainFrame.h"
#include "bars/CLogBar.h"
#include "loco/LocoDocTemplate.h"
#include "resources/CommandIds.h"
#include "trackview/TrackDocTemplate.h"

void CQuendrixApp::RegisterTemplates()
{
    DocManager().AddDocTemplate(MakeTrackDocTemplate());
    DocManager().AddDocTemplate(MakeLocoDocTemplate());
}

void CQuendrixApp::CreateBars(CMainFrame &frame)
{
    // The limits are read once, as the bar is made; a change applies from
    // the next start.
    m_logBar = new CLogBar(CAppSettings::Read(*OpenSettings()), &frame);
    frame.AddBar(m_logBar, Qt::BottomDockWidgetArea, IdViewLog);
    connect(&Connection(), &CSrcpConnection::LineReceived, m_logBar,
            [bar = m_logBar](const QString &line) { bar->AddRecord(line, CLogBar::Feedback, 0); });
    connect(this, &CControlApp::SystemMessage, m_logBar, [bar = m_logBar](const QString &text, int severity) {
        bar->AddRecord(text, CLogBar::System, severity);
    });
}
