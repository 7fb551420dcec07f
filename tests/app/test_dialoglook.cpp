/*
 * Opens dialogs by name and checks their size, title, focus and wording. The table-driven tests
 * fetch a name from their data rows and hand it to Show, which picks a factory from one table,
 * builds the dialog on the shared plan, settings, printer and window area, and keeps it until the
 * row ends. The set-up has to come first: it installs the look and places the elements and the
 * block that the factories dereference. Message boxes are collected as texts, so an unexpected one
 * can be found afterwards.
 */
#include "app/CDlgAbout.h"
#include "app/CDlgOptionSheet.h"
#include "app/CDlgPrintSetup.h"
#include "app/CDlgWindowManager.h"
#include "dialogs/CDlg3WeicheSheet.h"
#include "dialogs/CDlgAddTrack.h"
#include "dialogs/CDlgCheckNumbers.h"
#include "dialogs/CDlgFeedbackList.h"
#include "dialogs/CDlgFeedbackNumber.h"
#include "dialogs/CDlgFeedbackSheet.h"
#include "dialogs/CDlgLinks.h"
#include "dialogs/CDlgNewPlan.h"
#include "dialogs/CDlgPlanSize.h"
#include "dialogs/CDlgSignalSheet.h"
#include "dialogs/CDlgSwitchTurnout.h"
#include "dialogs/CDlgWeicheSheet.h"
#include "loco/CDlgLocoOptionSheet.h"
#include "locomotive/CLocoData.h"
#include "settings/CSettingsStore.h"
#include "tests/support/MessageBoxes.h"
#include "trackplan/CTrackElement.h"
#include "trackplan/CTrackPlan.h"
#include "widgets/CPropertyPage.h"
#include "widgets/CSpinButton.h"
#include "widgets/DialogLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrinter>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Every dialog of the program, opened as the program opens it (with the look
// the program installs at start-up), on a small plan holding one element of
// each accessory kind and one block.
class TestDialogLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { SetMessageBoxHandler({}); }
    // Runs after every row, also when a check has left the test early, so a dialog never stays
    // open beside that of the next row.
    void cleanup() { m_dialog.reset(); }

    void sheetKeepsItsSizeOnEveryTab_data();
    void sheetKeepsItsSizeOnEveryTab();
    void titleShownInFull_data() { DialogRows(); }
    void titleShownInFull();
    void displayOnlyFieldsNeverTakeTheFocus_data() { DialogRows(); }
    void displayOnlyFieldsNeverTakeTheFocus();
    void labelsShowNoUnderscore_data() { DialogRows(); }
    void labelsShowNoUnderscore();
    void serverLabelShowsAHyphen();
    void shownLabel_data();
    void shownLabel();

private:
    static QStringList SheetNames();
    static void DialogRows();
    QDialog *Show(const QString &name);

    CSettingsStore m_settings{CSettingsStore::Backing::Memory};
    CTrackPlan m_plan;
    QPrinter m_printer;
    QMdiArea m_area;
    QStringList m_messages;
    // Owns the dialog last shown. It is declared after the settings, plan, printer and area that
    // dialogs refer to, so it would also be destroyed before them.
    std::unique_ptr<QDialog> m_dialog;
};

void TestDialogLook::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Has to come before the first dialog is built, so that each row sees the same look.
    InstallDialogLook(*qApp);
    RecordMessageBoxes(m_messages);
    m_plan.NewPlan(4, 2);
    // The column is the kind's distance from KindTurnout, which puts the turnout itself in column
    // 0. Show computes the same difference to find an element again, so the two must change
    // together.
    for (int kind : {KindTurnout, Kind3WayTurnout, KindSignal, KindStraight})
        m_plan.Place(kind - KindTurnout, 0, CreateTrackElement(kind));
    // Show looks the block up by this 7 and dereferences the result, so the number has to be the
    // same in both places.
    m_plan.FeedbackBlocks().Add(7, u"Bahnhof"_s, {m_plan.ElementAt(3, 0)});
}

// Names of the dialogs that are property sheets; the tab test casts what it gets to CPropertySheet
// and fails for anything else. Each name is also a key of the table in Show.
QStringList TestDialogLook::SheetNames()
{
    return {u"options"_s, u"turnout"_s,        u"three-way turnout"_s,
            u"signal"_s,  u"feedback block"_s, u"locomotive"_s};
}

void TestDialogLook::DialogRows()
{
    QTest::addColumn<QString>("dialog");
    const QStringList others = {u"about"_s,         u"print setup"_s,   u"windows"_s,
                                u"new plan"_s,      u"plan size"_s,     u"add track"_s,
                                u"links"_s,         u"check numbers"_s, u"feedback number"_s,
                                u"feedback list"_s, u"switch turnout"_s};
    // The 6 sheets and the 11 other dialogs give 17 rows, one for each entry of the table in Show.
    for (const QString &name : SheetNames() + others)
        QTest::newRow(qPrintable(name)) << name;
}

