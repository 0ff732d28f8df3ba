// Command-line grammar: names to open, "-W" or "/W" switches word wrap off, "%" entries are
// ignored.
#include "app/CommandLine.h"

#include "platform/FileSystem.h"

#include <cctype>
#include <optional>

#ifndef QUILLET_VERSION
// Stands in when the build defines no QUILLET_VERSION. A build that does must give a string, since
// VersionText appends it to a std::string.
#define QUILLET_VERSION "unknown"
#endif

namespace {

// Gives 0 to 15 for a digit in either case and -1 for anything else, so that the caller can tell a
// bad digit from the digit 0.
int HexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// The bytes a URL path stands for; empty when an escape is malformed or decodes to NUL, which no
// file name can hold.
std::optional<std::string> PercentDecoded(const std::string& path) {
    std::string decoded;
    for (std::size_t at = 0; at < path.size(); ++at) {
        if (path[at] != '%') {
            decoded += path[at];
            continue;
        }
        // A digit beyond the end counts as malformed too, so a path ending in "%4" is refused just
        // as "%zz" is.
        const int high = at + 1 < path.size() ? HexDigitValue(path[at + 1]) : -1;
        const int low = at + 2 < path.size() ? HexDigitValue(path[at + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        // "%41" gives 4 * 16 + 1 = 65, the letter A. Values above 127 become single bytes, so a
        // UTF-8 character written as several escapes comes together again.
        decoded += static_cast<char>(high * 16 + low);
        // Steps over both digits; the loop passes the "%" itself. What was decoded is not looked
        // at again: "%2541" becomes "%41", not "A".
        at += 2;
    }
    return decoded;
}

// Only the text is folded to lower case, so the prefix must be given in lower case or it cannot
// match. The cast to unsigned char is needed because std::tolower is undefined for negative values
// other than EOF.
bool StartsWithIgnoringCase(const std::string& text, const std::string& lowerPrefix) {
    if (text.size() < lowerPrefix.size())
        return false;
    for (std::size_t at = 0; at < lowerPrefix.size(); ++at)
        if (std::tolower(static_cast<unsigned char>(text[at])) != lowerPrefix[at])
            return false;
    return true;
}

} // namespace

// Strips the scheme, the query and the host in turn, then decodes what is left, which must be an
// absolute path. A refused URL carries the whole argument in Name.
TUrlArgument DecodeFileUrl(const std::string& argument) {
    if (!StartsWithIgnoringCase(argument, "file:"))
        return {};
    std::string rest = argument.substr(5);
    // Cut before decoding, so that an escaped "%3F" or "%23" stays part of the file name.
    rest = rest.substr(0, rest.find_first_of("?#")); // a query or fragment names no file
    if (rest.starts_with("//")) {
        // For "//localhost/tmp/a" the path starts at 11 and the host is the 9 characters from 2
        // on; for "///tmp/a" it starts at 2 and the host is empty.
        const auto pathStart = rest.find('/', 2);
        const std::string host =
            rest.substr(2, pathStart == std::string::npos ? std::string::npos : pathStart - 2);
        // The length test turns the prefix comparison into a whole one; without it
        // "localhost.example" would pass as this machine.
        const bool localHost =
            host.empty() || (host.size() == 9 && StartsWithIgnoringCase(host, "localhost"));
        if (!localHost)
            return {TUrlArgument::Refused, argument};
        rest = pathStart == std::string::npos ? std::string() : rest.substr(pathStart);
    }
    if (!rest.starts_with("/"))
        return {TUrlArgument::Refused, argument};
    const std::optional<std::string> name = PercentDecoded(rest);
    if (!name)
        return {TUrlArgument::Refused, argument};
    return {TUrlArgument::Local, *name};
}

TInformationRequest FindInformationRequest(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h")
            return TInformationRequest::Help;
        if (argument == "--version")
            return TInformationRequest::Version;
    }
    return TInformationRequest::None;
}

// Describes the switches that FindInformationRequest, RequestsNewWindow and ProcessCommandLine act
// on; a change there belongs here as well.
std::string UsageText() {
    return "Usage: quillet [-n] [-W] [FILE|URL]...\n"
           "A plain multi-document text editor. Opens each FILE (or local file: URL) in a tab of\n"
           "its own; a name that does not exist yet becomes a new text of that name. When an\n"
           "editor already runs on this display with the same settings folder, the files open\n"
           "as tabs of its window (without files it gets a new Untitled text) and this start\n"
           "ends.\n"
           "\n"
           "  -n, --new-window  start an editor with a window of its own\n"
           "  -W, /W            start with word wrap off\n"
           "  -h, --help        show this help and exit\n"
           "  --version         show the version and exit\n";
}

std::string VersionText() {
    return std::string("Quillet 16bit ") + QUILLET_VERSION + "\n";
}

std::string ExpandCommandLineName(const std::string& name) {
    if (name.find("//") != std::string::npos)
        return name;
    const std::string absolute = FileSystem::AbsoluteName(name);
    // Only the last component is tried as a pattern; wildcard characters in a folder's name are
    // left as they are.
    const auto slash = absolute.rfind('/');
    const std::string lastPart = absolute.substr(slash + 1);
    // A name that exists as typed means that file, even when it holds pattern characters.
    if (lastPart.find_first_of("*?[") != std::string::npos && !FileSystem::Exists(absolute))
        if (const auto match = FileSystem::FindFirst(absolute))
            return absolute.substr(0, slash + 1) + *match;
    return absolute;
}

// Compares whole arguments, so switches cannot be combined: "-nW" asks for no new window, and
// ProcessCommandLine does not turn word wrap off for it either.
bool RequestsNewWindow(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments)
        if (argument == "-n" || argument == "--new-window")
            return true;
    return false;
}

