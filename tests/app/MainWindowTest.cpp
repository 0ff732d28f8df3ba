// The main window's status handlers, enabling rules, tab colours, hints, view options and routing.
#include "app/MainWindow.h"
#include "app/MainBar.h"
#include "app/MainMenu.h"
#include "app/MainStatusBar.h"
#include "app/PreferencesDialog.h"
#include "documents/DocumentSet.h"
#include "documents/FileCommands.h"
#include "documents/ReopenMenu.h"
#include "find/FindCommands.h"
#include "find/FindForm.h"
#include "messenger/Messenger.h"
#include "platform/ErrorReport.h"
#include "platform/FileDialogs.h"
#include "platform/FileLock.h"
#include "platform/IniFile.h"
#include "platform/PlusMemo.h"
#include "tabstrip/TabControl.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/TestFolder.h"

#include <QAbstractEventDispatcher>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <chrono>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Adds three helpers to the main window fixture. The tests reach inside the window through
// Parts(form) and call its handlers or trigger its actions directly, then read labels, enabled
// states and files.
class MainWindowTest : public TMainWindowFixture {
protected:
    // The arguments are the files to open; with none the window starts with one empty text. The
    // reference points at the window held by Form, so it is dead after Form.reset(), and a test
    // that goes on must call Start again.
    TQuillet16Form& Start(const std::vector<std::string>& arguments = {}) {
        return MakeForm(arguments);
    }
    // Needs Start first, since it works on *Form. The text goes in at the caret, which stands at
    // the very start of a file just opened, so typing x into "one" gives "xone". The selection
    // handler is then called by hand, so labels and actions are current before the next check.
    void Type(const std::string& text) {
        Parts(*Form).PlusMemo->SetSelText(text);
        Parts(*Form).PlusMemoSelectionChange();
    }
    QString Label(QLabel* label) const { return label->text(); }
};

TEST_F(MainWindowTest, StatusBarAfterStartWithOneEmptyText) {
    TQuillet16Form& form = Start();
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelPlusMemoPos), "1: 1");
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelModified), "");
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelInsert), "Insert");
    // The first number is the characters in the shown text, the second the number of open texts.
    // An empty start is therefore 0 characters in 1 text.
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelSize), "0 - 1");
    EXPECT_TRUE(Reports.empty());
}

TEST_F(MainWindowTest, CommandsNeedingTextFollowTheLength) {
    TQuillet16Form& form = Start();
    // A submenu is enabled through the action that stands for it in its parent menu, so Convert
    // and Export are listed by their menuAction() beside the plain items.
    const std::vector<QAction*> needText = {Parts(form).Menu.MenuConvert->menuAction(),
                                            Parts(form).Menu.ItemFindReplace,
                                            Parts(form).Menu.ItemGoTo, Parts(form).Menu.ItemPrint,
                                            Parts(form).Menu.MenuExport->menuAction()};
    for (QAction* action : needText)
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_FALSE(Parts(form).MainBar->BtnGoTo->isEnabled());
    Type("x");
    for (QAction* action : needText)
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    EXPECT_TRUE(Parts(form).MainBar->BtnFindReplace->isEnabled());
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelSize), "1 - 1");
}

TEST_F(MainWindowTest, SelectionEnablesCutCopyDeleteBlockAndPrintSelection) {
    TQuillet16Form& form = Start();
    Type("some text");
    const std::vector<QAction*> needSelection = {
        Parts(form).Menu.ItemCut, Parts(form).Menu.ItemCopy, Parts(form).Menu.ItemDelete,
        Parts(form).Menu.MenuBlock->menuAction(), Parts(form).Menu.ItemPrintSelection};
    // Selecting comes first and clearing second, so the second pass shows that the actions are
    // switched off again and not merely off from the start. Paste depends on no selection and has
    // to stay enabled in both passes.
    for (const bool selected : {true, false}) {
        Parts(form).PlusMemo->SetSelection(0, selected ? 4 : 0);
        Parts(form).PlusMemoSelectionChange();
        for (QAction* action : needSelection)
            EXPECT_EQ(action->isEnabled(), selected) << action->text().toStdString();
        EXPECT_EQ(Parts(form).MainBar->BtnCut->isEnabled(), selected);
        EXPECT_EQ(Parts(form).MainBar->BtnCopy->isEnabled(), selected);
        EXPECT_TRUE(Parts(form).Menu.ItemPaste->isEnabled());
    }
}

TEST_F(MainWindowTest, ModifiedTextTurnsItsTabPinkAndEnablesSave) {
    WriteFixture("a.txt", "a");
    TQuillet16Form& form = Start({"a.txt"});
    // The pointer is fetched once and used to the end of the test: the tab keeps the same colours
    // object, and the handlers change its values in place.
    TVkTabColors* colors = Parts(form).Tabs->ActiveTab()->Colors();
    EXPECT_TRUE(colors->DefaultColors());
    EXPECT_FALSE(Parts(form).Menu.ItemSave->isEnabled());
    Type("changed ");
    EXPECT_EQ(colors->Color(), ModifiedTabColor);
    EXPECT_EQ(colors->ColorActive(), ModifiedTabActiveColor);
    EXPECT_TRUE(Parts(form).Menu.ItemSave->isEnabled());
    EXPECT_TRUE(Parts(form).MainBar->BtnSave->isEnabled());
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelModified), "Modified");

    // Only the flag is cleared and no file is written. The change handler then has to work out the
    // unmodified state from that flag: the tab goes back to the strip's own colour, Save is
    // disabled and the label is emptied.
    Parts(form).PlusMemo->SetModified(false); // as a save does
    Parts(form).PlusMemoChange();
    EXPECT_TRUE(colors->DefaultColors());
    EXPECT_EQ(colors->Color(), Parts(form).Tabs->Colors()->Color());
    EXPECT_FALSE(Parts(form).Menu.ItemSave->isEnabled());
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelModified), "");
}

TEST_F(MainWindowTest, OnlyAnInactiveModifiedTextEnablesSaveAllNotSave) {
    WriteFixture("a.txt", "a");
    WriteFixture("b.txt", "b");
    TQuillet16Form& form = Start({"a.txt", "b.txt"});
    // The edit goes into a.txt, tab 0, and the switch to tab 1 then shows the unmodified b.txt.
    // Save looks at the shown text and is disabled, while Save All looks at the open texts
    // together and is enabled.
    Type("edit ");
    Parts(form).Tabs->ChangeTab(1);
    EXPECT_FALSE(Parts(form).Menu.ItemSave->isEnabled());
    EXPECT_TRUE(Parts(form).Menu.ItemSaveAll->isEnabled());
    EXPECT_TRUE(Parts(form).MainBar->BtnSaveAll->isEnabled());
}

