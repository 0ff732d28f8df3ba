// The file layer's write path: whole-file writes, backups, appends and moves that lose nothing.
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/PosixFile.h"
#include "platform/SavingRegister.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using PosixFile::THandle;

namespace {

using FileSystem::Testing::TWriteFault;

// Set by tests only, before any writer thread runs.
std::atomic<bool> NamedSiblingsOnly{false};
std::atomic<TWriteFault> InjectedFault{TWriteFault::None};

// Which kind of new file a write makes.
enum class TNewFileKind { UnnamedWherePossible, NamedSibling };

// What a write must give the file it makes, and how it may treat the one that is there.
struct TWritePlan {
    std::string Target;    // the file finally written
    std::string ShownName; // the name in error messages
    TDurability Durability = TDurability::FlushToDisk;
    std::optional<struct stat> Existing; // the file now at Target, if any
    mode_t Mode = 0600;                  // mode of the written file
    uid_t Owner = 0;
    gid_t Group = 0;
    // Whether an owner that cannot be given forces an in-place write (texts) or is let go
    // (backups, which are new files of the user who saves).
    bool OwnerMustBeKept = true;
    // Whether a link or hard link at the target is written through (texts) or replaced (backups).
    // Texts write only the file that Existing describes, or a new file where there was none.
    bool WriteThroughLinks = true;
};

// What holds a name now, without following a link there.
std::optional<struct stat> LookAt(const std::string& name) {
    struct stat info;
    if (::lstat(name.c_str(), &info) != 0)
        return std::nullopt;
    return info;
}

bool SameEntry(const std::optional<struct stat>& now, const std::optional<struct stat>& before) {
    if (!now || !before)
        return !now && !before;
    return now->st_dev == before->st_dev && now->st_ino == before->st_ino;
}

bool FolderSynced(const std::string& folder) {
    return InjectedFault != TWriteFault::FolderSync && PosixFile::SyncFolder(folder);
}

mode_t UmaskMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool IsOutOfRoom(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// Hidden siblings are ".NAME.quillet-PID-N"; the PID tells a later save whether the writer is gone.
std::string SiblingPrefix(const std::string& target) {
    return "." + PosixFile::BaseNameOf(target).substr(0, 200) + ".quillet-";
}

// Whether a hidden sibling's writer is gone: "PID-N" names a process that no longer runs; a bare
// "N" (the names of earlier versions, which carry no PID) is gone once it rests for a minute.
bool WriterIsGone(const std::string& rest, const struct stat& info) {
    if (rest.empty() || rest.size() > 30)
        return false;
    const auto dash = rest.find('-');
    const std::string pidText = rest.substr(0, dash);
    if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    if (dash == std::string::npos)
        return ::time(nullptr) - info.st_mtime > 60;
    const pid_t pid = static_cast<pid_t>(std::stol(pidText));
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the hidden siblings that writers of this user left behind when they were killed.
void RemoveStaleSiblings(const std::string& target) {
    const std::string folder = PosixFile::FolderOf(target);
    const std::string prefix = SiblingPrefix(target);
    for (const std::string& name :
         PosixFile::FolderEntries(folder).value_or(std::vector<std::string>{})) {
        if (!name.starts_with(prefix))
            continue;
        const std::string full = folder + "/" + name;
        struct stat info;
        if (::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid() && WriterIsGone(name.substr(prefix.size()), info))
            ::unlink(full.c_str());
    }
}

std::string NewSiblingName(const std::string& target) {
    return PosixFile::FolderOf(target) + "/" + SiblingPrefix(target) + PosixFile::UniqueSuffix();
}

// The outcome of writing a new file: done, or why the target must be written in place instead.
enum class TNewFileOutcome { Done, NoNewFile, OutOfRoom, OwnerNotKept };

// A new, empty file of mode 0600 in the target's folder: unnamed where the file system can
// (nothing is visible until it is complete), else a hidden sibling; -1 with errno when refused.
int CreateNewFile(const std::string& folder, const std::string& target, TNewFileKind kind,
                  std::string& sibling) {
    sibling.clear();
    if (kind == TNewFileKind::UnnamedWherePossible && !NamedSiblingsOnly) {
        const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (descriptor >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
            return descriptor;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        sibling = NewSiblingName(target);
        const int descriptor =
            ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// Gives an unnamed file a hidden name beside the target; true on success.
bool LinkIn(int descriptor, const std::string& target, std::string& sibling) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    for (int attempt = 0; attempt < 100; ++attempt) {
        sibling = NewSiblingName(target);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, sibling.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    sibling.clear();
    return false;
}

bool GiveOwnerAndMode(int descriptor, const TWritePlan& plan) {
    struct stat own;
    if (::fstat(descriptor, &own) != 0)
        return false;
    if ((own.st_uid != plan.Owner || own.st_gid != plan.Group) &&
        ::fchown(descriptor, plan.Owner, plan.Group) != 0 && plan.OwnerMustBeKept)
        return false;
    // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
    return ::fchmod(descriptor, plan.Mode) == 0;
}

// Gives the complete file `fresh` the plan's target name; 0, or the errno of a failed rename.
// Texts replace only the file that the plan looked at (an exchange of the two names, then a look
// at what came out) or take a name that is still free: a file or link that took the name
// meanwhile stays where it is, and EFileError with TFileFault::Replaced is raised. `fresh` is
// cleared when it no longer names the new file.
int InstallNewFile(std::string& fresh, const TWritePlan& plan) {
    const char* target = plan.Target.c_str();
    if (!plan.WriteThroughLinks) // a backup: whatever holds its name gives way, unfollowed
        return ::rename(fresh.c_str(), target) == 0 ? (fresh.clear(), 0) : errno;
    if (!plan.Existing) {
        if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target, RENAME_NOREPLACE) == 0) {
            fresh.clear();
            return 0;
        }
        if (errno == EEXIST)
            throw EFileError::Replaced(plan.ShownName);
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // Without renameat2's flags a link refuses a taken name just as well.
        if (::link(fresh.c_str(), target) != 0) {
            if (errno == EEXIST)
                throw EFileError::Replaced(plan.ShownName);
            return errno;
        }
        ::unlink(fresh.c_str());
        fresh.clear();
        return 0;
    }
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target, RENAME_EXCHANGE) == 0) {
        if (SameEntry(LookAt(fresh), plan.Existing)) {
            ::unlink(fresh.c_str()); // the old file, now under the new file's former name
            fresh.clear();
            return 0;
        }
        // Another file had taken the name: it goes back, and the new file with it.
        if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target, RENAME_EXCHANGE) != 0)
            fresh.clear(); // that name holds the other file now: it must not be deleted
        throw EFileError::Replaced(plan.ShownName);
    }
    // No exchange here (a file system without it, or names on two file systems): the look just
    // before the rename is the check then.
    if (errno != EINVAL && errno != ENOSYS && errno != EXDEV)
        return errno;
    if (!SameEntry(LookAt(plan.Target), plan.Existing))
        throw EFileError::Replaced(plan.ShownName);
    if (::rename(fresh.c_str(), target) != 0)
        return errno;
    fresh.clear();
    return 0;
}

