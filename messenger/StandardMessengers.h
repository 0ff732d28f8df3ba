// The settings of the main window's message dialogs, so that the window only creates and
// calls them.
#pragma once

#include "messenger/Messenger.h"

enum TMainWindowMessenger {
    mwmError,     // an expected failure, with the error picture and one "Bummer" button
    mwmSave,      // save a modified text before closing it?
    mwmGoTo,      // the line number to go to
    mwmTabSize,   // the tab size of a tab conversion
    mwmBusy,      // progress of a long conversion, with an Abort button
    mwmOverwrite, // replace an existing file?
    mwmRefresh,   // reload the current file from disk?
    mwmRecover,   // take back the unsaved texts of an ended session?
};

// One button of a dialog: kind first (it sets the standard values), then the dialog's own values.
struct TButtonSetting {
    const char* Caption;
    TBitBtnKind Kind;
    TModalResult ModalResult;
    bool Default;
    bool Cancel;
    const char* Hint = "";
};

// Resets `messenger` to the defaults and sets what every dialog of the editor shares: font,
// button height, dialog style.
void SetCommonSettings(TMessenger& messenger);

// Shows the given buttons, in order, and hides the others.
void SetButtons(TMessenger& messenger, std::initializer_list<TButtonSetting> settings);

// Configures `messenger` for a role: caption, fixed lines, buttons, picture, sounds, sizes.
// Message texts set per use and the busy dialog's OnButtonClick are left to the caller.
void ConfigureMainWindowMessenger(TMessenger& messenger, TMainWindowMessenger role);