TEST_F(MainWindowTest, InsertLabelClickToggles) {
    TQuillet16Form& form = Start();
    // Two clicks bring the mode back to where it began. Label and editor are both checked after
    // each click, because the label could change its word without the editor changing its mode.
    QTest::mouseClick(Parts(form).StatusBar->LabelInsert, Qt::LeftButton);
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelInsert), "Overwrite");
    EXPECT_FALSE(Parts(form).PlusMemo->InsertMode());
    QTest::mouseClick(Parts(form).StatusBar->LabelInsert, Qt::LeftButton);
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelInsert), "Insert");
    EXPECT_TRUE(Parts(form).PlusMemo->InsertMode());
}

TEST_F(MainWindowTest, StatusTextShowsBehindOneBlank) {
    TQuillet16Form& form = Start();
    // Qt sends such an event when an action is hovered; here it is sent by hand, so no mouse or
    // open menu is needed.
    QStatusTipEvent tip(Parts(form).Menu.ItemSave->statusTip());
    QApplication::sendEvent(&form, &tip);
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelHint), " Save current text");
    // The braces matter: with round brackets the line would declare a function instead of an
    // event. An empty tip has to leave the label wholly empty, without the blank that is put
    // before a real hint.
    QStatusTipEvent empty{QString()};
    QApplication::sendEvent(&form, &empty);
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelHint), "");
    EXPECT_EQ(Parts(form).Menu.ItemRedo->toolTip(), "Redo");
    EXPECT_EQ(Parts(form).Menu.ItemRedo->statusTip(), "Redo the last undo action");
}

TEST_F(MainWindowTest, ViewOptionsKeepMenuButtonAndControlTogether) {
    TQuillet16Form& form = Start();
    // Word wrap is on at the start, so one trigger turns it off. Auto indent below starts off and
    // is switched from the button instead, so both directions between menu and bar are covered.
    Parts(form).Menu.ItemWordWrap->trigger();
    EXPECT_FALSE(Parts(form).Menu.ItemWordWrap->isChecked());
    EXPECT_FALSE(Parts(form).MainBar->BtnWordWrap->isChecked());
    EXPECT_FALSE(Parts(form).PlusMemo->WordWrap());
    Parts(form).MainBar->BtnAutoIndent->click();
    EXPECT_TRUE(Parts(form).Menu.ItemAutoIndent->isChecked());
    EXPECT_TRUE(Parts(form).MainBar->BtnAutoIndent->isChecked());
    // The whole option value is compared, so auto indent has to set both bits and leave no other
    // bit on.
    EXPECT_EQ(Parts(form).PlusMemo->Options(), unsigned(pmoAutoIndent | pmoBackIndent));
    Parts(form).Menu.ItemShowMainBar->trigger();
    // isHidden() tells whether the bar itself was hidden. isVisible() would also be false for as
    // long as the window around it is not shown, and would prove nothing here.
    EXPECT_TRUE(Parts(form).MainBar->isHidden());
    Parts(form).Menu.ItemStayOnTop->trigger();
    EXPECT_TRUE(Parts(form).Menu.ItemStayOnTop->isChecked());
    EXPECT_TRUE(Parts(form).CommandState.TopMostAllowed);
}

TEST_F(MainWindowTest, TheUtf8ItemAndTheStatusLineShowAndSwitchTheReading) {
    // This text has 7 characters in 12 bytes: c, a, f and the blank take one byte each, the
    // accented e takes two, and the two Japanese characters take three each. The columns checked
    // below come from these two counts.
    const std::string utf8 = WriteFixture("utf8.txt", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC");
    // A lone E9 at the end is not valid UTF-8, so this file is read as Windows-1252 and gives the
    // test a text with the other reading.
    const std::string ansi = WriteFixture("ansi.txt", "caf\xE9");
    TQuillet16Form& form = Start({ansi, utf8});
    QAction* item = Parts(form).Menu.ItemUtf8;
    ASSERT_TRUE(item->isCheckable());
    // Behind the Options menu's last separator, before Line numbers.
    const QList<QAction*> options = Parts(form).Menu.MenuOptions->actions();
    // Guards the indexes below: size() - 3 would be negative in a shorter list.
    ASSERT_GE(options.size(), 3);
    EXPECT_EQ(options[options.size() - 2], item);
    EXPECT_TRUE(options[options.size() - 3]->isSeparator());
    EXPECT_EQ(item->text(), "&UTF-8");

    EXPECT_FALSE(item->isChecked()); // the first text, Windows-1252
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelCharSet), "");
    Parts(form).Menu.ItemNext->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelCharSet), "UTF-8");
    // With the caret behind the last character the column is the character count plus one, 7 + 1 =
    // 8 in UTF-8.
    Parts(form).PlusMemo->SetSelStart(Parts(form).PlusMemo->CharCount());
    Parts(form).PlusMemoSelectionChange();
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelPlusMemoPos), "1: 8"); // characters, not 12 bytes

    item->trigger(); // read as Windows-1252: the same bytes, each a character
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(Parts(form).PlusMemo->CharSet(), TCharSet::Windows1252);
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelCharSet), "");
    // The caret stays behind the last byte. The 12 bytes now count as 12 characters, so the column
    // moves from 8 to 13 although the text is the same.
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelPlusMemoPos), "1: 13");
    EXPECT_EQ(Parts(form).PlusMemo->Text(), "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_FALSE(Parts(form).PlusMemo->Modified()) << "no byte changed";
    item->trigger();
    EXPECT_EQ(Parts(form).PlusMemo->CharSet(), TCharSet::Utf8);
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelCharSet), "UTF-8");
    EXPECT_TRUE(Reports.empty());
}

