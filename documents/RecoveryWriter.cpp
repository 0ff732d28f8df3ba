// The recovery writer's queue and thread.
#include "documents/RecoveryWriter.h"

#include "platform/FileSystem.h"
#include "platform/RecoveryFolder.h"

#include <algorithm>
#include <exception>

// Turns each request into a job in one queue guarded by Lock, which a single thread empties from
// the front, doing the disk work with the lock released. Changed wakes the thread when a job or
// the stop arrives, and wakes Wait when a job ends. Busy stands for the job that has left the
// queue but is not finished. Worker is declared last in the class, so the thread starts only once
// the members it uses are built.
TRecoveryWriter::TRecoveryWriter(const TRecoveryFolder& folder, TOutcome outcome)
    : Folder(folder), Outcome(std::move(outcome)), Worker([this] { Run(); }) {}

TRecoveryWriter::~TRecoveryWriter() {
    {
        std::lock_guard guard(Lock);
        // Set under the lock, so that the thread cannot miss it between testing its condition and
        // going to sleep.
        Stopping = true;
    }
    Changed.notify_all();
    Worker.join();
}

void TRecoveryWriter::Write(const std::string& name, std::string bytes,
                            const std::string& supersedes) {
    Queue(TJob{TJob::TKind::Write, name, std::move(bytes), nullptr, 0, supersedes});
}

void TRecoveryWriter::WriteFrom(const std::string& name, const std::string& source,
                                TRecordMaker maker, const std::string& supersedes) {
    Queue(TJob{TJob::TKind::WriteFrom, name, source, std::move(maker), 0, supersedes});
}

void TRecoveryWriter::Append(const std::string& name, std::string bytes,
                             std::uint64_t expectedSize) {
    Queue(TJob{TJob::TKind::Append, name, std::move(bytes), nullptr, expectedSize, {}});
}

void TRecoveryWriter::Remove(const std::string& name) {
    Queue(TJob{TJob::TKind::Remove, name, {}, nullptr, 0, {}});
}

void TRecoveryWriter::Queue(TJob job) {
    {
        std::lock_guard guard(Lock);
        if (job.Kind == TJob::TKind::Write || job.Kind == TJob::TKind::WriteFrom) {
            // What waits for the entry since its last Remove is replaced; the Remove keeps the
            // order intact.
            auto since = std::find_if(Jobs.rbegin(), Jobs.rend(), [&](const TJob& queued) {
                             // The reverse search stops at the newest Remove, and base() is the
                             // position just after it, or the queue's start without one. With
                             // Write a, Remove a, Append a queued, a new Write a drops only the
                             // Append.
                             return queued.Name == job.Name && queued.Kind == TJob::TKind::Remove;
                         }).base();
            since = std::remove_if(since, Jobs.end(),
                                   [&](const TJob& queued) { return queued.Name == job.Name; });
            Jobs.erase(since, Jobs.end());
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
        // Stopping alone does not end the loop: the jobs still queued are done first.
        if (Jobs.empty())
            return; // stopping, and nothing left to do
        TJob job = std::move(Jobs.front());
        Jobs.pop_front();
        // Set before the lock is released; otherwise Wait could find an empty queue while this job
        // is still running.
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
        } else if (job.Kind == TJob::TKind::Append) {
            Folder.AppendToCopy(job.Name, job.Bytes, job.ExpectedSize);
        } else {
            std::string content;
            try {
                content = FileSystem::ReadWholeFile(job.Bytes);
            } catch (const std::exception&) {
                // Leaves without calling Outcome and without removing the superseded entry.
                return; // the text's temporary file went with its text
            }
            Folder.WriteCopy(job.Name, job.Maker(content));
        }
        // Reached only when the write did not throw, so a failed write keeps the older copy.
        if (!job.Supersedes.empty())
            Folder.Remove(job.Supersedes);
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    // Runs without the lock, so the handler may queue more jobs. It must not call Wait: Busy stays
    // set until it returns.
    if (Outcome)
        Outcome(job.Name, error);
}
