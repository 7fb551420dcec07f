/*
 * Assembles the running program: the two document types, the docked overview and log windows, and
 * the phone throttle service. Run starts the instance, enters the event loop and cleans up.
 * CreateBars builds the windows and joins them by signals, so that server traffic, system messages
 * and throttle activity end up in the log. The log bar has to exist before the throttle service is
 * created, because the service's rows are connected to it.
 */
#include "main/CQuendrixApp.h"

#include "app/CMainFrame.h"
#include "bars/CLogBar.h"
#include "docview/CDocTemplate.h"
#include "docview/CDocument.h"
#include "loco/LocoDocTemplate.h"
#include "locodoc/CLocoDoc.h"
#include "plandoc/CTrackDoc.h"
#include "resources/CommandIds.h"
#include "throttleserver/CAvahiAnnouncer.h"
#include "throttleserver/CThrottleService.h"
#include "trackview/TrackDocTemplate.h"

#include <QApplication>
#include <QLabel>
#include <QStandardPaths>
#include <QStatusBar>

CQuendrixApp::CQuendrixApp() = default;

// Phones are let go while the documents they drive still exist.
CQuendrixApp::~CQuendrixApp()
{
    m_throttles.reset();
}

int CQuendrixApp::Run(const QStringList &args)
{
    // ExitInstance follows on both paths, after a failed start as well as after the event loop.
    const int status = InitInstance(args) ? QApplication::exec() : kExitOpenFailed;
    ExitInstance();
    return status;
}

void CQuendrixApp::RegisterTemplates()
{
    DocManager().AddDocTemplate(MakeTrackDocTemplate());
    DocManager().AddDocTemplate(MakeLocoDocTemplate());
}

COverviewBar::Kinds CQuendrixApp::OverviewKinds()
{
    return {[](CDocManager &documents, COverviewBar &bar) {
        // The callbacks hold the bar by reference and must not run after it is gone; the bar is
        // also handed over as the follower.
        documents.FollowDocuments<CTrackDoc>(&bar,
                                             [&bar](CTrackDoc *plan) { bar.AddPlan(plan, plan->Plan()); });
        documents.FollowDocuments<CLocoDoc>(&bar, [&bar](CLocoDoc *loco) { bar.AddLoco(loco); });
    }};
}

void CQuendrixApp::CreateBars(CMainFrame &frame)
{
    m_overviewBar = new COverviewBar(DocManager(), OverviewKinds(), &frame);
    frame.AddBar(m_overviewBar, Qt::LeftDockWidgetArea, IdViewOverview);

    // The limits are read once, as the bar is made; a change applies from
    // the next start.
    m_logBar = new CLogBar(Settings(), &frame);
    frame.AddBar(m_logBar, Qt::BottomDockWidgetArea, IdViewLog);
    // The log bar is the context object of these connections, so Qt drops them when it is
    // destroyed and the captured pointer is not used afterwards.
    connect(&Connection(), &CSrcpConnection::LineReceived, m_logBar,
            [bar = m_logBar](const QString &line) { bar->AddRecord(line, CLogBar::Feedback, 0); });
    connect(&Connection(), &CSrcpConnection::LineSent, m_logBar,
            [bar = m_logBar](const QString &line) { bar->AddRecord(line, CLogBar::Control, 0); });
    connect(this, &CControlApp::SystemMessage, m_logBar, [bar = m_logBar](const QString &text, int severity) {
        bar->AddRecord(text, CLogBar::System, severity);
    });
    CreateThrottleService(frame);
    // A first start's sizes; a saved layout replaces them.
    frame.resizeDocks({m_overviewBar}, {m_overviewBar->sizeHint().width()}, Qt::Horizontal);
    frame.resizeDocks({m_logBar}, {kLogHeight}, Qt::Vertical);
}

void CQuendrixApp::CreateThrottleService(CMainFrame &frame)
{
    // Tests never announce anything on the network.
    std::unique_ptr<IServiceAnnouncer> announcer;
    // In test mode the announcer stays null and the service is given that null pointer.
    if (!QStandardPaths::isTestModeEnabled())
        announcer = std::make_unique<CAvahiAnnouncer>();
    m_throttles = std::make_unique<CThrottleService>(DocManager(), *this, Dispatcher(), std::move(announcer));
    m_phonePane = new QLabel(&frame);
    m_phonePane->setObjectName(QStringLiteral("PhonePane"));
    m_phonePane->hide();
    frame.statusBar()->addPermanentWidget(m_phonePane);
    connect(m_throttles.get(), &CThrottleService::StatusChanged, m_phonePane,
            [pane = m_phonePane](const QString &text) {
                pane->setText(text);
                // An empty status text hides the pane, any other shows it.
                pane->setVisible(!text.isEmpty());
            });
    connect(m_throttles.get(), &CThrottleService::ControlRow, m_logBar,
            [bar = m_logBar](const QString &text, int severity) {
                bar->AddRecord(text, CLogBar::Control, severity);
            });
    // These rows reach the log by way of the application's own SystemMessage signal, which
    // CreateBars has connected to the log bar.
    connect(m_throttles.get(), &CThrottleService::SystemRow, this, &CControlApp::SystemMessage);
    connect(this, &CControlApp::SettingsChanged, m_throttles.get(), &CThrottleService::Apply);
}
