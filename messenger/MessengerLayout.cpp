// The message window's layout rules and the measuring of its message text.
#include "messenger/MessengerLayout.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <algorithm>
#include <climits>

// Turns content sizes into rectangles, and measures and breaks the message text those sizes come
// from. LayOutMessenger settles the text width first, asks the TextHeight callback for the height
// at that width, then stacks gauge, input box and button row downwards, with contentHeight as the
// running total. WrappedMessageText starts from the line breaks MessageText has unified, and
// WrappedTextHeight measures its result. PlaceGlyphAndCaption does the same kind of arithmetic
// inside one button. The functions share no state, so each result depends on its arguments alone.
TMessengerLayout LayOutMessenger(const TMessengerLayoutInput& input) {
    TMessengerLayout layout;
    const int s = input.Spacing;
    const int pictureWidth = input.Picture ? input.Picture->width() : 0;
    const int pictureHeight = input.Picture ? input.Picture->height() : 0;

    // With spacing 12 and a picture 32 wide the text starts at 2 * 12 + 32 = 56, without a picture
    // at 12.
    const int textLeft = input.Picture ? 2 * s + pictureWidth : s;
    int textWidth = input.HasText ? input.WidestLine : 0;
    int width = textLeft + textWidth + s;
    // The text never makes the window wider than 80 % of the screen; it is wrapped instead.
    const int widest = 8 * input.Screen.width() / 10;
    // On a screen 1000 wide the limit is 800; text starting at 56 with spacing 12 then gets 800 -
    // 56 - 12 = 732.
    if (width > widest) {
        width = widest;
        textWidth = width - textLeft - s;
    }

    const int buttons = input.ButtonCount;
    const int buttonWidth = input.Button.width();
    const int buttonHeight = input.Button.height();
    int rowWidth = 0;
    if (buttons >= 1) {
        // The button row may exceed the 80 %: buttons are never cut.
        rowWidth = (buttons - 1) * s + buttons * buttonWidth;
        // Three buttons of 75 with spacing 12 make a row of 249 and need a window of at least 273.
        // The text takes up the width gained, which must happen before its height is asked for.
        if (2 * s + rowWidth > width) {
            width = 2 * s + rowWidth;
            textWidth = width - textLeft - s;
        }
    }

    int contentHeight = pictureHeight;
    if (input.HasText) {
        // HasText requires a TextHeight callback, since calling an empty std::function throws.
        const int textHeight = input.TextHeight(textWidth);
        contentHeight = std::max(textHeight, pictureHeight);
        // Centres the text beside a taller picture.
        const int drop = (contentHeight - textHeight) / 2;
        layout.TextRect = QRect(textLeft, s + drop, textWidth, contentHeight);
    }
    // Centres the picture beside taller text: at spacing 12, a picture 32 high beside text 100
    // high starts at 12 + 34 = 46.
    layout.PictureTopLeft = QPoint(s, s + (contentHeight - pictureHeight) / 2);

    if (input.GaugeHeight) {
        // Keeps the gauge at least four times as long as it is high. The text keeps the width it
        // was measured with, even if the window grows here.
        width = std::max(width, 2 * s + 4 * *input.GaugeHeight);
        layout.GaugeRect = QRect(s, 2 * s + contentHeight, width - 2 * s, *input.GaugeHeight);
        // Counting the gap along with the gauge lets the next part use the same formula. With
        // spacing 12, content 32 and a gauge of 20, the gauge starts at 56, the total becomes 64
        // and the next part starts at 88.
        contentHeight += s + *input.GaugeHeight;
    }
    if (input.EditHeight) {
        layout.EditRect = QRect(s, 2 * s + contentHeight, width - 2 * s, *input.EditHeight);
        contentHeight += s + *input.EditHeight;
    }

    // Centres the row: 249 in a width of 400 starts at 75, and buttons of 75 follow at 162 and
    // 249.
    const int rowLeft = buttons >= 1 ? (width - rowWidth) / 2 : s;
    for (int j = 0; j < buttons; ++j)
        layout.Buttons.emplace_back(rowLeft + j * (buttonWidth + s), 2 * s + contentHeight,
                                    buttonWidth, buttonHeight);

    // Three gaps with buttons: above the content, between content and row, and below the row.
    // Without buttons the middle one goes.
    layout.Client =
        QSize(width, buttons >= 1 ? contentHeight + buttonHeight + 3 * s : contentHeight + 2 * s);
    // Centring uses the outer size, frame and title included, and each axis is decided separately,
    // so one may be fixed and the other centred.
    const QSize outer = layout.Client + input.Frame;
    layout.WindowPosition = QPoint(
        input.Position.x() >= 0 ? input.Position.x() : (input.Screen.width() - outer.width()) / 2,
        input.Position.y() >= 0 ? input.Position.y()
                                : (input.Screen.height() - outer.height()) / 2);
    return layout;
}

