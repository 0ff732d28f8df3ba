// The message window's fixed controls, its keys and the painting of its bitmap buttons.
#include "messenger/MessengerForm.h"

#include "messenger/MessengerLayout.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWindow>
#include <algorithm>

namespace {

// A glyph without an alpha channel is transparent where it has its bottom-left colour.
QImage WithTransparentBackground(const QImage& glyph) {
    // A null glyph has no bottom-left pixel to read, and an image with an alpha channel keeps its
    // own transparency, so both go back unchanged.
    if (glyph.isNull() || glyph.hasAlphaChannel())
        return glyph;
    // In this format each pixel is one QRgb with room for alpha, which the row cast below depends
    // on.
    QImage result = glyph.convertToFormat(QImage::Format_ARGB32);
    // The key is copied before the loop, because the loop overwrites this very pixel.
    const QRgb key = result.pixel(0, result.height() - 1);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if (row[x] == key)
                row[x] = qRgba(0, 0, 0, 0);
    }
    return result;
}

// The character a caption marks with "&", upper case; null without one ("&&" is a plain "&").
QChar MarkedCharacter(const QString& caption) {
    // The scan stops one character early so that caption[i + 1] exists; a "&" at the very end
    // marks nothing.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i)
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&')
                return caption[i + 1].toUpper();
            // Steps over the second half of a "&&" pair so that it cannot start a marker: in
            // "A&&&B" the pair at 1 and 2 is passed and the "&" at 3 marks B.
            ++i;
        }
    // The null character equals no letter or digit, so a caption without a marker never matches in
    // MnemonicButton.
    return QChar();
}

} // namespace

TMessengerBitBtn::TMessengerBitBtn(QWidget* parent) : QPushButton(parent) {
    // An auto-default push button answers Enter itself while it has the focus.
    setAutoDefault(true);
}

// Copies the settings as they are now; a later change to the dialog button or the layout shows
// only after another call.
void TMessengerBitBtn::ShowSettings(const TMessengerButton& source,
                                    const TMessengerButtonLayout& layout, TButtonStyle style) {
    setFlat(style == bsWin31);
    ButtonKind = source.Kind();
    IsCancel = source.Cancel();
    setText(source.Caption());
    // A screen reader should say "Yes" for "&Yes", not the marker.
    setAccessibleName(CaptionWithoutAccelerators(source.Caption()));
    IsDefault = source.Default();
    setEnabled(source.Enabled());
    // The images are appended below, so those of an earlier call have to go first.
    Images.clear();
    // The whole strip is made transparent before it is cut, so the first image's bottom-left
    // colour is the key for all images in it.
    const QImage glyph = WithTransparentBackground(source.Glyph());
    if (!glyph.isNull()) {
        const int count = source.NumGlyphs();
        // The images stand side by side in equal widths: a strip 36 pixels wide with a count of 2
        // gives two of 18. Columns left over by the division are dropped.
        const int width = glyph.width() / count;
        for (int image = 0; image < count && image < 3; ++image)
            Images.push_back(glyph.copy(image * width, 0, width, glyph.height()));
    }
    setToolTip(TooltipOf(source.Hint()));
    Result = source.ModalResult();
    setCursor(layout.Cursor());
    setFont(layout.Font());
    GlyphLayout = layout.Layout();
    GlyphMargin = layout.Margin();
    GlyphSpacing = layout.Spacing();
    // The glyph fields belong to this class, so the base class does not repaint when they change.
    update();
}

// Disabled is tested before pressed, so a disabled button never shows its pressed image.
QImage TMessengerBitBtn::CurrentGlyph() const {
    if (Images.empty())
        return {};
    if (!isEnabled()) {
        if (Images.size() >= 2)
            return Images[1];
        // With a single image the style derives the disabled look from the normal one.
        QStyleOption option;
        option.initFrom(this);
        return style()
            ->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(Images[0]), &option)
            .toImage();
    }
    // A strip of one or two images has no pressed one, and the normal image stays while the button
    // is down.
    if (isDown() && Images.size() >= 3)
        return Images[2];
    return Images[0];
}

void TMessengerBitBtn::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Caption and glyph are placed and drawn below by the dialog's own layout rules, so the style
    // gets an option without them.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // Moving the whole content area shifts glyph and caption together when the button is down.
    if (isDown())
        content.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                          style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    const QImage glyph = CurrentGlyph();
    // The size is taken with mnemonics on, so "&" markers add no width. Without a caption the
    // invalid QSize counts as empty, and PlaceGlyphAndCaption drops the spacing.
    const QSize captionSize =
        text().isEmpty() ? QSize() : fontMetrics().size(Qt::TextShowMnemonic, text());
    const TGlyphPlaces places = PlaceGlyphAndCaption(content.size(), glyph.size(), captionSize,
                                                     GlyphLayout, GlyphMargin, GlyphSpacing);
    if (!glyph.isNull())
        painter.drawImage(content.topLeft() + places.Glyph, glyph);
    if (!text().isEmpty()) {
        int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
        // Some styles do not underline shortcuts; the marker is then removed without a line under
        // its letter.
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
        painter.drawItemText(QRect(content.topLeft() + places.Caption, captionSize), flags,
                             palette(), isEnabled(), text(), QPalette::ButtonText);
    }
    // The bevel element does not include the focus frame, so it is drawn here, last and on top.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// Builds the parts once for the life of the window; layouts then only show, park or move them.
