// The Preferences dialog: four pages of settings, OK copies the working copy back.
#include "app/PreferencesDialog.h"

#include "dialogs/DialogLook.h"
#include "platform/CharTables.h"
#include "platform/PlusMemo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

namespace {

constexpr int HeaderLimit = 64; // what the boxes take; the settings keep the first 47

// Control hints serve as tooltip and status text.
template <typename TWidget> TWidget* Hinted(TWidget* widget, const char* hint) {
    // Qt sends the status tip as an event when the pointer enters the widget, and event() below
    // shows it. The widget is returned with its own type, so creating and hinting fit in one
    // expression.
    widget->setToolTip(QString::fromUtf8(hint));
    widget->setStatusTip(QString::fromUtf8(hint));
    return widget;
}

// A group of radio buttons whose ids are their positions.
QButtonGroup* RadioGroup(QGroupBox* box, std::initializer_list<const char*> captions, int columns,
                         const char* hint = "") {
    // The group is a child of the box and is deleted with it. A QButtonGroup is exclusive by
    // default, so checking one button clears the others.
    auto* group = new QButtonGroup(box);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(6, 2, 6, 2);
    int index = 0;
    for (const char* caption : captions) {
        auto* button = Hinted(new QRadioButton(QString::fromUtf8(caption), box), hint);
        // The id is given explicitly because Qt would otherwise assign negative ones. These ids
        // end up in the settings, so changing the order of the captions changes what a stored
        // value means.
        group->addButton(button, index);
        // The grid fills row by row: with 3 columns, index 2 lands in row 0, column 2; with 1
        // column it lands in row 2, column 0.
        layout->addWidget(button, index / columns, index % columns);
        ++index;
    }
    return group;
}

// An id without a button changes nothing. A stored line spacing of 7 finds none of the ids 0 to 2,
// so a new form shows no choice at all, and a form shown before keeps its earlier one.
void Check(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id))
        button->setChecked(true);
}

void ShowSwatch(QLabel* swatch, TColor color) {
    // name() gives the colour as #rrggbb, so pure red becomes #ff0000, a form that style sheets
    // accept.
    swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                              .arg(ToQColor(color).name()));
}

// One function shared by all forms, made at the first call. It is returned by reference so that
// SetAnswerer can assign through it.
std::function<void(TQuillet16PrefsForm&)>& Answerer() {
    static std::function<void(TQuillet16PrefsForm&)> answerer;
    return answerer;
}

} // namespace

