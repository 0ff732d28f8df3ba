// The Find and Replace dialog: controls at their design places, enabling rules and settings.
#include "find/FindForm.h"

#include "find/FindGlyphs.h"
#include "find/FindText.h"
#include "platform/CharTables.h"
#include "platform/PlusMemo.h"
#include "platform/Utf8.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcutEvent>

namespace {

constexpr int PanelWidth = 328;
constexpr int PanelHeight = 230;
constexpr int TextPanelHeight = 53;
constexpr int OptionPanelHeight = 86;
constexpr int ButtonLeft = 5;
constexpr int ButtonWidth = 120;
constexpr int ButtonHeight = 28;
constexpr int ButtonTops[7] = {7, 35, 63, 91, 119, 147, 175};

struct TButtonDesign {
    const char* Caption;
    const char* Hint;
    TFindGlyph Glyph;
};
constexpr TButtonDesign ButtonDesigns[7] = {
    {"&Find", "Find|Find the first next occurrence of the text to find", TFindGlyph::Find},
    {"Find &Next", "Find Next|Find the next occurrence of the text to find", TFindGlyph::FindNext},
    {"Replace &Current",
     "Replace Current|Replace the currently highlighted occurrence of the text to find with the "
     "replace text",
     TFindGlyph::ReplaceCurrent},
    {"&Replace Next", "Replace Next|Find the next occurrence of the text to find and replace it",
     TFindGlyph::ReplaceNext},
    {"Replace &All", "Replace All|Replace all occurrences of the text to find",
     TFindGlyph::ReplaceAll},
    {"Settings", "Settings|Change the appearance of the Find and Replace dialog",
     TFindGlyph::Settings},
    {"Close", "Close|Close the Find and Replace dialog", TFindGlyph::Close},
};

// A button that its Alt+letter clicks as the key arrives. The toolkit would first show it
// pressed for a tenth of a second and drop every press of the key meanwhile, so a quick
// Alt+N, Alt+N found one occurrence, and each command began that much later.
class TShortcutButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return QPushButton::event(event); // an ambiguous letter moves the focus, as before
        click();
        return true;
    }
};

// "tooltip|status text"; a hint without "|" serves as both.
void SetHint(QWidget* widget, const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    widget->setToolTip(bar < 0 ? hint : hint.left(bar));
    widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// The histories are stored as Windows-1252 bytes, whatever the text being searched.
QString Shown(const std::string& bytes) {
    return CharTables::UnicodeFromBytes(bytes);
}
std::string Bytes(const QString& text) {
    return CharTables::BytesFromUnicode(text);
}

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

std::vector<std::string> History(const QComboBox* box) {
    std::vector<std::string> history;
    for (const QString& item : Items(box))
        history.push_back(Bytes(item));
    return history;
}

} // namespace

TFindForm::TFindForm(const TPlusMemo& memo, const TFindSettings& settings, QWidget* parent)
    : QDialog(parent), Memo(memo) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    FindBar = new QWidget(this);
    PanelFind = new QWidget(this);
    PanelFind->setGeometry(0, 0, PanelWidth, PanelHeight);
    CreateTextPanel();
    CreateOptionsPanel();
    CreateScopePanel();
    CreateButtons();
    CreatePopup();

    SavedPanelWidth = PanelFind->width();
    SavedPanelHeight = PanelFind->height();
    SavedButtonWidth = BtnFind->width();
    SavedButtonHeight = BtnFind->height();
    for (std::size_t i = 0; i < Buttons.size(); ++i)
        SavedCaptions[i] = Buttons[i]->text();

    ApplySettings(settings);
    UpdateLayout();
    KeepOnScreen();
    ComboFindChange();
}

