// The menu tree as a table: one line per item, in menu order.
#include "app/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

using TActionField = QAction* TMainMenu::*;
using TMenuField = QMenu* TMainMenu::*;

// One line of a menu: an item (action), a submenu (menu) or a separator (neither).
struct TMenuLine {
    TActionField Action = nullptr;
    TMenuField Submenu = nullptr;
    const char* Caption = nullptr;
    const char* Shortcut = "";
    const char* Hint = "";
};

TMenuLine Item(TActionField action, const char* caption, const char* shortcut, const char* hint) {
    return {action, nullptr, caption, shortcut, hint};
}
TMenuLine Sub(TMenuField submenu, const char* caption, const char* hint) {
    return {nullptr, submenu, caption, "", hint};
}
TMenuLine Separator() {
    return {};
}

// Adds lines to a menu and records each created item in its field.
struct TMenuBuilder {
    TMainMenu& Menu;

    void Fill(QMenu* target, std::initializer_list<TMenuLine> lines) {
        for (const TMenuLine& line : lines) {
            if (line.Action) {
                QAction* action = target->addAction(QString::fromUtf8(line.Caption));
                action->setShortcut(QKeySequence(QString::fromLatin1(line.Shortcut)));
                action->setShortcutVisibleInContextMenu(true);
                SetActionHint(*action, QString::fromUtf8(line.Hint));
                Menu.*line.Action = action;
            } else if (line.Submenu) {
                QMenu* submenu = target->addMenu(QString::fromUtf8(line.Caption));
                SetActionHint(*submenu->menuAction(), QString::fromUtf8(line.Hint));
                Menu.*line.Submenu = submenu;
            } else {
                target->addSeparator();
            }
        }
    }
};

} // namespace

