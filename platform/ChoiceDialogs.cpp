// Qt's colour and font dialogs behind the pickers.
#include "platform/ChoiceDialogs.h"

#include <QColorDialog>
#include <QFontDialog>

namespace {

std::function<std::optional<QColor>(const QColor&)>& ColorAnswerer() {
    static std::function<std::optional<QColor>(const QColor&)> answerer;
    return answerer;
}

std::function<std::optional<QFont>(const QFont&, TFontChoice)>& FontAnswerer() {
    static std::function<std::optional<QFont>(const QFont&, TFontChoice)> answerer;
    return answerer;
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
    bool confirmed = false;
    const QFont chosen = QFontDialog::getFont(&confirmed, initial, parent, QString(), options);
    return confirmed ? std::optional<QFont>(chosen) : std::nullopt;
}

void SetColorAnswerer(std::function<std::optional<QColor>(const QColor&)> answerer) {
    ColorAnswerer() = std::move(answerer);
}

void SetFontAnswerer(std::function<std::optional<QFont>(const QFont&, TFontChoice)> answerer) {
    FontAnswerer() = std::move(answerer);
}

} // namespace ChoiceDialogs
