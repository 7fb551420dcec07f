/*
 * Drives the two dialogs that ask for a plan's size as a user would, with key strokes and clicks,
 * and checks their fields, result codes and refusals. Every test builds its own dialogs on the
 * stack, so the list of recorded message texts is the only state the tests share. A refused entry
 * has to leave exactly one text in that list and the dialog open; an accepted one has to leave the
 * list empty or the new values readable from the closed dialog.
 */
#include "DialogTestSupport.h"
#include "dialogs/CDlgNewPlan.h"
#include "dialogs/CDlgPlanSize.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "tests/support/MessageBoxes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

class TestPlanSizeDialogs : public QObject
{
    Q_OBJECT

    QStringList m_messages;

private slots:
    void initTestCase()
    {
        // Moves the QStandardPaths locations to separate test directories before any dialog
        // exists, so the user's own files stay out of the run.
        QStandardPaths::setTestModeEnabled(true);
        RecordMessageBoxes(m_messages);
    }
    // Qt Test calls this before each test function and each data row, so a comparison sees only
    // the messages of its own run.
    void init() { m_messages.clear(); }

    void newPlanNeedsAName()
    {
        CDlgNewPlan dialog;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Quendrix - Gleisbildgröße eingeben"));
        QCOMPARE(dialog.ColumnsEdit()->text(), QStringLiteral("10"));
        QCOMPARE(dialog.RowsEdit()->text(), QStringLiteral("10"));
        // Both sizes are valid here, so it is the empty name alone that keeps OK disabled.
        QVERIFY(!dialog.OkButton()->isEnabled());
        QTest::keyClicks(dialog.NameEdit(), QStringLiteral("Bahnhof"));
        QVERIFY(dialog.OkButton()->isEnabled());
        Retype(dialog.ColumnsEdit(), QStringLiteral("12"));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Name(), QStringLiteral("Bahnhof"));
        QCOMPARE(dialog.Columns(), 12);
        // Only the columns were retyped: 12 against the untouched 10 would expose getters that
        // read the wrong field.
        QCOMPARE(dialog.Rows(), 10);
        QVERIFY(m_messages.isEmpty());
    }

    void clearingTheNameDisablesOk()
    {
        CDlgNewPlan dialog;
        dialog.show();
        QTest::keyClicks(dialog.NameEdit(), QStringLiteral("A"));
        QVERIFY(dialog.OkButton()->isEnabled());
        QTest::keyClick(dialog.NameEdit(), Qt::Key_Backspace);
        QVERIFY(!dialog.OkButton()->isEnabled());
    }

    // The fields are read on every change of the name: a field without a
    // number is named at once and gets the focus with its text selected.
    void nonNumberIsRefusedWhileTypingTheName()
    {
        CDlgNewPlan dialog;
        dialog.show();
        // A widget reports focus only in an active window, so the focus check below depends on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Retype(dialog.RowsEdit(), QStringLiteral("zehn"));
        // A single character changes the name once, which is why exactly one message is expected.
        QTest::keyClicks(dialog.NameEdit(), QStringLiteral("X"));
        QCOMPARE(m_messages, QStringList{ResString(IdsIntegerExpected)});
        QVERIFY(dialog.RowsEdit()->hasFocus());
        QCOMPARE(dialog.RowsEdit()->selectedText(), QStringLiteral("zehn"));
        QVERIFY(!dialog.OkButton()->isEnabled());
    }

    void sizesBelowOneAndTooManyCellsAreRefused_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("message");
        const QString range = ResString(IdsIntegerRange).arg(1).arg(65535);
        QTest::newRow("no columns") << "0"
                                    << "10" << range;
        QTest::newRow("negative rows") << "10"
                                       << "-3" << range;
        // 70000 x 1 is far below 4000000 cells, so only the limit of 65535 for one side can refuse
        // it.
        QTest::newRow("too wide") << "70000"
                                  << "1" << range;
        // Each side is within 1 to 65535, but 3000 x 3000 = 9000000 cells exceeds 4000000, which
        // has its own message.
        QTest::newRow("too many cells") << "3000"
                                        << "3000" << ResString(IdsPlanTooLarge).arg(4000000);
    }

    void sizesBelowOneAndTooManyCellsAreRefused()
    {
        QFETCH(QString, columns);
        QFETCH(QString, rows);
        QFETCH(QString, message);
        CDlgNewPlan dialog;
        dialog.show();
        // Typed while both sizes still hold 10, because each change of the name reads them; the
        // bad values come afterwards and are judged on OK.
        QTest::keyClicks(dialog.NameEdit(), QStringLiteral("Plan"));
        Retype(dialog.ColumnsEdit(), columns);
        Retype(dialog.RowsEdit(), rows);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{message});
        QVERIFY(dialog.isVisible());
        // Rejected is also the initial result of a QDialog, so visibility is checked too: the
        // dialog must still be open, not cancelled.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        CDlgPlanSize size(5, 5);
        size.show();
        Retype(size.ColumnsEdit(), columns);
        Retype(size.RowsEdit(), rows);
        // The message from the first dialog is still in the list; without this the comparison
        // would find two.
        m_messages.clear();
        size.accept();
        QCOMPARE(m_messages, QStringList{message});
        QVERIFY(size.isVisible());
    }

    void planSizeOk()
    {
        CDlgPlanSize dialog(20, 15);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Größe des Gleisbildstellwerkes einstellen"));
        QCOMPARE(dialog.ColumnsEdit()->text(), QStringLiteral("20"));
        QCOMPARE(dialog.RowsEdit()->text(), QStringLiteral("15"));
        QVERIFY(!dialog.BorderCheck()->isChecked());
        Retype(dialog.ColumnsEdit(), QStringLiteral("25"));
        Retype(dialog.RowsEdit(), QStringLiteral("12"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.NewColumns(), 25);
        QCOMPARE(dialog.NewRows(), 12);
    }

    void optimizeEndsWithItsOwnCode_data()
    {
        QTest::addColumn<bool>("border");
        QTest::newRow("plain") << false;
        QTest::newRow("border") << true;
    }

    void optimizeEndsWithItsOwnCode()
    {
        QFETCH(bool, border);
        CDlgPlanSize dialog(20, 15);
        dialog.show();
        dialog.BorderCheck()->setChecked(border);
        // The new size is not used by the trimming; a zero is no obstacle.
        Retype(dialog.ColumnsEdit(), QStringLiteral("0"));
        QTest::mouseClick(dialog.OptimizeButton(), Qt::LeftButton);
        // A code other than Accepted lets the caller tell trimming from a new size.
        QCOMPARE(dialog.result(), CDlgPlanSize::Optimize);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.KeepBorder(), border);
        QVERIFY(m_messages.isEmpty());
    }

    void optimizeStillRefusesANonNumber()
    {
        CDlgPlanSize dialog(20, 15);
        dialog.show();
        // Unlike the zero in the test before, this text cannot be read as a number at all, and
        // that stops trimming too.
        Retype(dialog.RowsEdit(), QStringLiteral("x"));
        QTest::mouseClick(dialog.OptimizeButton(), Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{ResString(IdsIntegerExpected)});
        QVERIFY(dialog.isVisible());
    }
};

QTEST_MAIN(TestPlanSizeDialogs)
#include "test_plansizedialogs.moc"
