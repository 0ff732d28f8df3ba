// Reading and writing the section "Find" of QuilMINI.ini.
#include "find/FindSettings.h"

#include "find/FindText.h"
#include "platform/ConfigFolder.h"
#include "platform/IniFile.h"

namespace {

// Copies a TFindSettings to and from one ini section, key by key. Loading starts from a
// default-constructed struct and passes each simple field's present value as the fallback, so a
// missing key leaves the default in place. Saving sets the keys on a TIniFile for the same path
// and finishes with UpdateFile. Each history is spread over numbered keys, Find0 to Find15 and
// Replace0 to Replace15, so the reader and the writer must keep the same names and prefixes.
constexpr std::string_view Section = "Find";

// Rebuilds the list from key 0 upwards, which keeps the stored order. Empty values are skipped and
// gaps close up: "a" in Find0, nothing in Find1 and "b" in Find2 give a list of two, "a" then "b".
void ReadHistory(const TIniFile& file, const char* prefix, std::vector<std::string>& history) {
    history.clear();
    for (int n = 0; n < FindHistoryLimit; ++n) {
        std::string entry = file.ReadString(Section, prefix + std::to_string(n), "");
        if (!entry.empty())
            history.push_back(std::move(entry));
    }
}

// Goes through all sixteen keys whatever the list's size, so that entries of a longer list saved
// earlier do not come back: three entries fill Find0 to Find2 and blank Find3 to Find15. Entries
// past the sixteenth are not written.
void WriteHistory(TIniFile& file, const char* prefix, const std::vector<std::string>& history) {
    for (std::size_t n = 0; n < FindHistoryLimit; ++n)
        file.WriteString(Section, prefix + std::to_string(n),
                         n < history.size() ? history[n] : std::string());
}

} // namespace

void ReadFindSettings(const TIniFile& file, TFindSettings& settings) {
    settings.ShowOptions = file.ReadBool(Section, "ShowOptions", settings.ShowOptions);
    settings.ShowScope = file.ReadBool(Section, "ShowScope", settings.ShowScope);
    settings.ShowButtonText = file.ReadBool(Section, "ShowButtonText", settings.ShowButtonText);
    settings.StayOnTop = file.ReadBool(Section, "StayOnTop", settings.StayOnTop);
    settings.RegularExpressions =
        file.ReadBool(Section, "RegularExpressions", settings.RegularExpressions);
    settings.Left = file.ReadInteger(Section, "Left", settings.Left);
    settings.Top = file.ReadInteger(Section, "Top", settings.Top);
    // Unlike the fields above, the histories have no fallback: whatever the lists held is cleared,
    // even when the file has none of their keys.
    ReadHistory(file, "Find", settings.FindHistory);
    ReadHistory(file, "Replace", settings.ReplaceHistory);
}

void WriteFindSettings(TIniFile& file, const TFindSettings& settings) {
    file.WriteBool(Section, "ShowOptions", settings.ShowOptions);
    file.WriteBool(Section, "ShowScope", settings.ShowScope);
    file.WriteBool(Section, "ShowButtonText", settings.ShowButtonText);
    file.WriteBool(Section, "StayOnTop", settings.StayOnTop);
    file.WriteBool(Section, "RegularExpressions", settings.RegularExpressions);
    file.WriteInteger(Section, "Left", settings.Left);
    file.WriteInteger(Section, "Top", settings.Top);
    WriteHistory(file, "Find", settings.FindHistory);
    WriteHistory(file, "Replace", settings.ReplaceHistory);
}

TFindSettings LoadFindSettings() {
    TFindSettings settings;
    ReadFindSettings(TIniFile(ConfigFilePath(TConfigFile::FindDialog)), settings);
    return settings;
}

void SaveFindSettings(const TFindSettings& settings) {
    TIniFile file(ConfigFilePath(TConfigFile::FindDialog));
    WriteFindSettings(file, settings);
    file.UpdateFile();
}
