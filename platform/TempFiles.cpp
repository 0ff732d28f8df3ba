// mkstemp-based temporary files.
#include "platform/TempFiles.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace TempFiles {

std::string Folder() {
    const char* fromEnvironment = std::getenv("TMPDIR");
    std::string folder = fromEnvironment && *fromEnvironment ? fromEnvironment : "/tmp";
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    return folder;
}

std::string Create() {
    const std::string folder = Folder();
    std::string pattern = folder + "/txtXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0)
        throw ETempFileError(FormatPercentS("Cannot create a temporary file in %s: %s",
                                            {folder, std::strerror(errno)}));
    ::close(descriptor);
    return std::string(name.data());
}

} // namespace TempFiles
