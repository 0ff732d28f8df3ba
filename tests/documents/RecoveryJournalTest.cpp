// Recovery journals without a disk: their bytes, replay on a base, torn and damaged batches.
#include "documents/RecoveryJournal.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace std::string_literals;

// A session of edits made both to a plain string and through the recorder, with the journal's
// bytes as they would be on the disk after each rest.
struct TSession {
    // Rests starts with the header alone and the base text, so Rests[n] holds the state after the
    // nth Rest().
    explicit TSession(std::string base, TJournalBaseKind kind = TJournalBaseKind::Snapshot)
        : Text(std::move(base)) {
        Header.FileName = "/home/u/notes.txt";
        // A header whose base is a file does not decode without a stamp, so one is set for every
        // kind of base.
        Header.Facts.Stamp = TFileIdentity{1, 2, Text.size(), 3, 4};
        Header.Generation = 7;
        // Length and digest of the base let a replay tell whether it was handed the same bytes the
        // edits were made on.
        Header.Base = {kind, Text.size(), DigestOf(Text)};
        Bytes = EncodeJournalHeader(Header);
        // The recorder counts the journal's size on from here, so it must be told of the header
        // already written.
        Recorder.Restart(Bytes.size());
        Rests.push_back({Bytes.size(), Text});
    }
    // Positions refer to the text as the earlier edits left it. Callers keep position + removed
    // within the text: the string would cut a longer removal at its end, while the recorder is
    // handed the number as given.
    void Edit(std::uint64_t position, std::uint64_t removed, std::string_view inserted) {
        Text.replace(position, removed, inserted);
        Recorder.Record(position, removed, inserted);
    }
    // The batch carries the length of the text after its edits, which a replay checks. Taking it
    // empties the recorder, so the next batch starts from this text.
    void Rest() {
        Bytes += Recorder.TakeBatch(Text.size());
        Rests.push_back({Bytes.size(), Text});
    }
    // The base is a parameter rather than the session's own, so that a test can replay on other
    // bytes. Bytes that do not decode fail the test here and give an empty replay instead of
    // reading an empty optional.
    TJournalReplay Replay(std::string_view bytes, std::string base) const {
        const auto journal = DecodeJournal(bytes);
        EXPECT_TRUE(journal.has_value());
        return journal ? ReplayJournal(*journal, std::move(base)) : TJournalReplay{};
    }

    TJournalHeader Header;
    std::string Text;
    TJournalRecorder Recorder;
    std::string Bytes;
    // The first size bytes of Bytes are the whole journal as it stood at that rest.
    std::vector<std::pair<std::size_t, std::string>> Rests; // journal size and text at each rest
};

TEST(RecoveryJournalTest, HeadersComeBackExact) {
    const TFileIdentity stamp{2049, 1u << 31, 123456789012ull, -5, 1767000000123456789};
    // The third name needs its s suffix: a plain literal would end at the zero byte. Its
    // generation is the largest 64-bit number, and its base length is beyond a signed 32-bit one.
    const TJournalHeader cases[] = {
        {"", {}, 0, {}}, // an untitled text on nothing
        {"/a/b.txt",
         {stamp, true, TLineEndStyle::Cr, TCharSet::Utf8},
         1,
         {TJournalBaseKind::File, 42, DigestOf("file")}},
        {"/a/name\nwith\0breaks"s,
         {std::nullopt, true, TLineEndStyle::Lf, std::nullopt},
         18446744073709551615ull,
         {TJournalBaseKind::Snapshot, 2684354560ull, DigestOf("x")}},
    };
    for (const TJournalHeader& header : cases) {
        const auto journal = DecodeJournal(EncodeJournalHeader(header));
        ASSERT_TRUE(journal.has_value()) << header.FileName;
        EXPECT_EQ(journal->Header, header);
        // A header with nothing after it is a complete journal without edits, not a torn one.
        EXPECT_TRUE(journal->Batches.empty());
        EXPECT_FALSE(journal->TornTail);
    }
}

