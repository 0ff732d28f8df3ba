// The shared look of the secondary dialogs: their fonts, button glyphs and place on the screen.
#pragma once

#include "messenger/MessengerTypes.h"

#include <QDialog>
#include <QFont>
#include <QString>

class QPushButton;
class QWidget;

enum class TFontWeight { Normal, Bold };

// A font of the given family and height in pixels.
QFont PixelFont(const QString& family, int pixels, TFontWeight weight = TFontWeight::Normal);
// The dialogs' own font, 11-pixel "MS Sans Serif".
QFont DialogFont();
// Gives the button the message dialogs' glyph of its kind (OK, Cancel...).
void SetKindGlyph(QPushButton& button, TBitBtnKind kind);
// Moves a top-level window to the middle of the screen it is on (else the primary screen).
void CentreOnScreen(QWidget& window);

// A secondary dialog, which opens in the middle of its screen each time it is shown.
class TCentredDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent* event) override;
};
