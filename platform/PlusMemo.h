// TPlusMemo: the editor's one editing surface, a CR LF text control over a text's bytes, shown in
// the text's reading.
#pragma once

#include "platform/FileSystem.h"
#include "platform/LineEnds.h"
#include "platform/Utf8.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class QsciScintillaBase;
class TScintillaView;

// Positions are 0-based byte offsets in which a line break (CR LF) counts as two characters.
using TMemoPosition = std::int64_t;

// A text taken out of the control with everything the control built for it (its line index,
// its style bytes), so that it can be shown again without being read and indexed anew. It holds
// its own reference to the text and gives it up when destroyed, which must happen before its
// control goes (else the text stays until the program ends); an empty handle holds nothing.
class TKeptDocument {
public:
    TKeptDocument() = default;
    explicit operator bool() const { return Document != nullptr; }
    // About the memory the text takes: its bytes with the room of its buffer, its line index and
    // the control's share of a text, for a budget of what is kept.
    std::uint64_t Size() const { return Bytes; }

private:
    friend class TPlusMemo;
    struct TRelease {
        QPointer<TScintillaView> View; // a text outliving its control stays until exit
        void operator()(void* document) const;
    };
    std::unique_ptr<void, TRelease> Document;
    std::uint64_t Bytes = 0;
    int Options = 0;
    unsigned long MeasureCache = 0;
    TCharSet CharSet = TCharSet::Windows1252;
    TMemoPosition Characters = -1;
    bool CharacterIndexed = false;
};

// Editing options of the control.
enum TPlusMemoOption : unsigned {
    pmoAutoIndent = 1, // a new line starts with the blanks and tabs of the line above
    pmoBackIndent = 2, // Backspace in the indentation goes back one indentation level
};

// Which scroll bars the control shows.
enum class TScrollBars { None, Horizontal, Vertical, Both };

// The display-only mode of a viewer such as the read-me window.
enum class TBoldToggleMode {
    Off, // ordinary text: byte 2 is shown like any other control character
    On,  // read-only viewer: byte 2 switches bold on and off and is not shown itself
};

// The edit control. Files are read and written byte for byte and a lone CR or LF becomes CR LF.
// In a Windows-1252 text every byte is one character, shown as its Windows-1252 glyph and NUL as
// "·"; in a UTF-8 text a well-formed sequence is one character and any other byte is shown as
// that byte. Positions count bytes either way.
class TPlusMemo : public QWidget {
    Q_OBJECT
public:
    explicit TPlusMemo(QWidget* parent = nullptr);
    ~TPlusMemo() override;

    // Whole text. LoadFromFile replaces the text, the undo history and the modified flag, reads
    // the bytes as their content suggests (a byte-order mark or the NUL pattern of UTF-16, see
    // Readings::ReadingOfHead, else Utf8::TCharSetDetector; the mark is taken off) and tells the
    // line ends the file had (the text itself always has CR LF); it raises EFileError "Cannot
    // open file %s" (with a reason when the control refused the text or any part of it: it never
    // shows a text cut short) and then leaves the control empty. SaveToFile writes the lines with
    // the given ends in the file's form: the mark first, UTF-16 where the text was read so.
    TLineEndStyle LoadFromFile(const std::string& path);
    void SaveToFile(const std::string& path, const TWriteOptions& options,
                    TLineEndStyle lineEnds = TLineEndStyle::CrLf) const;
    void SaveToFile(const std::string& path, TDurability durability) const;
    // The text's own private copy: the control's bytes as they are, without a mark, and back.
    // A copy loaded without a reading gets the one its bytes suggest. With a spare, the copy is
    // written through it (see FileSystem::WriteCopyThroughSpare). SaveCopyInPlace writes the
    // same bytes into the file itself (see FileSystem::WriteScratchFile).
    void SaveCopy(const std::string& path, const std::string& spare = {}) const;
    void SaveCopyInPlace(const std::string& path) const;
    void LoadCopy(const std::string& path, std::optional<TCharSet> charSet);
    // The text shown, kept aside as it is; the control goes on showing it until it is given
    // another. Nothing is kept in the bold-toggle viewer.
    TKeptDocument KeepDocument() const;
    // Shows a kept text again exactly as a load of the same bytes leaves it: a fresh undo
    // history, not modified, the caret at the start, the control's tab width and read-only
    // state; the handle is empty afterwards. An empty handle, or the bold-toggle viewer, changes
    // nothing and gives false.
    bool RestoreDocument(TKeptDocument& kept);
    void Clear();
    std::string Text() const;
    void SetText(std::string_view text);
    // The text without a copy; valid until the next change of the text.
    std::string_view TextView() const;
    // The same as the two pieces the control keeps it in (either may be empty), without moving
    // any byte: cheap at any size and at any place of the last change.
    std::pair<std::string_view, std::string_view> TextPieces() const;
    TMemoPosition CharCount() const;
    // The text's length in characters (a UTF-8 sequence one, every other byte one, a line
    // break two), kept up with every change at the cost of the lines it touches.
    TMemoPosition CharacterCount() const;
    // Positions as characters and back, at the cost of a line rather than of the text.
    TMemoPosition CharactersBefore(TMemoPosition position) const;
    TMemoPosition PositionOfCharacter(TMemoPosition index) const;
    // Grows with every change of the text (edits and loads alike): equal counts mean the same
    // text, without comparing it.
    std::uint64_t ChangeCount() const { return Changes; }

