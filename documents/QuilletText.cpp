// A document owns its temporary file from creation to destruction and knows its file's stamp.
#include "documents/QuilletText.h"

#include "platform/FileSystem.h"
#include "platform/TempFiles.h"

std::optional<TFileStamp> StampOf(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    return FileSystem::IdentityOf(path);
}

TQuilletText::TQuilletText(int defaultFont)
    : TempFileName(TempFiles::Create()), SpareFileName(FileSystem::SpareNameOf(TempFileName)),
      FontIndex(defaultFont) {
    RememberTempStamp();
}

TQuilletText::~TQuilletText() {
    for (const std::string* name : {&TempFileName, &SpareFileName})
        if (!name->empty())
            FileSystem::DeleteFile(*name);
}

std::string TQuilletText::SpareForCopy(TMemoPosition size) {
    if (size <= SpareCopyLimit)
        return SpareFileName;
    FileSystem::DeleteFile(SpareFileName);
    return {};
}

void TQuilletText::RememberStamp(const std::optional<TFileStamp>& stamp) {
    Stamp = stamp;
    NoticedStamp = stamp;
    Place = FileName.empty() ? TFileDecision{} : FileSystem::DecideFile(FileName);
}

bool TQuilletText::ChangedOnDisk() const {
    // A file that is gone has nothing to lose; saving makes it again.
    const std::optional<TFileStamp> now = StampOf(FileName);
    return now && now != Stamp;
}

bool TQuilletText::TakeUnnoticedChange() {
    const std::optional<TFileStamp> now = StampOf(FileName);
    if (!now || now == NoticedStamp)
        return false;
    NoticedStamp = now;
    return true;
}
