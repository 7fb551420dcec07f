#pragma once

#include <QWidget>

class CFeedbackBlock;
class CFeedbackBlockList;
class CSpinButton;
class QLabel;
class QLineEdit;

// The number and name of a feedback block as the new-block dialog and the
// first page of the block sheet show them: number field 1028 with spin 1035
// (1..2048), the red in-use warning 1090, the module and input of the number
// on 16-input (1073, 1074) and 8-input (1075, 1076) modules, and the name
// field 1053. Controls carry their id as object name.
//
// Every change of the number field (typing or the spin) reads the fields
// with the standard messages IdsIntegerExpected/IdsIntegerRange: a text that is no integer is
// replaced by the number last read; an integer out of range stays, and the
// derived texts follow it until it is corrected. The name is never touched.
class CFeedbackNumberFields : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MinNumber = 1;
    static constexpr int MaxNumber = 2048;

    // `blocks` answers whether a number is in use; `except` (the block being
    // edited, or null) does not count.
    CFeedbackNumberFields(const CFeedbackBlockList &blocks, const CFeedbackBlock *except,
                          QWidget *parent = nullptr);

    // Shows the values and runs the number change once.
    void SetValues(int number, const QString &name);
    // Reads both fields; false (with the message, focus on the number
    // field) when the number is no integer in 1..2048.
    bool Read();
    // The values as last read.
    int Number() const { return m_number; }
    QString Name() const { return m_name; }

    QLineEdit *NumberEdit() const { return m_numberEdit; }
    QLineEdit *NameEdit() const { return m_nameEdit; }

    // Module and input of a feedback number on modules with `inputs` inputs.
    static qint64 Module(qint64 number, int inputs) { return (number - 1) / inputs + 1; }
    static qint64 Input(qint64 number, int inputs) { return (number - 1) % inputs + 1; }

private:
    void OnNumberChanged();
    void ShowDerived();

    const CFeedbackBlockList &m_blocks;
    const CFeedbackBlock *m_except;
    QLineEdit *m_numberEdit;
    CSpinButton *m_spin;
    QLabel *m_inUse;
    QLabel *m_module16;
    QLabel *m_input16;
    QLabel *m_module8;
    QLabel *m_input8;
    QLineEdit *m_nameEdit;
    int m_number = 1;
    QString m_name;
};
