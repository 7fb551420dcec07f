/*
 * Edits the number of usable functions together with the caption and momentary flag of each
 * function. The controls are filled once from the sheet's working copy; ReadControls carries them
 * back when the count changes and when the page is left. EnableRows takes the count from the
 * working copy, not from the spin button, so ReadControls has to run before it.
 */
#include "loco/CDlgLocoOptionPage2.h"

#include "loco/CDlgLocoOptionSheet.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "widgets/CSpinButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

CDlgLocoOptionPage2::CDlgLocoOptionPage2(CDlgLocoOptionSheet *sheet)
    : CPropertyPage(ResString(IdsLocoFunctionsCaption))
    , m_sheet(sheet)
{}

QStringList CDlgLocoOptionPage2::Suggestions()
{
    // Ignoring case keeps a lower-case suggestion among its neighbours; a plain comparison would
    // put it after all those starting with A to Z.
    QStringList list = ResString(IdsLocoFunctionSuggestions).split(u'\n');
    std::sort(list.begin(), list.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
}

void CDlgLocoOptionPage2::OnInitDialog()
{
    const CLocoData &data = m_sheet->Working();
    auto *layout = new QVBoxLayout(this);

    auto *countRow = new QHBoxLayout;
    m_count = new QLineEdit(this);
    m_count->setObjectName(QString::number(IdCount));
    // The count changes only through the spin button, so its position signal is enough to keep the
    // rows up to date.
    m_count->setReadOnly(true);
    m_count->setMaximumWidth(40);
    m_spin = new CSpinButton(m_count, this);
    m_spin->setObjectName(QString::number(IdCountSpin));
    m_spin->SetRange(0, 9);
    m_spin->SetWrap(true);
    countRow->addWidget(new QLabel(ResString(IdsLocoFunctionCount), this));
    countRow->addWidget(m_count);
    countRow->addWidget(m_spin);
    countRow->addStretch();
    layout->addLayout(countRow);

    auto *group = new QGroupBox(ResString(IdsLocoFunctionGroup), this);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(ResString(IdsLocoMomentary), group), 0, 2);
    const QStringList suggestions = Suggestions();
    for (int n = 0; n < CLocoData::kFunctionCount; ++n) {
        m_labels[n] = new QLabel(ResString(IdsLocoFunctionLabel).arg(n), group);
        m_labels[n]->setObjectName(QString::number(IdLabel0 + n));
        m_captions[n] = new QComboBox(group);
        m_captions[n]->setObjectName(QString::number(IdCaption0 + n));
        m_captions[n]->setEditable(true);
        m_captions[n]->lineEdit()->setMaxLength(CLocoData::kMaxNameLength);
        // Without this, Enter would add the typed caption to the drop-down list of this row.
        m_captions[n]->setInsertPolicy(QComboBox::NoInsert);
        // A caption is stored as typed: Qt's default completer would finish
        // "Pfeife" as "Pfeife kurz" and, on Enter, take a suggestion's case.
        // The list still drops down.
        m_captions[n]->setCompleter(nullptr);
        m_captions[n]->addItems(suggestions);
        // addItems has selected the first suggestion, and changing the index also changes the edit
        // text. The stored caption is therefore set last; it need not be one of the suggestions.
        m_captions[n]->setCurrentIndex(-1);
        m_captions[n]->setEditText(data.m_strFunctionName[n]);
        m_momentary[n] = new QCheckBox(group);
        m_momentary[n]->setObjectName(QString::number(MomentaryId(n)));
        m_momentary[n]->setChecked(data.m_bMomentary[n] != 0);
        grid->addWidget(m_labels[n], n + 1, 0);
        grid->addWidget(m_captions[n], n + 1, 1);
        grid->addWidget(m_momentary[n], n + 1, 2, Qt::AlignCenter);
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
    layout->addStretch();

    // The stored count is set before the signal is connected, so that loading the page cannot
    // write back to the working copy. That is why EnableRows is called directly here.
    m_spin->SetPos(data.m_nFunctions);
    EnableRows();
    connect(m_spin, &CSpinButton::PositionChanged, this, [this] {
        ReadControls();
        EnableRows();
    });
}

// Copies all rows, including disabled ones. A stored flag of 5 stays 5 while its box is checked,
// becomes 0 when read unchecked, and 1 when read checked after that.
void CDlgLocoOptionPage2::ReadControls()
{
    CLocoData &data = m_sheet->Working();
    data.m_nFunctions = m_spin->GetPos();
    for (int n = 0; n < CLocoData::kFunctionCount; ++n) {
        data.m_strFunctionName[n] = m_captions[n]->currentText();
        // Keep a stored non-zero flag value as it was while the box stays checked.
        if (m_momentary[n]->isChecked() != (data.m_bMomentary[n] != 0))
            data.m_bMomentary[n] = m_momentary[n]->isChecked() ? 1 : 0;
    }
}

void CDlgLocoOptionPage2::EnableRows()
{
    const int count = m_sheet->Working().m_nFunctions;
    for (int n = 0; n < CLocoData::kFunctionCount; ++n) {
        // Numbering starts at F0: a count of 3 enables F0, F1 and F2, and a count of 0 disables
        // every row.
        const bool usable = count > n;
        m_labels[n]->setEnabled(usable);
        m_captions[n]->setEnabled(usable);
        m_momentary[n]->setEnabled(usable);
    }
}

bool CDlgLocoOptionPage2::OnKillActive()
{
    // Nothing can be refused here: the edit fields limit the caption length, and the count comes
    // from the spin button.
    ReadControls();
    return true;
}
