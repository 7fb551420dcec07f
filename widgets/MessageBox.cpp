/*
 * Shows a modal message box, or returns the installed handler's answer without creating one.
 */
#include "widgets/MessageBox.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"

namespace {

// Created empty on first use, so the real dialog is the default until a handler is set.
MessageBoxHandler &Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

} // namespace

QMessageBox::StandardButton ShowMessageBox(QWidget *parent, const QString &text, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    if (Handler())
        return Handler()(text, icon, buttons);
    QMessageBox box(icon, ResString(IdsAppTitle), text, buttons, parent);
    // With NoButton the choice of the default button is left to Qt.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    Handler() = std::move(handler);
}
