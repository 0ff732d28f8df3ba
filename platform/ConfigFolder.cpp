// The config folder from the environment, the executable's place and the home folder.
#include "platform/ConfigFolder.h"

#include "platform/FileSystem.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// An unset variable and one set to nothing both come back as an empty string, which
// ChooseConfigFolder takes as absent. The null test is needed because a std::string must not be
// built from a null pointer.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string ExecutableFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    // readlink writes no terminating zero, so the string below is built from the returned length.
    // A failure gives an empty folder, and ChooseConfigFolder then skips the portable check.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), PATH_MAX);
    if (length <= 0)
        return {};
    const std::string executable(buffer.data(), static_cast<std::size_t>(length));
    const auto slash = executable.rfind('/');
    if (slash == std::string::npos)
        return {};
    // "/opt/q/quillet" gives "/opt/q"; for a program directly in the root, cutting at slash 0
    // would leave nothing, so "/" is returned.
    return slash == 0 ? std::string("/") : executable.substr(0, slash);
}

std::string HomeFolder() {
    std::string home = Variable("HOME");
    if (!home.empty())
        return home;
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    // The call can return 0 and still find no entry, hence the test of found. pw_dir points into
    // buffer, so it is copied into home before the buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        home = found->pw_dir;
    return home;
}

std::string WithoutTrailingSlashes(std::string folder) {
    // Stopping at one character keeps the root: "/a//" becomes "/a", but "/" stays "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

TConfigSources CurrentConfigSources() {
    return TConfigSources{Variable("QUILLET_CONFIG_DIR"), ExecutableFolder(),
                          Variable("XDG_CONFIG_HOME"), HomeFolder()};
}

std::string ChooseConfigFolder(const TConfigSources& sources) {
    if (!sources.ConfigDirVariable.empty())
        return WithoutTrailingSlashes(FileSystem::AbsoluteName(sources.ConfigDirVariable));
    if (!sources.ExecutableFolder.empty()) {
        const std::string folder = WithoutTrailingSlashes(sources.ExecutableFolder);
        const std::string portable =
            (folder == "/" ? folder : folder + "/") + std::string(SettingsFileName);
        // A folder that happens to bear the settings file's name does not make the install
        // portable.
        if (FileSystem::Exists(portable) && !FileSystem::IsFolder(portable))
            return folder;
    }
    // A relative XDG_CONFIG_HOME is invalid and to be ignored.
    if (sources.XdgConfigHome.starts_with('/'))
        return WithoutTrailingSlashes(sources.XdgConfigHome) + "/quillet";
    return WithoutTrailingSlashes(sources.Home) + "/.config/quillet";
}

std::string ConfigFilePath(TConfigFile file) {
    // The sources are read afresh on each call. The settings file alone decides a portable
    // install, and the Find dialog's file follows it into the same folder.
    const std::string folder = ChooseConfigFolder(CurrentConfigSources());
    const std::string_view name =
        file == TConfigFile::Settings ? SettingsFileName : FindDialogFileName;
    return (folder == "/" ? folder : folder + "/") + std::string(name);
}
