// The text that a file or a text's own copy gives the edit control, read without loading it
// there: what a search looks into in a text that is not shown.
#pragma once

#include "platform/FileSystem.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// How a load takes the bytes: a file's head may settle the reading (its mark is taken off and
// UTF-16 becomes UTF-8, see Readings::ReadingOfHead); a text's own copy holds the edit
// control's bytes already.
enum class TTextFileForm { File, OwnCopy };

class TTextImage {
public:
    TTextImage();
    ~TTextImage();
    TTextImage(const TTextImage&) = delete;
    TTextImage& operator=(const TTextImage&) = delete;

    // Reads the whole file in blocks into room kept from the read before, so that looking into
    // many texts in turn costs no new memory each. Raises EFileError "Cannot open file %s" when
    // it is no regular file or cannot be read, std::bad_alloc when there is no room for it; the
    // image is empty then.
    void Read(const std::string& path, TTextFileForm form);
    // Empties the image and gives its room back.
    void Release();
    // The file as it was opened for the last read.
    const TFileIdentity& Identity() const { return Opened; }
    // The text with the file's own line breaks: a lone CR or LF stays as it is.
    std::string_view Lines() const { return Text; }
    // The text exactly as the edit control would hold it, every line break CR LF; made on the
    // first call after a read, and valid until the next read.
    std::string_view ControlText();

private:
    std::unique_ptr<char[]> Room;
    std::size_t RoomSize = 0;
    std::string Decoded;    // a UTF-16 file's text
    std::string Normalized; // the text with CR LF, when it had a lone break
    std::string_view Text;
    bool Normal = false; // Text holds no lone line break (known once ControlText ran)
    bool NormalKnown = false;
    TFileIdentity Opened;
};
