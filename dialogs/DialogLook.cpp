// The shared look of the secondary dialogs.
#include "dialogs/DialogLook.h"

#include "messenger/MessengerPictures.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

// Gives the dialogs one look through plain functions for fonts, glyphs and placing, and a base
// class that centres at each show.
QFont PixelFont(const QString& family, int pixels, TFontWeight weight) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(weight == TFontWeight::Bold);
    return font;
}

QFont DialogFont() {
    return PixelFont(QStringLiteral("MS Sans Serif"), 11);
}

void SetKindGlyph(QPushButton& button, TBitBtnKind kind) {
    // The glyph picture holds the normal and the disabled look side by side.
    const QImage glyph = KindGlyph(kind);
    if (glyph.isNull())
        return;
    // The left square is the normal look: of a picture 36 by 18, the part 18 by 18 at the left.
    const int side = glyph.height();
    button.setIcon(QPixmap::fromImage(glyph.copy(0, 0, side, side)));
    button.setIconSize(QSize(side, side));
}

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame includes the title bar, and move() places the frame too, so the window is centred
    // with its border.
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->geometry().center());
    window.move(frame.topLeft());
}

void TCentredDialog::showEvent(QShowEvent* event) {
    // Must come before QDialog's handler, which places a dialog itself unless it has already been
    // moved.
    CentreOnScreen(*this);
    QDialog::showEvent(event);
}
