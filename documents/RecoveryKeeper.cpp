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
#include "tabstrip/TabControl.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <random>
#include <set>

namespace {

// The texts of one ended session, claimed by holding its lock while they are offered.
struct TClaimedSession {
    std::unique_ptr<TSessionLock> Lock;
    TRecoveryFolderPlan::TSession Entries;
    std::vector<std::string> GoodTexts; // entries that decoded, in order
    std::vector<TRecoveredText> Texts;
};

TFileFacts FactsOf(const TQuilletText& document) {
    return TFileFacts{document.LoadedStamp(), true, document.FileLineEnds, document.CharSet};
}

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
}

TRecoveryKeeper::~TRecoveryKeeper() {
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

std::string TRecoveryKeeper::NameOf(const TEntry& entry) const {
    return RecoveryTextName(Session, entry.Number);
}

bool TRecoveryKeeper::NeedsWrite(const TQuilletText& document, const TEntry& entry) const {
    return Documents.TextModified(document) &&
           (entry.Dirty || !entry.Written || entry.WrittenName != document.FileName ||
            entry.WrittenFacts != FactsOf(document));
}

void TRecoveryKeeper::TextChanged() {
    if (!Lock || Sealed)
        return;
    if (const TQuilletText* current = Documents.CurrentDoc()) {
        EntryOf(*current).Dirty = true;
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
            entry.Dirty = false;
        } else if (NeedsWrite(*document, entry)) {
            if (!IdleTimer->isActive())
                IdleTimer->start();
            if (!AgeTimer->isActive())
                AgeTimer->start();
        }
    }
}

void TRecoveryKeeper::DocumentFreed(const TQuilletText& document) {
    const auto found = Entries.find(&document);
    if (found == Entries.end())
        return;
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
    }
}

void TRecoveryKeeper::WriteEntry(const TQuilletText& document, TEntry& entry) {
    entry.Dirty = false;
    entry.Written = true;
    entry.WrittenName = document.FileName;
    entry.WrittenFacts = FactsOf(document);
    if (&document == Documents.CurrentDoc()) {
        // The one copy of the text made on this thread; the disk work happens on the writer's.
        Writer->Write(NameOf(entry),
                      EncodeRecoveryRecord(document.FileName, entry.WrittenFacts, Memo.TextView()));
    } else {
        Writer->WriteFrom(
            NameOf(entry), document.TempFileName,
            [name = document.FileName, facts = entry.WrittenFacts](const std::string& content) {
                return EncodeRecoveryRecord(name, facts, content);
            });
    }
}

void TRecoveryKeeper::RemoveEntry(TEntry& entry) {
    if (!entry.Written)
        return;
    entry.Written = false;
    Writer->Remove(NameOf(entry));
}

std::vector<const TQuilletText*> TRecoveryKeeper::KeepForNextSession() {
    if (Lock && !Sealed) {
        // The outcomes of earlier writes first: a copy that failed is written again now.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        Refresh();
        WriteDue();
        Writer->Wait();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); // marks what failed
        Sealed = true;
    }
    std::vector<const TQuilletText*> unkept;
    for (const TQuilletText* document : Documents.AllDocuments())
        if (Documents.TextModified(*document) &&
            (!Lock || NeedsWrite(*document, EntryOf(*document))))
            unkept.push_back(document);
    return unkept;
}

void TRecoveryKeeper::WaitForWrites() {
    if (Writer)
        Writer->Wait();
}

