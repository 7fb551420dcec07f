#include "app/CAppSettings.h"

#include <QSettings>

using namespace Qt::StringLiterals;

CAppSettings CAppSettings::Read(const QSettings &settings)
{
    const auto value = [&settings](const QString &name, int defaultValue) {
        return settings.value(u"Settings/"_s + name, defaultValue).toInt();
    };
    CAppSettings s;
    s.serverName = settings.value(u"Settings/ServerName"_s, u"localhost"_s).toString();
    s.portNumber = value(u"PortNumber"_s, s.portNumber);
    s.noInfoPort = value(u"ServerInfoPort"_s, 0) != 0;
    s.trackAutoClose = value(u"TrackAutoClose"_s, 1) != 0;
    s.trackDriveClick = value(u"TrackDriveClick"_s, 1) != 0;
    s.trackAutoSave = value(u"TrackAutoSave"_s, 1) != 0;
    s.logSystemRecords = value(u"LogSystemRecords"_s, 100);
    s.logFeedbackRecords = value(u"LogFeedbackRecords"_s, 100);
    s.logControlRecords = value(u"LogControlRecords"_s, 100);
    return s;
}
