#pragma once

class CSettingsStore;

#include <QString>
#include <QStringList>

// The most recently used files, newest first, kept in the settings file
// (group "Recent File List", values File1 .. File10).
class CRecentFileList
{
public:
    static constexpr int kSize = 10;

    explicit CRecentFileList(CSettingsStore &store);

    const QStringList &Files() const { return m_files; }
    // Moves path to the top (adding it when new) and saves the list.
    void Add(const QString &path);
    // Drops a file that could not be opened and saves the list.
    void Remove(const QString &path);

private:
    void Save() const;

    CSettingsStore &m_store;
    QStringList m_files;
};
