// The main window's menu and toolbar wiring: each item runs its subsystem's command inside the
// standard error report.
#include "app/MainWindow.h"

#include "app/MainBar.h"
#include "app/MainStatusBar.h"
#include "dialogs/DialogCommands.h"
#include "documents/DocumentSet.h"
#include "documents/FileCommands.h"
#include "documents/RecoveryKeeper.h"
#include "documents/ReopenMenu.h"
#include "find/FindCommands.h"
#include "messenger/Messenger.h"
#include "platform/ErrorReport.h"
#include "platform/Paths.h"
#include "platform/PlusMemo.h"
#include "printing/PrintCommands.h"
#include "tabstrip/TabControl.h"
#include "textcommands/BlockCommands.h"
#include "textcommands/ConversionCommands.h"
#include "textcommands/EditingCommands.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

// Afterwards the status bar shows the state the command left, whatever steps the command took
// and whether it failed: a text closed after the switch, or a view option that reflows the
// text, would otherwise leave it stale.
void TQuillet16Form::Connect(QAction* action, std::function<void()> command) {
    // Passing this as the context object ties the connection to both ends: Qt drops it when either
    // the action or the window is destroyed, so the lambda is not called for a dead window. The
    // command is moved into the lambda, which owns it from then on.
    QObject::connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
        ErrorReport::Run(command);
        RefreshStatus();
    });
}

