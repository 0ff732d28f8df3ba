// Modal and modeless runs of the message dialog: results, the input box, the gauge, keys and
// clicks.
#include "messenger/Messenger.h"
#include "tests/messenger/ModalSteps.h"
#include "tests/messenger/QtPrinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Yes (default), No, Cancel (cancel): the shape of the editor's questions.
void MakeQuestion(TMessenger& messenger) {
    messenger.SetCaption("Question");
    // Button 1 is visible from the start, so just the second and third need SetVisible.
    messenger.Button(1).SetKind(bkYes);
    messenger.Button(2).SetKind(bkNo);
    // bkNo has made this a cancel button. The flag is cleared after SetKind, which would set it
    // again, so that Escape reaches button 3 and not No.
    messenger.Button(2).SetCancel(false);
    messenger.Button(2).SetVisible(true);
    messenger.Button(3).SetKind(bkCancel);
    messenger.Button(3).SetVisible(true);
}

TEST(MessengerExecute, ReturnsTheResultOfTheClickedButtonAndDropsTheWindow) {
    TMessenger messenger;
    MakeQuestion(messenger);
    std::vector<TMessengerButton*> clicked;
    messenger.OnButtonClick = [&](TMessenger& sender, TMessengerButton& button) {
        EXPECT_EQ(&sender, &messenger);
        clicked.push_back(&button);
    };
    // Execute does not return until the dialog ends, so the steps that drive it have to be handed
    // over before the call.
    WhenModal([&] {
        ASSERT_NE(messenger.Form(), nullptr);
        EXPECT_TRUE(messenger.Form()->isModal());
        messenger.ClickButton(2);
    });
    EXPECT_EQ(messenger.Execute(), mrNo);
    // The addresses are compared: the handler gets the messenger's own button object, not a copy.
    EXPECT_EQ(clicked, std::vector<TMessengerButton*>{&messenger.Button(2)});
    EXPECT_EQ(messenger.Form(), nullptr);
}

// While a button has the focus, a letter works without Alt and presses the button whose caption
// marks it. In the input box the same letter is ordinary text and must press nothing.
TEST(MessengerExecute, APlainLetterPressesTheButtonItMarks) {
    struct TCase {
        const char* Name;
        int Focused; // the button that has the focus, 0 for the input box
        Qt::Key Key;
        TModalResult Expected;
    };
    const TCase cases[] = {{"n with Yes focused", 1, Qt::Key_N, mrNo},
                           {"y with No focused", 2, Qt::Key_Y, mrYes},
                           {"a letter no caption marks", 1, Qt::Key_Q, mrNone},
                           {"n typed into the input box", 0, Qt::Key_N, mrNone}};
    for (const TCase& c : cases) {
        TMessenger messenger;
        MakeQuestion(messenger);
        messenger.Edit().SetVisible(c.Focused == 0);
        bool typed = false;
        WhenModal([&] {
            TMessengerForm* form = messenger.Form();
            // Qt reports a focus widget only for an active window. Without this wait,
            // QApplication::focusWidget() could be null when the key is sent.
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            // Focused counts from 1 and BitBtns from 0, so 2 stands for BitBtns[1].
            if (c.Focused == 0)
                form->EditBox->setFocus();
            else
                form->BitBtns[static_cast<std::size_t>(c.Focused - 1)]->setFocus();
            QTest::keyClick(QApplication::focusWidget(), c.Key);
            // The box is read here, while the window still exists, because Execute drops the
            // window before it returns.
            typed = form->EditBox->text() == "n";
            // A pressed button has already ended the run and hidden the form. Calling done again
            // in that case could replace its result with mrNone.
            if (form->isVisible())
                form->done(mrNone); // nothing pressed: end the run without a button
        });
        EXPECT_EQ(messenger.Execute(), c.Expected) << c.Name;
        EXPECT_EQ(typed, c.Focused == 0) << c.Name;
    }
}

