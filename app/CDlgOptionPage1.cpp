#include "app/CDlgOptionPage1.h"

#include "app/CDlgOptionSheet.h"
#include "app/CSpinButton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPortMin = 1;
constexpr int kPortMax = 65535;

} // namespace

CDlgOptionPage1::CDlgOptionPage1()
    : CPropertyPage(QString::fromUtf8("Server-Einstellungen"))
{}

void CDlgOptionPage1::OnInitDialog()
{
    const auto settings = CDlgOptionSheet::OpenSettingsGroup();
    m_portNumber = settings->value(u"PortNumber"_s, 12345).toInt();
    m_serverName = settings->value(u"ServerName"_s, QString()).toString();
    m_bNoInfoPort = settings->value(u"ServerInfoPort"_s, 0).toInt() != 0;

    m_serverEdit = new QLineEdit(m_serverName, this);
    m_serverEdit->setObjectName(u"ServerName"_s);
    m_portEdit = new QLineEdit(this);
    m_portEdit->setObjectName(u"PortNumber"_s);
    m_portSpin = new CSpinButton(m_portEdit, this);
    m_portSpin->setObjectName(u"PortSpin"_s);
    m_portSpin->SetRange(kPortMin, kPortMax);
    m_portSpin->SetWrap(true);
    m_portSpin->SetPos(m_portNumber);
    m_noInfoPortCheck = new QCheckBox(QString::fromUtf8("Server unterstützt keinen &Info-Port"), this);
    m_noInfoPortCheck->setObjectName(u"ServerInfoPort"_s);
    m_noInfoPortCheck->setChecked(m_bNoInfoPort);

    auto *serverLabel = new QLabel(QString::fromUtf8("Servername oder IP_Adresse:"), this);
    serverLabel->setBuddy(m_serverEdit);
    auto *portLabel = new QLabel(QString::fromUtf8("Port-Nummer:"), this);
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
    if (!ReadIntField(m_portEdit, kPortMin, kPortMax, m_portNumber))
        return false;
    m_serverName = m_serverEdit->text();
    m_bNoInfoPort = m_noInfoPortCheck->isChecked();
    return true;
}

bool CDlgOptionPage1::OnOK()
{
    const auto settings = CDlgOptionSheet::OpenSettingsGroup();
    settings->setValue(u"PortNumber"_s, m_portNumber);
    settings->setValue(u"ServerName"_s, m_serverName);
    settings->setValue(u"ServerInfoPort"_s, m_bNoInfoPort ? 1 : 0);
    return true;
}
