// The lock file: flock on "<path>.lock", which the system drops when its holder dies.
#include "platform/FileLock.h"

#include "platform/PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

TFileLock::TFileLock(const std::string& path, std::chrono::milliseconds timeout)
    : Name(path + ".lock") {
    std::error_code ignored;
    const std::string folderName = PosixFile::FolderOf(Name);
    std::filesystem::create_directories(folderName, ignored);
    const PosixFile::THandle folder(::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid())
        return;
    const int handle = ::openat(folder.Get(), PosixFile::BaseNameOf(Name).c_str(),
                                O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (handle < 0) {
        // O_NOFOLLOW makes the open fail with ELOOP for a link, which is the one open error
        // reported as refused.
        LockRefused = errno == ELOOP;
        return;
    }
    struct stat info;
    // The check looks at the opened handle rather than the name, so it describes the very file
    // that gets locked.
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        LockRefused = true;
        ::close(handle);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The lock is tried before the clock is looked at, so a timeout of zero still makes one
        // attempt.
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
            Handle = handle;
            return;
        }
        // Only a lock held elsewhere or an interrupting signal is worth another try; other errors
        // end the wait at once.
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(handle);
}

TFileLock::~TFileLock() {
    if (Handle >= 0)
        ::close(Handle); // closing releases the lock
}
