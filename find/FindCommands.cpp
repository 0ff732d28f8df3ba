// Find, Find Next, Replace Current, Replace Next, Replace All and Search Again on the open texts.
#include "find/FindCommands.h"

#include "documents/DocumentSet.h"
#include "find/FindMessengers.h"
#include "platform/ErrorReport.h"
#include "platform/Errors.h"
#include "platform/LineEnds.h"
#include "platform/PlusMemo.h"
#include "platform/Utf8.h"
#include "tabstrip/VkTab.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>

// The engine's view of the editor: the strip's tabs, the shared edit control, and the quiet
// mode that keeps the status handlers resting across switches.
class TFindCommands::TEditorTarget : public TSearchTarget {
public:
    explicit TEditorTarget(const TFindCommandParts& parts) : Parts(parts) {}

    int Count() const override { return Parts.Tabs.Count(); }
    int ActiveIndex() const override { return Parts.Tabs.ActiveIndex(); }
    void ChangeTab(int index) override {
        Parts.Tabs.ChangeTab(index);
        // Entering a text makes the display ready again; a bulk run keeps it resting.
        if (Quiet)
            Parts.Documents.SetDisplayReady(false);
        if (TextEntered)
            TextEntered();
    }
    TMemoPosition TextLength() const override { return Parts.Memo.CharCount(); }
    std::string_view TextFrom(TMemoPosition start) const override {
        return Parts.Memo.TextRange(start, Parts.Memo.CharCount());
    }
    std::uint64_t TextVersion() const override { return Parts.Memo.ChangeCount(); }
    TMemoPosition SelStart() const override { return Parts.Memo.SelStart(); }
    TMemoPosition SelLength() const override { return Parts.Memo.SelLength(); }
    void SetSelection(TMemoPosition start, TMemoPosition length) override {
        Parts.Memo.SetSelection(start, length);
    }
    void SetSelText(std::string_view text) override { Parts.Memo.SetSelText(text); }
    void ReplaceOccurrences(std::span<const TMemoPosition> starts, TMemoPosition length,
                            std::string_view replacement) override {
        TPlusMemo& memo = Parts.Memo;
        // Each replacement goes in with CR LF line breaks, as SetSelText would put it.
        const std::string inserted = NormalizeLineEnds(replacement);
        const TMemoPosition first = starts.front();
        const TMemoPosition end = starts.back() + length;
        const std::string_view original = memo.TextRange(first, end);
        std::string replaced;
        replaced.reserve(original.size() + starts.size() * inserted.size());
        TMemoPosition kept = first;
        for (const TMemoPosition start : starts) {
            replaced.append(original.substr(static_cast<std::size_t>(kept - first),
                                            static_cast<std::size_t>(start - kept)));
            replaced.append(inserted);
            kept = start + length;
        }
        memo.ReplaceRange(first, end, replaced);
        memo.SetSelection(first + static_cast<TMemoPosition>(replaced.size()), 0);
    }
    void ScrollInView() override { Parts.Memo.ScrollInView(); }

    // Run after the search entered another text (the typed texts follow its reading).
    std::function<void()> TextEntered;

    void BeginQuiet() {
        Quiet = true;
        Parts.Documents.SetDisplayReady(false);
    }
    void EndQuiet() {
        Quiet = false;
        Parts.Documents.SetDisplayReady(true);
    }

private:
    const TFindCommandParts& Parts;
    bool Quiet = false;
};

namespace {

// Often enough for the Abort button to answer at once and the windows to stay painted; every
// replacement would be far more often than a click can come, and costs more than the
// replacement itself.
std::function<void()> ClockedEvents(QEventLoop::ProcessEventsFlags flags) {
    return [flags, clock = QElapsedTimer()]() mutable {
        if (clock.isValid() && !clock.hasExpired(15))
            return;
        QCoreApplication::processEvents(flags);
        clock.start();
    };
}

} // namespace

TFindCommands::TFindCommands(const TFindCommandParts& parts)
    : Parts(parts), Target(std::make_unique<TEditorTarget>(Parts)) {
    ConfigureFindMessenger(MsgNotFound, fmNotFound);
    ConfigureFindMessenger(MsgPrompt, fmPrompt);
    ConfigureFindMessenger(MsgReplaceAll, fmReplaceAll);
    MsgReplaceAll.OnButtonClick = [this](TMessenger& messenger, TMessengerButton& button) {
        MsgReplaceAllButtonClick(messenger, button);
    };
    ProcessMessages = ClockedEvents(QEventLoop::AllEvents);
    PaintMessages = ClockedEvents(QEventLoop::ExcludeUserInputEvents);
}

