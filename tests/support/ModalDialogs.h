#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Answers the next modal dialog of type T whenever it comes up: `answer`
// gets it and ends it. Unlike a zero timer this also reaches a dialog that
// one command opens after another dialog, so an answer can arm the next one
// before it closes its own dialog. Gives up after `timeoutMs`, leaving the
// dialog to the test's own checks.
template <typename T> void AnswerWhenShown(std::function<void(T *)> answer, int timeoutMs = 10000)
{
    auto *timer = new QTimer(qApp);
    auto left = std::make_shared<int>(timeoutMs / 10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, left, answer = std::move(answer)] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        } else if (--*left <= 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}
