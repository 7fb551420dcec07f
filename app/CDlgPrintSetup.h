#pragma once

#include <QDialog>

class QComboBox;
class QPrinter;
class QRadioButton;

// "Druckereinrichtung": the printer (or a PDF file), the paper and the
// orientation that printing and the print preview then start from. The
// printer is changed only when the dialog is accepted.
class CDlgPrintSetup : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgPrintSetup(QPrinter &printer, QWidget *parent = nullptr);

    void accept() override;

private:
    void FillPrinters();
    void FillPapers();

    QPrinter &m_printer;
    QComboBox *m_printers = nullptr;
    QComboBox *m_papers = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
};