TEST(RecoveryJournalTest, BadHeadersAreNoJournal) {
    TJournalHeader fileWithoutStamp;
    fileWithoutStamp.Base.Kind = TJournalBaseKind::File;
    const std::string good = EncodeJournalHeader(TJournalHeader{});
    const std::string cases[] = {
        "",
        EncodeJournalHeader(fileWithoutStamp), // a file base must be told by its stamp
        good.substr(0, good.size() - 1),       // cut short
        "Quillet 16bit recovery 2\n0\n",       // a full record is no journal
        [&] {
            std::string upper = good; // digits of the digest in the wrong case
            upper[upper.size() - 2] = 'A';
            return upper;
        }(),
    };
    for (const std::string& bytes : cases)
        EXPECT_FALSE(DecodeJournal(bytes).has_value()) << bytes;
}

TEST(RecoveryJournalTest, RandomSessionsReplayToTheTextOfEveryRest) {
    // The fixed seed repeats the same sessions on every run of a build, so a failing round can be
    // found again.
    std::mt19937 random(16);
    for (int round = 0; round < 40; ++round) {
        // The base has 0 to 2999 bytes of any value, so zero bytes, lone line-break characters and
        // an empty text can all occur.
        std::string base(random() % 3000, '\0');
        for (char& byte : base)
            byte = static_cast<char>(random() % 256);
        TSession session(base);
        for (int rest = 0; rest < 12; ++rest) {
            // The count may be 0, so a rest with nothing recorded since the last one must replay
            // as well.
            for (int edit = static_cast<int>(random() % 30); edit > 0; --edit) {
                // Read anew for each edit, since the one before may have changed the length.
                const std::uint64_t length = session.Text.size();
                // Mostly typing and backspacing at one place, as people edit; sometimes a jump.
                std::uint64_t position = random() % (length + 1);
                // One time in four a stretch of any length up to the end goes, otherwise one byte
                // or none. The + 1 keeps the divisor above zero: at position 10 of 10 it is 1 and
                // nothing is removed. The last factor likewise stops a single removal at the end.
                const std::uint64_t removed =
                    random() % 4 == 0 ? random() % (length - position + 1)
                                      : (random() % 2 ? 0 : 1) * (position < length ? 1 : 0);
                const std::string inserted(random() % 3, static_cast<char>('a' + random() % 26));
                session.Edit(position, removed, inserted);
            }
            session.Rest();
        }
        // Each prefix ends exactly at a rest, so it must replay from the base without a torn or
        // damaged batch.
        for (const auto& [size, text] : session.Rests) {
            const TJournalReplay replay = session.Replay(session.Bytes.substr(0, size), base);
            EXPECT_EQ(replay.Outcome, TJournalOutcome::Recovered);
            EXPECT_EQ(replay.Text, text) << "round " << round << " at " << size;
        }
    }
}

TEST(RecoveryJournalTest, TypingAndBackspacingAtOnePlaceIsOneEdit) {
    TSession session("hello world");
    std::uint64_t at = 6;
    for (char c : "brave "s)
        session.Edit(at++, 0, std::string(1, c));
    // Typing filled positions 6 to 11, so 11 is the space. The pending insertion shrinks from
    // "brave " to "brave" instead of a second edit being added.
    session.Edit(11, 1, ""); // backspace over the last typed character
    ASSERT_EQ(session.Text, "hello braveworld");
    ASSERT_EQ(session.Recorder.Pending().size(), 1u);
    EXPECT_EQ(session.Recorder.Pending()[0], (TJournalEdit{6, 0, "brave"}));
    // A selection replaced by typing: the removal and the first key are one edit as well.
    session.Rest();
    // The rest above emptied the recorder, so these three calls form a new edit. It is told
    // against the text before it: five bytes removed at 0, "Hi" in their place.
    session.Edit(0, 5, "");
    session.Edit(0, 0, "H");
    session.Edit(1, 0, "i");
    ASSERT_EQ(session.Recorder.Pending().size(), 1u);
    EXPECT_EQ(session.Recorder.Pending()[0], (TJournalEdit{0, 5, "Hi"}));
    session.Rest();
    EXPECT_EQ(session.Replay(session.Bytes, "hello world").Text, "Hi braveworld");
    // Backspacing everything typed leaves nothing to write.
    session.Edit(2, 0, "x");
    // The "x" was not handed out yet, so its removal cancels it and no edit remains pending.
    session.Edit(2, 1, "");
    EXPECT_TRUE(session.Recorder.Empty());
}

