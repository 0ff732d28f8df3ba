// The edit control: byte-exact loading and saving, CR LF positions, signed selections, lines.
#include "platform/PlusMemo.h"
#include "platform/Errors.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/TestFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <malloc.h>

namespace {

using namespace std::string_literals;

// googletest builds a new fixture object for each test, so no test sees text, settings or handlers
// that another one left in Memo. Memo is a widget, so the QApplication has to exist before a
// fixture is constructed. It is also destroyed after a test's local variables, so a handler that
// captures locals must not be called once the test body has ended.
class PlusMemoTest : public TTestFolder {
protected:
    TPlusMemo Memo;
};

// CR and LF are left out of the loop because a lone one would be made CR LF on loading, and the
// text would then differ from the file. They appear only as pairs in the tail, which gives 254 + 7
// = 261 bytes, the first of them a NUL.
std::string AllByteValues() {
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        if (value != '\r' && value != '\n')
            bytes += static_cast<char>(value);
    return bytes + "\r\nend\r\n";
}

TEST_F(PlusMemoTest, EveryByteValueSurvivesLoadAndSave) {
    const std::string bytes = AllByteValues();
    Memo.LoadFromFile(WriteFixture("all.bin", bytes));
    // Positions count bytes here, so 261 is expected. A load that stopped at the leading NUL would
    // give 0.
    EXPECT_EQ(Memo.CharCount(), static_cast<TMemoPosition>(bytes.size()));
    EXPECT_EQ(Memo.Text(), bytes);
    EXPECT_FALSE(Memo.Modified());
    Memo.SaveToFile(PathOf("copy.bin"), TDurability::NoFlush);
    EXPECT_EQ(ReadBytes(PathOf("copy.bin")), bytes);
}

TEST_F(PlusMemoTest, LoneLineBreaksBecomeCrLf) {
    struct TCase {
        std::string File;
        std::string Text;
    };
    // In the third case the first CR is not followed by LF and becomes a break of its own, then CR
    // LF stays as it is. At the end LF CR is two breaks and not a reversed pair, so "\n\r" grows
    // from two bytes to four.
    const TCase cases[] = {
        {"a\nb", "a\r\nb"}, {"a\rb", "a\r\nb"},   {"a\r\r\nb\n\r", "a\r\n\r\nb\r\n\r\n"},
        {"\n", "\r\n"},     {"end\r", "end\r\n"}, {"", ""},
    };
    for (const auto& testCase : cases) {
        // The control and the file name are reused, so each load must also replace the text of the
        // case before. The empty file comes last and has to leave nothing of "end".
        Memo.LoadFromFile(WriteFixture("breaks.txt", testCase.File));
        EXPECT_EQ(Memo.Text(), testCase.Text) << testCase.File;
    }
}

// The text's own copy holds the text whatever place of it changed last (the control writes it
// from both sides of the place it was changed at), with every break made CR LF.
TEST_F(PlusMemoTest, TheOwnCopyIsTheTextWhereverItChangedLast) {
    struct TCase {
        const char* Name;
        TMemoPosition At; // -1: no change
        std::string Inserted;
        std::string Copy;
    };
    // The positions used below: "one" is 0 to 2, CR 3, LF 4, "two" 5 to 7, CR 8, LF 9, "three" 10
    // to 14, and the end is 15.
    const std::string text = "one\r\ntwo\r\nthree";
    // At position 4 the "x" parts a CR from its LF. Both are then lone breaks and each is written
    // as CR LF, so the copy is two bytes longer than the text with its "x".
    const TCase cases[] = {
        {"unchanged", -1, "", text},
        {"at the start", 0, "x", "x" + text},
        {"in a line", 5, "x", "one\r\nxtwo\r\nthree"},
        {"at the end", 15, "x", text + "x"},
        {"a break typed", 5, "\r\n", "one\r\n\r\ntwo\r\nthree"},
        {"between CR and LF", 4, "x", "one\r\nx\r\ntwo\r\nthree"},
        {"everything deleted", 0, "", ""},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        Memo.LoadFromFile(WriteFixture("text.txt", text));
        // An empty expected copy also marks the case that deletes: its range runs from 0 to the
        // end of the text. In the other cases start and end are equal, so the call only inserts.
        if (testCase.At >= 0)
            Memo.ReplaceRange(testCase.At, testCase.Copy.empty() ? Memo.CharCount() : testCase.At,
                              testCase.Inserted);
        Memo.SaveCopy(PathOf("copy.txt"));
        EXPECT_EQ(ReadBytes(PathOf("copy.txt")), testCase.Copy);
    }
}

// A kept text comes back as it was, alone and without undo, while the control showed others
// meanwhile; the handle is used up.
TEST_F(PlusMemoTest, AKeptTextComesBackWithoutItsUndo) {
    Memo.LoadFromFile(WriteFixture("kept.txt", "kept\r\ntext"));
    Memo.ReplaceRange(0, 0, "a ");
    TKeptDocument kept = Memo.KeepDocument();
    ASSERT_TRUE(kept);
    // The text is 10 bytes with its CR LF and 2 more for "a ", so the size must cover at least
    // these 12.
    EXPECT_GE(kept.Size(), 12u);
    Memo.LoadFromFile(WriteFixture("other.txt", "other"));
    Memo.ReplaceRange(0, 0, "b ");
    EXPECT_EQ(Memo.Text(), "b other");
    // Read after the edits to the other text, so that the later comparison shows the growth caused
    // by the restore alone.
    const std::uint64_t changes = Memo.ChangeCount();
    ASSERT_TRUE(Memo.RestoreDocument(kept));
    EXPECT_FALSE(kept);
    EXPECT_GT(Memo.ChangeCount(), changes);
    EXPECT_EQ(Memo.Text(), "a kept\r\ntext");
    EXPECT_EQ(Memo.LineCount(), 2);
    EXPECT_FALSE(Memo.CanUndo());
    EXPECT_FALSE(Memo.Modified());
    EXPECT_EQ(Memo.SelStart(), 0);
    // The first restore emptied the handle. A second one must report false and leave the shown
    // text as it is, which the next check confirms.
    EXPECT_FALSE(Memo.RestoreDocument(kept)) << "an empty handle";
    EXPECT_EQ(Memo.Text(), "a kept\r\ntext");
    // Undo has to work again for edits made after the restore, and to stop at the restored text:
    // it brings back "a kept" and not the "kept" from before the first edit.
    Memo.ReplaceRange(0, 1, "A");
    EXPECT_EQ(Memo.Text(), "A kept\r\ntext");
    Memo.Undo();
    EXPECT_EQ(Memo.Text(), "a kept\r\ntext");
}

// What a kept text counts against the budget is about the memory the control holds for it: a
// text of a few bytes holds the room of a whole buffer, a text of a megabyte about its bytes.
TEST_F(PlusMemoTest, AKeptTextCountsWhatTheControlHoldsForIt) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator holds memory of its own";
#endif
    // The allocator serves large blocks by mapping them separately, and these are counted in
    // hblkhd and not in uordblks. Without the sum the megabyte texts could be missed.
    const auto heap = [] {
        const struct mallinfo2 info = ::mallinfo2();
        return static_cast<double>(info.uordblks + info.hblkhd);
    };
    struct TCase {
        const char* Name;
        std::string Text;
        int Texts;
    };
    std::string lines;
    // A line is 50 bytes, so the loop ends after 20,000 lines at exactly 1,000,000 bytes.
    while (lines.size() < 1000000)
        lines += "a line of the text at fifty bytes with its break\r\n";
    const TCase cases[] = {
        {"a few bytes", "few", 200},
        {"a header's size", std::string(30000, 'h'), 100},
        {"a megabyte of lines", lines, 20},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        const std::string name = WriteFixture("kept.txt", testCase.Text);
        std::vector<TKeptDocument> kept;
        // One load before the first reading of the heap puts what the control sets up for itself
        // into the baseline, so it is not taken for the cost of a kept text.
        Memo.LoadFromFile(name);
        const double before = heap();
        double counted = 0;
        // Many copies are kept so that the sum stands out from the small allocations around it.
        // The handles stay in the vector until both readings are done, because destroying one
        // earlier would lower the second reading.
        for (int index = 0; index < testCase.Texts; ++index) {
            Memo.LoadFromFile(name);
            kept.push_back(Memo.KeepDocument());
            counted += static_cast<double>(kept.back().Size());
        }
        Memo.Clear();
        const double held = heap() - before;
        // The count may be off within a band and need not be exact: for 20 MB held it must lie
        // between 16 and 30 MB.
        EXPECT_GT(counted, 0.8 * held);
        EXPECT_LT(counted, 1.5 * held);
    }
}

