// The message dialogs of the main window: captions, buttons and pictures of each role.
#include "messenger/StandardMessengers.h"

#include "messenger/MessengerPictures.h"

namespace {

// Turns a dialog role into a complete set of TMessenger properties. ConfigureMainWindowMessenger
// first resets the messenger through SetCommonSettings, and then its switch adds the role's own
// captions, buttons, picture and sizes with the help of the smaller functions. The reset has to
// come first, since it would wipe out role settings made before it. Texts that vary from use to
// use must for the same reason be set after the role.
void SetQuestionLook(TMessenger& messenger) {
    messenger.SetBeep(mbConfirmation);
    messenger.SetBitmapType(btConfirmation);
    messenger.SetSpacing(16);
}

// The strip must hold `frames` frames of equal width, because PreparePicture takes the width
// divided by that number as the size of one frame.
void SetCustomPicture(TMessenger& messenger, const QImage& picture, int frames, int delay) {
    messenger.SetBitmap(picture);
    messenger.SetBitmapNumImages(frames);
    messenger.SetBitmapDelay(delay);
    messenger.SetBitmapTransparent(true);
}

} // namespace

void SetCommonSettings(TMessenger& messenger) {
    // Start from the defaults, so that a role never keeps settings of an earlier one.
    const TMessenger defaults;
    messenger.Assign(defaults);
    QFont font(QStringLiteral("MS Sans Serif"));
    // A size in pixels does not change with the screen's dots per inch, unlike one in points.
    font.setPixelSize(13);
    messenger.SetFont(font);
    // This copies the dialog's current font, so it comes after SetFont.
    messenger.ButtonLayout().SetParentFont(true);
    messenger.ButtonLayout().SetHeight(28);
    messenger.SetDialogStyle(bsAutoDetect);
}

void SetButtons(TMessenger& messenger, std::initializer_list<TButtonSetting> settings) {
    // Button numbers start at 1 and run to 5, so a list may hold at most five settings.
    int index = 1;
    for (const TButtonSetting& setting : settings) {
        TMessengerButton& button = messenger.Button(index++);
        // The kind must be set first, because any kind but bkCustom overwrites caption, modal
        // result, default and cancel. The calls below then put the dialog's own values in their
        // place.
        button.SetKind(setting.Kind);
        button.SetCaption(QString::fromUtf8(setting.Caption));
        button.SetModalResult(setting.ModalResult);
        button.SetDefault(setting.Default);
        button.SetCancel(setting.Cancel);
        button.SetHint(QString::fromUtf8(setting.Hint));
        button.SetVisible(true);
    }
    // Goes on where the first loop stopped: after three settings the index is 4, so buttons 4 and
    // 5 are hidden.
    for (; index <= 5; ++index)
        messenger.Button(index).SetVisible(false);
}

void ConfigureMainWindowMessenger(TMessenger& messenger, TMainWindowMessenger role) {
    SetCommonSettings(messenger);
    switch (role) {
    case mwmError:
        messenger.SetCaption(QStringLiteral("Quillet thinks something is wrong..."));
        // No button is marked default, so FocusFirstControl falls back to giving this one the
        // focus.
        SetButtons(messenger, {{"Bummer", bkCancel, mrCancel, false, true}});
        messenger.SetAlignment(taCenter);
        messenger.SetBeep(mbError);
        messenger.SetBitmapType(btError);
        messenger.ButtonLayout().SetWidth(98);
        messenger.SetSpacing(16);
        break;
    case mwmSave:
        messenger.SetCaption(
            QStringLiteral("If you don't save your texts, your changes will be gone forever!"));
        // The second button is bkCustom, which brings no standard glyph, whereas bkNo would set
        // one.
        SetButtons(messenger, {{"&Yes! Save it!", bkYes, mrYes, true, false},
                               {"&No. Don't save.", bkCustom, mrNo, false, false},
                               {"&Don't close", bkCancel, mrCancel, false, true}});
        SetQuestionLook(messenger);
        messenger.ButtonLayout().SetWidth(140);
        break;
    case mwmGoTo:
        messenger.SetCaption(QStringLiteral("Go to Line"));
        messenger.SetLines({QStringLiteral("Line number you wish to go to:")});
        SetButtons(messenger, {{"Let's go!", bkOK, mrOk, true, false},
                               {"Stay Here", bkCancel, mrCancel, false, true}});
        // With a single frame PrepareForm leaves the picture disabled, so the delay plays no part.
        SetCustomPicture(messenger, GoToLinePicture(), 1, 100);
        messenger.Edit().SetVisible(true);
        messenger.Edit().SetHint(QStringLiteral("Type in the line you wish to go to"));
        messenger.ButtonLayout().SetWidth(100);
        break;
    case mwmTabSize:
        messenger.SetCaption(QStringLiteral("Tab Size"));
        SetButtons(messenger, {{"OK: Convert!", bkOK, mrOk, true, false},
                               {"Cancel", bkCancel, mrCancel, false, true}});
        messenger.Edit().SetVisible(true);
        messenger.ButtonLayout().SetWidth(120);
        break;
    case mwmBusy:
        messenger.SetCaption(QStringLiteral("Busy..."));
        SetButtons(messenger, {{"Abort", bkAbort, mrAbort, false, false}});
        // Eight frames with a delay of 125 each add up to 1000 for a full turn of the needle.
        SetCustomPicture(messenger, BusyAnimation(), BusyAnimationFrames, 125);
        messenger.Gauge().SetVisible(true);
        messenger.Gauge().SetHint(QStringLiteral("Lines converted"));
        messenger.SetCursor(Qt::WaitCursor);
        messenger.ButtonLayout().SetWidth(100);
        break;
    case mwmOverwrite:
        messenger.SetCaption(QStringLiteral("Replace existing file?"));
        // Yes and No are both marked default: FocusFirstControl calls setDefault on Yes, the
        // first, and gives the focus to No, the last.
        SetButtons(messenger, {{"&Yes", bkCustom, mrYes, true, false},
                               {"&No", bkCustom, mrNo, true, false},
                               {"&Don't save", bkCancel, mrCancel, false, true}});
        SetQuestionLook(messenger);
        messenger.ButtonLayout().SetWidth(120);
        break;
    case mwmRefresh:
        messenger.SetCaption(QStringLiteral("Refresh File from Disk?"));
        messenger.SetLines({QStringLiteral("Reloading the current file from disk will cancel any "
                                           "changes made to it using Quillet."),
                            QStringLiteral("Do you wish to freshen the file?")});
        // With two buttons only, No carries the cancel flag as well.
        SetButtons(messenger, {{"&Yes: Refresh it!", bkYes, mrYes, true, false},
                               {"&No: Keep changes", bkNo, mrNo, false, true}});
        SetQuestionLook(messenger);
        messenger.ButtonLayout().SetWidth(160);
        break;
    case mwmRecover:
        messenger.SetCaption(QStringLiteral("Recover unsaved texts?"));
        // Unlike in mwmRefresh, No does not carry the cancel flag, so cancelling is not tied to
        // the answer that discards the texts.
        SetButtons(messenger, {{"&Yes: Recover them", bkYes, mrYes, true, false},
                               {"&No: Discard them", bkNo, mrNo, false, false}});
        SetQuestionLook(messenger);
        messenger.ButtonLayout().SetWidth(160);
        break;
    }
}