TEST(RecoveryJournalTest, ATornOrSpoiledLastBatchIsIgnored) {
    TSession session("one\r\ntwo\r\n");
    session.Edit(3, 0, " and a half");
    session.Rest();
    session.Edit(0, 3, "ONE");
    session.Edit(session.Text.size(), 0, "three\r\n");
    session.Rest();
    // Rests[0] is the header alone, so Rests[1] is the state after the first batch, and its size
    // is where the last batch starts.
    const auto [lastStart, earlierText] = session.Rests[1];
    // Cut anywhere inside the last batch, as a kill during its append leaves it.
    for (std::size_t size = lastStart; size < session.Bytes.size(); ++size) {
        const auto journal = DecodeJournal(std::string_view(session.Bytes).substr(0, size));
        ASSERT_TRUE(journal.has_value());
        EXPECT_EQ(journal->Batches.size(), 1u) << size;
        // The first cut falls exactly between the batches and looks like a journal that simply
        // ends there; only later cuts leave a tail.
        EXPECT_EQ(journal->TornTail, size > lastStart) << size;
        EXPECT_EQ(ReplayJournal(*journal, "one\r\ntwo\r\n").Text, earlierText) << size;
    }
    // A byte of the last batch changed on the disk: its digest no longer holds.
    for (std::size_t at = lastStart; at < session.Bytes.size(); ++at) {
        std::string spoiled = session.Bytes;
        // Flipping the lowest bit always gives a different byte, and the loop does it to each byte
        // of the batch in turn, its framing included.
        spoiled[at] ^= 0x01;
        const auto journal = DecodeJournal(spoiled);
        ASSERT_TRUE(journal.has_value());
        EXPECT_EQ(journal->Batches.size(), 1u) << at;
        EXPECT_TRUE(journal->TornTail) << at;
    }
    EXPECT_EQ(session.Replay(session.Bytes, "one\r\ntwo\r\n").Text,
              "ONE and a half\r\ntwo\r\nthree\r\n");
}

TEST(RecoveryJournalTest, AChangedBaseIsNamedNotReplayed) {
    TSession session("the file as loaded\r\n", TJournalBaseKind::File);
    session.Edit(0, 3, "A");
    session.Rest();
    const std::string cases[] = {
        "THE file as loaded\r\n",      // same length, other bytes
        "the file as loaded\r\nx\r\n", // grown
        "",                            // emptied
    };
    // The first base has the recorded length, so only the digest can tell it apart; the other two
    // differ in length as well.
    for (const std::string& base : cases) {
        const TJournalReplay replay = session.Replay(session.Bytes, base);
        EXPECT_EQ(replay.Outcome, TJournalOutcome::BaseChanged) << base;
        EXPECT_EQ(replay.BatchesApplied, 0u);
    }
    EXPECT_EQ(session.Replay(session.Bytes, "the file as loaded\r\n").Text, "A file as loaded\r\n");
}

