#pragma once

#include "settings/CAppSettings.h"
#include "widgets/CPropertyPage.h"

class CSettingsStore;
class CSpinButton;
class QCheckBox;
class QLineEdit;

// "Handregler": the server for phone throttles: on or off, its port, the
// heartbeat interval and whether only the local network may connect. The
// program applies the values as soon as the sheet closed with OK.
class CDlgOptionPage4 : public CPropertyPage
{
    Q_OBJECT

public:
    explicit CDlgOptionPage4(CSettingsStore &store);

protected:
    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnOK() override;

private:
    CSettingsStore &m_store;
    // Read when the page is built; only this page's values are written.
    CAppSettings m_values;
    QCheckBox *m_serverCheck = nullptr;
    QLineEdit *m_portEdit = nullptr;
    CSpinButton *m_portSpin = nullptr;
    QLineEdit *m_heartbeatEdit = nullptr;
    CSpinButton *m_heartbeatSpin = nullptr;
    QCheckBox *m_localOnlyCheck = nullptr;
};
