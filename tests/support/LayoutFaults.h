#pragma once

// What keeps a user from reading a window: a control smaller than the size
// it asks for, a label whose text does not fit, two controls over each
// other, a control cut off by the edge of what holds it.

#include "widgets/CSpinButton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>
#include <QWidget>
#include <functional>

namespace LayoutCheck {

// Controls whose inner widgets are their own business.
inline bool IsCompound(const QWidget *widget)
{
    return qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractScrollArea *>(widget) || qobject_cast<const QTabBar *>(widget) ||
           qobject_cast<const CSpinButton *>(widget);
}

// The buttons Qt draws into a docked window's title.
inline bool IsTitleButton(const QWidget *widget)
{
    return widget->objectName().startsWith(QStringLiteral("qt_dockwidget_"));
}

inline bool IsControl(const QWidget *widget)
{
    if (IsTitleButton(widget))
        return false;
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLabel *>(widget) ||
           qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QGroupBox *>(widget) ||
           qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QProgressBar *>(widget) ||
           IsCompound(widget);
}

inline QString Name(const QWidget *widget)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        text = group->title();
    else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        text = edit->text();
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text.left(40), widget->objectName());
}

inline QString SizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The visible controls of the window that are not parts of another control.
inline QList<QWidget *> Controls(QWidget *window)
{
    QList<QWidget *> controls;
    const std::function<void(QWidget *)> walk = [&](QWidget *parent) {
        for (QObject *child : parent->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (!widget || widget->isWindow() || !widget->isVisibleTo(window))
                continue;
            if (IsControl(widget))
                controls.append(widget);
            if (!IsCompound(widget))
                walk(widget);
        }
    };
    walk(window);
    return controls;
}

// The size a control needs to show all it holds.
inline QSize NeededSize(const QWidget *widget)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
        // A field is as wide as its text, not as Qt's guess of a text.
        const QFontMetrics metrics = edit->fontMetrics();
        const QString shown = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        const int width =
            edit->minimumSizeHint().width() - metrics.maxWidth() + metrics.horizontalAdvance(shown);
        return {width, edit->sizeHint().height()};
    }
    if (const auto *view = qobject_cast<const QAbstractScrollArea *>(widget))
        return view->minimumSizeHint();
    if (widget->hasHeightForWidth())
        return {widget->minimumSizeHint().width(), widget->heightForWidth(widget->width())};
    return widget->sizeHint();
}

inline void CheckSize(const QWidget *widget, QStringList &faults)
{
    const QSize needed = NeededSize(widget);
    if (needed.isValid() && (widget->width() < needed.width() || widget->height() < needed.height()))
        faults.append(QStringLiteral("%1 is %2, needs %3")
                          .arg(Name(widget), SizeText(widget->size()), SizeText(needed)));
}

// The text of a label measured on its own, without asking the label.
inline void CheckLabelText(const QLabel *label, QStringList &faults)
{
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
        return;
    const QRect room = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    const int flags =
        int(label->alignment()) | Qt::TextShowMnemonic | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect text = label->fontMetrics().boundingRect(room, flags, label->text());
    if (text.width() > room.width() || text.height() > room.height())
        faults.append(QStringLiteral("%1: text needs %2, has %3")
                          .arg(Name(label), SizeText(text.size()), SizeText(room.size())));
}

// A list shows its entries whole (a file browser's columns may scroll).
inline void CheckItems(const QListView *view, QStringList &faults)
{
    if (view->model() && view->model()->rowCount() > 0 && view->horizontalScrollBar()->maximum() > 0)
        faults.append(QStringLiteral("%1: entries %2 px wider than the list")
                          .arg(Name(view))
                          .arg(view->horizontalScrollBar()->maximum()));
}

inline QRect InRoot(const QWidget *widget, const QWidget *root)
{
    return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
}

inline bool Related(const QWidget *a, const QWidget *b)
{
    return a->isAncestorOf(b) || b->isAncestorOf(a);
}

} // namespace LayoutCheck

// Every fault of the shown window (or window inside a window), one line
// each; empty when a user can read all of it. `asOpened`: the window is as
// it opened, so it must have the size it asks for.
inline QStringList LayoutFaults(QWidget *window, bool asOpened = true)
{
    using namespace LayoutCheck;
    QStringList faults;
    if (asOpened && qobject_cast<const QDialog *>(window) && window->sizeHint().isValid() &&
        (window->width() < window->sizeHint().width() || window->height() < window->sizeHint().height()))
        faults.append(QStringLiteral("the window is %1, needs %2")
                          .arg(SizeText(window->size()), SizeText(window->sizeHint())));
    const QList<QWidget *> controls = Controls(window);
    for (QWidget *control : controls) {
        CheckSize(control, faults);
        if (const auto *label = qobject_cast<const QLabel *>(control))
            CheckLabelText(label, faults);
        if (const auto *view = qobject_cast<const QListView *>(control))
            CheckItems(view, faults);
        const QWidget *holder = control->parentWidget();
        if (!holder->rect().contains(control->geometry()))
            faults.append(QStringLiteral("%1 at %2,%3 %4 is cut off by %5 %6")
                              .arg(Name(control))
                              .arg(control->x())
                              .arg(control->y())
                              .arg(SizeText(control->size()),
                                   QString::fromLatin1(holder->metaObject()->className()),
                                   SizeText(holder->size())));
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            if (!Related(controls[i], controls[j]) &&
                InRoot(controls[i], window).intersects(InRoot(controls[j], window)))
                faults.append(QStringLiteral("%1 and %2 overlap").arg(Name(controls[i]), Name(controls[j])));
        }
    }
    return faults;
}
