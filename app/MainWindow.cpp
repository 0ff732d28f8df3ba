// The main window: its parts, the start-up sequence, the status handlers and the view options.
#include "app/MainWindow.h"

#include "app/LoadProgress.h"
#include "app/MainBar.h"
#include "app/MainStatusBar.h"
#include "app/PreferencesDialog.h"
#include "dialogs/DialogCommands.h"
#include "documents/DocumentSet.h"
#include "documents/FileCommands.h"
#include "documents/InterruptedSaves.h"
#include "documents/RecoveryKeeper.h"
#include "documents/ReopenMenu.h"
#include "find/FindCommands.h"
#include "messenger/StandardMessengers.h"
#include "platform/AltDigit.h"
#include "platform/CommandState.h"
#include "platform/ConfigFolder.h"
#include "platform/ErrorReport.h"
#include "platform/FileLock.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/PlusMemo.h"
#include "platform/Readings.h"
#include "platform/WindowActivation.h"
#include "printing/PrintCommands.h"
#include "printing/PrintTypes.h"
#include "printing/TextPrinter.h"
#include "tabstrip/TabControl.h"
#include "textcommands/BlockCommands.h"
#include "textcommands/ConversionCommands.h"
#include "textcommands/EditingCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSessionManager>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>

namespace {

constexpr TColor TabColor = 12648384;         // red 192, green 255, blue 192
constexpr TColor TabActiveColor = 14745568;   // red 224, green 255, blue 224
constexpr TColor TabHotColor = 16777152;      // red 192, green 255, blue 255
constexpr TColor StripBackColor = 0x00808080; // gray, darker than the light tabs
// How long a save waits for another editor writing the same settings file.
constexpr std::chrono::milliseconds SettingsLockTimeout{1500};

} // namespace

QString DateGreetingKey(const QDate& date) {
    if (date.month() == 1 && date.day() == 1)
        return QStringLiteral("EggNewYear");
    if (date.month() == 12 && date.day() == 25)
        return QStringLiteral("EggChristmas");
    return QString();
}

TQuillet16Form::TQuillet16Form(TParamList& paramList, QWidget* parent)
    : QMainWindow(parent), ParamList(paramList) {
    CommandState.Filter = DefaultFilter;
    CreateParts();
    ConnectCommands();
    FormCreate();
}

TQuillet16Form::~TQuillet16Form() {
    FormDestroy();
}

