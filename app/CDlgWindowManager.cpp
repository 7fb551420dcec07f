/*
 * Lists the windows of an MDI area and applies the buttons to the selected ones. Refresh rebuilds
 * the list widget and m_windows together, so that row n of one matches entry n of the other;
 * Selected uses this to turn rows into windows for activating, saving, closing and minimising.
 * Windows can be deleted while the dialog is open, so m_windows holds QPointers and an entry may
 * be null until the next Refresh. UpdateButtons follows both selection changes and each rebuild.
 */
#include "app/CDlgWindowManager.h"

#include "docview/CChildFrame.h"
#include "docview/CDocument.h"
#include "docview/CView.h"
#include "resources/CommandIds.h"
#include "resources/FrameTextIds.h"
#include "resources/Strings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The title as the window's caption shows it: the modified mark in place
// of its placeholder.
QString ShownTitle(const QMdiSubWindow *window)
{
    QString title = window->windowTitle();
    title.replace(u"[*]"_s, window->isWindowModified() ? u"*"_s : QString());
    return title;
}

} // namespace

CDlgWindowManager::CDlgWindowManager(QMdiArea *area, std::function<void(int)> arrange, QWidget *parent)
    : QDialog(parent)
    , m_area(area)
    , m_arrange(std::move(arrange))
{
    setWindowTitle(ResString(IdsWindowsCaption));
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    auto *label = new QLabel(ResString(IdsWindowsList), this);
    label->setBuddy(m_list);

    auto *buttons = new QVBoxLayout;
    // The order here is the order of the buttons from top to bottom.
    const std::pair<Control, int> kinds[] = {
        {IdActivate, IdsWindowsActivate}, {IdSave, IdsWindowsSave},       {IdClose, IdsWindowsClose},
        {IdMinimize, IdsWindowsMinimize}, {IdCascade, IdsWindowsCascade}, {IdTile, IdsWindowsTile}};
    for (const auto &[id, text] : kinds) {
        auto *button = new QPushButton(ResString(text), this);
        // The id as decimal text, such as 1001 for IdActivate, is the key by which Button finds
        // the widget. It must be set before the connections below look the buttons up.
        button->setObjectName(QString::number(id));
        // A push button in a QDialog is auto-default unless told otherwise, and would then take
        // the Enter key when focused.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto *ok = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Vertical, this);
    buttons->addWidget(ok);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);

    connect(Button(IdActivate), &QPushButton::clicked, this, &CDlgWindowManager::OnActivate);
    connect(Button(IdSave), &QPushButton::clicked, this, &CDlgWindowManager::OnSave);
    connect(Button(IdClose), &QPushButton::clicked, this, &CDlgWindowManager::OnClose);
    connect(Button(IdMinimize), &QPushButton::clicked, this, &CDlgWindowManager::OnMinimize);
    // Goes straight to the callback without using the selection. The callback must not be empty,
    // since calling an empty std::function throws.
    connect(Button(IdCascade), &QPushButton::clicked, this, [this] { m_arrange(IdWindowCascade); });
    connect(Button(IdTile), &QPushButton::clicked, this, [this] { m_arrange(IdWindowTile); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgWindowManager::UpdateButtons);
    connect(m_list, &QListWidget::itemActivated, this, &CDlgWindowManager::OnActivate);
    // Windows come and go (a document's last window closes it, and its other
    // windows with it): the list is read again once things have settled.
    connect(m_area, &QMdiArea::subWindowActivated, this,
            [this] { QTimer::singleShot(0, this, &CDlgWindowManager::Refresh); });

    auto *list = new QVBoxLayout;
    list->addWidget(label);
    list->addWidget(m_list);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(list, 1);
    layout->addLayout(buttons);

    // Can run only once the list and all buttons exist, because it ends in UpdateButtons, which
    // dereferences each button.
    Refresh();
    // After Refresh an index in m_windows is also a list row. It is -1 if the area has no current
    // window or that window is hidden, and then nothing is preselected.
    if (const int current = int(m_windows.indexOf(m_area->currentSubWindow())); current >= 0)
        m_list->setCurrentRow(current);
    m_list->setFocus();
}

QPushButton *CDlgWindowManager::Button(Control id) const
{
    return findChild<QPushButton *>(QString::number(id));
}

// Leaves out windows deleted since the last Refresh, so an index in the result can differ from the
// list row until then.
QList<QMdiSubWindow *> CDlgWindowManager::Windows() const
{
    QList<QMdiSubWindow *> windows;
    for (const QPointer<QMdiSubWindow> &window : m_windows) {
        if (window)
            windows.append(window);
    }
    return windows;
}

void CDlgWindowManager::Refresh()
{
    // The selection is remembered by window, as rows shift when a window goes. With A, B and C
    // listed and C selected, closing A leaves C selected in row 1 instead of row 2. It has to be
    // read before the list is cleared.
    QSet<QMdiSubWindow *> selected;
    for (QMdiSubWindow *window : Selected())
        selected.insert(window);
    // While the list and m_windows are being rebuilt they do not match, so selection signals are
    // held back; the call to UpdateButtons at the end stands in for them.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    m_windows.clear();
    for (QMdiSubWindow *window : m_area->subWindowList()) {
        if (window->isHidden())
            continue; // closed, not yet deleted
        m_windows.append(window);
        auto *item = new QListWidgetItem(window->windowIcon(), ShownTitle(window), m_list);
        item->setSelected(selected.contains(window));
    }
    UpdateButtons();
}

QList<QMdiSubWindow *> CDlgWindowManager::Selected() const
{
    QList<QMdiSubWindow *> windows;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected() && row < m_windows.size() && m_windows[row])
            windows.append(m_windows[row]);
    }
    return windows;
}

