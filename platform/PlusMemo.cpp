// TPlusMemo on QScintilla: an 8-bit document with CR LF line ends and no style bytes, except in
// the bold-toggle viewer.
#include "platform/PlusMemo.h"

#include "platform/AltDigit.h"
#include "platform/CharTables.h"
#include "platform/Color.h"
#include "platform/Errors.h"
#include "platform/LineEnds.h"
#include "platform/PlusMemoAccessible.h"
#include "platform/Readings.h"
#include "platform/StyleRuns.h"

#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <Qsci/qsciscintillabase.h>
#include <algorithm>
#include <bit>
#include <chrono>
#include <future>
#include <system_error>

// Scintilla's document loader interface, declared exactly as the library declares it (its
// header is not installed): a document is filled without undo records or change
// notifications, then handed to the view. The name and the global namespace must stay as they
// are, so that this is the library's own type.
class ILoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;
};

namespace {

// A document being filled through Scintilla's loader. Any refusal, of the loader's room or of a
// block (the loader then holds only part of the text), raises ETextRefused; the loader is
// released unless its document was taken.
class TDocumentFill {
public:
    explicit TDocumentFill(void* loader) : Loader(static_cast<ILoader*>(loader)) {}
    ~TDocumentFill() {
        if (Loader)
            Loader->Release();
    }
    TDocumentFill(const TDocumentFill&) = delete;
    TDocumentFill& operator=(const TDocumentFill&) = delete;

    void Add(std::string_view bytes) {
        int status = QsciScintillaBase::SC_STATUS_BADALLOC;
        try {
            status = Loader->AddData(bytes.data(), static_cast<std::ptrdiff_t>(bytes.size()));
        } catch (const std::bad_alloc&) {
        }
        if (status != QsciScintillaBase::SC_STATUS_OK)
            throw Refusal(status);
    }
    // The document being filled, for settings made before its text goes in.
    void* Peek() { return Loader->ConvertToDocument(); }
    void* Document() {
        void* document = Loader->ConvertToDocument();
        Loader = nullptr;
        return document;
    }

    static ETextRefused Refusal(int status) {
        return ETextRefused(status == QsciScintillaBase::SC_STATUS_BADALLOC
                                ? "not enough memory to hold the text"
                                : "the edit control cannot hold the text");
    }

private:
    ILoader* Loader;
};

// Rooms larger than this are made while the load's watch is told of the wait.
constexpr TMemoPosition QuickRoom = TMemoPosition{16} << 20;

// Makes a loader on a worker thread while `read` is told 0 bytes read every few milliseconds:
// the edit control zeroes a loader's whole room at once, which takes a while for a large file,
// and the watch lets the window answer meanwhile. Making a loader touches nothing of the control
// but a new document. When `read` stops the load, the loader is released once it is made.
void* LoaderMadeWhileWatched(const std::function<void*()>& make,
                             const std::function<bool(std::uint64_t)>& read) {
    std::future<void*> made;
    try {
        made = std::async(std::launch::async, make);
    } catch (const std::system_error&) {
        return make(); // no thread to be had: the window waits instead
    }
    while (made.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        if (!read(0)) {
            try {
                TDocumentFill released(made.get());
            } catch (const ETextRefused&) {
            }
            throw EAbort();
        }
    }
    return made.get();
}

} // namespace

// The clipboard format that carries a UTF-8 text's exact bytes, malformed ones included, from
// one place of the editor to another.
const QString Utf8BytesFormat = QStringLiteral("application/x-quillet-utf8-bytes");

// The Scintilla view, with clipboard and keyboard text mapped through the text's reading.
class TScintillaView : public QsciScintillaBase {
public:
    using QsciScintillaBase::QsciScintillaBase;

    TCharSet CharSet = TCharSet::Windows1252;

    // Called around every piece of user input, so that the control reports the changes it
    // made as soon as it has been handled.
    std::function<void()> InputStarted;
    std::function<void()> InputEnded;
    // Entered text had characters outside CP1252.
    std::function<void()> CharactersLost;
    // The wheel turned with Ctrl held, by this many whole steps.
    std::function<void(int steps)> CtrlWheel;

protected:
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override {
        QMimeData* mime = QsciScintillaBase::toMimeData(text, rectangular);
        const std::string_view bytes(text.data(), static_cast<std::size_t>(text.size()));
        mime->setText(Utf8::UnicodeFromBytes(bytes, CharSet));
        if (CharSet.Unicode())
            mime->setData(Utf8BytesFormat, text);
        return mime;
    }

    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override {
        QByteArray bytes = QsciScintillaBase::fromMimeData(source, rectangular);
        if (!source->hasText())
            return bytes;
        // Our own bytes, as long as the clipboard still holds the text they were copied with.
        if (CharSet.Unicode() && source->hasFormat(Utf8BytesFormat)) {
            const QByteArray own = source->data(Utf8BytesFormat);
            const std::string_view ownBytes(own.data(), static_cast<std::size_t>(own.size()));
            if (Utf8::UnicodeFromBytes(ownBytes, TCharSet::Utf8) == source->text())
                return own;
        }
        // Only a Windows-1252 text loses the characters it has no byte for.
        if (!CharSet.Unicode() && !CharTables::FitsCharset(source->text()))
            ReportLoss();
        const std::string mapped = Utf8::BytesFromUnicode(source->text(), CharSet);
        return QByteArray(mapped.data(), static_cast<qsizetype>(mapped.size()));
    }

    // Dropped files belong to the main window, not into the text.
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return !source->hasUrls() && QsciScintillaBase::canInsertFromMimeData(source);
    }

    // Alt with a digit picks a tab through the window's menu: the text must not take it as a
    // character. Other keys are the control's own.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride &&
            IsAltDigit(*static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        return QsciScintillaBase::event(event);
    }

    // Characters that CP1252 has beyond Latin-1 (the euro sign, curly quotes...) are typed as
    // their CP1252 byte; the base class would turn them into "?".
    void keyPressEvent(QKeyEvent* event) override {
        const TInputScope input(*this);
        // Escape means nothing to the text; it belongs to the window (a dialog closes with it).
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            event->ignore();
            return;
        }
        if (IsAltDigit(*event)) {
            event->ignore(); // no tab of that number: nothing to type either
            return;
        }
        const QString text = event->text();
        const bool typed =
            !text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typed && !CharSet.Unicode() &&
            std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x100; })) {
            // The base class would make one "?" of each half of an emoji.
            if (!CharTables::FitsCharset(text))
                ReportLoss();
            SendScintilla(SCI_REPLACESEL, 0UL, CharTables::BytesFromUnicode(text).c_str());
            return;
        }
        // A character beyond the first 65536 (an emoji) comes as two halves, which the base
        // class takes for unprintable.
        if (typed && CharSet.Unicode() && text.at(0).isHighSurrogate()) {
            SendScintilla(SCI_REPLACESEL, 0UL, text.toUtf8().constData());
            return;
        }
        if (typed && !CharSet.Unicode() && !CharTables::FitsCharset(text))
            ReportLoss();
        QsciScintillaBase::keyPressEvent(event);
    }

    void inputMethodEvent(QInputMethodEvent* event) override {
        const TInputScope input(*this);
        if (!CharSet.Unicode() && !CharTables::FitsCharset(event->commitString()))
            ReportLoss();
        QsciScintillaBase::inputMethodEvent(event);
    }

    // A drag of files is left to the widgets around the control (the main window opens them);
    // accepting it here would swallow the drop.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls())
            event->ignore();
        else
            QsciScintillaBase::dragEnterEvent(event);
    }

    void dragMoveEvent(QDragMoveEvent* event) override {
        if (event->mimeData()->hasUrls())
            event->ignore();
        else
            QsciScintillaBase::dragMoveEvent(event);
    }

    void dropEvent(QDropEvent* event) override {
        if (event->mimeData()->hasUrls()) {
            event->ignore();
            return;
        }
        const TInputScope input(*this);
        QsciScintillaBase::dropEvent(event);
    }

    // The editor shows its own menu: the request goes on to the edit control, whose owner
    // decides what to show, instead of opening the engine's built-in one.
    void contextMenuEvent(QContextMenuEvent* event) override { event->ignore(); }

    // Ctrl with the wheel belongs to the owner (a font size step), not to the engine's zoom.
    void wheelEvent(QWheelEvent* event) override {
        if (!(event->modifiers() & Qt::ControlModifier)) {
            WheelRest = 0;
            QsciScintillaBase::wheelEvent(event);
            return;
        }
        event->accept();
        // A fine-grained wheel or touchpad sends parts of a step: count whole ones.
        WheelRest += event->angleDelta().y();
        const int steps = WheelRest / QWheelEvent::DefaultDeltasPerStep;
        WheelRest -= steps * QWheelEvent::DefaultDeltasPerStep;
        if (steps != 0 && CtrlWheel)
            CtrlWheel(steps);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        const TInputScope input(*this); // the middle button pastes the selection
        QsciScintillaBase::mouseReleaseEvent(event);
    }

