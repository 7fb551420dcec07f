/*
 * Shows the start-up choices as radio buttons and carries the pick into the sheet's Default. The
 * button group links the two, since a button's id is also its Default value. OnInitDialog creates
 * the controls that OnSetActive fills and OnKillActive reads, so it has to run first.
 */
#include "dialogs/CAccessoryStartupPage.h"

#include "dialogs/AccessoryControls.h"
#include "dialogs/AccessoryIcons.h"
#include "dialogs/CAccessorySheet.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

// The base is initialised before the members, so layout.dialog is read before layout is moved
// from.
CAccessoryStartupPage::CAccessoryStartupPage(CAccessorySheet *sheet, StartupPageLayout layout)
    : CPropertyPage(ResDialogText(layout.dialog, 0))
    , m_sheet(sheet)
    , m_layout(std::move(layout))
{}

void CAccessoryStartupPage::OnInitDialog()
{
    auto *layout = new QVBoxLayout(this);
    m_choices = new QButtonGroup(this);
    for (int i = 0; i < m_layout.choices.size(); ++i) {
        const StartupChoice &choice = m_layout.choices[i];
        auto *radio = Named(new QRadioButton(this), choice.control);
        if (choice.icon) {
            radio->setIcon(AccessoryIcon(choice.icon));
            radio->setIconSize(QSize(AccessoryIconSize, AccessoryIconSize));
        } else {
            radio->setText(ResDialogText(m_layout.dialog, choice.control));
        }
        // The id is the index in choices: Default 3 checks the fourth button. Reordering the
        // choices changes what a value means.
        m_choices->addButton(radio, i);
        layout->addWidget(radio);
    }
    m_note = Named(new QLabel(this), NoteId);
    m_note->setWordWrap(true);
    layout->addWidget(m_note);
    layout->addStretch();
}

void CAccessoryStartupPage::OnSetActive()
{
    const bool manual = m_sheet->IsManual();
    if (QAbstractButton *current = m_choices->button(m_sheet->Default))
        current->setChecked(true);
    for (QAbstractButton *button : m_choices->buttons())
        button->setEnabled(!manual);
    m_note->setText(manual ? ResString(IdsManualNote) : QString());
}

bool CAccessoryStartupPage::OnKillActive()
{
    // checkedId is -1 when no button is checked; Default then keeps its value.
    if (const int checked = m_choices->checkedId(); checked >= 0)
        m_sheet->Default = checked;
    return true;
}
