/*
 * Tests the life of a track plan document: creating, opening, saving, exporting and closing it.
 * Some tests go through a real CControlApp with its document manager, whose message boxes are
 * recorded in m_messages and whose commands land in m_sink. Others use a ViewFixture, which
 * records messages in its own context and lets a test set the answers. Modal dialogs are answered
 * by a zero timer started before the call that opens them. The save tests compare the bytes on
 * disk, the document's path and its modified flag after success, failure and cancel.
 */
#include "TrackViewFixture.h"
#include "tests/support/SaveFaults.h"
#include "tests/support/SpecialFiles.h"

#include "app/CControlApp.h"
#include "dialogs/CDlgNewPlan.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "tests/support/MessageBoxes.h"
#include "trackplan/CTrackPlanFile.h"
#include "trackview/CPlanDialogs.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Answers the next save dialog with `path` (nothing: cancel) and records
// the file types it offered.
void AnswerSaveDialog(const QString &path, QStringList *filters)
{
    // Call this before the save. The save blocks in the dialog's own event loop, and that loop
    // fires the timer. The path is copied, but filters is a bare pointer and has to live until the
    // dialog is closed.
    QTimer::singleShot(0, [path, filters] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        *filters = dialog->nameFilters();
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // Checks first that the user would be asked before a file is replaced; only then is the
        // question switched off for the test.
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // The question whether to replace a file would block the test.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        // QFileDialog makes accept() protected, while it is public in QDialog, so the call goes
        // through the base class.
        static_cast<QDialog *>(dialog)->accept();
    });
}

// A save that leaves half a file behind and fails.
class PartialSaveDoc : public CTrackDoc
{
public:
    using CTrackDoc::CTrackDoc;

protected:
    bool SaveToFile(const QString &path, QString &reason) override
    {
        // The file is closed on return, so the bytes are on disk by the time the caller learns of
        // the failure.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("\x07ZK2-GPL\x03");
        reason = QStringLiteral("Halb geschrieben");
        return false;
    }
};

} // namespace

class TestTrackDoc : public QObject
{
    Q_OBJECT

    QStringList m_messages;
    // Read anew for each message box, so a test can change the answer while it runs.
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
    std::unique_ptr<CControlApp> m_app;
    // As a later member it is destroyed before m_app, which holds a pointer to it; cleanupTestCase
    // therefore ends the app first.
    RecordingSink m_sink;
    CDocTemplate *m_template = nullptr;

private slots:
    void initTestCase()
    {
        // Has to come before the app is built, so that it does not work with the user's own paths.
        QStandardPaths::setTestModeEnabled(true);
        RecordMessageBoxes(m_messages, [this] { return m_answer; });
        m_app = std::make_unique<CControlApp>();
        m_app->SetCommandSink(&m_sink);
        m_template = m_app->DocManager().AddDocTemplate(MakeTrackDocTemplate());
    }
    void cleanupTestCase()
    {
        m_app->DocManager().CloseAllDocuments();
        m_app.reset();
    }
    // Runs before each test and each data row, so that messages and commands of an earlier one do
    // not count.
    void init()
    {
        m_messages.clear();
        m_sink.lines.clear();
        m_answer = QMessageBox::Ok;
    }

