// The small pictures of the Find and Replace dialog's seven buttons.
#pragma once

#include <QIcon>

enum class TFindGlyph { Find, FindNext, ReplaceCurrent, ReplaceNext, ReplaceAll, Settings, Close };

// An 18 by 18 picture, drawn with the palette's text colour.
QIcon FindGlyph(TFindGlyph glyph);
