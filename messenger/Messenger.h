// TMessenger: the configurable message dialog behind every question, message, prompt and progress
// window.
//
// A TMessenger holds no window while idle. Execute shows it modally and returns the modal result
// of the pressed button (2 when the window is closed by its title bar); Show and Hide put it up
// and take it down without waiting, for progress windows.
//
// Test seam: TMessenger::SetAnswerer(answerer) makes every Execute (and so ExecuteMsg and
// ExecuteEdit) of every TMessenger skip the window. The answerer receives a TMessengerQuestion
// (caption, message lines, the visible buttons, the input box) and returns a TMessengerAnswer:
// the modal result, and optionally the text "typed" into the input box, which is kept exactly as
// a typed text would be (only with an accepting result: 1, 4, 6 or 8; cut to MaxLength and put in
// the box's CharCase). The beep is not made, OnButtonClick is not raised, and Form() is null
// afterwards as after a real run. Clear the answerer with SetAnswerer(nullptr), or use
// TMessengerAnswererScope, which restores the previous one:
//
//     TMessengerAnswererScope answer([&](const TMessengerQuestion& question) {
//         asked.push_back(question);
//         return TMessengerAnswer{mrYes};
//     });
//
// Modeless windows (Show) are real windows also in tests; a test presses their buttons with
// ClickButton(index) and reads Form() for what is on screen.
#pragma once

#include "messenger/MessengerForm.h"
#include "messenger/MessengerParts.h"
#include "messenger/MessengerTypes.h"
#include "platform/AnswererScope.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class TMessenger;

// What a modal dialog would show, for the test answerer.
struct TMessengerQuestionButton {
    QString Caption;
    TBitBtnKind Kind;
    TModalResult ModalResult;
    bool Default;
    bool Cancel;
    bool Enabled;
};
struct TMessengerQuestion {
    const TMessenger* Messenger;
    QString Caption;
    QStringList Lines;
    TMessengerBitmapType BitmapType;
    std::vector<TMessengerQuestionButton> Buttons; // the visible ones, left to right
    bool EditVisible;
    QString EditText;
};
struct TMessengerAnswer {
    TModalResult Result = mrCancel;
    std::optional<QString> EditText; // what was typed; nothing leaves the box's text as it was
};
using TMessengerAnswerer = std::function<TMessengerAnswer(const TMessengerQuestion&)>;

using TMessengerButtonClick = std::function<void(TMessenger& messenger, TMessengerButton& button)>;
using TMessengerFormEvent = std::function<void(QWidget* sender, TMessengerForm* form)>;

class TMessenger : public QObject {
    Q_OBJECT
public:
    explicit TMessenger(QObject* owner = nullptr);
    ~TMessenger() override;

    TAlignment Alignment() const { return TextAlignment; }
    void SetAlignment(TAlignment alignment) { TextAlignment = alignment; }
    TMessengerBeep Beep() const { return BeepKind; }
    void SetBeep(TMessengerBeep beep) { BeepKind = beep; }
    TMessengerBitmapType BitmapType() const { return PictureType; }
    void SetBitmapType(TMessengerBitmapType type) { PictureType = type; }
    // A null or zero-height picture clears the bitmap and sets btNone; any other sets btCustom.
    const QImage& Bitmap() const { return CustomBitmap; }
    void SetBitmap(const QImage& bitmap);
    int BitmapDelay() const { return CustomDelay; }
    void SetBitmapDelay(int milliseconds) { CustomDelay = milliseconds; }
    // Has an effect only while BitmapType is btCustom; below 1 counts as 1.
    int BitmapNumImages() const { return CustomFrames; }
    void SetBitmapNumImages(int count);
    // Pixels of the custom picture's bottom-left colour show the window colour.
    bool BitmapTransparent() const { return CustomTransparent; }
    void SetBitmapTransparent(bool transparent) { CustomTransparent = transparent; }

    // Button(1) .. Button(5), left to right; only visible ones are shown.
    TMessengerButton& Button(int index);
    const TMessengerButton& Button(int index) const;
    void SetButton(int index, const TMessengerButton& source) { Button(index).Assign(source); }
    TMessengerButton& Button1() { return Button(1); }
    TMessengerButton& Button2() { return Button(2); }
    TMessengerButton& Button3() { return Button(3); }
    TMessengerButton& Button4() { return Button(4); }
    TMessengerButton& Button5() { return Button(5); }
    TMessengerButtonLayout& ButtonLayout() { return Layout; }
    const TMessengerButtonLayout& ButtonLayout() const { return Layout; }
    void SetButtonLayout(const TMessengerButtonLayout& source) { Layout.Assign(source); }