private:
    void ReportLoss() const {
        if (CharactersLost)
            CharactersLost();
    }

    int WheelRest = 0;

    struct TInputScope {
        explicit TInputScope(TScintillaView& view) : View(view) {
            if (View.InputStarted)
                View.InputStarted();
        }
        ~TInputScope() {
            if (View.InputEnded)
                View.InputEnded();
        }
        TScintillaView& View;
    };
};

namespace {

constexpr long ControlCharacterSymbol = 0xB7; // "·" in the control's 8-bit glyph set

// The change notifications the control asks for: only the ones sent before a change, which is
// all that the change reports and OnEdit need. (Asking for the ones after a change makes every
// edit cost the whole text.)
constexpr unsigned long ReportedChanges =
    QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;
// The notifications carry positions and lengths in 32 bits; below this text length their
// unsigned reading is exact.
constexpr TMemoPosition EditPositionLimit = TMemoPosition{1} << 32;

// The bold-toggle viewer's styles; 0 is the default style that ApplyStyle sets up.
constexpr char BoldToggle = '\x02';
constexpr char PlainStyle = 0;
constexpr char BoldStyle = 1;
constexpr char ToggleStyle = 2; // invisible: the toggles take no room on the screen

// What a kept text holds besides its bytes: the room its buffer has beyond them (a load gives a
// sixteenth more and 64 KiB, so that the buffer never moves while it fills), its line index, and
// the control's own structures (about 3 KiB measured).
constexpr std::uint64_t KeptRoomBytes = 65536;
constexpr std::uint64_t KeptRoomShare = 16;
constexpr std::uint64_t KeptLineBytes = 8;
constexpr std::uint64_t KeptTextBytes = 4096;

// Texts above this size get a document with 64-bit line positions; the ordinary document
// stops at 2 GiB, and below 1 GiB the smaller line index is worth keeping.
constexpr TMemoPosition LargeText = TMemoPosition{1} << 30;
constexpr TMemoPosition SmallDocumentLimit = (TMemoPosition{1} << 31) - 1;

// The control lays out a whole line at once and draws it from the last change of style before
// the part shown, so an unstyled line of megabytes costs seconds to lay out and a large part of a
// core to blink the caret in. A text read with a line above LongLine bytes (and no larger than
// LongLineText, as the style bytes double its memory) gets style bytes in short runs instead
// (see StyleRuns); a text whose lines grow that long later keeps its plain document.
constexpr std::size_t LongLine = 1 << 16;
constexpr TMemoPosition LongLineText = TMemoPosition{1} << 26;
// Room in the control's measure cache for the runs of the longest line, so that typing in it
// finds its pieces measured; ordinary texts keep the control's own default.
constexpr std::size_t DefaultMeasureCache = 1024;
constexpr std::size_t LargestMeasureCache = std::size_t{1} << 20;

// The control hands each byte to Qt as the Unicode character of the same number, so 0x80..0x9F
// arrive at the font as C1 control codes that no ordinary font draws, and NUL as U+0000. Two
// fonts of our own (resources/fonts) carry the Windows-1252 glyphs at those code points and a
// "·" at U+0000; Qt's glyph fallback finds them there and measures them like any other
// character, so the document stays 8-bit and positions, selection and caret need no help.
const QString MonoGlyphFamily = QStringLiteral("Quillet CP1252 Mono");
const QString SansGlyphFamily = QStringLiteral("Quillet CP1252 Sans");

void RegisterGlyphFonts() {
    [[maybe_unused]] static const bool registered = [] {
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/QuilletCp1252Mono.ttf"));
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/QuilletCp1252Sans.ttf"));
        return true;
    }();
}

// Puts the glyph font first among the fallbacks of the text font's family: Qt tries a family's
// substitutes before the system's fallback list, where any font with (often blank) glyphs at
// those code points could come first. A family that is not installed ("Courier New") would
// take the glyph font as its main font, so it is pinned to the font it resolves to first.
void PreferGlyphFallback(const QFont& font) {
    const QString family = font.family();
    const QStringList substitutes = QFont::substitutes(family);
    if (family.isEmpty() || substitutes.contains(MonoGlyphFamily) ||
        substitutes.contains(SansGlyphFamily))
        return;
    const QFontInfo resolved(font);
    QStringList added;
    if (substitutes.isEmpty() && resolved.family().compare(family, Qt::CaseInsensitive) != 0)
        added << resolved.family();
    added << (resolved.fixedPitch() ? MonoGlyphFamily : SansGlyphFamily);
    QFont::insertSubstitutions(family, added);
}

// Ctrl+letter commands of Scintilla that the editor does not offer; the menus own these keys.
void ClearForeignKeys(QsciScintillaBase& view) {
    const std::string kept = "ACVXYZ";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (kept.find(letter) == std::string::npos)
            view.SendScintilla(
                QsciScintillaBase::SCI_CLEARCMDKEY,
                static_cast<unsigned long>(letter + (QsciScintillaBase::SCMOD_CTRL << 16)));
        view.SendScintilla(
            QsciScintillaBase::SCI_CLEARCMDKEY,
            static_cast<unsigned long>(
                letter + ((QsciScintillaBase::SCMOD_CTRL | QsciScintillaBase::SCMOD_SHIFT) << 16)));
    }
}

} // namespace

TPlusMemo::TPlusMemo(QWidget* parent)
    : QWidget(parent), View(std::make_unique<TScintillaView>(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(View.get());
    setFocusProxy(View.get());
    RegisterGlyphFonts();

    // The control asks for styles before it lays out a line (see HandleStyleNeeded).
    Send(QsciScintillaBase::SCI_SETLEXER, QsciScintillaBase::SCLEX_CONTAINER);
    Send(QsciScintillaBase::SCI_SETMARGINWIDTHN, 1, 0);
    Send(QsciScintillaBase::SCI_SETCONTROLCHARSYMBOL, ControlCharacterSymbol);
    Send(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1);
    Send(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);
    Send(QsciScintillaBase::SCI_SETPASTECONVERTENDINGS, 1);
    Send(QsciScintillaBase::SCI_SETWRAPVISUALFLAGS, 0);
    ClearForeignKeys(*View);

    Send(QsciScintillaBase::SCI_SETMODEVENTMASK, ReportedChanges);
    View->CharactersLost = [this] {
        if (OnCharactersLost)
            OnCharactersLost();
    };
    View->CtrlWheel = [this](int steps) {
        if (OnCtrlWheel)
            OnCtrlWheel(steps);
    };
    View->InputStarted = [this] { ++InputDepth; };
    View->InputEnded = [this] {
        --InputDepth;
        FlushChange();
    };
    QObject::connect(
        View.get(), &QsciScintillaBase::SCN_MODIFIED, this,
        [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
            // The column's mark holds while the text before it stays.
            if ((type & ReportedChanges) &&
                static_cast<TMemoPosition>(static_cast<std::uint32_t>(position)) <= ColumnMark.At)
                ColumnMark = TColumnMark();
            HandleEdit(position, type, length);
            // Inside a bulk change only OnEdit hears of the edits.
            if (UpdateDepth == 0) {
                NoteStyledEdit(type, position, length);
                CountChange(type, position, length);
                HandleModified(type);
            }
        });
    QObject::connect(View.get(), &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        // Typing reports only a content update, though the caret moved with it.
        if (!(updated &
              (QsciScintillaBase::SC_UPDATE_SELECTION | QsciScintillaBase::SC_UPDATE_CONTENT)))
            return;
        if (QAccessible::isActive())
            AnnounceCaret(*View, CharactersBefore(SelStart() + SelLength()));
        if (OnSelMove)
            OnSelMove();
    });
    QObject::connect(View.get(), &QsciScintillaBase::SCN_STYLENEEDED, this,
                     [this](int position) { HandleStyleNeeded(position); });
    QObject::connect(View.get(), &QsciScintillaBase::SCN_CHARADDED, this,
                     [this](int character) { HandleCharAdded(character); });

    CurrentFont = QFont(QStringLiteral("Courier New"), 10);
    Clear();
    ApplyStyle();
    // After the view exists, so that this answer comes before the toolkit's own.
    InstallPlusMemoAccessibility();
}

