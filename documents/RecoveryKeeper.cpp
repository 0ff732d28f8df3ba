// Writing, removing and taking back the copies of modified texts.
#include "documents/RecoveryKeeper.h"

#include "dialogs/NamedStrings.h"
#include "documents/DocumentSet.h"
#include "documents/RecoveryRules.h"
#include "messenger/Messenger.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PlusMemo.h"
#include "platform/RecoveryFolder.h"
#include "platform/TextImage.h"
#include "tabstrip/TabControl.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <random>
#include <set>
#include <utility>

namespace {

TFileFacts FactsOf(const TQuilletText& document) {
    return TFileFacts{document.LoadedStamp(), true, document.FileLineEnds, document.CharSet};
}

// How often the children are looked after while they run.
constexpr int ChildMilliseconds = 50;

} // namespace

std::string RecoveryFolderOf(const std::string& configFolder) {
    return (configFolder == "/" ? "" : configFolder) + "/recovery";
}

TRecoveryKeeper::TRecoveryKeeper(TDocumentSet& documents, TPlusMemo& memo,
                                 const TSomeStrings& strings, std::string folder,
                                 int idleMilliseconds, int maxAgeMilliseconds)
    : Documents(documents), Memo(memo), Strings(strings), FolderName(std::move(folder)) {
    const auto timer = [this](int milliseconds) {
        auto* made = new QTimer(this);
        made->setSingleShot(true);
        made->setInterval(milliseconds);
        connect(made, &QTimer::timeout, this, [this] { WriteDue(); });
        return made;
    };
    IdleTimer = timer(idleMilliseconds);
    AgeTimer = timer(maxAgeMilliseconds);
    ChildTimer = new QTimer(this);
    ChildTimer->setInterval(ChildMilliseconds);
    connect(ChildTimer, &QTimer::timeout, this, [this] { PollChildren(); });
    Memo.OnEditComing = [this] { EditComing(); };
    Memo.OnEdit = [this](TMemoPosition position, TMemoPosition removed, std::string_view inserted) {
        Edited(position, removed, inserted);
    };
    Memo.OnEditsLost = [this] { EditsLost(); };
}

TRecoveryKeeper::~TRecoveryKeeper() {
    Memo.OnEditComing = nullptr;
    Memo.OnEdit = nullptr;
    Memo.OnEditsLost = nullptr;
    for (auto& [document, entry] : Entries)
        entry.Child.reset(); // a snapshot cut short is no copy: its sibling goes with the rest
    if (!Lock)
        return;
    if (!Sealed)
        for (auto& [document, entry] : Entries)
            RemoveEntry(entry);
    Writer.reset(); // finishes the queue
    if (Sealed)
        return;
    Lock->RemoveFile();
    if (CopyFolder->Path() != FolderName)
        CopyFolder->RemoveIfEmpty(); // a stand-in folder goes when nothing is left in it
}

const std::string& TRecoveryKeeper::Folder() const {
    return CopyFolder ? CopyFolder->Path() : FolderName;
}

void TRecoveryKeeper::Open() {
    TRecoveryRefusal refusal = TRecoveryRefusal::None;
    CopyFolder = TRecoveryFolder::Open(FolderName, refusal);
    if (!CopyFolder && refusal == TRecoveryRefusal::NotPrivate) {
        Problem("ErrRecoveryFolderRefused", FolderName);
        CopyFolder = TRecoveryFolder::OpenBeside(FolderName);
    }
    if (!CopyFolder) {
        Problem("ErrRecovery", FolderName);
        return;
    }
    std::random_device random;
    for (int attempt = 0; attempt < 10 && !Lock; ++attempt) {
        Session = RecoverySessionName(CurrentProcessId(),
                                      (static_cast<unsigned long long>(random()) << 16) ^ random());
        const std::string lockName = RecoveryLockName(Session);
        if (!FileSystem::Exists(CopyFolder->PathOf(lockName)))
            Lock = TSessionLock::TryAcquire(*CopyFolder, lockName, refusal);
    }
    if (!Lock) {
        Problem("ErrRecovery", CopyFolder->Path());
        return;
    }
    Writer = std::make_unique<TRecoveryWriter>(
        *CopyFolder, [this](const std::string& name, const std::string& error) {
            QMetaObject::invokeMethod(
                this, [this, name, error] { WriteOutcome(name, error); }, Qt::QueuedConnection);
        });
}

