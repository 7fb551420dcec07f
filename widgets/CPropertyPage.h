#pragma once

#include <QWidget>

class CPropertySheet;
class QAbstractSpinBox;
class QLineEdit;

// One tab of a CPropertySheet. A page starts empty: its controls are made by
// OnInitDialog when the sheet opens, for every page at once, so the sheet can
// take the size of its largest page before it is first shown. Building is not
// visiting: a page the user never opens confirms and cancels nothing, so its
// values pass through unchanged. OnInitDialog therefore only builds controls
// and shows values; whatever acts (sends, changes the sheet's working values)
// belongs in OnSetActive or later.
//
// Hook order, all run by the sheet:
//   OnInitDialog   once, when the sheet opens (IsBuilt() is true inside)
//   OnSetActive    every time the page becomes the active tab, after OnInitDialog;
//                  the first time makes the page visited
//   OnKillActive   when the user leaves the page (other tab, or OK on this page);
//                  return false to stay: the tab does not change and the page
//                  should have put the focus on the bad field (ReadIntField does)
//   OnOK           on OK, for every visited page in page order, after the active
//                  page's OnKillActive succeeded; return false to keep the sheet
//                  open (the sheet then shows this page; pages before it have
//                  already confirmed)
//   OnCancel       on Cancel or when the sheet is closed, for every visited page
// Pages that were never visited get neither OnOK nor OnCancel.
class CPropertyPage : public QWidget
{
    Q_OBJECT

public:
    explicit CPropertyPage(const QString &caption, QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    bool IsBuilt() const { return m_bBuilt; }
    // Whether the page has been the active tab since the sheet opened.
    bool IsVisited() const { return m_bVisited; }
    // The sheet the page was added to; null before AddPage.
    CPropertySheet *Sheet() const { return m_sheet; }

protected:
    virtual void OnInitDialog() {}
    virtual void OnSetActive() {}
    virtual bool OnKillActive() { return true; }
    virtual bool OnOK() { return true; }
    virtual void OnCancel() {}

private:
    friend class CPropertySheet;
    void EnsureBuilt();

    QString m_caption;
    CPropertySheet *m_sheet = nullptr;
    bool m_bBuilt = false;
    bool m_bVisited = false;
};

// Reads an integer field with the program's standard validation: a field that
// holds no integer shows IdsIntegerExpected, one outside minimum..maximum
// shows IdsIntegerRange with the bounds. After a message the focus goes back
// to the field with its whole text selected and the result is false; value
// is only written on success. Leading and trailing blanks are allowed, as is a sign.
bool ReadIntField(QLineEdit *edit, int minimum, int maximum, int &value);
bool ReadIntField(QAbstractSpinBox *spin, int minimum, int maximum, int &value);
