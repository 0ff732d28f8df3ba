// The About box: three framed areas of centred labels and pictures, and its button.
#include "dialogs/About.h"

#include "dialogs/AboutPictures.h"
#include "dialogs/DialogLook.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// Lays the box out once, in the constructor, at fixed pixel positions. The small helpers below
// each make one child, and since the frames are children of the dialog and the labels children of
// a frame, Qt deletes them all with the box. A position inside a frame counts from that frame's
// corner, not from the dialog's. Execute runs the finished box through TModalRun, and
// TCentredDialog places it each time it is shown, so nothing here is rebuilt between runs.
enum class TWrap { Off, On };

// A label of fixed place and size with centred text.
QLabel* PlacedLabel(QWidget* parent, const QString& text, const QRect& bounds, const QFont& font,
                    TWrap wrap = TWrap::Off) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(bounds);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(wrap == TWrap::On);
    return label;
}

// Sizes the label in device-independent units: a picture of 64 by 64 pixels at a pixel ratio of 2
// still takes 32 by 32 here, which the fixed layout counts on.
QLabel* PlacedPicture(QWidget* parent, const QPixmap& picture, QPoint at) {
    auto* label = new QLabel(parent);
    label->setPixmap(picture);
    label->setGeometry(QRect(at, picture.deviceIndependentSize().toSize()));
    return label;
}

// The Window colour shows only because autoFillBackground is switched on; a plain label lets its
// parent show through.
void Colour(QLabel* label, const QColor& text, const QColor& background) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, background);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

QFrame* Area(QWidget* parent, const QRect& bounds, QFrame::Shadow shadow) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | shadow);
    frame->setLineWidth(1);
    frame->setGeometry(bounds);
    return frame;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : TCentredDialog(parent) {
    setWindowTitle(QStringLiteral("About Quillet 16bit"));
    // This replaces the whole set of flags, so the window has just the buttons named here, with no
    // minimise or maximise. Changing flags hides a visible window, so it belongs before the first
    // show.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    // The frames start at 7 and are 386 wide, ending at 393, which leaves the same margin of 7 on
    // the right.
    setFixedSize(400, 266);
    const QFont plain = DialogFont();
    const QFont bold = PixelFont(QStringLiteral("MS Sans Serif"), 13, TFontWeight::Bold);
    const QFont headline = PixelFont(QStringLiteral("MS Sans Serif"), 11, TFontWeight::Bold);

    QFrame* band = Area(this, QRect(7, 7, 386, 46), QFrame::Raised);
    Image1 = PlacedPicture(band, QuillPicture(), QPoint(7, 7));
    // The right picture mirrors the left one: 347 + 32 = 379, again 7 short of the frame's 386.
    // The labels between them run from 46 to 340, 7 clear of each picture.
    Image2 = PlacedPicture(band, QuillPicture(), QPoint(347, 7));
    Label1 = PlacedLabel(band, QStringLiteral("Quillet 16bit 3.4.3"), QRect(46, 5, 294, 18), bold);
    Colour(Label1, Qt::black, QColor(255, 255, 0));
    Label2 = PlacedLabel(band, QStringLiteral("for Linux: many plain texts in one window"),
                         QRect(46, 24, 294, 16), plain);
    Colour(Label2, Qt::white, QColor(128, 128, 0));

    QFrame* middle = Area(this, QRect(7, 58, 386, 69), QFrame::Sunken);
    Label3 =
        PlacedLabel(middle, QStringLiteral("A tab for every text"), QRect(8, 5, 370, 16), headline);
    Label4 = PlacedLabel(
        middle,
        QStringLiteral("Open as many texts as you like, one tab each, and switch with F6 and "
                       "Shift+F6. Find and replace in all of them, convert characters, tabs "
                       "and case, and print with a header and a footer."),
        QRect(8, 21, 370, 44), plain, TWrap::On);

    QFrame* lower = Area(this, QRect(7, 133, 386, 92), QFrame::Sunken);
    // Centred in the height of the frame: 30 above, 32 for the picture and 30 below make 92.
    Image3 = PlacedPicture(lower, TabsPicture(), QPoint(7, 30));
    Image4 = PlacedPicture(lower, TabsPicture(), QPoint(347, 30));
    Label6 = PlacedLabel(lower, QStringLiteral("Free to use and to pass on."),
                         QRect(46, 5, 294, 15), plain);
    LabelURL = PlacedLabel(lower, QStringLiteral("https://quillet.example.org/"),
                           QRect(46, 21, 294, 15), PixelFont(QStringLiteral("Courier New"), 11));
    // The label's font can only be read in place, so a copy is changed and set again.
    QFont link = LabelURL->font();
    link.setUnderline(true);
    LabelURL->setFont(link);
    LabelURL->setStyleSheet(QStringLiteral("color: blue;"));
    Label7 = PlacedLabel(lower, QStringLiteral("Ideas and bug reports are welcome."),
                         QRect(46, 37, 294, 15), plain);
    Label8 = PlacedLabel(lower,
                         QStringLiteral("Your settings live in Quilet16.ini and QuilMINI.ini "
                                        "in ~/.config/quillet."),
                         QRect(46, 53, 294, 34), plain, TWrap::On);

    // A child of the dialog itself, so 230 counts from the top of the box, 5 below the last
    // frame's end at 133 + 92 = 225.
    Image5 = PlacedPicture(this, BadgePicture(), QPoint(7, 230));
    BitBtn1 = new QPushButton(QStringLiteral("Great !"), this);
    BitBtn1->setFont(bold);
    // The right edge, 280 + 113 = 393, lines up with that of the frames.
    BitBtn1->setGeometry(280, 231, 113, 29);
    SetKindGlyph(*BitBtn1, bkOK);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

// The result is dropped: the button and the title bar both just end the run.
void TAboutBox::Execute() {
    TModalRun<TAboutBox>::Execute(*this);
}
