#include "app/CDlgOptionPage1.h"

#include "app/CControlApp.h"
#include "app/CSpinButton.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CDlgOptionPage1::CDlgOptionPage1()
    : CPropertyPage(ResString(IdsOptionsServerCaption))
{}

void CDlgOptionPage1::OnInitDialog()
{
    m_values = CAppSettings::Read(*CControlApp::OpenSettings());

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

    auto *serverLabel = new QLabel(ResString(IdsOptionsServerName), this);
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
    layout->addStretch();
}

bool CDlgOptionPage1::OnKillActive()
{
    if (!ReadIntField(m_portEdit, CAppSettings::kPortMin, CAppSettings::kPortMax, m_values.portNumber))
        return false;
    m_values.serverName = m_serverEdit->text();
    m_values.noInfoPort = m_noInfoPortCheck->isChecked();
    return true;
}

bool CDlgOptionPage1::OnOK()
{
    m_values.WriteServer(*CControlApp::OpenSettings());
    return true;
}
