#pragma once

#include "app/CControlApp.h"
#include "bars/COverviewBar.h"

#include <memory>

class CLogBar;
class CThrottleService;
class QLabel;

// The program as it runs: the application shell with the track plan and
// locomotive document types, the overview and the log window.
class CQuendrixApp : public CControlApp
{
    Q_OBJECT

public:
    CQuendrixApp();
    ~CQuendrixApp() override;

    // The exit status when none of the files named could be opened.
    static constexpr int kExitOpenFailed = 1;

    // The program from start to end: opens the files named (or offers the
    // new/open dialog without any) and runs until the main window closes.
    // Returns the exit status: the event loop's, or kExitOpenFailed at once
    // when files were named and none of them opened (each failure has been
    // shown).
    int Run(const QStringList &args);

    // The log window's height on a first start; the overview window starts
    // at the width it asks for.
    static constexpr int kLogHeight = 150;

    // The log window, once the main frame exists.
    CLogBar *LogBar() const { return m_logBar; }
    // The overview window, once the main frame exists.
    COverviewBar *OverviewBar() const { return m_overviewBar; }
    // The phone throttles' server, once the main frame exists; it follows
    // the settings (off unless switched on) and, outside test mode,
    // announces itself on the local network.
    CThrottleService *ThrottleService() const { return m_throttles.get(); }
    // The status bar's pane with the address phones use (hidden while off).
    QLabel *PhonePane() const { return m_phonePane; }
    // How the overview learns of the open track plans and locomotives.
    static COverviewBar::Kinds OverviewKinds();

protected:
    void RegisterTemplates() override;
    void CreateBars(CMainFrame &frame) override;

private:
    void CreateThrottleService(CMainFrame &frame);

    CLogBar *m_logBar = nullptr;
    COverviewBar *m_overviewBar = nullptr;
    std::unique_ptr<CThrottleService> m_throttles;
    QLabel *m_phonePane = nullptr;
};