// Returns the dialog once its window is exposed, or null if that does not happen within the
// waiting time. The pointer is only lent: m_dialog owns the dialog, and the next Show or the end
// of the row destroys it.
QDialog *TestDialogLook::Show(const QString &name)
{
    const auto element = [this](int kind) -> CTrackElement & {
        return *m_plan.ElementAt(kind - KindTurnout, 0);
    };
    // The table holds factories and not dialogs, so only the one asked for is constructed.
    // Capturing the local helper by reference is fine because the chosen factory is called before
    // this method returns.
    const QMap<QString, std::function<QDialog *()>> dialogs = {
        {u"options"_s, [this] { return new CDlgOptionSheet(m_settings); }},
        {u"turnout"_s,
         [&] {
             return new CDlgWeicheSheet(m_plan, static_cast<CTrackTurnout &>(element(KindTurnout)), nullptr);
         }},
        {u"three-way turnout"_s,
         [&] {
             return new CDlg3WeicheSheet(m_plan, static_cast<CTrack3WayTurnout &>(element(Kind3WayTurnout)),
                                         nullptr);
         }},
        {u"signal"_s,
         [&] {
             return new CDlgSignalSheet(m_plan, static_cast<CTrackSignal &>(element(KindSignal)), nullptr);
         }},
        {u"feedback block"_s,
         [&] { return new CDlgFeedbackSheet(m_plan, *m_plan.FeedbackBlocks().Lookup(7)); }},
        {u"locomotive"_s, [] { return new CDlgLocoOptionSheet(CLocoData()); }},
        {u"about"_s, [] { return new CDlgAbout; }},
        {u"print setup"_s, [&] { return new CDlgPrintSetup(m_printer); }},
        {u"windows"_s, [&] { return new CDlgWindowManager(&m_area, [](int) {}); }},
        {u"new plan"_s, [] { return new CDlgNewPlan; }},
        {u"plan size"_s, [] { return new CDlgPlanSize(12, 8); }},
        {u"add track"_s, [] { return new CDlgAddTrack(12, 8); }},
        {u"links"_s, [&] { return new CDlgLinks(m_plan); }},
        {u"check numbers"_s,
         [&] { return new CDlgCheckNumbers(m_plan, [](CTrackElement &) { return false; }); }},
        {u"feedback number"_s, [&] { return new CDlgFeedbackNumber(m_plan); }},
        {u"feedback list"_s, [&] { return new CDlgFeedbackList(m_plan); }},
        {u"switch turnout"_s, [&] { return new CDlgSwitchTurnout(m_plan, nullptr); }},
    };
    // A name without an entry yields an empty std::function, and calling that throws; a new row
    // therefore needs an entry above as well.
    m_dialog.reset(dialogs.value(name)());
    m_dialog->show();
    if (!QTest::qWaitForWindowExposed(m_dialog.get()))
        return nullptr;
    return m_dialog.get();
}

void TestDialogLook::sheetKeepsItsSizeOnEveryTab_data()
{
    QTest::addColumn<QString>("dialog");
    for (const QString &name : SheetNames())
        QTest::newRow(qPrintable(name)) << name;
}

// Each tab is clicked as the user does, from the last back to the first:
// the sheet stays as it opened, and every page has at least the room it
// asks for.
void TestDialogLook::sheetKeepsItsSizeOnEveryTab()
{
    QFETCH(QString, dialog);
    // The cast gives null both for a window that was not exposed and for a dialog that is no
    // sheet, so the next check covers the two cases.
    auto *sheet = qobject_cast<CPropertySheet *>(Show(dialog));
    QVERIFY(sheet);
    const QSize opened = sheet->size();
    QTabBar *tabs = sheet->findChild<QTabWidget *>()->tabBar();

    for (int i = sheet->GetPageCount() - 1; i >= 0; --i) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        QCOMPARE(sheet->GetActiveIndex(), i);
        // Layout requests are posted and not handled at once. Delivering them here lets a sheet
        // that would resize for its new page do so before the sizes are compared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(sheet->size(), opened);
        const CPropertyPage *page = sheet->GetPage(i);
        // expandedTo takes the larger value in each direction, so the two sides are equal only if
        // the page is large enough both ways. A page of 300 x 200 with a hint of 280 x 210 gives
        // 300 x 210 and fails.
        QCOMPARE(page->size().expandedTo(page->minimumSizeHint()), page->size());
    }
    // The list is not emptied between rows, so a box recorded in an earlier row would show up here
    // too.
    QCOMPARE(m_messages, QStringList());
}