void SetActionHint(QAction& action, const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    action.setToolTip(bar < 0 ? hint : hint.left(bar));
    action.setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

void BuildMainMenu(QMenuBar& bar, QWidget& owner, TMainMenu& m) {
    TMenuBuilder build{m};
    m.MenuFile = bar.addMenu(QStringLiteral("&File"));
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
    build.Fill(m.MenuExport, {Item(&TMainMenu::ItemExportMac, "&Macintosh (CR only)", "",
                                   "Save the text in the Macintosh format"),
                              Item(&TMainMenu::ItemExportUNIX, "&UNIX (LF only)", "",
                                   "Save the text in the UNIX format")});
    build.Fill(m.MenuFile,
               {Separator(), Item(&TMainMenu::ItemClose, "&Close", "Ctrl+F4", "Close current text"),
                Item(&TMainMenu::ItemCloseAll, "Close All", "Ctrl+Shift+F4", "Close all texts"),
                Item(&TMainMenu::ItemExit, "E&xit", "", "Bye!")});

    m.MenuEdit = bar.addMenu(QStringLiteral("&Edit"));
    build.Fill(m.MenuEdit,
               {Item(&TMainMenu::ItemUndo, "&Undo", "Ctrl+Z", "Undo the last change to the text"),
                Item(&TMainMenu::ItemRedo, "&Redo", "Ctrl+R", "Redo|Redo the last undo action"),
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
    build.Fill(
        m.MenuDateTime,
        {Item(&TMainMenu::ItemDateTime, "&Short Date and Time", "F5",
              "Insert the current date and time into the text"),
         Item(&TMainMenu::ItemShortDate, "Short &Date", "Shift+F5", "Insert current date"),
         Item(&TMainMenu::ItemLongDate, "Long D&ate", "Ctrl+Shift+F5", "Insert current date"),
         Item(&TMainMenu::ItemShortTime, "Short &Time", "Ctrl+F5", "Insert current time"),
         Item(&TMainMenu::ItemLongTime, "Long T&ime", "", "Insert current time")});

    m.MenuPrint = bar.addMenu(QStringLiteral("&Print"));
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
    build.Fill(
        m.MenuView,
        {Item(&TMainMenu::ItemNext, "&Next File", "F6", "Activate the next file currently open"),
         Item(&TMainMenu::ItemPrev, "&Previous File", "Shift+F6",
              "Activate the previous file currently open"),
         Separator(),
         Item(&TMainMenu::ItemShowMainBar, "&Toolbar", "", "Show or hide Quillet's toolbar"),
         Separator()});

    m.MenuHelp = bar.addMenu(QStringLiteral("&Help"));
    build.Fill(m.MenuHelp,
               {Item(&TMainMenu::ItemReadMe, "&Read Me", "",
                     "Please read the information presented here before using Quillet"),
                Separator(), Item(&TMainMenu::ItemAbout, "&About...", "", "About Quillet 16bit")});

    for (QAction* option : {m.ItemFontFixed, m.ItemFontVar, m.ItemStayOnTop, m.ItemAutoIndent,
                            m.ItemWordWrap, m.ItemShowMainBar, m.ItemUtf8, m.ItemLineNumbers})
        option->setCheckable(true);
    m.ItemWordWrap->setChecked(true);
    m.ItemShowMainBar->setChecked(true);

    // Popups: the same commands as the main-menu items; shortcuts are shown, not bound twice.
    m.PopupMenu = new QMenu(&owner);
    build.Fill(
        m.PopupMenu,
        {Item(&TMainMenu::PopupItemUndo, "&Undo", "", "Undo the last change to the text"),
         Item(&TMainMenu::PopupItemRedo, "&Redo", "", "Redo|Redo the last undo action"),
         Separator(), Item(&TMainMenu::PopupItemCut, "Cu&t", "", "Cut selected text to clipboard"),
         Item(&TMainMenu::PopupItemCopy, "&Copy", "", "Copy selected text to clipboard"),
         Item(&TMainMenu::PopupItemPaste, "&Paste", "", "Paste text from clipboard"),
         Item(&TMainMenu::PopupItemDelete, "&Delete", "", "Delete the selected text"),
         Item(&TMainMenu::PopupItemSelectAll, "Select &all", "", "Select the whole text"),
         Separator(),
         Item(&TMainMenu::PopupItemInsertFile, "&Insert file...", "", "Insert file into text"),
         Item(&TMainMenu::PopupItemWriteBlock, "&Write block...", "",
              "Write selected text to a file"),
         Item(&TMainMenu::PopupItemAppendBlock, "&Append block...", "",
              "Append selected text to a file"),
         Separator(), Item(&TMainMenu::PopupItemSave, "&Save", "", "Save current text"),
         Item(&TMainMenu::PopupItemSaveAs, "&Close", "", "Close current text")});
    m.PopupDate = new QMenu(&owner);
    build.Fill(m.PopupDate,
               {Item(&TMainMenu::PopupItemDateTime, "&Short date and time", "",
                     "Insert the current date and time into the text"),
                Item(&TMainMenu::PopupItemShortDate, "Short &date", "", "Insert current date"),
                Item(&TMainMenu::PopupItemLongDate, "Long d&ate", "", "Insert current date"),
                Item(&TMainMenu::PopupItemShortTime, "Short &time", "", "Insert current time"),
                Item(&TMainMenu::PopupItemLongTime, "Long t&ime", "", "Insert current time")});
    m.PopupFont = new QMenu(&owner);
    build.Fill(m.PopupFont, {Item(&TMainMenu::PopupItemFontFixed, "&Fixed Width Font", "",
                                  "Use a monospaced font for this text"),
                             Item(&TMainMenu::PopupItemFontVar, "&Variable Width Font", "",
                                  "Use a proportionally spaced font for this text"),
                             Separator(),
                             Item(&TMainMenu::PopupItemFontBigger, "&Bigger Font", "",
                                  "Increase the size of the current font"),
                             Item(&TMainMenu::PopupItemFontSmaller, "&Smaller Font", "",
                                  "Decrease the size of the current font")});
    m.PopupItemFontFixed->setCheckable(true);
    m.PopupItemFontVar->setCheckable(true);
    m.PopupReopen = new QMenu(&owner);

    // Popup items show the main menu's shortcut without binding it a second time.
    const std::pair<QAction*, QAction*> shown[] = {
        {m.PopupItemUndo, m.ItemUndo},         {m.PopupItemRedo, m.ItemRedo},
        {m.PopupItemCut, m.ItemCut},           {m.PopupItemCopy, m.ItemCopy},
        {m.PopupItemPaste, m.ItemPaste},       {m.PopupItemSelectAll, m.ItemSelectAll},
        {m.PopupItemInsertFile, m.InsertItem}, {m.PopupItemWriteBlock, m.ItemWrite},
        {m.PopupItemSave, m.ItemSave},         {m.PopupItemSaveAs, m.ItemClose},
        {m.PopupItemDateTime, m.ItemDateTime}, {m.PopupItemShortDate, m.ItemShortDate},
        {m.PopupItemLongDate, m.ItemLongDate}, {m.PopupItemShortTime, m.ItemShortTime}};
    for (const auto& [popup, main] : shown)
        popup->setText(popup->text() + u'\t' + main->shortcut().toString(QKeySequence::NativeText));
    AddLinuxKeyAliases(owner, m);
}

void AddLinuxKeyAliases(QWidget& owner, const TMainMenu& m) {
    // Keys that Linux programs share and that the editor gives to nothing else. They work from
    // anywhere in the window; the menus go on showing the editor's own keys.
    const std::pair<QAction*, QList<QKeySequence>> aliases[] = {
        {m.ItemRedo, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}},
        {m.ItemExit, {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
        {m.ItemNext,
         {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}},
        {m.ItemPrev,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)}},
    };
    for (const auto& [command, keys] : aliases) {
        auto* alias = new QAction(&owner);
        alias->setShortcuts(keys);
        alias->setShortcutContext(Qt::WindowShortcut);
        owner.addAction(alias);
        // A disabled command ignores the trigger, as it ignores its own key.
        QObject::connect(alias, &QAction::triggered, command, &QAction::trigger);
    }
}