void TFindForm::CreateButtons() {
    QPushButton** targets[7] = {&BtnFind,       &BtnFindNext, &BtnReplaceCurrent, &BtnReplaceNext,
                                &BtnReplaceAll, &BtnSettings, &BtnClose};
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        auto* button = new TShortcutButton(QString::fromLatin1(ButtonDesigns[i].Caption), FindBar);
        button->setGeometry(ButtonLeft, ButtonTops[i], ButtonWidth, ButtonHeight);
        button->setIcon(FindGlyph(ButtonDesigns[i].Glyph));
        button->setAutoDefault(false);
        SetHint(button, QString::fromLatin1(ButtonDesigns[i].Hint));
        Buttons[i] = *targets[i] = button;
    }
    BtnFind->setDefault(true);
    const auto bind = [this](QPushButton* button, TFindButton which) {
        connect(button, &QPushButton::clicked, this, [this, which] {
            if (OnFindClick)
                OnFindClick(which);
        });
    };
    bind(BtnFind, TFindButton::Find);
    bind(BtnFindNext, TFindButton::FindNext);
    bind(BtnReplaceNext, TFindButton::ReplaceNext);
    bind(BtnReplaceAll, TFindButton::ReplaceAll);
    connect(BtnReplaceCurrent, &QPushButton::clicked, this, [this] {
        if (OnReplaceCurrentClick)
            OnReplaceCurrentClick();
    });
    connect(BtnSettings, &QPushButton::clicked, this, &TFindForm::BtnSettingsClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFindForm::BtnCloseClick);
}

void TFindForm::CreateTextPanel() {
    PanelText = new QWidget(PanelFind);
    PanelText->setGeometry(0, 0, PanelWidth, TextPanelHeight);
    const auto row = [this](const char* caption, const char* hint, int top) {
        auto* box = new QComboBox(PanelText);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        // The toolkit's completer would swap a history entry in when Enter is pressed on a text
        // that matches it ignoring case; the box must give back exactly what was typed.
        box->setCompleter(nullptr);
        box->setGeometry(88, top, 232, 21);
        box->lineEdit()->setMaxLength(static_cast<int>(FindTextLimit));
        // The box owns the keyboard focus and hands keys to its line edit directly, so the
        // clipboard keys are caught at the box.
        box->installEventFilter(this);
        SetHint(box, QString::fromLatin1(hint));
        auto* label = new QLabel(QString::fromLatin1(caption), PanelText);
        label->setGeometry(8, top + 3, 78, 15);
        label->setBuddy(box);
        connect(box, &QComboBox::editTextChanged, this, &TFindForm::ComboFindChange);
        return box;
    };
    ComboFind = row("&Text to find:", "Find text: \\n = newline; \\t = tab", 5);
    ComboReplace = row("&Replace with:", "Replace text: \\n = newline; \\t = tab", 29);
}

void TFindForm::CreateOptionsPanel() {
    PanelOptions = new QWidget(PanelFind);
    PanelOptions->setGeometry(0, TextPanelHeight, PanelWidth, OptionPanelHeight);
    auto* group = new QGroupBox(QStringLiteral(" Options "), PanelOptions);
    group->setGeometry(8, 0, 312, 80);
    const auto check = [group](const char* caption, int top) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), group);
        box->setGeometry(12, top, 280, 17);
        return box;
    };
    CheckCase = check("&Case sensitive", 18);
    CheckWholeWords = check("&Whole words only", 38);
    CheckPrompt = check("&Prompt on replace", 58);
}

void TFindForm::CreateScopePanel() {
    PanelScope = new QWidget(PanelFind);
    PanelScope->setGeometry(0, TextPanelHeight + OptionPanelHeight, PanelWidth, OptionPanelHeight);
    const auto group = [this](const char* caption, int left, int width) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), PanelScope);
        box->setGeometry(left, 0, width, 80);
        return box;
    };
    const auto radio = [](QGroupBox* owner, const char* caption, int top) {
        auto* button = new QRadioButton(QString::fromLatin1(caption), owner);
        button->setGeometry(8, top, owner->width() - 10, 17);
        return button;
    };
    QGroupBox* scope = group(" &Scope ", 8, 146);
    RadioAllDocs = radio(scope, "All open documents", 18);
    RadioCurrentDoc = radio(scope, "Current document", 38);
    RadioCurrentSel = radio(scope, "Current selection", 58);
    QGroupBox* origin = group(" &Origin ", 158, 162);
    RadioDocStart = radio(origin, "Start of document", 18);
    RadioSelStart = radio(origin, "Start of selection", 38);
    RadioCursor = radio(origin, "Current cursor position", 58);
    RadioCurrentDoc->setChecked(true);
    RadioDocStart->setChecked(true);
    connect(RadioAllDocs, &QRadioButton::clicked, this, &TFindForm::RadioContinueClick);
    connect(RadioCurrentDoc, &QRadioButton::clicked, this, &TFindForm::RadioCurrentDocClick);
    connect(RadioCurrentSel, &QRadioButton::clicked, this, &TFindForm::RadioCurrentSelClick);
}