TEST_F(PlusMemoTest, LineBreakCountsTwoInPositions) {
    Memo.SetText("ab\r\ncd");
    EXPECT_EQ(Memo.CharCount(), 6);
    Memo.SetSelection(4, 2);
    EXPECT_EQ(Memo.SelText(), "cd");
    EXPECT_EQ(Memo.CaretLine(), 1);
    EXPECT_EQ(Memo.CaretColumn(), 2);
    EXPECT_EQ(Memo.LineCount(), 2);
    EXPECT_EQ(Memo.Line(0), "ab");
    EXPECT_EQ(Memo.Line(1), "cd");
}

TEST_F(PlusMemoTest, SelectionLengthIsSignedAndClamped) {
    Memo.SetText("0123456789");
    // A negative length selects backwards from the start: 7 and -3 cover positions 4 to 6.
    // SelStart stays 7, the end where the selection began, and is not the lower of the two
    // positions.
    Memo.SetSelection(7, -3);
    EXPECT_EQ(Memo.SelStart(), 7);
    EXPECT_EQ(Memo.SelLength(), -3);
    EXPECT_EQ(Memo.SelText(), "456");

    // The end is cut to the text: 8 + 100 becomes 10, which leaves a length of 2.
    Memo.SetSelection(8, 100);
    EXPECT_EQ(Memo.SelStart(), 8);
    EXPECT_EQ(Memo.SelLength(), 2);

    // The start is clamped before the length is applied. Otherwise -4 + 2 would end before the
    // text and select nothing.
    Memo.SetSelection(-4, 2);
    EXPECT_EQ(Memo.SelStart(), 0);
    EXPECT_EQ(Memo.SelLength(), 2);

    Memo.SetSelStart(50);
    EXPECT_EQ(Memo.SelStart(), 10);
    EXPECT_EQ(Memo.SelLength(), 0);
}

