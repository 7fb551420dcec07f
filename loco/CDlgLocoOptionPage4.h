#pragma once

#include "widgets/CPropertyPage.h"

class CDlgLocoOptionSheet;
class CSpinButton;
class CWrapRadioButton;
class QLineEdit;

// Page "sonstiges": the name, the number of speed steps the throttle shows and
// how the throttle follows speed reports.
class CDlgLocoOptionPage4 : public CPropertyPage
{
    Q_OBJECT

public:
    enum ControlId
    {
        IdName = 1142,
        IdShownSteps = 1120,
        IdShownStepsSpin = 1121,
        IdFeedbackMove = 1158,
        IdFeedbackShow = 1159,
    };

    explicit CDlgLocoOptionPage4(CDlgLocoOptionSheet *sheet);

protected:
    void OnInitDialog() override;
    bool OnKillActive() override;

private:
    CDlgLocoOptionSheet *m_sheet;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_shownSteps = nullptr;
    CSpinButton *m_spin = nullptr;
    CWrapRadioButton *m_move = nullptr;
    CWrapRadioButton *m_show = nullptr;
};
