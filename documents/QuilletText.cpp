// A document owns its temporary file from creation to destruction.
#include "documents/QuilletText.h"

#include "platform/FileSystem.h"
#include "platform/TempFiles.h"

TQuilletText::TQuilletText(int defaultFont)
    : TempFileName(TempFiles::Create()), FontIndex(defaultFont) {}

TQuilletText::~TQuilletText() {
    FileSystem::DeleteFile(TempFileName);
}
