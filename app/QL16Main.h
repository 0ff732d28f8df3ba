// TQuillet16Form: the main window. It owns the parts and routes their events.
#pragma once

#include "app/CommandLine.h"
#include "dialogs/SomeStr.h"

#include <QMainWindow>
#include <memory>
#include <string>

class QAction;
class QDate;
class QMenu;
class TDocumentSet;
class TPlusMemo;
class TVkTabControl;

// The named-string key of the main window's greeting on that date, or the empty text.
QString DateGreetingKey(const QDate& date);

class TQuillet16Form : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs the start-up sequence (FormCreate) with the parameter list.
    explicit TQuillet16Form(TParamList& paramList, QWidget* parent = nullptr);
    ~TQuillet16Form() override;

    // Parts other code and tests reach.
    TSomeStrings SomeStrings{MainWindowStrings()};
    TVkTabControl* Tabs = nullptr;
    TPlusMemo* PlusMemo = nullptr;
    TDocumentSet& Documents() const { return *DocumentSet; }

    bool Initialised = false;
    bool TopMostAllowed = false;
    std::string LastDir;
    int LastFilter = 1;

    QAction* ItemNew = nullptr;
    QAction* ItemExit = nullptr;
    QAction* ItemNext = nullptr;
    QAction* ItemPrev = nullptr;
    QAction* ItemWordWrap = nullptr;
    QAction* ItemStayOnTop = nullptr;
    QAction* ItemMoveFile = nullptr;
    QAction* ItemRefresh = nullptr;
    QAction* ItemFontFixed = nullptr;
    QAction* ItemFontVar = nullptr;
    QString MainHint; // shown in the status bar where a part of the window has no hint

    void FormCreate();
    void FormDestroy();
    void ProcessCommandLine();
    void OpenDroppedFiles(const std::vector<std::string>& names);
    // Status handlers of the edit control.
    void PlusMemoChange();
    void PlusMemoSelectionChange();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateMenus();
    void ApplicationStateChanged(Qt::ApplicationState state);
    void SetStayOnTop(bool onTop);
    void TextEntered();
    void SetWordWrap(bool wrap);

    TParamList& ParamList;
    std::unique_ptr<TDocumentSet> DocumentSet;
    bool Destroyed = false;
};
