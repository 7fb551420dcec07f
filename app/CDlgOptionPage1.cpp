/*
 * Edits the server connection settings on one page of the options. OnInitDialog builds the widgets
 * from the store's values, OnKillActive checks the fields and gathers them in m_values, and OnOK
 * writes m_values to the store. The order matters: the widgets don't exist before OnInitDialog,
 * and OnOK doesn't read them, so it saves only what the last OnKillActive collected.
 */
#include "app/CDlgOptionPage1.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "settings/CSettingsStore.h"
#include "widgets/CSpinButton.h"
#include "widgets/DialogLook.h"
#include "widgets/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CDlgOptionPage1::CDlgOptionPage1(CSettingsStore &store)
    : CPropertyPage(ResString(IdsOptionsServerCaption))
    , m_store(store)
{}

void CDlgOptionPage1::OnInitDialog()
{
    m_values = m_store.Values();

    // A server name that wasn't stored is left blank, so whatever m_values holds in its place
    // isn't shown as the user's own entry.
    m_serverEdit = new QLineEdit(m_values.serverNameStored ? m_values.serverName : QString(), this);
    m_serverEdit->setObjectName(u"ServerName"_s);
    m_serverEdit->setMaxLength(CAppSettings::kMaxServerName);
    m_portEdit = new QLineEdit(this);
    m_portEdit->setObjectName(u"PortNumber"_s);
    m_portSpin = new CSpinButton(m_portEdit, this);
    m_portSpin->setObjectName(u"PortSpin"_s);
    m_portSpin->SetRange(CAppSettings::kPortMin, CAppSettings::kPortMax);
    m_portSpin->SetWrap(true);
    m_portSpin->SetPos(m_values.portNumber);
    m_noInfoPortCheck = new QCheckBox(ResString(IdsOptionsNoInfoPort), this);
    m_noInfoPortCheck->setObjectName(u"ServerInfoPort"_s);
    m_noInfoPortCheck->setChecked(m_values.noInfoPort);
    m_autoReconnectCheck = new QCheckBox(ResString(IdsOptionsAutoReconnect), this);
    m_autoReconnectCheck->setObjectName(u"AutoReconnect"_s);
    m_autoReconnectCheck->setChecked(m_values.autoReconnect);

    m_versionCombo = new QComboBox(this);
    m_versionCombo->setObjectName(u"SrcpVersion"_s);
    // Each entry carries its enum value as item data. Selecting and reading back both go through
    // that value, so the entries can be reordered without changing what is saved.
    for (auto version : {CAppSettings::SrcpVersion::Automatic, CAppSettings::SrcpVersion::Srcp073,
                         CAppSettings::SrcpVersion::Srcp08})
        m_versionCombo->addItem(version == CAppSettings::SrcpVersion::Automatic
                                    ? ResString(IdsOptionsSrcpAutomatic)
                                    : CAppSettings::VersionText(version),
                                int(version));
    m_versionCombo->setCurrentIndex(m_versionCombo->findData(int(m_values.srcpVersion)));
    m_busEdit = new QLineEdit(QString::number(m_values.srcpBus), this);
    m_busEdit->setObjectName(u"SrcpBus"_s);
    m_feedbackBusEdit = new QLineEdit(QString::number(m_values.srcpFeedbackBus), this);
    m_feedbackBusEdit->setObjectName(u"SrcpFeedbackBus"_s);
    m_busNameCombo = new QComboBox(this);
    m_busNameCombo->setObjectName(u"SrcpFeedbackBusName"_s);
    // This has to come before the lineEdit() call below, which gives null for a combo that isn't
    // editable. NoInsert keeps typed names out of the suggestions.
    m_busNameCombo->setEditable(true);
    m_busNameCombo->setInsertPolicy(QComboBox::NoInsert);
    m_busNameCombo->addItems({u"PS"_s, u"S88"_s, u"M6051"_s, u"IB"_s, u"I8255"_s});
    // Set after addItems(), because the first entry added to an empty combo becomes current and
    // would leave PS in the field.
    m_busNameCombo->setEditText(m_values.srcpFeedbackBusName);
    m_busNameCombo->lineEdit()->setMaxLength(CAppSettings::kMaxBusName);
    auto *protocol = new QFormLayout;
    protocol->addRow(ResString(IdsOptionsSrcpVersion), m_versionCombo);
    protocol->addRow(ResString(IdsOptionsSrcpBus), m_busEdit);
    protocol->addRow(ResString(IdsOptionsSrcpFeedbackBus), m_feedbackBusEdit);
    protocol->addRow(ResString(IdsOptionsSrcpFeedbackBusName), m_busNameCombo);

    auto *serverLabel = new QLabel(ShownLabel(ResString(IdsOptionsServerName)), this);
    serverLabel->setBuddy(m_serverEdit);
    auto *portLabel = new QLabel(ResString(IdsOptionsPortNumber), this);
    portLabel->setBuddy(m_portEdit);
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(m_portEdit);
    portRow->addWidget(m_portSpin);
    portRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(serverLabel);
    layout->addWidget(m_serverEdit);
    layout->addWidget(portLabel);
    layout->addLayout(portRow);
    layout->addWidget(m_noInfoPortCheck);
    layout->addWidget(m_autoReconnectCheck);
    layout->addLayout(protocol);
    layout->addStretch();
}

// The first refused field ends the check with false, so m_values may then hold new numbers from
// earlier fields beside old values for the rest. The store isn't touched until OnOK.
bool CDlgOptionPage1::OnKillActive()
{
    if (!ReadIntField(m_portEdit, CAppSettings::kPortMin, CAppSettings::kPortMax, m_values.portNumber))
        return false;
    if (!ReadIntField(m_busEdit, 1, CAppSettings::kBusMax, m_values.srcpBus) ||
        !ReadIntField(m_feedbackBusEdit, 1, CAppSettings::kBusMax, m_values.srcpFeedbackBus))
        return false;
    // Outer spaces are dropped before the check, so " S88 " is tested as "S88". An empty optional
    // means the name was refused; the user then sees the length limit and returns to the field
    // with its text selected for retyping.
    const std::optional<QString> busName = CAppSettings::SaneBusName(m_busNameCombo->currentText().trimmed());
    if (!busName) {
        ShowMessageBox(window(), ResString(IdsOptionsBadBusName).arg(CAppSettings::kMaxBusName),
                       QMessageBox::Warning);
        m_busNameCombo->setFocus(Qt::OtherFocusReason);
        m_busNameCombo->lineEdit()->selectAll();
        return false;
    }
    m_values.srcpFeedbackBusName = *busName;
    m_values.serverName = m_serverEdit->text();
    m_values.noInfoPort = m_noInfoPortCheck->isChecked();
    m_values.autoReconnect = m_autoReconnectCheck->isChecked();
    m_values.srcpVersion = CAppSettings::SrcpVersion(m_versionCombo->currentData().toInt());
    return true;
}

// Doesn't check anything itself and can't refuse, so the values must have passed OnKillActive
// first.
bool CDlgOptionPage1::OnOK()
{
    m_store.Write([this](QSettings &settings) { m_values.WriteServer(settings); });
    return true;
}
