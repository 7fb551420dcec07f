/*
 * Edits the sheet's optional feedback contact, where -1 in NumberFB stands for none and a check
 * box stands for that choice. The controls are filled once, when the page is built; each later
 * activation only reapplies the enable rule. A checked box stores its number when the page is left
 * or confirmed, a cleared one takes effect only on OK.
 */
#include "dialogs/CAccessoryFeedbackPage.h"

#include "dialogs/AccessoryControls.h"
#include "dialogs/CAccessorySheet.h"
#include "resources/DialogIds.h"
#include "resources/Strings.h"
#include "widgets/CSpinButton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CAccessoryFeedbackPage::CAccessoryFeedbackPage(CAccessorySheet *sheet)
    : CPropertyPage(ResDialogText(IddFeedbackContact, 0))
    , m_sheet(sheet)
{}

void CAccessoryFeedbackPage::OnInitDialog()
{
    m_use = Named(new QCheckBox(ResDialogText(IddFeedbackContact, IdUse), this), IdUse);
    // clicked does not fire for the setChecked below, so only the user's clicks run the rule from
    // here.
    connect(m_use, &QCheckBox::clicked, this, &CAccessoryFeedbackPage::ApplyEnableRule);
    QLabel *text = MakeWrappedText(this, IddFeedbackContact, IdText);
    m_number = Named(new QLineEdit(this), IdNumber);
    m_number->setMaximumWidth(60);
    m_spin = Named(new CSpinButton(m_number, this), IdSpin);
    m_spin->SetRange(CAccessorySheet::MinContact, CAccessorySheet::MaxContact);
    QLabel *hint = MakeWrappedText(this, IddFeedbackContact, IdHint);
    m_ruled = {text, m_number, m_spin, hint};

    // Without a contact the greyed field offers the first one; the working
    // value stays "none" unless the page is visited and confirmed.
    const bool used = m_sheet->NumberFB != -1;
    const int shown = used ? m_sheet->NumberFB : CAccessorySheet::MinContact;
    m_use->setChecked(used);
    m_spin->SetPos(shown);
    m_number->setText(QString::number(shown));

    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(m_number);
    numberRow->addWidget(m_spin);
    numberRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_use);
    layout->addWidget(text);
    layout->addLayout(numberRow);
    layout->addWidget(hint);
    layout->addStretch();
    setMinimumWidth(380);
}

void CAccessoryFeedbackPage::OnSetActive()
{
    ApplyEnableRule();
}

void CAccessoryFeedbackPage::ApplyEnableRule()
{
    const bool enabled = !m_sheet->IsManual();
    // The box follows the manual state alone; if it also depended on its own check mark, a cleared
    // box could never be checked again.
    m_use->setEnabled(enabled);
    for (QWidget *w : std::as_const(m_ruled))
        w->setEnabled(enabled && m_use->isChecked());
}

// A cleared box stores no contact, so what its greyed field holds is not
// asked about.
bool CAccessoryFeedbackPage::OnKillActive()
{
    // Leaves NumberFB untouched: with contact 12 stored, clearing the box and changing pages keeps
    // 12 until OnOK writes -1.
    if (!m_use->isChecked())
        return true;
    return ReadIntField(m_number, CAccessorySheet::MinContact, CAccessorySheet::MaxContact,
                        m_sheet->NumberFB);
}

// Needs the controls from OnInitDialog, as m_use is null before that. A bad number returns false,
// just as when leaving the page.
bool CAccessoryFeedbackPage::OnOK()
{
    if (!m_use->isChecked()) {
        m_sheet->NumberFB = -1;
        return true;
    }
    return ReadIntField(m_number, CAccessorySheet::MinContact, CAccessorySheet::MaxContact,
                        m_sheet->NumberFB);
}
