// The edit control on real files with byte-order marks and in UTF-16: the reading each form
// gets, the text it shows, typing at its start and end, and saving back byte for byte.
#include "platform/PlusMemo.h"
#include "platform/Readings.h"
#include "tests/support/TestFolder.h"

#include <QApplication>
#include <QTest>
#include <ostream>

void PrintTo(const TCharSet& charSet, std::ostream* out) {
    *out << static_cast<int>(charSet.Encoding) << (charSet.HasMark() ? "+mark" : "");
}

namespace {

using namespace std::literals;

constexpr TCharSet Marked(TCharSet charSet) {
    return charSet.WithMark(TByteOrderMark::Present);
}

std::string Utf16Of(std::string_view utf8, TEncoding encoding) {
    std::string file;
    Readings::AppendUtf16(file, utf8, encoding);
    return file;
}

// Texts of the kinds that reach Linux from Windows in UTF-16, as UTF-8. The ones that are not
// mostly Latin cannot be told without a mark.
struct TSample {
    const char* Name;
    std::string Text;
    bool LatinMostly;
};
const TSample Samples[] = {
    {"reg export",
     "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Quillet]\r\n"
     "\"Path\"=\"C:\\\\Program Files\\\\Quillet\"\r\n\"Size\"=dword:00000280\r\n",
     true},
    {"powershell",
     "\r\nHandles  NPM(K)    PM(K)      WS(K)     CPU(s)     Id  SI ProcessName\r\n"
     "-------  ------    -----      -----     ------     --  -- -----------\r\n"
     "    224      14     3404      11460       0.05   4712   1 conhost\r\n",
     true},
    {"log", "2024-05-01 12:00:01 INFO  Service started\r\n2024-05-01 12:00:02 WARN  Retry 1\r\n",
     true},
    {"german",
     "Gr\xC3\xB6\xC3\x9F"
     "e der K\xC3\xA4sten: 12 St\xC3\xBC"
     "ck, Breite 40 cm\r\n",
     true},
    {"french", "\xC3\x89l\xC3\xA9ment cr\xC3\xA9\xC3\xA9 \xC3\xA0 10h, d\xC3\xA9j\xC3\xA0 vu\r\n",
     true},
    {"ini", "[Settings]\r\nWidth=640\r\nHeight=480\r\nFont=Courier New\r\n", true},
    {"csv",
     "Name;Value;Unit\r\nTemperatur;21,5;\xC2\xB0"
     "C\r\nDruck;1013;hPa\r\n",
     true},
    {"tabs", "a\tb\tc\r\n1\t2\t3\r\n", true},
    {"lf only", "line one\nline two\n", true},
    {"form feed", "page one\r\n\fpage two\r\n", true},
    {"emoji", "Status: done \xF0\x9F\x98\x80 with every step checked twice\r\n", true},
    {"long line", std::string(70000, 'x') + "\r\n", true},
    {"greek", "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1\r\n", false},
    {"japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\r\n", false},
    {"one letter", "A", false},
    {"empty", "", false},
};

class PlusMemoReadingsTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        Memo.resize(400, 200);
        Memo.show();
        QApplication::processEvents();
        Memo.FocusText();
    }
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
    std::string Saved(TLineEndStyle lineEnds = TLineEndStyle::CrLf) {
        TWriteOptions options;
        Memo.SaveToFile(PathOf("saved.txt"), options, lineEnds);
        return ReadBytes(PathOf("saved.txt"));
    }

    TPlusMemo Memo;
};

TEST_F(PlusMemoReadingsTest, TheUtf8MarkIsNoCharacterOfTheText) {
    Memo.LoadFromFile(WriteFixture("marked.txt", "\xEF\xBB\xBF"
                                                 "abc\r\ndef"));
    EXPECT_EQ(Memo.CharSet(), Marked(TCharSet::Utf8));
    EXPECT_EQ(Memo.Text(), "abc\r\ndef");
    Press(Qt::Key_End, Qt::ControlModifier);
    Press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Memo.CaretLine(), 0);
    EXPECT_EQ(Memo.CaretColumn(), 0);
    Press(Qt::Key_Right);
    EXPECT_EQ(Memo.CaretColumn(), 1); // "a" is the first column
    Press(Qt::Key_Home, Qt::ControlModifier);
    Type(QStringLiteral("\u00E9!"));
    EXPECT_EQ(Saved(), "\xEF\xBB\xBF\xC3\xA9!abc\r\ndef");
    // The other reading keeps the mark, and so the file's bytes.
    Memo.SetCharSet(Marked(TCharSet::Windows1252));
    EXPECT_EQ(Saved(), "\xEF\xBB\xBF\xC3\xA9!abc\r\ndef");
    EXPECT_EQ(Saved(TLineEndStyle::Lf), "\xEF\xBB\xBF\xC3\xA9!abc\ndef");
}

