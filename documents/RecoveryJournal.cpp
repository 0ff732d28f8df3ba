// Recovery journals: their bytes, their replay and the bookkeeping of their edits.
#include "documents/RecoveryJournal.h"

#include "documents/RecordFields.h"

#include <algorithm>
#include <cstring>

using namespace RecordFields;

namespace {

// Keeps a text's unsaved changes as a journal of edits and rebuilds the text from it.
// TJournalRecorder merges edits and hands them out as encoded batches; a journal is one header,
// which names the base text by length and digest, followed by those batches in the order they were
// made. RecoverText decodes the journal, fetches the base its header names and replays the batches
// on it, with the full recovery record as the fallback. Order matters throughout, since each
// edit's position counts in the text that the edits before it left.
constexpr std::string_view JournalMark = "Quillet 16bit journal 1\n";
// Has to equal the length of what DigestOf returns: TakeBatch compares exactly this many
// characters, so with any other length no batch would match.
constexpr std::size_t DigestLength = 32;
// Below this a journal never asks for a snapshot: a small text's snapshot costs no more.
constexpr std::uint64_t JournalFloor = 4096;

// These words are stored in journals; changing one makes DecodeBase refuse the journals already
// written with it.
constexpr std::pair<TJournalBaseKind, std::string_view> BaseNames[] = {
    {TJournalBaseKind::Empty, "empty"},
    {TJournalBaseKind::File, "file"},
    {TJournalBaseKind::Snapshot, "snapshot"}};

bool IsDigest(std::string_view text) {
    return text.size() == DigestLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// "generation <n>\nbase <kind> <length> <digest>\n"
std::string EncodeBase(std::uint64_t generation, const TJournalBase& base) {
    std::string text = "generation " + std::to_string(generation) + "\nbase ";
    for (const auto& [kind, name] : BaseNames)
        if (kind == base.Kind)
            text.append(name);
    return text.append(" ")
        .append(std::to_string(base.Length))
        .append(" ")
        .append(base.Digest)
        .append("\n");
}

// The header may be partly filled when this returns false, so the caller has to discard it then.
bool DecodeBase(std::string_view rest, TJournalHeader& header) {
    if (!TakeWord(rest, "generation ") || !TakeNumber(rest, header.Generation, '\n') ||
        !TakeWord(rest, "base "))
        return false;
    const auto kind =
        std::find_if(std::begin(BaseNames), std::end(BaseNames), [&](const auto& entry) {
            // TakeWord leaves the rest untouched on a miss, so the search can try the next name,
            // and on a match it has already stepped past the name. The added space makes sure that
            // a whole word matched.
            return TakeWord(rest, std::string(entry.second) + " ");
        });
    if (kind == std::end(BaseNames) || !TakeNumber(rest, header.Base.Length, ' '))
        return false;
    header.Base.Kind = kind->first;
    if (rest.size() != DigestLength + 1 || rest.back() != '\n')
        return false;
    header.Base.Digest = std::string(rest.substr(0, DigestLength));
    return IsDigest(header.Base.Digest);
}

// The length in front lets the bytes hold anything, line feeds included: a name of "a", line feed,
// "b" is stored as 3, a line feed and those three bytes.
std::string Field(std::string_view bytes) {
    return std::to_string(bytes.size()).append("\n").append(bytes);
}

// The bytes of a batch before its check line.
std::string BatchBody(const std::vector<TJournalEdit>& edits) {
    // One edit at 5 that removes 2 bytes and inserts "abc" becomes the lines "batch 1" and "5 2
    // 3", then abc. No line feed follows the inserted bytes; their length alone tells where the
    // next edit or the check line starts.
    std::string body = "batch " + std::to_string(edits.size()) + "\n";
    for (const TJournalEdit& edit : edits)
        body.append(std::to_string(edit.Position))
            .append(" ")
            .append(std::to_string(edit.Removed))
            .append(" ")
            .append(std::to_string(edit.Inserted.size()))
            .append("\n")
            .append(edit.Inserted);
    return body;
}

// The check line up to its digest, which covers the batch and the length alike.
std::string CheckStart(std::uint64_t resultLength) {
    return "check " + std::to_string(resultLength) + " ";
}

// Takes one whole batch off the front of the rest; nothing (the rest untouched) when the bytes
// there are no complete batch.
std::optional<TJournal::TBatch> TakeBatch(std::string_view& rest) {
    // Reading goes on in a copy, and the rest advances only after the digest matched.
    // DecodeJournal relies on this to see a torn tail as bytes left over.
    std::string_view read = rest;
    std::uint64_t count = 0;
    if (!TakeWord(read, "batch ") || !TakeNumber(read, count, '\n'))
        return std::nullopt;
    TJournal::TBatch batch;
    // The count is not yet checked against the digest, so no room is reserved from it; a wrong one
    // ends the loop at the first edit that cannot be read.
    for (std::uint64_t index = 0; index < count; ++index) {
        TJournalEdit edit;
        std::uint64_t length = 0;
        if (!TakeNumber(read, edit.Position, ' ') || !TakeNumber(read, edit.Removed, ' ') ||
            !TakeNumber(read, length, '\n') || length > read.size())
            return std::nullopt;
        edit.Inserted = std::string(read.substr(0, length));
        read.remove_prefix(length);
        batch.Edits.push_back(std::move(edit));
    }
    // The rest still begins at the batch, so the size difference is what has been read so far:
    // everything up to the space before the digest, just what EncodeJournalBatch digested. The
    // size is tested before the character after the digest is looked at.
    if (!TakeWord(read, "check ") || !TakeNumber(read, batch.ResultLength, ' ') ||
        read.size() < DigestLength + 1 || read[DigestLength] != '\n' ||
        read.substr(0, DigestLength) != DigestOf(rest.substr(0, rest.size() - read.size())))
        return std::nullopt;
    read.remove_prefix(DigestLength + 1);
    rest = read;
    return batch;
}

// Whether every edit of the batch lies inside the text it meets, and the batch ends at its
// recorded length; the edits' places depend on the lengths alone.
bool BatchFits(const TJournal::TBatch& batch, std::uint64_t length) {
    for (const TJournalEdit& edit : batch.Edits) {
        // Compared by subtraction because the sum of two large numbers could wrap round. In a text
        // of 10 bytes, an edit at 8 may remove 2 but not 3.
        if (edit.Position > length || edit.Removed > length - edit.Position)
            return false;
        length = length - edit.Removed + edit.Inserted.size();
    }
    return length == batch.ResultLength;
}

// A text with a gap at the place of the last change, so that a run of nearby changes moves only
// the bytes between them.
class TGapText {
public:
    explicit TGapText(std::string text)
        : Bytes(std::move(text)), GapStart(Bytes.size()), GapEnd(Bytes.size()) {}
    std::size_t Length() const { return Bytes.size() - (GapEnd - GapStart); }
    // Needs position + removed to lie within Length(), which BatchFits has checked. Removed bytes
    // are simply swallowed by the gap: in "hello world", removing 6 at 5 puts the gap at 5 to 11,
    // and an inserted "!" then fills its first byte.
    void Replace(std::size_t position, std::size_t removed, std::string_view inserted) {
        MoveGap(position);
        GapEnd += removed;
        if (inserted.size() > GapEnd - GapStart)
            Widen(inserted.size());
        std::memcpy(Bytes.data() + GapStart, inserted.data(), inserted.size());
        GapStart += inserted.size();
    }
    std::string Take() && {
        Bytes.erase(GapStart, GapEnd - GapStart);
        return std::move(Bytes);
    }

private:
    // The position counts text bytes without the gap. The two ranges overlap when more bytes move
    // than the gap is wide, hence memmove.
    void MoveGap(std::size_t position) {
        char* data = Bytes.data();
        if (position < GapStart) {
            const std::size_t moved = GapStart - position;
            std::memmove(data + GapEnd - moved, data + position, moved);
            GapStart -= moved;
            GapEnd -= moved;
        } else if (position > GapStart) {
            const std::size_t moved = position - GapStart;
            std::memmove(data + GapStart, data + GapEnd, moved);
            GapStart += moved;
            GapEnd += moved;
        }
    }
    // Room for at least `needed` bytes in the gap, and an eighth of the text more.
    void Widen(std::size_t needed) {
        // Growing with the text keeps a long run of insertions from shifting the tail each time:
        // 10 bytes needed in a text of 80000 add 10 + 10000 + 4096 = 14106.
        const std::size_t extra = needed + Length() / 8 + 4096;
        Bytes.insert(GapEnd, extra, '\0');
        GapEnd += extra;
    }

    std::string Bytes;
    std::size_t GapStart, GapEnd;
};

} // namespace

// DecodeJournal reads the fields in this same order: name, facts, base.
std::string EncodeJournalHeader(const TJournalHeader& header) {
    return std::string(JournalMark)
        .append(Field(header.FileName))
        .append(Field(EncodeFileFacts(header.Facts)))
        .append(Field(EncodeBase(header.Generation, header.Base)));
}

std::string EncodeJournalBatch(const std::vector<TJournalEdit>& edits, std::uint64_t resultLength) {
    std::string batch = BatchBody(edits).append(CheckStart(resultLength));
    return batch.append(DigestOf(batch)).append("\n");
}

// A bad header gives no journal at all, while a bad batch only ends the list: the whole batches
// before it are kept.
std::optional<TJournal> DecodeJournal(std::string_view bytes) {
    if (!TakeWord(bytes, JournalMark))
        return std::nullopt;
    TJournal journal;
    const auto fileName = TakeField(bytes);
    const auto facts = fileName ? TakeField(bytes) : std::nullopt;
    const auto decodedFacts = facts ? DecodeFileFacts(*facts) : std::nullopt;
    const auto base = decodedFacts ? TakeField(bytes) : std::nullopt;
    if (!base || !DecodeBase(*base, journal.Header))
        return std::nullopt;
    journal.Header.FileName = std::string(*fileName);
    journal.Header.Facts = *decodedFacts;
    // A file base is told by its stamp; one without is no journal this editor writes.
    if (journal.Header.Base.Kind == TJournalBaseKind::File && !journal.Header.Facts.Stamp)
        return std::nullopt;
    // Nothing after an unreadable batch is tried, as later edits count on its changes. Three whole
    // batches and half a fourth give three batches and TornTail set.
    while (auto batch = TakeBatch(bytes))
        journal.Batches.push_back(std::move(*batch));
    journal.TornTail = !bytes.empty();
    return journal;
}

TJournalReplay ReplayJournal(const TJournal& journal, std::string base) {
    TJournalReplay replay;
    const TJournalBase& expected = journal.Header.Base;
    // Positions mean something only in the exact base, so a single differing byte rules out the
    // replay.
    if (base.size() != expected.Length || DigestOf(base) != expected.Digest) {
        replay.Outcome = TJournalOutcome::BaseChanged;
        return replay;
    }
    TGapText text(std::move(base));
    for (const TJournal::TBatch& batch : journal.Batches) {
        // The batch is checked as a whole before its first edit is applied, so the text returned
        // after damage is the state at the end of the last batch that fits.
        if (!BatchFits(batch, text.Length())) {
            replay.Outcome = TJournalOutcome::Damaged;
            break;
        }
        for (const TJournalEdit& edit : batch.Edits)
            text.Replace(edit.Position, edit.Removed, edit.Inserted);
        ++replay.BatchesApplied;
    }
    replay.Text = std::move(text).Take();
    return replay;
}

void TJournalRecorder::Record(std::uint64_t position, std::uint64_t removed,
                              std::string_view inserted) {
    if (removed == 0 && inserted.empty())
        return;
    if (!Edits.empty()) {
        TJournalEdit& last = Edits.back();
        // The place just behind what the last edit inserted, in the text as it is now. Typing "a"
        // at 5 and "b" at 6 gives one edit at 5 with "ab".
        const std::uint64_t end = last.Position + last.Inserted.size();
        if (removed == 0 && position == end) {
            last.Inserted.append(inserted); // typing on
            return;
        }
        // After "ab" typed at 5 the end is 7, and removing 1 at 6 leaves "a". A removal that
        // reaches back before the typed bytes becomes an edit of its own.
        if (inserted.empty() && position + removed == end && removed <= last.Inserted.size()) {
            last.Inserted.resize(last.Inserted.size() - removed); // backspacing what was typed
            // An edit that also removed text stays, as a plain removal.
            if (last.Inserted.empty() && last.Removed == 0)
                Edits.pop_back();
            return;
        }
    }
    Edits.push_back(TJournalEdit{position, removed, std::string(inserted)});
}

// The edits are forgotten here, so the returned bytes are their only copy and have to reach the
// journal in this order. Without edits the result is still a valid batch, of count 0.
std::string TJournalRecorder::TakeBatch(std::uint64_t resultLength) {
    std::string batch = EncodeJournalBatch(Edits, resultLength);
    Edits.clear();
    Written += batch.size();
    return batch;
}

// Pending edits are dropped, so the base of the new journal must already contain them.
void TJournalRecorder::Restart(std::uint64_t headerBytes) {
    Edits.clear();
    Written = headerBytes;
}

bool JournalOutgrows(std::uint64_t journalBytes, std::uint64_t textLength) {
    // A text of 100000 bytes allows 4096 + 25000 = 29096 journal bytes; one more and it is
    // outgrown.
    return journalBytes > JournalFloor + textLength / 4;
}

TTextRecovery RecoverText(const std::optional<std::string>& record,
                          const std::optional<std::string>& journal,
                          const TBaseFileReader& readFile) {
    TTextRecovery recovery;
    const std::optional<TRecoveredText> full =
        record ? DecodeRecoveryRecord(*record) : std::nullopt;
    const std::optional<TJournal> edits = journal ? DecodeJournal(*journal) : std::nullopt;
    if (edits) {
        const TJournalHeader& header = edits->Header;
        // Set before the base is looked for, so the name and facts are returned even when no text
        // can be rebuilt.
        recovery.Text.FileName = header.FileName;
        recovery.Text.Facts = header.Facts;
        std::optional<std::string> base;
        switch (header.Base.Kind) {
        case TJournalBaseKind::Empty:
            base = std::string();
            break;
        case TJournalBaseKind::File:
            if (readFile && header.Facts.Stamp)
                base = readFile(header.FileName, *header.Facts.Stamp);
            break;
        case TJournalBaseKind::Snapshot:
            // The record may have been written again since the journal began; ReplayJournal's
            // digest check notices that, and the fallback below takes over.
            if (full)
                base = full->Text;
            break;
        }
        if (base) {
            TJournalReplay replay = ReplayJournal(*edits, std::move(*base));
            if (replay.Outcome != TJournalOutcome::BaseChanged) {
                recovery.Outcome = replay.Outcome == TJournalOutcome::Recovered
                                       ? TTextRecoveryOutcome::Recovered
                                       : TTextRecoveryOutcome::Partly;
                recovery.Text.Text = std::move(replay.Text);
                recovery.FromJournal = true;
                return recovery;
            }
        }
        if (full) {
            // A record newer than the journal's base was written at a rest that the journal
            // had reached as well: nothing is missing from it.
            recovery.Outcome = header.Base.Kind == TJournalBaseKind::Snapshot
                                   ? TTextRecoveryOutcome::Recovered
                                   : TTextRecoveryOutcome::FromSnapshot;
            recovery.Text = *full;
        }
        return recovery;
    }
    // With no readable journal, the record alone counts as the recovered text.
    if (full) {
        recovery.Outcome = TTextRecoveryOutcome::Recovered;
        recovery.Text = *full;
    }
    return recovery;
}
