// File dialogs: a description of an open or save dialog, its run on Qt's own QFileDialog, the
// filter-string rules shared by every file dialog, and the main window's eight dialogs.
//
// Test seam: TFileDialog::SetAnswerer(answerer) makes every Execute skip the window. The answerer
// receives the dialog as it would be shown (kind, title, options, filter, filter index, folder,
// file name) and returns a TFileDialogAnswer: the names "chosen" (none means cancelled) and the
// filter index "selected" (0 keeps the dialog's own). The answer is taken as the user's choice:
// the dialog's own checks of its options are not made. Clear the answerer with
// SetAnswerer(nullptr), or use TFileDialogAnswererScope, which restores the previous one.
#pragma once

#include "platform/AnswererScope.h"
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

enum class TFileDialogKind { Open, Save };

// Dialog options; combine them with "|".
enum TFileDialogOption : unsigned {
    fdoAllowMultiSelect = 1, // several files at once (open dialogs)
    fdoPathMustExist = 2,    // a name in a folder that does not exist is refused
    fdoFileMustExist = 4,    // only existing files are accepted
    fdoOverwritePrompt = 8,  // the dialog itself asks before a chosen file is replaced
};

// What a confirmed dialog returns: the chosen names in the order the dialog gives them (empty
// when it was cancelled) and the filter entry selected, counted from 1.
struct TFileDialogResult {
    std::vector<std::string> Names;
    int FilterIndex = 1;
    bool Confirmed() const { return !Names.empty(); }
};

class TFileDialog;

struct TFileDialogAnswer {
    std::vector<std::string> Names; // nothing means the dialog was cancelled
    int FilterIndex = 0;            // 0 keeps the dialog's FilterIndex
};
using TFileDialogAnswerer = std::function<TFileDialogAnswer(const TFileDialog&)>;

class TFileDialog {
public:
    TFileDialogKind Kind = TFileDialogKind::Open;
    QString Title;
    unsigned Options = 0;
    std::string Filter;     // "name|patterns|name|patterns...", patterns separated by ";"
    int FilterIndex = 1;    // counted from 1; outside the entries the first one is selected
    std::string InitialDir; // empty: the working folder
    std::string FileName;   // offered name; a full name also gives the folder

    bool HasOption(TFileDialogOption option) const { return (Options & option) != 0; }

    // Shows the dialog modally. A confirmed run leaves FileName at the first chosen name and
    // FilterIndex at the selected entry, so that the next run offers what this one left.
    TFileDialogResult Execute(QWidget* parent = nullptr);

    // The test seam (see the top of this file); null means real windows.
    static void SetAnswerer(TFileDialogAnswerer answerer);
};

// Sets a file-dialog answerer for its lifetime and puts the previous one back afterwards.
class TFileDialogAnswererScope : public TAnswererScope<TFileDialogAnswerer> {
public:
    explicit TFileDialogAnswererScope(TFileDialogAnswerer answerer);
};

// One entry of a filter string.
struct TFilterEntry {
    std::string Name;
    std::vector<std::string> Patterns;
};
std::vector<TFilterEntry> ParseFilter(std::string_view filter);
// Qt name filters, one per entry: "name (patterns)", where "*.*" becomes "*" (every file, also
// names without a dot) and an entry without patterns shows every file.
QStringList QtNameFilters(std::string_view filter);

// The extension that the filter entry `index` (counted from 1) gives a name without one: the
// first "." of its pattern list followed by letters, digits, "-" and "_"; empty for "*.*", for a
// pattern list without ".", and for an index past the entries.
std::string FilterDefaultExtension(std::string_view filter, int index);
// True when the file name part (after the last "/") holds a ".".
bool HasExtension(std::string_view name);
// The name with the filter entry's extension appended when it has none.
std::string WithDefaultExtension(const std::string& name, std::string_view filter, int index);

// The main window's file dialogs.
enum TMainWindowFileDialog {
    mwfOpen,        // open texts, several at once
    mwfSave,        // save a text under a name
    mwfMove,        // rename or move a text
    mwfOpenBlock,   // a file to insert into the text
    mwfSaveBlock,   // write the selection to a file
    mwfAppendBlock, // append the selection to an existing file
    mwfExportMac,   // export with CR line ends
    mwfExportUNIX,  // export with LF line ends
};
// Sets kind, title and options for a role; the filter, folder and names are left to the caller.
void ConfigureMainWindowFileDialog(TFileDialog& dialog, TMainWindowFileDialog role);
