#include "app/CDlgOptionPage3.h"

#include "app/CDlgOptionSheet.h"
#include "app/CSpinButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLimitMin = 10;
constexpr int kLimitMax = 1000;

struct LimitField
{
    const char *label;
    QString setting;
};

const std::array<LimitField, 3> &LimitFields()
{
    static const std::array<LimitField, 3> fields{{
        {"Systemmeldungen:", u"LogSystemRecords"_s},
        {"Rückmeldungen:", u"LogFeedbackRecords"_s},
        {"Steuerungsmeldungen:", u"LogControlRecords"_s},
    }};
    return fields;
}

} // namespace

CDlgOptionPage3::CDlgOptionPage3()
    : CPropertyPage(QString::fromUtf8("allgemeines"))
{}

void CDlgOptionPage3::OnInitDialog()
{
    const auto settings = CDlgOptionSheet::OpenSettingsGroup();
    auto *group = new QGroupBox(QString::fromUtf8("Max. Anzahl Zeilen im Protokoll"), this);
    auto *grid = new QGridLayout(group);
    for (int i = 0; i < int(m_limits.size()); ++i) {
        const LimitField &field = LimitFields()[i];
        Limit &limit = m_limits[i];
        limit.value = settings->value(field.setting, 100).toInt();
        limit.edit = new QLineEdit(group);
        limit.edit->setObjectName(field.setting);
        limit.edit->setAlignment(Qt::AlignRight);
        limit.spin = new CSpinButton(limit.edit, group);
        limit.spin->setObjectName(field.setting + u"Spin"_s);
        limit.spin->SetRange(kLimitMin, kLimitMax);
        limit.spin->SetWrap(true);
        limit.spin->SetPos(limit.value);
        auto *label = new QLabel(QString::fromUtf8(field.label), group);
        label->setBuddy(limit.edit);
        grid->addWidget(label, i, 0);
        grid->addWidget(limit.edit, i, 1);
        grid->addWidget(limit.spin, i, 2);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
}

bool CDlgOptionPage3::OnKillActive()
{
    for (Limit &limit : m_limits) {
        if (!ReadIntField(limit.edit, kLimitMin, kLimitMax, limit.value))
            return false;
    }
    return true;
}

bool CDlgOptionPage3::OnOK()
{
    const auto settings = CDlgOptionSheet::OpenSettingsGroup();
    for (int i = 0; i < int(m_limits.size()); ++i)
        settings->setValue(LimitFields()[i].setting, m_limits[i].value);
    return true;
}
