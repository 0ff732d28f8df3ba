// The About box's pictures, drawn here rather than stored.
#pragma once

#include <QPixmap>

// 32 by 32: a sheet of paper with a quill across it, the editor's mark.
QPixmap QuillPicture();
// 32 by 32: three tabs in a row, one raised, for the many texts in one window.
QPixmap TabsPicture();
// 92 by 32: the "16bit" badge.
QPixmap BadgePicture();
