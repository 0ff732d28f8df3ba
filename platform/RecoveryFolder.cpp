// POSIX implementation of the recovery folder: one folder descriptor, openat without following
// links, fstat on what was opened, renames within the folder, and flock.
#include "platform/RecoveryFolder.h"

#include "platform/Errors.h"
#include "platform/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes the missing parents of the folder (0755) and the folder itself (0700).
void MakeFolders(const std::string& folder) {
    // Walks the path from one slash to the next. For "/a/b" the first slash gives an empty name,
    // which is skipped, then "/a" is made with 0755 and "/a/b", which ends at the path's size,
    // with 0700. After the last part, from is past the size and the loop ends.
    std::size_t from = 0;
    while (from <= folder.size()) {
        const std::size_t slash = folder.find('/', from);
        const std::size_t end = slash == std::string::npos ? folder.size() : slash;
        const std::string made = folder.substr(0, end);
        from = end + 1;
        if (made.empty())
            continue;
        const bool last = end == folder.size();
        // A part that exists already is no failure. On any other error the walk stops without a
        // report, since Open then fails to open the folder and sets the reason.
        if (::mkdir(made.c_str(), last ? 0700 : 0755) != 0 && errno != EEXIST)
            return;
    }
}

// A regular file of this user's with one link; with `exactMode`, also with no group or other
// rights.
bool IsPrivateFile(const struct stat& info, bool exactMode) {
    // A link count other than 1 means that the content can be reached by another name, or that the
    // entry is gone already. The mode test looks only at group and other bits, so 0600 and 0400
    // both pass and 0640 does not.
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1 &&
           (!exactMode || (info.st_mode & 077) == 0);
}

std::string HiddenSiblingName(const std::string& name) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    // Sixteen hex digits and the terminating NUL.
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    return "." + name + "." + suffix;
}

} // namespace

// Takes ownership of the descriptor, which the destructor closes.
TRecoveryFolder::TRecoveryFolder(std::string path, int descriptor)
    : FolderPath(std::move(path)), Descriptor(descriptor) {}

TRecoveryFolder::~TRecoveryFolder() {
    ::close(Descriptor);
}

std::unique_ptr<TRecoveryFolder> TRecoveryFolder::Open(const std::string& path,
                                                       TRecoveryRefusal& refusal) {
    MakeFolders(path);
    // O_NOFOLLOW refuses a link only in the last part of the path; links among the parents are
    // followed.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    if (descriptor < 0) {
        // Something that is there but no folder (a file, a link) is refused as such.
        refusal = ::lstat(path.c_str(), &info) == 0 ? TRecoveryRefusal::NotPrivate
                                                    : TRecoveryRefusal::CannotMake;
        return nullptr;
    }
    // The order matters: fchmod is reached only for a folder already known to be this user's, and
    // only when it has group or other bits, so 0755 becomes 0700. All checks use the descriptor,
    // so a folder swapped in at the path meanwhile changes nothing.
    const bool own = ::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode) &&
                     info.st_uid == ::geteuid() &&
                     ((info.st_mode & 077) == 0 || ::fchmod(descriptor, info.st_mode & 0700) == 0);
    if (!own) {
        ::close(descriptor);
        refusal = TRecoveryRefusal::NotPrivate;
        return nullptr;
    }
    refusal = TRecoveryRefusal::None;
    return std::unique_ptr<TRecoveryFolder>(new TRecoveryFolder(path, descriptor));
}

