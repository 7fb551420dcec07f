/*
 * Runs a tabbed dialog in which m_activeIndex, not the tab widget's current tab, says which page
 * is active. Each change of page ends in Activate(); a tab click gets there through OnTabChanged()
 * and SetActivePage(), which asks the old page first. Signals are blocked where the code moves the
 * tab itself, so that its own moves do not come back as clicks.
 */
#include "widgets/CPropertySheet.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "widgets/CPropertyPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

CPropertySheet::CPropertySheet(const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_tabs(new QTabWidget(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(caption);
    setModal(true);
    // The sheet opens wide enough for all its tabs.
    m_tabs->setUsesScrollButtons(false);
    OkButton()->setText(ResString(IdsOk));
    OkButton()->setDefault(true);
    CancelButton()->setText(ResString(IdsCancel));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);

    connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CPropertySheet::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CPropertySheet::reject);
}

void CPropertySheet::AddPage(CPropertyPage *page)
{
    page->m_sheet = this;
    m_pages.push_back(page);
    // The first tab added becomes current by itself, which would otherwise emit currentChanged.
    const QSignalBlocker blocker(m_tabs);
    m_tabs->addTab(page, page->Caption());
}

int CPropertySheet::GetPageIndex(const CPropertyPage *page) const
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_pages[i] == page)
            return i;
    }
    return -1;
}

CPropertyPage *CPropertySheet::GetActivePage() const
{
    return m_activeIndex >= 0 ? m_pages[m_activeIndex] : nullptr;
}

bool CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    if (m_activeIndex < 0) {
        m_startIndex = index;
        return true;
    }
    if (index == m_activeIndex)
        return true;
    // Asked before anything changes, so a refusal leaves both the index and the tab as they were.
    if (!GetActivePage()->OnKillActive())
        return false;
    Activate(index);
    return true;
}

QPushButton *CPropertySheet::OkButton() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}

QPushButton *CPropertySheet::CancelButton() const
{
    return m_buttons->button(QDialogButtonBox::Cancel);
}

void CPropertySheet::accept()
{
    if (CPropertyPage *active = GetActivePage(); active && !active->OnKillActive())
        return;
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_pages[i]->IsVisited() && !m_pages[i]->OnOK()) {
            // The active page has already agreed to be left, so Activate() is called without
            // asking again. With pages 0, 1 and 2 visited and 2 active, a refusal by page 1 leaves
            // 0 confirmed, shows 1 and does not reach 2.
            if (i != m_activeIndex)
                Activate(i);
            return;
        }
    }
    QDialog::accept();
}

void CPropertySheet::reject()
{
    for (CPropertyPage *page : m_pages) {
        if (page->IsVisited())
            page->OnCancel();
    }
    QDialog::reject();
}

// Every page is built before the dialog takes its size: the tab widget is as
// large as its largest page, so the sheet never grows or jumps on a tab change.
void CPropertySheet::setVisible(bool visible)
{
    // True only for the first showing with pages, since m_activeIndex does not go back to -1; a
    // later hide and show keeps the current page.
    if (visible && m_activeIndex < 0 && !m_pages.empty()) {
        for (CPropertyPage *page : m_pages)
            page->EnsureBuilt();
        // A start index out of range falls back to the first page: with three pages, 5 opens page
        // 0.
        Activate(m_startIndex >= 0 && m_startIndex < GetPageCount() ? m_startIndex : 0);
    }
    QDialog::setVisible(visible);
}

// The tab widget has already switched when it tells us; go back first so a
// refusing page is still on screen for its message and its focused field.
void CPropertySheet::OnTabChanged(int index)
{
    if (index == m_activeIndex || m_activeIndex < 0)
        return;
    {
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(m_activeIndex);
    }
    // m_activeIndex still names the old page here. On a click from tab 0 to 2 the widget goes back
    // to 0, page 0 is asked, and only its consent moves the tab to 2.
    SetActivePage(index);
}

void CPropertySheet::Activate(int index)
{
    CPropertyPage *page = m_pages[index];
    page->EnsureBuilt();
    // Set before OnSetActive(), so the hook already sees this page as the active one.
    m_activeIndex = index;
    {
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    page->m_bVisited = true;
    page->OnSetActive();
}
