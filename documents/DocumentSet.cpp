// Opening, creating, discarding and switching texts.
#include "documents/DocumentSet.h"

#include "dialogs/NamedStrings.h"
#include "documents/RecoveryRules.h"
#include "platform/ErrorReport.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PlusMemo.h"
#include "platform/TempFiles.h"
#include "platform/TextImage.h"
#include "tabstrip/TabControl.h"

#include <map>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>

TDocumentSet::TDocumentSet(TVkTabControl& tabs, TPlusMemo& memo, const TSomeStrings& strings)
    : Tabs(tabs), Memo(memo), Strings(strings) {
    Tabs.OnChanging = [this](TVkTabControl* sender, int newTab, bool& allowChange) {
        TabsChanging(sender, newTab, allowChange);
    };
    Tabs.OnChange = [this](TVkTabControl* sender, int oldTab) { TabsChange(sender, oldTab); };
}

TDocumentSet::~TDocumentSet() {
    FreeAll();
    Tabs.OnChanging = nullptr;
    Tabs.OnChange = nullptr;
}

TQuilletText* TDocumentSet::DocumentOf(int index) const {
    return Tabs.Items(index)->Data();
}

bool TDocumentSet::ActiveTextModified() const {
    return Memo.Modified() || (Current && Current->Modified);
}

std::vector<TQuilletText*> TDocumentSet::AllDocuments() const {
    std::vector<TQuilletText*> documents;
    for (int index = 0; index < Tabs.Count(); ++index)
        documents.push_back(DocumentOf(index));
    return documents;
}

void TDocumentSet::ActivateText(TVkTab& tab) {
    Tabs.ChangeTab(tab.Index());
}

bool TDocumentSet::TextModified(const TQuilletText& document) const {
    return &document == Current ? ActiveTextModified() : document.Modified;
}

TCharSet TDocumentSet::CurrentCharSet() const {
    return Memo.CharSet();
}

void TDocumentSet::SetCurrentCharSet(TCharSet charSet) {
    if (!Current)
        return;
    Current->CharSet = charSet;
    Memo.SetCharSet(charSet);
}

TVkTab* TDocumentSet::AddTab(std::unique_ptr<TQuilletText> document, const QString& caption,
                             const QString& hint) {
    auto* tab = new TVkTab(&Tabs);
    tab->SetCaption(caption);
    tab->SetHint(hint);
    tab->SetData(document.get());
    document->Modified.CountIn(&ModifiedDocuments);
    Documents.emplace(document.get(), std::move(document));
    return tab;
}

void TDocumentSet::ShowFileNameOnTab(TVkTab& tab, const std::string& fileName) {
    tab.SetCaption(DisplayFileName(ExtractFileName(fileName)));
    tab.SetHint(DisplayFileName(fileName), THintForm::Whole);
}

std::optional<TCharSet> TDocumentSet::ReadInactiveText(int index, TTextImage& image) const {
    const TQuilletText* document = DocumentOf(index);
    if (!document || document == Current || !document->CharSet)
        return std::nullopt;
    try {
        return ReadInactiveDocument(document, image);
    } catch (const std::bad_alloc&) {
        image.Release();
        return std::nullopt;
    }
}

std::optional<TCharSet> TDocumentSet::ReadInactiveDocument(const TQuilletText* document,
                                                           TTextImage& image) const {
    if (!document->InTemp) {
        try {
            image.Read(document->FileName, TTextFileForm::File);
        } catch (const EFileError&) {
            return std::nullopt; // entering it reports that
        }
        return document->CharSet;
    }
    // A copy this editor did not write (or cannot tell it wrote) is no safe stand-in for it.
    const std::optional<TFileStamp>& written = document->WrittenTempStamp();
    if (!written)
        return std::nullopt;
    const auto tempError = [&] {
        return ETempFileError(
            Strings.Lookup(QStringLiteral("ErrTemp"))
                .replace(QStringLiteral("%s"), DisplayFileName(document->TempFileName))
                .toLocal8Bit()
                .toStdString());
    };
    try {
        image.Read(document->TempFileName, TTextFileForm::OwnCopy);
    } catch (const EFileError&) {
        throw tempError();
    }
    if (image.Identity() != *written)
        throw tempError();
    return document->CharSet;
}