TRecoveryKeeper::TEntry& TRecoveryKeeper::EntryOf(const TQuilletText& document) {
    auto found = Entries.find(&document);
    if (found == Entries.end()) {
        found = Entries.emplace(&document, TEntry{}).first;
        found->second.Number = NextNumber++;
    }
    return found->second;
}

std::string TRecoveryKeeper::RecordName(const TEntry& entry) const {
    return RecoveryTextName(Session, entry.Number);
}

std::string TRecoveryKeeper::JournalName(const TEntry& entry) const {
    return RecoveryJournalName(Session, entry.Number);
}

// What is asked for on the disk gives the text as it is now.
// A journal laid on a file that another program has changed since cannot be replayed: the text
// needs a full record before a crash, not after.
static bool BaseFileChanged(const TJournalHeader& header) {
    return header.Base.Kind == TJournalBaseKind::File &&
           FileSystem::IdentityOf(header.FileName) != header.Facts.Stamp;
}

bool TRecoveryKeeper::IsKept(const TQuilletText& document, const TEntry& entry) const {
    if (entry.Live)
        return entry.Started && entry.Edits.Empty() && entry.Header.FileName == document.FileName &&
               entry.Header.Facts == FactsOf(document) && !BaseFileChanged(entry.Header);
    return entry.Covered;
}

bool TRecoveryKeeper::NeedsWrite(const TQuilletText& document, TEntry& entry) {
    if (!Documents.TextModified(document))
        return false;
    if (entry.Child && entry.Child->Ended())
        return true;
    if (entry.Child && !entry.Live)
        return false; // the journal waits for its base
    return !IsKept(document, entry);
}

void TRecoveryKeeper::EditComing() {
    Editing = Documents.CurrentDoc();
    if (!Lock || Sealed || !Editing)
        return;
    TEntry& entry = EntryOf(*Editing);
    // A text replaced without edits (a reload, a load that failed) no longer follows its journal.
    if ((entry.Live || entry.Child) && static_cast<std::uint64_t>(Memo.CharCount()) != entry.Length)
        LoseJournal(entry);
    if (!entry.Live && !entry.Child)
        StartBase(*Editing, entry);
}

void TRecoveryKeeper::Edited(TMemoPosition position, TMemoPosition removed,
                             std::string_view inserted) {
    if (!Lock || Sealed || !Editing)
        return;
    TEntry& entry = EntryOf(*Editing);
    entry.Covered = false;
    entry.Length = entry.Length - static_cast<std::uint64_t>(removed) + inserted.size();
    const auto at = static_cast<std::uint64_t>(position);
    if (entry.Live)
        entry.Edits.Record(at, static_cast<std::uint64_t>(removed), inserted);
    if (entry.Child)
        entry.ChildEdits.Record(at, static_cast<std::uint64_t>(removed), inserted);
}

void TRecoveryKeeper::EditsLost() {
    if (Lock && !Sealed && Editing)
        LoseJournal(EntryOf(*Editing));
}

void TRecoveryKeeper::LoseJournal(TEntry& entry) {
    entry.Live = false;
    entry.Covered = false;
    entry.Child.reset();
    entry.ChildEdits.Restart(0);
}

void TRecoveryKeeper::StartBase(const TQuilletText& document, TEntry& entry) {
    entry.Length = static_cast<std::uint64_t>(Memo.CharCount());
    if (entry.Length == 0) {
        // Nothing to digest: the journal can start at once.
        BeginGeneration(entry, TJournalHeader{document.FileName, FactsOf(document),
                                              ++entry.Generation, TJournalBase{}});
        return;
    }
    if (entry.Length > SmallText && !Documents.TextModified(document) &&
        !document.FileName.empty() && document.LoadedStamp()) {
        // The text is its file's as loaded: the file is the base, told by its stamp and the
        // digest that a child takes of the text.
        entry.ChildHeader = TJournalHeader{document.FileName, FactsOf(document), ++entry.Generation,
                                           TJournalBase{TJournalBaseKind::File, entry.Length, ""}};
        entry.ChildEdits.Restart(0);
        entry.Child = TTextCopyChild::Start(Memo);
        WatchChildren();
        return;
    }
    StartSnapshot(document, entry);
}

