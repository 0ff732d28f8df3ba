// The edit control with UTF-8 texts: the reading a file gets, byte-exact saving after edits,
// typing, the clipboard in both directions, and caret columns that count characters.
#include "platform/PlusMemo.h"
#include "platform/Utf8.h"
#include "tests/platform/ShownMemoTest.h"
#include "tests/support/TestFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <random>
#include <span>

namespace {

// Accents, CJK and an emoji, with CR LF line ends.
const std::string Sample = "Caf\xC3\xA9 cr\xC3\xA8me\r\n"
                           "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n"
                           "smile \xF0\x9F\x98\x80\r\n";

class PlusMemoUtf8Test : public TShownMemoTest {
protected:
    std::string Saved() {
        Memo.SaveToFile(PathOf("saved.txt"), TDurability::NoFlush);
        return ReadBytes(PathOf("saved.txt"));
    }

    // Loads a text of `count` pieces drawn at random, read as UTF-8.
    void LoadRandomPieces(std::span<const char* const> pieces, int count, std::mt19937& random,
                          const std::string& name) {
        std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
        std::string text;
        for (int drawn = 0; drawn < count; ++drawn)
            text += pieces[piece(random)];
        Memo.LoadFromFile(WriteFixture(name, text));
        Memo.SetCharSet(TCharSet::Utf8);
    }
};

TEST_F(PlusMemoUtf8Test, LoadingGivesEachFileTheReadingItsBytesSuggest) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        TCharSet Expected;
    } const cases[] = {
        {"utf8.txt", Sample, TCharSet::Utf8},
        {"ansi.txt", "Caf\xE9 \x80 \xFF\r\n", TCharSet::Windows1252},
        {"ascii.txt", "plain\r\n", TCharSet::Windows1252},
        {"cut.txt", Sample + "\xE6\x97", TCharSet::Utf8},
        {"overlong.txt", Sample + "\xC0\xAF", TCharSet::Windows1252},
        // A sequence across the boundary of the blocks the file is read in.
        {"boundary.txt", std::string((1 << 20) - 1, 'a') + "\xC3\xA9", TCharSet::Utf8},
    };
    for (const auto& test : cases) {
        Memo.LoadFromFile(WriteFixture(test.Name, test.Bytes));
        EXPECT_EQ(Memo.CharSet(), test.Expected) << test.Name;
        EXPECT_EQ(Memo.Text(), test.Bytes) << test.Name;
        EXPECT_EQ(Saved(), test.Bytes) << test.Name;
    }
}

TEST_F(PlusMemoUtf8Test, AnEditedUtf8TextIsSavedByteForByte) {
    Memo.LoadFromFile(WriteFixture("sample.txt", Sample));
    Press(Qt::Key_End, Qt::ControlModifier);
    Type(QString::fromUtf8("Grüße 日本 😀"));
    EXPECT_EQ(Saved(), Sample + "Gr\xC3\xBC\xC3\x9F"
                                "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80");
    EXPECT_TRUE(Memo.Modified());
}

TEST_F(PlusMemoUtf8Test, MalformedBytesStayThroughEditsAroundThem) {
    // Read as UTF-8 for its mark; 0xE9 and the cut-off sequence at the end are no characters.
    const std::string bytes = "\xEF\xBB\xBF"
                              "a\xE9"
                              "b\r\n\xC3\xA9\xE6\x97";
    Memo.LoadFromFile(WriteFixture("bad.txt", bytes));
    ASSERT_EQ(Memo.CharSet(), TCharSet::Utf8.WithMark(TByteOrderMark::Present));
    Memo.SetSelStart(3); // after "b"; the mark is no part of the text
    Type(QStringLiteral("c"));
    Press(Qt::Key_Left);
    Press(Qt::Key_Left);
    Press(Qt::Key_Left); // over "c", "b" and the single byte
    Type(QStringLiteral("["));
    EXPECT_EQ(Saved(), "\xEF\xBB\xBF"
                       "a[\xE9"
                       "bc\r\n\xC3\xA9\xE6\x97");
}

