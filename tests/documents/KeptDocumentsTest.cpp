// When a text kept in memory may be shown again instead of being read.
#include "documents/KeptDocuments.h"

#include <gtest/gtest.h>

namespace {

TFileStamp Stamp(std::uint64_t inode, std::uint64_t size) {
    TFileStamp stamp{};
    stamp.Inode = inode;
    stamp.Size = size;
    return stamp;
}

// Every case of what lies at the path now against what the kept text came from and what this
// editor last wrote to the temporary copy.
TEST(KeptUseTest, TheKeptTextIsShownOnlyForItsOwnSource) {
    const std::optional<TFileStamp> kept = Stamp(1, 10), other = Stamp(2, 12), none;
    struct TCase {
        const char* Name;
        std::string Path;                  // where the text would be read from now
        std::optional<TFileStamp> KeptAt;  // the source's stamp when the text was kept
        std::optional<TFileStamp> Now;     // the source's stamp now
        std::optional<TFileStamp> Written; // the copy as the editor last wrote it
        TKeptUse Use;
    };
    const TCase cases[] = {
        {"file unchanged", "file", kept, kept, none, TKeptUse::Show},
        {"file changed", "file", kept, other, none, TKeptUse::Load},
        {"file gone", "file", kept, none, none, TKeptUse::Load},
        {"copy unchanged", "copy", kept, kept, kept, TKeptUse::Show},
        {"copy changed by another program", "copy", kept, other, kept, TKeptUse::Load},
        {"copy gone", "copy", kept, none, kept, TKeptUse::ShowAndCopy},
        {"copy written again by the editor", "copy", kept, other, other, TKeptUse::Load},
        {"copy gone after the editor wrote it again", "copy", kept, none, other, TKeptUse::Load},
        {"kept from another source", "elsewhere", kept, kept, kept, TKeptUse::Load},
        {"kept without a source", "copy", none, none, none, TKeptUse::Load},
    };
    for (const TCase& testCase : cases) {
        const TKeptSource source{testCase.Path == "elsewhere" ? "copy" : testCase.Path,
                                 testCase.KeptAt};
        EXPECT_EQ(KeptUseOf(source, testCase.Path, testCase.Now, testCase.Written), testCase.Use)
            << testCase.Name;
    }
}

} // namespace
