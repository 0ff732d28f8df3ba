// Rules of the message dialog's sub-objects: button kinds, font following and live forwarding.
#include "messenger/MessengerParts.h"

#include "messenger/MessengerPictures.h"

#include <algorithm>
#include <array>

// Keeps the settings of the dialog's buttons, button layout, input box and gauge, and passes them
// on to live widgets. A button takes its standard settings from the KindInfo table and counts as
// custom once it departs from them. Fonts follow the owner until one is set directly. Input box
// and gauge hold stored values; while a live widget is bound, setters write to both and getters
// read the widget. Text, range and progress are assigned through those setters, so they reach a
// live target too.
const TBitBtnKindInfo& KindInfo(TBitBtnKind kind) {
    // The rows are indexed by the numeric value of the kind, so they must stay in the order of the
    // enumeration.
    static const std::array<TBitBtnKindInfo, 11> kinds = {{
        {QString(), mrNone, false, false},   // bkCustom
        {"OK", mrOk, true, false},           // bkOK
        {"Cancel", mrCancel, false, true},   // bkCancel
        {"&Help", mrNone, false, false},     // bkHelp
        {"&Yes", mrYes, true, false},        // bkYes
        {"&No", mrNo, false, true},          // bkNo
        {"&Close", mrNone, false, false},    // bkClose
        {"Abort", mrAbort, false, false},    // bkAbort
        {"&Retry", mrRetry, false, false},   // bkRetry
        {"&Ignore", mrIgnore, false, false}, // bkIgnore
        {"&All", mrAll, false, false},       // bkAll
    }};
    // A value beyond the table throws std::out_of_range instead of reading past it.
    return kinds.at(static_cast<std::size_t>(kind));
}

// The kind is worked out on each call: a bkOK button whose Cancel flag is set reads as bkCustom,
// and as bkOK again once the flag is cleared. The caption does not count, so a renamed OK button
// stays bkOK.
TBitBtnKind TMessengerButton::Kind() const {
    if (StoredKind == bkCustom)
        return bkCustom;
    const TBitBtnKindInfo& standard = KindInfo(StoredKind);
    if (IsDefault != standard.Default || IsCancel != standard.Cancel ||
        Result != standard.ModalResult || GlyphAssigned)
        return bkCustom;
    return StoredKind;
}

// bkCustom changes only the stored kind and leaves the current settings; any other kind overwrites
// caption, flags, result and glyph.
void TMessengerButton::SetKind(TBitBtnKind kind) {
    if (kind != bkCustom) {
        const TBitBtnKindInfo& standard = KindInfo(kind);
        IsDefault = standard.Default;
        IsCancel = standard.Cancel;
        CaptionText = standard.Caption;
        Result = standard.ModalResult;
        GlyphImage = KindGlyph(kind);
        GlyphCount = 2;
        // The kind's own glyph must not count as assigned, or Kind() would report bkCustom at
        // once.
        GlyphAssigned = false;
    }
    StoredKind = kind;
}

// Any call marks the glyph as assigned, even with a null image, and so makes the button custom
// until SetKind clears the mark.
void TMessengerButton::SetGlyph(const QImage& glyph) {
    GlyphImage = glyph;
    GlyphAssigned = true;
}

void TMessengerButton::SetNumGlyphs(int count) {
    // 0 becomes 1 and 9 becomes 4; ShowSettings divides the glyph's width by this count.
    GlyphCount = std::clamp(count, 1, 4);
}

void TMessengerButton::Assign(const TMessengerButton& source) {
    // Takes the kind the source reports, not the one it stores, so a changed OK button is copied
    // as custom, with its flags and glyph.
    SetKind(source.Kind());
    if (Kind() == bkCustom) {
        IsCancel = source.IsCancel;
        IsDefault = source.IsDefault;
        SetGlyph(source.GlyphImage);
        GlyphCount = source.GlyphCount;
    }
    // These come after SetKind, which would otherwise put the standard caption and result back.
    CaptionText = source.CaptionText;
    IsEnabled = source.IsEnabled;
    HintText = source.HintText;
    Result = source.Result;
    IsVisible = source.IsVisible;
}

void TMessengerButtonLayout::SetFont(const QFont& font) {
    FontValue = font;
    FollowsOwner = false;
}

// Turning this on takes the owner's font at once, so OwnerFont must be set by then; turning it off
// keeps the font last used.
void TMessengerButtonLayout::SetParentFont(bool parentFont) {
    FollowsOwner = parentFont;
    if (parentFont)
        FontValue = *OwnerFont;
}

// FontValue is a copy, so the owner has to call this after each change of its font.
void TMessengerButtonLayout::OwnerFontChanged() {
    if (FollowsOwner)
        FontValue = *OwnerFont;
}

void TMessengerButtonLayout::Assign(const TMessengerButtonLayout& source) {
    CursorShape = source.CursorShape;
    SetFont(source.FontValue);
    GlyphLayout = source.GlyphLayout;
    MarginValue = source.MarginValue;
    // Has to follow SetFont, which switches following off. If the source follows its owner, this
    // object ends up with the font of its own owner.
    SetParentFont(source.FollowsOwner);
    SpacingValue = source.SpacingValue;
    HeightValue = source.HeightValue;
    WidthValue = source.WidthValue;
}

void TMessengerEdit::SetFont(const QFont& font) {
    FontValue = font;
    FollowsOwner = false;
}