// 60 characters on 4 lines: the size counts them (and each line break as two), not their bytes.
TEST_F(MainWindowTest, TheStatusLineNamesEveryReadingAndCountsCharacters) {
    // The lines have 10, 2, 39 and 3 characters, and three line breaks add two each: 54 + 6 = 60.
    // The emoji counts as one character, though it takes four bytes in UTF-8 and two units in
    // UTF-16. In UTF-8 the same text takes 70 bytes.
    const std::string lines = "K\xC3\xA4se \xE2\x82\xAC 123\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n"
                              "smile \xF0\x9F\x98\x80 and a longer line of plain text\r\nend";
    // The little-endian file is built by hand: first the mark FF FE, then each 16-bit unit with
    // its low byte in front. The emoji arrives from the loop as two units, and both are written in
    // order.
    std::string le = "\xFF\xFE";
    for (const char16_t unit : QString::fromUtf8(lines).toStdU16String()) {
        le += static_cast<char>(unit & 0xFF);
        le += static_cast<char>(unit >> 8);
    }
    // The third file has no mark and is to be recognised by its zero bytes alone. Its length, 8,
    // must be given, because the literal starts with a zero byte and would otherwise end there as
    // an empty string. Its 8 bytes make 4 characters.
    const std::string names[] = {WriteFixture("marked.txt", "\xEF\xBB\xBF" + lines),
                                 WriteFixture("le.txt", le),
                                 WriteFixture("be.txt", std::string("\0a\0b\0c\0d", 8))};
    TQuillet16Form& form = Start({names[0], names[1], names[2]});
    QAction* item = Parts(form).Menu.ItemUtf8;
    // Switchable says whether the UTF-8 item can be used. For both UTF-16 files it is shown
    // checked but disabled, so the switch to Windows-1252 is offered for the UTF-8 text alone.
    const struct {
        const char* Reading;
        const char* Size;
        bool Switchable;
    } expected[] = {
        {"UTF-8", "60 - 3", true}, {"UTF-16 LE", "60 - 3", false}, {"UTF-16 BE", "4 - 3", false}};
    for (const auto& text : expected) {
        EXPECT_EQ(Label(Parts(form).StatusBar->LabelCharSet), text.Reading);
        EXPECT_EQ(Label(Parts(form).StatusBar->LabelSize), text.Size) << text.Reading;
        EXPECT_TRUE(item->isChecked()) << text.Reading;
        EXPECT_EQ(item->isEnabled(), text.Switchable) << text.Reading;
        // Next goes round from the last tab to the first. The third trigger therefore returns to
        // marked.txt, which the part after the loop needs as the shown text.
        Parts(form).Menu.ItemNext->trigger();
    }

    // The marked UTF-8 text read as Windows-1252 and back keeps its mark and its bytes.
    ASSERT_EQ(Label(Parts(form).StatusBar->LabelCharSet), "UTF-8");
    item->trigger();
    EXPECT_EQ(Parts(form).PlusMemo->CharSet(),
              TCharSet::Windows1252.WithMark(TByteOrderMark::Present));
    // Each byte is now a character, so the size is the 70 bytes of the text. The three bytes of
    // the mark are not counted, or it would be 73.
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelSize), "70 - 3");
    item->trigger();
    EXPECT_EQ(Parts(form).PlusMemo->CharSet(), TCharSet::Utf8.WithMark(TByteOrderMark::Present));
    // The mark is kept in the character set value and not in the text, so the text equals the
    // lines without the three leading bytes.
    EXPECT_EQ(Parts(form).PlusMemo->Text(), lines);
    EXPECT_TRUE(Reports.empty());
}

TEST_F(MainWindowTest, ActivationReloadsATextWhoseFileAnotherProgramChanged) {
    const std::string name = WriteFixture("live.txt", "first\r\nsecond\r\nthird");
    TQuillet16Form& form = Start({name});
    form.show();
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
    // The caret is put on the second line, index 1, so that the check after the reload can tell a
    // kept caret line from one reset to 0.
    Parts(form).PlusMemo->SetSelStart(Parts(form).PlusMemo->LineStart(1));
    WriteFixture("live.txt", "FIRST\r\nSECOND\r\nTHIRD\r\nFOURTH");
    EXPECT_EQ(Parts(form).PlusMemo->Text(), "first\r\nsecond\r\nthird")
        << "nothing before activation";

    // The window has to lose the activation before it can gain it again: making the already active
    // window active is no change, so nothing would be looked up on disk.
    QApplication::setActiveWindow(nullptr);
    QApplication::processEvents();
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
    EXPECT_EQ(Parts(form).PlusMemo->Text(), "FIRST\r\nSECOND\r\nTHIRD\r\nFOURTH");
    EXPECT_EQ(Parts(form).PlusMemo->CaretLine(), 1);
    // The new lines have 5, 6, 5 and 6 characters, and three line breaks add 6, which makes 28.
    // The old text had 20, so a label left over from before the reload would show.
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelSize), "28 - 1");
    EXPECT_TRUE(Reports.empty());
}

TEST_F(MainWindowTest, ShortcutsOfSaveAsAndSaveAllAreGivenAtStartUp) {
    TQuillet16Form& form = Start();
    EXPECT_EQ(Parts(form).Menu.ItemSaveAs->shortcut(),
              QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(Parts(form).Menu.ItemSaveAll->shortcut(),
              QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(Parts(form).Menu.ItemNext->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(Parts(form).Menu.ItemCloseAll->shortcut(),
              QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F4));
}

TEST_F(MainWindowTest, PopupMenuEnablingIsDecidedWhenItOpens) {
    TQuillet16Form& form = Start();
    Type("abc");
    Parts(form).PlusMemo->SetSelection(0, 2);
    // The signal is emitted by hand in place of a right click. The selection handler was not
    // called after SetSelection, so the states below have to be worked out as the menu opens.
    emit Parts(form).PlusMemo->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(Parts(form).Menu.PopupItemCut->isEnabled());
    EXPECT_TRUE(Parts(form).Menu.PopupItemUndo->isEnabled());
    EXPECT_FALSE(Parts(form).Menu.PopupItemRedo->isEnabled());
    EXPECT_TRUE(Parts(form).Menu.PopupItemSave->isEnabled());
    // The handler returns with the menu still open. An open popup takes mouse and keyboard input,
    // so it is closed before the test ends.
    Parts(form).Menu.PopupMenu->hide();
}

} // namespace

namespace {

TEST_F(MainWindowTest, ClosingWithAModifiedTextAsksAndCanBeRefused) {
    WriteFixture("a.txt", "a");
    TQuillet16Form& form = Start({"a.txt"});
    Type("changed ");
    std::vector<QString> captions;
    // The answerer stands in for the message box: it notes the caption and answers Cancel. It
    // holds captions by reference, so captions is declared before it and outlives it.
    TMessengerAnswererScope answer([&captions](const TMessengerQuestion& question) {
        captions.push_back(question.Caption);
        return TMessengerAnswer{mrCancel, std::nullopt};
    });
    // The window must be visible first, or the last check, that a refused close leaves it on the
    // screen, would fail for another reason.
    form.show();
    EXPECT_FALSE(form.close());
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0], "If you don't save your texts, your changes will be gone forever!");
    EXPECT_TRUE(form.isVisible());
}

} // namespace

