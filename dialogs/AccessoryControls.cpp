/*
 * Builds the small labels and fields that the accessory pages share, each owned by the given
 * parent and named by its control id, and maps a stored decoder type to a list entry.
 */
#include "dialogs/AccessoryControls.h"

#include "dialogs/CAccessorySheet.h"
#include "resources/Strings.h"
#include "widgets/DialogLook.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

QLineEdit *MakeReadOnlyNumber(QWidget *parent, int id)
{
    auto *edit = Named(new QLineEdit(parent), id);
    MakeDisplayOnly(edit);
    edit->setMaximumWidth(40);
    return edit;
}

QLabel *MakeWarningText(QWidget *parent, int id)
{
    auto *label = Named(new QLabel(parent), id);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(Qt::red));
    label->setPalette(palette);
    label->setMinimumHeight(3 * label->fontMetrics().lineSpacing());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel *MakeWrappedText(QWidget *parent, int dialog, int id)
{
    auto *label = Named(new QLabel(ResDialogText(dialog, id), parent), id);
    label->setWordWrap(true);
    return label;
}

// Negative types and types past the end both land on the last entry, so -1 gives DecoderTypeCount
// - 1 and the result is never negative.
int DecoderTypeIndex(int decoderType)
{
    return decoderType >= 0 && decoderType < CAccessorySheet::DecoderTypeCount
               ? decoderType
               : CAccessorySheet::DecoderTypeCount - 1;
}
