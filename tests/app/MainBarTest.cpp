// The toolbar panel: button places, hints, pictures, toggles and the right press on Open.
#include "app/MainBar.h"
#include "app/MainBarPictures.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Checks the toolbar panel by sending it synthetic Qt events inside a small parent window and
// reading back geometry, hints, callbacks and pictures. The fixture builds a fresh panel for each
// test, and the parent records the status texts that climb to it. One table of expected values
// drives both the layout test and the test without an icon theme. The picture tests count painted
// pixels instead of comparing images, so a picture can be redrawn without changing them.
const QString Banner = QStringLiteral("Quillet 16bit & friends");

// Stands in for the main window: collects the status texts that reach it.
class THintCatcher : public QWidget {
public:
    std::vector<QString> Tips;

protected:
    // Qt offers a status tip to a widget and then to its parents until one accepts it, so tips of
    // the bar and its buttons end up here. Other events must still reach QWidget.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::StatusTip) {
            Tips.push_back(static_cast<QStatusTipEvent*>(event)->tip());
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
};

class MainBarTest : public ::testing::Test {
protected:
    // Window owns Bar as its Qt parent, so nothing deletes it here. The place away from the screen
    // origin keeps bar coordinates from passing for screen coordinates.
    void SetUp() override {
        Window.setGeometry(120, 80, 480, 60);
        Bar = new TMainBar(Banner, &Window);
        Bar->setGeometry(0, 0, 480, TMainBar::BarHeight);
        Window.show();
    }

    // sendEvent delivers at once, without the event queue, so results can be checked on the next
    // line. As in real Qt events, held names the buttons down after the event: the pressed one on
    // a press, none on a release.
    static void SendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button,
                          QPoint local = QPoint(5, 5)) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
        QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static void Click(QWidget* target, Qt::MouseButton button) {
        SendMouse(target, QEvent::MouseButtonPress, button);
        SendMouse(target, QEvent::MouseButtonRelease, button);
    }

    THintCatcher Window;
    TMainBar* Bar = nullptr;
};

struct TButtonCase {
    const char* Name;
    QToolButton* TMainBar::*Member;
    int Left;
    const char* ToolTip;
    const char* StatusTip;
    bool Checkable;
};

// Neighbours in a group are 27 apart although the buttons are 28 wide, so they share one column:
// New covers 7 to 34 and Close starts at 34. A step of 34 leaves a gap of 6 between groups, as
// from Close at 34 to Open at 68.
const TButtonCase ButtonCases[] = {
    {"BtnNew", &TMainBar::BtnNew, 7, "New", "Start with a fresh text", false},
    {"BtnClose", &TMainBar::BtnClose, 34, "Close", "Close current text", false},
    {"BtnOpen", &TMainBar::BtnOpen, 68, "Open", "Open a text", false},
    {"BtnSave", &TMainBar::BtnSave, 95, "Save", "Save current text", false},
    {"BtnSaveAll", &TMainBar::BtnSaveAll, 122, "Save all", "Save all modified texts", false},
    {"BtnUndo", &TMainBar::BtnUndo, 156, "Undo", "Undo the last change to the text", false},
    {"BtnCut", &TMainBar::BtnCut, 183, "Cut", "Cut selected text to clipboard", false},
    {"BtnCopy", &TMainBar::BtnCopy, 210, "Copy", "Copy selected text to clipboard", false},
    {"BtnPaste", &TMainBar::BtnPaste, 237, "Paste", "Paste text from clipboard", false},
    {"BtnFindReplace", &TMainBar::BtnFindReplace, 271, "Find", "Find a word", false},
    {"BtnGoTo", &TMainBar::BtnGoTo, 298, "Go to line", "Go to a specific line in the current text",
     false},
    {"BtnDateTime", &TMainBar::BtnDateTime, 332, "Date/time",
     "Insert the current date and/or time into the text", false},
    {"BtnCurrentFont", &TMainBar::BtnCurrentFont, 359, "Font",
     "Pick a font (To select fonts, use the Preferences command)", false},
    {"BtnAutoIndent", &TMainBar::BtnAutoIndent, 393, "Auto Indent",
     "Automatically give any new line the same indent as the previous line", true},
    {"BtnWordWrap", &TMainBar::BtnWordWrap, 420, "Break lines",
     "Lines that are too long automatically break into multiple lines", true},
};