    // How the bytes are read. Switching keeps every byte, the mark, the selection and the undo
    // history; the clipboard, typed characters and the caret column follow the reading.
    TCharSet CharSet() const { return CurrentCharSet; }
    void SetCharSet(TCharSet charSet);

    // Lines, 0-based, without their line break.
    int LineCount() const;
    std::string Line(int index) const;
    void SetLine(int index, std::string_view text);
    // Where a line starts and where its line break starts; EListError outside the lines.
    TMemoPosition LineStart(int index) const;
    TMemoPosition LineEnd(int index) const;
    // The line that holds a position (clamped to the text).
    int LineAt(TMemoPosition position) const;

    // The characters from start to end (clamped to the text) without a copy; valid until the
    // next change of the text. Reading just after the last change costs nothing extra, so a walk
    // through the text that changes it behind itself stays proportional to the text.
    std::string_view TextRange(TMemoPosition start, TMemoPosition end) const;
    // Replaces the characters from start to end by text (line breaks made CR LF), one change of
    // the text. The selection moves with the text around it.
    void ReplaceRange(TMemoPosition start, TMemoPosition end, std::string_view text);

    // Selection: SelStart is the anchor, the caret stands at SelStart + SelLength.
    TMemoPosition SelStart() const;
    TMemoPosition SelLength() const;
    void SetSelStart(TMemoPosition start); // collapses the selection there
    void SetSelLength(TMemoPosition length);
    void SetSelection(TMemoPosition start, TMemoPosition length); // clamped to the text
    std::string SelText() const;
    void SetSelText(std::string_view text); // replaces the selection, caret after it
    void SelectAll();
    void ClearSelection(); // deletes the selected text
    void ScrollInView();   // brings the caret into view

    bool Modified() const;
    void SetModified(bool modified);

    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();

    // Caret line and column, both 0-based; the column counts characters (whole UTF-8 sequences
    // in a UTF-8 text), a tab as one.
    int CaretLine() const;
    int CaretColumn() const;
    // The same as the control shows them: with word wrap on, every wrapped row counts as a line.
    int DisplayCaretLine() const;
    int DisplayCaretColumn() const;
    // Start of the line numbered `row` (0-based) as the control shows and DisplayCaretLine
    // counts them; a row beyond the last one means the last.
    TMemoPosition DisplayLineStart(int row) const;

    bool InsertMode() const;
    void SetInsertMode(bool insert);
    // The word wrap option. Texts above WrapLimit characters are shown unwrapped all the same.
    bool WordWrap() const { return WrapWanted; }
    void SetWordWrap(bool wrap);
    // Whether the text is wrapped now.
    bool Wrapping() const;
    static constexpr TMemoPosition WrapLimit = 1 << 20;
    unsigned Options() const { return CurrentOptions; }
    void SetOptions(unsigned options);
    int TabStops() const;
    void SetTabStops(int width);
    // Read-only keeps the user from editing; SetText, SetLine and SetSelText still work.
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    // Switching keeps the text (byte 2 included) and starts a fresh undo history, unmodified.
    // On makes the control read-only, Off makes it editable again.
    TBoldToggleMode BoldToggleMode() const { return BoldMode; }
    void SetBoldToggleMode(TBoldToggleMode mode);

    // A font given in pixels keeps its pixel height.
    QFont Font() const { return CurrentFont; }
    void SetFont(const QFont& font);
    QColor Color() const { return BackgroundColor; }
    void SetColor(const QColor& background);
    QColor FontColor() const { return TextColor; }
    void SetFontColor(const QColor& text);

    // Suspends painting, word wrap and change reports for bulk changes; calls nest. The changes
    // made in between are one undo step, reported by one OnChange at the outermost EndUpdate,
    // which also wraps the text again and brings the caret into view if a change moved it.
    // OnEdit still fires for each edit once it is made.
    void BeginUpdate();
    void EndUpdate();

    // Where a character is drawn, in the coordinates of the text surface (focusProxy()), and the
    // character nearest to a point there.
    QRect CharacterRect(TMemoPosition position) const;
    TMemoPosition PositionAt(const QPoint& point) const;

