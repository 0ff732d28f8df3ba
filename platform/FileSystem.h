// The file layer: whole-file reads, safe writes, existence, directory search, delete, rename, move.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Whether a write waits until the data is on the disk (texts) or not (private scratch copies).
enum class TDurability { FlushToDisk, NoFlush };

// Who may read a file that a write creates. An existing file always keeps its own mode.
enum class TNewFileAccess { AsUmask, OwnerOnly };

// How a whole-file write treats the files it makes.
struct TWriteOptions {
    TDurability Durability = TDurability::FlushToDisk;
    TNewFileAccess NewFileAccess = TNewFileAccess::AsUmask;
    // When not empty and that file exists, a file that the write creates takes its mode, owner
    // and group (where the process may set them) instead of NewFileAccess.
    std::string AccessModel;
};

// The options of a document's private temporary copy.
inline const TWriteOptions PrivateCopy{TDurability::NoFlush, TNewFileAccess::OwnerOnly, {}};

// Called once per block of a file being read; blocks arrive in order.
using TBlockReader = std::function<void(const char* data, std::size_t length)>;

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
};
namespace FileSystem {

// Makes the process report a file-size limit as a write error instead of being killed by it.
void PrepareProcess();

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
//   the folder refuses a new file, the file is written in place: room is reserved first, and the
//   old bytes are put back when the write fails.
// Raises EFileError "Unable to write to %s" for a file without write permission (even for
// root) and when the data cannot be written, "Cannot create file %s" when no file can be made
// or the name is not a regular file.
void WriteWholeFile(const std::string& path, std::string_view data, const TWriteOptions& options);
void WriteWholeFile(const std::string& path, std::string_view data, TDurability durability);
// Copies a file to its backup name with the file's mode, owner and group. Whatever holds the
// backup name (a link, a hard link) is replaced, never written through.
void WriteBackupCopy(const std::string& fileName, const std::string& backupName);
// Writes data at the end of a file, creating it when it is missing; after a failure the file is
// cut back to its old length.
void AppendToFile(const std::string& path, std::string_view data);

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

} // namespace FileSystem

namespace FileSystem::Testing {

// Makes writes use named hidden siblings, as on file systems that cannot make unnamed files.
void UseNamedSiblingsOnly(bool namedOnly);

} // namespace FileSystem::Testing
