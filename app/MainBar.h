// TMainBar: the main window's toolbar panel with its fifteen command buttons.
#pragma once

#include <QIcon>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

class QToolButton;

class TMainBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int BarHeight = 36;
    static constexpr int ButtonSize = 28;

    // banner: the status text of the bar's free area (the product name).
    explicit TMainBar(const QString& banner, QWidget* parent = nullptr);

    QToolButton* BtnNew = nullptr;
    QToolButton* BtnClose = nullptr;
    QToolButton* BtnOpen = nullptr;
    QToolButton* BtnSave = nullptr;
    QToolButton* BtnSaveAll = nullptr;
    QToolButton* BtnUndo = nullptr;
    QToolButton* BtnCut = nullptr;
    QToolButton* BtnCopy = nullptr;
    QToolButton* BtnPaste = nullptr;
    QToolButton* BtnFindReplace = nullptr;
    QToolButton* BtnGoTo = nullptr;
    QToolButton* BtnDateTime = nullptr;
    QToolButton* BtnCurrentFont = nullptr;
    QToolButton* BtnAutoIndent = nullptr; // checkable
    QToolButton* BtnWordWrap = nullptr;   // checkable

    // The right mouse button went down on BtnOpen; the point is where its popup opens.
    std::function<void(QPoint screenPoint)> OnOpenRightPress;

    // The button's lower left corner in screen coordinates: a popup's upper left corner.
    static QPoint BelowLeft(QToolButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QToolButton* AddButton(const char* name, int left, const QString& toolTip,
                           const QString& statusTip);
    // The status text last sent from the free area is stale once a button was entered.
    bool BannerShown = false;
};