std::vector<std::string> HandOverNames(const TParamList& paramList) {
    // ProcessCommandLine empties the list it is given, and the main window still needs the
    // caller's list when no other editor takes the names.
    TParamList entries = paramList;
    std::vector<std::string> names = ProcessCommandLine(entries).Names;
    for (std::string& name : names)
        if (!name.starts_with('/'))
            name = FileSystem::AbsoluteName(name);
    return names;
}

bool IsSwitch(const std::string& entry) {
    // An empty entry and a lone "/" (the root folder) are no switches; a lone "-" is one.
    if (entry.size() < 2)
        return entry == "-";
    if (entry[0] == '-')
        return true;
    // On this system "/" also starts every absolute name: only "/x..." without a further "/"
    // that names nothing on disk is a switch.
    return entry[0] == '/' && entry.find('/', 1) == std::string::npos && !FileSystem::Exists(entry);
}

TParamList FillParamList(const std::vector<std::string>& arguments) {
    TParamList paramList;
    for (const std::string& given : arguments) {
        // Refused URLs drop out silently here; main reports them on its own pass over the
        // arguments.
        const TUrlArgument url = DecodeFileUrl(given);
        if (url.Kind == TUrlArgument::Refused)
            continue;
        const std::string& argument = url.Kind == TUrlArgument::Local ? url.Name : given;
        // An empty argument names nothing, and leaving it out gives the tests of the first
        // character below something to look at.
        if (argument.empty())
            continue;
        // Tested before the disk is searched, so "-W" stays a switch even when a file of that name
        // exists.
        if (argument[0] == '%' || IsSwitch(argument))
            paramList.push_back(argument);
        else if (FileSystem::FindFirst(argument))
            paramList.push_back(ExpandCommandLineName(argument));
        else
            paramList.push_back(argument);
    }
    return paramList;
}

TCommandLineRequest ProcessCommandLine(TParamList& paramList) {
    TCommandLineRequest request;
    for (const std::string& entry : paramList) {
        if (entry[0] == '%')
            continue;
        if (IsSwitch(entry)) {
            // Only the second character counts, so "-wrap" works like "-W". Other switches are
            // dropped without a word; "-n" is answered by RequestsNewWindow. The size test covers
            // the lone "-".
            if (entry.size() > 1 && (entry[1] == 'W' || entry[1] == 'w'))
                request.WordWrapOff = true;
            continue;
        }
        request.Names.push_back(entry);
    }
    paramList.clear();
    return request;
}
