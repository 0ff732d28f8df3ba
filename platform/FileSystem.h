// The file layer: whole-file reads, safe writes, existence, directory search, delete, rename, move.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whether a write waits until the data is on the disk (texts) or not (private scratch copies).
enum class TDurability { FlushToDisk, NoFlush };

// Who may read a file that a write creates. An existing file always keeps its own mode.
enum class TNewFileAccess { AsUmask, OwnerOnly };

// What a file is and when it last changed, as stat(2) tells it through links.
struct TFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Size = 0;
    std::int64_t ModificationTime = 0; // nanoseconds since the epoch
    // Moves with every write and every change of the entry and cannot be set back by a program,
    // so a rewrite that restores the old size and modification time still shows.
    std::int64_t ChangeTime = 0; // nanoseconds since the epoch
    bool operator==(const TFileIdentity&) const = default;
    // The same file (device and inode), whatever was written to it.
    bool SameFileAs(const TFileIdentity& other) const {
        return Device == other.Device && Inode == other.Inode;
    }
};

// The one decision of a save: the name that links led to when the user was asked (resolved
// once), and the file that was there then. A write given a decision writes that very file, or a
// new one where there was none, and otherwise fails: it never follows a link again.
struct TFileDecision {
    std::string Target; // the name after links
    // The file found there (not followed, if it is a link); none when nothing was there. Only its
    // device and inode bind the write.
    std::optional<TFileIdentity> Identity;
    // The same name and the same file there (or none), whatever was written to it.
    bool SameFileAs(const TFileDecision& other) const {
        if (Target != other.Target || Identity.has_value() != other.Identity.has_value())
            return false;
        return !Identity || Identity->SameFileAs(*other.Identity);
    }
};

// How a whole-file write treats the files it makes.
struct TWriteOptions {
    TDurability Durability = TDurability::FlushToDisk;
    TNewFileAccess NewFileAccess = TNewFileAccess::AsUmask;
    // When not empty and that file exists, a file that the write creates takes its mode, owner
    // and group (where the process may set them) instead of NewFileAccess.
    std::string AccessModel;
    // When set, the write goes to Decided->Target and only to the file decided on; EFileError
    // with TFileFault::Replaced when something else is there now.
    std::optional<TFileDecision> Decided = std::nullopt;
};

// The options of a document's private temporary copy.
inline const TWriteOptions PrivateCopy{TDurability::NoFlush, TNewFileAccess::OwnerOnly, {}, {}};

// Called once per block of a file being read; blocks arrive in order.
using TBlockReader = std::function<void(const char* data, std::size_t length)>;