void TQuillet16Form::CreateParts() {
    setWindowTitle(QStringLiteral("Quillet 16bit"));
    setObjectName(QStringLiteral("Quillet16Form"));
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    MainHint = QStringLiteral("Quillet 16bit");

    BuildMainMenu(*menuBar(), *this, Menu);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainBar = new TMainBar(MainHint, body);
    Tabs = new TVkTabControl(body);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->setAccessibleName(QStringLiteral("Open texts"));
    Tabs->SetBackColor(StripBackColor);
    TVkTabColors colors;
    colors.SetColor(TabColor);
    colors.SetColorActive(TabActiveColor);
    colors.SetColorHot(TabHotColor);
    Tabs->SetColors(colors);
    Tabs->SetWindowMenu(Menu.MenuView);
    // Over the empty band: a status line text and no tooltip, rather than the last tab's hint.
    Tabs->SetHintNoTab(QStringLiteral("|One tab for each open text; drop files here to open them"));
    auto* line = new QFrame(body);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    PlusMemo = new TPlusMemo(body);
    PlusMemo->setObjectName(QStringLiteral("PlusMemo"));
    PlusMemo->setAccessibleName(QStringLiteral("Text"));
    PlusMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    PlusMemo->SetMargins(3, 3);
    PlusMemo->SetCaretWidth(3);
    PlusMemo->SetSeparators(" ,.:;");
    StatusBar = new TMainStatusBar(SomeStrings.Lookup(QStringLiteral("Insert")), body);
    layout->addWidget(MainBar);
    layout->addWidget(Tabs);
    layout->addWidget(line);
    layout->addWidget(PlusMemo, 1);
    layout->addWidget(StatusBar);
    setCentralWidget(body);
    resize(477, 348);

    Reopen = new TReopenMenu(this);
    Reopen->SetMenuItem(Menu.MenuReopen);
    Reopen->SetPopupMenu(Menu.PopupReopen);
    Reopen->SetMaxItems(16);
    Reopen->SetSReopenHint(QStringLiteral("Reopen this text"));
    Reopen->SetSClear(QStringLiteral("&Remove All"));
    Reopen->SetSClearHint(QStringLiteral("Remove all items from the reopen menu"));
    Reopen->SetSFreshen(QStringLiteral("Remove &Obsolete"));
    Reopen->SetSFreshenHint(
        QStringLiteral("Remove the files that no longer exist from the reopen menu"));
    Reopen->SetSEmpty(QStringLiteral("Empty"));

    const std::pair<TMessenger**, TMainWindowMessenger> messengers[] = {
        {&MsgError, mwmError},     {&MsgSave, mwmSave},      {&MsgGoTo, mwmGoTo},
        {&MsgTabSpc, mwmTabSize},  {&MsgBusy, mwmBusy},      {&MsgOverwrite, mwmOverwrite},
        {&MsgRefresh, mwmRefresh}, {&MsgRecover, mwmRecover}};
    for (const auto& [messenger, role] : messengers) {
        *messenger = new TMessenger(this);
        ConfigureMainWindowMessenger(**messenger, role);
    }

    const std::pair<TFileDialog*, TMainWindowFileDialog> dialogs[] = {
        {&OpenDialog, mwfOpen},           {&SaveDialog, mwfSave},
        {&MoveDialog, mwfMove},           {&OpenBlockDialog, mwfOpenBlock},
        {&SaveBlockDialog, mwfSaveBlock}, {&AppendBlockDialog, mwfAppendBlock},
        {&ExportMacDialog, mwfExportMac}, {&ExportUNIXDialog, mwfExportUNIX}};
    for (const auto& [dialog, role] : dialogs)
        ConfigureMainWindowFileDialog(*dialog, role);

    Loads = std::make_unique<TLoadProgress>(*PlusMemo, *MsgBusy, *this, SomeStrings);
    DocumentSet = std::make_unique<TDocumentSet>(*Tabs, *PlusMemo, SomeStrings);
    Keeper = std::make_unique<TRecoveryKeeper>(
        *DocumentSet, *PlusMemo, SomeStrings,
        RecoveryFolderOf(ChooseConfigFolder(CurrentConfigSources())));
    Files = std::make_unique<TFileCommands>(
        TFileCommandParts{*DocumentSet, *PlusMemo, *Tabs, SomeStrings, *Reopen, *MsgError, *MsgSave,
                          *MsgOverwrite, *MsgRefresh, OpenDialog, SaveDialog, MoveDialog},
        CommandState);
    Find = std::make_unique<TFindCommands>(TFindCommandParts{*DocumentSet, *PlusMemo, *Tabs, this});
    Blocks = std::make_unique<TBlockCommands>(
        TBlockCommandParts{*PlusMemo, SomeStrings, *MsgOverwrite, OpenBlockDialog, SaveBlockDialog,
                           AppendBlockDialog, ExportMacDialog, ExportUNIXDialog},
        CommandState);
    Conversions = std::make_unique<TConversionCommands>(
        TConversionCommandParts{*PlusMemo, *DocumentSet, SomeStrings, *MsgError, *MsgTabSpc,
                                *MsgBusy},
        CommandState);
    Editing = std::make_unique<TEditingCommands>(
        TEditingCommandParts{*DocumentSet, *PlusMemo, SomeStrings, *MsgError, *MsgGoTo},
        CommandState);
    Dialogs = std::make_unique<TDialogCommands>(TDialogCommandParts{this}, CommandState);
    TextPrinter = new TTextPrinter(this);
    Print = std::make_unique<TPrintCommands>(
        TPrintCommandParts{*DocumentSet, *PlusMemo, *Tabs, SomeStrings, *TextPrinter},
        CommandState);
    Print->DialogParent = this;
    TextPrinter->OnFileWritten = [this](TTextPrinter*, const std::string& fileName) {
        // The home folder as "~", so that the name fits the status line of a small window.
        QString shown = DisplayFileName(fileName);
        const QString home = QDir::homePath() + u'/';
        if (shown.startsWith(home))
            shown.replace(0, home.size() - 1, QStringLiteral("~"));
        StatusBar->ShowHint(
            SomeStrings.Lookup(QStringLiteral("PrintedTo")).replace(QStringLiteral("%s"), shown));
    };
}

