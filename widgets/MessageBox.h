#pragma once

#include <QMessageBox>
#include <functional>

class QWidget;

// Every message box of the program goes through here, titled with the
// program's name, so that tests can answer it instead of a person.
QMessageBox::StandardButton ShowMessageBox(QWidget *parent, const QString &text,
                                           QMessageBox::Icon icon = QMessageBox::Warning,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Receives the text, icon and buttons of each message box and returns the
// button "pressed". An empty handler restores the real dialog.
using MessageBoxHandler =
    std::function<QMessageBox::StandardButton(const QString &text, QMessageBox::Icon icon,
                                              QMessageBox::StandardButtons buttons)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