TTabSizeBox::TTabSizeBox(QWidget* parent) : QSpinBox(parent) {
    setRange(1, 80);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State TTabSizeBox::validate(QString& input, int&) const {
    // Anything may be typed; fixup brings it into range when the box is left.
    bool isNumber = false;
    // "80" is Acceptable, while "0", "200", "abc" and the empty text are Intermediate. Invalid is
    // never returned, because the spin box would then refuse the keystroke.
    const int number = input.toInt(&isNumber);
    return isNumber && number >= minimum() && number <= maximum() ? QValidator::Acceptable
                                                                  : QValidator::Intermediate;
}

void TTabSizeBox::fixup(QString& input) const {
    // Qt calls this for text that is not Acceptable. "200" becomes "80", and "0" or "abc" becomes
    // "1", so the result always passes validate.
    input = QString::number(valueFromText(input));
}

int TTabSizeBox::valueFromText(const QString& text) const {
    bool isNumber = false;
    const int number = text.trimmed().toInt(&isNumber);
    // Numbers are clamped to the range, and text that is no number gives the minimum. Digits too
    // many for an int count as no number, so they give 1 and not 80.
    return isNumber ? std::clamp(number, minimum(), maximum()) : minimum();
}

// Builds the controls only; their values come from FormShow, which must run before Execute. The
// page functions also fill the member pointers that FormShow and BtnOkClick use, so all four have
// to be called here.
TQuillet16PrefsForm::TQuillet16PrefsForm(QWidget* parent) : TCentredDialog(parent) {
    setWindowTitle(QStringLiteral("Quillet 16bit Preferences"));
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    // The size is in pixels and not in points, so the text keeps its proportion to the fixed
    // window size on screens of different resolution.
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    setFixedSize(428, 299);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    auto* notebook = new QTabWidget(this);
    notebook->addTab(CreateColorsPage(), QStringLiteral("Colors"));
    notebook->addTab(CreateFontsPage(), QStringLiteral("Fonts"));
    notebook->addTab(CreateSavingPage(), QStringLiteral("Saving Files"));
    notebook->addTab(CreatePrintingPage(), QStringLiteral("Printing"));
    layout->addWidget(notebook, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    QObject::connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    QObject::connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // event() writes the hints into this label.
    StatusBar = new QLabel(this);
    StatusBar->setFixedHeight(19);
    StatusBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar->setTextFormat(Qt::PlainText);
    setStatusTip(QStringLiteral("Hi! How are you?"));
    layout->addWidget(StatusBar);
}

QWidget* TQuillet16PrefsForm::CreateColorsPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    BtnColorBackground = Hinted(new QPushButton(QStringLiteral("Background"), page),
                                "Pick the color for the background of the edit window");
    LabelColorBackground = Hinted(new QLabel(page), "Current background color");
    BtnColorText = Hinted(new QPushButton(QStringLiteral("Text"), page),
                          "Pick the color for the editor's text");
    LabelColorText = Hinted(new QLabel(page), "Current text color");
    for (QLabel* swatch : {LabelColorBackground, LabelColorText})
        swatch->setFixedSize(50, 25);
    PlusMemo = new TPlusMemo(page);
    PlusMemo->SetText("Sample text");
    PlusMemo->SetReadOnly(true);
    grid->addWidget(BtnColorBackground, 0, 0);
    grid->addWidget(LabelColorBackground, 0, 1);
    grid->addWidget(BtnColorText, 1, 0);
    grid->addWidget(LabelColorText, 1, 1);
    grid->addWidget(PlusMemo, 0, 2, 3, 1);
    // The empty third row takes the spare height, which keeps the buttons at the top while the
    // sample spans all three rows.
    grid->setRowStretch(2, 1);
    // The lambda names a member of Copy through this, so each click works on the colour as it
    // stands then, including after FormShow has loaded other settings.
    QObject::connect(BtnColorBackground, &QPushButton::clicked, this,
                     [this] { PickColor(Copy.ColorBackGround); });
    QObject::connect(BtnColorText, &QPushButton::clicked, this,
                     [this] { PickColor(Copy.ColorText); });
    return page;
}

QWidget* TQuillet16PrefsForm::CreateFontsPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* screen = new QGroupBox(QStringLiteral(" Screen fonts "), page);
    auto* screenLayout = new QVBoxLayout(screen);
    BtnFontFixed = Hinted(new QPushButton(QStringLiteral("&Fixed Width Font"), screen),
                          "Select a fixed-width font");
    BtnFontVar = Hinted(new QPushButton(QStringLiteral("&Variable Width Font"), screen),
                        "Select a proportionally spaced font");
    screenLayout->addWidget(BtnFontFixed);
    screenLayout->addWidget(BtnFontVar);
    auto* printer = new QGroupBox(QStringLiteral(" Printer fonts "), page);
    auto* printerLayout = new QVBoxLayout(printer);
    BtnPrintFontFixed = Hinted(new QPushButton(QStringLiteral("&Fixed Width Font"), printer),
                               "Select a fixed-width font");
    BtnPrintFontVar = Hinted(new QPushButton(QStringLiteral("&Variable Width Font"), printer),
                             "Select a proportionally spaced font");
    printerLayout->addWidget(BtnPrintFontFixed);
    printerLayout->addWidget(BtnPrintFontVar);
    auto* defaultFont = new QGroupBox(QStringLiteral(" Default font "), page);
    RadioDefFont = RadioGroup(defaultFont, {"Fixed width font", "Variable width font"}, 1,
                              "Font to use when you open a text file");
    auto* tabLabel = new QLabel(QStringLiteral("&Tab Size:"), page);
    SpinTabSize = Hinted(new TTabSizeBox(page), "Size of a tab in spaces");
    // Without the buddy, the Alt+T shortcut in the label would not move the focus to the box.
    tabLabel->setBuddy(SpinTabSize);
    grid->addWidget(screen, 0, 0);
    grid->addWidget(printer, 0, 1);
    grid->addWidget(defaultFont, 1, 0);
    auto* tabRow = new QHBoxLayout;
    tabRow->addWidget(tabLabel);
    tabRow->addWidget(SpinTabSize);
    tabRow->addStretch();
    grid->addLayout(tabRow, 1, 1);
    // Slot 0 holds the fixed width font and slot 1 the variable width one, on screen and printer
    // alike. The ids of RadioDefFont follow the same order, which lets DefaultFont serve as an
    // index into Fonts.
    QObject::connect(BtnFontFixed, &QPushButton::clicked, this,
                     [this] { PickFont(Copy.Fonts[0], TFontChoice::FixedPitchOnly); });
    QObject::connect(BtnFontVar, &QPushButton::clicked, this,
                     [this] { PickFont(Copy.Fonts[1], TFontChoice::AnyPitch); });
    QObject::connect(BtnPrintFontFixed, &QPushButton::clicked, this,
                     [this] { PickFont(Copy.PrinterFonts[0], TFontChoice::FixedPitchOnly); });
    QObject::connect(BtnPrintFontVar, &QPushButton::clicked, this,
                     [this] { PickFont(Copy.PrinterFonts[1], TFontChoice::AnyPitch); });
    // idClicked comes from a user's click and not from setChecked, so FormShow does not set it
    // off. The choice is stored at once because ShowFonts reads it to pick the font of the sample.
    QObject::connect(RadioDefFont, &QButtonGroup::idClicked, this, [this](int index) {
        Copy.DefaultFont = static_cast<std::uint16_t>(index);
        ShowFonts();
    });
    return page;
}