TEST_F(PlusMemoReadingsTest, EveryUtf16FormIsReadAsItsTextAndSavedByteForByte) {
    struct TForm {
        TCharSet Reading;
        const char* Tail; // an odd byte at the end, or nothing
    };
    int files = 0;
    for (const TSample& sample : Samples) {
        for (const TEncoding encoding : {TEncoding::Utf16Le, TEncoding::Utf16Be}) {
            for (const TForm form :
                 {TForm{Marked({encoding, {}}), ""}, TForm{Marked({encoding, {}}), "\x0A"},
                  TForm{{encoding, {}}, ""}, TForm{{encoding, {}}, "\xE9"}}) {
                if (!form.Reading.HasMark() && !sample.LatinMostly)
                    continue;
                const std::string file = std::string(Readings::MarkOf(form.Reading)) +
                                         Utf16Of(sample.Text, encoding) + form.Tail;
                const std::string name = "form" + std::to_string(++files) + ".txt";
                const TLineEndStyle lineEnds = Memo.LoadFromFile(WriteFixture(name, file));
                EXPECT_EQ(Memo.CharSet(), form.Reading) << sample.Name << " " << name;
                const std::string text = Memo.Text();
                const std::string expected = lineEnds == TLineEndStyle::CrLf
                                                 ? sample.Text
                                                 : std::string("line one\r\nline two\r\n");
                EXPECT_EQ(text.substr(0, expected.size()), expected) << sample.Name << " " << name;
                EXPECT_EQ(Saved(lineEnds), file) << sample.Name << " " << name;
            }
        }
    }
    EXPECT_EQ(files, 112);
}

TEST_F(PlusMemoReadingsTest, AnEditedUtf16TextIsSavedInItsOwnForm) {
    const std::string text = "Gr\xC3\xBC\xC3\x9F"
                             "e\r\nline two";
    for (const TCharSet reading : {TCharSet::Utf16Le, TCharSet::Utf16Be, Marked(TCharSet::Utf16Le),
                                   Marked(TCharSet::Utf16Be)}) {
        // An odd byte and an unpaired surrogate that must stay where they are.
        const std::string file = std::string(Readings::MarkOf(reading)) +
                                 Utf16Of(text + "\xED\xA0\x80", reading.Encoding) + "\x42";
        Memo.LoadFromFile(WriteFixture("edit.txt", file));
        ASSERT_EQ(Memo.CharSet(), reading);
        Press(Qt::Key_Home, Qt::ControlModifier);
        Type(QString::fromUtf8("\xC3\x85 "));
        EXPECT_EQ(Memo.CaretColumn(), 2);
        const std::string head = std::string(Readings::MarkOf(reading));
        EXPECT_EQ(Saved(),
                  head + Utf16Of("\xC3\x85 " + text + "\xED\xA0\x80", reading.Encoding) + "\x42");
    }
}

TEST_F(PlusMemoReadingsTest, BinaryBytesAndNulsInWindows1252StayAsTheyAre) {
    std::string binary;
    for (int value = 0; value < 300; ++value)
        binary += std::string("\0\0\0"sv) + static_cast<char>(0x80 | value);
    const std::string cases[] = {
        binary,
        "Name\0\0\0\0\0\0Age\0\0\0St\xE4"
        "dte\0\0\0\0\r\n"s,
        // Every odd byte NUL, but the units are control characters: audio samples, say.
        std::string("\x03\0\x11\0\x07\0\x1F\0\x02\0\x05\0"sv),
    };
    for (const std::string& bytes : cases) {
        Memo.LoadFromFile(WriteFixture("binary.bin", bytes));
        EXPECT_EQ(Memo.CharSet(), TCharSet::Windows1252);
        EXPECT_EQ(Saved(), bytes);
    }
}

} // namespace
