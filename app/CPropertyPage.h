#pragma once

#include <QWidget>

class CPropertySheet;
class QAbstractSpinBox;
class QLineEdit;

// One tab of a CPropertySheet. A page starts empty: its controls are made by
// OnInitDialog the first time the page is about to be shown, so a page the user
// never opens neither reads nor writes anything.
//
// Hook order, all run by the sheet:
//   OnInitDialog   once, before the page is first shown (IsBuilt() is true inside)
//   OnSetActive    every time the page becomes the active tab, after OnInitDialog
//   OnKillActive   when the user leaves the page (other tab, or OK on this page);
//                  return false to stay: the tab does not change and the page
//                  should have put the focus on the bad field (ReadIntField does)
//   OnOK           on OK, for every built page in page order, after the active
//                  page's OnKillActive succeeded; return false to keep the sheet
//                  open (the sheet then shows this page; pages before it have
//                  already confirmed)
//   OnCancel       on Cancel or when the sheet is closed, for every built page
// Pages that were never built get neither OnOK nor OnCancel.
class CPropertyPage : public QWidget
{
    Q_OBJECT

public:
    explicit CPropertyPage(const QString &caption, QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    bool IsBuilt() const { return m_bBuilt; }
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
};

// Reads an integer field with the program's standard validation: a field that
// holds no integer shows IdsIntegerExpected, one outside minimum..maximum
// shows IdsIntegerRange with the bounds. After a message the focus goes back
// to the field with its whole text selected and the result is false; value
// is only written on success. Leading and trailing blanks are allowed, as is a sign.
bool ReadIntField(QLineEdit *edit, int minimum, int maximum, int &value);
bool ReadIntField(QAbstractSpinBox *spin, int minimum, int maximum, int &value);