void TDocumentSet::ReportChangeWhileLoading(const std::string& fileName) {
    if (Memo.LastLoadSizes().ChangedWhileRead() && OnError)
        OnError(Strings.Lookup(QStringLiteral("ChangedWhileRead"))
                    .replace(QStringLiteral("%s"), DisplayFileName(fileName)));
}

TVkTab* TDocumentSet::NewUntitledText() {
    auto document = std::make_unique<TQuilletText>(Settings.DefaultFont);
    document->InTemp = true;
    const QString untitled = Strings.Lookup(QStringLiteral("Untitled"));
    return AddTab(std::move(document), untitled, untitled);
}

int TDocumentSet::IndexOfOpenFile(const std::string& name) const {
    for (int index = 0; index < Tabs.Count(); ++index) {
        const std::string& open = DocumentOf(index)->FileName;
        if (!open.empty() && FileSystem::SameFile(open, name))
            return index;
    }
    return -1;
}

// The open files by name and by identity, looked up once for a batch of names: opening N
// names then costs N look-ups, not N times the open texts.
struct TDocumentSet::TOpenFiles {
    // The device and inode: what makes two names one file.
    using TKey = std::optional<std::pair<std::uint64_t, std::uint64_t>>;
    static TKey KeyOf(const std::string& name) {
        const std::optional<TFileIdentity> identity = FileSystem::IdentityOf(name);
        return identity ? TKey(std::pair(identity->Device, identity->Inode)) : std::nullopt;
    }

    std::unordered_map<std::string, TVkTab*> Names;
    std::map<std::pair<std::uint64_t, std::uint64_t>, TVkTab*> Identities;

    void Add(const std::string& name, const TKey& identity, TVkTab* tab) {
        Names.emplace(name, tab);
        if (identity)
            Identities.emplace(*identity, tab);
    }
    void Remove(const TVkTab* tab) {
        std::erase_if(Names, [tab](const auto& entry) { return entry.second == tab; });
        std::erase_if(Identities, [tab](const auto& entry) { return entry.second == tab; });
    }
    int IndexOf(const std::string& name, const TKey& identity) const {
        if (const auto found = Names.find(name); found != Names.end())
            return found->second->Index();
        if (const auto found = identity ? Identities.find(*identity) : Identities.end();
            found != Identities.end())
            return found->second->Index();
        return -1;
    }
};

TDocumentSet::TOpenFiles TDocumentSet::OpenFilesNow() const {
    TOpenFiles open;
    for (int index = 0; index < Tabs.Count(); ++index)
        if (const std::string& name = DocumentOf(index)->FileName; !name.empty())
            open.Add(name, TOpenFiles::KeyOf(name), Tabs.Items(index));
    return open;
}

void TDocumentSet::OpenFiles(const std::vector<std::string>& names) {
    TOpenFiles open = OpenFilesNow();
    const TVkTabUpdateScope batch(Tabs);
    for (const std::string& name : names)
        ErrorReport::Run([this, &name, &open] { OpenFile(name, &open); });
}

void TDocumentSet::OpenFile(const std::string& name) {
    OpenFile(name, nullptr);
}

void TDocumentSet::PlaceFiles(const std::vector<std::string>& names) {
    TOpenFiles open = OpenFilesNow();
    const TVkTabUpdateScope batch(Tabs);
    for (const std::string& name : names) {
        // The same choices as OpenFile's. A name that fails here gets no tab; its open tells why.
        if (FileSystem::IsFolder(name))
            continue;
        const bool exists = FileSystem::Exists(name);
        const TOpenFiles::TKey identity = exists ? TOpenFiles::KeyOf(name) : std::nullopt;
        if (exists && open.IndexOf(name, identity) >= 0)
            continue;
        try {
            TVkTab* tab = AddFileTab(name, exists);
            open.Add(name, identity, tab);
            Placed.emplace_back(name, tab);
        } catch (const EQuilletError&) {
        }
    }
}

TVkTab* TDocumentSet::AddFileTab(const std::string& name, bool exists) {
    auto document = std::make_unique<TQuilletText>(Settings.DefaultFont);
    document->FileName = name;
    document->InTemp = !exists;
    TVkTab* tab = AddTab(std::move(document), QString(), QString());
    ShowFileNameOnTab(*tab, name);
    return tab;
}