void TRecoveryKeeper::BeginGeneration(TEntry& entry, const TJournalHeader& header) {
    entry.Header = header;
    entry.Record.clear();
    entry.Edits.Restart(0);
    entry.Live = true;
    entry.Started = false;
}

void TRecoveryKeeper::StartSnapshot(const TQuilletText& document, TEntry& entry) {
    if (&document != Documents.CurrentDoc())
        return; // only the edit control's text can be snapshot here
    entry.Length = static_cast<std::uint64_t>(Memo.CharCount());
    const TFileFacts facts = FactsOf(document);
    TJournalHeader header{document.FileName, facts, ++entry.Generation,
                          TJournalBase{TJournalBaseKind::Snapshot, entry.Length, ""}};
    entry.Written = true;
    if (entry.Length <= SmallText) {
        // A small text's record costs no more than a batch: the writer takes a copy of it.
        header.Base.Digest = DigestOf(Memo.TextView());
        BeginGeneration(entry, header);
        entry.Record = EncodeRecoveryRecord(document.FileName, facts, Memo.TextView());
        entry.Child.reset();
        return;
    }
    entry.ChildHeader = header;
    entry.ChildEdits.Restart(0);
    entry.Child =
        TTextCopyChild::Start(Memo, CopyFolder.get(), RecordName(entry),
                              EncodeRecoveryRecordStart(document.FileName, facts, entry.Length));
    if (!entry.Child) {
        // No child to be had: the one copy of the text made on this thread.
        entry.Live = false;
        entry.Covered = true;
        Writer->Write(RecordName(entry),
                      EncodeRecoveryRecord(document.FileName, facts, Memo.TextView()),
                      JournalName(entry));
    }
    WatchChildren();
}

void TRecoveryKeeper::WatchChildren() {
    if (!ChildTimer->isActive())
        ChildTimer->start();
}

void TRecoveryKeeper::PollChildren() {
    bool running = false;
    for (const TQuilletText* document : Documents.AllDocuments()) {
        TEntry& entry = EntryOf(*document);
        if (entry.Child && entry.Child->Ended())
            ChildEnded(*document, entry);
        running = running || entry.Child;
    }
    if (!running)
        ChildTimer->stop();
}

void TRecoveryKeeper::ChildEnded(const TQuilletText& document, TEntry& entry) {
    const std::unique_ptr<TTextCopyChild> child = std::move(entry.Child);
    if (!child->Succeeded() || (entry.ChildHeader.Base.Kind == TJournalBaseKind::Snapshot &&
                                child->Length() != entry.ChildHeader.Base.Length)) {
        // The journal before goes on when there is one; otherwise the next rest tries again.
        if (!entry.Live)
            Problem("ErrRecovery", CopyFolder->Path());
        return;
    }
    entry.Header = entry.ChildHeader;
    entry.Header.Base.Length = child->Length();
    entry.Header.Base.Digest = child->Digest();
    entry.Edits = std::move(entry.ChildEdits);
    entry.ChildEdits.Restart(0);
    entry.Live = true;
    entry.Started = false;
    // A rest that came while the child ran is the journal's first.
    if (std::exchange(entry.DueAtChildEnd, false) && Documents.TextModified(document))
        Flush(entry);
}

void TRecoveryKeeper::TextChanged() {
    if (!Lock || Sealed)
        return;
    if (Documents.CurrentDoc()) {
        IdleTimer->start(); // (re)starts: the copy waits until the typing rests...
        if (!AgeTimer->isActive())
            AgeTimer->start(); // ...but not for longer than the maximum age
    }
    Refresh();
}

