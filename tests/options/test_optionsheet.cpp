/*
 * Drives the settings dialog as a user would, with clicks and typed text, and checks what it
 * shows, what it refuses and what ends up stored. The tests share one frame: init() empties the
 * settings and records message boxes as text, Open() builds a store and a sheet on it, and
 * cleanup() destroys the sheet. Values that a test wants the dialog to start with must be written
 * before Open(). Results are read back through a separate QSettings object, so they show what was
 * stored and not what the controls hold.
 */
#include "app/CDlgOptionSheet.h"
#include "resources/Strings.h"
#include "settings/CSettingsStore.h"
#include "tests/support/MessageBoxes.h"
#include "widgets/CPropertyPage.h"
#include "widgets/CSpinButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

class TestOptionSheet : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test and turns QStandardPaths to its test locations. The settings
    // file itself follows XDG_CONFIG_HOME, which must name a directory of the test's own, because
    // init() clears whatever is stored there.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void defaultsShown();
    void storedValuesShown();
    void absurdStoredValuesShownInRange();
    void okWithoutVisitingWritesOnlyServerPage();
    void visitedPagesWriteTheirValues();
    void phonePageWritesItsValues();
    void cancelWritesNothing();
    void badNumbersRefused_data();
    void badNumbersRefused();
    void spinsWrap_data();
    void spinsWrap();
    void protocolFields();
    void badBusNameRefused_data();
    void badBusNameRefused();

