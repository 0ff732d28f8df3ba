// TSomeStrings: a named-string list ("Key=Text" lines) and the editor's three lists of texts.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TSomeStrings {
public:
    TSomeStrings() = default;
    explicit TSomeStrings(QStringList lines) { SetStrings(std::move(lines)); }

    const QStringList& Strings() const { return Lines; }
    void SetStrings(QStringList lines);
    bool Sorted() const { return IsSorted; }
    void SetSorted(bool sorted);

    // The text of the first line whose key equals `key` (ignoring the case of A-Z only),
    // cut to 255 characters; the empty text when no line has that key.
    QString Lookup(const QString& key) const;

    // Raised after the list changed.
    std::function<void()> OnChange;

private:
    void Changed();

    QStringList Lines;
    bool IsSorted = false;
};

// The main window's messages, status words and default names.
QStringList MainWindowStrings();
// The Find and Replace dialog's progress and prompt texts.
QStringList FindDialogStrings();
// The filter editor's column titles.
QStringList FilterEditorStrings();
