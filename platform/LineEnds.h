// Line-end normalisation: every lone CR or LF becomes CR LF, in blocks of any size; the line
// ends a file had, and writing a text back with them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// How a file ends its lines. Mixed files and files without a line break count as CrLf.
enum class TLineEndStyle { CrLf, Lf, Cr };

class TLineEndNormalizer {
public:
    // Appends the normalised form of the next block to output.
    void Feed(std::string_view block, std::string& output);
    // The normalised form of the next block: the block itself when it needs no change (the
    // usual case, without a copy), else the scratch string filled with its normalised form.
    std::string_view Normalize(std::string_view block, std::string& scratch);
    // Completes a CR that ended the last block.
    void Finish(std::string& output);
    // The line ends of everything fed so far (after Finish): Lf or Cr only when every line
    // break was of that one kind.
    TLineEndStyle Style() const;

private:
    bool PendingCarriageReturn = false;
    bool SawCrLf = false;
    bool SawLoneLf = false;
    bool SawLoneCr = false;
};

// True when the text holds a CR or LF that is not part of a CR LF pair.
bool HasLoneLineBreak(std::string_view text);
// The same for a text in two pieces, the second following the first.
bool HasLoneLineBreak(std::string_view first, std::string_view second);
// The whole text with every line break as CR LF.
std::string NormalizeLineEnds(std::string_view text);
// A text whose line breaks are CR LF (lone ones count too) with every break in the style.
std::string WithLineEnds(std::string_view text, TLineEndStyle style);
// The same without making it whole: its size, and its bytes in blocks of up to a megabyte (a
// run between breaks that is longer goes as one block), each passed to `block` in order until
// it returns false; the result is false then.
std::uint64_t SizeWithLineEnds(std::string_view text, TLineEndStyle style);
bool ForEachBlockWithLineEnds(std::string_view text, TLineEndStyle style,
                              const std::function<bool(std::string_view)>& block);
