/*
 * Edits the locomotive's name, the number of speed steps shown and the way reported speeds are
 * treated. OnInitDialog fills the controls from the sheet's working copy, and OnKillActive writes
 * them back together, or leaves name and feedback untouched when the step number is refused.
 */
#include "loco/CDlgLocoOptionPage4.h"

#include "loco/CDlgLocoOptionSheet.h"
#include "loco/CWrapRadioButton.h"
#include "loco/LocoSheetFields.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "widgets/CSpinButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Limits both the field and the check in OnKillActive, so the two cannot drift apart.
constexpr int kMaxShownSteps = 999;
constexpr int kOptionWidth = 420;
} // namespace

CDlgLocoOptionPage4::CDlgLocoOptionPage4(CDlgLocoOptionSheet *sheet)
    : CPropertyPage(ResString(IdsLocoOtherCaption))
    , m_sheet(sheet)
{}

void CDlgLocoOptionPage4::OnInitDialog()
{
    const CLocoData &data = m_sheet->Working();
    auto *layout = new QVBoxLayout(this);

    auto *nameRow = new QHBoxLayout;
    m_name = new QLineEdit(data.m_strName, this);
    m_name->setObjectName(QString::number(IdName));
    m_name->setMaxLength(CLocoData::kMaxNameLength);
    auto *nameLabel = new QLabel(ResString(IdsLocoNameLabel), this);
    // Lets a shortcut key in the label's text move the focus to the name field.
    nameLabel->setBuddy(m_name);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_name);
    layout->addLayout(nameRow);

    const LocoNumberField field =
        MakeLocoNumberField(this, IdShownSteps, IdShownStepsSpin, 0, kMaxShownSteps);
    m_shownSteps = field.edit;
    m_spin = field.spin;
    m_shownSteps->setMaximumWidth(60);
    auto *stepsRow = new QHBoxLayout;
    stepsRow->addWidget(new QLabel(ResString(IdsLocoShownStepsLabel), this));
    stepsRow->addWidget(m_shownSteps);
    stepsRow->addWidget(m_spin);
    stepsRow->addStretch();
    layout->addLayout(stepsRow);
    layout->addWidget(new QLabel(ResString(IdsLocoShownStepsNote), this));

    auto *group = new QGroupBox(ResString(IdsLocoSpeedFeedbackGroup), this);
    auto *groupLayout = new QVBoxLayout(group);
    // Both buttons share the group box as parent, which makes Qt keep them mutually exclusive.
    m_move = new CWrapRadioButton(ResString(IdsLocoFollowReport), kOptionWidth, group);
    m_move->setObjectName(QString::number(IdFeedbackMove));
    m_show = new CWrapRadioButton(ResString(IdsLocoShowReport), kOptionWidth, group);
    m_show->setObjectName(QString::number(IdFeedbackShow));
    groupLayout->addWidget(m_move);
    groupLayout->addWidget(m_show);
    layout->addWidget(group);
    layout->addStretch();

    // For the feedback below, only a stored 1 selects the second option; any other value selects
    // the first.
    m_spin->SetPos(data.m_nShownSteps);
    (data.m_nSpeedFeedback == 1 ? m_show : m_move)->setChecked(true);
}

bool CDlgLocoOptionPage4::OnKillActive()
{
    CLocoData &data = m_sheet->Working();
    // Checked before anything else is copied, because this is the only entry on the page that can
    // be refused.
    if (!ReadIntField(m_shownSteps, 0, kMaxShownSteps, data.m_nShownSteps))
        return false;
    data.m_strName = m_name->text();
    data.m_nSpeedFeedback = m_show->isChecked() ? 1 : 0;
    return true;
}