namespace {

TEST_F(MainWindowTest, PreferencesOkAppliesAndSavesCancelChangesNothing) {
    TQuillet16Form& form = Start();
    // Blue is given as the answer whenever a colour is asked for, so a click on the background
    // button changes the colour without opening a colour dialog.
    ChoiceDialogs::SetColorAnswerer(
        [](const QColor&) { return std::optional<QColor>(QColor(0, 0, 255)); });
    const std::string ini = ConfigDir + "/Quilet16.ini";
    // Cancel is tried first, while the colour is still the default and no settings file exists.
    // After OK both would have changed, and a Cancel that wrongly applied or saved something could
    // no longer be noticed.
    for (const bool confirm : {false, true}) {
        TQuillet16PrefsForm::SetAnswerer([confirm](TQuillet16PrefsForm& dialog) {
            dialog.BtnColorBackground->click();
            if (confirm)
                dialog.BtnOkClick();
            else
                dialog.reject();
        });
        Parts(form).Menu.ItemPrefs->trigger();
        EXPECT_EQ(Parts(form).PlusMemo->Color() == QColor(0, 0, 255), confirm);
        EXPECT_EQ(std::filesystem::exists(ini), confirm);
    }
    // The colour is stored as one number with red in the lowest byte and blue in the third: 255 *
    // 65536 = 16711680 for pure blue.
    EXPECT_NE(ReadBytes(ini).find("ColorBackGround=16711680"), std::string::npos);
    EXPECT_TRUE(Parts(form).CommandState.TopMostAllowed);
    // Both answerers are set on the class or namespace and not on this window, so they would go on
    // answering in later tests if they were not cleared.
    TQuillet16PrefsForm::SetAnswerer(nullptr);
    ChoiceDialogs::SetColorAnswerer(nullptr);
}

// --- Routing to the find boxes, the strip's band, font sizes ----------------------------------

TEST_F(MainWindowTest, EditMenuClipboardItemsServeAFocusedFindBox) {
    TQuillet16Form& form = Start();
    form.show();
    Parts(form).PlusMemo->SetText("text");
    Parts(form).PlusMemo->SelectAll(); // Cut and Copy are enabled by a selection in the text
    Parts(form).Menu.ItemFindReplace->trigger();
    TFindForm* find = Parts(form).FindCommands().Form();
    ASSERT_NE(find, nullptr);
    // Keyboard focus works only in an active window, and the routing of Cut, Copy and Paste goes
    // by the focused box, so the test stops here if the find window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(find));
    find->ComboReplace->setFocus();
    // The tab is pasted into the box as the two characters backslash and t, because the box shows
    // escapes: the 3 characters on the clipboard become 4.
    QGuiApplication::clipboard()->setText("x\ty");

    Parts(form).Menu.ItemPaste->trigger();
    EXPECT_EQ(find->ReplaceText(), "x\\ty");
    // Characters 1 to 3 are the backslash, the t and the y. Cut turns the escape back, so the
    // clipboard receives a real tab and y and the box keeps the x.
    find->ComboReplace->lineEdit()->setSelection(1, 3);
    Parts(form).Menu.ItemCut->trigger();
    EXPECT_EQ(find->ReplaceText(), "x");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\ty");
    find->ComboReplace->lineEdit()->selectAll();
    Parts(form).Menu.ItemCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "x");
    EXPECT_EQ(Parts(form).PlusMemo->Text(), "text") << "the text is not the target";
    EXPECT_TRUE(Reports.empty());
}

// Replace All in the main window lets the window's messages through on a clock, in both scopes
// and after the prompt's All, never once per replacement (that cost four times the replacing).
TEST_F(MainWindowTest, ReplaceAllLetsMessagesThroughOnAClockNotPerReplacement) {
    // Each line contains one "a" and one "line", so a text gives exactly 20000 replacements for
    // either search word.
    std::string text;
    for (int line = 0; line < 20000; ++line)
        text += "a line of text\r\n";
    TQuillet16Form& form = Start({WriteFixture("one.txt", text), WriteFixture("two.txt", text)});
    form.show();
    int loops = 0;
    // The dispatcher emits awake when it comes back from looking for events, so the counter grows
    // with each pass of the event loop, including those made in the middle of the replacing.
    const QMetaObject::Connection counting =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                         [&loops] { ++loops; });
    struct TCase {
        const char* Name;
        bool AllTexts;
        bool Prompt;
    };
    for (const TCase run : {TCase{"current text", false, false}, TCase{"all texts", true, false},
                            TCase{"after the prompt's All", false, true}}) {
        // Every run begins at the top of the first text, whatever text or caret position the run
        // before it left behind.
        Parts(form).Tabs->ChangeTab(0);
        Parts(form).PlusMemo->SetSelStart(0);
        Parts(form).Menu.ItemFindReplace->trigger();
        TFindForm* find = Parts(form).FindCommands().Form();
        ASSERT_NE(find, nullptr);
        find->SetFindText(run.Prompt ? "line" : "a");
        find->SetReplaceText(run.Prompt ? "LINE" : "A");
        find->CheckPrompt->setChecked(run.Prompt);
        (run.AllTexts ? find->RadioAllDocs : find->RadioCurrentDoc)->click();
        find->RadioDocStart->click();
        // The prompt's first question is answered with All.
        const TMessengerAnswererScope answer([](const TMessengerQuestion&) {
            return TMessengerAnswer{mrAll, {}};
        });
        // Reset as late as possible, so that the passes made while the find window was opened and
        // filled in do not count.
        loops = 0;
        find->BtnReplaceAll->click();
        const int replaced = run.AllTexts ? 40000 : 20000;
        // Just the shown text is counted, so 20000 is right for the run over both texts too. The
        // capital letter is one that the replacement brings in once per line.
        EXPECT_EQ(std::count(Parts(form).PlusMemo->TextView().begin(),
                             Parts(form).PlusMemo->TextView().end(), run.Prompt ? 'L' : 'A'),
                  20000)
            << run.Name;
        // The limit is 1000 passes for 20000 replacements and 2000 for 40000. One pass per
        // replacement would be twenty times over it, while a clock stays far below it even on a
        // slow machine.
        EXPECT_LT(loops, replaced / 20) << run.Name;
        find->hide();
    }
    // The dispatcher outlives this test, and the connected function writes to the local counter,
    // so the connection must end here.
    QObject::disconnect(counting);
}

