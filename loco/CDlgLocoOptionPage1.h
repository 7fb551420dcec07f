#pragma once

#include "widgets/CPropertyPage.h"

class CDlgLocoOptionSheet;
class CSpinButton;
class QComboBox;
class QLineEdit;
class QRadioButton;

// Page "Dekoder": the decoder's address and type. The chosen list entry
// decides the SRCP protocol code and the decoder's speed steps, which are
// written to the working copy on OK.
class CDlgLocoOptionPage1 : public CPropertyPage
{
    Q_OBJECT

public:
    enum ControlId
    {
        IdAddress = 1143,
        IdAddressSpin = 1144,
        IdMotorola = 1115,
        IdDcc = 1116,
        IdServer = 1118,
        IdMotorolaList = 1117,
        IdDccList = 1119,
    };

    explicit CDlgLocoOptionPage1(CDlgLocoOptionSheet *sheet);

    // The list texts, in list order.
    static QStringList MotorolaEntries();
    static QStringList DccEntries();

protected:
    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnOK() override;

private:
    void BuildControls();
    void SelectFromProtocol(const QString &protocol);
    void OnMotorola();
    void OnDcc();
    void OnServer();
    void OnMotorolaSelection();
    // Sets the address range; a working address above it is lowered.
    void SetAddressRange(int upper);

    CDlgLocoOptionSheet *m_sheet;
    QLineEdit *m_address = nullptr;
    CSpinButton *m_spin = nullptr;
    QRadioButton *m_motorola = nullptr;
    QRadioButton *m_dcc = nullptr;
    QRadioButton *m_server = nullptr;
    QComboBox *m_motorolaList = nullptr;
    QComboBox *m_dccList = nullptr;
};
