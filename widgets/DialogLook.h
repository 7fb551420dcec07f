#pragma once

#include <QString>

class QApplication;
class QLineEdit;
class QWidget;

// How wide a window must be for its title bar to show the whole title: the
// title in the bold face title bars commonly use, plus room for the window
// icon and up to three caption buttons.
int TitleBarWidth(const QWidget *window);

// From now on every dialog the application shows (and every dialog whose
// title changes while shown) is widened to TitleBarWidth when it would be
// narrower, so no dialog title is cut short. The user may still make it
// narrower by hand. Call once, after the application object exists.
void InstallDialogLook(QApplication &application);

// A field that only shows a value: it keeps its frame but takes the window's
// background instead of an input field's, shows no cursor and never takes
// the focus, so neither a click nor the Tab key lands in it.
void MakeDisplayOnly(QLineEdit *edit);

// A label's text as it is shown: an underscore between two letters stands
// where a hyphen is meant ("IP_Adresse") and shows as one.
QString ShownLabel(const QString &text);
