// The texts a recovery folder holds, rebuilt from their records and journals as the next start
// rebuilds them, for tests that look at what a crash would leave.
#pragma once

#include "documents/RecoveryJournal.h"
#include "documents/RecoveryKeeper.h"
#include "documents/RecoveryRules.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

// By the name of the entry that holds each text's last changes (its journal, else its record);
// texts that cannot be rebuilt are left out.
inline std::map<std::string, TRecoveredText> RecoveredTextsIn(const std::string& folder) {
    std::map<std::string, TRecoveredText> kept;
    if (!std::filesystem::is_directory(folder))
        return kept;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    const auto bytes = [&folder](const std::string& name) -> std::optional<std::string> {
        if (name.empty())
            return std::nullopt;
        std::ifstream file(folder + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    for (const auto& session : PlanRecoveryFolder(names).Sessions)
        for (const auto& text : session.Texts) {
            TTextRecovery recovery =
                RecoverText(bytes(text.Record), bytes(text.Journal), BaseFileText);
            if (recovery.Outcome != TTextRecoveryOutcome::Lost)
                kept[text.Journal.empty() ? text.Record : text.Journal] = recovery.Text;
        }
    return kept;
}
