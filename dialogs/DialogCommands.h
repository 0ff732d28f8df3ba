// TDialogCommands: the Filters, Read Me and About commands, with their dialogs made on first use.
#pragma once

#include "platform/CommandState.h"

#include <QPointer>
#include <functional>
#include <string>

class QWidget;
class TAboutBox;
class TFilterEditorForm;
class TReadmeForm;

// The main window's parts that the commands use; all of them outlive the commands.
struct TDialogCommandParts {
    QWidget* Owner; // the dialogs' parent window; may be null
};

class TDialogCommands {
public:
    // The state is the main window's: its TopMostAllowed is cleared while a dialog is up, its
    // Filter is the list the filter editor changes.
    TDialogCommands(const TDialogCommandParts& parts, TCommandState& state);
    ~TDialogCommands();
    TDialogCommands(const TDialogCommands&) = delete;
    TDialogCommands& operator=(const TDialogCommands&) = delete;

    // Edits the filter list; after OK, the state's Filter holds the new list and OnFilterChanged
    // runs.
    void ItemFiltersClick();
    void ItemReadMeClick();
    void ItemAboutClick();

    // Runs after OK in the filter editor: the new Filter goes to the file dialogs and settings.
    std::function<void()> OnFilterChanged;

    // The dialogs once made; null before their first use.
    TFilterEditorForm* FilterEditor() const;
    TReadmeForm* Readme() const;
    TAboutBox* About() const;

private:
    TDialogCommandParts Parts;
    TCommandState& State;
    // Children of the owner when it has one, so whichever of the two goes first takes them.
    QPointer<TFilterEditorForm> FilterEditorForm;
    QPointer<TReadmeForm> ReadmeForm;
    QPointer<TAboutBox> AboutBox;
};
