// The edit control's accessibility interface and the factory that puts it in place.
#include "platform/PlusMemoAccessible.h"

#include "platform/Utf8.h"

#include <QAccessible>
#include <algorithm>
#include <climits>

namespace {

// Lets assistive technology read and steer a TPlusMemo. A factory registered with Qt builds an
// interface object for the memo's text surface, and that object keeps no text of its own but asks
// the memo each time. Qt speaks in character offsets held in an int, the memo in TMemoPosition, so
// offsets coming in pass through PositionOfCharacter and positions going out pass through
// CharactersBefore and are then cut to int. The memo is held by a QPointer, so the methods test it
// first and give an empty answer once it is gone.
int Offset(TMemoPosition position) {
    return static_cast<int>(std::clamp<TMemoPosition>(position, 0, INT_MAX));
}

QAccessibleInterface* PlusMemoFactory(const QString&, QObject* object) {
    auto* surface = qobject_cast<QWidget*>(object);
    if (!surface)
        return nullptr;
    // Only the child that the memo names as its focus proxy gets this interface. For another
    // object, or a widget without a parent, nullptr lets Qt go on to the next factory.
    auto* memo = qobject_cast<TPlusMemo*>(surface->parentWidget());
    if (!memo || memo->focusProxy() != surface)
        return nullptr;
    return new TPlusMemoAccessible(surface, *memo);
}

} // namespace

TPlusMemoAccessible::TPlusMemoAccessible(QWidget* surface, TPlusMemo& memo)
    : QAccessibleWidget(surface, QAccessible::EditableText), Memo(&memo) {}

void* TPlusMemoAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The text interface is a second base class, so its address differs from that of the object.
    // The cast must adjust the pointer before it becomes a void*.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TPlusMemoAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Name && Memo && !Memo->accessibleName().isEmpty())
        return Memo->accessibleName();
    if (type == QAccessible::Value)
        return {}; // the text itself is read through the text interface, in pieces
    return QAccessibleWidget::text(type);
}

QAccessible::State TPlusMemoAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = Memo && !Memo->ReadOnly();
    // With the memo gone, editable is false and the surface is reported as read-only.
    state.readOnly = !state.editable;
    state.multiLine = true;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

void TPlusMemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (!Memo || selectionIndex != 0 || Memo->SelLength() == 0)
        return;
    // SelLength is signed: a selection made backwards has its caret before its anchor. Anchor 10
    // with length -4 puts the caret at 6, and the range is reported in rising order, from position
    // 6 to position 10.
    const TMemoPosition anchor = Memo->SelStart(), caret = anchor + Memo->SelLength();
    *startOffset = Offset(Memo->CharactersBefore(std::min(anchor, caret)));
    *endOffset = Offset(Memo->CharactersBefore(std::max(anchor, caret)));
}

int TPlusMemoAccessible::selectionCount() const {
    return Memo && Memo->SelLength() != 0 ? 1 : 0;
}

void TPlusMemoAccessible::addSelection(int startOffset, int endOffset) {
    // There is one selection at most, so adding one replaces what was selected.
    setSelection(0, startOffset, endOffset);
}

void TPlusMemoAccessible::removeSelection(int selectionIndex) {
    if (Memo && selectionIndex == 0)
        Memo->SetSelLength(0);
}

void TPlusMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (Memo && selectionIndex == 0) {
        const TMemoPosition start = Memo->PositionOfCharacter(startOffset);
        // The length is a difference of memo positions, not of character offsets, so both ends are
        // converted before subtracting. An end before the start gives a negative length.
        Memo->SetSelection(start, Memo->PositionOfCharacter(endOffset) - start);
    }
}

int TPlusMemoAccessible::cursorPosition() const {
    // The caret is the far end of the selection from SelStart, whichever way it runs.
    return Memo ? Offset(Memo->CharactersBefore(Memo->SelStart() + Memo->SelLength())) : 0;
}

void TPlusMemoAccessible::setCursorPosition(int position) {
    if (Memo)
        Memo->SetSelStart(Memo->PositionOfCharacter(position));
}

QString TPlusMemoAccessible::text(int startOffset, int endOffset) const {
    // Read as the text is read; offsets count characters.
    if (!Memo)
        return {};
    return Utf8::UnicodeFromBytes(Memo->TextRange(Memo->PositionOfCharacter(startOffset),
                                                  Memo->PositionOfCharacter(endOffset)),
                                  Memo->CharSet());
}

QString TPlusMemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
    if (!Memo ||
        (boundaryType != QAccessible::LineBoundary && boundaryType != QAccessible::CharBoundary))
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    const TMemoPosition characters = Memo->CharacterCount();
    // An offset outside the text is moved to its nearest end. In a text of 5 characters, a
    // character asked for at offset 5 gives the range 5 to 5 and an empty string.
    TMemoPosition start = std::clamp<TMemoPosition>(offset, 0, characters);
    TMemoPosition end = std::min(start + 1, characters);
    if (boundaryType == QAccessible::LineBoundary) {
        const int line = Memo->LineAt(Memo->PositionOfCharacter(start));
        start = Memo->CharactersBefore(Memo->LineStart(line));
        // A line runs up to the start of the next one, so whatever separates the two belongs to
        // the earlier line. The last line has no successor and ends with the text.
        end = line + 1 < Memo->LineCount() ? Memo->CharactersBefore(Memo->LineStart(line + 1))
                                           : characters;
    }
    *startOffset = Offset(start);
    *endOffset = Offset(end);
    return text(*startOffset, *endOffset);
}

int TPlusMemoAccessible::characterCount() const {
    return Memo ? Offset(Memo->CharacterCount()) : 0;
}

QRect TPlusMemoAccessible::characterRect(int offset) const {
    if (!Memo)
        return {};
    const QRect local = Memo->CharacterRect(Memo->PositionOfCharacter(offset));
    // The memo's rectangle is relative to the surface, while Qt expects screen coordinates. Only
    // the corner needs mapping.
    return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
}

int TPlusMemoAccessible::offsetAtPoint(const QPoint& point) const {
    return Memo ? Offset(Memo->CharactersBefore(Memo->PositionAt(widget()->mapFromGlobal(point))))
                : -1;
}

void TPlusMemoAccessible::scrollToSubstring(int startIndex, int endIndex) {
    if (!Memo)
        return;
    // ScrollInView takes no range, so the substring is made the selection first, replacing the
    // earlier one.
    setSelection(0, startIndex, endIndex);
    Memo->ScrollInView();
}

QString TPlusMemoAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One font and one colour for the whole text.
    *startOffset = 0;
    *endOffset = characterCount();
    Q_UNUSED(offset);
    return {};
}

void InstallPlusMemoAccessibility() {
    // The initialiser of a static local runs once, even when threads arrive together, so the
    // factory is not registered twice.
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(PlusMemoFactory);
        return true;
    }();
}

void AnnounceCaret(QWidget& surface, TMemoPosition caret) {
    QAccessibleTextCursorEvent event(&surface, Offset(caret));
    QAccessible::updateAccessibility(&event);
}