void TFindForm::CreatePopup() {
    PopupSettings = new QMenu(this);
    const auto item = [this](const char* caption, const char* hint, void (TFindForm::*handler)()) {
        QAction* action = PopupSettings->addAction(QString::fromLatin1(caption));
        action->setCheckable(true);
        action->setChecked(true);
        if (hint)
            action->setStatusTip(QString::fromLatin1(hint));
        // The handlers toggle the mark themselves, as a click on an unchecking item would.
        connect(action, &QAction::triggered, this, [this, action, handler] {
            action->setChecked(!action->isChecked());
            (this->*handler)();
        });
        return action;
    };
    ItemOptions =
        item("Show &Options", "Show Search Options checkboxes", &TFindForm::ItemOptionsClick);
    ItemScope = item("Show &Scope", "Show search scope and origin radio groups",
                     &TFindForm::ItemScopeClick);
    ItemButtonText = item("Show Button &Text", nullptr, &TFindForm::ItemButtonTextClick);
    ItemStayOnTop = item("&Stay on Top", nullptr, &TFindForm::ItemStayOnTopClick);
    PopupSettings->addSeparator();
    ItemRegex = item("&Regular expressions", "Search for and replace by regular expressions",
                     &TFindForm::ItemRegexClick);
    ItemRegex->setChecked(false);
    UpdateCaption();
}

void TFindForm::ApplySettings(const TFindSettings& settings) {
    if (!settings.ShowOptions)
        ItemOptionsClick();
    if (!settings.ShowScope)
        ItemScopeClick();
    if (!settings.ShowButtonText)
        ItemButtonTextClick();
    if (!settings.StayOnTop)
        ItemStayOnTopClick();
    if (settings.RegularExpressions)
        ItemRegexClick();
    move(settings.Left, settings.Top);
    for (const std::string& entry : settings.FindHistory)
        if (!entry.empty())
            ComboFind->addItem(Shown(entry));
    for (const std::string& entry : settings.ReplaceHistory)
        if (!entry.empty())
            ComboReplace->addItem(Shown(entry));
    ComboFind->setEditText(QString());
    ComboReplace->setEditText(QString());
}

void TFindForm::KeepOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    QPoint place = pos();
    if (place.x() < 0)
        place.setX(0);
    if (place.y() < 0)
        place.setY(0);
    if (place.x() + width() > area.width())
        place.setX(area.width() - width());
    if (place.y() + height() > area.height())
        place.setY(area.height() - height());
    move(place);
}

TFindSettings TFindForm::CurrentSettings() const {
    TFindSettings settings;
    settings.ShowOptions = ItemOptions->isChecked();
    settings.ShowScope = ItemScope->isChecked();
    settings.ShowButtonText = ItemButtonText->isChecked();
    settings.StayOnTop = ItemStayOnTop->isChecked();
    settings.RegularExpressions = RegularExpressions();
    settings.Left = pos().x();
    settings.Top = pos().y();
    settings.FindHistory = History(ComboFind);
    settings.ReplaceHistory = History(ComboReplace);
    return settings;
}

std::string TFindForm::TypedBytes(const QString& text) const {
    return Utf8::BytesFromUnicode(text, Memo.CharSet());
}
QString TFindForm::ShownTyped(const std::string& bytes) const {
    return Utf8::UnicodeFromBytes(bytes, Memo.CharSet());
}

std::string TFindForm::FindText() const {
    return TypedBytes(ComboFind->currentText());
}
std::string TFindForm::ReplaceText() const {
    return TypedBytes(ComboReplace->currentText());
}
void TFindForm::SetFindText(const std::string& typed) {
    ComboFind->setEditText(ShownTyped(typed));
}
void TFindForm::SetReplaceText(const std::string& typed) {
    ComboReplace->setEditText(ShownTyped(typed));
}