private:
    void Open();
    void ShowPage(int index);
    // Finds a control by type and object name, also on a page that was not opened yet, since the
    // pages are built with the sheet. A missing control ends the whole run through qFatal(), so
    // callers use the pointer without a check.
    template <typename T> T *Find(const QString &name) const
    {
        T *widget = m_sheet->findChild<T *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    // A click on the button's mark, which is where a click switches it.
    static void ClickIndicator(QAbstractButton *button)
    {
        // Without a position the click would go to the middle of the button, which can lie beyond
        // the end of its label when the button is stretched. Six pixels from the left, at half the
        // height, hits the mark in a left-to-right layout.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    QString Text(const QString &name) const { return Find<QLineEdit>(name)->text(); }
    static QSettings Stored();
    static QStringList StoredKeys();

    // Declared before m_sheet, which is built on it: members are destroyed in reverse order, so
    // the sheet goes first.
    std::unique_ptr<CSettingsStore> m_store;
    std::unique_ptr<CDlgOptionSheet> m_sheet;
    // Texts of the message boxes raised since init(), in order; an empty list means that the
    // dialog raised none.
    QStringList m_messages;
};

QSettings TestOptionSheet::Stored()
{
    // Scope and both names must match those the program's store uses, or the tests would look at
    // other settings. QSettings cannot be copied; returning the temporary directly builds it in
    // the caller.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Quendrix"_s, u"Quendrix"_s);
}

QStringList TestOptionSheet::StoredKeys()
{
    QSettings settings = Stored();
    settings.beginGroup(u"Settings"_s);
    QStringList keys = settings.childKeys();
    // Sorted, so that a comparison does not depend on the order in which the keys are returned.
    // Expected lists must be in alphabetical order too. With nothing stored the list is empty.
    keys.sort();
    return keys;
}

void TestOptionSheet::init()
{
    QSettings settings = Stored();
    settings.clear();
    // Writes the emptied settings out at once, so no value of an earlier test is left for the next
    // store to read.
    settings.sync();
    m_messages.clear();
    // From here on a message box is noted in m_messages instead of waiting for an answer, so a
    // click on OK returns even when the dialog refuses the input.
    RecordMessageBoxes(m_messages);
}

void TestOptionSheet::cleanup()
{
    // The sheet goes before the recorder is taken away, so a message raised while it closes would
    // still be caught. The store stays until the next Open() replaces it.
    m_sheet.reset();
    SetMessageBoxHandler({});
}

void TestOptionSheet::Open()
{
    // The store is made anew for each test, after the test has written its own values, and must
    // exist before the sheet that is built on it.
    m_store = std::make_unique<CSettingsStore>();
    m_sheet = std::make_unique<CDlgOptionSheet>(*m_store);
    m_sheet->show();
    // The window has to be active before a test goes on, since the checks of the focus widget
    // depend on it.
    QVERIFY(QTest::qWaitForWindowActive(m_sheet.get()));
}

void TestOptionSheet::ShowPage(int index)
{
    // Clicks the tab instead of setting the index, so leaving a page takes the user's path, where
    // the sheet can refuse the change. Callers that expect a refusal compare the active page
    // afterwards.
    QTabBar *bar = m_sheet->findChild<QTabWidget *>()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void TestOptionSheet::defaultsShown()
{
    Open();
    QCOMPARE(m_sheet->windowTitle(), u"Einstellungen"_s);
    QTabBar *bar = m_sheet->findChild<QTabWidget *>()->tabBar();
    QCOMPARE(bar->count(), 4);
    QCOMPARE(bar->tabText(0), u"Server-Einstellungen"_s);
    QCOMPARE(bar->tabText(1), u"Gleisplan - Optionen"_s);
    QCOMPARE(bar->tabText(2), u"allgemeines"_s);
    QCOMPARE(bar->tabText(3), u"Handregler"_s);
    // Every tab in sight, none behind scroll arrows.
    QVERIFY2(bar->tabRect(3).right() < bar->width(),
             qPrintable(u"%1 > %2"_s.arg(bar->tabRect(3).right()).arg(bar->width())));

    QCOMPARE(Text(u"ServerName"_s), QString());
    QCOMPARE(Text(u"PortNumber"_s), u"12345"_s);
    QVERIFY(!Find<QCheckBox>(u"ServerInfoPort"_s)->isChecked());
    ShowPage(1);
    QVERIFY(Find<QCheckBox>(u"TrackAutoClose"_s)->isChecked());
    QVERIFY(Find<QRadioButton>(u"DoubleClick"_s)->isChecked());
    QVERIFY(!Find<QRadioButton>(u"SingleClick"_s)->isChecked());
    QVERIFY(Find<QCheckBox>(u"TrackAutoSave"_s)->isChecked());
    ShowPage(2);
    QCOMPARE(Text(u"LogSystemRecords"_s), u"100"_s);
    QCOMPARE(Text(u"LogFeedbackRecords"_s), u"100"_s);
    QCOMPARE(Text(u"LogControlRecords"_s), u"100"_s);
    ShowPage(3);
    QVERIFY(!Find<QCheckBox>(u"PhoneServer"_s)->isChecked());
    QCOMPARE(Text(u"PhonePort"_s), u"12090"_s);
    QCOMPARE(Text(u"PhoneHeartbeat"_s), u"10"_s);
    QVERIFY(Find<QCheckBox>(u"PhoneLocalOnly"_s)->isChecked());
    // Opening the pages in turn also leaves the earlier ones, which checks their fields. The
    // defaults must pass that without a message.
    QCOMPARE(m_messages, QStringList());
}

void TestOptionSheet::storedValuesShown()
{
    {
        // The inner block ends the life of this object before Open(), so the values are written
        // out when the new store reads them.
        QSettings settings = Stored();
        settings.beginGroup(u"Settings"_s);
        settings.setValue(u"ServerName"_s, u"srcp.example"_s);
        settings.setValue(u"PortNumber"_s, 4303);
        settings.setValue(u"ServerInfoPort"_s, 1);
        settings.setValue(u"TrackAutoClose"_s, 0);
        // 0 stands for the single click, as the check of the radio button below shows.
        settings.setValue(u"TrackDriveClick"_s, 0);
        settings.setValue(u"TrackAutoSave"_s, 0);
        // 10 and 1000 are the ends of the accepted range and have to be shown unchanged.
        settings.setValue(u"LogSystemRecords"_s, 10);
        settings.setValue(u"LogFeedbackRecords"_s, 555);
        settings.setValue(u"LogControlRecords"_s, 1000);
    }
    Open();
    QCOMPARE(Text(u"ServerName"_s), u"srcp.example"_s);
    QCOMPARE(Text(u"PortNumber"_s), u"4303"_s);
    QVERIFY(Find<QCheckBox>(u"ServerInfoPort"_s)->isChecked());
    ShowPage(1);
    QVERIFY(!Find<QCheckBox>(u"TrackAutoClose"_s)->isChecked());
    QVERIFY(Find<QRadioButton>(u"SingleClick"_s)->isChecked());
    QVERIFY(!Find<QCheckBox>(u"TrackAutoSave"_s)->isChecked());
    ShowPage(2);
    QCOMPARE(Text(u"LogSystemRecords"_s), u"10"_s);
    QCOMPARE(Text(u"LogFeedbackRecords"_s), u"555"_s);
    QCOMPARE(Text(u"LogControlRecords"_s), u"1000"_s);
}

// Values no page could have stored are shown as the program uses them, so OK
// goes through without a message and stores usable values.
void TestOptionSheet::absurdStoredValuesShownInRange()
{
    {
        QSettings settings = Stored();
        settings.beginGroup(u"Settings"_s);
        settings.setValue(u"ServerName"_s, QString(100000, u'n'));
        settings.setValue(u"PortNumber"_s, 99999999);
        settings.setValue(u"LogSystemRecords"_s, 2147483647);
        settings.setValue(u"LogFeedbackRecords"_s, 3);
    }
    Open();
    // The three kinds of value are mended differently: a name of 100000 characters is cut to 253,
    // a port out of range falls back to the default 12345, and record counts move to the nearer
    // limit, 2147483647 to 1000 and 3 to 10.
    QCOMPARE(Text(u"ServerName"_s), QString(253, u'n'));
    QCOMPARE(Text(u"PortNumber"_s), u"12345"_s);
    ShowPage(2);
    QCOMPARE(Text(u"LogSystemRecords"_s), u"1000"_s);
    QCOMPARE(Text(u"LogFeedbackRecords"_s), u"10"_s);
    // OK checks the pages again, so this also proves that the mended values are acceptable to the
    // sheet's own checks.
    QTest::mouseClick(m_sheet->OkButton(), Qt::LeftButton);
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(m_sheet->result(), int(QDialog::Accepted));
    QSettings settings = Stored();
    settings.beginGroup(u"Settings"_s);
    QCOMPARE(settings.value(u"PortNumber"_s).toInt(), 12345);
    QCOMPARE(settings.value(u"ServerName"_s).toString(), QString(253, u'n'));
    QCOMPARE(settings.value(u"LogSystemRecords"_s).toInt(), 1000);
}

void TestOptionSheet::okWithoutVisitingWritesOnlyServerPage()
{
    Open();
    QVERIFY(!m_sheet->GetPage(1)->IsVisited());
    QVERIFY(!m_sheet->GetPage(2)->IsVisited());
    // Built with the sheet but never opened: what its controls hold is not stored.
    m_sheet->findChild<QCheckBox *>(u"TrackAutoClose"_s)->toggle();
    QTest::mouseClick(m_sheet->OkButton(), Qt::LeftButton);
    QCOMPARE(m_sheet->result(), int(QDialog::Accepted));
    // The list must match exactly, so a new setting on the server page has to be added here, in
    // its alphabetical place. TrackAutoClose is missing although its box was toggled, because its
    // page was not visited.
    QCOMPARE(StoredKeys(),
             QStringList({u"AutoReconnect"_s, u"PortNumber"_s, u"ServerInfoPort"_s, u"ServerName"_s,
                          u"SrcpBus"_s, u"SrcpFeedbackBus"_s, u"SrcpFeedbackBusName"_s, u"SrcpVersion"_s}));

    // The values are in the INI file of this test's own configuration directory.
    const QString path = Stored().fileName();
    QVERIFY2(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")), qPrintable(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray ini = file.readAll();
    // Reads the raw text, which holds where the native format is an INI file, as on Linux. It also
    // fixes how a check box is stored: as 0 or 1, not as a word.
    QVERIFY(ini.contains("[Settings]"));
    QVERIFY(ini.contains("PortNumber=12345"));
    QVERIFY(ini.contains("ServerInfoPort=0"));
}

void TestOptionSheet::visitedPagesWriteTheirValues()
{
    Open();
    Find<QLineEdit>(u"ServerName"_s)->setText(u"192.168.1.20"_s);
    Find<QLineEdit>(u"PortNumber"_s)->setText(u"4303"_s);
    ClickIndicator(Find<QCheckBox>(u"ServerInfoPort"_s));
    ShowPage(2);
    QLineEdit *system = Find<QLineEdit>(u"LogSystemRecords"_s);
    // Selected first so that the typed digits replace the 100 already there instead of being added
    // to it.
    system->selectAll();
    QTest::keyClicks(system, u"250"_s);
    // Blanks around a number are accepted; 10 is stored.
    Find<QLineEdit>(u"LogControlRecords"_s)->setText(u" 10 "_s);
    ShowPage(1);
    ClickIndicator(Find<QRadioButton>(u"SingleClick"_s));
    ClickIndicator(Find<QCheckBox>(u"TrackAutoSave"_s));
    // A check box does not use Return itself, so the key goes on to the dialog, which takes it as
    // OK.
    QTest::keyClick(Find<QCheckBox>(u"TrackAutoSave"_s), Qt::Key_Return);
    QCOMPARE(m_sheet->result(), int(QDialog::Accepted));

    QSettings settings = Stored();
    settings.beginGroup(u"Settings"_s);
    QCOMPARE(settings.value(u"ServerName"_s).toString(), u"192.168.1.20"_s);
    QCOMPARE(settings.value(u"PortNumber"_s).toInt(), 4303);
    QCOMPARE(settings.value(u"ServerInfoPort"_s).toInt(), 1);
    // Not touched by the test, but its page was visited, so the default is written along with the
    // changed values. The same goes for LogFeedbackRecords below.
    QCOMPARE(settings.value(u"TrackAutoClose"_s).toInt(), 1);
    QCOMPARE(settings.value(u"TrackDriveClick"_s).toInt(), 0);
    QCOMPARE(settings.value(u"TrackAutoSave"_s).toInt(), 0);
    QCOMPARE(settings.value(u"LogSystemRecords"_s).toInt(), 250);
    QCOMPARE(settings.value(u"LogFeedbackRecords"_s).toInt(), 100);
    QCOMPARE(settings.value(u"LogControlRecords"_s).toInt(), 10);
}

void TestOptionSheet::phonePageWritesItsValues()
{
    Open();
    ShowPage(3);
    // The four settings are moved away from their defaults (off, 12090, 10, on), so a value that
    // was not written cannot pass by chance.
    ClickIndicator(Find<QCheckBox>(u"PhoneServer"_s));
    Find<QLineEdit>(u"PhonePort"_s)->setText(u"12091"_s);
    Find<QLineEdit>(u"PhoneHeartbeat"_s)->setText(u"4"_s);
    ClickIndicator(Find<QCheckBox>(u"PhoneLocalOnly"_s));
    QTest::mouseClick(m_sheet->OkButton(), Qt::LeftButton);
    QCOMPARE(m_sheet->result(), int(QDialog::Accepted));

    QSettings settings = Stored();
    settings.beginGroup(u"Settings"_s);
    QCOMPARE(settings.value(u"PhoneServer"_s).toInt(), 1);
    QCOMPARE(settings.value(u"PhonePort"_s).toInt(), 12091);
    QCOMPARE(settings.value(u"PhoneHeartbeat"_s).toInt(), 4);
    QCOMPARE(settings.value(u"PhoneLocalOnly"_s).toInt(), 0);
    QVERIFY(settings.contains(u"PortNumber"_s)); // the first page, always shown
    // The track page was never opened here, so its settings stay out of the store.
    QVERIFY(!settings.contains(u"TrackAutoClose"_s));
}

void TestOptionSheet::cancelWritesNothing()
{
    Open();
    // The edits on the three pages are valid, so nothing but Cancel can be the reason that the
    // store stays empty.
    Find<QLineEdit>(u"PortNumber"_s)->setText(u"4303"_s);
    ShowPage(1);
    ClickIndicator(Find<QRadioButton>(u"SingleClick"_s));
    ShowPage(2);
    Find<QLineEdit>(u"LogSystemRecords"_s)->setText(u"20"_s);
    QTest::mouseClick(m_sheet->CancelButton(), Qt::LeftButton);
    QCOMPARE(m_sheet->result(), int(QDialog::Rejected));
    QCOMPARE(StoredKeys(), QStringList());
}

void TestOptionSheet::badNumbersRefused_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // True leaves the page by a click on another tab, false presses OK; both ways must refuse the
    // value.
    QTest::addColumn<bool>("byTab");
    const QString port = u"Geben Sie bitte eine ganze Zahl zwischen 1 und 65535 ein."_s;
    const QString limit = u"Geben Sie bitte eine ganze Zahl zwischen 10 und 1000 ein."_s;
    // Used where the text is no whole number at all, such as "12a" or an empty field. A number
    // outside the limits gets the message that names its range.
    const QString noNumber = u"Geben Sie bitte eine ganze Zahl ein."_s;
    QTest::newRow("port 0") << 0 << u"PortNumber"_s << u"0"_s << port << false;
    QTest::newRow("port 65536") << 0 << u"PortNumber"_s << u"65536"_s << port << false;
    QTest::newRow("port text, leaving the page") << 0 << u"PortNumber"_s << u"12a"_s << noNumber << true;
    QTest::newRow("port empty") << 0 << u"PortNumber"_s << QString() << noNumber << false;
    const QString bus = u"Geben Sie bitte eine ganze Zahl zwischen 1 und 255 ein."_s;
    QTest::newRow("bus 0") << 0 << u"SrcpBus"_s << u"0"_s << bus << false;
    QTest::newRow("feedback bus 256") << 0 << u"SrcpFeedbackBus"_s << u"256"_s << bus << false;
    QTest::newRow("feedback bus text") << 0 << u"SrcpFeedbackBus"_s << u"zwei"_s << noNumber << false;
    QTest::newRow("system 9") << 2 << u"LogSystemRecords"_s << u"9"_s << limit << false;
    QTest::newRow("feedback 1001, leaving the page")
        << 2 << u"LogFeedbackRecords"_s << u"1001"_s << limit << true;
    QTest::newRow("control text") << 2 << u"LogControlRecords"_s << u"hundert"_s << noNumber << false;
    QTest::newRow("phone port 0") << 3 << u"PhonePort"_s << u"0"_s << port << false;
    QTest::newRow("heartbeat 0, leaving the page")
        << 3 << u"PhoneHeartbeat"_s << u"0"_s << u"Geben Sie bitte eine ganze Zahl zwischen 1 und 3600 ein."_s
        << true;
}

void TestOptionSheet::badNumbersRefused()
{
    QFETCH(int, page);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, byTab);
    Open();
    ShowPage(page);
    QLineEdit *edit = Find<QLineEdit>(field);
    edit->setText(text);

    // The tab clicked is that of page 1, so a row with byTab set must name a field on another
    // page, or nothing would be left and checked.
    if (byTab)
        ShowPage(1);
    else
        QTest::mouseClick(m_sheet->OkButton(), Qt::LeftButton);
    // Exactly one message is expected; a second one for the same mistake would fail here.
    QCOMPARE(m_messages, QStringList{message});
    QVERIFY(m_sheet->isVisible());
    QCOMPARE(m_sheet->GetActiveIndex(), page);
    QCOMPARE(QApplication::focusWidget(), edit);
    // The whole text is selected, so that typing replaces the refused value.
    QCOMPARE(edit->selectedText(), text);
    // No key at all may be stored, not even from pages whose values are fine: the fields must be
    // checked before the first value is written.
    QCOMPARE(StoredKeys(), QStringList());
}

void TestOptionSheet::spinsWrap_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("expected");
    // A step past one end of the range goes on at the other: 65535 up gives 1, and 1 down gives
    // 65535. For the record counts the ends are 10 and 1000.
    QTest::newRow("port up at 65535") << 0 << u"PortNumber"_s << u"65535"_s << true << u"1"_s;
    QTest::newRow("port down at 1") << 0 << u"PortNumber"_s << u"1"_s << false << u"65535"_s;
    QTest::newRow("port up") << 0 << u"PortNumber"_s << u"12345"_s << true << u"12346"_s;
    QTest::newRow("system up at 1000") << 2 << u"LogSystemRecords"_s << u"1000"_s << true << u"10"_s;
    QTest::newRow("feedback down at 10") << 2 << u"LogFeedbackRecords"_s << u"10"_s << false << u"1000"_s;
    QTest::newRow("control down") << 2 << u"LogControlRecords"_s << u"100"_s << false << u"99"_s;
}

