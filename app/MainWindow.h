// TQuillet16Form: the main window. It owns the parts and routes their events.
#pragma once

#include "app/CommandLine.h"
#include "app/MainMenu.h"
#include "app/Settings.h"
#include "dialogs/NamedStrings.h"
#include "platform/CommandState.h"
#include "platform/FileDialogs.h"
#include "platform/InstanceChannel.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QDate;
class QLabel;
class QSessionManager;
class TDocumentSet;
class TFileCommands;
class TFindCommands;
class TDialogCommands;
class TBlockCommands;
class TConversionCommands;
class TEditingCommands;
class TLoadProgress;
class TPrintCommands;
class TTextPrinter;
class TMainBar;
class TMainStatusBar;
class TMessenger;
class TPlusMemo;
class TQuillet16PrefsForm;
class TRecoveryKeeper;
class TReopenMenu;
class TVkTabControl;

// The named-string key of the main window's greeting on that date, or the empty text.
QString DateGreetingKey(const QDate& date);

// The answer to a drag of files from another program: a copy, else a link; never a move, after
// which the source could delete what it dragged. None when neither is offered.
std::optional<Qt::DropAction> FileDropAction(Qt::DropActions possible);

// The colours of the active tab while its text has unsaved changes.
constexpr TColor ModifiedTabColor = 12632319;       // red 255, green 192, blue 192
constexpr TColor ModifiedTabActiveColor = 14737663; // red 255, green 224, blue 224

class TQuillet16Form : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs the start-up sequence (FormCreate) with the parameter list.
    explicit TQuillet16Form(TParamList& paramList, QWidget* parent = nullptr);
    ~TQuillet16Form() override;

    // False when the start-up could not make even an untitled text; the reason has been shown.
    bool HasTexts() const;
    // A later start handed its names over: they open as a drop would open them (no names: a new
    // Untitled text), and the window comes to the front with that start's activation token.
    void TakeHandOver(const THandOver& handOver);
    // True while nothing holds the editor in a dialog or a long command, so names may open.
    bool ReadyForHandOver() const;
    // SIGTERM, SIGHUP or SIGINT: the session ends without questions and waits for nobody. Every
    // modified text is kept for the next start, the documents and their temporary files go, the
    // settings are written and the message loop ends; what fails is told on stderr. The status
    // is 0 when every modified text was kept, 1 when one could not be.
    void EndSessionBySignal();
    // True once EndSessionBySignal ran: a message loop started afterwards would wait in vain.
    bool SessionEnded() const { return EndedBySignal; }
    int SessionEndStatus() const { return EndStatus; }
    // At the end by a signal, once the texts are kept and before the settings are written, with
    // the status the session ends with.
    std::function<void(int exitStatus)> OnTextsKept;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Tests reach the parts and the handlers below through it, and nothing else does.
    friend class TMainWindowProbe;

    void CreateParts();
    void ConnectCommands();
    // Runs a command inside the standard error report whenever the action fires, then the
    // status handlers.
    void Connect(QAction* action, std::function<void()> command);
    void FormCreate();
    void FormDestroy();
    // Opens the named files, or places their tabs and returns them when they are to load after
    // the window is shown.
    std::vector<std::string> ProcessCommandLine();
    void OpenDroppedFiles(const std::vector<std::string>& names);
    void SaveSettings();
    // The session manager asks whether the session may end.
    void EndSession(QSessionManager& manager);
    void LoadAndApplySettings();
    void ApplySettings();
    void ApplicationStateChanged(Qt::ApplicationState state);
    void SetStayOnTop(bool onTop);
    void TextEntered();
    void ShowFontChecks();
    void UpdateModifiedState(bool modified);
    void ShowLineEnds();
    void UpdateSelectionCommands(bool hasSelection);
    void PreparePopupMenu();
    void ConnectFileCommands();
    void ConnectTextCommands();
    void ShareFilter();
    void TextNamed();
    void CheckFileOnDisk();

    // Status handlers of the edit control.
    void PlusMemoChange();
    void PlusMemoSelectionChange();
    // Both status handlers: run after every command.
    void RefreshStatus();
    void LabelInsertClick();
    // View options.
    void ItemWordWrapClick();
    void ItemAutoIndentClick();
    void ItemShowMainBarClick();
    void ItemStayOnTopClick();
    void ItemPrefsClick();
    void ItemUtf8Click();
    void ItemLineNumbersClick();

    // Parts.
    TSomeStrings SomeStrings{MainWindowStrings()};
    TMainMenu Menu;
    TMainBar* MainBar = nullptr;
    TVkTabControl* Tabs = nullptr;
    TPlusMemo* PlusMemo = nullptr;
    TMainStatusBar* StatusBar = nullptr;
    TReopenMenu* Reopen = nullptr;
    TMessenger* MsgError = nullptr;
    TMessenger* MsgSave = nullptr;
    TMessenger* MsgGoTo = nullptr;
    TMessenger* MsgTabSpc = nullptr;
    TMessenger* MsgBusy = nullptr;
    TMessenger* MsgOverwrite = nullptr;
    TMessenger* MsgRefresh = nullptr;
    TMessenger* MsgRecover = nullptr;
    TFileDialog OpenDialog;
    TFileDialog SaveDialog;
    TFileDialog MoveDialog;
    TFileDialog OpenBlockDialog;
    TFileDialog SaveBlockDialog;
    TFileDialog AppendBlockDialog;
    TFileDialog ExportMacDialog;
    TFileDialog ExportUNIXDialog;
    TQuillet16PrefsForm* Preferences = nullptr; // made on first use
    TTextPrinter* TextPrinter = nullptr;

    // Window state.
    TSettings Settings;
    TCommandState CommandState; // shared with the command classes
    QString MainHint;           // status text of the window itself

    TParamList& ParamList;
    std::unique_ptr<TRecoveryKeeper> Keeper; // outlives the documents, which report their end
    std::unique_ptr<TDocumentSet> DocumentSet;
    std::unique_ptr<TFileCommands> Files;
    std::unique_ptr<TFindCommands> Find;
    std::unique_ptr<TPrintCommands> Print;
    std::unique_ptr<TBlockCommands> Blocks;
    std::unique_ptr<TConversionCommands> Conversions;
    std::unique_ptr<TEditingCommands> Editing;
    std::unique_ptr<TDialogCommands> Dialogs;
    std::unique_ptr<TLoadProgress> Loads;
    bool Destroyed = false;
    bool EndedBySignal = false;
    int EndStatus = 0;
    bool CheckingFile = false;
    bool LoadingNamedFiles = false; // from the start until the large named files have loaded
};
