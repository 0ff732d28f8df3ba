// The text rules of find and replace: the escape notation of the boxes, the forward search and
// the box histories.
#pragma once

#include "platform/PlusMemo.h"

#include <QStringList>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Texts of the boxes and patterns hold at most this many characters.
constexpr std::size_t FindTextLimit = 255;
// A search length that reaches to the end of any text.
constexpr TMemoPosition ToEndOfText = std::numeric_limits<TMemoPosition>::max();
// Entries a box history keeps.
constexpr qsizetype FindHistoryLimit = 16;

// Typed notation ("\n" line break, "\t" tab, "\\" before n or t a backslash) to real text.
std::string UnescapeText(std::string_view typed);
// Real text to typed notation: backslashes doubled, tabs as "\t", CR LF as "\n".
std::string EscapeText(std::string_view text);

enum class TCaseSensitivity { Ignore, Match };
enum class TWholeWords { Off, On };

struct TSearchOptions {
    TCaseSensitivity Case = TCaseSensitivity::Ignore;
    TWholeWords Words = TWholeWords::Off;
    std::string Separators = " ,.:;"; // characters that end a word besides the line ends
};

// The first occurrence of pattern that begins at or after start and ends at or before
// start + length (both clamped to the text); occurrences never span a line break, and an empty
// pattern is never found. Without case matching only a-z and A-Z are folded.
std::optional<TMemoPosition> FindForward(std::string_view text, TMemoPosition start,
                                         TMemoPosition length, std::string_view pattern,
                                         const TSearchOptions& options);

// Whether a character ends a word for whole-word matching: a line break or a separator.
bool EndsWord(char character, const TSearchOptions& options);

// Whether two texts are equal once A-Z are lowered (the rule of the selection test).
bool SameIgnoringAsciiCase(std::string_view first, std::string_view second);

// Which earlier entry a new one replaces: a pattern differs from another in case alone ("\d",
// "\D").
enum class THistoryMatch { IgnoreAsciiCase, Exact };

// Puts text first in a box history: the entries equal to it (ignoring the case of A-Z unless
// Exact) go, and at most FindHistoryLimit entries remain.
void AddToHistory(QStringList& history, const QString& text,
                  THistoryMatch match = THistoryMatch::IgnoreAsciiCase);