TPlusMemo::~TPlusMemo() = default;

long TPlusMemo::Send(unsigned message, unsigned long wParam, long lParam) const {
    return View->SendScintilla(message, wParam, lParam);
}

void TPlusMemo::ReplaceWithDocument(void* document, int options) {
    SettleEdit(); // the last edit belongs to the text that goes
    ++Changes;
    const bool readOnly = ReadOnly();
    LargeDocument = (options & QsciScintillaBase::SC_DOCUMENTOPTION_TEXT_LARGE) != 0;
    StyledRuns = BoldMode == TBoldToggleMode::Off &&
                 (options & QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE) == 0;
    const int tabWidth = TabStops();
    Send(QsciScintillaBase::SCI_SETDOCPOINTER, 0, reinterpret_cast<long>(document));
    Send(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0, reinterpret_cast<long>(document));
    // End-of-line mode, code page, character index, tab width and read-only state belong to
    // the document.
    CharacterIndexed = false;
    KnownCharacters = -1;
    CountedTo = -1;
    PendingStyledEdit.reset();
    ColumnMark = TColumnMark();
    ApplyCodePage();
    // NUL is drawn as ordinary text (the glyph font's plain "·") rather than as the inverted
    // control-character symbol. Representations are keyed by the character's bytes, so the
    // empty string names NUL.
    View->SendScintilla(QsciScintillaBase::SCI_CLEARREPRESENTATION, "",
                        static_cast<const char*>(nullptr));
    Send(QsciScintillaBase::SCI_SETEOLMODE, QsciScintillaBase::SC_EOL_CRLF);
    Send(QsciScintillaBase::SCI_SETTABWIDTH, static_cast<unsigned long>(std::max(1, tabWidth)));
    Send(QsciScintillaBase::SCI_SETUSETABS, 1);
    Send(QsciScintillaBase::SCI_SETREADONLY, readOnly ? 1 : 0);
    Send(QsciScintillaBase::SCI_SETBACKSPACEUNINDENTS, (CurrentOptions & pmoBackIndent) ? 1 : 0);
    // A loaded document comes without undo collection; edits from here on are undoable.
    Send(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1);
    Send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    Send(QsciScintillaBase::SCI_SETSAVEPOINT);
    // Inside a bulk change the new document's changes are one undo step as well.
    if (UpdateDepth > 0)
        Send(QsciScintillaBase::SCI_BEGINUNDOACTION);
    ModifiedOverride = false;
    if (BoldMode == TBoldToggleMode::On)
        ApplyBoldToggles();
    ApplyWrapMode();
    FitLineNumbers();
}

int TPlusMemo::DocumentOptions(TMemoPosition textLength, TStyleBytes styleBytes) const {
    const int styles = BoldMode == TBoldToggleMode::On || styleBytes == TStyleBytes::Runs
                           ? QsciScintillaBase::SC_DOCUMENTOPTION_DEFAULT
                           : QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE;
    return textLength > LargeText ? styles | QsciScintillaBase::SC_DOCUMENTOPTION_TEXT_LARGE
                                  : styles;
}

void* TPlusMemo::CreateLoader(TMemoPosition textLength, TStyleBytes styleBytes) const {
    void* loader = nullptr;
    try {
        loader = reinterpret_cast<void*>(Send(QsciScintillaBase::SCI_CREATELOADER,
                                              static_cast<unsigned long>(textLength),
                                              DocumentOptions(textLength, styleBytes)));
    } catch (const std::bad_alloc&) {
    }
    if (!loader)
        throw TDocumentFill::Refusal(QsciScintillaBase::SC_STATUS_BADALLOC);
    return loader;
}

void TPlusMemo::HandleStyleNeeded(TMemoPosition position) {
    // The viewer's styles are all set by ApplyBoldToggles.
    if (BoldMode == TBoldToggleMode::On)
        return;
    const TMemoPosition start = Send(QsciScintillaBase::SCI_GETENDSTYLED);
    const TMemoPosition end = std::min(position, CharCount());
    if (end <= start)
        return;
    Send(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(start), 0);
    // A document without style bytes only learns how far it is styled: otherwise every paint
    // would count as a change of style and check the lines shown byte by byte.
    if (!StyledRuns) {
        Send(QsciScintillaBase::SCI_SETSTYLING, static_cast<unsigned long>(end - start), 0);
        return;
    }
    const auto before = static_cast<char>(
        start > 0 ? Send(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(start - 1))
                  : StyleRuns::FirstStyle);
    const std::string styles = StyleRuns::Styles(TextRange(start, end), before, CurrentCharSet);
    View->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<uintptr_t>(styles.size()),
                        styles.data());
}

void TPlusMemo::UseStyledRuns(std::size_t longestLine) {
    const std::string_view text = TextView();
    const auto length = static_cast<TMemoPosition>(text.size());
    if (longestLine > LongLine && length <= LongLineText && BoldMode == TBoldToggleMode::Off) {
        TDocumentFill fill(CreateLoader(length, TStyleBytes::Runs));
        fill.Add(text);
        ReplaceWithDocument(fill.Document(), DocumentOptions(length, TStyleBytes::Runs));
        // At once: a caret move or a scroll lays the line out without asking for styles first.
        HandleStyleNeeded(length);
    }
    const std::size_t cache = StyledRuns ? std::clamp(std::bit_ceil(longestLine / 8),
                                                      DefaultMeasureCache, LargestMeasureCache)
                                         : DefaultMeasureCache;
    Send(QsciScintillaBase::SCI_SETPOSITIONCACHE, static_cast<unsigned long>(cache));
}

void TPlusMemo::Clear() {
    void* document =
        reinterpret_cast<void*>(Send(QsciScintillaBase::SCI_CREATEDOCUMENT, 0, DocumentOptions(0)));
    ReplaceWithDocument(document, DocumentOptions(0));
}

void TPlusMemo::MakeRoomFor(TMemoPosition textLength) {
    if (LargeDocument || textLength <= SmallDocumentLimit)
        return;
    const TMemoPosition anchor = SelStart(), caret = anchor + SelLength();
    const bool modified = Modified();
    const std::string_view text = TextView();
    const auto room = std::max(textLength, LargeText + 1);
    TDocumentFill fill(CreateLoader(room)); // a refusal leaves the text as it is
    fill.Add(text);
    ReplaceWithDocument(fill.Document(), DocumentOptions(room));
    SetModified(modified);
    SetSelection(anchor, caret - anchor);
}

void TPlusMemo::SetBoldToggleMode(TBoldToggleMode mode) {
    if (mode == BoldMode)
        return;
    const std::string text = Text();
    BoldMode = mode;
    // The document's style bytes are chosen when it is made, so the text moves to a new one.
    const auto length = static_cast<TMemoPosition>(text.size());
    try {
        TDocumentFill fill(CreateLoader(length));
        fill.Add(text);
        SetReadOnly(mode == TBoldToggleMode::On);
        ReplaceWithDocument(fill.Document(), DocumentOptions(length));
    } catch (const ETextRefused&) {
        BoldMode = BoldMode == TBoldToggleMode::On ? TBoldToggleMode::Off : TBoldToggleMode::On;
        throw; // the text stays in its own document, in the old mode
    }
    ApplyStyle();
}

void TPlusMemo::ApplyBoldToggles() {
    const std::string_view text = TextView();
    std::string styles(text.size(), PlainStyle);
    char style = PlainStyle;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == BoldToggle) {
            styles[index] = ToggleStyle;
            style = style == PlainStyle ? BoldStyle : PlainStyle;
        } else {
            styles[index] = style;
        }
    }
    Send(QsciScintillaBase::SCI_STARTSTYLING, 0, 0);
    View->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<uintptr_t>(styles.size()),
                        styles.data());
}

