// Recovery records and the names in the recovery folder, without a disk.
#include "documents/RecoveryRules.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(RecoveryRecordTest, AnyNameTextAndFactsComeBackExact) {
    const TFileIdentity stamp{2049, 1u << 31, 123456789012ull, -5, 1767000000123456789};
    const TFileFacts facts[] = {
        {},
        {stamp, true, TLineEndStyle::Cr, TCharSet::Utf8},
        {std::nullopt, true, TLineEndStyle::Lf, TCharSet::Windows1252},
        {TFileIdentity{}, true, TLineEndStyle::CrLf, std::nullopt},
        // Each UTF-16 order and a byte-order mark come back, so that the text is saved so.
        {stamp, true, TLineEndStyle::CrLf, TCharSet::Utf16Le},
        {stamp, true, TLineEndStyle::Lf, TCharSet::Utf16Be.WithMark(TByteOrderMark::Present)},
        {stamp, true, TLineEndStyle::CrLf, TCharSet::Utf8.WithMark(TByteOrderMark::Present)},
        {stamp, true, TLineEndStyle::CrLf, TCharSet::Windows1252.WithMark(TByteOrderMark::Present)},
    };
    const TRecoveredText cases[] = {
        {"/home/u/notes.txt", "one\r\ntwo\r\n"},
        {"", ""},                                        // an empty untitled text
        {"", "untitled\r\n"},                            // untitled with text
        {"/a/name\nwith\nbreaks", "x"},                  // line breaks in the file name
        {"/a/b.txt", "nul\0in\0text"s},                  // NUL bytes
        {"/a/b.txt", "\xff\xfe\x80 high bytes\r"},       // 8-bit text, lone CR
        {"/a/b.txt", "Quillet 16bit recovery 2\n3\nab"}, // text that looks like a record
        {std::string(4096, 'n'), std::string(100000, 't')},
    };
    for (const TFileFacts& known : facts) {
        for (TRecoveredText text : cases) {
            text.Facts = known;
            const auto decoded =
                DecodeRecoveryRecord(EncodeRecoveryRecord(text.FileName, text.Facts, text.Text));
            ASSERT_TRUE(decoded.has_value()) << text.FileName.substr(0, 40);
            EXPECT_EQ(*decoded, text);
        }
    }
}

TEST(RecoveryRecordTest, CopiesOfTheFirstVersionComeBackWithoutAStamp) {
    const auto decoded = DecodeRecoveryRecord("Quillet 16bit recovery 1\n8\n/a/b.txt5\nhello");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->FileName, "/a/b.txt");
    EXPECT_EQ(decoded->Text, "hello");
    EXPECT_FALSE(decoded->Facts.StampKnown);
}

TEST(RecoveryRecordTest, IncompleteOrForeignBytesAreNoRecord) {
    const std::string good = EncodeRecoveryRecord("/a/b.txt", {}, "hello");
    const auto withFacts = [](const std::string& facts) {
        return "Quillet 16bit recovery 2\n0\n" + std::to_string(facts.size()) + "\n" + facts +
               "0\n";
    };
    const std::string cases[] = {
        "",
        "hello",
        good.substr(0, good.size() - 1),                     // cut short
        good + "x",                                          // one byte too many
        good.substr(1),                                      // first line damaged
        "Quillet 16bit recovery 3\n0\n0\n",                  // another version
        "Quillet 16bit recovery 1\n8\n/a/b.txt",             // no text part
        "Quillet 16bit recovery 1\n\n0\n",                   // empty length
        "Quillet 16bit recovery 1\n-1\n0\n",                 // negative length
        "Quillet 16bit recovery 1\n 1\nx0\n",                // blank in the length
        "Quillet 16bit recovery 1\n99999999999999999999\n",  // absurd length
        "Quillet 16bit recovery 1\n0\n5\nabc",               // text shorter than its length
        "Quillet 16bit recovery 2\n0\n0\n",                  // no facts
        withFacts("stamp none\nends crlf\n"),                // facts cut short
        withFacts("stamp 1\nends crlf\nreading none\n"),     // a stamp field missing
        withFacts("stamp 1 2 3\nends crlf\nreading none\n"), // a stamp field too many
        withFacts("stamp 1 x\nends crlf\nreading none\n"),   // not a number
        withFacts("stamp -1 2\nends crlf\nreading none\n"),  // a negative size
        withFacts("stamp none\nends crcr\nreading none\n"),  // unknown line ends
        withFacts("stamp none\nends lf\nreading ebcdic\n"),  // unknown reading
        withFacts("stamp none\nends lf\nreading none\nx"),   // more after the facts
    };
    for (const std::string& bytes : cases)
        EXPECT_FALSE(DecodeRecoveryRecord(bytes).has_value()) << bytes;
    EXPECT_TRUE(DecodeRecoveryRecord("Quillet 16bit recovery 1\n0\n0\n").has_value());
    EXPECT_TRUE(DecodeRecoveryRecord(withFacts("stamp 1 2 3 -4 5\nends cr\nreading utf-8\n")));
}