TEST_F(PlusMemoUtf8Test, TypedCharactersFollowTheReading) {
    int losses = 0;
    Memo.OnCharactersLost = [&losses] { ++losses; };
    const QString typed = QString::fromUtf8("é€日");
    Type(typed);
    EXPECT_EQ(Memo.Text(), "\xE9\x80?"); // a Windows-1252 text, as always
    EXPECT_EQ(losses, 1);
    Type(QString::fromUtf8("\xF0\x9F\x98\x80")); // one key, two halves, one "?"
    EXPECT_EQ(Memo.Text(), "\xE9\x80??");
    EXPECT_EQ(losses, 2);
    losses = 1;
    Memo.SetText("");
    Memo.SetCharSet(TCharSet::Utf8);
    Type(typed);
    EXPECT_EQ(Memo.Text(), "\xC3\xA9\xE2\x82\xAC\xE6\x97\xA5");
    EXPECT_EQ(losses, 1) << "nothing lost in a UTF-8 text";
}

TEST_F(PlusMemoUtf8Test, PastingIntoAUtf8TextKeepsEveryCharacter) {
    int losses = 0;
    Memo.OnCharactersLost = [&losses] { ++losses; };
    Memo.LoadFromFile(WriteFixture("sample.txt", Sample));
    QApplication::clipboard()->setText(QString::fromUtf8("Grüße 日本 😀"));
    Press(Qt::Key_End, Qt::ControlModifier);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Saved(), Sample + "Gr\xC3\xBC\xC3\x9F"
                                "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80");

    EXPECT_EQ(losses, 0) << "a UTF-8 text loses nothing";

    // The same paste into a Windows-1252 text keeps what that character set has, and says so.
    Memo.SetText("");
    Memo.SetCharSet(TCharSet::Windows1252);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(Memo.Text(), "Gr\xFC\xDF"
                           "e ?? ?"); // one "?" per character, the emoji too
}

TEST_F(PlusMemoUtf8Test, CopyingGivesOtherProgramsUnicodeAndTheEditorItsBytes) {
    Memo.SetCharSet(TCharSet::Utf8);
    Memo.SetText("\xE6\x97\xA5\xE9!");
    Memo.SelectAll();
    Press(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->text(), QString::fromUtf8("日\xEF\xBF\xBD!"));
    Memo.SetSelStart(Memo.CharCount());
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Memo.Text(), "\xE6\x97\xA5\xE9!\xE6\x97\xA5\xE9!"); // the lone byte came back

    // Once another program has put other text there, that text is what is pasted.
    QApplication::clipboard()->setText(QStringLiteral("other"));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Memo.Text().substr(Memo.Text().size() - 5), "other");
}

TEST_F(PlusMemoUtf8Test, TheCaretColumnCountsCharacters) {
    Memo.LoadFromFile(WriteFixture("sample.txt", Sample));
    Memo.SetSelStart(Memo.LineStart(1) + 6); // behind 日本
    EXPECT_EQ(Memo.CaretLine(), 1);
    EXPECT_EQ(Memo.CaretColumn(), 2);
    EXPECT_EQ(Memo.DisplayCaretColumn(), 2);
    Memo.SetCharSet(TCharSet::Windows1252); // the same bytes, one character each
    EXPECT_EQ(Memo.CaretColumn(), 6);
    EXPECT_EQ(Memo.DisplayCaretColumn(), 6);
}

TEST_F(PlusMemoUtf8Test, SwitchingTheReadingKeepsEveryByteAndTheHistory) {
    Memo.LoadFromFile(WriteFixture("sample.txt", Sample));
    Memo.SetSelection(2, 5);
    Type(QStringLiteral("x"));
    for (const TCharSet charSet : {TCharSet::Windows1252, TCharSet::Utf8}) {
        Memo.SetCharSet(charSet);
        EXPECT_EQ(Memo.Text(), "Cax" + Sample.substr(7));
        EXPECT_TRUE(Memo.Modified());
        EXPECT_TRUE(Memo.CanUndo());
    }
    Memo.Undo();
    EXPECT_EQ(Memo.Text(), Sample);
}

