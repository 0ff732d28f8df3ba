// Find, Find Next, Replace Current, Replace Next, Replace All and Search Again on the open texts.
#include "find/FindCommands.h"

#include "documents/DocumentSet.h"
#include "find/FindMessengers.h"
#include "platform/ErrorReport.h"
#include "platform/Errors.h"
#include "platform/PlusMemo.h"
#include "platform/StepClock.h"
#include "platform/TextImage.h"
#include "platform/Utf8.h"
#include "tabstrip/TabControl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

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
        // The range ends at the text's end; asking the length here as well would cost a second
        // call into the control on each step of a Replace All.
        return Parts.Memo.TextRange(start, std::numeric_limits<TMemoPosition>::max());
    }
    std::uint64_t TextVersion() const override { return Parts.Memo.ChangeCount(); }
    TMemoPosition SelStart() const override { return Parts.Memo.SelStart(); }
    TMemoPosition SelLength() const override { return Parts.Memo.SelLength(); }
    void SetSelection(TMemoPosition start, TMemoPosition length) override {
        Parts.Memo.SetSelection(start, length);
    }
    void SetSelText(std::string_view text) override { Parts.Memo.SetSelText(text); }
    void ReplaceEdits(std::span<const TTextEdit> edits, std::string_view inserted) override {
        TPlusMemo& memo = Parts.Memo;
        const TMemoPosition first = edits.front().Start;
        const TMemoPosition end = edits.back().Start + edits.back().Length;
        const std::string_view original = memo.TextRange(first, end);
        std::string replaced;
        std::size_t size = original.size();
        for (const TTextEdit& edit : edits)
            size += edit.Size;
        replaced.reserve(size);
        TMemoPosition kept = first;
        for (const TTextEdit& edit : edits) {
            replaced.append(original.substr(static_cast<std::size_t>(kept - first),
                                            static_cast<std::size_t>(edit.Start - kept)));
            replaced.append(inserted.substr(edit.From, edit.Size));
            kept = edit.Start + edit.Length;
        }
        memo.ReplaceRange(first, end, replaced);
        memo.SetSelection(first + static_cast<TMemoPosition>(replaced.size()), 0);
    }
    void ScrollInView() override { Parts.Memo.ScrollInView(); }
    TTextLook LookInto(int index, const TSearchTexts& texts) override {
        const std::optional<TCharSet> reading = Parts.Documents.ReadInactiveText(index, Image);
        if (!reading)
            return TTextLook::Unknown;
        const TSearchTexts* inReading = &texts;
        if (*reading != Parts.Memo.CharSet()) {
            inReading = TextsIn(*reading);
            if (!inReading)
                return TTextLook::Unknown;
        }
        const std::string_view text = inReading->Regex ? Image.ControlText() : Image.Lines();
        return FirstOccurrence(text, *inReading) ? TTextLook::Occurrence : TTextLook::NoOccurrence;
    }

    // Run after the search entered another text (the typed texts follow its reading).
    std::function<void()> TextEntered;
    // The typed texts in another reading, for looking into a text that is not shown; raises
    // ERegexError when the pattern does not compile there. Set for one click.
    std::function<TSearchTexts(TCharSet reading)> TextsInReading;
    // Forgets what the last click set.
    void EndClick() {
        TextEntered = nullptr;
        TextsInReading = nullptr;
        Readings.clear();
        Image.Release(); // a large text's room is not kept after the search
    }

    void BeginQuiet() {
        Quiet = true;
        Parts.Documents.SetDisplayReady(false);
    }
    void EndQuiet() {
        Quiet = false;
        Parts.Documents.SetDisplayReady(true);
    }

private:
    // The texts of the click in that reading, made once; null when they cannot be made.
    const TSearchTexts* TextsIn(TCharSet reading) {
        for (const auto& [charSet, texts] : Readings)
            if (charSet == reading)
                return texts ? &*texts : nullptr;
        std::optional<TSearchTexts> texts;
        try {
            if (TextsInReading)
                texts = TextsInReading(reading);
        } catch (const ERegexError&) {
            // Showing the text reports the pattern's fault, as it always did.
        }
        Readings.emplace_back(reading, std::move(texts));
        return Readings.back().second ? &*Readings.back().second : nullptr;
    }

    const TFindCommandParts& Parts;
    bool Quiet = false;
    TTextImage Image; // room for the texts looked into, kept from one to the next in a click
    std::vector<std::pair<TCharSet, std::optional<TSearchTexts>>> Readings;
};

namespace {

// Often enough for the Abort button to answer at once and the windows to stay painted; every
// replacement would be far more often than a click can come, and costs more than the
// replacement itself.
std::function<void()> ClockedEvents(QEventLoop::ProcessEventsFlags flags) {
    return [flags, clock = TStepClock(15)]() mutable {
        if (!clock.Due())
            return;
        QCoreApplication::processEvents(flags);
        clock.Restart();
    };
}

} // namespace

