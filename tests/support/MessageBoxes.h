#pragma once

#include "widgets/MessageBox.h"

#include <QStringList>
#include <functional>

// From now on every message box of the program is answered by the test: its
// text is appended to `texts` and `answer` gives the button pressed.
inline void RecordMessageBoxes(
    QStringList &texts, std::function<QMessageBox::StandardButton()> answer = [] { return QMessageBox::Ok; })
{
    SetMessageBoxHandler([&texts, answer = std::move(answer)](const QString &text, QMessageBox::Icon,
                                                              QMessageBox::StandardButtons) {
        texts.append(text);
        return answer();
    });
}
