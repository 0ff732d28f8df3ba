// The rules of crash recovery that need no window and no disk: what a recovery file holds, how
// its name tells whose it is, and which entries of the folder a new session may take back.
#pragma once

#include "platform/FileSystem.h"
#include "platform/LineEnds.h"
#include "platform/Utf8.h"

#include <cstdint>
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

// The facts as lines of text ("stamp ...", "ends ...", "reading ..."), and back; nothing when the
// bytes are not exactly such lines.
std::string EncodeFileFacts(const TFileFacts& facts);
std::optional<TFileFacts> DecodeFileFacts(std::string_view lines);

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
// The record's bytes before its text, for a writer that adds the text's bytes itself.
std::string EncodeRecoveryRecordStart(std::string_view fileName, const TFileFacts& facts,
                                      std::uint64_t textLength);
// The text of a recovery file, or nothing when the bytes are not a complete record.
std::optional<TRecoveredText> DecodeRecoveryRecord(std::string_view bytes);

// How a recovered text's file stands now against the stamp it was kept with.
enum class TFileSinceCopy { Unchanged, Changed, Vanished };
TFileSinceCopy CompareFileSinceCopy(const TFileFacts& facts,
                                    const std::optional<TFileIdentity>& now);

// Every running editor is one session, named "<process id>-<random hex>"; its files are
// "<session>.lock" (held locked while it runs), for each modified text "<session>.<number>.text"
// (a full record) and "<session>.<number>.journal" (its edits since a base), and
// "<session>.note" (what the end of the session could not keep).
std::string RecoverySessionName(long processId, unsigned long long random);
std::string RecoveryLockName(std::string_view session);
std::string RecoveryTextName(std::string_view session, int number);
std::string RecoveryJournalName(std::string_view session, int number);
std::string RecoveryNoteName(std::string_view session);

// What the folder holds, sorted by owner. Entries starting with "." are half-written copies of an
// interrupted safe write, removed with their session.
struct TRecoveryFolderPlan {
    struct TSession {
        std::string Name;
        // One per numbered text, in the order the texts were numbered: its record and its
        // journal (either may be empty, not both).
        struct TText {
            int Number = 0;
            std::string Record;
            std::string Journal;
            bool operator==(const TText&) const = default;
        };
        std::vector<TText> Texts;
        std::vector<std::string> Leftover; // half-written copies
        std::string Note;                  // empty when there is none
        bool HasLock = false;
    };
    std::vector<TSession> Sessions;   // sessions with any entry, by name
    std::vector<std::string> Foreign; // names that are no entry of any session
};
TRecoveryFolderPlan PlanRecoveryFolder(const std::vector<std::string>& entries);
