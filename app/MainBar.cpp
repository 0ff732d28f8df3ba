// TMainBar: the toolbar panel, its buttons, the theme's or our own pictures on them and the right
// press on Open.
#include "app/MainBar.h"
#include "app/MainBarPictures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QToolButton>
#include <initializer_list>

namespace {

// In pixels; the picture sits inside a button of 28.
constexpr int IconSize = 16;

// The first name the theme knows wins, so the best match must stand first; the drawn picture is
// the last resort and keeps the button from staying blank.
QIcon ThemeOrDrawn(std::initializer_list<const char*> themeNames, TMainBarPicture picture) {
    for (const char* name : themeNames) {
        const QString themeName = QString::fromLatin1(name);
        if (QIcon::hasThemeIcon(themeName))
            return QIcon::fromTheme(themeName);
    }
    return DrawnMainBarPicture(picture);
}

} // namespace

TMainBar::TMainBar(const QString& banner, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MainBar"));
    // The buttons sit at fixed places without a layout, so the bar's height must not change
    // either.
    setFixedHeight(BarHeight);
    setStatusTip(banner);
    // Mouse moves over the free area bring the banner back after a button was left.
    setMouseTracking(true);

    // The number is the left edge in pixels. Buttons are 28 wide: a step of 27 lets neighbours
    // share one column, while a step of 34 leaves a gap of 6 between groups, as from 34 to 68. A
    // new button means moving all those to its right.
    BtnNew = AddButton("BtnNew", 7, "New", "Start with a fresh text");
    BtnClose = AddButton("BtnClose", 34, "Close", "Close current text");
    BtnOpen = AddButton("BtnOpen", 68, "Open", "Open a text");
    BtnSave = AddButton("BtnSave", 95, "Save", "Save current text");
    BtnSaveAll = AddButton("BtnSaveAll", 122, "Save all", "Save all modified texts");
    BtnUndo = AddButton("BtnUndo", 156, "Undo", "Undo the last change to the text");
    BtnCut = AddButton("BtnCut", 183, "Cut", "Cut selected text to clipboard");
    BtnCopy = AddButton("BtnCopy", 210, "Copy", "Copy selected text to clipboard");
    BtnPaste = AddButton("BtnPaste", 237, "Paste", "Paste text from clipboard");
    BtnFindReplace = AddButton("BtnFindReplace", 271, "Find", "Find a word");
    BtnGoTo = AddButton("BtnGoTo", 298, "Go to line", "Go to a specific line in the current text");
    BtnDateTime = AddButton("BtnDateTime", 332, "Date/time",
                            "Insert the current date and/or time into the text");
    BtnCurrentFont = AddButton("BtnCurrentFont", 359, "Font",
                               "Pick a font (To select fonts, use the Preferences command)");
    BtnAutoIndent =
        AddButton("BtnAutoIndent", 393, "Auto Indent",
                  "Automatically give any new line the same indent as the previous line");
    BtnWordWrap = AddButton("BtnWordWrap", 420, "Break lines",
                            "Lines that are too long automatically break into multiple lines");

    using P = TMainBarPicture;
    BtnNew->setIcon(ThemeOrDrawn({"document-new"}, P::New));
    BtnClose->setIcon(ThemeOrDrawn({"document-close", "window-close"}, P::Close));
    BtnOpen->setIcon(ThemeOrDrawn({"document-open"}, P::Open));
    // Kept in a variable because Save all may be made from it below.
    const QIcon save = ThemeOrDrawn({"document-save"}, P::Save);
    BtnSave->setIcon(save);
    // Without a picture of its own in the theme, Save all doubles the very one Save shows, so that
    // the two buttons still match.
    BtnSaveAll->setIcon(QIcon::hasThemeIcon(QStringLiteral("document-save-all"))
                            ? QIcon::fromTheme(QStringLiteral("document-save-all"))
                            : DoubledPicture(save));
    BtnUndo->setIcon(ThemeOrDrawn({"edit-undo"}, P::Undo));
    BtnCut->setIcon(ThemeOrDrawn({"edit-cut"}, P::Cut));
    BtnCopy->setIcon(ThemeOrDrawn({"edit-copy"}, P::Copy));
    BtnPaste->setIcon(ThemeOrDrawn({"edit-paste"}, P::Paste));
    BtnFindReplace->setIcon(ThemeOrDrawn({"edit-find-replace", "edit-find"}, P::FindReplace));
    BtnGoTo->setIcon(ThemeOrDrawn({"go-jump"}, P::GoTo));
    BtnDateTime->setIcon(ThemeOrDrawn({"x-office-calendar", "appointment-new"}, P::DateTime));
    BtnAutoIndent->setIcon(ThemeOrDrawn({"format-indent-more"}, P::AutoIndent));
    // No standard theme name means "wrap long lines", so this one is always ours.
    BtnWordWrap->setIcon(DrawnMainBarPicture(P::WordWrap));

    QFont letterFont(QStringLiteral("Times New Roman"));
    // In pixels, like the button itself, so that the letter's size does not follow the screen's
    // font resolution as a point size would.
    letterFont.setPixelSize(19);
    letterFont.setBold(true);
    BtnCurrentFont->setFont(letterFont);
    BtnCurrentFont->setText(QStringLiteral("A"));
    // This button gets no picture: its face is the letter alone.
    BtnCurrentFont->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // A checkable button flips its state on each click by itself, so whoever handles the click
    // finds the new state already set.
    BtnAutoIndent->setCheckable(true);
    BtnWordWrap->setCheckable(true);
}