TEST_F(MainWindowTest, TheEmptyBandIsGrayAndHintsAtItself) {
    TQuillet16Form& form = Start({WriteFixture("a.txt", "a")});
    form.show();
    // One short tab in a window this wide leaves an empty stretch to its right, where the band
    // point is taken. HitTest gives -1 there, which confirms that no tab lies under it.
    form.resize(640, 400);
    QApplication::processEvents();
    TVkTabControl& strip = *Parts(form).Tabs;
    const QPoint tab(10, strip.height() / 2);
    const QPoint band(strip.width() - 150, strip.height() / 2);
    ASSERT_EQ(strip.HitTest(band), -1);
    EXPECT_EQ(strip.grab().toImage().pixelColor(band), QColor(128, 128, 128));

    // The mouse over the tab, then over the band: the band's own hint replaces the tab's.
    for (const QPoint point : {tab, band}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(point), strip.mapToGlobal(QPointF(point)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&strip, &move);
    }
    // The tab is visited first so that there is a tip to replace. Over the band the tip must be
    // empty again and the band's hint must stand in the status bar.
    EXPECT_EQ(strip.toolTip(), "");
    EXPECT_EQ(Parts(form).StatusBar->LabelHint->text(),
              " One tab for each open text; drop files here to open them");
}

// The mouse rests on the text while Save As gives it a new name: the status line shows that name
// without waiting for the mouse to move.
TEST_F(MainWindowTest, SaveAsShowsTheNewNameWhereTheMouseRestsOnTheText) {
    const std::string old = WriteFixture("old.txt", "text");
    TQuillet16Form& form = Start({old});
    form.show();
    QApplication::processEvents();
    // The focus proxy is the inner widget that really receives the mouse and the keys. It is
    // marked as under the mouse by hand, since no real pointer rests there.
    QWidget& surface = *Parts(form).PlusMemo->focusProxy();
    surface.setAttribute(Qt::WA_UnderMouse, true);
    QStatusTipEvent resting(Parts(form).PlusMemo->Hint());
    // Qt passes a status tip from a widget up through its parents, so sending it to the inner
    // widget brings it to the window, as hovering would.
    QApplication::sendEvent(&surface, &resting);
    ASSERT_EQ(Label(Parts(form).StatusBar->LabelHint).toStdString(), " " + old);
    const std::string renamed = PathOf("new.txt");
    // The answer replaces the Save As dialog and names the new file. No mouse event follows the
    // trigger, so the new hint has to come from the command itself.
    TFileDialogAnswererScope answers([&](const TFileDialog&) {
        return TFileDialogAnswer{{renamed}, 1};
    });
    Parts(form).Menu.ItemSaveAs->trigger();
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelHint).toStdString(), " " + renamed);
    EXPECT_TRUE(Reports.empty());
}

TEST_F(MainWindowTest, LineNumbersAreAnOptionBesideUtf8StoredInPrefs) {
    TQuillet16Form& form = Start();
    QAction* item = Parts(form).Menu.ItemLineNumbers;
    EXPECT_EQ(Parts(form).Menu.MenuOptions->actions().back(), item);
    EXPECT_EQ(item->text(), "Line &numbers");
    ASSERT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked()) << "off by default";
    EXPECT_FALSE(Parts(form).PlusMemo->LineNumbers());
    item->trigger();
    EXPECT_TRUE(Parts(form).PlusMemo->LineNumbers());
    Form.reset(); // the window's end stores the settings
    const TIniFile stored(PathOf("config/Quilet16.ini"));
    EXPECT_EQ(stored.ReadString("Prefs", "LineNumbers", ""), "1");
    // The first window is gone, and form and item with it, so the rest uses the new window. It
    // finds the option on because it read the stored file, and the trigger then shows that it can
    // be switched off again.
    TQuillet16Form& again = Start();
    EXPECT_TRUE(Parts(again).Menu.ItemLineNumbers->isChecked());
    EXPECT_TRUE(Parts(again).PlusMemo->LineNumbers());
    Parts(again).Menu.ItemLineNumbers->trigger();
    EXPECT_FALSE(Parts(again).PlusMemo->LineNumbers());
    EXPECT_TRUE(Reports.empty());
}

TEST_F(MainWindowTest, CtrlWheelStepsTheFontAsTheFontSizeCommandsDo) {
    struct TCase {
        int Angle;
        // A pointer to a member and not an action, because each case builds its own windows and no
        // action exists yet when the table is written.
        QAction* TMainMenu::*Command;
    };
    for (const TCase& c :
         {TCase{120, &TMainMenu::ItemFontBigger}, TCase{-120, &TMainMenu::ItemSmallerFont}}) {
        // A window stores its settings when it is destroyed. The file is removed before both
        // windows are made, so that they start from the same default font and the wheel is not
        // compared with a font already stepped.
        std::filesystem::remove(PathOf("config/Quilet16.ini"));
        TQuillet16Form& byCommand = Start();
        (Parts(byCommand).Menu.*c.Command)->trigger();
        const TFontRecord expected = Parts(byCommand).Settings.Fonts[0];
        Form.reset();
        std::filesystem::remove(PathOf("config/Quilet16.ini"));
        TQuillet16Form& form = Start();
        // If the starting font were already the expected one, the checks below would pass without
        // the wheel doing anything.
        ASSERT_NE(Parts(form).Settings.Fonts[0], expected);
        auto* area = Parts(form).PlusMemo->findChild<QAbstractScrollArea*>();
        ASSERT_NE(area, nullptr);
        const QPointF at(10, 10);
        // An angle of 120 is one notch of a common wheel, positive when turned away from the user,
        // which is to match one Bigger command. The event goes to the viewport, where Qt delivers
        // wheel events of a scroll area.
        QWheelEvent wheel(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, c.Angle),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
        EXPECT_EQ(Parts(form).Settings.Fonts[0], expected) << c.Angle;
        EXPECT_EQ(Parts(form).PlusMemo->Font().pointSize(), expected.Size) << c.Angle;
        // The settings file is written as the window goes, so it can be read only after this.
        Form.reset();
        EXPECT_EQ(TIniFile(PathOf("config/Quilet16.ini")).ReadInteger("Font0", "Size", 0),
                  expected.Size)
            << "stored the same way";
    }
    EXPECT_TRUE(Reports.empty());
}

