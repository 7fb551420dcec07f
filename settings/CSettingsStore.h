#pragma once

#include "settings/CAppSettings.h"

#include <QList>
#include <QObject>
#include <QSettings>
#include <QString>
#include <functional>
#include <memory>

// The program's settings, read once when the store is made and kept as one
// typed value (Values). Every change of the values is written through
// Write, which reads them back and announces them (Changed); whoever needs
// the settings is handed the store (through the context), nobody opens the
// file of their own.
//
// The user's store is the INI file Quendrix/Quendrix.conf in the user's
// configuration directory (UserFileName); the values are in the group
// "Settings" (CAppSettings). When something other than a regular file or a
// directory is in the file's place (a FIFO would block the program), the
// settings are kept in memory only and cannot be saved. A store in memory
// (for tests and documents made outside the program) starts from the
// defaults and writes nowhere.
class CSettingsStore : public QObject
{
    Q_OBJECT

public:
    enum class Backing
    {
        UserFile,
        Memory,
    };

    explicit CSettingsStore(Backing backing = Backing::UserFile);
    ~CSettingsStore() override;

    static QString UserFileName();
    // Whether something other than a regular file or a directory is at path.
    static bool IsSpecialFile(const QString &path);

    // The values as last read.
    const CAppSettings &Values() const { return m_values; }
    // The values the last read could not use as stored.
    const QList<CAppSettings::Replaced> &Replaced() const { return m_replaced; }
    // Whether the file had no valid format when it was last parsed.
    bool Malformed() const;

    // Reads the values again, for a file another hand changed.
    void Reload();
    // Writes through `write` (the settings at their root), then reads the
    // values again; Changed when they differ from before.
    void Write(const std::function<void(QSettings &)> &write);
    // Writes every value.
    void Set(const CAppSettings &values);

    // The settings at their root, for one read or write of what windows
    // remember for the user beside the values (layout, recent files,
    // folders, zoom). Let it go soon: it is written when released.
    class Access
    {
    public:
        explicit Access(QSettings &settings)
            : m_settings(settings)
        {}
        ~Access();
        Access(const Access &) = delete;
        Access &operator=(const Access &) = delete;

        QSettings *operator->() const { return &m_settings; }
        QSettings &operator*() const { return m_settings; }

    private:
        QSettings &m_settings;
    };
    Access Open() const { return Access(*m_settings); }

signals:
    void Changed(const CAppSettings &values);

private:
    void Read();

    std::unique_ptr<QSettings> m_settings;
    CAppSettings m_values;
    QList<CAppSettings::Replaced> m_replaced;
};
