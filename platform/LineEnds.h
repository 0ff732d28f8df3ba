// Line-end normalisation: every lone CR or LF becomes CR LF, in blocks of any size.
#pragma once

#include <string>
#include <string_view>

class TLineEndNormalizer {
public:
    // Appends the normalised form of the next block to output.
    void Feed(std::string_view block, std::string& output);
    // The normalised form of the next block: the block itself when it needs no change (the
    // usual case, without a copy), else the scratch string filled with its normalised form.
    std::string_view Normalize(std::string_view block, std::string& scratch);
    // Completes a CR that ended the last block.
    void Finish(std::string& output);

private:
    bool PendingCarriageReturn = false;
};

// True when the text holds a CR or LF that is not part of a CR LF pair.
bool HasLoneLineBreak(std::string_view text);
// The whole text with every line break as CR LF.
std::string NormalizeLineEnds(std::string_view text);
