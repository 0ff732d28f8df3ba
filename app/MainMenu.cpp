// The menu tree as a table: one line per item, in menu order.
#include "app/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

using TActionField = QAction* TMainMenu::*;
using TMenuField = QMenu* TMainMenu::*;

// One line of a menu: an item (action), a submenu (menu) or a separator (neither). A popup's
// item stands for a main-menu item (Twin): it runs that item, shows its key and takes its hint.
struct TMenuLine {
    // A pointer to member names a field of TMainMenu without needing an object; TMenuBuilder
    // applies it to the menu it was given. For a popup's item this is the popup's own field, not
    // the main-menu one.
    TActionField Action = nullptr;
    TMenuField Submenu = nullptr;
    const char* Caption = nullptr;
    const char* Shortcut = ""; // the key the menu shows
    // May hold "tooltip|status text", which SetActionHint splits.
    const char* Hint = "";
    // Keys that Linux programs share and that the editor gives to nothing else, "; " between
    // them. They work from anywhere in the window; the menu goes on showing Shortcut alone.
    const char* Aliases = "";
    // The field named here must already hold its action when the line is filled in, since AddTwin
    // reads the key and hint from it.
    TActionField Twin = nullptr;
};

// The helpers below list the values in the order of TMenuLine's fields, so a field added or moved
// there must be followed in each of them. The text pointers are kept as they are, not copied,
// which string literals allow.
TMenuLine Item(TActionField action, const char* caption, const char* shortcut, const char* hint,
               const char* aliases = "") {
    return {action, nullptr, caption, shortcut, hint, aliases, nullptr};
}
TMenuLine Sub(TMenuField submenu, const char* caption, const char* hint) {
    return {nullptr, submenu, caption, "", hint, "", nullptr};
}
// Key and hint stay empty here because AddTwin takes both from mainItem.
TMenuLine Twin(TActionField action, const char* caption, TActionField mainItem) {
    return {action, nullptr, caption, "", "", "", mainItem};
}
TMenuLine Separator() {
    // With Action, Submenu and Twin all null, Fill takes the line for a separator.
    return {};
}

// Adds lines to a menu and records each created item in its field.
struct TMenuBuilder {
    // A reference, so the created items land directly in the caller's TMainMenu.
    TMainMenu& Menu;
    QWidget& Owner; // holds the hidden actions of the aliases

    // Lines are appended after what the menu already holds, so one menu can be filled in several
    // calls, as File and Options are. The target must exist: a submenu's field is null until the
    // Fill that contains its Sub line has run.
    void Fill(QMenu* target, std::initializer_list<TMenuLine> lines) {
        for (const TMenuLine& line : lines) {
            // Twin is tested first because such a line also has Action set and would otherwise
            // become an ordinary item with no key and no hint.
            if (line.Twin) {
                Menu.*line.Action = AddTwin(target, line);
            } else if (line.Action) {
                QAction* action = target->addAction(QString::fromUtf8(line.Caption));
                // An empty string gives an empty key sequence, so an item without a key binds
                // nothing.
                action->setShortcut(QKeySequence(QString::fromLatin1(line.Shortcut)));
                // Qt may hide keys in context menus, depending on platform and style; this asks
                // for the key to be shown there too.
                action->setShortcutVisibleInContextMenu(true);
                SetActionHint(*action, QString::fromUtf8(line.Hint));
                AddAliases(action, line.Aliases);
                Menu.*line.Action = action;
            } else if (line.Submenu) {
                QMenu* submenu = target->addMenu(QString::fromUtf8(line.Caption));
                // A submenu appears in its parent through its menuAction, so the hint has to go on
                // that action and not on the menu.
                SetActionHint(*submenu->menuAction(), QString::fromUtf8(line.Hint));
                Menu.*line.Submenu = submenu;
            } else {
                target->addSeparator();
            }
        }
    }

    void AddAliases(QAction* command, const char* aliases) {
        // Most items have no aliases and get no hidden action.
        if (!*aliases)
            return;
        auto* alias = new QAction(&Owner);
        // The list is split at "; ", so "Ctrl+Tab; Ctrl+PgDown" gives two keys on one hidden
        // action. PortableText reads the key names the same way in every language.
        alias->setShortcuts(
            QKeySequence::listFromString(QString::fromLatin1(aliases), QKeySequence::PortableText));
        alias->setShortcutContext(Qt::WindowShortcut);
        // An action's shortcut works only once the action belongs to a widget. Adding it to the
        // owner, and to no menu, keeps it out of sight.
        Owner.addAction(alias);
        // A disabled command ignores the trigger, as it ignores its own key.
        QObject::connect(alias, &QAction::triggered, command, &QAction::trigger);
    }

