// A strip with named tabs and a record of its change events, shared by the strip tests.
#pragma once

#include "tabstrip/TabControl.h"

#include <QFont>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Records the menus it would open instead of running them modally.
class TRecordingStrip : public TVkTabControl {
public:
    QMenu* OpenedPopup = nullptr;
    QPoint PopupPoint;
    int OverflowOpenings = 0;
    int HotWhilePopupOpen = -1;

protected:
    void ExecPopupMenu(QMenu* menu, QPoint screenPoint) override {
        OpenedPopup = menu;
        PopupPoint = screenPoint;
        HotWhilePopupOpen = HotIndex();
    }
    void OpenOverflowMenu() override { ++OverflowOpenings; }
};

class TStripFixture : public ::testing::Test {
protected:
    struct TChangingCall {
        int NewTab;
        int ActiveIndexMeanwhile;
    };

    TStripFixture() { NewStrip(); }

    // A fresh, empty strip 400 pixels wide, with the records cleared.
    void NewStrip() {
        Strip = std::make_unique<TRecordingStrip>();
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(11);
        Strip->setFont(font);
        Changing.clear();
        Changes.clear();
        Strip->resize(400, Strip->TabHeight());
        Strip->OnChanging = [this](TVkTabControl* sender, int newTab, bool& allowChange) {
            EXPECT_EQ(sender, Strip.get());
            Changing.push_back({newTab, sender->ActiveIndex()});
            allowChange = AllowChange;
        };
        Strip->OnChange = [this](TVkTabControl* sender, int oldTab) {
            EXPECT_EQ(sender, Strip.get());
            Changes.push_back(oldTab);
        };
    }

    TVkTab* AddTab(const QString& caption) {
        auto* tab = new TVkTab(Strip.get());
        tab->SetCaption(caption);
        return tab;
    }

    void AddTabs(const QStringList& captions) {
        for (const QString& caption : captions)
            AddTab(caption);
    }

    // The captions in list order, joined: "A B C".
    std::string Order() const {
        QStringList captions;
        for (int i = 0; i < Strip->Count(); ++i)
            captions << Strip->Items(i)->Caption();
        return captions.join(' ').toStdString();
    }

    // Tabs exactly width pixels wide: short captions under a minimal width.
    void AddFixedTabs(int count, int width) {
        Strip->SetMinimalTabWidth(width);
        for (int i = 0; i < count; ++i)
            AddTab(QString::number(i));
    }

    std::unique_ptr<TRecordingStrip> Strip;
    std::vector<TChangingCall> Changing;
    std::vector<int> Changes;
    bool AllowChange = true;
};
