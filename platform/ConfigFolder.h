// Where the editor's two INI files live: the config folder and the full names of the files in it.
#pragma once

#include <string>
#include <string_view>

// The editor's settings and the Find and Replace dialog's settings.
enum class TConfigFile { Settings, FindDialog };

constexpr std::string_view SettingsFileName = "Quilet16.ini";
constexpr std::string_view FindDialogFileName = "QuilMINI.ini";

// What the choice of the config folder depends on; empty strings stand for unset variables.
struct TConfigSources {
    std::string ConfigDirVariable; // $QUILLET_CONFIG_DIR
    std::string ExecutableFolder;  // the folder of the running executable
    std::string XdgConfigHome;     // $XDG_CONFIG_HOME
    std::string Home;              // $HOME, else the user's home folder from the password database
};

// The sources of the running process.
TConfigSources CurrentConfigSources();

// The config folder, without a trailing "/": $QUILLET_CONFIG_DIR when set (made absolute); else
// the executable's folder when a Quilet16.ini is already there (a portable install); else
// $XDG_CONFIG_HOME/quillet when that is an absolute name; else ~/.config/quillet. The folder need
// not exist: the INI file creates it when it is first written.
std::string ChooseConfigFolder(const TConfigSources& sources);

// Full name of one of the two INI files in the config folder of the running process.
std::string ConfigFilePath(TConfigFile file);