TEST(RecoveryJournalTest, ABatchThatDoesNotFitStopsTheReplayBeforeIt) {
    TSession session("abc");
    session.Edit(3, 0, "def");
    session.Rest();
    const std::string good = session.Bytes;
    // The text is "abcdef" by now, 6 bytes long. Position 7 lies beyond it, 5 + 2 passes its end,
    // and one byte more makes 7, not 99. In the last batch the first edit leaves 5 bytes, so
    // position 6, which would have fitted before, no longer does.
    const std::string cases[] = {
        EncodeJournalBatch({{7, 0, "x"}}, 7),  // beyond the end
        EncodeJournalBatch({{5, 2, ""}}, 4),   // removes past the end
        EncodeJournalBatch({{0, 0, "x"}}, 99), // the length after it is not the recorded one
        EncodeJournalBatch({{0, 1, ""}, {6, 0, "y"}}, 6), // the second edit no longer fits
    };
    for (const std::string& batch : cases) {
        // The batch after the bad one would fit "abcdef" and give the 7 bytes it records. It must
        // still be left out, since a replay stops at the bad batch rather than skipping it.
        const TJournalReplay replay =
            session.Replay(good + batch + EncodeJournalBatch({{0, 0, "z"}}, 7), "abc");
        EXPECT_EQ(replay.Outcome, TJournalOutcome::Damaged) << batch;
        // A batch counts whole or not at all: the last case's first edit fits, yet its removal of
        // "a" must not show.
        EXPECT_EQ(replay.Text, "abcdef") << batch;
        EXPECT_EQ(replay.BatchesApplied, 1u);
    }
}

TEST(RecoveryJournalTest, TheDigestDoesNotDependOnThePieces) {
    const std::string text = "a text fed in pieces of any size\r\n"s + std::string(70000, '\0');
    // The text is 70034 bytes long, so the largest piece takes it in one go, while 7 and 4096
    // leave a shorter last piece, which substr cuts to fit.
    for (std::size_t piece : {1u, 7u, 4096u, 100000u}) {
        TTextDigest digest;
        for (std::size_t at = 0; at < text.size(); at += piece)
            digest.Add(std::string_view(text).substr(at, piece));
        EXPECT_EQ(digest.Result(), DigestOf(text)) << piece;
    }
    EXPECT_NE(DigestOf("a"), DigestOf("b"));
    EXPECT_EQ(DigestOf("").size(), 32u);
}

TEST(RecoveryJournalTest, AJournalOutgrowsAQuarterOfItsTextPastAFloor) {
    struct TCase {
        std::uint64_t JournalBytes, TextLength;
        bool Outgrows;
    };
    // The limit is 4096 plus a quarter of the text, and reaching it is not yet outgrowing it: 1000
    // bytes of text allow 4346, and 200'000'000 allow 54'096'000.
    const TCase cases[] = {
        {4096, 0, false},
        {4097, 0, true},
        {4096 + 250, 1000, false},
        {4096 + 251, 1000, true},
        {50'000'000, 200'000'000, false},
        {54'096'001, 200'000'000, true},
    };
    for (const TCase& each : cases)
        EXPECT_EQ(JournalOutgrows(each.JournalBytes, each.TextLength), each.Outgrows)
            << each.JournalBytes << " " << each.TextLength;
}

TEST(RecoveryJournalTest, TheRecorderCountsTheBytesItHandedOut) {
    TJournalRecorder recorder;
    recorder.Restart(100);
    recorder.Record(0, 0, "abc");
    const std::string batch = recorder.TakeBatch(3);
    // The count goes on from the number given to Restart and grows by the size of each batch
    // taken.
    EXPECT_EQ(recorder.JournalBytes(), 100 + batch.size());
    EXPECT_TRUE(recorder.Empty());
    recorder.Record(0, 1, "");
    // Restarting drops the edit still pending, so it cannot end up in a journal begun on a newer
    // base.
    recorder.Restart(50);
    EXPECT_TRUE(recorder.Empty());
    EXPECT_EQ(recorder.JournalBytes(), 50u);
}

