#include "settings/CSettingsStore.h"
#include "tests/support/UserSettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(!qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
        QFile::remove(CSettingsStore::UserFileName());
    }

    // The store reads the file when it is made and not again until asked:
    // a change by another hand shows after Reload, announced once.
    void readsOnceUntilReloaded()
    {
        OpenUserSettings()->setValue(u"Settings/PortNumber"_s, 4303);
        CSettingsStore store;
        QCOMPARE(store.Values().portNumber, 4303);
        QSignalSpy changed(&store, &CSettingsStore::Changed);

        OpenUserSettings()->setValue(u"Settings/PortNumber"_s, 4304);
        QCOMPARE(store.Values().portNumber, 4303);
        store.Reload();
        QCOMPARE(store.Values().portNumber, 4304);
        QCOMPARE(changed.size(), 1);
        store.Reload();
        QCOMPARE(changed.size(), 1); // nothing changed: nothing said
    }

    // Writing goes to the file at once, the values follow and are announced;
    // what the writer did not touch stays as stored.
    void writesThroughToTheFile()
    {
        OpenUserSettings()->setValue(u"Settings/ServerName"_s, u"srcp.example"_s);
        CSettingsStore store;
        QSignalSpy changed(&store, &CSettingsStore::Changed);
        CAppSettings values = store.Values();
        values.trackAutoSave = false;
        store.Write([&values](QSettings &settings) { values.WriteTrackOptions(settings); });

        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<CAppSettings>().trackAutoSave, false);
        QCOMPARE(store.Values().trackAutoSave, false);
        QCOMPARE(store.Values().serverName, u"srcp.example"_s);
        QFile file(CSettingsStore::UserFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("TrackAutoSave=0"));
    }

    // A store in memory starts from the defaults, keeps what is written to
    // it, shares nothing with another and leaves the user's file alone.
    void memoryStoresStandAlone()
    {
        CSettingsStore first(CSettingsStore::Backing::Memory);
        CSettingsStore second(CSettingsStore::Backing::Memory);
        QCOMPARE(first.Values(), CAppSettings());
        CAppSettings values;
        values.logSystemRecords = 500;
        first.Set(values);
        {
            first.Open()->setValue(u"Workspace/Zoom"_s, 3);
        }

        QCOMPARE(first.Values().logSystemRecords, 500);
        QCOMPARE(first.Open()->value(u"Workspace/Zoom"_s).toInt(), 3);
        QCOMPARE(second.Values(), CAppSettings());
        QVERIFY(!second.Open()->contains(u"Workspace/Zoom"_s));
        QVERIFY(!QFile::exists(CSettingsStore::UserFileName()));
    }

    // Whatever group one hand began, the next starts at the root.
    void eachAccessStartsAtTheRoot()
    {
        CSettingsStore store(CSettingsStore::Backing::Memory);
        {
            const CSettingsStore::Access settings = store.Open();
            settings->beginGroup(u"Recent File List"_s);
            settings->beginGroup(u"Inner"_s);
        }
        QCOMPARE(store.Open()->group(), QString());
    }
};

QTEST_MAIN(TestSettingsStore)
#include "test_settingsstore.moc"