namespace FileSystem {

// Makes the process report a file-size limit as a write error instead of being killed by it.
void PrepareProcess();

// Resolves the links of a name once and tells what is there now.
TFileDecision DecideFile(const std::string& path);

// Reads only regular files: a folder, FIFO, device or socket is refused at once, never waited on.
// The whole content of a file; EFileError "Cannot open file %s" when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Reads a file in blocks of about blockSize bytes; returns the file's size as it was opened.
// Raises EFileError "Cannot open file %s" when it cannot be read.
std::uint64_t ReadInBlocks(const std::string& path, std::size_t blockSize,
                           const TBlockReader& reader);
// Size of a regular file, if it is one.
std::optional<std::uint64_t> FileSize(const std::string& path);

// Replaces the file's content with data; the one write path of every text, copy and setting.
// - The old content stays whole until the new one is complete, and is whole again after a failure.
// - The new content is never readable by anyone but the owner before it has the final mode: it
//   is written into an unnamed file (or a 0600 hidden sibling) that is renamed over the target.
// - An existing file keeps its mode, owner, group and hard links, and a link is written through.
//   Where a new file cannot keep them (more than one link, an owner the process cannot give) or
//   the folder refuses a new file, the file is written in place: room is reserved first, a whole
//   0600 copy of the old bytes is kept beside the file (or in the saving register's folder) and
//   noted in the saving register until the new bytes are on the disk, and the old bytes are put
//   back when the write fails (EFileError with TFileFault::NotRestored when they cannot be).
// - The file written is the one looked at: a file or link that takes its name meanwhile is
//   neither written through nor replaced (EFileError with TFileFault::Replaced).
// Raises EFileError "Unable to write to %s" for a file without write permission (even for
// root) and when the data cannot be written, "Cannot create file %s" when no file can be made
// or the name is not a regular file.
void WriteWholeFile(const std::string& path, std::string_view data, const TWriteOptions& options);
void WriteWholeFile(const std::string& path, std::string_view data, TDurability durability);
// The same for content made while it is written: the bytes that ForEachBlock hands over in
// order, as often as the write needs them (a retry starts again from the first block). Size
// tells their number; it is asked only where room must be reserved before writing in place,
// so a new file costs no pass over the content beyond the one that writes it.
struct TBlockSource {
    std::function<std::uint64_t()> Size;
    // Calls `block` with each block; stops and returns false as soon as `block` returns false.
    std::function<bool(const std::function<bool(std::string_view)>& block)> ForEachBlock;
};
void WriteWholeFile(const std::string& path, const TBlockSource& content,
                    const TWriteOptions& options);
// Copies a file to its backup name with the file's mode, owner and group. Whatever holds the
// backup name (a link, a hard link) is replaced, never written through. With an identity, only
// that file (device and inode) is copied (EFileError "Cannot open file %s" for any other).
void WriteBackupCopy(const std::string& fileName, const std::string& backupName,
                     const std::optional<TFileIdentity>& identity = std::nullopt);
// Writes data at the end of a file, creating it when it is missing; after a failure the file is
// cut back to its old length. A link at the name is refused, never followed.
void AppendToFile(const std::string& path, std::string_view data);

// Writes a private scratch file in place (created 0600 when missing, links not followed): for a
// copy that nothing relies on until the write has succeeded, so that a failure may leave it cut
// short. Thousands of such copies then cost no new file each. EFileError "Unable to write to %s"
// when it fails.
void WriteScratchFile(const std::string& path, std::string_view data);

// Writes a text's private copy (as WriteWholeFile with PrivateCopy does) through its spare: a
// private file beside it that the last such write left holding the copy before, whose pages the
// new copy reuses instead of the system making and clearing new ones. The content goes into the
// spare in place and the two names are then exchanged in one step, so the copy's name holds the
// old copy or the whole new one, never a part, and the spare holds the old copy afterwards. A
// spare is written only while nothing else has it open: a reader of an older copy keeps reading
// it whole, and one that opens it during the write waits until the write is done. Where the
// spare cannot be used (not a plain file of this user alone, held open, on a file system without
// the exchange) the copy is written anew, and a spare written for nothing is left empty. The
// spare is made (0600) when missing. Raises what WriteWholeFile raises.
void WriteCopyThroughSpare(const std::string& path, const std::string& spare,
                           const TBlockSource& content);
// The name of the spare of a private copy: a hidden name beside it.
std::string SpareNameOf(const std::string& path);

// True when an entry of that name exists (file, folder or anything else).
bool Exists(const std::string& path);
bool IsFolder(const std::string& path);
// The name of the first entry that a search for the path finds, as the file system stores it.
// The last component may hold the wildcards "*", "?" and "[...]"; entries are taken in name order.
std::optional<std::string> FindFirst(const std::string& path);
// True when both names lead to the same existing file.
bool SameFile(const std::string& first, const std::string& second);

// Deletes a file; false when it could not be deleted.
bool DeleteFile(const std::string& path);
// Renames within one file system; EFileError on failure.
void RenameFile(const std::string& from, const std::string& to);
// Stores `from` as `to` and removes `from`: a rename where the target's mode, owner and hard
// links survive it, otherwise (and across file systems) a write of the content through
// WriteWholeFile. A link at `to` is followed. A target that does not exist takes the access of
// options.AccessModel or options.NewFileAccess.
void MoveFileReplacing(const std::string& from, const std::string& to,
                       const TWriteOptions& options = {});

// Modification time in nanoseconds since the epoch.
std::optional<std::int64_t> ModificationTime(const std::string& path);

// The identity of a regular file; nothing when there is none of that name.
std::optional<TFileIdentity> IdentityOf(const std::string& path);

// Absolute, lexically normal form of a name against the working folder.
std::string AbsoluteName(const std::string& name);

// An in-place write that a crash interrupted: the file, and the copy of its old content.
struct TInterruptedSave {
    std::string FileName;
    std::string OldCopy;
    std::string Entry; // its note in the saving register
};
// The saving register: the folder "saving" in the config folder, private to the user.
std::string SavingRegisterFolder();
// In-place writes of processes that are gone whose old-content copy (or something in its place)
// is there. Notes without a copy, of writes cut short before they began, are dropped. EFileError
// "Cannot open file %s" naming the register folder when it is not a private folder of this user (a
// link, another owner, open to others); in-place writes then fail with TFileFault::NoPrivateFolder.
std::vector<TInterruptedSave> InterruptedSaves();
// The old content of an interrupted save: a regular file of this user only, never followed.
// EFileError "Cannot open file %s" otherwise.
std::string ReadOldContent(const TInterruptedSave& save);
// Whether a handled interrupted save keeps its old-content copy.
enum class TOldCopyFate { Delete, Keep };
// Removes the note of an interrupted save, and its copy as fate says.
void ForgetInterruptedSave(const TInterruptedSave& save, TOldCopyFate fate);

} // namespace FileSystem

namespace FileSystem::Testing {

// Makes writes use named hidden siblings, as on file systems that cannot make unnamed files.
void UseNamedSiblingsOnly(bool namedOnly);

// Faults that no test can provoke through the file system itself.
enum class TWriteFault { None, FolderSync, InPlaceWriteAndRestore, NoExchange };
void InjectWriteFault(TWriteFault fault);

} // namespace FileSystem::Testing