// The start-up sequence.
void TQuillet16Form::FormCreate() {
    const QString greeting = DateGreetingKey(QDate::currentDate());
    if (!greeting.isEmpty())
        MainHint = SomeStrings.Lookup(greeting);
    setStatusTip(MainHint);
    Menu.MenuPrint->setEnabled(Print->PrinterAvailable());
    if (CommandState.Initialised)
        return;
    LoadAndApplySettings();
    Menu.ItemSaveAs->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
    Menu.ItemSaveAll->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_A));
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                     [this](Qt::ApplicationState state) { ApplicationStateChanged(state); });
    // The end of the session: the close query may refuse it; the settings are saved either way.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, this,
                     [this](QSessionManager& manager) { EndSession(manager); });
    CommandState.TopMostAllowed = true;
    setAcceptDrops(true);
    std::vector<std::string> namesAfterTheWindow;
    if (!ParamList.empty())
        namesAfterTheWindow = ProcessCommandLine();
    // Tabs placed for large named files become active as their texts load, after the window.
    const bool tabsPlaced = !namesAfterTheWindow.empty() && Tabs->Count() > 0;
    ErrorReport::Run([this] {
        if (Tabs->Count() == 0)
            DocumentSet->NewUntitledText();
    });
    if (!tabsPlaced)
        ErrorReport::Run([this] { Tabs->ChangeTab(0); });
    CommandState.Initialised = true;
    PlusMemo->FocusText();
    // The copies start, and texts of ended sessions are offered, once the window is up: a
    // message or the question then shows above it. Large named files load before that, once
    // the window has been drawn with their tabs.
    const auto startCopies = [this] {
        ErrorReport::Run([this] {
            Keeper->Open();
            Keeper->OfferLeftTexts(*MsgRecover);
        });
        ErrorReport::Run([this] {
            OfferInterruptedSaves(*DocumentSet, SomeStrings, *MsgRecover, Keeper->OnProblem,
                                  Keeper->OnTextRecovered);
            Keeper->Refresh();
        });
    };
    if (namesAfterTheWindow.empty()) {
        QTimer::singleShot(0, this, startCopies);
        return;
    }
    LoadingNamedFiles = true;
    QTimer::singleShot(0, this, [this, names = std::move(namesAfterTheWindow), startCopies] {
        WaitUntilExposed(*this, std::chrono::milliseconds(250));
        ErrorReport::Run([this, &names] {
            DocumentSet->OpenInPlaceOfEmptyText(names);
            Tabs->ChangeTab(0);
        });
        LoadingNamedFiles = false;
        PlusMemo->FocusText();
        startCopies();
    });
}

void TQuillet16Form::LoadAndApplySettings() {
    TWindowState state;
    state.Filter = CommandState.Filter;
    ErrorReport::Run([&] {
        const TIniFile ini(ConfigFilePath(TConfigFile::Settings));
        LoadSettings(ini, Settings, state);
        Reopen->LoadFromIni(ini, "Reopen");
    });
    CommandState.LastDir = state.LastDir;
    CommandState.LastFilter = state.LastFilter;
    CommandState.Filter = state.Filter;
    ShareFilter();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const TWindowPlacement placement =
        PlaceWindow(state, screen ? screen->geometry().size() : QSize(1024, 768));
    // A window to be maximized keeps the designed bounds for when it is restored.
    const TWindowState designed;
    setGeometry(placement.Bounds.value_or(
        QRect(designed.FormLeft, designed.FormTop, designed.FormRight, designed.FormBottom)));
    if (placement.Maximize)
        setWindowState(windowState() | Qt::WindowMaximized);
    ApplySettings();
    PlusMemo->SetTabStops(Settings.TabSize);
    Menu.ItemStayOnTop->setChecked(Settings.StayOnTop);
    Menu.ItemAutoIndent->setChecked(Settings.AutoIndent);
    ItemAutoIndentClick();
    Menu.ItemWordWrap->setChecked(Settings.WordWrap);
    MainBar->BtnWordWrap->setChecked(Settings.WordWrap);
    PlusMemo->SetWordWrap(Settings.WordWrap);
    Menu.ItemShowMainBar->setChecked(Settings.ShowMainBar);
    MainBar->setVisible(Settings.ShowMainBar);
    Menu.ItemLineNumbers->setChecked(Settings.LineNumbers);
    ItemLineNumbersClick();
}

