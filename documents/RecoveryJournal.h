// The rules of a recovery journal: a text's copy kept as the edits made to a base (its file, a
// full snapshot, or nothing), so that a rest costs what the edit cost rather than the text.
#pragma once

#include "documents/RecoveryRules.h"
#include "platform/TextDigest.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One edit: at Position, Removed bytes went and Inserted came in their place.
struct TJournalEdit {
    std::uint64_t Position = 0;
    std::uint64_t Removed = 0;
    std::string Inserted;
    bool operator==(const TJournalEdit&) const = default;
};

// What the edits start from. A file base is the file named in the journal as the text held it
// after loading (line breaks made CR LF), the file itself told by the stamp in the facts; a
// snapshot base is the full record of the same generation.
enum class TJournalBaseKind { Empty, File, Snapshot };
struct TJournalBase {
    TJournalBaseKind Kind = TJournalBaseKind::Empty;
    std::uint64_t Length = 0;
    std::string Digest = DigestOf("");
    bool operator==(const TJournalBase&) const = default;
};

// The start of a journal: whose text it is, what the text knew of its file, and its base. The
// generation grows with every new start of a text's journal, so that a journal is never laid on
// a snapshot of another generation.
struct TJournalHeader {
    std::string FileName;
    TFileFacts Facts = {};
    std::uint64_t Generation = 0;
    TJournalBase Base = {};
    bool operator==(const TJournalHeader&) const = default;
};

// A journal file is its header, then batches appended one per rest: the batch's edits, closed by
// a check line with the text's length after them and a digest of the batch's bytes. A batch
// without its whole check line (the write was cut short) counts as never written.
std::string EncodeJournalHeader(const TJournalHeader& header);
std::string EncodeJournalBatch(const std::vector<TJournalEdit>& edits, std::uint64_t resultLength);

struct TJournal {
    TJournalHeader Header;
    struct TBatch {
        std::vector<TJournalEdit> Edits;
        std::uint64_t ResultLength = 0;
    };
    std::vector<TBatch> Batches; // the complete ones, in the order they were written
    bool TornTail = false;       // bytes after them that are no complete batch were ignored
};
// Nothing when the bytes do not start with a whole header.
std::optional<TJournal> DecodeJournal(std::string_view bytes);

// What replaying a journal on the base found gave.
enum class TJournalOutcome {
    Recovered,   // every complete batch applied: the text as it was at the last rest
    BaseChanged, // the base is not the one the journal was kept on (length or digest differ)
    Damaged      // a batch does not fit the text it applies to: the text up to the batch before
};
struct TJournalReplay {
    TJournalOutcome Outcome = TJournalOutcome::Recovered;
    std::string Text;
    std::size_t BatchesApplied = 0;
};
// Applies the journal's batches to the base's bytes. A change close to the one before costs
// what lies between them, so the typing of a session replays in about the time of one copy.
TJournalReplay ReplayJournal(const TJournal& journal, std::string base);

// Collects a text's edits between two rests, joining typing and backspacing at one place into
// one edit, and knows the bytes the journal holds since its base.
class TJournalRecorder {
public:
    void Record(std::uint64_t position, std::uint64_t removed, std::string_view inserted);
    bool Empty() const { return Edits.empty(); }
    const std::vector<TJournalEdit>& Pending() const { return Edits; }
    // The batch of the pending edits for a text now of this length; the edits are then taken.
    std::string TakeBatch(std::uint64_t resultLength);
    // A new base: the pending edits and the journal's size are forgotten.
    void Restart(std::uint64_t headerBytes);
    // The journal's file starts anew with a header of this size; the pending edits go into its
    // first batch.
    void JournalStarted(std::uint64_t headerBytes) { Written = headerBytes; }
    std::uint64_t JournalBytes() const { return Written; }

private:
    std::vector<TJournalEdit> Edits;
    std::uint64_t Written = 0;
};

// Whether a text of this length should get a full snapshot instead of a longer journal: the
// journal holds more than a quarter of the text, past a floor that small texts never reach.
bool JournalOutgrows(std::uint64_t journalBytes, std::uint64_t textLength);

// How a text of an ended session came back from its record and its journal.
enum class TTextRecoveryOutcome {
    Recovered,    // exactly as at the last rest
    FromSnapshot, // the journal's base changed: the text of the last full record
    Partly,       // a damaged journal: the text up to its last sound batch
    Lost          // nothing sound to rebuild it from
};
struct TTextRecovery {
    TTextRecoveryOutcome Outcome = TTextRecoveryOutcome::Lost;
    TRecoveredText Text;      // its file name even when lost
    bool FromJournal = false; // the text was rebuilt from the journal
};
// The text of a file as the editor holds it once loaded, when the file is still the one of the
// stamp; nothing when it is not, or cannot be read.
using TBaseFileReader = std::function<std::optional<std::string>(const std::string& fileName,
                                                                 const TFileIdentity& stamp)>;
// record and journal: the entries' bytes, nothing for an entry that is not there. A journal is
// replayed on its base (nothing, the file, or the record's text); when that base is not the one
// the journal was kept on, the record alone is the last snapshot; an old full copy (a record
// without a journal) is taken as it is. A record newer than a journal on an older snapshot
// holds everything the journal held.
TTextRecovery RecoverText(const std::optional<std::string>& record,
                          const std::optional<std::string>& journal,
                          const TBaseFileReader& readFile);
