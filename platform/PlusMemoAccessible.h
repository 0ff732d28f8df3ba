// The edit control as assistive technology sees it: a named, editable text whose offsets are
// the control's own character positions.
#pragma once

#include "platform/PlusMemo.h"

#include <QAccessibleWidget>
#include <QPointer>

// Answers for the edit control's text surface (TPlusMemo::focusProxy()). It takes the place of
// the edit engine's own accessibility object, which counts the characters from the start of the
// text to the caret on every screen update; an answer here costs at most a line. Offsets are cut
// to the largest int where a text is longer.
class TPlusMemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    TPlusMemoAccessible(QWidget* surface, TPlusMemo& memo);

    void* interface_cast(QAccessible::InterfaceType type) override;
    // The name is the TPlusMemo's accessibleName (else the surface's own).
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    // Lines and single characters are read from the line concerned; other units fall back to
    // the toolkit's reading of the whole text.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QPointer<TPlusMemo> Memo;
};

// Registers the answer for every TPlusMemo; must run after the edit engine has installed its
// own (the toolkit asks the most recently installed first). Calls after the first do nothing.
void InstallPlusMemoAccessibility();

// Tells assistive technology where the caret of the surface now stands.
void AnnounceCaret(QWidget& surface, TMemoPosition caret);