// Colours of the edit control and what the documents take from the settings; also run after
// the preferences change (a new tab size reaches the edit control with the next text entered).
void TQuillet16Form::ApplySettings() {
    PlusMemo->SetColor(ToQColor(Settings.ColorBackGround));
    PlusMemo->SetFontColor(ToQColor(Settings.ColorText));
    TDocumentSettings& documentSettings = DocumentSet->Settings;
    documentSettings.Fonts[0] = FontFromRecord(Settings.Fonts[0]);
    documentSettings.Fonts[1] = FontFromRecord(Settings.Fonts[1]);
    documentSettings.TabSize = Settings.TabSize;
    documentSettings.DefaultFont = Settings.DefaultFont == 1 ? 1 : 0;
    documentSettings.ClosingUnsaved = Settings.ClosingUnsaved;
    documentSettings.SaveBackup = Settings.SaveBackup;
    documentSettings.KeepLineEnds = Settings.KeepLineEnds;
    TPrintSettings& printSettings = Print->Settings;
    printSettings.PrinterFonts[0] = FontFromRecord(Settings.PrinterFonts[0]);
    printSettings.PrinterFonts[1] = FontFromRecord(Settings.PrinterFonts[1]);
    printSettings.LineSpacing = LineSpacingFromIndex(Settings.LineSpacing);
    printSettings.Header = Settings.Header;
    printSettings.Footer = Settings.Footer;
    printSettings.HeaderAlign = TextAlignmentFromIndex(Settings.HeaderAlign);
    printSettings.FooterAlign = TextAlignmentFromIndex(Settings.FooterAlign);
    Print->ApplySettings();
}

void TQuillet16Form::SaveSettings() {
    if (!CommandState.Initialised)
        return;
    Settings.AutoIndent = Menu.ItemAutoIndent->isChecked();
    Settings.WordWrap = Menu.ItemWordWrap->isChecked();
    Settings.StayOnTop = Menu.ItemStayOnTop->isChecked();
    Settings.ShowMainBar = Menu.ItemShowMainBar->isChecked();
    Settings.LineNumbers = Menu.ItemLineNumbers->isChecked();
    // A maximized window stores its maximized bounds, as the window has them now.
    const QRect bounds = geometry();
    TWindowState state{static_cast<std::int16_t>(bounds.x()),
                       static_cast<std::int16_t>(bounds.y()),
                       static_cast<std::int16_t>(bounds.width()),
                       static_cast<std::int16_t>(bounds.height()),
                       static_cast<std::uint16_t>(CommandState.LastFilter),
                       isMaximized(),
                       CommandState.LastDir,
                       CommandState.Filter};
    // Another editor may share the settings folder: the file is read again under the lock, so
    // that its unknown lines and the reopen entries the other one added are kept.
    const std::string path = ConfigFilePath(TConfigFile::Settings);
    const TFileLock lock(path, SettingsLockTimeout);
    if (lock.Refused()) {
        // Saved all the same, without the lock; nothing waits for a person at a signal.
        const QString message =
            SomeStrings.Lookup(QStringLiteral("ErrSettingsLock"))
                .replace(QStringLiteral("%s"), DisplayFileName(lock.LockName()));
        if (EndedBySignal)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        else
            MsgError->ExecuteMsg(message);
    }
    TIniFile ini(path);
    Reopen->MergeFromIni(ini, "Reopen");
    StoreSettings(ini, Settings, state);
    Reopen->SaveToIni(ini, "Reopen");
    ini.UpdateFile();
}