// Blocks, Conversions, Editing and Dialogs must exist by now, because they are dereferenced here.
// Find is reached only when a clipboard request arrives.
void TQuillet16Form::ConnectTextCommands() {
    const auto statusChanged = [this] { RefreshStatus(); };
    Blocks->OnStatusChange = statusChanged;
    Conversions->OnStatusChange = statusChanged;
    Editing->OnStatusChange = statusChanged;
    Editing->OnFontChanged = [this] { ShowFontChecks(); };
    // The Edit menu's clipboard items work on a focused find box in the box's escape notation.
    Editing->OnFocusedElsewhere = [this](TEditRequest request) {
        // The form is asked for at each request and not kept, as there may be none. False then
        // says that no find box dealt with the request.
        TFindForm* form = Find->Form();
        if (!form)
            return false;
        switch (request) {
        case TEditRequest::Cut:
            return form->FocusedBoxClipboard(TBoxClipboard::Cut);
        case TEditRequest::Copy:
            return form->FocusedBoxClipboard(TBoxClipboard::Copy);
        case TEditRequest::Paste:
            return form->FocusedBoxClipboard(TBoxClipboard::Paste);
        // Requests other than these three are answered with false even while a find box has the
        // focus.
        default:
            return false;
        }
    };
    Editing->OnFontSizeChanged = [this](int fontIndex, int pointSize) {
        // Every index but 1 goes to slot 0, so an odd index cannot reach past the two fonts. Index
        // 1 with size 12 sets Fonts[1].Size to 12; the settings are not written to disk here.
        Settings.Fonts[fontIndex == 1 ? 1 : 0].Size = static_cast<std::int16_t>(pointSize);
    };
    // The lambdas below capture these references, which bind to the objects and not to the local
    // names, so they still hold after this function returns. They do not follow the unique_ptr:
    // giving Blocks, Conversions or Editing a new object later would leave the menu items calling
    // the destroyed one.
    TBlockCommands& blocks = *Blocks;
    TConversionCommands& conversions = *Conversions;
    TEditingCommands& editing = *Editing;
    const std::pair<QAction*, std::function<void()>> commands[] = {
        {Menu.InsertItem, [&blocks] { blocks.ItemInsertClick(); }},
        {Menu.ItemWrite, [&blocks] { blocks.ItemWriteClick(); }},
        {Menu.ItemAppend, [&blocks] { blocks.ItemAppendClick(); }},
        {Menu.ItemExportMac, [&blocks] { blocks.ItemExportMacClick(); }},
        {Menu.ItemExportUNIX, [&blocks] { blocks.ItemExportUNIXClick(); }},
        {Menu.ItemToANSI, [&conversions] { conversions.ItemToANSIClick(); }},
        {Menu.ItemToOEM, [&conversions] { conversions.ItemToOEMClick(); }},
        {Menu.ItemTabsToSpaces, [&conversions] { conversions.ItemTabsToSpacesClick(); }},
        {Menu.ItemSpacesToTabs, [&conversions] { conversions.ItemSpacesToTabsClick(); }},
        {Menu.ItemToUpper, [&conversions] { conversions.ItemToUpperClick(); }},
        {Menu.ItemToLower, [&conversions] { conversions.ItemToLowerClick(); }},
        {Menu.ItemToTitle, [&conversions] { conversions.ItemToTitleClick(); }},
        {Menu.ItemUndo, [&editing] { editing.ItemUndoClick(); }},
        {Menu.ItemRedo, [&editing] { editing.ItemRedoClick(); }},
        {Menu.ItemCut, [&editing] { editing.ItemCutClick(); }},
        {Menu.ItemCopy, [&editing] { editing.ItemCopyClick(); }},
        {Menu.ItemPaste, [&editing] { editing.ItemPasteClick(); }},
        {Menu.ItemDelete, [&editing] { editing.ItemDeleteClick(); }},
        {Menu.ItemSelectAll, [&editing] { editing.ItemSelectAllClick(); }},
        {Menu.ItemGoTo, [&editing] { editing.ItemGoToClick(); }},
        {Menu.ItemDateTime, [&editing] { editing.ItemDateTimeClick(); }},
        {Menu.ItemShortDate, [&editing] { editing.ItemShortDateClick(); }},
        {Menu.ItemLongDate, [&editing] { editing.ItemLongDateClick(); }},
        {Menu.ItemShortTime, [&editing] { editing.ItemShortTimeClick(); }},
        {Menu.ItemLongTime, [&editing] { editing.ItemLongTimeClick(); }},
        {Menu.ItemFontFixed, [&editing] { editing.ItemFontClick(tfFixedWidth); }},
        {Menu.ItemFontVar, [&editing] { editing.ItemFontClick(tfVariableWidth); }},
        {Menu.ItemFontBigger, [&editing] { editing.ItemFontBiggerClick(); }},
        {Menu.ItemSmallerFont, [&editing] { editing.ItemFontSmallerClick(); }}};
    // Connect takes the command by value, so each connection has its own copy and the table may go
    // out of scope.
    for (const auto& [action, command] : commands)
        Connect(action, command);

    // The filter list of every file dialog is the one the filter editor changed.
    Dialogs->OnFilterChanged = [this] {
        // ShareFilter reads CommandState.Filter, so the new list must be there before this
        // callback fires. The dialogs are served first, so they have the list even if writing the
        // settings fails.
        ShareFilter();
        SaveSettings();
    };
    TDialogCommands& dialogs = *Dialogs;
    Connect(Menu.ItemFilters, [&dialogs] { dialogs.ItemFiltersClick(); });
    Connect(Menu.ItemReadMe, [&dialogs] { dialogs.ItemReadMeClick(); });
    Connect(Menu.ItemAbout, [&dialogs] { dialogs.ItemAboutClick(); });
}

// Files and Reopen must both exist before this runs.
void TQuillet16Form::ConnectFileCommands() {
    TFileCommands& files = *Files;
    // Only the change handler runs here. For commands started through Connect, the selection
    // handler follows with the RefreshStatus at their end.
    Files->OnStatusChange = [this] { PlusMemoChange(); };
    Files->OnTextNamed = [this] { TextNamed(); };
    Reopen->OnReopen = [this, &files](TReopenMenu* sender, const std::string& fileName) {
        // The reopen list reports through a callback with arguments and not through an action, so
        // this does by hand what Connect does: the error report around the command, then the
        // refresh.
        ErrorReport::Run([&] { files.ReopenReopen(sender, fileName); });
        RefreshStatus();
    };
    Connect(Menu.ItemOpen, [&files] { files.ItemOpenClick(); });
    Connect(Menu.ItemSave, [&files] { files.ItemSaveClick(); });
    Connect(Menu.ItemSaveAs, [&files] { files.ItemSaveAsClick(); });
    Connect(Menu.ItemSaveAll, [&files] { files.ItemSaveAllClick(); });
    Connect(Menu.ItemMoveFile, [&files] { files.ItemMoveFileClick(); });
    Connect(Menu.ItemRefresh, [&files] { files.ItemRefreshClick(); });
    Connect(Menu.ItemClose, [&files] { files.ItemCloseClick(); });
    Connect(Menu.ItemCloseAll, [&files] { files.ItemCloseAllClick(); });
}

