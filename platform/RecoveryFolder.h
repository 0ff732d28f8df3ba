// The file-system side of crash recovery: a private folder, its entries, and the locks that tell
// a running editor from one that is gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace RecoveryFolder {

// Makes the folder (and missing parents) with mode 0700, and takes group and other rights away
// from an existing one. Raises EFileError "Cannot create file %s" when there is no such folder
// afterwards.
void Prepare(const std::string& folder);
// Names of the folder's entries, without "." and ".."; EFileError "Cannot open file %s" when the
// folder cannot be read.
std::vector<std::string> Entries(const std::string& folder);
// True for a regular file (links are not followed): only those are read as recovery texts.
bool IsRegularFile(const std::string& path);

} // namespace RecoveryFolder

// An exclusive lock on a file, held as long as the object lives. The lock belongs to the open
// file, so it ends with the process however the process ends (a crash or kill -9 included), and a
// second lock of the same file fails even inside the same process.
class TSessionLock {
public:
    // Locks the file, creating it with mode 0600; null when another holder has it locked or the
    // file cannot be made.
    static std::unique_ptr<TSessionLock> TryAcquire(const std::string& path);
    ~TSessionLock();
    TSessionLock(const TSessionLock&) = delete;
    TSessionLock& operator=(const TSessionLock&) = delete;

    const std::string& Path() const { return LockPath; }
    // Deletes the lock file while the lock is still held, so nobody takes a stale one meanwhile.
    void RemoveFile();

private:
    TSessionLock(std::string path, int descriptor);

    std::string LockPath;
    int Descriptor;
};

// The running process's number, for the names of its recovery files.
long CurrentProcessId();