// Does everything the buttons have in common; picture, letter and checkable state are added by the
// constructor. The bar is the button's parent and deletes it, so the Btn pointers are not to be
// deleted by hand.
QToolButton* TMainBar::AddButton(const char* name, int left, const QString& toolTip,
                                 const QString& statusTip) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    // Centred in the height: (36 - 28) / 2 = 4 pixels above and below.
    button->setGeometry(left, (BarHeight - ButtonSize) / 2, ButtonSize, ButtonSize);
    button->setToolTip(toolTip);
    button->setStatusTip(statusTip);
    // A picture alone says nothing to a screen reader: the button is called what its tip says.
    button->setAccessibleName(toolTip);
    button->setIconSize(QSize(IconSize, IconSize));
    button->setAutoRaise(true);
    // Toolbar buttons never take the keyboard away from the text.
    button->setFocusPolicy(Qt::NoFocus);
    // Lets the bar see each button's events before the button does; eventFilter depends on it to
    // notice Enter and the right press.
    button->installEventFilter(this);
    return button;
}

QPoint TMainBar::BelowLeft(QToolButton* button) {
    // The point at the button's full height is the first row below it, so a popup placed there
    // does not cover the button.
    return button->mapToGlobal(QPoint(0, button->height()));
}

bool TMainBar::eventFilter(QObject* watched, QEvent* event) {
    // Entering a button puts that button's tip into the status line, so the banner has to be sent
    // anew later. The event is not consumed and still reaches the button.
    if (event->type() == QEvent::Enter)
        BannerShown = false;
    if (watched == BtnOpen) {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            if (OnOpenRightPress)
                OnOpenRightPress(BelowLeft(BtnOpen));
            // The press ends here even when no handler is set, so the button itself never sees the
            // right press.
            return true;
        }
        // The right button's popup is the reopen list; no context menu on top of it.
        if (event->type() == QEvent::ContextMenu)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// With mouse tracking on, moves arrive without a pressed button. The flag limits the banner to one
// event per visit to the free area instead of one for each move.
void TMainBar::mouseMoveEvent(QMouseEvent* event) {
    if (!BannerShown) {
        BannerShown = true;
        QStatusTipEvent tip(statusTip());
        // Sent at once, not queued, so the event may live on the stack. Qt passes a status tip up
        // through the parents until one takes it, as a main window with a status bar does.
        QCoreApplication::sendEvent(this, &tip);
    }
    QWidget::mouseMoveEvent(event);
}