void CDlgWindowManager::UpdateButtons()
{
    // Activating needs exactly one window, while saving, closing and minimising accept several.
    // Cascade and tile depend only on there being windows at all.
    const qsizetype selected = Selected().size();
    Button(IdActivate)->setEnabled(selected == 1);
    for (Control id : {IdSave, IdClose, IdMinimize})
        Button(id)->setEnabled(selected > 0);
    for (Control id : {IdCascade, IdTile})
        Button(id)->setEnabled(!m_windows.isEmpty());
}

// Also reached from the list's itemActivated signal, which the disabled state of the button does
// not stop, so the count is tested again here.
void CDlgWindowManager::OnActivate()
{
    const QList<QMdiSubWindow *> selected = Selected();
    if (selected.size() != 1)
        return;
    QMdiSubWindow *window = selected.front();
    // Restored before it is activated, so the chosen window does not remain minimised when the
    // dialog ends.
    if (window->isMinimized())
        window->showNormal();
    m_area->setActiveSubWindow(window);
    accept();
}

// A document shown in several selected windows is saved once.
void CDlgWindowManager::OnSave()
{
    // Held as QPointers in case a document is destroyed while an earlier one is being saved; the
    // loop below then skips it.
    QList<QPointer<CDocument>> documents;
    for (QMdiSubWindow *window : Selected()) {
        auto *frame = qobject_cast<CChildFrame *>(window);
        // A window that is not a CChildFrame, or has no view, contributes no document.
        CDocument *document = frame && frame->View() ? frame->View()->GetDocument() : nullptr;
        if (document && !documents.contains(document))
            documents.append(document);
    }
    for (const QPointer<CDocument> &document : documents) {
        // The first save that returns false ends the run, and the remaining documents are left as
        // they are.
        if (document && !document->DoFileSave())
            break;
    }
    // The items hold the modified mark as plain text, so a rebuild is needed for it to disappear
    // after saving.
    Refresh();
}

void CDlgWindowManager::OnClose()
{
    // Closing one window can take others of the same document with it. QPointers turn null for
    // those, where the raw pointers from Selected would dangle.
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow *window : Selected())
        windows.append(window);
    // Cancelling the question about saving stops there.
    for (const QPointer<QMdiSubWindow> &window : windows) {
        if (window && !window->close())
            break;
    }
    Refresh();
}

void CDlgWindowManager::OnMinimize()
{
    for (QMdiSubWindow *window : Selected())
        window->showMinimized();
    // Minimised windows stay listed and selected, since Refresh leaves out only hidden ones.
    Refresh();
}
