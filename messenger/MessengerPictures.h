// The message dialogs' own pictures, loaded from the resources drawn for them.
#pragma once

#include "messenger/MessengerTypes.h"

#include <QImage>

// Whether the new (default) or the old set of stock pictures and button looks is used.
bool UsesNewLook(TButtonStyle style);

// The 34 by 34 stock picture of a bitmap type in the given style; empty for btNone and btCustom.
QImage StockPicture(TMessengerBitmapType type, TButtonStyle style);

// The standard glyph of a button kind: two 18 by 18 images side by side, the second the
// disabled look; empty for bkCustom.
QImage KindGlyph(TBitBtnKind kind);

// The busy animation: 8 frames of 32 by 32 in one strip, a needle turning by an eighth per frame.
QImage BusyAnimation();
inline constexpr int BusyAnimationFrames = 8;

// The 40 by 40 picture of the go-to-line prompt.
QImage GoToLinePicture();

enum TTorchPicture { tpPlain, tpFromAToB };
// The 40 by 40 torch of the find dialogs: plain, or with A, an arrow and B for replacing.
QImage TorchPicture(TTorchPicture picture);
