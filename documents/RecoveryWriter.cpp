// The recovery writer's queue and thread.
#include "documents/RecoveryWriter.h"

#include "platform/FileSystem.h"
#include "platform/RecoveryFolder.h"

#include <algorithm>
#include <exception>

TRecoveryWriter::TRecoveryWriter(const TRecoveryFolder& folder, TOutcome outcome)
    : Folder(folder), Outcome(std::move(outcome)), Worker([this] { Run(); }) {}

TRecoveryWriter::~TRecoveryWriter() {
    {
        std::lock_guard guard(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    Worker.join();
}

void TRecoveryWriter::Write(const std::string& name, std::string bytes) {
    Queue(TJob{TJob::TKind::Write, name, std::move(bytes), nullptr});
}

void TRecoveryWriter::WriteFrom(const std::string& name, const std::string& source,
                                TRecordMaker maker) {
    Queue(TJob{TJob::TKind::WriteFrom, name, source, std::move(maker)});
}

void TRecoveryWriter::Remove(const std::string& name) {
    Queue(TJob{TJob::TKind::Remove, name, {}, nullptr});
}

void TRecoveryWriter::Queue(TJob job) {
    {
        std::lock_guard guard(Lock);
        if (job.Kind != TJob::TKind::Remove) {
            // Only a waiting write can be dropped; a Remove after it keeps the order intact.
            const auto waiting = std::find_if(Jobs.rbegin(), Jobs.rend(), [&](const TJob& queued) {
                return queued.Name == job.Name;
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
        Folder.Remove(job.Name);
        return;
    }
    std::string error;
    try {
        if (job.Kind == TJob::TKind::Write) {
            Folder.WriteCopy(job.Name, job.Bytes);
        } else {
            std::string content;
            try {
                content = FileSystem::ReadWholeFile(job.Bytes);
            } catch (const std::exception&) {
                return; // the text's temporary file went with its text
            }
            Folder.WriteCopy(job.Name, job.Maker(content));
        }
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (Outcome)
        Outcome(job.Name, error);
}
