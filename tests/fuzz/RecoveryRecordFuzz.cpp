// Fuzz target for the recovery records, journals and folder plan: any bytes decode without harm,
// what decodes encodes back to bytes that decode the same, a record built from the input comes
// back exact, a journal of any edits replays to the text they made (cut anywhere, to the text of
// the last whole batch), and every folder entry lands in exactly one place of the plan.
#include "documents/RecoveryJournal.h"
#include "documents/RecoveryRules.h"
#include "tests/fuzz/FuzzCheck.h"

#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>
#include <set>

namespace {

std::string Described(const TRecoveredText& text) {
    return "name " + FuzzCheck::Printable(text.FileName) + " text " +
           FuzzCheck::Printable(text.Text);
}

void CheckDecoding(std::string_view bytes) {
    const std::optional<TRecoveredText> decoded = DecodeRecoveryRecord(bytes);
    if (!decoded || !decoded->Facts.StampKnown)
        return; // a first-version copy is read, never written
    const auto again = DecodeRecoveryRecord(
        EncodeRecoveryRecord(decoded->FileName, decoded->Facts, decoded->Text));
    FuzzCheck::Expect(again && *again == *decoded, "a decoded record encodes back the same",
                      FuzzCheck::Printable(bytes));
}

void CheckJournalDecoding(std::string_view bytes) {
    const std::optional<TJournal> decoded = DecodeJournal(bytes);
    if (!decoded)
        return;
    std::string again = EncodeJournalHeader(decoded->Header);
    for (const TJournal::TBatch& batch : decoded->Batches)
        again += EncodeJournalBatch(batch.Edits, batch.ResultLength);
    const std::optional<TJournal> redecoded = DecodeJournal(again);
    FuzzCheck::Expect(redecoded && redecoded->Header == decoded->Header &&
                          redecoded->Batches.size() == decoded->Batches.size() &&
                          !redecoded->TornTail,
                      "a decoded journal encodes back the same", FuzzCheck::Printable(bytes));
    ReplayJournal(*decoded, std::string(decoded->Header.Base.Length % 4096, 'b'));
}

TFileFacts ConsumeFacts(FuzzedDataProvider& data) {
    TFileFacts facts;
    if (data.ConsumeBool()) {
        TFileIdentity stamp;
        stamp.Device = data.ConsumeIntegral<std::uint64_t>();
        stamp.Inode = data.ConsumeIntegral<std::uint64_t>();
        stamp.Size = data.ConsumeIntegral<std::uint64_t>();
        stamp.ModificationTime = data.ConsumeIntegral<std::int64_t>();
        stamp.ChangeTime = data.ConsumeIntegral<std::int64_t>();
        facts.Stamp = stamp;
    }
    facts.LineEnds =
        data.PickValueInArray({TLineEndStyle::CrLf, TLineEndStyle::Lf, TLineEndStyle::Cr});
    if (data.ConsumeBool())
        facts.CharSet = data.PickValueInArray({TCharSet::Windows1252, TCharSet::Utf8});
    return facts;
}

// Edits drawn from the input, made to a string and through the recorder, rest by rest; the
// journal replays to the text of each rest, and a cut inside a batch to the rest before it.
// Edits that fall outside the text are written too, raw: the replay stops before their batch.
void CheckJournal(FuzzedDataProvider& data) {
    TJournalHeader header;
    header.Facts = ConsumeFacts(data);
    header.FileName = data.ConsumeRandomLengthString(100);
    header.Generation = data.ConsumeIntegral<std::uint64_t>();
    const std::string base = data.ConsumeRandomLengthString(2000);
    header.Base = {header.Facts.Stamp ? TJournalBaseKind::File : TJournalBaseKind::Empty,
                   base.size(), DigestOf(base)};
    std::string bytes = EncodeJournalHeader(header);
    std::vector<std::size_t> restEnds{bytes.size()};
    std::vector<std::string> restTexts{base};
    std::string text = base;
    bool damaged = false;
    TJournalRecorder recorder;
    for (int rest = data.ConsumeIntegralInRange(0, 8); rest > 0 && !damaged; --rest) {
        for (int edit = data.ConsumeIntegralInRange(0, 12); edit > 0; --edit) {
            const auto position = data.ConsumeIntegralInRange<std::uint64_t>(0, text.size());
            const auto removed =
                data.ConsumeIntegralInRange<std::uint64_t>(0, text.size() - position);
            const std::string inserted = data.ConsumeRandomLengthString(20);
            text.replace(position, removed, inserted);
            recorder.Record(position, removed, inserted);
        }
        if (data.ConsumeIntegralInRange(0, 15) == 0) {
            // A batch that does not fit: past the end of the text the journal holds so far.
            const std::uint64_t written = restTexts.back().size();
            bytes += EncodeJournalBatch({{written + 1, 0, "x"}}, written + 2);
            damaged = true;
        } else {
            bytes += recorder.TakeBatch(text.size());
            restTexts.push_back(text);
        }
        restEnds.push_back(bytes.size());
    }
    const std::size_t cut = data.ConsumeIntegralInRange<std::size_t>(0, bytes.size());
    const auto journal = DecodeJournal(std::string_view(bytes).substr(0, cut));
    const std::size_t whole = static_cast<std::size_t>(
        std::upper_bound(restEnds.begin(), restEnds.end(), cut) - restEnds.begin());
    if (whole == 0) {
        FuzzCheck::Expect(!journal, "a journal cut inside its header is no journal",
                          FuzzCheck::Printable(bytes.substr(0, cut)));
        return;
    }
    FuzzCheck::Expect(journal && journal->Header == header && journal->Batches.size() == whole - 1,
                      "a journal keeps its header and every whole batch",
                      FuzzCheck::Printable(bytes.substr(0, cut)));
    const TJournalReplay replay = ReplayJournal(*journal, base);
    const std::size_t applied = std::min(whole - 1, restTexts.size() - 1);
    FuzzCheck::Expect(replay.Text == restTexts[applied] && replay.BatchesApplied == applied &&
                          (replay.Outcome == TJournalOutcome::Damaged) == (applied < whole - 1),
                      "a journal replays to the text of its last whole batch that fits",
                      FuzzCheck::Printable(replay.Text) + " against " +
                          FuzzCheck::Printable(restTexts[applied]));
    // Through the reading of a left text: the base comes from the file while it is the one of
    // the stamp, and a base that is gone leaves nothing but the name.
    const auto reader = [&](bool same) {
        return [&base, same](const std::string&, const TFileIdentity&) {
            return same ? std::optional<std::string>(base) : std::nullopt;
        };
    };
    const std::string cutBytes = bytes.substr(0, cut);
    const TTextRecovery recovered = RecoverText(std::nullopt, cutBytes, reader(true));
    // An empty base is nothing, whatever bytes the input gave for it.
    const bool baseKept = header.Base.Kind == TJournalBaseKind::File || base.empty();
    FuzzCheck::Expect(!baseKept ? recovered.Outcome == TTextRecoveryOutcome::Lost
                                : recovered.Text.Text == restTexts[applied] &&
                                      recovered.Text.FileName == header.FileName &&
                                      (recovered.Outcome == TTextRecoveryOutcome::Partly) ==
                                          (applied < whole - 1),
                      "a left text is its journal replayed on its base",
                      FuzzCheck::Printable(cutBytes));
    if (header.Base.Kind == TJournalBaseKind::File)
        FuzzCheck::Expect(RecoverText(std::nullopt, cutBytes, reader(false)).Outcome ==
                              TTextRecoveryOutcome::Lost,
                          "a journal whose file is gone is not recovered",
                          FuzzCheck::Printable(cutBytes));
    if (!base.empty()) {
        std::string changed = base;
        changed[0] ^= 1;
        FuzzCheck::Expect(ReplayJournal(*journal, changed).Outcome == TJournalOutcome::BaseChanged,
                          "a changed base is never replayed on", FuzzCheck::Printable(base));
    }
}

void CheckRoundTrip(FuzzedDataProvider& data) {
    TRecoveredText text;
    text.Facts = ConsumeFacts(data);
    text.FileName = data.ConsumeRandomLengthString(300);
    text.Text = data.ConsumeRandomLengthString();
    const auto decoded =
        DecodeRecoveryRecord(EncodeRecoveryRecord(text.FileName, text.Facts, text.Text));
    FuzzCheck::Expect(decoded && *decoded == text, "a record comes back exact", Described(text));
}

void CheckPlan(FuzzedDataProvider& data) {
    std::vector<std::string> entries;
    while (data.remaining_bytes() > 0 && entries.size() < 64)
        entries.push_back(data.ConsumeRandomLengthString(40));
    const TRecoveryFolderPlan plan = PlanRecoveryFolder(entries);
    std::multiset<std::string> placed(plan.Foreign.begin(), plan.Foreign.end());
    for (const auto& session : plan.Sessions) {
        for (const auto& text : session.Texts) {
            for (const std::string& name : {text.Record, text.Journal})
                if (!name.empty())
                    placed.insert(name);
            FuzzCheck::Expect(!text.Record.empty() || !text.Journal.empty(),
                              "a text of the plan has an entry", FuzzCheck::Listed(entries, "\n"));
        }
        placed.insert(session.Leftover.begin(), session.Leftover.end());
        if (!session.Note.empty())
            placed.insert(session.Note);
        if (session.HasLock)
            placed.insert(RecoveryLockName(session.Name));
    }
    // The same name given twice is one entry of the folder.
    const std::set<std::string> distinct(entries.begin(), entries.end());
    FuzzCheck::Expect(std::set<std::string>(placed.begin(), placed.end()) == distinct,
                      "every entry has a place in the plan", FuzzCheck::Listed(entries, "\n"));
    for (const std::string& name : distinct) {
        // A foreign name is listed as often as it was given, and nowhere else.
        const auto foreign =
            static_cast<std::size_t>(std::count(plan.Foreign.begin(), plan.Foreign.end(), name));
        FuzzCheck::Expect(placed.count(name) == (foreign > 0 ? foreign : 1),
                          "an entry has one place in the plan", FuzzCheck::Printable(name));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    CheckDecoding(std::string_view(reinterpret_cast<const char*>(bytes), size));
    CheckJournalDecoding(std::string_view(reinterpret_cast<const char*>(bytes), size));
    FuzzedDataProvider data(bytes, size);
    CheckRoundTrip(data);
    CheckJournal(data);
    CheckPlan(data);
    return 0;
}