TEST_F(MainWindowTest, FontSizeStepsStartFromTheMagnitudeOfANegativeSize) {
    struct TCase {
        QAction* TMainMenu::*Item;
        int Expected;
    };
    for (const TCase& c :
         {TCase{&TMainMenu::ItemFontBigger, 14}, TCase{&TMainMenu::ItemSmallerFont, 12}}) {
        // Written anew for each case, because the window of the previous case stored its stepped
        // size on closing. From -13 the steps must give 14 and 12; counting from the signed value
        // would give -12 and -14, which have the wrong magnitudes.
        WriteFixture("config/Quilet16.ini", "[Font0]\nName=Courier New\nPitch=2\nSize=-13\n");
        TQuillet16Form& form = Start();
        EXPECT_EQ(Parts(form).PlusMemo->Font().pointSize(), 13) << "shown at its magnitude";
        (Parts(form).Menu.*c.Item)->trigger();
        EXPECT_EQ(Parts(form).Settings.Fonts[0].Size, c.Expected);
        EXPECT_EQ(Parts(form).PlusMemo->Font().pointSize(), c.Expected);
        Form.reset();
    }
    EXPECT_TRUE(Reports.empty());
}

} // namespace

namespace {

TEST_F(MainWindowTest, ExitFromAMaximizedWindowStoresTheMaximizedBounds) {
    WriteFixture("config/Quilet16.ini", "[State]\nFormMax=1\n");
    TQuillet16Form& form = Start();
    form.show();
    QApplication::processEvents();
    ASSERT_TRUE(form.isMaximized());
    const QRect maximized = form.geometry();
    // The maximized size must differ from the designed one, or the comparison at the end could not
    // tell which bounds were stored.
    ASSERT_NE(maximized.size(), QSize(477, 348));
    form.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(form.geometry(), QRect(180, 95, 477, 348)) << "restored to the designed bounds";
    form.showMaximized();
    QApplication::processEvents();
    Form.reset();
    const TIniFile saved(ConfigDir + "/Quilet16.ini");
    EXPECT_EQ(saved.ReadInteger("State", "FormMax", 0), 1);
    // QRect takes left, top, width and height, so the values stored as FormRight and FormBottom
    // are compared here as a width and a height, not as the coordinates of a corner.
    EXPECT_EQ(QRect(saved.ReadInteger("State", "FormLeft", 0),
                    saved.ReadInteger("State", "FormTop", 0),
                    saved.ReadInteger("State", "FormRight", 0),
                    saved.ReadInteger("State", "FormBottom", 0)),
              maximized);
}

} // namespace

namespace {

// The status bar is current after the commands whose own steps leave it stale.
TEST_F(MainWindowTest, StatusIsCurrentAfterCloseAndAfterWordWrapOff) {
    // The three texts have 3, 2 and 1 characters, so the size label alone tells which of them is
    // shown after the close.
    WriteFixture("a.txt", "aaa");
    WriteFixture("b.txt", "bb");
    WriteFixture("c.txt", "c");
    TQuillet16Form& form = Start({"a.txt", "b.txt", "c.txt"});
    Parts(form).Menu.ItemClose->trigger();
    EXPECT_EQ(Parts(form).Tabs->Count(), 2);
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelSize), "2 - 2") << "b.txt is shown, two texts open";

    Parts(form).Menu.ItemNew->trigger();
    // Wrapping depends on the width of the editor, so the window is shown and laid out before the
    // long line is typed.
    form.show();
    QApplication::processEvents();
    Type(std::string(200, 'x'));
    QApplication::processEvents();
    ASSERT_TRUE(Parts(form).Menu.ItemWordWrap->isChecked());
    ASSERT_GT(Parts(form).PlusMemo->DisplayCaretLine(), 0) << "the long line wraps";
    Parts(form).Menu.ItemWordWrap->trigger();
    ASSERT_FALSE(Parts(form).Menu.ItemWordWrap->isChecked());
    // With wrapping on, the caret stood on a later display row. With it off there is a single row,
    // and the caret is behind 200 characters, at column 201.
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelPlusMemoPos), "1: 201");
}

} // namespace

namespace {

TEST_F(MainWindowTest, PreferencesOpenCentredOnTheScreen) {
    TQuillet16Form& form = Start();
    form.setGeometry(20, 30, 477, 348); // far from the middle of the screen
    form.show();
    QApplication::processEvents();
    QRect shown;
    // The timer is set before the trigger because the trigger does not return until the dialog is
    // closed. The function runs inside the dialog's own event loop, notes its place and rejects
    // it, which lets the test go on.
    QTimer::singleShot(0, [&shown] {
        if (auto* dialog = qobject_cast<TQuillet16PrefsForm*>(QApplication::activeModalWidget())) {
            shown = dialog->frameGeometry();
            dialog->reject();
        }
    });
    Parts(form).Menu.ItemPrefs->trigger();
    // The rectangle is still null if no preferences dialog was the active modal window when the
    // timer fired.
    ASSERT_FALSE(shown.isNull()) << "the dialog was not shown";
    const QPoint screenCentre = form.screen()->geometry().center();
    // Up to two pixels are allowed, horizontal and vertical distance added, since centring and
    // QRect::center() both round to whole pixels.
    EXPECT_LE((shown.center() - screenCentre).manhattanLength(), 2)
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
}

TEST_F(MainWindowTest, FilterReadMeAndAboutDialogsOpenCentredOnTheScreen) {
    TQuillet16Form& form = Start();
    form.setGeometry(20, 30, 477, 348);
    form.show();
    QApplication::processEvents();
    const QPoint screenCentre = form.screen()->geometry().center();
    for (QAction* item :
         {Parts(form).Menu.ItemFilters, Parts(form).Menu.ItemReadMe, Parts(form).Menu.ItemAbout}) {
        QRect shown;
        // As for the preferences, but the three dialogs are of different classes, so any modal
        // widget is accepted and closed by close(). A new rectangle per item keeps one dialog's
        // position from passing for the next.
        QTimer::singleShot(0, [&shown] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = dialog->frameGeometry();
                dialog->close();
            }
        });
        item->trigger();
        ASSERT_FALSE(shown.isNull()) << item->text().toStdString() << ": no dialog was shown";
        EXPECT_LE((shown.center() - screenCentre).manhattanLength(), 2)
            << item->text().toStdString() << " at " << shown.x() << "," << shown.y();
    }
    EXPECT_TRUE(Reports.empty());
}

} // namespace

