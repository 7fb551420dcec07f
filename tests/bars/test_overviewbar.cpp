// The overview window in the running program: what it lists for the plans
// and locomotives that are opened, how editing and the dialogs change single
// entries, what selecting an entry does, and its show/hide command.

#include "../app/AppFixture.h"
#include "../dialogs/AccessorySheetFixture.h"
#include "../dialogs/DialogTestSupport.h"
#include "app/CMainFrame.h"
#include "bars/CLocoTree.h"
#include "bars/COverviewBar.h"
#include "bars/CTrackPlanTree.h"
#include "dialogs/CDlgFeedbackList.h"
#include "dialogs/CDlgFeedbackNumber.h"
#include "dialogs/CDlgFeedbackSheet.h"
#include "dialogs/CDlgLinks.h"
#include "dialogs/CDlgNewPlan.h"
#include "dialogs/CFeedbackNumberFields.h"
#include "loco/CDlgLocoOptionSheet.h"
#include "locodoc/CLocoDoc.h"
#include "locomotive/CLocoFile.h"
#include "main/CQuendrixApp.h"
#include "plandoc/CTrackDoc.h"
#include "resources/CommandIds.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/UserSettings.h"
#include "trackplan/CTrackPlanFile.h"
#include "trackview/CTrackView.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The program with its own document types; its server refuses, its
// commands go to a recorder, New makes the kind the test asks for.
class OverviewApp : public CQuendrixApp
{
public:
    // Passed to AnswerNewKind when the program asks for a document kind. It is read at the time of
    // the call, so a test has to set it before it runs IdFileNew.
    int newKind = -1;

protected:
    // Answers at once instead of opening a modal sheet, which would wait for a user.
    bool RunOptionsSheet() override { return false; }
    bool RunFileDialog(CDlgFileDialog &dialog) override { return AnswerNewKind(dialog, newKind); }
};

// One tile for WritePlan. An empty settings map leaves the element as CreateTrackElement made it,
// and the tree then lists a turnout as "man." and a signal as "undefiniert".
struct Accessory
{
    // Column and row counted from 0, while the tree's texts count from 1: the cell {3, 1} is
    // listed as (4,2).
    QPoint cell;
    int kind;
    QMap<QString, int> settings;
};

// Reads the direct children in item order. A turnout or signal category has no items while it is
// closed, so it has to be opened first or the result is empty.
QStringList Texts(const QTreeWidgetItem *parent)
{
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i)
        texts.append(parent->child(i)->text(0));
    return texts;
}

// For a plan's categories and for their entries the value is a marker telling the kind of item;
// for a top-level item it is the address of its document.
QList<quintptr> Values(const QTreeWidgetItem *parent)
{
    QList<quintptr> values;
    for (int i = 0; i < parent->childCount(); ++i)
        values.append(COverviewTree::ItemValue(parent->child(i)));
    return values;
}

// The top-level items are the children of the tree's invisible root, so Texts can read them as it
// reads a category.
QStringList TopLevelTexts(const QTreeWidget *tree)
{
    return Texts(tree->invisibleRootItem());
}

// Opens the category as a click on its expand button does.
QTreeWidgetItem *Opened(QTreeWidgetItem *category)
{
    // Opening is what fills a turnout or signal category. The item is returned so that the call
    // can stand inside Texts(...); it must not be null.
    category->setExpanded(true);
    return category;
}

// Gives the first child with exactly this text, so of two equal entries the upper one. Without a
// match the result is null, which the caller has to check.
QTreeWidgetItem *Entry(QTreeWidgetItem *category, const QString &text)
{
    for (int i = 0; i < category->childCount(); ++i) {
        if (category->child(i)->text(0) == text)
            return category->child(i);
    }
    return nullptr;
}

// Keeps the order of the plan's selection, which matters to comparisons with more than one cell: a
// selected link is expected as {3, 1} and then {0, 0}.
QList<QPoint> Selected(const CTrackPlan &plan)
{
    QList<QPoint> cells;
    for (const CTrackElement *element : plan.Selection().Elements())
        cells.append(element->GetPosition());
    return cells;
}

// What the tree lists for the document's plan, category by category: the
// turnouts, signals and blocks sorted (new entries go to the end of their
// category), the links in the plan's order. A closed category is opened to
// be read and closed again.
QList<QStringList> Listed(CTrackPlanTree *tree, const CDocument *document)
{
    // Holds four lists in the order of the loop below, the routes being left out. If a category is
    // missing, the whole result is empty instead of holding one empty list.
    QList<QStringList> listed;
    for (const CTrackPlanTree::Marker marker :
         {CTrackPlanTree::TurnoutsCategory, CTrackPlanTree::LinksCategory, CTrackPlanTree::SignalsCategory,
          CTrackPlanTree::BlocksCategory}) {
        QTreeWidgetItem *category = tree->Category(document, marker);
        if (!category)
            return {};
        // The state is put back after reading, so that a check between two edits does not change
        // which categories are open for the next edit.
        const bool open = category->isExpanded();
        category->setExpanded(true);
        QStringList texts = Texts(category);
        category->setExpanded(open);
        // A turnout placed late stands at the end of the running tree but at its place by position
        // in a new one, so the two compare equal only when sorted. Sorting keeps duplicates, so an
        // entry listed twice still shows.
        if (marker != CTrackPlanTree::LinksCategory)
            texts.sort();
        listed.append(texts);
    }
    return listed;
}

// What a tree made now lists for the plan, as Listed says it.
QList<QStringList> ListedAfresh(CDocument *document, CTrackPlan &plan)
{
    // This tree has seen none of the earlier edits, so it serves as the expected value for the
    // tree that followed them. It is added under the same document, which Listed uses to find the
    // categories, and goes away on return.
    CTrackPlanTree fresh;
    fresh.AddPlanItem(document, plan);
    return Listed(&fresh, document);
}

QString Describe(const QList<QStringList> &listed)
{
    // Makes the text for a failed comparison, with one pair of brackets for each category: a plan
    // with a single turnout gives "[Weiche 7 (4,2)] [] [] []".
    QStringList categories;
    for (const QStringList &texts : listed)
        categories.append(u"["_s + texts.join(u"; "_s) + u"]"_s);
    return categories.join(u" "_s);
}

// Counts what the tree's model is told, to show that an edit touches one
// entry and not the tree.
struct ModelSpy
{
    // Counting starts with construction. Categories that a test wants open are therefore opened
    // before the spy is made, or their items would count as inserted.
    explicit ModelSpy(const QTreeWidget *tree)
        : inserted(tree->model(), &QAbstractItemModel::rowsInserted)
        , removed(tree->model(), &QAbstractItemModel::rowsRemoved)
        , changed(tree->model(), &QAbstractItemModel::dataChanged)
        , reset(tree->model(), &QAbstractItemModel::modelReset)
    {}
    // Inserted, removed and changed rows and resets since the last call.
    QList<int> Take()
    {
        // These are numbers of signals: one signal that covers several rows counts once. The order
        // is inserted, removed, changed, reset, so {0, 2, 0, 0} means two removals and nothing
        // else.
        const QList<int> counts{int(inserted.size()), int(removed.size()), int(changed.size()),
                                int(reset.size())};
        // Starts the next count at zero, so that each Take covers just the steps since the one
        // before.
        inserted.clear();
        removed.clear();
        changed.clear();
        reset.clear();
        return counts;
    }
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy changed;
    QSignalSpy reset;
};

} // namespace

// Qt Test runs initTestCase once, and init and cleanup around each test function and each of its
// data rows. Every test thus starts with a new program and no documents, while the sink, the
// directory and the message list are kept for the whole run.
class TestOverviewBar : public QObject
{
    Q_OBJECT

