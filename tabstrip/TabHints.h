// Hints written "tooltip|status text": the part before "|" is the tooltip, the rest the status.
#pragma once

#include <QString>

struct THintParts {
    QString ToolTip;
    QString StatusTip;
};

// How a hint text is read: split at its first "|", or whole as both parts (a file name, which
// may hold a "|" of its own).
enum class THintForm { Split, Whole };

// A hint without "|" serves as both.
inline THintParts SplitHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    if (bar < 0)
        return {hint, hint};
    return {hint.left(bar), hint.mid(bar + 1)};
}