TEST_F(PlusMemoTest, ReplacingTheSelectionKeepsEmbeddedNulAndNormalisesBreaks) {
    Memo.SetText("one two");
    Memo.SetSelection(4, 3);
    // The length is given because the constructor from a plain C string would stop at the NUL. The
    // five bytes become six when the LF is made CR LF, so the text is 4 + 6 = 10 bytes long and
    // the caret ends at 10.
    Memo.SetSelText(std::string("t\0o\nx", 5));
    EXPECT_EQ(Memo.Text(), std::string("one t\0o\r\nx", 10));
    EXPECT_EQ(Memo.SelStart(), 10);
    EXPECT_TRUE(Memo.Modified());
    // Replacing the selection takes away "two" and puts in the new text, yet a single Undo has to
    // revert both.
    Memo.Undo();
    EXPECT_EQ(Memo.Text(), "one two");
    EXPECT_TRUE(Memo.CanRedo());
}

TEST_F(PlusMemoTest, SetLineReplacesOneLineAndRejectsBadIndex) {
    Memo.SetText("a\r\nb\r\nc");
    Memo.SetLine(1, "middle");
    EXPECT_EQ(Memo.Text(), "a\r\nmiddle\r\nc");
    // Three lines have the indexes 0 to 2, so 3 is the first one past the end. Line indexes are
    // rejected with an exception, while positions are clamped.
    EXPECT_THROW(Memo.SetLine(3, "x"), EListError);
    EXPECT_THROW(Memo.Line(-1), EListError);
}

TEST_F(PlusMemoTest, ModifiedFlagFollowsEditsAndCanBeSetAndCleared) {
    Memo.LoadFromFile(WriteFixture("m.txt", "text"));
    EXPECT_FALSE(Memo.Modified());
    Memo.SetSelStart(4);
    Memo.SetSelText("!");
    EXPECT_TRUE(Memo.Modified());
    Memo.SetModified(false);
    EXPECT_FALSE(Memo.Modified());
    // The flag can be raised without an edit, so it is not derived from the undo history alone.
    Memo.SetModified(true);
    EXPECT_TRUE(Memo.Modified());
}

TEST_F(PlusMemoTest, LoadingAFileThatCannotBeReadRaisesAndLeavesTheControlEmpty) {
    // The old text must be gone after the first failed load, which shows that a failure empties
    // the control and does not keep what was there. For the second name the control starts out
    // empty.
    Memo.SetText("old");
    for (const std::string& name : {PathOf("missing.txt"), Root}) {
        try {
            Memo.LoadFromFile(name);
            ADD_FAILURE() << "no error for " << name;
        } catch (const EFileError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file " + name);
        }
        EXPECT_EQ(Memo.CharCount(), 0);
    }
}

