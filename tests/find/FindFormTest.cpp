// The Find and Replace dialog: stored settings, layout, enabling rules, histories and box keys.
#include "find/FindForm.h"
#include "find/FindSettings.h"
#include "platform/ConfigFolder.h"
#include "platform/IniFile.h"
#include "platform/PlusMemo.h"
#include "tests/support/TestFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

namespace {

// Drives the find dialog over a memo and checks settings written to and read from the ini file,
// widget state after values are set or items triggered, and real key presses. A test that needs a
// form gets it from MakeForm, which passes the settings in at construction, and CurrentSettings
// reads them back out. The form looks at the fixture's memo, so tests change the memo's text or
// selection and then call ComboFindChange or FormActivate to have the rules applied again. Tests
// that type through the focused widget first show the form and wait for its window to become
// active, because without an active window there is no focus widget to send keys to.
class FindFormTest : public TTestFolder {
protected:
    // Called without settings it gives the default look: options, scope and button text all shown,
    // a client area of 458 by 230, and the window staying on top.
    std::unique_ptr<TFindForm> MakeForm(const TFindSettings& settings = {}) {
        return std::make_unique<TFindForm>(Memo, settings);
    }
    // The form keeps working on this memo after construction. Each form is a local of a test body,
    // so it is destroyed before the fixture and its memo.
    TPlusMemo Memo;
};

TEST_F(FindFormTest, SettingsRoundTripThroughTheIniFile) {
    const std::string path = ConfigFilePath(TConfigFile::FindDialog);
    ASSERT_EQ(path, ConfigDir + "/QuilMINI.ini");
    EXPECT_EQ(LoadFindSettings().FindHistory.size(), 0u) << "a missing file gives the defaults";
    TFindSettings settings;
    settings.ShowScope = false;
    settings.StayOnTop = false;
    settings.Left = 10;
    settings.Top = 20;
    // The first entry holds a typed backslash and n, two characters, and the third holds the
    // single byte 0xE9, which is not valid UTF-8 by itself. Both must come back byte for byte,
    // neither unescaped nor re-encoded.
    settings.FindHistory = {"a\\nb", "two", "\xe9t\xe9"};
    settings.ReplaceHistory = {"x"};
    SaveFindSettings(settings);

    // Reading through TIniFile instead of LoadFindSettings pins the key names and value format, so
    // a change made to both the saver and the loader still shows up here.
    const TIniFile file(path);
    EXPECT_EQ(file.ReadString("Find", "ShowOptions", ""), "1");
    EXPECT_EQ(file.ReadString("Find", "ShowScope", ""), "0");
    EXPECT_EQ(file.ReadString("Find", "Find2", ""), "\xe9t\xe9");
    // Three find entries fill slots 0 to 2 and one replace entry fills slot 0, so these are the
    // first unused slot and the last slot of each history. The default "missing" tells an absent
    // key from one stored empty.
    for (const char* key : {"Find3", "Find15", "Replace1", "Replace15"}) {
        EXPECT_TRUE(file.ValueExists("Find", key)) << key << " is written, empty";
        EXPECT_EQ(file.ReadString("Find", key, "missing"), "") << key;
    }
    const TFindSettings back = LoadFindSettings();
    EXPECT_EQ(back.FindHistory, settings.FindHistory);
    EXPECT_EQ(back.ReplaceHistory, settings.ReplaceHistory);
    EXPECT_FALSE(back.ShowScope);
    EXPECT_FALSE(back.StayOnTop);
    EXPECT_TRUE(back.ShowOptions);
    EXPECT_EQ(back.Left, 10);
    EXPECT_EQ(back.Top, 20);
}

TEST_F(FindFormTest, GapsInAStoredHistoryCloseUp) {
    // Both kinds of gap occur here: Find1 is present but empty, Find2 to Find4 are absent. Either
    // is skipped, so "six" moves from slot 5 to item 1, and "r" from slot 9 to item 0.
    WriteFixture("config/QuilMINI.ini", "[Find]\nFind0=one\nFind1=\nFind5=six\nReplace9=r\n");
    const auto form = MakeForm(LoadFindSettings());
    ASSERT_EQ(form->ComboFind->count(), 2);
    EXPECT_EQ(form->ComboFind->itemText(1), "six");
    EXPECT_EQ(form->ComboReplace->itemText(0), "r");
    EXPECT_EQ(form->FindText(), "") << "the box starts empty";
    EXPECT_EQ(form->CurrentSettings().FindHistory, (std::vector<std::string>{"one", "six"}));
}

TEST_F(FindFormTest, TheDialogShowsTheStoredHistoryAsBytes) {
    TFindSettings settings;
    settings.FindHistory = {"caf\xe9"};
    const auto form = MakeForm(settings);
    EXPECT_EQ(form->ComboFind->itemText(0), QString::fromUtf8("café"));
    // The euro sign is byte 0x80 in Windows-1252 and has no place in Latin-1, so this line, unlike
    // the 0xE9 above, tells the two conversions apart.
    form->ComboFind->setEditText(QString::fromUtf8("€uro"));
    EXPECT_EQ(form->FindText(), "\x80uro");
}

TEST_F(FindFormTest, LayoutFollowsTheAppearanceItems) {
    struct TCase {
        bool Options, Scope, ButtonText;
        QSize Client;
    };
    // The height is 230 only when options and scope are both shown, and 207 as soon as either is
    // hidden. The width depends on the button text alone: without it a button shrinks from 120 to
    // 28, and the client area loses the same 92, from 458 to 366.
    const TCase cases[] = {
        {true, true, true, {458, 230}},    {false, true, true, {458, 207}},
        {true, false, true, {458, 207}},   {false, false, true, {458, 207}},
        {false, false, false, {366, 207}}, {true, true, false, {366, 230}},
    };
    for (const TCase& c : cases) {
        TFindSettings settings;
        settings.ShowOptions = c.Options;
        settings.ShowScope = c.Scope;
        settings.ShowButtonText = c.ButtonText;
        const auto form = MakeForm(settings);
        EXPECT_EQ(form->size(), c.Client) << c.Options << c.Scope << c.ButtonText;
        EXPECT_EQ(form->BtnFind->text().isEmpty(), !c.ButtonText);
        EXPECT_EQ(form->BtnFind->width(), c.ButtonText ? 120 : 28);
        EXPECT_EQ(form->ItemOptions->isChecked(), c.Options);
        // The form is not shown in this test, so isVisible would be false for the panel in every
        // case; isHidden tells whether the panel itself was hidden.
        EXPECT_EQ(form->PanelOptions->isHidden(), !c.Options);
        const TFindSettings back = form->CurrentSettings();
        EXPECT_EQ(back.ShowOptions, c.Options);
        EXPECT_EQ(back.ShowScope, c.Scope);
        EXPECT_EQ(back.ShowButtonText, c.ButtonText);
    }
}

TEST_F(FindFormTest, ToggledItemsRestoreTheDesign) {
    const auto form = MakeForm();
    // Going away from the design and back shows that the size changes cancel out exactly: 458 by
    // 230 becomes 366 by 207 and then 458 by 230 again.
    form->ItemButtonText->trigger();
    form->ItemOptions->trigger();
    EXPECT_EQ(form->size(), QSize(366, 207));
    EXPECT_FALSE(form->ItemButtonText->isChecked());
    form->ItemButtonText->trigger();
    form->ItemOptions->trigger();
    EXPECT_EQ(form->size(), QSize(458, 230));
    // Captions are emptied while the button text is off, so the full text, with the ampersand that
    // makes its Alt shortcut, has to be put back.
    EXPECT_EQ(form->BtnReplaceCurrent->text(), "Replace &Current");
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    form->ItemStayOnTop->trigger();
    EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form->CurrentSettings().StayOnTop);
}