TEST_F(PlusMemoUtf8Test, LongUtf8Lines) {
    Memo.hide();
    const std::string piece = "\xC3\xA9\xE6\x97\xA5 abc "; // ten bytes, seven characters
    // Twenty megabytes in one line: read as UTF-8 and saved unchanged. (Moving the caret in a
    // line this long makes the view lay out the whole line, seconds in either reading.)
    std::string huge;
    huge.reserve(20 << 20);
    while (huge.size() < (20u << 20))
        huge += piece;
    Memo.LoadFromFile(WriteFixture("huge.txt", huge));
    EXPECT_EQ(Memo.CharSet(), TCharSet::Utf8);
    EXPECT_EQ(Memo.LineCount(), 1);
    EXPECT_EQ(Saved(), huge);

    // The caret column at the end of a long line counts its characters.
    std::string line;
    for (int count = 0; count < 20000; ++count)
        line += piece;
    Memo.LoadFromFile(WriteFixture("long.txt", line));
    Memo.SetSelStart(Memo.CharCount());
    Memo.SetSelText("\xC3\xBC");
    EXPECT_EQ(Memo.CaretColumn(), 20000 * 7 + 1);
    EXPECT_EQ(Saved(), line + "\xC3\xBC");
}

// A line of megabytes is laid out in short pieces: opening it in a shown control, going to its
// end and typing there take a fraction of a second each (a whole unbroken layout takes seconds),
// and edits anywhere in it keep every byte.
TEST_F(PlusMemoUtf8Test, AMegabyteLineIsShownTypedAndSavedQuickly) {
    const std::string words[] = {"caf\xC3\xA9 ", "\xE6\x97\xA5\xE6\x9C\xAC ", "editor ", "line ",
                                 "na\xC3\xAFve "};
    std::string line;
    for (std::size_t index = 0; line.size() < (5u << 20); ++index)
        line += words[index * 7 % 5];
    const std::string file = WriteFixture("one-line.txt", line);
    const auto seconds = [](const std::function<void()>& work) {
        QElapsedTimer timer;
        timer.start();
        work();
        return static_cast<double>(timer.nsecsElapsed()) / 1e9;
    };
    EXPECT_LT(seconds([&] {
                  Memo.LoadFromFile(file);
                  Memo.repaint();
              }),
              1.5)
        << "opening";
    EXPECT_LT(seconds([&] {
                  Press(Qt::Key_End);
                  Memo.repaint();
              }),
              1.5)
        << "End";
    EXPECT_EQ(Memo.SelStart(), Memo.CharCount());
    EXPECT_LT(seconds([&] {
                  Type("x");
                  Memo.repaint();
              }),
              1.5)
        << "a key at the end";
    Press(Qt::Key_Home);
    Type(QString::fromUtf8("\xC3\xBC"));
    std::string expected = "\xC3\xBC" + line + "x";
    const std::size_t middle = expected.find(' ', expected.size() / 2) + 1;
    Memo.SetSelStart(static_cast<TMemoPosition>(middle));
    Type("mid ");
    expected.insert(middle, "mid ");
    EXPECT_EQ(Saved(), expected);
}

} // namespace

