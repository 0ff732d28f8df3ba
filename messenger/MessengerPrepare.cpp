// TMessenger::PrepareForm: fills its window from the current properties and sizes it to the
// content.
#include "messenger/Messenger.h"

#include "messenger/MessengerLayout.h"
#include "messenger/MessengerPictures.h"

#include <QGuiApplication>
#include <QScreen>
#include <QValidator>

namespace {

// Converts what is typed into the input box to the box's character case.
class TCaseValidator : public QValidator {
public:
    // The box given as parent owns the validator, so it goes with the box unless PrepareEditBox
    // deletes it earlier.
    TCaseValidator(TEditCharCase charCase, QObject* parent) : QValidator(parent), Case(charCase) {}
    // Rewrites the input in place and accepts whatever comes, so typing is converted but never
    // refused. The cursor position is not touched.
    State validate(QString& input, int&) const override {
        input = InCharCase(input, Case);
        return Acceptable;
    }

private:
    TEditCharCase Case;
};

QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The layout needs a size even when there is no primary screen, so a fixed one stands in.
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

} // namespace

// Fills the picture widget and reports the size of a single frame. For btNone the widget is hidden
// and pictureSize stays as the caller passed it.
void TMessenger::PreparePicture(std::optional<QSize>& pictureSize) {
    TAnimatedImage& picture = *Window->PictureImage;
    switch (PictureType) {
    case btNone:
        picture.hide();
        return;
    case btCustom:
        picture.SetBitmap(CustomBitmap);
        picture.SetDelay(CustomDelay);
        picture.SetNumImages(CustomFrames);
        picture.SetBitmapTransparent(CustomTransparent);
        // The frames stand side by side in one strip: the busy strip of 8 frames is 256 wide and
        // 32 high, which gives 32 by 32. CustomFrames must not be 0 here.
        pictureSize = QSize(CustomBitmap.width() / CustomFrames, CustomBitmap.height());
        break;
    case btConfirmation:
    case btError:
    case btInformation:
    case btWarning: {
        const QImage stock = StockPicture(PictureType, Style);
        picture.SetBitmap(stock);
        // The widget is reused from call to call, so the frame count of an earlier animation has
        // to be put back to 1.
        picture.SetNumImages(1);
        picture.SetBitmapTransparent(true);
        pictureSize = stock.size();
        break;
    }
    }
    picture.resize(*pictureSize);
    picture.show();
}

void TMessenger::PrepareEditBox() {
    QLineEdit& box = *Window->EditBox;
    // setValidator does not delete the validator it replaces, which would otherwise remain a child
    // of the box and pile up with each call.
    delete box.validator();
    box.setValidator(
        InputBox.CharCase() == ecNormal ? nullptr : new TCaseValidator(InputBox.CharCase(), &box));
    box.setFont(InputBox.ParentFont() ? TextFont : InputBox.Font());
    box.setToolTip(TooltipOf(InputBox.Hint()));
    const int maxLength = InputBox.MaxLength();
    // Zero or a negative value means the general limit, and larger values are cut to it: 20 stays
    // 20, 300 becomes 255.
    box.setMaxLength(maxLength > 0 ? std::min(maxLength, MessengerTextLimit) : MessengerTextLimit);
    const QChar password = InputBox.PasswordChar();
    box.setEchoMode(password.isNull() ? QLineEdit::Normal : QLineEdit::Password);
    // Password mode alone shows the mask of the widget style; the sheet replaces it by character
    // code, so "*" is written as 42. The empty sheet removes a mask left by an earlier call.
    box.setStyleSheet(password.isNull() ? QString()
                                        : QStringLiteral("QLineEdit { lineedit-password-character: "
                                                         "%1 }")
                                              .arg(password.unicode()));
    // Text() reads the live box while one is bound, so preparing the dialog again keeps what was
    // typed, within the limit set above.
    box.setText(InCharCase(InputBox.Text(), InputBox.CharCase()));
    box.selectAll();
}