    void newPlanAsksForNameAndSize()
    {
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<CDlgNewPlan *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->NameEdit()->setText(QStringLiteral("Bahnhof"));
            // The rows are left alone, so the 10 expected below is the value the dialog starts
            // with.
            dialog->ColumnsEdit()->setText(QStringLiteral("12"));
            dialog->accept();
        });
        CDocument *doc = m_app->DocManager().NewDocument(m_template);
        QVERIFY(doc);
        QCOMPARE(doc->GetTitle(), QStringLiteral("Bahnhof"));
        auto *plan = &static_cast<CTrackDoc *>(doc)->Plan();
        QCOMPARE(plan->Columns(), 12);
        QCOMPARE(plan->Rows(), 10);
        QVERIFY(!doc->IsModified());
        m_app->DocManager().CloseDocument(doc);

        // Closing the dialog counts as cancel: no document comes back and none stays in the
        // manager.
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        QVERIFY(!m_app->DocManager().NewDocument(m_template));
        QVERIFY(m_app->DocManager().Documents().empty());
    }

    // Opening sends the start-up positions while reading, then asks for the
    // state of every block's contact.
    void openingSendsStartupAndPollsBlocks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Bahnhof.Nord.gpl"));
        {
            // The inner scope ends the plan once it is saved; the document opened below reads
            // everything from the file.
            CTrackPlan plan;
            plan.NewPlan(3, 2);
            auto *t = static_cast<CTrackTurnout *>(plan.Place(1, 0, CreateTrackElement(KindTurnout)));
            t->Manual = 0;
            t->Number = 6;
            t->Default = 1;
            plan.FeedbackBlocks().Add(4, QString(), {t});
            // A block without any element has to be polled as well.
            plan.FeedbackBlocks().Add(9, QString(), {});
            QVERIFY(CTrackPlanFile::Save(plan, path));
        }
        CDocument *doc = m_app->OpenDocumentFile(path);
        QVERIFY(doc);
        // Only the last extension is dropped from the title; the dot within the name stays.
        QCOMPARE(doc->GetTitle(), QStringLiteral("Bahnhof.Nord"));
        // The line carries the turnout's number 6 and default 1. It comes first because it is sent
        // while the file is still being read. value(0) gives an empty string if nothing was sent,
        // so the comparison fails without a crash.
        QCOMPARE(m_sink.lines.value(0), QStringLiteral("SET GA M 6 1 1 50"));
        QStringList polls = m_sink.lines.mid(1);
        // The order of the polls does not matter, so they are sorted before the comparison.
        polls.sort();
        QCOMPARE(polls, (QStringList{QStringLiteral("GET FB PS 4"), QStringLiteral("GET FB PS 9")}));
        QCOMPARE(static_cast<CTrackDoc *>(doc)->Plan().EditMode(), uint16_t(ModeOperation));
        m_app->DocManager().CloseDocument(doc);
    }

    void badFileLeavesNoDocument()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kaputt.gpl"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file ends right after its beginning, so reading fails as truncated. The message then
        // has three lines: what failed, the wrong format and the detail.
        file.write("\x07ZK2-GPL\x05");
        file.close();
        QVERIFY(!m_app->OpenDocumentFile(path));
        QCOMPARE(m_messages,
                 QStringList{ResString(IdsOpenFailed).arg(path) + u'\n' + ResString(IdsUnexpectedFormat) +
                             u'\n' + ResString(IdsFileTruncated)});
        QVERIFY(m_app->DocManager().Documents().empty());
    }

    void saveAsChoosesTheFormatByExtension()
    {
        QTemporaryDir dir;
        ViewFixture f(3, 2);
        const QString gpl = dir.filePath(QStringLiteral("gespeichert.gpl"));
        QVERIFY(f.doc->DoSave(gpl));
        // Created after the first save, so that save is not counted.
        QSignalSpy recent(f.doc, &CDocument::PathAdded);
        QStringList filters;
        const QString xml = dir.filePath(QStringLiteral("plan.xml"));
        AnswerSaveDialog(xml, &filters);
        QVERIFY(f.doc->OnCommand(IdFileSaveAs));
        QCOMPARE(filters,
                 (QStringList{QStringLiteral("Gleispläne (*.gpl)"), QStringLiteral("XML-Datei (*.xml)"),
                              QStringLiteral("Alle Dateien (*.*)")}));
        QVERIFY(FileBytes(xml).startsWith("<?xml"));
        // Writing XML is an export: path, title and the list of recent files stay with the .gpl
        // file.
        QCOMPARE(f.doc->GetPathName(), gpl);
        QCOMPARE(f.doc->GetTitle(), QStringLiteral("gespeichert"));
        QVERIFY(!f.doc->IsModified());
        QCOMPARE(recent.count(), 0);

        // An export leaves the plan's own file the target of the next save,
        // and a modified plan modified.
        f.Plan().Place(0, 0, CreateTrackElement(KindStraight));
        // Place works directly on the plan, past the document, so the flag is set by hand.
        f.doc->SetModifiedFlag(true);
        AnswerSaveDialog(xml, &filters);
        QVERIFY(f.doc->OnCommand(IdFileSaveAs));
        QVERIFY(f.doc->IsModified());
        // The second export replaced the first, which had no track in it yet.
        QVERIFY(FileBytes(xml).contains("<Track Type=\"1\" X=\"0\" Y=\"0\">"));
        QVERIFY(f.doc->DoFileSave());
        QVERIFY(FileBytes(gpl).startsWith("\x07ZK2-GPL"));
        QVERIFY(!FileBytes(gpl).contains("<?xml"));
        // Only the save to the plan's own file reported a path; the two exports did not.
        QCOMPARE(recent.count(), 1);

        // The extension is compared with its case: "plan.XML" gets the plan format and, unlike an
        // export, becomes the document's path.
        const QString capitals = dir.filePath(QStringLiteral("plan.XML"));
        AnswerSaveDialog(capitals, &filters);
        f.doc->OnCommand(IdFileSaveAs);
        QVERIFY(FileBytes(capitals).startsWith("\x07ZK2-GPL"));

        QCOMPARE(f.doc->GetPathName(), capitals);

        // Cancel keeps everything.
        AnswerSaveDialog(QString(), &filters);
        f.doc->OnCommand(IdFileSaveAs);
        QCOMPARE(f.doc->GetPathName(), capitals);
        QVERIFY(f.context.messages.isEmpty());
    }

    void failedSaveAsKeepsTheOldPath()
    {
        QTemporaryDir dir;
        ViewFixture f(3, 2);
        const QString good = dir.filePath(QStringLiteral("gut.gpl"));
        QVERIFY(f.doc->DoSave(good));
        QStringList filters;
        // The folder "fehlt" does not exist, so the file cannot be created.
        const QString bad = dir.filePath(QStringLiteral("fehlt/plan.gpl"));
        AnswerSaveDialog(bad, &filters);
        f.doc->OnCommand(IdFileSaveAs);
        QCOMPARE(f.context.messages.size(), 1);
        // Only the beginning is compared, because the reason after the line break is not fixed by
        // this test.
        QVERIFY(f.context.messages[0].startsWith(ResString(IdsSaveFailed).arg(bad) + QLatin1Char('\n')));
        QCOMPARE(f.doc->GetPathName(), good);
        QVERIFY(!QFile::exists(bad));
    }

    // The half-written file of a failed Save As goes; a file that was there
    // before stays as it was.
    void failedSaveAsRemovesOnlyWhatItWrote()
    {
        QTemporaryDir dir;
        // This document gets the real dialogs instead of the fixture's context, so its message
        // arrives in m_messages.
        PartialSaveDoc doc(m_template, std::make_shared<CPlanDialogs>());
        doc.Plan().NewPlan(2, 2);
        QStringList filters;
        const QString fresh = dir.filePath(QStringLiteral("neu.gpl"));
        AnswerSaveDialog(fresh, &filters);
        // An empty path makes DoSave ask for one, which the prepared answer supplies.
        QVERIFY(!doc.DoSave(QString()));
        QVERIFY(!QFile::exists(fresh));
        QCOMPARE(m_messages,
                 QStringList{ResString(IdsSaveFailed).arg(fresh) + QStringLiteral("\nHalb geschrieben")});

        const QString old = dir.filePath(QStringLiteral("alt.gpl"));
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("previous plan");
        file.close();
        AnswerSaveDialog(old, &filters);
        // The override has already replaced the contents at this point. What counts is that the
        // clean-up leaves a file in place that existed before the save.
        QVERIFY(!doc.DoSave(QString()));
        QVERIFY(doc.GetPathName().isEmpty());
        QVERIFY(QFile::exists(old));
    }

    void autoSaveOnClose_data()
    {
        QTest::addColumn<int>("autoSave");
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("saved");
        // Auto save writes without asking only if the plan has a file and is modified. Without a
        // file it has to ask even when switched on.
        QTest::newRow("on, named, modified") << 1 << true << true << false << true;
        QTest::newRow("on, unmodified") << 1 << true << false << false << false;
        QTest::newRow("on, unnamed") << 1 << false << true << true << false;
        QTest::newRow("off, named") << 0 << true << true << true << false;
    }

    void autoSaveOnClose()
    {
        QFETCH(int, autoSave);
        QFETCH(bool, named);
        QFETCH(bool, modified);
        QFETCH(bool, asked);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.gpl"));
        ViewFixture f(2, 2);
        f.context.ChangeSettings([autoSave](CAppSettings &values) { values.trackAutoSave = autoSave != 0; });
        // "No" lets the closing go on without saving, so SaveModified is true in every row.
        f.context.answer = [](const QString &, QMessageBox::StandardButtons) { return QMessageBox::No; };
        if (named)
            QVERIFY(f.doc->DoSave(path));
        const QByteArray before = FileBytes(path);
        // The curve is placed in each row, so any save would change the bytes. In the unmodified
        // row they stay the same because the flag is cleared, not because the plan is equal.
        f.Plan().Place(0, 0, CreateTrackElement(KindCurve));
        f.doc->SetModifiedFlag(modified);
        QVERIFY(f.doc->SaveModified());
        QCOMPARE(!f.context.messages.isEmpty(), asked);
        QCOMPARE(FileBytes(path) != before, saved);
    }

    void failedSaveKeepsFileAndChanges_data()
    {
        CTrackPlan plan;
        // Built like the plan in the test below, so the size handed to the fault rows fits the
        // file that is saved there.
        plan.NewPlan(3, 2);
        plan.Place(0, 0, CreateTrackElement(KindStraight));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(CTrackPlanFile::Write(plan, buffer));
        AddSaveFaultRows(buffer.size());
    }
    // Save (Ctrl+S) fails: the user reads why, the file on disk is the old
    // one, the plan stays modified, and closing it saves again (auto save)
    // and then asks.
    void failedSaveKeepsFileAndChanges()
    {
        QFETCH(SaveFault, fault);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plan.gpl"));
        ViewFixture f(3, 2);
        QVERIFY(f.doc->DoSave(path));
        const QByteArray old = FileBytes(path);
        f.Plan().Place(0, 0, CreateTrackElement(KindStraight));
        f.doc->SetModifiedFlag();
        const QString failure = ResString(IdsSaveFailed).arg(path) + QLatin1Char('\n') + reason;
        // Starts after the first save, which has to succeed, and lasts to the end of the test, so
        // the second attempt fails too.
        ScopedSaveFault failing(fault);
        QVERIFY(!f.doc->DoFileSave());
        QCOMPARE(f.context.messages, QStringList{failure});
        QCOMPARE(FileBytes(path), old);
        // No temporary file may be left over, only the plan and its lock file.
        QCOMPARE(FilesIn(dir.path()),
                 (QStringList{QStringLiteral(".plan.gpl.lock"), QStringLiteral("plan.gpl")}));
        QVERIFY(f.doc->IsModified());

        f.context.messages.clear();
        f.context.ChangeSettings([](CAppSettings &values) { values.trackAutoSave = true; });
        f.context.answer = [](const QString &, QMessageBox::StandardButtons) { return QMessageBox::Cancel; };
        // Cancel stops the closing, so the changes are not lost. The messages show the order: the
        // auto save fails first, then the question comes.
        QVERIFY(!f.doc->SaveModified());
        QCOMPARE(f.context.messages,
                 (QStringList{failure, ResString(IdsSaveChanges).arg(f.doc->GetTitle())}));
        QVERIFY(f.doc->IsModified());
    }

    void specialFileOpensNothing_data() { AddSpecialFileRows(); }
    void specialFileOpensNothing()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("special.gpl"));
        SpecialFile special(SpecialFile::Kind(kind), path);
        QVERIFY(special.Made());
        // A failing check leaves the function early. The guard then closes a document that was
        // opened after all, so later tests start without one.
        const auto closeAll = qScopeGuard([this] { m_app->DocManager().CloseAllDocuments(); });
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!m_app->OpenDocumentFile(path));
        // An open that waits for data from the special file would go past this limit.
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QStringLiteral("took %1 ms").arg(timer.elapsed())));
        QCOMPARE(m_messages,
                 QStringList{ResString(IdsOpenFailed).arg(path) + u'\n' + ResString(IdsNotRegularFile)});
        QVERIFY(m_app->DocManager().Documents().empty());
    }
};

QTEST_MAIN(TestTrackDoc)
#include "test_trackdoc.moc"
