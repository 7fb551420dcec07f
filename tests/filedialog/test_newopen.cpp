// New and Open of the program through the new/open dialog: what it offers,
// where it starts, and what its choices do to the documents and the recent
// files.

#include "../app/AppFixture.h"
#include "settings/CSettingsStore.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/UserSettings.h"

#include "app/CMainFrame.h"
#include "app/CRecentFileList.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// The file is closed when the local object goes out of scope, so the content is written out by the
// time the caller gets the path. Returning the path lets a call stand inside an expression.
QString WriteFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("content");
    return path;
}

// Gives the file names of the first column from top to bottom. The tests compare them with the
// newest entry first.
QStringList RecentRows(const CDlgFileDialog &dialog)
{
    QStringList rows;
    for (int i = 0; i < dialog.RecentList()->topLevelItemCount(); ++i)
        rows.append(dialog.RecentList()->topLevelItem(i)->text(0));
    return rows;
}

// Chooses the recent file in `row` on "Zuletzt benutzt".
bool ChooseRecent(CDlgFileDialog &dialog, int row)
{
    // The page is set first because OK acts on the page that is showing. click() runs its handlers
    // before returning, so result() can be read at once. A row that does not exist selects
    // nothing, and the function then returns false.
    dialog.SetPage(CDlgFileDialog::PageRecent);
    dialog.RecentList()->setCurrentItem(dialog.RecentList()->topLevelItem(row));
    dialog.OkButton()->click();
    return dialog.result() == QDialog::Accepted;
}

// The started program with recent files of these names, made in a
// temporary folder; the last name is the newest entry.
struct RecentFixture
{
    // The entries are added after the program has started and in the order given, each going to
    // the front. With {"first.gpl", "second.lok"} the dialog lists second.lok in row 0 and
    // first.gpl in row 1, while paths keeps the given order.
    explicit RecentFixture(const QStringList &names)
    {
        for (const QString &name : names)
            paths.append(WriteFile(dir.filePath(name)));
        started = app.InitInstance({});
        for (const QString &path : std::as_const(paths))
            app.RecentFiles().Add(path);
    }

    // Declared first so that it is destroyed last: the folder and its files outlast the program
    // object that works with them.
    QTemporaryDir dir;
    QStringList paths;
    FixtureApp app;
    // Kept for the test to check, as a failed QVERIFY inside the constructor would leave only the
    // constructor and let the test run on.
    bool started = false;
};

// Looks at the last document in the list and gives 0 when there is none, which is the value the
// cancelled row expects.
int OpenedResourceId(FixtureApp &app)
{
    const auto documents = app.DocManager().Documents();
    return documents.empty() ? 0 : documents.back()->GetDocTemplate()->ResourceId();
}

} // namespace