TFindCommands::~TFindCommands() {
    if (FindForm && !SettingsWritten) {
        try {
            SaveFindSettings(FindForm->CurrentSettings());
        } catch (const std::exception&) {
            // Too late for a message: the windows are going away.
        }
    }
    delete FindForm.data();
}

void TFindCommands::FormDestroy() {
    if (!FindForm || SettingsWritten)
        return;
    SettingsWritten = true;
    SaveFindSettings(FindForm->CurrentSettings());
}

void TFindCommands::ItemFindReplaceClick() {
    if (!FindForm) {
        FindForm = new TFindForm(Parts.Memo, LoadFindSettings(), Parts.MainWindow);
        FindForm->OnFindClick = [this](TFindButton sender) {
            ErrorReport::Run([&] { BtnFindClick(sender); });
        };
        FindForm->OnReplaceCurrentClick = [this] {
            ErrorReport::Run([&] { BtnReplaceCurrentClick(); });
        };
    }
    // A selection of 1 to 32 characters (a UTF-8 character takes up to four bytes).
    const TMemoPosition bytes = std::abs(Parts.Memo.SelLength());
    if (bytes >= 1 && bytes <= 4 * 32) {
        const std::string selected = Parts.Memo.SelText();
        const std::int64_t characters = Parts.Memo.CharSet() == TCharSet::Utf8
                                            ? Utf8::CountCharacters(selected)
                                            : static_cast<std::int64_t>(selected.size());
        if (characters <= 32)
            FindForm->SetFindText(EscapeText(selected));
    }
    FindForm->ShowDialog();
}

void TFindCommands::ItemFindNextClick() {
    if (!FindForm || FindForm->Engine.State.LastButton == TLastButton::None) {
        ItemFindReplaceClick();
        return;
    }
    BtnFindClick(FindForm->Engine.State.LastButton == TLastButton::FindNext
                     ? TFindButton::FindNext
                     : TFindButton::ReplaceNext);
}

QString TFindCommands::FindString(const char* key,
                                  std::initializer_list<std::string_view> args) const {
    // The arguments are bytes of the text being searched.
    const TCharSet charSet = Parts.Memo.CharSet();
    const std::string pattern =
        Utf8::BytesFromUnicode(FindStrings.Lookup(QString::fromLatin1(key)), charSet);
    return Utf8::UnicodeFromBytes(FormatPercentS(pattern, args), charSet);
}

void TFindCommands::BtnFindClick(TFindButton sender) {
    TFindForm& form = *FindForm;
    TSearchEngine& engine = form.Engine;
    if (sender == TFindButton::Find || sender == TFindButton::ReplaceAll)
        engine.Start(*Target, form.Scope(), form.Origin());
    else
        engine.ResumeAfterEdits(*Target);
    const std::string typedFind = form.FindText();
    const std::string typedReplace = form.ReplaceText();
    const bool prompt = form.PromptOnReplace();
    form.AddToHistory(form.ComboFind, typedFind);
    if (!typedReplace.empty())
        form.AddToHistory(form.ComboReplace, typedReplace);
    MsgReplaceAll.SetMsg(FindString("ReplaceAll", {typedFind, typedReplace}));
    TSearchTexts texts{
        UnescapeText(typedFind), UnescapeText(typedReplace),
        TSearchOptions{form.CaseSensitivity(), form.WholeWords(), Parts.Memo.Separators()}};
    // A search across the texts looks in each for the bytes its own reading gives the typed
    // characters.
    const QString shownFind = form.ComboFind->currentText();
    const QString shownReplace = form.ComboReplace->currentText();
    Target->TextEntered = [&] {
        const TCharSet charSet = Parts.Memo.CharSet();
        texts.Pattern = UnescapeText(Utf8::BytesFromUnicode(shownFind, charSet));
        texts.Replacement = UnescapeText(Utf8::BytesFromUnicode(shownReplace, charSet));
    };
    const struct TForget {
        TEditorTarget& Target;
        ~TForget() { Target.TextEntered = nullptr; }
    } forget{*Target};
    if (sender == TFindButton::ReplaceAll)
        ReplaceAll(texts, prompt);
    else
        FindOrReplaceNext(sender, texts, prompt);
    engine.NoteText(*Target);
}

