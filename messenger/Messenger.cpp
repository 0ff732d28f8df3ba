// TMessenger: properties, modal and modeless runs, the window's layout and its notifications.
#include "messenger/Messenger.h"

#include "messenger/MessengerLayout.h"
#include "messenger/MessengerPictures.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace {

// Runs a message dialog from the settings stored in the component. Execute and Show create the
// window when there is none and prepare it before it appears; Execute deletes it at its end, while
// Hide keeps it for the next run. CreateForm routes the window's callbacks to the virtual Do
// methods and the user's handlers. One answerer slot, created on first use and shared by all
// instances, lets Execute return a result without a window.
TMessengerAnswerer& AnswererSlot() {
    static TMessengerAnswerer answerer;
    return answerer;
}

Qt::Alignment HorizontalAlignment(TAlignment alignment) {
    switch (alignment) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    case taLeftJustify:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

TMessenger::TMessenger(QObject* owner)
    : QObject(owner), WindowColor(QApplication::palette().color(QPalette::Button)) {
    Buttons[0].SetCaption(QStringLiteral("OK"));
    Buttons[0].SetVisible(true);
}

TMessenger::~TMessenger() {
    // Window is a QPointer, so it is null here if the form has already been destroyed, and nothing
    // is deleted twice.
    if (Window) {
        // The window must not call back into a component that is going away.
        Window->OnPaintWindow = nullptr;
        Window->OnShowWindow = nullptr;
        Window->OnHideWindow = nullptr;
        Window->OnButtonClicked = nullptr;
        delete Window;
    }
}

void TMessenger::SetBitmap(const QImage& bitmap) {
    if (bitmap.isNull() || bitmap.height() == 0) {
        CustomBitmap = QImage();
        PictureType = btNone;
    } else {
        CustomBitmap = bitmap;
        PictureType = btCustom;
    }
}

void TMessenger::SetBitmapNumImages(int count) {
    // The order of calls matters: a count given before SetBitmap has made the type btCustom is
    // dropped.
    if (PictureType == btCustom)
        CustomFrames = std::max(count, 1);
}

TMessengerButton& TMessenger::Button(int index) {
    // Checked before the subtraction, since index 0 would become a huge unsigned array index; 1 ..
    // 5 map to 0 .. 4.
    if (index < 1 || index > 5)
        throw EListError();
    return Buttons[static_cast<std::size_t>(index - 1)];
}

const TMessengerButton& TMessenger::Button(int index) const {
    return const_cast<TMessenger*>(this)->Button(index);
}

void TMessenger::SetFont(const QFont& font) {
    TextFont = font;
    // Layout was built with a pointer to TextFont and cannot see the change by itself.
    Layout.OwnerFontChanged();
}

void TMessenger::SetLines(const QStringList& lines) {
    MessageLines.clear();
    for (const QString& line : lines)
        MessageLines.append(line.left(MessengerTextLimit));
}

void TMessenger::Assign(const TMessenger& source) {
    if (&source == this)
        return;
    TextAlignment = source.TextAlignment;
    BeepKind = source.BeepKind;
    PictureType = source.PictureType;
    if (source.PictureType == btCustom) {
        CustomBitmap = source.CustomBitmap;
        CustomDelay = source.CustomDelay;
        CustomFrames = source.CustomFrames;
        CustomTransparent = source.CustomTransparent;
    } else {
        CustomBitmap = QImage();
        CustomDelay = 100;
        CustomTransparent = false;
    }
    for (std::size_t i = 0; i < Buttons.size(); ++i)
        Buttons[i].Assign(source.Buttons[i]);
    Layout.Assign(source.Layout);
    Title = source.Title;
    WindowColor = source.WindowColor;
    CursorShape = source.CursorShape;
    Style = source.Style;
    InputBox.Assign(source.InputBox);
    // Goes through SetFont, after Layout.Assign, so that the layout just copied is told of this
    // object's new font.
    SetFont(source.TextFont);
    ProgressBar.Assign(source.ProgressBar);
    HelpNumber = source.HelpNumber;
    MessageLines = source.MessageLines;
    HintsShown = source.HintsShown;
    SpacingValue = source.SpacingValue;
}

void TMessenger::SetAnswerer(TMessengerAnswerer answerer) {
    AnswererSlot() = std::move(answerer);
}

TMessengerQuestion TMessenger::Question() const {
    TMessengerQuestion question{
        this, Title, MessageLines, PictureType, {}, InputBox.Visible(), InputBox.Text()};
    // Positions in the question count visible buttons only: with just Button(2) and Button(4)
    // visible, they are entries 0 and 1.
    for (const TMessengerButton& button : Buttons)
        if (button.Visible())
            question.Buttons.push_back({button.Caption(), button.Kind(), button.ModalResult(),
                                        button.Default(), button.Cancel(), button.Enabled()});
    return question;
}

TModalResult TMessenger::Execute() {
    // A window that Hide has left alive passes this check and is used again for the modal run.
    if (Window && Window->isVisible())
        throw EInvalidOperation("Cannot make a visible window modal");
    if (const TMessengerAnswerer& answerer = AnswererSlot()) {
        const TMessengerAnswer answer = answerer(Question());
        if (InputBox.Visible() && AcceptsEditText(answer.Result) && answer.EditText) {
            // A MaxLength of 0 means no limit of its own, so the general text limit applies; a
            // MaxLength of 10 keeps the first 10 characters.
            const int limit = InputBox.MaxLength() > 0 ? InputBox.MaxLength() : MessengerTextLimit;
            InputBox.SetText(InCharCase(answer.EditText->left(limit), InputBox.CharCase()));
        }
        delete Window; // as after a real run, a window kept from Show is gone
        return answer.Result;
    }
    if (!Window)
        CreateForm();
    PrepareForm();
    MakeBeep();
    const auto result = static_cast<TModalResult>(Window->exec());
    // The typed text must be fetched before the window, and the live box with it, is deleted
    // below.
    if (InputBox.Visible() && AcceptsEditText(result))
        InputBox.KeepLiveText();
    // Deleting the form also nulls the QPointer, so the next Execute or Show creates a new one.
    delete Window;
    return result;
}

TModalResult TMessenger::ExecuteMsg(const QString& text) {
    SetMsg(text);
    return Execute();
}

TModalResult TMessenger::ExecuteEdit(QString& text, int maxLength) {
    InputBox.SetVisible(true);
    InputBox.SetText(text);
    const TModalResult result = Execute();
    // Written back after a cancelled run too, but then the typed text was not fetched from the
    // live box. The max matters because left() with a negative count returns the whole string; a
    // negative maxLength gives an empty text instead.
    text = InputBox.Text().left(std::max(maxLength, 0));
    return result;
}

void TMessenger::SetMsg(const QString& text) {
    MessageLines = {text.left(MessengerTextLimit)};
}

void TMessenger::Show() {
    if (!Window)
        CreateForm();
    PrepareForm();
    Window->show();
    Window->raise();
    Window->activateWindow();
    // Paints at once instead of through the event loop, so the message is visible even if the
    // caller goes straight on with long work.
    Window->repaint();
    MakeBeep();
}

void TMessenger::Hide() {
    if (!Window)
        return;
    // There is no modal result to consult here, so the text is kept whichever way the window is
    // taken down.
    if (InputBox.Visible())
        InputBox.KeepLiveText();
    Window->hide();
}

void TMessenger::ClickButton(int index) {
    if (!Window || index < 1 || index > Window->ButtonCount())
        throw EListError();
    Window->BitBtns[static_cast<std::size_t>(index - 1)]->click();
}

void TMessenger::ButtonClick(QAbstractButton* clicked) {
    // Without a window there is no list to search; the placeholder iterator is never compared,
    // because the next test checks Window first.
    const auto found = Window ? std::find(Window->BitBtns.begin(), Window->BitBtns.end(), clicked)
                              : decltype(Window->BitBtns.end())();
    if (!Window || found == Window->BitBtns.end())
        throw EMessenger("ButtonClick event generated by unknown button");
    // BitBtns and SourceButtons run in parallel: the control at position i takes its settings from
    // the entry at position i.
    TMessengerButton& source = *Window->SourceButtons[static_cast<std::size_t>(
        std::distance(Window->BitBtns.begin(), found))];
    DoButtonClick(clicked, source);
    if (OnButtonClick)
        OnButtonClick(*this, source);
}

void TMessenger::CreateForm() {
    // Created without a parent, so this component has to delete it, in Execute or in the
    // destructor.
    Window = new TMessengerForm();
    // OnPaint comes before DoPaint, so the message text lands on top of what the handler draws.
    // For show and hide the order is reversed: the Do method first, then the handler.
    Window->OnPaintWindow = [this] {
        if (OnPaint)
            OnPaint(Window, Window);
        DoPaint();
    };
    Window->OnShowWindow = [this] {
        DoShow();
        if (OnShow)
            OnShow(Window, Window);
    };
    Window->OnHideWindow = [this] {
        DoHide();
        if (OnHide)
            OnHide(Window, Window);
    };
    Window->OnButtonClicked = [this](QAbstractButton* clicked) { ButtonClick(clicked); };
    InputBox.BindLiveBox(Window->EditBox);
    ProgressBar.BindLiveGauge(Window->ProgressGauge);
}

void TMessenger::DoPaint() {
    if (MessageLines.isEmpty())
        return;
    // Qt allows painting on a widget only during its paint event, so DoPaint must be reached
    // through OnPaintWindow.
    QPainter painter(Window);
    painter.setFont(TextFont);
    painter.setPen(Window->palette().color(QPalette::WindowText));
    painter.drawText(Window->TextRect,
                     MessageTextFlags() | Qt::AlignTop | HorizontalAlignment(TextAlignment),
                     WrappedMessageText(MessageLines, TextFont, Window->TextRect.width()));
}

void TMessenger::DoShow() {
    // A picture of one frame needs no timer.
    if (Window->PictureImage->NumImages() > 1)
        Window->PictureImage->SetEnabled(true);
}

void TMessenger::DoHide() {
    // Needs no check of the frame count, as stopping an animation that is not running returns at
    // once.
    Window->PictureImage->SetEnabled(false);
}

// Empty hook for derived classes; ButtonClick calls it before OnButtonClick.
void TMessenger::DoButtonClick(QAbstractButton*, TMessengerButton&) {}

void TMessenger::MakeBeep() const {
    // The platform has one message sound for every kind.
    if (BeepKind != mbNone)
        QApplication::beep();
}

TMessengerAnswererScope::TMessengerAnswererScope(TMessengerAnswerer answerer)
    : TAnswererScope(AnswererSlot(), std::move(answerer)) {}