// A left text from what its entries hold: each base, and each way a base can be missing.
TEST(RecoveryJournalTest, ALeftTextIsItsJournalOnItsBaseOrItsLastRecordOrNamedAsLost) {
    const std::string file = "file text\r\n";
    const std::string snapshot = "snapshot text";
    // The edit goes in at the very start, so a successful replay reads "typed " followed by the
    // base.
    const auto journalOn = [](TJournalBaseKind kind, const std::string& base, bool damaged) {
        TSession session(base, kind);
        session.Edit(0, 0, "typed ");
        session.Rest();
        // This batch is encoded properly and so decodes; it fails only in the replay, which keeps
        // the text reached before it.
        if (damaged) // a batch that does not fit the text it meets
            session.Bytes += EncodeJournalBatch({{1000, 0, "x"}}, 1001);
        return session.Bytes;
    };
    const TFileFacts facts{TFileIdentity{1, 2, 3, 4, 5}, true, TLineEndStyle::Lf, std::nullopt};
    const std::string record = EncodeRecoveryRecord("/home/u/notes.txt", facts, snapshot);
    // Each text follows its length in bytes: 17 for the file name, 5 for "older".
    const std::string oldRecord = "Quillet 16bit recovery 1\n17\n/home/u/notes.txt5\nolder"s;
    struct TCase {
        const char* Name;
        std::optional<std::string> Record, Journal;
        bool FileThere;
        TTextRecoveryOutcome Outcome;
        std::string Text;
    };
    using enum TTextRecoveryOutcome;
    // A journal whose base is missing falls back to the record if there is one and is lost
    // otherwise. A record that does not match a snapshot journal's digest is taken as it is,
    // without the journal's edits. The header cut to 30 bytes does not decode, so that journal is
    // passed over.
    const TCase cases[] = {
        {"a full record alone", record, std::nullopt, true, Recovered, snapshot},
        {"a first-version copy", oldRecord, std::nullopt, true, Recovered, "older"},
        {"nothing as base", std::nullopt, journalOn(TJournalBaseKind::Empty, "", false), true,
         Recovered, "typed "},
        {"the file as base", std::nullopt, journalOn(TJournalBaseKind::File, file, false), true,
         Recovered, "typed " + file},
        {"the file changed, a record left", record, journalOn(TJournalBaseKind::File, file, false),
         false, FromSnapshot, snapshot},
        {"the file changed, nothing left", std::nullopt,
         journalOn(TJournalBaseKind::File, file, false), false, Lost, ""},
        {"a record as base", record, journalOn(TJournalBaseKind::Snapshot, snapshot, false), true,
         Recovered, "typed " + snapshot},
        {"a record newer than the base", record,
         journalOn(TJournalBaseKind::Snapshot, "an older snapshot", false), true, Recovered,
         snapshot},
        {"the record as base gone", std::nullopt,
         journalOn(TJournalBaseKind::Snapshot, snapshot, false), true, Lost, ""},
        {"a damaged batch", std::nullopt, journalOn(TJournalBaseKind::File, file, true), true,
         Partly, "typed " + file},
        {"a torn header", record, journalOn(TJournalBaseKind::Empty, "", false).substr(0, 30), true,
         Recovered, snapshot},
        {"nothing sound", "Quillet 16bit recovery 2\n99\n"s, std::nullopt, true, Lost, ""},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        std::vector<std::string> asked;
        const TTextRecovery recovery = RecoverText(
            test.Record, test.Journal,
            [&](const std::string& fileName, const TFileIdentity&) -> std::optional<std::string> {
                // Noted before the answer, so that a request for an unavailable file counts too.
                // Returning nothing stands for a changed file as well as a missing one.
                asked.push_back(fileName);
                return test.FileThere ? std::optional(file) : std::nullopt;
            });
        EXPECT_EQ(recovery.Outcome, test.Outcome);
        EXPECT_EQ(recovery.Text.Text, test.Text);
        if (test.Journal && DecodeJournal(*test.Journal)) {
            EXPECT_EQ(recovery.Text.FileName, "/home/u/notes.txt") << "named even when lost";
        }
        // The file is asked for exactly once when the journal is based on it, even with a record
        // at hand, and not at all otherwise.
        const bool onFile =
            test.Journal && DecodeJournal(*test.Journal) &&
            DecodeJournal(*test.Journal)->Header.Base.Kind == TJournalBaseKind::File;
        EXPECT_EQ(asked, onFile ? std::vector<std::string>{"/home/u/notes.txt"}
                                : std::vector<std::string>{});
    }
}

} // namespace
