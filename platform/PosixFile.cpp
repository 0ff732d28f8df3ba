// Descriptor guard and path helpers of the file layer.
#include "platform/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace PosixFile {

// Does the POSIX work of the file layer: owning descriptors, carrying on after short or
// interrupted transfers, taking paths apart, following links, and listing and syncing folders.
// Failed system calls are reported through return values, not exceptions. WriteAll and WriteAllAt
// share one block loop and differ only in the call they hand to it. OpenRegularFile and SyncFolder
// keep their descriptor in a THandle, so each way out closes it or passes it on.
void THandle::Reset(int descriptor) {
    // A negative number marks an empty guard, which has nothing to close. The new descriptor must
    // not be the one already held, since that one is closed here.
    if (Descriptor >= 0)
        ::close(Descriptor);
    Descriptor = descriptor;
}

bool THandle::Close() {
    const int result = ::close(Descriptor);
    // The number is forgotten even when close fails. Linux has released it by then, and a second
    // close from the destructor could hit a descriptor opened since.
    Descriptor = -1;
    return result == 0;
}

THandle OpenRegularFile(const std::string& path, struct stat& info) {
    // Without blocking, so that a FIFO with no writer is refused instead of waited on.
    THandle handle(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // The facts come from the open descriptor, not the path, so they describe the very file that
    // was opened. F_SETFL with O_RDONLY, which is 0 on Linux, then takes O_NONBLOCK off again and
    // leaves the access mode as it is.
    if (!handle.Valid() || ::fstat(handle.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(handle.Get(), F_SETFL, O_RDONLY) != 0)
        handle.Reset();
    return handle;
}

namespace {

// Largest block handed to one write call (Linux writes at most about 2 GiB at once).
constexpr std::size_t WriteBlock = std::size_t{1} << 30;

// Hands data to writeBlock(next, count, done) block by block until all of it is written, again
// after an interrupted call; false with errno set on the first other failure.
template <typename TWriteBlock> bool WriteInBlocks(std::string_view data, TWriteBlock writeBlock) {
    const char* next = data.data();
    std::size_t left = data.size();
    off_t done = 0;
    while (left > 0) {
        // The count already written matters to pwrite, which needs an offset each time; write
        // ignores it because the descriptor moves on by itself.
        const ssize_t written = writeBlock(next, std::min(left, WriteBlock), done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A call may write less than asked, so the loop advances by what was really written and
        // offers the rest again.
        next += written;
        done += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

bool WriteAll(int descriptor, std::string_view data) {
    return WriteInBlocks(data, [descriptor](const char* next, std::size_t count, off_t) {
        return ::write(descriptor, next, count);
    });
}

bool WriteAllAt(int descriptor, std::string_view data, off_t offset) {
    return WriteInBlocks(data,
                         [descriptor, offset](const char* next, std::size_t count, off_t done) {
                             return ::pwrite(descriptor, next, count, offset + done);
                         });
}

ssize_t ReadSome(int descriptor, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool ReadAllAt(int descriptor, std::string& content) {
    content.clear();
    struct stat info;
    // The size only saves reallocations. The loop below reads until the end is reached, so a file
    // that grows meanwhile, or one under /proc that reports size 0, is still read.
    if (::fstat(descriptor, &info) == 0 && info.st_size > 0)
        content.reserve(static_cast<std::size_t>(info.st_size));
    std::vector<char> block(1 << 20);
    off_t offset = 0;
    for (;;) {
        // pread leaves the descriptor's own position where it was.
        const ssize_t got = ::pread(descriptor, block.data(), block.size(), offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        content.append(block.data(), static_cast<std::size_t>(got));
        offset += got;
    }
}

TFileIdentity IdentityFrom(const struct stat& info) {
    const auto nanoseconds = [](const struct timespec& time) {
        // Seconds and nanoseconds become one number, so two changes within the same second still
        // differ: 5 s and 20 ns give 5000000020. The cast widens before the multiplication.
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    return TFileIdentity{static_cast<std::uint64_t>(info.st_dev),
                         static_cast<std::uint64_t>(info.st_ino),
                         static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim),
                         nanoseconds(info.st_ctim)};
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at the very start is itself the folder: "/a" gives "/", while "a/b" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ResolveLinks(const std::string& path) {
    std::string target = path;
    // The limit ends a circle of links, which would otherwise be followed forever; the name
    // reached by then is returned.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        // A name that does not exist ends the search too, so a link to a missing file gives that
        // file's name.
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return target;
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t length = ::readlink(target.c_str(), buffer.data(), PATH_MAX);
        if (length < 0)
            return target;
        std::string next(buffer.data(), static_cast<std::size_t>(length));
        // A relative link counts from the folder that holds it: "/a/link" pointing to "b/c"
        // becomes "/a/b/c".
        target = next.starts_with('/') ? next : FolderOf(target) + "/" + next;
    }
    return target;
}

std::optional<std::vector<std::string>> FolderEntries(const std::string& folder) {
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return std::nullopt;
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // must start at 0.
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    // Taken before closedir, which may change errno.
    const bool failed = errno != 0;
    ::closedir(directory);
    if (failed)
        return std::nullopt;
    return names;
}

bool SyncFolder(const std::string& folder) {
    THandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!handle.Valid())
        return errno == EACCES;
    return ::fsync(handle.Get()) == 0 || errno == EINVAL;
}

std::string UniqueSuffix() {
    // One generator per thread: the recovery copies are written beside the main thread's saves.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    // The process number keeps programs running side by side apart, the random number the names
    // within one process. It runs from 0 to 99999999 without leading zeros.
    return std::to_string(::getpid()) + "-" + std::to_string(generator() % 100000000);
}

} // namespace PosixFile
