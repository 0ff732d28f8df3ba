// The main window's routing of menu items and tab events to the Find and Replace boxes and texts.
#include "app/MainMenu.h"
#include "app/MainStatusBar.h"
#include "app/QL16Main.h"
#include "find/FindCommands.h"
#include "platform/ErrorReport.h"
#include "platform/PlusMemo.h"
#include "tabstrip/VkTab.h"
#include "tests/support/TestFolder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

namespace {

// Runs the real main window and checks that menu items and mouse moves reach the right part of it:
// clipboard items a focused box in the Find form, hints the status bar, font steps both the stored
// settings and the text. Start builds and shows the window from a parameter list, so files it is
// to read are written before that call. Error reports are gathered in the fixture, where a test
// can demand that none came.
class MainWindowRoutesTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        ErrorReport::SetHandler([this](const std::string& text) { Reports.push_back(text); });
    }
    // The window goes first, while the handler and the test folder still exist for whatever its
    // closing does. The handler captures this fixture and so must be cleared before the fixture
    // ends.
    void TearDown() override {
        Form.reset();
        ErrorReport::SetHandler(nullptr);
        TTestFolder::TearDown();
    }
    TQuillet16Form& Start(const std::vector<std::string>& arguments = {}) {
        List = FillParamList(arguments);
        Form = std::make_unique<TQuillet16Form>(List);
        Form->show();
        return *Form;
    }

    TParamList List;
    std::unique_ptr<TQuillet16Form> Form;
    std::vector<std::string> Reports;
};

TEST_F(MainWindowRoutesTest, EditMenuClipboardItemsServeAFocusedFindBox) {
    TQuillet16Form& form = Start();
    form.PlusMemo->SetText("text");
    form.PlusMemo->SelectAll(); // Cut and Copy are enabled by a selection in the text
    form.Menu.ItemFindReplace->trigger();
    TFindForm* find = form.FindCommands().Form();
    ASSERT_NE(find, nullptr);
    // Keyboard focus counts only in the active window, so setFocus below needs this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(find));
    find->ComboReplace->setFocus();
    QGuiApplication::clipboard()->setText("x\ty");

    form.Menu.ItemPaste->trigger();
    // The pasted tab appears as a backslash and a t, so the box holds four characters. Cutting the
    // last three puts a real tab and y on the clipboard.
    EXPECT_EQ(find->ReplaceText(), "x\\ty");
    find->ComboReplace->lineEdit()->setSelection(1, 3);
    form.Menu.ItemCut->trigger();
    EXPECT_EQ(find->ReplaceText(), "x");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\ty");
    find->ComboReplace->lineEdit()->selectAll();
    form.Menu.ItemCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "x");
    EXPECT_EQ(form.PlusMemo->Text(), "text") << "the text is not the target";
    EXPECT_TRUE(Reports.empty());
}

TEST_F(MainWindowRoutesTest, TheEmptyBandIsGrayAndHintsAtItself) {
    TQuillet16Form& form = Start({WriteFixture("a.txt", "a")});
    form.resize(640, 400);
    QApplication::processEvents();
    TVkTabControl& strip = *form.Tabs;
    const QPoint tab(10, strip.height() / 2);
    // The point 150 from the right end should be past the single tab; the HitTest check confirms
    // it before the colour is read.
    const QPoint band(strip.width() - 150, strip.height() / 2);
    ASSERT_EQ(strip.HitTest(band), -1);
    EXPECT_EQ(strip.grab().toImage().pixelColor(band), QColor(128, 128, 128));

    // The mouse over the tab, then over the band: the band's own hint replaces the tab's.
    for (const QPoint point : {tab, band}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(point), strip.mapToGlobal(QPointF(point)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&strip, &move);
    }
    EXPECT_EQ(strip.toolTip(), "");
    EXPECT_EQ(form.StatusBar->LabelHint->text(),
              " One tab for each open text; drop files here to open them");
}

TEST_F(MainWindowRoutesTest, FontSizeStepsStartFromTheMagnitudeOfANegativeSize) {
    struct TCase {
        QAction* TMainMenu::*Item;
        int Expected;
    };
    // The steps are 13 + 1 = 14 and 13 - 1 = 12; stepping from the raw -13 would give -12 or -14.
    for (const TCase& c :
         {TCase{&TMainMenu::ItemFontBigger, 14}, TCase{&TMainMenu::ItemSmallerFont, 12}}) {
        // Written again in each round, so the second window also begins at -13 whatever the first
        // one left behind.
        WriteFixture("config/Quilet16.ini", "[Font0]\nName=Courier New\nPitch=2\nSize=-13\n");
        TQuillet16Form& form = Start();
        EXPECT_EQ(form.PlusMemo->Font().pointSize(), 13) << "shown at its magnitude";
        (form.Menu.*c.Item)->trigger();
        EXPECT_EQ(form.Settings.Fonts[0].Size, c.Expected);
        EXPECT_EQ(form.PlusMemo->Font().pointSize(), c.Expected);
        Form.reset();
    }
    EXPECT_TRUE(Reports.empty());
}

} // namespace
