/*
 * Frames one document view as an MDI child window: SetView ties the frame to the view and its
 * document, whose signals then keep the title current, and closing asks about unsaved changes.
 * Until SetView has run, the other methods find no view and do little or nothing.
 */
#include "app/CChildFrame.h"

#include "app/CDocTemplate.h"
#include "app/CDocument.h"
#include "app/CView.h"
#include "resources/Icons.h"

#include <QCloseEvent>

CChildFrame::CChildFrame(QWidget *parent)
    : QMdiSubWindow(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
}

void CChildFrame::SetView(CView *view)
{
    m_view = view;
    setWidget(view->Widget());
    CDocument *document = view->GetDocument();
    // The document type's icon has the type's resource number.
    setWindowIcon(ResIcon(document->GetDocTemplate()->ResourceId()));
    connect(document, &CDocument::TitleChanged, this, &CChildFrame::UpdateTitle);
    connect(document, &CDocument::ModifiedChanged, this, &CChildFrame::UpdateTitle);
    UpdateTitle();
}

void CChildFrame::UpdateTitle()
{
    if (!m_view)
        return;
    const CDocument *document = m_view->GetDocument();
    // Qt shows "[*][*]" as "[*]": a title's own is no modified mark.
    QString title = document->GetShownTitle();
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    const auto &views = document->Views();
    // Only a document with several views numbers them, from 1: the second view of "Plan" shows
    // "Plan:2".
    if (views.size() > 1)
        title += QLatin1Char(':') + QString::number(views.indexOf(m_view) + 1);
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowModified(document->IsModified());
}

void CChildFrame::ApplySizeLimit()
{
    if (!m_view)
        return;
    const QSize client = m_view->MaximumClientSize();
    if (!client.isValid()) {
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    // Border and title bar: a 410x330 frame around a 400x300 widget adds 10x30, so a client limit
    // of 800x600 becomes 810x630.
    const QSize frame = size() - widget()->size();
    setMaximumSize(client + frame);
}

void CChildFrame::closeEvent(QCloseEvent *event)
{
    if (m_view) {
        CDocument *document = m_view->GetDocument();
        // Only the last view asks, since the document stays open in the others; a refusal keeps
        // the window.
        if (document->Views().size() == 1 && !document->SaveModified()) {
            event->ignore();
            return;
        }
        emit Closed(this);
    }
    QMdiSubWindow::closeEvent(event);
}
