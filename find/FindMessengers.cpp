// Settings of the find dialogs' messengers.
#include "find/FindMessengers.h"

#include "messenger/Mesngr.h"
#include "messenger/MesngrPictures.h"

namespace {

struct TButtonSetting {
    const char* Caption;
    TBitBtnKind Kind;
    TModalResult Result;
    bool Default;
    bool Cancel;
    const char* Hint;
};

void SetButtons(TMessenger& messenger, std::initializer_list<TButtonSetting> settings) {
    int index = 1;
    for (const TButtonSetting& setting : settings) {
        TMessengerButton& button = messenger.Button(index++);
        button.SetKind(setting.Kind);
        button.SetCaption(QString::fromLatin1(setting.Caption));
        button.SetModalResult(setting.Result);
        button.SetDefault(setting.Default);
        button.SetCancel(setting.Cancel);
        button.SetHint(QString::fromLatin1(setting.Hint));
        button.SetVisible(true);
    }
    for (; index <= 5; ++index)
        messenger.Button(index).SetVisible(false);
    messenger.Button1().SetNumGlyphs(2);
}

} // namespace

void ConfigureFindMessenger(TMessenger& messenger, TFindMessenger role) {
    const TMessenger defaults;
    messenger.Assign(defaults);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    messenger.SetFont(font);
    messenger.ButtonLayout().SetParentFont(true);
    messenger.ButtonLayout().SetWidth(100);
    messenger.ButtonLayout().SetHeight(28);
    messenger.SetBitmap(TorchPicture(role == fmNotFound ? tpPlain : tpFromAToB));
    messenger.SetBitmapTransparent(true);
    messenger.Gauge().SetVisible(false);
    switch (role) {
    case fmNotFound:
        messenger.SetCaption(QStringLiteral("Searching for Text..."));
        messenger.SetLines({QStringLiteral("Specified text cannot be found.")});
        SetButtons(messenger, {{"Right", bkOK, mrOk, true, true, ""}});
        break;
    case fmPrompt:
        messenger.SetCaption(QStringLiteral("Replace"));
        messenger.SetSpacing(16);
        messenger.SetShowHint(true);
        SetButtons(
            messenger,
            {{"&Yes", bkYes, mrYes, true, false, "Replace this occurrence"},
             {"&No", bkNo, mrNo, false, true, "Do not replace this occurrence"},
             {"&All", bkAll, mrAll, false, false, "Replace all further occurrences without asking"},
             {"&Stop", bkCancel, mrCancel, false, true, "Do not replace anything any longer"}});
        break;
    case fmReplaceAll:
        messenger.SetCaption(QStringLiteral("Replace action in progress..."));
        messenger.SetCursor(Qt::WaitCursor);
        SetButtons(messenger, {{"Abort", bkAbort, mrAbort, false, false, ""}});
        break;
    }
}
