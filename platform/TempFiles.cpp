// mkstemp-based temporary files.
#include "platform/TempFiles.h"

#include "platform/Errors.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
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

void RemoveAfterExit(const std::vector<std::string>& names) {
    if (names.empty())
        return;
    // Everything the remover needs is laid out before the fork: after it, in a process that had
    // threads, only calls that allocate nothing are safe.
    std::string packed;
    for (const std::string& name : names)
        packed.append(name).push_back('\0');
    const pid_t child = ::fork();
    if (child < 0) {
        for (const std::string& name : names)
            ::unlink(name.c_str());
        return;
    }
    if (child == 0) {
        ::close_range(0, ~0u, 0);
        ::setsid();
        ::signal(SIGTERM, SIG_IGN);
        ::signal(SIGHUP, SIG_IGN);
        ::signal(SIGINT, SIG_IGN);
        // The grandchild does the work; this child ends at once, so the caller reaps it now and
        // the remover belongs to no process that waits for it. Without a grandchild the child
        // removes the files itself, and the caller waits for it.
        if (::fork() > 0)
            ::_exit(0);
        for (const char* name = packed.data(); name < packed.data() + packed.size();
             name += std::strlen(name) + 1)
            ::unlink(name);
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace TempFiles