TEST_F(MainBarTest, ButtonsSitAtTheirPlacesWithTheirHints) {
    EXPECT_EQ(Bar->height(), 36);
    // Searches the whole child tree, so a button added to the bar without a row in the table fails
    // here.
    EXPECT_EQ(Bar->findChildren<QToolButton*>().size(), std::size(ButtonCases));
    for (const TButtonCase& c : ButtonCases) {
        SCOPED_TRACE(c.Name);
        QToolButton* button = Bar->*c.Member;
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Bar->findChild<QToolButton*>(c.Name), button);
        // Top margin 4, height 28 and the same margin below make up the bar height of 36.
        EXPECT_EQ(button->geometry(), QRect(c.Left, 4, 28, 28));
        EXPECT_EQ(button->toolTip(), c.ToolTip);
        EXPECT_EQ(button->accessibleName(), c.ToolTip) << "what a screen reader calls it";
        EXPECT_EQ(button->statusTip(), c.StatusTip);
        EXPECT_EQ(button->isCheckable(), c.Checkable);
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(Bar->statusTip(), Banner);
}

TEST_F(MainBarTest, ToggleButtonsGoDownAndUpAndReportEachClick) {
    for (QToolButton* button : {Bar->BtnAutoIndent, Bar->BtnWordWrap}) {
        SCOPED_TRACE(button->objectName().toStdString());
        // The connected lambda keeps a reference to this vector, which dies at the end of the
        // round, so the button must not be clicked after that.
        std::vector<bool> clicks;
        QObject::connect(button, &QToolButton::clicked,
                         [&clicks](bool checked) { clicks.push_back(checked); });
        Click(button, Qt::LeftButton);
        EXPECT_TRUE(button->isChecked());
        Click(button, Qt::LeftButton);
        EXPECT_FALSE(button->isChecked());
        EXPECT_EQ(clicks, (std::vector<bool>{true, false}));
        // The main window sets the state from its menu item without a click coming back.
        button->setChecked(true);
        EXPECT_EQ(clicks.size(), 2u);
    }
}

