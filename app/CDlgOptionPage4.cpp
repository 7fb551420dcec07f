/*
 * Edits the phone server settings by way of a working copy, m_values. OnInitDialog loads the copy
 * and builds the widgets from it, OnKillActive checks the two numbers and moves all four inputs
 * into the copy, and OnOK writes the copy. OnOK relies on a successful OnKillActive, because it
 * does not read the widgets.
 */
#include "app/CDlgOptionPage4.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "settings/CSettingsStore.h"
#include "widgets/CSpinButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CDlgOptionPage4::CDlgOptionPage4(CSettingsStore &store)
    : CPropertyPage(ResString(IdsOptionsPhonesCaption))
    , m_store(store)
{}

void CDlgOptionPage4::OnInitDialog()
{
    m_values = m_store.Values();

    m_serverCheck = new QCheckBox(ResString(IdsOptionsPhoneServer), this);
    m_serverCheck->setObjectName(u"PhoneServer"_s);
    m_serverCheck->setChecked(m_values.phoneServer);

    // Takes edit and spin as references to pointers, because it assigns the members themselves.
    // Both calls must come before addRow, which passes those members on to the layout.
    const auto numberField = [this](const QString &name, int min, int max, int value, QLineEdit *&edit,
                                    CSpinButton *&spin) {
        edit = new QLineEdit(this);
        edit->setObjectName(name);
        spin = new CSpinButton(edit, this);
        spin->setObjectName(name + u"Spin"_s);
        spin->SetRange(min, max);
        spin->SetWrap(true);
        spin->SetPos(value);
    };
    numberField(u"PhonePort"_s, CAppSettings::kPortMin, CAppSettings::kPortMax, m_values.phonePort,
                m_portEdit, m_portSpin);
    numberField(u"PhoneHeartbeat"_s, CAppSettings::kHeartbeatMin, CAppSettings::kHeartbeatMax,
                m_values.phoneHeartbeat, m_heartbeatEdit, m_heartbeatSpin);

    // Created after the number fields: Qt's default tab order follows the order of construction,
    // so the focus moves down the page as the layout shows it.
    m_localOnlyCheck = new QCheckBox(ResString(IdsOptionsPhoneLocalOnly), this);
    m_localOnlyCheck->setObjectName(u"PhoneLocalOnly"_s);
    m_localOnlyCheck->setChecked(m_values.phoneLocalOnly);

    auto *fields = new QGridLayout;
    const auto addRow = [this, fields](int row, int label, QLineEdit *edit, CSpinButton *spin) {
        auto *text = new QLabel(ResString(label), this);
        text->setBuddy(edit);
        fields->addWidget(text, row, 0);
        fields->addWidget(edit, row, 1);
        fields->addWidget(spin, row, 2);
    };
    addRow(0, IdsOptionsPhonePort, m_portEdit, m_portSpin);
    addRow(1, IdsOptionsPhoneHeartbeat, m_heartbeatEdit, m_heartbeatSpin);
    // Column 3 holds no widget. As the only column with a stretch factor it takes the spare width,
    // which keeps the edits from growing across the page.
    fields->setColumnStretch(3, 1);

    auto *hint = new QLabel(ResString(IdsOptionsPhoneHint), this);
    hint->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_serverCheck);
    layout->addLayout(fields);
    layout->addWidget(m_localOnlyCheck);
    layout->addWidget(hint);
    layout->addStretch();
}

bool CDlgOptionPage4::OnKillActive()
{
    // The || stops at the first rejected number: with a bad port the heartbeat is not read, and
    // neither check box is copied.
    if (!ReadIntField(m_portEdit, CAppSettings::kPortMin, CAppSettings::kPortMax, m_values.phonePort) ||
        !ReadIntField(m_heartbeatEdit, CAppSettings::kHeartbeatMin, CAppSettings::kHeartbeatMax,
                      m_values.phoneHeartbeat))
        return false;
    m_values.phoneServer = m_serverCheck->isChecked();
    m_values.phoneLocalOnly = m_localOnlyCheck->isChecked();
    return true;
}

// Stores what the last successful OnKillActive left in m_values, including the check box states
// copied there.
bool CDlgOptionPage4::OnOK()
{
    m_store.Write([this](QSettings &settings) { m_values.WritePhoneServer(settings); });
    return true;
}