void TRecoveryKeeper::Refresh() {
    if (!Lock || Sealed)
        return;
    for (const TQuilletText* document : Documents.AllDocuments()) {
        TEntry& entry = EntryOf(*document);
        if (!Documents.TextModified(*document)) {
            RemoveEntry(entry);
        } else if (NeedsWrite(*document, entry)) {
            if (!IdleTimer->isActive())
                IdleTimer->start();
            if (!AgeTimer->isActive())
                AgeTimer->start();
        }
    }
}

void TRecoveryKeeper::DocumentFreed(const TQuilletText& document) {
    if (Editing == &document)
        Editing = nullptr;
    const auto found = Entries.find(&document);
    if (found == Entries.end())
        return;
    found->second.Child.reset();
    if (!Sealed)
        RemoveEntry(found->second);
    Entries.erase(found);
}

void TRecoveryKeeper::WriteDue() {
    if (!Lock || Sealed)
        return;
    if (!Documents.DisplayReady()) {
        IdleTimer->start(); // a text is being entered: the control does not hold it yet
        return;
    }
    // Both timers end with every copy: the next change starts the count again.
    IdleTimer->stop();
    AgeTimer->stop();
    for (const TQuilletText* document : Documents.AllDocuments()) {
        TEntry& entry = EntryOf(*document);
        if (NeedsWrite(*document, entry))
            WriteEntry(*document, entry);
        else if (entry.Child && !entry.Live)
            entry.DueAtChildEnd = true; // the journal's base is not known yet
    }
}

void TRecoveryKeeper::WriteEntry(const TQuilletText& document, TEntry& entry) {
    if (entry.Child && entry.Child->Ended())
        ChildEnded(document, entry);
    const bool active = &document == Documents.CurrentDoc();
    if (entry.Live && active && static_cast<std::uint64_t>(Memo.CharCount()) != entry.Length)
        LoseJournal(entry);
    if (entry.Live &&
        (entry.Header.FileName != document.FileName || entry.Header.Facts != FactsOf(document)))
        entry.Live = false; // what the header says of the text is no longer so
    if (entry.Live && BaseFileChanged(entry.Header))
        entry.Live = false;
    if (entry.Live) {
        Flush(entry);
        if (active && !entry.Child && JournalOutgrows(entry.Edits.JournalBytes(), entry.Length)) {
            StartSnapshot(document, entry);
            entry.DueAtChildEnd = true; // the new journal replaces the long one at once
        }
    } else if (!entry.Child && !entry.Covered) {
        if (active) {
            StartSnapshot(document, entry);
            entry.DueAtChildEnd = true;
        } else {
            // A text in its temporary file with no journal to go on: a full record from there.
            entry.Written = true;
            entry.Covered = true;
            WriteRecordFrom(document, entry);
        }
    }
}

void TRecoveryKeeper::WriteRecordFrom(const TQuilletText& document, TEntry& entry) {
    entry.Written = true;
    entry.Covered = true;
    Writer->WriteFrom(
        RecordName(entry), document.TempFileName,
        [name = document.FileName, facts = FactsOf(document)](const std::string& content) {
            return EncodeRecoveryRecord(name, facts, content);
        },
        JournalName(entry));
}

void TRecoveryKeeper::Flush(TEntry& entry) {
    entry.Written = true;
    if (!entry.Record.empty())
        Writer->Write(RecordName(entry), std::exchange(entry.Record, {}));
    if (!entry.Started) {
        // A new generation: its journal replaces the one before at once, by a rename.
        std::string header = EncodeJournalHeader(entry.Header);
        entry.Edits.JournalStarted(header.size());
        Writer->Write(JournalName(entry), header.append(entry.Edits.TakeBatch(entry.Length)));
        entry.Started = true;
        return;
    }
    if (entry.Edits.Empty())
        return;
    const std::uint64_t size = entry.Edits.JournalBytes();
    Writer->Append(JournalName(entry), entry.Edits.TakeBatch(entry.Length), size);
}

void TRecoveryKeeper::RemoveEntry(TEntry& entry) {
    entry.Child.reset();
    entry.Live = false;
    entry.Covered = false;
    if (!entry.Written)
        return;
    entry.Written = false;
    Writer->Remove(JournalName(entry));
    Writer->Remove(RecordName(entry));
}

