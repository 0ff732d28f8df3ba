// The Filters, Read Me and About commands.
#include "dialogs/DialogCommands.h"

#include "dialogs/About.h"
#include "dialogs/FilterEditor.h"
#include "dialogs/Readme.h"
#include "platform/TopMostPause.h"

namespace {

template <class TForm> TForm& MadeOnFirstUse(QPointer<TForm>& form, QWidget* owner) {
    if (!form)
        form = new TForm(owner);
    return *form;
}

} // namespace

TDialogCommands::TDialogCommands(const TDialogCommandParts& parts) : Parts(parts) {}

TDialogCommands::~TDialogCommands() {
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
    TTopMostPause pause(Parts.TopMostAllowed);
    TFilterEditorForm& editor = MadeOnFirstUse(FilterEditorForm, Parts.Owner);
    editor.SetFilter(Parts.Filter);
    if (!editor.Execute())
        return;
    Parts.Filter = editor.Filter();
    if (OnFilterChanged)
        OnFilterChanged();
}

void TDialogCommands::ItemReadMeClick() {
    TTopMostPause pause(Parts.TopMostAllowed);
    MadeOnFirstUse(ReadmeForm, Parts.Owner).Execute();
}

void TDialogCommands::ItemAboutClick() {
    TTopMostPause pause(Parts.TopMostAllowed);
    MadeOnFirstUse(AboutBox, Parts.Owner).Execute();
}