    // Characters that end a word besides the line ends (word-wise selection and moves).
    std::string Separators() const { return WordSeparators; }
    void SetSeparators(std::string_view separators);
    // Blank pixels left and right of the text, and the caret's width.
    void SetMargins(int left, int right);
    void SetCaretWidth(int pixels);
    // A margin left of the text with each line's number, in the text's font and colours and as
    // wide as the largest number needs; with word wrap a number stands on a line's first row
    // only. Off, the control looks as if the margin did not exist.
    bool LineNumbers() const { return LineNumbersShown; }
    void SetLineNumbers(bool shown);
    void SetScrollBars(TScrollBars bars);

    QString Hint() const { return CurrentHint; }
    void SetHint(const QString& hint);

    // Gives the keyboard focus to the text.
    void FocusText();

    // Fired after the text changed (typing, deleting, undo, paste, programmatic edits).
    std::function<void()> OnChange;
    // Fired for every edit of the text once it is made (before OnChange), bulk changes included:
    // at position, `removed` bytes went and `inserted` came (one of the two is empty); the bytes
    // are valid during the call only. Applied in order to the text before, the edits give the text
    // after. Loads and Clear replace the whole text without an edit.
    std::function<void(TMemoPosition position, TMemoPosition removed, std::string_view inserted)>
        OnEdit;
    // Fired when an edit is about to be made, with the text still as it was before it (before the
    // OnEdit of the edit before it, too, is told); nothing may change the text during the call.
    std::function<void()> OnEditComing;
    // Fired instead of OnEdit when an edit cannot be told exactly (a text of 4 GiB or more, or a
    // change that did not come out as announced).
    std::function<void()> OnEditsLost;
    // Fired after the caret or the selection moved.
    std::function<void()> OnSelMove;
    // Fired when pasted, dropped or typed text held characters that the 8-bit character set
    // lacks; they went into the text as "?".
    std::function<void()> OnCharactersLost;
    // Fired when the wheel turns with Ctrl held: a step count, positive away from the user. The
    // control neither scrolls nor zooms its text for it.
    std::function<void(int steps)> OnCtrlWheel;

    // Told of every LoadFromFile: its start (the file and its size), the bytes read so far
    // after each block (false stops the load: it raises EAbort and leaves the control empty)
    // and its end, whatever the outcome. The text is not shown before the end.
    struct TLoadWatch {
        std::function<void(const std::string& path, std::uint64_t size)> Started;
        std::function<bool(std::uint64_t bytesRead)> Read;
        std::function<void()> Ended;
    };
    TLoadWatch LoadWatch;
    // The last LoadFromFile's file size as it was opened and the bytes read: they differ when
    // another program wrote the file meanwhile, and the text is the file as it was read.
    struct TLoadSizes {
        std::uint64_t Opened = 0;
        std::uint64_t Read = 0;
        bool ChangedWhileRead() const { return Opened != Read; }
    };
    TLoadSizes LastLoadSizes() const { return LastLoad; }

private:
    TLoadSizes LastLoad;
    long Send(unsigned message, unsigned long wParam = 0, long lParam = 0) const;
    enum class TLoadedForm { File, OwnCopy };
    // `known`: the reading of a text's own copy, which its owner keeps.
    TLineEndStyle Load(const std::string& path, TLoadedForm form,
                       std::optional<TCharSet> known = std::nullopt);
    // Scintilla makes every document for UTF-8 and, when a document's code page changes, builds
    // its whole line index again (a second or more for hundreds of megabytes); a document that
    // is to hold a single-byte reading is switched while it is still empty.
    void MakeEmptyDocumentSingleByte(void* document);
    void ApplyReading(TCharSet charSet);
    // Start and end (before the line break) of a line; EListError outside the lines.
    std::pair<TMemoPosition, TMemoPosition> LineBounds(int index) const;
    // Characters from start to the caret, as the column shows them.
    int ColumnFrom(TMemoPosition start) const;
    void ApplyCodePage();
    // Replaces the target range with the text, line breaks made CR LF; one undo step.
    void ReplaceTarget(std::string_view text);
    void ApplyStyle();
    // Ordinary texts need no style bytes; only the bold-toggle viewer pays for them. A text
    // above 1 GiB gets 64-bit line positions.
    enum class TStyleBytes { None, Runs };
    int DocumentOptions(TMemoPosition textLength, TStyleBytes styleBytes = TStyleBytes::None) const;
    void* CreateLoader(TMemoPosition textLength, TStyleBytes styleBytes = TStyleBytes::None) const;
    // Styles the text up to the position the control is about to lay out.
    void HandleStyleNeeded(TMemoPosition position);
    // A text just read with a line above LongLine bytes moves into a document whose style bytes
    // cut its lines into short runs; the measure cache is sized for the longest line.
    void UseStyledRuns(std::size_t longestLine);
    // Moves the text into a document with 64-bit positions before a change makes it too long
    // for its own; the undo history starts afresh then.
    void MakeRoomFor(TMemoPosition textLength);
    // Styles every byte of the viewer's text: plain or bold as the byte-2 toggles say.
    void ApplyBoldToggles();
    void ReplaceWithDocument(void* document, int options);
    void HandleModified(int modificationType);
    // Edits are heard of before they are made and told to OnEdit once they are.
    void HandleEdit(int position, int modificationType, int length);
    void SettleEdit();
    // An edit in a text with style runs leaves the styles around it as they were and gives the
    // inserted bytes the control's own style. Where those still cut the line into short pieces
    // (StyleRuns::KeepsPieces), the control is told once the edit is made that the text is
    // styled as far as before, so that it lays the line out once for the edit instead of again
    // for the styles (a megabyte line costs tens of milliseconds per layout).
    void NoteStyledEdit(int modificationType, TMemoPosition position, TMemoPosition length);
    void SettleStyledEdit();
    void CountChange(int modificationType, TMemoPosition position, TMemoPosition length);
    // The nearest place before `position` (or its line's start) and the nearest at or after it
    // (or its line's end) where the reading of UTF-8 sequences starts afresh.
    TMemoPosition FreshStartBefore(TMemoPosition position) const;
    TMemoPosition FreshStartFrom(TMemoPosition position) const;
    void IndexCharacters() const;
    // Adds what the last change did to the count, once it is made.
    void SettleCount() const;
    void HandleCharAdded(int character);
    // Runs a change of the text and reports it by OnChange when it is done.
    template <typename TChange> void Changing(TChange&& change);
    void FlushChange();
    void ApplyWrapMode();
    // Sets the line-number margin's width for the current line count and font.
    void FitLineNumbers();
    // Start of the wrapped row that holds the caret, and that row's number as shown.
    std::pair<long, int> CaretRow() const;

