#include "app/CDlgOptionSheet.h"

#include "app/CControlApp.h"
#include "app/CDlgOptionPage1.h"
#include "app/CDlgOptionPage2.h"
#include "app/CDlgOptionPage3.h"
#include "resources/Strings.h"

using namespace Qt::StringLiterals;

CDlgOptionSheet::CDlgOptionSheet(QWidget *parent)
    : CPropertySheet(ResString(124), parent)
{
    AddPage(new CDlgOptionPage1);
    AddPage(new CDlgOptionPage2);
    AddPage(new CDlgOptionPage3);
}

std::unique_ptr<QSettings> CDlgOptionSheet::OpenSettingsGroup()
{
    auto settings = CControlApp::OpenSettings();
    settings->beginGroup(u"Settings"_s);
    return settings;
}