TEST_F(FindFormTest, TheWindowIsKeptOnTheScreen) {
    // The expected values below take the primary screen to start at 0,0 and measure against its
    // full geometry, using the default client size of 458 by 230.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct TCase {
        int Left, Top;
        QPoint Expected;
    };
    // The first position fits unless the screen is lower than 335 + 230 = 565, hence the min: at
    // height 600 it stays at 335, at height 480 it moves up to 250. In the third row a left edge
    // 100 short of the right border moves back until all 458 fit.
    const TCase cases[] = {
        {222, 335, {222, std::min(335, screen.height() - 230)}},
        {-40, -5, {0, 0}},
        {screen.width() - 100, 0, {screen.width() - 458, 0}},
        {0, screen.height() + 50, {0, screen.height() - 230}},
    };
    for (const TCase& c : cases) {
        TFindSettings settings;
        settings.Left = c.Left;
        settings.Top = c.Top;
        const auto form = MakeForm(settings);
        EXPECT_EQ(form->pos(), c.Expected) << c.Left << "," << c.Top;
        // The settings report the corrected position, not the one that was passed in.
        EXPECT_EQ(form->CurrentSettings().Left, c.Expected.x());
    }
}

TEST_F(FindFormTest, ButtonsFollowTheFindBoxAndTheSelection) {
    Memo.SetText("Abc abc");
    const auto form = MakeForm();
    EXPECT_FALSE(form->BtnFind->isEnabled());
    EXPECT_FALSE(form->BtnReplaceAll->isEnabled());
    form->ComboFind->setEditText("aBC");
    EXPECT_TRUE(form->BtnFind->isEnabled());
    EXPECT_TRUE(form->BtnFind->isDefault());
    EXPECT_FALSE(form->BtnFindNext->isEnabled()) << "no successful search yet";
    EXPECT_FALSE(form->BtnReplaceCurrent->isEnabled());
    // The selection becomes "Abc" while the box holds "aBC". ComboFindChange is called directly to
    // run the enabling rules against the new selection.
    Memo.SetSelection(0, 3);
    form->ComboFindChange();
    EXPECT_TRUE(form->BtnReplaceCurrent->isEnabled()) << "the selection matches ignoring case";
    // Stands for a successful search. The edit of the replace box on the next line then makes the
    // form evaluate its buttons again.
    form->Engine.State.Found = true;
    form->ComboReplace->setEditText("x");
    EXPECT_TRUE(form->BtnFindNext->isEnabled());
    EXPECT_TRUE(form->BtnReplaceNext->isEnabled());
    EXPECT_TRUE(form->BtnFind->isDefault()) << "typing makes Enter start a new search";
    // ShowFound moves the default from Find to Find Next, so that Enter goes on with the search
    // that has just succeeded.
    form->ShowFound();
    EXPECT_TRUE(form->BtnFindNext->isDefault());
    EXPECT_FALSE(form->BtnFind->isDefault());
}

