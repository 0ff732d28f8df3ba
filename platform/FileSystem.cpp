// POSIX implementation of the file layer.
#include "platform/FileSystem.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Closes a file descriptor when it goes out of scope.
class TFileHandle {
public:
    explicit TFileHandle(int descriptor) : Descriptor(descriptor) {}
    ~TFileHandle() {
        if (Descriptor >= 0)
            ::close(Descriptor);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    int Get() const { return Descriptor; }
    // Closes now and tells whether the close reported an error.
    bool Close() {
        const int result = ::close(Descriptor);
        Descriptor = -1;
        return result == 0;
    }

private:
    int Descriptor;
};

bool WriteAll(int descriptor, std::string_view data) {
    const char* next = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, std::min<std::size_t>(left, 1 << 30));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows links to the file they finally name (which may not exist yet).
std::string ResolveLinks(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return target;
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t length = ::readlink(target.c_str(), buffer.data(), PATH_MAX);
        if (length < 0)
            return target;
        std::string next(buffer.data(), static_cast<std::size_t>(length));
        target = next.starts_with('/') ? next : FolderOf(target) + "/" + next;
    }
    return target;
}

// Creates a new, empty, unique file in the folder; returns its descriptor and fills name.
int CreateSibling(const std::string& folder, const std::string& baseName, std::string& name) {
    static std::mt19937_64 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/." + baseName.substr(0, 200) + ".quillet-" +
               std::to_string(generator() % 100000000);
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

void SyncFolder(const std::string& folder) {
    TFileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.Get() >= 0)
        ::fsync(handle.Get());
}

// Writes into the existing file itself: for folders that refuse new files.
void WriteInPlace(const std::string& target, const std::string& shownName, std::string_view data,
                  TDurability durability) {
    TFileHandle handle(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (handle.Get() < 0)
        throw EFileError::CannotCreate(shownName);
    if (!WriteAll(handle.Get(), data) ||
        (durability == TDurability::FlushToDisk && ::fsync(handle.Get()) != 0) || !handle.Close())
        throw EFileError::UnableToWrite(shownName);
}

} // namespace

namespace FileSystem {

void PrepareProcess() {
    std::signal(SIGXFSZ, SIG_IGN);
}

std::uint64_t ReadInBlocks(const std::string& path, std::size_t blockSize,
                           const TBlockReader& reader) {
    TFileHandle handle(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (handle.Get() < 0 || ::fstat(handle.Get(), &info) != 0 || S_ISDIR(info.st_mode))
        throw EFileError::CannotOpen(path);
    std::vector<char> block(blockSize);
    for (;;) {
        const ssize_t got = ::read(handle.Get(), block.data(), block.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EFileError::CannotOpen(path);
        }
        if (got == 0)
            break;
        reader(block.data(), static_cast<std::size_t>(got));
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::string ReadWholeFile(const std::string& path) {
    std::string content;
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

void WriteWholeFile(const std::string& path, std::string_view data, TDurability durability) {
    const std::string target = ResolveLinks(path);
    struct stat existing;
    const bool targetExists = ::stat(target.c_str(), &existing) == 0;
    if (targetExists && S_ISDIR(existing.st_mode))
        throw EFileError::CannotCreate(path);

    const std::string folder = FolderOf(target);
    std::string sibling;
    TFileHandle handle(CreateSibling(folder, target.substr(target.rfind('/') + 1), sibling));
    if (handle.Get() < 0) {
        if (targetExists && ::access(target.c_str(), W_OK) == 0) {
            WriteInPlace(target, path, data, durability);
            return;
        }
        throw EFileError::CannotCreate(path);
    }
    const bool written = WriteAll(handle.Get(), data) &&
                         (!targetExists || ::fchmod(handle.Get(), existing.st_mode & 07777) == 0) &&
                         (durability == TDurability::NoFlush || ::fsync(handle.Get()) == 0);
    if (!handle.Close() || !written) {
        ::unlink(sibling.c_str());
        throw EFileError::UnableToWrite(path);
    }
    if (::rename(sibling.c_str(), target.c_str()) != 0) {
        ::unlink(sibling.c_str());
        throw EFileError::CannotCreate(path);
    }
    if (durability == TDurability::FlushToDisk)
        SyncFolder(folder);
}

void AppendToFile(const std::string& path, std::string_view data) {
    TFileHandle handle(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (handle.Get() < 0)
        throw EFileError::CannotCreate(path);
    if (!WriteAll(handle.Get(), data) || !handle.Close())
        throw EFileError::UnableToWrite(path);
}

bool Exists(const std::string& path) {
    struct stat info;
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
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return std::nullopt;
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." &&
            ::fnmatch(lastPart.c_str(), name.c_str(), FNM_PERIOD) == 0)
            matches.push_back(name);
    }
    ::closedir(directory);
    if (matches.empty())
        return std::nullopt;
    return *std::min_element(matches.begin(), matches.end());
}

bool SameFile(const std::string& first, const std::string& second) {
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

void MoveFileReplacing(const std::string& from, const std::string& to) {
    const std::string target = ResolveLinks(to);
    struct stat existing;
    mode_t mode = 0;
    if (::stat(target.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode)) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // The moved file must be on the disk before it takes the target's name.
    {
        TFileHandle source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
        if (source.Get() < 0 || ::fsync(source.Get()) != 0)
            throw EFileError::UnableToWrite(to);
    }
    if (::rename(from.c_str(), target.c_str()) == 0) {
        // Only the file that now has the target's name loses the private mode.
        ::chmod(target.c_str(), mode);
        SyncFolder(FolderOf(target));
        return;
    }
    if (errno != EXDEV)
        throw EFileError::CannotCreate(to);
    WriteWholeFile(target, ReadWholeFile(from), TDurability::FlushToDisk);
    ::unlink(from.c_str());
}

std::optional<std::int64_t> ModificationTime(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::string AbsoluteName(const std::string& name) {
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(name), error);
    if (error)
        return name;
    std::string normal = absolute.lexically_normal().string();
    if (normal.size() > 1 && normal.ends_with('/'))
        normal.pop_back();
    return normal;
}

} // namespace FileSystem