// Each test sets a hook on the FixtureApp, executes New or Open and then checks documents, recent
// files and messages. The hook plays the user: it gets the dialog, and its return value says
// whether it was accepted. It has run by the time ExecuteCommand() returns, so the locals it fills
// can be compared straight away.
class TestNewOpen : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before every test and every data row, so recent files and last folders stored by an
        // earlier one cannot leak in. The server settings must follow the clearing, which would
        // otherwise wipe them.
        OpenUserSettings()->clear();
        WriteServerSettings(u"127.0.0.1"_s, 1);
        m_messages.clear();
        RecordMessageBoxes(m_messages);
    }

    // New and Open both start on the first tab, "Neu", and offer the kinds.
    void commandsOpenTheirPage_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("page");
        QTest::newRow("New") << int(IdFileNew) << 0;
        QTest::newRow("Open") << int(IdFileOpen) << 0;
    }

    void commandsOpenTheirPage()
    {
        QFETCH(int, command);
        QFETCH(int, page);
        FixtureApp app;
        QVERIFY(app.InitInstance({}));
        // Stays -1 if the hook is never called, so a command that opens no dialog fails the page
        // comparison.
        int shownPage = -1;
        QStringList kinds;
        QString title;
        app.fileDialog = [&](CDlgFileDialog &dialog) {
            shownPage = dialog.GetPage();
            title = dialog.windowTitle();
            for (int i = 0; i < dialog.KindsList()->count(); ++i)
                kinds.append(dialog.KindsList()->item(i)->text());
            return false;
        };
        // The command counts as executed although the hook cancels the dialog; the empty document
        // list below is what shows the cancel.
        QVERIFY(app.MainFrame()->ExecuteCommand(command));
        QCOMPARE(shownPage, page);
        QCOMPARE(title, u"Quendrix"_s);
        QCOMPARE(kinds, (QStringList{u"Gleispläne"_s, u"Loks/Züge"_s}));
        QVERIFY(app.DocManager().Documents().empty());
    }

    void newMakesADocumentOfTheChosenKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("resourceId");
        QTest::newRow("Gleispläne") << 0 << int(IdrTrackPlan);
        QTest::newRow("Loks/Züge") << 1 << int(IdrLoco);
        QTest::newRow("cancelled") << -1 << 0;
    }

    void newMakesADocumentOfTheChosenKind()
    {
        QFETCH(int, kind);
        QFETCH(int, resourceId);
        FixtureApp app;
        QVERIFY(app.InitInstance({}));
        // This hook answers with the kind alone, -1 standing for a cancelled dialog.
        app.newKind = [kind] { return kind; };
        QVERIFY(app.MainFrame()->ExecuteCommand(IdFileNew));
        QCOMPARE(OpenedResourceId(app), resourceId);
    }

    // Open starts where the last file of the type was opened or saved, or in
    // the documents folder; never in the working directory.
    void openStartsInTheLastFolderOfTheType()
    {
        // Two separate folders, so that each type can be seen to remember its own.
        QTemporaryDir plans, locos;
        const QString plan = WriteFile(plans.filePath(u"a.gpl"_s));
        const QString loco = WriteFile(locos.filePath(u"b.lok"_s));
        FixtureApp app;
        QVERIFY(app.InitInstance({}));
        QString shown;
        app.fileDialog = [&](CDlgFileDialog &dialog) {
            shown = dialog.FileDialog()->directory().absolutePath();
            return false;
        };
        QVERIFY(app.MainFrame()->ExecuteCommand(IdFileOpen));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The documents folder may be absent on a test machine, in which case the home folder is
        // expected. The next check requires that the test is not run from that folder itself.
        QCOMPARE(shown, QDir(QFileInfo(documents).isDir() ? documents : QDir::homePath()).absolutePath());
        QVERIFY(shown != QDir::currentPath());

        app.fileDialog = [&](CDlgFileDialog &dialog) { return AnswerExistingFile(dialog, plan); };
        QVERIFY(app.MainFrame()->ExecuteCommand(IdFileOpen));
        // The locomotive is opened last on purpose: the next dialog must still start in the plan's
        // folder, since the folder goes by the selected type and not by the latest file.
        app.fileDialog = [&](CDlgFileDialog &dialog) { return AnswerExistingFile(dialog, loco); };
        QVERIFY(app.MainFrame()->ExecuteCommand(IdFileOpen));
        QCOMPARE(app.DocManager().Documents().size(), size_t(2));

        // The plan type is selected first; picking the locomotive type moves
        // to its folder, and back.
        QStringList folders;
        app.fileDialog = [&](CDlgFileDialog &dialog) {
            auto *types = dialog.FileDialog()->findChild<QComboBox *>(u"fileTypeCombo"_s);
            folders.append(dialog.FileDialog()->directory().absolutePath());
            // Down moves from the plan type to the locomotive type and Up moves back. The
            // directory is read after each step, giving plan folder, locomotive folder, plan
            // folder.
            QTest::keyClick(types, Qt::Key_Down);
            folders.append(dialog.FileDialog()->directory().absolutePath());
            QTest::keyClick(types, Qt::Key_Up);
            folders.append(dialog.FileDialog()->directory().absolutePath());
            return false;
        };
        QVERIFY(app.MainFrame()->ExecuteCommand(IdFileOpen));
        const QString planFolder = QDir(plans.path()).absolutePath();
        QCOMPARE(folders, (QStringList{planFolder, QDir(locos.path()).absolutePath(), planFolder}));
    }

    void recentFileIsOpened()
    {
        RecentFixture f({u"first.gpl"_s, u"second.lok"_s});
        QVERIFY(f.started);
        FixtureApp &app = f.app;
        const QString first = f.paths.at(0);
        QStringList rows;
        app.fileDialog = [&](CDlgFileDialog &dialog) {
            // Read before choosing, because opening the file reorders the program's list: row 1,
            // first.gpl, is expected at the front afterwards.
            rows = RecentRows(dialog);
            return ChooseRecent(dialog, 1);
        };
        QVERIFY(app.MainFrame()->ExecuteCommand(IdFileNew));
        QCOMPARE(rows, (QStringList{u"second.lok"_s, u"first.gpl"_s}));
        QCOMPARE(OpenedResourceId(app), int(IdrTrackPlan));
        QCOMPARE(app.DocManager().Documents().back()->GetPathName(), first);
        QCOMPARE(app.RecentFiles().Files().value(0), first);
        QVERIFY(m_messages.isEmpty());
    }

    // A recent file deleted or moved meanwhile: the message, no document, and
    // the entry leaves the list.
    void missingRecentFileIsReportedAndDropped()
    {
        RecentFixture f({u"kept.gpl"_s, u"gone.gpl"_s});
        QVERIFY(f.started);
        FixtureApp &app = f.app;
        const QString kept = f.paths.at(0);
        const QString gone = f.paths.at(1);
        // The file is removed only after its entry was added, so the list still names it. As the
        // newer entry it is row 0.
        QVERIFY(QFile::remove(gone));
        app.fileDialog = [&](CDlgFileDialog &dialog) { return ChooseRecent(dialog, 0); };
        QVERIFY(app.MainFrame()->ExecuteCommand(IdFileOpen));
        // The expected box holds the program's text with the path filled in, a line break and the
        // system's wording for a file that does not exist. Comparing the whole list also rules out
        // a second box.
        QCOMPARE(m_messages,
                 (QStringList{ResString(IdsOpenFailed).arg(gone) + u'\n' + qt_error_string(ENOENT)}));
        QVERIFY(app.DocManager().Documents().empty());
        QCOMPARE(app.RecentFiles().Files(), (QStringList{kept}));

        QStringList rows;
        // In the next dialog the remaining file has moved up to row 0. One document in the end
        // confirms that the failed attempt left none behind.
        app.fileDialog = [&](CDlgFileDialog &dialog) {
            rows = RecentRows(dialog);
            return ChooseRecent(dialog, 0);
        };
        QVERIFY(app.MainFrame()->ExecuteCommand(IdFileOpen));
        QCOMPARE(rows, (QStringList{u"kept.gpl"_s}));
        QCOMPARE(app.DocManager().Documents().size(), size_t(1));
    }

    // "Löschen" takes the file off the program's list and out of the
    // settings at once, although the dialog is then cancelled.
    void deletedRecentFileStaysDeletedAfterCancel()
    {
        RecentFixture f({u"first.gpl"_s, u"second.gpl"_s});
        QVERIFY(f.started);
        FixtureApp &app = f.app;
        const QString first = f.paths.at(0);
        app.fileDialog = [&](CDlgFileDialog &dialog) {
            dialog.SetPage(CDlgFileDialog::PageRecent);
            // Row 0 is second.gpl, the newer entry, so first.gpl is the one that must remain.
            dialog.RecentList()->setCurrentItem(dialog.RecentList()->topLevelItem(0));
            dialog.DeleteButton()->click();
            dialog.reject();
            return false;
        };
        QVERIFY(app.MainFrame()->ExecuteCommand(IdFileNew));
        QCOMPARE(app.RecentFiles().Files(), (QStringList{first}));
        // A new store and a new list read the entries back from the settings, so the check does
        // not rest on what the running program holds in memory.
        CSettingsStore stored;
        QCOMPARE(CRecentFileList(stored).Files(), (QStringList{first}));
        QVERIFY(app.DocManager().Documents().empty());
    }

private:
    // Filled by the message box recorder that init() sets up. It is a member because the recorder
    // keeps writing to it after init() has returned.
    QStringList m_messages;
};

QTEST_MAIN(TestNewOpen)
#include "test_newopen.moc"
