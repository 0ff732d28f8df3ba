// TMainStatusBar: label placement, the sunken frame, hints and the click on the mode label.
#include "app/MainStatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {

// The frame is one pixel wide; labels sit inside it.
constexpr int Bevel = 1;

QLabel* MakeLabel(QWidget* parent, const char* name, Qt::Alignment alignment,
                  const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // File names and named strings may hold "&"; it is text, never a mnemonic.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

} // namespace

TMainStatusBar::TMainStatusBar(const QString& insertText, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    setFixedHeight(BarHeight);
    LabelPlusMemoPos = MakeLabel(this, "LabelPlusMemoPos", Qt::AlignHCenter, QStringLiteral("1:1"));
    LabelModified = MakeLabel(this, "LabelModified", Qt::AlignHCenter);
    LabelInsert = MakeLabel(this, "LabelInsert", Qt::AlignHCenter, insertText);
    LabelSize = MakeLabel(this, "LabelSize", Qt::AlignHCenter);
    LabelLineEnds = MakeLabel(this, "LabelLineEnds", Qt::AlignHCenter);
    LabelCharSet = MakeLabel(this, "LabelCharSet", Qt::AlignHCenter);
    LabelHint = MakeLabel(this, "LabelHint", Qt::AlignLeft);
    LabelInsert->installEventFilter(this);
    PlaceLabels();
}

void TMainStatusBar::ShowHint(const QString& statusText) {
    LabelHint->setText(statusText.isEmpty() ? QString() : QLatin1Char(' ') + statusText);
}

void TMainStatusBar::PlaceLabels() {
    const int labelHeight = height() - 2 * Bevel;
    int left = Bevel;
    std::size_t field = 0;
    for (QLabel* label :
         {LabelPlusMemoPos, LabelModified, LabelInsert, LabelSize, LabelLineEnds, LabelCharSet}) {
        // A field grows beyond its width when its text would not fit (a text of 50 MB has
        // an eight-digit length), so that no digit is cut off. The line-end field takes no
        // room while a text has the usual line ends.
        const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 8;
        // The line ends' and the reading's fields are there only while they say something.
        const bool collapsed =
            (label == LabelLineEnds || label == LabelCharSet) && label->text().isEmpty();
        FieldWidths[field++] = collapsed ? 0 : qMax(LabelWidth, needed);
        label->setGeometry(left, Bevel, FieldWidths[field - 1], labelHeight);
        left += FieldWidths[field - 1];
    }
    LabelHint->setGeometry(left, Bevel, qMax(0, width() - Bevel - left), labelHeight);
    update();
}

void TMainStatusBar::Refit() {
    PlaceLabels();
}

void TMainStatusBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceLabels();
}

void TMainStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), true, Bevel);
    // Faint etched dividers keep the fixed fields apart.
    int x = Bevel - 1;
    for (const int fieldWidth : FieldWidths) {
        if (fieldWidth == 0)
            continue;
        x += fieldWidth;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(x, 3, x, height() - 4);
    }
}

bool TMainStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LabelInsert) {
        // A click: the left button goes down and comes up again over the label.
        if (event->type() == QEvent::MouseButtonPress) {
            InsertPressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool click = InsertPressed && mouse->button() == Qt::LeftButton &&
                               LabelInsert->rect().contains(mouse->position().toPoint());
            InsertPressed = false;
            if (click && OnInsertClick)
                OnInsertClick();
        }
    }
    return QWidget::eventFilter(watched, event);
}
