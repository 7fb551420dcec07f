/*
 * Builds the fields for a feedback number and name and keeps the texts computed from the number in
 * step with what is typed. SetValues() fills the fields with the number's signal blocked and then
 * calls OnNumberChanged() itself. A later text change takes the same path: Read() takes over the
 * typed values, OnNumberChanged() restores a text that is no integer, and ShowDerived() works out
 * modules, inputs and the in-use warning from m_number.
 */
#include "dialogs/CFeedbackNumberFields.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CFeedbackBlockList.h"
#include "widgets/CPropertyPage.h"
#include "widgets/CSpinButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

enum Control : int
{
    IdNumber = 1028,
    IdSpin = 1035,
    IdName = 1053,
    IdModule16 = 1073,
    IdInput16 = 1074,
    IdModule8 = 1075,
    IdInput8 = 1076,
    IdInUse = 1090,
};

QLabel *Text(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLabel *Value(int id, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("8888")));
    return label;
}

// One module group: its explanation, then module and input side by side.
QGroupBox *ModuleGroup(int captionId, int textId, QLabel *module, QLabel *input, QWidget *parent)
{
    auto *group = new QGroupBox(ResString(captionId), parent);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(Text(ResString(textId), group));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(ResString(IdsFeedbackModule), group));
    row->addWidget(module);
    row->addSpacing(24);
    row->addWidget(new QLabel(ResString(IdsFeedbackInput), group));
    row->addWidget(input);
    row->addStretch();
    layout->addLayout(row);
    return group;
}

// Guards the cast to uint16_t in ShowDerived(): a typed 65537 would otherwise wrap to 1 and be
// looked up as number 1.
bool FitsBlockNumber(qint64 number)
{
    return number >= 0 && number <= 0xFFFF;
}

} // namespace

CFeedbackNumberFields::CFeedbackNumberFields(const CFeedbackBlockList &blocks, const CFeedbackBlock *except,
                                             QWidget *parent)
    : QWidget(parent)
    , m_blocks(blocks)
    , m_except(except)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Text(ResString(IdsFeedbackIntro), this));

    m_numberEdit = new QLineEdit(this);
    m_numberEdit->setObjectName(QString::number(IdNumber));
    m_spin = new CSpinButton(m_numberEdit, this);
    m_spin->setObjectName(QString::number(IdSpin));
    m_spin->SetRange(MinNumber, MaxNumber);
    auto *numberLabel = new QLabel(ResString(IdsFeedbackNumber), this);
    numberLabel->setBuddy(m_numberEdit);
    m_inUse = new QLabel(this);
    m_inUse->setObjectName(QString::number(IdInUse));
    QPalette red = m_inUse->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_inUse->setPalette(red);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(numberLabel);
    numberRow->setSpacing(0);
    numberRow->addSpacing(6);
    numberRow->addWidget(m_numberEdit);
    numberRow->addWidget(m_spin);
    numberRow->addSpacing(12);
    numberRow->addWidget(m_inUse, 1);
    layout->addLayout(numberRow);

    m_module16 = Value(IdModule16, this);
    m_input16 = Value(IdInput16, this);
    m_module8 = Value(IdModule8, this);
    m_input8 = Value(IdInput8, this);
    layout->addWidget(ModuleGroup(IdsFeedback16, IdsFeedback16Text, m_module16, m_input16, this));
    layout->addWidget(ModuleGroup(IdsFeedback8, IdsFeedback8Text, m_module8, m_input8, this));

    layout->addWidget(Text(ResString(IdsFeedbackNameNote), this));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QString::number(IdName));
    m_nameEdit->setMaxLength(CFeedbackBlock::kMaxNameLength);
    auto *nameLabel = new QLabel(ResString(IdsFeedbackName), this);
    nameLabel->setBuddy(m_nameEdit);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_nameEdit, 1);
    layout->addLayout(nameRow);
    layout->addStretch();

    // Connected last, because OnNumberChanged() uses the name field and the value labels, which
    // must exist by then.
    connect(m_numberEdit, &QLineEdit::textChanged, this, &CFeedbackNumberFields::OnNumberChanged);
}

void CFeedbackNumberFields::SetValues(int number, const QString &name)
{
    m_number = number;
    m_name = name;
    {
        // Without the blocker, a write to the number field would run OnNumberChanged() while the
        // name field still holds the old name, and Read() would copy that into m_name.
        const QSignalBlocker blocker(m_numberEdit);
        m_spin->SetPos(number);
        m_numberEdit->setText(QString::number(number));
        m_nameEdit->setText(name);
    }
    OnNumberChanged();
}

bool CFeedbackNumberFields::Read()
{
    m_name = m_nameEdit->text();
    bool isInteger = false;
    const int typed = m_numberEdit->text().trimmed().toInt(&isInteger);
    // An integer out of range is stored too, so the derived texts can follow it; false from Read()
    // therefore does not mean that Number() is unchanged.
    if (isInteger)
        m_number = typed;
    // Only the check and its message are wanted here; m_number already has the value.
    int valid = 0;
    return ReadIntField(m_numberEdit, MinNumber, MaxNumber, valid);
}

// A failed check keeps the number last read: a text that is no integer is
// put back to it, an out-of-range integer stays for the user to correct.
void CFeedbackNumberFields::OnNumberChanged()
{
    bool isInteger = false;
    // An empty field, or digits too large for an int, also count as no integer and are put back.
    m_numberEdit->text().trimmed().toInt(&isInteger);
    if (!Read() && !isInteger) {
        // Restoring the text must not emit textChanged, or this method would enter itself again
        // and check the field a second time.
        const QSignalBlocker blocker(m_numberEdit);
        m_numberEdit->setText(QString::number(m_number));
        m_numberEdit->selectAll();
    }
    ShowDerived();
}

void CFeedbackNumberFields::ShowDerived()
{
    // For number 20, 16 inputs give module 19 / 16 + 1 = 2 and input 19 % 16 + 1 = 4; 8 inputs
    // give module 3 and input 4. The 64-bit type keeps number - 1 from overflowing when the lowest
    // int is typed.
    const qint64 n = m_number;
    m_module16->setText(QString::number(Module(n, 16)));
    m_input16->setText(QString::number(Input(n, 16)));
    m_module8->setText(QString::number(Module(n, 8)));
    m_input8->setText(QString::number(Input(n, 8)));
    const bool inUse = FitsBlockNumber(n) && m_blocks.FeedbackNumberExists(uint16_t(n), m_except);
    m_inUse->setText(inUse ? ResString(IdsNumberInUse) : QString());
}
