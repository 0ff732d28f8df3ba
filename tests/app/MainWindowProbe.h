// The tests' way to the main window's private parts and handlers.
#pragma once

#include "app/MainWindow.h"

#include <string>
#include <vector>

// A view of one window's parts, as cheap to make as a few references.
class TMainWindowProbe {
public:
    explicit TMainWindowProbe(TQuillet16Form& form)
        : Menu(form.Menu), MainBar(form.MainBar), Tabs(form.Tabs), PlusMemo(form.PlusMemo),
          StatusBar(form.StatusBar), Reopen(form.Reopen), MsgBusy(form.MsgBusy),
          SomeStrings(form.SomeStrings), Settings(form.Settings), CommandState(form.CommandState),
          Form(form) {}

    TMainMenu& Menu;
    TMainBar* const MainBar;
    TVkTabControl* const Tabs;
    TPlusMemo* const PlusMemo;
    TMainStatusBar* const StatusBar;
    TReopenMenu* const Reopen;
    TMessenger* const MsgBusy;
    const TSomeStrings& SomeStrings;
    TSettings& Settings;
    TCommandState& CommandState;

    TDocumentSet& Documents() const { return *Form.DocumentSet; }
    TFileCommands& FileCommands() const { return *Form.Files; }
    TFindCommands& FindCommands() const { return *Form.Find; }
    TRecoveryKeeper& Recovery() const { return *Form.Keeper; }
    TLoadProgress& LoadProgress() const { return *Form.Loads; }

    void PlusMemoChange() const { Form.PlusMemoChange(); }
    void PlusMemoSelectionChange() const { Form.PlusMemoSelectionChange(); }
    void SaveSettings() const { Form.SaveSettings(); }
    void OpenDroppedFiles(const std::vector<std::string>& names) const {
        Form.OpenDroppedFiles(names);
    }

private:
    TQuillet16Form& Form;
};

// The parts of a window.
inline TMainWindowProbe Parts(TQuillet16Form& form) {
    return TMainWindowProbe(form);
}