// Button 1 gets a caption but no modal result, and the result is what ends a modal run. Its click
// therefore leaves the window up until button 2 delivers mrOk.
TEST(MessengerExecute, ButtonWithoutResultKeepsTheDialogOpen) {
    TMessenger messenger;
    messenger.Button(1).SetCaption("&Help");
    messenger.Button(2).SetKind(bkOK);
    messenger.Button(2).SetVisible(true);
    WhenModal([&] {
        messenger.ClickButton(1);
        EXPECT_TRUE(messenger.Form()->isVisible());
        messenger.ClickButton(2);
    });
    EXPECT_EQ(messenger.Execute(), mrOk);
}

// With no button left to supply a result, closing the window has to give mrCancel by itself, so
// the caller still gets an answer.
TEST(MessengerExecute, ClosingTheWindowGivesCancelEvenWithoutButtons) {
    TMessenger messenger;
    for (int index = 1; index <= 5; ++index)
        messenger.Button(index).SetVisible(false);
    WhenModal([&] {
        EXPECT_EQ(messenger.Form()->ButtonCount(), 0);
        messenger.Form()->close();
    });
    EXPECT_EQ(messenger.Execute(), mrCancel);
}

// What blocks Execute is a window that is showing, not one that merely exists: after Hide the same
// messenger can run modally.
TEST(MessengerExecute, IsRefusedWhileShownModelessly) {
    TMessenger messenger;
    messenger.Show();
    EXPECT_THROW(messenger.Execute(), EInvalidOperation);
    messenger.Hide();
    WhenModal([&] { messenger.Form()->close(); });
    EXPECT_EQ(messenger.Execute(), mrCancel);
}

// One way to end ExecuteEdit, and whether the typed text survives it.
struct TEditCase {
    const char* Name;
    int Button; // pressed: 1 OK (result 1), 2 Cancel (2), 3 Retry (4), 4 All (8), 0 close
    bool TypedTextKept;
};

// GoogleTest finds this overload through the type's namespace and prints the name in place of the
// raw bytes of the struct.
void PrintTo(const TEditCase& testCase, std::ostream* out) {
    *out << testCase.Name;
}

class TEditResults : public ::testing::TestWithParam<TEditCase> {};

TEST_P(TEditResults, KeepTheTypedTextOnlyWhenAccepted) {
    TMessenger messenger;
    messenger.Button(1).SetKind(bkOK);
    const TBitBtnKind others[] = {bkCancel, bkRetry, bkAll};
    // The array starts at 0 and these buttons at 2, so index 3 takes others[1], which is bkRetry.
    for (int index = 2; index <= 4; ++index) {
        messenger.Button(index).SetKind(others[index - 2]);
        messenger.Button(index).SetVisible(true);
    }
    QString text = "old";
    WhenModal([&] {
        // The box starts with the string passed to ExecuteEdit, since the test sets no text on
        // Edit() itself.
        EXPECT_EQ(messenger.Form()->EditBox->text(), "old");
        messenger.Form()->EditBox->setText("typed");
        EXPECT_EQ(messenger.Edit().Text(), "typed") << "reads the live box";
        if (GetParam().Button == 0)
            messenger.Form()->close();
        else
            messenger.ClickButton(GetParam().Button);
    });
    messenger.ExecuteEdit(text, 3);
    // The length limits the caller's string alone. With 3, "typed" comes back as "typ", while
    // Edit() keeps the full word. After a cancel both hold "old" again.
    EXPECT_EQ(text, GetParam().TypedTextKept ? "typ" : "old") << "cut to the given length";
    EXPECT_EQ(messenger.Edit().Text(), GetParam().TypedTextKept ? "typed" : "old");
    // ExecuteEdit has made the box visible itself, as nothing in this test calls SetVisible on it.
    // A caller who wants a plain dialog next has to hide it.
    EXPECT_TRUE(messenger.Edit().Visible()) << "stays shown for the next Execute";
}