TEST_F(FindFormTest, ActivationFitsScopeAndOriginToTheSelection) {
    Memo.SetText("some text");
    const auto form = MakeForm();
    // The arguments are start and length, so this selects "some"; the later call with 2 and 0 only
    // places the caret.
    Memo.SetSelection(0, 4);
    form->FormActivate();
    EXPECT_TRUE(form->RadioCurrentSel->isEnabled());
    // Choosing the selection as scope also moves the origin to its start and disables the document
    // start, keeping the two groups consistent.
    form->RadioCurrentSel->click();
    EXPECT_TRUE(form->RadioSelStart->isChecked());
    EXPECT_FALSE(form->RadioDocStart->isEnabled());
    EXPECT_EQ(form->Scope(), TSearchScope::CurrentSel);

    // The scope is still the selection at this point. Activation without a selection must move
    // scope and origin away from choices it disables, here to the current document and the cursor.
    Memo.SetSelection(2, 0);
    form->FormActivate();
    EXPECT_FALSE(form->RadioCurrentSel->isEnabled());
    EXPECT_TRUE(form->RadioCurrentDoc->isChecked());
    EXPECT_TRUE(form->RadioCursor->isChecked());
    EXPECT_FALSE(form->RadioSelStart->isEnabled());
    EXPECT_TRUE(form->RadioDocStart->isEnabled());
    EXPECT_EQ(form->Origin(), TSearchOrigin::Cursor);

    form->RadioAllDocs->click();
    EXPECT_FALSE(form->RadioDocStart->isEnabled());
    EXPECT_FALSE(form->RadioCursor->isEnabled());
    EXPECT_EQ(form->Scope(), TSearchScope::AllDocs);
}

TEST_F(FindFormTest, HistoryOfABox) {
    TFindSettings settings;
    settings.FindHistory = {"one", "FOO"};
    const auto form = MakeForm(settings);
    form->AddToHistory(form->ComboFind, "foo");
    // "foo" equals "FOO" apart from case, so it takes that entry's place, in the new spelling and
    // at the front, instead of becoming a third entry.
    EXPECT_EQ(form->CurrentSettings().FindHistory, (std::vector<std::string>{"foo", "one"}));
    EXPECT_EQ(form->FindText(), "foo");
}

