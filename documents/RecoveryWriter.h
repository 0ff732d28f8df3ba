// TRecoveryWriter: one background thread that writes and removes the copies of one recovery
// folder, in the order they were asked for, so that saving a large text for recovery never holds
// up typing.
#pragma once

#include <condition_variable>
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

    // Replaces the folder's entry with the bytes. A write of the same entry that has not started
    // yet is dropped: only the newest bytes matter.
    void Write(const std::string& name, std::string bytes);
    // The same, with the bytes made at their turn from a file's content (a text that lives in its
    // temporary file); nothing is written when that file cannot be read.
    using TRecordMaker = std::function<std::string(const std::string& content)>;
    void WriteFrom(const std::string& name, const std::string& source, TRecordMaker maker);
    void Remove(const std::string& name);
    // Returns when everything asked so far is done.
    void Wait();
    // True while anything asked for is not done yet.
    bool Pending();

private:
    struct TJob {
        enum class TKind { Write, WriteFrom, Remove } Kind;
        std::string Name;
        std::string Bytes; // Write: the bytes; WriteFrom: the source file
        TRecordMaker Maker;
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
