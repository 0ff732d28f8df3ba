// The old-content copy that an in-place write keeps, and its note in the saving register (for the
// sources of the file layer only).
#pragma once

#include <string>
#include <string_view>

// A whole, synced 0600 copy of a file's old bytes, noted in the saving register, that lives while
// the file is written in place: beside the file where its folder takes a new file, else in the
// register's folder. The note is written before the copy and removed after it, so a crash leaves
// either nothing, a note without a copy (dropped at the next start) or a note and a whole copy.
class TOldContentCopy {
public:
    // Raises EFileError "Unable to write to %s" (shownName) when no copy can be kept, and
    // EFileError::NoPrivateFolder when the register folder is not private to the user.
    TOldContentCopy(const std::string& target, const std::string& shownName, std::string_view old);
    // Deletes the copy, then its note, unless Keep ran.
    ~TOldContentCopy();
    TOldContentCopy(const TOldContentCopy&) = delete;
    TOldContentCopy& operator=(const TOldContentCopy&) = delete;

    // The copy stays, noted, for the next start to offer; returns its name.
    std::string Keep();

private:
    std::string Note;
    std::string Copy;
    bool Kept = false;
};