// Writes all blocks of the content from the start of the file; false with errno on failure.
bool WriteBlocksAt(int descriptor, const FileSystem::TBlockSource& data) {
    off_t offset = 0;
    return data.ForEachBlock([&](std::string_view block) {
        const bool done = PosixFile::WriteAllAt(descriptor, block, offset);
        offset += static_cast<off_t>(block.size());
        return done;
    });
}

// Content that is all there already, as one block.
FileSystem::TBlockSource WholeBlock(std::string_view data) {
    return {[data] { return std::uint64_t{data.size()}; },
            [data](const std::function<bool(std::string_view)>& block) { return block(data); }};
}

// Writes all blocks of the content at the descriptor's position; false with errno on failure.
bool WriteBlocks(int descriptor, const FileSystem::TBlockSource& data) {
    return data.ForEachBlock(
        [descriptor](std::string_view block) { return PosixFile::WriteAll(descriptor, block); });
}

TNewFileOutcome WriteNewFile(const TWritePlan& plan, const FileSystem::TBlockSource& data,
                             TNewFileKind kind = TNewFileKind::UnnamedWherePossible) {
    const std::string folder = PosixFile::FolderOf(plan.Target);
    // Scratch copies live in the temporary folder beside thousands of others when as many texts
    // are open: listing it for every copy would make switching cost as much as the texts open.
    // What a killed editor left there goes with its own temporary files.
    if (plan.Durability == TDurability::FlushToDisk)
        RemoveStaleSiblings(plan.Target);
    std::string sibling;
    THandle handle(CreateNewFile(folder, plan.Target, kind, sibling));
    if (!handle.Valid()) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw EFileError::CannotCreate(plan.ShownName);
        return TNewFileOutcome::NoNewFile;
    }
    const auto discard = [&sibling] {
        if (!sibling.empty())
            ::unlink(sibling.c_str());
    };
    if (!WriteBlocks(handle.Get(), data) ||
        (plan.Durability == TDurability::FlushToDisk && ::fsync(handle.Get()) != 0)) {
        const int error = errno;
        handle.Reset();
        discard();
        if (IsOutOfRoom(error))
            return TNewFileOutcome::OutOfRoom;
        throw EFileError::UnableToWrite(plan.ShownName);
    }
    if (!GiveOwnerAndMode(handle.Get(), plan)) {
        handle.Reset();
        discard();
        if (plan.OwnerMustBeKept && plan.Existing)
            return TNewFileOutcome::OwnerNotKept;
        throw EFileError::UnableToWrite(plan.ShownName);
    }
    if (sibling.empty() && !LinkIn(handle.Get(), plan.Target, sibling)) {
        // No /proc or no link count left: write the content again into a named sibling.
        handle.Reset();
        return WriteNewFile(plan, data, TNewFileKind::NamedSibling);
    }
    if (!handle.Close()) {
        discard();
        throw EFileError::UnableToWrite(plan.ShownName);
    }
    int error = 0;
    try {
        error = InstallNewFile(sibling, plan);
    } catch (const EFileError&) {
        discard();
        throw;
    }
    if (error != 0) {
        discard();
        throw EFileError::CannotCreate(plan.ShownName);
    }
    if (plan.Durability == TDurability::FlushToDisk && !FolderSynced(folder))
        throw EFileError::UnableToWrite(plan.ShownName);
    return TNewFileOutcome::Done;
}

