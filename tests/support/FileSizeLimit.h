// TFileSizeLimit: a disk that fills up, for one test: writes past the limit fail with EFBIG.
#pragma once

#include "platform/FileSystem.h"

#include <sys/resource.h>

// Lowers the soft file-size limit of the process for its lifetime (root cannot bypass it, unlike
// permission bits) and puts the previous limit back.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        FileSystem::PrepareProcess(); // a write past the limit fails instead of killing us
        ::getrlimit(RLIMIT_FSIZE, &Previous);
        rlimit limit = Previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &Previous); }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit Previous;
};
