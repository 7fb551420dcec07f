// Saving onto a real file system that is full: a 64 KiB tmpfs mounted on a
// temporary directory for each case (skipped where the test may not mount).
// The program through its main frame and the tool must keep the old file,
// say why, and the program must keep the changes. And the file size limit
// of the process is an ordinary write error, not a signal that ends it.

#include "tests/support/MessageBoxes.h"
#include "tests/support/RecordingContext.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/UserSettings.h"

#include "app/CControlApp.h"
#include "app/CMainFrame.h"
#include "docview/CDocTemplate.h"
#include "docview/CView.h"
#include "fileio/FileAccess.h"
#include "loco/LocoDocTemplate.h"
#include "locodoc/CLocoDoc.h"
#include "locomotive/CLocoFile.h"
#include "plandoc/CTrackDoc.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlanFile.h"
#include "trackview/TrackDocTemplate.h"

#include <QMdiSubWindow>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <sys/mount.h>

using namespace Qt::StringLiterals;

namespace {

// The shell with both document types; its server refuses.
class FilesApp : public CControlApp
{
protected:
    void RegisterTemplates() override
    {
        DocManager().AddDocTemplate(MakeTrackDocTemplate());
        DocManager().AddDocTemplate(MakeLocoDocTemplate());
    }
};

// A 64 KiB tmpfs on a temporary directory while the object lives.
class TinyDisk
{
public:
    TinyDisk()
    {
        if (::mount("tmpfs", Native(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0)
            m_mounted = true;
        else
            m_why = u"cannot mount a tmpfs for the test: %1"_s.arg(qt_error_string(errno));
    }
    ~TinyDisk()
    {
        if (m_mounted)
            ::umount2(Native(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk &) = delete;
    TinyDisk &operator=(const TinyDisk &) = delete;

    bool Mounted() const { return m_mounted; }
    const QString &Why() const { return m_why; }
    QString Dir() const { return m_dir.path(); }
    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // Fills the disk up, then frees `leave` bytes again.
    bool Fill(qint64 leave) const
    {
        QFile filler(Path(u"filler"_s));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) > 0) {
        }
        return ::ftruncate(filler.handle(), filler.size() - leave) == 0;
    }

private:
    const char *Native() const
    {
        m_native = QFile::encodeName(m_dir.path());
        return m_native.constData();
    }

    QTemporaryDir m_dir;
    mutable QByteArray m_native;
    bool m_mounted = false;
    QString m_why;
};

QString Tool()
{
    return qEnvironmentVariable("QUENDRIX_BIN_DIR") + u"/quendrix-tool"_s;
}

// A plan of `columns` x 20 straight tiles.
void WritePlan(const QString &path, int columns)
{
    CTrackPlan plan;
    plan.NewPlan(columns, 20);
    for (int c = 0; c < columns; ++c)
        plan.Place(c, 0, CreateTrackElement(KindStraight));
    QVERIFY(CTrackPlanFile::Save(plan, path));
}

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT

    QStringList m_messages;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        RecordMessageBoxes(m_messages, [] { return QMessageBox::Cancel; });
    }

    // A small file fits in a write buffer, so that the disk's refusal comes
    // only when the file is closed; a large one meets it while writing.
    void saveWithCtrlS_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("large");
        QTest::addColumn<qint64>("leave");
        QTest::newRow("small plan, disk full") << u"plan.gpl"_s << false << qint64(0);
        QTest::newRow("large plan, disk fills during the save") << u"plan.gpl"_s << true << qint64(8192);
        QTest::newRow("small locomotive, disk full") << u"lok.lok"_s << false << qint64(0);
        QTest::newRow("large locomotive, disk fills during the save") << u"lok.lok"_s << true << qint64(4096);
    }
    // Ctrl+S in the main frame onto a full disk: the old file stays byte for
    // byte, the user reads why, the window keeps its "*", and closing asks.
    void saveWithCtrlS()
    {
        QFETCH(QString, name);
        QFETCH(bool, large);
        QFETCH(qint64, leave);
        TinyDisk disk;
        if (!disk.Mounted())
            QSKIP(qPrintable(disk.Why()));
        const QString path = disk.Path(name);
        const bool plan = name.endsWith(u".gpl");
        if (plan)
            WritePlan(path, 2);
        else
            QCOMPARE(CLocoFile().Write(path, CLocoData()), CLocoFile::Status::Ok);
        const QByteArray old = FileBytes(path);

        const auto settings = OpenUserSettings();
        settings->setValue(u"Settings/ServerName"_s, u"127.0.0.1"_s);
        settings->setValue(u"Settings/PortNumber"_s, 1);
        FilesApp app;
        RecordingSink sink;
        app.SetCommandSink(&sink);
        QVERIFY(app.InitInstance({path}));
        const auto closeAll = qScopeGuard([&app] { app.DocManager().CloseAllDocuments(); });
        CMainFrame &frame = *app.MainFrame();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        CDocument *doc = app.DocManager().ActiveDocument();
        QVERIFY(doc);
        if (plan) {
            static_cast<CTrackDoc *>(doc)->Plan().NewPlan(large ? 300 : 5, large ? 60 : 5);
        } else {
            CLocoData data;
            data.m_strName = QString(20, u'x');
            if (large) { // its texts at their limits: more than the room left
                data.m_strPicture = QString(CLocoData::kMaxPictureLength, u'p');
                data.m_strFunctionName.fill(QString(CLocoData::kMaxNameLength, u'f'));
            }
            static_cast<CLocoDoc *>(doc)->SetData(data);
        }
        doc->SetModifiedFlag();
        QVERIFY(disk.Fill(leave));

        m_messages.clear();
        QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_messages, QStringList{ResString(IdsSaveFailed).arg(path) + QLatin1Char('\n') +
                                         qt_error_string(ENOSPC)});
        QCOMPARE(FileBytes(path), old);
        QCOMPARE(FilesIn(disk.Dir()), (QStringList{u"."_s + name + u".lock"_s, u"filler"_s, name}));
        QVERIFY(doc->IsModified());
        auto *child = qobject_cast<QMdiSubWindow *>(doc->Views().constFirst()->Widget()->parentWidget());
        QVERIFY(child);
        QVERIFY(child->isWindowModified());