QString MessageText(const QStringList& lines) {
    QString text = lines.join(QLatin1Char('\n'));
    // Pairs have to be replaced before single carriage returns, or each "\r\n" would become two
    // line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString WrappedMessageText(const QStringList& lines, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    const QString text = MessageText(lines);
    QString wrapped;
    QString word;
    const auto addWord = [&] {
        // Cuts pieces off the front until the rest fits or is a single character. If four
        // characters of "abcdef" fit, the result is "abcd", a line break and "ef".
        while (metrics.horizontalAdvance(word) > width && word.size() > 1) {
            qsizetype fits = 1; // at least one character a row, however narrow the area
            while (fits + 1 < word.size() &&
                   metrics.horizontalAdvance(word.left(fits + 1)) <= width)
                ++fits;
            wrapped += word.left(fits) + u'\n';
            word.remove(0, fits);
        }
        wrapped += word;
        word.clear();
    };
    for (const QChar character : text) {
        // White space ends a word and is copied as it is, so tabs, repeated blanks and line breaks
        // survive.
        if (character.isSpace()) {
            addWord();
            wrapped += character;
        } else {
            word += character;
        }
    }
    // The last word has no white space after it to trigger this.
    addWord();
    return wrapped;
}

int MessageTextFlags() {
    return Qt::TextWordWrap | Qt::TextExpandTabs;
}

int WidestLineWidth(const QStringList& lines, const QFont& font) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : lines) {
        const qsizetype lineBreak = line.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        const QString firstRow = lineBreak < 0 ? line : line.left(lineBreak);
        widest = std::max(widest,
                          metrics.size(Qt::TextSingleLine | Qt::TextExpandTabs, firstRow).width());
    }
    return widest;
}

int WrappedTextHeight(const QStringList& lines, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    // The height limit is practically endless, and half of INT_MAX leaves room for additions to
    // it. A width below 1 is raised to 1 to keep the rectangle valid.
    return metrics
        .boundingRect(QRect(0, 0, std::max(width, 1), INT_MAX / 2), MessageTextFlags(),
                      WrappedMessageText(lines, font, width))
        .height();
}

TGlyphPlaces PlaceGlyphAndCaption(QSize area, QSize glyph, QSize caption, TButtonLayout layout,
                                  int margin, int spacing) {
    const bool across = layout == blGlyphLeft || layout == blGlyphRight;
    if (glyph.isEmpty() || caption.isEmpty())
        spacing = 0;
    const int areaLength = across ? area.width() : area.height();
    const int glyphLength = across ? glyph.width() : glyph.height();
    const int captionLength = across ? caption.width() : caption.height();
    // In an area 65 long, a glyph of 18, spacing 4 and a caption of 20 give (65 - 42 + 1) / 2 =
    // 12, so the glyph goes to 12 and the caption to 34.
    if (margin < 0)
        margin = (areaLength - glyphLength - spacing - captionLength + 1) / 2;

    int glyphAt = margin;
    int captionAt = margin + glyphLength + spacing;
    // Here the margin counts from the far edge: with the same numbers the glyph goes to 35 and the
    // caption to 11.
    if (layout == blGlyphRight || layout == blGlyphBottom) {
        glyphAt = areaLength - margin - glyphLength;
        captionAt = glyphAt - spacing - captionLength;
    }
    TGlyphPlaces places;
    // Across the other axis each is centred on its own, an odd remainder rounding up.
    if (across) {
        places.Glyph = QPoint(glyphAt, (area.height() - glyph.height() + 1) / 2);
        places.Caption = QPoint(captionAt, (area.height() - caption.height() + 1) / 2);
    } else {
        places.Glyph = QPoint((area.width() - glyph.width() + 1) / 2, glyphAt);
        places.Caption = QPoint((area.width() - caption.width() + 1) / 2, captionAt);
    }
    return places;
}