TVkTab* TDocumentSet::TakePlacedTab(const std::string& name) {
    if (Placed.empty() || Placed.front().first != name)
        return nullptr;
    TVkTab* tab = Placed.front().second;
    Placed.pop_front();
    return tab;
}

void TDocumentSet::OpenFile(const std::string& name, TOpenFiles* open) {
    // A folder is no text: it gets no tab that could only ever show an error.
    if (FileSystem::IsFolder(name))
        throw EFileError::CannotOpen(name);
    const bool exists = FileSystem::Exists(name);
    TVkTab* made = TakePlacedTab(name); // a tab for a file that is read now
    int index = -1;
    if (made) {
        // The file may have come or gone since its tab was placed.
        made->Data()->InTemp = !exists;
        index = made->Index();
    } else {
        const TOpenFiles::TKey identity = exists && open ? TOpenFiles::KeyOf(name) : std::nullopt;
        index = !exists ? -1 : open ? open->IndexOf(name, identity) : IndexOfOpenFile(name);
        if (index < 0) {
            made = AddFileTab(name, exists);
            index = made->Index();
            if (open)
                open->Add(name, identity, made);
        }
    }
    if (!exists)
        made = nullptr;
    SwitchRefused = false;
    Stopped = nullptr;
    Tabs.ChangeTab(index);
    if (SwitchRefused)
        return; // the new tab stays, inactive; nothing else changes
    if (made && Stopped == made->Data()) {
        // Stopped while it loaded: the text is not opened; the one before is active again.
        if (Tabs.ActiveTab() == made)
            Tabs.SetActiveIndex(-1);
        if (open)
            open->Remove(made);
        FreeTab(made);
        throw EAbort();
    }
    Current = Tabs.ActiveData();
    if (Current && OnFileOpened)
        OnFileOpened(Current->FileName);
}

void TDocumentSet::OpenInPlaceOfEmptyText(const std::vector<std::string>& names) {
    DiscardEmptyText();
    OpenFiles(names);
    // When none of them could be opened, an empty text takes the discarded one's place.
    if (!Tabs.ActiveTab())
        Tabs.ChangeTab(NewUntitledText()->Index());
}

void TDocumentSet::DiscardEmptyText() {
    if (Memo.CharCount() != 0)
        return;
    TVkTab* active = Tabs.ActiveTab();
    Tabs.SetActiveIndex(-1);
    Current = nullptr;
    if (active)
        FreeTab(active);
}

TVkTab* TDocumentSet::AddRecoveredText(const std::string& fileName, std::string_view text,
                                       const TFileFacts& facts) {
    const int open = fileName.empty() ? -1 : IndexOfOpenFile(fileName);
    TVkTab* tab = open >= 0 ? Tabs.Items(open) : nullptr;
    if (tab) {
        FileSystem::WriteWholeFile(DocumentOf(open)->TempFileName, text, PrivateCopy);
        DocumentOf(open)->RememberTempStamp();
    } else {
        // No tab until the text is in its temporary file: a failure leaves no empty text behind.
        auto document = std::make_unique<TQuilletText>(Settings.DefaultFont);
        document->FileName = fileName;
        FileSystem::WriteWholeFile(document->TempFileName, text, PrivateCopy);
        document->RememberTempStamp();
        const QString untitled = Strings.Lookup(QStringLiteral("Untitled"));
        tab = AddTab(std::move(document), untitled, untitled);
        if (!fileName.empty())
            ShowFileNameOnTab(*tab, fileName);
    }
    TQuilletText* document = tab->Data();
    Kept.Drop(*document); // its text is the recovered one now
    // The recovered text's changes were made to the file as the lost text last loaded or saved
    // it: a change since then is another program's, and Save asks before it replaces it. A
    // copy that did not keep the stamp can only be measured against the file as it is now.
    if (facts.StampKnown)
        document->RememberStamp(facts.Stamp);
    else
        document->RememberStamp();
    document->TakeUnnoticedChange(); // told in the recovery question
    document->FileLineEnds = facts.LineEnds;
    document->CharSet = facts.CharSet;
    document->InTemp = true;
    document->Modified = true;
    document->SelStart = 0;
    document->SelLength = 0;
    if (document == Current) {
        // The edit control still shows the file's text: entering the tab again must load the
        // recovered one, without a leave step that would store the old one over it.
        Tabs.SetActiveIndex(-1);
        Current = nullptr;
    }
    return tab;
}