void TFindForm::AddToHistory(QComboBox* box, const std::string& typed) {
    QStringList items = Items(box);
    ::AddToHistory(items, ShownTyped(typed),
                   RegularExpressions() ? THistoryMatch::Exact : THistoryMatch::IgnoreAsciiCase);
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    box->setEditText(ShownTyped(typed));
}

TSearchScope TFindForm::Scope() const {
    if (RadioAllDocs->isChecked())
        return TSearchScope::AllDocs;
    return RadioCurrentSel->isChecked() ? TSearchScope::CurrentSel : TSearchScope::CurrentDoc;
}

TSearchOrigin TFindForm::Origin() const {
    if (RadioSelStart->isChecked())
        return TSearchOrigin::SelStart;
    return RadioCursor->isChecked() ? TSearchOrigin::Cursor : TSearchOrigin::DocStart;
}

TCaseSensitivity TFindForm::CaseSensitivity() const {
    return CheckCase->isChecked() ? TCaseSensitivity::Match : TCaseSensitivity::Ignore;
}
TWholeWords TFindForm::WholeWords() const {
    return CheckWholeWords->isChecked() ? TWholeWords::On : TWholeWords::Off;
}
bool TFindForm::PromptOnReplace() const {
    return CheckPrompt->isChecked();
}
bool TFindForm::RegularExpressions() const {
    return ItemRegex->isChecked();
}

void TFindForm::ShowFound() {
    const bool found = Engine.State.Found;
    BtnFind->setDefault(!found);
    BtnFindNext->setEnabled(found);
    BtnFindNext->setDefault(found);
    BtnReplaceNext->setEnabled(found);
}

void TFindForm::FormActivate() {
    HasSelection = Memo.SelLength() != 0;
    RadioCurrentSel->setEnabled(HasSelection);
    RadioSelStart->setEnabled(HasSelection && !RadioAllDocs->isChecked());
    if (!RadioSelStart->isEnabled() && RadioSelStart->isChecked())
        RadioCursor->setChecked(true);
    if (!HasSelection && RadioCurrentSel->isChecked()) {
        RadioCurrentDoc->setChecked(true);
        RadioCurrentDocClick();
    }
    ComboFindChange();
    FindBar->show();
    ComboFind->setFocus();
}

void TFindForm::ComboFindChange() {
    const std::string typed = FindText();
    const bool hasText = !typed.empty();
    bool selMatches = false;
    if (RegularExpressions()) {
        // A pattern's occurrence is the one the last step found, while it is still selected.
        const TMemoPosition start = Memo.SelStart(), length = Memo.SelLength();
        selMatches = Engine.State.Found && std::min(start, start + length) == Engine.FoundPos() &&
                     std::abs(length) == Engine.FoundLength();
    } else {
        // Lowering before or after unescaping is the same: the notation treats n/N and t/T alike.
        selMatches = SameIgnoringAsciiCase(Memo.SelText(), UnescapeText(typed));
    }
    BtnFind->setEnabled(hasText);
    BtnFind->setDefault(true);
    BtnFindNext->setEnabled(hasText && Engine.State.Found);
    BtnFindNext->setDefault(false);
    BtnReplaceCurrent->setEnabled(hasText && selMatches);
    BtnReplaceNext->setEnabled(hasText && Engine.State.Found);
    BtnReplaceAll->setEnabled(hasText);
}

void TFindForm::RadioContinueClick() {
    RadioDocStart->setEnabled(false);
    RadioSelStart->setEnabled(false);
    RadioCursor->setEnabled(false);
}

void TFindForm::RadioCurrentDocClick() {
    RadioDocStart->setEnabled(true);
    RadioSelStart->setEnabled(HasSelection);
    RadioCursor->setEnabled(true);
}

void TFindForm::RadioCurrentSelClick() {
    RadioDocStart->setEnabled(false);
    RadioSelStart->setEnabled(true);
    RadioSelStart->setChecked(true);
    RadioCursor->setEnabled(false);
}

void TFindForm::BtnSettingsClick() {
    PopupSettings->popup(BtnSettings->mapToGlobal(BtnSettings->rect().bottomLeft()));
}

void TFindForm::ItemOptionsClick() {
    ItemOptions->setChecked(!ItemOptions->isChecked());
    UpdateLayout();
}

void TFindForm::ItemScopeClick() {
    ItemScope->setChecked(!ItemScope->isChecked());
    UpdateLayout();
}