TEST_F(FindFormTest, EnterKeepsTheTypedLetterCaseAgainstTheHistory) {
    // The stored entries differ from the typed words only in case. Completion in an editable
    // QComboBox ignores case by default, so without care "foo" could turn into "FOO" before the
    // search starts.
    TFindSettings settings;
    settings.FindHistory = {"FOO", "one"};
    settings.ReplaceHistory = {"ABC"};
    const auto form = MakeForm(settings);
    std::vector<std::pair<std::string, std::string>> searched;
    // The texts are recorded at the moment of the click, since that is what a search would use.
    form->OnFindClick = [&](TFindButton) {
        searched.emplace_back(form->FindText(), form->ReplaceText());
    };
    form->ShowDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    struct TCase {
        QComboBox* Box;
        const char* Typed;
    };
    for (const TCase& step : {TCase{form->ComboFind, "foo"}, TCase{form->ComboReplace, "abc"}}) {
        step.Box->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(step.Typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    ASSERT_EQ(searched.size(), 2u) << "Enter presses the default button";
    EXPECT_EQ(searched[0].first, "foo");
    EXPECT_EQ(searched[1], (std::pair<std::string, std::string>{"foo", "abc"}));
    EXPECT_EQ(form->ComboFind->itemText(0), "FOO") << "the history is left to the command";
}

// Each Alt+letter press of a button is one click, made as the key arrives: a key typed again
// before a pause, or held down, is never swallowed.
TEST_F(FindFormTest, EveryButtonShortcutPressIsOneClickAtOnce) {
    const auto form = MakeForm();
    std::vector<TFindButton> clicks;
    form->OnFindClick = [&](TFindButton sender) { clicks.push_back(sender); };
    form->ShowDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->SetFindText("word");
    form->Engine.State.Found = true; // as after a find: Find Next is offered
    form->ShowFound();
    form->ComboFind->setFocus();
    struct TCase {
        Qt::Key Key;
        TFindButton Button;
    };
    for (const TCase c :
         {TCase{Qt::Key_F, TFindButton::Find}, TCase{Qt::Key_N, TFindButton::FindNext},
          TCase{Qt::Key_A, TFindButton::ReplaceAll}}) {
        clicks.clear();
        // A plain Qt button answers its shortcut with animateClick, which releases the button 100
        // ms later and restarts that wait when called again, so three quick presses would merge
        // into one click.
        for (int press = 0; press < 3; ++press)
            QTest::keyClick(QApplication::focusWidget(), c.Key, Qt::AltModifier);
        EXPECT_EQ(clicks, std::vector<TFindButton>(3, c.Button)) << "Alt+" << char(c.Key);
    }
}

TEST_F(FindFormTest, ClipboardKeysConvertTheNotation) {
    const auto form = MakeForm();
    form->ShowDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QLineEdit* edit = form->ComboFind->lineEdit();
    // Keys go where the keyboard sends them: to the focused box, through the shortcut check.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("a\tb\r\nc");
    press(Qt::Key_Insert, Qt::ShiftModifier);
    // Six real characters become seven typed ones: the tab and the CR LF pair each turn into a
    // backslash and a letter.
    EXPECT_EQ(form->FindText(), "a\\tb\\nc");

    // Selections count typed characters: the first 4 are "a\tb" as shown in the box, which reach
    // the clipboard as 3 real ones with a tab.
    edit->setSelection(0, 4);
    press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "a\tb");
    EXPECT_EQ(form->FindText(), "a\\tb\\nc");

    edit->setSelection(4, 3);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(clipboard->text(), "\r\nc");
    EXPECT_EQ(form->FindText(), "a\\tb");

    // The cut before left no selection. This one must leave the clipboard alone as well, or it
    // would wipe the text just cut.
    press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(form->FindText(), "a\\tb") << "nothing selected: nothing cut";
    EXPECT_EQ(clipboard->text(), "\r\nc");

    // The ordinary clipboard keys use the notation as well, in the replace box too.
    form->ComboReplace->setFocus();
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->ReplaceText(), "\\nc");
    form->ComboReplace->lineEdit()->selectAll();
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(form->ReplaceText(), "");
    EXPECT_EQ(clipboard->text(), "\r\nc");
}

TEST_F(FindFormTest, EditMenuRequestsActOnTheFocusedBox) {
    const auto form = MakeForm();
    EXPECT_FALSE(form->FocusedBoxClipboard(TBoxClipboard::Paste)) << "no box has the focus";
    form->ShowDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QGuiApplication::clipboard()->setText("x\ty");
    form->ComboReplace->setFocus();
    // The result tells whether a box had the focus and took the request.
    ASSERT_TRUE(form->FocusedBoxClipboard(TBoxClipboard::Paste));
    EXPECT_EQ(form->ReplaceText(), "x\\ty");
    EXPECT_EQ(form->FindText(), "");
    form->ComboReplace->lineEdit()->selectAll();
    ASSERT_TRUE(form->FocusedBoxClipboard(TBoxClipboard::Cut));
    EXPECT_EQ(form->ReplaceText(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "x\ty");
}

TEST_F(FindFormTest, CloseAndEscapeHideTheDialog) {
    const auto form = MakeForm();
    form->ShowDialog();
    EXPECT_TRUE(form->isVisible());
    form->BtnClose->click();
    EXPECT_FALSE(form->isVisible());
    // Closing only hides the form, so the same object can be shown again.
    form->ShowDialog();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the form, the key needs no active window. sendEvent returns after delivery
    // and takes no ownership, so the event can live on the stack.
    QApplication::sendEvent(form.get(), &escape);
    EXPECT_FALSE(form->isVisible());
}

} // namespace