// Every file dialog offers the one filter list of the settings.
void TQuillet16Form::ShareFilter() {
    // A file dialog added to the window must be added to this list too, or it will not get the
    // shared filter.
    for (TFileDialog* dialog :
         {&OpenDialog, &SaveDialog, &MoveDialog, &OpenBlockDialog, &SaveBlockDialog,
          &AppendBlockDialog, &ExportMacDialog, &ExportUNIXDialog})
        dialog->Filter = CommandState.Filter;
}

// Reached through Files->OnTextNamed. It only turns the two items on and never turns them off.
void TQuillet16Form::TextNamed() {
    Menu.ItemMoveFile->setEnabled(true);
    Menu.ItemRefresh->setEnabled(true);
}

// Every part used here must have been made, since the pointers are dereferenced at once. Run it a
// single time: a second run would merely overwrite the callbacks, but it would add a second
// connection to each action, and each menu click would then run its command twice.
void TQuillet16Form::ConnectCommands() {
    DocumentSet->OnError = [this](const QString& message) { MsgError->ExecuteMsg(message); };
    // LastDir sits in the CommandState that the command classes share, so the folder of the file
    // opened last is known to them as well.
    DocumentSet->OnFileOpened = [this](const std::string& fileName) {
        Reopen->Add(fileName);
        CommandState.LastDir = ExtractFilePath(fileName);
    };
    DocumentSet->OnTextEntered = [this] { TextEntered(); };
    // Documents may report their end while DocumentSet itself is being destroyed. Keeper is
    // declared before it, and members are destroyed in reverse order, so Keeper is still there to
    // be told. Swapping the two declarations would break this.
    DocumentSet->OnDocumentFreed = [this](const TQuilletText& document) {
        Keeper->DocumentFreed(document);
    };
    Keeper->OnProblem = [this](const QString& message) { MsgError->ExecuteMsg(message); };
    // The colours go to the tab that is handed over, which need not be the active one, so both its
    // resting and its active colour are set.
    Keeper->OnTextRecovered = [](TVkTab& tab) {
        tab.Colors()->SetColor(ModifiedTabColor);
        tab.Colors()->SetColorActive(ModifiedTabActiveColor);
    };
    PlusMemo->OnChange = [this] {
        // The keeper hears of the change before the window updates its display, so a failure there
        // cannot keep the change from it.
        Keeper->TextChanged();
        PlusMemoChange();
    };
    PlusMemo->OnSelMove = [this] { PlusMemoSelectionChange(); };
    PlusMemo->OnCharactersLost = [this] {
        StatusBar->ShowHint(SomeStrings.Lookup(QStringLiteral("NotInCharset")));
    };
    // Qt emits this signal only while the memo's context menu policy is Qt::CustomContextMenu. The
    // point is in the memo's own coordinates, while popup() wants screen coordinates.
    QObject::connect(PlusMemo, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& point) {
                         PreparePopupMenu();
                         Menu.PopupMenu->popup(PlusMemo->mapToGlobal(point));
                     });
    StatusBar->OnInsertClick = [this] { LabelInsertClick(); };
    ConnectFileCommands();
    Find->OnStatusChange = [this] { RefreshStatus(); };
    TFindCommands& find = *Find;
    Connect(Menu.ItemFindReplace, [&find] { find.ItemFindReplaceClick(); });
    Connect(Menu.ItemFindNext, [&find] { find.ItemFindNextClick(); });
    TPrintCommands& print = *Print;
    Connect(Menu.ItemPrint, [&print] { print.ItemPrintClick(); });
    Connect(Menu.ItemPrintSelection, [&print] { print.ItemPrintSelectionClick(); });
    Connect(Menu.ItemPrintSetup, [&print] { print.ItemPrintSetupClick(); });

    TDocumentSet& documents = *DocumentSet;
    Connect(Menu.ItemNew, [&documents] { documents.ItemNewClick(); });
    Connect(Menu.ItemNext, [&documents] { documents.ItemNextClick(); });
    Connect(Menu.ItemPrev, [&documents] { documents.ItemPrevClick(); });
    // close() goes through closeEvent, so Exit takes the same path as the window's close button.
    // RefreshStatus still follows once close() returns.
    Connect(Menu.ItemExit, [this] { close(); });
    Connect(Menu.ItemWordWrap, [this] { ItemWordWrapClick(); });
    Connect(Menu.ItemAutoIndent, [this] { ItemAutoIndentClick(); });
    Connect(Menu.ItemShowMainBar, [this] { ItemShowMainBarClick(); });
    Connect(Menu.ItemStayOnTop, [this] { ItemStayOnTopClick(); });
    Connect(Menu.ItemPrefs, [this] { ItemPrefsClick(); });
    Connect(Menu.ItemUtf8, [this] { ItemUtf8Click(); });
    Connect(Menu.ItemLineNumbers, [this] { ItemLineNumbersClick(); });
    // Ctrl with the wheel steps the font as the Bigger Font and Smaller Font commands do.
    PlusMemo->OnCtrlWheel = [this](int steps) {
        // The sign picks the command and the size tells how often it runs: -3 triggers Smaller
        // Font three times, and 0 triggers nothing. Each trigger passes through Connect, with its
        // own error report and refresh.
        QAction* command = steps > 0 ? Menu.ItemFontBigger : Menu.ItemSmallerFont;
        for (int step = 0; step < std::abs(steps); ++step)
            command->trigger();
    };

    ConnectTextCommands();

    // Toolbar buttons run the main menu's items.
    const std::pair<QToolButton*, QAction*> buttons[] = {
        {MainBar->BtnNew, Menu.ItemNew},          {MainBar->BtnClose, Menu.ItemClose},
        {MainBar->BtnOpen, Menu.ItemOpen},        {MainBar->BtnSave, Menu.ItemSave},
        {MainBar->BtnSaveAll, Menu.ItemSaveAll},  {MainBar->BtnUndo, Menu.ItemUndo},
        {MainBar->BtnCut, Menu.ItemCut},          {MainBar->BtnCopy, Menu.ItemCopy},
        {MainBar->BtnPaste, Menu.ItemPaste},      {MainBar->BtnFindReplace, Menu.ItemFindReplace},
        {MainBar->BtnGoTo, Menu.ItemGoTo},        {MainBar->BtnAutoIndent, Menu.ItemAutoIndent},
        {MainBar->BtnWordWrap, Menu.ItemWordWrap}};
    // trigger() acts like a click on the menu item: it flips the mark of a checkable item before
    // the command runs, and does nothing while the item is disabled. The command therefore needs
    // no second connection for the button.
    for (const auto& [button, item] : buttons)
        QObject::connect(button, &QToolButton::clicked, item, [item] { item->trigger(); });
    QObject::connect(MainBar->BtnDateTime, &QToolButton::clicked, this,
                     [this] { Menu.PopupDate->popup(MainBar->BelowLeft(MainBar->BtnDateTime)); });
    QObject::connect(MainBar->BtnCurrentFont, &QToolButton::clicked, this, [this] {
        // The check marks are set before the menu opens, so that it shows the current font.
        ShowFontChecks();
        Menu.PopupFont->popup(MainBar->BelowLeft(MainBar->BtnCurrentFont));
    });
    // The point goes to popup() unchanged, so the toolbar must deliver it in screen coordinates.
    MainBar->OnOpenRightPress = [this](QPoint point) { Menu.PopupReopen->popup(point); };
}
