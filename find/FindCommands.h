// TFindCommands: the main window's Find and Replace and Search Again commands, and the search
// buttons of the Find and Replace dialog working on the open texts.
#pragma once

#include "dialogs/NamedStrings.h"
#include "find/FindForm.h"
#include "find/RegexSearch.h"
#include "messenger/Messenger.h"

#include <QPointer>
#include <functional>
#include <memory>

class QWidget;
class TDocumentSet;
class TPlusMemo;
class TVkTabControl;

// The main window's parts that the commands use; all of them outlive the commands.
struct TFindCommandParts {
    TDocumentSet& Documents; // its DisplayReady rests the status handlers during bulk runs
    TPlusMemo& Memo;
    TVkTabControl& Tabs;
    QWidget* MainWindow; // owns the dialog; brought to the front for each prompt
};

class TFindCommands {
public:
    explicit TFindCommands(const TFindCommandParts& parts);
    // Writes the dialog's settings when FormDestroy has not; a failure then goes unreported.
    ~TFindCommands();
    TFindCommands(const TFindCommands&) = delete;
    TFindCommands& operator=(const TFindCommands&) = delete;

    // Ctrl+F: creates the dialog on first use, takes a short selection into the find box, shows it.
    void ItemFindReplaceClick();
    // F3: presses the button of the last successful find or replace, else acts as Ctrl+F.
    void ItemFindNextClick();
    // The dialog's part of the main window's destruction: writes QuilMINI.ini (may raise
    // EFileError "Unable to write to %s").
    void FormDestroy();

    // The dialog's handlers.
    void BtnFindClick(TFindButton sender);
    void BtnReplaceCurrentClick();
    void MsgReplaceAllButtonClick(TMessenger& messenger, TMessengerButton& button);

    // Null until the first Find and Replace.
    TFindForm* Form() const { return FindForm.data(); }

    TSomeStrings FindStrings{FindDialogStrings()};
    TMessenger MsgReplaceAll;
    TMessenger MsgPrompt;
    TMessenger MsgNotFound;
    TMessenger MsgRegexFault;

    // The main window's change handler (PlusMemoChange), run once after a bulk run.
    std::function<void()> OnStatusChange;
    // Called after each replacement of a Replace All without prompt: lets the progress window be
    // clicked, processing pending events at most every 15 ms.
    std::function<void()> ProcessMessages;
    // Called after each replacement that follows the prompt's All: the windows are repainted on
    // the same clock, but take no input, as no Abort is offered there.
    std::function<void()> PaintMessages;

private:
    class TEditorTarget;

    void FindOrReplaceNext(TFindButton sender, const TSearchTexts& texts, bool prompt);
    void ReplaceAll(const TSearchTexts& texts, bool prompt);
    void NotFound();
    // The two texts of a click in the shown text's reading; raises ERegexError for a pattern
    // that does not compile.
    TSearchTexts SearchTexts(const QString& shownFind, const QString& shownReplace) const;
    TSearchTexts SearchTexts(const QString& shownFind, const QString& shownReplace,
                             TCharSet charSet) const;
    void ShowRegexFault(const ERegexError& error);
    TPromptAnswer AskAboutOccurrence(const std::string& pattern);
    QString FindString(const char* key, std::initializer_list<std::string_view> args) const;

    TFindCommandParts Parts;
    std::unique_ptr<TEditorTarget> Target;
    // Owned here; also a child of the main window, so a pointer that notices its end.
    QPointer<TFindForm> FindForm;
    bool SettingsWritten = false;
};
