// Line reading, tab expansion, line breaking and the page arithmetic of the text printer.
#include "printing/PrintLayout.h"

#include "platform/TextColumns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string ExpandTabs(std::string_view line, int tabSize, TCharSet charSet) {
    return TextColumns::ExpandTabs(line, tabSize, charSet);
}

namespace {

// A place where a line may break: the part before it and where the rest begins.
struct TBreak {
    std::size_t PartLength;
    std::size_t RestStart;
};

// Candidates in growing part length: a space ends the part before it, a hyphen the part with it.
std::vector<TBreak> BreakCandidates(std::string_view line) {
    std::vector<TBreak> candidates;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ' ')
            candidates.push_back({i, i + 1});
        else if (line[i] == '-')
            candidates.push_back({i + 1, i + 1});
    }
    return candidates;
}

// The longest prefix no wider than printWidth, at least one character; a UTF-8 line is cut
// between characters only.
std::size_t LongestFittingPrefix(std::string_view line, int printWidth, const TTextWidth& width,
                                 TCharSet charSet) {
    // The first character is always taken, so that every cut makes progress.
    const std::size_t first = TextColumns::CharacterLength(line, 0, charSet);
    std::size_t low = first;
    std::size_t high = line.size();
    while (low < high) {
        const std::size_t middle = low + (high - low + 1) / 2;
        if (width(line.substr(0, middle)) <= printWidth)
            low = middle;
        else
            high = middle - 1;
    }
    if (charSet.Unicode())
        while (low > first && low < line.size() &&
               (static_cast<unsigned char>(line[low]) & 0xC0) == 0x80)
            --low; // back out of the middle of a sequence
    return low;
}

// The candidate with the longest part that fits, or none. The search starts near the length
// that the line's average character width suggests and steps from candidate to candidate, so
// that only a few parts are measured.
const TBreak* LongestFittingBreak(std::string_view line, int lineWidth, int printWidth,
                                  const std::vector<TBreak>& candidates, const TTextWidth& width) {
    const auto fits = [&](const TBreak& candidate) {
        return width(line.substr(0, candidate.PartLength)) <= printWidth;
    };
    const std::size_t estimate =
        std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<std::int64_t>(line.size()) *
                                                          printWidth / std::max(lineWidth, 1)));
    auto at = std::lower_bound(
        candidates.begin(), candidates.end(), estimate,
        [](const TBreak& candidate, std::size_t length) { return candidate.PartLength < length; });
    if (at == candidates.end() ||
        (at != candidates.begin() && estimate - (at - 1)->PartLength < at->PartLength - estimate))
        --at;
    if (fits(*at)) {
        while (at + 1 != candidates.end() && fits(*(at + 1)))
            ++at;
        return &*at;
    }
    while (at != candidates.begin()) {
        --at;
        if (fits(*at))
            return &*at;
    }
    return nullptr;
}

} // namespace

// Characters measured at first to learn whether the rest of a line fits; far more than a page
// line holds, so that a huge line costs a few windows per printed line and not its whole rest.
constexpr std::size_t FirstWindow = 256;

void BreakLine(std::string_view line, int printWidth, const TTextWidth& width,
               std::vector<std::string>& printed, TCharSet charSet) {
    std::string_view rest = line;
    for (;;) {
        // A window of the rest that is wider than the page holds every part that could fit.
        std::string_view window = rest.substr(0, FirstWindow);
        int windowWidth = width(window);
        while (windowWidth <= printWidth && window.size() < rest.size()) {
            window = rest.substr(0, window.size() * 2);
            windowWidth = width(window);
        }
        if (windowWidth <= printWidth) {
            printed.emplace_back(rest);
            return;
        }
        const std::vector<TBreak> candidates = BreakCandidates(window);
        const TBreak* chosen =
            candidates.empty()
                ? nullptr
                : LongestFittingBreak(window, windowWidth, printWidth, candidates, width);
        if (chosen) {
            printed.emplace_back(rest.substr(0, chosen->PartLength));
            rest.remove_prefix(chosen->RestStart);
            if (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
        } else {
            const std::size_t cut = LongestFittingPrefix(window, printWidth, width, charSet);
            printed.emplace_back(rest.substr(0, cut));
            rest.remove_prefix(cut);
        }
        if (rest.empty())
            return;
    }
}

int TPageLayout::AnchorX(TTextAlignment alignment) const {
    switch (alignment) {
    case txaCenter:
        return Left + PrintWidth / 2;
    case txaRightJustify:
        return Left + PrintWidth;
    case txaLeftJustify:
    case txaFull:
        break;
    }
    return Left;
}

int AlignedLeft(int anchorX, int width, TTextAlignment alignment) {
    switch (alignment) {
    case txaCenter:
        return anchorX - width / 2;
    case txaRightJustify:
        return anchorX - width;
    case txaLeftJustify:
    case txaFull:
        break;
    }
    return anchorX;
}

namespace {

// Nearest integer, halves to the even neighbour (the default rounding mode of the FPU).
int Nearest(int dpi, float inches) {
    return static_cast<int>(std::nearbyint(static_cast<double>(dpi) * inches));
}

} // namespace

TPageLayout LayOutPage(const TPageMetrics& page, const TMargins& margins, int fontHeight,
                       TLineSpacing spacing, unsigned frameLines) {
    TPageLayout layout;
    layout.Left = Nearest(page.DpiX, margins.Left);
    layout.Right = Nearest(page.DpiX, margins.Right);
    layout.Top = Nearest(page.DpiY, margins.Top);
    layout.Bottom = Nearest(page.DpiY, margins.Bottom);
    layout.PrintWidth = page.Width - layout.Left - layout.Right;
    layout.LineHeight = fontHeight;
    if (spacing == lsSingleAndAHalf)
        layout.LineHeight = layout.LineHeight * 3 / 2;
    else if (spacing == lsDoubleSpace)
        layout.LineHeight *= 2;
    const int bodyHeight = page.Height - layout.Top - layout.Bottom;
    layout.LinesPerPage = layout.LineHeight > 0 ? bodyHeight / layout.LineHeight : 0;
    if (frameLines & pflHeader)
        layout.LinesPerPage -= 2;
    if (frameLines & pflFooter)
        layout.LinesPerPage -= 2;
    return layout;
}

int PageCount(std::size_t printedLines, int linesPerPage) {
    const std::size_t perPage = static_cast<std::size_t>(std::max(linesPerPage, 1));
    return static_cast<int>((printedLines + perPage - 1) / perPage);
}

std::vector<int> PrintedPageSequence(int pages, const TPageSelection& selection) {
    const int first = std::max(selection.FromPage, 1);
    const int last = selection.ToPage > 0 ? std::min(selection.ToPage, pages) : pages;
    std::vector<int> range;
    for (int page = first; page <= last; ++page)
        range.push_back(page);
    if (selection.LastPageFirst)
        std::reverse(range.begin(), range.end());
    const int copies = std::max(selection.Copies, 1);
    std::vector<int> sequence;
    if (selection.Collate) {
        for (int copy = 0; copy < copies; ++copy)
            sequence.insert(sequence.end(), range.begin(), range.end());
    } else {
        for (const int page : range)
            sequence.insert(sequence.end(), static_cast<std::size_t>(copies), page);
    }
    return sequence;
}
