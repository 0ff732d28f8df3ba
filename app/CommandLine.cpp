// Command-line grammar: names to open, "-W" or "/W" switches word wrap off, "%" entries are
// ignored.
#include "app/CommandLine.h"

#include "platform/FileSystem.h"

std::string ExpandCommandLineName(const std::string& name) {
    if (name.find("//") != std::string::npos)
        return name;
    const std::string absolute = FileSystem::AbsoluteName(name);
    const auto slash = absolute.rfind('/');
    const std::string lastPart = absolute.substr(slash + 1);
    // A name that exists as typed means that file, even when it holds pattern characters.
    if (lastPart.find_first_of("*?[") != std::string::npos && !FileSystem::Exists(absolute))
        if (const auto match = FileSystem::FindFirst(absolute))
            return absolute.substr(0, slash + 1) + *match;
    return absolute;
}

bool IsSwitch(const std::string& entry) {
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
    for (const std::string& argument : arguments) {
        if (argument.empty())
            continue;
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
            if (entry.size() > 1 && (entry[1] == 'W' || entry[1] == 'w'))
                request.WordWrapOff = true;
            continue;
        }
        request.Names.push_back(entry);
    }
    paramList.clear();
    return request;
}
