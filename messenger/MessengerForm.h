// TMessengerForm: the window a message dialog builds, and the bitmap buttons it shows.
#pragma once

#include "messenger/AnimatedImage.h"
#include "messenger/MessengerParts.h"

#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <memory>
#include <vector>

// A push button with a glyph, placed beside, above or below its caption by the dialog's
// button layout. It carries the settings of the dialog button it shows.
class TMessengerBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TMessengerBitBtn(QWidget* parent);

    void ShowSettings(const TMessengerButton& source, const TMessengerButtonLayout& layout,
                      TButtonStyle style);

    TBitBtnKind Kind() const { return ButtonKind; }
    bool Cancel() const { return IsCancel; }
    bool Default() const { return IsDefault; }
    TModalResult ModalResult() const { return Result; }
    // The glyph's images: normal, disabled, pressed (as many as NumGlyphs gave).
    const std::vector<QImage>& GlyphImages() const { return Images; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage CurrentGlyph() const;

    TBitBtnKind ButtonKind = bkCustom;
    bool IsCancel = false;
    bool IsDefault = false;
    TModalResult Result = mrNone;
    std::vector<QImage> Images;
    TButtonLayout GlyphLayout = blGlyphLeft;
    int GlyphMargin = -1;
    int GlyphSpacing = 4;
};

// The dialog window: picture, message text, gauge, input box and a row of up to five buttons.
// It has no rules of its own beyond the keys; the owning component lays it out and handles
// its notifications through the On... hooks.
class TMessengerForm : public QDialog {
    Q_OBJECT
public:
    TMessengerForm();

    QRect TextRect; // where the message is drawn
    QLineEdit* EditBox;
    QProgressBar* ProgressGauge;
    TAnimatedImage* PictureImage;
    // The buttons of the last layout, left to right, and the dialog buttons they show.
    std::vector<TMessengerBitBtn*> BitBtns;
    std::vector<TMessengerButton*> SourceButtons;
    int ButtonCount() const { return static_cast<int>(BitBtns.size()); }

    // Shows a part (the input box, the gauge) at its place, or parks it outside the window,
    // where a screen reader does not find it as an empty, nameless object of the dialog.
    void ShowPart(QWidget* part, const QRect& place);
    void ParkPart(QWidget* part);

    // Removes the buttons of the previous layout.
    void DestroyButtons();
    // Creates the next button of the row at `place`, showing `source`. Its click goes to
    // OnButtonClicked; then, in a modal run, a non-zero ModalResult ends the run with it.
    TMessengerBitBtn* AddButton(const QRect& place, TMessengerButton& source);
    // The button that Enter presses: the focused button, else the first Default one.
    TMessengerBitBtn* EnterButton() const;
    // The button that a plain letter or digit presses while a button has the focus: the first
    // enabled one whose caption marks that character with "&" (in either letter case).
    TMessengerBitBtn* MnemonicButton(const QString& typed) const;
    // The button that Escape presses: the first Cancel one; in a window shown without a modal
    // run (a busy window), else its first enabled Abort button.
    TMessengerBitBtn* EscapeButton() const;

    std::function<void()> OnPaintWindow;
    std::function<void()> OnShowWindow;
    std::function<void()> OnHideWindow;
    std::function<void(QAbstractButton* clicked)> OnButtonClicked;

    // Closing by the title bar (or Escape handling of the platform) ends a modal run with 2;
    // a window without a modal run presses its Abort button instead and stays up, since the
    // work it shows has to end first.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<QWidget> Parking; // never shown; holds the parts the layout leaves out
};
