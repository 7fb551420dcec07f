/*
 * Edits the numbers, swap flags and protocols of a sheet's one or two decoders, with the sheet
 * itself as the working copy. OnInitDialog builds the controls from the id table, and ShowValues
 * copies the sheet into them, again on every activation. A typed number goes to the sheet as soon
 * as it is valid and refreshes the derived fields and warnings from there. Check boxes and lists
 * are read back when the page is left or the manual box is clicked.
 */
#include "dialogs/CAccessoryDigitalPage.h"

#include "dialogs/AccessoryControls.h"
#include "dialogs/CAccessorySheet.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "widgets/CSpinButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kOutputsPerDecoder = 4;

} // namespace

CAccessoryDigitalPage::CAccessoryDigitalPage(CAccessorySheet *sheet, const DigitalPageLayout &layout)
    : CPropertyPage(ResDialogText(layout.dialog, 0))
    , m_sheet(sheet)
    , m_layout(layout)
{}

// Creates the controls of one decoder, records them in m_decoders[index] and returns the column
// that holds them. The values are filled in later by ShowValues, which therefore needs every
// decoder of the sheet built first.
QWidget *CAccessoryDigitalPage::BuildDecoder(int index)
{
    const DecoderControlIds &ids = m_layout.decoders[size_t(index)];
    const int dialog = m_layout.dialog;
    DecoderControls &c = m_decoders[size_t(index)];
    QWidget *box = this;
    if (ids.group) {
        c.group = Named(new QGroupBox(ResDialogText(dialog, ids.group), this), ids.group);
        box = c.group;
        c.ruled.append(c.group);
    } else {
        // This plain container stays out of the ruled list; its labels and controls are entered
        // there one by one.
        box = new QWidget(this);
    }
    // Labels join the ruled list too, so they grey together with the fields they describe.
    const auto label = [&](int id, QWidget *buddy) {
        auto *l = Named(new QLabel(ResDialogText(dialog, id), box), id);
        l->setBuddy(buddy);
        c.ruled.append(l);
        return l;
    };

    c.number = Named(new QLineEdit(box), ids.number);
    c.number->setMaximumWidth(60);
    c.spin = Named(new CSpinButton(c.number, box), ids.spin);
    c.spin->SetRange(CAccessorySheet::MinNumber, CAccessorySheet::MaxNumber);
    c.decoder = MakeReadOnlyNumber(box, ids.decoder);
    c.output = MakeReadOnlyNumber(box, ids.output);
    c.swap = Named(new QCheckBox(ResDialogText(dialog, ids.swap), box), ids.swap);
    c.type = Named(new QComboBox(box), ids.type);
    // One text holds all entries, one per line. Their order matters, because the index of an entry
    // is what ReadChoices stores as DecoderType.
    c.type->addItems(ResDialogText(dialog, ids.type).split(u'\n'));
    c.ruled.append({c.number, c.spin, c.decoder, c.output, c.swap, c.type});

    auto *grid = new QGridLayout(box);
    grid->addWidget(label(ids.numberLabel, c.number), 0, 0);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(c.number);
    numberRow->addWidget(c.spin);
    numberRow->addStretch();
    grid->addLayout(numberRow, 0, 1, 1, 3);
    if (ids.equalsLabel)
        grid->addWidget(label(ids.equalsLabel, nullptr), 1, 0, 1, 4);
    grid->addWidget(label(ids.decoderLabel, c.decoder), 2, 0);
    grid->addWidget(c.decoder, 2, 1);
    grid->addWidget(label(ids.outputLabel, c.output), 2, 2);
    grid->addWidget(c.output, 2, 3);
    grid->addWidget(c.swap, 3, 0, 1, 4);
    grid->addWidget(label(ids.typeLabel, c.type), 4, 0);
    grid->addWidget(c.type, 4, 1, 1, 3);
    grid->setColumnStretch(4, 1);

    // Beside the group, not in it, so it stays enabled when the group is not.
    c.warning = MakeWarningText(this, ids.warning);

    auto *column = new QWidget(this);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(box);
    columnLayout->addWidget(c.warning);
    columnLayout->addStretch();

    const int n = index;
    connect(c.number, &QLineEdit::textChanged, this, [this, n] { OnNumberChanged(n); });
    return column;
}

void CAccessoryDigitalPage::OnInitDialog()
{
    auto *layout = new QVBoxLayout(this);
    if (m_layout.manual) {
        m_manual =
            Named(new QCheckBox(ResDialogText(m_layout.dialog, m_layout.manual), this), m_layout.manual);
        // clicked fires only for the user, not for the setChecked in ShowValues. The choices are
        // stored first because ApplyManualRule asks the sheet, not the check box.
        connect(m_manual, &QCheckBox::clicked, this, [this] {
            ReadChoices();
            ApplyManualRule();
        });
        layout->addWidget(m_manual);
    }
    auto *decoders = new QHBoxLayout;
    for (int i = 0; i < m_sheet->DecoderCount(); ++i)
        decoders->addWidget(BuildDecoder(i));
    layout->addLayout(decoders);
    layout->addStretch();
    ShowValues();
    // Set last, so number changes made while the controls are being built and filled are ignored.
    m_bReady = true;
}

