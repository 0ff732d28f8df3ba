// POSIX implementation of the file layer: reads, search, names, deletes and renames.
#include "platform/FileSystem.h"

#include "platform/Errors.h"
#include "platform/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

using PosixFile::THandle;

namespace FileSystem {

std::uint64_t ReadInBlocks(const std::string& path, std::size_t blockSize,
                           const TBlockReader& reader) {
    struct stat info;
    const THandle handle = PosixFile::OpenRegularFile(path, info);
    if (!handle.Valid())
        throw EFileError::CannotOpen(path);
    std::vector<char> block(blockSize);
    for (;;) {
        const ssize_t got = PosixFile::ReadSome(handle.Get(), block.data(), block.size());
        // Earlier blocks have already gone to the reader when a later read fails, so what it
        // gathered is incomplete once this throws.
        if (got < 0)
            throw EFileError::CannotOpen(path);
        if (got == 0)
            break;
        reader(block.data(), static_cast<std::size_t>(got));
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::string ReadWholeFile(const std::string& path) {
    std::string content;
    // The size only reserves room. The content is what the blocks deliver, so a file that changes
    // length in between is still read to its end.
    if (const auto size = FileSize(path))
        content.reserve(*size);
    ReadInBlocks(path, 1 << 20, [&content](const char* data, std::size_t length) {
        content.append(data, length);
    });
    return content;
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

bool Exists(const std::string& path) {
    struct stat info;
    // stat follows links, so a link whose target is gone does not exist here, though FindFirst,
    // which uses lstat, still finds it.
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> FindFirst(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string lastPart = slash == std::string::npos ? path : path.substr(slash + 1);
    if (lastPart.empty())
        return std::nullopt;
    if (lastPart.find_first_of("*?[") == std::string::npos) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0)
            return std::nullopt;
        return lastPart;
    }
    // A slash at position 0 means the root folder: "/a*" searches "/", where the substring would
    // be empty.
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::vector<std::string> matches;
    // FNM_PERIOD lets a leading dot match only a dot in the pattern, so "*" does not find
    // ".profile" but ".*" does. A folder that gives no listing counts as empty.
    for (const std::string& name :
         PosixFile::FolderEntries(folder).value_or(std::vector<std::string>{}))
        if (::fnmatch(lastPart.c_str(), name.c_str(), FNM_PERIOD) == 0)
            matches.push_back(name);
    if (matches.empty())
        return std::nullopt;
    // The smallest name by byte value is taken, so "B" comes before "a" and the answer does not
    // depend on the order of the listing.
    return *std::min_element(matches.begin(), matches.end());
}

void WriteScratchFile(const std::string& path, std::string_view data) {
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw EFileError::UnableToWrite(path);
    const bool written = PosixFile::WriteAll(descriptor, data);
    // close stands first in the condition so that the descriptor is released even after a failed
    // write, and an error it reports counts as a failed write.
    if (::close(descriptor) != 0 || !written)
        throw EFileError::UnableToWrite(path);
}

bool SameFile(const std::string& first, const std::string& second) {
    // Equal names are settled without touching the disk, so the result is true even when nothing
    // of that name exists.
    if (first == second)
        return true;
    struct stat a, b;
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool DeleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

void RenameFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw EFileError::CannotCreate(to);
}

std::optional<std::int64_t> ModificationTime(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    // Two seconds and 5 nanoseconds give 2000000005. The cast comes before the multiplication so
    // that the product is formed in 64 bits.
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::optional<TFileIdentity> IdentityOf(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return PosixFile::IdentityFrom(info);
}

std::string AbsoluteName(const std::string& name) {
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(name), error);
    if (error)
        return name;
    // The form is worked out from the text alone: "/a/b/../c/" becomes "/a/c", even where b is a
    // link. The size check keeps "/" from becoming empty.
    std::string normal = absolute.lexically_normal().string();
    if (normal.size() > 1 && normal.ends_with('/'))
        normal.pop_back();
    return normal;
}

} // namespace FileSystem
