#pragma once

class QDialog;
class QDialogButtonBox;
class QPushButton;
class QWidget;

// A push button with a string-table text, carrying its control id as object
// name. Only the default button reacts to Enter; the others do not take it
// over when they have the focus.
QPushButton *MakeDialogButton(QWidget *parent, int id, int textId, bool isDefault = false);

// "OK" (the default button) and "Abbrechen", wired to the dialog's accept()
// and reject().
QDialogButtonBox *MakeOkCancelButtons(QDialog *dialog);