// Puts the old content back after a failed in-place write; false when it could not.
bool RestoreInPlace(int descriptor, const std::string& old) {
    if (InjectedFault == TWriteFault::InPlaceWriteAndRestore)
        return false;
    return PosixFile::WriteAllAt(descriptor, old, 0) &&
           ::ftruncate(descriptor, static_cast<off_t>(old.size())) == 0 && ::fsync(descriptor) == 0;
}

// Writes into the existing file itself, through the descriptor that was checked to be it.
// Nothing is cut before the new content is there: room for a longer text is reserved first, a
// whole copy of the old bytes is kept (and noted) until the new ones are on the disk, and the old
// bytes go back when the write fails half-way.
void WriteInPlace(const TWritePlan& plan, const FileSystem::TBlockSource& data, int descriptor) {
    std::string old;
    if (!PosixFile::ReadAllAt(descriptor, old))
        throw EFileError::UnableToWrite(plan.ShownName);
    const std::uint64_t newSize = data.Size();
    const auto size = static_cast<off_t>(newSize);
    if (newSize > old.size() && ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
        errno != EOPNOTSUPP)
        throw EFileError::UnableToWrite(plan.ShownName);
    std::optional<TOldContentCopy> copy;
    if (plan.Durability == TDurability::FlushToDisk)
        copy.emplace(plan.Target, plan.ShownName, old);
    const bool written = InjectedFault != TWriteFault::InPlaceWriteAndRestore &&
                         WriteBlocksAt(descriptor, data) &&
                         (newSize >= old.size() || ::ftruncate(descriptor, size) == 0) &&
                         (plan.Durability == TDurability::NoFlush || ::fsync(descriptor) == 0);
    if (!written) {
        if (!RestoreInPlace(descriptor, old))
            throw EFileError::NotRestored(plan.ShownName, copy ? copy->Keep() : std::string());
        throw EFileError::UnableToWrite(plan.ShownName);
    }
}

