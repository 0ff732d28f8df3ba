// The file-system side of crash recovery: a private folder reached through one open descriptor,
// its entries, and the locks that tell a running editor from one that is gone.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Why a folder or an entry of it was not used.
enum class TRecoveryRefusal {
    None,
    CannotMake, // missing and cannot be made, or cannot be opened
    NotPrivate  // a link, not a folder or regular file, another user's, or hard-linked elsewhere
};

// The recovery folder. Every entry is reached relative to the folder's open descriptor and
// without following links, and checked on its own open descriptor before it is read, so that a
// link or another user's file planted in the folder is never read or written through; writes
// replace an entry by a rename, never writing into what is there.
class TRecoveryFolder {
public:
    // Opens the folder, making it (0700, and missing parents 0755) when it is missing. Nothing,
    // with the reason, when it cannot be made or opened, or is not a folder of this user's (a
    // link to a folder counts as none). An own folder with group or other rights loses them.
    static std::unique_ptr<TRecoveryFolder> Open(const std::string& path,
                                                 TRecoveryRefusal& refusal);
    // A private folder named "<base>-XXXXXX" beside base, for when base is refused: the first
    // such folder of this user's that opens, else a new one. Nothing when none can be had.
    static std::unique_ptr<TRecoveryFolder> OpenBeside(const std::string& base);
    ~TRecoveryFolder();
    TRecoveryFolder(const TRecoveryFolder&) = delete;
    TRecoveryFolder& operator=(const TRecoveryFolder&) = delete;

    const std::string& Path() const { return FolderPath; }
    std::string PathOf(std::string_view name) const;

    // Names of the entries, without "." and ".."; EFileError "Cannot open file %s" when the
    // folder cannot be read.
    std::vector<std::string> Entries() const;
    // The content of a copy: CannotMake when it is missing or unreadable, NotPrivate (nothing
    // read) when it is not a regular file of this user's with mode 0600 and one link.
    TRecoveryRefusal ReadCopy(const std::string& name, std::string& content) const;
    // Replaces the entry with a new 0600 file of these bytes, on the disk when it returns: a
    // hidden sibling is written, synced and renamed over it. EFileError "Unable to write to %s"
    // on failure; the old entry is then as it was.
    void WriteCopy(const std::string& name, std::string_view bytes) const;
    // The same with the bytes given in pieces, written one after the other.
    void WriteCopy(const std::string& name, std::initializer_list<std::string_view> pieces) const;
    // Adds the bytes at the end of an existing copy that holds exactly `expectedSize` bytes, on
    // the disk when it returns; nothing is made. EFileError "Unable to write to %s" when the
    // entry is missing, not a private file of this user's (a link is never opened through), of
    // another size (so its end is not the one written last), or the bytes cannot all be written:
    // the copy is then cut back to the size it had.
    void AppendToCopy(const std::string& name, std::string_view bytes,
                      std::uint64_t expectedSize) const;
    // Renames an entry within the folder and gives the result mode 0600; EFileError "Unable to
    // write to %s" when it cannot be renamed or is not a private file of this user's afterwards.
    void TakeOver(const std::string& from, const std::string& to) const;
    // Removes the entry itself (a link, not what it names); false when it could not be removed.
    bool Remove(const std::string& name) const;
    // Removes the folder when it is empty.
    void RemoveIfEmpty() const;

private:
    friend class TSessionLock;
    friend class TTextCopyChild;
    TRecoveryFolder(std::string path, int descriptor);

    std::string FolderPath;
    int Descriptor;
};

// An exclusive lock on a file of the folder, held as long as the object lives. The lock belongs
// to the open file, so it ends with the process however the process ends (a crash or kill -9
// included), and a second lock of the same file fails even inside the same process.
class TSessionLock {
public:
    // Locks the entry, creating it with mode 0600. Nothing when another holder has it locked
    // (refusal None) or the file cannot be made (CannotMake), or when the entry is a link or not
    // a regular file of this user's (NotPrivate): that one is never opened through.
    static std::unique_ptr<TSessionLock>
    TryAcquire(const TRecoveryFolder& folder, const std::string& name, TRecoveryRefusal& refusal);
    ~TSessionLock();
    TSessionLock(const TSessionLock&) = delete;
    TSessionLock& operator=(const TSessionLock&) = delete;

    // Deletes the lock file while the lock is still held, so nobody takes a stale one meanwhile.
    void RemoveFile();

private:
    TSessionLock(const TRecoveryFolder& folder, std::string name, int descriptor);

    const TRecoveryFolder& Folder;
    std::string Name;
    int Descriptor;
};

// The running process's number, for the names of its recovery files.
long CurrentProcessId();
