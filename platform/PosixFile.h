// Descriptor guard and path helpers shared by the sources of the file layer (not for other
// folders).
#pragma once

#include "platform/FileSystem.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace PosixFile {

// Closes a file descriptor when it goes out of scope.
class THandle {
public:
    explicit THandle(int descriptor = -1) : Descriptor(descriptor) {}
    ~THandle() { Reset(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    THandle(THandle&& other) noexcept : Descriptor(other.Descriptor) { other.Descriptor = -1; }
    int Get() const { return Descriptor; }
    bool Valid() const { return Descriptor >= 0; }
    // Closes the old descriptor and takes the new one.
    void Reset(int descriptor = -1);
    // Closes now and tells whether the close reported an error.
    bool Close();

private:
    int Descriptor;
};

// Writes all of data at the descriptor's position (or at offset, for WriteAllAt); false with errno
// set on failure.
bool WriteAll(int descriptor, std::string_view data);
bool WriteAllAt(int descriptor, std::string_view data, off_t offset);
// Reads up to `size` bytes at the descriptor's position, again after an interrupted call: the
// bytes read, 0 at the end, -1 with errno set on failure.
ssize_t ReadSome(int descriptor, char* buffer, std::size_t size);
// Reads the descriptor's whole content from offset 0; false with errno set on failure.
bool ReadAllAt(int descriptor, std::string& content);

// Opens a regular file for reading and tells what it is; an invalid handle when the name is no
// regular file or cannot be opened. A FIFO with no writer is refused, never waited on.
THandle OpenRegularFile(const std::string& path, struct stat& info);

// What stat(2) or lstat(2) told of a file, as the file layer's identity.
TFileIdentity IdentityFrom(const struct stat& info);

// The folder part of a name without its last slash ("." for a bare name, "/" for the root).
std::string FolderOf(const std::string& path);
// The last component of a name.
std::string BaseNameOf(const std::string& path);
// Follows links to the file they finally name (which may not exist yet).
std::string ResolveLinks(const std::string& path);
// The names in a folder, without "." and ".."; nullopt when it cannot be read whole.
std::optional<std::vector<std::string>> FolderEntries(const std::string& folder);
// Puts the folder's entries on the disk (after a rename into it); false when the disk reports an
// error. A file system that cannot sync folders (EINVAL) and a folder that may not be read (a
// write-only folder) have nothing to report.
bool SyncFolder(const std::string& folder);
// "PID-N" with a random N: a part of file names that tells whose they are and keeps them apart.
std::string UniqueSuffix();

} // namespace PosixFile
