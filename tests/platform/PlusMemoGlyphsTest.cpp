// The edit control's drawing: bytes 0x80..0x9F as Windows-1252 glyphs, NUL as a plain "·",
// selections.
#include "platform/PlusMemo.h"
#include "tests/support/TestFolder.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The bytes 0x80..0x9F that Windows-1252 defines (0x81, 0x8D, 0x8F, 0x90, 0x9D stand for nothing).
std::vector<char> DefinedC1Bytes() {
    std::vector<char> bytes;
    for (int value = 0x80; value < 0xA0; ++value)
        if (value != 0x81 && value != 0x8D && value != 0x8F && value != 0x90 && value != 0x9D)
            bytes.push_back(static_cast<char>(value));
    return bytes;
}

// Pixels darker than mid-grey in a picture of black text on white.
struct TInk {
    int Count = 0;
    int Left = -1;
    int Right = -1;
    double MeanY = 0;
};

TInk InkOf(const QImage& image) {
    TInk ink;
    double sumY = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++ink.Count;
                sumY += y;
                ink.Left = ink.Left < 0 ? x : std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
            }
    if (ink.Count > 0)
        ink.MeanY = sumY / ink.Count;
    return ink;
}

class PlusMemoGlyphsTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        Memo.resize(320, 120);
        Memo.SetColor(Qt::white);
        Memo.SetFontColor(Qt::black);
        UseFont(QFont(QStringLiteral("Courier New"), 10));
    }

    void UseFont(const QFont& font) {
        Memo.SetFont(font);
        LineHeight = QFontMetrics(font).height();
    }

    // The first text line as drawn, with the caret parked on the line below it.
    QImage FirstLine(const std::string& line) {
        Memo.SetText(line + "\r\n");
        Memo.SetSelStart(Memo.CharCount());
        return Memo.grab().toImage().copy(0, 0, 200, LineHeight);
    }

    QImage Cell(char byte) { return FirstLine(std::string(1, byte)); }

    TPlusMemo Memo;
    int LineHeight = 0;
};

TEST_F(PlusMemoGlyphsTest, EveryDefinedC1ByteDrawsAGlyphOfItsOwn) {
    for (const char* family : {"Courier New", "Arial"}) {
        UseFont(QFont(QString::fromLatin1(family), 10));
        const QImage missing = Cell('\x81');
        const QImage blank = Cell(' ');
        std::set<QByteArray> seen;
        for (const char byte : DefinedC1Bytes()) {
            const QImage cell = Cell(byte);
            const int value = static_cast<unsigned char>(byte);
            EXPECT_NE(cell, missing)
                << family << " byte " << value << " is drawn as the missing glyph";
            EXPECT_NE(cell, blank) << family << " byte " << value << " is not drawn";
            const QByteArray pixels(reinterpret_cast<const char*>(cell.constBits()),
                                    cell.sizeInBytes());
            EXPECT_TRUE(seen.insert(pixels).second)
                << family << " byte " << value << " looks like another byte";
        }
    }
}

TEST_F(PlusMemoGlyphsTest, QuotesSitLowOrHighAsTheirGlyphsDo) {
    // Low-9 quotes hang at the baseline, the turned and plain ones at the cap height.
    for (const char* family : {"Courier New", "Arial"}) {
        UseFont(QFont(QString::fromLatin1(family), 14));
        const TInk low = InkOf(Cell('\x84'));     // „
        const TInk high = InkOf(Cell('\x93'));    // “
        const TInk lowOne = InkOf(Cell('\x82'));  // ‚
        const TInk highOne = InkOf(Cell('\x91')); // ‘
        ASSERT_GT(low.Count, 0) << family;
        ASSERT_GT(high.Count, 0) << family;
        EXPECT_GT(low.MeanY, high.MeanY + LineHeight / 4.0) << family;
        EXPECT_GT(lowOne.MeanY, highOne.MeanY + LineHeight / 4.0) << family;
    }
}

