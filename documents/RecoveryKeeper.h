// TRecoveryKeeper: keeps a copy of every modified text in the private recovery folder, so that a
// crash, a kill or a logout loses nothing, and offers the texts of ended sessions back. A copy is
// a journal of the text's edits on a base (its file, a full record, or nothing), so that a rest
// costs what the edits cost, not what the text costs.
#pragma once

#include "documents/RecoveryJournal.h"
#include "documents/RecoveryRules.h"
#include "documents/RecoveryWriter.h"
#include "messenger/Messenger.h"
#include "platform/PlusMemo.h"
#include "platform/TextCopyChild.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
// The text of a journal's base file as the editor loads it, while the file is still the one of
// the stamp; nothing otherwise.
std::optional<std::string> BaseFileText(const std::string& fileName, const TFileIdentity& stamp);

class TRecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // idleMilliseconds: how long the text must rest before its copy is written;
    // maxAgeMilliseconds: how long a change may wait for its copy while the typing goes on.
    TRecoveryKeeper(TDocumentSet& documents, TPlusMemo& memo, const TSomeStrings& strings,
                    std::string folder, int idleMilliseconds = 2000,
                    int maxAgeMilliseconds = 10000);
    // Texts up to this length get a full record as their journal's base, which costs no more
    // than a batch of edits and keeps them whatever happens to their files; larger ones start
    // on their file.
    static constexpr std::uint64_t SmallText = 4096;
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
    // oldest change not copied yet is maxAgeMilliseconds old, whichever comes first. The edits
    // themselves the keeper hears from the edit control, each for the text active when it was
    // made.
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
    // After KeepForNextSession: a note for the next start of what could not be kept (the lines
    // as told on stderr); the next start shows it with the texts.
    void WriteNote(const QStringList& lines);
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
    // A text's copies: its journal on the disk, the edits not written yet, and a child that
    // digests the base or writes a full record of the text.
    struct TEntry {
        int Number = 0;
        std::uint64_t Generation = 0;
        bool Live = false;    // Header and Edits follow the text: the journal can go on
        bool Started = false; // the journal of Header's generation is asked for on the disk
        bool Covered = false; // the full record alone is the text as it is now
        bool Written = false; // anything was asked for (and not removed since)
        TJournalHeader Header;
        TJournalRecorder Edits;
        std::string Record;       // a small text's base record, written with the first batch
        std::uint64_t Length = 0; // the text's length after the edits heard of
        // The next generation's base while its child runs, and the edits made since.
        std::unique_ptr<TTextCopyChild> Child;
        TJournalHeader ChildHeader;
        TJournalRecorder ChildEdits;
        bool DueAtChildEnd = false; // a rest came while the child ran
    };
    TEntry& EntryOf(const TQuilletText& document);
    std::string RecordName(const TEntry& entry) const;
    std::string JournalName(const TEntry& entry) const;
    bool IsKept(const TQuilletText& document, const TEntry& entry) const;
    bool NeedsWrite(const TQuilletText& document, TEntry& entry);
    void EditComing();
    void Edited(TMemoPosition position, TMemoPosition removed, std::string_view inserted);
    void EditsLost();
    void LoseJournal(TEntry& entry);
    // A new generation on the base that the active text is now: its file, nothing, or a full
    // record written by a child.
    void StartBase(const TQuilletText& document, TEntry& entry);
    void StartSnapshot(const TQuilletText& document, TEntry& entry);
    void BeginGeneration(TEntry& entry, const TJournalHeader& header);
    void WatchChildren();
    void PollChildren();
    void ChildEnded(const TQuilletText& document, TEntry& entry);
    void WriteDue();
    void WriteEntry(const TQuilletText& document, TEntry& entry);
    void Flush(TEntry& entry);
    // A full record of a text from its temporary file, in place of its journal.
    void WriteRecordFrom(const TQuilletText& document, TEntry& entry);
    void RemoveEntry(TEntry& entry);
    void WriteOutcome(const std::string& name, const std::string& error);
    void Problem(const char* key, const std::string& name);

    // The steps of taking back the texts of ended sessions.
    struct TClaimedSession;
    struct TLeftTexts;
    TLeftTexts ClaimEndedSessions();
    void ReadTexts(TLeftTexts& left);
    QStringList RecoveryQuestion(const TLeftTexts& left) const;
    void TakeBack(TLeftTexts& left);
    void ReleaseSessions(TLeftTexts& left, TModalResult answer);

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
    QTimer* IdleTimer = nullptr;  // restarts with every change
    QTimer* AgeTimer = nullptr;   // runs from the first change after a copy, never restarted
    QTimer* ChildTimer = nullptr; // looks after the children while any runs
    const TQuilletText* Editing = nullptr; // the text active at the last edit's notice
    std::unique_ptr<TRecoveryWriter> Writer;
};
