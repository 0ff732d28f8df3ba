// The command line: the parameter list, name expansion and the switches.
#pragma once

#include <string>
#include <vector>

using TParamList = std::vector<std::string>;

// Absolute, lexically normal form of an existing name; a last component with wildcards that
// names no file as typed becomes its first match in name order. A network name (one holding "//")
// is returned unchanged.
std::string ExpandCommandLineName(const std::string& name);

// Fills the parameter list from the program's arguments (without the program's own name):
// switches and "%" entries as they are, existing names expanded, other names as typed.
TParamList FillParamList(const std::vector<std::string>& arguments);

// What a "file:" URL on the command line stands for (a launcher passes them for "%U").
struct TUrlArgument {
    enum TKind {
        NotUrl,  // an ordinary argument: use it as it is
        Local,   // Name holds the local file name the URL names, percent-decoded
        Refused, // a URL of another host, or one that decodes to no usable name
    };
    TKind Kind = NotUrl;
    std::string Name;
};
TUrlArgument DecodeFileUrl(const std::string& argument);

// What the program is asked for before any window exists.
enum class TInformationRequest { None, Help, Version };
// "--help" or "-h" asks for the usage, "--version" for the version; the first one found wins and
// every other argument is ignored then.
TInformationRequest FindInformationRequest(const std::vector<std::string>& arguments);
// The texts printed for those requests.
std::string UsageText();
std::string VersionText();

// What the command line asks for once its switches and ignored entries are consumed.
struct TCommandLineRequest {
    bool WordWrapOff = false;
    std::vector<std::string> Names; // in command-line order
};

// Consumes the parameter list (it is left empty).
TCommandLineRequest ProcessCommandLine(TParamList& paramList);

// "-n" or "--new-window": this start runs an editor of its own even when one runs already.
bool RequestsNewWindow(const std::vector<std::string>& arguments);

// The names a start hands to the running editor: those the command line opens (switches and "%"
// entries left out), each made absolute against this start's working folder.
std::vector<std::string> HandOverNames(const TParamList& paramList);

// True for an entry that is a switch: "-x...", or "/x..." that names nothing on disk.
bool IsSwitch(const std::string& entry);