TEST_F(PlusMemoGlyphsTest, ProportionalTextGetsAnEmDashWiderThanItsEnDash) {
    UseFont(QFont(QStringLiteral("Arial"), 14));
    const TInk en = InkOf(Cell('\x96'));
    const TInk em = InkOf(Cell('\x97'));
    ASSERT_GT(en.Count, 0);
    EXPECT_GT(em.Right - em.Left, (en.Right - en.Left) * 3 / 2);
}

TEST_F(PlusMemoGlyphsTest, SpecialBytesKeepMonospacedColumns) {
    // The bar after four special bytes stands where it stands after four letters.
    const TInk letters = InkOf(FirstLine("abcd|"));
    for (const std::string& line :
         {std::string("\x80\x93\x97\x99|"), std::string("\x8a\x9c\x85\x89|"),
          std::string(4, '\0') + "|", std::string("\x81\x8d\x8f\x90|")}) {
        const TInk special = InkOf(FirstLine(line));
        EXPECT_EQ(special.Right, letters.Right)
            << static_cast<int>(static_cast<unsigned char>(line[0]));
    }
}

TEST_F(PlusMemoGlyphsTest, NulIsAPlainMiddleDot) {
    // Drawn like the byte 0xB7 ("·"), not as a light dot inside a dark block.
    for (const char* family : {"Courier New", "Arial"}) {
        UseFont(QFont(QString::fromLatin1(family), 14));
        const TInk nul = InkOf(Cell('\0'));
        const TInk dot = InkOf(Cell('\xb7'));
        ASSERT_GT(dot.Count, 0) << family;
        EXPECT_GT(nul.Count, 0) << family;
        EXPECT_LE(nul.Count, dot.Count * 2) << family;
        EXPECT_NEAR(nul.MeanY, dot.MeanY, 2.0) << family;
    }
}

TEST_F(PlusMemoGlyphsTest, TextFontsStayTheirOwnMainFont) {
    // The glyph fonts only ever stand in for missing characters, also for families that are not
    // installed under their own name.
    for (const char* family : {"Courier New", "Arial", "Times New Roman", "No Such Family 4711"}) {
        const QFont font(QString::fromLatin1(family), 10);
        const QString before = QFontInfo(font).family();
        UseFont(font);
        EXPECT_EQ(QFontInfo(font).family(), before) << family;
        EXPECT_FALSE(QFontInfo(font).family().startsWith(QStringLiteral("Quillet"))) << family;
    }
}

} // namespace

TEST_F(PlusMemoGlyphsTest, SelectedTextStandsOutWhateverTheColours) {
    struct TCase {
        QColor Text;
        QColor Background;
    };
    const TCase cases[] = {
        {Qt::black, QColor(192, 192, 192)}, // the editor's default colours
        {Qt::white, Qt::black},
        {QColor(0, 0, 128), QColor(0, 0, 160)}, // text hardly readable on its background
        {QColor(192, 192, 192), QColor(192, 192, 192)},
    };
    for (const TCase& colours : cases) {
        const std::string label =
            (colours.Text.name() + " on " + colours.Background.name()).toStdString();
        Memo.SetFontColor(colours.Text);
        Memo.SetColor(colours.Background);
        const QImage plain = FirstLine("MMMMMMMM");
        Memo.SetSelection(0, 8);
        const QImage selected = Memo.grab().toImage().copy(0, 0, 200, LineHeight);
        // The selection's fill is the commonest colour among the pixels that selecting changed;
        // the glyphs on it are the pixels that differ most from it.
        std::map<QRgb, int> changed;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) != selected.pixel(x, y))
                    ++changed[selected.pixel(x, y)];
        ASSERT_FALSE(changed.empty()) << label << ": selecting changed nothing on the screen";
        const QRgb fill = std::ranges::max_element(changed, {}, [](const auto& entry) {
                              return entry.second;
                          })->first;
        int glyphContrast = 0;
        for (const auto& [colour, count] : changed)
            glyphContrast = std::max(glyphContrast, std::abs(qGray(colour) - qGray(fill)));
        EXPECT_GE(std::abs(qGray(fill) - qGray(colours.Background.rgb())), 64)
            << label << ": the selection blends into the background";
        EXPECT_GE(glyphContrast, 64) << label << ": the selected glyphs blend into the selection";
    }
}
