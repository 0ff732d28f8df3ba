// Loading of the message dialogs' pictures from the ":/messenger" resources.
#include "messenger/MessengerPictures.h"

#include <QString>

namespace {

// Turns the dialogs' enumeration values into picture names and loads each picture as a PNG from
// the Qt resources. Nothing is cached here, so every call decodes its picture anew, and the button
// style matters only for the stock pictures. A name without a matching resource gives a null image
// and no error, which is also what the cases without a picture of their own return.
QImage Resource(const char* name) {
    return QImage(QStringLiteral(":/messenger/%1.png").arg(QLatin1String(name)));
}

} // namespace

bool UsesNewLook(TButtonStyle style) {
    // The platform always has the new look, so automatic detection picks it.
    return style != bsWin31;
}

QImage StockPicture(TMessengerBitmapType type, TButtonStyle style) {
    const bool newLook = UsesNewLook(style);
    switch (type) {
    case btConfirmation:
        return Resource(newLook ? "new_confirmation" : "old_confirmation");
    case btError:
        return Resource(newLook ? "new_error" : "old_error");
    case btInformation:
        return Resource(newLook ? "new_information" : "old_information");
    case btWarning:
        return Resource(newLook ? "new_warning" : "old_warning");
    case btNone:
    case btCustom:
        break;
    }
    return {};
}

QImage KindGlyph(TBitBtnKind kind) {
    // OK and Yes share one glyph, as do Cancel and Abort. There is no default branch, so compilers
    // that check switches can report a kind added to the enumeration later.
    switch (kind) {
    case bkOK:
    case bkYes:
        return Resource("glyph_ok");
    case bkCancel:
    case bkAbort:
        return Resource("glyph_cancel");
    case bkHelp:
        return Resource("glyph_help");
    case bkNo:
        return Resource("glyph_no");
    case bkClose:
        return Resource("glyph_close");
    case bkRetry:
        return Resource("glyph_retry");
    case bkIgnore:
        return Resource("glyph_ignore");
    case bkAll:
        return Resource("glyph_all");
    case bkCustom:
        break;
    }
    return {};
}

QImage BusyAnimation() {
    return Resource("busy");
}

QImage GoToLinePicture() {
    return Resource("goto_line");
}

QImage TorchPicture(TTorchPicture picture) {
    return Resource(picture == tpFromAToB ? "torch_a_to_b" : "torch");
}
