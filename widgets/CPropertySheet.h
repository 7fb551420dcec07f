#pragma once

#include <QDialog>
#include <vector>

class CPropertyPage;
class QDialogButtonBox;
class QPushButton;
class QTabWidget;

// A modal settings dialog with tabs and the buttons OK and "Abbrechen".
// Pages are added in tab order (AddPage) before the sheet is shown; when it is
// shown every page is built, so the sheet opens at the size of its largest page
// and keeps it from tab to tab, and the start page (the first unless
// SetStartPage says otherwise) is activated. See CPropertyPage for when the
// page hooks run.
//
// Guarantees:
// - a tab change runs the old page's OnKillActive first; when that refuses, the
//   old page stays active and no other hook runs;
// - OK (button, Enter) runs the active page's OnKillActive, then OnOK of every
//   visited page in page order, and only then closes with QDialog::Accepted;
//   when a step refuses the sheet stays open;
// - Cancel (button, Escape, closing the window) runs OnCancel of every visited
//   page and closes with QDialog::Rejected; no OnOK runs.
class CPropertySheet : public QDialog
{
    Q_OBJECT

public:
    explicit CPropertySheet(const QString &caption, QWidget *parent = nullptr);

    // Takes ownership; call before the sheet is shown.
    void AddPage(CPropertyPage *page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage *GetPage(int index) const { return m_pages.at(index); }
    int GetPageIndex(const CPropertyPage *page) const;
    // -1 until the sheet has been shown.
    int GetActiveIndex() const { return m_activeIndex; }
    CPropertyPage *GetActivePage() const;
    // The page shown first; only before the sheet is shown.
    void SetStartPage(int index) { m_startIndex = index; }
    // Switches as a click on the tab would: false when the active page refuses
    // to be left. Before the sheet is shown it only changes the start page.
    bool SetActivePage(int index);

    QPushButton *OkButton() const;
    QPushButton *CancelButton() const;

    void accept() override;
    void reject() override;
    void setVisible(bool visible) override;

private:
    void OnTabChanged(int index);
    void Activate(int index);

    QTabWidget *m_tabs;
    QDialogButtonBox *m_buttons;
    std::vector<CPropertyPage *> m_pages;
    int m_startIndex = 0;
    int m_activeIndex = -1;
};