// Retry and All accept the text just as OK does, while the Cancel button and closing the window
// discard it. The lambda names each test after its row, so the names have to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Results, TEditResults,
                         ::testing::Values(TEditCase{"Ok", 1, true}, TEditCase{"Cancel", 2, false},
                                           TEditCase{"Retry", 3, true}, TEditCase{"All", 4, true},
                                           TEditCase{"TitleBar", 0, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MessengerKeys, EscapePressesTheFirstCancelButton) {
    TMessenger messenger;
    MakeQuestion(messenger);
    // No and Cancel are now both cancel buttons. Escape takes the one with the lower number, so
    // the result is mrNo and not mrCancel.
    messenger.Button(2).SetCancel(true);
    WhenModal([&] { PressKey(messenger.Form(), Qt::Key_Escape); });
    EXPECT_EQ(messenger.Execute(), mrNo);
}

TEST(MessengerKeys, EscapeWithoutCancelButtonKeepsTheDialog) {
    TMessenger messenger;
    messenger.Button(1).SetKind(bkOK);
    // A plain QDialog closes on Escape. Here the key does nothing unless a button has the cancel
    // flag.
    WhenModal([&] {
        PressKey(messenger.Form(), Qt::Key_Escape);
        EXPECT_TRUE(messenger.Form()->isVisible());
        messenger.ClickButton(1);
    });
    EXPECT_EQ(messenger.Execute(), mrOk);
}

// The order is turned round on purpose: button 1 is no default button, so Enter has to pass over
// it and press button 2.
TEST(MessengerKeys, EnterInTheInputBoxPressesTheFirstDefaultButton) {
    TMessenger messenger;
    messenger.Button(1).SetKind(bkCancel);
    messenger.Button(2).SetKind(bkOK);
    messenger.Button(2).SetVisible(true);
    messenger.Edit().SetVisible(true);
    WhenModal([&] {
        // A visible input box gets the first focus, ahead of the default button.
        EXPECT_EQ(messenger.Form()->focusWidget(), messenger.Form()->EditBox);
        messenger.Form()->EditBox->setText("42");
        PressKey(messenger.Form()->EditBox, Qt::Key_Return);
    });
    EXPECT_EQ(messenger.Execute(), mrOk);
    // The window is gone by now, so the text must have been stored in the messenger when the run
    // ended.
    EXPECT_EQ(messenger.Edit().Text(), "42");
}

// Among several default buttons the last one gets the first focus, and Enter presses whichever
// button is focused. This differs from Enter in the input box, which goes to the first default
// button.
TEST(MessengerKeys, OfTwoDefaultButtonsTheRightOneHasTheFocusAndEnter) {
    TMessenger messenger;
    messenger.Button(1).SetCaption("&Yes");
    messenger.Button(1).SetModalResult(mrYes);
    messenger.Button(1).SetDefault(true);
    messenger.Button(2).SetCaption("&No");
    messenger.Button(2).SetModalResult(mrNo);
    messenger.Button(2).SetDefault(true);
    messenger.Button(2).SetVisible(true);
    WhenModal([&] {
        TMessengerForm* form = messenger.Form();
        EXPECT_EQ(form->focusWidget(), form->BitBtns[1]);
        PressKey(form->BitBtns[1], Qt::Key_Return);
    });
    EXPECT_EQ(messenger.Execute(), mrNo);
}

TEST(MessengerKeys, WithoutDefaultTheFirstButtonHasTheFocus) {
    TMessenger messenger;
    MakeQuestion(messenger);
    // Yes would get the focus as the default button anyway. Clearing the flag shows that the first
    // button is also the choice when there is no default.
    messenger.Button(1).SetDefault(false);
    messenger.Show();
    EXPECT_EQ(messenger.Form()->focusWidget(), messenger.Form()->BitBtns[0]);
    messenger.Hide();
}

// ButtonClick accepts just the buttons of its own window. A foreign widget raises EMessenger both
// before a window exists and while one is showing.
TEST(MessengerClick, UnknownButtonIsAnError) {
    TMessenger messenger;
    QPushButton stranger;
    try {
        messenger.ButtonClick(&stranger);
        FAIL() << "no error without a window";
    } catch (const EMessenger& error) {
        EXPECT_STREQ(error.what(), "ButtonClick event generated by unknown button");
    }
    messenger.Show();
    EXPECT_THROW(messenger.ButtonClick(&stranger), EMessenger);
    messenger.Hide();
}

TEST(MessengerShow, GaugeMovesAtOnceAndReadsBackLive) {
    TMessenger messenger;
    messenger.Gauge().SetVisible(true);
    messenger.SetMsg("Working");
    messenger.Show();
    TMessengerForm* form = messenger.Form();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->ProgressGauge->isVisible());
    // While the window is up, the property and the widget act as one value. Setting the property
    // moves the bar at once, and a value set on the bar, such as 70, is what the property returns.
    messenger.Gauge().SetProgress(50);
    EXPECT_EQ(form->ProgressGauge->value(), 50);
    form->ProgressGauge->setValue(70);
    EXPECT_EQ(messenger.Gauge().Progress(), 70);
    messenger.Gauge().SetMaxValue(200);
    EXPECT_EQ(form->ProgressGauge->maximum(), 200);
    // The form pointer may still be used after Hide, unlike after Execute, which drops its window.
    messenger.Hide();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(messenger.Form(), form) << "Hide keeps the window";
}

