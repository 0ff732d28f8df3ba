// Fixed error texts and the "%s" formatting used by messages.
#include "platform/Errors.h"

#include <utility>

// Copies the pattern in a single pass and never rescans what it inserted, so a file called
// "50%s.txt" comes through unchanged. Surplus arguments are ignored.
std::string FormatPercentS(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string result;
    result.reserve(pattern.size() + 64);
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A "%" at the very end, or before another character as in "%d", falls through and is
        // copied as it stands.
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == 's') {
                // With the arguments used up, "%s" is dropped from the result and nothing takes
                // its place.
                if (next != args.end())
                    result += *next++;
                ++i;
                continue;
            }
            if (pattern[i + 1] == '%') {
                result += '%';
                ++i;
                continue;
            }
        }
        result += pattern[i];
    }
    return result;
}

EFileError EFileError::CannotOpen(std::string_view fileName) {
    return EFileError(FormatPercentS("Cannot open file %s", {fileName}));
}

EFileError EFileError::CannotOpen(std::string_view fileName, std::string_view reason) {
    return EFileError(FormatPercentS("Cannot open file %s: %s", {fileName, reason}));
}

EFileError EFileError::CannotCreate(std::string_view fileName) {
    return EFileError(FormatPercentS("Cannot create file %s", {fileName}));
}

EFileError EFileError::UnableToWrite(std::string_view fileName) {
    return EFileError(FormatPercentS("Unable to write to %s", {fileName}));
}

// The factories that use this constructor set a specific fault and the file name; errors built
// from a text alone keep TFileFault::General and empty names.
EFileError::EFileError(const std::string& text, TFileFault kind, std::string_view fileName,
                       std::string oldCopy)
    : EQuilletError(text), Kind(kind), Name(fileName), OldContentCopy(std::move(oldCopy)) {}

EFileError EFileError::Replaced(std::string_view fileName) {
    return EFileError(FormatPercentS("Cannot create file %s", {fileName}), TFileFault::Replaced,
                      fileName);
}

EFileError EFileError::NoPrivateFolder(std::string_view fileName, std::string folder) {
    // The text is built in its own statement because folder is moved from in the next one; within
    // a single call the move could come before the formatting. The message names the folder, while
    // FileName() gives the file that was to be written.
    const std::string text = FormatPercentS("Unable to write to %s", {folder});
    return EFileError(text, TFileFault::NoPrivateFolder, fileName, std::move(folder));
}

EFileError EFileError::NotRestored(std::string_view fileName, std::string oldCopy) {
    return EFileError(FormatPercentS("Unable to write to %s", {fileName}), TFileFault::NotRestored,
                      fileName, std::move(oldCopy));
}
