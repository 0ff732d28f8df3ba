// The three message dialogs of find and replace: not found, the replace prompt, the progress.
#pragma once

class TMessenger;

enum TFindMessenger { fmNotFound, fmPrompt, fmReplaceAll };

// Caption, fixed lines, buttons, torch picture and sizes of a role; texts set per use and the
// progress window's OnButtonClick are left to the caller.
void ConfigureFindMessenger(TMessenger& messenger, TFindMessenger role);