        // Closing asks (a plan with auto save first tries to save again).
        m_messages.clear();
        QVERIFY(!child->close());
        QVERIFY(m_messages.endsWith(ResString(IdsSaveChanges).arg(doc->GetTitle())));
        QCOMPARE(m_messages.size(), plan ? 2 : 1);
        QCOMPARE(FileBytes(path), old);
    }

    // The new plan fits on the disk, the backup of the old one does not: the
    // save fails with the system's reason, and the plan, its earlier backup
    // and the disk are as they were.
    void backupOntoAFullDisk()
    {
        TinyDisk disk;
        if (!disk.Mounted())
            QSKIP(qPrintable(disk.Why()));
        const QString path = disk.Path(u"plan.gpl"_s);
        WritePlan(path, 200);
        const QByteArray old = FileBytes(path);
        QVERIFY(old.size() > 8192);
        QFile earlier(BackupPath(path));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier backup");
        earlier.close();

        QTcpServer probe; // a port on loopback nothing listens on once it is closed
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const auto settings = OpenUserSettings();
        settings->setValue(u"Settings/ServerName"_s, u"127.0.0.1"_s);
        settings->setValue(u"Settings/PortNumber"_s, probe.serverPort());
        probe.close();
        FilesApp app;
        RecordingSink sink;
        app.SetCommandSink(&sink);
        QVERIFY(app.InitInstance({path}));
        const auto closeAll = qScopeGuard([&app] { app.DocManager().CloseAllDocuments(); });
        auto *doc = static_cast<CTrackDoc *>(app.DocManager().ActiveDocument());
        doc->Plan().NewPlan(5, 5);
        doc->SetModifiedFlag();
        QVERIFY(disk.Fill(4096));

        m_messages.clear();
        QTest::keyClick(app.MainFrame(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_messages, QStringList{ResString(IdsSaveFailed).arg(path) + QLatin1Char('\n') +
                                         qt_error_string(ENOSPC)});
        QCOMPARE(FileBytes(path), old);
        QCOMPARE(FileBytes(BackupPath(path)), QByteArray("earlier backup"));
        QCOMPARE(FilesIn(disk.Dir()),
                 (QStringList{u".plan.gpl.lock"_s, u"filler"_s, u"plan.gpl"_s, u"plan.gpl~"_s}));
        QVERIFY(doc->IsModified());
    }

    void toolOntoAFullDisk_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qint64>("leave");
        QTest::newRow("copy a small plan, disk full") << u"copy"_s << u"out.gpl"_s << 5 << qint64(0);
        QTest::newRow("copy a large plan, disk fills during the save")
            << u"copy"_s << u"out.gpl"_s << 1000 << qint64(8192);
        QTest::newRow("export a small plan, disk full") << u"export"_s << u"out.xml"_s << 5 << qint64(0);
        QTest::newRow("export a large plan, disk fills during the save")
            << u"export"_s << u"out.xml"_s << 1000 << qint64(8192);
    }
    // The tool exits 2 with the system's reason; the old output stays.
    void toolOntoAFullDisk()
    {
        QFETCH(QString, command);
        QFETCH(QString, output);
        QFETCH(int, columns);
        QFETCH(qint64, leave);
        TinyDisk disk;
        if (!disk.Mounted())
            QSKIP(qPrintable(disk.Why()));
        QTemporaryDir source;
        const QString in = source.filePath(u"in.gpl"_s);
        WritePlan(in, columns);
        const QString out = disk.Path(output);
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous output");
        old.close();
        QVERIFY(disk.Fill(leave));

        QProcess tool;
        tool.start(Tool(), {command, in, out});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(tool.readAllStandardError()),
                 u"quendrix-tool: %1: %2\n"_s.arg(out, qt_error_string(ENOSPC)));
        QCOMPARE(FileBytes(out), QByteArray("previous output"));
        QCOMPARE(FilesIn(disk.Dir()), (QStringList{u"filler"_s, output}));
    }

    // The program ignores the signal of the file size limit from its start.
    void programIgnoresTheFileSizeSignal()
    {
        QProcess program;
        program.start(qEnvironmentVariable("QUENDRIX_BIN_DIR") + u"/quendrix"_s);
        QVERIFY(program.waitForStarted());
        const auto stop = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished();
        });
        const QString status = u"/proc/%1/status"_s.arg(program.processId());
        const auto ignored = [&status] {
            QFile file(status);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (line.startsWith("SigIgn:"))
                    return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGXFSZ - 1)) & 1) != 0;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(ignored(), 20000);
    }
};

QTEST_MAIN(TestFullDisk)
#include "test_fulldisk.moc"
