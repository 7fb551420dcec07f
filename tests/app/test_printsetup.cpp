/*
 * Works the printer setup dialog without showing it: a test builds the dialog on a PDF printer,
 * finds its widgets by object name, changes them and ends it with accept() or reject(). What is
 * judged is the QPrinter passed in, which carries the new page layout after accept() and the old
 * one after reject(). A separate test checks that Qt's stock button captions are German.
 */
#include "app/CDlgPrintSetup.h"
#include "app/QtGermanTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The printer setup and Qt's own texts in German.
class TestPrintSetup : public QObject
{
    Q_OBJECT

private slots:
    void qtStockTextsAreGerman()
    {
        // The texts go in before the button box exists, so its buttons are created with them.
        QVERIFY(InstallQtGermanTexts(*qApp));
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), u"Abbrechen"_s);
        QCOMPARE(buttons.button(QDialogButtonBox::Close)->text(), u"Schließen"_s);
    }

    void acceptedChoiceReachesThePrinter_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("paper");
        QTest::newRow("A5 landscape") << true << int(QPageSize::A5);
        QTest::newRow("A3 portrait") << false << int(QPageSize::A3);
        QTest::newRow("letter landscape") << true << int(QPageSize::Letter);
    }
    void acceptedChoiceReachesThePrinter()
    {
        QFETCH(bool, landscape);
        QFETCH(int, paper);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        CDlgPrintSetup dialog(printer);
        QCOMPARE(dialog.windowTitle(), u"Druckereinrichtung"_s);
        auto *printers = dialog.findChild<QComboBox *>(u"Printer"_s);
        auto *papers = dialog.findChild<QComboBox *>(u"Paper"_s);
        QCOMPARE(printers->currentText(), u"PDF-Datei"_s);
        // findData() gives -1 for a paper the dialog does not offer, which clears the selection;
        // the check below then stops the test before accept().
        papers->setCurrentIndex(papers->findData(paper));
        QVERIFY(papers->currentIndex() >= 0);
        dialog.findChild<QRadioButton *>(landscape ? u"Landscape"_s : u"Portrait"_s)->setChecked(true);
        dialog.accept();
        QCOMPARE(printer.pageLayout().orientation(),
                 landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QCOMPARE(int(printer.pageLayout().pageSize().id()), paper);
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);

        // A second dialog on the same printer has to start from the accepted choice, so it must
        // read the printer's layout.
        CDlgPrintSetup again(printer);
        QCOMPARE(again.findChild<QComboBox *>(u"Paper"_s)->currentData().toInt(), paper);
        QCOMPARE(again.findChild<QRadioButton *>(u"Landscape"_s)->isChecked(), landscape);
    }

    void cancelLeavesThePrinterAlone()
    {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Set explicitly, so that the result does not hang on the default page; both choices below
        // differ from it.
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        CDlgPrintSetup dialog(printer);
        auto *papers = dialog.findChild<QComboBox *>(u"Paper"_s);
        papers->setCurrentIndex(papers->findData(int(QPageSize::A3)));
        dialog.findChild<QRadioButton *>(u"Landscape"_s)->setChecked(true);
        dialog.reject();
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
    }
};

QTEST_MAIN(TestPrintSetup)
#include "test_printsetup.moc"
