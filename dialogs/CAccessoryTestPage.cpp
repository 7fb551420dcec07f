/*
 * Lets the user try the accessory while its sheet is open. Opening the page, the switch button and
 * the swap boxes lead to Send, which reads the boxes into the sheet, has it send the commands for
 * the test position and shows the matching icon. The boxes are refilled from the sheet on entry
 * and read back on leaving, because the decoders belong to the sheet.
 */
#include "dialogs/CAccessoryTestPage.h"

#include "dialogs/AccessoryControls.h"
#include "dialogs/AccessoryIcons.h"
#include "dialogs/CAccessorySheet.h"
#include "resources/Strings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAccessoryTestPage::CAccessoryTestPage(CAccessorySheet *sheet, TestPageLayout layout)
    : CPropertyPage(ResDialogText(layout.dialog, 0))
    , m_sheet(sheet)
    , m_layout(std::move(layout))
{}

void CAccessoryTestPage::OnInitDialog()
{
    const int texts = m_layout.textDialog;
    m_picture = Named(new CIconView(this), IdPicture);
    // Matches the starting position 0; constFirst needs a layout with at least one icon.
    m_picture->SetIcon(AccessoryIcon(m_layout.icons.constFirst()));
    auto *button = Named(new QPushButton(ResDialogText(texts, IdSwitch), this), IdSwitch);
    connect(button, &QPushButton::clicked, this, &CAccessoryTestPage::OnSwitch);

    auto *layout = new QVBoxLayout(this);
    const auto add = [&](QWidget *w) {
        layout->addWidget(w);
        m_controls.append(w);
    };
    add(MakeWrappedText(this, texts, IdSwitchedText));
    add(m_picture);
    layout->setAlignment(m_picture, Qt::AlignHCenter);
    add(MakeWrappedText(this, texts, IdSwapText));
    for (int i = 0; i < m_sheet->DecoderCount(); ++i) {
        const int id = m_layout.swaps[size_t(i)];
        QCheckBox *swap = Named(new QCheckBox(ResDialogText(m_layout.dialog, id), this), id);
        m_swaps[size_t(i)] = swap;
        // clicked, unlike toggled, is not emitted by setChecked, so ShowValues can fill the boxes
        // without sending commands.
        connect(swap, &QCheckBox::clicked, this, &CAccessoryTestPage::Send);
        add(swap);
    }
    add(MakeWrappedText(this, texts, IdButtonText));
    add(button);
    layout->setAlignment(button, Qt::AlignHCenter);
    layout->addStretch();
    setMinimumWidth(380);
}

// The page is built when the sheet opens; the first command leaves only when
// the user opens the page.
void CAccessoryTestPage::OnSetActive()
{
    ShowValues();
    if (m_layout.sendOnEveryActivation || !m_bSentOnOpen) {
        m_bSentOnOpen = true;
        Send();
    }
}

void CAccessoryTestPage::ShowValues()
{
    for (int i = 0; i < m_sheet->DecoderCount(); ++i)
        m_swaps[size_t(i)]->setChecked(m_sheet->Decoders[size_t(i)].XChange != 0);
    const bool enabled = !m_sheet->IsManual();
    for (QWidget *w : std::as_const(m_controls))
        w->setEnabled(enabled);
}

void CAccessoryTestPage::ReadSwaps()
{
    for (int i = 0; i < m_sheet->DecoderCount(); ++i)
        m_sheet->Decoders[size_t(i)].XChange = m_swaps[size_t(i)]->isChecked() ? 1 : 0;
}

void CAccessoryTestPage::Send()
{
    if (m_sheet->IsManual())
        return;
    // Has to come first, as SendPosition takes XChange from the sheet and not from the boxes.
    ReadSwaps();
    m_sheet->SendPosition(m_position);
    m_picture->SetIcon(AccessoryIcon(m_layout.icons[m_position]));
}

void CAccessoryTestPage::OnSwitch()
{
    // With three icons the position runs 0, 1, 2 and then (2 + 1) % 3 = 0, so it stays a valid
    // index into icons.
    m_position = (m_position + 1) % int(m_layout.icons.size());
    Send();
}

bool CAccessoryTestPage::OnKillActive()
{
    ReadSwaps();
    return true;
}
