/*
 * Runs the locomotive document through its life: created, opened, named, saved, edited, asked for
 * command states and closed. Most cases build their own manager or template. What they share is a
 * temporary directory and the list of message box texts, which init() empties before each case so
 * that a case can compare the whole list. Cases without a window area test the document alone,
 * while the throttle case adds one and so also checks the view and its frame. Whatever is refused
 * or cancelled has to leave the document, the manager's list and the file on disk as they were.
 */
#include "docview/CChildFrame.h"
#include "docview/CDocManager.h"
#include "docview/CDocTemplate.h"
#include "loco/CDlgLocoOptionSheet.h"
#include "loco/CLocoView.h"
#include "loco/LocoDocTemplate.h"
#include "locodoc/CLocoDoc.h"
#include "locomotive/CLocoFile.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/SaveFaults.h"
#include "tests/support/SpecialFiles.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// A locomotive document whose settings sheet is answered by the test.
class ScriptedLocoDoc : public CLocoDoc
{
public:
    explicit ScriptedLocoDoc(CDocTemplate *docTemplate)
        : CLocoDoc(docTemplate)
    {
        // The lambda looks up answer when the sheet is opened, not when the editor is installed,
        // so a test can assign a new answer between two EditSettings calls. It holds this, so the
        // document has to stay at its address.
        SetSettingsEditor([this](CLocoData &data, QWidget *parent, const QString &path) {
            return CDlgLocoOptionSheet::Edit(data, parent, path, answer);
        });
    }
    // Plays the user: it may change the sheet's working data, then returns true to accept or false
    // to cancel.
    std::function<bool(CDlgLocoOptionSheet &)> answer;
};

} // namespace

class TestLocoDoc : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Texts of the message boxes shown since init(), in order; cases compare the whole list, so an
    // unexpected extra box fails them too.
    QStringList m_messages;

    // Writes through CLocoFile and not through a document, so that opening is tested on a file no
    // document has touched. The directory lives as long as the test object, so a name used twice
    // means the same file.
    QString WriteLoco(const QString &name, const CLocoData &data)
    {
        const QString path = m_dir.filePath(name);
        CLocoFile().Write(path, data);
        return path;
    }

