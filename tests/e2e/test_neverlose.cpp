// Nothing the user made is lost: every overwrite keeps the previous file as
// a backup, a file changed from outside is never overwritten unasked, a
// second program on the same file is told and opens it read-only, and after
// a crash (a program killed in the middle of editing) the next start offers
// the recovery copy. Real programs and real files in temporary folders.

#include "ProgramWindows.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/UserSettings.h"

#include "app/CDlgRecovery.h"
#include "docview/CChildFrame.h"
#include "docview/CRecoveryStore.h"
#include "fileio/FileAccess.h"
#include "locodoc/CLocoDoc.h"
#include "plandoc/CTrackDoc.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "settings/CSettingsStore.h"
#include "trackplan/CTrackPlanFile.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <csignal>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// The child that edits a plan until it is killed (see EditUntilKilled).
const char kEditChild[] = "QUENDRIX_TEST_EDIT_UNTIL_KILLED";

// A plan of `columns` x 4 cells with a straight track in its first cell.
QByteArray WritePlan(const QString &path, int columns)
{
    CTrackPlan plan;
    plan.NewPlan(columns, 4);
    plan.Place(0, 0, CreateTrackElement(KindStraight));
    if (!CTrackPlanFile::Save(plan, path))
        return {};
    QFile::remove(BackupPath(path));
    return FileBytes(path);
}

// A port on loopback nothing listens on: the program's connection fails at
// once and says so in its log only.
int RefusingPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void UseRefusingServer()
{
    OpenUserSettings()->clear();
    WriteServerSettings(u"127.0.0.1"_s, RefusingPort());
}

QString ProgramPath()
{
    return qEnvironmentVariable("QUENDRIX_BIN_DIR") + u"/quendrix"_s;
}

CChildFrame *FrameOf(CDocument *document)
{
    return qobject_cast<CChildFrame *>(document->Views().constFirst()->Widget()->parentWidget());
}

// Another program holding `path` open: the real program, until killed.
class OtherProgram
{
public:
    ~OtherProgram()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool Open(const QString &path)
    {
        m_process.start(ProgramPath(), {path});
        return m_process.waitForStarted() &&
               QTest::qWaitFor([&path] { return QFile::exists(CDocument::LockPath(path)); }, 30000);
    }
    void Kill()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
    }
    qint64 Pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

// The child's part of the crash test: the program on the plan, a track
// drawn in the track editor with the mouse, and once the recovery copy of
// that is stored ("copied" on standard output) more drawing and erasing
// until the parent kills it.
int EditUntilKilled(const QString &path)
{
    CQuendrixApp app;
    if (!app.InitInstance({path}))
        return 1;
    PlanWindow w = ActivePlanWindow(app);
    if (!w.view || !w.Choose(IdModeTrackEditor) || !w.Choose(IdToolCurve))
        return 2;
    w.Click(2, 1);
    QObject::connect(app.RecoveryStore(), &CRecoveryStore::CopyWritten, &app, [w] {
        std::cout << "copied" << std::endl;
        auto *busy = new QTimer(w.view);
        QObject::connect(busy, &QTimer::timeout, w.view, [w] {
            const bool empty = w.Plan().ElementAt(3, 3)->GetKind() == KindEmpty;
            w.frame->CommandAction(empty ? IdToolStraight : IdToolEmpty)->trigger();
            w.Click(3, 3);
        });
        busy->start(20);
    });
    return QApplication::exec();
}

} // namespace

class TestNeverLose : public QObject
{
    Q_OBJECT

    QStringList m_messages;
    QMessageBox::StandardButton m_answer = QMessageBox::Cancel;
    QTemporaryDir m_data;