namespace {

// The visible menus other than the main window's menu bar drop-downs.
std::vector<QMenu*> ShownMenus() {
    std::vector<QMenu*> shown;
    // Popup menus are windows of their own, so they are found among the top level widgets, along
    // with menus that exist but are not open. Hence the check for visibility.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            shown.push_back(menu);
    return shown;
}

TEST_F(MainWindowTest, RightClickInTheTextOpensTheEditorsPopupMenu) {
    TQuillet16Form& form = Start();
    Type("abc");
    form.show();
    QApplication::processEvents();
    QWidget* text = Parts(form).PlusMemo->focusProxy();
    ASSERT_NE(text, nullptr);
    const QPoint inside = text->mapTo(&form, QPoint(20, 20));
    // The click goes to the native window, in window coordinates, because Qt makes the context
    // menu event from clicks arriving there. A click sent straight to the text widget would open
    // no menu.
    QTest::mouseClick(form.windowHandle(), Qt::RightButton, Qt::NoModifier, inside);
    QApplication::processEvents();
    EXPECT_EQ(ShownMenus(), std::vector<QMenu*>{Parts(form).Menu.PopupMenu});
    EXPECT_TRUE(Parts(form).Menu.PopupItemInsertFile->isEnabled());
    EXPECT_FALSE(Parts(form).Menu.PopupItemCut->isEnabled()) << "nothing is selected";
    Parts(form).Menu.PopupMenu->hide();
}

} // namespace

namespace {

// The caption pixel that contrasts most with the fill inside a tab's caption area, and that
// contrast.
double CaptionContrast(const QImage& strip, const TTabLayout& layout, int height, TColor fill) {
    // A colour against itself has the ratio 1, the lowest possible, so a caption that cannot be
    // seen gives 1 and fails the caller's limit.
    double best = 1;
    EXPECT_LE(layout.TabLeft + layout.TabWidth, strip.width()) << "the tab is outside the strip";
    // The margins keep the tab's border lines out of the search: they could contrast well with the
    // fill even where the caption does not.
    for (int y = 3; y < height - 2; ++y)
        for (int x = layout.TabLeft + layout.TextLeft; x < layout.TabLeft + layout.TabWidth - 4;
             ++x)
            best = std::max(best, ContrastRatio(FromQColor(QColor(strip.pixel(x, y))), fill));
    return best;
}

TEST_F(MainWindowTest, TabCaptionsContrastUnderADarkPalette) {
    // The palette belongs to the whole application. It is put back right after the strip is drawn
    // and before the checks, so a failing check leaves no dark palette for later tests.
    const QPalette previous = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::HighlightedText})
        dark.setColor(role, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    QApplication::setPalette(dark);
    WriteFixture("one.txt", "1");
    WriteFixture("two.txt", "2");
    WriteFixture("three.txt", "3");
    TQuillet16Form& form = Start({"one.txt", "two.txt", "three.txt"});
    // Wide enough for three tabs, so that each caption lies inside the picture; the helper checks
    // this again per tab.
    Parts(form).Tabs->resize(600, Parts(form).Tabs->TabHeight());
    Parts(form).Tabs->ChangeTab(1);
    Type("changed"); // the active tab turns pink
    Parts(form).PlusMemoChange();
    // The mouse over the third tab makes it hot.
    const TTabLayout hot = Parts(form).Tabs->Items(2)->Layout();
    // A mouse move over the third tab, sent by hand, makes it the hot one. The three tabs then
    // show three different fills in one picture.
    QMouseEvent move(QEvent::MouseMove, QPointF(hot.TabLeft + 8, 8),
                     Parts(form).Tabs->mapToGlobal(QPointF(hot.TabLeft + 8, 8)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Parts(form).Tabs, &move);
    QImage strip(Parts(form).Tabs->size(), QImage::Format_RGB32);
    Parts(form).Tabs->render(&strip);
    QApplication::setPalette(previous);
    const int height = Parts(form).Tabs->TabHeight();
    const struct {
        const char* Name;
        int Index;
        TColor Fill;
    } tabs[] = {{"inactive", 0, Parts(form).Tabs->Colors()->Color()},
                {"active and modified", 1, ModifiedTabActiveColor},
                {"hot", 2, Parts(form).Tabs->Colors()->ColorHot()}};
    for (const auto& tab : tabs)
        EXPECT_GE(
            CaptionContrast(strip, Parts(form).Tabs->Items(tab.Index)->Layout(), height, tab.Fill),
            MinimumCaptionContrast)
            << tab.Name;
}

TEST_F(MainWindowTest, LfAndCrFilesShowTheirLineEndsAndKeepThemOnlyWhenAsked) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        const char* Shown;
        bool Keep;
        std::string Saved;
    };
    // The mixed file has both kinds of line end, so it gets no label and is saved with CR LF even
    // though keeping is on. Keeping applies to files with one kind throughout.
    const TCase cases[] = {
        {"script.sh", "#!/bin/sh\necho hi\n", "LF only", true, "x#!/bin/sh\necho hi\n"},
        {"script.sh", "#!/bin/sh\necho hi\n", "LF only", false, "x#!/bin/sh\r\necho hi\r\n"},
        {"old.txt", "one\rtwo\r", "CR only", true, "xone\rtwo\r"},
        {"dos.txt", "one\r\ntwo\r\n", "", true, "xone\r\ntwo\r\n"},
        {"mixed.txt", "one\ntwo\r\n", "", true, "xone\r\ntwo\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (c.Keep ? " kept" : " not kept"));
        const std::string path = WriteFixture(c.Name, c.Bytes);
        TQuillet16Form& form = Start({path});
        // The option is held both by the window and by its documents, so it is set in both. The
        // file is already open by then: the label does not depend on the option, only the save
        // does.
        Parts(form).Settings.KeepLineEnds = c.Keep;
        Parts(form).Documents().Settings.KeepLineEnds = c.Keep;
        EXPECT_EQ(Label(Parts(form).StatusBar->LabelLineEnds), c.Shown);
        // *c.Shown is the first character of the expected label, which is zero for an empty
        // string. The label must have a width exactly when it has a text.
        EXPECT_EQ(Parts(form).StatusBar->LabelLineEnds->width() > 0, *c.Shown != 0)
            << "the field takes room only when it says something";
        Type("x");
        Parts(form).Menu.ItemSave->trigger();
        EXPECT_EQ(ReadBytes(path), c.Saved);
        EXPECT_EQ(Label(Parts(form).StatusBar->LabelLineEnds), c.Keep ? c.Shown : "")
            << "after the save the file has the line ends just written";
        Form.reset();
    }
    EXPECT_TRUE(Reports.empty());
}