QWidget* TQuillet16PrefsForm::CreateSavingPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* unsaved = new QGroupBox(QStringLiteral(" &Closing Unsaved Files "), page);
    // ClosingUnsaved stores the position of the caption, 0 to 2. Nothing on this page is
    // connected; BtnOkClick reads the controls.
    RadioUnsaved =
        RadioGroup(unsaved, {"Show a warning", "Automaticallly save the file", "Do nothing"}, 1,
                   "What must Quillet do when you attempt to close an unsaved file?");
    CheckBackup =
        Hinted(new QCheckBox(QStringLiteral("&Save Backup Files"), page),
               "Save the original file with a .bak extension when overwriting an existing file");
    CheckKeepLineEnds =
        Hinted(new QCheckBox(QStringLiteral("&Keep each file's line ends"), page),
               "Save a file that has LF-only or CR-only line ends with the same line ends");
    layout->addWidget(unsaved);
    layout->addWidget(CheckBackup);
    layout->addWidget(CheckKeepLineEnds);
    layout->addStretch();
    return page;
}

QWidget* TQuillet16PrefsForm::CreatePrintingPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    auto* spacing = new QGroupBox(QStringLiteral(" Line Spacing "), page);
    RadioLineSpacing = RadioGroup(spacing, {"1.0 Normal", "1.5 One and a half", "2.0 Double"}, 3);
    grid->addWidget(spacing, 0, 0, 1, 3);
    // The addresses of the member pointers are listed so that one loop can fill both rows. This
    // list and aligns must keep the same order and length.
    const std::pair<const char*, QLineEdit**> lines[] = {{"Header:", &EditHeader},
                                                         {"Footer:", &EditFooter}};
    const std::array<QButtonGroup**, 2> aligns = {&RadioHeaderAlign, &RadioFooterAlign};
    // Row 0 holds the line spacing, so rows 1 and 2 map to aligns 0 and 1. After the loop row is
    // 3, where the note goes.
    int row = 1;
    for (const auto& [caption, edit] : lines) {
        *edit = new QLineEdit(page);
        (*edit)->setMaxLength(HeaderLimit);
        auto* align = new QGroupBox(QStringLiteral(" Align "), page);
        *aligns[static_cast<std::size_t>(row - 1)] =
            RadioGroup(align, {"Left", "Center", "Right"}, 3);
        grid->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 0);
        grid->addWidget(*edit, row, 1);
        grid->addWidget(align, row, 2);
        ++row;
    }
    auto* footers = new QLabel(
        QStringLiteral("%D current date    %FD file date\n%T current time    %FT file time\n"
                       "%P page number     %FN file name\n%N total pages"),
        page);
    // The note lines up its two columns with spaces, which needs a font of fixed width.
    QFont noteFont(QStringLiteral("Courier New"));
    noteFont.setPixelSize(12);
    footers->setFont(noteFont);
    footers->setTextFormat(Qt::PlainText);
    grid->addWidget(footers, row, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    return page;
}

void TQuillet16PrefsForm::FormShow(const TSettings& settings) {
    // Must come first, as ShowColors and ShowFonts read Copy. The dialog edits only this copy, so
    // Cancel leaves the caller's settings as they were.
    Copy = settings;
    ShowColors();
    ShowFonts();
    Check(RadioDefFont, settings.DefaultFont);
    // setValue clamps to the range of the box: a stored 0 shows as 1, and OK then stores 1.
    SpinTabSize->setValue(settings.TabSize);
    Check(RadioUnsaved, settings.ClosingUnsaved);
    CheckBackup->setChecked(settings.SaveBackup);
    CheckKeepLineEnds->setChecked(settings.KeepLineEnds);
    Check(RadioLineSpacing, settings.LineSpacing);
    EditHeader->setText(CharTables::UnicodeFromBytes(settings.Header));
    EditFooter->setText(CharTables::UnicodeFromBytes(settings.Footer));
    Check(RadioHeaderAlign, settings.HeaderAlign);
    Check(RadioFooterAlign, settings.FooterAlign);
    // Removes a hint left from an earlier showing of the same form.
    StatusBar->clear();
}

