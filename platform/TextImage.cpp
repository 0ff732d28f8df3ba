// Reading a text's file or own copy as a load would give it to the edit control.
#include "platform/TextImage.h"

#include "platform/Errors.h"
#include "platform/LineEnds.h"
#include "platform/PosixFile.h"
#include "platform/Readings.h"

#include <algorithm>
#include <sys/stat.h>

TTextImage::TTextImage() = default;
TTextImage::~TTextImage() = default;

void TTextImage::Read(const std::string& path, TTextFileForm form) {
    Text = {};
    NormalKnown = false;
    struct stat info;
    const PosixFile::THandle handle = PosixFile::OpenRegularFile(path, info);
    if (!handle.Valid())
        throw EFileError::CannotOpen(path);
    Opened = PosixFile::IdentityFrom(info);
    // Room for the size as opened and a block more, so that a file that grows meanwhile is
    // still read to its end as a load reads it.
    constexpr std::size_t Block = 1 << 20;
    std::size_t size = 0;
    for (;;) {
        const std::size_t wanted = std::max(static_cast<std::size_t>(info.st_size), size) + Block;
        if (RoomSize < wanted) {
            std::unique_ptr<char[]> larger(new char[wanted]);
            std::copy_n(Room.get(), size, larger.get());
            Room = std::move(larger);
            RoomSize = wanted;
        }
        const ssize_t got = PosixFile::ReadSome(handle.Get(), Room.get() + size, RoomSize - size);
        if (got < 0)
            throw EFileError::CannotOpen(path);
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    std::string_view bytes(Room.get(), size);
    if (form == TTextFileForm::File) {
        // The head a load judges by is its first block.
        if (const auto settled = Readings::ReadingOfHead(bytes.substr(0, Readings::HeadSize))) {
            bytes.remove_prefix(Readings::MarkOf(*settled).size());
            if (settled->Utf16()) {
                Decoded.clear();
                Readings::TUtf16Decoder decoder(settled->Encoding);
                decoder.Feed(bytes, Decoded);
                decoder.Finish(Decoded);
                bytes = Decoded;
            }
        }
    }
    Text = bytes;
}

void TTextImage::Release() {
    Text = {};
    NormalKnown = false;
    Room.reset();
    RoomSize = 0;
    std::string().swap(Decoded);
    std::string().swap(Normalized);
}

std::string_view TTextImage::ControlText() {
    if (!NormalKnown) {
        Normal = !HasLoneLineBreak(Text);
        if (!Normal)
            Normalized = NormalizeLineEnds(Text);
        NormalKnown = true;
    }
    return Normal ? Text : std::string_view(Normalized);
}
