// The new/open/recent dialog and the save dialog, driven as a user would.

#include "filedialog/CCustomFileDialog.h"
#include "filedialog/CDlgFileDialog.h"
#include "resources/MenuIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the list from the same resource strings that name the program's templates, plan first and
// locomotive second. That order carries through the tests: the plan type is expected as the
// preselected filter, and its extension as the default suffix.
QList<CDlgFileDialog::FileType> ProgramTypes()
{
    QList<CDlgFileDialog::FileType> types;
    for (int id : {int(IdrTrackPlan), int(IdrLoco)}) {
        // The string is split at newlines, and the zero-based fields 3 and 4 are the filter name
        // and the extension. value() gives an empty string where a field is absent, and
        // NameFilters() leaves such a type out.
        const QStringList fields = ResString(id).split(u'\n');
        types.append({fields.value(3), fields.value(4)});
    }
    return types;
}

// The dialog as New and Open set it up, with the recent files given.
struct DialogFixture
{
    // The callback captures this and appends to removed. It is installed in the constructor body,
    // when both members exist, and the fixture has to stay where it was built for as long as the
    // dialog can call it.
    explicit DialogFixture(bool showNew, const QStringList &recent = {})
        : dialog(u"Quendrix"_s, showNew, ProgramTypes())
    {
        // The kinds are added in the order of ProgramTypes(), so that list row, number and picture
        // position agree: 0 for plans, 1 for locomotives. Adding them in another order would upset
        // the rows that choosing_data() expects.
        dialog.AddDocType(ResString(IdsTrackPlanKind), 0);
        dialog.AddDocType(ResString(IdsLocoKind), 1);
        dialog.SetRecentFiles(recent, [this](const QString &path) { removed.append(path); });
    }

    QStringList TabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < dialog.Tabs()->count(); ++i)
            texts.append(dialog.Tabs()->tabText(i));
        return texts;
    }

    // An index past the end gives an empty list, so a test that finds too few rows fails in its
    // comparison instead of dereferencing a null item.
    QStringList Row(int row) const
    {
        const QTreeWidgetItem *item = dialog.RecentList()->topLevelItem(row);
        return item ? QStringList{item->text(0), item->text(1)} : QStringList();
    }

    // The selected row of the current page's list; -1 selects none.
    void Select(int row)
    {
        // Which list is meant depends on the current page, so SetPage() has to come before this
        // call. On the existing-files page the selection goes to the recent list, although it is
        // hidden there. The tree has no row setter that takes -1, hence the null item.
        if (dialog.GetPage() == CDlgFileDialog::PageNew)
            dialog.KindsList()->setCurrentRow(row);
        else
            dialog.RecentList()->setCurrentItem(row < 0 ? nullptr : dialog.RecentList()->topLevelItem(row));
    }

    // Works on whichever list the current page shows. The cast gives both branches of the
    // conditional a common type, since the list and the tree are related only through their base
    // class.
    void DoubleClick(int row)
    {
        QAbstractItemView *view = dialog.GetPage() == CDlgFileDialog::PageNew
                                      ? static_cast<QAbstractItemView *>(dialog.KindsList())
                                      : dialog.RecentList();
        // visualRect() answers in viewport coordinates, so the mouse events go to the viewport and
        // not to the view itself. The dialog must already be shown, or the rows have no laid-out
        // place to click.
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        // A double click follows a click, as with a real mouse.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    CDlgFileDialog dialog;
    // The paths handed to the remove callback, in the order of the calls. It stands in for the
    // application's own list.
    QStringList removed;
};