std::vector<const TQuilletText*> TRecoveryKeeper::KeepForNextSession() {
    if (Lock && !Sealed) {
        // The outcomes of earlier writes first: a copy that failed is written again now.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        Refresh();
        WriteDue();
        for (const TQuilletText* document : Documents.AllDocuments()) {
            TEntry& entry = EntryOf(*document);
            if (!entry.Child)
                continue;
            if (entry.Live) {
                entry.Child.reset(); // the journal before holds every edit: no need to wait
            } else {
                entry.Child->Wait();
                ChildEnded(*document, entry);
            }
        }
        Writer->Wait();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); // marks what failed
        Sealed = true;
    }
    std::vector<const TQuilletText*> unkept;
    for (const TQuilletText* document : Documents.AllDocuments())
        if (Documents.TextModified(*document) && (!Lock || !IsKept(*document, EntryOf(*document))))
            unkept.push_back(document);
    return unkept;
}

void TRecoveryKeeper::WriteNote(const QStringList& lines) {
    if (!Lock || lines.isEmpty())
        return;
    try {
        CopyFolder->WriteCopy(RecoveryNoteName(Session), lines.join(u'\n').toStdString());
    } catch (const EQuilletError&) {
        // Told on stderr already.
    }
}

void TRecoveryKeeper::WaitForWrites() {
    for (const TQuilletText* document : Documents.AllDocuments()) {
        TEntry& entry = EntryOf(*document);
        if (entry.Child) {
            entry.Child->Wait();
            ChildEnded(*document, entry);
        }
    }
    if (Writer)
        Writer->Wait();
}

void TRecoveryKeeper::WriteOutcome(const std::string& name, const std::string& error) {
    if (error.empty()) {
        FailureShown = false;
        return;
    }
    // The copy is asked for again with the text's next change: a journal that missed a batch
    // starts a new generation, a record that could not be written is written again.
    for (auto& [document, entry] : Entries) {
        if (name == JournalName(entry))
            entry.Live = false;
        else if (name == RecordName(entry))
            entry.Covered = false;
    }
    if (FailureShown)
        return;
    FailureShown = true;
    Problem("ErrRecovery", CopyFolder->Path());
}

void TRecoveryKeeper::Problem(const char* key, const std::string& name) {
    if (OnProblem)
        OnProblem(Strings.Lookup(QString::fromLatin1(key))
                      .replace(QStringLiteral("%s"), DisplayFileName(name)));
}

// One text of an ended session: its entries and what they gave.
struct TLeftText {
    TRecoveryFolderPlan::TSession::TText Entries;
    TTextRecovery Recovery;
    bool Read = false;  // its entries were read: it is offered, or named as lost
    bool Taken = false; // it is this session's now
};

// The texts of one ended session, claimed by holding its lock while they are offered.
struct TRecoveryKeeper::TClaimedSession {
    std::unique_ptr<TSessionLock> Lock;
    TRecoveryFolderPlan::TSession Entries;
    std::vector<TLeftText> Texts;
    QString Note; // what its end could not keep
};

struct TRecoveryKeeper::TLeftTexts {
    std::vector<TClaimedSession> Sessions;
    std::vector<std::string> Refused; // links and files not privately this user's: never read
    bool Foreign = false;             // files that are no copies, or damaged ones
    bool Offered() const {
        for (const TClaimedSession& session : Sessions)
            for (const TLeftText& text : session.Texts)
                if (text.Read)
                    return true;
        return false;
    }
};

