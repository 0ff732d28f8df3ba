// Page layout of the text printer without a printer: lines, tabs, line breaking, page metrics.
#pragma once

#include "platform/Utf8.h"
#include "printing/PrintTypes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The lines of a text: each ends at CR, LF or CR LF; a last line needs no line break, and a
// break at the very end starts no further line. An empty text has no lines.
std::vector<std::string> SplitTextLines(std::string_view text);

// Replaces each tab by the spaces up to the next tab stop (every tabSize columns, counted on
// the line as it stands after the earlier tabs); a tabSize below 1 counts as 1. A character of
// a UTF-8 line takes one column, whatever its number of bytes.
std::string ExpandTabs(std::string_view line, int tabSize,
                       TCharSet charSet = TCharSet::Windows1252);

// Width of a piece of a line in device pixels, in the printer font.
using TTextWidth = std::function<int(std::string_view)>;

// Breaks one expanded line into printed lines no wider than printWidth. A line breaks after a
// hyphen, which stays, or at a space, which is dropped, along with one more space that begins
// the rest; the longest part that fits is taken. When no part fits, the line is cut after its
// last character that fits (at least one), so that no character runs off the page; a UTF-8
// line is never cut inside a character. Every character but the dropped spaces appears in the
// result, in order.
void BreakLine(std::string_view line, int printWidth, const TTextWidth& width,
               std::vector<std::string>& printed, TCharSet charSet = TCharSet::Windows1252);

// The printer's page, in device pixels: resolution and printable area.
struct TPageMetrics {
    int DpiX = 0;
    int DpiY = 0;
    int Width = 0;
    int Height = 0;
};

// Page margins in inches.
struct TMargins {
    float Left = 1.0f;
    float Top = 1.0f;
    float Right = 1.0f;
    float Bottom = 1.0f;
};

// Whether a page carries a header and a footer line, each taking its line and an empty one.
enum TPageFrameLine : unsigned { pflHeader = 1, pflFooter = 2 };

// Everything the page loop needs, in device pixels.
struct TPageLayout {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int PrintWidth = 0;
    int LineHeight = 0;
    int LinesPerPage = 0; // body lines on a page
    // True when a body line fits on the page at all.
    bool HasRoom() const { return PrintWidth >= 1 && LinesPerPage >= 1; }
    // The x a line is anchored at: its left edge, centre or right edge, as the alignment says.
    int AnchorX(TTextAlignment alignment) const;
    // The footer's y on a page whose first body line is at bodyTop: below the body lines and
    // one empty line.
    int FooterY(int bodyTop) const { return bodyTop + (LinesPerPage + 1) * LineHeight; }
};

// fontHeight is the font's character height plus its external leading; frameLines combines
// TPageFrameLine values.
TPageLayout LayOutPage(const TPageMetrics& page, const TMargins& margins, int fontHeight,
                       TLineSpacing spacing, unsigned frameLines);

// The left edge of a line of the given width anchored at x.
int AlignedLeft(int anchorX, int width, TTextAlignment alignment);

// Pages needed for the printed lines; linesPerPage must be at least 1.
int PageCount(std::size_t printedLines, int linesPerPage);

// What of a job the printer setup asked for: a page range (0 for the first or the last page),
// the number of copies and whether they are collated, and the order of the pages.
struct TPageSelection {
    int FromPage = 0;
    int ToPage = 0;
    int Copies = 1; // copies the text printer draws itself; less than 1 prints one
    bool Collate = true;
    bool LastPageFirst = false;
};

// The page numbers of a job of the given pages in the order they are drawn: the range, cut to the
// job, in the asked order; collated copies repeat the whole range, uncollated ones each page.
std::vector<int> PrintedPageSequence(int pages, const TPageSelection& selection);
