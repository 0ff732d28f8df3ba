// The main window's routing of menu items and tab events to the Find and Replace boxes and texts.
#include "app/QL16Main.h"
#include "find/FindCommands.h"
#include "platform/ErrorReport.h"
#include "platform/PlusMemo.h"
#include "tests/support/TestFolder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

class MainWindowRoutesTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        ErrorReport::SetHandler([this](const std::string& text) { Reports.push_back(text); });
    }
    void TearDown() override {
        Form.reset();
        ErrorReport::SetHandler(nullptr);
        TTestFolder::TearDown();
    }
    TQuillet16Form& Start(const std::vector<std::string>& arguments = {}) {
        List = FillParamList(arguments);
        Form = std::make_unique<TQuillet16Form>(List);
        Form->show();
        return *Form;
    }

    TParamList List;
    std::unique_ptr<TQuillet16Form> Form;
    std::vector<std::string> Reports;
};

TEST_F(MainWindowRoutesTest, EditMenuClipboardItemsServeAFocusedFindBox) {
    TQuillet16Form& form = Start();
    form.PlusMemo->SetText("text");
    form.PlusMemo->SelectAll(); // Cut and Copy are enabled by a selection in the text
    form.Menu.ItemFindReplace->trigger();
    TFindForm* find = form.FindCommands().Form();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(find));
    find->ComboReplace->setFocus();
    QGuiApplication::clipboard()->setText("x\ty");

    form.Menu.ItemPaste->trigger();
    EXPECT_EQ(find->ReplaceText(), "x\\ty");
    find->ComboReplace->lineEdit()->setSelection(1, 3);
    form.Menu.ItemCut->trigger();
    EXPECT_EQ(find->ReplaceText(), "x");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\ty");
    find->ComboReplace->lineEdit()->selectAll();
    form.Menu.ItemCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "x");
    EXPECT_EQ(form.PlusMemo->Text(), "text") << "the text is not the target";
    EXPECT_TRUE(Reports.empty());
}

} // namespace