TLineEndStyle TPlusMemo::LoadFromFile(const std::string& path) {
    return Load(path, TLoadedForm::File);
}

void TPlusMemo::LoadCopy(const std::string& path, std::optional<TCharSet> charSet) {
    Load(path, TLoadedForm::OwnCopy, charSet);
}

void TPlusMemo::MakeEmptyDocumentSingleByte(void* document) {
    if (!DocumentSetter)
        DocumentSetter = std::make_unique<QsciScintillaBase>();
    DocumentSetter->SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL,
                                  reinterpret_cast<long>(document));
    DocumentSetter->SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, 0UL);
    // Let go of it again: the setter takes a fresh empty document of its own.
    DocumentSetter->SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, 0L);
}

TLineEndStyle TPlusMemo::Load(const std::string& path, TLoadedForm form,
                              std::optional<TCharSet> known) {
    // Room for the whole file and for the CRs that lone LFs gain, so that the buffer is
    // never reallocated (and briefly doubled) while it fills.
    const auto size = FileSystem::FileSize(path).value_or(0);
    const auto room = static_cast<TMemoPosition>(size + size / 16 + 65536);
    TLineEndNormalizer normalizer;
    StyleRuns::TLineLengthMeter lines;
    Utf8::TCharSetDetector detector;
    // A file's head may settle the reading (a mark, UTF-16); the text's own copy holds the
    // edit control's bytes, whose reading its owner knows.
    std::optional<TCharSet> settled;
    std::optional<Readings::TUtf16Decoder> decoder;
    bool head = form == TLoadedForm::File;
    std::string block;
    std::string decoded;
    void* document = nullptr;
    if (LoadWatch.Started)
        LoadWatch.Started(path, size);
    struct TEndTold {
        const TLoadWatch& Watch;
        ~TEndTold() {
            if (Watch.Ended)
                Watch.Ended();
        }
    } endTold{LoadWatch};
    std::uint64_t bytesRead = 0;
    // A text cut short is never shown: a refusal anywhere is a failed load.
    try {
        const auto makeLoader = [this, room] { return CreateLoader(room); };
        TDocumentFill fill(room > QuickRoom && LoadWatch.Read
                               ? LoaderMadeWhileWatched(makeLoader, LoadWatch.Read)
                               : makeLoader());
        // The reading the text will most likely get, told before its first bytes go in.
        bool codePageChosen = false;
        const auto chooseCodePage = [&](TCharSet likely) {
            codePageChosen = true;
            if (!likely.Unicode())
                MakeEmptyDocumentSingleByte(fill.Peek());
        };
        if (known)
            chooseCodePage(*known);
        auto add = [&](std::string_view bytes) {
            if (!codePageChosen)
                chooseCodePage(settled.value_or(detector.Result()));
            const std::string_view normal = normalizer.Normalize(bytes, block);
            lines.Feed(normal);
            fill.Add(normal);
        };
        const std::uint64_t opened = FileSystem::ReadInBlocks(
            path, Readings::HeadSize, [&](const char* data, std::size_t length) {
                std::string_view bytes(data, length);
                if (head) {
                    head = false;
                    settled = Readings::ReadingOfHead(bytes);
                    if (settled) {
                        bytes.remove_prefix(Readings::MarkOf(*settled).size());
                        if (settled->Utf16())
                            decoder.emplace(settled->Encoding);
                    }
                }
                if (decoder) {
                    decoded.clear();
                    decoder->Feed(bytes, decoded);
                    bytes = decoded;
                } else if (!settled) {
                    detector.Feed(bytes);
                }
                add(bytes);
                bytesRead += length;
                if (LoadWatch.Read && !LoadWatch.Read(bytesRead))
                    throw EAbort();
            });
        if (decoder) {
            decoded.clear();
            decoder->Finish(decoded);
            add(decoded);
        }
        block.clear();
        normalizer.Finish(block);
        if (!block.empty())
            fill.Add(block);
        // Read to its end through the open file, a file deleted meanwhile is gone all the same.
        if (!FileSystem::Exists(path))
            throw EFileError::CannotOpen(path);
        LastLoad = {opened, bytesRead};
        document = fill.Document();
    } catch (const ETextRefused& refused) {
        Clear();
        throw EFileError::CannotOpen(path, refused.what());
    } catch (...) {
        Clear();
        throw;
    }
    CurrentCharSet = known.value_or(settled.value_or(detector.Result()));
    View->CharSet = CurrentCharSet;
    ReplaceWithDocument(document, DocumentOptions(room));
    UseStyledRuns(lines.Longest());
    return normalizer.Style();
}

void TKeptDocument::TRelease::operator()(void* document) const {
    if (View)
        View->SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL,
                            reinterpret_cast<long>(document));
}

TKeptDocument TPlusMemo::KeepDocument() const {
    TKeptDocument kept;
    if (BoldMode != TBoldToggleMode::Off)
        return kept;
    SettleCount();
    void* document = reinterpret_cast<void*>(Send(QsciScintillaBase::SCI_GETDOCPOINTER));
    Send(QsciScintillaBase::SCI_ADDREFDOCUMENT, 0, reinterpret_cast<long>(document));
    kept.Document = std::unique_ptr<void, TKeptDocument::TRelease>(
        document, TKeptDocument::TRelease{QPointer<TScintillaView>(View.get())});
    // A text with style bytes holds a second byte (and its room) for each of its own.
    const auto bytes = static_cast<std::uint64_t>(CharCount()) * (StyledRuns ? 2 : 1);
    kept.Bytes = bytes + bytes / KeptRoomShare + KeptRoomBytes +
                 static_cast<std::uint64_t>(LineCount()) * KeptLineBytes + KeptTextBytes;
    kept.Options = static_cast<int>(Send(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS));
    kept.MeasureCache = static_cast<unsigned long>(Send(QsciScintillaBase::SCI_GETPOSITIONCACHE));
    kept.CharSet = CurrentCharSet;
    kept.Characters = KnownCharacters;
    kept.CharacterIndexed = CharacterIndexed;
    return kept;
}

bool TPlusMemo::RestoreDocument(TKeptDocument& kept) {
    if (!kept || BoldMode != TBoldToggleMode::Off)
        return false;
    CurrentCharSet = kept.CharSet;
    View->CharSet = CurrentCharSet;
    // The handle's reference passes to the control, as a loader's does.
    ReplaceWithDocument(kept.Document.release(), kept.Options);
    Send(QsciScintillaBase::SCI_SETPOSITIONCACHE, kept.MeasureCache);
    // The text is the one counted and indexed when it was kept.
    KnownCharacters = kept.Characters;
    CharacterIndexed = kept.CharacterIndexed;
    kept = TKeptDocument();
    return true;
}

namespace {

// Hands the text with CR LF line ends to the writer, copied only when a lone break needs it.
template <typename TWrite> void WithCrLf(std::string_view text, TWrite&& write) {
    if (HasLoneLineBreak(text))
        write(NormalizeLineEnds(text));
    else
        write(text);
}

} // namespace

void TPlusMemo::SaveToFile(const std::string& path, const TWriteOptions& options,
                           TLineEndStyle lineEnds) const {
    const std::string_view text = TextView();
    // Only a mark or UTF-16 costs a copy of the text.
    if (CurrentCharSet.HasMark() || CurrentCharSet.Utf16()) {
        const std::string lines = lineEnds != TLineEndStyle::CrLf ? WithLineEnds(text, lineEnds)
                                  : HasLoneLineBreak(text)        ? NormalizeLineEnds(text)
                                                                  : std::string(text);
        FileSystem::WriteWholeFile(path, Readings::FileBytes(lines, CurrentCharSet), options);
    } else if (lineEnds != TLineEndStyle::CrLf) {
        // Converted while it is written, a block at a time: no copy of the whole text.
        FileSystem::WriteWholeFile(
            path,
            FileSystem::TBlockSource{
                [text, lineEnds] { return SizeWithLineEnds(text, lineEnds); },
                [text, lineEnds](const std::function<bool(std::string_view)>& block) {
                    return ForEachBlockWithLineEnds(text, lineEnds, block);
                }},
            options);
    } else {
        WithCrLf(text,
                 [&](std::string_view data) { FileSystem::WriteWholeFile(path, data, options); });
    }
}

void TPlusMemo::SaveToFile(const std::string& path, TDurability durability) const {
    TWriteOptions options;
    options.Durability = durability;
    SaveToFile(path, options);
}

