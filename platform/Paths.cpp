// Path helpers shared by the document set, the file commands and the reopen menu.
#include "platform/Paths.h"

// Works on the bytes of a name alone, without asking the file system; folder and file parts split
// after the last slash, so "/a/b.txt" gives "/a/" and "b.txt".
std::string ExtractFilePath(std::string_view name) {
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view name) {
    const auto slash = name.rfind('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

bool IsOnRemovableMedia(std::string_view name) {
    // Each prefix ends in a slash, so "/mntx/a" does not match.
    for (std::string_view prefix : {"/media/", "/run/media/", "/mnt/"})
        if (name.starts_with(prefix))
            return true;
    return false;
}

QString DisplayFileName(std::string_view name) {
    // The length is passed because a string_view need not end in NUL.
    return QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size()));
}