TEST_F(MainWindowTest, KeptLineEndsSurviveLeavingTheTextAndSaveAll) {
    const std::string script = WriteFixture("run.sh", "echo a\necho b\n");
    const std::string other = WriteFixture("other.txt", "o\r\n");
    TQuillet16Form& form = Start({script, other});
    Parts(form).Documents().Settings.KeepLineEnds = true;
    Type("# ");
    Parts(form).Tabs->ChangeTab(1); // the changed script now lives in its temporary copy
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelLineEnds), "");
    Parts(form).Menu.ItemSaveAll->trigger();
    // The script was saved while the other text was shown, so its LF line ends had to be
    // remembered with the tab and not just in the editor.
    EXPECT_EQ(ReadBytes(script), "# echo a\necho b\n");
    Parts(form).Tabs->ChangeTab(0);
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelLineEnds), "LF only");
    // The editor works with CR LF inside whatever the file has, so the same text that was saved
    // with LF reads back here with CR LF.
    EXPECT_EQ(Parts(form).PlusMemo->Text(), "# echo a\r\necho b\r\n");
    EXPECT_TRUE(Reports.empty());
}

TEST_F(MainWindowTest, PastingCharactersOutsideTheCharsetSaysSo) {
    TQuillet16Form& form = Start();
    const QString notInCharset = Parts(form).SomeStrings.Lookup(QStringLiteral("NotInCharset"));
    // Both special characters exist in Windows-1252, the accented e as E9 and the euro sign as 80,
    // so the paste loses nothing and gives no notice.
    QApplication::clipboard()->setText(QStringLiteral("caf\u00e9 \u20ac"));
    Parts(form).Menu.ItemPaste->trigger();
    EXPECT_EQ(Parts(form).PlusMemo->Text(), "caf\xe9 \x80");
    EXPECT_NE(Label(Parts(form).StatusBar->LabelHint), " " + notInCharset) << "all of it fits";
    // Neither the Greek nor the Chinese letter exists in Windows-1252. Each becomes one question
    // mark, the blank before them is kept, and the hint has to tell the user.
    QApplication::clipboard()->setText(QStringLiteral(" \u03a9\u4e2d"));
    Parts(form).Menu.ItemPaste->trigger();
    EXPECT_EQ(Parts(form).PlusMemo->Text(), "caf\xe9 \x80 ??");
    EXPECT_EQ(Label(Parts(form).StatusBar->LabelHint), " " + notInCharset);
}

TEST_F(MainWindowTest, TwoEditorsSharingTheSettingsKeepEachOthersReopenEntries) {
    const std::string first = WriteFixture("first.txt", "1");
    const std::string second = WriteFixture("second.txt", "2");
    // This window reads its settings before the second one exists, so its own list knows nothing
    // of second.txt.
    Start({first});
    {
        TParamList otherList = FillParamList({second});
        TQuillet16Form other(otherList);
        EXPECT_EQ(Parts(other).Reopen->FileNames(), std::vector<std::string>{second});
    } // the second editor exits first and stores its list
    Form.reset();
    TIniFile ini(ConfigDir + "/Quilet16.ini");
    // The first window stores last and has to merge its list with the one already in the file. Its
    // own entry comes first and the other's follows; writing just its own list would leave a count
    // of 1.
    EXPECT_EQ(ini.ReadInteger("Reopen", "Count", 0), 2);
    EXPECT_EQ(ini.ReadString("Reopen", "Item0", "", TValueLength::Whole), "&0 " + first);
    EXPECT_EQ(ini.ReadString("Reopen", "Item1", "", TValueLength::Whole), "&1 " + second);
    EXPECT_TRUE(Reports.empty());
}

TEST_F(MainWindowTest, ASettingsLockThatIsALinkOrAnotherUsersIsNamedNotOpenedThrough) {
    const std::string path = ConfigDir + "/Quilet16.ini";
    const std::string lockName = path + ".lock";
    TQuillet16Form& form = Start();
    // The link points at a name that does not exist. Opening the lock through the link would
    // create that file, so its absence afterwards shows that the link was not followed.
    const std::string target = PathOf("made-through-the-link");
    const auto plantLink = [&] { fs::create_symlink(target, lockName); };
    const auto plantTheirs = [&] {
        WriteFixture("config/Quilet16.ini.lock", "");
        // chown gives 0 on success, so the result tells whether the lock file now belongs to
        // another user.
        return ::chown(lockName.c_str(), 4321, 4321) == 0;
    };
    for (const bool link : {true, false}) {
        // Clears what the round before may have left. Removing a link removes the link itself and
        // not its target.
        fs::remove(lockName);
        if (link)
            plantLink();
        else if (!plantTheirs())
            continue; // another owner needs root
        std::vector<QString> messages;
        TMessengerAnswererScope answer([&messages](const TMessengerQuestion& question) {
            messages.push_back(question.Lines.join(" "));
            return TMessengerAnswer{mrOk, std::nullopt};
        });
        Parts(form).SaveSettings();
        ASSERT_EQ(messages.size(), 1u) << link;
        EXPECT_EQ(messages[0].toStdString(),
                  lockName + " is a link or not a file of yours: it was not used to lock the "
                             "settings.\rThe settings were saved without it.");
        EXPECT_FALSE(fs::exists(target)) << "the link was followed";
        EXPECT_NE(ReadBytes(path).find("[Prefs]"), std::string::npos) << "saved all the same";
        fs::remove(lockName); // the window saves again when it closes
    }
}

TEST_F(MainWindowTest, ASaveWaitsForTheLockAndThenGoesOnWithoutIt) {
    const std::string path = ConfigDir + "/Quilet16.ini";
    TQuillet16Form& form = Start();
    // A waiting time of zero means one try without waiting. The lock is held to the end of the
    // test and plays the part of another editor that is storing its settings.
    const TFileLock held(path, std::chrono::milliseconds(0));
    ASSERT_TRUE(held.Held());
    // The steady clock is not moved by changes of the system time, so the measured wait can be
    // relied on.
    const auto start = std::chrono::steady_clock::now();
    Parts(form).SaveSettings();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000))
        << "waited for the other editor";
    EXPECT_NE(ReadBytes(path).find("[Prefs]"), std::string::npos) << "and saved all the same";
    // A further try must fail, which shows that the save went ahead without taking away or
    // releasing the lock held here.
    EXPECT_FALSE(TFileLock(path, std::chrono::milliseconds(0)).Held()) << "still locked";
}

} // namespace