void TestOptionSheet::spinsWrap()
{
    QFETCH(int, page);
    QFETCH(QString, field);
    QFETCH(QString, start);
    QFETCH(bool, up);
    QFETCH(QString, expected);
    Open();
    ShowPage(page);
    Find<QLineEdit>(field)->setText(start);
    // The port's button has a name of its own; the others are named after their field, such as
    // LogSystemRecordsSpin. A new row for another field relies on that pattern.
    auto *spin = Find<CSpinButton>(field == u"PortNumber"_s ? u"PortSpin"_s : field + u"Spin"_s);
    // The button starts from the text set just above and takes one step per click, so 12345
    // becomes 12346.
    QTest::mouseClick(up ? spin->UpButton() : spin->DownButton(), Qt::LeftButton);
    QCOMPARE(Text(field), expected);
}

// The protocol settings: shown as stored (the feedback bus as the device bus
// when it is not stored), chosen from their lists or typed, stored on OK.
void TestOptionSheet::protocolFields()
{
    {
        QSettings settings = Stored();
        settings.beginGroup(u"Settings"_s);
        // Nothing but the device bus is stored, so the feedback bus below has to show the same 3.
        settings.setValue(u"SrcpBus"_s, 3);
    }
    Open();
    auto *version = Find<QComboBox>(u"SrcpVersion"_s);
    QCOMPARE(version->currentText(), u"automatisch"_s);
    QCOMPARE(version->count(), 3);
    QCOMPARE(version->itemText(1), u"0.7.3"_s);
    QCOMPARE(version->itemText(2), u"0.8"_s);
    QCOMPARE(Text(u"SrcpBus"_s), u"3"_s);
    QCOMPARE(Text(u"SrcpFeedbackBus"_s), u"3"_s);
    auto *busName = Find<QComboBox>(u"SrcpFeedbackBusName"_s);
    QCOMPARE(busName->currentText(), u"PS"_s);
    QStringList offered;
    for (int i = 0; i < busName->count(); ++i)
        offered.append(busName->itemText(i));
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(offered, (QStringList{u"PS"_s, u"S88"_s, u"M6051"_s, u"IB"_s, u"I8255"_s}));

    // Entry 2 is "0.8". The version is stored as this text and not as its index, so the order of
    // the list can change without changing stored settings.
    version->setCurrentIndex(2);
    Find<QLineEdit>(u"SrcpFeedbackBus"_s)->setText(u"2"_s);
    busName->setEditText(u" X42 "_s); // any word, blanks around it aside
    QTest::mouseClick(m_sheet->OkButton(), Qt::LeftButton);
    QCOMPARE(m_messages, QStringList());
    QSettings settings = Stored();
    settings.beginGroup(u"Settings"_s);
    QCOMPARE(settings.value(u"SrcpVersion"_s).toString(), u"0.8"_s);
    // The device bus keeps its 3 while the feedback bus gets 2: the two are stored apart, even
    // though one was first shown with the value of the other.
    QCOMPARE(settings.value(u"SrcpBus"_s).toInt(), 3);
    QCOMPARE(settings.value(u"SrcpFeedbackBus"_s).toInt(), 2);
    QCOMPARE(settings.value(u"SrcpFeedbackBusName"_s).toString(), u"X42"_s);
}