private slots:
    void initTestCase()
    {
        // Sends Qt's standard writable locations to test directories, so that the user's own stay
        // untouched.
        QStandardPaths::setTestModeEnabled(true);
        // No is the answer to each box. For the question about unsaved changes this means closing
        // without writing a file.
        RecordMessageBoxes(m_messages, [] { return QMessageBox::No; });
    }
    // QTest calls this before each test function and again before each data row.
    void init() { m_messages.clear(); }

    void newDocument()
    {
        CDocManager manager;
        CDocTemplate *locos = manager.AddDocTemplate(MakeLocoDocTemplate());
        CDocument *doc = manager.NewDocument(locos);
        QVERIFY(doc);
        QCOMPARE(doc->GetTitle(), QStringLiteral("Neue Lok (noch kein Name vergeben)"));
        QVERIFY(!doc->IsModified());
        // The data equal a default CLocoData, whose name is also the title checked above: a new
        // document has no file name to take it from.
        QCOMPARE(static_cast<CLocoDoc *>(doc)->Data(), CLocoData());
    }

    void openTakesTheFileTitle_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("extension removed") << QStringLiteral("lok1.lok") << QStringLiteral("lok1");
        // Cutting at the first dot would give "BR 18" here; only the part after the last dot is
        // the extension.
        QTest::newRow("only the last dot") << QStringLiteral("BR 18.6.lok") << QStringLiteral("BR 18.6");
    }
    void openTakesTheFileTitle()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        CLocoData data;
        // The stored name differs from both file names on purpose, so the title check shows which
        // of the two the document took.
        data.m_strName = QStringLiteral("Köf II");
        data.m_nAddress = 42;
        const QString path = WriteLoco(fileName, data);
        CDocManager manager; // no window area: documents without views
        manager.AddDocTemplate(MakeLocoDocTemplate());
        auto *doc = static_cast<CLocoDoc *>(manager.OpenDocumentFile(path));
        QVERIFY(doc);
        QCOMPARE(doc->GetTitle(), title);
        QCOMPARE(doc->GetPathName(), path);
        QCOMPARE(doc->Data(), data);
        QVERIFY(!doc->IsModified());
    }

    void titleWithoutExtensionIsUsedWhole()
    {
        auto locos = MakeLocoDocTemplate();
        auto doc = locos->CreateDocument();
        // Only the path is set and no file is opened; with no dot in the name there is nothing to
        // cut off.
        doc->SetPathName(m_dir.filePath(QStringLiteral("lok1")));
        QCOMPARE(doc->GetTitle(), QStringLiteral("lok1"));
    }

    void throttleShowsTheNameAndHasAFixedSize()
    {
        CLocoData data;
        data.m_strName = QStringLiteral("V 100");
        const QString path = WriteLoco(QStringLiteral("v100.lok"), data);
        // Declared before the manager, so the area is destroyed after it and is still there while
        // the manager cleans up.
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        CDocManager manager;
        manager.SetMdiArea(&area);
        manager.AddDocTemplate(MakeLocoDocTemplate());
        CDocument *doc = manager.OpenDocumentFile(path);
        QVERIFY(doc);
        // With a view the title is the locomotive's name, not "v100" from the file;
        // openTakesTheFileTitle, which has no view, gets the file title.
        QCOMPARE(doc->GetTitle(), QStringLiteral("V 100"));
        // An empty view list gives a null pointer, which dynamic_cast passes on, so a missing view
        // fails at the check below instead of crashing.
        auto *view = dynamic_cast<CLocoView *>(doc->Views().value(0));
        QVERIFY(view);
        auto *frame = qobject_cast<CChildFrame *>(view->parentWidget());
        QVERIFY(frame);
        // Qt keeps [*] in the stored window title and replaces it on screen with the mark for a
        // modified document.
        QCOMPARE(frame->windowTitle(), QStringLiteral("V 100[*]"));
        const QSize form = view->size();
        const QSize fitted = frame->size();
        QVERIFY(fitted.width() >= form.width() && fitted.height() >= form.height());
        // The frame is asked to grow by 200 pixels each way; both it and the form inside must keep
        // the size they had.
        frame->resize(fitted + QSize(200, 200));
        QCOMPARE(frame->size(), fitted);
        QCOMPARE(view->size(), form);
        manager.CloseDocument(doc);
        QVERIFY(manager.Documents().empty());
    }

    void badFilesOpenNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << ResString(IdsNotALocoFile);
        // The signature takes 1 + 8 bytes and the name 1 + 3, which makes 13. The file ends where
        // the protocol should start, so it is recognised as a locomotive and reported as cut
        // short.
        QTest::newRow("truncated") << QByteArray("\x08ZK3-LOCO\x03"
                                                 "Lok",
                                                 13)
                                   << ResString(IdsLocoFileTruncated);
        QTest::newRow("text") << QByteArray("keine Lok") << ResString(IdsNotALocoFile);
    }
    void badFilesOpenNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = m_dir.filePath(QStringLiteral("kaputt.lok"));
        QFile file(path);
        // Each row reuses the same path; WriteOnly truncates what the previous row left. The
        // close() below flushes the bytes before the manager reads them.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        CDocManager manager;
        manager.AddDocTemplate(MakeLocoDocTemplate());
        QVERIFY(!manager.OpenDocumentFile(path));
        QVERIFY(manager.Documents().empty());
        // One box carries the whole story: which file, that the format was unexpected, and the
        // reader's own reason as the last line.
        QCOMPARE(m_messages, QStringList{ResString(IdsOpenFailed).arg(path) +
                                         QStringLiteral("\nUnerwartetes Dateiformat.\n") + reason});
    }

    void saveWritesVersion3()
    {
        CDocManager manager;
        CDocTemplate *locos = manager.AddDocTemplate(MakeLocoDocTemplate());
        auto *doc = static_cast<CLocoDoc *>(manager.NewDocument(locos));
        const QString path = m_dir.filePath(QStringLiteral("neu.lok"));
        // Saving under a path also names the document: the title changes to "neu" and the modified
        // flag is clear afterwards.
        QVERIFY(doc->DoSave(path));
        QVERIFY(!doc->IsModified());
        QCOMPARE(doc->GetTitle(), QStringLiteral("neu"));
        const QByteArray bytes = FileBytes(path);
        QVERIFY(bytes.startsWith(QByteArray("\x08ZK3-LOCO")));
        CLocoData read;
        QCOMPARE(CLocoFile().Read(path, read), CLocoFile::Status::Ok);
        QCOMPARE(read, CLocoData());
        // Saving again writes the same bytes.
        QVERIFY(doc->DoFileSave());
        QCOMPARE(FileBytes(path), bytes);
    }

    void editSettings()
    {
        // Built by hand because MakeLocoDocTemplate would create a plain CLocoDoc; this factory is
        // also what makes the static_cast to ScriptedLocoDoc below valid.
        auto locos = std::make_unique<CDocTemplate>(
            179, [](CDocTemplate *t) { return std::make_unique<ScriptedLocoDoc>(t); },
            [](CDocument *d) { return new CLocoView(static_cast<CLocoDoc *>(d)); });
        auto owned = locos->CreateDocument();
        auto *doc = static_cast<ScriptedLocoDoc *>(owned.get());
        // No manager is involved here, so the test itself has to start the document as a new one.
        QVERIFY(doc->OnNewDocument());
        const CLocoData before = doc->Data();

        // Changes the sheet's working data and then cancels. The document must not see any of it,
        // which holds only while the sheet edits a copy.
        doc->answer = [](CDlgLocoOptionSheet &sheet) {
            sheet.Working().m_strName = QStringLiteral("geändert");
            sheet.Working().m_nAddress = 12;
            return false; // cancelled
        };
        QVERIFY(!doc->EditSettings(nullptr));
        QCOMPARE(doc->Data(), before);
        QVERIFY(!doc->IsModified());
        QCOMPARE(doc->GetTitle(), before.m_strName);

        doc->answer = [](CDlgLocoOptionSheet &sheet) {
            sheet.Working().m_strName = QStringLiteral("Lok 12");
            sheet.Working().m_nAddress = 12;
            return true;
        };
        // Accepting takes the working data over, makes the new name the title and marks the
        // document modified.
        QVERIFY(doc->EditSettings(nullptr));
        QCOMPARE(doc->Data().m_nAddress, 12);
        QCOMPARE(doc->GetTitle(), QStringLiteral("Lok 12"));
        QVERIFY(doc->IsModified());
    }

    void functionCommandState_data()
    {
        QTest::addColumn<int>("functions");
        QTest::newRow("none") << 0;
        QTest::newRow("three") << 3;
        QTest::newRow("all") << 9;
        // 12 must enable all nine commands and -1 none, so a count out of range does no harm to
        // the comparison.
        QTest::newRow("more than exist") << 12;
        QTest::newRow("negative") << -1;
    }
    void functionCommandState()
    {
        QFETCH(int, functions);
        auto locos = MakeLocoDocTemplate();
        auto owned = locos->CreateDocument();
        auto *doc = static_cast<CLocoDoc *>(owned.get());
        CLocoData data;
        data.m_nFunctions = functions;
        data.m_strProtocol = QStringLiteral("N1");
        doc->SetData(data);
        for (int n = 0; n < 9; ++n) {
            CCmdUI ui{IdLocoFunction0 + n};
            // The return value says that the command belongs to the document, which is true for a
            // disabled function as well; whether it can be used is in ui.enabled.
            QVERIFY(doc->OnUpdateCommand(ui));
            // With three functions n = 0, 1 and 2 are enabled and 3 to 8 are not.
            QCOMPARE(ui.enabled, functions > n);
        }
        // Without a protocol nothing can switch a function.
        data.m_strProtocol.clear();
        doc->SetData(data);
        for (int n = 0; n < 9; ++n) {
            CCmdUI ui{IdLocoFunction0 + n};
            QVERIFY(doc->OnUpdateCommand(ui));
            QVERIFY(!ui.enabled);
        }
        // The direction command and the id just past F8 are not the document's, so it returns
        // false and leaves them to others.
        CCmdUI other{IdLocoDirection};
        QVERIFY(!doc->OnUpdateCommand(other));
        CCmdUI beyond{IdLocoFunction8 + 1};
        QVERIFY(!doc->OnUpdateCommand(beyond));
    }

    void closingAModifiedDocumentAsks()
    {
        auto locos = MakeLocoDocTemplate();
        auto owned = locos->CreateDocument();
        owned->SetTitle(QStringLiteral("Lok"));
        owned->SetModifiedFlag(true);
        // True means that closing may go on; cancelling the question would be the way to stop it.
        QVERIFY(owned->SaveModified()); // answered "No"
        QCOMPARE(m_messages, QStringList{QString::fromUtf8("Änderungen in Lok speichern?")});
    }

    void failedSaveKeepsFileAndChanges_data()
    {
        // The fault rows depend on the size of the file being saved, so this locomotive has to be
        // the same as the one the test function saves.
        CLocoData changed;
        changed.m_nAddress = 78;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(CLocoFile().Write(&buffer, changed));
        AddSaveFaultRows(buffer.size());
    }
    // Save (Ctrl+S) fails: the user reads why, the file on disk is the old
    // one, the locomotive stays modified and closing it asks.
    void failedSaveKeepsFileAndChanges()
    {
        QFETCH(SaveFault, fault);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        CDocManager manager;
        CDocTemplate *locos = manager.AddDocTemplate(MakeLocoDocTemplate());
        auto *doc = static_cast<CLocoDoc *>(manager.NewDocument(locos));
        const QString path = dir.filePath(QStringLiteral("lok.lok"));
        // The first save runs before the fault is set and leaves a good file, whose bytes are the
        // ones that must survive.
        QVERIFY(doc->DoSave(path));
        const QByteArray old = FileBytes(path);
        CLocoData changed;
        changed.m_nAddress = 78;
        doc->SetData(changed);
        doc->SetModifiedFlag();
        // The fault stays in force to the end of the case; the closing question is answered No, so
        // no further save is tried.
        ScopedSaveFault failing(fault);
        QVERIFY(!doc->DoFileSave());
        QCOMPARE(m_messages, QStringList{ResString(IdsSaveFailed).arg(path) + QLatin1Char('\n') + reason});
        QCOMPARE(FileBytes(path), old);
        // Apart from the file only the lock file may be there: a failed save leaves no temporary
        // file behind.
        QCOMPARE(FilesIn(dir.path()),
                 (QStringList{QStringLiteral(".lok.lok.lock"), QStringLiteral("lok.lok")}));
        QVERIFY(doc->IsModified());
        // Clears the failure message so that the next comparison sees just the closing question.
        m_messages.clear();
        QVERIFY(doc->SaveModified()); // answered "No"
        QCOMPARE(m_messages, QStringList{ResString(IdsSaveChanges).arg(QStringLiteral("lok"))});
    }

    void specialFileOpensNothing_data() { AddSpecialFileRows(); }
    void specialFileOpensNothing()
    {
        QFETCH(int, kind);
        const QString path = m_dir.filePath(QStringLiteral("special.lok"));
        SpecialFile special(SpecialFile::Kind(kind), path);
        QVERIFY(special.Made());
        CDocManager manager;
        manager.AddDocTemplate(MakeLocoDocTemplate());
        // Opening a FIFO for reading normally waits for a writer, and some devices never end. The
        // file has to be refused by its kind, before any such wait.
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!manager.OpenDocumentFile(path));
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QStringLiteral("took %1 ms").arg(timer.elapsed())));
        QCOMPARE(m_messages,
                 QStringList{ResString(IdsOpenFailed).arg(path) + u'\n' + ResString(IdsNotRegularFile)});
        QVERIFY(manager.Documents().empty());
    }
};

// Views, frames and an MDI area need a full QApplication, which this macro creates.
QTEST_MAIN(TestLocoDoc)
#include "test_locodoc.moc"
