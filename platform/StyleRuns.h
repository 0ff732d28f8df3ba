// Short style runs for very long lines, so that the edit control measures and draws them in
// pieces it can cache, and the length of the longest line of a text read in blocks.
#pragma once

#include "platform/Utf8.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace StyleRuns {

// The two styles the runs alternate between; they look the same on the screen.
constexpr char FirstStyle = 0;
constexpr char SecondStyle = 3;
// The longest run: the control caches the measures of pieces shorter than 30 bytes.
constexpr std::size_t RunLimit = 29;

// The style of each byte of text: a new run starts where a word starts after a blank and where
// the next character would take a run past RunLimit bytes, each in the other style than the run
// before it; in a UTF-8 text a well-formed sequence stays in one run. `before` is the style of
// the byte just before the text.
std::string Styles(std::string_view text, char before, TCharSet charSet);

// Whether the styles around an edit still cut the line into pieces the control measures once
// and caches, so that they need not be set again: every piece of one style that holds a byte of
// [editStart - 1, editEnd] (the bytes the edit put in and one on either side) is at most
// RunLimit bytes long, and where two pieces meet at the edit a UTF-8 sequence is not cut.
// `text` and `styles` are a stretch of one line; a piece that reaches an end of the stretch
// counts as too long unless that end is the line's own (`startsLine`, `endsLine`). Inserted
// text carries the style the control gives it, which no run needs to share.
bool KeepsPieces(std::string_view text, std::string_view styles, std::size_t editStart,
                 std::size_t editEnd, bool startsLine, bool endsLine, TCharSet charSet);

// The length of the longest line of everything fed so far, line breaks not counted.
class TLineLengthMeter {
public:
    void Feed(std::string_view block);
    std::size_t Longest() const { return Longest_; }

private:
    std::size_t Current = 0; // bytes of the line being read, a CR at its end included
    bool EndsWithCarriageReturn = false;
    std::size_t Longest_ = 0;
};

} // namespace StyleRuns
