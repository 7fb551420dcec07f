/*
 * Widens dialogs to fit their titles through one event filter on the whole application, and offers
 * small helpers for display-only fields and label texts.
 */
#include "widgets/DialogLook.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>

namespace {

class DialogLookFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Not before the dialog is shown: a size given earlier would keep
        // Qt from giving the dialog the size its layout asks for.
        auto *dialog = qobject_cast<QDialog *>(watched);
        // isWindow() leaves out dialogs embedded in another widget. A title set while hidden needs
        // no action, because the Show event measures it later.
        if (dialog && dialog->isWindow() &&
            (event->type() == QEvent::Show || (event->type() == QEvent::WindowTitleChange && dialog->isVisible())))
            WidenForTitle(dialog);
        return false;
    }

private:
    static void WidenForTitle(QDialog *dialog)
    {
        // A dialog's maximum width wins: if the title needs 400 and the maximum is 300, it grows
        // to 300 at most.
        const int needed = qMin(TitleBarWidth(dialog), dialog->maximumWidth());
        if (dialog->width() < needed)
            dialog->resize(needed, dialog->height());
    }
};

} // namespace

int TitleBarWidth(const QWidget *window)
{
    QFont font = window->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // An estimate from the font: a height of 16 gives 32 per button, so 128 is added to the
    // title's width.
    const int button = 2 * metrics.height();
    return metrics.horizontalAdvance(window->windowTitle()) + 4 * button;
}

void InstallDialogLook(QApplication &application)
{
    application.installEventFilter(new DialogLookFilter(&application));
}

void MakeDisplayOnly(QLineEdit *edit)
{
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette palette = edit->palette();
    // Each colour group takes its own window colour, so the field also blends in when inactive or
    // disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    edit->setPalette(palette);
}

QString ShownLabel(const QString &text)
{
    QString shown = text;
    // The bounds guarantee a neighbour on both sides, and texts under three characters skip the
    // loop: "A_B_1" becomes "A-B_1".
    for (qsizetype i = 1; i + 1 < shown.size(); ++i) {
        if (shown[i] == u'_' && shown[i - 1].isLetter() && shown[i + 1].isLetter())
            shown[i] = u'-';
    }
    return shown;
}
