#pragma once

#include <QString>

// The string table: every user-visible text of the program, once, by its
// resource number (named in StringIds.h). Texts with fields carry "%1",
// "%2", ... for QString::arg.

#include <QList>

// The text with number id; an empty string for an unknown number.
QString ResString(int id);

// The text of a control of a dialog, kept in the table under
// DialogTextId(dialog, control); control 0 is the dialog's (or page's)
// caption.
QString ResDialogText(int dialog, int control);

// A menu or button text as shown: each "&" marking a mnemonic is dropped,
// "&&" shows as one "&".
QString WithoutMnemonics(const QString &text);

// Every id in table order, duplicates included (for the table's own test).
QList<int> ResStringIds();
