// TRecoveryWriter: one background thread that writes and removes the copies of one recovery
// folder, in the order they were asked for, so that saving a large text for recovery never holds
// up typing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class TRecoveryFolder;

class TRecoveryWriter {
public:
    // Called on the writer's thread after each write: the entry, and the error text or "".
    using TOutcome = std::function<void(const std::string& name, const std::string& error)>;

    // The folder outlives the writer.
    TRecoveryWriter(const TRecoveryFolder& folder, TOutcome outcome);
    // Finishes everything asked so far, then stops the thread.
    ~TRecoveryWriter();
    TRecoveryWriter(const TRecoveryWriter&) = delete;
    TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

    // Replaces the folder's entry with the bytes. Writes and appends of the same entry that have
    // not started yet are dropped: only the newest bytes matter. Once the bytes are on the disk
    // the entry `supersedes` names (when not empty) is removed.
    void Write(const std::string& name, std::string bytes, const std::string& supersedes = {});
    // Adds the bytes at the end of the entry, which holds `expectedSize` bytes by then (see
    // TRecoveryFolder::AppendToCopy); never dropped by a later append.
    void Append(const std::string& name, std::string bytes, std::uint64_t expectedSize);
    // The same, with the bytes made at their turn from a file's content (a text that lives in its
    // temporary file); nothing is written when that file cannot be read.
    using TRecordMaker = std::function<std::string(const std::string& content)>;
    void WriteFrom(const std::string& name, const std::string& source, TRecordMaker maker,
                   const std::string& supersedes = {});
    void Remove(const std::string& name);
    // Returns when everything asked so far is done.
    void Wait();
    // True while anything asked for is not done yet.
    bool Pending();

private:
    struct TJob {
        enum class TKind { Write, WriteFrom, Append, Remove } Kind;
        std::string Name;
        std::string Bytes; // Write, Append: the bytes; WriteFrom: the source file
        TRecordMaker Maker;
        std::uint64_t ExpectedSize = 0; // Append: the entry's size before it
        std::string Supersedes;         // Write, WriteFrom: removed once the entry is written
    };
    void Queue(TJob job);
    void Run();
    void Do(const TJob& job);

    const TRecoveryFolder& Folder;
    TOutcome Outcome;
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<TJob> Jobs;
    bool Busy = false;
    bool Stopping = false;
    std::thread Worker;
};