// Brings the swatches and the sample in line with Copy, so it has to follow every change of a
// colour there.
void TQuillet16PrefsForm::ShowColors() {
    ShowSwatch(LabelColorBackground, Copy.ColorBackGround);
    ShowSwatch(LabelColorText, Copy.ColorText);
    PlusMemo->SetColor(ToQColor(Copy.ColorBackGround));
    PlusMemo->SetFontColor(ToQColor(Copy.ColorText));
}

void TQuillet16PrefsForm::ShowFonts() {
    const std::pair<QPushButton*, const TFontRecord*> buttons[] = {
        {BtnFontFixed, &Copy.Fonts[0]},
        {BtnFontVar, &Copy.Fonts[1]},
        {BtnPrintFontFixed, &Copy.PrinterFonts[0]},
        {BtnPrintFontVar, &Copy.PrinterFonts[1]}};
    // Each button is drawn in the font it selects.
    for (const auto& [button, record] : buttons)
        button->setFont(FontFromRecord(*record));
    // Every DefaultFont but 1 falls back to slot 0, so a stored 5 cannot index past the array.
    PlusMemo->SetFont(FontFromRecord(Copy.Fonts[Copy.DefaultFont == 1 ? 1 : 0]));
}

void TQuillet16PrefsForm::PickColor(TColor& color) {
    // A cancelled choice returns no value, and then neither the colour nor the display changes.
    // The parameter refers to a member of Copy, so the assignment is all it takes to keep the
    // choice.
    if (const auto chosen = ChoiceDialogs::PickColor(ToQColor(color), this)) {
        color = FromQColor(*chosen);
        ShowColors();
    }
}

void TQuillet16PrefsForm::PickFont(TFontRecord& record, TFontChoice choice) {
    // Works like PickColor, on one of the four font records in Copy.
    if (const auto chosen = ChoiceDialogs::PickFont(FontFromRecord(record), choice, this)) {
        record = FontRecordFromFont(*chosen);
        ShowFonts();
    }
}

void TQuillet16PrefsForm::BtnOkClick() {
    SpinTabSize->interpretText(); // text still being typed counts too
    // checkedId() is -1 when no button is checked. max turns that into 0, the first choice; cast
    // directly, -1 would be stored as 65535 here and as 255 in the one-byte fields below.
    Copy.DefaultFont = static_cast<std::uint16_t>(std::max(0, RadioDefFont->checkedId()));
    // The range of 1 to 80 fits in one byte.
    Copy.TabSize = static_cast<std::uint8_t>(SpinTabSize->value());
    Copy.ClosingUnsaved = static_cast<std::uint8_t>(std::max(0, RadioUnsaved->checkedId()));
    Copy.SaveBackup = CheckBackup->isChecked();
    Copy.KeepLineEnds = CheckKeepLineEnds->isChecked();
    Copy.LineSpacing = static_cast<std::uint8_t>(std::max(0, RadioLineSpacing->checkedId()));
    // The cut comes after the conversion because the limit counts bytes, not characters. A header
    // of 60 characters at one byte each keeps its first 47.
    Copy.Header = CharTables::BytesFromUnicode(EditHeader->text()).substr(0, MaxHeaderLength);
    Copy.Footer = CharTables::BytesFromUnicode(EditFooter->text()).substr(0, MaxHeaderLength);
    Copy.HeaderAlign = static_cast<std::uint8_t>(std::max(0, RadioHeaderAlign->checkedId()));
    Copy.FooterAlign = static_cast<std::uint8_t>(std::max(0, RadioFooterAlign->checkedId()));
    // Comes last, so that Copy is complete by the time Execute reports success.
    accept();
}

bool TQuillet16PrefsForm::Execute() {
    if (!Answerer())
        return exec() == QDialog::Accepted;
    // With an answerer set, no window opens and the function works on the form directly. The
    // result is reset first, because a form accepted earlier would otherwise still count as
    // accepted when the answerer does nothing.
    setResult(QDialog::Rejected);
    Answerer()(*this);
    return result() == QDialog::Accepted;
}

// Setting an empty function brings back the normal dialog.
void TQuillet16PrefsForm::SetAnswerer(std::function<void(TQuillet16PrefsForm&)> answerer) {
    Answerer() = std::move(answerer);
}

bool TQuillet16PrefsForm::event(QEvent* event) {
    // Qt passes a status tip up from the control under the pointer until a widget takes it, so the
    // tips of all pages arrive here. An empty tip, sent when the pointer leaves, clears the label.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        StatusBar->setText(tip.isEmpty() ? QString() : QStringLiteral("  ") + tip);
        return true;
    }
    return QDialog::event(event);
}

// Centred on the screen like the editor's other dialogs, not over the main window.