TEST(MessengerShow, ShowAgainLaysTheWindowOutAnew) {
    TMessenger messenger;
    messenger.SetMsg("Short");
    messenger.Show();
    TMessengerForm* form = messenger.Form();
    // The rectangle and size are copied, because the second Show lays out the same form object and
    // overwrites the first values.
    const QRect firstText = form->TextRect;
    const QSize firstSize = form->size();
    messenger.Hide();
    messenger.SetMsg("A message that is a good deal longer than the first one");
    messenger.Button(2).SetKind(bkAbort);
    messenger.Button(2).SetVisible(true);
    messenger.Show();
    EXPECT_EQ(messenger.Form(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_GT(form->TextRect.width(), firstText.width());
    EXPECT_GT(form->size().width(), firstSize.width());
    EXPECT_EQ(form->ButtonCount(), 2);
    // SourceButtons runs parallel to BitBtns and leads from a shown button back to its messenger
    // button, so it has to be rebuilt when another button becomes visible.
    EXPECT_EQ(form->SourceButtons[1], &messenger.Button(2));
    messenger.Hide();
}

TEST(MessengerShow, SecondShowWhileUpHidesDuringTheLayoutAndShowsAgain) {
    TMessenger messenger;
    std::vector<std::string> events;
    messenger.OnShow = [&](QWidget*, TMessengerForm*) { events.push_back("show"); };
    messenger.OnHide = [&](QWidget*, TMessengerForm*) { events.push_back("hide"); };
    messenger.Show();
    messenger.SetCaption("Second");
    messenger.Show();
    EXPECT_TRUE(messenger.Form()->isVisible());
    EXPECT_EQ(messenger.Form()->windowTitle(), "Second");
    // The second Show raises a hide and a show event of its own. Handlers that start or stop work
    // have to cope with this extra pair. The last Hide comes after the comparison and is not in
    // the list.
    EXPECT_EQ(events, (std::vector<std::string>{"show", "hide", "show"}));
    messenger.Hide();
}

// The modal result has no effect here: Abort would end a modal run, but a modeless window stays up
// until Hide is called.
TEST(MessengerShow, ModelessClickOnlyRaisesTheEvent) {
    TMessenger messenger;
    messenger.Button(1).SetKind(bkAbort);
    bool aborted = false;
    messenger.OnButtonClick = [&](TMessenger&, TMessengerButton& button) {
        aborted = button.Kind() == bkAbort;
    };
    messenger.Show();
    messenger.ClickButton(1);
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(messenger.Form()->isVisible());
    // Button(2) exists but is hidden. ClickButton reaches only shown buttons and throws for it.
    EXPECT_THROW(messenger.ClickButton(2), EListError);
    messenger.Hide();
}

TEST(MessengerShow, EscapeAndClosingABusyWindowPressAbort) {
    TMessenger messenger;
    messenger.Button(1).SetKind(bkAbort);
    int aborts = 0;
    messenger.OnButtonClick = [&](TMessenger&, TMessengerButton& button) {
        // The comparison adds 1 for an Abort click and 0 for any other, so the counter also
        // reveals a click raised twice.
        aborts += button.Kind() == bkAbort;
    };
    messenger.Show();
    TMessengerForm* form = messenger.Form();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the count can be checked on the next line.
    // It does not take ownership, which lets the event live on the stack and be sent again below.
    QApplication::sendEvent(form, &escape);
    EXPECT_EQ(aborts, 1) << "Escape";
    EXPECT_TRUE(form->isVisible()) << "the work shown ends first, then hides the window";
    // A close request is turned into an Abort click and the window stays, whereas in a modal run
    // the same request ends the dialog with mrCancel.
    form->close(); // what the window manager's close asks for
    EXPECT_EQ(aborts, 2) << "closing";
    EXPECT_TRUE(form->isVisible());
    messenger.Hide();

    // Without an Abort button Escape does nothing, as before.
    messenger.Button(1).SetKind(bkOK);
    messenger.Show();
    QApplication::sendEvent(messenger.Form(), &escape);
    EXPECT_EQ(aborts, 2);
    EXPECT_TRUE(messenger.Form()->isVisible());
    messenger.Hide();
}

// A modeless window has no accept or cancel step, so Hide keeps what was typed in place of going
// back to "before".
TEST(MessengerShow, HideKeepsTheTypedText) {
    TMessenger messenger;
    messenger.Edit().SetVisible(true);
    messenger.Edit().SetText("before");
    messenger.Show();
    messenger.Form()->EditBox->setText("after");
    messenger.Hide();
    EXPECT_EQ(messenger.Edit().Text(), "after");
}

TEST(MessengerShow, AnimationRunsOnlyWhileShown) {
    TMessenger messenger;
    messenger.SetBitmap(QImage(64, 32, QImage::Format_RGB32));
    messenger.SetBitmapNumImages(2);
    // Both flags start with the opposite of the expected value, so the test also fails if a
    // handler is never called.
    bool runningAtShow = false;
    bool runningAtHide = true;
    messenger.OnShow = [&](QWidget*, TMessengerForm* form) {
        runningAtShow = form->PictureImage->Enabled();
    };
    messenger.OnHide = [&](QWidget*, TMessengerForm* form) {
        runningAtHide = form->PictureImage->Enabled();
    };
    messenger.Show();
    // The picture control is one frame wide: 64 pixels divided by 2 images gives 32.
    EXPECT_EQ(messenger.Form()->PictureImage->size(), QSize(32, 32));
    EXPECT_TRUE(runningAtShow);
    messenger.Hide();
    EXPECT_FALSE(runningAtHide);
}

TEST(MessengerPaint, OnPaintComesBeforeTheText) {
    TMessenger messenger;
    messenger.SetMsg("WWWWWWWW");
    QFont font("Liberation Sans");
    font.setPixelSize(20);
    messenger.SetFont(font);
    // The handler covers the whole text area. Had the text been drawn first, the yellow would hide
    // it and no dark pixel would be left to count.
    messenger.OnPaint = [](QWidget* sender, TMessengerForm* form) {
        EXPECT_EQ(sender, form);
        QPainter painter(form);
        painter.fillRect(form->TextRect, Qt::yellow);
    };
    messenger.Show();
    // grab renders the form into a pixmap and runs its painting, so the check does not depend on
    // what the screen shows.
    const QImage shot = messenger.Form()->grab().toImage();
    const QRect text = messenger.Form()->TextRect;
    int yellow = 0;
    int ink = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the <=
    // in both loops.
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) {
            // Smoothed letter edges mix both colours and may count as neither. Pure yellow has a
            // lightness of about 127, so the limit of 100 keeps the background out of the ink
            // count.
            const QColor pixel = shot.pixelColor(x, y);
            if (pixel == QColor(Qt::yellow))
                ++yellow;
            else if (pixel.lightness() < 100)
                ++ink;
        }
    EXPECT_GT(yellow, 0);
    EXPECT_GT(ink, 0) << "the text is drawn over the handler's background";
    messenger.Hide();
}

TEST(MessengerSeam, AnswererSeesTheDialogAndAnswers) {
    TMessenger messenger;
    MakeQuestion(messenger);
    // With No hidden, the question must list two buttons, and Buttons[1] is then button 3.
    // Positions in that list are not button numbers.
    messenger.Button(2).SetVisible(false);
    std::vector<TMessengerQuestion> asked;
    // While the scope lives, Execute puts its question to this function and opens no window.
    // nullopt means that the answer brings no typed text.
    TMessengerAnswererScope scope([&](const TMessengerQuestion& question) {
        asked.push_back(question);
        return TMessengerAnswer{mrCancel, std::nullopt};
    });
    EXPECT_EQ(messenger.ExecuteMsg("Save it?"), mrCancel);
    ASSERT_EQ(asked.size(), 1u);
    const TMessengerQuestion& question = asked.front();
    EXPECT_EQ(question.Messenger, &messenger);
    EXPECT_EQ(question.Caption, "Question");
    EXPECT_EQ(question.Lines, QStringList{"Save it?"});
    ASSERT_EQ(question.Buttons.size(), 2u);
    EXPECT_EQ(question.Buttons[0].Caption, "&Yes");
    EXPECT_EQ(question.Buttons[0].ModalResult, mrYes);
    EXPECT_TRUE(question.Buttons[0].Default);
    EXPECT_EQ(question.Buttons[1].Kind, bkCancel);
    EXPECT_FALSE(question.EditVisible);
    EXPECT_EQ(messenger.Form(), nullptr) << "no window under the answerer";
}

// An answer is treated like typing: "abcdef" is cut to 4 characters and put in upper case, giving
// "ABCD". The 255 passed to ExecuteEdit does not lift the tighter limit of the box.
TEST(MessengerSeam, TypedTextFollowsTheInputBoxRules) {
    TMessenger messenger;
    messenger.Edit().SetMaxLength(4);
    messenger.Edit().SetCharCase(ecUpperCase);
    TMessengerAnswer answer{mrOk, QString("abcdef")};
    TMessengerAnswererScope scope([&](const TMessengerQuestion& question) {
        EXPECT_TRUE(question.EditVisible);
        EXPECT_EQ(question.EditText, "old");
        // The lambda captures answer by reference, so the result changed further down applies to
        // the second call. With mrCancel the text in the answer is ignored.
        return answer;
    });
    QString text = "old";
    EXPECT_EQ(messenger.ExecuteEdit(text, 255), mrOk);
    EXPECT_EQ(text, "ABCD");
    text = "old";
    answer.Result = mrCancel;
    EXPECT_EQ(messenger.ExecuteEdit(text, 255), mrCancel);
    EXPECT_EQ(text, "old");
}

TEST(MessengerSeam, ScopeRestoresTheRealDialog) {
    {
        // This scope ends with the inner block. If its answerer stayed installed, Execute below
        // would return mrYes without a window, and not the mrCancel of a closed dialog.
        TMessengerAnswererScope scope([](const TMessengerQuestion&) {
            return TMessengerAnswer{mrYes, std::nullopt};
        });
    }
    TMessenger messenger;
    WhenModal([&] { messenger.Form()->close(); });
    EXPECT_EQ(messenger.Execute(), mrCancel);
}

} // namespace