void TDocumentSet::FreeTab(TVkTab* tab) {
    const auto owned = Documents.find(tab->Data());
    if (OnDocumentFreed)
        OnDocumentFreed(*owned->second);
    if (Current == owned->first)
        Current = nullptr;
    Kept.Drop(*owned->first);
    owned->second->Modified.CountIn(nullptr);
    std::erase_if(Placed, [tab](const auto& placed) { return placed.second == tab; });
    Documents.erase(owned);
    delete tab;
}

void TDocumentSet::FreeAll(TTempFileRemoval removal) {
    if (removal == TTempFileRemoval::AfterExit) {
        std::vector<std::string> names;
        for (TQuilletText* document : AllDocuments())
            for (std::string& name : document->ReleaseTempFiles())
                names.push_back(std::move(name));
        TempFiles::RemoveAfterExit(names);
    }
    const TVkTabUpdateScope batch(Tabs);
    while (Tabs.Count() > 0)
        FreeTab(Tabs.Items(0));
}

void TDocumentSet::TabsChanging(TVkTabControl*, int newTab, bool& allowChange) {
    allowChange = true;
    if (!Tabs.ActiveTab() || !Current)
        return;
    bool copyWritten = false;
    if (Memo.Modified()) {
        try {
            Memo.SaveCopy(Current->TempFileName, Current->SpareForCopy(Memo.CharCount()));
            Current->RememberTempStamp();
            Current->InTemp = true;
            Current->Modified = true;
            copyWritten = true;
        } catch (const EQuilletError&) {
            ReportCopyFailure();
            allowChange = false;
            SwitchRefused = true;
        }
    } else if (!Current->InTemp && Current != Unloaded &&
               (Memo.CharCount() < SmallTextLimit || IsOnRemovableMedia(Current->FileName))) {
        try {
            // Nothing reads the copy before it is complete (InTemp is set after the write), so
            // it is written in place: thousands of texts opened at once cost no new file each.
            Memo.SaveCopyInPlace(Current->TempFileName);
            Current->RememberTempStamp();
            Current->InTemp = true;
            copyWritten = true;
        } catch (const EQuilletError&) {
            // Silent: the text will be read from its file again.
        }
    }
    if (copyWritten)
        ShownCopy = {Current->TempFileName, Current->WrittenTempStamp()};
    if (Current != Unloaded) {
        Current->SelStart = Memo.SelStart();
        Current->SelLength = Memo.SelLength();
        // Only a real switch keeps the text: printing and saving run this step for the text that
        // stays in the control.
        if (allowChange && newTab != Tabs.ActiveIndex())
            KeepLeftText();
    }
    Previous = Current;
}

void TDocumentSet::KeepLeftText() {
    TKeptSource source;
    if (!Current->InTemp)
        source = {Current->FileName, Current->LoadedStamp()};
    else if (ShownCopy.Path == Current->TempFileName)
        source = ShownCopy;
    Kept.Keep(*Current, {Memo.KeepDocument(), std::move(source)});
}

void TDocumentSet::TabsChange(TVkTabControl*, int) {
    EnterActiveText();
}

