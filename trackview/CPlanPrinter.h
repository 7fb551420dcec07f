#pragma once

#include <QPalette>
#include <memory>

class CTrackPlan;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// Prints a plan on one page: 32/90 inch tiles whatever a window's zoom, no
// backgrounds, every accessory's address written.
class CPlanPrinter
{
public:
    CPlanPrinter(const CTrackPlan &plan, const QPalette &palette);

    void Print(QPrinter *printer) const;
    // The print dialog, then the printout when it is confirmed.
    void PrintWithDialog(QPrinter &printer, QWidget *parent) const;
    // The print preview, not yet shown: on most of the screen, the whole
    // page in view. It prints through this printer's plan, which must
    // outlive it.
    std::unique_ptr<QPrintPreviewDialog> MakePreview(QPrinter &printer, QWidget *parent) const;

private:
    const CTrackPlan &m_plan;
    QPalette m_palette;
};
