#pragma once

#include "app/CControlApp.h"

class CLogBar;

// The program as it runs: the application shell with the track plan and
// locomotive document types and the log window.
class CQuendrixApp : public CControlApp
{
    Q_OBJECT

public:
    // The log window, once the main frame exists.
    CLogBar *LogBar() const { return m_logBar; }

protected:
    void RegisterTemplates() override;
    void CreateBars(CMainFrame &frame) override;

private:
    CLogBar *m_logBar = nullptr;
};
