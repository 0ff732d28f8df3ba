// Alt with a digit: the key that picks a tab from anywhere in the window.
#pragma once

#include <QKeyEvent>

// Alt (without Ctrl) and one of the digits 0..9; Alt+1 picks the first tab, Alt+0 the tenth.
inline bool IsAltDigit(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) &&
           key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9;
}
