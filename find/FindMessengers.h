// The message dialogs of find and replace: not found, the replace prompt, the progress and a
// regular expression's fault.
#pragma once

class TMessenger;

enum TFindMessenger { fmNotFound, fmPrompt, fmReplaceAll, fmRegexFault };

// Caption, fixed lines, buttons, torch picture and sizes of a role; texts set per use and the
// progress window's OnButtonClick are left to the caller.
void ConfigureFindMessenger(TMessenger& messenger, TFindMessenger role);
