// Fuzz target for the command line: switches, ignored entries and names in a folder of real
// files, against a reading of the grammar built on std::filesystem and a wildcard matcher of
// its own.
#include "app/CommandLine.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"

#include <algorithm>
#include <array>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The working folder of the run, with a few files and a folder; names differ in case only, hold
// blanks or begin with a dot or a dash.
const TScratchFolder& Folder() {
    static const TScratchFolder folder("cmdline");
    static const bool filled = [] {
        for (const char* name : {"notes.txt", "Notes.TXT", "a b.txt", "w", "-W", ".hidden", "[a]"})
            folder.WriteFile(name, "text");
        fs::create_directory(folder.Folder() / "sub");
        folder.WriteFile("sub/x.txt", "text");
        fs::current_path(folder.Folder());
        return true;
    }();
    static_cast<void>(filled);
    return folder;
}

// ---- the grammar as read here --------------------------------------------------------------

// Shell-style matching of one name: "*", "?", "[...]" with "!" or "^" for "not" and ranges; a
// leading dot of the name is only matched by a dot; a "[" without its "]" is itself.
bool Matches(std::string_view pattern, std::string_view name, bool atStart = true) {
    if (pattern.empty())
        return name.empty();
    const bool leadingDot = atStart && !name.empty() && name[0] == '.';
    switch (pattern[0]) {
    case '*':
        if (leadingDot)
            return false;
        for (std::size_t skip = 0; skip <= name.size(); ++skip)
            if (Matches(pattern.substr(1), name.substr(skip), false))
                return true;
        return false;
    case '?':
        return !name.empty() && !leadingDot && Matches(pattern.substr(1), name.substr(1), false);
    case '[': {
        std::size_t i = 1;
        const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
        if (negated)
            ++i;
        const std::size_t first = i;
        while (i < pattern.size() && (pattern[i] != ']' || i == first))
            ++i;
        if (i >= pattern.size()) // no closing bracket: a plain "["
            return !name.empty() && name[0] == '[' &&
                   Matches(pattern.substr(1), name.substr(1), false);
        if (name.empty() || leadingDot)
            return false;
        bool inSet = false;
        for (std::size_t j = first; j < i; ++j) {
            const auto c = static_cast<unsigned char>(name[0]);
            if (j + 2 < i && pattern[j + 1] == '-') {
                inSet |= c >= static_cast<unsigned char>(pattern[j]) &&
                         c <= static_cast<unsigned char>(pattern[j + 2]);
                j += 2;
            } else {
                inSet |= c == static_cast<unsigned char>(pattern[j]);
            }
        }
        return inSet != negated && Matches(pattern.substr(i + 1), name.substr(1), false);
    }
    default:
        return !name.empty() && name[0] == pattern[0] &&
               Matches(pattern.substr(1), name.substr(1), false);
    }
}

bool HasWildcards(std::string_view part) {
    return part.find_first_of("*?[") != std::string_view::npos;
}

// The first entry of the folder (in byte order) that a search for the path finds.
std::optional<std::string> PlainSearch(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.empty())
        return std::nullopt;
    std::error_code error;
    if (!HasWildcards(last))
        return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error
                   ? std::optional(last)
                   : std::nullopt;
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::optional<std::string> first;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (Matches(last, name) && (!first || name < *first))
            first = name;
    }
    return first;
}

std::string PlainExpand(const std::string& name) {
    if (name.find("//") != std::string::npos)
        return name;
    std::string absolute = fs::absolute(name).lexically_normal().string();
    if (absolute.size() > 1 && absolute.ends_with('/'))
        absolute.pop_back();
    const auto slash = absolute.rfind('/');
    if (HasWildcards(absolute.substr(slash + 1)))
        if (const auto match = PlainSearch(absolute))
            return absolute.substr(0, slash + 1) + *match;
    return absolute;
}

