// The regular-expression mode of find and replace: a pattern compiled with PCRE2 for the reading
// of one text, its first match in a region of that text, and the replacement of a match.
#pragma once

#include "find/FindText.h"
#include "platform/Utf8.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

enum class TRegexFault { Invalid, TooComplex };

// A pattern that does not compile (what() is PCRE2's message and the position), or a match
// stopped by the limits that keep a runaway pattern from hanging the editor.
class ERegexError : public std::runtime_error {
public:
    ERegexError(TRegexFault fault, const std::string& detail)
        : std::runtime_error(detail), Kind(fault) {}
    TRegexFault Fault() const { return Kind; }

private:
    TRegexFault Kind;
};

struct TRegexMatch {
    TMemoPosition Start = 0;
    TMemoPosition Length = 0;
};

enum class TRegexAnchor { Search, WholeRegion };

// The typed pattern runs in UTF mode in a UTF-8 text (bytes that form no character never match
// and never stop a match) and on bytes in a Windows-1252 text. "\n" in the pattern and "\R" are
// a line break (CR LF, or a lone CR or LF); "^" and "$" are line starts and ends; "." never
// matches a line break; a match never begins or ends between the CR and the LF of a line
// break, nor begins at a byte of no character. Without case matching letters match either case.
// With whole words the match must stand between separators or line ends, as the plain search's
// whole words do.
//
// The replacement: "$0" and "$&" the whole match, "$1".."$99" and "${name}" its groups (a
// group that took part in no match gives nothing), "$$" a dollar sign; the rest as the boxes
// read it ("\n" a line break, "\t" a tab); a "$" that names no group of the pattern stays as
// it is.
class TRegex {
public:
    // Raises ERegexError(Invalid) when the pattern does not compile.
    TRegex(std::string_view pattern, std::string_view replacement, TCharSet reading,
           const TSearchOptions& options);
    ~TRegex();
    TRegex(const TRegex&) = delete;
    TRegex& operator=(const TRegex&) = delete;

    // The first match that begins at or after `start` and ends at or before `end` (with
    // WholeRegion: one spanning exactly start..end). `text` holds what the pattern may look at
    // before `start` (LookBehindBytes at least) and runs to the end of the text: a line break
    // or the end of the text at `end` is a line end for "$", anything else is not. Raises
    // ERegexError(TooComplex) when the match runs into the limits.
    std::optional<TRegexMatch> Find(std::string_view text, TMemoPosition start, TMemoPosition end,
                                    TRegexAnchor anchor = TRegexAnchor::Search);
    // The replacement of the last match found, while its text has not changed.
    void AppendReplacement(std::string& output) const;
    std::string Replacement() const;

    // How many bytes before its start a match may compare with what it looks for; 0 when the
    // pattern only asks whether the character before is a line break (or, with whole words, a
    // word's end).
    TMemoPosition LookBehindBytes() const;
    // How many bytes before a search's start Find needs to be given.
    TMemoPosition ReadBehindBytes() const;
    bool WholeWords() const;
    // The word rule of whole words, in this text's reading.
    bool EndsWord(char character) const;
    // Where a search goes on after an empty match at `at`: one character further (a CR LF
    // counts as one).
    TMemoPosition AfterEmptyMatch(std::string_view text, TMemoPosition at) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};