// Under a memory limit, the control either refuses the room for the text or, for a file whose
// lone LFs make the text grow beyond the room, runs out half-way. Neither may leave a text cut
// short: the load fails with the reason and the control is empty and unmodified. Each case runs
// in a process of its own, which the limit cannot outlive.
TEST_F(PlusMemoTest, ALoadThatRunsOutOfMemoryFailsAndLeavesNoPartOfTheText) {
    if (!MemoryLimitsTestable)
        GTEST_SKIP() << "memory limits under a sanitizer";
    // In this style the child runs the test program anew up to the death test, and does not go on
    // from a fork of a process that may have threads. The statements before EXPECT_EXIT, the
    // writing of the file among them, therefore run again in each child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct TCase {
        const char* Name;
        std::string Line;
        std::uint64_t Lines;
        std::uint64_t Room; // address space allowed beyond what is in use
    };
    // The first file is 60 MB against 16 MiB of room. The second is 48 MB and fits into 80 MiB,
    // but each of its 16 million lone LFs adds a byte, so the text grows to 64 MB while it is
    // loaded.
    const TCase cases[] = {
        {"no room at all", "x\r\n", 20'000'000, 16 << 20},
        {"room for the file, not for the grown text", "ab\n", 16'000'000, 80 << 20},
    };
    // These are the exit codes of the child process, the way its result reaches the parent. Only 0
    // passes.
    enum { NoPartOfIt = 0, TextShown = 1, OtherError = 2, WrongMessage = 3 };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        std::string content;
        content.reserve(testCase.Line.size() * testCase.Lines);
        for (std::uint64_t line = 0; line < testCase.Lines; ++line)
            content += testCase.Line;
        const std::string name = WriteFixture("big.txt", content);
        content = std::string();
        const auto loadUnderTheLimit = [&] {
            Memo.SetText("old");
            LimitAddressSpaceGrowth(testCase.Room);
            // This is what remains if the load returns without an exception, so a load that
            // succeeds under the limit counts as a failed case.
            int outcome = TextShown;
            try {
                Memo.LoadFromFile(name);
            } catch (const EFileError& error) {
                outcome = std::string(error.what()) == "Cannot open file " + name +
                                                           ": not enough memory to hold the text"
                              ? NoPartOfIt
                              : WrongMessage;
            } catch (...) {
                outcome = OtherError;
            }
            // The right message is not enough: text left in the control or a set Modified flag
            // turns the outcome into a failure.
            if (outcome == NoPartOfIt && (Memo.CharCount() != 0 || Memo.Modified()))
                outcome = TextShown;
            // _Exit ends the child without destructors or exit handlers, which would otherwise run
            // while memory is still limited. EXPECT_EXIT also needs a statement that does not
            // return.
            std::_Exit(outcome);
        };
        EXPECT_EXIT(loadUnderTheLimit(), testing::ExitedWithCode(NoPartOfIt), "");
    }
}

// The room for a large text takes a while to make; meanwhile the load's watch is told that no
// byte has been read yet, and can stop the load there.
TEST_F(PlusMemoTest, ALargeLoadTellsItsWatchWhileItsRoomIsMade) {
    const std::string name = PathOf("large.txt");
    WriteFixture("large.txt", "");
    // Extending the empty file fills it with zero bytes, so 160 MiB need not be built in memory
    // first. It holds no line breaks, and the character count must equal the file size.
    std::filesystem::resize_file(name, 160u << 20);
    std::vector<std::uint64_t> reads;
    Memo.LoadWatch.Read = [&reads](std::uint64_t bytesRead) {
        reads.push_back(bytesRead);
        return true;
    };
    Memo.LoadFromFile(name);
    EXPECT_EQ(Memo.CharCount(), TMemoPosition{160} << 20);
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.front(), 0u);
    EXPECT_EQ(reads.back(), 160u << 20);

    Memo.SetText("old");
    int told = 0;
    // Refusing while the count is still 0 stops the load before a byte is read. If the watch were
    // first told after some reading, the load would go through and no EAbort would come.
    Memo.LoadWatch.Read = [&told](std::uint64_t bytesRead) {
        ++told;
        return bytesRead != 0;
    };
    EXPECT_THROW(Memo.LoadFromFile(name), EAbort);
    EXPECT_GE(told, 1);
    EXPECT_EQ(Memo.CharCount(), 0);
}

TEST_F(PlusMemoTest, LoadingClearsUndoHistory) {
    Memo.SetText("typed");
    Memo.LoadFromFile(WriteFixture("u.txt", "loaded"));
    EXPECT_FALSE(Memo.CanUndo());
    EXPECT_EQ(Memo.Text(), "loaded");
}

TEST_F(PlusMemoTest, OnChangeFiresForEditsNotForLoading) {
    int changes = 0;
    Memo.OnChange = [&changes] { ++changes; };
    Memo.LoadFromFile(WriteFixture("c.txt", "abc"));
    EXPECT_EQ(changes, 0);
    // The same handler has to fire for an edit, which shows that the silence during the load did
    // not come from a handler that was lost.
    Memo.SetSelText("x");
    EXPECT_GT(changes, 0);
}

TEST_F(PlusMemoTest, TypingReportsTheChangeAndTheCaretMove) {
    int changes = 0;
    int moves = 0;
    Memo.OnChange = [&changes] { ++changes; };
    Memo.resize(300, 200);
    Memo.show();
    QApplication::processEvents();
    // Set only after the window is shown and its events are handled, so that moves counts what the
    // typing causes and not what showing the control does.
    Memo.OnSelMove = [&moves] { ++moves; };
    Memo.FocusText();
    // The keys go to whichever widget holds the focus after FocusText, as real key presses would,
    // and not to Memo itself.
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    QApplication::processEvents();
    EXPECT_EQ(Memo.Text(), "abc");
    EXPECT_EQ(changes, 3);
    EXPECT_GT(moves, 0);
    EXPECT_EQ(Memo.CaretColumn(), 3);
}

