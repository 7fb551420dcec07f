/*
 * Runs a three-page property sheet and a spin button with simulated clicks and keys and checks
 * what comes of them. The pages write their hooks into one shared journal, and message texts are
 * collected in a second list, so a test can compare both the order of calls and what the user was
 * told. init builds a fresh sheet before each test and data row, which puts the same four entries
 * at the head of every journal; the numbers passed to mid() count from there.
 */
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "tests/support/MessageBoxes.h"
#include "widgets/CPropertyPage.h"
#include "widgets/CPropertySheet.h"
#include "widgets/CSpinButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// A page that records its hooks in a shared journal and holds one integer
// field (1..10) checked when it is left.
class JournalPage : public CPropertyPage
{
public:
    JournalPage(int number, QStringList &journal)
        : CPropertyPage(QStringLiteral("Seite %1").arg(number))
        , m_number(number)
        , m_journal(journal)
    {}

    // Null until OnInitDialog has run; showing the sheet in init does that for all three pages, so
    // tests may use it even for pages not yet visited.
    QLineEdit *field = nullptr;
    // Read after the hook is noted, so a refusing page still leaves its "ok" entry in the journal.
    bool refuseOk = false;

protected:
    void OnInitDialog() override
    {
        Note(QStringLiteral("init"));
        auto *layout = new QVBoxLayout(this);
        field = new QLineEdit(QStringLiteral("5"), this);
        layout->addWidget(field);
    }
    void OnSetActive() override { Note(QStringLiteral("active")); }
    // ReadIntField reports the bad input itself; the page merely passes the result on, and false
    // keeps the sheet on this page.
    bool OnKillActive() override
    {
        int value = 0;
        const bool ok = ReadIntField(field, 1, 10, value);
        Note(ok ? QStringLiteral("kill") : QStringLiteral("refuse"));
        return ok;
    }
    bool OnOK() override
    {
        Note(QStringLiteral("ok"));
        return !refuseOk;
    }
    void OnCancel() override { Note(QStringLiteral("cancel")); }

private:
    // Entries read "kill 0": hook, blank, page number. The tests compare and filter on exactly
    // this form.
    void Note(const QString &hook) { m_journal.append(hook + QLatin1Char(' ') + QString::number(m_number)); }

    int m_number;
    // Refers to the fixture's list, which therefore has to outlive the pages.
    QStringList &m_journal;
};

class TestPropertySheet : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points the standard paths at separate test directories, so a run leaves the user's
    // own settings alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void pagesAreBuiltWhenTheSheetOpens();
    void leavingValidatesAndMayRefuse_data();
    void leavingValidatesAndMayRefuse();
    void okConfirmsShownPagesInOrder();
    void okRefusedByActivePageKeepsSheetOpen();
    void okRefusedByPageShowsThatPage();
    void cancelConfirmsNothing_data();
    void cancelConfirmsNothing();
    void readIntFieldAcceptsBlanksAndSign();
    void spinButtonSteps_data();
    void spinButtonSteps();
    void spinButtonArrowsAndKeys();

private:
    void ClickTab(int index);
    // The unchecked cast holds because init adds nothing but JournalPage objects.
    JournalPage *Page(int index) const { return static_cast<JournalPage *>(m_sheet->GetPage(index)); }

    QStringList m_journal;
    QStringList m_messages;
    // Declared after the lists, so it is destroyed before the journal its pages write to.
    std::unique_ptr<CPropertySheet> m_sheet;
};

void TestPropertySheet::init()
{
    m_journal.clear();
    m_messages.clear();
    RecordMessageBoxes(m_messages);
    m_sheet = std::make_unique<CPropertySheet>(QStringLiteral("Probe"));
    for (int i = 0; i < 3; ++i)
        m_sheet->AddPage(new JournalPage(i, m_journal));
    m_sheet->show();
    // Waiting for the window to be active matters to the focus checks: QApplication::focusWidget()
    // is null while no window of the program has the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_sheet.get()));
}

void TestPropertySheet::cleanup()
{
    // The sheet goes first, while messages are still being recorded.
    m_sheet.reset();
    SetMessageBoxHandler({});
}