TEST_F(MainBarTest, RightPressOnOpenGivesItsLowerLeftCornerOnScreen) {
    std::vector<QPoint> points;
    int openClicks = 0;
    Bar->OnOpenRightPress = [&points](QPoint screenPoint) { points.push_back(screenPoint); };
    QObject::connect(Bar->BtnOpen, &QToolButton::clicked, [&openClicks] { ++openClicks; });

    SendMouse(Bar->BtnOpen, QEvent::MouseButtonPress, Qt::RightButton);
    ASSERT_EQ(points.size(), 1u);
    // Left edge 68 from the table; 32 is the top 4 plus the height 28, the first row under the
    // button.
    EXPECT_EQ(points[0], Bar->mapToGlobal(QPoint(68, 32)));
    SendMouse(Bar->BtnOpen, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(openClicks, 0);

    // The left button still means Open; right presses elsewhere mean nothing.
    Click(Bar->BtnOpen, Qt::LeftButton);
    SendMouse(Bar->BtnSave, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_EQ(openClicks, 1);
    EXPECT_EQ(points.size(), 1u);

    Bar->OnOpenRightPress = nullptr; // no handler: the press is simply dropped
    SendMouse(Bar->BtnOpen, QEvent::MouseButtonPress, Qt::RightButton);
}

TEST_F(MainBarTest, PopupsOpenBelowTheLowerLeftCornerOfTheirButton) {
    EXPECT_EQ(TMainBar::BelowLeft(Bar->BtnDateTime), Bar->mapToGlobal(QPoint(332, 32)));
    EXPECT_EQ(TMainBar::BelowLeft(Bar->BtnCurrentFont), Bar->mapToGlobal(QPoint(359, 32)));
    // The point must follow the window, so a position remembered from before the move would fail.
    Window.move(300, 250);
    EXPECT_EQ(TMainBar::BelowLeft(Bar->BtnDateTime), Bar->mapToGlobal(QPoint(332, 32)));
}

TEST_F(MainBarTest, FontButtonShowsABoldSerifLetter) {
    const QToolButton* button = Bar->BtnCurrentFont;
    EXPECT_EQ(button->text(), "A");
    EXPECT_TRUE(button->icon().isNull());
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
    // QFont::family gives the requested name, not the font the system found, so this holds even
    // where the font is not installed.
    EXPECT_EQ(button->font().family(), "Times New Roman");
    EXPECT_EQ(button->font().pixelSize(), 19);
    EXPECT_TRUE(button->font().bold());
}

TEST_F(MainBarTest, FreeAreaShowsTheBannerAgainAfterAButtonIsLeft) {
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), Bar->BtnNew->mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(Bar->BtnNew, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Bar->BtnNew, &leave);
    // The last button ends at 420 + 28 = 448, so x 460 is free bar area.
    SendMouse(Bar, QEvent::MouseMove, Qt::NoButton, QPoint(460, 10));
    SendMouse(Bar, QEvent::MouseMove, Qt::NoButton, QPoint(465, 12));
    // Qt sends the button's tip on enter and an empty one on leave. The bar then sends its banner
    // on the first move only; the second move adds no fourth entry.
    EXPECT_EQ(Window.Tips, (std::vector<QString>{"Start with a fresh text", "", Banner}));
}

// Counts the pixels that are not fully transparent.
int PaintedPixels(const QIcon& icon, int size) {
    const QImage image = icon.pixmap(size, size).toImage();
    int painted = 0;
    // Runs over the image's own size, which can differ from the requested one on a scaled screen.
    // A null icon gives an empty image and so the count 0.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return painted;
}

TEST(MainBarPictures, EveryDrawnPictureHasInkAtEverySize) {
    using P = TMainBarPicture;
    for (const P picture :
         {P::New, P::Close, P::Open, P::Save, P::SaveAll, P::Undo, P::Cut, P::Copy, P::Paste,
          P::FindReplace, P::GoTo, P::DateTime, P::AutoIndent, P::WordWrap}) {
        SCOPED_TRACE(static_cast<int>(picture));
        const QIcon icon = DrawnMainBarPicture(picture);
        for (const int size : {16, 24, 32, 48, 64}) {
            // Drawn at that size, not scaled from a smaller one: a 2x screen shows 32 for 16.
            EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
            // At size 16 the count must lie between 26 and 255: 256 / 10 is cut to 25, and 256
            // would be a full square.
            const int painted = PaintedPixels(icon, size);
            // Something is drawn, and it is a picture, not a filled square.
            EXPECT_GT(painted, size * size / 10) << size;
            EXPECT_LT(painted, size * size) << size;
        }
    }
}

TEST(MainBarPictures, ButtonsHavePicturesWhenTheThemeHasNone) {
    const QString theme = QIcon::themeName();
    const QString fallback = QIcon::fallbackThemeName();
    // Theme names are global to the application, so the old ones are put back as soon as the bar
    // is built, before other tests run.
    QIcon::setThemeName(QStringLiteral("quillet-test-no-such-theme"));
    QIcon::setFallbackThemeName(QStringLiteral("quillet-test-no-such-theme"));
    TMainBar bar(Banner);
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(fallback);
    for (const TButtonCase& c : ButtonCases) {
        // This button shows a letter and has a null icon, so its count would be 0.
        if ((bar.*c.Member) == bar.BtnCurrentFont)
            continue;
        SCOPED_TRACE(c.Name);
        EXPECT_GT(PaintedPixels((bar.*c.Member)->icon(), 16), 16);
    }
}

} // namespace
