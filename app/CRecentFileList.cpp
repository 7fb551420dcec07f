/*
 * Keeps a short list of file paths in memory and writes it back whole after each change, so the
 * settings match what the menu shows.
 */
#include "app/CRecentFileList.h"

#include "settings/CSettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString kGroup = u"Recent File List"_s;

QString Key(int index)
{
    return u"File%1"_s.arg(index + 1);
}

// Gives one file one spelling, so that Add and Remove find it however the path was written.
QString Normalized(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

CRecentFileList::CRecentFileList(CSettingsStore &store)
    : m_store(store)
{
    const CSettingsStore::Access settings = m_store.Open();
    settings->beginGroup(kGroup);
    // Gaps and duplicates are dropped: File1 and File3 alone become entries 0 and 1.
    for (int i = 0; i < kSize; ++i) {
        const QString path = settings->value(Key(i)).toString();
        if (!path.isEmpty() && !m_files.contains(path))
            m_files.append(path);
    }
}

void CRecentFileList::Add(const QString &path)
{
    const QString file = Normalized(path);
    m_files.removeAll(file);
    m_files.prepend(file);
    while (m_files.size() > kSize)
        m_files.removeLast();
    Save();
}

void CRecentFileList::Remove(const QString &path)
{
    if (m_files.removeAll(Normalized(path)) > 0)
        Save();
}

void CRecentFileList::Save() const
{
    const CSettingsStore::Access settings = m_store.Open();
    // Otherwise a list that became shorter would leave old values behind.
    settings->remove(kGroup);
    settings->beginGroup(kGroup);
    for (int i = 0; i < m_files.size(); ++i)
        settings->setValue(Key(i), m_files.at(i));
}
