// A strip with named tabs and a record of its change events, shared by the strip tests.
#pragma once

#include "tabstrip/VkTab.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class TStripFixture : public ::testing::Test {
protected:
    struct TChangingCall {
        int NewTab;
        int ActiveIndexMeanwhile;
    };

    TStripFixture() { NewStrip(); }

    // A fresh, empty strip 400 pixels wide, with the records cleared.
    void NewStrip() {
        Strip = std::make_unique<TVkTabControl>();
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

    std::unique_ptr<TVkTabControl> Strip;
    std::vector<TChangingCall> Changing;
    std::vector<int> Changes;
    bool AllowChange = true;
};
