// The message dialog's persistent sub-objects: its buttons, their common layout, the input box, the
// gauge.
#pragma once

#include "messenger/MessengerTypes.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QString>

// The standard values of a button kind.
struct TBitBtnKindInfo {
    QString Caption; // empty for bkCustom: its caption is left as it is
    TModalResult ModalResult;
    bool Default;
    bool Cancel;
};
const TBitBtnKindInfo& KindInfo(TBitBtnKind kind);

// Settings of one dialog button; the dialog copies them onto the real button at each layout.
class TMessengerButton {
public:
    TMessengerButton() = default;
    TMessengerButton(const TMessengerButton&) = delete;
    TMessengerButton& operator=(const TMessengerButton&) = delete;

    // Reads bkCustom once Default, Cancel or ModalResult differ from the stored kind's standard
    // values, or once a glyph was given through SetGlyph.
    TBitBtnKind Kind() const;
    // A kind other than bkCustom also sets Default, Cancel, Caption, ModalResult and the kind's
    // glyph (two images, the second the disabled look).
    void SetKind(TBitBtnKind kind);

    bool Cancel() const { return IsCancel; }
    void SetCancel(bool cancel) { IsCancel = cancel; }
    const QString& Caption() const { return CaptionText; }
    void SetCaption(const QString& caption) { CaptionText = caption; }
    bool Default() const { return IsDefault; }
    void SetDefault(bool isDefault) { IsDefault = isDefault; }
    bool Enabled() const { return IsEnabled; }
    void SetEnabled(bool enabled) { IsEnabled = enabled; }
    const QImage& Glyph() const { return GlyphImage; }
    void SetGlyph(const QImage& glyph);
    const QString& Hint() const { return HintText; }
    void SetHint(const QString& hint) { HintText = hint; }
    TModalResult ModalResult() const { return Result; }
    void SetModalResult(TModalResult result) { Result = result; }
    int NumGlyphs() const { return GlyphCount; }
    void SetNumGlyphs(int count); // kept within 1..4
    bool Visible() const { return IsVisible; }
    void SetVisible(bool visible) { IsVisible = visible; }

    // Copies Kind; then, only when this button's Kind reads bkCustom, Cancel, Default, Glyph and
    // NumGlyphs; then always Caption, Enabled, Hint, ModalResult and Visible.
    void Assign(const TMessengerButton& source);

private:
    TBitBtnKind StoredKind = bkCustom;
    bool GlyphAssigned = false;
    bool IsCancel = false;
    QString CaptionText;
    bool IsDefault = false;
    bool IsEnabled = true;
    QImage GlyphImage;
    QString HintText;
    TModalResult Result = mrNone;
    int GlyphCount = 1;
    bool IsVisible = false;
};

// Size, font, cursor and glyph placement shared by all buttons of one dialog.
class TMessengerButtonLayout {
public:
    // `ownerFont` is the dialog's font, followed while ParentFont is true; it must outlive this.
    explicit TMessengerButtonLayout(const QFont* ownerFont) : OwnerFont(ownerFont) {
        FontValue = *ownerFont;
    }
    TMessengerButtonLayout(const TMessengerButtonLayout&) = delete;
    TMessengerButtonLayout& operator=(const TMessengerButtonLayout&) = delete;

    Qt::CursorShape Cursor() const { return CursorShape; }
    void SetCursor(Qt::CursorShape cursor) { CursorShape = cursor; }
    const QFont& Font() const { return FontValue; }
    void SetFont(const QFont& font); // also sets ParentFont to false
    TButtonLayout Layout() const { return GlyphLayout; }
    void SetLayout(TButtonLayout layout) { GlyphLayout = layout; }
    int Margin() const { return MarginValue; } // -1 centres glyph and caption together
    void SetMargin(int margin) { MarginValue = margin; }
    bool ParentFont() const { return FollowsOwner; }
    void SetParentFont(bool parentFont); // true copies the owner's current font
    int Spacing() const { return SpacingValue; }
    void SetSpacing(int spacing) { SpacingValue = spacing; }
    int Height() const { return HeightValue; }
    void SetHeight(int height) { HeightValue = height; }
    int Width() const { return WidthValue; }
    void SetWidth(int width) { WidthValue = width; }