// The type at `index` picked in the save dialog's type box with the
// keyboard, without passing the types between.
void PickType(CCustomFileDialog &dialog, int index)
{
    QComboBox *combo = dialog.FileTypeCombo();
    // Home and End reach the outer types in one change. Going from type 0 to type 2 with Down
    // would stop at XML, turn "anlage.gpl" into "anlage.xml", and the all-files type would then
    // leave that wrong name in place.
    if (index == 0)
        QTest::keyClick(combo, Qt::Key_Home);
    else if (index == combo->count() - 1)
        QTest::keyClick(combo, Qt::Key_End);
    // Only a type in the middle needs these steps; after Home or End the index already fits and
    // both loops are skipped. The index must lie below count(), because a loop waiting for an
    // entry that does not exist would not end.
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

// geometry() is relative to a widget's own parent, so widgets nested at different depths cannot be
// compared by it. Mapping the top left corner into a shared ancestor makes them comparable; the
// ancestor must really contain the widget.
QRect GeometryIn(const QWidget *widget, const QWidget *ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

} // namespace

// QtTest runs the private slots in turn and calls each test once per row of the table that its
// _data slot fills. Every test builds its own dialog, so no state passes between them. The dialogs
// are shown with show() or not at all, never run modally, so a test can act on them and read
// result() directly afterwards.
class TestFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void tabsAndFirstPage_data()
    {
        QTest::addColumn<bool>("showNew");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<int>("firstPage");
        QTest::newRow("with Neu") << true << QStringList{u"Neu"_s, u"Vorhanden"_s, u"Zuletzt benutzt"_s} << 0;
        QTest::newRow("without Neu") << false << QStringList{u"Vorhanden"_s, u"Zuletzt benutzt"_s} << 1;
    }

    // The selected tab is the first one in both rows, yet the page differs: without "Neu", tab 0
    // stands for page 1. Comparing both values catches a mix-up of tab index and page number.
    void tabsAndFirstPage()
    {
        QFETCH(bool, showNew);
        QFETCH(QStringList, tabs);
        QFETCH(int, firstPage);
        DialogFixture f(showNew);
        QCOMPARE(f.TabTexts(), tabs);
        QCOMPARE(f.dialog.Tabs()->currentIndex(), 0);
        QCOMPARE(f.dialog.GetPage(), firstPage);
        QCOMPARE(f.dialog.windowTitle(), u"Quendrix"_s);
    }

    // Page numbers count as if "Neu" were always there; each page shows its
    // own part in the file view's place.
    void tabsSwitchPages_data()
    {
        QTest::addColumn<bool>("showNew");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("page");
        QTest::newRow("Neu") << true << 0 << 0;
        QTest::newRow("Vorhanden") << true << 1 << 1;
        QTest::newRow("Zuletzt benutzt") << true << 2 << 2;
        // Without "Neu" the page is the tab index plus one: tab 0 gives page 1 and tab 1 gives
        // page 2.
        QTest::newRow("without Neu: Vorhanden") << false << 0 << 1;
        QTest::newRow("without Neu: Zuletzt benutzt") << false << 1 << 2;
    }

    void tabsSwitchPages()
    {
        QFETCH(bool, showNew);
        QFETCH(int, tab);
        QFETCH(int, page);
        DialogFixture f(showNew, {u"/home/u/Bahn/plan.gpl"_s});
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        const QRect tabRect = f.dialog.Tabs()->tabRect(tab);
        QTest::mouseClick(f.dialog.Tabs(), Qt::LeftButton, {}, tabRect.center());
        QCOMPARE(f.dialog.GetPage(), page);

        // Both parts are looked up by type alone, which takes the first match inside the browser.
        // A failed lookup gives null, and the check below stops the test before the pointers are
        // used.
        auto *fileView = f.dialog.FileDialog()->findChild<QSplitter *>();
        auto *fileName = f.dialog.FileDialog()->findChild<QLineEdit *>();
        QVERIFY(fileView && fileName);
        // isVisible() is also false when a parent is hidden, so these comparisons mean something
        // only because the dialog itself has been shown and exposed.
        QCOMPARE(fileView->isVisible(), page == CDlgFileDialog::PageExisting);
        QCOMPARE(fileName->isVisible(), page == CDlgFileDialog::PageExisting);
        QCOMPARE(f.dialog.KindsList()->isVisible(), page == CDlgFileDialog::PageNew);
        QCOMPARE(f.dialog.RecentList()->isVisible(), page == CDlgFileDialog::PageRecent);
        QCOMPARE(f.dialog.DeleteButton()->isVisible(), page == CDlgFileDialog::PageRecent);
        // The same OK button serves all three pages, so it has to remain when the browser's other
        // parts are hidden.
        QVERIFY(f.dialog.OkButton()->isVisible());
        if (page == CDlgFileDialog::PageExisting)
            return;
        // The list takes the file view's place, "Löschen" stands level with OK.
        QWidget *list = page == CDlgFileDialog::PageNew ? static_cast<QWidget *>(f.dialog.KindsList())
                                                        : f.dialog.RecentList();
        // It reaches from the top of the browser's tool row to the bottom of
        // its file view.
        QTest::mouseClick(f.dialog.Tabs(), Qt::LeftButton, {},
                          f.dialog.Tabs()->tabRect(showNew ? 1 : 0).center());
        auto *lookIn = f.dialog.FileDialog()->findChild<QWidget *>(u"lookInCombo"_s);
        QVERIFY(lookIn);
        // Measured while the existing-files page is showing, since a hidden widget takes no part
        // in the layout and may hold an old geometry. That is why the test changes to that tab
        // first and returns to its own before comparing.
        const QRect viewRect = GeometryIn(fileView, &f.dialog);
        const int toolTop = GeometryIn(lookIn, &f.dialog).top();
        QTest::mouseClick(f.dialog.Tabs(), Qt::LeftButton, {}, tabRect.center());
        // The layout may settle only after further events, so the comparison is retried. QRect
        // takes inclusive corners: a file view at (10, 40) sized 200 by 100 ends at (209, 139),
        // and with the tool row at 8 the list must be 200 by 132 from (10, 8).
        QTRY_COMPARE(GeometryIn(list, &f.dialog),
                     QRect(QPoint(viewRect.left(), toolTop), viewRect.bottomRight()));
        if (page == CDlgFileDialog::PageRecent) {
            QCOMPARE(GeometryIn(f.dialog.DeleteButton(), &f.dialog).top(),
                     GeometryIn(f.dialog.OkButton(), &f.dialog).top());
            QCOMPARE(GeometryIn(f.dialog.DeleteButton(), &f.dialog).left(), viewRect.left());
        }
    }

    void kindsAreListedWithTheirPictures()
    {
        DialogFixture f(true);
        // Pictures of one plain colour let a single pixel from the middle tell which of them an
        // item carries.
        QPixmap red(32, 32), blue(32, 32);
        red.fill(Qt::red);
        blue.fill(Qt::blue);
        // The pictures arrive after the fixture has added the kinds, so the call must also reach
        // items that are already in the list.
        f.dialog.SetLargeImageList({QIcon(red), QIcon(blue)});
        QCOMPARE(f.dialog.KindsList()->item(0)->text(), u"Gleispläne"_s);
        QCOMPARE(f.dialog.KindsList()->item(1)->text(), u"Loks/Züge"_s);
        QCOMPARE(f.dialog.KindsList()->item(1)->icon().pixmap(32).toImage().pixelColor(16, 16),
                 QColor(Qt::blue));
        QCOMPARE(f.dialog.KindsList()->iconSize(), QSize(32, 32));
    }

    // OK and a double click choose the selected row; with none, nothing
    // happens.
    void choosing_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("recent");
        // A null string compares equal to an empty one, so it serves as the expected recent file
        // wherever none is chosen. For the kind, -1 plays the same part.
        const QString none;
        QTest::newRow("Neu, OK without a kind") << 0 << -1 << false << false << -1 << none;
        QTest::newRow("Neu, OK on Gleispläne") << 0 << 0 << false << true << 0 << none;
        QTest::newRow("Neu, double click on Loks/Züge") << 0 << 1 << true << true << 1 << none;
        QTest::newRow("recent, OK without a row") << 2 << -1 << false << false << -1 << none;
        QTest::newRow("recent, OK on the first")
            << 2 << 0 << false << true << -1 << u"/home/u/Bahn/plan.gpl"_s;
        QTest::newRow("recent, double click on the second") << 2 << 1 << true << true << -1 << u"/lok.lok"_s;
    }

    void choosing()
    {
        QFETCH(int, page);
        QFETCH(int, row);
        QFETCH(bool, doubleClick);
        QFETCH(bool, accepted);
        QFETCH(int, kind);
        QFETCH(QString, recent);
        DialogFixture f(true, {u"/home/u/Bahn/plan.gpl"_s, u"/lok.lok"_s});
        f.dialog.SetPage(page);
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        // The spy is set up before the row is selected, so it catches the dialog ending through
        // either the click or the double click.
        QSignalSpy done(&f.dialog, &QDialog::finished);
        f.Select(row);
        if (doubleClick)
            f.DoubleClick(row);
        else
            QTest::mouseClick(f.dialog.OkButton(), Qt::LeftButton);
        QCOMPARE(!done.isEmpty(), accepted);
        QCOMPARE(f.dialog.isVisible(), !accepted);
        // Rejected is also the result of a dialog that has not ended yet. This line alone could
        // not tell an ignored OK from a cancel; the signal count and the visibility checked above
        // do that.
        QCOMPARE(f.dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(f.dialog.GetPage(), page);
        QCOMPARE(f.dialog.ChosenKind(), kind);
        QCOMPARE(f.dialog.ChosenRecentFile(), recent);
    }

    void recentFilesShowFileAndFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        QTest::newRow("in a folder") << u"/home/u/Bahn/plan.gpl"_s << u"plan.gpl"_s << u"/home/u/Bahn"_s;
        // The root keeps its slash as the folder, while a bare name in the next row gets an empty
        // folder cell.
        QTest::newRow("in the root") << u"/plan.gpl"_s << u"plan.gpl"_s << u"/"_s;
        QTest::newRow("without a folder") << u"plan.gpl"_s << u"plan.gpl"_s << QString();
    }

    void recentFilesShowFileAndFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, file);
        QFETCH(QString, folder);
        // The empty path in front must not get a row of its own, so the list is expected to hold
        // one entry and the tested path to be row 0.
        DialogFixture f(false, {QString(), path});
        QCOMPARE(f.dialog.RecentList()->topLevelItemCount(), 1);
        QCOMPARE(f.Row(0), (QStringList{file, folder}));
        QCOMPARE(f.dialog.RecentList()->headerItem()->text(0), u"Datei"_s);
        QCOMPARE(f.dialog.RecentList()->headerItem()->text(1), u"Ordner"_s);
        QVERIFY(!f.dialog.RecentList()->topLevelItem(0)->icon(0).isNull());
        const int folderWidth = f.dialog.RecentList()->fontMetrics().horizontalAdvance(folder);
        // The folder column must be wide enough for the whole folder text, with 20 pixels to
        // spare.
        QVERIFY(f.dialog.RecentList()->header()->sectionSize(1) >= folderWidth + 20);
        // Chosen, it comes back whole.
        f.dialog.SetPage(CDlgFileDialog::PageRecent);
        // Simply joining the two cells would not do: for "/plan.gpl" the folder "/" and the file
        // would give "//plan.gpl", and the bare name would gain a slash.
        f.Select(0);
        f.dialog.accept();
        QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(f.dialog.ChosenRecentFile(), path);
    }

    // "Löschen" removes the selected file from the application's list at once
    // (so also when the dialog is then cancelled) and nothing without one.
    void deleteRemovesTheSelectedRecentFile_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("rowsLeft");
        QTest::newRow("second row") << 1 << QStringList{u"/b/two.lok"_s}
                                    << QStringList{u"one.gpl"_s, u"three.gpl"_s};
        QTest::newRow("no row selected")
            << -1 << QStringList() << QStringList{u"one.gpl"_s, u"two.lok"_s, u"three.gpl"_s};
    }

    void deleteRemovesTheSelectedRecentFile()
    {
        // This local list is the expectation; f.removed holds what the callback actually received.
        QFETCH(int, row);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, rowsLeft);
        DialogFixture f(true, {u"/a/one.gpl"_s, u"/b/two.lok"_s, u"/c/three.gpl"_s});
        f.dialog.SetPage(CDlgFileDialog::PageRecent);
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        f.Select(row);
        QTest::mouseClick(f.dialog.DeleteButton(), Qt::LeftButton);
        QCOMPARE(f.removed, removed);
        QStringList rows;
        for (int i = 0; i < f.dialog.RecentList()->topLevelItemCount(); ++i)
            rows.append(f.Row(i).value(0));
        QCOMPARE(rows, rowsLeft);
        // Deleting leaves the dialog open, and the reject() that follows must neither call the
        // callback again nor take anything back from it.
        QVERIFY(f.dialog.isVisible());
        f.dialog.reject();
        QCOMPARE(f.removed, removed);
    }

    void fileTypesOfTheTemplates()
    {
        const QStringList expected{u"Gleispläne (*.gpl)"_s, u"Loks/Züge (*.lok)"_s, u"Alle Dateien (*.*)"_s};
        QCOMPARE(CDlgFileDialog::NameFilters(ProgramTypes()), expected);
        // A type without filter name or extension is left out; a name that
        // does not carry its pattern gets it.
        QCOMPARE(
            CDlgFileDialog::NameFilters({{u"Pläne"_s, u".gpl"_s}, {QString(), u".x"_s}, {u"Nichts"_s, {}}}),
            (QStringList{u"Pläne (*.gpl)"_s, u"Alle Dateien (*.*)"_s}));
        DialogFixture f(true);
        QCOMPARE(f.dialog.FileDialog()->nameFilters(), expected);
        // The first type is preselected, and the default suffix belongs to it, written without its
        // dot.
        QCOMPARE(f.dialog.FileDialog()->selectedNameFilter(), expected.first());
        QCOMPARE(f.dialog.FileDialog()->defaultSuffix(), u"gpl"_s);
    }

    void existingFileIsChosenWithTheBrowsersOk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"anlage.gpl"_s);
        QFile file(path);
        // The browser accepts only a file that exists, so an empty one is made first. Its content
        // plays no part here.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        DialogFixture f(true);
        f.dialog.SetDirectory(dir.path());
        f.dialog.SetPage(CDlgFileDialog::PageExisting);
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        auto *name = f.dialog.FileDialog()->findChild<QLineEdit *>(u"fileNameEdit"_s);
        QVERIFY(name);
        // The name is typed without an extension. The default suffix completes it to "anlage.gpl",
        // which is how the browser finds the file in the folder set above.
        QTest::keyClicks(name, u"anlage"_s);
        QTest::mouseClick(f.dialog.OkButton(), Qt::LeftButton);
        QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
        QVERIFY(!f.dialog.isVisible());
        QCOMPARE(f.dialog.GetPage(), int(CDlgFileDialog::PageExisting));
        QCOMPARE(f.dialog.GetPathName(), path);
    }

    void cancelEndsTheDialogOnEveryPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("Neu") << 0;
        QTest::newRow("Vorhanden") << 1;
        QTest::newRow("Zuletzt benutzt") << 2;
    }

    void cancelEndsTheDialogOnEveryPage()
    {
        QFETCH(int, page);
        DialogFixture f(true, {u"/a/one.gpl"_s});
        f.dialog.SetPage(page);
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        // Something is selected before the cancel, so the -1 and the empty path below show that a
        // selection alone does not count as a choice. On the existing-files page this selects the
        // hidden recent row.
        f.Select(0);
        // The key goes where a user's would, to the widget with the focus, and to the dialog
        // itself if none has it.
        QTest::keyClick(f.dialog.focusWidget() ? f.dialog.focusWidget() : &f.dialog, Qt::Key_Escape);
        QVERIFY(!f.dialog.isVisible());
        QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(f.dialog.ChosenKind(), -1);
        QVERIFY(f.dialog.ChosenRecentFile().isEmpty());
    }

    // Picking another type in the save dialog gives the name that type's
    // extension; the all-files type leaves it alone.
    void saveDialogKeepsTheExtensionInStep_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plan to XML") << u"anlage.gpl"_s << 1 << u"anlage.xml"_s;
        QTest::newRow("plan to all files") << u"anlage.gpl"_s << 2 << u"anlage.gpl"_s;
        QTest::newRow("no extension to XML") << u"anlage"_s << 1 << u"anlage.xml"_s;
        QTest::newRow("empty name") << QString() << 1 << QString();
        // Only the part after the last slash is searched for an extension. Taking the last dot of
        // the whole text would cut this name to "alt.xml".
        QTest::newRow("dot in a folder name") << u"alt.v2/anlage"_s << 1 << u"alt.v2/anlage.xml"_s;
        QTest::newRow("two dots") << u"anlage.2024.gpl"_s << 1 << u"anlage.2024.xml"_s;
    }

    void saveDialogKeepsTheExtensionInStep()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QString, expected);
        // The type column of the data table indexes this list: 0 is the plan, 1 is XML and 2 is
        // all files.
        const QStringList filters{u"Gleispläne (*.gpl)"_s, u"XML-Datei (*.xml)"_s, u"Alle Dateien (*.*)"_s};
        QTemporaryDir dir;
        CCustomFileDialog dialog(nullptr, QString(), dir.filePath(u"x.gpl"_s), filters);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.FileNameEdit() && dialog.FileTypeCombo());
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        dialog.FileNameEdit()->setText(name);
        PickType(dialog, type);
        QCOMPARE(dialog.FileTypeCombo()->currentText(), filters.at(type));
        QCOMPARE(dialog.FileNameEdit()->text(), expected);
        // And back to the plan type.
        PickType(dialog, 0);
        // chopped(4) takes off ".xml", so "anlage.2024.xml" is expected to return as
        // "anlage.2024.gpl". The check is confined to the XML rows, whose expected names end in
        // those four characters, and an empty name has no extension to exchange.
        if (!name.isEmpty() && type == 1)
            QCOMPARE(dialog.FileNameEdit()->text(), QString(expected.chopped(4) + u".gpl"_s));
    }

    void saveDialogAddsTheTypesExtensionToABareName_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plan") << 0 << u"anlage.gpl"_s;
        QTest::newRow("XML") << 1 << u"anlage.xml"_s;
        QTest::newRow("all files") << 2 << u"anlage"_s;
    }

    void saveDialogAddsTheTypesExtensionToABareName()
    {
        QFETCH(int, type);
        QFETCH(QString, saved);
        QTemporaryDir dir;
        CCustomFileDialog dialog(nullptr, QString(), dir.filePath(u"x.gpl"_s),
                                 {u"Gleispläne (*.gpl)"_s, u"XML-Datei (*.xml)"_s, u"Alle Dateien (*.*)"_s});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The type is picked before the name is entered, so the change of type cannot have added
        // the extension. What selectedFiles() returns then comes from accepting the dialog.
        PickType(dialog, type);
        dialog.FileNameEdit()->setText(u"anlage"_s);
        QTest::keyClick(dialog.FileNameEdit(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedFiles().value(0), dir.filePath(saved));
    }
};

// Supplies main() with an application object and runs the class. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFileDialog)
#include "test_filedialog.moc"
