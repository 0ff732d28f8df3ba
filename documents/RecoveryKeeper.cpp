// Writing, removing and taking back the copies of modified texts.
#include "documents/RecoveryKeeper.h"

#include "dialogs/SomeStr.h"
#include "documents/DocumentSet.h"
#include "documents/RecoveryRules.h"
#include "messenger/Mesngr.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PlusMemo.h"
#include "platform/RecoveryFolder.h"
#include "tabstrip/VkTab.h"

#include <QCoreApplication>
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

std::string Joined(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

} // namespace

std::string RecoveryFolderOf(const std::string& configFolder) {
    return (configFolder == "/" ? "" : configFolder) + "/recovery";
}

TRecoveryKeeper::TRecoveryKeeper(TDocumentSet& documents, TPlusMemo& memo,
                                 const TSomeStrings& strings, std::string folder,
                                 int idleMilliseconds)
    : Documents(documents), Memo(memo), Strings(strings), FolderName(std::move(folder)) {
    IdleTimer = new QTimer(this);
    IdleTimer->setSingleShot(true);
    IdleTimer->setInterval(idleMilliseconds);
    connect(IdleTimer, &QTimer::timeout, this, [this] { WriteDue(); });
}

TRecoveryKeeper::~TRecoveryKeeper() {
    if (!Lock)
        return;
    if (!Sealed)
        for (auto& [document, entry] : Entries)
            RemoveEntry(entry);
    Writer.reset(); // finishes the queue
    if (!Sealed)
        Lock->RemoveFile();
}

void TRecoveryKeeper::Open() {
    try {
        RecoveryFolder::Prepare(FolderName);
    } catch (const EQuilletError&) {
        Problem("ErrRecovery", FolderName);
        return;
    }
    std::random_device random;
    for (int attempt = 0; attempt < 10 && !Lock; ++attempt) {
        Session = RecoverySessionName(CurrentProcessId(),
                                      (static_cast<unsigned long long>(random()) << 16) ^ random());
        const std::string lockPath = Joined(FolderName, RecoveryLockName(Session));
        if (!FileSystem::Exists(lockPath))
            Lock = TSessionLock::TryAcquire(lockPath);
    }
    if (!Lock) {
        Problem("ErrRecovery", FolderName);
        return;
    }
    Writer = std::make_unique<TRecoveryWriter>(
        [this](const std::string& path, const std::string& error) {
            QMetaObject::invokeMethod(
                this, [this, path, error] { WriteOutcome(path, error); }, Qt::QueuedConnection);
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

std::string TRecoveryKeeper::PathOf(const TEntry& entry) const {
    return Joined(FolderName, RecoveryTextName(Session, entry.Number));
}

bool TRecoveryKeeper::NeedsWrite(const TQuilletText& document, const TEntry& entry) const {
    return Documents.TextModified(document) &&
           (entry.Dirty || !entry.Written || entry.WrittenName != document.FileName);
}

void TRecoveryKeeper::TextChanged() {
    if (!Lock || Sealed)
        return;
    if (const TQuilletText* current = Documents.CurrentDoc()) {
        EntryOf(*current).Dirty = true;
        IdleTimer->start(); // (re)starts: the copy waits until the typing rests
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
        } else if (NeedsWrite(*document, entry) && !IdleTimer->isActive()) {
            IdleTimer->start();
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
    if (&document == Documents.CurrentDoc()) {
        // The one copy of the text made on this thread; the disk work happens on the writer's.
        Writer->Write(PathOf(entry), EncodeRecoveryRecord(document.FileName, Memo.TextView()));
    } else {
        Writer->WriteFrom(PathOf(entry), document.TempFileName,
                          [name = document.FileName](const std::string& content) {
                              return EncodeRecoveryRecord(name, content);
                          });
    }
}

void TRecoveryKeeper::RemoveEntry(TEntry& entry) {
    if (!entry.Written)
        return;
    entry.Written = false;
    Writer->Remove(PathOf(entry));
}

std::vector<const TQuilletText*> TRecoveryKeeper::KeepForNextSession() {
    if (Lock && !Sealed) {
        // The outcomes of earlier writes first: a copy that failed is written again now.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        Refresh();
        IdleTimer->stop();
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

void TRecoveryKeeper::WriteOutcome(const std::string& path, const std::string& error) {
    if (error.empty()) {
        FailureShown = false;
        return;
    }
    // The copy is asked for again with the text's next change.
    for (auto& [document, entry] : Entries)
        if (entry.Written && PathOf(entry) == path)
            entry.Dirty = true;
    if (FailureShown)
        return;
    FailureShown = true;
    Problem("ErrRecovery", FolderName);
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
        names = RecoveryFolder::Entries(FolderName);
    } catch (const EQuilletError&) {
        Problem("ErrRecovery", FolderName);
        return;
    }
    const TRecoveryFolderPlan plan = PlanRecoveryFolder(names);
    bool foreign = !plan.Foreign.empty();
    std::vector<TClaimedSession> claimed;
    for (const TRecoveryFolderPlan::TSession& session : plan.Sessions) {
        if (session.Name == Session)
            continue;
        // A session that still runs holds its lock; one that is gone cannot, however it ended.
        auto lock = TSessionLock::TryAcquire(Joined(FolderName, RecoveryLockName(session.Name)));
        if (!lock)
            continue;
        TClaimedSession ended{std::move(lock), session, {}, {}};
        for (const std::string& text : session.Texts) {
            const std::string path = Joined(FolderName, text);
            std::optional<TRecoveredText> recovered;
            if (RecoveryFolder::IsRegularFile(path)) {
                try {
                    recovered = DecodeRecoveryRecord(FileSystem::ReadWholeFile(path));
                } catch (const EQuilletError&) {
                }
            }
            if (recovered) {
                ended.GoodTexts.push_back(text);
                ended.Texts.push_back(std::move(*recovered));
            } else {
                foreign = true;
            }
        }
        claimed.push_back(std::move(ended));
    }
    if (foreign)
        Problem("ErrRecoveryFiles", FolderName);

    bool anyText = false;
    for (const TClaimedSession& ended : claimed)
        anyText = anyText || !ended.Texts.empty();
    TModalResult answer = mrNo;
    if (anyText)
        answer = question.ExecuteMsg(Strings.Lookup(QStringLiteral("MsgRecover")));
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
                    TVkTab* tab = Documents.AddRecoveredText(text.FileName, text.Text);
                    recovered.push_back(tab);
                    // The old copy holds exactly this text: it becomes this session's copy by
                    // a rename, so there is no moment without one.
                    const auto& document = *static_cast<const TQuilletText*>(tab->Data());
                    TEntry& entry = EntryOf(document);
                    FileSystem::RenameFile(Joined(FolderName, ended.GoodTexts[index]),
                                           PathOf(entry));
                    entry.Dirty = false;
                    entry.Written = true;
                    entry.WrittenName = document.FileName;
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
                FileSystem::DeleteFile(Joined(FolderName, text));
        }
        for (const std::string& leftover : ended.Entries.Leftover)
            FileSystem::DeleteFile(Joined(FolderName, leftover));
        // Texts that could not be read or taken back stay where they are, and so does the lock
        // file that names their session.
        if (allGone)
            ended.Lock->RemoveFile();
    }
    if (failure)
        throw EQuilletError(*failure);
}