// Opens the file that the plan found at its target for writing, checked to be that same file.
// A file without write bits is refused even for root; a link or another file in its place is
// Replaced.
THandle OpenExisting(const TWritePlan& plan) {
    if ((plan.Existing->st_mode & 0222) == 0)
        throw EFileError::UnableToWrite(plan.ShownName);
    THandle handle(
        ::open(plan.Target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!handle.Valid()) {
        if (errno == ELOOP || errno == ENOENT || errno == ENXIO)
            throw EFileError::Replaced(plan.ShownName);
        throw EFileError::UnableToWrite(plan.ShownName);
    }
    struct stat info;
    if (::fstat(handle.Get(), &info) != 0)
        throw EFileError::UnableToWrite(plan.ShownName);
    if (!SameEntry(info, plan.Existing))
        throw EFileError::Replaced(plan.ShownName);
    if (::fcntl(handle.Get(), F_SETFL, 0) != 0)
        throw EFileError::UnableToWrite(plan.ShownName);
    return handle;
}

// Checks what the plan found at its target: nothing, or a regular file (for texts also open for
// writing, returned). A link there is refused as Replaced, anything else as not a file.
THandle CheckExisting(const TWritePlan& plan) {
    if (!plan.Existing)
        return THandle();
    if (S_ISLNK(plan.Existing->st_mode) && plan.WriteThroughLinks)
        throw EFileError::Replaced(plan.ShownName);
    if (!S_ISREG(plan.Existing->st_mode))
        throw EFileError::CannotCreate(plan.ShownName);
    if (plan.WriteThroughLinks)
        return OpenExisting(plan);
    // A backup is written in place only where it is one file of its own, and only if it may be.
    if (plan.Existing->st_nlink != 1)
        return THandle();
    try {
        return OpenExisting(plan);
    } catch (const EFileError&) {
        return THandle();
    }
}

void Execute(const TWritePlan& plan, const FileSystem::TBlockSource& data) {
    THandle existing = CheckExisting(plan);
    const bool keepHardLinks =
        plan.Existing && plan.WriteThroughLinks && plan.Existing->st_nlink > 1;
    const TNewFileOutcome outcome =
        keepHardLinks ? TNewFileOutcome::OwnerNotKept : WriteNewFile(plan, data);
    if (outcome == TNewFileOutcome::Done)
        return;
    if (!plan.Existing) {
        if (outcome == TNewFileOutcome::OutOfRoom)
            throw EFileError::UnableToWrite(plan.ShownName);
        throw EFileError::CannotCreate(plan.ShownName);
    }
    if (!existing.Valid()) // a backup with other names, which is replaced, never written into
        throw EFileError::CannotCreate(plan.ShownName);
    WriteInPlace(plan, data, existing.Get());
    if (!existing.Close())
        throw EFileError::UnableToWrite(plan.ShownName);
}

// Fills the access of a file that the write creates from the options.
void TakeNewFileAccess(TWritePlan& plan, const TWriteOptions& options) {
    plan.Owner = ::geteuid();
    plan.Group = ::getegid();
    struct stat model;
    if (!options.AccessModel.empty() && ::stat(options.AccessModel.c_str(), &model) == 0 &&
        S_ISREG(model.st_mode)) {
        plan.Mode = model.st_mode & 07777;
        plan.Owner = model.st_uid;
        plan.Group = model.st_gid;
        plan.OwnerMustBeKept = false;
        return;
    }
    plan.Mode = options.NewFileAccess == TNewFileAccess::OwnerOnly ? 0600 : UmaskMode();
}

// Links are resolved here, once (or were, when the save was decided); from then on the plan's
// target is never followed.
TWritePlan PlanFor(const std::string& path, const TWriteOptions& options) {
    TWritePlan plan;
    plan.Target = options.Decided ? options.Decided->Target : PosixFile::ResolveLinks(path);
    plan.ShownName = path;
    plan.Durability = options.Durability;
    plan.Existing = LookAt(plan.Target);
    if (options.Decided) {
        const std::optional<TFileIdentity>& decided = options.Decided->Identity;
        if (plan.Existing
                ? !decided || !PosixFile::IdentityFrom(*plan.Existing).SameFileAs(*decided)
                : decided.has_value())
            throw EFileError::Replaced(path);
    }
    if (plan.Existing) {
        plan.Mode = plan.Existing->st_mode & 07777;
        plan.Owner = plan.Existing->st_uid;
        plan.Group = plan.Existing->st_gid;
    } else {
        TakeNewFileAccess(plan, options);
    }
    return plan;
}

// A file of this user's with no other name, which a private copy or its spare may be.
bool OwnSingleFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1;
}