    void Assign(const TMessengerButtonLayout& source);
    // Called by the owner after its font changed.
    void OwnerFontChanged();

private:
    const QFont* OwnerFont;
    Qt::CursorShape CursorShape = Qt::ArrowCursor;
    QFont FontValue;
    TButtonLayout GlyphLayout = blGlyphLeft;
    int MarginValue = -1;
    bool FollowsOwner = true;
    int SpacingValue = 4;
    int HeightValue = 25;
    int WidthValue = 75;
};

// The optional one-line input box. While the dialog window exists, Text reads and writes the
// live box.
class TMessengerEdit {
public:
    TMessengerEdit() = default;
    TMessengerEdit(const TMessengerEdit&) = delete;
    TMessengerEdit& operator=(const TMessengerEdit&) = delete;

    TEditCharCase CharCase() const { return Case; }
    void SetCharCase(TEditCharCase charCase) { Case = charCase; }
    const QFont& Font() const { return FontValue; }
    void SetFont(const QFont& font); // also sets ParentFont to false
    const QString& Hint() const { return HintText; }
    void SetHint(const QString& hint) { HintText = hint; }
    int MaxLength() const { return MaxChars; } // 0: no limit beyond 255
    void SetMaxLength(int maxLength) { MaxChars = maxLength; }
    bool ParentFont() const { return FollowsOwner; }
    void SetParentFont(bool parentFont) { FollowsOwner = parentFont; }
    QChar PasswordChar() const { return Password; } // code 0: the typed characters are shown
    void SetPasswordChar(QChar passwordChar) { Password = passwordChar; }
    QString Text() const;
    void SetText(const QString& text); // cut to 255 characters
    bool Visible() const { return IsVisible; }
    void SetVisible(bool visible) { IsVisible = visible; }

    void Assign(const TMessengerEdit& source);

    // The dialog window binds its box here, which then holds the stored text; the link clears
    // itself when the box is destroyed.
    void BindLiveBox(QLineEdit* box);
    // Keeps what the live box holds as the stored text (the dialog accepted it).
    void KeepLiveText();

private:
    TEditCharCase Case = ecNormal;
    QFont FontValue;
    QString HintText;
    int MaxChars = 0;
    bool FollowsOwner = true;
    QChar Password;
    QString StoredText;
    bool IsVisible = false;
    QPointer<QLineEdit> LiveBox;
};

// The optional progress gauge. While the dialog window exists, MaxValue, MinValue and Progress
// are forwarded to the live gauge at once, and reading them gives (and stores) its values.
class TMessengerGauge {
public:
    TMessengerGauge() = default;
    TMessengerGauge(const TMessengerGauge&) = delete;
    TMessengerGauge& operator=(const TMessengerGauge&) = delete;

    const QColor& BackColor() const { return Back; }
    void SetBackColor(const QColor& color) { Back = color; }
    const QColor& ForeColor() const { return Fore; }
    void SetForeColor(const QColor& color) { Fore = color; }
    int Height() const { return HeightValue; }
    void SetHeight(int height) { HeightValue = height; }
    const QString& Hint() const { return HintText; }
    void SetHint(const QString& hint) { HintText = hint; }
    int MaxValue() const;
    void SetMaxValue(int value);
    int MinValue() const;
    void SetMinValue(int value);
    int Progress() const;
    void SetProgress(int value);
    bool ShowText() const { return TextShown; }
    void SetShowText(bool showText) { TextShown = showText; }
    bool Visible() const { return IsVisible; }
    void SetVisible(bool visible) { IsVisible = visible; }

    void Assign(const TMessengerGauge& source);

    void BindLiveGauge(QProgressBar* gauge) { LiveGauge = gauge; }
    // Copies colours, hint, text flag and the three values, in this order, onto the live gauge.
    void ApplyTo(QProgressBar& gauge) const;

private:
    QColor Back = Qt::white;
    QColor Fore = Qt::black;
    int HeightValue = 25;
    QString HintText;
    mutable int Max = 100;
    mutable int Min = 0;
    mutable int Position = 0;
    bool TextShown = true;
    bool IsVisible = false;
    QPointer<QProgressBar> LiveGauge;
};

// `text` in the given character case.
QString InCharCase(const QString& text, TEditCharCase charCase);

// The part of a hint shown as the tooltip: the text before a "|", or the whole hint.
QString TooltipOf(const QString& hint);

// A caption as a screen reader should say it: each "&" that marks the access key dropped, "&&"
// read as one "&".
QString CaptionWithoutAccelerators(const QString& caption);
