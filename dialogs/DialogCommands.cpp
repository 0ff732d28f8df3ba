// The Filters, Read Me and About commands.
#include "dialogs/DialogCommands.h"

#include "dialogs/About.h"
#include "dialogs/FilterEditor.h"
#include "dialogs/Readme.h"
#include "platform/CommandState.h"

namespace {

// Runs the three dialogs as commands on the main window's shared state. Each command holds a
// TTopMostPause until it returns, makes its dialog if the QPointer is null, and runs it modally;
// the dialog is then kept for the next time. Only the filter command writes a result back.
template <class TForm> TForm& MadeOnFirstUse(QPointer<TForm>& form, QWidget* owner) {
    if (!form)
        form = new TForm(owner);
    return *form;
}

} // namespace

TDialogCommands::TDialogCommands(const TDialogCommandParts& parts, TCommandState& state)
    : Parts(parts), State(state) {}

TDialogCommands::~TDialogCommands() {
    // A QPointer is null once the owner has deleted the dialog, and deleting null does nothing, so
    // neither order of destruction deletes twice.
    delete FilterEditorForm.data();
    delete ReadmeForm.data();
    delete AboutBox.data();
}

TFilterEditorForm* TDialogCommands::FilterEditor() const {
    return FilterEditorForm;
}

TReadmeForm* TDialogCommands::Readme() const {
    return ReadmeForm;
}

TAboutBox* TDialogCommands::About() const {
    return AboutBox;
}

void TDialogCommands::ItemFiltersClick() {
    TTopMostPause pause(State);
    TFilterEditorForm& editor = MadeOnFirstUse(FilterEditorForm, Parts.Owner);
    // Filled anew on each run, as the kept dialog may still hold the edits of a cancelled one.
    editor.SetFilter(State.Filter);
    if (!editor.Execute())
        return;
    State.Filter = editor.Filter();
    if (OnFilterChanged)
        OnFilterChanged();
}

void TDialogCommands::ItemReadMeClick() {
    TTopMostPause pause(State);
    MadeOnFirstUse(ReadmeForm, Parts.Owner).Execute();
}

void TDialogCommands::ItemAboutClick() {
    TTopMostPause pause(State);
    MadeOnFirstUse(AboutBox, Parts.Owner).Execute();
}
