// Files that are damaged, foreign or hostile, opened by the program against
// the layout simulator on loopback: refused with the file and the reason
// named, nothing switched on the layout, nothing shown raw in a title.

#include "ProgramWindows.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Simulator.h"
#include "tests/support/UserSettings.h"

#include "fileio/CArchive.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackElement.h"
#include "trackplan/CTrackPlanFile.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Writes the bytes to a file of that name in the temporary folder and gives its full path. An
// empty string means the file could not be opened or was written short. Zero bytes count as
// success, so the "empty locomotive" row gets a real, empty file.
QString Put(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

// A file that cannot be read gives the same empty array as an empty file.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A plan whose turnouts switch to their start-up positions when it opens,
// with a feedback block as the file's last part.
QByteArray PlanWithStartupPositions()
{
    CTrackPlan plan;
    plan.NewPlan(3, 1);
    struct Turnout
    {
        int number, startup, decoder;
    };
    // The columns are number, start-up position and decoder type, one turnout for each of the
    // plan's three cells.
    const Turnout turnouts[] = {{12, 1, 0}, {13, 2, 0}, {14, 0, 1}}; // 2: stays, sends nothing
    for (int column = 0; column < 3; ++column) {
        // The cast is unchecked: the kind created here must stay one whose class is
        // CTrackTwoWayAccessory.
        auto *t =
            static_cast<CTrackTwoWayAccessory *>(plan.Place(column, 0, CreateTrackElement(KindTurnout)));
        t->Number = turnouts[column].number;
        t->Default = turnouts[column].startup;
        t->DecoderType = turnouts[column].decoder;
        t->Manual = 0;
    }
    // The block is written behind the turnouts, so a file that loses its last byte still holds all
    // three of them whole. A reader that switched turnouts while reading would be caught by that.
    plan.CreateFeedbackBlock(5, u"Bahnhof"_s);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return CTrackPlanFile::Write(plan, buffer) ? buffer.data() : QByteArray();
}

// Covers the Unicode control category, which includes tab, line feed and escape. The replacement
// character U+FFFD is not in it, so a cleaned title passes.
bool HasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

// The tests share only m_messages, the texts of the message boxes shown so far. Each test writes
// its server settings first and then creates its own CQuendrixApp, so the program starts with
// them.
class TestRefusedFiles : public QObject
{
    Q_OBJECT

    QStringList m_messages;

private slots:
    void initTestCase()
    {
        // init() clears the user settings before every test, so nothing runs unless the settings
        // folder has been set by the environment.
        QVERIFY(!qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
        RecordMessageBoxes(m_messages);
    }
    // Runs before each data row too, so a test can compare m_messages with the exact list of its
    // own messages.
    void init()
    {
        OpenUserSettings()->clear();
        m_messages.clear();
    }

    // A plan cut short is refused before any of its turnouts is switched; the
    // whole plan then switches them in grid order, as the simulator reports.
    void damagedPlanSwitchesNothing()
    {
        // Declared before the program, so it is destroyed after it and the connection has its
        // other end throughout.
        Simulator simulator;
        QVERIFY(simulator.StartOnConsecutivePorts());
        WriteServerSettings(u"127.0.0.1"_s, simulator.CommandPort());
        QTemporaryDir dir;
        const QByteArray whole = PlanWithStartupPositions();
        QVERIFY(!whole.isEmpty());
        const QString damaged = Put(dir, u"damaged.gpl"_s, whole.chopped(1));
        const QString good = Put(dir, u"good.gpl"_s, whole);

        CQuendrixApp app;
        // InitInstance reports failure because its only file was refused, but the same program
        // object goes on: it connects and later opens the good plan.
        QVERIFY(!app.InitInstance({damaged}));
        CLogBar *log = app.LogBar();
        QCOMPARE(m_messages,
                 QStringList{ResString(IdsOpenFailed).arg(damaged) + u'\n' + ResString(IdsUnexpectedFormat) +
                             u'\n' + ResString(IdsFileTruncated)});
        QVERIFY(app.DocManager().Documents().empty());
        // The good plan waits until the simulator's greeting has been logged three times, so its
        // start-up commands find the connection made.
        QTRY_COMPARE(Rows(log, CLogBar::Feedback).count(u"quendrix-srcpsim V1.0; SRCP 0.7.3"_s),
                     qsizetype(3));

        QVERIFY(app.DocManager().OpenDocumentFile(good));
        // The log lists the newest row first.
        const QStringList startup{u"SET GA N 14 0 1 50"_s, u"SET GA M 12 1 1 50"_s};
        // Turnout 12 with decoder type 0 and position 1 gives "M 12 1", turnout 14 with type 1 and
        // position 0 gives "N 14 0", and 13 is absent. The log has run since the program started,
        // so this exact list also proves that the damaged plan sent nothing.
        QTRY_COMPARE(Rows(log, CLogBar::Control).filter(u"SET GA"_s), startup);
        // The reports arrive some time after the commands, so they are awaited separately. With
        // the newest row first, reports[1] belongs to turnout 12.
        QTRY_COMPARE(Rows(log, CLogBar::Feedback).filter(u"INFO GA"_s).size(), qsizetype(2));
        const QStringList reports = Rows(log, CLogBar::Feedback).filter(u"INFO GA"_s);
        QVERIFY2(reports[1].contains(u" M 12 1 1"_s) && reports[0].contains(u" N 14 0 1"_s),
                 qPrintable(reports.join(u", "_s)));
        // Still only the damaged plan's message: the good one opened without any.
        QCOMPARE(m_messages.size(), qsizetype(1));
        app.DocManager().CloseAllDocuments();
        app.ExitInstance();
    }

    void foreignFilesRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // The simulator's own executable serves as a real binary file that is neither plan nor
        // locomotive.
        const QByteArray program = Bytes(SimulatorPath());
        QTest::newRow("a program renamed as a plan")
            << u"prog.gpl"_s << program << ResString(IdsNotAPlanFile);
        QTest::newRow("a program renamed as a locomotive")
            << u"prog.lok"_s << program << ResString(IdsNotALocoFile);
        QTest::newRow("a text file as a plan")
            << u"text.gpl"_s << QByteArray("Gleisplan\n") << ResString(IdsNotAPlanFile);
        QTest::newRow("an empty locomotive") << u"empty.lok"_s << QByteArray() << ResString(IdsNotALocoFile);
        // The content is a valid plan, so only a check of the content against the file type can
        // refuse it.
        QTest::newRow("a plan renamed as a locomotive")
            << u"plan.lok"_s << PlanWithStartupPositions() << ResString(IdsNotALocoFile);
        QBuffer loco;
        loco.open(QIODevice::WriteOnly);
        QVERIFY(CLocoFile().Write(&loco, CLocoData()));
        QTest::newRow("a locomotive renamed as a plan")
            << u"lok.gpl"_s << loco.data() << ResString(IdsNotAPlanFile);
        QBuffer overlong;
        overlong.open(QIODevice::WriteOnly);
        // The file ends right after a name of 1048576 characters. The expected reason is the
        // name's length, not the missing rest, so the length has to be checked first.
        CArchiveWriter out(&overlong);
        out.WriteString(u"ZK3-LOCO"_s);
        out.WriteString(QString(1 << 20, u'n'));
        QTest::newRow("a locomotive named with 1 MB")
            << u"long.lok"_s << overlong.data()
            << ResString(IdsFileTextTooLong).arg(1 << 20).arg(CLocoData::kMaxNameLength);
    }
    // The only file named on the command line cannot be opened: the user reads
    // which file and why, no window opens, and the program ends at once with
    // a failure status.
    void foreignFilesRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = Put(dir, name, bytes);
        QVERIFY(!path.isEmpty());
        const QByteArray before = Bytes(path);
        // No simulator runs here; the settings keep the program on loopback.
        WriteServerSettings(u"127.0.0.1"_s, 1);

        QElapsedTimer timer;
        timer.start();
        CQuendrixApp app;
        // Run is used instead of InitInstance because the exit status is what is tested. The timer
        // started before the program was created, so the limit covers its whole life up to here.
        QCOMPARE(app.Run({path}), CQuendrixApp::kExitOpenFailed);
        QVERIFY2(timer.elapsed() < 10000, qPrintable(u"took %1 ms"_s.arg(timer.elapsed())));
        QCOMPARE(m_messages, QStringList{ResString(IdsOpenFailed).arg(path) + u'\n' +
                                         ResString(IdsUnexpectedFormat) + u'\n' + reason});
        QVERIFY(app.DocManager().Documents().empty());
        // Refusing a file must leave its bytes as they were.
        QCOMPARE(Bytes(path), before);
    }

    void unopenableFilesRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        // The system's own text for ENOENT is used, so the expected reason follows its wording and
        // language.
        QTest::newRow("missing") << u"fehlt.gpl"_s << qt_error_string(ENOENT);
        QTest::newRow("unknown type") << u"plan.txt"_s << ResString(IdsUnknownFileType);
    }
    void unopenableFilesRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // Only the .txt file is created, so that its type is the reason for refusal; "fehlt.gpl"
        // has to stay missing.
        if (name.endsWith(u".txt"))
            QVERIFY(!Put(dir, name, "text").isEmpty());
        WriteServerSettings(u"127.0.0.1"_s, 1);
        CQuendrixApp app;
        QCOMPARE(app.Run({path}), CQuendrixApp::kExitOpenFailed);
        QCOMPARE(m_messages, QStringList{ResString(IdsOpenFailed).arg(path) + u'\n' + reason});
    }

    // A locomotive's name with control characters, a "[*]" of its own and
    // the greatest length the file takes: titles show it once cut, with the
    // controls replaced, and the modified mark stays the window's own.
    void namesShownSafelyInTitles()
    {
        QTemporaryDir dir;
        CLocoData data;
        data.m_strName = u"Lok\x01\x1b[31m\nZwei\t[*]"_s;
        // The text above has 18 characters; the padding brings the name to exactly the greatest
        // length the file takes.
        data.m_strName += QString(CLocoData::kMaxNameLength - data.m_strName.size(), u'x');
        const QString path = dir.filePath(u"lok.lok"_s);
        QCOMPARE(CLocoFile().Write(path, data), CLocoFile::Status::Ok);
        WriteServerSettings(u"127.0.0.1"_s, 1);

        CQuendrixApp app;
        QVERIFY(app.InitInstance({path}));
        CDocument *document = app.DocManager().Documents().front();
        // GetTitle keeps the name raw; only GetShownTitle replaces and cuts.
        QTRY_COMPARE(document->GetTitle(), data.m_strName);
        // Each control character becomes one U+FFFD, so the start keeps its 18 characters. With
        // kShownTitleLength - 19 times "x" and the ellipsis, the whole is exactly
        // kShownTitleLength long.
        const QString shown = u"Lok\uFFFD\uFFFD[31m\uFFFDZwei\uFFFD[*]"_s +
                              QString(CDocument::kShownTitleLength - 19, u'x') + u'…';
        QCOMPARE(document->GetShownTitle(), shown);

        auto *child = qobject_cast<QMdiSubWindow *>(document->Views().constFirst()->Widget()->parentWidget());
        QVERIFY(child);
        // Qt takes "[*]" in a window title as the place of the modified mark and shows a doubled
        // one as plain text. The name's own is therefore doubled, and the single one at the end is
        // the window's.
        QString escaped = shown;
        escaped.replace(u"[*]"_s, u"[*][*]"_s);
        QCOMPARE(child->windowTitle(), escaped + u"[*]"_s);
        QVERIFY(!HasControlCharacter(app.MainFrame()->windowTitle()));
        QVERIFY(app.MainFrame()->windowTitle().size() < 120);
        app.DocManager().CloseAllDocuments();
        app.ExitInstance();
    }
};

// Supplies main() with the QApplication that must exist before a test creates a CQuendrixApp. The
// .moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestRefusedFiles)
#include "test_refusedfiles.moc"
