// POSIX implementation of the recovery folder: mkdir, directory reads and flock.
#include "platform/RecoveryFolder.h"

#include "platform/Errors.h"
#include "platform/PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RecoveryFolder {

void Prepare(const std::string& folder) {
    std::string made;
    std::size_t from = 0;
    while (from <= folder.size()) {
        const std::size_t slash = folder.find('/', from);
        const std::size_t end = slash == std::string::npos ? folder.size() : slash;
        made = folder.substr(0, end);
        from = end + 1;
        if (made.empty())
            continue;
        const bool last = end == folder.size();
        if (::mkdir(made.c_str(), last ? 0700 : 0755) != 0 && errno != EEXIST)
            break;
    }
    struct stat info;
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw EFileError::CannotCreate(folder);
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), info.st_mode & 0700) != 0)
        throw EFileError::CannotCreate(folder);
}

std::vector<std::string> Entries(const std::string& folder) {
    std::optional<std::vector<std::string>> names = PosixFile::FolderEntries(folder);
    if (!names)
        throw EFileError::CannotOpen(folder);
    return std::move(*names);
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace RecoveryFolder

TSessionLock::TSessionLock(std::string path, int descriptor)
    : LockPath(std::move(path)), Descriptor(descriptor) {}

std::unique_ptr<TSessionLock> TSessionLock::TryAcquire(const std::string& path) {
    const int descriptor =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return nullptr;
    struct stat info;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<TSessionLock>(new TSessionLock(path, descriptor));
}

TSessionLock::~TSessionLock() {
    ::close(Descriptor);
}

void TSessionLock::RemoveFile() {
    ::unlink(LockPath.c_str());
}

long CurrentProcessId() {
    return static_cast<long>(::getpid());
}
