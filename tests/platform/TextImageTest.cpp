// The text a file gives when it is looked into without loading it, against what the edit
// control holds after loading the same file: readings, marks, line ends, a text's own copy.
#include "platform/TextImage.h"
#include "platform/Errors.h"
#include "platform/PlusMemo.h"
#include "platform/Readings.h"
#include "tests/support/TestFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::literals;

// Reads a fixture file into a text image and compares the result with what the edit control holds
// after loading the same bytes, so the control's own loading is the measure. Each test uses one
// image for all its reads, so every read has to replace the result of the one before. A refused
// read must leave nothing behind.
class TextImageTest : public TTestFolder {
protected:
    TPlusMemo Memo;
    TTextImage Image;
};

// Encodes UTF-8 text as the bytes of a UTF-16 file. Without the mark, only the bytes themselves
// can tell the encoding.
std::string Utf16Of(std::string_view utf8, TEncoding encoding, bool mark) {
    std::string file(mark ? Readings::MarkOf(TCharSet{encoding, TByteOrderMark::Present}) : "");
    Readings::AppendUtf16(file, utf8, encoding);
    return file;
}

TEST_F(TextImageTest, AFileGivesWhatItsLoadShows) {
    const std::string mixed = "one\ntwo\r\nthree\rfour\n\n"s;
    // The literals are split because a hex escape takes every hex digit after it: the "e" and the
    // "c" would otherwise become part of the escape.
    const std::string german = "Gr\xC3\xB6\xC3\x9F"
                               "e\nSt\xC3\xBC"
                               "ck\n";
    struct TCase {
        const char* Name;
        std::string Bytes;
    };
    // The case with a NUL needs its "s" suffix, as a string made from a plain literal would end at
    // the NUL.
    const TCase cases[] = {
        {"CR LF", "line one\r\nline two\r\n"},
        {"LF only", "line one\nline two\n"},
        {"CR only", "line one\rline two"},
        {"mixed, ending in a CR", mixed + "\r"},
        {"Windows-1252 with NUL", "caf\xE9\0x\r\n"s},
        {"UTF-8 with its mark", std::string(Utf8::ByteOrderMark) + german},
        {"UTF-16 LE with its mark", Utf16Of(german, TEncoding::Utf16Le, true)},
        {"UTF-16 BE with its mark", Utf16Of(german, TEncoding::Utf16Be, true)},
        {"UTF-16 LE told by its NULs",
         Utf16Of("Windows Registry Editor\r\n[HKEY]\r\n", TEncoding::Utf16Le, false)},
        {"UTF-16 with an odd byte at the end", Utf16Of("ab\n", TEncoding::Utf16Le, true) + "c"},
        {"a mark and nothing else", std::string(Utf8::ByteOrderMark)},
        {"empty", ""},
    };
    for (const TCase& testCase : cases) {
        const std::string name = WriteFixture("file.txt", testCase.Bytes);
        Memo.LoadFromFile(name);
        Image.Read(name, TTextFileForm::File);
        EXPECT_EQ(Image.ControlText(), Memo.TextView()) << testCase.Name;
        // The lines as the file has them differ from the control's in their line breaks only.
        EXPECT_EQ(NormalizeLineEnds(Image.Lines()), Memo.TextView()) << testCase.Name;
    }
}

TEST_F(TextImageTest, ATextsOwnCopyIsTakenAsItsBytes) {
    // A copy is never judged by its head: bytes that would read as UTF-16 in a file stay bytes.
    const std::string copy = Utf16Of("plain\r\n", TEncoding::Utf16Le, true) + "\nend";
    const std::string name = WriteFixture("copy.txt", copy);
    Memo.LoadCopy(name, TCharSet::Windows1252);
    Image.Read(name, TTextFileForm::OwnCopy);
    EXPECT_EQ(Image.Lines(), copy);
    EXPECT_EQ(Image.ControlText(), Memo.TextView());
}

TEST_F(TextImageTest, TheRoomOfALargerFileIsKeptForTheNextAndTheIdentityIsTheFilesAsRead) {
    const std::string large = WriteFixture("large.txt", std::string(3 << 20, 'x') + "end\r\n");
    const std::string small = WriteFixture("small.txt", "small\r\n");
    Image.Read(large, TTextFileForm::File);
    // Three MiB of "x" and the five bytes of "end" with its line break.
    EXPECT_EQ(Image.Lines().size(), (3u << 20) + 5);
    EXPECT_TRUE(Image.Lines().ends_with("xend\r\n"));
    Image.Read(small, TTextFileForm::File);
    // Seven bytes and nothing of the larger text after them, although its room is kept.
    EXPECT_EQ(Image.Lines(), "small\r\n");
    EXPECT_EQ(Image.Identity(), FileSystem::IdentityOf(small));
}

TEST_F(TextImageTest, WhatIsNoReadableRegularFileIsRefusedAndLeavesTheImageEmpty) {
    const std::string fifo = PathOf("fifo");
    // Opening a FIFO for reading normally waits for a writer, and there is none here: a read that
    // did so would hang the test instead of throwing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Fills the image first, so that the first refusal has a text to clear.
    Image.Read(WriteFixture("text.txt", "text"), TTextFileForm::File);
    for (const std::string& name : {PathOf("missing.txt"), fifo, Root}) {
        EXPECT_THROW(Image.Read(name, TTextFileForm::OwnCopy), EFileError) << name;
        EXPECT_TRUE(Image.Lines().empty()) << name;
        EXPECT_TRUE(Image.ControlText().empty()) << name;
    }
}

} // namespace
