#pragma once

#include "widgets/CPropertyPage.h"

class QCheckBox;
class QRadioButton;

// "Gleisplan - Optionen": closing gaps on insertion, single or double click
// to switch a turnout, saving plans without asking.
class CDlgOptionPage2 : public CPropertyPage
{
    Q_OBJECT

public:
    CDlgOptionPage2();

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    QCheckBox *m_autoCloseCheck = nullptr;
    QRadioButton *m_singleClickRadio = nullptr;
    QRadioButton *m_doubleClickRadio = nullptr;
    QCheckBox *m_autoSaveCheck = nullptr;
};
