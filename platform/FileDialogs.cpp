// File dialogs on Qt's own (non-native) QFileDialog, so that their options behave alike on every
// desktop, and the filter-string rules.
#include "platform/FileDialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <algorithm>

namespace {

// The one answerer that SetAnswerer, the scope class and Execute share. It starts empty, so
// Execute opens a real dialog until one is set.
TFileDialogAnswerer& CurrentAnswerer() {
    static TFileDialogAnswerer answerer;
    return answerer;
}

// File names are kept as the file system's bytes in std::string and as Unicode in Qt; this
// function and Encoded convert between the two at the dialog's edge.
QString Decoded(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

std::string Encoded(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

std::string Trimmed(std::string_view text) {
    // Only blanks are trimmed; a text made of nothing else gives an empty string, which
    // ParseFilter drops.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Qt's dialog refuses nothing in a missing folder by itself; this one does when asked to.
class TCheckedFileDialog : public QFileDialog {
public:
    TCheckedFileDialog(QWidget* parent, const TFileDialog& description)
        : QFileDialog(parent, description.Title), Description(description) {}

    // Returning without calling the base class keeps the dialog open, so the user can correct the
    // name after the warning.
    void accept() override {
        if (Description.HasOption(fdoPathMustExist)) {
            for (const QString& name : selectedFiles()) {
                const QFileInfo info(name);
                // A selected name that is itself a folder passes, since its own existence is
                // enough; for other names the parent folder must exist.
                if (!info.isDir() && !QFileInfo(info.absolutePath()).isDir()) {
                    QMessageBox::warning(
                        this, windowTitle(),
                        tr("%1\nPath does not exist.\nCheck the path and try again.")
                            .arg(info.absolutePath()));
                    return;
                }
            }
        }
        QFileDialog::accept();
    }

private:
    // A reference, not a copy: the description must outlive the dialog. Execute passes *this and
    // keeps the dialog on its own stack.
    const TFileDialog& Description;
};

// With its details hidden the dialog reports a filter as the name part alone.
int IndexOfNameFilter(const QStringList& nameFilters, const QString& selected) {
    for (qsizetype i = 0; i < nameFilters.size(); ++i) {
        const QString& full = nameFilters[i];
        // Cuts at the last "(", so "Text files (*.txt)" is compared as "Text files", and
        // parentheses within the name itself survive. Of two filters with the same name the first
        // one wins.
        const QString name = full.left(full.lastIndexOf(QLatin1Char('('))).simplified();
        if (full == selected || name == selected.simplified())
            return static_cast<int>(i) + 1;
    }
    // Real indexes count from 1, so 0 is free to mean that no filter matched.
    return 0;
}

int ClampedIndex(int index, qsizetype count) {
    // An index out of range falls back to the first filter, not the nearest one: 5 of 3 gives 1.
    return index >= 1 && index <= count ? index : 1;
}

} // namespace

void TFileDialog::SetAnswerer(TFileDialogAnswerer answerer) {
    CurrentAnswerer() = std::move(answerer);
}

TFileDialogAnswererScope::TFileDialogAnswererScope(TFileDialogAnswerer answerer)
    : TAnswererScope(CurrentAnswerer(), std::move(answerer)) {}

TFileDialogResult TFileDialog::Execute(QWidget* parent) {
    const QStringList nameFilters = QtNameFilters(Filter);
    TFileDialogResult result;
    result.FilterIndex = ClampedIndex(FilterIndex, nameFilters.size());

    // The answerer is copied, so it stays alive through the call even if it sets another one
    // meanwhile.
    if (const TFileDialogAnswerer answerer = CurrentAnswerer()) {
        TFileDialogAnswer answer = answerer(*this);
        result.Names = std::move(answer.Names);
        // An index of 0 in the answer keeps the clamped one from above.
        if (answer.FilterIndex != 0)
            result.FilterIndex = answer.FilterIndex;
    } else {
        TCheckedFileDialog dialog(parent, *this);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !HasOption(fdoOverwritePrompt));
        dialog.setAcceptMode(Kind == TFileDialogKind::Open ? QFileDialog::AcceptOpen
                                                           : QFileDialog::AcceptSave);
        // Multiple selection takes effect only together with fdoFileMustExist, as Qt has a
        // multi-file mode for existing files alone.
        if (HasOption(fdoFileMustExist))
            dialog.setFileMode(HasOption(fdoAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                              : QFileDialog::ExistingFile);
        else
            dialog.setFileMode(QFileDialog::AnyFile);
        if (!nameFilters.isEmpty()) {
            dialog.setNameFilters(nameFilters);
            // The clamped index lies between 1 and the number of filters here, because the list is
            // not empty.
            dialog.selectNameFilter(nameFilters[result.FilterIndex - 1]);
        }
        if (!InitialDir.empty())
            dialog.setDirectory(Decoded(InitialDir));
        // Comes after setDirectory because a FileName with an absolute path moves the dialog to
        // its own folder, which then prevails over InitialDir.
        if (!FileName.empty())
            dialog.selectFile(Decoded(FileName));
        if (dialog.exec() == QDialog::Accepted) {
            for (const QString& name : dialog.selectedFiles())
                result.Names.push_back(Encoded(name));
            if (const int selected = IndexOfNameFilter(nameFilters, dialog.selectedNameFilter()))
                result.FilterIndex = selected;
        }
    }
    // The choice is written back so that the next Execute starts from it; a cancelled dialog
    // leaves FileName and FilterIndex as they were.
    if (result.Confirmed()) {
        FileName = result.Names.front();
        FilterIndex = result.FilterIndex;
    }
    return result;
}

// Splits at each "|" first, then reads the parts in pairs of name and patterns: "Text|*.txt;
// *.log|All|*.*" gives Text with "*.txt" and "*.log", then All with "*.*".
std::vector<TFilterEntry> ParseFilter(std::string_view filter) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= filter.size() && !filter.empty()) {
        const auto bar = filter.find('|', start);
        // A count of npos takes the rest of the filter, which is how the last part, with no "|"
        // after it, is read.
        parts.push_back(filter.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    std::vector<TFilterEntry> entries;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        TFilterEntry entry{std::string(parts[i]), {}};
        // A name without a pattern part still becomes an entry with no patterns; QtNameFilters
        // gives it "*".
        if (i + 1 < parts.size()) {
            std::string_view patterns = parts[i + 1];
            std::size_t from = 0;
            while (from <= patterns.size()) {
                const auto semicolon = patterns.find(';', from);
                const std::string pattern = Trimmed(patterns.substr(
                    from, semicolon == std::string_view::npos ? semicolon : semicolon - from));
                if (!pattern.empty())
                    entry.Patterns.push_back(pattern);
                if (semicolon == std::string_view::npos)
                    break;
                from = semicolon + 1;
            }
        }
        // A trailing "|" leaves an empty last part, which is no entry.
        if (!entry.Name.empty() || !entry.Patterns.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

QStringList QtNameFilters(std::string_view filter) {
    QStringList result;
    for (const TFilterEntry& entry : ParseFilter(filter)) {
        QStringList patterns;
        // In Qt's wildcards "*.*" demands a dot, so names such as "Makefile" would be hidden; "*"
        // shows them too.
        for (const std::string& pattern : entry.Patterns)
            patterns << (pattern == "*.*" ? QStringLiteral("*") : QString::fromLocal8Bit(pattern));
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // The dialog takes the patterns from the last parentheses and, with its details hidden,
        // shows the name as it was written.
        result << QString::fromLocal8Bit(entry.Name) + QStringLiteral(" (") +
                      patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

std::string FilterDefaultExtension(std::string_view filter, int index) {
    std::size_t position = 0;
    // The patterns of entry n follow bar number 2n - 1: one bar is skipped for entry 1, three for
    // entry 2. An index below 1 counts as 1, and too few bars give no extension.
    for (int bars = 0; bars < 2 * std::max(index, 1) - 1; ++bars) {
        const auto bar = filter.find('|', position);
        if (bar == std::string_view::npos)
            return {};
        position = bar + 1;
    }
    // Searching for "|" as well keeps the search inside this entry; without it, a pattern lacking
    // a dot would borrow the extension of a later entry.
    const auto mark = filter.find_first_of(".|", position);
    if (mark == std::string_view::npos || filter[mark] == '|')
        return {};
    std::string extension = ".";
    for (std::size_t i = mark + 1; i < filter.size(); ++i) {
        const char c = filter[i];
        const bool taken = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        // Stops at the first character outside the set, such as ";" or "*". "*.txt;*.log" gives
        // ".txt", while "*.*" leaves just the dot and so yields an empty string.
        if (!taken)
            break;
        extension += c;
    }
    return extension.size() > 1 ? extension : std::string();
}

bool HasExtension(std::string_view name) {
    // Dots in folder names do not count: "/a.b/notes" has no extension. A leading or a closing dot
    // in the last part does count, so ".profile" and "notes." are left as they are by
    // WithDefaultExtension.
    const auto slash = name.rfind('/');
    return name.find('.', slash == std::string_view::npos ? 0 : slash + 1) !=
           std::string_view::npos;
}

std::string WithDefaultExtension(const std::string& name, std::string_view filter, int index) {
    return HasExtension(name) ? name : name + FilterDefaultExtension(filter, index);
}

// Sets the kind, title and options, replacing earlier options as a whole; the filter, folder and
// file name stay as the caller set them.
void ConfigureMainWindowFileDialog(TFileDialog& dialog, TMainWindowFileDialog role) {
    struct TRole {
        TFileDialogKind Kind;
        const char* Title;
        unsigned Options;
    };
    using enum TFileDialogKind;
    static constexpr TRole Roles[] = {
        {Open, "Open a text file", fdoAllowMultiSelect | fdoPathMustExist | fdoFileMustExist},
        {Save, "Save text to a file", fdoPathMustExist},
        {Save, "Rename and/or Move the Text", fdoPathMustExist},
        {Open, "Insert file into text", fdoPathMustExist | fdoFileMustExist},
        {Save, "Save selected text", fdoPathMustExist},
        {Save, "Append selected text to a file", fdoPathMustExist | fdoFileMustExist},
        {Save, "Export text file to Macintosh format", fdoOverwritePrompt | fdoPathMustExist},
        {Save, "Export text file to UNIX format", fdoOverwritePrompt | fdoPathMustExist},
    };
    // The role is used directly as an index, so the rows must keep the order of
    // TMainWindowFileDialog, and a new role needs its row at the same place.
    const TRole& chosen = Roles[role];
    dialog.Kind = chosen.Kind;
    dialog.Title = QString::fromLatin1(chosen.Title);
    dialog.Options = chosen.Options;
}