    // A popup's item runs its main-menu item and shows that item's key without binding it a
    // second time.
    QAction* AddTwin(QMenu* target, const TMenuLine& line) {
        // Null if the main menu's line has not been filled yet, and it is used at once; this is
        // why BuildMainMenu fills the popups last.
        QAction* mainItem = Menu.*line.Twin;
        QString caption = QString::fromUtf8(line.Caption);
        // QMenu draws the text after a tab in its shortcut column: Undo becomes "&Undo", a tab and
        // "Ctrl+Z". The key is only text here, for two enabled actions with the same shortcut
        // would make it ambiguous and neither would run. The text is taken once, so a later change
        // of the main item's key does not reach it.
        if (!mainItem->shortcut().isEmpty())
            caption += u'\t' + mainItem->shortcut().toString(QKeySequence::NativeText);
        QAction* action = target->addAction(caption);
        action->setShortcutVisibleInContextMenu(true);
        // Both texts are copied in their split form, so SetActionHint is not needed again.
        action->setToolTip(mainItem->toolTip());
        action->setStatusTip(mainItem->statusTip());
        // Triggering the main item runs whatever is connected to it, and does nothing while it is
        // disabled. The popup item's own enabled and checked states are not linked to the main
        // item's. With mainItem as the context, the connection ends when that action is destroyed.
        QObject::connect(action, &QAction::triggered, mainItem,
                         [mainItem] { mainItem->trigger(); });
        return action;
    }
};

} // namespace

