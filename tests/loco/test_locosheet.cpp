/*
 * Drives the locomotive option sheet as a user would, with clicks, typing and spin steps, and
 * checks what it shows, what it refuses and what data it hands back. A test fills a CLocoData,
 * opens the sheet on it with Show, reaches the controls by number through Find and presses OK
 * through Confirm. Accepted values are then read from the sheet's Data, while refusals are judged
 * by the texts collected in m_messages. The page indices used here are 0 for decoder and address,
 * 1 for functions, 2 for the picture and 3 for name, displayed steps and speed feedback.
 */
#include "LocoTestSupport.h"
#include "loco/CDlgLocoOptionPage1.h"
#include "loco/CDlgLocoOptionPage2.h"
#include "loco/CDlgLocoOptionPage3.h"
#include "loco/CDlgLocoOptionSheet.h"
#include "tests/support/MessageBoxes.h"
#include "widgets/CSpinButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Sets just the decoder fields and leaves the rest at the CLocoData defaults, so a test adds only
// what it is about.
CLocoData Loco(const QString &protocol, int address, int steps = 14)
{
    CLocoData d;
    d.m_strProtocol = protocol;
    d.m_nAddress = address;
    d.m_nDecoderSteps = steps;
    return d;
}

// Picks the file in the next file dialog that opens, as a user would.
void ChooseFileInNextDialog(const QString &path)
{
    // Must be called before the click that opens the dialog: that click does not return until the
    // dialog closes, and the zero timer fires inside the dialog's own event loop. If some other
    // window or none is modal by then, nothing is chosen.
    QTimer::singleShot(0, qApp, [path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->selectFile(path);
        // accept is protected in QFileDialog but public in QDialog, so the cast makes it callable;
        // being virtual, it still runs the QFileDialog version.
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept checks the choice
    });
}

} // namespace