TEST(MessengerAccessibility, ButtonsAreNamedAfterTheirCaptionsWithoutAccessKeyMarks) {
    struct TCase {
        const char* Caption;
        const char* Name;
    };
    // A single ampersand marks the access key and is dropped, even at the end of the text, while a
    // double one stands for a real ampersand. "Salt && &Pepper" therefore keeps one and loses the
    // mark before the P.
    const TCase cases[] = {
        {"&Yes! Save it!", "Yes! Save it!"},
        {"No. &Don't save.", "No. Don't save."},
        {"Salt && &Pepper", "Salt & Pepper"},
        {"Plain", "Plain"},
        {"Trailing&", "Trailing"},
        {"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CaptionWithoutAccelerators(QString::fromUtf8(c.Caption)), c.Name) << c.Caption;

    TMessenger messenger;
    messenger.Button(1).SetCaption("&Retry && wait");
    messenger.Button(2).SetCaption("&Give up");
    messenger.Button(2).SetVisible(true);
    messenger.Show();
    ASSERT_EQ(messenger.Form()->ButtonCount(), 2);
    // The window has to apply the same rule when it creates its buttons, so that assistive tools
    // read the caption without the marks.
    EXPECT_EQ(messenger.Form()->BitBtns[0]->accessibleName(), "Retry & wait");
    EXPECT_EQ(messenger.Form()->BitBtns[1]->accessibleName(), "Give up");
    messenger.Hide();
}