TEST_F(PlusMemoTest, WrappedRowsCountAsLinesOnlyWithWordWrap) {
    Memo.resize(200, 200);
    Memo.show();
    std::string longLine;
    for (int word = 0; word < 40; ++word)
        longLine += "word ";
    Memo.SetText("first\r\n" + longLine);
    Memo.SetSelStart(Memo.CharCount());
    Memo.SetWordWrap(false);
    QApplication::processEvents();
    EXPECT_EQ(Memo.DisplayCaretLine(), 1);
    EXPECT_EQ(Memo.DisplayCaretColumn(), 200);

    Memo.SetWordWrap(true);
    QApplication::processEvents();
    // Wrapped, the long line takes several rows and the caret is on the last of them, so the
    // displayed line grows and the displayed column shrinks. CaretLine and CaretColumn go by the
    // breaks in the text and must not change.
    EXPECT_GT(Memo.DisplayCaretLine(), 2);
    EXPECT_LT(Memo.DisplayCaretColumn(), 200);
    EXPECT_EQ(Memo.CaretLine(), 1);
    EXPECT_EQ(Memo.CaretColumn(), 200);
}

TEST_F(PlusMemoTest, HugeTextsStayUnwrappedWhateverTheOption) {
    Memo.SetWordWrap(true);
    Memo.LoadFromFile(WriteFixture("small.txt", "short text"));
    EXPECT_TRUE(Memo.Wrapping());
    // One byte over the limit is enough to switch wrapping off. WordWrap keeps the user's choice
    // while Wrapping tells what is in effect, and this is why a small text wraps again without the
    // option being set anew.
    Memo.LoadFromFile(WriteFixture("huge.txt", std::string(TPlusMemo::WrapLimit + 1, 'x')));
    EXPECT_FALSE(Memo.Wrapping());
    EXPECT_TRUE(Memo.WordWrap());
    Memo.SetText("small again");
    EXPECT_TRUE(Memo.Wrapping());
    Memo.SetWordWrap(false);
    EXPECT_FALSE(Memo.Wrapping());
}

TEST_F(PlusMemoTest, SeparatorsEndWordsForWordWiseMoves) {
    Memo.SetSeparators(" ,.:;");
    EXPECT_EQ(Memo.Separators(), " ,.:;");
    Memo.SetText("ab-cd,ef");
    Memo.SetSelStart(0);
    Memo.FocusText();
    Memo.show();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Memo.SelStart(), 5); // "-" belongs to the word, "," ends it
}

TEST_F(PlusMemoTest, EscapeReachesTheWindowAroundTheControl) {
    QDialog dialog;
    // The dialog is the parent and deletes the control, so there is no delete here.
    auto* memo = new TPlusMemo(&dialog);
    memo->SetText("text");
    dialog.show();
    memo->FocusText();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // A dialog's result is Rejected from the start, so it is the closed window that tells whether
    // Escape arrived.
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PlusMemoTest, EveryEditingCommandReportsItsChangeAtOnce) {
    Memo.SetText("some text");
    int changes = 0;
    Memo.OnChange = [&changes] { ++changes; };
    // The order matters: the cut puts "some" on the clipboard and makes the undo step, undo and
    // redo work on that step, and paste uses the clipboard the cut has filled.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"cut",
         [this] {
             Memo.SetSelection(0, 4);
             Memo.CutToClipboard();
         }},
        {"undo", [this] { Memo.Undo(); }},
        {"redo", [this] { Memo.Redo(); }},
        {"paste", [this] { Memo.PasteFromClipboard(); }},
        {"delete",
         [this] {
             Memo.SelectAll();
             Memo.ClearSelection();
         }},
        {"line",
         [this] {
             Memo.SetText("a\r\nb");
             Memo.SetLine(1, "c");
         }},
    };
    for (const auto& [name, command] : commands) {
        // No events are processed between the command and the check, so a change that is reported
        // later through the event loop would fail here.
        changes = 0;
        command();
        EXPECT_GT(changes, 0) << name;
    }
    Memo.SelectAll();
    changes = 0;
    Memo.CopyToClipboard();
    EXPECT_EQ(changes, 0);
}

TEST_F(PlusMemoTest, BulkChangesReportOnceAtTheEnd) {
    Memo.SetText("a b c d");
    int changes = 0;
    Memo.OnChange = [&changes] { ++changes; };
    Memo.BeginUpdate();
    // Updates nest: the inner EndUpdate must stay silent, and only the one that matches the first
    // BeginUpdate reports.
    Memo.BeginUpdate();
    // Going from the end to the start keeps the remaining positions valid. Each replacement makes
    // the text one byte longer, so after changing 0 first, the "b" would be at 3 and no longer at
    // 2.
    for (const TMemoPosition at : {6, 4, 2, 0}) {
        Memo.SetSelection(at, 1);
        Memo.SetSelText("XY");
    }
    Memo.EndUpdate();
    EXPECT_EQ(changes, 0);
    Memo.EndUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Memo.Text(), "XY XY XY XY");
    Memo.SetSelText("!");
    EXPECT_EQ(changes, 2); // single changes report again
    // A bulk change in which nothing was edited must not report, so the count stays at 2.
    Memo.BeginUpdate();
    Memo.EndUpdate();
    EXPECT_EQ(changes, 2);
}

