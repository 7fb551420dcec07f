#pragma once

class CSpinButton;
class QLineEdit;
class QWidget;

// A digits-only number field with its up-down buttons, as the locomotive
// settings pages use them: wrapping at the ends, step 1, after two seconds
// held step 10.
struct LocoNumberField
{
    QLineEdit *edit;
    CSpinButton *spin;
};
LocoNumberField MakeLocoNumberField(QWidget *parent, int editId, int spinId, int minimum, int maximum);