void TFindCommands::NotFound() {
    TFindForm& form = *FindForm;
    form.BtnReplaceCurrent->setEnabled(false);
    form.Engine.State.LastButton = TLastButton::None;
    MsgNotFound.Execute();
}

TPromptAnswer TFindCommands::AskAboutOccurrence(const std::string& pattern) {
    if (Parts.MainWindow) {
        Parts.MainWindow->raise();
        Parts.MainWindow->activateWindow();
    }
    MsgPrompt.SetMsg(FindString("ReplacePrompt", {pattern}));
    switch (MsgPrompt.Execute()) {
    case mrYes:
        return TPromptAnswer::Yes;
    case mrAll:
        return TPromptAnswer::All;
    case mrCancel: // Stop, or the window closed by its title bar
        return TPromptAnswer::Stop;
    default: // No, also Escape
        return TPromptAnswer::No;
    }
}

void TFindCommands::FindOrReplaceNext(TFindButton sender, const TSearchTexts& texts, bool prompt) {
    TFindForm& form = *FindForm;
    TSearchEngine& engine = form.Engine;
    const bool found = engine.DoFind(*Target, texts);
    form.ShowFound();
    if (!found) {
        NotFound();
        return;
    }
    engine.SelectFound(*Target, texts);
    Target->ScrollInView();
    if (sender != TFindButton::ReplaceNext) {
        form.BtnReplaceCurrent->setEnabled(true);
        engine.State.LastButton = TLastButton::FindNext;
        return;
    }
    form.BtnReplaceCurrent->setEnabled(false);
    bool replace = true;
    if (prompt) {
        MsgPrompt.Button3().SetVisible(false);
        MsgPrompt.Button4().SetVisible(false);
        replace = AskAboutOccurrence(texts.Pattern) == TPromptAnswer::Yes;
        MsgPrompt.Button3().SetVisible(true);
        MsgPrompt.Button4().SetVisible(true);
    }
    if (replace)
        engine.ReplaceFound(*Target, texts);
    else
        form.BtnReplaceCurrent->setEnabled(true); // still selected, can be replaced by hand
    engine.State.LastButton = TLastButton::ReplaceNext;
}

void TFindCommands::ReplaceAll(const TSearchTexts& texts, bool prompt) {
    TFindForm& form = *FindForm;
    TSearchEngine& engine = form.Engine;
    TReplaceAllHooks hooks;
    hooks.Ask = [&] { return AskAboutOccurrence(texts.Pattern); };
    hooks.BeginQuiet = [&] {
        Target->BeginQuiet();
        Parts.Memo.BeginUpdate();
    };
    hooks.EndQuiet = [&] {
        Parts.Memo.EndUpdate();
        Target->EndQuiet();
        if (OnStatusChange)
            OnStatusChange();
    };
    hooks.BeginProgress = [&] { MsgReplaceAll.Show(); };
    hooks.EndProgress = [&] { MsgReplaceAll.Hide(); };
    hooks.ProcessMessages = [&] {
        if (ProcessMessages)
            ProcessMessages();
    };
    hooks.PaintMessages = [&] {
        if (PaintMessages)
            PaintMessages();
    };
    const TReplaceAllResult result =
        engine.ReplaceAll(*Target, texts, prompt ? TPromptMode::Ask : TPromptMode::NoPrompt, hooks);
    form.ShowFound();
    if (!result.FoundAny) {
        NotFound();
        return;
    }
    form.BtnReplaceCurrent->setEnabled(SameIgnoringAsciiCase(Parts.Memo.SelText(), texts.Pattern));
    form.raise();
    form.activateWindow();
    engine.State.LastButton = TLastButton::None;
}

void TFindCommands::BtnReplaceCurrentClick() {
    TFindForm& form = *FindForm;
    const std::string typed = form.ReplaceText();
    form.AddToHistory(form.ComboReplace, typed);
    form.Engine.ReplaceCurrent(*Target, UnescapeText(typed));
    form.Engine.NoteText(*Target);
}

void TFindCommands::MsgReplaceAllButtonClick(TMessenger&, TMessengerButton& button) {
    if (button.Kind() == bkAbort && FindForm)
        FindForm->Engine.State.Aborted = true;
}