void TestPropertySheet::ClickTab(int index)
{
    // Clicks the real tab bar instead of setting an index, so a page change takes the same way,
    // refusal included, as with a user.
    QTabBar *bar = m_sheet->findChild<QTabWidget *>()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void TestPropertySheet::pagesAreBuiltWhenTheSheetOpens()
{
    // All pages are initialised before the first becomes active, yet only the active one counts as
    // visited.
    QCOMPARE(m_journal, QStringList({u"init 0"_s, u"init 1"_s, u"init 2"_s, u"active 0"_s}));
    QVERIFY(Page(0)->IsVisited());
    QVERIFY(!Page(1)->IsVisited());
    QVERIFY(!Page(2)->IsVisited());

    ClickTab(2);
    QCOMPARE(m_sheet->GetActiveIndex(), 2);
    QVERIFY(Page(2)->IsVisited());
    QVERIFY(!Page(1)->IsVisited());
    ClickTab(0);
    // Skips the three "init" entries; the first "active 0" is still from opening. The old page's
    // kill comes before the new page's active.
    QCOMPARE(m_journal.mid(3),
             QStringList({u"active 0"_s, u"kill 0"_s, u"active 2"_s, u"kill 2"_s, u"active 0"_s}));
}

void TestPropertySheet::leavingValidatesAndMayRefuse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters") << u"abc"_s << ResString(IdsIntegerExpected);
    QTest::newRow("empty") << u""_s << ResString(IdsIntegerExpected);
    // 99999999999 is beyond the int maximum of 2147483647, so it counts as no integer, not as out
    // of range.
    QTest::newRow("too big for int") << u"99999999999"_s << ResString(IdsIntegerExpected);
    QTest::newRow("below") << u"0"_s
                           << QString::fromUtf8("Geben Sie bitte eine ganze Zahl zwischen 1 und 10 ein.");
    QTest::newRow("above") << u"11"_s
                           << QString::fromUtf8("Geben Sie bitte eine ganze Zahl zwischen 1 und 10 ein.");
}

void TestPropertySheet::leavingValidatesAndMayRefuse()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QLineEdit *field = Page(0)->field;
    field->setText(text);

    ClickTab(1);
    QCOMPARE(m_messages, QStringList{message});
    QCOMPARE(m_sheet->GetActiveIndex(), 0);
    // The sheet's own index could be right while the tabs show another page, so both are compared.
    QCOMPARE(m_sheet->findChild<QTabWidget *>()->currentIndex(), 0);
    QVERIFY(!Page(1)->IsVisited());
    QCOMPARE(QApplication::focusWidget(), field);
    // The refused text is selected whole, so typing replaces it. In the "empty" row both sides are
    // empty.
    QCOMPARE(field->selectedText(), text);

    // 10 is the upper limit itself and must pass; the message count staying at 1 shows that no
    // second message came.
    field->setText(QStringLiteral("10"));
    ClickTab(1);
    QCOMPARE(m_sheet->GetActiveIndex(), 1);
    QCOMPARE(m_messages.size(), 1);
}

void TestPropertySheet::okConfirmsShownPagesInOrder()
{
    ClickTab(2);
    QTest::mouseClick(m_sheet->OkButton(), Qt::LeftButton);
    QCOMPARE(m_sheet->result(), int(QDialog::Accepted));
    QVERIFY(!m_sheet->isVisible());
    // Four opening entries plus "kill 0" and "active 2" make the six skipped. Page 1 was not
    // visited and so gets no "ok".
    QCOMPARE(m_journal.mid(6), QStringList({u"kill 2"_s, u"ok 0"_s, u"ok 2"_s}));
}

void TestPropertySheet::okRefusedByActivePageKeepsSheetOpen()
{
    Page(0)->field->setText(QStringLiteral("42"));
    // Return in the field has to act like the OK button. 42 lies outside 1 to 10, so the active
    // page refuses before any page is asked to confirm.
    QTest::keyClick(Page(0)->field, Qt::Key_Return);
    QVERIFY(m_sheet->isVisible());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(!m_journal.contains(QStringLiteral("ok 0")));
    QCOMPARE(QApplication::focusWidget(), Page(0)->field);
}

void TestPropertySheet::okRefusedByPageShowsThatPage()
{
    // Visits every page so that OK would ask all three; page 1 refuses, and page 2 must then not
    // be asked.
    ClickTab(1);
    ClickTab(2);
    Page(1)->refuseOk = true;
    QTest::mouseClick(m_sheet->OkButton(), Qt::LeftButton);
    QVERIFY(m_sheet->isVisible());
    QCOMPARE(m_sheet->GetActiveIndex(), 1);
    QVERIFY(!m_journal.contains(QStringLiteral("ok 2")));

    // Page 1 is now the active one; its field still holds "5", so it can be left and the second OK
    // goes through.
    Page(1)->refuseOk = false;
    QTest::mouseClick(m_sheet->OkButton(), Qt::LeftButton);
    QCOMPARE(m_sheet->result(), int(QDialog::Accepted));
}

