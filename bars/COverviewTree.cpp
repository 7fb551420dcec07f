/*
 * Gives the overview trees their shared handling of items, titles, selection and tool tips. A
 * top-level item holds its document's address as data while lower items encode a marker in their
 * type, so ItemValue looks at the parent to know which to read. AppendTopLevel stores a title
 * connection for each document and DeleteItem takes it out again. Both hold a Changing guard,
 * which OnSelectionChanged checks before it passes a selection to OnSelected.
 */
#include "bars/COverviewTree.h"

#include "docview/CDocument.h"
#include "docview/CView.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QToolTip>

COverviewTree::COverviewTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of text; this keeps long lists cheap to lay out.
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &COverviewTree::OnSelectionChanged);
}

quintptr COverviewTree::ItemValue(const QTreeWidgetItem *item)
{
    if (!item)
        return 0;
    if (!item->parent())
        return item->data(0, Qt::UserRole).value<quintptr>();
    return quintptr(item->type() - QTreeWidgetItem::UserType);
}

CDocument *COverviewTree::DocumentOf(const QTreeWidgetItem *item)
{
    // The parent check has to come first: a lower item's value is a marker and must not be cast to
    // a pointer.
    return item && !item->parent() ? reinterpret_cast<CDocument *>(ItemValue(item)) : nullptr;
}

QTreeWidgetItem *COverviewTree::FindDocumentItem(const CDocument *document) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        // Compares addresses without touching the document, so the search also works while the
        // document is being destroyed.
        if (DocumentOf(item) == document)
            return item;
    }
    return nullptr;
}

QTreeWidgetItem *COverviewTree::MakeDocumentItem(CDocument *document)
{
    auto *item = new QTreeWidgetItem(QStringList{document->GetShownTitle()}, QTreeWidgetItem::UserType);
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(document)));
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
    return item;
}

void COverviewTree::AppendTopLevel(QTreeWidgetItem *item)
{
    const Changing changing(*this);
    addTopLevelItem(item);
    if (CDocument *document = DocumentOf(item)) {
        // The item is looked up again at each change instead of being captured, so the handler
        // holds no pointer to an item that may be deleted.
        m_titles.insert(document, connect(document, &CDocument::TitleChanged, this,
                                          [this, document](const QString &title) {
                                              if (QTreeWidgetItem *shown = FindDocumentItem(document))
                                                  shown->setText(0, title);
                                          }));
    }
}

void COverviewTree::DeleteItem(QTreeWidgetItem *item)
{
    // Only top-level items have a title connection; for an entry below them DocumentOf gives null
    // and this step is skipped.
    if (const CDocument *document = DocumentOf(item))
        disconnect(m_titles.take(document));
    const Changing changing(*this);
    item->setExpanded(false);
    delete item;
}

void COverviewTree::ActivateView(CView *view)
{
    QWidget *widget = view->Widget();
    // Only a direct MDI subwindow parent counts as a frame; any other view widget is raised and
    // activated by itself.
    auto *frame = qobject_cast<QMdiSubWindow *>(widget->parentWidget());
    if (!frame) {
        widget->raise();
        widget->activateWindow();
        widget->setFocus();
        return;
    }
    frame->raise();
    frame->setFocus();
    if (QMdiArea *area = frame->mdiArea())
        area->setActiveSubWindow(frame);
}

void COverviewTree::OnSelectionChanged()
{
    if (m_changing)
        return;
    const QList<QTreeWidgetItem *> selected = selectedItems();
    // A cleared selection arrives here too and is not passed on.
    if (!selected.isEmpty())
        OnSelected(selected.constFirst());
}

bool COverviewTree::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeWidget::viewportEvent(event);
    // Only a text that the tree's width cuts off gets a tip.
    const auto *help = static_cast<QHelpEvent *>(event);
    const QTreeWidgetItem *item = itemAt(help->pos());
    const QRect rect = item ? visualItemRect(item) : QRect();
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    // The room for the text ends at the item's right edge or the viewport's, whichever comes
    // first. An item from 40 to 300 in a viewport 200 wide has 160 pixels: with a margin of 6, a
    // text of 150 gets no tip and one of 158 does.
    if (!item || QFontMetrics(item->font(0)).horizontalAdvance(item->text(0)) + margin <=
                     std::min(rect.right(), viewport()->width()) - rect.left()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(viewport()->mapToGlobal(rect.topLeft()), item->text(0), viewport(), rect);
    KeepTipOnTop();
    return true;
}

// A tool tip window is never activated; it is also told to stay above every
// other window, as not every window system keeps tool tips there by itself,
// so that it is not hidden behind the frame.
void COverviewTree::KeepTipOnTop()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // A tip window that has the flag already is left alone, so it is not hidden and shown
        // again for each tip.
        if (window->windowType() != Qt::ToolTip || !window->isVisible() ||
            window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            continue;
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setWindowFlag(Qt::WindowStaysOnTopHint);
        // Changing a window flag hides the widget, so it must be shown again; the attribute set
        // above keeps this from activating it.
        window->show();
    }
}
