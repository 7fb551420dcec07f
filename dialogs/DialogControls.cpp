/*
 * Creates dialog buttons with texts from the string table: single push buttons named by their id,
 * and an OK/Cancel box already connected to its dialog.
 */
#include "dialogs/DialogControls.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QPushButton *MakeDialogButton(QWidget *parent, int id, int textId, bool isDefault)
{
    auto *button = new QPushButton(ResString(textId), parent);
    button->setObjectName(QString::number(id));
    // Qt turns autoDefault on for push buttons inside a QDialog, so it has to be switched off
    // explicitly for the others.
    button->setAutoDefault(isDefault);
    button->setDefault(isDefault);
    return button;
}

QDialogButtonBox *MakeOkCancelButtons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(ResString(IdsOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(ResString(IdsCancel), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