    const QString& Caption() const { return Title; }
    void SetCaption(const QString& caption) { Title = caption.left(MessengerTextLimit); }
    const QColor& Color() const { return WindowColor; }
    void SetColor(const QColor& color) { WindowColor = color; }
    Qt::CursorShape Cursor() const { return CursorShape; }
    void SetCursor(Qt::CursorShape cursor) { CursorShape = cursor; }
    TButtonStyle DialogStyle() const { return Style; }
    void SetDialogStyle(TButtonStyle style) { Style = style; }
    TMessengerEdit& Edit() { return InputBox; }
    const TMessengerEdit& Edit() const { return InputBox; }
    void SetEdit(const TMessengerEdit& source) { InputBox.Assign(source); }
    const QFont& Font() const { return TextFont; }
    // Also the buttons' font while ButtonLayout().ParentFont() is true.
    void SetFont(const QFont& font);
    TMessengerGauge& Gauge() { return ProgressBar; }
    const TMessengerGauge& Gauge() const { return ProgressBar; }
    void SetGauge(const TMessengerGauge& source) { ProgressBar.Assign(source); }
    int HelpContext() const { return HelpNumber; }
    void SetHelpContext(int context) { HelpNumber = context; }
    const QStringList& Lines() const { return MessageLines; }
    void SetLines(const QStringList& lines); // each line cut to 255 characters
    bool ShowHint() const { return HintsShown; }
    void SetShowHint(bool showHint) { HintsShown = showHint; }
    int Spacing() const { return SpacingValue; }
    void SetSpacing(int spacing) { SpacingValue = spacing; }

    // The live window, from the first show until Execute ends; null otherwise.
    TMessengerForm* Form() const { return Window; }
    // Screen position; negative centres the window in that direction.
    int Left = -1;
    int Top = -1;

    // Copies every setting, the sub-objects included (not the event handlers). The custom
    // picture and its delay, frame count and transparency only come along from a btCustom
    // source; otherwise they are reset.
    void Assign(const TMessenger& source);

    // Modal run. Throws EInvalidOperation while the window is up modelessly.
    TModalResult Execute();
    // One line of text (cut to 255 characters), then Execute.
    TModalResult ExecuteMsg(const QString& text);
    // Shows the input box (it stays shown) with `text`; the edited text comes back in `text`,
    // cut to `maxLength`, only with an accepting result.
    TModalResult ExecuteEdit(QString& text, int maxLength);
    // One line of text, nothing shown.
    void SetMsg(const QString& text);
    // Modeless: lays out, shows, brings to the front, beeps; returns at once.
    void Show();
    // Keeps the typed text (when the input box is shown) and hides the window; keeps it alive.
    void Hide();

    // Presses button `index` (1-based, left to right) of the live window, as a click would.
    void ClickButton(int index);
    // The click handling of the window's buttons: throws EMessenger for a control that is not a
    // button of the last layout; otherwise DoButtonClick, then OnButtonClick.
    void ButtonClick(QAbstractButton* clicked);

    TMessengerButtonClick OnButtonClick;
    TMessengerFormEvent OnHide;
    TMessengerFormEvent OnPaint;
    TMessengerFormEvent OnShow;

    // The test seam (see the top of this file); null means real windows.
    static void SetAnswerer(TMessengerAnswerer answerer);
    // What Execute would show now.
    TMessengerQuestion Question() const;

protected:
    virtual void CreateForm();
    virtual void PrepareForm();
    virtual void DoPaint();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoButtonClick(QAbstractButton* clicked, TMessengerButton& button);

private:
    void MakeBeep() const;
    void PreparePicture(std::optional<QSize>& pictureSize);
    void PrepareEditBox();
    void FocusFirstControl();

    TAlignment TextAlignment = taLeftJustify;
    TMessengerBeep BeepKind = mbNone;
    TMessengerBitmapType PictureType = btNone;
    QImage CustomBitmap;
    int CustomDelay = 100;
    int CustomFrames = 1;
    bool CustomTransparent = false;
    std::array<TMessengerButton, 5> Buttons;
    QFont TextFont;
    TMessengerButtonLayout Layout{&TextFont};
    QString Title;
    QColor WindowColor;
    Qt::CursorShape CursorShape = Qt::ArrowCursor;
    TButtonStyle Style = bsAutoDetect;
    TMessengerEdit InputBox;
    TMessengerGauge ProgressBar;
    int HelpNumber = 0;
    QStringList MessageLines;
    bool HintsShown = false;
    int SpacingValue = 12;

    QPointer<TMessengerForm> Window;
};

// Sets an answerer for its lifetime and puts the previous one back afterwards.
class TMessengerAnswererScope : public TAnswererScope<TMessengerAnswerer> {
public:
    explicit TMessengerAnswererScope(TMessengerAnswerer answerer);
};