// File systems (by device) that refused to exchange two names: their copies are written anew.
std::mutex ExchangeLock;
std::set<dev_t> NoExchangeDevices;

bool ExchangeRefusedOn(dev_t device) {
    const std::lock_guard guard(ExchangeLock);
    return NoExchangeDevices.contains(device);
}

// Exchanges the spare's name with the copy's, which must still be the file `copy` looked at;
// false (nothing changed) otherwise.
bool ExchangeWithCopy(const std::string& spare, const std::string& path, const struct stat& copy) {
    if (InjectedFault == TWriteFault::NoExchange)
        return false;
    if (::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno == EINVAL || errno == ENOSYS) {
            const std::lock_guard guard(ExchangeLock);
            NoExchangeDevices.insert(copy.st_dev);
        }
        return false;
    }
    if (SameEntry(LookAt(spare), copy))
        return true;
    // Something else had taken the copy's name: it goes back there.
    ::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
    return false;
}

// Gives up the write lease of a descriptor when it goes.
struct TLeaseEnd {
    int Descriptor;
    ~TLeaseEnd() { ::fcntl(Descriptor, F_SETLEASE, F_UNLCK); }
};

// The spare write of FileSystem::WriteCopyThroughSpare; false where the copy must be written
// anew, with the copy's name untouched.
bool WriteThroughSpare(const std::string& path, const std::string& spare,
                       const FileSystem::TBlockSource& content) {
    const std::optional<struct stat> copy = LookAt(path);
    if (!copy || !OwnSingleFile(*copy) || ExchangeRefusedOn(copy->st_dev))
        return false;
    THandle handle(::open(spare.c_str(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
    struct stat info;
    if (!handle.Valid() || ::fstat(handle.Get(), &info) != 0 || !OwnSingleFile(info) ||
        info.st_dev != copy->st_dev)
        return false;
    if ((info.st_mode & 07777) != 0600 && ::fchmod(handle.Get(), 0600) != 0)
        return false;
    // A write lease is granted only while no other descriptor has the file open, and holding it
    // makes an open by anyone else wait until it is given up. The open's notice comes as a
    // signal that is ignored unless handled.
    if (::fcntl(handle.Get(), F_SETSIG, SIGURG) != 0 ||
        ::fcntl(handle.Get(), F_SETLEASE, F_WRLCK) != 0)
        return false;
    const TLeaseEnd leaseEnd{handle.Get()};
    off_t size = 0;
    const bool written = content.ForEachBlock([&](std::string_view block) {
        const bool done = PosixFile::WriteAllAt(handle.Get(), block, size);
        size += static_cast<off_t>(block.size());
        return done;
    }) && ::ftruncate(handle.Get(), size) == 0;
    if (written && ExchangeWithCopy(spare, path, *copy))
        return true;
    // Its room goes back for the copy written anew.
    [[maybe_unused]] const int emptied = ::ftruncate(handle.Get(), 0);
    return false;
}

} // namespace

namespace FileSystem {

void PrepareProcess() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void WriteWholeFile(const std::string& path, std::string_view data, const TWriteOptions& options) {
    Execute(PlanFor(path, options), WholeBlock(data));
}

void WriteWholeFile(const std::string& path, const TBlockSource& content,
                    const TWriteOptions& options) {
    Execute(PlanFor(path, options), content);
}

void WriteWholeFile(const std::string& path, std::string_view data, TDurability durability) {
    TWriteOptions options;
    options.Durability = durability;
    WriteWholeFile(path, data, options);
}

TFileDecision DecideFile(const std::string& path) {
    TFileDecision decision{PosixFile::ResolveLinks(path), std::nullopt};
    if (const std::optional<struct stat> info = LookAt(decision.Target))
        decision.Identity = PosixFile::IdentityFrom(*info);
    return decision;
}

void WriteBackupCopy(const std::string& fileName, const std::string& backupName,
                     const std::optional<TFileIdentity>& identity) {
    THandle source(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info;
    std::string content;
    if (!source.Valid() || ::fstat(source.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (identity && !PosixFile::IdentityFrom(info).SameFileAs(*identity)) ||
        !PosixFile::ReadAllAt(source.Get(), content))
        throw EFileError::CannotOpen(fileName);
    TWritePlan plan;
    plan.Target = backupName;
    plan.ShownName = backupName;
    plan.Mode = info.st_mode & 07777;
    plan.Owner = info.st_uid;
    plan.Group = info.st_gid;
    plan.OwnerMustBeKept = false;
    plan.WriteThroughLinks = false;
    struct stat existing;
    if (::lstat(backupName.c_str(), &existing) == 0) {
        // A link or anything else at the backup name gives way to a plain file.
        if (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
            throw EFileError::CannotCreate(backupName);
        if (S_ISREG(existing.st_mode))
            plan.Existing = existing;
    }
    Execute(plan, WholeBlock(content));
}

void AppendToFile(const std::string& path, std::string_view data) {
    // Not through a link: one planted at the name would have a new file made where it points.
    THandle handle(::open(
        path.c_str(),
        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY, 0666));
    struct stat info;
    if (!handle.Valid() || ::fstat(handle.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFileError::CannotCreate(path);
    if ((info.st_mode & 0222) == 0)
        throw EFileError::UnableToWrite(path);
    if (!PosixFile::WriteAll(handle.Get(), data) || ::fsync(handle.Get()) != 0) {
        ::ftruncate(handle.Get(), info.st_size); // the error below says it all either way
        throw EFileError::UnableToWrite(path);
    }
    if (!handle.Close())
        throw EFileError::UnableToWrite(path);
}

void MoveFileReplacing(const std::string& from, const std::string& to,
                       const TWriteOptions& options) {
    const TWritePlan plan = PlanFor(to, options);
    // A rename keeps what the target is only when it is one plain file of the process's owner.
    const bool renameKeepsTarget =
        CheckExisting(plan).Valid() ? plan.Existing->st_nlink == 1 &&
                                          (plan.Existing->st_uid == ::geteuid() || ::geteuid() == 0)
                                    : true;
    if (renameKeepsTarget) {
        THandle source(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        // The moved file must be complete, with its final owner and mode, before it takes the
        // target's name.
        if (!source.Valid() || ::fsync(source.Get()) != 0 || !GiveOwnerAndMode(source.Get(), plan))
            throw EFileError::UnableToWrite(to);
        std::string moving = from;
        int error = 0;
        try {
            error = InstallNewFile(moving, plan);
        } catch (const EFileError&) {
            ::fchmod(source.Get(), 0600); // the source stays private when it stays
            throw;
        }
        if (error == 0) {
            if (plan.Durability == TDurability::FlushToDisk &&
                !FolderSynced(PosixFile::FolderOf(plan.Target)))
                throw EFileError::UnableToWrite(to);
            return;
        }
        ::fchmod(source.Get(), 0600);
        if (error != EXDEV)
            throw EFileError::CannotCreate(to);
    }
    const std::string content = ReadWholeFile(from);
    Execute(plan, WholeBlock(content));
    ::unlink(from.c_str());
}

std::string SpareNameOf(const std::string& path) {
    return PosixFile::FolderOf(path) + "/." + PosixFile::BaseNameOf(path) + ".spare";
}

void WriteCopyThroughSpare(const std::string& path, const std::string& spare,
                           const TBlockSource& content) {
    if (!WriteThroughSpare(path, spare, content))
        WriteWholeFile(path, content, PrivateCopy);
}

} // namespace FileSystem

namespace FileSystem::Testing {

void UseNamedSiblingsOnly(bool namedOnly) {
    NamedSiblingsOnly = namedOnly;
}

void InjectWriteFault(TWriteFault fault) {
    InjectedFault = fault;
}

} // namespace FileSystem::Testing
