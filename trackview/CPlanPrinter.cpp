/*
 * Paints the whole plan through the plan painter in its paper mode, scaled from plan units to the
 * printer's resolution. The dialog and the preview both end in Print, so they put the same page on
 * paper.
 */
#include "trackview/CPlanPrinter.h"

#include "trackplan/CTrackPlan.h"
#include "trackview/CPlanPainter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>

namespace {

// Resolution of the printout: one tile is 32/90 inch.
constexpr qreal kPrintUnitsPerInch = 90.0;

} // namespace

CPlanPrinter::CPlanPrinter(const CTrackPlan &plan, const QPalette &palette)
    : m_plan(plan)
    , m_palette(palette)
{}

void CPlanPrinter::Print(QPrinter *printer) const
{
    QPainter painter(printer);
    if (!painter.isActive())
        return;
    // At 600 dpi the scale is 600 / 90 = 6.67, so a 32 unit tile becomes about 213 device pixels.
    const qreal scale = printer->resolution() / kPrintUnitsPerInch;
    painter.scale(scale, scale);
    const QSize cells(m_plan.Columns(), m_plan.Rows());
    CPlanPainter(m_palette, true).Draw(painter, m_plan, QRect(QPoint(0, 0), cells * CTrackPlan::TileWidth));
}

void CPlanPrinter::PrintWithDialog(QPrinter &printer, QWidget *parent) const
{
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() == QDialog::Accepted)
        Print(&printer);
}

std::unique_ptr<QPrintPreviewDialog> CPlanPrinter::MakePreview(QPrinter &printer, QWidget *parent) const
{
    auto preview = std::make_unique<QPrintPreviewDialog>(&printer, parent);
    // The lambda holds a copy of this object, so the preview can repaint after the original is
    // gone; the plan is still only referenced.
    QObject::connect(preview.get(), &QPrintPreviewDialog::paintRequested, preview.get(),
                     [printout = *this](QPrinter *target) { printout.Print(target); });
    if (auto *page = preview->findChild<QPrintPreviewWidget *>())
        page->fitInView();
    const QSize room = parent->screen()->availableSize() * 3 / 4;
    preview->resize(room.expandedTo(preview->sizeHint()));
    return preview;
}
