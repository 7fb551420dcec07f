#include "settings/CSettingsStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// QSettings tells a format error only to the instance that parses the file;
// later instances share that parse until the file's size or time changes.
// What the last parse found is kept with the size and time it saw.
struct SettingsParse
{
    bool malformed = false;
    qint64 size = -1;
    QDateTime modified;
};

SettingsParse &LastSettingsParse()
{
    static SettingsParse parse;
    return parse;
}

void NoteSettingsParse(const QSettings &settings)
{
    const QFileInfo file(settings.fileName());
    SettingsParse &parse = LastSettingsParse();
    if (settings.status() == QSettings::FormatError)
        parse = {true, file.size(), file.lastModified()};
    else if (file.size() != parse.size || file.lastModified() != parse.modified)
        parse = {false, file.size(), file.lastModified()};
}

// A format that reads and writes nothing: a store in memory keeps its values
// in its own QSettings alone, shared with no other (QSettings without a file
// name are all one).
bool ReadNothing(QIODevice &, QSettings::SettingsMap &)
{
    return true;
}

bool WriteNothing(QIODevice &, const QSettings::SettingsMap &)
{
    return true;
}

std::unique_ptr<QSettings> OpenMemory()
{
    static const QSettings::Format format = QSettings::registerFormat(u"memory"_s, ReadNothing, WriteNothing);
    static quint64 stores = 0;
    return std::make_unique<QSettings>(u"/nonexistent/quendrix-memory/%1.memory"_s.arg(++stores), format);
}

std::unique_ptr<QSettings> OpenUserFile()
{
    if (CSettingsStore::IsSpecialFile(CSettingsStore::UserFileName()))
        return OpenMemory();
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, u"Quendrix"_s,
                                                u"Quendrix"_s);
    NoteSettingsParse(*settings);
    return settings;
}

} // namespace

CSettingsStore::CSettingsStore(Backing backing)
    : m_settings(backing == Backing::UserFile ? OpenUserFile() : OpenMemory())
{
    Read();
}

CSettingsStore::~CSettingsStore() = default;

// The next hand starts at the root again, whatever group this one began.
CSettingsStore::Access::~Access()
{
    while (!m_settings.group().isEmpty())
        m_settings.endGroup();
    m_settings.sync();
}

// Opening a FIFO in the settings file's place would block until someone
// writes to it.
bool CSettingsStore::IsSpecialFile(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode) &&
           !S_ISDIR(info.st_mode);
}

QString CSettingsStore::UserFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/Quendrix/Quendrix.conf"_s;
}

bool CSettingsStore::Malformed() const
{
    m_settings->sync(); // parses the file if it changed since
    NoteSettingsParse(*m_settings);
    return LastSettingsParse().malformed;
}

void CSettingsStore::Read()
{
    m_replaced.clear();
    m_values = CAppSettings::Read(*m_settings, &m_replaced);
}

void CSettingsStore::Reload()
{
    m_settings->sync();
    const CAppSettings before = m_values;
    Read();
    if (!(m_values == before))
        emit Changed(m_values);
}

void CSettingsStore::Write(const std::function<void(QSettings &)> &write)
{
    write(*m_settings);
    Reload();
}

void CSettingsStore::Set(const CAppSettings &values)
{
    Write([&values](QSettings &settings) { values.Write(settings); });
}
