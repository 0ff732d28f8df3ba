// TQuilletText: one open text and the temporary file it owns.
#pragma once

#include "platform/PlusMemo.h"

#include <string>

class TQuilletText {
public:
    // Creates the document's own empty temporary file; raises ETempFileError when it cannot.
    explicit TQuilletText(int defaultFont);
    // Deletes the temporary file (a failure to delete is ignored).
    ~TQuilletText();
    TQuilletText(const TQuilletText&) = delete;
    TQuilletText& operator=(const TQuilletText&) = delete;

    std::string FileName;     // empty for an untitled text; need not exist yet
    std::string TempFileName; // the document's own temporary file
    bool InTemp = false;      // the current text is the temporary file's content
    bool Modified = false;    // the temporary file holds changes that are not in FileName
    TMemoPosition SelStart = 0;
    TMemoPosition SelLength = 0;
    int FontIndex = 0; // 0 the fixed-width font, 1 the variable-width font
    // The line ends FileName had when last read or written; the text itself always has CR LF.
    TLineEndStyle FileLineEnds = TLineEndStyle::CrLf;
};
