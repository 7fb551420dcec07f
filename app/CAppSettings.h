#pragma once

#include <QString>

class QSettings;

// The values of the settings group "Settings", read in one place.
class CAppSettings
{
public:
    QString serverName;
    int portNumber = 12345;
    bool noInfoPort = false;
    bool trackAutoClose = true;
    bool trackDriveClick = true;
    bool trackAutoSave = true;
    int logSystemRecords = 100;
    int logFeedbackRecords = 100;
    int logControlRecords = 100;

    static CAppSettings Read(const QSettings &settings);
};