void SetActionHint(QAction& action, const QString& hint) {
    // Only the first bar splits. For "Redo|Redo the last undo action" bar is 4: the tooltip is the
    // 4 characters before it and the status text starts at 5. Without a bar indexOf returns -1 and
    // both get the whole hint.
    const qsizetype bar = hint.indexOf(u'|');
    action.setToolTip(bar < 0 ? hint : hint.left(bar));
    action.setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// The order of the calls matters: a submenu is filled after the menu that creates it, checkable
// flags are set once the items exist, and the popups come after all main-menu items they stand
// for. The fields of m are plain pointers; the bar and owner hold the objects through Qt's parent
// links.
void BuildMainMenu(QMenuBar& bar, QWidget& owner, TMainMenu& m) {
    TMenuBuilder build{m, owner};
    m.MenuFile = bar.addMenu(QStringLiteral("&File"));
    // The Reopen submenu is created here and stays empty throughout this function.
    build.Fill(
        m.MenuFile,
        {Item(&TMainMenu::ItemNew, "&New", "Ctrl+N", "Start with a fresh text"),
         Item(&TMainMenu::ItemOpen, "&Open", "Ctrl+O", "Open a text"),
         Sub(&TMainMenu::MenuReopen, "&Reopen", "Reopen a previously opened text"),
         Item(&TMainMenu::ItemRefresh, "Re&fresh from Disk", "F4",
              "Reload the current file from disk"),
         Separator(), Item(&TMainMenu::ItemSave, "&Save", "Ctrl+S", "Save current text"),
         Item(&TMainMenu::ItemSaveAs, "Save &As...", "", "Save current text under another name"),
         Item(&TMainMenu::ItemSaveAll, "Sa&ve All", "", "Save all modified texts"),
         Item(&TMainMenu::ItemMoveFile, "Rename / &Move", "Ctrl+M",
              "Rename the current text and/or move it to a different folder"),
         Separator(),
         Item(&TMainMenu::InsertItem, "&Insert File...", "Ctrl+I", "Insert file into text"),
         Sub(&TMainMenu::MenuExport, "&Export",
             "Save the text in a format compatible with other operating system's")});
    // MenuExport was set by the last line of the Fill above; before that it is null.
    build.Fill(m.MenuExport, {Item(&TMainMenu::ItemExportMac, "&Macintosh (CR only)", "",
                                   "Save the text in the Macintosh format"),
                              Item(&TMainMenu::ItemExportUNIX, "&UNIX (LF only)", "",
                                   "Save the text in the UNIX format")});
    // These lines continue the File menu below Export. Exit shows no key in the menu, yet Ctrl+Q
    // runs it through a hidden alias action.
    build.Fill(m.MenuFile,
               {Separator(), Item(&TMainMenu::ItemClose, "&Close", "Ctrl+F4", "Close current text"),
                Item(&TMainMenu::ItemCloseAll, "Close All", "Ctrl+Shift+F4", "Close all texts"),
                Item(&TMainMenu::ItemExit, "E&xit", "", "Bye!", "Ctrl+Q")});

    m.MenuEdit = bar.addMenu(QStringLiteral("&Edit"));
    // Redo shows Ctrl+R and also answers Ctrl+Shift+Z. Its hint is split by the bar, so its
    // tooltip is shorter than its status text.
    build.Fill(m.MenuEdit,
               {Item(&TMainMenu::ItemUndo, "&Undo", "Ctrl+Z", "Undo the last change to the text"),
                Item(&TMainMenu::ItemRedo, "&Redo", "Ctrl+R", "Redo|Redo the last undo action",
                     "Ctrl+Shift+Z"),
                Separator(),
                Item(&TMainMenu::ItemCut, "Cu&t", "Ctrl+X", "Cut selected text to clipboard"),
                Item(&TMainMenu::ItemCopy, "&Copy", "Ctrl+C", "Copy selected text to clipboard"),
                Item(&TMainMenu::ItemPaste, "&Paste", "Ctrl+V", "Paste text from clipboard"),
                Item(&TMainMenu::ItemDelete, "&Delete", "", "Delete the selected text"),
                Item(&TMainMenu::ItemSelectAll, "Select &All", "Ctrl+A", "Select the whole text"),
                Separator(),
                Item(&TMainMenu::ItemFindReplace, "&Find and Replace...", "Ctrl+F",
                     "Search for a piece of text and optionally replace it with anothe'r"),
                Item(&TMainMenu::ItemFindNext, "&Search Again", "F3",
                     "Repeat the last find/replace command"),
                Item(&TMainMenu::ItemGoTo, "&Go to Line...", "Ctrl+G",
                     "Go to a certain line in the current text"),
                Separator(),
                Sub(&TMainMenu::MenuDateTime, "&Insert Date and Time",
                    "Insert the current date and/or time into the text")});
    // MenuDateTime exists from the last line of the Edit menu's Fill.
    build.Fill(
        m.MenuDateTime,
        {Item(&TMainMenu::ItemDateTime, "&Short Date and Time", "F5",
              "Insert the current date and time into the text"),
         Item(&TMainMenu::ItemShortDate, "Short &Date", "Shift+F5", "Insert current date"),
         Item(&TMainMenu::ItemLongDate, "Long D&ate", "Ctrl+Shift+F5", "Insert current date"),
         Item(&TMainMenu::ItemShortTime, "Short &Time", "Ctrl+F5", "Insert current time"),
         Item(&TMainMenu::ItemLongTime, "Long T&ime", "", "Insert current time")});

    m.MenuPrint = bar.addMenu(QStringLiteral("&Print"));
    // A top-level menu comes from addMenu and not from a Sub line, so its hint is set by hand.
    SetActionHint(*m.MenuPrint->menuAction(),
                  QStringLiteral("People with a heart for nature use the print features only when "
                                 "absolutely necessary"));
    build.Fill(
        m.MenuPrint,
        {Item(&TMainMenu::ItemPrint, "&Print", "Ctrl+P", "Print the current text"),
         Item(&TMainMenu::ItemPrintSelection, "P&rint Selected Text", "",
              "Print the selected part of the current text"),
         Separator(),
         Item(&TMainMenu::ItemPrintSetup, "Printer &Setup...", "", "Select and setup printer")});

    m.MenuBlock = bar.addMenu(QStringLiteral("&Block"));
    build.Fill(m.MenuBlock,
               {Item(&TMainMenu::ItemWrite, "&Write...", "Ctrl+W", "Write selected text to a file"),
                Item(&TMainMenu::ItemAppend, "&Append...", "", "Append selected text to a file")});

    m.MenuConvert = bar.addMenu(QStringLiteral("&Convert"));
    build.Fill(
        m.MenuConvert,
        {Item(&TMainMenu::ItemToANSI, "&OEM -> ANSI", "",
              "Convert OEM (DOS ASCII) characters to Windows ANSI characters"),
         Item(&TMainMenu::ItemToOEM, "&ANSI -> OEM", "",
              "Convert Windows ANSI characters to OEM (DOS ASCII) characters"),
         Separator(),
         Item(&TMainMenu::ItemTabsToSpaces, "&Tabs -> Spaces", "",
              "Replace all tabs in the text with spaces"),
         Item(&TMainMenu::ItemSpacesToTabs, "&Spaces -> Tabs", "",
              "Replace all spaces in the text with tabs"),
         Separator(),
         Item(&TMainMenu::ItemToUpper, "To &Uppercase", "",
              "Convert the selected text to uppercase charcters"),
         Item(&TMainMenu::ItemToLower, "To &Lowercase", "",
              "Convert the selected text to lowercase characters"),
         Item(&TMainMenu::ItemToTitle, "To T&itle", "",
              "Capitalize the first letter of each word in the selected text (and make all other "
              "characters lowercase)")});

    m.MenuOptions = bar.addMenu(QStringLiteral("&Options"));
    // Only the font submenu is added at first; the other options are appended below it once the
    // submenu has been filled.
    build.Fill(m.MenuOptions, {Sub(&TMainMenu::MenuFont, "&Current Font",
                                   "Pick a font (To select fonts, use the Preferences command)")});
    build.Fill(m.MenuFont, {Item(&TMainMenu::ItemFontFixed, "&Fixed Width", "",
                                 "Use a monospaced font for this text"),
                            Item(&TMainMenu::ItemFontVar, "&Variable Width", "",
                                 "Use a proportionally spaced font for this text"),
                            Separator(),
                            Item(&TMainMenu::ItemFontBigger, "&Bigger Font", "",
                                 "Increase the size of the current font"),
                            Item(&TMainMenu::ItemSmallerFont, "&Smaller Font", "",
                                 "Decrease the size of the current font")});
    // Appends to the menu that already holds Current Font, which therefore stays at the top.
    build.Fill(m.MenuOptions,
               {Item(&TMainMenu::ItemStayOnTop, "Stay on &Top", "",
                     "Make the Quillet window stay on top of all other windows"),
                Item(&TMainMenu::ItemAutoIndent, "&Auto Indent", "",
                     "Automatically give any new line the same indent as the previous line"),
                Item(&TMainMenu::ItemWordWrap, "&Word wrap", "",
                     "Lines that are too long automatically break into multiple lines (word wrap)"),
                Separator(),
                Item(&TMainMenu::ItemPrefs, "&Preferences...", "",
                     "Change all kinds of preferences like color, font, etc."),
                Item(&TMainMenu::ItemFilters, "&Filters...", "",
                     "Edit the filters for the open and save dialog boxes"),
                Separator(),
                Item(&TMainMenu::ItemUtf8, "&UTF-8", "",
                     "Read this text as UTF-8 (Unicode) or as Windows-1252; no byte changes"),
                Item(&TMainMenu::ItemLineNumbers, "Line &numbers", "",
                     "Show the number of each line left of the text")});

    m.MenuView = bar.addMenu(QStringLiteral("&View"));
    // Qt usually reports Shift+Tab as Backtab, so Previous File lists its key in both spellings.
    // All three of its aliases sit on one hidden action, while the menu shows Shift+F6.
    build.Fill(m.MenuView,
               {Item(&TMainMenu::ItemNext, "&Next File", "F6",
                     "Activate the next file currently open", "Ctrl+Tab; Ctrl+PgDown"),
                Item(&TMainMenu::ItemPrev, "&Previous File", "Shift+F6",
                     "Activate the previous file currently open",
                     "Ctrl+Shift+Backtab; Ctrl+Shift+Tab; Ctrl+PgUp"),
                Separator(),
                Item(&TMainMenu::ItemShowMainBar, "&Toolbar", "", "Show or hide Quillet's toolbar"),
                Separator()});

    m.MenuHelp = bar.addMenu(QStringLiteral("&Help"));
    build.Fill(m.MenuHelp,
               {Item(&TMainMenu::ItemReadMe, "&Read Me", "",
                     "Please read the information presented here before using Quillet"),
                Separator(), Item(&TMainMenu::ItemAbout, "&About...", "", "About Quillet 16bit")});

    // This has to follow the Fill calls, because the list copies the pointers and they are null
    // before. The two font items are not put in an action group here, so Qt does not uncheck one
    // when the other is checked.
    for (QAction* option : {m.ItemFontFixed, m.ItemFontVar, m.ItemStayOnTop, m.ItemAutoIndent,
                            m.ItemWordWrap, m.ItemShowMainBar, m.ItemUtf8, m.ItemLineNumbers})
        option->setCheckable(true);
    // A checkable action starts unchecked; word wrap and the toolbar are the two that begin
    // switched on.
    m.ItemWordWrap->setChecked(true);
    m.ItemShowMainBar->setChecked(true);

    // Popups: their items stand for main-menu items.
    m.PopupMenu = new QMenu(&owner);
    // Each twin reads its main item now, so a main-menu item used here must come from one of the
    // Fill calls above. Delete has no key, so its caption gets no tab.
    build.Fill(m.PopupMenu,
               {Twin(&TMainMenu::PopupItemUndo, "&Undo", &TMainMenu::ItemUndo),
                Twin(&TMainMenu::PopupItemRedo, "&Redo", &TMainMenu::ItemRedo), Separator(),
                Twin(&TMainMenu::PopupItemCut, "Cu&t", &TMainMenu::ItemCut),
                Twin(&TMainMenu::PopupItemCopy, "&Copy", &TMainMenu::ItemCopy),
                Twin(&TMainMenu::PopupItemPaste, "&Paste", &TMainMenu::ItemPaste),
                Twin(&TMainMenu::PopupItemDelete, "&Delete", &TMainMenu::ItemDelete),
                Twin(&TMainMenu::PopupItemSelectAll, "Select &all", &TMainMenu::ItemSelectAll),
                Separator(),
                Twin(&TMainMenu::PopupItemInsertFile, "&Insert file...", &TMainMenu::InsertItem),
                Twin(&TMainMenu::PopupItemWriteBlock, "&Write block...", &TMainMenu::ItemWrite),
                Twin(&TMainMenu::PopupItemAppendBlock, "&Append block...", &TMainMenu::ItemAppend),
                Separator(), Twin(&TMainMenu::PopupItemSave, "&Save", &TMainMenu::ItemSave),
                Twin(&TMainMenu::PopupItemSaveAs, "&Close", &TMainMenu::ItemClose)});
    m.PopupDate = new QMenu(&owner);
    // Short date shows Shift+F5 taken from ItemShortDate, while long time shows nothing, as its
    // main item has no key.
    build.Fill(
        m.PopupDate,
        {Twin(&TMainMenu::PopupItemDateTime, "&Short date and time", &TMainMenu::ItemDateTime),
         Twin(&TMainMenu::PopupItemShortDate, "Short &date", &TMainMenu::ItemShortDate),
         Twin(&TMainMenu::PopupItemLongDate, "Long d&ate", &TMainMenu::ItemLongDate),
         Twin(&TMainMenu::PopupItemShortTime, "Short &time", &TMainMenu::ItemShortTime),
         Twin(&TMainMenu::PopupItemLongTime, "Long t&ime", &TMainMenu::ItemLongTime)});
    m.PopupFont = new QMenu(&owner);
    build.Fill(
        m.PopupFont,
        {Twin(&TMainMenu::PopupItemFontFixed, "&Fixed Width Font", &TMainMenu::ItemFontFixed),
         Twin(&TMainMenu::PopupItemFontVar, "&Variable Width Font", &TMainMenu::ItemFontVar),
         Separator(),
         Twin(&TMainMenu::PopupItemFontBigger, "&Bigger Font", &TMainMenu::ItemFontBigger),
         Twin(&TMainMenu::PopupItemFontSmaller, "&Smaller Font", &TMainMenu::ItemSmallerFont)});
    // AddTwin does not carry over whether the main item is checkable, so it is set here. Each
    // popup item keeps a check mark of its own, which has to be set apart from the main item's.
    m.PopupItemFontFixed->setCheckable(true);
    m.PopupItemFontVar->setCheckable(true);
    // Created without items, like the Reopen submenu; owner deletes it with the other popups.
    m.PopupReopen = new QMenu(&owner);
}