// The sheet, the message list and the directory are shared by the tests. The first two are reset
// around every test function and data row; the directory lives as long as the test object, so
// picture files need names of their own.
class TestLocoSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<CDlgLocoOptionSheet> m_sheet;
    // Texts of the message boxes raised since init, oldest first.
    QStringList m_messages;
    QTemporaryDir m_dir;

    // Shows the sheet without blocking, so the test goes on while it is open. m_sheet owns it: the
    // returned pointer is good until the next Show or cleanup, and stays valid after Confirm has
    // hidden the sheet.
    CDlgLocoOptionSheet *Show(const CLocoData &data)
    {
        m_sheet = std::make_unique<CDlgLocoOptionSheet>(data);
        m_sheet->show();
        return m_sheet.get();
    }
    // The object name of a control is its number in decimal. Numbers repeat between pages, so the
    // type is part of the key: 1126 is a caption combo box on the functions page and a radio
    // button on the picture page. An unknown pair gives null, which the callers do not expect.
    template <typename T> T *Find(int id) const { return m_sheet->findChild<T *>(QString::number(id)); }
    // Clicks a radio button on its indicator, where any style reacts.
    void ClickRadio(int id) const
    {
        QRadioButton *radio = Find<QRadioButton>(id);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
    // True only if OK both accepted and hid the sheet. When a page objects, the sheet stays open
    // and the same test may correct the field and confirm again.
    bool Confirm()
    {
        QTest::mouseClick(m_sheet->OkButton(), Qt::LeftButton);
        return m_sheet->result() == QDialog::Accepted && !m_sheet->isVisible();
    }

private slots:
    void initTestCase()
    {
        // Keeps QStandardPaths away from the real user's directories.
        QStandardPaths::setTestModeEnabled(true);
        // With the boxes recorded, a refused step returns at once instead of waiting for somebody
        // to answer.
        RecordMessageBoxes(m_messages);
    }
    // Runs before each data row too, so the message counts in the tests start from zero.
    void init() { m_messages.clear(); }
    // Runs even when a check has failed and left the test early, so no open sheet reaches the next
    // row.
    void cleanup() { m_sheet.reset(); }

    void newLocomotiveNeedsADecoder()
    {
        CDlgLocoOptionSheet *sheet = Show(CLocoData());
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Lok/Zug-Einstellungen"));
        QCOMPARE(sheet->GetActiveIndex(), 0);
        // A locomotive without a protocol opens on the Motorola side, but with no entry chosen
        // (-1); that missing entry is what OK objects to below.
        QVERIFY(Find<QRadioButton>(1115)->isChecked());
        QCOMPARE(Find<QComboBox>(1117)->currentIndex(), -1);
        QVERIFY(!Find<QComboBox>(1119)->isEnabled());
        // Confirming from another page brings the decoder page back.
        QVERIFY(sheet->SetActivePage(3));
        QVERIFY(!Confirm());
        QCOMPARE(m_messages,
                 QStringList{QString::fromUtf8(
                     "Es ist kein Decodertyp ausgewählt. Bitte wählen Sie einen Decodertyp aus.")});
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->GetActiveIndex(), 0);
    }

    void listTexts()
    {
        Show(CLocoData());
        QComboBox *dcc = Find<QComboBox>(1119);
        QCOMPARE(dcc->count(), 5);
        // Index 1 is the second DCC entry, the one decoderChoice expects to store as N1 with 28
        // steps. The text and the stored steps have to agree.
        QCOMPARE(dcc->itemText(1),
                 QStringLiteral("absolute Fahrtrichtungsumschaltung,  7-bit Adressen, 28 Fahrstufen"));
        QCOMPARE(
            Find<QComboBox>(1117)->itemText(0),
            QStringLiteral("relative Fahrtrichtungsumschaltung, 80 Adressen, 1 Funktion, 14 Fahrstufen"));
    }

    void decoderChoice_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<int>("entry"); // 1-based; 0 none
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<int>("steps");
        QTest::newRow("Motorola 1") << 1115 << 1 << QStringLiteral("M1") << 14;
        QTest::newRow("Motorola 3") << 1115 << 3 << QStringLiteral("M3") << 28;
        QTest::newRow("Motorola 4") << 1115 << 4 << QStringLiteral("M4") << 14;
        QTest::newRow("Motorola 5") << 1115 << 5 << QStringLiteral("M5") << 27;
        // The DCC codes run one behind the entries: entry 1 is NB and entry 2 is N1, up to entry 5
        // for N4.
        QTest::newRow("DCC 1") << 1116 << 1 << QStringLiteral("NB") << 14;
        QTest::newRow("DCC 2") << 1116 << 2 << QStringLiteral("N1") << 28;
        QTest::newRow("DCC 3") << 1116 << 3 << QStringLiteral("N2") << 128;
        QTest::newRow("DCC 4") << 1116 << 4 << QStringLiteral("N3") << 28;
        QTest::newRow("DCC 5") << 1116 << 5 << QStringLiteral("N4") << 128;
        // The server choice has no list, so entry 0 skips the selection; it still has to store 14
        // steps.
        QTest::newRow("server") << 1118 << 0 << QStringLiteral("PS") << 14;
    }
    void decoderChoice()
    {
        QFETCH(int, radio);
        QFETCH(int, entry);
        QFETCH(QString, protocol);
        QFETCH(int, steps);
        // Starts with no protocol and 0 steps, so the expected values can only come from the
        // choice made here. Address 7 fits every range and must come through unchanged.
        CDlgLocoOptionSheet *sheet = Show(Loco(QString(), 7, 0));
        ClickRadio(radio);
        if (entry) {
            QComboBox *list = Find<QComboBox>(radio == 1115 ? 1117 : 1119);
            QVERIFY(list->isEnabled());
            list->setCurrentIndex(entry - 1);
        }
        QVERIFY(Confirm());
        QCOMPARE(sheet->Data().m_strProtocol, protocol);
        QCOMPARE(sheet->Data().m_nDecoderSteps, steps);
        QCOMPARE(sheet->Data().m_nAddress, 7);
        QVERIFY(m_messages.isEmpty());
    }

    void dccWithoutEntryIsRefused()
    {
        // Switching to DCC disables the Motorola list but picks no DCC entry by itself, so OK is
        // refused with one message.
        Show(CLocoData());
        ClickRadio(1116);
        QVERIFY(!Find<QComboBox>(1117)->isEnabled());
        QVERIFY(!Confirm());
        QCOMPARE(m_messages.size(), 1);
    }

    void opening_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("radio");
        QTest::addColumn<int>("motorolaEntry");
        QTest::addColumn<int>("dccEntry");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("spinMaximum");
        // The entry columns are 0-based list indices, with -1 for no selection, unlike the 1-based
        // entries of decoderChoice.
        QTest::newRow("empty") << QString() << 0 << 1115 << -1 << -1 << "0" << 80;
        QTest::newRow("M3 keeps 200") << "M3" << 200 << 1115 << 2 << -1 << "200" << 256;
        // M1 reaches only to 80, so 200 is shown as 80, whereas M3 reaches to 256 and keeps it.
        QTest::newRow("M1 lowers 200") << "M1" << 200 << 1115 << 0 << -1 << "80" << 80;
        // An unknown code starting with M still opens the Motorola side, without an entry and with
        // the range up to 80, so 100 becomes 80. The unknown X7 below opens the DCC side instead.
        QTest::newRow("M without entry") << "M9" << 100 << 1115 << -1 << -1 << "80" << 80;
        QTest::newRow("NB") << "NB" << 5000 << 1116 << -1 << 0 << "5000" << 16383;
        QTest::newRow("N1") << "N1" << 3 << 1116 << -1 << 1 << "3" << 16383;
        QTest::newRow("N4") << "N4" << 3 << 1116 << -1 << 4 << "3" << 16383;
        QTest::newRow("unknown code") << "X7" << 3 << 1116 << -1 << -1 << "3" << 16383;
        QTest::newRow("server lowers") << "PS" << 20000 << 1118 << -1 << -1 << "16383" << 16383;
    }
    void opening()
    {
        QFETCH(QString, protocol);
        QFETCH(int, address);
        QFETCH(int, radio);
        QFETCH(int, motorolaEntry);
        QFETCH(int, dccEntry);
        QFETCH(QString, shown);
        QFETCH(int, spinMaximum);
        Show(Loco(protocol, address));
        QVERIFY(Find<QRadioButton>(radio)->isChecked());
        // Both lists are checked in every row: the one that does not belong to the protocol must
        // be blank as well as disabled.
        QCOMPARE(Find<QComboBox>(1117)->currentIndex(), motorolaEntry);
        QCOMPARE(Find<QComboBox>(1119)->currentIndex(), dccEntry);
        QCOMPARE(Find<QComboBox>(1117)->isEnabled(), radio == 1115);
        QCOMPARE(Find<QComboBox>(1119)->isEnabled(), radio == 1116);
        QCOMPARE(Find<QLineEdit>(1143)->text(), shown);
        QCOMPARE(Find<CSpinButton>(1144)->Maximum(), spinMaximum);
    }

    void smallerMotorolaEntryLowersTheAddress()
    {
        CDlgLocoOptionSheet *sheet = Show(Loco(QStringLiteral("M3"), 200, 28));
        // Entry 1 is M1, so the range shrinks from 256 to 80 and pulls the address 200 down with
        // it at once, before OK.
        Find<QComboBox>(1117)->setCurrentIndex(0);
        QCOMPARE(Find<QLineEdit>(1143)->text(), QStringLiteral("80"));
        QCOMPARE(Find<CSpinButton>(1144)->Maximum(), 80);
        // Back to DCC the range widens but the address stays lowered.
        ClickRadio(1116);
        QCOMPARE(Find<CSpinButton>(1144)->Maximum(), 16383);
        // Without a DCC entry OK would be refused; index 2 is the third entry, stored as N2.
        Find<QComboBox>(1119)->setCurrentIndex(2);
        QVERIFY(Confirm());
        QCOMPARE(sheet->Data().m_nAddress, 80);
        QCOMPARE(sheet->Data().m_strProtocol, QStringLiteral("N2"));
    }

    void typedAddressBeyondTheSpinIsAccepted()
    {
        CDlgLocoOptionSheet *sheet = Show(Loco(QStringLiteral("M2"), 10));
        QLineEdit *address = Find<QLineEdit>(1143);
        // Selects the old 10 so that the typed digits replace it instead of joining it.
        address->selectAll();
        QTest::keyClicks(address, QStringLiteral("300"));
        // The check on OK allows 0 to 16383 whatever the protocol, as rangeChecks shows with the
        // same M2. So 300 passes, although it is above the spin limits of 80 for M1 and 256 for
        // M3.
        QVERIFY(Confirm());
        QCOMPARE(sheet->Data().m_nAddress, 300);
    }

    void rangeChecks_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Two different refusals: a number outside the limits names them, while a field without a
        // number gets the text without limits. The rows sit just past the upper limits, 16384
        // against 16383 and 1000 against 999.
        const QString outside = QStringLiteral("Geben Sie bitte eine ganze Zahl zwischen %1 und %2 ein.");
        const QString noNumber = QStringLiteral("Geben Sie bitte eine ganze Zahl ein.");
        QTest::newRow("address too large") << 0 << 1143 << "16384" << outside.arg(0).arg(16383);
        QTest::newRow("address empty") << 0 << 1143 << "" << noNumber;
        QTest::newRow("steps too large") << 3 << 1120 << "1000" << outside.arg(0).arg(999);
        QTest::newRow("steps empty") << 3 << 1120 << "" << noNumber;
    }
    void rangeChecks()
    {
        QFETCH(int, page);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        CDlgLocoOptionSheet *sheet = Show(Loco(QStringLiteral("M2"), 10));
        // QApplication::focusWidget is null while no window of the program is active, so the focus
        // check below depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        QVERIFY(sheet->SetActivePage(page));
        QLineEdit *edit = Find<QLineEdit>(field);
        edit->setText(text);
        // Leaving the page is refused, and so is OK.
        QVERIFY(!sheet->SetActivePage(page == 0 ? 1 : 0));
        QCOMPARE(m_messages, QStringList{message});
        QCOMPARE(sheet->GetActiveIndex(), page);
        // The focus may return to the faulty field only once events have run, hence the retrying
        // compare.
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QVERIFY(!Confirm());
        QCOMPARE(m_messages.size(), 2);
        // 12 is within the limits of both fields, so the same sheet can now be accepted.
        edit->setText(QStringLiteral("12"));
        QVERIFY(Confirm());
    }

    void functionsPage()
    {
        // Functions 4, 5 and 6 carry data that the test later puts beyond the function count, to
        // see whether it survives.
        CLocoData data = Loco(QStringLiteral("M2"), 3);
        data.m_nFunctions = 9;
        data.m_strFunctionName[5] = QStringLiteral("Pfeife");
        data.m_bMomentary[6] = 1;
        data.m_nFunctionReserved[4] = 77;
        CDlgLocoOptionSheet *sheet = Show(data);
        QVERIFY(sheet->SetActivePage(1));
        CSpinButton *spin = Find<CSpinButton>(1123);
        QLineEdit *count = Find<QLineEdit>(1122);
        QVERIFY(count->isReadOnly());
        QCOMPARE(count->text(), QStringLiteral("9"));
        spin->Step(1); // wraps to 0
        QCOMPARE(count->text(), QStringLiteral("0"));
        QVERIFY(!Find<QComboBox>(1124)->isEnabled());
        spin->Step(-1); // wraps to 9
        QCOMPARE(count->text(), QStringLiteral("9"));
        // Six steps down from 9 leave 3 functions, F0 to F2.
        for (int i = 0; i < 6; ++i)
            spin->Step(-1);
        QCOMPARE(count->text(), QStringLiteral("3"));
        // Caption and label numbers run on from 1124 and 1133, but those of the check boxes do not
        // (1148 is F0, 1162 is F6), so they come from MomentaryId.
        for (int n = 0; n < 9; ++n) {
            QCOMPARE(Find<QLabel>(1133 + n)->isEnabled(), n < 3);
            QCOMPARE(Find<QComboBox>(1124 + n)->isEnabled(), n < 3);
            QCOMPARE(Find<QCheckBox>(CDlgLocoOptionPage2::MomentaryId(n))->isEnabled(), n < 3);
        }
        // 1129 is the caption of F5. It is disabled by now but keeps its text.
        QCOMPARE(Find<QComboBox>(1129)->currentText(), QStringLiteral("Pfeife"));
        QVERIFY(Find<QCheckBox>(1162)->isChecked()); // F6

        // Changes each enabled function in a different way: F1 is typed, F2 is picked from the
        // list and F0 gets its check box clicked.
        QComboBox *f1 = Find<QComboBox>(1125);
        QTest::keyClicks(f1->lineEdit(), QStringLiteral("Glocke"));
        Find<QComboBox>(1126)->setCurrentIndex(Find<QComboBox>(1126)->findText(QStringLiteral("Telex")));
        QTest::mouseClick(Find<QCheckBox>(1148), Qt::LeftButton);
        QVERIFY(Confirm());
        const CLocoData &out = sheet->Data();
        QCOMPARE(out.m_nFunctions, 3);
        QCOMPARE(out.m_strFunctionName[1], QStringLiteral("Glocke"));
        QCOMPARE(out.m_strFunctionName[2], QStringLiteral("Telex"));
        // Lowering the count to 3 only disables the rest: the name of F5, the check of F6 and the
        // reserved value of function 4 are stored unchanged, so raising the count later brings
        // them back.
        QCOMPARE(out.m_strFunctionName[5], QStringLiteral("Pfeife"));
        QCOMPARE(out.m_bMomentary[0], 1);
        QCOMPARE(out.m_bMomentary[6], 1);
        QCOMPARE(out.m_nFunctionReserved[4], 77);
    }

    // Typed captions are kept as typed: neither completed to a suggestion
    // that begins with them nor changed to a suggestion's case.
    void typedCaptionIsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter"); // Enter ends the typing (and confirms); else OK is clicked
        // An editable QComboBox by default completes inline and ignores case, which would turn
        // "Dam" into "Dampf". "Pfeife" is the start of both "Pfeife kurz" and "Pfeife lang".
        QTest::newRow("start of two suggestions") << QStringLiteral("Pfeife") << false;
        QTest::newRow("start of one suggestion") << QStringLiteral("Dam") << false;
        QTest::newRow("start of a suggestion, Enter") << QStringLiteral("Rangier") << true;
        QTest::newRow("a suggestion in other case") << QStringLiteral("pfeife kurz") << false;
        QTest::newRow("a suggestion in other case, Enter") << QStringLiteral("telex") << true;
        QTest::newRow("a suggestion, Enter") << QStringLiteral("Pfeife lang") << true;
    }
    void typedCaptionIsStoredAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        CLocoData data = Loco(QStringLiteral("M2"), 3);
        data.m_nFunctions = 9;
        CDlgLocoOptionSheet *sheet = Show(data);
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        QVERIFY(sheet->SetActivePage(1));
        // The caption of F3, enabled because the count is 9.
        QComboBox *box = Find<QComboBox>(CDlgLocoOptionPage2::IdCaption0 + 3);
        box->setFocus();
        QTRY_VERIFY(box->lineEdit()->hasFocus());
        QTest::keyClicks(box->lineEdit(), typed);
        // Checked before confirming, because inline completion would already show here as extra
        // text.
        QCOMPARE(box->currentText(), typed);
        if (enter)
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        else
            QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
        // Looks at the result directly instead of calling Confirm, which would add a click on OK
        // to the rows that confirm with Enter.
        QCOMPARE(sheet->result(), int(QDialog::Accepted));
        QCOMPARE(sheet->Data().m_strFunctionName[3], typed);
        // The suggestions still drop down.
        QCOMPARE(box->count(), CDlgLocoOptionPage2::Suggestions().size());
    }

    void suggestions()
    {
        const QStringList expected{QStringLiteral("Dampf"),
                                   QString::fromUtf8("Fahrgeräusche"),
                                   QStringLiteral("Fahrwerksbeleuchtung"),
                                   QStringLiteral("Fernscheinwerfer"),
                                   QString::fromUtf8("Führerstandbeleuchtung"),
                                   QStringLiteral("Innenbeleuchtung"),
                                   QStringLiteral("Licht"),
                                   QStringLiteral("Pfeife kurz"),
                                   QStringLiteral("Pfeife lang"),
                                   QStringLiteral("Rangiergang"),
                                   QString::fromUtf8("Rücklichter"),
                                   QStringLiteral("Scheinwerfer hinten"),
                                   QStringLiteral("Scheinwerfer vorne"),
                                   QStringLiteral("Telex")};
        QCOMPARE(CDlgLocoOptionPage2::Suggestions(), expected);
        CDlgLocoOptionSheet *sheet = Show(CLocoData());
        QVERIFY(sheet->SetActivePage(1));
        // The last caption, F8. Its list is filled, yet nothing is preselected for a new
        // locomotive.
        QComboBox *box = Find<QComboBox>(1132);
        QCOMPARE(box->count(), 14);
        QCOMPARE(box->itemText(13), QStringLiteral("Telex"));
        QVERIFY(box->currentText().isEmpty());
    }

    void picturePage_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("stretched") << 0;
        QTest::newRow("own size") << 1;
    }
    void picturePage()
    {
        QFETCH(int, mode);
        const QString path = m_dir.filePath(QStringLiteral("klein.bmp"));
        // Small on purpose: at its own size the picture must leave the corners of the preview
        // uncovered, or the two modes would look alike there.
        QVERIFY(QuadrantPicture(20, 10).save(path, "BMP"));
        CLocoData data = Loco(QStringLiteral("M2"), 3);
        data.m_strPicture = path;
        data.m_nPictureMode = mode;
        CDlgLocoOptionSheet *sheet = Show(data);
        QVERIFY(sheet->SetActivePage(2));
        auto *page = static_cast<CDlgLocoOptionPage3 *>(sheet->GetPage(2));
        QVERIFY(Find<QRadioButton>(mode == 0 ? 1126 : 1127)->isChecked());
        QVERIFY(page->HasPreview());
        // A widget on a hidden page is never visible, so this check and the next mean something
        // only because page 2 was made active first.
        QVERIFY(!Find<QLabel>(1128)->isVisible());
        QVERIFY(!Find<QWidget>(1009)->isVisible());
        const QRect rect = page->PreviewRect();
        const QImage shot = page->grab().toImage();
        // Two pixels inside the edge, clear of a thin border. Stretched, the red quadrant reaches
        // this corner; at its own size the picture does not.
        const QPoint corner = rect.topLeft() + QPoint(2, 2);
        QCOMPARE(shot.pixel(corner) == qRgb(255, 0, 0), mode == 0);
        QCOMPARE(shot.pixel(rect.bottomRight() - QPoint(2, 2)) == qRgb(255, 255, 0), mode == 0);
        // Yellow in both modes: each quadrant of the centred 20 by 10 picture is 10 by 5 pixels,
        // so a point 2 right of and 2 below the centre is still in the bottom right one.
        QCOMPARE(shot.pixel(rect.center() + QPoint(2, 2)), qRgb(255, 255, 0));

        // Switches to the other mode, which is 1 - mode: the preview has to follow at once and the
        // data after OK.
        ClickRadio(mode == 0 ? 1127 : 1126);
        QCOMPARE(page->PreviewMode(), 1 - mode);
        QVERIFY(Confirm());
        QCOMPARE(sheet->Data().m_nPictureMode, 1 - mode);
        QCOMPARE(sheet->Data().m_strPicture, path);
    }

    void loadingPictures()
    {
        const QString good = m_dir.filePath(QStringLiteral("gut.bmp"));
        QVERIFY(QuadrantPicture(30, 30).save(good, "BMP"));
        const QString bad = m_dir.filePath(QStringLiteral("schlecht.bmp"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Plain text under a .bmp name: the file exists and can be chosen, but cannot be decoded
        // as a picture.
        file.write("kein Bild");
        file.close();

        CDlgLocoOptionSheet *sheet = Show(Loco(QStringLiteral("M2"), 3));
        QVERIFY(sheet->SetActivePage(2));
        auto *page = static_cast<CDlgLocoOptionPage3 *>(sheet->GetPage(2));
        QLabel *text = Find<QLabel>(1128);
        QVERIFY(!page->HasPreview());
        QVERIFY(text->isVisible());
        QCOMPARE(text->text(), QStringLiteral("Kein Bild vorhanden bzw. Bild nicht gefunden."));

        // Has to come before the click, which blocks until the file dialog is closed.
        ChooseFileInNextDialog(good);
        QTest::mouseClick(Find<QPushButton>(1125), Qt::LeftButton);
        QVERIFY(page->HasPreview());
        QVERIFY(!text->isVisible());
        // Working holds the edits in progress, so the new path is there without OK having been
        // pressed.
        QCOMPARE(sheet->Working().m_strPicture, good);

        ChooseFileInNextDialog(bad);
        QTest::mouseClick(Find<QPushButton>(1125), Qt::LeftButton);
        QCOMPARE(m_messages,
                 QStringList{QString::fromUtf8("Bild kann nicht geladen werden. Die Datei ist kein "
                                               "gültiges Bild oder hat ein nicht unterstütztes "
                                               "Format.")});
        // A failed load takes the preview away, but the path of the last good picture stays in the
        // working data.
        QVERIFY(!page->HasPreview());
        QCOMPARE(sheet->Working().m_strPicture, good);
    }

    void otherPage()
    {
        CLocoData data = Loco(QStringLiteral("M2"), 3);
        data.m_nShownSteps = 50;
        data.m_nSpeedFeedback = 1;
        CDlgLocoOptionSheet *sheet = Show(data);
        QVERIFY(sheet->SetActivePage(3));
        QCOMPARE(Find<QLineEdit>(1142)->text(), data.m_strName);
        QCOMPARE(Find<QLineEdit>(1120)->text(), QStringLiteral("50"));
        QVERIFY(Find<QRadioButton>(1159)->isChecked());
        // One step down from 50, expected as 49 below.
        Find<CSpinButton>(1121)->Step(-1);
        Find<QLineEdit>(1142)->setText(QStringLiteral("Schienenbus"));
        // 1159 stands for speed feedback 1 and 1158 for 0, so this click clears the value set
        // above.
        ClickRadio(1158);
        QVERIFY(Confirm());
        QCOMPARE(sheet->Data().m_nShownSteps, 49);
        QCOMPARE(sheet->Data().m_strName, QStringLiteral("Schienenbus"));
        QCOMPARE(sheet->Data().m_nSpeedFeedback, 0);
    }

    void pagesNeverShownPassThrough()
    {
        // The decoder page is shown on opening and is therefore checked: N3 goes with 28 steps and
        // 4711 lies below 16383, so it has nothing to change or refuse.
        CLocoData data = Loco(QStringLiteral("N3"), 4711, 28);
        data.m_nFunctions = 7;
        // Page 3 accepts 0 to 999 and would refuse this value if it had been opened; OK must
        // neither check nor correct a page the user has not visited.
        data.m_nShownSteps = -5; // out of range, but never looked at
        data.m_nSpeedFeedback = 1;
        data.m_strPicture = QStringLiteral("/nirgends/bild.bmp");
        // Nine different values, so that a lost or swapped one shows in the comparison.
        data.m_nFunctionReserved = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        CDlgLocoOptionSheet *sheet = Show(data);
        QVERIFY(Confirm());
        QCOMPARE(sheet->Data(), data);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs the private slots in order of
// declaration. The moc output is included below because the Q_OBJECT class is defined in this
// source file, not in a header.
QTEST_MAIN(TestLocoSheet)
#include "test_locosheet.moc"
