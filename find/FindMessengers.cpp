// Settings of the find dialogs' messengers.
#include "find/FindMessengers.h"

#include "messenger/Messenger.h"
#include "messenger/MessengerPictures.h"
#include "messenger/StandardMessengers.h"

namespace {

// The find dialogs' buttons, with the two-image glyph of their first button.
void SetFindButtons(TMessenger& messenger, std::initializer_list<TButtonSetting> settings) {
    SetButtons(messenger, settings);
    messenger.Button1().SetNumGlyphs(2);
}

} // namespace

// What the roles share is set first and the switch then adds the role's own values. Only
// fmNotFound gets its message lines here; for the other roles the caller supplies any text.
void ConfigureFindMessenger(TMessenger& messenger, TFindMessenger role) {
    SetCommonSettings(messenger);
    messenger.ButtonLayout().SetWidth(100);
    // The two roles that merely report a failed search or pattern get the plain torch; the prompt
    // and the progress window get the A-to-B one.
    messenger.SetBitmap(
        TorchPicture(role == fmNotFound || role == fmRegexFault ? tpPlain : tpFromAToB));
    messenger.SetBitmapTransparent(true);
    // Hidden for fmReplaceAll as well, so a caller that wants to show progress on the gauge must
    // make it visible after this call.
    messenger.Gauge().SetVisible(false);
    switch (role) {
    case fmNotFound:
        messenger.SetCaption(QStringLiteral("Searching for Text..."));
        messenger.SetLines({QStringLiteral("Specified text cannot be found.")});
        SetFindButtons(messenger, {{"Right", bkOK, mrOk, true, true, ""}});
        break;
    case fmRegexFault:
        messenger.SetCaption(QStringLiteral("Find and Replace"));
        SetFindButtons(messenger, {{"OK", bkOK, mrOk, true, true, ""}});
        break;
    case fmPrompt:
        messenger.SetCaption(QStringLiteral("Replace"));
        messenger.SetSpacing(16);
        // This is the one role whose buttons carry hint texts; the others pass empty ones.
        messenger.SetShowHint(true);
        // Each answer has its own modal result, which lets the caller tell skipping one occurrence
        // (mrNo) from ending the whole run (mrCancel).
        SetFindButtons(
            messenger,
            {{"&Yes", bkYes, mrYes, true, false, "Replace this occurrence"},
             {"&No", bkNo, mrNo, false, true, "Do not replace this occurrence"},
             {"&All", bkAll, mrAll, false, false, "Replace all further occurrences without asking"},
             {"&Stop", bkCancel, mrCancel, false, true, "Do not replace anything any longer"}});
        break;
    case fmReplaceAll:
        messenger.SetCaption(QStringLiteral("Replace action in progress..."));
        messenger.SetCursor(Qt::WaitCursor);
        SetFindButtons(messenger, {{"Abort", bkAbort, mrAbort, false, false, ""}});
        break;
    }
}
