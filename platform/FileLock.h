// An advisory lock beside a file, held while two editors sharing a folder must take turns.
#pragma once

#include <chrono>
#include <string>

class TFileLock {
public:
    // Locks "<path>.lock" (made when missing, mode 0600), waiting at most timeout for an editor
    // that holds it. The lock file is opened relative to its folder without following a link,
    // and used only when it is a regular file of this user's. The lock ends with the object, or
    // with the process that holds it.
    TFileLock(const std::string& path, std::chrono::milliseconds timeout);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // False when the lock could not be had in time or the lock file not be made; callers then
    // go on without it rather than lose what they were saving.
    bool Held() const { return Handle >= 0; }
    // True when the lock file is a link, or not a regular file of this user's: it was not
    // opened through (or not used), and the caller tells the user so.
    bool Refused() const { return LockRefused; }
    const std::string& LockName() const { return Name; }

private:
    std::string Name;
    int Handle = -1;
    bool LockRefused = false;
};