std::vector<std::string> TQuillet16Form::ProcessCommandLine() {
    TCommandLineRequest request = ::ProcessCommandLine(ParamList);
    if (request.WordWrapOff) {
        PlusMemo->SetWordWrap(false);
        Menu.ItemWordWrap->setChecked(false);
        MainBar->BtnWordWrap->setChecked(false);
    }
    if (LoadAfterTheWindow(request.Names)) {
        DocumentSet->PlaceFiles(request.Names);
        return std::move(request.Names);
    }
    DocumentSet->OpenFiles(request.Names);
    return {};
}

void TQuillet16Form::FormDestroy() {
    if (Destroyed)
        return;
    Destroyed = true;
    CommandState.TopMostAllowed = false;
    // After a signal the session manager may soon kill what is left: the temporary files are
    // removed by a process of their own rather than waited for.
    Files->FormDestroy(EndedBySignal ? TTempFileRemoval::AfterExit
                                     : TTempFileRemoval::WithEachDocument);
    if (EndedBySignal)
        return; // the settings were written at the signal
    ErrorReport::Run([this] { SaveSettings(); });
    ErrorReport::Run([this] { Find->FormDestroy(); });
}

void TQuillet16Form::EndSession(QSessionManager& manager) {
    bool canClose = false;
    ErrorReport::Run([&] { Files->FormCloseQuery(canClose); });
    if (!canClose)
        manager.cancel();
    ErrorReport::Run([this] { SaveSettings(); });
}

void TQuillet16Form::EndSessionBySignal() {
    if (EndedBySignal)
        return;
    if (Loads->Loading()) {
        // A load lets window messages through: it stops first, and the end comes after it.
        Loads->AbortLoad();
        QTimer::singleShot(0, this, [this] { EndSessionBySignal(); });
        return;
    }
    EndedBySignal = true;
    // Nobody is there to answer a message: what goes wrong is told on stderr.
    Keeper->OnProblem = [](const QString& message) {
        ErrorReport::PrintToStandardError(message.toStdString());
    };
    std::vector<const TQuilletText*> unkept;
    if (!ErrorReport::RunToStandardError([&] { unkept = Keeper->KeepForNextSession(); })) {
        unkept.clear();
        for (const TQuilletText* document : DocumentSet->AllDocuments())
            if (DocumentSet->TextModified(*document))
                unkept.push_back(document);
    }
    QStringList notKept;
    for (const TQuilletText* document : unkept) {
        const QString name = document->FileName.empty()
                                 ? SomeStrings.Lookup(QStringLiteral("Untitled"))
                                 : DisplayFileName(document->FileName);
        notKept.push_back(
            SomeStrings.Lookup(QStringLiteral("ErrNotKept")).replace(QStringLiteral("%s"), name));
        ErrorReport::PrintToStandardError(notKept.back().toStdString());
    }
    // The next start tells it too, beside the texts that were kept.
    ErrorReport::RunToStandardError([&] { Keeper->WriteNote(notKept); });
    EndStatus = unkept.empty() ? 0 : 1;
    if (OnTextsKept)
        OnTextsKept(EndStatus);
    ErrorReport::RunToStandardError([this] { SaveSettings(); });
    ErrorReport::RunToStandardError([this] { Find->FormDestroy(); });
    // Every loop ends, a modal dialog's included; no dialog opened afterwards waits for input.
    // The documents and their temporary files go with the window, once a command whose dialog
    // was open at the signal has run to its end.
    QCoreApplication::exit(EndStatus);
}

void TQuillet16Form::closeEvent(QCloseEvent* event) {
    if (Conversions->Converting() || Loads->Loading() || LoadingNamedFiles) {
        event->ignore(); // the conversion's or the load's own Abort button ends it first
        return;
    }
    bool canClose = false;
    ErrorReport::Run([&] { Files->FormCloseQuery(canClose); });
    if (!canClose) {
        event->ignore();
        return;
    }
    // The window's destruction runs now, while the message loop still runs: once it has ended,
    // a failure to write the settings could no longer be shown.
    FormDestroy();
    event->accept();
}

