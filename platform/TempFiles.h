// Private temporary files: one new, empty file per document, in $TMPDIR (else /tmp).
#pragma once

#include <string>

namespace TempFiles {

// The folder in which temporary files are made.
std::string Folder();
// Creates a new, empty file named "txt..." with mode 0600 and returns its full name.
// Raises ETempFileError with a clear text when the folder is missing or refuses the file.
std::string Create();

} // namespace TempFiles
