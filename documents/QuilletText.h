// TQuilletText: one open text and the temporary file it owns.
#pragma once

#include "platform/FileSystem.h"
#include "platform/PlusMemo.h"
#include "platform/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What tells a changed file from the one a text was loaded from or saved to: device, inode, size,
// modification and change time, so that neither a file put in its place nor a same-size rewrite
// with its old time set back passes for the same file.
using TFileStamp = TFileIdentity;
// The stamp of a regular file, nothing when there is none of that name.
std::optional<TFileStamp> StampOf(const std::string& path);

// A document's modified flag. The set that owns documents counts how many have it set, so that
// "is any text modified" needs no walk over thousands of texts at each change.
class TModifiedFlag {
public:
    TModifiedFlag() = default;
    ~TModifiedFlag() { CountIn(nullptr); }
    TModifiedFlag(const TModifiedFlag&) = delete;
    TModifiedFlag& operator=(const TModifiedFlag&) = delete;
    TModifiedFlag& operator=(bool modified) {
        if (Counter && modified != Value)
            *Counter += modified ? 1 : -1;
        Value = modified;
        return *this;
    }
    operator bool() const { return Value; }
    // Counts the flag in `counter` from now on (nowhere with nullptr); it outlives the counting.
    void CountIn(std::size_t* counter) {
        if (Counter && Value)
            --*Counter;
        Counter = counter;
        if (Counter && Value)
            ++*Counter;
    }

private:
    bool Value = false;
    std::size_t* Counter = nullptr;
};

// The copies of a text up to this size are written through a spare beside its temporary file
// (see FileSystem::WriteCopyThroughSpare), which then holds the copy before: a text larger than
// this has no spare, so that spares take at most this much room each.
constexpr TMemoPosition SpareCopyLimit = TMemoPosition{64} << 20;

class TQuilletText {
public:
    // Creates the document's own empty temporary file; raises ETempFileError when it cannot.
    explicit TQuilletText(int defaultFont);
    // Deletes the temporary file and its spare (a failure to delete is ignored).
    ~TQuilletText();
    TQuilletText(const TQuilletText&) = delete;
    TQuilletText& operator=(const TQuilletText&) = delete;

    // The file now is the text's content (just loaded or saved): its stamp is remembered.
    // A stamp taken before a load is given, so that a change during the load still shows.
    void RememberStamp(const std::optional<TFileStamp>& stamp);
    void RememberStamp() { RememberStamp(StampOf(FileName)); }
    // True when FileName exists and is not the file that the text was last loaded from or saved
    // to (another program wrote it, or made it after the text was opened under that name).
    bool ChangedOnDisk() const;
    // A change on disk that the user has not been told of yet; it is then taken as told.
    bool TakeUnnoticedChange();
    // The load of the file as it was at `stamp` failed: the user has been told (the window's
    // next activation does not try again), and the empty text shown is not the file's (saving
    // it over the file asks first).
    void RememberFailedLoad(const std::optional<TFileStamp>& stamp) {
        Stamp.reset();
        NoticedStamp = stamp;
    }
    // The temporary file has just been written by this editor (or made empty): a copy found
    // otherwise later was changed by another program.
    void RememberTempStamp() { TempStamp = StampOf(TempFileName); }
    // Hands the temporary file and its spare to the caller, who removes them; the document no
    // longer does.
    std::vector<std::string> ReleaseTempFiles() {
        return {std::exchange(TempFileName, {}), std::exchange(SpareFileName, {})};
    }
    // The temporary file as this editor last wrote it; nothing when not known.
    const std::optional<TFileStamp>& WrittenTempStamp() const { return TempStamp; }
    // The spare to write a copy of `size` bytes through, or "" for a text above SpareCopyLimit,
    // whose spare is then deleted.
    std::string SpareForCopy(TMemoPosition size);
    // The file as the text last loaded or saved it.
    const std::optional<TFileStamp>& LoadedStamp() const { return Stamp; }
    // Where FileName's links lead and what is there, as last loaded or saved.
    const TFileDecision& FilePlace() const { return Place; }

    std::string FileName;     // empty for an untitled text; need not exist yet
    std::string TempFileName; // the document's own temporary file
    // Made by the first copy written through it; it stays this name when TempFileName changes.
    std::string SpareFileName;
    bool InTemp = false;    // the current text is the temporary file's content
    TModifiedFlag Modified; // the temporary file holds changes that are not in FileName
    TMemoPosition SelStart = 0;
    TMemoPosition SelLength = 0;
    int FontIndex = 0; // 0 the fixed-width font, 1 the variable-width font
    // The line ends FileName had when last read or written; the text itself always has CR LF.
    TLineEndStyle FileLineEnds = TLineEndStyle::CrLf;
    // How the bytes are read; decided when the text is first loaded, then the user's choice.
    std::optional<TCharSet> CharSet;

private:
    std::optional<TFileStamp> Stamp;        // the file as last loaded or saved
    std::optional<TFileStamp> NoticedStamp; // the file as the user last heard of it
    std::optional<TFileStamp> TempStamp;    // the temporary file as last written here
    TFileDecision Place;
};
