/*
 * Ties an MDI window to one view and, through it, to that view's document. SetView() must come
 * first: it stores the view, places its widget and connects the document's title and modified
 * signals to UpdateTitle(). Closing asks the document to save only from its last window, then
 * announces the close. The reload bar is a child laid over the view rather than part of a layout,
 * so it is placed anew on each resize.
 */
#include "docview/CChildFrame.h"

#include "docview/CDocTemplate.h"
#include "docview/CDocument.h"
#include "docview/CView.h"
#include "resources/Icons.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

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
    if (document->IsReadOnly())
        title = ResString(IdsReadOnlyTitle).arg(title);
    const auto &views = document->Views();
    // With two windows the second shows "Plan:2" for a document titled "Plan"; a single window
    // shows no number.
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
        // Lifts a limit set by an earlier call.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    // Borders and caption: for a frame of 408x330 around a 400x300 widget this is 8x30, which is
    // added to the view's limit.
    const QSize frame = size() - widget()->size();
    setMaximumSize(client + frame);
}

void CChildFrame::closeEvent(QCloseEvent *event)
{
    if (m_view) {
        CDocument *document = m_view->GetDocument();
        // While another window still shows the document, closing this one loses nothing and needs
        // no question. False from SaveModified() keeps the window open.
        if (document->Views().size() == 1 && !document->SaveModified()) {
            event->ignore();
            return;
        }
        emit Closed(this);
    }
    QMdiSubWindow::closeEvent(event);
}

void CChildFrame::ShowReloadBar(bool shown)
{
    // The bar is built on first use and afterwards only shown or hidden.
    if (shown && !m_reloadBar && m_view) {
        m_reloadBar = new QFrame(this);
        m_reloadBar->setObjectName(QStringLiteral("ReloadBar"));
        m_reloadBar->setFrameShape(QFrame::StyledPanel);
        m_reloadBar->setAutoFillBackground(true);
        auto *layout = new QHBoxLayout(m_reloadBar);
        layout->addWidget(new QLabel(ResString(IdsReloadBarText), m_reloadBar), 1);
        auto *reload = new QPushButton(ResString(IdsReloadBarReload), m_reloadBar);
        auto *ignore = new QPushButton(ResString(IdsReloadBarIgnore), m_reloadBar);
        layout->addWidget(reload);
        layout->addWidget(ignore);
        CDocument *document = m_view->GetDocument();
        connect(reload, &QPushButton::clicked, document, &CDocument::ReloadDocument);
        connect(ignore, &QPushButton::clicked, this, [this] { ShowReloadBar(false); });
    }
    if (!m_reloadBar)
        return;
    m_reloadBar->setVisible(shown);
    // After setVisible(), because PlaceReloadBar() does nothing for a hidden bar.
    PlaceReloadBar();
}

void CChildFrame::resizeEvent(QResizeEvent *event)
{
    QMdiSubWindow::resizeEvent(event);
    // The base class has to lay out the view's widget first, as the bar takes its position and
    // width from it.
    PlaceReloadBar();
}

// Over the top of the view, so that the view keeps its size and place.
void CChildFrame::PlaceReloadBar()
{
    if (!m_reloadBar || !m_reloadBar->isVisible() || !widget())
        return;
    const QRect area = widget()->geometry();
    m_reloadBar->setGeometry(area.x(), area.y(), area.width(), m_reloadBar->sizeHint().height());
    m_reloadBar->raise();
}
