// Feeds arbitrary bytes to the settings reading as the settings file. Whatever
// the file holds, the values read are in their ranges, the server name is
// bounded and one line, and what is written is read back the same.

#include "settings/CAppSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdint>

namespace {

bool InRange(int value, int minimum, int maximum)
{
    return value >= minimum && value <= maximum;
}

bool Holds(const CAppSettings &values)
{
    using S = CAppSettings;
    if (!InRange(values.portNumber, S::kPortMin, S::kPortMax))
        return false;
    for (int limit : {values.logSystemRecords, values.logFeedbackRecords, values.logControlRecords}) {
        if (!InRange(limit, S::kLogLimitMin, S::kLogLimitMax))
            return false;
    }
    if (values.serverName.size() > S::kMaxServerName)
        return false;
    for (char32_t c : values.serverName.toUcs4()) {
        if (!QChar::isPrint(c))
            return false;
    }
    return S::SaneServerName(values.serverName) == values.serverName;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir dir;
    // QSettings keeps parsed files by name: a fresh name per input.
    static quint64 counter = 0;
    const QString path = dir.filePath(QString::number(++counter) + QStringLiteral(".conf"));
    const QString copy = path + QStringLiteral(".copy");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            __builtin_trap();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    CAppSettings values = CAppSettings::Read(QSettings(path, QSettings::IniFormat));
    if (!Holds(values))
        __builtin_trap();
    {
        QSettings settings(copy, QSettings::IniFormat);
        values.Write(settings);
    }
    values.serverNameStored = true;
    if (!(CAppSettings::Read(QSettings(copy, QSettings::IniFormat)) == values))
        __builtin_trap();
    QFile::remove(path);
    QFile::remove(copy);
    return 0;
}
