// The recovery writer's queue and thread.
#include "documents/RecoveryWriter.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <exception>

namespace {

// The copies are private, and on the disk before the writer reports them done.
const TWriteOptions RecoveryCopy{TDurability::FlushToDisk, TNewFileAccess::OwnerOnly, {}};

} // namespace

TRecoveryWriter::TRecoveryWriter(TOutcome outcome)
    : Outcome(std::move(outcome)), Worker([this] { Run(); }) {}

TRecoveryWriter::~TRecoveryWriter() {
    {
        std::lock_guard guard(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    Worker.join();
}

void TRecoveryWriter::Write(const std::string& path, std::string bytes) {
    Queue(TJob{TJob::TKind::Write, path, std::move(bytes), nullptr});
}

void TRecoveryWriter::WriteFrom(const std::string& path, const std::string& source,
                                TRecordMaker maker) {
    Queue(TJob{TJob::TKind::WriteFrom, path, source, std::move(maker)});
}

void TRecoveryWriter::Remove(const std::string& path) {
    Queue(TJob{TJob::TKind::Remove, path, {}, nullptr});
}

void TRecoveryWriter::Queue(TJob job) {
    {
        std::lock_guard guard(Lock);
        if (job.Kind != TJob::TKind::Remove) {
            // Only a waiting write can be dropped; a Remove after it keeps the order intact.
            const auto waiting = std::find_if(Jobs.rbegin(), Jobs.rend(), [&](const TJob& queued) {
                return queued.Path == job.Path;
            });
            if (waiting != Jobs.rend() && waiting->Kind != TJob::TKind::Remove) {
                *waiting = std::move(job);
                return;
            }
        }
        Jobs.push_back(std::move(job));
    }
    Changed.notify_all();
}

void TRecoveryWriter::Wait() {
    std::unique_lock guard(Lock);
    Changed.wait(guard, [this] { return Jobs.empty() && !Busy; });
}

bool TRecoveryWriter::Pending() {
    std::lock_guard guard(Lock);
    return !Jobs.empty() || Busy;
}

void TRecoveryWriter::Run() {
    std::unique_lock guard(Lock);
    for (;;) {
        Changed.wait(guard, [this] { return Stopping || !Jobs.empty(); });
        if (Jobs.empty())
            return; // stopping, and nothing left to do
        TJob job = std::move(Jobs.front());
        Jobs.pop_front();
        Busy = true;
        guard.unlock();
        Do(job);
        guard.lock();
        Busy = false;
        Changed.notify_all();
    }
}

void TRecoveryWriter::Do(const TJob& job) {
    if (job.Kind == TJob::TKind::Remove) {
        FileSystem::DeleteFile(job.Path);
        return;
    }
    std::string error;
    try {
        if (job.Kind == TJob::TKind::Write) {
            FileSystem::WriteWholeFile(job.Path, job.Bytes, RecoveryCopy);
        } else {
            std::string content;
            try {
                content = FileSystem::ReadWholeFile(job.Bytes);
            } catch (const std::exception&) {
                return; // the text's temporary file went with its text
            }
            FileSystem::WriteWholeFile(job.Path, job.Maker(content), RecoveryCopy);
        }
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (Outcome)
        Outcome(job.Path, error);
}
