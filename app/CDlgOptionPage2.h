#pragma once

#include "widgets/CPropertyPage.h"

class CSettingsStore;
class QCheckBox;
class QRadioButton;

// "Gleisplan - Optionen": closing gaps on insertion, single or double click
// to switch a turnout, saving plans without asking.
class CDlgOptionPage2 : public CPropertyPage
{
    Q_OBJECT

public:
    explicit CDlgOptionPage2(CSettingsStore &store);

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    CSettingsStore &m_store;
    QCheckBox *m_autoCloseCheck = nullptr;
    QRadioButton *m_singleClickRadio = nullptr;
    QRadioButton *m_doubleClickRadio = nullptr;
    QCheckBox *m_autoSaveCheck = nullptr;
};