    std::unique_ptr<OverviewApp> app;
    // The program gets this object's address. Members are destroyed in reverse order, so the sink
    // would go before the program if cleanup did not destroy the program first.
    RecordingSink sink;
    // Shared by the whole run and removed with its files at the end. The same name gives the same
    // path again: "undo.gpl" is written once for each data row of that test.
    QTemporaryDir dir;
    // Filled by the recorder that initTestCase installs and emptied before each test, so a test
    // can count the message boxes it caused itself.
    QStringList messages;

    // This and the three functions below ask the program each time, because init makes a new one
    // for each test and a kept pointer would outlive its window.
    COverviewBar *Bar() const { return app->OverviewBar(); }
    CTrackPlanTree *Plans() const { return Bar()->TrackPlanTree(); }
    CLocoTree *Locos() const { return Bar()->LocoTree(); }
    CMainFrame *Frame() const { return app->MainFrame(); }

    // Builds a plan in memory and saves it, so that the tests open it through the program's own
    // file loading. The tiles come first because links and blocks refer to the elements in their
    // cells. Links keep the order and the duplicates of the list.
    QString WritePlan(const QString &name, QSize size, const QList<Accessory> &accessories,
                      const QList<std::pair<QPoint, QPoint>> &links = {},
                      const QList<std::pair<int, QString>> &blocks = {})
    {
        CTrackPlan plan;
        plan.NewPlan(size.width(), size.height());
        for (const Accessory &a : accessories) {
            // The settings are applied to the element looked up in its cell after placing, so the
            // cell has to lie within the given size.
            plan.Place(a.cell.x(), a.cell.y(), CreateTrackElement(a.kind));
            SetSettings(plan.ElementAt(a.cell.x(), a.cell.y()), a.settings);
        }
        // The direction counts: the entry names the first turnout first, so {{3, 1}, {0, 0}} is
        // listed as "Weiche 7 (4,2) und Weiche 5 (1,1)".
        for (const auto &[first, second] : links)
            plan.AddLink(plan.ElementAt(first.x(), first.y()), plan.ElementAt(second.x(), second.y()));
        // Each block gets the top-left tile as its one member. The tests look at a block's number
        // and name, not at which tiles belong to it.
        for (const auto &[number, blockName] : blocks)
            plan.FeedbackBlocks().Add(uint16_t(number), blockName, {plan.ElementAt(0, 0)});
        const QString path = dir.filePath(name + u".gpl"_s);
        // A failed save gives an empty string instead of a path.
        return CTrackPlanFile::Save(plan, path) ? path : QString();
    }

    // The file's name and the locomotive's name are separate, so that a test can tell which of the
    // two the tree shows. The other values are fixed, as no test here looks at them.
    QString WriteLoco(const QString &name, const QString &locoName)
    {
        CLocoData data;
        data.m_strName = locoName;
        data.m_strProtocol = u"N3"_s;
        data.m_nDecoderSteps = 28;
        data.m_nAddress = 3;
        const QString path = dir.filePath(name + u".lok"_s);
        return CLocoFile().Write(path, data) == CLocoFile::Status::Ok ? path : QString();
    }

    // Null if nothing was opened or if the document is of another type. The callers check this
    // before they use the plan.
    CTrackDoc *OpenPlan(const QString &path)
    {
        return dynamic_cast<CTrackDoc *>(app->OpenDocumentFile(path));
    }

    // A plan with a turnout numbered 7 at column 3, row 1 linked to a
    // three-way turnout numbered 5 and 6 in the top-left cell.
    CTrackDoc *OpenLinkedPlan(const QString &name)
    {
        // The link runs from the plain turnout to the three-way one and gives "Weiche 7 (4,2) und
        // Weiche 5 (1,1)", where the three-way turnout appears with its first number. The name
        // given here becomes the text of the plan's top-level item.
        return OpenPlan(
            WritePlan(name, {5, 3},
                      {{{0, 0}, Kind3WayTurnout, {{u"Manual"_s, 0}, {u"Number1"_s, 5}, {u"Number2"_s, 6}}},
                       {{3, 1}, KindTurnout, {{u"Manual"_s, 0}, {u"Number"_s, 7}}}},
                      {{{3, 1}, {0, 0}}}));
    }

    CTrackView *ViewOf(CDocument *document) const
    {
        return dynamic_cast<CTrackView *>(document->Views().value(0));
    }
    // The subwindow is the parent of the first view's widget. The document must have a view, as
    // the result of value(0) is used unchecked.
    static QMdiSubWindow *FrameOf(CDocument *document)
    {
        return qobject_cast<QMdiSubWindow *>(document->Views().value(0)->Widget()->parentWidget());
    }
    // A cell measures 32 by 32 pixels here. Cell (4, 2) has its centre at 4 * 32 + 16 = 144 and 2
    // * 32 + 16 = 80, less what the view is scrolled by.
    static QPoint CellCentre(const CTrackView *view, int column, int row)
    {
        return {column * 32 + 16 - view->horizontalScrollBar()->value(),
                row * 32 + 16 - view->verticalScrollBar()->value()};
    }
    // Nothing is scrolled for the click, so the cell has to lie in the visible part of the view.
    static void ClickCell(CTrackView *view, int column, int row)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, column, row));
    }
    // Clicks an item of a tree as the user does, its parents opened first.
    static void ClickItem(QTreeWidget *tree, QTreeWidgetItem *item)
    {
        // An item under a closed parent has no rectangle to click. The rectangle is taken after
        // scrolling, since scrolling moves it.
        for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }

private slots:
    void initTestCase()
    {
        // init clears the user settings before each test. This check ends the run unless the
        // environment names a directory for configuration files, so that the clearing does not
        // fall back to the default place.
        QVERIFY(!qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
        RecordMessageBoxes(messages);
    }

    void init()
    {
        // Settings kept from an earlier test are dropped, and the server address is written,
        // before the program is made and can read them.
        OpenUserSettings()->clear();
        WriteServerSettings(u"127.0.0.1"_s, 1); // refused
        messages.clear();
        sink.lines.clear();
        app = std::make_unique<OverviewApp>();
        // Set before InitInstance, so that commands sent during the start are recorded too.
        app->SetCommandSink(&sink);
        QVERIFY(app->InitInstance({}));
        // The helpers Plans and Locos use the bar without a check, so a missing one has to end the
        // test here.
        QVERIFY(Bar());
    }

    void cleanup()
    {
        // The documents close while the window and its trees still exist; then the program goes,
        // before the sink it was given.
        app->DocManager().CloseAllDocuments();
        app.reset();
    }

    void barAndTabs()
    {
        QCOMPARE(Bar()->windowTitle(), u"Übersicht"_s);
        QCOMPARE(Frame()->dockWidgetArea(Bar()), Qt::LeftDockWidgetArea);
        // The bar is registered under the same id as its command, which is how the frame finds
        // what to show or hide.
        QCOMPARE(Frame()->Bar(IdViewOverview), Bar());
        QTabWidget *tabs = Bar()->Tabs();
        // 200 pixels, or wider where the tabs need more.
        QVERIFY(Bar()->width() >= 200);
        // The tab bar has all the width it asks for, so both titles are readable without
        // scrolling.
        QVERIFY(tabs->tabBar()->width() >= tabs->tabBar()->sizeHint().width());
        QCOMPARE(tabs->tabPosition(), QTabWidget::South);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), u"Gleispläne"_s);
        QCOMPARE(tabs->tabText(1), u"Loks/Züge"_s);
        QCOMPARE(tabs->widget(0), Plans());
        QCOMPARE(tabs->widget(1), Locos());
        QVERIFY(!tabs->tabIcon(0).isNull() && !tabs->tabIcon(1).isNull());
        QVERIFY(Plans()->rootIsDecorated() && Plans()->isHeaderHidden());
    }

    // Hides the bar through the frame's command and shows it through the menu action, so both ways
    // to the same command are covered.
    void showAndHideWithItsCommand()
    {
        QAction *action = Frame()->CommandAction(IdViewOverview);
        // The window becomes visible while events are processed, so this waits instead of asking
        // once. The check mark below is waited for in the same way, whereas the bar itself has to
        // hide and show at once.
        QTRY_VERIFY(Bar()->isVisible());
        QVERIFY(action->isEnabled());
        QVERIFY(action->isCheckable() && action->isChecked());
        QVERIFY(Frame()->ExecuteCommand(IdViewOverview));
        QVERIFY(!Bar()->isVisible());
        QTRY_VERIFY(!action->isChecked());
        QVERIFY(action->isEnabled());
        // Hidden, it still follows the documents.
        CTrackDoc *doc = OpenLinkedPlan(u"hidden"_s);
        QVERIFY(doc);
        QCOMPARE(TopLevelTexts(Plans()), QStringList{u"hidden"_s});
        action->trigger();
        QVERIFY(Bar()->isVisible());
        QTRY_VERIFY(action->isChecked());
    }

    void listsAnOpenedPlan()
    {
        // The tiles are written out of order to show how the tree sorts them: turnouts and signals
        // row by row from the top left, blocks by number, so 3 comes before 12. Links stay as
        // written, and the straight track is not listed at all.
        const QString path =
            WritePlan(u"Anlage"_s, {5, 3},
                      {{{2, 0}, KindTurnout, {}},
                       {{0, 0}, Kind3WayTurnout, {{u"Manual"_s, 0}, {u"Number1"_s, 5}, {u"Number2"_s, 6}}},
                       {{4, 0}, KindSignal, {{u"Manual"_s, 0}, {u"Number"_s, 9}}},
                       {{3, 1}, KindTurnout, {{u"Manual"_s, 0}, {u"Number"_s, 7}}},
                       {{1, 2}, KindSignal, {}},
                       {{0, 2}, Kind3WayTurnout, {}},
                       {{2, 2}, KindStraight, {}}},
                      {{{3, 1}, {0, 0}}, {{2, 0}, {3, 1}}}, {{12, u"Bahnhof"_s}, {3, QString()}});
        CTrackDoc *doc = OpenPlan(path);
        QVERIFY(doc);

        QCOMPARE(Plans()->topLevelItemCount(), 1);
        QTreeWidgetItem *top = Plans()->topLevelItem(0);
        QCOMPARE(top->text(0), u"Anlage"_s);
        QVERIFY(top->font(0).bold());
        // The tree stores the address of the CDocument part. That can differ from the address of
        // the derived object, so the pointer is converted to the base before it becomes a number.
        QCOMPARE(COverviewTree::ItemValue(top), quintptr(static_cast<CDocument *>(doc)));
        QCOMPARE(Texts(top), (QStringList{u"Weichen"_s, u"Verknüpfungen"_s, u"Signale"_s,
                                          u"Blockabschnitte/Gleisbesetztmelder"_s, u"Fahrstrassen"_s}));
        QCOMPARE(Values(top),
                 (QList<quintptr>{CTrackPlanTree::TurnoutsCategory, CTrackPlanTree::LinksCategory,
                                  CTrackPlanTree::SignalsCategory, CTrackPlanTree::BlocksCategory,
                                  CTrackPlanTree::RoutesCategory}));
        for (int i = 0; i < top->childCount(); ++i)
            QVERIFY(!top->child(i)->isExpanded() && !top->child(i)->font(0).bold());
        // Closed, the turnouts and signals have no items yet, only the
        // button that opens them.
        for (QTreeWidgetItem *category : {top->child(0), top->child(2)}) {
            QCOMPARE(category->childCount(), 0);
            // Qt draws no expand button for an item without children by default. The policy has to
            // ask for one, or a category whose items do not exist yet could not be opened by hand.
            QCOMPARE(category->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
            Opened(category);
        }

        // The three-way turnout shows both its numbers, and a hand-operated one shows "man." in
        // place of a number. The column comes first in the parentheses.
        QCOMPARE(Texts(top->child(0)), (QStringList{u"3-Wegweiche 5 & 6 (1,1)"_s, u"Weiche man. (3,1)"_s,
                                                    u"Weiche 7 (4,2)"_s, u"3-Wegweiche man. (1,3)"_s}));
        // A link's text names a hand-operated turnout with -1, unlike the "man." in the list of
        // turnouts. For the three-way turnout it gives just the first number, 5.
        QCOMPARE(Texts(top->child(1)), (QStringList{u"Weiche 7 (4,2) und Weiche 5 (1,1)"_s,
                                                    u"Weiche -1 (3,1) und Weiche 7 (4,2)"_s}));
        QCOMPARE(Texts(top->child(2)), (QStringList{u"Signal 9 (5,1)"_s, u"Signal undefiniert (2,3)"_s}));
        // The name follows in parentheses when the block has one; block 3 has an empty name and
        // shows no parentheses.
        QCOMPARE(Texts(top->child(3)),
                 (QStringList{u"Rückmelder No. 3"_s, u"Rückmelder No. 12 (Bahnhof)"_s}));
        QCOMPARE(top->child(4)->childCount(), 0);
        // In the order of the categories, so that index i fits child i. An entry's value tells its
        // kind and does not tell one turnout from another.
        const QList<CTrackPlanTree::Marker> entryMarkers{
            CTrackPlanTree::TurnoutEntry, CTrackPlanTree::LinkEntry, CTrackPlanTree::SignalEntry,
            CTrackPlanTree::BlockEntry};
        for (int i = 0; i < entryMarkers.size(); ++i)
            QVERIFY(Values(top->child(i)).count(entryMarkers[i]) == top->child(i)->childCount());
        QCOMPARE(Locos()->topLevelItemCount(), 0);
    }

    void newPlanShowsEmptyCategories()
    {
        // Has to be set before IdFileNew runs, since RunFileDialog reads it during the command.
        app->newKind = 0;
        // The answer is prepared before the command, because the command does not return until the
        // dialog is closed. The same order holds wherever a test answers a modal dialog.
        AnswerModal<CDlgNewPlan>([](CDlgNewPlan *dialog) {
            Retype(dialog->NameEdit(), u"Neuer Plan"_s);
            dialog->OkButton()->click();
        });
        QVERIFY(Frame()->ExecuteCommand(IdFileNew));
        QCOMPARE(TopLevelTexts(Plans()), QStringList{u"Neuer Plan"_s});
        QTreeWidgetItem *top = Plans()->topLevelItem(0);
        QVERIFY(top->font(0).bold());
        // The categories exist even for a plan without accessories, so later entries have a place
        // to go.
        QCOMPARE(top->childCount(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(top->child(i)->childCount(), 0);
    }

    // Placing, deleting and renumbering in the plan window change one entry
    // each and leave the others as they are.
    void editsChangeOneEntry()
    {
        CTrackDoc *doc = OpenLinkedPlan(u"edit"_s);
        QVERIFY(doc);
        CTrackView *view = ViewOf(doc);
        // Both categories are opened before the spy is made: open ones have real items to count,
        // and filling them is not counted as part of an edit.
        QTreeWidgetItem *turnouts = Opened(Plans()->Category(doc, CTrackPlanTree::TurnoutsCategory));
        QTreeWidgetItem *signalEntries = Opened(Plans()->Category(doc, CTrackPlanTree::SignalsCategory));
        // Kept to show at the end that this very item is still there, which would fail if the
        // category had been cleared and filled anew with the same texts.
        QTreeWidgetItem *first = turnouts->child(0);
        ModelSpy spy(Plans());

        QVERIFY(Frame()->ExecuteCommand(IdModeTrackEditor));
        QVERIFY(Frame()->ExecuteCommand(IdToolSignal));
        ClickCell(view, 4, 2);
        QCOMPARE(Texts(signalEntries), QStringList{u"Signal undefiniert (5,3)"_s});
        QCOMPARE(spy.Take(), (QList<int>{1, 0, 0, 0}));
        QVERIFY(Frame()->ExecuteCommand(IdToolTurnout));
        ClickCell(view, 1, 2);
        // The new turnout stands last although it is not sorted in by position; an open category
        // gets new entries at its end.
        QCOMPARE(Texts(turnouts),
                 (QStringList{u"3-Wegweiche 5 & 6 (1,1)"_s, u"Weiche 7 (4,2)"_s, u"Weiche man. (2,3)"_s}));
        QCOMPARE(spy.Take(), (QList<int>{1, 0, 0, 0}));
        QVERIFY(Frame()->ExecuteCommand(IdToolStraight));
        ClickCell(view, 2, 2);
        // A straight track is no accessory, so placing one must not touch the tree at all.
        QCOMPARE(spy.Take(), (QList<int>{0, 0, 0, 0}));

        // The signal's settings sheet, as the digital editor opens it:
        // confirmed, the signal is no longer undefined.
        QVERIFY(Frame()->ExecuteCommand(IdModeDigitalEditor));
        // The second function opens the sheet and gives the result; the first one works on the
        // sheet while it is open.
        const bool confirmed = SheetFixture::WhileOpen(
            [](CAccessorySheet &sheet) {
                Sheet::Retype(Sheet::Find<QLineEdit>(sheet, 0, 1028), u"12"_s);
                Sheet::Ok(sheet);
            },
            [doc] { return doc->EditAccessory(doc->Plan().ElementAt(4, 2)); });
        QVERIFY(confirmed);
        QCOMPARE(Texts(signalEntries), QStringList{u"Signal 12 (5,3)"_s});
        // One changed row and nothing inserted or removed: the entry's text is replaced in place.
        QCOMPARE(spy.Take(), (QList<int>{0, 0, 1, 0}));

        // Deleting the linked turnout removes its entry and its link's.
        QVERIFY(Frame()->ExecuteCommand(IdModeTrackEditor));
        ClickCell(view, 3, 1);
        QVERIFY(Frame()->ExecuteCommand(IdDelete));
        QCOMPARE(Texts(turnouts), (QStringList{u"3-Wegweiche 5 & 6 (1,1)"_s, u"Weiche man. (2,3)"_s}));
        QCOMPARE(Plans()->Category(doc, CTrackPlanTree::LinksCategory)->childCount(), 0);
        // One removal for the turnout's entry and one for the link's.
        QCOMPARE(spy.Take(), (QList<int>{0, 2, 0, 0}));
        QCOMPARE(turnouts->child(0), first);
        QCOMPARE(Plans()->topLevelItemCount(), 1);
    }

    // While closed, turnouts and signals follow the plan without items;
    // opening lists them as they are now, closing gives their items up, and
    // an entry selected before does not select anything as it goes.
    void closedCategoriesFollowThePlan()
    {
        CTrackDoc *doc = OpenLinkedPlan(u"closed"_s);
        QVERIFY(doc);
        CTrackPlan &plan = doc->Plan();
        QTreeWidgetItem *turnouts = Plans()->Category(doc, CTrackPlanTree::TurnoutsCategory);
        QTreeWidgetItem *signalEntries = Plans()->Category(doc, CTrackPlanTree::SignalsCategory);
        // The plan has no signals, so the category shows no button that would open onto nothing.
        QCOMPARE(signalEntries->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
        ModelSpy spy(Plans());

        // The plan is changed directly here, without view or mode, so the tree must be following
        // the plan itself.
        QVERIFY(plan.ClickTool(4, 2, KindSignal));
        QVERIFY(plan.ClickTool(1, 2, KindTurnout));
        QVERIFY(plan.EraseAt(3, 1));
        QCOMPARE(spy.Take(), (QList<int>{0, 1, 0, 0})); // the link's entry only
        QCOMPARE(turnouts->childCount() + signalEntries->childCount(), 0);
        // The first signal has to bring the expand button although the category still has no item,
        // or the user could not get at it.
        QCOMPARE(signalEntries->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

        QCOMPARE(Texts(Opened(turnouts)),
                 (QStringList{u"3-Wegweiche 5 & 6 (1,1)"_s, u"Weiche man. (2,3)"_s}));
        QCOMPARE(Texts(Opened(signalEntries)), QStringList{u"Signal undefiniert (5,3)"_s});
        // The same signal is erased while its category is open: the item goes, and as it was the
        // last one, so does the button.
        QVERIFY(plan.EraseAt(4, 2));
        QCOMPARE(signalEntries->childCount(), 0);
        QCOMPARE(signalEntries->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);

        ClickItem(Plans(), turnouts->child(1));
        QCOMPARE(Selected(plan), QList<QPoint>{QPoint(1, 2)});
        // The tree still has the entry selected while the plan has nothing selected. Closing
        // removes the items, which can move the tree's current item to a neighbour, and that must
        // not select a tile.
        plan.ClearSelection();
        turnouts->setExpanded(false);
        QCOMPARE(turnouts->childCount(), 0);
        QCOMPARE(Selected(plan), QList<QPoint>{});
        QCOMPARE(Texts(Opened(turnouts)),
                 (QStringList{u"3-Wegweiche 5 & 6 (1,1)"_s, u"Weiche man. (2,3)"_s}));
    }

    // Rows and columns that come or go move the texts with their tiles; an
    // entry goes with its own tile only.
    void textsFollowPositions()
    {
        CTrackDoc *doc = OpenLinkedPlan(u"rows"_s);
        QVERIFY(doc);
        CTrackPlan &plan = doc->Plan();
        QTreeWidgetItem *turnouts = Opened(Plans()->Category(doc, CTrackPlanTree::TurnoutsCategory));
        QTreeWidgetItem *links = Plans()->Category(doc, CTrackPlanTree::LinksCategory);
        // The new first row moves both turnouts down by one. The column inserted at 1 lies right
        // of the three-way turnout in column 0, so only turnout 7 moves, from 4 to 5 in the texts.
        QVERIFY(plan.InsertRow(0, false));
        QVERIFY(plan.InsertColumn(1, false));
        QCOMPARE(Texts(turnouts), (QStringList{u"3-Wegweiche 5 & 6 (1,2)"_s, u"Weiche 7 (5,3)"_s}));
        QCOMPARE(Texts(links), QStringList{u"Weiche 7 (5,3) und Weiche 5 (1,2)"_s});
        // A turnout placed where the other one was, then deleted, takes
        // only its own entry.
        QVERIFY(plan.ClickTool(3, 1, KindTurnout));
        QVERIFY(plan.EraseAt(3, 1));
        QCOMPARE(Texts(turnouts), (QStringList{u"3-Wegweiche 5 & 6 (1,2)"_s, u"Weiche 7 (5,3)"_s}));
        QVERIFY(plan.DeleteRow(0));
        QCOMPARE(Texts(turnouts), (QStringList{u"3-Wegweiche 5 & 6 (1,1)"_s, u"Weiche 7 (5,2)"_s}));
        // After the row is gone, turnout 7 is listed at (5,2), which is the cell (4, 1). Its link
        // has to go with it.
        QVERIFY(plan.EraseAt(4, 1));
        QCOMPARE(Texts(turnouts), QStringList{u"3-Wegweiche 5 & 6 (1,1)"_s});
        QCOMPARE(links->childCount(), 0);
    }

    // Undoing what removed rows or columns brings each accessory back once,
    // and making it again takes them away again.
    void undoRestoresEachEntryOnce_data()
    {
        // The number picks the branch of the switch in the test function.
        QTest::addColumn<int>("edit");
        QTest::newRow("delete row") << 0;
        QTest::newRow("delete column") << 1;
        QTest::newRow("Größe einstellen, smaller") << 2;
        QTest::newRow("Optimieren") << 3;
    }
    void undoRestoresEachEntryOnce()
    {
        QFETCH(int, edit);
        CTrackDoc *doc = OpenPlan(
            WritePlan(u"undo"_s, {6, 4},
                      {{{1, 1}, Kind3WayTurnout, {{u"Manual"_s, 0}, {u"Number1"_s, 5}, {u"Number2"_s, 6}}},
                       {{4, 2}, KindTurnout, {{u"Manual"_s, 0}, {u"Number"_s, 7}}},
                       {{2, 2}, KindSignal, {}}},
                      {{{4, 2}, {1, 1}}}));
        QVERIFY(doc);
        CTrackPlan &plan = doc->Plan();
        // The starting list is itself compared with a new tree, so that a difference after the
        // edit comes from the edit.
        const QList<QStringList> before = Listed(Plans(), doc);
        QCOMPARE(before, ListedAfresh(doc, plan));
        // Edit makes one step on the undo stack from the function, which tells by its result
        // whether anything was changed.
        QVERIFY(doc->Edit(u"edit"_s, [&] {
            switch (edit) {
            case 0:
                // Row 2 holds turnout 7 and the signal, so two entries and the link go at once.
                return plan.DeleteRow(2);
            case 1:
                // Column 1 holds the three-way turnout; the two other accessories stay and move
                // one column to the left.
                return plan.DeleteColumn(1);
            case 2:
                // Leaves columns 0 to 2 and rows 0 to 1. The three-way turnout at (1, 1) stays,
                // while turnout 7 at (4, 2) and the signal at (2, 2) are cut off.
                return plan.ResizeTo(3, 2);
            default:
                plan.ResizeOptimize(false);
                return true;
            }
        }));
        const QList<QStringList> after = Listed(Plans(), doc);
        QCOMPARE(after, ListedAfresh(doc, plan));
        // An edit that changed nothing in the lists would let the rounds below pass without
        // showing anything.
        QVERIFY(after != before);
        // The second round finds entries that the first one left behind or added twice, and uses
        // tiles that have already been taken out and put back.
        for (int round = 0; round < 2; ++round) {
            doc->UndoStack().undo();
            QCOMPARE(Listed(Plans(), doc), before);
            doc->UndoStack().redo();
            QCOMPARE(Listed(Plans(), doc), after);
        }
    }

    // As the README has it: two hand-operated turnouts linked, then given
    // numbers; the link's entry follows, and goes with the link.
    void linkEntryFollowsItsTurnouts()
    {
        CTrackDoc *doc =
            OpenPlan(WritePlan(u"numbers"_s, {4, 2}, {{{0, 0}, KindTurnout, {}}, {{2, 1}, KindTurnout, {}}}));
        QVERIFY(doc);
        CTrackPlan &plan = doc->Plan();
        QTreeWidgetItem *links = Plans()->Category(doc, CTrackPlanTree::LinksCategory);
        // Linking needs two turnouts selected at once, which the digital editor allows.
        QVERIFY(Frame()->ExecuteCommand(IdModeDigitalEditor));
        plan.ClearSelection();
        // The order of selecting sets the order in the link: the tile selected first is named
        // first.
        plan.SelectCell(0, 0, true);
        plan.SelectCell(2, 1, true);
        QVERIFY(Frame()->ExecuteCommand(IdLinkTurnouts));
        QCOMPARE(Texts(links), QStringList{u"Weiche -1 (1,1) und Weiche -1 (3,2)"_s});

        // Captured by reference below, so a new value here is what the next EditAccessory gives to
        // the turnout.
        int number = 11;
        // Takes the place of the settings sheet. Returning true stands for a confirmed sheet.
        doc->SetAccessoryEditor([&number](CTrackPlan &, CTrackElement &element) {
            SetSettings(&element, {{u"Manual"_s, 0}, {u"Number"_s, number}});
            return true;
        });
        QVERIFY(doc->EditAccessory(plan.ElementAt(0, 0)));
        number = 12;
        QVERIFY(doc->EditAccessory(plan.ElementAt(2, 1)));
        QCOMPARE(Texts(links), QStringList{u"Weiche 11 (1,1) und Weiche 12 (3,2)"_s});
        number = 13;
        QVERIFY(doc->EditAccessory(plan.ElementAt(0, 0)));
        QCOMPARE(Texts(links), QStringList{u"Weiche 13 (1,1) und Weiche 12 (3,2)"_s});
        QCOMPARE(Texts(Opened(Plans()->Category(doc, CTrackPlanTree::TurnoutsCategory))),
                 (QStringList{u"Weiche 13 (1,1)"_s, u"Weiche 12 (3,2)"_s}));

        QVERIFY(plan.EraseAt(2, 1));
        QCOMPARE(links->childCount(), 0);
        doc->UndoStack().undo(); // the renumbering; the deletion was no step of the stack
        // The undo meets a plan that has changed since the step was made, so the expected lists
        // are read from the plan instead of being written out.
        QCOMPARE(Listed(Plans(), doc), ListedAfresh(doc, plan));
    }

    // Edits, undo and redo in a random order: after every step the overview
    // lists what a tree made afresh from the plan lists.
    void followsThePlanThroughEditsUndoAndRedo()
    {
        CTrackDoc *doc = OpenLinkedPlan(u"random"_s);
        QVERIFY(doc);
        CTrackPlan &plan = doc->Plan();
        plan.SetEditMode(ModeDigitalEditor);
        // A fixed seed gives the same walk in each run, so a failing step can be reached again.
        QRandomGenerator random(25);
        // Sets the values for all kinds of accessory at once. The upper bound is excluded, so
        // numbers run from 1 to 4, few enough that several accessories often share one.
        doc->SetAccessoryEditor([&random](CTrackPlan &, CTrackElement &element) {
            SetSettings(&element, {{u"Manual"_s, int(random.bounded(2))},
                                   {u"Number"_s, int(random.bounded(1, 5))},
                                   {u"Number1"_s, int(random.bounded(1, 5))},
                                   {u"Number2"_s, int(random.bounded(1, 5))}});
            return true;
        });
        // Needs at least one column and one row, which the loop makes sure of before it comes to
        // the edits.
        const auto cell = [&] { return QPoint(random.bounded(plan.Columns()), random.bounded(plan.Rows())); };
        const auto region = [&] {
            const QPoint a = cell();
            // One to three cells each way from a cell within the plan, so the region may reach
            // beyond the right or lower edge.
            return QRect(a, QSize(random.bounded(1, 4), random.bounded(1, 4)));
        };
        // Picks among the accessories that are no signals, and gives null when the plan has none.
        // The function select below skips null.
        const auto turnout = [&]() -> CTrackElement * {
            std::vector<CTrackElement *> turnouts;
            for (CTrackElement *e : plan.Accessories()) {
                if (e->GetKind() != KindSignal)
                    turnouts.push_back(e);
            }
            return turnouts.empty() ? nullptr : turnouts[random.bounded(qsizetype(turnouts.size()))];
        };
        const auto select = [&](const QList<CTrackElement *> &elements) {
            plan.ClearSelection();
            for (CTrackElement *e : elements) {
                if (e)
                    plan.SelectCell(e->GetColumn(), e->GetRow(), true);
            }
        };
        // The turnout stands twice, so it is drawn in two of six cases, which keeps enough of them
        // for links.
        const int tools[] = {KindTurnout, KindTurnout, Kind3WayTurnout, KindSignal, KindStraight, KindEmpty};
        // Steps after which each category listed something: the walk has
        // to keep the plan busy to show anything.
        std::array<int, 4> filled{};
        const QString names[] = {QString(), u"Bahnhof"_s, u"Berg"_s};

        for (int step = 0; step < 700; ++step) {
            // From 0 to 23: values up to 19 are edits, 20 opens or closes a category, 21 is a
            // redo, and 22 and 23 are undos.
            const int what = random.bounded(24);
            // Deleting rows and columns can leave a plan without cells. It gets a size again
            // first, as the cell function could not pick anything from it.
            if (plan.Columns() == 0 || plan.Rows() == 0) {
                doc->Edit(u"size"_s, [&] { return plan.ResizeTo(5, 3); });
            } else if (what >= 21) {
                if (what == 21)
                    doc->UndoStack().redo();
                else
                    doc->UndoStack().undo();
            } else if (what == 20) {
                QTreeWidgetItem *category =
                    Plans()->Category(doc, CTrackPlanTree::Marker(random.bounded(1, 5)));
                // Changes between open and closed along the way, since closed turnout and signal
                // categories follow the plan without items and open ones with them.
                category->setExpanded(!category->isExpanded());
            } else {
                // The function's result tells Edit whether the plan was changed; a refused edit
                // gives false.
                doc->Edit(u"edit"_s, [&] {
                    const QPoint at = cell();
                    switch (what) {
                    case 0:
                    case 1:
                    case 2:
                    case 3:
                        return plan.ReplaceAt(at.x(), at.y(), tools[random.bounded(6)]);
                    case 4:
                        return plan.EraseAt(at.x(), at.y());
                    case 5:
                        // The check comes first, so that the accessory editor is not called for a
                        // straight track or an empty cell.
                        return plan.ElementAt(at.x(), at.y())->IsAccessory() &&
                               doc->EditAccessory(plan.ElementAt(at.x(), at.y()));
                    case 6:
                        // Growth stops at seven rows, so the plan stays small enough for edits to
                        // meet the same tiles often. Rows() + 1 lets the new row also go behind
                        // the last one.
                        return plan.Rows() < 7 && plan.InsertRow(random.bounded(plan.Rows() + 1), true);
                    case 7:
                        return plan.Columns() < 7 &&
                               plan.InsertColumn(random.bounded(plan.Columns() + 1), true);
                    case 8:
                        return plan.DeleteRow(at.y());
                    case 9:
                        return plan.DeleteColumn(at.x());
                    case 10:
                        return plan.ResizeTo(random.bounded(3, 8), random.bounded(3, 8));
                    case 11:
                        plan.ResizeOptimize(random.bounded(2) == 1);
                        return true;
                    case 12:
                    case 13:
                    case 14:
                        // Both draws may give the same turnout, or none, so fewer than two tiles
                        // may end up selected and no link be made.
                        select({turnout(), turnout()});
                        return plan.CreateLink();
                    case 15: // a link twice, as a file may hold it
                        if (plan.GetLinkCount() > 0) {
                            // A copy, taken before AddLink changes the list it came from.
                            const CTurnoutLink link = plan.GetLink(random.bounded(plan.GetLinkCount()));
                            plan.AddLink(link.First, link.Second);
                        }
                        return true;
                    case 16:
                        if (plan.GetLinkCount() > 0) {
                            const CTurnoutLink link = plan.GetLink(random.bounded(plan.GetLinkCount()));
                            select({link.First, link.Second});
                            plan.DeleteLink();
                        }
                        return true;
                    case 17:
                        select({plan.ElementAt(at.x(), at.y()), turnout()});
                        return plan.CreateFeedbackBlock(uint16_t(random.bounded(1, 5)),
                                                        names[random.bounded(3)]) != nullptr;
                    case 18:
                        // Null when no block has the number drawn. The new number below is drawn
                        // from the same four values, so it may be the old one or that of another
                        // block.
                        if (CFeedbackBlock *block =
                                plan.FeedbackBlocks().Lookup(uint16_t(random.bounded(1, 5)))) {
                            if (random.bounded(2))
                                plan.FeedbackBlocks().Change(block, uint16_t(random.bounded(1, 5)),
                                                             names[random.bounded(3)]);
                            else
                                plan.FeedbackBlocks().Delete(block->Number());
                        }
                        return true;
                    default:
                        // Reached by 19 alone. Half of these steps erase a region; the others copy
                        // one and paste it at a cell drawn separately, where it may overlap its
                        // source.
                        if (random.bounded(2))
                            return plan.EraseRegion(region());
                        return plan.PasteRegion(plan.CopyRegion(region()), cell());
                    }
                });
            }
            const QList<QStringList> listed = Listed(Plans(), doc);
            const QList<QStringList> afresh = ListedAfresh(doc, plan);
            // Compared after each step, so the message names the step that broke the tree and
            // shows both lists.
            QVERIFY2(listed == afresh,
                     qPrintable(u"step %1 (%2): %3\n  afresh: %4"_s.arg(
                         QString::number(step), QString::number(what), Describe(listed), Describe(afresh))));
            for (qsizetype c = 0; c < listed.size(); ++c)
                filled[size_t(c)] += listed[c].isEmpty() ? 0 : 1;
        }
        QStringList counts;
        for (const int steps : filled)
            counts.append(QString::number(steps));
        // More than 100 of the 700 steps must have shown entries in each category. A failure
        // prints all four counts, since one number alone would not say which category ran empty.
        for (const int steps : filled)
            QVERIFY2(steps > 100, qPrintable(counts.join(u' ')));
    }

    void linksFromTheMenuAndTheLinkDialog()
    {
        // Two links between the same two cells, as a file may hold them.
        CTrackDoc *doc = OpenPlan(WritePlan(u"links"_s, {4, 2},
                                            {{{0, 0}, KindTurnout, {{u"Manual"_s, 0}, {u"Number"_s, 1}}},
                                             {{2, 1}, KindTurnout, {{u"Manual"_s, 0}, {u"Number"_s, 2}}},
                                             {{3, 1}, KindTurnout, {}}},
                                            {{{0, 0}, {2, 1}}, {{0, 0}, {2, 1}}}));
        QVERIFY(doc);
        CTrackPlan &plan = doc->Plan();
        QTreeWidgetItem *links = Plans()->Category(doc, CTrackPlanTree::LinksCategory);
        const QString same = u"Weiche 1 (1,1) und Weiche 2 (3,2)"_s;
        QCOMPARE(Texts(links), (QStringList{same, same}));

        QVERIFY(Frame()->ExecuteCommand(IdModeDigitalEditor));
        plan.ClearSelection();
        // Selected from right to left, so the new entry names (4,2) before (3,2).
        plan.SelectCell(3, 1, true);
        plan.SelectCell(2, 1, true);
        QVERIFY(Frame()->ExecuteCommand(IdLinkTurnouts));
        QCOMPARE(Texts(links), (QStringList{same, same, u"Weiche -1 (4,2) und Weiche 2 (3,2)"_s}));
        // Refused: the link exists.
        QVERIFY(Frame()->ExecuteCommand(IdLinkTurnouts));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(links->childCount(), 3);

        // Removing one of the two equal links takes its entry alone.
        AnswerModal<CDlgLinks>([](CDlgLinks *dialog) {
            dialog->List()->setCurrentRow(0);
            dialog->DeleteButton()->click();
            dialog->accept();
        });
        QVERIFY(Frame()->ExecuteCommand(IdShowLinks));
        // The count is taken from the plan, so the tree is compared with links that were really
        // removed there.
        QCOMPARE(plan.GetLinkCount(), 2);
        QCOMPARE(Texts(links), (QStringList{same, u"Weiche -1 (4,2) und Weiche 2 (3,2)"_s}));
    }

    void blocksFromTheBlockDialogs()
    {
        CTrackDoc *doc = OpenLinkedPlan(u"blocks"_s);
        QVERIFY(doc);
        CTrackPlan &plan = doc->Plan();
        QTreeWidgetItem *blocks = Plans()->Category(doc, CTrackPlanTree::BlocksCategory);
        QVERIFY(Frame()->ExecuteCommand(IdModeDigitalEditor));
        plan.ClearSelection();
        plan.SelectCell(3, 1, true);
        AnswerModal<CDlgFeedbackNumber>([](CDlgFeedbackNumber *dialog) {
            Retype(dialog->Fields()->NumberEdit(), u"12"_s);
            Retype(dialog->Fields()->NameEdit(), u"Bahnhof"_s);
            dialog->accept();
        });
        QVERIFY(Frame()->ExecuteCommand(IdCreateFeedbackBlock));
        QCOMPARE(Texts(blocks), QStringList{u"Rückmelder No. 12 (Bahnhof)"_s});

        // The name cleared in the block sheet, opened from the list.
        AnswerModal<CDlgFeedbackList>([](CDlgFeedbackList *list) {
            // The row is selected first, as the list's buttons act on the current row.
            list->List()->setCurrentRow(0);
            // This second answer has to be ready before the Edit button is clicked, because that
            // click opens the sheet and returns after it is closed.
            AnswerModal<CDlgFeedbackSheet>([](CDlgFeedbackSheet *sheet) {
                Retype(Control<QLineEdit>(sheet, 1053), QString());
                sheet->OkButton()->click();
            });
            list->EditButton()->click();
            list->accept();
        });
        QVERIFY(Frame()->ExecuteCommand(IdShowFeedbackBlocks));
        QCOMPARE(Texts(blocks), QStringList{u"Rückmelder No. 12"_s});

        AnswerModal<CDlgFeedbackList>([](CDlgFeedbackList *list) {
            list->List()->setCurrentRow(0);
            list->DeleteButton()->click();
            list->accept();
        });
        QVERIFY(Frame()->ExecuteCommand(IdShowFeedbackBlocks));
        // The tree and the plan are asked separately, so a block that is gone from one but left in
        // the other would show.
        QCOMPARE(blocks->childCount(), 0);
        QCOMPARE(plan.FeedbackBlocks().Count(), 0);
    }

    void selectingAnEntry_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("entry"); // empty: the category itself
        QTest::addColumn<QList<QPoint>>("selected");
        const QString link = u"Weiche 7 (4,2) und Weiche 5 (1,1)"_s;
        // The cell that the test selects before it clicks the entry. Expecting it again means that
        // the click left the plan's selection alone.
        const QList<QPoint> before{{1, 2}};
        QTest::newRow("turnout") << int(ModeOperation) << int(CTrackPlanTree::TurnoutsCategory)
                                 << u"Weiche 7 (4,2)"_s << QList<QPoint>{{3, 1}};
        QTest::newRow("turnout, multiple selection")
            << int(ModeDigitalEditor) << int(CTrackPlanTree::TurnoutsCategory) << u"Weiche 7 (4,2)"_s
            << QList<QPoint>{{3, 1}};
        QTest::newRow("three-way turnout") << int(ModeOperation) << int(CTrackPlanTree::TurnoutsCategory)
                                           << u"3-Wegweiche 5 & 6 (1,1)"_s << QList<QPoint>{{0, 0}};
        QTest::newRow("signal") << int(ModeOperation) << int(CTrackPlanTree::SignalsCategory)
                                << u"Signal undefiniert (2,3)"_s << QList<QPoint>{{1, 2}};
        // In operation mode a single tile can be selected, so the link gives its first turnout;
        // the next row has the digital editor, where both ends are selected.
        QTest::newRow("link, single selection")
            << int(ModeOperation) << int(CTrackPlanTree::LinksCategory) << link << QList<QPoint>{{3, 1}};
        QTest::newRow("link, multiple selection")
            << int(ModeDigitalEditor) << int(CTrackPlanTree::LinksCategory) << link
            << QList<QPoint>{{3, 1}, {0, 0}};
        // Blocks and categories bring the plan's window to the front but do not select tiles.
        QTest::newRow("block") << int(ModeDigitalEditor) << int(CTrackPlanTree::BlocksCategory)
                               << u"Rückmelder No. 4"_s << before;
        QTest::newRow("category") << int(ModeOperation) << int(CTrackPlanTree::SignalsCategory) << QString()
                                  << before;
    }

    void selectingAnEntry()
    {
        QFETCH(int, mode);
        QFETCH(int, category);
        QFETCH(QString, entry);
        QFETCH(QList<QPoint>, selected);
        CTrackDoc *doc = OpenPlan(
            WritePlan(u"A"_s, {5, 3},
                      {{{0, 0}, Kind3WayTurnout, {{u"Manual"_s, 0}, {u"Number1"_s, 5}, {u"Number2"_s, 6}}},
                       {{3, 1}, KindTurnout, {{u"Manual"_s, 0}, {u"Number"_s, 7}}},
                       {{1, 2}, KindSignal, {}}},
                      {{{3, 1}, {0, 0}}}, {{4, u""_s}}));
        QVERIFY(doc);
        // The mode comes before the selection, as it decides whether one tile or several can be
        // selected.
        doc->Plan().SetEditMode(uint16_t(mode));
        doc->Plan().ClearSelection();
        doc->Plan().SelectCell(1, 2, true);
        // Opened last, so its window is the active one, and the click below has to bring the other
        // plan forward.
        CTrackDoc *other = OpenLinkedPlan(u"B"_s);
        QVERIFY(other);
        QCOMPARE(Frame()->MdiArea()->activeSubWindow(), FrameOf(other));
        const QList<QPoint> otherSelection = Selected(other->Plan());

        QTreeWidgetItem *parent = Opened(Plans()->Category(doc, CTrackPlanTree::Marker(category)));
        QTreeWidgetItem *item = entry.isEmpty() ? parent : Entry(parent, entry);
        QVERIFY(item);
        ClickItem(Plans(), item);
        QCOMPARE(Plans()->selectedItems(), QList<QTreeWidgetItem *>{item});
        QCOMPARE(Frame()->MdiArea()->activeSubWindow(), FrameOf(doc));
        QCOMPARE(Selected(doc->Plan()), selected);
        // Both plans list a turnout 7 at (4,2), so this shows that the click reached the plan that
        // owns the entry and not the one that was active.
        QCOMPARE(Selected(other->Plan()), otherSelection);
    }

    // A tile cut off by a smaller size takes its entries along; the others
    // still select their tiles.
    void shrinkingTakesTheEntriesOfTilesCutOff()
    {
        CTrackDoc *doc = OpenLinkedPlan(u"cut"_s);
        QVERIFY(doc);
        // Keeps the first row: the three-way turnout in row 0 stays, turnout 7 in row 1 and the
        // link are lost. The turnouts are opened afterwards, so their items are made from the
        // smaller plan.
        QVERIFY(doc->Plan().ResizeTo(5, 1));
        QTreeWidgetItem *turnouts = Opened(Plans()->Category(doc, CTrackPlanTree::TurnoutsCategory));
        QCOMPARE(Texts(turnouts), QStringList{u"3-Wegweiche 5 & 6 (1,1)"_s});
        QCOMPARE(Plans()->Category(doc, CTrackPlanTree::LinksCategory)->childCount(), 0);
        ClickItem(Plans(), turnouts->child(0));
        QCOMPARE(Selected(doc->Plan()), QList<QPoint>{QPoint(0, 0)});
    }

    void locomotives()
    {
        // Listed as its window shows it: the locomotive's name, not the
        // file's.
        CLocoDoc *loco =
            dynamic_cast<CLocoDoc *>(app->OpenDocumentFile(WriteLoco(u"demo"_s, u"V 218 Demo"_s)));
        QVERIFY(loco);
        // Qt marks the place for the sign of unsaved changes with "[*]" in a window title. It is
        // taken out, as the tree's text does not have it.
        const auto shown = [loco] { return FrameOf(loco)->windowTitle().remove(u"[*]"_s); };
        QCOMPARE(shown(), u"V 218 Demo"_s);
        QCOMPARE(TopLevelTexts(Locos()), QStringList{shown()});
        QTreeWidgetItem *item = Locos()->topLevelItem(0);
        QVERIFY(item->font(0).bold());
        QCOMPARE(COverviewTree::ItemValue(item), quintptr(static_cast<CDocument *>(loco)));
        QCOMPARE(Plans()->topLevelItemCount(), 0);

        // The entry follows the window: saved under another name, and after
        // the settings sheet's OK.
        QVERIFY(loco->DoSave(dir.filePath(u"kopie.lok"_s)));
        // Compared with the window's title instead of a fixed text, because the rule is that both
        // show the same.
        QCOMPARE(item->text(0), shown());
        AnswerModal<CDlgLocoOptionSheet>([](CDlgLocoOptionSheet *sheet) {
            sheet->OkButton()->click();
            // A sheet that stays open after OK would keep the command from returning. It is closed
            // here, and a complaint it made is found by the check of the messages.
            if (sheet->isVisible())
                sheet->reject();
        });
        QVERIFY(Frame()->ExecuteCommand(IdLocoProperties));
        QCOMPARE(messages, QStringList());
        QCOMPARE(TopLevelTexts(Locos()), QStringList{u"V 218 Demo"_s});
        QCOMPARE(item->text(0), shown());

        // Selecting it brings its window to the front.
        CTrackDoc *plan = OpenLinkedPlan(u"plan"_s);
        QVERIFY(plan);
        QCOMPARE(Frame()->MdiArea()->activeSubWindow(), FrameOf(plan));
        // The tree has to be on the visible tab before an item in it can be clicked.
        Bar()->Tabs()->setCurrentIndex(1);
        ClickItem(Locos(), Locos()->topLevelItem(0));
        QCOMPARE(Frame()->MdiArea()->activeSubWindow(), FrameOf(loco));
    }

    void closingRemovesOnlyThatDocument()
    {
        CTrackDoc *first = OpenLinkedPlan(u"eins"_s);
        CTrackDoc *second = OpenLinkedPlan(u"zwei"_s);
        CDocument *loco = app->OpenDocumentFile(WriteLoco(u"lok"_s, u"V 200"_s));
        QVERIFY(first && second && loco);
        QCOMPARE(TopLevelTexts(Plans()), (QStringList{u"eins"_s, u"zwei"_s}));
        // Closed through its window as a user does it. The entry has to go at once, while the
        // document may take until later events, so its count is waited for.
        FrameOf(first)->close();
        QCOMPARE(TopLevelTexts(Plans()), QStringList{u"zwei"_s});
        QTRY_COMPARE(app->DocManager().Documents().size(), size_t(2));
        QCOMPARE(TopLevelTexts(Locos()), QStringList{u"V 200"_s});
        // The closed plan's notices no longer reach the tree.
        QCOMPARE(Plans()->Category(first, CTrackPlanTree::TurnoutsCategory), nullptr);
        app->DocManager().CloseDocument(loco);
        QCOMPARE(Locos()->topLevelItemCount(), 0);
        QCOMPARE(TopLevelTexts(Plans()), QStringList{u"zwei"_s});
        // The remaining plan is still followed after its neighbours have gone.
        QVERIFY(second->Plan().EraseAt(3, 1));
        QCOMPARE(Texts(Opened(Plans()->Category(second, CTrackPlanTree::TurnoutsCategory))),
                 QStringList{u"3-Wegweiche 5 & 6 (1,1)"_s});
        // Its window closed and every document closed before the window is
        // gone, as at the end of the program.
        FrameOf(second)->close();
        QCOMPARE(Plans()->topLevelItemCount(), 0);
        app->DocManager().CloseAllDocuments();
        QTRY_VERIFY(app->DocManager().Documents().empty());
    }

    // A bar made while documents are open lists them in the order of the
    // document types and of their documents.
    void barMadeLaterListsOpenDocuments()
    {
        QVERIFY(OpenLinkedPlan(u"B"_s));
        QVERIFY(app->OpenDocumentFile(WriteLoco(u"L"_s, u"E 10"_s)));
        CTrackDoc *a = OpenLinkedPlan(u"A"_s);
        QVERIFY(a);
        // A second bar beside the program's own. Both follow the same documents, and this one goes
        // at the end of the test, before the documents close.
        COverviewBar bar(app->DocManager(), CQuendrixApp::OverviewKinds());
        QCOMPARE(TopLevelTexts(bar.TrackPlanTree()), (QStringList{u"B"_s, u"A"_s}));
        // Its window has given the locomotive its name as title by now.
        QCOMPARE(TopLevelTexts(bar.LocoTree()), QStringList{u"E 10"_s});
        QCOMPARE(Texts(Opened(bar.TrackPlanTree()->Category(a, CTrackPlanTree::TurnoutsCategory))),
                 Texts(Opened(Plans()->Category(a, CTrackPlanTree::TurnoutsCategory))));
        // An edit made after the bar was built has to reach it too: of the two turnouts, the
        // three-way one is left.
        QVERIFY(a->Plan().EraseAt(3, 1));
        QCOMPARE(bar.TrackPlanTree()->Category(a, CTrackPlanTree::TurnoutsCategory)->childCount(), 1);
    }

    // A text the bar cuts off shows in full as a tool tip that stays above
    // the other windows without taking the focus.
    void toolTipOfACutEntry()
    {
        CTrackDoc *doc = OpenLinkedPlan(u"tip"_s);
        QVERIFY(doc);
        // 60 pixels are too few for the link's long text, so it is cut off and has something to
        // show in a tip.
        Frame()->resizeDocks({Bar()}, {60}, Qt::Horizontal);
        QTreeWidgetItem *links = Plans()->Category(doc, CTrackPlanTree::LinksCategory);
        links->parent()->setExpanded(true);
        links->setExpanded(true);
        QTreeWidgetItem *link = links->child(0);
        QWidget *viewport = Plans()->viewport();
        // The rectangle becomes valid once the opened items are laid out.
        QTRY_VERIFY(Plans()->visualItemRect(link).isValid());
        QWidget *active = QApplication::activeWindow();

        const QPoint at = Plans()->visualItemRect(link).center();
        // The event is made by hand, because a real one would need the mouse to rest on the item.
        // It goes to the viewport, where a scrolling view receives its mouse and help events.
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), link->text(0));
        QWidget *tip = nullptr;
        // Qt gives no access to the tip's window, so it is looked for among the visible top-level
        // ones by its window type.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowType() == Qt::ToolTip)
                tip = w;
        }
        QVERIFY(tip);
        QVERIFY(tip->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(tip->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(QApplication::activeWindow(), active);

        // An entry that fits gets none.
        QToolTip::hideText();
        // Qt hides a tip after a short delay, and one left over would make the last check fail.
        QTRY_VERIFY(!QToolTip::isVisible());
        QTreeWidgetItem *top = Plans()->topLevelItem(0);
        Frame()->resizeDocks({Bar()}, {300}, Qt::Horizontal);
        // Waits until the new width has reached the tree, since the rectangle below and the
        // decision whether the text fits depend on it.
        QTRY_VERIFY(Plans()->viewport()->width() > 100);
        const QPoint fits = Plans()->visualItemRect(top).center();
        QHelpEvent none(QEvent::ToolTip, fits, viewport->mapToGlobal(fits));
        QApplication::sendEvent(viewport, &none);
        QVERIFY(!QToolTip::isVisible());
    }
};

// Makes the main function with an application object and runs the tests. The include after it is
// needed because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestOverviewBar)
#include "test_overviewbar.moc"