std::unique_ptr<TRecoveryFolder> TRecoveryFolder::OpenBeside(const std::string& base) {
    const std::string parent = PosixFile::FolderOf(base);
    const std::string stem = PosixFile::BaseNameOf(base) + "-";
    std::optional<std::vector<std::string>> names = PosixFile::FolderEntries(parent);
    if (names) {
        // Sorted, because a folder lists its entries in no fixed order and the first one that
        // opens is taken.
        std::sort(names->begin(), names->end());
        for (const std::string& name : *names) {
            // For the base "/x/rec" the stem is "rec-", so only names of ten characters such as
            // "rec-a1B2c3" are tried.
            if (name.size() != stem.size() + 6 || !name.starts_with(stem))
                continue;
            TRecoveryRefusal refusal;
            // A refused candidate is passed over and its reason dropped.
            if (auto folder = Open(parent + "/" + name, refusal))
                return folder;
        }
    }
    std::string made = base + "-XXXXXX";
    // mkdtemp replaces the six X in the string itself and makes the folder with 0700, so made
    // holds the real name for Open below.
    if (::mkdtemp(made.data()) == nullptr)
        return nullptr;
    TRecoveryRefusal refusal;
    return Open(made, refusal);
}

std::string TRecoveryFolder::PathOf(std::string_view name) const {
    return FolderPath + "/" + std::string(name);
}

