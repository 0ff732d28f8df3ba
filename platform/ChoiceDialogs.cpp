// Qt's colour and font dialogs behind the pickers.
#include "platform/ChoiceDialogs.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>

namespace {

std::function<std::optional<QColor>(const QColor&)>& ColorAnswerer() {
    static std::function<std::optional<QColor>(const QColor&)> answerer;
    return answerer;
}

std::function<std::optional<QFont>(const QFont&, TFontChoice)>& FontAnswerer() {
    static std::function<std::optional<QFont>(const QFont&, TFontChoice)> answerer;
    return answerer;
}

// The font as a font dialog can select it: the family that is really drawn for the name.
QFont ShownFont(const QFont& font) {
    QFont shown = font;
    shown.setFamilies({QFontInfo(font).family()});
    return shown;
}

// Whether two fonts of a font dialog are the same choice of family, style, size and effects.
bool SameChoice(const QFont& first, const QFont& second) {
    return first.family() == second.family() && first.styleName() == second.styleName() &&
           first.bold() == second.bold() && first.italic() == second.italic() &&
           first.pointSizeF() == second.pointSizeF() && first.underline() == second.underline() &&
           first.strikeOut() == second.strikeOut();
}

} // namespace

namespace ChoiceDialogs {

std::optional<QColor> PickColor(const QColor& initial, QWidget* parent) {
    if (ColorAnswerer())
        return ColorAnswerer()(initial);
    const QColor chosen =
        QColorDialog::getColor(initial, parent, QString(), QColorDialog::DontUseNativeDialog);
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

std::optional<QFont> PickFont(const QFont& initial, TFontChoice choice, QWidget* parent) {
    if (FontAnswerer())
        return FontAnswerer()(initial, choice);
    QFontDialog::FontDialogOptions options = QFontDialog::DontUseNativeDialog;
    if (choice == TFontChoice::FixedPitchOnly)
        options |= QFontDialog::MonospacedFonts;
    QFontDialog dialog(parent);
    dialog.setOptions(options);
    // Names such as "Courier New" may be aliases that fontconfig maps onto another family, and
    // the dialog lists real families only: show it the family that is really drawn, else it
    // selects some other font of its list.
    const QFont shown = ShownFont(initial);
    dialog.setCurrentFont(shown);
    const QFont offered = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = dialog.selectedFont();
    // Untouched, the picker gives back the very font it was given, alias name and all.
    return SameChoice(chosen, offered) ? initial : chosen;
}

void SetColorAnswerer(std::function<std::optional<QColor>(const QColor&)> answerer) {
    ColorAnswerer() = std::move(answerer);
}

void SetFontAnswerer(std::function<std::optional<QFont>(const QFont&, TFontChoice)> answerer) {
    FontAnswerer() = std::move(answerer);
}

} // namespace ChoiceDialogs
