// Steps of the message dialog tests that act while a dialog's modal loop runs.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <utility>

// Runs `action` inside the modal loop that the next Execute starts.
inline void WhenModal(std::function<void()> action) {
    QTimer::singleShot(0, std::move(action));
}

inline void PressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}
