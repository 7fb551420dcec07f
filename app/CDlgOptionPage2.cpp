/*
 * Shows three track plan settings as widgets and stores them again on OK. OnInitDialog creates the
 * widgets and fills them from one copy of the store's values; OnOK dereferences those widgets, so
 * it must not run before OnInitDialog has.
 */
#include "app/CDlgOptionPage2.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "settings/CAppSettings.h"
#include "settings/CSettingsStore.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CDlgOptionPage2::CDlgOptionPage2(CSettingsStore &store)
    : CPropertyPage(ResString(IdsOptionsTrackPlanCaption))
    , m_store(store)
{}

void CDlgOptionPage2::OnInitDialog()
{
    const CAppSettings values = m_store.Values();

    m_autoCloseCheck = new QCheckBox(ResString(IdsOptionsAutoClose), this);
    m_autoCloseCheck->setObjectName(u"TrackAutoClose"_s);
    m_autoCloseCheck->setChecked(values.trackAutoClose);

    // Both radio buttons are children of this group box, and buttons with a common parent exclude
    // each other. trackDriveClick chooses between them: true checks double click, false single
    // click.
    auto *clickGroup = new QGroupBox(ResString(IdsOptionsDriveClickGroup), this);
    m_singleClickRadio = new QRadioButton(ResString(IdsOptionsSingleClick), clickGroup);
    m_singleClickRadio->setObjectName(u"SingleClick"_s);
    m_doubleClickRadio = new QRadioButton(ResString(IdsOptionsDoubleClick), clickGroup);
    m_doubleClickRadio->setObjectName(u"DoubleClick"_s);
    (values.trackDriveClick ? m_doubleClickRadio : m_singleClickRadio)->setChecked(true);
    auto *clickLayout = new QVBoxLayout(clickGroup);
    clickLayout->addWidget(m_singleClickRadio);
    clickLayout->addWidget(m_doubleClickRadio);

    m_autoSaveCheck = new QCheckBox(ResString(IdsOptionsAutoSave), this);
    m_autoSaveCheck->setObjectName(u"TrackAutoSave"_s);
    m_autoSaveCheck->setChecked(values.trackAutoSave);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_autoCloseCheck);
    layout->addWidget(clickGroup);
    layout->addWidget(m_autoSaveCheck);
    layout->addStretch();
}

bool CDlgOptionPage2::OnOK()
{
    // Starts from default values, not from the store, and fills in just the three track fields.
    // Handing this object to a writer for other settings would give it defaults instead of the
    // user's values.
    CAppSettings values;
    values.trackAutoClose = m_autoCloseCheck->isChecked();
    values.trackDriveClick = m_doubleClickRadio->isChecked();
    values.trackAutoSave = m_autoSaveCheck->isChecked();
    // The lambda refers to the local values, so Write has to run it before OnOK returns.
    m_store.Write([&values](QSettings &settings) { values.WriteTrackOptions(settings); });
    return true;
}
