// What assistive technology sees of the edit control: our own named text interface, with byte
// offsets for text, caret and selection, and none of the edit engine's own objects.
#include "platform/PlusMemoAccessible.h"
#include "platform/PlusMemo.h"
#include "platform/Utf8.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PlusMemoAccessibleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Memo.setAccessibleName(QStringLiteral("Text of readme.txt"));
        Memo.resize(400, 300);
        Memo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Memo));
    }
    QWidget& Surface() { return *Memo.focusProxy(); }
    QAccessibleInterface* Interface() { return QAccessible::queryAccessibleInterface(&Surface()); }
    QAccessibleTextInterface* TextOf(QAccessibleInterface* object) {
        return object ? object->textInterface() : nullptr;
    }

    TPlusMemo Memo;
};

TEST_F(PlusMemoAccessibleTest, TheShownAndTypedControlIsAnsweredByOurInterface) {
    // Showing, typing and moving the caret are when the toolkit creates and updates the
    // interface; the edit engine's own would count the text's characters at every update.
    Memo.FocusText();
    QTest::keyClicks(&Surface(), "typed");
    QTest::keyClick(&Surface(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&Surface(), Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(Memo.Text(), "typed");
    QAccessibleInterface* object = Interface();
    ASSERT_NE(object, nullptr);
    EXPECT_NE(dynamic_cast<TPlusMemoAccessible*>(object), nullptr)
        << "the edit control is answered by another interface";
    // A second control, made after the first, is answered the same way.
    TPlusMemo second;
    second.show();
    EXPECT_NE(dynamic_cast<TPlusMemoAccessible*>(
                  QAccessible::queryAccessibleInterface(second.focusProxy())),
              nullptr);
}

TEST_F(PlusMemoAccessibleTest, AScreenReaderReadsNameTextCaretAndSelection) {
    Memo.SetText("ab\r\n\x80z end");
    QAccessibleInterface* object = Interface();
    QAccessibleTextInterface* text = TextOf(object);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(object->text(QAccessible::Name), "Text of readme.txt");
    EXPECT_EQ(object->role(), QAccessible::EditableText);
    EXPECT_TRUE(object->state().editable);
    EXPECT_TRUE(object->state().multiLine);
    EXPECT_EQ(text->characterCount(), 10) << "a line break counts two";
    EXPECT_EQ(text->text(2, 6), QString::fromUtf8("\r\n\u20ACz")) << "shown as CP1252";
    Memo.SetCharSet(TCharSet::Utf8); // the same byte is no character of a UTF-8 text
    EXPECT_EQ(text->text(2, 6), QString::fromUtf8("\r\n\uFFFDz"));
    Memo.SetCharSet(TCharSet::Windows1252);

    const struct {
        TMemoPosition Start, Length;
        int Cursor, SelectionStart, SelectionEnd, Selections;
    } cases[] = {
        {5, 0, 5, 0, 0, 0},  // caret only
        {4, 3, 7, 4, 7, 1},  // forward: the caret at the end
        {7, -3, 4, 4, 7, 1}, // backward: the caret at the start
        {0, 10, 10, 0, 10, 1},
    };
    for (const auto& c : cases) {
        Memo.SetSelection(c.Start, c.Length);
        int start = -1, end = -1;
        text->selection(0, &start, &end);
        EXPECT_EQ(text->cursorPosition(), c.Cursor) << c.Start << "," << c.Length;
        EXPECT_EQ(text->selectionCount(), c.Selections) << c.Start << "," << c.Length;
        EXPECT_EQ(start, c.SelectionStart) << c.Start << "," << c.Length;
        EXPECT_EQ(end, c.SelectionEnd) << c.Start << "," << c.Length;
    }

    int lineStart = -1, lineEnd = -1;
    EXPECT_EQ(text->textAtOffset(6, QAccessible::LineBoundary, &lineStart, &lineEnd),
              QString::fromUtf8("\u20ACz end"));
    EXPECT_EQ(lineStart, 4);
    EXPECT_EQ(lineEnd, 10);
    EXPECT_TRUE(text->characterRect(4).isValid());

    // A screen reader may move the caret and select as well.
    text->setSelection(0, 5, 7);
    EXPECT_EQ(Memo.SelStart(), 5);
    EXPECT_EQ(Memo.SelText(), "z ");
    text->setCursorPosition(1);
    EXPECT_EQ(Memo.SelStart(), 1);
    EXPECT_EQ(Memo.SelLength(), 0);

    Memo.SetReadOnly(true);
    EXPECT_FALSE(object->state().editable);
    EXPECT_TRUE(object->state().readOnly);
}

} // namespace

namespace {

// In a UTF-8 text every offset counts characters: a sequence of several bytes is one.
TEST_F(PlusMemoAccessibleTest, OffsetsOfAUtf8TextCountCharacters) {
    // Eleven characters: a, e acute, an emoji, CR, LF, two CJK characters, " end".
    Memo.SetText("a\xC3\xA9\xF0\x9F\x98\x80\r\n\xE6\x97\xA5\xE6\x9C\xAC end");
    Memo.SetCharSet(TCharSet::Utf8);
    QAccessibleTextInterface* text = TextOf(Interface());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 11);
    EXPECT_EQ(text->text(1, 3), QString::fromUtf8("\xC3\xA9\xF0\x9F\x98\x80"));
    int lineStart = -1, lineEnd = -1;
    EXPECT_EQ(text->textAtOffset(6, QAccessible::LineBoundary, &lineStart, &lineEnd),
              QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC end"));
    EXPECT_EQ(lineStart, 5);
    EXPECT_EQ(lineEnd, 11);

    Memo.SetSelection(12, 7); // from after the first CJK character to the end, in bytes
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 11);
    EXPECT_EQ(text->cursorPosition(), 11);

    text->setSelection(0, 1, 3);
    EXPECT_EQ(Memo.SelText(), "\xC3\xA9\xF0\x9F\x98\x80");
    text->setCursorPosition(6);
    EXPECT_EQ(Memo.SelStart(), 12);
    EXPECT_EQ(text->offsetAtPoint(Surface().mapToGlobal(Memo.CharacterRect(12).center())), 6);
    EXPECT_EQ(text->characterRect(6).topLeft(),
              Surface().mapToGlobal(Memo.CharacterRect(12).topLeft()));

    // The count stays right through edits on other lines, stray bytes included.
    Memo.SetSelStart(0);
    Memo.SetSelText("\xE9\xED\xA0\x80 x\r\n");
    const std::string now = Memo.Text();
    for (TMemoPosition position = 0; position <= Memo.CharCount(); ++position)
        ASSERT_EQ(Memo.CharactersBefore(position),
                  Utf8::CountCharacters(std::string_view(now).substr(0, position)))
            << position;
    EXPECT_EQ(Memo.PositionOfCharacter(Memo.CharactersBefore(Memo.CharCount())), Memo.CharCount());
}

} // namespace