// The edits OnEdit tells, applied to a copy of the text they started from.
struct TEditFollower {
    explicit TEditFollower(TPlusMemo& memo) : Text(memo.Text()) {
        memo.OnEdit = [this](TMemoPosition position, TMemoPosition removed,
                             std::string_view inserted) {
            ++Edits;
            // A single call tells either a removal or an insertion, so a replacement arrives as
            // two calls. A failed assertion leaves only the handler, and the copy then stays
            // behind the control's text until the test compares them.
            ASSERT_TRUE(removed == 0 || inserted.empty());
            // Each position refers to the text as the edits told before have left it, which is why
            // the calls must be applied one by one and in order.
            ASSERT_LE(static_cast<std::size_t>(position + removed), Text.size());
            Text.replace(static_cast<std::size_t>(position), static_cast<std::size_t>(removed),
                         inserted);
        };
    }
    std::string Text;
    int Edits = 0;
};

TEST_F(PlusMemoTest, TheEditsToldGiveTheTextAfterEveryKindOfChange) {
    Memo.resize(300, 200);
    Memo.show();
    QApplication::processEvents();
    Memo.FocusText();
    Memo.SetText("first line\r\nsecond line\r\n");
    TEditFollower follower(Memo);
    // The commands build on one another: each starts from the text the one before left, undo
    // reverts the cut and paste, and the later undo follows the bulk change.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"typing", [] { QTest::keyClicks(QApplication::focusWidget(), "typed"); }},
        {"backspace", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace); }},
        {"return", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        {"typing over a selection",
         [this] {
             Memo.SetSelection(2, 5);
             QTest::keyClicks(QApplication::focusWidget(), "XY");
         }},
        {"overtype",
         [this] {
             Memo.SetInsertMode(false);
             QTest::keyClicks(QApplication::focusWidget(), "ov");
             // Overtype is a mode of the control and would otherwise carry over into the commands
             // that follow.
             Memo.SetInsertMode(true);
         }},
        {"cut and paste",
         [this] {
             Memo.SetSelection(0, 6);
             Memo.CutToClipboard();
             Memo.SetSelStart(Memo.CharCount());
             Memo.PasteFromClipboard();
         }},
        {"undo", [this] { Memo.Undo(); }},
        {"redo", [this] { Memo.Redo(); }},
        {"lone breaks made CR LF", [this] { Memo.ReplaceRange(1, 3, "a\nb\rc"); }},
        {"a line", [this] { Memo.SetLine(1, "new second"); }},
        {"bulk change",
         [this] {
             Memo.BeginUpdate();
             for (const TMemoPosition at : {9, 4, 0}) {
                 Memo.SetSelection(at, 2);
                 Memo.SetSelText("<bulk>");
             }
             Memo.EndUpdate();
         }},
        {"undo of the bulk change", [this] { Memo.Undo(); }},
        {"whole text", [this] { Memo.SetText("replaced\0all"s); }},
        {"delete all",
         [this] {
             Memo.SelectAll();
             Memo.ClearSelection();
         }},
    };
    for (const auto& [name, command] : commands) {
        // The count has to grow with each command, otherwise one that did nothing would pass
        // because both texts stayed equal.
        const int before = follower.Edits;
        command();
        QApplication::processEvents();
        EXPECT_GT(follower.Edits, before) << name;
        // This stops at the first difference, since a copy that is wrong once makes each later
        // comparison meaningless.
        ASSERT_EQ(follower.Text, Memo.Text()) << name;
    }
}