void TPlusMemo::SaveCopy(const std::string& path, const std::string& spare) const {
    // Written from both sides of the buffer's gap, so that a text just typed into is not moved
    // in memory to be written.
    const TMemoPosition length = CharCount();
    const TMemoPosition gap =
        std::clamp<TMemoPosition>(Send(QsciScintillaBase::SCI_GETGAPPOSITION), 0, length);
    std::string_view before = TextRange(0, gap);
    std::string_view after = TextRange(gap, length);
    std::string normal;
    if (HasLoneLineBreak(before, after)) {
        normal = NormalizeLineEnds(TextView());
        before = normal;
        after = {};
    }
    const FileSystem::TBlockSource content{
        [before, after] { return std::uint64_t{before.size() + after.size()}; },
        [before, after](const std::function<bool(std::string_view)>& block) {
            return block(before) && block(after);
        }};
    if (spare.empty())
        FileSystem::WriteWholeFile(path, content, PrivateCopy);
    else
        FileSystem::WriteCopyThroughSpare(path, spare, content);
}

void TPlusMemo::SaveCopyInPlace(const std::string& path) const {
    WithCrLf(TextView(), [&](std::string_view data) { FileSystem::WriteScratchFile(path, data); });
}

std::pair<std::string_view, std::string_view> TPlusMemo::TextPieces() const {
    const long length = Send(QsciScintillaBase::SCI_GETLENGTH);
    const long gap = std::clamp(Send(QsciScintillaBase::SCI_GETGAPPOSITION), 0L, length);
    // A range on one side of the gap is handed out where it lies.
    const auto piece = [this](long start, long count) {
        if (count == 0)
            return std::string_view();
        const long address =
            Send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), count);
        return std::string_view(reinterpret_cast<const char*>(address),
                                static_cast<std::size_t>(count));
    };
    return {piece(0, gap), piece(gap, length - gap)};
}

std::string_view TPlusMemo::TextView() const {
    const auto* characters = static_cast<const char*>(
        View->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return std::string_view(characters, static_cast<std::size_t>(CharCount()));
}

std::string TPlusMemo::Text() const {
    return std::string(TextView());
}

void TPlusMemo::SetText(std::string_view text) {
    Send(QsciScintillaBase::SCI_TARGETWHOLEDOCUMENT);
    ReplaceTarget(text);
    Send(QsciScintillaBase::SCI_GOTOPOS, 0);
    ApplyWrapMode();
}

TMemoPosition TPlusMemo::CharCount() const {
    return Send(QsciScintillaBase::SCI_GETLENGTH);
}

int TPlusMemo::LineCount() const {
    return static_cast<int>(Send(QsciScintillaBase::SCI_GETLINECOUNT));
}

std::pair<TMemoPosition, TMemoPosition> TPlusMemo::LineBounds(int index) const {
    if (index < 0 || index >= LineCount())
        throw EListError();
    return {Send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(index)),
            Send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(index))};
}

TMemoPosition TPlusMemo::LineStart(int index) const {
    return LineBounds(index).first;
}

TMemoPosition TPlusMemo::LineEnd(int index) const {
    return LineBounds(index).second;
}

int TPlusMemo::LineAt(TMemoPosition position) const {
    const TMemoPosition clamped = std::clamp<TMemoPosition>(position, 0, CharCount());
    return static_cast<int>(
        Send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(clamped)));
}