// Room for the title in a bold title-bar face, for the window icon and a
// close button at least.
void TestDialogLook::titleShownInFull()
{
    QFETCH(QString, dialog);
    QDialog *shown = Show(dialog);
    QVERIFY(shown);
    // An empty title would pass the width check below without proving much.
    QVERIFY(!shown->windowTitle().isEmpty());
    QFont bold = shown->font();
    bold.setBold(true);
    QVERIFY2(shown->width() >= QFontMetrics(bold).horizontalAdvance(shown->windowTitle()) + 48,
             qPrintable(u"%1 px for \"%2\""_s.arg(shown->width()).arg(shown->windowTitle())));

    // A dialog already on the screen has to grow with a longer title. No events are run in
    // between, so the width must follow within setWindowTitle itself.
    shown->setWindowTitle(shown->windowTitle() + u" und noch etwas länger"_s);
    QVERIFY(shown->width() >= QFontMetrics(bold).horizontalAdvance(shown->windowTitle()) + 48);
}

// Fields that only show a value (all read-only fields but those stepped by
// their arrows) look like it and are skipped by the Tab key and the mouse.
void TestDialogLook::displayOnlyFieldsNeverTakeTheFocus()
{
    QFETCH(QString, dialog);
    QDialog *shown = Show(dialog);
    QVERIFY(shown);
    QList<QLineEdit *> stepped;
    // The fields stepped by arrows are gathered first, since they are read-only as well and could
    // not be told from display fields by that property alone.
    for (CSpinButton *spin : shown->findChildren<CSpinButton *>())
        stepped.append(spin->Buddy());
    for (QLineEdit *edit : shown->findChildren<QLineEdit *>()) {
        if (!edit->isReadOnly() || stepped.contains(edit))
            continue;
        QCOMPARE(edit->focusPolicy(), Qt::NoFocus);
        // Base is the colour behind the text of a field; where it equals Window, the field blends
        // into the dialog.
        QCOMPARE(edit->palette().color(QPalette::Base), edit->palette().color(QPalette::Window));
        // Fields on a page that is not in front cannot be clicked, so for them only the policy and
        // the colour are checked.
        if (edit->isVisible()) {
            QTest::mouseClick(edit, Qt::LeftButton);
            QVERIFY(!edit->hasFocus());
        }
    }
}

void TestDialogLook::labelsShowNoUnderscore()
{
    QFETCH(QString, dialog);
    QDialog *shown = Show(dialog);
    QVERIFY(shown);
    QStringList texts;
    for (QLabel *label : shown->findChildren<QLabel *>())
        texts.append(label->text());
    for (QAbstractButton *button : shown->findChildren<QAbstractButton *>())
        texts.append(button->text());
    for (QGroupBox *group : shown->findChildren<QGroupBox *>())
        texts.append(group->title());
    // The pattern wants a word character on both sides: "IP_Adresse" would be listed, "_Name"
    // would not. Digits count too, unlike in ShownLabel, so a text such as "F_1" would be
    // reported. Comparing with an empty list makes a failure print what was found.
    QCOMPARE(texts.filter(QRegularExpression(u"\\w_\\w"_s)), QStringList());
}

// The label is found through its buddy field and not through its text, so a wrong wording fails at
// the comparison and shows the text that was there.
void TestDialogLook::serverLabelShowsAHyphen()
{
    QDialog *shown = Show(u"options"_s);
    QVERIFY(shown);
    auto *field = shown->findChild<QLineEdit *>(u"ServerName"_s);
    QVERIFY(field);
    QLabel *label = nullptr;
    for (QLabel *candidate : shown->findChildren<QLabel *>()) {
        if (candidate->buddy() == field)
            label = candidate;
    }
    QVERIFY(label);
    QCOMPARE(label->text(), u"Servername oder IP-Adresse:"_s);
}

// The rows fix the rule: an underscore turns into a hyphen only between two letters, and umlauts
// count as letters. At either end, beside a digit or beside a blank it stays.
void TestDialogLook::shownLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("between letters") << u"IP_Adresse:"_s << u"IP-Adresse:"_s;
    QTest::newRow("at the ends") << u"_Name_"_s << u"_Name_"_s;
    QTest::newRow("beside a digit") << u"F_1 und 2_x"_s << u"F_1 und 2_x"_s;
    QTest::newRow("beside a blank") << u"a _ b"_s << u"a _ b"_s;
    QTest::newRow("umlauts") << u"Größe_Änderung"_s << u"Größe-Änderung"_s;
}

void TestDialogLook::shownLabel()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ShownLabel(text), shown);
}

// The generated main creates the QApplication before the test object, which the QMdiArea member
// needs, as no widget may be built without one.
QTEST_MAIN(TestDialogLook)
#include "test_dialoglook.moc"
