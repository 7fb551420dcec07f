/*
 * Builds the paired edit and spin button of a numeric settings field, naming each widget after its
 * control id so that it can be found by that number.
 */
#include "loco/LocoSheetFields.h"

#include "widgets/CSpinButton.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

LocoNumberField MakeLocoNumberField(QWidget *parent, int editId, int spinId, int minimum, int maximum)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(editId));
    // The pattern also accepts an empty text and does not check the range.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    auto *spin = new CSpinButton(edit, parent);
    spin->setObjectName(QString::number(spinId));
    spin->SetRange(minimum, maximum);
    spin->SetWrap(true);
    spin->SetAcceleration(2000, 10);
    return {edit, spin};
}