bool PlainSwitch(const std::string& entry) {
    if (entry.starts_with('-'))
        return true;
    std::error_code error;
    return entry.starts_with('/') && entry.size() > 1 && entry.find('/', 1) == std::string::npos &&
           fs::symlink_status(entry, error).type() == fs::file_type::not_found;
}

// An argument made of pieces that meet the grammar's cases, with a few bytes of noise.
std::string ArgumentFrom(FuzzedDataProvider& data) {
    // Outside the run's folder only "/" and "/dev" are searched (a "/x" that names something
    // there is a name, not a switch): other folders change while the run looks at them.
    static const std::array<std::string, 10> Prefixes{
        "", "", "-", "/", "%", "./", "sub/../", "sub/", "//", Folder().Folder().string() + "/"};
    static constexpr std::array<const char*, 19> Names{
        "notes.txt", "Notes.TXT",   "a b.txt",   "w",     "W",     "-W",      "x.txt",
        "*.txt",     "n*",          "?otes.txt", "[aN]*", "[!n]*", ".hidden", ".*",
        "*",         "missing.txt", "sub",       "[a]",   "dev"};
    static constexpr std::string_view Noise = "wW*?[]!.-/ a";
    std::string argument =
        Prefixes[data.ConsumeIntegralInRange<std::size_t>(0, Prefixes.size() - 1)];
    argument += data.PickValueInArray(Names);
    for (char c : data.ConsumeRandomLengthString(3))
        argument += Noise[static_cast<unsigned char>(c) % Noise.size()];
    return argument;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    Folder();
    FuzzedDataProvider data(bytes, size);
    std::vector<std::string> arguments;
    while (data.remaining_bytes() > 0 && arguments.size() < 8)
        arguments.push_back(ArgumentFrom(data));
    const std::string shownArguments = FuzzCheck::Listed(arguments, " ");

    // The parameter list: switches and "%" entries as they are, found names expanded.
    std::vector<std::string> expectedList;
    for (const std::string& argument : arguments) {
        if (argument[0] == '%' || PlainSwitch(argument))
            expectedList.push_back(argument);
        else if (PlainSearch(argument))
            expectedList.push_back(PlainExpand(argument));
        else
            expectedList.push_back(argument);
    }
    TParamList paramList = FillParamList(arguments);
    FuzzCheck::Expect(paramList == expectedList, "the parameter list",
                      "arguments " + shownArguments + "\ngot      " +
                          FuzzCheck::Listed(paramList, " ") + "\nexpected " +
                          FuzzCheck::Listed(expectedList, " "));

    // The request: any "-w" or "/w" switch anywhere turns word wrap off; names keep their order.
    bool wordWrapOff = false;
    std::vector<std::string> names;
    for (const std::string& entry : expectedList) {
        if (entry[0] == '%')
            continue;
        if (PlainSwitch(entry))
            wordWrapOff |= entry.size() > 1 && (entry[1] == 'w' || entry[1] == 'W');
        else
            names.push_back(entry);
    }
    const TCommandLineRequest request = ProcessCommandLine(paramList);
    FuzzCheck::Expect(paramList.empty(), "the parameter list is consumed", shownArguments);
    FuzzCheck::Expect(request.WordWrapOff == wordWrapOff, "a W switch turns word wrap off",
                      shownArguments);
    FuzzCheck::Expect(request.Names == names, "the names to open, in order",
                      "arguments " + shownArguments + "\ngot      " +
                          FuzzCheck::Listed(request.Names, " ") + "\nexpected " +
                          FuzzCheck::Listed(names, " "));
    // A name without wildcards that exists leads to the very file the user named.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::error_code error;
        if (!HasWildcards(arguments[i]) && expectedList[i] != arguments[i] &&
            fs::exists(arguments[i], error))
            FuzzCheck::Expect(fs::equivalent(arguments[i], expectedList[i], error),
                              "an expanded name is the same file", shownArguments);
    }
    return 0;
}