    QStringList RecoveryFolders() const
    {
        return QDir(CRecoveryStore::Folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase()
    {
        // The user's data folder, shared with the programs started here.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        RecordMessageBoxes(m_messages, [this] { return m_answer; });
    }

    void init()
    {
        UseRefusingServer();
        QDir(CRecoveryStore::Folder()).removeRecursively();
        m_messages.clear();
        m_answer = QMessageBox::Cancel;
    }

    void backupBeforeEveryOverwrite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("onClose");
        QTest::newRow("plan, Ctrl+S") << u"plan.gpl"_s << false;
        QTest::newRow("plan, saved when its window closes") << u"plan.gpl"_s << true;
        QTest::newRow("locomotive, Ctrl+S") << u"lok.lok"_s << false;
    }
    // The file before the save is "name~" beside it; a second save keeps
    // the first save's file there (one generation).
    void backupBeforeEveryOverwrite()
    {
        QFETCH(QString, name);
        QFETCH(bool, onClose);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const bool plan = name.endsWith(u".gpl");
        const QByteArray original =
            plan ? WritePlan(path, 3)
                 : (CLocoFile().Write(path, CLocoData()) == CLocoFile::Status::Ok ? FileBytes(path)
                                                                                  : QByteArray());
        QVERIFY(!original.isEmpty());

        for (int round = 1; round <= 2; ++round) {
            const QByteArray before = FileBytes(path);
            CQuendrixApp app;
            QVERIFY(app.InitInstance({path}));
            CDocument *doc = app.DocManager().ActiveDocument();
            QVERIFY(doc);
            if (plan) {
                static_cast<CTrackDoc *>(doc)->Plan().NewPlan(3 + round, 4);
            } else {
                CLocoData data;
                data.m_strName = u"Runde %1"_s.arg(round);
                static_cast<CLocoDoc *>(doc)->SetData(data);
            }
            doc->SetModifiedFlag();
            if (onClose) {
                QVERIFY(FrameOf(doc)->close());
            } else {
                QTest::keyClick(app.MainFrame(), Qt::Key_S, Qt::ControlModifier);
                QVERIFY(!doc->IsModified());
            }
            QCOMPARE(m_messages, QStringList());
            QVERIFY(FileBytes(path) != before);
            QCOMPARE(FileBytes(BackupPath(path)), before);
        }
        QVERIFY(FileBytes(BackupPath(path)) != original);
    }

    // The tool's copy onto an existing file keeps that file as its backup.
    void toolCopyKeepsABackup()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath(u"in.gpl"_s);
        const QString out = dir.filePath(u"out.gpl"_s);
        WritePlan(in, 5);
        const QByteArray old = WritePlan(out, 2);
        QProcess tool;
        tool.start(qEnvironmentVariable("QUENDRIX_BIN_DIR") + u"/quendrix-tool"_s, {u"copy"_s, in, out});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(FileBytes(out), FileBytes(in));
        QCOMPARE(FileBytes(BackupPath(out)), old);
    }

