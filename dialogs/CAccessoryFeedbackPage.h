#pragma once

#include "widgets/CPropertyPage.h"

#include <QList>

class CAccessorySheet;
class CSpinButton;
class QCheckBox;
class QLineEdit;

// Tab "Rückmeldekontakt": the feedback contact that advances the accessory.
// The sheet's NumberFB -1 (none) shows as a cleared check box over the
// number 1. The check box is enabled unless the accessory is manual; the
// texts and the number field with its buttons are enabled when, in
// addition, the box is checked. This is applied when the page is built, on
// each click of the box and every time the page becomes active (a change
// of Manual on the first page shows here at once).
//
// Leaving the page checks the number (MinContact..MaxContact) while the box
// is checked. On OK a cleared box stores -1; a page never shown leaves
// NumberFB as it came.
class CAccessoryFeedbackPage : public CPropertyPage
{
    Q_OBJECT

public:
    enum ControlId
    {
        IdUse = 1151,
        IdText = 1038,
        IdNumber = 1149,
        IdSpin = 1150,
        IdHint = 1039,
    };

    explicit CAccessoryFeedbackPage(CAccessorySheet *sheet);

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnKillActive() override;
    bool OnOK() override;

private:
    void ApplyEnableRule();

    CAccessorySheet *m_sheet;
    QCheckBox *m_use = nullptr;
    QLineEdit *m_number = nullptr;
    CSpinButton *m_spin = nullptr;
    QList<QWidget *> m_ruled; // enabled with the check box checked
};