namespace {

// The character count kept up with each change equals a count of the whole text, also where a
// change joins stray bytes into a sequence or parts one, across lines, by undo and redo.
TEST_F(PlusMemoUtf8Test, TheCharacterCountFollowsEveryChange) {
    Memo.LoadFromFile(WriteFixture("count.txt", Sample + "stray \xC3 and \xE6\x97\r\nend"));
    Memo.SetCharSet(TCharSet::Utf8); // stray bytes make it Windows-1252 by its bytes
    const auto check = [this](const char* step) {
        EXPECT_EQ(Memo.CharacterCount(), Utf8::CountCharacters(Memo.Text())) << step;
    };
    check("loaded");
    const TMemoPosition stray = static_cast<TMemoPosition>(Memo.Text().find("\xC3 and"));
    Memo.ReplaceRange(stray + 1, stray + 1, "\xA9"); // joins the stray lead byte into "é"
    check("joined");
    Memo.ReplaceRange(stray + 1, stray + 2, ""); // parts it again
    check("parted");
    Memo.ReplaceRange(1, 5, "x\r\ny\r\n\xE2\x82"); // across lines, leaving a cut sequence
    check("across lines");
    Memo.Undo();
    check("undo");
    Memo.Redo();
    check("redo");
    Press(Qt::Key_End, Qt::ControlModifier);
    Type(QString::fromUtf8("\xC3\xBC\xF0\x9F\x98\x80"));
    Press(Qt::Key_Backspace);
    check("typed");
    Memo.BeginUpdate();
    Memo.ReplaceRange(0, 3, "\xE6\x97\xA5");
    check("during a bulk change");
    Memo.EndUpdate();
    Memo.ReplaceRange(0, 0, "\xC3");
    check("after the bulk change");
    Memo.SetCharSet(TCharSet::Windows1252);
    EXPECT_EQ(Memo.CharacterCount(), Memo.CharCount());
}

// Edits at random places of a text thick with stray bytes and cut sequences (and runs of
// continuation bytes longer than any sequence) keep the count equal to a count of the whole.
TEST_F(PlusMemoUtf8Test, TheCharacterCountFollowsEditsAmongStrayBytes) {
    const char* const pieces[] = {"a",
                                  "\xC3\xA9",
                                  "\xE6\x97\xA5",
                                  "\xF0\x9F\x98\x80",
                                  "\x80",
                                  "\xBF\xBF\xBF\xBF\xBF",
                                  "\xC3",
                                  "\xE6\x97",
                                  "\r\n",
                                  " "};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    LoadRandomPieces(pieces, 200, random, "stray.txt");
    ASSERT_EQ(Memo.CharacterCount(), Utf8::CountCharacters(Memo.Text()));
    for (int round = 0; round < 300; ++round) {
        const auto length = Memo.CharCount();
        const auto start = std::uniform_int_distribution<TMemoPosition>(0, length)(random);
        const auto end = std::min<TMemoPosition>(
            length, start + std::uniform_int_distribution<TMemoPosition>(0, 6)(random));
        // Pieces may also land between the two bytes of a line break.
        const std::string inserted = round % 3 == 0 ? "" : pieces[piece(random)];
        Memo.ReplaceRange(start, end, inserted);
        ASSERT_EQ(Memo.CharacterCount(), Utf8::CountCharacters(Memo.Text()))
            << "round " << round << " at " << start << "-" << end;
    }
}

// The caret's column counts the characters before it on its line, through edits before, at and
// after the caret and caret moves, among stray bytes.
TEST_F(PlusMemoUtf8Test, TheCaretColumnFollowsEditsAndMoves) {
    const char* const pieces[] = {"a",    "\xC3\xA9", "\xE6\x97\xA5", "\x80\x80\x80\x80\x80",
                                  "\xC3", "\xE6\x97", "\r\n",         " "};
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    LoadRandomPieces(pieces, 120, random, "column.txt");
    for (int round = 0; round < 300; ++round) {
        const auto length = Memo.CharCount();
        const auto place = std::uniform_int_distribution<TMemoPosition>(0, length)(random);
        const auto caretBefore = Memo.SelStart() + Memo.SelLength();
        switch (round % 5) {
        case 0: // a caret move
            Memo.SetSelStart(place);
            break;
        case 1: // typing at the caret
            Memo.SetSelText(pieces[piece(random)]);
            break;
        case 2: { // an edit just before the caret, where a count may have stopped
            const auto start = std::max<TMemoPosition>(
                0, caretBefore - std::uniform_int_distribution<TMemoPosition>(0, 4)(random));
            Memo.ReplaceRange(start, std::min<TMemoPosition>(caretBefore, start + round % 2),
                              pieces[piece(random)]);
            break;
        }
        default: // an edit somewhere, the caret staying where it was or moving with it
            Memo.ReplaceRange(place, std::min<TMemoPosition>(length, place + 2),
                              pieces[piece(random)]);
            break;
        }
        const std::string now = Memo.Text();
        const auto caret = static_cast<std::size_t>(Memo.SelStart() + Memo.SelLength());
        // A lone CR that an edit leaves ends a line as well.
        const auto lineStart = static_cast<std::size_t>(
            Memo.LineStart(Memo.LineAt(static_cast<TMemoPosition>(caret))));
        ASSERT_EQ(Memo.DisplayCaretColumn(),
                  Utf8::CountCharacters(std::string_view(now).substr(lineStart, caret - lineStart)))
            << "round " << round;
    }
}

} // namespace
