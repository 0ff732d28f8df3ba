// The lock file: flock on "<path>.lock", which the system drops when its holder dies.
#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

TFileLock::TFileLock(const std::string& path, std::chrono::milliseconds timeout) {
    const std::string lockName = path + ".lock";
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(lockName).parent_path(), ignored);
    const int handle = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (handle < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
            Handle = handle;
            return;
        }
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