void TQuillet16Form::TextEntered() {
    const TQuilletText* document = DocumentSet->CurrentDoc();
    if (!document)
        return;
    ShowFontChecks();
    const bool hasFile = !document->FileName.empty();
    Menu.ItemMoveFile->setEnabled(hasFile);
    Menu.ItemRefresh->setEnabled(hasFile);
    // The mouse may rest on the text while its name changes: show the new one at once.
    if (PlusMemo->underMouse())
        StatusBar->ShowHint(PlusMemo->Hint());
    PlusMemoChange();
    PlusMemoSelectionChange();
}

void TQuillet16Form::ShowFontChecks() {
    const TQuilletText* document = DocumentSet->CurrentDoc();
    const int fontIndex = document ? document->FontIndex : -1;
    for (QAction* fixed : {Menu.ItemFontFixed, Menu.PopupItemFontFixed})
        fixed->setChecked(fontIndex == 0);
    for (QAction* variable : {Menu.ItemFontVar, Menu.PopupItemFontVar})
        variable->setChecked(fontIndex == 1);
}

void TQuillet16Form::PlusMemoChange() {
    Keeper->Refresh();
    if (!DocumentSet || !DocumentSet->DisplayReady() || !Tabs->ActiveTab())
        return;
    const TMemoPosition length = PlusMemo->CharCount();
    StatusBar->LabelSize->setText(
        QStringLiteral("%1 - %2").arg(PlusMemo->CharacterCount()).arg(Tabs->Count()));
    ShowLineEnds();
    const bool hasText = length != 0;
    for (QAction* action : {Menu.MenuConvert->menuAction(), Menu.ItemFindReplace, Menu.ItemGoTo,
                            Menu.ItemPrint, Menu.MenuExport->menuAction()})
        action->setEnabled(hasText);
    MainBar->BtnFindReplace->setEnabled(hasText);
    MainBar->BtnGoTo->setEnabled(hasText);
    UpdateModifiedState(DocumentSet->ActiveTextModified());
    Menu.ItemUndo->setEnabled(PlusMemo->CanUndo());
    Menu.ItemRedo->setEnabled(PlusMemo->CanRedo());
    const TCharSet charSet = PlusMemo->CharSet();
    Menu.ItemUtf8->setChecked(charSet.Unicode());
    // The item switches between the two byte readings; a UTF-16 text has its own bytes.
    Menu.ItemUtf8->setEnabled(!charSet.Utf16());
    StatusBar->LabelCharSet->setText(QString::fromLatin1(Readings::StatusName(charSet)));
    StatusBar->Refit();
}

void TQuillet16Form::ShowLineEnds() {
    const TQuilletText* document = DocumentSet->CurrentDoc();
    QString shown;
    if (document && document->FileLineEnds == TLineEndStyle::Lf)
        shown = SomeStrings.Lookup(QStringLiteral("LineEndsLF"));
    else if (document && document->FileLineEnds == TLineEndStyle::Cr)
        shown = SomeStrings.Lookup(QStringLiteral("LineEndsCR"));
    StatusBar->LabelLineEnds->setText(shown);
}

void TQuillet16Form::UpdateModifiedState(bool modified) {
    TVkTabColors* colors = Tabs->ActiveTab()->Colors();
    const bool anyModified = modified || DocumentSet->AnyTextModified();
    if (modified) {
        StatusBar->LabelModified->setText(SomeStrings.Lookup(QStringLiteral("Modified")));
        colors->SetColor(ModifiedTabColor);
        colors->SetColorActive(ModifiedTabActiveColor);
    } else {
        StatusBar->LabelModified->clear();
        colors->SetDefaultColors(true);
    }
    Menu.ItemSave->setEnabled(modified);
    MainBar->BtnSave->setEnabled(modified);
    Menu.ItemSaveAll->setEnabled(anyModified);
    MainBar->BtnSaveAll->setEnabled(anyModified);
}

