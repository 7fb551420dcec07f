/*
 * Lets the user pick an output, a paper size and an orientation for a printer object owned by the
 * caller. The constructor fills the printer box, then the paper box that depends on it, and later
 * printer changes refill the papers through a signal. Each printer entry carries the printer's
 * name as item data and each paper entry its page size id; accept works from this data, not from
 * the visible text.
 */
#include "app/CDlgPrintSetup.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CDlgPrintSetup::CDlgPrintSetup(QPrinter &printer, QWidget *parent)
    : QDialog(parent)
    , m_printer(printer)
{
    setWindowTitle(ResString(IdsPrintSetupCaption));
    m_printers = new QComboBox(this);
    m_printers->setObjectName(u"Printer"_s);
    m_papers = new QComboBox(this);
    m_papers->setObjectName(u"Paper"_s);
    m_portrait = new QRadioButton(ResString(IdsPrintSetupPortrait), this);
    m_portrait->setObjectName(u"Portrait"_s);
    m_landscape = new QRadioButton(ResString(IdsPrintSetupLandscape), this);
    m_landscape->setObjectName(u"Landscape"_s);

    auto *form = new QFormLayout;
    form->addRow(ResString(IdsPrintSetupPrinter), m_printers);
    form->addRow(ResString(IdsPrintSetupPaper), m_papers);
    // The buttons were created with the dialog as parent, but adding them to this box's layout
    // makes the box their parent. Sharing it makes them exclude each other.
    auto *orientation = new QGroupBox(ResString(IdsPrintSetupOrientation), this);
    auto *orientationRow = new QHBoxLayout(orientation);
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so this connection runs the override below, which updates the
    // printer.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(orientation);
    layout->addWidget(buttons);

    // The order matters. FillPapers needs a chosen printer, and the signal is connected only
    // afterwards, as filling the printer box changes its index too. An earlier FillPapers could
    // replace the printer's own page size with the first printer's default choice.
    FillPrinters();
    FillPapers();
    connect(m_printers, &QComboBox::currentIndexChanged, this, &CDlgPrintSetup::FillPapers);
    const bool landscape = m_printer.pageLayout().orientation() == QPageLayout::Landscape;
    (landscape ? m_landscape : m_portrait)->setChecked(true);
}

// Output to a PDF file is the entry without a printer name.
void CDlgPrintSetup::FillPrinters()
{
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        m_printers->addItem(name, name);
    // Has to stay the last entry, because the fallback below selects it by position.
    m_printers->addItem(ResString(IdsPrintSetupPdf), QString());
    const bool toFile = m_printer.outputFormat() == QPrinter::PdfFormat;
    const int current = m_printers->findData(toFile ? QString() : m_printer.printerName());
    // A printer that is not in the list gives -1 and falls back to the PDF entry. With two
    // printers listed, count() is 3 and index 2 is chosen.
    m_printers->setCurrentIndex(current >= 0 ? current : m_printers->count() - 1);
}

// The sizes the chosen printer offers, or the common ones for a file; the
// size in use stays chosen where it is offered.
void CDlgPrintSetup::FillPapers()
{
    const QString printer = m_printers->currentData().toString();
    // Must be read before the box is cleared. The first call finds the box empty and takes the
    // printer's page size; later calls carry over the user's choice.
    const QPageSize::PageSizeId chosen = m_papers->count() > 0
                                             ? QPageSize::PageSizeId(m_papers->currentData().toInt())
                                             : m_printer.pageLayout().pageSize().id();
    QList<QPageSize> sizes;
    if (!printer.isEmpty())
        sizes = QPrinterInfo::printerInfo(printer).supportedPageSizes();
    // Also covers a printer that reports no sizes, so the box is never left empty and index 0
    // below is valid.
    if (sizes.isEmpty()) {
        for (const auto id :
             {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter, QPageSize::Legal})
            sizes.append(QPageSize(id));
    }
    m_papers->clear();
    for (const QPageSize &size : sizes)
        m_papers->addItem(size.name(), int(size.id()));
    const int current = m_papers->findData(int(chosen));
    // If A3 was chosen and the new printer lacks it, findData gives -1 and the first size offered
    // is selected.
    m_papers->setCurrentIndex(current >= 0 ? current : 0);
}

void CDlgPrintSetup::accept()
{
    const QString printer = m_printers->currentData().toString();
    if (printer.isEmpty()) {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setPrinterName(printer);
    }
    // Set after the output format and printer name, so that size and orientation apply to the
    // output just chosen.
    m_printer.setPageSize(QPageSize(QPageSize::PageSizeId(m_papers->currentData().toInt())));
    m_printer.setPageOrientation(m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}
