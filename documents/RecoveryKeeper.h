// TRecoveryKeeper: keeps a copy of every modified text in the private recovery folder, so that a
// crash, a kill or a logout loses nothing, and offers the texts of ended sessions back.
#pragma once

#include "documents/RecoveryRules.h"
#include "documents/RecoveryWriter.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTimer;
class TDocumentSet;
class TMessenger;
class TPlusMemo;
class TQuilletText;
class TRecoveryFolder;
class TSessionLock;
class TSomeStrings;
class TVkTab;

// The config folder's subfolder that holds the copies.
std::string RecoveryFolderOf(const std::string& configFolder);

class TRecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // idleMilliseconds: how long the text must rest before its copy is written;
    // maxAgeMilliseconds: how long a change may wait for its copy while the typing goes on.
    TRecoveryKeeper(TDocumentSet& documents, TPlusMemo& memo, const TSomeStrings& strings,
                    std::string folder, int idleMilliseconds = 2000,
                    int maxAgeMilliseconds = 10000);
    // Removes this session's copies and its lock, unless KeepForNextSession ran.
    ~TRecoveryKeeper() override;
    TRecoveryKeeper(const TRecoveryKeeper&) = delete;
    TRecoveryKeeper& operator=(const TRecoveryKeeper&) = delete;

    // Makes the folder and marks this session as running. A folder that is a link, not a folder
    // or another user's is never used: OnProblem names it and the copies go to a private folder
    // beside it. When no folder can be used the problem goes to OnProblem and the keeper stays
    // idle; editing goes on.
    void Open();
    bool IsOpen() const { return Lock != nullptr; }
    // The folder the copies go to, and this session's name in it.
    const std::string& Folder() const;
    const std::string& SessionName() const { return Session; }

    // The edit control's text changed: its copy is written once it has rested, or once the
    // oldest change not copied yet is maxAgeMilliseconds old, whichever comes first.
    void TextChanged();
    // After any command: copies of texts that are no longer modified (saved, reloaded, undone)
    // are removed; texts that became modified otherwise are written after the rest.
    void Refresh();
    // The document is about to be freed (closed or dropped): its copy goes.
    void DocumentFreed(const TQuilletText& document);
    // The end of the session by a signal: writes every modified text now and waits for the
    // disk; from then on nothing is removed, so the copies outlive the process. Returns the
    // modified texts that have no copy on the disk (none could be written, or the keeper is
    // idle).
    std::vector<const TQuilletText*> KeepForNextSession();
    // Waits until the copies asked for so far are on the disk.
    void WaitForWrites();
    // True while a copy is being written (or waits for its turn).
    bool WritesPending() const { return Writer && Writer->Pending(); }

    // Texts left by sessions that no longer run are offered back with `question` (Yes takes them
    // back, No deletes them, closing the dialog keeps them for the next start); the question
    // names the texts whose files were changed by another program or vanished since. Taken-back
    // texts become modified texts with their file names, stamps, line ends and readings; the
    // files are not touched.
    void OfferLeftTexts(TMessenger& question);

    // A message for the error dialog (the folder cannot be used, a copy cannot be written, the
    // folder holds files that are no copies).
    std::function<void(const QString& message)> OnProblem;
    // A text came back into this tab (the host shows it as modified before it is first entered).
    std::function<void(TVkTab& tab)> OnTextRecovered;

private:
    struct TEntry {
        int Number = 0;
        bool Dirty = true;    // changed since its copy was asked for
        bool Written = false; // a copy was asked for (and not removed since)
        std::string WrittenName;
        TFileFacts WrittenFacts;
    };
    TEntry& EntryOf(const TQuilletText& document);
    std::string NameOf(const TEntry& entry) const;
    bool NeedsWrite(const TQuilletText& document, const TEntry& entry) const;
    void WriteDue();
    void WriteEntry(const TQuilletText& document, TEntry& entry);
    void RemoveEntry(TEntry& entry);
    void WriteOutcome(const std::string& name, const std::string& error);
    void Problem(const char* key, const std::string& name);

    TDocumentSet& Documents;
    TPlusMemo& Memo;
    const TSomeStrings& Strings;
    std::string FolderName;
    std::string Session;
    std::unique_ptr<TRecoveryFolder> CopyFolder; // outlives the locks and the writer
    std::unique_ptr<TSessionLock> Lock;
    std::map<const TQuilletText*, TEntry> Entries;
    int NextNumber = 1;
    bool Sealed = false;
    bool FailureShown = false;
    QTimer* IdleTimer = nullptr; // restarts with every change
    QTimer* AgeTimer = nullptr;  // runs from the first change after a copy, never restarted
    std::unique_ptr<TRecoveryWriter> Writer;
};