void TFindForm::ItemButtonTextClick() {
    ItemButtonText->setChecked(!ItemButtonText->isChecked());
    const bool captions = ItemButtonText->isChecked();
    const int width = captions ? SavedButtonWidth : SavedButtonHeight;
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        Buttons[i]->setText(captions ? SavedCaptions[i] : QString());
        Buttons[i]->resize(width, Buttons[i]->height());
    }
    UpdateLayout();
}

void TFindForm::ItemStayOnTopClick() {
    ItemStayOnTop->setChecked(!ItemStayOnTop->isChecked());
    // Changing a window flag hides the window; put it back where it was.
    const bool shown = isVisible();
    const QPoint place = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, ItemStayOnTop->isChecked());
    move(place);
    if (shown)
        show();
}

void TFindForm::ItemRegexClick() {
    ItemRegex->setChecked(!ItemRegex->isChecked());
    UpdateCaption();
}

void TFindForm::UpdateCaption() {
    setWindowTitle(RegularExpressions() ? QStringLiteral("Find and Replace (regular expressions)")
                                        : QStringLiteral("Find and Replace"));
}

void TFindForm::UpdateLayout() {
    PanelOptions->setVisible(ItemOptions->isChecked());
    PanelScope->setVisible(ItemScope->isChecked());
    int height = SavedPanelHeight;
    if (PanelOptions->isHidden())
        height -= PanelOptions->height();
    if (PanelScope->isHidden())
        height -= PanelScope->height();
    // The scope panel moves up when the options are hidden.
    PanelScope->move(0, PanelOptions->isHidden() ? TextPanelHeight
                                                 : TextPanelHeight + OptionPanelHeight);
    const int barWidth = 2 * BtnFind->x() + BtnFind->width();
    const int closeBottom = BtnClose->y() + BtnClose->height();
    const int clientHeight = closeBottom < height ? height : closeBottom + 4;
    const int clientWidth = barWidth + SavedPanelWidth;
    PanelFind->setGeometry(0, 0, SavedPanelWidth, clientHeight);
    FindBar->setGeometry(SavedPanelWidth, 0, barWidth, clientHeight);
    setFixedSize(clientWidth, clientHeight);
}

void TFindForm::BtnCloseClick() {
    hide();
}

void TFindForm::reject() {
    BtnCloseClick();
}

void TFindForm::ShowDialog() {
    show();
    raise();
    activateWindow();
    FormActivate();
}

bool TFindForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

bool TFindForm::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!key || (watched != ComboFind && watched != ComboReplace))
        return QDialog::eventFilter(watched, event);
    const std::optional<TBoxClipboard> request = ClipboardKey(static_cast<QKeyEvent*>(event));
    if (!request)
        return false;
    // Claimed before any shortcut of the main window sees it, then handled when it arrives.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    else
        BoxClipboard(static_cast<QComboBox*>(watched), *request);
    return true;
}

std::optional<TBoxClipboard> TFindForm::ClipboardKey(const QKeyEvent* key) {
    if (key->matches(QKeySequence::Cut))
        return TBoxClipboard::Cut;
    if (key->matches(QKeySequence::Copy))
        return TBoxClipboard::Copy;
    if (key->matches(QKeySequence::Paste))
        return TBoxClipboard::Paste;
    return std::nullopt;
}

bool TFindForm::FocusedBoxClipboard(TBoxClipboard request) {
    const QWidget* focus = QApplication::focusWidget();
    for (QComboBox* box : {ComboFind, ComboReplace})
        if (focus && (focus == box || box->isAncestorOf(focus))) {
            BoxClipboard(box, request);
            return true;
        }
    return false;
}

void TFindForm::BoxClipboard(QComboBox* box, TBoxClipboard request) const {
    QLineEdit* edit = box->lineEdit();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (request == TBoxClipboard::Paste) {
        edit->insert(ShownTyped(EscapeText(TypedBytes(clipboard->text()))));
        return;
    }
    // Without a selection, cut and copy leave the clipboard alone rather than empty it.
    if (!edit->hasSelectedText())
        return;
    clipboard->setText(ShownTyped(UnescapeText(TypedBytes(edit->selectedText()))));
    if (request == TBoxClipboard::Cut)
        edit->del();
}
