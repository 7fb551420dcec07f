/*
 * Edits three log limits with one loop body, driven by a table that ties each label and object
 * name to a CAppSettings member. OnInitDialog copies the store into m_values and shows it,
 * OnKillActive reads the edits back into m_values, and OnOK writes m_values. OnOK does not look at
 * the widgets, so typed values reach the store only after OnKillActive has accepted them.
 */
#include "app/CDlgOptionPage3.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "settings/CSettingsStore.h"
#include "widgets/CSpinButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct LimitField
{
    int label;
    const char *name;
    // Applied to m_values with .*, so the same loop reaches a different limit on each row.
    int CAppSettings::*value;
};

// Row i belongs to m_limits[i]. The loops run to m_limits.size() and index this table with the
// same i, so both arrays need the same length and order.
constexpr std::array<LimitField, 3> kLimitFields{{
    {IdsOptionsSystemLimit, "LogSystemRecords", &CAppSettings::logSystemRecords},
    {IdsOptionsFeedbackLimit, "LogFeedbackRecords", &CAppSettings::logFeedbackRecords},
    {IdsOptionsControlLimit, "LogControlRecords", &CAppSettings::logControlRecords},
}};

} // namespace

CDlgOptionPage3::CDlgOptionPage3(CSettingsStore &store)
    : CPropertyPage(ResString(IdsOptionsGeneralCaption))
    , m_store(store)
{}

void CDlgOptionPage3::OnInitDialog()
{
    m_values = m_store.Values();
    auto *group = new QGroupBox(ResString(IdsOptionsLogLimits), this);
    auto *grid = new QGridLayout(group);
    for (int i = 0; i < int(m_limits.size()); ++i) {
        const LimitField &field = kLimitFields[i];
        Limit &limit = m_limits[i];
        const QString name = QLatin1StringView(field.name);
        limit.edit = new QLineEdit(group);
        limit.edit->setObjectName(name);
        limit.edit->setAlignment(Qt::AlignRight);
        limit.spin = new CSpinButton(limit.edit, group);
        // The first row, for example, names its edit LogSystemRecords and its spin button
        // LogSystemRecordsSpin.
        limit.spin->setObjectName(name + u"Spin"_s);
        limit.spin->SetRange(CAppSettings::kLogLimitMin, CAppSettings::kLogLimitMax);
        limit.spin->SetWrap(true);
        limit.spin->SetPos(m_values.*field.value);
        auto *label = new QLabel(ResString(field.label), group);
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
    for (int i = 0; i < int(m_limits.size()); ++i) {
        // The first rejected field ends the check with false. Fields above it have been read into
        // m_values by then, but the store is untouched until OnOK.
        if (!ReadIntField(m_limits[i].edit, CAppSettings::kLogLimitMin, CAppSettings::kLogLimitMax,
                          m_values.*kLimitFields[i].value))
            return false;
    }
    return true;
}

bool CDlgOptionPage3::OnOK()
{
    m_store.Write([this](QSettings &settings) { m_values.WriteLogLimits(settings); });
    return true;
}