void TQuillet16Form::PlusMemoSelectionChange() {
    if (!DocumentSet || !DocumentSet->DisplayReady())
        return;
    StatusBar->LabelPlusMemoPos->setText(QStringLiteral("%1: %2")
                                             .arg(PlusMemo->DisplayCaretLine() + 1)
                                             .arg(PlusMemo->DisplayCaretColumn() + 1));
    StatusBar->LabelInsert->setText(SomeStrings.Lookup(
        PlusMemo->InsertMode() ? QStringLiteral("Insert") : QStringLiteral("Overwrite")));
    UpdateSelectionCommands(PlusMemo->SelLength() != 0);
    StatusBar->Refit();
}

void TQuillet16Form::RefreshStatus() {
    PlusMemoChange();
    PlusMemoSelectionChange();
}

void TQuillet16Form::UpdateSelectionCommands(bool hasSelection) {
    for (QAction* action : {Menu.ItemCut, Menu.ItemCopy, Menu.ItemDelete,
                            Menu.MenuBlock->menuAction(), Menu.ItemPrintSelection})
        action->setEnabled(hasSelection);
    MainBar->BtnCut->setEnabled(hasSelection);
    MainBar->BtnCopy->setEnabled(hasSelection);
}

void TQuillet16Form::PreparePopupMenu() {
    const bool hasSelection = PlusMemo->SelLength() != 0;
    Menu.PopupItemUndo->setEnabled(PlusMemo->CanUndo());
    Menu.PopupItemRedo->setEnabled(PlusMemo->CanRedo());
    for (QAction* action : {Menu.PopupItemCut, Menu.PopupItemCopy, Menu.PopupItemDelete,
                            Menu.PopupItemWriteBlock, Menu.PopupItemAppendBlock})
        action->setEnabled(hasSelection);
    Menu.PopupItemPaste->setEnabled(!QApplication::clipboard()->text().isEmpty());
    Menu.PopupItemSave->setEnabled(DocumentSet->CurrentDoc() && DocumentSet->ActiveTextModified());
}

void TQuillet16Form::LabelInsertClick() {
    PlusMemo->SetInsertMode(!PlusMemo->InsertMode());
    StatusBar->LabelInsert->setText(SomeStrings.Lookup(
        PlusMemo->InsertMode() ? QStringLiteral("Insert") : QStringLiteral("Overwrite")));
}

void TQuillet16Form::ItemWordWrapClick() {
    const bool wrap = Menu.ItemWordWrap->isChecked();
    MainBar->BtnWordWrap->setChecked(wrap);
    PlusMemo->SetWordWrap(wrap);
    PlusMemoChange();
}

// The action has already toggled its own check mark when these run from the menu.
void TQuillet16Form::ItemAutoIndentClick() {
    const bool indent = Menu.ItemAutoIndent->isChecked();
    PlusMemo->SetOptions(indent ? (pmoAutoIndent | pmoBackIndent) : 0u);
    MainBar->BtnAutoIndent->setChecked(indent);
}

void TQuillet16Form::ItemShowMainBarClick() {
    MainBar->setVisible(Menu.ItemShowMainBar->isChecked());
}

void TQuillet16Form::ItemPrefsClick() {
    if (!Preferences)
        Preferences = new TQuillet16PrefsForm(this);
    TTopMostPause pause(CommandState);
    Preferences->FormShow(Settings);
    if (Preferences->Execute()) {
        Settings = Preferences->WorkingCopy();
        ApplySettings();
        if (const TQuilletText* document = DocumentSet->CurrentDoc())
            PlusMemo->SetFont(DocumentSet->Settings.Fonts[document->FontIndex == 1 ? 1 : 0]);
        SaveSettings();
    }
}

// The action has already toggled its check mark: it says which reading the text gets now.
void TQuillet16Form::ItemUtf8Click() {
    // A mark stays, so that the file keeps its bytes.
    const TCharSet reading = Menu.ItemUtf8->isChecked() ? TCharSet::Utf8 : TCharSet::Windows1252;
    DocumentSet->SetCurrentCharSet(reading.WithMark(PlusMemo->CharSet().Mark));
    PlusMemoChange();
    PlusMemoSelectionChange();
}