std::string_view TPlusMemo::TextRange(TMemoPosition start, TMemoPosition end) const {
    const TMemoPosition count = CharCount();
    start = std::clamp<TMemoPosition>(start, 0, count);
    end = std::clamp<TMemoPosition>(end, start, count);
    if (start == end)
        return {};
    // Unlike the whole-text pointer, this moves the gap of the text buffer only when the range
    // spans it, and then only to the range's start.
    const auto* characters = reinterpret_cast<const char*>(Send(
        QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    return std::string_view(characters, static_cast<std::size_t>(end - start));
}

void TPlusMemo::ReplaceRange(TMemoPosition start, TMemoPosition end, std::string_view text) {
    const TMemoPosition count = CharCount();
    start = std::clamp<TMemoPosition>(start, 0, count);
    end = std::clamp<TMemoPosition>(end, start, count);
    Send(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    ReplaceTarget(text);
}

void TPlusMemo::SetCharSet(TCharSet charSet) {
    ApplyReading(charSet);
}

void TPlusMemo::ApplyReading(TCharSet charSet) {
    if (charSet == CurrentCharSet)
        return;
    CurrentCharSet = charSet;
    View->CharSet = charSet;
    ApplyCodePage();
}

void TPlusMemo::ApplyCodePage() {
    const bool unicode = CurrentCharSet.Unicode();
    Send(QsciScintillaBase::SCI_SETCODEPAGE, unicode ? QsciScintillaBase::SC_CP_UTF8 : 0);
    KnownCharacters = -1;
    ColumnMark = TColumnMark();
    if (!unicode && CharacterIndexed) {
        Send(QsciScintillaBase::SCI_RELEASELINECHARACTERINDEX,
             QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32);
        CharacterIndexed = false;
    }
}

void TPlusMemo::IndexCharacters() const {
    // Kept up by the document from then on; only a reader of positions in characters (a screen
    // reader) pays for it.
    if (CharacterIndexed)
        return;
    Send(QsciScintillaBase::SCI_ALLOCATELINECHARACTERINDEX,
         QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32);
    CharacterIndexed = true;
}

TMemoPosition TPlusMemo::CharacterCount() const {
    if (!CurrentCharSet.Unicode())
        return CharCount();
    SettleCount();
    if (KnownCharacters < 0 || UpdateDepth > 0)
        KnownCharacters = Utf8::CountCharacters(TextView());
    return KnownCharacters;
}

namespace {

// A sequence holds continuation bytes only after its lead byte: the reading of the text starts
// afresh at every other byte, and at a line's start. Looked for this far before giving up.
constexpr TMemoPosition SequenceReach = 4;

} // namespace

TMemoPosition TPlusMemo::FreshStartBefore(TMemoPosition position) const {
    const TMemoPosition lineStart = LineStart(LineAt(position));
    if (position <= lineStart)
        return lineStart;
    const TMemoPosition from = std::max(lineStart, position - SequenceReach);
    const std::string_view bytes = TextRange(from, position);
    for (std::size_t index = bytes.size(); index-- > 0;)
        if (!Utf8::IsContinuationByte(bytes[index]))
            return from + static_cast<TMemoPosition>(index);
    return lineStart;
}

TMemoPosition TPlusMemo::FreshStartFrom(TMemoPosition position) const {
    const int line = LineAt(position);
    const TMemoPosition lineEnd = line + 1 < LineCount() ? LineStart(line + 1) : CharCount();
    const std::string_view bytes = TextRange(position, std::min(lineEnd, position + SequenceReach));
    for (std::size_t index = 0; index < bytes.size(); ++index)
        if (!Utf8::IsContinuationByte(bytes[index]))
            return position + static_cast<TMemoPosition>(index);
    return lineEnd;
}

void TPlusMemo::CountChange(int modificationType, TMemoPosition position, TMemoPosition length) {
    if (!(modificationType & ReportedChanges))
        return;
    SettleCount();
    if (KnownCharacters < 0 || !CurrentCharSet.Unicode())
        return;
    // The bytes around the change are counted before it and, once it is made, after it, from a
    // place before it where the reading starts afresh to one after it: a change may join or
    // part the bytes of a sequence at its edges. (Only the notices before a change are asked
    // for: the edit engine's own answer to the others costs the whole text.) The place before
    // lies before the change itself, as inserted bytes may be continuation bytes.
    const bool insert = (modificationType & QsciScintillaBase::SC_MOD_BEFOREINSERT) != 0;
    const TMemoPosition from = FreshStartBefore(position);
    const TMemoPosition to = FreshStartFrom(insert ? position : position + length);
    CountedBefore = Utf8::CountCharacters(TextRange(from, to));
    CountedFrom = from;
    CountedTo = insert ? to + length : to - length;
}

void TPlusMemo::SettleCount() const {
    if (CountedTo < 0)
        return;
    if (KnownCharacters >= 0)
        KnownCharacters += Utf8::CountCharacters(TextRange(CountedFrom, CountedTo)) - CountedBefore;
    CountedTo = -1;
}

TMemoPosition TPlusMemo::CharactersBefore(TMemoPosition position) const {
    position = std::clamp<TMemoPosition>(position, 0, CharCount());
    if (!CurrentCharSet.Unicode())
        return position;
    IndexCharacters();
    const int line = LineAt(position);
    const TMemoPosition lineStart = LineStart(line);
    return Send(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32) +
           Utf8::CountCharacters(TextRange(lineStart, position));
}

TMemoPosition TPlusMemo::PositionOfCharacter(TMemoPosition index) const {
    if (!CurrentCharSet.Unicode())
        return std::clamp<TMemoPosition>(index, 0, CharCount());
    index = std::max<TMemoPosition>(index, 0);
    IndexCharacters();
    const auto line = static_cast<int>(Send(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION,
                                            static_cast<unsigned long>(index),
                                            QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32));
    const TMemoPosition lineStart = LineStart(line);
    const TMemoPosition next = line + 1 < LineCount() ? LineStart(line + 1) : CharCount();
    const TMemoPosition inLine =
        index - Send(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                     QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32);
    return lineStart +
           static_cast<TMemoPosition>(Utf8::OffsetOfCharacter(TextRange(lineStart, next), inLine));
}

int TPlusMemo::ColumnFrom(TMemoPosition start) const {
    const TMemoPosition caret = Send(QsciScintillaBase::SCI_GETCURRENTPOS);
    if (!CurrentCharSet.Unicode())
        return static_cast<int>(caret - start);
    // Only the bytes before the caret on its line are counted, never the whole text; and of
    // those, only the ones after the mark the last count left on that row.
    const TColumnMark mark = ColumnMark;
    const bool marked = mark.RowStart == start && mark.At <= caret;
    const TMemoPosition from = marked ? mark.At : start;
    const TMemoPosition characters =
        (marked ? mark.Characters : 0) + Utf8::CountCharacters(TextRange(from, caret));
    // A mark just before the caret stays good while the typing goes on at the caret.
    const TMemoPosition at = caret > start ? FreshStartBefore(caret) : start;
    if (at >= start)
        ColumnMark = {start, at, characters - Utf8::CountCharacters(TextRange(at, caret))};
    return static_cast<int>(characters);
}

void TPlusMemo::ReplaceTarget(std::string_view text) {
    std::string normalized;
    if (HasLoneLineBreak(text)) {
        normalized = NormalizeLineEnds(text);
        text = normalized;
    }
    const TMemoPosition start = Send(QsciScintillaBase::SCI_GETTARGETSTART);
    const TMemoPosition end = Send(QsciScintillaBase::SCI_GETTARGETEND);
    if (!LargeDocument) {
        MakeRoomFor(CharCount() - (end - start) + static_cast<TMemoPosition>(text.size()));
        Send(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    }
    if (UpdateDepth > 0)
        ChangedDuringUpdate = true;
    // The document refuses every change while read-only, the program's own as well.
    const bool readOnly = ReadOnly();
    if (readOnly)
        Send(QsciScintillaBase::SCI_SETREADONLY, 0);
    Changing([&] {
        View->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                            static_cast<uintptr_t>(text.size()), text.data());
    });
    if (readOnly)
        Send(QsciScintillaBase::SCI_SETREADONLY, 1);
    if (BoldMode == TBoldToggleMode::On)
        ApplyBoldToggles();
}

std::string TPlusMemo::Line(int index) const {
    const auto [start, end] = LineBounds(index);
    return std::string(TextRange(start, end));
}

void TPlusMemo::SetLine(int index, std::string_view text) {
    const auto [start, end] = LineBounds(index);
    Send(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    ReplaceTarget(text);
}

TMemoPosition TPlusMemo::SelStart() const {
    return Send(QsciScintillaBase::SCI_GETANCHOR);
}

TMemoPosition TPlusMemo::SelLength() const {
    return Send(QsciScintillaBase::SCI_GETCURRENTPOS) - Send(QsciScintillaBase::SCI_GETANCHOR);
}

void TPlusMemo::SetSelStart(TMemoPosition start) {
    SetSelection(start, 0);
}

void TPlusMemo::SetSelLength(TMemoPosition length) {
    SetSelection(SelStart(), length);
}

void TPlusMemo::SetSelection(TMemoPosition start, TMemoPosition length) {
    const TMemoPosition count = CharCount();
    const TMemoPosition anchor = std::clamp<TMemoPosition>(start, 0, count);
    const TMemoPosition caret = std::clamp<TMemoPosition>(anchor + length, 0, count);
    if (UpdateDepth > 0) {
        // Bringing the caret into view lays out its line; a bulk change does that once, at
        // its end.
        Send(QsciScintillaBase::SCI_SETSELECTION, static_cast<unsigned long>(caret),
             static_cast<long>(anchor));
        ScrollPending = true;
        return;
    }
    Send(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor),
         static_cast<long>(caret));
}

std::string TPlusMemo::SelText() const {
    return std::string(TextRange(Send(QsciScintillaBase::SCI_GETSELECTIONSTART),
                                 Send(QsciScintillaBase::SCI_GETSELECTIONEND)));
}

void TPlusMemo::SetSelText(std::string_view text) {
    Send(QsciScintillaBase::SCI_TARGETFROMSELECTION);
    ReplaceTarget(text);
    const TMemoPosition end = Send(QsciScintillaBase::SCI_GETTARGETEND);
    SetSelection(end, 0);
}

void TPlusMemo::SelectAll() {
    Send(QsciScintillaBase::SCI_SELECTALL);
}

void TPlusMemo::ClearSelection() {
    Changing([this] { View->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, ""); });
}

void TPlusMemo::ScrollInView() {
    Send(QsciScintillaBase::SCI_SCROLLCARET);
}

bool TPlusMemo::Modified() const {
    return ModifiedOverride || Send(QsciScintillaBase::SCI_GETMODIFY) != 0;
}

void TPlusMemo::SetModified(bool modified) {
    ModifiedOverride = modified;
    if (!modified)
        Send(QsciScintillaBase::SCI_SETSAVEPOINT);
}

void TPlusMemo::Undo() {
    Changing([this] { Send(QsciScintillaBase::SCI_UNDO); });
}
void TPlusMemo::Redo() {
    Changing([this] { Send(QsciScintillaBase::SCI_REDO); });
}
bool TPlusMemo::CanUndo() const {
    return Send(QsciScintillaBase::SCI_CANUNDO) != 0;
}
bool TPlusMemo::CanRedo() const {
    return Send(QsciScintillaBase::SCI_CANREDO) != 0;
}
void TPlusMemo::CutToClipboard() {
    Changing([this] { Send(QsciScintillaBase::SCI_CUT); });
}
void TPlusMemo::CopyToClipboard() {
    Send(QsciScintillaBase::SCI_COPY);
}
void TPlusMemo::PasteFromClipboard() {
    Changing([this] { Send(QsciScintillaBase::SCI_PASTE); });
}

int TPlusMemo::CaretLine() const {
    const long caret = Send(QsciScintillaBase::SCI_GETCURRENTPOS);
    return static_cast<int>(
        Send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret)));
}

int TPlusMemo::CaretColumn() const {
    return ColumnFrom(
        Send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(CaretLine())));
}

std::pair<long, int> TPlusMemo::CaretRow() const {
    const long caret = Send(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int line = CaretLine();
    const long lineStart =
        Send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const int firstRow = static_cast<int>(
        Send(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line)));
    if (!Wrapping())
        return {lineStart, firstRow};
    // Rows of a wrapped line are one text height apart on the screen.
    const long rowHeight =
        std::max(1L, Send(QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    const long caretY = Send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, caret);
    const long lineY = Send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, lineStart);
    const int subRow = static_cast<int>(std::max(0L, caretY - lineY) / rowHeight);
    if (subRow == 0)
        return {lineStart, firstRow};
    const long lineX = Send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, lineStart);
    const long rowStart = Send(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                               static_cast<unsigned long>(std::max(0L, lineX)), caretY + 1);
    return {rowStart >= lineStart && rowStart <= caret ? rowStart : lineStart, firstRow + subRow};
}