std::vector<std::string> TRecoveryFolder::Entries() const {
    // A descriptor of its own: reading a folder moves the descriptor's position.
    const int reading = ::openat(Descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Once fdopendir succeeds, the stream owns the descriptor and closedir closes it; when it
    // fails, the descriptor must be closed here.
    DIR* folder = reading < 0 ? nullptr : ::fdopendir(reading);
    if (!folder) {
        if (reading >= 0)
            ::close(reading);
        throw EFileError::CannotOpen(FolderPath);
    }
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // must be zero beforehand.
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    // Taken before closedir, which may change errno.
    const bool whole = errno == 0;
    ::closedir(folder);
    if (!whole)
        throw EFileError::CannotOpen(FolderPath);
    return names;
}

TRecoveryRefusal TRecoveryFolder::ReadCopy(const std::string& name, std::string& content) const {
    // O_NONBLOCK keeps the open from waiting on a FIFO under this name; the regular-file check
    // then refuses it before a byte is read.
    PosixFile::THandle file(::openat(Descriptor, name.c_str(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.Valid())
        return errno == ELOOP ? TRecoveryRefusal::NotPrivate : TRecoveryRefusal::CannotMake;
    struct stat info;
    if (::fstat(file.Get(), &info) != 0 || !IsPrivateFile(info, true))
        return TRecoveryRefusal::NotPrivate;
    if (!PosixFile::ReadAllAt(file.Get(), content))
        return TRecoveryRefusal::CannotMake;
    return TRecoveryRefusal::None;
}

void TRecoveryFolder::WriteCopy(const std::string& name, std::string_view bytes) const {
    WriteCopy(name, {bytes});
}

void TRecoveryFolder::WriteCopy(const std::string& name,
                                std::initializer_list<std::string_view> pieces) const {
    std::string sibling;
    PosixFile::THandle file;
    // Only a name that is already taken is worth another try with a new suffix; any other error
    // ends the loop at once.
    for (int attempt = 0; attempt < 10 && !file.Valid(); ++attempt) {
        sibling = HiddenSiblingName(name);
        file.Reset(::openat(Descriptor, sibling.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.Valid() && errno != EEXIST)
            break;
    }
    if (!file.Valid())
        throw EFileError::UnableToWrite(PathOf(name));
    // Each step runs only if the one before it succeeded. The data is synced before the rename, so
    // that after a crash the name cannot stand for a file whose bytes never reached the disk.
    const bool written = std::all_of(pieces.begin(), pieces.end(),
                                     [&file](std::string_view piece) {
                                         return PosixFile::WriteAll(file.Get(), piece);
                                     }) &&
                         ::fdatasync(file.Get()) == 0 && file.Close() &&
                         ::renameat(Descriptor, sibling.c_str(), Descriptor, name.c_str()) == 0;
    if (!written) {
        ::unlinkat(Descriptor, sibling.c_str(), 0);
        throw EFileError::UnableToWrite(PathOf(name));
    }
    // The rename is a change to the folder, so it needs a sync of the folder itself.
    if (::fsync(Descriptor) != 0)
        throw EFileError::UnableToWrite(PathOf(name));
}

void TRecoveryFolder::AppendToCopy(const std::string& name, std::string_view bytes,
                                   std::uint64_t expectedSize) const {
    // Without O_CREAT a missing copy makes the open fail, and O_APPEND puts the bytes at the end
    // without a seek.
    PosixFile::THandle file(::openat(Descriptor, name.c_str(),
                                     O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !IsPrivateFile(info, true) ||
        static_cast<std::uint64_t>(info.st_size) != expectedSize)
        throw EFileError::UnableToWrite(PathOf(name));
    if (!PosixFile::WriteAll(file.Get(), bytes) || ::fdatasync(file.Get()) != 0) {
        // A part of the bytes at the end would hide every later append from a reader.
        ::ftruncate(file.Get(), static_cast<off_t>(expectedSize));
        throw EFileError::UnableToWrite(PathOf(name));
    }
    if (!file.Close())
        throw EFileError::UnableToWrite(PathOf(name));
}

void TRecoveryFolder::TakeOver(const std::string& from, const std::string& to) const {
    // Renames first and checks afterwards, on the file that now holds the final name. An entry
    // already at that name is replaced, and a failed check does not undo the rename.
    if (::renameat(Descriptor, from.c_str(), Descriptor, to.c_str()) != 0)
        throw EFileError::UnableToWrite(PathOf(to));
    PosixFile::THandle file(
        ::openat(Descriptor, to.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    // Group and other rights are allowed at this check because fchmod takes them away next.
    if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !IsPrivateFile(info, false) ||
        ::fchmod(file.Get(), 0600) != 0 || ::fsync(Descriptor) != 0)
        throw EFileError::UnableToWrite(PathOf(to));
}

bool TRecoveryFolder::Remove(const std::string& name) const {
    return ::unlinkat(Descriptor, name.c_str(), 0) == 0;
}

void TRecoveryFolder::RemoveIfEmpty() const {
    ::rmdir(FolderPath.c_str()); // fails, as it should, when anything is left
}

// Keeps a reference to the folder, which must outlive the lock for RemoveFile to work.
TSessionLock::TSessionLock(const TRecoveryFolder& folder, std::string name, int descriptor)
    : Folder(folder), Name(std::move(name)), Descriptor(descriptor) {}

std::unique_ptr<TSessionLock> TSessionLock::TryAcquire(const TRecoveryFolder& folder,
                                                       const std::string& name,
                                                       TRecoveryRefusal& refusal) {
    refusal = TRecoveryRefusal::None;
    const int descriptor = ::openat(folder.Descriptor, name.c_str(),
                                    O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        refusal = errno == ELOOP ? TRecoveryRefusal::NotPrivate : TRecoveryRefusal::CannotMake;
        return nullptr;
    }
    struct stat info;
    // Looser than for copies: an existing lock file with group or other rights is accepted.
    if (::fstat(descriptor, &info) != 0 || !IsPrivateFile(info, false)) {
        ::close(descriptor);
        refusal = TRecoveryRefusal::NotPrivate;
        return nullptr;
    }
    // LOCK_NB makes flock return at once instead of waiting for the holder. Any failure here
    // leaves the refusal at None, which callers read as locked by another.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<TSessionLock>(new TSessionLock(folder, name, descriptor));
}

// Closing ends the lock unless a forked child still holds a copy of the descriptor. The file stays
// in the folder unless RemoveFile was called.
TSessionLock::~TSessionLock() {
    ::close(Descriptor);
}

void TSessionLock::RemoveFile() {
    // Only the name goes; the descriptor and its lock last until the destructor. A failed removal
    // is ignored.
    Folder.Remove(Name);
}

long CurrentProcessId() {
    return static_cast<long>(::getpid());
}
