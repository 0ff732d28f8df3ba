// The main window's menu tree and popup menus: items with their captions, shortcuts and hints.
#pragma once

#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Every item the main window routes; built by BuildMainMenu, owned by the menu bar and the popups.
struct TMainMenu {
    QMenu* MenuFile = nullptr;
    QAction* ItemNew = nullptr;
    QAction* ItemOpen = nullptr;
    QMenu* MenuReopen = nullptr;
    QAction* ItemRefresh = nullptr;
    QAction* ItemSave = nullptr;
    QAction* ItemSaveAs = nullptr;
    QAction* ItemSaveAll = nullptr;
    QAction* ItemMoveFile = nullptr;
    QAction* InsertItem = nullptr;
    QMenu* MenuExport = nullptr;
    QAction* ItemExportMac = nullptr;
    QAction* ItemExportUNIX = nullptr;
    QAction* ItemClose = nullptr;
    QAction* ItemCloseAll = nullptr;
    QAction* ItemExit = nullptr;

    QMenu* MenuEdit = nullptr;
    QAction* ItemUndo = nullptr;
    QAction* ItemRedo = nullptr;
    QAction* ItemCut = nullptr;
    QAction* ItemCopy = nullptr;
    QAction* ItemPaste = nullptr;
    QAction* ItemDelete = nullptr;
    QAction* ItemSelectAll = nullptr;
    QAction* ItemFindReplace = nullptr;
    QAction* ItemFindNext = nullptr;
    QAction* ItemGoTo = nullptr;
    QMenu* MenuDateTime = nullptr;
    QAction* ItemDateTime = nullptr;
    QAction* ItemShortDate = nullptr;
    QAction* ItemLongDate = nullptr;
    QAction* ItemShortTime = nullptr;
    QAction* ItemLongTime = nullptr;

    QMenu* MenuPrint = nullptr;
    QAction* ItemPrint = nullptr;
    QAction* ItemPrintSelection = nullptr;
    QAction* ItemPrintSetup = nullptr;

    QMenu* MenuBlock = nullptr;
    QAction* ItemWrite = nullptr;
    QAction* ItemAppend = nullptr;

    QMenu* MenuConvert = nullptr;
    QAction* ItemToANSI = nullptr;
    QAction* ItemToOEM = nullptr;
    QAction* ItemTabsToSpaces = nullptr;
    QAction* ItemSpacesToTabs = nullptr;
    QAction* ItemToUpper = nullptr;
    QAction* ItemToLower = nullptr;
    QAction* ItemToTitle = nullptr;

    QMenu* MenuOptions = nullptr;
    QMenu* MenuFont = nullptr;
    QAction* ItemFontFixed = nullptr;
    QAction* ItemFontVar = nullptr;
    QAction* ItemFontBigger = nullptr;
    QAction* ItemSmallerFont = nullptr;
    QAction* ItemStayOnTop = nullptr;
    QAction* ItemAutoIndent = nullptr;
    QAction* ItemWordWrap = nullptr;
    QAction* ItemPrefs = nullptr;
    QAction* ItemFilters = nullptr;
    QAction* ItemUtf8 = nullptr; // the active text is read as UTF-8
    QAction* ItemLineNumbers = nullptr;

    QMenu* MenuView = nullptr;
    QAction* ItemNext = nullptr;
    QAction* ItemPrev = nullptr;
    QAction* ItemShowMainBar = nullptr;

    QMenu* MenuHelp = nullptr;
    QAction* ItemReadMe = nullptr;
    QAction* ItemAbout = nullptr;

    // The edit control's context menu.
    QMenu* PopupMenu = nullptr;
    QAction* PopupItemUndo = nullptr;
    QAction* PopupItemRedo = nullptr;
    QAction* PopupItemCut = nullptr;
    QAction* PopupItemCopy = nullptr;
    QAction* PopupItemPaste = nullptr;
    QAction* PopupItemDelete = nullptr;
    QAction* PopupItemSelectAll = nullptr;
    QAction* PopupItemInsertFile = nullptr;
    QAction* PopupItemWriteBlock = nullptr;
    QAction* PopupItemAppendBlock = nullptr;
    QAction* PopupItemSave = nullptr;
    QAction* PopupItemSaveAs = nullptr; // captioned "&Close": it closes the text

    // Opened below the toolbar's date and font buttons and by a right press on its Open button.
    QMenu* PopupDate = nullptr;
    QAction* PopupItemDateTime = nullptr;
    QAction* PopupItemShortDate = nullptr;
    QAction* PopupItemLongDate = nullptr;
    QAction* PopupItemShortTime = nullptr;
    QAction* PopupItemLongTime = nullptr;
    QMenu* PopupFont = nullptr;
    QAction* PopupItemFontFixed = nullptr;
    QAction* PopupItemFontVar = nullptr;
    QAction* PopupItemFontBigger = nullptr;
    QAction* PopupItemFontSmaller = nullptr;
    QMenu* PopupReopen = nullptr;
};

// Fills the menu bar and creates the popups (parented to owner) with every item's caption,
// keys and hint. The shortcuts of Save As and Save All are left for start-up to give. Besides
// the key it shows, an item may answer the keys Linux programs share: Redo Ctrl+Shift+Z, Exit
// Ctrl+Q, Next File Ctrl+Tab and Ctrl+PgDown, Previous File Ctrl+Shift+Tab and Ctrl+PgUp. Each
// popup item runs a main-menu item and shows its key.
void BuildMainMenu(QMenuBar& bar, QWidget& owner, TMainMenu& menu);

// A hint "tooltip|status text" split onto an action; a hint without "|" serves as both.
void SetActionHint(QAction& action, const QString& hint);