// The reading is told from the head before the text goes in, and is right even where the head
// was wrong about it; a text in a single-byte reading comes into the view without its line
// index being built a second time (which took a fifth of a second for these 128 MB).
TEST_F(PlusMemoTest, EachReadingComesWithItsCodePageWhereverItIsTold) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        TCharSet Reading;
        // Counted in characters and not in bytes, with CR LF as two: the tail "\r\nna\xC3\xAFve"
        // is 8 bytes but 7 characters, because the pair C3 AF is one character in UTF-8. Read as
        // Windows-1252, the same bytes would give 8.
        std::int64_t Characters;
    };
    const std::string ascii(3 << 20, 'a'); // past the head that the reading is guessed from
    const TCase cases[] = {
        {"ASCII", "plain\r\n" + ascii, TCharSet::Windows1252,
         static_cast<std::int64_t>(ascii.size()) + 7},
        {"UTF-8 only after the head", ascii + "\r\nna\xC3\xAFve", TCharSet::Utf8,
         static_cast<std::int64_t>(ascii.size()) + 7},
        {"Windows-1252 in the head", "caf\xE9\r\n" + ascii, TCharSet::Windows1252,
         static_cast<std::int64_t>(ascii.size()) + 6},
        {"UTF-8 in the head", "caf\xC3\xA9\r\n" + ascii, TCharSet::Utf8,
         static_cast<std::int64_t>(ascii.size()) + 6},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        Memo.LoadFromFile(WriteFixture("reading.txt", testCase.Bytes));
        EXPECT_EQ(Memo.CharSet(), testCase.Reading);
        EXPECT_EQ(Memo.CharacterCount(), testCase.Characters);
        EXPECT_EQ(Memo.Text(), testCase.Bytes);
    }

    std::string lines;
    while (lines.size() < (std::size_t{128} << 20))
        lines += "a line of plain text, of which there are millions\r\n";
    const std::string big = WriteFixture("big.txt", lines);
    lines = {};
    std::chrono::steady_clock::time_point lastRead;
    std::chrono::steady_clock::duration afterReading{};
    // Each report overwrites the time, so when the load ends, lastRead holds the time of the final
    // one and the difference covers just the work done after reading.
    Memo.LoadWatch.Read = [&lastRead](std::uint64_t) {
        lastRead = std::chrono::steady_clock::now();
        return true;
    };
    Memo.LoadWatch.Ended = [&] { afterReading = std::chrono::steady_clock::now() - lastRead; };
    Memo.LoadFromFile(big);
    // The handlers refer to local variables of this test, while Memo outlives them, so they are
    // removed before the test ends.
    Memo.LoadWatch = {};
    EXPECT_EQ(Memo.CharSet(), TCharSet::Windows1252);
    // The bound lies at half of the fifth of a second that a second building of the index would
    // take.
    EXPECT_LT(afterReading, std::chrono::milliseconds(100)) << afterReading.count() << " ns";
}

TEST_F(PlusMemoTest, LoadsAndSwitchesTellNoEdits) {
    Memo.SetText("some text");
    int edits = 0;
    Memo.OnEdit = [&edits](TMemoPosition, TMemoPosition, std::string_view) { ++edits; };
    // The lone LF is changed to CR LF during the load, and this too must not be told as an edit.
    Memo.LoadFromFile(WriteFixture("loaded.txt", "a\nloaded file"));
    Memo.SetCharSet(TCharSet::Utf8);
    Memo.SetBoldToggleMode(TBoldToggleMode::On);
    Memo.SetBoldToggleMode(TBoldToggleMode::Off);
    Memo.Clear();
    EXPECT_EQ(edits, 0);
    // The control is empty and nothing is selected, so this is one plain insertion and one call.
    // It also shows that the handler was still in place during the silent steps.
    Memo.SetSelText("x");
    EXPECT_EQ(edits, 1);
}

TEST_F(PlusMemoTest, TellingEditsCostsWhatTheEditCosts) {
    std::string big;
    for (int line = 0; line < 2'000'000; ++line)
        big += "some line of text here with words\r\n";
    Memo.SetText(big);
    // The first edit moves the document's gap to where the typing goes on.
    Memo.ReplaceRange(Memo.CharCount() - 10, Memo.CharCount() - 10, "x");
    // The follower copies the whole 70 MB here, before the clock starts. Its own replacements are
    // near the end of its string and move only a few bytes.
    TEditFollower follower(Memo);
    const auto start = std::chrono::steady_clock::now();
    // Ten walks through the text at a fifth of a second each would take two seconds, twice the
    // bound below.
    for (int key = 0; key < 10; ++key)
        Memo.ReplaceRange(Memo.CharCount() - 10, Memo.CharCount() - 10, "x");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(follower.Edits, 10);
    // Each edit near the end of 70 MB: microseconds, not a walk through the text (which costs a
    // fifth of a second per edit); the bound leaves room for a busy machine.
    EXPECT_LT(took, std::chrono::milliseconds(1000));
}