    void saveAsksWhenTheFileChangedOutside_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("overwrite") << int(QMessageBox::Yes);
        QTest::newRow("save under another name") << int(QMessageBox::No);
        QTest::newRow("cancel") << int(QMessageBox::Cancel);
    }
    // Another program replaced the file while the plan held changes: Ctrl+S
    // asks, and does what the user chose.
    void saveAsksWhenTheFileChangedOutside()
    {
        QFETCH(int, answer);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"plan.gpl"_s);
        const QString other = dir.filePath(u"anders.gpl"_s);
        WritePlan(path, 3);
        CQuendrixApp app;
        QVERIFY(app.InitInstance({path}));
        auto *doc = static_cast<CTrackDoc *>(app.DocManager().ActiveDocument());
        doc->Plan().NewPlan(9, 9);
        doc->SetModifiedFlag();
        const QByteArray outside = WritePlan(path, 7);

        m_answer = QMessageBox::StandardButton(answer);
        if (answer == QMessageBox::No) {
            AnswerWhenShown<QFileDialog>([other](QFileDialog *dialog) {
                dialog->selectFile(other);
                static_cast<QDialog *>(dialog)->accept();
            });
        }
        QTest::keyClick(app.MainFrame(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_messages, QStringList{ResString(IdsChangedOutside).arg(path)});
        QVERIFY(m_messages.constFirst().startsWith(u"Die Datei wurde außerhalb von Quendrix geändert"));
        switch (answer) {
        case QMessageBox::Yes:
            QVERIFY(!doc->IsModified());
            QCOMPARE(FileBytes(BackupPath(path)), outside);
            QVERIFY(FileBytes(path) != outside);
            break;
        case QMessageBox::No:
            QVERIFY(!doc->IsModified());
            QCOMPARE(doc->GetPathName(), other);
            QCOMPARE(FileBytes(path), outside);
            break;
        default:
            QVERIFY(doc->IsModified());
            QCOMPARE(FileBytes(path), outside);
            QVERIFY(!QFile::exists(BackupPath(path)));
        }
        // Overwritten or not, the user has decided: the next save asks no more.
        m_messages.clear();
        doc->SetModifiedFlag();
        m_answer = QMessageBox::Cancel;
        QTest::keyClick(app.MainFrame(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_messages.size(), answer == QMessageBox::Cancel ? 1 : 0);
    }

    // The automatic save on close never overwrites a file changed from
    // outside: the plan goes beside it under a free name, as the log says.
    void saveOnCloseGoesBesideAChangedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"plan.gpl"_s);
        WritePlan(path, 3);
        QFile taken(dir.filePath(u"plan (1).gpl"_s));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        CQuendrixApp app;
        QVERIFY(app.InitInstance({path}));
        auto *doc = static_cast<CTrackDoc *>(app.DocManager().ActiveDocument());
        doc->Plan().NewPlan(9, 9);
        doc->SetModifiedFlag();
        const QByteArray outside = WritePlan(path, 7);

        QVERIFY(FrameOf(doc)->close());
        QCOMPARE(m_messages, QStringList());
        const QString beside = dir.filePath(u"plan (2).gpl"_s);
        QCOMPARE(FileBytes(path), outside);
        CTrackPlan saved;
        QVERIFY(CTrackPlanFile::Load(beside, saved));
        QCOMPARE(saved.Columns(), 9);
        QTRY_VERIFY(
            Rows(app.LogBar(), CLogBar::System).contains(ResString(IdsSavedBesideChanged).arg(beside, path)));
    }

    // An unmodified plan whose file changes offers to read it again in a bar
    // of its window, without a message box; our own saves never do.
    void reloadBarAfterAChangeOutside()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"plan.gpl"_s);
        WritePlan(path, 3);
        CQuendrixApp app;
        QVERIFY(app.InitInstance({path}));
        auto *doc = static_cast<CTrackDoc *>(app.DocManager().ActiveDocument());
        CChildFrame *frame = FrameOf(doc);
        const auto barShown = [frame] { return frame->ReloadBar() && frame->ReloadBar()->isVisible(); };

        doc->Plan().NewPlan(4, 4);
        doc->SetModifiedFlag();
        QTest::keyClick(app.MainFrame(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!doc->IsModified());
        QTest::qWait(300);
        QVERIFY(!barShown());

        WritePlan(path, 7);
        QTRY_VERIFY(barShown());
        QCOMPARE(m_messages, QStringList());
        auto *reload = frame->ReloadBar()->findChild<QPushButton *>();
        QCOMPARE(reload->text(), ResString(IdsReloadBarReload));
        reload->click();
        QCOMPARE(doc->Plan().Columns(), 7);
        QVERIFY(!doc->IsModified());
        QVERIFY(!barShown());
        QCOMPARE(doc->Plan().ElementAt(0, 0)->GetKind(), int(KindStraight));
    }

    void secondProgramIsToldAndOpensReadOnly_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("read-only") << int(QMessageBox::Yes);
        QTest::newRow("user insists") << int(QMessageBox::No);
        QTest::newRow("not opened") << int(QMessageBox::Cancel);
    }
    // The real program has the plan open; this one is told by whom and opens
    // it read-only (Save then asks for a new name), or as the user insists.
    void secondProgramIsToldAndOpensReadOnly()
    {
        QFETCH(int, answer);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"plan.gpl"_s);
        const QString copy = dir.filePath(u"kopie.gpl"_s);
        const QByteArray original = WritePlan(path, 3);
        OtherProgram first;
        QVERIFY(first.Open(path));

        m_answer = QMessageBox::StandardButton(answer);
        CQuendrixApp app;
        QCOMPARE(app.InitInstance({path}), answer != QMessageBox::Cancel);
        const QString owner = ResString(IdsLockOwner).arg(first.Pid()).arg(QSysInfo::machineHostName());
        QCOMPARE(m_messages, QStringList{ResString(IdsLockedElsewhere).arg(path, owner)});
        CDocument *doc = app.DocManager().ActiveDocument();
        if (answer == QMessageBox::Cancel) {
            QVERIFY(!doc);
            return;
        }
        QCOMPARE(doc->IsReadOnly(), answer == QMessageBox::Yes);
        QCOMPARE(FrameOf(doc)->windowTitle().contains(u"(schreibgeschützt)"), answer == QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            static_cast<CTrackDoc *>(doc)->Plan().NewPlan(5, 5);
            doc->SetModifiedFlag();
            AnswerWhenShown<QFileDialog>([copy](QFileDialog *dialog) {
                dialog->selectFile(copy);
                static_cast<QDialog *>(dialog)->accept();
            });
            QTest::keyClick(app.MainFrame(), Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(doc->GetPathName(), copy);
            QCOMPARE(FileBytes(path), original);
        }
    }

    // The owner of a lock was killed: the next program takes the lock over
    // without a word.
    void staleLockIsTakenOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"plan.gpl"_s);
        WritePlan(path, 3);
        OtherProgram gone;
        QVERIFY(gone.Open(path));
        gone.Kill();
        QVERIFY(QFile::exists(CDocument::LockPath(path)));

        CQuendrixApp app;
        QVERIFY(app.InitInstance({path}));
        QCOMPARE(m_messages, QStringList());
        QVERIFY(!app.DocManager().ActiveDocument()->IsReadOnly());
        QLockFile lock(CDocument::LockPath(path));
        qint64 pid = 0;
        QString host;
        QString program;
        QVERIFY(lock.getLockInfo(&pid, &host, &program));
        QCOMPARE(pid, QCoreApplication::applicationPid());
    }

    // Opening a file that is open already brings its window to the front
    // instead of opening it twice.
    void openingAnOpenFileBringsItsWindowToTheFront()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(u"eins.gpl"_s);
        const QString second = dir.filePath(u"zwei.gpl"_s);
        WritePlan(first, 3);
        WritePlan(second, 3);
        CQuendrixApp app;
        QVERIFY(app.InitInstance({first, second}));
        CDocument *one = app.DocManager().Documents().front();
        QCOMPARE(app.DocManager().ActiveDocument()->GetPathName(), second);
        QCOMPARE(app.OpenDocumentFile(QDir(dir.path()).filePath(u"./eins.gpl"_s)), one);
        QCOMPARE(app.DocManager().Documents().size(), size_t(2));
        QCOMPARE(app.DocManager().ActiveDocument(), one);
        QCOMPARE(m_messages, QStringList());
    }

    // "Leer" in the track editor shows itself: an eraser cursor over the
    // plan and a tip for the status bar. An erase stays one undo step.
    void eraserShowsItself()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"plan.gpl"_s);
        WritePlan(path, 3);
        CQuendrixApp app;
        QVERIFY(app.InitInstance({path}));
        PlanWindow w = ActivePlanWindow(app);
        QWidget *plan = w.view->viewport();
        const auto eraserShown = [plan] {
            return plan->cursor().shape() == Qt::BitmapCursor &&
                   plan->statusTip() == ResString(IdsEraserActive);
        };
        QVERIFY(!eraserShown());
        QVERIFY(w.Choose(IdModeTrackEditor));
        QVERIFY(w.Choose(IdToolEmpty));
        QVERIFY(eraserShown());
        QVERIFY(w.Choose(IdToolStraight));
        QCOMPARE(plan->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(plan->statusTip(), QString());
        QVERIFY(w.Choose(IdToolEmpty));
        QVERIFY(w.Choose(IdModeOperation));
        QVERIFY(!eraserShown());
        QVERIFY(w.Choose(IdModeTrackEditor));
        QVERIFY(eraserShown());

        QUndoStack &undo = w.view->Document()->UndoStack();
        const int steps = undo.count();
        w.Click(0, 0);
        QCOMPARE(w.At(0, 0)->GetKind(), int(KindEmpty));
        QCOMPARE(undo.count(), steps + 1);
        undo.undo();
        QCOMPARE(w.At(0, 0)->GetKind(), int(KindStraight));
    }

    // The recovery copy goes when the plan is saved and when it is closed
    // without saving. (The second copy comes no sooner than 30 s after the
    // first.)
    void recoveryCopyGoesOnSaveAndOnClose()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"plan.gpl"_s);
        WritePlan(path, 3);
        CQuendrixApp app;
        QVERIFY(app.InitInstance({path}));
        const QString session = app.RecoveryStore()->SessionFolder();
        auto *doc = static_cast<CTrackDoc *>(app.DocManager().ActiveDocument());
        QSignalSpy written(app.RecoveryStore(), &CRecoveryStore::CopyWritten);
        const auto copyAfterAChange = [&] {
            doc->Plan().NewPlan(6, 6);
            doc->SetModifiedFlag();
            return written.wait(int(CRecoveryStore::kInterval.count()) + 10000) &&
                   QFile::exists(written.takeFirst().at(0).toString());
        };
        QVERIFY(copyAfterAChange());
        QTest::keyClick(app.MainFrame(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(FilesIn(session), QStringList{u"lock"_s});

        app.Store().Open()->setValue(u"Settings/TrackAutoSave"_s, 0);
        app.LoadSettings();
        QVERIFY(copyAfterAChange());
        m_answer = QMessageBox::No;
        QVERIFY(FrameOf(doc)->close());
        QTRY_COMPARE(FilesIn(session), QStringList{u"lock"_s});
    }

    // The program is killed in the middle of editing; the next start lists
    // its recovery copy with its time and restores it as a modified plan
    // under its path. The file itself is as it was.
    void crashLeavesACopyThatTheNextStartRestores()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Strecke.gpl"_s);
        const QByteArray original = WritePlan(path, 6);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kEditChild), path);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        const auto stop = qScopeGuard([&child] {
            child.kill();
            child.waitForFinished();
        });
        QVERIFY(child.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("copied"), 60000);
        QTest::qWait(200); // in the middle of more drawing and erasing
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(RecoveryFolders().size(), 1);

        QStringList listed;
        AnswerWhenShown<CDlgRecovery>([&listed](CDlgRecovery *dialog) {
            for (int row = 0; row < dialog->List()->count(); ++row)
                listed.append(dialog->List()->item(row)->text());
            dialog->accept();
        });
        CQuendrixApp app;
        QVERIFY(app.InitInstance({}));
        QCOMPARE(listed.size(), 1);
        QVERIFY2(listed[0].startsWith(
                     u"Strecke – %1 (Stand %2."_s.arg(path, QDate::currentDate().toString(u"dd"_s))),
                 qPrintable(listed[0]));
        QCOMPARE(m_messages, QStringList()); // the dead program's lock is taken over
        QCOMPARE(app.DocManager().Documents().size(), size_t(1));
        auto *doc = static_cast<CTrackDoc *>(app.DocManager().Documents().front());
        QCOMPARE(doc->GetPathName(), path);
        QVERIFY(doc->IsModified());
        QVERIFY(!doc->IsReadOnly());
        QCOMPARE(doc->Plan().ElementAt(2, 1)->GetKind(), int(KindCurve));
        QCOMPARE(FileBytes(path), original);
        // Only this program's folder is left.
        QCOMPARE(RecoveryFolders(), QStringList{QFileInfo(app.RecoveryStore()->SessionFolder()).fileName()});
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(kEditChild))
        return EditUntilKilled(qEnvironmentVariable(kEditChild));
    TestNeverLose test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_neverlose.moc"
