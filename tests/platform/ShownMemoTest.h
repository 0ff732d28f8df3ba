// A fixture with a shown, focused edit control and keys sent to it as a user types them.
#pragma once

#include "platform/PlusMemo.h"
#include "tests/support/TestFolder.h"

#include <QApplication>
#include <QString>
#include <QTest>

class TShownMemoTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        Memo.resize(400, 200);
        Memo.show();
        QApplication::processEvents();
        Memo.FocusText();
    }
    // Keys as the user types them, into the focused text: one key event per character, with
    // that character as its text (as a keyboard layout or compose sequence delivers it).
    static void Type(const QString& text) {
        for (const char32_t character : text.toUcs4()) {
            const QString one = QString::fromUcs4(&character, 1);
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, one,
                                Qt::NoModifier);
        }
        QApplication::processEvents();
    }
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    }

    TPlusMemo Memo;
};
