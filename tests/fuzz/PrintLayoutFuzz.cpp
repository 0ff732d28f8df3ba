// Fuzz target for the printer's line layout: every character of the text reaches the printed
// lines in order (tabs as blanks, only the blanks at a break dropped), no printed line runs off
// the page, and each break is the one a greedy fill of the line would choose.
#include "printing/PrintLayout.h"
#include "tests/fuzz/FuzzCheck.h"

#include <array>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <utility>

namespace {

// The printed lines of a greedy fill: the whole rest when it fits; else the part before the
// last break whose part fits (before a blank, which goes with one more blank behind it, or
// after a hyphen); else as many characters as fit, at least one. The widths of the test's font
// add up, so each part's width comes from running sums.
std::vector<std::string> GreedyBreak(std::string_view rest, int printWidth,
                                     const TTextWidth& width) {
    std::vector<std::string> printed;
    std::vector<int> sum; // sum[i]: width of the first i characters of rest
    for (;;) {
        sum.assign(1, 0);
        for (const char c : rest)
            sum.push_back(sum.back() + width(std::string_view(&c, 1)));
        if (sum.back() <= printWidth) {
            printed.emplace_back(rest);
            return printed;
        }
        std::optional<std::pair<std::size_t, std::size_t>> chosen; // part length, rest start
        for (std::size_t i = 0; i < rest.size(); ++i) {
            const std::size_t part = rest[i] == '-' ? i + 1 : i;
            if ((rest[i] == ' ' || rest[i] == '-') && sum[part] <= printWidth)
                chosen = {part, i + 1};
        }
        std::size_t restStart = 0;
        if (chosen) {
            printed.emplace_back(rest.substr(0, chosen->first));
            restStart = chosen->second;
            if (restStart < rest.size() && rest[restStart] == ' ')
                ++restStart;
        } else {
            std::size_t fits = 1;
            while (fits < rest.size() && sum[fits + 1] <= printWidth)
                ++fits;
            printed.emplace_back(rest.substr(0, fits));
            restStart = fits;
        }
        rest.remove_prefix(restStart);
        if (rest.empty())
            return printed;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int tabSize = data.ConsumeIntegralInRange(0, 16);
    const int printWidth = data.ConsumeIntegralInRange(1, 400);
    // Each character has a width of its own, as in a proportional printer font (blanks and
    // hyphens may be as narrow as nothing).
    std::array<int, 256> characterWidth{};
    for (int& w : characterWidth)
        w = 1 + (static_cast<int>(data.ConsumeIntegral<std::uint8_t>()) % 9);
    characterWidth[' '] = data.ConsumeIntegralInRange(0, 9);
    characterWidth['-'] = data.ConsumeIntegralInRange(0, 9);
    const TTextWidth width = [&characterWidth](std::string_view piece) {
        int total = 0;
        for (const char c : piece)
            total += characterWidth[static_cast<unsigned char>(c)];
        return total;
    };
    std::string text = data.ConsumeRemainingBytesAsString();
    // Words, blanks, hyphens and line ends make the breaks come often.
    if (!text.empty() && static_cast<unsigned char>(text[0]) % 2 == 0)
        for (char& c : text)
            c = "abcdefg  --\t\r\nWM"[static_cast<unsigned char>(c) % 16];
    const std::string where = FuzzCheck::Printable(text) + " width " + std::to_string(printWidth) +
                              " tab " + std::to_string(tabSize);

    std::string reached; // every printed character, in order
    for (const std::string& line : SplitTextLines(text)) {
        FuzzCheck::Expect(line.find_first_of("\r\n") == std::string::npos,
                          "a text line holds no line break", where);
        const std::string expanded = ExpandTabs(line, tabSize);
        std::vector<std::string> printed;
        BreakLine(expanded, printWidth, width, printed);
        const std::vector<std::string> greedy = GreedyBreak(expanded, printWidth, width);
        FuzzCheck::Expect(printed == greedy, "each line breaks where a greedy fill breaks it",
                          where + "\ngot\n" + FuzzCheck::Listed(printed, "\n") + "expected\n" +
                              FuzzCheck::Listed(greedy, "\n"));
        for (const std::string& piece : printed) {
            FuzzCheck::Expect(width(piece) <= printWidth || piece.size() == 1,
                              "no printed line runs off the page", where);
            reached += piece;
        }
    }

    // Walk the text and the printed characters together: a tab may only meet blanks, a blank
    // may be dropped at a break, everything else must be there, in its order.
    std::size_t at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n')
            continue;
        if (c == '\t') {
            while (at < reached.size() && reached[at] == ' ')
                ++at;
            continue;
        }
        if (at < reached.size() && reached[at] == c) {
            ++at;
            continue;
        }
        FuzzCheck::Expect(c == ' ', "every character of the text is printed",
                          where + "\nmissing character " + std::to_string(i) + "\nprinted " +
                              FuzzCheck::Printable(reached));
    }
    FuzzCheck::Expect(at == reached.size(), "nothing is printed that the text does not hold",
                      where + "\nprinted " + FuzzCheck::Printable(reached));
    return 0;
}