void TRecoveryKeeper::WriteOutcome(const std::string& name, const std::string& error) {
    if (error.empty()) {
        FailureShown = false;
        return;
    }
    // The copy is asked for again with the text's next change.
    for (auto& [document, entry] : Entries)
        if (entry.Written && NameOf(entry) == name)
            entry.Dirty = true;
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

void TRecoveryKeeper::OfferLeftTexts(TMessenger& question) {
    if (!Lock)
        return;
    std::vector<std::string> names;
    try {
        names = CopyFolder->Entries();
    } catch (const EQuilletError&) {
        Problem("ErrRecovery", CopyFolder->Path());
        return;
    }
    const TRecoveryFolderPlan plan = PlanRecoveryFolder(names);
    bool foreign = !plan.Foreign.empty();
    std::vector<std::string> refused; // links and files not privately this user's: never read
    std::vector<TClaimedSession> claimed;
    for (const TRecoveryFolderPlan::TSession& session : plan.Sessions) {
        if (session.Name == Session)
            continue;
        // A session that still runs holds its lock; one that is gone cannot, however it ended.
        const std::string lockName = RecoveryLockName(session.Name);
        TRecoveryRefusal refusal = TRecoveryRefusal::None;
        auto lock = TSessionLock::TryAcquire(*CopyFolder, lockName, refusal);
        if (refusal == TRecoveryRefusal::NotPrivate)
            refused.push_back(lockName);
        if (!lock)
            continue;
        TClaimedSession ended{std::move(lock), session, {}, {}};
        for (const std::string& text : session.Texts) {
            std::string content;
            std::optional<TRecoveredText> recovered;
            refusal = CopyFolder->ReadCopy(text, content);
            if (refusal == TRecoveryRefusal::None)
                recovered = DecodeRecoveryRecord(content);
            if (recovered) {
                ended.GoodTexts.push_back(text);
                ended.Texts.push_back(std::move(*recovered));
            } else if (refusal == TRecoveryRefusal::NotPrivate) {
                refused.push_back(text);
            } else {
                foreign = true;
            }
        }
        claimed.push_back(std::move(ended));
    }
    if (!refused.empty())
        Problem("ErrRecoveryEntryRefused", CopyFolder->PathOf(refused.front()));
    if (foreign)
        Problem("ErrRecoveryFiles", CopyFolder->Path());

    // The question names every text whose file moved on since its copy was made.
    bool anyText = false;
    QStringList lines{Strings.Lookup(QStringLiteral("MsgRecover"))};
    for (const TClaimedSession& ended : claimed) {
        for (const TRecoveredText& text : ended.Texts) {
            anyText = true;
            if (text.FileName.empty())
                continue;
            const TFileSinceCopy since = CompareFileSinceCopy(text.Facts, StampOf(text.FileName));
            if (since != TFileSinceCopy::Unchanged)
                lines.push_back(Strings
                                    .Lookup(since == TFileSinceCopy::Changed
                                                ? QStringLiteral("MsgRecoverChanged")
                                                : QStringLiteral("MsgRecoverVanished"))
                                    .replace(QStringLiteral("%s"), DisplayFileName(text.FileName)));
        }
    }
    TModalResult answer = mrNo;
    if (anyText) {
        question.SetLines(lines);
        answer = question.Execute();
    }
    // Only a plain No drops texts: a closed dialog, or one that the end of the session took
    // down, keeps them (with the locks released) for the next start.
    if (answer != mrYes && answer != mrNo)
        return;

    std::vector<TVkTab*> recovered;
    std::optional<std::string> failure;
    if (answer == mrYes) {
        Documents.DiscardEmptyText();
        for (TClaimedSession& ended : claimed) {
            for (std::size_t index = 0; index < ended.Texts.size(); ++index) {
                const TRecoveredText& text = ended.Texts[index];
                try {
                    TVkTab* tab = Documents.AddRecoveredText(text.FileName, text.Text, text.Facts);
                    recovered.push_back(tab);
                    // The old copy holds exactly this text: it becomes this session's copy by
                    // a rename, so there is no moment without one.
                    const TQuilletText& document = *tab->Data();
                    TEntry& entry = EntryOf(document);
                    CopyFolder->TakeOver(ended.GoodTexts[index], NameOf(entry));
                    entry.Dirty = false;
                    entry.Written = true;
                    entry.WrittenName = document.FileName;
                    entry.WrittenFacts = FactsOf(document);
                } catch (const EQuilletError& error) {
                    ended.GoodTexts[index].clear(); // not taken over: the old copy stays
                    failure = error.what();
                }
            }
        }
        if (OnTextRecovered)
            for (TVkTab* tab : recovered)
                OnTextRecovered(*tab);
        if (!recovered.empty())
            Documents.ActivateText(*recovered.front());
    }
    for (TClaimedSession& ended : claimed) {
        bool allGone = ended.GoodTexts.size() == ended.Entries.Texts.size();
        for (const std::string& text : ended.GoodTexts) {
            if (text.empty())
                allGone = false;
            else if (answer == mrNo)
                CopyFolder->Remove(text);
        }
        for (const std::string& leftover : ended.Entries.Leftover)
            CopyFolder->Remove(leftover);
        // Texts that could not be read or taken back stay where they are, and so does the lock
        // file that names their session.
        if (allGone)
            ended.Lock->RemoveFile();
    }
    if (failure)
        throw EQuilletError(*failure);
}
