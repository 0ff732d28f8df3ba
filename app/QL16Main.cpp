// The main window's construction, start-up sequence and event routing.
#include "app/QL16Main.h"

#include "documents/DocumentSet.h"
#include "platform/ErrorReport.h"
#include "platform/Paths.h"
#include "platform/PlusMemo.h"
#include "tabstrip/VkTab.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSessionManager>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWindow>

// Builds the main window around a tab strip and a text control, runs its start-up once, and passes
// menu commands, drops and activation changes to the parts that act on them. The constructor
// creates the widgets, then the document set that works on both, then the callbacks and menus, and
// last runs FormCreate, which opens the files named on the command line or an untitled text.
// Callbacks from the document set and the text control lead back into TextEntered and the status
// handlers, which bring menu items and the status bar in line with the current document.
// TopMostAllowed is shared by the activation code, start-up and shutdown.
QString DateGreetingKey(const QDate& date) {
    if (date.month() == 1 && date.day() == 1)
        return QStringLiteral("EggNewYear");
    if (date.month() == 12 && date.day() == 25)
        return QStringLiteral("EggChristmas");
    return QString();
}

TQuillet16Form::TQuillet16Form(TParamList& paramList, QWidget* parent)
    : QMainWindow(parent), ParamList(paramList) {
    setWindowTitle(QStringLiteral("Quillet 16bit"));
    setObjectName(QStringLiteral("Quillet16Form"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Tabs = new TVkTabControl(body);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    PlusMemo = new TPlusMemo(body);
    PlusMemo->setObjectName(QStringLiteral("PlusMemo"));
    layout->addWidget(Tabs);
    layout->addWidget(PlusMemo, 1);
    setCentralWidget(body);
    statusBar();
    resize(477, 348);

    // The set keeps working on the two controls and the strings, so they must exist first. On
    // destruction it goes before them: members die in reverse order of declaration, and the child
    // widgets only in the base destructor.
    DocumentSet = std::make_unique<TDocumentSet>(*Tabs, *PlusMemo, SomeStrings);
    DocumentSet->OnError = [this](const QString& message) {
        QMessageBox::critical(this, QStringLiteral("Quillet 16bit"), message);
    };
    DocumentSet->OnFileOpened = [this](const std::string& fileName) { LastDir = ExtractFilePath(fileName); };
    DocumentSet->OnTextEntered = [this] { TextEntered(); };
    PlusMemo->OnChange = [this] { PlusMemoChange(); };
    PlusMemo->OnSelMove = [this] { PlusMemoSelectionChange(); };

    // The menus must exist before FormCreate runs, because SetWordWrap and TextEntered dereference
    // the menu items without a null check.
    CreateMenus();
    FormCreate();
}

TQuillet16Form::~TQuillet16Form() { FormDestroy(); }

void TQuillet16Form::CreateMenus() {
    auto command = [this](QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                          auto handler) {
        QAction* action = menu->addAction(caption);
        action->setShortcut(shortcut);
        // The handler is captured by value, since the parameter is gone by the time the action is
        // triggered.
        QObject::connect(action, &QAction::triggered, this, [handler] { ErrorReport::Run(handler); });
        return action;
    };
    QMenu* menuFile = menuBar()->addMenu(QStringLiteral("&File"));
    ItemNew = command(menuFile, QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N),
                      [this] { DocumentSet->ItemNewClick(); });
    ItemMoveFile = command(menuFile, QStringLiteral("Rena&me / Move..."), QKeySequence(), [] {});
    ItemRefresh = command(menuFile, QStringLiteral("Re&fresh from Disk"), QKeySequence(), [] {});
    menuFile->addSeparator();
    ItemExit = command(menuFile, QStringLiteral("E&xit"), QKeySequence(), [this] { close(); });

    QMenu* menuView = menuBar()->addMenu(QStringLiteral("&View"));
    ItemNext = command(menuView, QStringLiteral("&Next File"), QKeySequence(Qt::Key_F6),
                       [this] { DocumentSet->ItemNextClick(); });
    ItemPrev = command(menuView, QStringLiteral("&Previous File"), QKeySequence(Qt::SHIFT | Qt::Key_F6),
                       [this] { DocumentSet->ItemPrevClick(); });
    menuView->addSeparator();
    // Qt flips a checkable action before it emits triggered, so isChecked already gives the new
    // state here.
    ItemWordWrap = command(menuView, QStringLiteral("&Word Wrap"), QKeySequence(),
                           [this] { SetWordWrap(ItemWordWrap->isChecked()); });
    ItemWordWrap->setCheckable(true);
    ItemFontFixed = command(menuView, QStringLiteral("&Fixed Font"), QKeySequence(), [] {});
    ItemFontVar = command(menuView, QStringLiteral("&Variable Font"), QKeySequence(), [] {});
    ItemFontFixed->setCheckable(true);
    ItemFontVar->setCheckable(true);

    QMenu* menuOptions = menuBar()->addMenu(QStringLiteral("&Options"));
    // The window flag is left alone here. ApplicationStateChanged reads the check mark when the
    // application next stops being active.
    ItemStayOnTop = command(menuOptions, QStringLiteral("&Stay on Top"), QKeySequence(),
                            [this] { TopMostAllowed = true; });
    ItemStayOnTop->setCheckable(true);
}

// A second call only renews the hint, for instance after the date has changed; the Initialised
// test stops the rest, so the signals are not connected twice.
void TQuillet16Form::FormCreate() {
    const QString greeting = DateGreetingKey(QDate::currentDate());
    MainHint = greeting.isEmpty() ? QStringLiteral("Quillet 16bit, a plain multi-document editor")
                                  : SomeStrings.Lookup(greeting);
    setStatusTip(MainHint);
    if (Initialised)
        return;
    SetWordWrap(true);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                     [this](Qt::ApplicationState state) { ApplicationStateChanged(state); });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) {});
    TopMostAllowed = true;
    setAcceptDrops(true);
    ErrorReport::Run([this] {
        if (!ParamList.empty())
            ProcessCommandLine();
    });
    // Counting tabs rather than parameters also covers a command line that left no document open,
    // such as one holding only an option.
    ErrorReport::Run([this] {
        if (Tabs->Count() == 0)
            DocumentSet->NewUntitledText();
    });
    // Opening several files may leave a later one in front, so the first tab is chosen once all
    // are open.
    ErrorReport::Run([this] { Tabs->ChangeTab(0); });
    Initialised = true;
    PlusMemo->FocusText();
}