// Works in three stages: gather the measurements, let LayOutMessenger compute all rectangles, then
// place the parts by them. The window is hidden meanwhile, so no half-finished state shows, and
// its former visibility is restored at the end.
void TMessenger::PrepareForm() {
    const bool wasVisible = Window->isVisible();
    Window->hide();
    Window->PictureImage->SetEnabled(false);

    TMessengerLayoutInput input;
    input.Spacing = SpacingValue;
    PreparePicture(input.Picture);
    Window->setFont(TextFont);
    input.HasText = !MessageLines.isEmpty();
    input.WidestLine = WidestLineWidth(MessageLines, TextFont);
    // Passed as a function because the height depends on the width at which the text wraps.
    input.TextHeight = [this](int width) {
        return WrappedTextHeight(MessageLines, TextFont, width);
    };
    input.Screen = ScreenSize();
    input.ButtonCount = static_cast<int>(
        std::count_if(Buttons.begin(), Buttons.end(), [](auto& b) { return b.Visible(); }));
    input.Button = QSize(Layout.Width(), Layout.Height());
    if (ProgressBar.Visible())
        input.GaugeHeight = ProgressBar.Height();
    if (InputBox.Visible()) {
        PrepareEditBox();
        // The size hint depends on the box's font, so PrepareEditBox has to run first.
        input.EditHeight = Window->EditBox->sizeHint().height();
    }
    input.Position = QPoint(Left, Top);
    // The frame is what the title bar and borders add: 408 by 331 outside and 400 by 300 inside
    // give 8 by 31.
    input.Frame = Window->frameGeometry().size() - Window->geometry().size();
    const TMessengerLayout layout = LayOutMessenger(input);

    Window->TextRect = layout.TextRect;
    // The message is drawn, not a widget: a screen reader reads it as the dialog's description,
    // and as the name of the input box that answers it.
    QString message = MessageLines.join(QLatin1Char('\n'));
    // The pair is replaced first; otherwise its "\r" would become a second line break.
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    Window->setAccessibleDescription(message);
    Window->EditBox->setAccessibleName(message);
    Window->PictureImage->move(layout.PictureTopLeft);
    if (ProgressBar.Visible()) {
        ProgressBar.ApplyTo(*Window->ProgressGauge);
        Window->ShowPart(Window->ProgressGauge, layout.GaugeRect);
    } else {
        Window->ParkPart(Window->ProgressGauge);
    }
    if (InputBox.Visible())
        Window->ShowPart(Window->EditBox, layout.EditRect);
    else
        Window->ParkPart(Window->EditBox);

    Window->DestroyButtons();
    for (TMessengerButton& source : Buttons) {
        if (!source.Visible())
            continue;
        // The number of buttons created so far is the index of the next place, so hidden ones
        // leave no gap: with buttons 1 and 3 visible, button 3 gets place 1. This relies on
        // DestroyButtons emptying the list and AddButton appending to it.
        const auto place = layout.Buttons[Window->BitBtns.size()];
        Window->AddButton(place, source)->ShowSettings(source, Layout, Style);
    }
    FocusFirstControl();

    Window->setFixedSize(layout.Client);
    Window->move(layout.WindowPosition);
    Window->setWindowTitle(Title);
    QPalette palette = Window->palette();
    palette.setColor(QPalette::Window, WindowColor);
    Window->setPalette(palette);
    Window->setCursor(CursorShape);
    // This has to follow the steps above that give the parts their hints, or those would bring the
    // tooltips back.
    if (!HintsShown) {
        Window->EditBox->setToolTip(QString());
        Window->ProgressGauge->setToolTip(QString());
        for (TMessengerBitBtn* button : Window->BitBtns)
            button->setToolTip(QString());
    }
    if (Window->PictureImage->NumImages() > 1)
        Window->PictureImage->SetEnabled(true);
    if (wasVisible) {
        Window->show();
        // Paints at once instead of waiting for the event loop, so a caller in the middle of long
        // work still shows the change.
        Window->repaint();
    }
}

void TMessenger::FocusFirstControl() {
    // Enter presses the default button also while the input box has the focus.
    const auto& buttons = Window->BitBtns;
    const auto firstDefault =
        std::find_if(buttons.begin(), buttons.end(), [](auto* b) { return b->Default(); });
    if (firstDefault != buttons.end())
        (*firstDefault)->setDefault(true);
    if (InputBox.Visible()) {
        Window->EditBox->setFocus();
        return;
    }
    // With several default buttons the first one gets setDefault but the last one gets the focus.
    // Without any, the focus goes to the first button.
    const auto lastDefault =
        std::find_if(buttons.rbegin(), buttons.rend(), [](auto* b) { return b->Default(); });
    if (lastDefault != buttons.rend())
        (*lastDefault)->setFocus();
    else if (!buttons.empty())
        buttons.front()->setFocus();
}
