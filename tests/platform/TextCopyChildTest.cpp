// The copy child: the digest and the record it makes are those of the text at its start, at
// any place of the edit control's gap, however the text changes meanwhile.
#include "platform/TextCopyChild.h"
#include "platform/PlusMemo.h"
#include "platform/RecoveryFolder.h"
#include "platform/TextDigest.h"
#include "tests/support/TestFolder.h"

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

class TextCopyChildTest : public TTestFolder {
protected:
    std::unique_ptr<TRecoveryFolder> Folder() {
        TRecoveryRefusal refusal;
        return TRecoveryFolder::Open(PathOf("recovery"), refusal);
    }
    TPlusMemo Memo;
};

TEST_F(TextCopyChildTest, DigestIsOfTheTextAtTheStartWhereverTheLastChangeWas) {
    const std::string lines = [] {
        std::string text;
        for (int line = 0; line < 20000; ++line)
            text += "line " + std::to_string(line) + "\r\n";
        return text;
    }();
    // The last change at the start, in the middle and at the end of the text.
    for (const std::size_t at : {std::size_t{0}, lines.size() / 2, lines.size()}) {
        Memo.SetText(lines);
        Memo.ReplaceRange(static_cast<TMemoPosition>(at), static_cast<TMemoPosition>(at), "typed");
        const std::string text = Memo.Text();
        const auto child = TTextCopyChild::Start(Memo);
        ASSERT_NE(child, nullptr);
        Memo.ReplaceRange(0, 10, "changed after the start"); // the child still sees the old text
        child->Wait();
        ASSERT_TRUE(child->Ended());
        EXPECT_TRUE(child->Succeeded()) << at;
        EXPECT_EQ(child->Length(), text.size()) << at;
        EXPECT_EQ(child->Digest(), DigestOf(text)) << at;
    }
}

TEST_F(TextCopyChildTest, RecordIsWrittenWholeAndPrivateBeforeTheDigest) {
    const auto folder = Folder();
    ASSERT_NE(folder, nullptr);
    Memo.SetText("one\r\ntwo\r\n");
    Memo.ReplaceRange(5, 5, "2 ");
    const auto child = TTextCopyChild::Start(Memo, folder.get(), "copy", "start\n");
    ASSERT_NE(child, nullptr);
    Memo.SetText("gone");
    child->Wait();
    EXPECT_TRUE(child->Succeeded());
    EXPECT_EQ(child->Digest(), DigestOf("one\r\n2 two\r\n"));
    EXPECT_EQ(ReadBytes(PathOf("recovery/copy")), "start\none\r\n2 two\r\n");
    struct stat info;
    ASSERT_EQ(::stat(PathOf("recovery/copy").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(TextCopyChildTest, AChildThatCannotWriteFailsAndOneKilledLeavesNoProcess) {
    const auto folder = Folder();
    ASSERT_NE(folder, nullptr);
    Memo.SetText("text");
    // A folder in place of the entry: the rename over it fails, and so does the child.
    ASSERT_EQ(::mkdir(PathOf("recovery/copy").c_str(), 0700), 0);
    const auto failed = TTextCopyChild::Start(Memo, folder.get(), "copy", "");
    ASSERT_NE(failed, nullptr);
    failed->Wait();
    EXPECT_FALSE(failed->Succeeded());
    EXPECT_TRUE(failed->Digest().empty());

    auto killed = TTextCopyChild::Start(Memo);
    ASSERT_NE(killed, nullptr);
    killed.reset(); // killed when still running, reaped either way
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child was left unreaped";
}

TEST(TextDigestTest, PiecesGiveTheDigestOfTheWholeAndEveryByteCounts) {
    std::string text;
    for (int index = 0; index < 1000; ++index)
        text += static_cast<char>(index * 7);
    for (const std::size_t piece : {1u, 5u, 31u, 32u, 33u, 999u}) {
        TTextDigest digest;
        for (std::size_t at = 0; at < text.size(); at += piece)
            digest.Add(std::string_view(text).substr(at, piece));
        EXPECT_EQ(digest.Result(), DigestOf(text)) << piece;
    }
    for (const std::size_t at : {0u, 31u, 32u, 500u, 999u}) {
        std::string changed = text;
        changed[at] ^= 1;
        EXPECT_NE(DigestOf(changed), DigestOf(text)) << at;
    }
    EXPECT_NE(DigestOf(std::string(32, '\0')), DigestOf(std::string(33, '\0')));
    EXPECT_NE(DigestOf(""), DigestOf(std::string(1, '\0')));
}

} // namespace