void TQuillet16Form::ProcessCommandLine() {
    // The leading :: is needed: without it the name finds this member, which takes no arguments,
    // and not the free parser.
    const TCommandLineRequest request = ::ProcessCommandLine(ParamList);
    if (request.WordWrapOff)
        SetWordWrap(false);
    for (const std::string& name : request.Names)
        ErrorReport::Run([this, &name] { DocumentSet->OpenFile(name); });
}

// Keeps the control and the check mark in step. setChecked emits no triggered signal, so the menu
// handler does not call back into this method.
void TQuillet16Form::SetWordWrap(bool wrap) {
    PlusMemo->SetWordWrap(wrap);
    ItemWordWrap->setChecked(wrap);
}

// The destructor calls this too, so the Destroyed flag lets an earlier explicit call go ahead
// without freeing the documents twice.
void TQuillet16Form::FormDestroy() {
    if (Destroyed)
        return;
    Destroyed = true;
    TopMostAllowed = false;
    DocumentSet->FreeAll();
}

void TQuillet16Form::closeEvent(QCloseEvent* event) { event->accept(); }

void TQuillet16Form::TextEntered() {
    const TQuilletText* document = DocumentSet->CurrentDoc();
    if (!document)
        return;
    // The two marks are set independently: index 0 checks Fixed, 1 checks Variable, and another
    // value, say 2, clears both.
    ItemFontFixed->setChecked(document->FontIndex == 0);
    ItemFontVar->setChecked(document->FontIndex == 1);
    const bool hasFile = !document->FileName.empty();
    ItemMoveFile->setEnabled(hasFile);
    ItemRefresh->setEnabled(hasFile);
    PlusMemoChange();
    PlusMemoSelectionChange();
}

void TQuillet16Form::PlusMemoChange() {
    if (!DocumentSet || !DocumentSet->DisplayReady())
        return;
}

void TQuillet16Form::PlusMemoSelectionChange() {
    if (!DocumentSet || !DocumentSet->DisplayReady())
        return;
    statusBar()->showMessage(QStringLiteral("%1:%2").arg(PlusMemo->CaretLine() + 1).arg(PlusMemo->CaretColumn() + 1));
}

// The window floats only while another application is active. On return the flag is dropped,
// whatever the menu item says.
void TQuillet16Form::ApplicationStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive)
        SetStayOnTop(false);
    else if (TopMostAllowed && ItemStayOnTop->isChecked())
        SetStayOnTop(true);
}

// Before the platform window has been created windowHandle is null, and the call does nothing.
void TQuillet16Form::SetStayOnTop(bool onTop) {
    // Switch the platform window's flag directly: QWidget::setWindowFlags would hide and
    // re-show the window.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void TQuillet16Form::changeEvent(QEvent* event) {
    // Qt sends ActivationChange both on gaining and on losing activation; isActiveWindow singles
    // out the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        TopMostAllowed = true;
    QMainWindow::changeEvent(event);
}

void TQuillet16Form::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TQuillet16Form::dropEvent(QDropEvent* event) {
    std::vector<std::string> names;
    // URLs that name no local file are skipped. The others become bytes in the encoding the system
    // uses for file names, as OpenFile takes a std::string.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            names.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    event->acceptProposedAction();
    OpenDroppedFiles(names);
}

// An empty list returns at once, so a drop without local files neither discards the empty text nor
// raises the window.
void TQuillet16Form::OpenDroppedFiles(const std::vector<std::string>& names) {
    if (names.empty())
        return;
    ErrorReport::Run([this, &names] {
        DocumentSet->DiscardEmptyText();
        for (const std::string& name : names)
            ErrorReport::Run([this, &name] { DocumentSet->OpenFile(name); });
    });
    activateWindow();
}