TMemoPosition TPlusMemo::DisplayLineStart(int row) const {
    row = std::max(row, 0);
    const long lastLine = LineCount() - 1;
    const auto line = static_cast<unsigned long>(
        Wrapping() ? std::min(Send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                   static_cast<unsigned long>(row)),
                              lastLine)
                   : std::min(static_cast<long>(row), lastLine));
    const long lineStart = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long firstRow = Send(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, line);
    const long subRow = std::min(row - firstRow, Send(QsciScintillaBase::SCI_WRAPCOUNT, line) - 1);
    if (!Wrapping() || subRow <= 0)
        return lineStart;
    // The first character shown at or below the row's top: the rows of a wrapped line are one
    // text height apart on the screen.
    const long rowHeight = std::max(1L, Send(QsciScintillaBase::SCI_TEXTHEIGHT, line));
    const long rowTop =
        Send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, lineStart) + subRow * rowHeight;
    long low = lineStart;
    long high = Send(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    while (low < high) {
        const long middle = low + (high - low) / 2;
        if (Send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, middle) >= rowTop)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

int TPlusMemo::DisplayCaretLine() const {
    return CaretRow().second;
}

int TPlusMemo::DisplayCaretColumn() const {
    return ColumnFrom(CaretRow().first);
}

void TPlusMemo::SetSeparators(std::string_view separators) {
    WordSeparators = separators;
    // Control characters (tab among them) stay blanks between words.
    std::string wordCharacters;
    for (int byte = 32; byte < 256; ++byte) {
        const char character = static_cast<char>(byte);
        if (character != '\r' && character != '\n' &&
            WordSeparators.find(character) == std::string::npos)
            wordCharacters += character;
    }
    View->SendScintilla(QsciScintillaBase::SCI_SETWORDCHARS, 0UL, wordCharacters.c_str());
}

void TPlusMemo::SetMargins(int left, int right) {
    Send(QsciScintillaBase::SCI_SETMARGINLEFT, 0, left);
    Send(QsciScintillaBase::SCI_SETMARGINRIGHT, 0, right);
}

void TPlusMemo::SetScrollBars(TScrollBars bars) {
    const bool horizontal = bars == TScrollBars::Horizontal || bars == TScrollBars::Both;
    const bool vertical = bars == TScrollBars::Vertical || bars == TScrollBars::Both;
    Send(QsciScintillaBase::SCI_SETHSCROLLBAR, horizontal ? 1 : 0);
    Send(QsciScintillaBase::SCI_SETVSCROLLBAR, vertical ? 1 : 0);
}

void TPlusMemo::SetCaretWidth(int pixels) {
    Send(QsciScintillaBase::SCI_SETCARETWIDTH, static_cast<unsigned long>(pixels));
}

bool TPlusMemo::InsertMode() const {
    return Send(QsciScintillaBase::SCI_GETOVERTYPE) == 0;
}

void TPlusMemo::SetInsertMode(bool insert) {
    Send(QsciScintillaBase::SCI_SETOVERTYPE, insert ? 0 : 1);
}

bool TPlusMemo::Wrapping() const {
    return Send(QsciScintillaBase::SCI_GETWRAPMODE) != QsciScintillaBase::SC_WRAP_NONE;
}

void TPlusMemo::SetWordWrap(bool wrap) {
    WrapWanted = wrap;
    ApplyWrapMode();
}

void TPlusMemo::ApplyWrapMode() {
    // Wrapping measures every line of the text; beyond the limit a jump to the end would keep
    // the editor busy for seconds, so a text that large is shown unwrapped. A bulk change
    // would re-measure its lines at every step: it runs unwrapped and wraps once at its end.
    const bool wrap = WrapWanted && UpdateDepth == 0 && CharCount() <= WrapLimit;
    if (wrap != Wrapping())
        Send(QsciScintillaBase::SCI_SETWRAPMODE,
             wrap ? QsciScintillaBase::SC_WRAP_WORD : QsciScintillaBase::SC_WRAP_NONE);
}

void TPlusMemo::SetOptions(unsigned options) {
    CurrentOptions = options;
    Send(QsciScintillaBase::SCI_SETBACKSPACEUNINDENTS, (options & pmoBackIndent) ? 1 : 0);
}

int TPlusMemo::TabStops() const {
    return static_cast<int>(Send(QsciScintillaBase::SCI_GETTABWIDTH));
}

void TPlusMemo::SetTabStops(int width) {
    Send(QsciScintillaBase::SCI_SETTABWIDTH, static_cast<unsigned long>(std::max(1, width)));
}

bool TPlusMemo::ReadOnly() const {
    return Send(QsciScintillaBase::SCI_GETREADONLY) != 0;
}

void TPlusMemo::SetReadOnly(bool readOnly) {
    Send(QsciScintillaBase::SCI_SETREADONLY, readOnly ? 1 : 0);
}

void TPlusMemo::SetFont(const QFont& font) {
    CurrentFont = font;
    ApplyStyle();
}

void TPlusMemo::SetColor(const QColor& background) {
    BackgroundColor = background;
    ApplyStyle();
}

void TPlusMemo::SetFontColor(const QColor& text) {
    TextColor = text;
    ApplyStyle();
}

void TPlusMemo::ApplyStyle() {
    const unsigned long style = QsciScintillaBase::STYLE_DEFAULT;
    PreferGlyphFallback(CurrentFont);
    const QByteArray family = CurrentFont.family().toUtf8();
    View->SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, static_cast<uintptr_t>(style),
                        family.constData());
    // The control sizes its fonts in points, at the screen's resolution.
    double points = 10.0;
    if (CurrentFont.pointSizeF() > 0)
        points = CurrentFont.pointSizeF();
    else if (CurrentFont.pixelSize() > 0)
        points = CurrentFont.pixelSize() * 72.0 / std::max(1, View->logicalDpiY());
    Send(QsciScintillaBase::SCI_STYLESETSIZEFRACTIONAL, style, static_cast<long>(points * 100));
    Send(QsciScintillaBase::SCI_STYLESETBOLD, style, CurrentFont.bold() ? 1 : 0);
    Send(QsciScintillaBase::SCI_STYLESETITALIC, style, CurrentFont.italic() ? 1 : 0);
    Send(QsciScintillaBase::SCI_STYLESETUNDERLINE, style, CurrentFont.underline() ? 1 : 0);
    View->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, style, TextColor);
    View->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, style, BackgroundColor);
    Send(QsciScintillaBase::SCI_STYLECLEARALL);
    // The copy gives the line numbers a system grey of their own: they take the text's colours.
    View->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK,
                        static_cast<unsigned long>(QsciScintillaBase::STYLE_LINENUMBER),
                        BackgroundColor);
    if (BoldMode == TBoldToggleMode::On) {
        Send(QsciScintillaBase::SCI_STYLESETBOLD, BoldStyle, 1);
        Send(QsciScintillaBase::SCI_STYLESETVISIBLE, ToggleStyle, 0);
    }
    View->SendScintilla(QsciScintillaBase::SCI_SETCARETFORE, TextColor);
    // The control's own selection colour is a fixed light gray, the editor's default background.
    const TSelectionColors selection = SelectionColorsFor(TextColor, BackgroundColor);
    View->SendScintilla(QsciScintillaBase::SCI_SETSELFORE, 1, selection.Text);
    View->SendScintilla(QsciScintillaBase::SCI_SETSELBACK, 1, selection.Background);
    LineNumberDigits = 0; // the numbers' font or size may have changed
    FitLineNumbers();
}

void TPlusMemo::SetLineNumbers(bool shown) {
    LineNumbersShown = shown;
    LineNumberDigits = 0;
    FitLineNumbers();
}

void TPlusMemo::FitLineNumbers() {
    if (!LineNumbersShown) {
        Send(QsciScintillaBase::SCI_SETMARGINWIDTHN, 0, 0);
        return;
    }
    const int digits = static_cast<int>(std::to_string(std::max(1, LineCount())).size());
    if (digits == LineNumberDigits)
        return;
    LineNumberDigits = digits;
    // The numbers style follows the text's (the style copy in ApplyStyle); a blank's width of
    // room keeps them off the window's edge and off the text.
    const auto numbers = static_cast<unsigned long>(QsciScintillaBase::STYLE_LINENUMBER);
    const long width =
        View->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, numbers,
                            std::string(static_cast<std::size_t>(digits), '9').c_str()) +
        View->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, numbers, " ");
    Send(QsciScintillaBase::SCI_SETMARGINTYPEN, 0, QsciScintillaBase::SC_MARGIN_NUMBER);
    Send(QsciScintillaBase::SCI_SETMARGINWIDTHN, 0, width);
}

