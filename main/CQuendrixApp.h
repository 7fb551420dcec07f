#pragma once

#include "app/CControlApp.h"
#include "bars/COverviewBar.h"

class CLogBar;

// The program as it runs: the application shell with the track plan and
// locomotive document types, the overview and the log window.
class CQuendrixApp : public CControlApp
{
    Q_OBJECT

public:
    // The bars' sizes on a first start.
    static constexpr int kOverviewWidth = 200;
    static constexpr int kLogHeight = 150;

    // The log window, once the main frame exists.
    CLogBar *LogBar() const { return m_logBar; }
    // The overview window, once the main frame exists.
    COverviewBar *OverviewBar() const { return m_overviewBar; }
    // How the overview tells track plans and locomotives apart.
    static COverviewBar::Kinds OverviewKinds();

protected:
    void RegisterTemplates() override;
    void CreateBars(CMainFrame &frame) override;

private:
    CLogBar *m_logBar = nullptr;
    COverviewBar *m_overviewBar = nullptr;
};
