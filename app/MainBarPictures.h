// The toolbar's own pictures, for desktops whose icon theme lacks one.
#pragma once

#include <QIcon>

// The pictures this toolbar draws itself when the desktop icon theme lacks one.
enum class TMainBarPicture {
    New,
    Close,
    Open,
    Save,
    SaveAll,
    Undo,
    Cut,
    Copy,
    Paste,
    FindReplace,
    GoTo,
    DateTime,
    AutoIndent,
    WordWrap
};

// Our own drawing of a toolbar picture, sharp at 16, 24, 32, 48 and 64 pixels.
QIcon DrawnMainBarPicture(TMainBarPicture picture);
// Two copies of a Save picture, one behind the other, whichever Save picture is in use.
QIcon DoubledPicture(const QIcon& single);
