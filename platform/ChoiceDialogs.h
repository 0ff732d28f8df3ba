// The platform's colour and font pickers, with a seam that answers them in tests.
#pragma once

#include <QColor>
#include <QFont>
#include <functional>
#include <optional>

class QWidget;

// What a font picker offers.
enum class TFontChoice { AnyPitch, FixedPitchOnly };

namespace ChoiceDialogs {

// The chosen colour, or none when the picker was cancelled.
std::optional<QColor> PickColor(const QColor& initial, QWidget* parent);
// The chosen font, or none when the picker was cancelled.
std::optional<QFont> PickFont(const QFont& initial, TFontChoice choice, QWidget* parent);

// Test seams: while set, the pickers open no window and return what the answerer gives.
void SetColorAnswerer(std::function<std::optional<QColor>(const QColor& initial)> answerer);
void SetFontAnswerer(
    std::function<std::optional<QFont>(const QFont& initial, TFontChoice choice)> answerer);

} // namespace ChoiceDialogs
