#include "app/CDlgOptionPage2.h"

#include "app/CDlgOptionSheet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CDlgOptionPage2::CDlgOptionPage2()
    : CPropertyPage(QString::fromUtf8("Gleisplan - Optionen"))
{}

void CDlgOptionPage2::OnInitDialog()
{
    const auto settings = CDlgOptionSheet::OpenSettingsGroup();
    auto flag = [&settings](const QString &name) { return settings->value(name, 1).toInt() != 0; };

    m_autoCloseCheck = new QCheckBox(
        QString::fromUtf8("Beim Einfügen von Spalten/Zeilen &Gleisplanlücken wieder schließen."), this);
    m_autoCloseCheck->setObjectName(u"TrackAutoClose"_s);
    m_autoCloseCheck->setChecked(flag(u"TrackAutoClose"_s));

    auto *clickGroup = new QGroupBox(QString::fromUtf8("Schalten einer Weiche mit"), this);
    m_singleClickRadio = new QRadioButton(QString::fromUtf8("&Einfachklick"), clickGroup);
    m_singleClickRadio->setObjectName(u"SingleClick"_s);
    m_doubleClickRadio = new QRadioButton(QString::fromUtf8("&Doppelklick"), clickGroup);
    m_doubleClickRadio->setObjectName(u"DoubleClick"_s);
    (flag(u"TrackDriveClick"_s) ? m_doubleClickRadio : m_singleClickRadio)->setChecked(true);
    auto *clickLayout = new QVBoxLayout(clickGroup);
    clickLayout->addWidget(m_singleClickRadio);
    clickLayout->addWidget(m_doubleClickRadio);

    m_autoSaveCheck = new QCheckBox(
        QString::fromUtf8("Gleispläne werden beim Beenden automatisch ohne Nachfrage gespeichert."), this);
    m_autoSaveCheck->setObjectName(u"TrackAutoSave"_s);
    m_autoSaveCheck->setChecked(flag(u"TrackAutoSave"_s));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_autoCloseCheck);
    layout->addWidget(clickGroup);
    layout->addWidget(m_autoSaveCheck);
    layout->addStretch();
}

bool CDlgOptionPage2::OnOK()
{
    const auto settings = CDlgOptionSheet::OpenSettingsGroup();
    settings->setValue(u"TrackAutoClose"_s, m_autoCloseCheck->isChecked() ? 1 : 0);
    settings->setValue(u"TrackDriveClick"_s, m_doubleClickRadio->isChecked() ? 1 : 0);
    settings->setValue(u"TrackAutoSave"_s, m_autoSaveCheck->isChecked() ? 1 : 0);
    return true;
}