TFindCommands::TFindCommands(const TFindCommandParts& parts)
    : Parts(parts), Target(std::make_unique<TEditorTarget>(Parts)) {
    ConfigureFindMessenger(MsgNotFound, fmNotFound);
    ConfigureFindMessenger(MsgPrompt, fmPrompt);
    ConfigureFindMessenger(MsgReplaceAll, fmReplaceAll);
    ConfigureFindMessenger(MsgRegexFault, fmRegexFault);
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
        const std::int64_t characters = Parts.Memo.CharSet().Unicode()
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

TSearchTexts TFindCommands::SearchTexts(const QString& shownFind,
                                        const QString& shownReplace) const {
    return SearchTexts(shownFind, shownReplace, Parts.Memo.CharSet());
}

TSearchTexts TFindCommands::SearchTexts(const QString& shownFind, const QString& shownReplace,
                                        TCharSet charSet) const {
    const TFindForm& form = *FindForm;
    const std::string find = Utf8::BytesFromUnicode(shownFind, charSet);
    const std::string replace = Utf8::BytesFromUnicode(shownReplace, charSet);
    TSearchTexts texts;
    texts.Options =
        TSearchOptions{form.CaseSensitivity(), form.WholeWords(), Parts.Memo.Separators()};
    if (!form.RegularExpressions()) {
        texts.Pattern = UnescapeText(find);
        texts.Replacement = UnescapeText(replace);
        return texts;
    }
    texts.Regex = std::make_shared<TRegex>(find, replace, charSet, texts.Options);
    texts.Pattern = find;
    texts.Replacement = replace;
    return texts;
}

void TFindCommands::ShowRegexFault(const ERegexError& error) {
    TFindForm& form = *FindForm;
    form.Engine.State.Found = false;
    form.ShowFound();
    form.BtnReplaceCurrent->setEnabled(false);
    form.Engine.State.LastButton = TLastButton::None;
    MsgRegexFault.SetMsg(error.Fault() == TRegexFault::Invalid
                             ? FindString("RegexInvalid", {error.what()})
                             : FindString("RegexTooComplex", {}));
    MsgRegexFault.Execute();
}

void TFindCommands::BtnFindClick(TFindButton sender) {
    TFindForm& form = *FindForm;
    TSearchEngine& engine = form.Engine;
    const std::string typedFind = form.FindText();
    const std::string typedReplace = form.ReplaceText();
    const bool prompt = form.PromptOnReplace();
    form.AddToHistory(form.ComboFind, typedFind);
    if (!typedReplace.empty())
        form.AddToHistory(form.ComboReplace, typedReplace);
    // A search across the texts looks in each for the bytes its own reading gives the typed
    // characters.
    const QString shownFind = form.ComboFind->currentText();
    const QString shownReplace = form.ComboReplace->currentText();
    try {
        // A pattern that does not compile stops the click before anything changes.
        TSearchTexts texts = SearchTexts(shownFind, shownReplace);
        if (sender == TFindButton::Find || sender == TFindButton::ReplaceAll)
            engine.Start(*Target, form.Scope(), form.Origin());
        else
            engine.ResumeAfterEdits(*Target);
        MsgReplaceAll.SetMsg(FindString("ReplaceAll", {typedFind, typedReplace}));
        Target->TextEntered = [&] { texts = SearchTexts(shownFind, shownReplace); };
        Target->TextsInReading = [&](TCharSet reading) {
            return SearchTexts(shownFind, shownReplace, reading);
        };
        const struct TForget {
            TEditorTarget& Target;
            ~TForget() { Target.EndClick(); }
        } forget{*Target};
        if (sender == TFindButton::ReplaceAll)
            ReplaceAll(texts, prompt);
        else
            FindOrReplaceNext(sender, texts, prompt);
    } catch (const ERegexError& error) {
        ShowRegexFault(error);
    }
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
    form.BtnReplaceCurrent->setEnabled(!texts.Regex &&
                                       SameIgnoringAsciiCase(Parts.Memo.SelText(), texts.Pattern));
    form.raise();
    form.activateWindow();
    engine.State.LastButton = TLastButton::None;
}

void TFindCommands::BtnReplaceCurrentClick() {
    TFindForm& form = *FindForm;
    const std::string typed = form.ReplaceText();
    form.AddToHistory(form.ComboReplace, typed);
    if (!form.RegularExpressions()) {
        form.Engine.ReplaceCurrent(*Target, UnescapeText(typed));
        form.Engine.NoteText(*Target);
        return;
    }
    // The selection is replaced when it is, as a whole, an occurrence of the pattern; the
    // replacement's groups are then its groups.
    try {
        const TSearchTexts texts =
            SearchTexts(form.ComboFind->currentText(), form.ComboReplace->currentText());
        const TMemoPosition start = Parts.Memo.SelStart(), length = Parts.Memo.SelLength();
        const TMemoPosition first = std::min(start, start + length);
        const TMemoPosition from =
            std::max<TMemoPosition>(0, first - texts.Regex->ReadBehindBytes());
        const std::string_view text = Target->TextFrom(from);
        if (!texts.Regex->Find(text, first - from, first - from + std::abs(length),
                               TRegexAnchor::WholeRegion)) {
            form.BtnReplaceCurrent->setEnabled(false);
            return;
        }
        form.Engine.ReplaceCurrent(*Target, texts.Regex->Replacement());
    } catch (const ERegexError& error) {
        ShowRegexFault(error);
    }
    form.Engine.NoteText(*Target);
}

void TFindCommands::MsgReplaceAllButtonClick(TMessenger&, TMessengerButton& button) {
    if (button.Kind() == bkAbort && FindForm)
        FindForm->Engine.State.Aborted = true;
}