QString TMessengerEdit::Text() const {
    return LiveBox ? LiveBox->text() : StoredText;
}

void TMessengerEdit::SetText(const QString& text) {
    // The limit is applied before storing, so the stored text and the live box get the same cut
    // text.
    StoredText = text.left(MessengerTextLimit);
    if (LiveBox)
        LiveBox->setText(StoredText);
}

// Binding fills the box from the stored text. Unbinding with null does not read the box, so
// KeepLiveText has to run first if the typed text is to last.
void TMessengerEdit::BindLiveBox(QLineEdit* box) {
    LiveBox = box;
    if (box)
        box->setText(StoredText);
}

void TMessengerEdit::KeepLiveText() {
    if (LiveBox)
        StoredText = LiveBox->text().left(MessengerTextLimit);
}

void TMessengerEdit::Assign(const TMessengerEdit& source) {
    Case = source.Case;
    SetFont(source.FontValue);
    HintText = source.HintText;
    MaxChars = source.MaxChars;
    // Set after SetFont, which clears it; the source's font itself is kept either way.
    FollowsOwner = source.FollowsOwner;
    Password = source.Password;
    // Text() reads the source's live box if it has one, so what the user has typed there is copied
    // too.
    SetText(source.Text());
    IsVisible = source.IsVisible;
}

// Reading also refreshes the stored value, so the last one seen remains when no live gauge is
// bound. MinValue and Progress work the same way.
int TMessengerGauge::MaxValue() const {
    if (LiveGauge)
        Max = LiveGauge->maximum();
    return Max;
}

void TMessengerGauge::SetMaxValue(int value) {
    Max = value;
    if (LiveGauge)
        LiveGauge->setMaximum(value);
}

int TMessengerGauge::MinValue() const {
    if (LiveGauge)
        Min = LiveGauge->minimum();
    return Min;
}

void TMessengerGauge::SetMinValue(int value) {
    Min = value;
    if (LiveGauge)
        LiveGauge->setMinimum(value);
}

int TMessengerGauge::Progress() const {
    if (LiveGauge)
        Position = LiveGauge->value();
    return Position;
}

void TMessengerGauge::SetProgress(int value) {
    // The value is stored as given and only the live gauge is clamped. With a range of 0 to 100,
    // setting 120 shows 100, and the next Progress() call reads back 100.
    Position = value;
    if (LiveGauge) {
        // The live gauge refuses values outside its range; a gauge shows such values at its ends.
        LiveGauge->setValue(std::clamp(value, LiveGauge->minimum(), LiveGauge->maximum()));
    }
}

void TMessengerGauge::Assign(const TMessengerGauge& source) {
    Back = source.Back;
    Fore = source.Fore;
    HeightValue = source.HeightValue;
    HintText = source.HintText;
    // The range goes before the progress, because SetProgress clamps to the live gauge's current
    // range.
    SetMaxValue(source.MaxValue());
    SetMinValue(source.MinValue());
    SetProgress(source.Progress());
    TextShown = source.TextShown;
    IsVisible = source.IsVisible;
}

void TMessengerGauge::ApplyTo(QProgressBar& gauge) const {
    QPalette palette = gauge.palette();
    palette.setColor(QPalette::Base, Back);
    palette.setColor(QPalette::Window, Back);
    // The filled part of the bar has this colour, so the text over it is chosen from Fore, and the
    // text over the rest from Back.
    palette.setColor(QPalette::Highlight, Fore);
    // The percentage stays readable on both parts of the bar.
    palette.setColor(QPalette::HighlightedText, Fore.lightness() < 128 ? Qt::white : Qt::black);
    palette.setColor(QPalette::Text, Back.lightness() < 128 ? Qt::white : Qt::black);
    gauge.setPalette(palette);
    gauge.setToolTip(TooltipOf(HintText));
    // The hint says what the gauge counts; that is its name for a screen reader.
    gauge.setAccessibleName(HintText.section(QLatin1Char('|'), -1));
    gauge.setTextVisible(TextShown);
    gauge.setMaximum(Max);
    gauge.setMinimum(Min);
    // The range must be set by now, since a progress bar ignores values outside it.
    gauge.setValue(std::clamp(Position, gauge.minimum(), gauge.maximum()));
}

QString TooltipOf(const QString& hint) {
    // For "Files|Files copied so far" the tooltip is "Files", while ApplyTo takes the last section
    // as the spoken name. Without a bar both are the whole hint.
    return hint.section(QLatin1Char('|'), 0, 0);
}

// "&Yes" becomes "Yes" and "R&&D" becomes "R&D"; a single "&" at the end is dropped.
QString CaptionWithoutAccelerators(const QString& caption) {
    QString spoken;
    for (qsizetype at = 0; at < caption.size(); ++at) {
        // A marker is skipped and the character after it kept, so "&&" leaves one "&".
        if (caption[at] == u'&' && ++at == caption.size())
            break;
        spoken += caption[at];
    }
    return spoken;
}

QString InCharCase(const QString& text, TEditCharCase charCase) {
    switch (charCase) {
    case ecUpperCase:
        // Upper case can be longer than the input, as "ß" becomes "SS".
        return text.toUpper();
    case ecLowerCase:
        return text.toLower();
    case ecNormal:
        break;
    }
    return text;
}