std::optional<std::string> BaseFileText(const std::string& fileName, const TFileIdentity& stamp) {
    TTextImage image;
    try {
        image.Read(fileName, TTextFileForm::File);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The file as it was opened for the read, so that a change during the read counts too.
    if (image.Identity() != stamp)
        return std::nullopt;
    return std::string(image.ControlText());
}

// Texts left by sessions that no longer run: those sessions are claimed, their texts read and
// rebuilt, the user asked, and the answer carried out.
void TRecoveryKeeper::OfferLeftTexts(TMessenger& question) {
    if (!Lock)
        return;
    TLeftTexts left = ClaimEndedSessions();
    ReadTexts(left);
    if (!left.Refused.empty())
        Problem("ErrRecoveryEntryRefused", CopyFolder->PathOf(left.Refused.front()));
    if (left.Foreign)
        Problem("ErrRecoveryFiles", CopyFolder->Path());
    TModalResult answer = mrNo;
    if (left.Offered()) {
        question.SetLines(RecoveryQuestion(left));
        answer = question.Execute();
    } else {
        for (const TClaimedSession& ended : left.Sessions)
            if (!ended.Note.isEmpty() && OnProblem)
                OnProblem(ended.Note);
    }
    // Only a plain No drops texts: a closed dialog, or one that the end of the session took
    // down, keeps them (with the locks released) for the next start.
    if (answer != mrYes && answer != mrNo)
        return;
    std::optional<std::string> failure;
    if (answer == mrYes) {
        try {
            TakeBack(left);
        } catch (const EQuilletError& error) {
            failure = error.what();
        }
    }
    ReleaseSessions(left, answer);
    if (failure)
        throw EQuilletError(*failure);
}

TRecoveryKeeper::TLeftTexts TRecoveryKeeper::ClaimEndedSessions() {
    TLeftTexts left;
    std::vector<std::string> names;
    try {
        names = CopyFolder->Entries();
    } catch (const EQuilletError&) {
        Problem("ErrRecovery", CopyFolder->Path());
        return left;
    }
    const TRecoveryFolderPlan plan = PlanRecoveryFolder(names);
    left.Foreign = !plan.Foreign.empty();
    for (const TRecoveryFolderPlan::TSession& session : plan.Sessions) {
        if (session.Name == Session)
            continue;
        // A session that still runs holds its lock; one that is gone cannot, however it ended.
        const std::string lockName = RecoveryLockName(session.Name);
        TRecoveryRefusal refusal = TRecoveryRefusal::None;
        auto lock = TSessionLock::TryAcquire(*CopyFolder, lockName, refusal);
        if (refusal == TRecoveryRefusal::NotPrivate)
            left.Refused.push_back(lockName);
        if (lock)
            left.Sessions.push_back(TClaimedSession{std::move(lock), session, {}, {}});
    }
    return left;
}

void TRecoveryKeeper::ReadTexts(TLeftTexts& left) {
    // The bytes of an entry; nothing when there is none, and a refusal or damage is noted.
    const auto read = [&](const std::string& name, bool& unusable) -> std::optional<std::string> {
        if (name.empty())
            return std::nullopt;
        std::string content;
        const TRecoveryRefusal refusal = CopyFolder->ReadCopy(name, content);
        if (refusal == TRecoveryRefusal::None)
            return content;
        if (refusal == TRecoveryRefusal::NotPrivate)
            left.Refused.push_back(name);
        unusable = true;
        return std::nullopt;
    };
    for (TClaimedSession& ended : left.Sessions) {
        for (const auto& entries : ended.Entries.Texts) {
            TLeftText text{entries, {}, false, false};
            bool unusable = false;
            const auto record = read(entries.Record, unusable);
            const auto journal = read(entries.Journal, unusable);
            text.Recovery = RecoverText(record, journal, BaseFileText);
            // A text is offered when it came back, and named when only its journal could say
            // what it was; anything else stays as it is, for the user to look at.
            text.Read = !unusable && (text.Recovery.Outcome != TTextRecoveryOutcome::Lost ||
                                      (journal && DecodeJournal(*journal)));
            if (!text.Read && !unusable)
                left.Foreign = true;
            ended.Texts.push_back(std::move(text));
        }
        bool unusable = false;
        if (const auto note = read(ended.Entries.Note, unusable))
            ended.Note = QString::fromStdString(*note);
    }
}

QStringList TRecoveryKeeper::RecoveryQuestion(const TLeftTexts& left) const {
    const auto line = [this](const char* key, const std::string& fileName) {
        return Strings.Lookup(QString::fromLatin1(key))
            .replace(QStringLiteral("%s"), fileName.empty()
                                               ? Strings.Lookup(QStringLiteral("Untitled"))
                                               : DisplayFileName(fileName));
    };
    QStringList lines{Strings.Lookup(QStringLiteral("MsgRecover"))};
    for (const TClaimedSession& ended : left.Sessions) {
        for (const TLeftText& text : ended.Texts) {
            if (!text.Read)
                continue;
            const TRecoveredText& recovered = text.Recovery.Text;
            switch (text.Recovery.Outcome) {
            case TTextRecoveryOutcome::Lost:
                lines.push_back(line("MsgRecoverLost", recovered.FileName));
                continue;
            case TTextRecoveryOutcome::FromSnapshot:
                lines.push_back(line("MsgRecoverEarlier", recovered.FileName));
                break;
            case TTextRecoveryOutcome::Partly:
                lines.push_back(line("MsgRecoverPartly", recovered.FileName));
                break;
            case TTextRecoveryOutcome::Recovered:
                break;
            }
            // The question names every text whose file moved on since its copy was made.
            if (recovered.FileName.empty())
                continue;
            const TFileSinceCopy since =
                CompareFileSinceCopy(recovered.Facts, StampOf(recovered.FileName));
            if (since != TFileSinceCopy::Unchanged)
                lines.push_back(line(since == TFileSinceCopy::Changed ? "MsgRecoverChanged"
                                                                      : "MsgRecoverVanished",
                                     recovered.FileName));
        }
        if (!ended.Note.isEmpty())
            lines.push_back(ended.Note);
    }
    return lines;
}

void TRecoveryKeeper::TakeBack(TLeftTexts& left) {
    std::vector<TVkTab*> recovered;
    std::optional<std::string> failure;
    Documents.DiscardEmptyText();
    for (TClaimedSession& ended : left.Sessions) {
        for (TLeftText& text : ended.Texts) {
            if (!text.Read || text.Recovery.Outcome == TTextRecoveryOutcome::Lost)
                continue;
            const TRecoveredText& kept = text.Recovery.Text;
            try {
                TVkTab* tab = Documents.AddRecoveredText(kept.FileName, kept.Text, kept.Facts);
                recovered.push_back(tab);
                // The old entries hold exactly this text: they become this session's by a
                // rename, so there is no moment without a copy. A text rebuilt from a journal
                // then gets a full record of its own, as its base may not stay what it was.
                const TQuilletText& document = *tab->Data();
                TEntry& entry = EntryOf(document);
                if (!text.Entries.Record.empty())
                    CopyFolder->TakeOver(text.Entries.Record, RecordName(entry));
                if (!text.Entries.Journal.empty())
                    CopyFolder->TakeOver(text.Entries.Journal, JournalName(entry));
                text.Taken = true;
                entry.Written = true;
                entry.Covered = true;
                entry.Live = false;
                if (text.Recovery.FromJournal || !text.Entries.Journal.empty())
                    WriteRecordFrom(document, entry);
            } catch (const EQuilletError& error) {
                failure = error.what(); // not taken over: the old entries stay
            }
        }
    }
    if (OnTextRecovered)
        for (TVkTab* tab : recovered)
            OnTextRecovered(*tab);
    if (!recovered.empty())
        Documents.ActivateText(*recovered.front());
    if (failure)
        throw EQuilletError(*failure);
}

void TRecoveryKeeper::ReleaseSessions(TLeftTexts& left, TModalResult answer) {
    for (TClaimedSession& ended : left.Sessions) {
        bool allGone = true;
        for (const TLeftText& text : ended.Texts) {
            // A lost text cannot be rebuilt by any later start: its entries go with the answer.
            const bool drop =
                text.Read && !text.Taken &&
                (answer == mrNo || text.Recovery.Outcome == TTextRecoveryOutcome::Lost);
            if (drop) {
                for (const std::string& name : {text.Entries.Record, text.Entries.Journal})
                    if (!name.empty())
                        CopyFolder->Remove(name);
            }
            allGone = allGone && (drop || text.Taken);
        }
        for (const std::string& leftover : ended.Entries.Leftover)
            CopyFolder->Remove(leftover);
        // Texts that could not be read or taken back stay where they are, and so does the lock
        // file that names their session.
        if (allGone) {
            if (!ended.Entries.Note.empty())
                CopyFolder->Remove(ended.Entries.Note);
            ended.Lock->RemoveFile();
        }
    }
}