void TestOptionSheet::badBusNameRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    // Blanks around a name are dropped, as with " X42 " above, but one inside it makes two words
    // and is refused.
    QTest::newRow("two words") << u"S 88"_s;
    QTest::newRow("not ASCII") << u"Rück"_s;
}

// A bus name that is no single word would change the query's fields: it is
// refused with a message, and the field keeps the focus.
void TestOptionSheet::badBusNameRefused()
{
    QFETCH(QString, name);
    Open();
    auto *busName = Find<QComboBox>(u"SrcpFeedbackBusName"_s);
    busName->setEditText(name);
    QTest::mouseClick(m_sheet->OkButton(), Qt::LeftButton);
    QCOMPARE(m_messages, QStringList{u"Geben Sie bitte als Busnamen ein Wort aus höchstens 32 Zeichen ohne "
                                     u"Leerzeichen ein."_s});
    QVERIFY(m_sheet->isVisible());
    // An editable combo box takes the focus on behalf of its line edit, so the box is compared
    // here, while the selection is read from the line edit.
    QCOMPARE(QApplication::focusWidget(), busName);
    QCOMPARE(busName->lineEdit()->selectedText(), name);
    QCOMPARE(StoredKeys(), QStringList());
}

// The controls need a full QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestOptionSheet)
#include "test_optionsheet.moc"