TEST(RecoveryRecordTest, FileSinceTheCopyAgainstItsStamp) {
    const TFileIdentity kept{1, 2, 5, 100, 100};
    const auto with = [&kept](auto field, auto value) {
        TFileIdentity changed = kept;
        changed.*field = value;
        return changed;
    };
    const TFileFacts older{std::nullopt, false};
    const struct {
        TFileFacts Facts;
        std::optional<TFileIdentity> Now;
        TFileSinceCopy Expected;
    } cases[] = {
        {{kept}, kept, TFileSinceCopy::Unchanged},
        {{kept}, with(&TFileIdentity::Device, 9u), TFileSinceCopy::Changed},
        {{kept}, with(&TFileIdentity::Inode, 9u), TFileSinceCopy::Changed},
        {{kept}, with(&TFileIdentity::Size, 6u), TFileSinceCopy::Changed},
        {{kept}, with(&TFileIdentity::ModificationTime, 101), TFileSinceCopy::Changed},
        {{kept}, with(&TFileIdentity::ChangeTime, 101), TFileSinceCopy::Changed},
        {{kept}, std::nullopt, TFileSinceCopy::Vanished},
        {{std::nullopt}, kept, TFileSinceCopy::Changed},           // made since by another
        {{std::nullopt}, std::nullopt, TFileSinceCopy::Unchanged}, // never saved, still not
        {older, kept, TFileSinceCopy::Unchanged},                  // nothing to compare with
    };
    for (const auto& each : cases)
        EXPECT_EQ(CompareFileSinceCopy(each.Facts, each.Now), each.Expected);
}

TEST(RecoveryNamesTest, SessionNamesAndTheirFiles) {
    const std::string session = RecoverySessionName(4242, 0xabcdef12345ull);
    EXPECT_EQ(session, "4242-def12345");
    EXPECT_EQ(RecoveryLockName(session), "4242-def12345.lock");
    EXPECT_EQ(RecoveryTextName(session, 7), "4242-def12345.7.text");
    EXPECT_EQ(RecoveryJournalName(session, 7), "4242-def12345.7.journal");
    EXPECT_EQ(RecoveryNoteName(session), "4242-def12345.note");
    EXPECT_EQ(RecoverySessionName(1, 0), "1-00000000");
}

TEST(RecoveryNamesTest, FolderEntriesAreSortedByTheirSession) {
    const TRecoveryFolderPlan plan = PlanRecoveryFolder({
        "10-ab.10.text",
        "10-ab.lock",
        "10-ab.2.text",
        "10-ab.2.journal",
        "10-ab.3.journal", // a text kept as a journal on its file alone
        "10-ab.note",
        ".10-ab.3.journal.quillet-9",
        "notes.txt",                 // something a user put there
        "7-ff.1.text",               // texts without a lock: their session ended
        ".10-ab.2.text.quillet-123", // a write cut short
        ".bashrc",
        "10-AB.1.text", // not our spelling of a session
        "-ab.1.text",
        "10-.1.text",
        "10-ab..text",
        "10-ab.x.text",
        "10-ab.1.txt",
        "10-ab.1.journals",
        "10-ab.99999999999.journal", // no number a text can have
        "10-ab.notes",
        "10-zz.lock",
        "3-1.lock",
    });
    ASSERT_EQ(plan.Sessions.size(), 3u);
    EXPECT_EQ(plan.Sessions[0].Name, "10-ab");
    EXPECT_TRUE(plan.Sessions[0].HasLock);
    using TText = TRecoveryFolderPlan::TSession::TText;
    EXPECT_EQ(plan.Sessions[0].Texts, (std::vector<TText>{{2, "10-ab.2.text", "10-ab.2.journal"},
                                                          {3, "", "10-ab.3.journal"},
                                                          {10, "10-ab.10.text", ""}}));
    EXPECT_EQ(plan.Sessions[0].Leftover, (std::vector<std::string>{".10-ab.3.journal.quillet-9",
                                                                   ".10-ab.2.text.quillet-123"}));
    EXPECT_EQ(plan.Sessions[0].Note, "10-ab.note");
    EXPECT_EQ(plan.Sessions[1].Name, "3-1");
    EXPECT_TRUE(plan.Sessions[1].HasLock);
    EXPECT_TRUE(plan.Sessions[1].Texts.empty());
    EXPECT_EQ(plan.Sessions[2].Name, "7-ff");
    EXPECT_FALSE(plan.Sessions[2].HasLock);
    EXPECT_EQ(plan.Sessions[2].Texts, (std::vector<TText>{{1, "7-ff.1.text", ""}}));
    EXPECT_TRUE(plan.Sessions[2].Note.empty());
    EXPECT_EQ(plan.Foreign,
              (std::vector<std::string>{"-ab.1.text", ".bashrc", "10-.1.text", "10-AB.1.text",
                                        "10-ab..text", "10-ab.1.journals", "10-ab.1.txt",
                                        "10-ab.99999999999.journal", "10-ab.notes", "10-ab.x.text",
                                        "10-zz.lock", "notes.txt"}));
}

} // namespace