void TQuillet16Form::ItemLineNumbersClick() {
    PlusMemo->SetLineNumbers(Menu.ItemLineNumbers->isChecked());
}

void TQuillet16Form::ItemStayOnTopClick() {
    CommandState.TopMostAllowed = true;
}

void TQuillet16Form::ApplicationStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive)
        SetStayOnTop(false);
    else if (CommandState.TopMostAllowed && Menu.ItemStayOnTop->isChecked())
        SetStayOnTop(true);
}

void TQuillet16Form::SetStayOnTop(bool onTop) {
    // Switch the platform window's flag directly: QWidget::setWindowFlags would hide and
    // re-show the window.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void TQuillet16Form::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        CommandState.TopMostAllowed = true;
        // After the activation is complete, so that a question it asks comes up in front.
        QTimer::singleShot(0, this, [this] { CheckFileOnDisk(); });
    }
    QMainWindow::changeEvent(event);
}

void TQuillet16Form::CheckFileOnDisk() {
    // Not while a dialog of a command, a conversion or a Replace All is running (they let
    // window messages through): the command deals with the text itself, and the check comes
    // again when the window is next activated.
    if (!CommandState.Initialised || Destroyed || CheckingFile || LoadingNamedFiles ||
        Conversions->Converting() || Loads->Loading() || !DocumentSet->DisplayReady() ||
        QApplication::activeModalWidget() || !isActiveWindow())
        return;
    CheckingFile = true;
    ErrorReport::Run([this] { Files->CheckActiveFileOnDisk(); });
    CheckingFile = false;
}

bool TQuillet16Form::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        StatusBar->ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TQuillet16Form::keyPressEvent(QKeyEvent* event) {
    // Alt with a digit that the text left alone picks a tab, as it does on the strip itself
    // (which takes every such key, so the event does not come back here).
    if (IsAltDigit(*event)) {
        QApplication::sendEvent(Tabs, event);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

std::optional<Qt::DropAction> FileDropAction(Qt::DropActions possible) {
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction})
        if (possible & action)
            return action;
    return std::nullopt;
}

namespace {

// Takes a drag of files with a copy or a link, never with a move; refuses any other drag.
bool AcceptFileDrag(QDropEvent& event) {
    const std::optional<Qt::DropAction> action = FileDropAction(event.possibleActions());
    if (!event.mimeData()->hasUrls() || !action) {
        event.ignore();
        return false;
    }
    event.setDropAction(*action);
    event.accept();
    return true;
}

} // namespace

void TQuillet16Form::dragEnterEvent(QDragEnterEvent* event) {
    AcceptFileDrag(*event);
}

void TQuillet16Form::dragMoveEvent(QDragMoveEvent* event) {
    AcceptFileDrag(*event);
}

void TQuillet16Form::dropEvent(QDropEvent* event) {
    if (!AcceptFileDrag(*event))
        return;
    std::vector<std::string> names;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            names.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    OpenDroppedFiles(names);
}

void TQuillet16Form::OpenDroppedFiles(const std::vector<std::string>& names) {
    if (names.empty())
        return;
    ErrorReport::Run([this, &names] { DocumentSet->OpenInPlaceOfEmptyText(names); });
    activateWindow();
}

void TQuillet16Form::TakeHandOver(const THandOver& handOver) {
    if (handOver.Names.empty())
        ErrorReport::Run([this] { DocumentSet->ItemNewClick(); });
    else
        OpenDroppedFiles(handOver.Names);
    RefreshStatus();
    ActivateForStart(*this, handOver.ActivationToken);
}

bool TQuillet16Form::HasTexts() const {
    return Tabs->Count() != 0;
}

bool TQuillet16Form::ReadyForHandOver() const {
    return CommandState.Initialised && !Destroyed && !EndedBySignal && !LoadingNamedFiles &&
           !QApplication::activeModalWidget() && !Conversions->Converting() && !Loads->Loading() &&
           DocumentSet->DisplayReady();
}