void CAccessoryDigitalPage::OnSetActive()
{
    ShowValues();
}

void CAccessoryDigitalPage::ShowValues()
{
    if (m_manual)
        m_manual->setChecked(m_sheet->Manual != 0);
    for (int i = 0; i < m_sheet->DecoderCount(); ++i) {
        const AccessoryDecoder &d = m_sheet->Decoders[size_t(i)];
        DecoderControls &c = m_decoders[size_t(i)];
        {
            // Once the page is ready, filling the field would otherwise run OnNumberChanged, which
            // checks and stores the number as if the user had typed it. With the signal blocked,
            // the mapping and warnings have to be refreshed explicitly below.
            const QSignalBlocker blocker(c.number);
            c.spin->SetPos(d.Number);
            // As stored, also when a file held a number out of range: leaving
            // the page then says so instead of the number changing unseen.
            c.number->setText(QString::number(d.Number));
        }
        c.swap->setChecked(d.XChange != 0);
        c.type->setCurrentIndex(DecoderTypeIndex(d.DecoderType));
        ShowMapping(i);
    }
    ShowWarnings();
    ApplyManualRule();
}

void CAccessoryDigitalPage::OnNumberChanged(int index)
{
    if (!m_bReady)
        return;
    DecoderControls &c = m_decoders[size_t(index)];
    // A valid number is stored in the sheet here, which is where ShowMapping and ShowWarnings read
    // it from.
    if (!ReadIntField(c.number, CAccessorySheet::MinNumber, CAccessorySheet::MaxNumber,
                      m_sheet->Decoders[size_t(index)].Number))
        return;
    ShowMapping(index);
    // Covers all decoders, since changing one number can raise or clear the equal-number warning
    // under the other.
    ShowWarnings();
}

void CAccessoryDigitalPage::ShowMapping(int index)
{
    const int number = m_sheet->Decoders[size_t(index)].Number;
    // An out-of-range number leaves both fields as they were. The formulas below need number >= 1:
    // 0 would give decoder 1, output 0.
    if (number < CAccessorySheet::MinNumber || number > CAccessorySheet::MaxNumber)
        return;
    DecoderControls &c = m_decoders[size_t(index)];
    // Both results count from 1, hence the shift before and after dividing. Number 4 is decoder 1,
    // output 4; number 5 is decoder 2, output 1; number 10 is decoder 3, output 2.
    c.decoder->setText(QString::number((number - 1) / kOutputsPerDecoder + 1));
    c.output->setText(QString::number((number - 1) % kOutputsPerDecoder + 1));
}

void CAccessoryDigitalPage::ShowWarnings()
{
    const int count = m_sheet->DecoderCount();
    // The sheet's own two numbers are compared here, and only when there are two decoders;
    // IsNumberUsed is asked only if they differ.
    const bool equal = count == 2 && m_sheet->Decoders[0].Number == m_sheet->Decoders[1].Number;
    for (int i = 0; i < count; ++i) {
        const bool used = equal || m_sheet->IsNumberUsed(m_sheet->Decoders[size_t(i)].Number);
        m_decoders[size_t(i)].warning->setText(used ? ResString(IdsNumberUsedElsewhere) : QString());
    }
}

void CAccessoryDigitalPage::ApplyManualRule()
{
    const bool enabled = !m_sheet->IsManual();
    for (int i = 0; i < m_sheet->DecoderCount(); ++i) {
        for (QWidget *w : std::as_const(m_decoders[size_t(i)].ruled))
            w->setEnabled(enabled);
    }
}

void CAccessoryDigitalPage::ReadChoices()
{
    // m_manual stays null on sheets without the manual option, and Manual is then left alone.
    if (m_manual)
        m_sheet->Manual = m_manual->isChecked() ? 1 : 0;
    for (int i = 0; i < m_sheet->DecoderCount(); ++i) {
        AccessoryDecoder &d = m_sheet->Decoders[size_t(i)];
        const DecoderControls &c = m_decoders[size_t(i)];
        d.XChange = c.swap->isChecked() ? 1 : 0;
        // Stores the entry shown, so a type outside the known range, which DecoderTypeIndex
        // displayed as the last entry, is replaced by that entry's index.
        d.DecoderType = c.type->currentIndex();
    }
}

bool CAccessoryDigitalPage::OnKillActive()
{
    // Stops at the first bad number. Numbers before it are already stored by then, while swaps,
    // types and Manual are read only after all numbers have passed.
    for (int i = 0; i < m_sheet->DecoderCount(); ++i) {
        if (!ReadIntField(m_decoders[size_t(i)].number, CAccessorySheet::MinNumber,
                          CAccessorySheet::MaxNumber, m_sheet->Decoders[size_t(i)].Number))
            return false;
    }
    ReadChoices();
    return true;
}