void TDocumentSet::EnterActiveText() {
    Ready = false;
    Current = Tabs.ActiveData();
    if (!Current) {
        Memo.Clear();
        Ready = true;
        return;
    }
    Unloaded = nullptr;
    Memo.Clear();
    Memo.SetFont(Settings.Fonts[Current->FontIndex == 1 ? 1 : 0]);
    Memo.SetTabStops(Settings.TabSize);
    const bool fromFile = !Current->InTemp;
    const std::string& source = fromFile ? Current->FileName : Current->TempFileName;
    // Taken before the load, so that a change made while it reads still counts as one.
    const std::optional<TFileStamp> stamp = StampOf(source);
    ShownCopy = {fromFile ? std::string() : source, stamp};
    std::optional<TKeptDocuments::TEntry> kept = Kept.Take(*Current);
    TKeptUse use =
        kept ? KeptUseOf(kept->Source, source, stamp,
                         fromFile ? std::optional<TFileStamp>() : Current->WrittenTempStamp())
             : TKeptUse::Load;
    if (fromFile && use != TKeptUse::Load && Current->LoadedStamp() != kept->Source.Stamp)
        use = TKeptUse::Load; // the file was saved or read again since
    if (use == TKeptUse::Load)
        kept.reset(); // gone before the load, so that the text is not held twice
    bool loadedFromFile = false;
    bool copyLost = false;
    try {
        if (use != TKeptUse::Load) {
            Memo.RestoreDocument(kept->Document);
            if (use == TKeptUse::ShowAndCopy)
                copyLost = !RewriteShownCopy();
        } else if (fromFile) {
            Current->FileLineEnds = Memo.LoadFromFile(Current->FileName);
            Current->RememberStamp(stamp);
            loadedFromFile = true;
        } else {
            Memo.LoadCopy(Current->TempFileName, Current->CharSet);
        }
        // The reading the bytes suggested at the first load; the text's own from then on.
        if (Current->CharSet)
            Memo.SetCharSet(*Current->CharSet);
        else
            Current->CharSet = Memo.CharSet();
        Memo.SetSelection(Current->SelStart, Current->SelLength);
        Memo.ScrollInView();
    } catch (const EAbort&) {
        // Stopped by the user: the text is not entered, and the one before comes back (unless
        // that one's load is the one stopped). The text keeps what it had: its temporary file,
        // its modified flag, its stamp.
        Unloaded = Current;
        Stopped = Current;
        Memo.SetModified(false);
        Ready = true;
        TQuilletText* back = GoingBack ? nullptr : Previous;
        for (int index = 0; back && index < Tabs.Count(); ++index) {
            if (DocumentOf(index) == back) {
                GoingBack = true;
                Tabs.ChangeTab(index);
                GoingBack = false;
                return;
            }
        }
        Memo.SetHint(QString());
        if (OnTextEntered)
            OnTextEntered();
        return;
    } catch (const std::exception& error) {
        // The tab stays active with an empty text, so that it can be closed, refreshed once its
        // file is back, or saved anew; going back to the previous tab would make it unreachable.
        // An empty text shown is no unsaved work: nothing may save it over the file, and what
        // is typed into it asks before it replaces the file.
        Current->Modified = false;
        if (fromFile)
            Current->RememberFailedLoad(stamp);
        ErrorReport::Show(error);
    }
    // A text whose only copy is the one shown stays modified, so that leaving it tries again.
    Memo.SetModified(copyLost);
    Ready = true;
    if (loadedFromFile)
        ReportChangeWhileLoading(Current->FileName);
    Memo.SetHint(Current->FileName.empty() ? Strings.Lookup(QStringLiteral("Untitled"))
                                           : DisplayFileName(Current->FileName));
    if (OnTextEntered)
        OnTextEntered();
}

bool TDocumentSet::RewriteShownCopy() {
    try {
        Memo.SaveCopy(Current->TempFileName, Current->SpareForCopy(Memo.CharCount()));
        Current->RememberTempStamp();
        ShownCopy.Stamp = Current->WrittenTempStamp();
        return true;
    } catch (const EQuilletError&) {
        ShownCopy.Stamp.reset();
        ReportCopyFailure();
        return false;
    }
}

void TDocumentSet::ReportCopyFailure() {
    if (OnError)
        OnError(Strings.Lookup(QStringLiteral("ErrTemp"))
                    .replace(QStringLiteral("%s"), DisplayFileName(Current->TempFileName)));
}

void TDocumentSet::ItemNewClick() {
    if (Memo.CharCount() == 0 && Tabs.ActiveTab() &&
        Tabs.ActiveTab()->Caption() == Strings.Lookup(QStringLiteral("Untitled")))
        return;
    Tabs.ChangeTab(NewUntitledText()->Index());
}

void TDocumentSet::ItemNextClick() {
    if (Tabs.Count() == 0)
        return;
    Tabs.ChangeTab(Tabs.ActiveIndex() < Tabs.Count() - 1 ? Tabs.ActiveIndex() + 1 : 0);
}

void TDocumentSet::ItemPrevClick() {
    if (Tabs.Count() == 0)
        return;
    Tabs.ChangeTab(Tabs.ActiveIndex() > 0 ? Tabs.ActiveIndex() - 1 : Tabs.Count() - 1);
}
