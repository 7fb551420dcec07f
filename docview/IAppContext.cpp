#include "docview/IAppContext.h"

#include "app/CControlApp.h"

#include <QSettings>

std::unique_ptr<QSettings> IAppContext::OpenSettingsFile() const
{
    return CControlApp::OpenSettings();
}