    std::unique_ptr<TScintillaView> View;
    // A control never shown, for settings of documents that the view does not hold yet.
    std::unique_ptr<QsciScintillaBase> DocumentSetter;
    unsigned CurrentOptions = 0;
    QFont CurrentFont;
    QColor BackgroundColor = Qt::white;
    QColor TextColor = Qt::black;
    QString CurrentHint;
    std::string WordSeparators;
    bool ModifiedOverride = false;
    bool WrapWanted = false;
    int UpdateDepth = 0;
    bool ChangedDuringUpdate = false;
    int InputDepth = 0;         // inside our own changes or user input: report at their end
    bool ChangePending = false; // a change was announced and not yet reported
    std::uint64_t Changes = 0;
    bool FlushQueued = false;
    struct TPendingEdit {
        TMemoPosition Position;
        TMemoPosition Removed;
        TMemoPosition Inserted;
        TMemoPosition LengthAfter; // the text's length once the edit is made
        bool Unknown;              // beyond what the notification can tell
    };
    std::optional<TPendingEdit> PendingEdit;
    struct TStyledEdit {
        TMemoPosition Position;
        TMemoPosition Removed;
        TMemoPosition Inserted;
        TMemoPosition StyledEnd;   // how far the text was styled before the edit
        TMemoPosition LengthAfter; // the text's length once the edit is made
        bool Alone;                // no other edit came before it was settled
    };
    std::optional<TStyledEdit> PendingStyledEdit;
    bool ScrollPending = false;            // the caret moved during a bulk change
    bool LargeDocument = false;            // the document counts positions in 64 bits
    bool StyledRuns = false;               // the document has style bytes in short runs (StyleRuns)
    mutable bool CharacterIndexed = false; // the document keeps the characters before lines
    mutable TMemoPosition KnownCharacters = -1; // the text's characters; -1 until counted
    // A change under way: the characters of the lines it touches, counted before it, and where
    // those lines lie once it is made (CountedTo -1: none).
    mutable TMemoPosition CountedBefore = 0;
    mutable TMemoPosition CountedFrom = 0;
    mutable TMemoPosition CountedTo = -1;
    // The characters of a row from its start to a place where the reading starts afresh, left
    // by the last column count (RowStart -1: none).
    struct TColumnMark {
        TMemoPosition RowStart = -1;
        TMemoPosition At = -1;
        TMemoPosition Characters = 0;
    };
    mutable TColumnMark ColumnMark;
    TBoldToggleMode BoldMode = TBoldToggleMode::Off;
    TCharSet CurrentCharSet = TCharSet::Windows1252;
    bool LineNumbersShown = false;
    int LineNumberDigits = 0; // the digits the margin was last made wide for; 0 after a change
};
