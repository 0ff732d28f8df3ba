// TTextCopyChild: a forked child that digests the edit control's text as it stood at one moment,
// and may first write it to an entry of the recovery folder. The child reads the parent's pages
// copy-on-write, so the text is neither copied in memory nor does the parent wait for the disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TPlusMemo;
class TRecoveryFolder;

class TTextCopyChild {
public:
    // Starts the child with the memo's text as it is now. With a folder and a name the child
    // writes `prefix` and the text to that entry (see TRecoveryFolder::WriteCopy) before it
    // digests; without, it only digests. Nothing when no child could be made.
    static std::unique_ptr<TTextCopyChild> Start(const TPlusMemo& memo,
                                                 const TRecoveryFolder* folder = nullptr,
                                                 const std::string& name = {},
                                                 std::string_view prefix = {});
    // A child still running is killed; either way it is reaped.
    ~TTextCopyChild();
    TTextCopyChild(const TTextCopyChild&) = delete;
    TTextCopyChild& operator=(const TTextCopyChild&) = delete;

    // Whether the child has ended; never waits.
    bool Ended();
    // Waits for the child's end.
    void Wait();
    // Once ended: whether all its work was done, and the text's length and digest.
    bool Succeeded() const { return Success; }
    std::uint64_t Length() const { return TextLength; }
    const std::string& Digest() const { return TextDigest; }

private:
    TTextCopyChild(int process, int pipe);
    void Read();
    void Reaped(int status);

    int Process;
    int Pipe;
    bool Over = false;
    bool Success = false;
    std::string Answer;
    std::uint64_t TextLength = 0;
    std::string TextDigest;
};
