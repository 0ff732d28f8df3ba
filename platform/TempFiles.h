// Private temporary files: one new, empty file per document, in $TMPDIR (else /tmp).
#pragma once

#include <string>
#include <vector>

namespace TempFiles {

// The folder in which temporary files are made.
std::string Folder();
// Creates a new, empty file named "txt..." with mode 0600 and returns its full name.
// Raises ETempFileError with a clear text when the folder is missing or refuses the file.
std::string Create();
// Removes the files in a process that outlives this one, so that an end by a session's signal
// does not wait for the disk (a file system that discards freed blocks takes a while per file).
// The remover holds none of this process's descriptors and leaves its process group, so neither
// a lock nor a socket outlives the editor and the signal that ends the session does not stop the
// cleanup. Returns at once; where no process can be made, the files are removed here.
void RemoveAfterExit(const std::vector<std::string>& names);

} // namespace TempFiles
