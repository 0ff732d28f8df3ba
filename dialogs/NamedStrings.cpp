// Named-string lookup and the stored texts of the editor's three lists.
#include "dialogs/NamedStrings.h"

#include <algorithm>

namespace {

// Keeps lists of "Key=Text" lines, finds a text by its key, and builds the editor's own lists of
// texts. SetStrings takes a list in, cuts its lines to this length, sorts them if sorting is on
// and reports the change; Lookup then scans the stored lines in order and returns what follows the
// equals sign. The list functions at the end store nothing, so a list has to be handed to a
// TSomeStrings before its keys can be found. "%s" marks come back unfilled, for the caller to
// replace.
constexpr qsizetype MaximumLength = 255;

// Shifts A-Z by 32, so 'Q' (81) becomes 'q' (113). Other characters, accented capitals included,
// pass unchanged, which keeps key matching independent of the system's language.
char16_t LowerAsciiLetter(char16_t character) {
    return character >= u'A' && character <= u'Z' ? character + (u'a' - u'A') : character;
}

bool SameKey(QStringView first, QStringView second) {
    // Keys of different lengths never match, and the loop below relies on this: it indexes both
    // views by the length of the first.
    if (first.size() != second.size())
        return false;
    for (qsizetype i = 0; i < first.size(); ++i)
        if (LowerAsciiLetter(first[i].unicode()) != LowerAsciiLetter(second[i].unicode()))
            return false;
    return true;
}

// Two-line messages: the first piece, one carriage return, the second piece.
QString TwoLines(const char* first, const char* second) {
    // The pieces are read as Latin-1, one byte per character, so they must hold no UTF-8
    // sequences.
    return QString::fromLatin1(first) + QChar(13) + QString::fromLatin1(second);
}

} // namespace

void TSomeStrings::SetStrings(QStringList lines) {
    // The limit covers the whole line, key and equals sign included: "ErrTemp=" takes 8 characters
    // and leaves 247 for its text. The parameter is held by value, so the caller's list keeps its
    // full lines.
    for (QString& line : lines)
        line.truncate(MaximumLength);
    Lines = std::move(lines);
    if (IsSorted)
        Lines.sort();
    // Raised last, so that a handler reading Strings() sees the new lines in their final order. It
    // is raised even when the new list equals the old one.
    Changed();
}

void TSomeStrings::SetSorted(bool sorted) {
    if (sorted == IsSorted)
        return;
    IsSorted = sorted;
    // Switching sorting off leaves the lines in their sorted order and raises nothing, since the
    // earlier order is not kept. Sorting compares whole lines by character code, so "Err2=" comes
    // before "Err=": '2' is 50, '=' is 61.
    if (IsSorted) {
        Lines.sort();
        Changed();
    }
}

// Scans from the top, so among lines with the same key the first wins, and sorting can change
// which one that is. An unknown key and a key with no text both give an empty result; a caller
// cannot tell them apart by isEmpty().
QString TSomeStrings::Lookup(const QString& key) const {
    for (const QString& line : Lines) {
        const qsizetype equals = line.indexOf(u'=');
        // A line without an equals sign has no key and is passed over.
        if (equals < 0)
            continue;
        // Only the first equals sign divides the line: "A=B=C" has the key "A" and the text "B=C".
        // Spaces around the key count as part of it.
        if (SameKey(QStringView(line).left(equals), key))
            return line.mid(equals + 1).left(MaximumLength);
    }
    return QString();
}

void TSomeStrings::Changed() {
    // Calling an empty std::function throws, and no handler can be set yet when the constructor
    // stores its first list.
    if (OnChange)
        OnChange();
}

