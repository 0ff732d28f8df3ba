// The rules of crash recovery that need no window and no disk: what a recovery file holds, how
// its name tells whose it is, and which entries of the folder a new session may take back.
#pragma once

#include "platform/FileSystem.h"
#include "platform/LineEnds.h"
#include "platform/Utf8.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a text knew of its file when its copy was made, so that a recovered text is the lost one.
struct TFileFacts {
    // The file as the text last loaded or saved it; nothing when it had none (never saved, or
    // a copy of an older editor that did not keep it: then the file as it is at recovery).
    std::optional<TFileIdentity> Stamp = std::nullopt;
    bool StampKnown = true; // false only for those older copies
    TLineEndStyle LineEnds = TLineEndStyle::CrLf;
    std::optional<TCharSet> CharSet =
        std::nullopt; // nothing: told from the bytes when the text is entered
    bool operator==(const TFileFacts&) const = default;
};

// One kept text: the name of its file (empty for an untitled text), its bytes and its facts.
struct TRecoveredText {
    std::string FileName;
    std::string Text;
    TFileFacts Facts = {};
    bool operator==(const TRecoveredText&) const = default;
};

// A recovery file: a first line that says what it is, then the file name, the facts and the
// text, each after a line with its length, so that any bytes (line breaks in names, NULs) come
// back exact. Copies of the first version (name and text only) are still read.
std::string EncodeRecoveryRecord(std::string_view fileName, const TFileFacts& facts,
                                 std::string_view text);
// The text of a recovery file, or nothing when the bytes are not a complete record.
std::optional<TRecoveredText> DecodeRecoveryRecord(std::string_view bytes);

// How a recovered text's file stands now against the stamp it was kept with.
enum class TFileSinceCopy { Unchanged, Changed, Vanished };
TFileSinceCopy CompareFileSinceCopy(const TFileFacts& facts,
                                    const std::optional<TFileIdentity>& now);

// Every running editor is one session, named "<process id>-<random hex>"; its files are
// "<session>.lock" (held locked while it runs) and "<session>.<number>.text", one per modified
// text.
std::string RecoverySessionName(long processId, unsigned long long random);
std::string RecoveryLockName(std::string_view session);
std::string RecoveryTextName(std::string_view session, int number);

// What the folder holds, sorted by owner. Entries starting with "." are half-written copies of an
// interrupted safe write, removed with their session.
struct TRecoveryFolderPlan {
    struct TSession {
        std::string Name;
        std::vector<std::string> Texts;    // text entries, in the order the texts were numbered
        std::vector<std::string> Leftover; // half-written copies
        bool HasLock = false;
    };
    std::vector<TSession> Sessions;   // sessions with any entry, by name
    std::vector<std::string> Foreign; // names that are no entry of any session
};
TRecoveryFolderPlan PlanRecoveryFolder(const std::vector<std::string>& entries);
