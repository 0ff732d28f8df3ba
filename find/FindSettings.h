// The Find and Replace dialog's own settings file: appearance, position, the search mode and the
// two histories.
#pragma once

#include <string>
#include <vector>

class TIniFile;

struct TFindSettings {
    bool ShowOptions = true;
    bool ShowScope = true;
    bool ShowButtonText = true;
    bool StayOnTop = true;
    bool RegularExpressions = false; // the typed texts are patterns
    int Left = 222;
    int Top = 335;
    // Most recent first, in the typed notation; empty entries are never kept.
    std::vector<std::string> FindHistory;
    std::vector<std::string> ReplaceHistory;
};

// Section "Find"; a missing key gives the value already in `settings` (the design defaults).
void ReadFindSettings(const TIniFile& file, TFindSettings& settings);
// Writes every key, all sixteen keys of each history included, empty where a history is shorter.
void WriteFindSettings(TIniFile& file, const TFindSettings& settings);

// Reads the dialog's file in the config folder; an unreadable file gives the defaults.
TFindSettings LoadFindSettings();
// Raises EFileError "Unable to write to %s" when the file cannot be written.
void SaveFindSettings(const TFindSettings& settings);
