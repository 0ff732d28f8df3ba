// The file layer: whole-file reads, safe writes, existence, directory search, delete, rename, move.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Whether a write waits until the data is on the disk (texts) or not (private scratch copies).
enum class TDurability { FlushToDisk, NoFlush };

// Called once per block of a file being read; blocks arrive in order.
using TBlockReader = std::function<void(const char* data, std::size_t length)>;

namespace FileSystem {

// Makes the process report a file-size limit as a write error instead of being killed by it.
void PrepareProcess();

// The whole content of a file; EFileError "Cannot open file %s" when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Reads a file in blocks of about blockSize bytes; returns the file's size as it was opened.
// Raises EFileError "Cannot open file %s" when it cannot be read.
std::uint64_t ReadInBlocks(const std::string& path, std::size_t blockSize,
                           const TBlockReader& reader);
// Size of a regular file, if it is one.
std::optional<std::uint64_t> FileSize(const std::string& path);

// Replaces the file's content with data. A new file is written beside the target and renamed
// over it, so the old content stays whole until the new one is complete; an existing file keeps
// its permission bits and a link is written through. Raises EFileError "Cannot create file %s"
// when no file can be made, "Unable to write to %s" when the data cannot be written.
void WriteWholeFile(const std::string& path, std::string_view data, TDurability durability);
// Writes data at the end of a file, creating it when it is missing.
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
// Stores `from` as `to` and removes `from`: a rename, or a copy into a new file beside the target
// followed by a rename when the two lie on different file systems. The target keeps its
// permission bits and a link to it is followed.
void MoveFileReplacing(const std::string& from, const std::string& to);

// Modification time in nanoseconds since the epoch.
std::optional<std::int64_t> ModificationTime(const std::string& path);

// Absolute, lexically normal form of a name against the working folder.
std::string AbsoluteName(const std::string& name);

} // namespace FileSystem
