// TFindForm: the modeless Find and Replace dialog, its options, layout, histories and settings.
#pragma once

#include "find/FindSettings.h"
#include "find/SearchEngine.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;
class TPlusMemo;

// The clipboard requests a find box answers in its escape notation.
enum class TBoxClipboard { Cut, Copy, Paste };

// The buttons that run a search; Replace Current has a handler of its own.
enum class TFindButton { Find, FindNext, ReplaceNext, ReplaceAll };

class TFindForm : public QDialog {
    Q_OBJECT
public:
    // FormCreate: builds the controls, applies the stored settings and keeps the window on screen.
    TFindForm(const TPlusMemo& memo, const TFindSettings& settings, QWidget* parent = nullptr);

    // What FormDestroy writes: the appearance, the position and the two histories.
    TFindSettings CurrentSettings() const;

    // The typed texts of the two boxes, as bytes of the text being searched (UTF-8 for a UTF-8
    // text).
    std::string FindText() const;
    std::string ReplaceText() const;
    void SetFindText(const std::string& typed);
    void SetReplaceText(const std::string& typed);
    // Puts a typed text first in a box's history and back into the box.
    void AddToHistory(QComboBox* box, const std::string& typed);
    // Cut and copy put the selected text of the focused box on the clipboard unescaped; paste
    // inserts the clipboard escaped. False when neither box has the keyboard focus.
    bool FocusedBoxClipboard(TBoxClipboard request);

    TSearchScope Scope() const;
    TSearchOrigin Origin() const;
    TCaseSensitivity CaseSensitivity() const;
    TWholeWords WholeWords() const;
    bool PromptOnReplace() const;
    // The Settings menu's "Regular expressions": the typed texts are patterns.
    bool RegularExpressions() const;

    // The buttons after a search step: Find Next and Replace Next follow the engine's Found.
    void ShowFound();

    void FormActivate();
    void ComboFindChange();
    void UpdateLayout();
    void RadioContinueClick();
    void RadioCurrentDocClick();
    void RadioCurrentSelClick();
    void BtnSettingsClick();
    void ItemOptionsClick();
    void ItemScopeClick();
    void ItemButtonTextClick();
    void ItemStayOnTopClick();
    void ItemRegexClick();
    void BtnCloseClick();

    // Shows the dialog, brings it to the front and runs the activation rules.
    void ShowDialog();

    TSearchEngine Engine;
    bool HasSelection = false;

    QWidget* FindBar;
    QWidget* PanelFind;
    QWidget* PanelText;
    QWidget* PanelOptions;
    QWidget* PanelScope;
    QPushButton* BtnFind;
    QPushButton* BtnFindNext;
    QPushButton* BtnReplaceCurrent;
    QPushButton* BtnReplaceNext;
    QPushButton* BtnReplaceAll;
    QPushButton* BtnSettings;
    QPushButton* BtnClose;
    QComboBox* ComboFind;
    QComboBox* ComboReplace;
    QCheckBox* CheckCase;
    QCheckBox* CheckWholeWords;
    QCheckBox* CheckPrompt;
    QRadioButton* RadioAllDocs;
    QRadioButton* RadioCurrentDoc;
    QRadioButton* RadioCurrentSel;
    QRadioButton* RadioDocStart;
    QRadioButton* RadioSelStart;
    QRadioButton* RadioCursor;
    QMenu* PopupSettings;
    QAction* ItemOptions;
    QAction* ItemScope;
    QAction* ItemButtonText;
    QAction* ItemStayOnTop;
    QAction* ItemRegex;

    // BtnFind, BtnFindNext, BtnReplaceNext and BtnReplaceAll.
    std::function<void(TFindButton button)> OnFindClick;
    std::function<void()> OnReplaceCurrentClick;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void CreateButtons();
    void CreateTextPanel();
    void CreateOptionsPanel();
    void CreateScopePanel();
    void CreatePopup();
    void ApplySettings(const TFindSettings& settings);
    void KeepOnScreen();
    // The caption tells the search mode.
    void UpdateCaption();
    // The box's cut, copy and paste keys (Ctrl+X, Shift+Delete, ...), or none of them.
    static std::optional<TBoxClipboard> ClipboardKey(const QKeyEvent* key);
    void BoxClipboard(QComboBox* box, TBoxClipboard request) const;
    // Typed text and bytes in the reading of the text being searched.
    std::string TypedBytes(const QString& text) const;
    QString ShownTyped(const std::string& bytes) const;

    const TPlusMemo& Memo;
    std::array<QPushButton*, 7> Buttons{};
    std::array<QString, 7> SavedCaptions;
    int SavedButtonWidth = 0;
    int SavedButtonHeight = 0;
    int SavedPanelWidth = 0;
    int SavedPanelHeight = 0;
};