void TestPropertySheet::cancelConfirmsNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("button") << false;
    QTest::newRow("escape key") << true;
}

void TestPropertySheet::cancelConfirmsNothing()
{
    QFETCH(bool, escape);
    // Pages 0 and 1 have now been visited, page 2 has not, hence two "cancel" entries below.
    ClickTab(1);
    if (escape)
        QTest::keyClick(Page(1)->field, Qt::Key_Escape);
    else
        QTest::mouseClick(m_sheet->CancelButton(), Qt::LeftButton);
    QCOMPARE(m_sheet->result(), int(QDialog::Rejected));
    QVERIFY(!m_sheet->isVisible());
    // filter() matches parts of a string; no other hook word contains "ok", so an empty result
    // means no page confirmed.
    QCOMPARE(m_journal.filter(QStringLiteral("ok")), QStringList());
    QCOMPARE(m_journal.filter(QStringLiteral("cancel")), QStringList({u"cancel 0"_s, u"cancel 1"_s}));
}

void TestPropertySheet::readIntFieldAcceptsBlanksAndSign()
{
    QLineEdit edit(QStringLiteral("  +7 "));
    int value = 0;
    QVERIFY(ReadIntField(&edit, 1, 10, value));
    QCOMPARE(value, 7);
    edit.setText(QStringLiteral("-3"));
    QVERIFY(!ReadIntField(&edit, -2, 10, value));
    // A failed read leaves the caller's variable as it was, here the 7 from before.
    QCOMPARE(value, 7);
    QCOMPARE(m_messages,
             QStringList{QStringLiteral("Geben Sie bitte eine ganze Zahl zwischen -2 und 10 ein.")});
}

void TestPropertySheet::spinButtonSteps_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("expected");
    QTest::newRow("wrap up at top") << true << u"65535"_s << 1 << u"1"_s;
    QTest::newRow("wrap down at bottom") << true << u"1"_s << -1 << u"65535"_s;
    QTest::newRow("plain up") << true << u"12345"_s << 1 << u"12346"_s;
    QTest::newRow("no separators") << true << u"9999"_s << 1 << u"10000"_s;
    QTest::newRow("stop at top") << false << u"65535"_s << 1 << u"65535"_s;
    QTest::newRow("stop at bottom") << false << u"1"_s << -1 << u"1"_s;
    // 70000 is first brought down to the limit 65535, then stepped down to 65534.
    QTest::newRow("typed above range") << true << u"70000"_s << -1 << u"65534"_s;
    // "x" gives no number, so the step starts from the 100 set with SetPos and yields 101.
    QTest::newRow("no number uses last position") << true << u"x"_s << 1 << u"101"_s;
}

void TestPropertySheet::spinButtonSteps()
{
    QFETCH(bool, wrap);
    QFETCH(QString, start);
    QFETCH(int, direction);
    QFETCH(QString, expected);
    QLineEdit edit;
    CSpinButton spin(&edit);
    spin.SetRange(1, 65535);
    spin.SetWrap(wrap);
    // Set before the row's text, so that Step finds the text in the field and 100 is left as the
    // fallback.
    spin.SetPos(100);
    edit.setText(start);
    spin.Step(direction);
    QCOMPARE(edit.text(), expected);
}

void TestPropertySheet::spinButtonArrowsAndKeys()
{
    QWidget host;
    // The host owns the field, the spin button and the layout and deletes them when it goes out of
    // scope.
    auto *edit = new QLineEdit(&host);
    auto *spin = new CSpinButton(edit, &host);
    auto *layout = new QHBoxLayout(&host);
    layout->addWidget(edit);
    layout->addWidget(spin);
    spin->SetRange(10, 1000);
    spin->SetWrap(true);
    spin->SetPos(1000);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // The position is at the top of 10 to 1000, so one step up wraps to 10, and the step down
    // after it wraps back.
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    QCOMPARE(edit->text(), QStringLiteral("10"));
    QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
    QCOMPARE(edit->text(), QStringLiteral("1000"));
    // The key goes to the edit field, not to the spin button, which has to react to it all the
    // same.
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->text(), QStringLiteral("999"));
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->text(), QStringLiteral("1000"));
}

QTEST_MAIN(TestPropertySheet)
#include "test_propertysheet.moc"