TEST_F(PlusMemoTest, ABulkChangeIsOneUndoStepAndWrapsOnceAtItsEnd) {
    Memo.SetText("one two three");
    Memo.SetModified(false);
    Memo.SetWordWrap(true);
    ASSERT_TRUE(Memo.Wrapping());
    Memo.BeginUpdate();
    EXPECT_FALSE(Memo.Wrapping()) << "no re-wrapping at every step";
    // Again from the end to the start, since each step shortens the text by two. The three steps
    // give "one two Xee", "one X Xee" and "X X Xee".
    for (const TMemoPosition at : {8, 4, 0}) {
        Memo.SetSelection(at, 3);
        Memo.SetSelText("X");
    }
    EXPECT_EQ(Memo.SelStart(), 1) << "the caret after the inserted text";
    // This replaces the middle "X" without using the selection, so the caret has to stay at 1,
    // before the changed range.
    Memo.ReplaceRange(2, 3, "Y\nZ");
    Memo.EndUpdate();
    EXPECT_TRUE(Memo.Wrapping());
    EXPECT_EQ(Memo.Text(), "X Y\r\nZ Xee");
    EXPECT_EQ(Memo.SelStart(), 1);
    EXPECT_EQ(Memo.SelLength(), 0);
    Memo.Undo();
    EXPECT_EQ(Memo.Text(), "one two three") << "one Undo reverts the whole bulk change";
    Memo.Redo();
    EXPECT_EQ(Memo.Text(), "X Y\r\nZ Xee");
    // Typing after the bulk change is an undo step of its own.
    Memo.SetSelStart(Memo.CharCount());
    Memo.SetSelText("!");
    Memo.Undo();
    EXPECT_EQ(Memo.Text(), "X Y\r\nZ Xee");
}

TEST_F(PlusMemoTest, RangesAreReadAndReplacedClampedToTheText) {
    Memo.SetText("ab\r\ncd");
    // The text has "ab" at 0 and 1, the break at 2 and 3, "cd" at 4 and 5, and ends at 6. A range
    // may cut a CR LF in half, as -5 to 3 does, and one that is reversed or past the end gives an
    // empty text.
    const struct {
        TMemoPosition Start, End;
        const char* Text;
    } reads[] = {{0, 2, "ab"},  {2, 4, "\r\n"}, {-5, 3, "ab\r"},
                 {4, 99, "cd"}, {5, 3, ""},     {7, 9, ""}};
    for (const auto& read : reads)
        EXPECT_EQ(Memo.TextRange(read.Start, read.End), read.Text) << read.Start << "-" << read.End;
    EXPECT_EQ(Memo.LineStart(1), 4);
    EXPECT_EQ(Memo.LineEnd(0), 2);
    // Position 3 is the LF, which still belongs to the line it ends. A position past the end gives
    // the last line.
    EXPECT_EQ(Memo.LineAt(3), 0);
    EXPECT_EQ(Memo.LineAt(99), 1);
    EXPECT_THROW(Memo.LineStart(2), EListError);
    Memo.SetSelection(5, 1); // "d"
    // Two bytes become three, so the selected "d" moves from 5 to 6 and stays selected.
    Memo.ReplaceRange(0, 2, "xyz");
    EXPECT_EQ(Memo.Text(), "xyz\r\ncd");
    EXPECT_EQ(Memo.SelText(), "d") << "the selection moves with the text";
    // The end is clamped to 7, so only the "d" at 6 is replaced, and the inserted LF is made CR LF
    // here too.
    Memo.ReplaceRange(6, 99, "\n");
    EXPECT_EQ(Memo.Text(), "xyz\r\nc\r\n");
}

TEST_F(PlusMemoTest, ClipboardCarriesCp1252AsUnicode) {
    // The literal is split because a hex escape takes as many hex digits as follow it, and the "5"
    // would become part of the escape.
    Memo.SetText("price \x80"
                 "5");
    Memo.SelectAll();
    Memo.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("price €5"));
    QApplication::clipboard()->setText(QString::fromUtf8("“q”\n"));
    // An empty selection at the start makes the paste an insertion before the price. The first
    // five bytes are then the two quotes around "q" and the LF made CR LF.
    Memo.SetSelection(0, 0);
    Memo.PasteFromClipboard();
    EXPECT_EQ(Memo.Text().substr(0, 5), "\x93q\x94\r\n");
    // One "?" for each character the set lacks, also beyond the first 65536.
    Memo.SetText("");
    // QString holds the first character as two UTF-16 units, so a conversion that goes unit by
    // unit would give three "?" and not two.
    QApplication::clipboard()->setText(QString::fromUtf8("\xF0\x9F\x98\x80\xD0\xB6|"));
    Memo.PasteFromClipboard();
    EXPECT_EQ(Memo.Text(), "??|");
}

TEST_F(PlusMemoTest, SettingsSurviveAnotherLoad) {
    Memo.SetTabStops(5);
    // Set before the load, so the check after it shows both that a read-only control can be loaded
    // and that loading does not reset the flag.
    Memo.SetReadOnly(true);
    Memo.LoadFromFile(WriteFixture("s.txt", "x"));
    EXPECT_EQ(Memo.TabStops(), 5);
    EXPECT_TRUE(Memo.ReadOnly());
    Memo.SetWordWrap(true);
    EXPECT_TRUE(Memo.WordWrap());
    Memo.SetInsertMode(false);
    EXPECT_FALSE(Memo.InsertMode());
}

} // namespace
