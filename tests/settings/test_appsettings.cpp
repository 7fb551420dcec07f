/*
 * Checks how CAppSettings reads its values from an INI file, what it puts in place of unusable
 * ones, and how it writes them back. Most tests are driven by rows: the raw file content goes
 * through WriteIni to the path from IniPath, Read takes it in through QSettings, and the result is
 * compared with the row's columns. Tests share only the file number, which cleanup moves on after
 * each test function or row so that the next one gets a new path.
 */
#include "settings/CAppSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Part of the file name; only cleanup changes it, so the path stays the same throughout one test
// or row.
int s_fileNumber = 0;

// An INI file in this test's own configuration directory, a new one for each
// test function and row: QSettings takes a file whose size and time have not
// changed as read already.
QString IniPath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + u"/appsettings%1.ini"_s.arg(s_fileNumber);
}

bool WriteIni(const QByteArray &content)
{
    QFile file(IniPath());
    // A short write counts as failure. The file is closed when it goes out of scope, so its
    // content is on disk before a test opens it with QSettings.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace

class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests, and a failure here keeps them from running. With the
    // variable empty, IniPath would point into the root directory. mkpath also succeeds when the
    // directory already exists.
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
        QVERIFY(QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME")));
    }
    void cleanup()
    {
        // Must come before the increment, as IniPath depends on the number: the other way round
        // this row's file would stay behind. A row that wrote no file makes remove fail, which
        // does no harm.
        QFile::remove(IniPath());
        ++s_fileNumber;
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("noInfoPort");
        QTest::addColumn<QList<bool>>("flags"); // auto close, drive click, auto save
        QTest::addColumn<QList<int>>("limits"); // system, feedback, control
        const QList<bool> defaultFlags{true, true, true};
        const QList<int> defaultLimits{100, 100, 100};

        // Empty content means that read writes no file at all, so this row shows the defaults.
        QTest::newRow("no file") << QByteArray() << u"localhost"_s << false << 12345 << false << defaultFlags
                                 << defaultLimits;
        // Each value differs from its default, so a key that is not read shows up.
        // ServerInfoPort=1 sets noInfoPort to true.
        QTest::newRow("all set") << QByteArray("[Settings]\nServerName=srcp.example\nPortNumber=4303\n"
                                               "ServerInfoPort=1\nTrackAutoClose=0\nTrackDriveClick=0\n"
                                               "TrackAutoSave=0\nLogSystemRecords=10\n"
                                               "LogFeedbackRecords=555\nLogControlRecords=1000\n")
                                 << u"srcp.example"_s << true << 4303 << true
                                 << QList<bool>{false, false, false} << QList<int>{10, 555, 1000};
        // Limits outside 10 to 1000 move to the nearer end, so 9 and -5 become 10. Ports behave
        // differently: an unusable one falls back to the default.
        QTest::newRow("limits held to their range")
            << QByteArray("[Settings]\nLogSystemRecords=2147483647\nLogFeedbackRecords=9\n"
                          "LogControlRecords=-5\n")
            << u"localhost"_s << false << 12345 << false << defaultFlags << QList<int>{1000, 10, 10};
        // Cut to 16 bits this number would become 57599, a valid port; the row makes sure that
        // 12345 is used instead.
        QTest::newRow("port beyond 16 bits refused")
            << QByteArray("[Settings]\nPortNumber=99999999\n") << u"localhost"_s << false << 12345 << false
            << defaultFlags << defaultLimits;
        QTest::newRow("port 0 refused") << QByteArray("[Settings]\nPortNumber=0\n") << u"localhost"_s << false
                                        << 12345 << false << defaultFlags << defaultLimits;
        QTest::newRow("negative port refused")
            << QByteArray("[Settings]\nPortNumber=-4303\n") << u"localhost"_s << false << 12345 << false
            << defaultFlags << defaultLimits;
        QTest::newRow("ends of the port range kept")
            << QByteArray("[Settings]\nPortNumber=65535\n") << u"localhost"_s << false << 65535 << false
            << defaultFlags << defaultLimits;
        // The whole value must be a number: 12x is not read as 12, which would be a valid limit.
        // The words yes and no are not understood as flags, so TrackAutoSave=no leaves the flag
        // on.
        QTest::newRow("no integers read as defaults")
            << QByteArray("[Settings]\nPortNumber=port\nServerInfoPort=yes\nTrackAutoSave=no\n"
                          "LogSystemRecords=12x\nLogControlRecords=\n")
            << u"localhost"_s << false << 12345 << false << defaultFlags << defaultLimits;
        // A key that is present but empty counts as stored, so localhost is not filled in. Only a
        // missing key gives the default name.
        QTest::newRow("empty server name stays empty")
            << QByteArray("[Settings]\nServerName=\n") << QString() << true << 12345 << false << defaultFlags
            << defaultLimits;
        // QSettings turns the escapes into a tab, a line feed, a delete character and a null. All
        // four are dropped and the rest is joined, giving srcp.example.
        QTest::newRow("server name on one line")
            << QByteArray("[Settings]\nServerName=\"srcp\\t.ex\\nam\\x7fple\\0\"\n") << u"srcp.example"_s
            << true << 12345 << false << defaultFlags << defaultLimits;
        QTest::newRow("server name cut to a host name's length")
            << "[Settings]\nServerName=" + QByteArray(1024 * 1024, 'a') + "\n"
            << QString(253, u'a') << true << 12345 << false << defaultFlags << defaultLimits;
        // The last four bytes are one character that takes two UTF-16 units. After 252 letters
        // only one unit fits below the limit of 253, so the character is dropped whole instead of
        // leaving half a surrogate pair.
        QTest::newRow("no character split at the cut")
            << "[Settings]\nServerName=" + QByteArray(252, 'a') + "\xf0\x9f\x9a\x82\n"
            << QString(252, u'a') << true << 12345 << false << defaultFlags << defaultLimits;
    }
    void read()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QList<bool>, flags);
        QFETCH(QList<int>, limits);
        if (!ini.isEmpty())
            QVERIFY(WriteIni(ini));
        const CAppSettings values = CAppSettings::Read(QSettings(IniPath(), QSettings::IniFormat));
        QTEST(values.serverName, "server");
        QTEST(values.serverNameStored, "stored");
        QTEST(values.portNumber, "port");
        QTEST(values.noInfoPort, "noInfoPort");
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of macro arguments.
        QCOMPARE((QList<bool>{values.trackAutoClose, values.trackDriveClick, values.trackAutoSave}), flags);
        QCOMPARE((QList<int>{values.logSystemRecords, values.logFeedbackRecords, values.logControlRecords}),
                 limits);
    }

    void readProtocol_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("version"); // CAppSettings::SrcpVersion
        QTest::addColumn<int>("bus");
        QTest::addColumn<int>("feedbackBus");
        QTest::addColumn<QString>("busName");
        // Version 0 is what a missing or unknown SrcpVersion gives; 0.7.3 reads as 1 and 0.8 as 2.
        QTest::newRow("none") << QByteArray() << 0 << 1 << 1 << u"PS"_s;
        QTest::newRow("all set") << QByteArray("[Settings]\nSrcpVersion=0.8\nSrcpBus=2\nSrcpFeedbackBus=3\n"
                                               "SrcpFeedbackBusName=IB\n")
                                 << 2 << 2 << 3 << u"IB"_s;
        QTest::newRow("0.7.3") << QByteArray("[Settings]\nSrcpVersion=0.7.3\n") << 1 << 1 << 1 << u"PS"_s;
        // Without a key of its own the feedback bus takes the value of SrcpBus, here 4, rather
        // than the fixed default 1.
        QTest::newRow("feedback bus follows the bus")
            << QByteArray("[Settings]\nSrcpBus=4\n") << 0 << 4 << 4 << u"PS"_s;
        QTest::newRow("unusable values read as defaults")
            << QByteArray("[Settings]\nSrcpVersion=0.9\nSrcpBus=0\nSrcpFeedbackBus=256\n"
                          "SrcpFeedbackBusName=\"S 88\"\n")
            << 0 << 1 << 1 << u"PS"_s;
        // An overlong bus name is replaced by the default, not shortened as the server name is.
        QTest::newRow("overlong bus name")
            << "[Settings]\nSrcpFeedbackBusName=" + QByteArray(100000, 'B') + "\n"
            << 0 << 1 << 1 << u"PS"_s;
    }
    void readProtocol()
    {
        QFETCH(QByteArray, ini);
        if (!ini.isEmpty())
            QVERIFY(WriteIni(ini));
        const CAppSettings values = CAppSettings::Read(QSettings(IniPath(), QSettings::IniFormat));
        QTEST(int(values.srcpVersion), "version");
        QTEST(values.srcpBus, "bus");
        QTEST(values.srcpFeedbackBus, "feedbackBus");
        QTEST(values.srcpFeedbackBusName, "busName");
    }

    // Each stored value not used as stored is named with what is used in its
    // place; values used as stored, and missing ones, are not.
    void replacedValuesAreNamed_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("replaced"); // "key|stored|used"
        // Values at the ends of their ranges, such as port 65535 and limit 10, count as used as
        // stored and are not reported.
        QTest::newRow("all usable")
            << QByteArray("[Settings]\nServerName=srcp\nPortNumber=65535\nLogSystemRecords=10\n"
                          "TrackAutoClose=0\nSrcpVersion=0.8\nSrcpFeedbackBusName=S88\nPhoneHeartbeat=3600\n")
            << QStringList();
        QTest::newRow("port out of range")
            << QByteArray("[Settings]\nPortNumber=70000\n") << QStringList{u"PortNumber|70000|12345"_s};
        QTest::newRow("port no integer")
            << QByteArray("[Settings]\nPortNumber=12x\n") << QStringList{u"PortNumber|12x|12345"_s};
        // Only the two limits that were moved are listed; the 100 between them is usable and goes
        // unmentioned.
        QTest::newRow("limits held to their range")
            << QByteArray("[Settings]\nLogSystemRecords=5\nLogFeedbackRecords=100\nLogControlRecords=99999\n")
            << QStringList{u"LogSystemRecords|5|10"_s, u"LogControlRecords|99999|1000"_s};
        QTest::newRow("flag no integer")
            << QByteArray("[Settings]\nTrackAutoSave=ja\n") << QStringList{u"TrackAutoSave|ja|1"_s};
        // The entries must come in exactly this order, since the lists are compared item by item.
        // An unknown version is reported with the word automatisch, not with a number.
        QTest::newRow("protocol values")
            << QByteArray("[Settings]\nSrcpVersion=0.9\nSrcpBus=0\nSrcpFeedbackBus=256\n"
                          "SrcpFeedbackBusName=\"S 88\"\n")
            << QStringList{u"SrcpVersion|0.9|automatisch"_s, u"SrcpBus|0|1"_s, u"SrcpFeedbackBus|256|1"_s,
                           u"SrcpFeedbackBusName|S 88|PS"_s};
        QTest::newRow("phone values") << QByteArray("[Settings]\nPhonePort=-1\nPhoneHeartbeat=0\n")
                                      << QStringList{u"PhonePort|-1|12090"_s, u"PhoneHeartbeat|0|10"_s};
        // The tab is shown as a replacement character in the stored text, while the name in use
        // simply lacks it.
        QTest::newRow("server name on one line") << QByteArray("[Settings]\nServerName=\"srcp\\thost\"\n")
                                                 << QStringList{u"ServerName|srcp\ufffdhost|srcphost"_s};
        // The report keeps the first 64 characters of a long value and adds an ellipsis, so 5000
        // digits do not end up in a message.
        QTest::newRow("long value cut")
            << "[Settings]\nPortNumber=" + QByteArray(5000, '9') + "\n"
            << QStringList{u"PortNumber|"_s + QString(64, u'9') + u"\u2026|12345"_s};
        // Stored text that looks like arg fields must come through unchanged.
        QTest::newRow("placeholders stay text")
            << QByteArray("[Settings]\nPortNumber=%1%2\n") << QStringList{u"PortNumber|%1%2|12345"_s};
    }
    void replacedValuesAreNamed()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, replaced);
        QVERIFY(WriteIni(ini));
        QList<CAppSettings::Replaced> found;
        // The list is an optional second argument; the other tests call Read without it.
        CAppSettings::Read(QSettings(IniPath(), QSettings::IniFormat), &found);
        QStringList named;
        for (const CAppSettings::Replaced &value : found)
            named.append(value.key + u'|' + value.stored + u'|' + value.used);
        QCOMPARE(named, replaced);
    }

    void defaultsAreWhatAnEmptyFileGives()
    {
        // No file exists at this point, so Read finds no keys. A default changed in Read must
        // therefore be changed in the member initial values too, and the other way round.
        QCOMPARE(CAppSettings::Read(QSettings(IniPath(), QSettings::IniFormat)), CAppSettings());
    }

    void writeThenReadGivesTheSameValues()
    {
        // Every value set below differs from its default and lies within its allowed range, so a
        // key that is not written or not read back is noticed. The feedback bus also differs from
        // the bus, since a lost key would make it follow SrcpBus and read as 2.
        CAppSettings values;
        values.serverName = u"192.168.1.20"_s;
        values.serverNameStored = true;
        values.portNumber = 4303;
        values.noInfoPort = true;
        values.trackAutoClose = false;
        values.trackDriveClick = false;
        values.logSystemRecords = 10;
        values.logFeedbackRecords = 1000;
        values.logControlRecords = 250;
        values.srcpVersion = CAppSettings::SrcpVersion::Srcp073;
        values.srcpBus = 2;
        values.srcpFeedbackBus = 5;
        values.srcpFeedbackBusName = u"M6051"_s;
        {
            // The inner scope ends this object before the file is read, and its destructor writes
            // pending changes out.
            QSettings settings(IniPath(), QSettings::IniFormat);
            values.Write(settings);
        }
        QCOMPARE(CAppSettings::Read(QSettings(IniPath(), QSettings::IniFormat)), values);
    }

    void pagesWriteOnlyTheirValues_data()
    {
        // Index into the array of member functions in the test: 0 is WriteServer, 1
        // WriteTrackOptions and 2 WriteLogLimits.
        QTest::addColumn<int>("part");
        QTest::addColumn<QStringList>("keys");
        // The keys are listed in alphabetical order because the test sorts what it finds. A key
        // added to one of these write functions must be added to its row.
        QTest::newRow("server") << 0
                                << QStringList{
                                       u"AutoReconnect"_s,       u"PortNumber"_s, u"ServerInfoPort"_s,
                                       u"ServerName"_s,          u"SrcpBus"_s,    u"SrcpFeedbackBus"_s,
                                       u"SrcpFeedbackBusName"_s, u"SrcpVersion"_s};
        QTest::newRow("track options")
            << 1 << QStringList{u"TrackAutoClose"_s, u"TrackAutoSave"_s, u"TrackDriveClick"_s};
        QTest::newRow("log limits") << 2
                                    << QStringList{u"LogControlRecords"_s, u"LogFeedbackRecords"_s,
                                                   u"LogSystemRecords"_s};
    }
    void pagesWriteOnlyTheirValues()
    {
        QFETCH(int, part);
        QSettings settings(IniPath(), QSettings::IniFormat);
        // Default values are enough, as the keys are expected in the file even when nothing
        // differs from the defaults.
        const CAppSettings values;
        (values.*std::array{&CAppSettings::WriteServer, &CAppSettings::WriteTrackOptions,
                            &CAppSettings::WriteLogLimits}[size_t(part)])(settings);
        // childKeys lists only the keys directly in the current group, so the group must be
        // entered first.
        settings.beginGroup(u"Settings"_s);
        QStringList keys = settings.childKeys();
        keys.sort();
        QTEST(keys, "keys");
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "test_appsettings.moc"
