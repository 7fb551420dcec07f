#pragma once

#include "settings/CAppSettings.h"
#include "widgets/CPropertyPage.h"

class CSettingsStore;
class CSpinButton;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Server-Einstellungen": server name, command port, whether the server
// lacks an info port, the protocol version, the SRCP 0.8 buses and the
// SRCP 0.7.3 feedback bus name.
class CDlgOptionPage1 : public CPropertyPage
{
    Q_OBJECT

public:
    explicit CDlgOptionPage1(CSettingsStore &store);

protected:
    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnOK() override;

private:
    CSettingsStore &m_store;
    // Read when the page is built; only this page's values are written.
    CAppSettings m_values;

    QLineEdit *m_serverEdit = nullptr;
    QLineEdit *m_portEdit = nullptr;
    CSpinButton *m_portSpin = nullptr;
    QCheckBox *m_noInfoPortCheck = nullptr;
    QCheckBox *m_autoReconnectCheck = nullptr;
    QComboBox *m_versionCombo = nullptr;
    QLineEdit *m_busEdit = nullptr;
    QLineEdit *m_feedbackBusEdit = nullptr;
    QComboBox *m_busNameCombo = nullptr;
};
