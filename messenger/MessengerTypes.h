// Enumerations, modal results and the error class shared by the message dialog and its parts.
#pragma once

#include "platform/Errors.h"

#include <cstdint>

// Modal results are 16-bit numbers; 0 means "none, the dialog goes on".
using TModalResult = std::uint16_t;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;

// The results that accept what was typed into the input box.
constexpr bool AcceptsEditText(TModalResult result) {
    return result == mrOk || result == mrRetry || result == mrYes || result == mrAll;
}

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TMessengerBeep { mbNone, mbConfirmation, mbDefault, mbError, mbInformation, mbWarning };

enum TMessengerBitmapType { btNone, btCustom, btConfirmation, btError, btInformation, btWarning };

// Look of the buttons and choice of the stock picture set.
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };

enum TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

// Where a button's glyph stands relative to its caption.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// Misuse of a message dialog, such as a click from a button it did not create.
class EMessenger : public EQuilletError {
public:
    using EQuilletError::EQuilletError;
};

// Texts of the dialogs (captions, message lines, the input box) hold at most 255 characters.
inline constexpr int MessengerTextLimit = 255;
