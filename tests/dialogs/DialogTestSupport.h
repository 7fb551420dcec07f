#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

// Answers the next modal dialog of type T once it runs: `answer` gets it
// and ends it (accept, reject or a click). Checks belong after the dialog
// has returned, so a failing one cannot leave it open.
template <typename T> void AnswerModal(std::function<void(T *)> answer)
{
    QTimer::singleShot(0, qApp, [answer] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "the expected dialog is not shown");
        answer(dialog);
    });
}

// Replaces a field's text as a user would: select everything and type over
// it (or delete it, for an empty text).
inline void Retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    if (text.isEmpty())
        edit->del();
    else
        QTest::keyClicks(edit, text);
}

// The texts of a list's entries, top to bottom.
inline QStringList Entries(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// The child with the control id as object name.
template <typename T> T *Control(const QObject *parent, int id)
{
    return parent->findChild<T *>(QString::number(id));
}
