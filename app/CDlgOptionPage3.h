#pragma once

#include "settings/CAppSettings.h"
#include "widgets/CPropertyPage.h"

#include <array>

class CSettingsStore;
class CSpinButton;
class QLineEdit;

// "allgemeines": the row limits of the three log lists. The log window reads
// them when it is created, so a change applies from the next start.
class CDlgOptionPage3 : public CPropertyPage
{
    Q_OBJECT

public:
    explicit CDlgOptionPage3(CSettingsStore &store);

protected:
    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnOK() override;

private:
    CSettingsStore &m_store;
    struct Limit
    {
        QLineEdit *edit = nullptr;
        CSpinButton *spin = nullptr;
    };
    // Read when the page is built; only this page's values are written.
    CAppSettings m_values;
    // System, feedback and control list, top to bottom.
    std::array<Limit, 3> m_limits;
};