void TPlusMemo::BeginUpdate() {
    if (UpdateDepth++ > 0)
        return;
    View->setUpdatesEnabled(false);
    // A bulk change goes unreported and OnChange fires once at its end instead; its edits are
    // still told to OnEdit one by one.
    SettleCount();
    PendingStyledEdit.reset(); // the bulk change's own edits are styled as they come
    KnownCharacters = -1;      // counted again when asked for after the bulk change
    Send(QsciScintillaBase::SCI_BEGINUNDOACTION);
    ChangedDuringUpdate = false;
    ScrollPending = false;
    ApplyWrapMode();
}

void TPlusMemo::EndUpdate() {
    SettleEdit();
    if (UpdateDepth == 0 || --UpdateDepth > 0)
        return;
    Send(QsciScintillaBase::SCI_ENDUNDOACTION);
    Send(QsciScintillaBase::SCI_SETMODEVENTMASK, ReportedChanges);
    ApplyWrapMode();
    if (ScrollPending) {
        ScrollPending = false;
        Send(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(SelStart()),
             static_cast<long>(SelStart() + SelLength()));
    }
    FitLineNumbers();
    View->setUpdatesEnabled(true);
    if (ChangedDuringUpdate && OnChange)
        OnChange();
}

QRect TPlusMemo::CharacterRect(TMemoPosition position) const {
    const TMemoPosition clamped = std::clamp<TMemoPosition>(position, 0, CharCount());
    const auto at = static_cast<long>(clamped);
    const long x = Send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, at);
    const long y = Send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, at);
    const long next = Send(QsciScintillaBase::SCI_POSITIONAFTER, static_cast<unsigned long>(at));
    const long nextX = Send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, next);
    const long nextY = Send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, next);
    // The last character of a row, and the text's end, get the width of a blank.
    const long width = next > at && nextY == y && nextX > x
                           ? nextX - x
                           : View->SendScintilla(
                                 QsciScintillaBase::SCI_TEXTWIDTH,
                                 static_cast<unsigned long>(QsciScintillaBase::STYLE_DEFAULT), " ");
    const long height =
        Send(QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(LineAt(clamped)));
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                 static_cast<int>(height));
}

TMemoPosition TPlusMemo::PositionAt(const QPoint& point) const {
    return Send(QsciScintillaBase::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(point.x()),
                point.y());
}

void TPlusMemo::SetHint(const QString& hint) {
    CurrentHint = hint;
    View->setStatusTip(hint);
    // The status line shows a hint when the mouse moves; where it rests on the text already,
    // the new one is shown now.
    if (View->underMouse()) {
        QStatusTipEvent tip(hint);
        QApplication::sendEvent(View.get(), &tip);
    }
}

void TPlusMemo::FocusText() {
    View->setFocus();
}

void TPlusMemo::HandleModified(int modificationType) {
    if (!(modificationType & ReportedChanges))
        return;
    ++Changes;
    ChangePending = true;
    // Inside our own calls and user input the change is reported when they end; anything else
    // (a drag from another program, say) is reported once the event loop comes back.
    if (InputDepth == 0 && !FlushQueued) {
        FlushQueued = true;
        QTimer::singleShot(0, this, [this] {
            FlushQueued = false;
            FlushChange();
        });
    }
}

void TPlusMemo::HandleEdit(int position, int modificationType, int length) {
    SettleEdit();
    const bool inserting = (modificationType & QsciScintillaBase::SC_MOD_BEFOREINSERT) != 0;
    if (!(modificationType & ReportedChanges))
        return;
    if (OnEditComing)
        OnEditComing();
    if (!OnEdit && !OnEditsLost)
        return;
    // The 32 bits of the notification, read unsigned; a text that outgrows them reports that
    // its edits cannot be told.
    const TMemoPosition before = CharCount();
    const auto at = static_cast<TMemoPosition>(static_cast<std::uint32_t>(position));
    const auto count = static_cast<TMemoPosition>(static_cast<std::uint32_t>(length));
    PendingEdit = TPendingEdit{at, inserting ? 0 : count, inserting ? count : 0,
                               inserting ? before + count : before - count,
                               before + count >= EditPositionLimit};
}

void TPlusMemo::SettleEdit() {
    if (!PendingEdit)
        return;
    // Told only once it is made, and only as it was made: a change the document refused or cut
    // short leaves another length. The notice before an insertion carries no bytes; they are in
    // the text now.
    const TPendingEdit edit = *PendingEdit;
    PendingEdit.reset();
    if (edit.Unknown || CharCount() != edit.LengthAfter) {
        if (OnEditsLost)
            OnEditsLost();
    } else if (OnEdit) {
        OnEdit(edit.Position, edit.Removed,
               TextRange(edit.Position, edit.Position + edit.Inserted));
    }
}

void TPlusMemo::NoteStyledEdit(int modificationType, TMemoPosition position, TMemoPosition length) {
    if (!StyledRuns || !(modificationType & ReportedChanges))
        return;
    if (PendingStyledEdit) {
        PendingStyledEdit->Alone = false;
        return;
    }
    const bool inserting = (modificationType & QsciScintillaBase::SC_MOD_BEFOREINSERT) != 0;
    const TMemoPosition before = CharCount();
    PendingStyledEdit = TStyledEdit{position,
                                    inserting ? 0 : length,
                                    inserting ? length : 0,
                                    Send(QsciScintillaBase::SCI_GETENDSTYLED),
                                    inserting ? before + length : before - length,
                                    true};
}

void TPlusMemo::SettleStyledEdit() {
    if (!PendingStyledEdit)
        return;
    const TStyledEdit edit = *PendingStyledEdit;
    PendingStyledEdit.reset();
    // Only a single short edit within the styled part, the styling since untouched.
    if (!edit.Alone || !StyledRuns || edit.Inserted > TMemoPosition{StyleRuns::RunLimit} ||
        edit.StyledEnd < edit.Position + edit.Removed || CharCount() != edit.LengthAfter ||
        Send(QsciScintillaBase::SCI_GETENDSTYLED) != edit.Position)
        return;
    const auto [lineStart, lineEnd] = LineBounds(LineAt(edit.Position));
    const TMemoPosition editEnd = edit.Position + edit.Inserted;
    if (editEnd > lineEnd)
        return; // the edit broke the line
    const auto reach = static_cast<TMemoPosition>(StyleRuns::RunLimit) + 1;
    const TMemoPosition from = std::max(lineStart, edit.Position - reach);
    const TMemoPosition to = std::min(lineEnd, editEnd + reach);
    std::string styles(static_cast<std::size_t>(to - from), '\0');
    for (TMemoPosition at = from; at < to; ++at)
        styles[static_cast<std::size_t>(at - from)] = static_cast<char>(
            Send(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(at)));
    if (StyleRuns::KeepsPieces(TextRange(from, to), styles,
                               static_cast<std::size_t>(edit.Position - from),
                               static_cast<std::size_t>(editEnd - from), from == lineStart,
                               to == lineEnd, CurrentCharSet))
        Send(QsciScintillaBase::SCI_STARTSTYLING,
             static_cast<unsigned long>(edit.StyledEnd + edit.Inserted - edit.Removed), 0);
}

void TPlusMemo::FlushChange() {
    SettleEdit();
    if (InputDepth == 0)
        SettleStyledEdit();
    if (!ChangePending || InputDepth > 0)
        return;
    ChangePending = false;
    FitLineNumbers();
    if (OnChange)
        OnChange();
}

template <typename TChange> void TPlusMemo::Changing(TChange&& change) {
    ++InputDepth;
    change();
    --InputDepth;
    FlushChange();
}

void TPlusMemo::HandleCharAdded(int character) {
    if (character != '\n' || !(CurrentOptions & pmoAutoIndent))
        return;
    const int line = CaretLine();
    if (line == 0)
        return;
    const std::string above = Line(line - 1);
    const auto indentEnd = above.find_first_not_of(" \t");
    const std::string indent =
        above.substr(0, indentEnd == std::string::npos ? above.size() : indentEnd);
    if (!indent.empty())
        View->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, indent.c_str());
}
