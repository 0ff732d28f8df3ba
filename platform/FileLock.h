// An advisory lock beside a file, held while two editors sharing a folder must take turns.
#pragma once

#include <chrono>
#include <string>

class TFileLock {
public:
    // Locks "<path>.lock" (made when missing, mode 0600), waiting at most timeout for an editor
    // that holds it. The lock ends with the object, or with the process that holds it.
    TFileLock(const std::string& path, std::chrono::milliseconds timeout);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // False when the lock could not be had in time or the lock file not be made; callers then
    // go on without it rather than lose what they were saving.
    bool Held() const { return Handle >= 0; }

private:
    int Handle = -1;
};