// The keys are a contract with the Lookup calls: renaming one here yields an empty message there,
// with no error.
QStringList MainWindowStrings() {
    return {
        QStringLiteral("BusyLoading=Loading %s..."),
        QStringLiteral("BusySpacesToTabs=Converting spaces to tabs..."),
        QStringLiteral("BusyTabsToSpaces=Converting tabs to spaces..."),
        "ChangedWhileRead=" +
            TwoLines("%s was changed by another program while it was being read.",
                     "The text shows it as it was read; saving it asks before replacing the file."),
        QStringLiteral("EggChristmas=Merry Christmas!"),
        QStringLiteral("EggNewYear=Happy New Year!"),
        QStringLiteral("ErrGoto=Please use a positive number to enter the line number."),
        QStringLiteral("ErrNoOldCopy=%s was not saved: while it is written in place, a copy of "
                       "its old content is kept in %s, which is not a private folder of this "
                       "user."),
        QStringLiteral("ErrNotRestored=Saving %s failed and its old content could not be put "
                       "back. The old content is kept in %s"),
        "ErrRecovery=" + TwoLines("Cannot keep copies of the unsaved texts in %s.",
                                  "If the editor ends unexpectedly, their changes are lost."),
        "ErrRecoveryEntryRefused=" +
            TwoLines("%s is a link or not a private file of yours: it was not read.",
                     "It has been left as it is."),
        "ErrRecoveryFiles=" + TwoLines("%s holds files that are not unsaved texts of this editor.",
                                       "They have been left as they are."),
        QStringLiteral("ErrNotKept=No copy of the unsaved text %s could be kept: its changes "
                       "are lost."),
        "ErrRecoveryFolderRefused=" +
            TwoLines("%s is a link or not a private folder of yours: nothing is kept in it.",
                     "The unsaved texts are kept in a new private folder beside it."),
        QStringLiteral("ErrReplaced=%s is no longer the file that was checked for this save: "
                       "another file or a link has taken its name. Nothing was written to it."),
        QStringLiteral("ErrSave=Cannot save text to %s"),
        QStringLiteral("ErrSavingFolder=%s is not a private folder of this user: the old "
                       "contents of files whose saving was cut short are not read from it."),
        "ErrSettingsLock=" +
            TwoLines("%s is a link or not a file of yours: it was not used to lock the settings.",
                     "The settings were saved without it."),
        QStringLiteral("ErrTabSize=Please use Arabic numerals to enter the tab size."),
        "ErrTemp=" +
            TwoLines("Cannot save text to temporary file %s", "Make sure the disk is not full."),
        QStringLiteral("FileGone=%s does not seem exist any longer"),
        QStringLiteral("Insert=Insert"),
        QStringLiteral("LineEndsCR=CR only"),
        QStringLiteral("LineEndsLF=LF only"),
        QStringLiteral("Modified=Modified"),
        QStringLiteral("MsgChangedOnDisk=%s was changed by another program since it was loaded. "
                       "Replace it?"),
        QStringLiteral("NotInCharset=Not in Windows-1252, entered as \"?\""),
        "MsgOverwrite=" +
            TwoLines("File %s already exists.", "Do you wish to overwrite it with the new text?"),
        QStringLiteral("MsgRecover=Recover the unsaved texts of the last session?"),
        QStringLiteral("MsgRecoverChanged=%s has been changed by another program since; "
                       "saving its text will ask first."),
        QStringLiteral("MsgRecoverEarlier=%s comes back as it was at an earlier copy: its file "
                       "was changed by another program, and its later changes were kept as "
                       "changes to that file."),
        QStringLiteral("MsgRecoverLost=%s cannot be recovered: its changes were kept as changes "
                       "to its file, which another program has changed since."),
        QStringLiteral("MsgRecoverPartly=%s comes back without its last changes: their copy is "
                       "damaged."),
        QStringLiteral("MsgRecoverVanished=%s no longer exists; saving its text makes it again."),
        "MsgSaveCut=" + TwoLines("%s was being saved when the editor ended; its old content is "
                                 "in %s.",
                                 "Open the old content as an unsaved text?"),
        QStringLiteral(
            "MsgSpacesToTabs=To convert as many spaces as possible into tabs, please tell me "
            "what tab size you would like to use:"),
        QStringLiteral(
            "MsgTabsToSpaces=To convert all tabs in this text to spaces, please tell what tab "
            "size has been used:"),
        QStringLiteral("NoFormChars=%s characters of the text have no form in the new character "
                       "set; they became \"?\"."),
        QStringLiteral("Overwrite=Overwrite"),
        QStringLiteral("PrintedTo=Printed to %s"),
        "SaveFile=" + TwoLines("%s has been modified.", "Do you wish to save it?"),
        "SaveUntitled=" +
            TwoLines("(Untitled) has been modified.", "Do you wish to save the text to disk?"),
        QStringLiteral("Untitled=Untitled"),
    };
}

// QString::replace fills every "%s" at once, so a text with two of them, such as ReplaceAll, needs
// its marks filled one by one when the values differ.
QStringList FindDialogStrings() {
    return {
        QStringLiteral("RegexInvalid=Invalid regular expression: %s"),
        QStringLiteral("RegexTooComplex=The regular expression is too complex for this text"),
        QStringLiteral("ReplaceAll=Replacing all occurrences of \"%s\" with \"%s\"..."),
        QStringLiteral("ReplacePrompt=Replace this occurrence of \"%s\" ?"),
    };
}

QStringList FilterEditorStrings() {
    return {
        QStringLiteral("Filter=Filter"),
        QStringLiteral("Name=Filter name"),
    };
}