// Each part is deleted by the parent it has at the end: parked ones with Parking, the others with
// the window.
TMessengerForm::TMessengerForm()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint),
      EditBox(new QLineEdit(this)), ProgressGauge(new QProgressBar(this)),
      PictureImage(new TAnimatedImage(this)), Parking(std::make_unique<QWidget>()) {
    setSizeGripEnabled(false);
    ParkPart(EditBox);
    ParkPart(ProgressGauge);
    // A child that is not hidden explicitly would appear together with the window.
    PictureImage->hide();
    // A window manager may hand the focus to this window after it went away (its answer to
    // the showing crossed the hiding). The toolkit would send every key to the hidden window
    // then; without its native window it lets them go where the window system sends them.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (focused && focused == windowHandle() && !isVisible())
            focused->destroy();
    });
}

// Changing the parent hides a widget, so show() has to come last, and a part already in the window
// is not reparented.
void TMessengerForm::ShowPart(QWidget* part, const QRect& place) {
    if (part->parentWidget() != this)
        part->setParent(this);
    part->setGeometry(place);
    part->show();
}

void TMessengerForm::ParkPart(QWidget* part) {
    part->hide();
    part->setParent(Parking.get());
}

// Deletes only the widgets; SourceButtons points to dialog buttons that this window does not own.
// Both lists are emptied together because equal indexes belong together.
void TMessengerForm::DestroyButtons() {
    for (TMessengerBitBtn* button : BitBtns)
        delete button;
    BitBtns.clear();
    SourceButtons.clear();
}

// Sets only the place and the click handling; caption, glyph and result arrive through
// ShowSettings. `source` is kept by address and must outlive its entry in SourceButtons.
TMessengerBitBtn* TMessengerForm::AddButton(const QRect& place, TMessengerButton& source) {
    auto* button = new TMessengerBitBtn(this);
    button->setGeometry(place);
    BitBtns.push_back(button);
    SourceButtons.push_back(&source);
    // The button is read again after the hook returns, so OnButtonClicked must not destroy the
    // row.
    connect(button, &QPushButton::clicked, this, [this, button] {
        if (OnButtonClicked)
            OnButtonClicked(button);
        // close() leads QDialog to reject(), so in a modal run a Close button ends with mrCancel.
        // For the other kinds the isVisible() test skips done() when the hook has already hidden
        // the window.
        if (button->Kind() == bkClose)
            close();
        else if (isModal() && isVisible() && button->ModalResult() != mrNone)
            done(button->ModalResult());
    });
    // A child added to a window already on screen stays hidden until it is shown itself.
    button->show();
    return button;
}

// Two passes, so that a focused button wins over a Default one standing before it. A disabled
// Default button is still returned, and keyPressEvent then presses nothing.
TMessengerBitBtn* TMessengerForm::EnterButton() const {
    for (TMessengerBitBtn* button : BitBtns)
        if (button->hasFocus())
            return button;
    for (TMessengerBitBtn* button : BitBtns)
        if (button->Default())
            return button;
    return nullptr;
}

TMessengerBitBtn* TMessengerForm::MnemonicButton(const QString& typed) const {
    // Keys such as the arrows give an empty text and are left to QDialog.
    if (typed.size() != 1 || !typed[0].isLetterOrNumber())
        return nullptr;
    const bool buttonFocused = std::any_of(BitBtns.begin(), BitBtns.end(),
                                           [](const TMessengerBitBtn* b) { return b->hasFocus(); });
    if (!buttonFocused)
        return nullptr; // the input box takes the letters
    // Disabled and hidden buttons are passed over, so a later button marked with the same
    // character can still answer.
    for (TMessengerBitBtn* button : BitBtns)
        if (button->isEnabled() && button->isVisible() &&
            MarkedCharacter(button->text()) == typed[0].toUpper())
            return button;
    return nullptr;
}

// A Cancel button ends the search even when disabled, while an Abort button counts only when
// enabled.
TMessengerBitBtn* TMessengerForm::EscapeButton() const {
    for (TMessengerBitBtn* button : BitBtns)
        if (button->Cancel())
            return button;
    if (isModal())
        return nullptr;
    for (TMessengerBitBtn* button : BitBtns)
        if (button->Kind() == bkAbort && button->isEnabled())
            return button;
    return nullptr;
}

// Clicking Abort returns without done(), which keeps the window up; otherwise the dialog ends with
// mrCancel instead of QDialog's own rejected code.
void TMessengerForm::reject() {
    if (!isModal()) {
        if (TMessengerBitBtn* abort = EscapeButton(); abort && abort->Kind() == bkAbort) {
            abort->click();
            return;
        }
    }
    done(mrCancel);
}

// The hook runs inside the paint event, the time when a painter may be opened on this window.
void TMessengerForm::paintEvent(QPaintEvent*) {
    if (OnPaintWindow)
        OnPaintWindow();
}

// QDialog may position the window in its own handler, so the hook runs after it and has the last
// word.
void TMessengerForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (OnShowWindow)
        OnShowWindow();
}

void TMessengerForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (OnHideWindow)
        OnHideWindow();
}

void TMessengerForm::keyPressEvent(QKeyEvent* event) {
    // Enter on the numeric pad carries the keypad modifier and still counts as a plain key; with
    // Shift, Ctrl or Alt the key goes to QDialog.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    TMessengerBitBtn* pressed = nullptr;
    switch (event->key()) {
    case Qt::Key_Escape:
        pressed = EscapeButton();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pressed = EnterButton();
        break;
    default:
        pressed = MnemonicButton(event->text());
        if (!pressed) {
            QDialog::keyPressEvent(event);
            return;
        }
    }
    // Without a button for the key nothing happens; the window stays open.
    if (pressed && pressed->isEnabled())
        pressed->click();
    event->accept();
}
