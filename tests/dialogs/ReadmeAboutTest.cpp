// The Read Me dialog with its stored text in the bold-toggle viewer, and the About box.
#include "dialogs/About.h"
#include "dialogs/DialogCommands.h"
#include "dialogs/Readme.h"
#include "platform/PlusMemo.h"
#include "tests/dialogs/DialogCommandsFixture.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits at LF and drops a CR before it, so both kinds of line end give the same lines. Blank
// lines stay as empty strings, and a line end closing the text adds no further line.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // The check for an empty line must come first, as back() is undefined on an empty string.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(ReadmeTextTest, EveryQuestionOfTheContentsHasABoldHeadedSection) {
    const std::vector<std::string> lines = LinesOf(ReadmeText());
    // Stops the test before lines[0] is read from an empty list.
    ASSERT_GT(lines.size(), 20U);
    EXPECT_EQ(lines[0], "\x02Quillet 16bit for Linux: Read Me\x02");
    // A contents line starts with one space, then a number, a point and the question. A heading
    // starts with the toggle character instead, so it does not match and is not counted as a
    // question.
    const std::regex question(R"( (\d+)\. (.+))");
    int questions = 0;
    for (const std::string& line : lines) {
        std::smatch match;
        if (!std::regex_match(line, match, question))
            continue;
        ++questions;
        // The count is raised first, so the numbers must run 1, 2, 3 in the order of the lines,
        // with no gap or repeat.
        EXPECT_EQ(std::stoi(match[1]), questions);
        // A contents line " 2. Some question" asks for a line "2. Some question" with a toggle at
        // each end and nothing else on it.
        const std::string heading = "\x02" + match[1].str() + ". " + match[2].str() + "\x02";
        EXPECT_NE(std::find(lines.begin(), lines.end(), heading), lines.end()) << heading;
    }
    // Without this the loop above would pass on a text in which no line matched.
    EXPECT_GE(questions, 5);
    // Toggles come in pairs within a line, so bold never runs on into the body text.
    for (const std::string& line : lines)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\x02') % 2, 0) << line;
}

TEST(ReadmeFormTest, ViewerHoldsTheTextReadOnlyWithBoldToggles) {
    TReadmeForm form;
    EXPECT_EQ(form.windowTitle(), "Quillet MINI ReadMe: read before using Quillet 16bit");
    EXPECT_EQ(form.size(), QSize(604, 400));
    // Equal limits mean that the user cannot resize the dialog.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    // The toggle characters remain part of the memo's text, which equals the stored one byte for
    // byte.
    EXPECT_EQ(form.Memo->Text(), ReadmeText());
    EXPECT_EQ(form.Memo->BoldToggleMode(), TBoldToggleMode::On);
    EXPECT_TRUE(form.Memo->ReadOnly());
    EXPECT_EQ(form.Memo->Font().family(), "Courier New");
    EXPECT_EQ(form.Memo->Font().pixelSize(), 13);
    EXPECT_EQ(form.BtnOK->text(), "Thank you");
    EXPECT_EQ(form.BtnOK->size(), QSize(120, 29));
}

class HelpCommandsTest : public TDialogCommandsFixture {
protected:
    // The base needs a filter list, but the help commands tested here do not depend on its
    // content.
    HelpCommandsTest() : TDialogCommandsFixture("Text|*.txt") {}
};

TEST_F(HelpCommandsTest, ReadMeTwiceShowsTheSameTextWhereItWasLeftAndOnlyItsButton) {
    int runs = 0;
    // One answer serves both runs, and the counter tells it which run it is in.
    TModalAnswererScope<TReadmeForm> answer([&](TReadmeForm& form) {
        ++runs;
        EXPECT_FALSE(State.TopMostAllowed);
        const auto buttons = form.findChildren<QPushButton*>();
        // The search covers all buttons at any depth, hidden ones too. It has to be made during
        // the run, because no button counts as visible once the form is closed.
        const auto visible = std::count_if(buttons.begin(), buttons.end(),
                                           [](QPushButton* button) { return button->isVisible(); });
        EXPECT_EQ(visible, 1);
        EXPECT_TRUE(form.BtnOK->isVisible());
        // The first run leaves the caret at 1200 and the second must find it there, which a new
        // form or a reloaded text would not give.
        if (runs == 1)
            form.Memo->SetSelStart(1200);
        else
            EXPECT_EQ(form.Memo->SelStart(), 1200);
        form.BtnOK->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    });
    Commands.ItemReadMeClick();
    TReadmeForm* first = Commands.Readme();
    Commands.ItemReadMeClick();
    // The checks inside the answer count for nothing if it never runs, so the number of runs is
    // checked as well.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Commands.Readme(), first);
    EXPECT_EQ(first->Memo->Text(), ReadmeText());
    EXPECT_TRUE(State.TopMostAllowed);
}

TEST_F(HelpCommandsTest, AboutNamesTheProductAndClosesByButtonOrTitleBar) {
    for (const bool byButton : {true, false}) {
        // Neither Accepted nor Rejected, so the comparison after the command fails if the answer
        // did not run.
        int result = -1;
        TModalAnswererScope<TAboutBox> answer([&](TAboutBox& box) {
            EXPECT_FALSE(State.TopMostAllowed);
            if (byButton)
                box.BitBtn1->click();
            else
                box.close();
            // Clicking the button or closing the box sets the result at once, so it can be read
            // while the command is still running. Closing by the title bar counts as Rejected.
            result = box.result();
            EXPECT_FALSE(box.isVisible());
        });
        Commands.ItemAboutClick();
        EXPECT_EQ(result, byButton ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_TRUE(State.TopMostAllowed);
    }
    // The box outlives its runs: closing only hides it, and its properties can still be read here.
    const TAboutBox& box = *Commands.About();
    EXPECT_EQ(box.windowTitle(), "About Quillet 16bit");
    EXPECT_EQ(box.size(), QSize(400, 266));
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_EQ(box.Label1->text(), "Quillet 16bit 3.4.3");
    EXPECT_TRUE(box.Label1->font().bold());
    EXPECT_EQ(box.Label1->font().pixelSize(), 13);
    EXPECT_EQ(box.BitBtn1->text(), "Great !");
    EXPECT_EQ(box.BitBtn1->size(), QSize(113, 29));
    EXPECT_EQ(box.LabelURL->font().family(), "Courier New");
    EXPECT_TRUE(box.LabelURL->font().underline());
    // A label that does not wrap gives no height for a width, a value below zero, and then the
    // height of its size hint is compared with the room it has.
    for (const QLabel* label : {box.Label1, box.Label2, box.Label3, box.Label4, box.Label6,
                                box.LabelURL, box.Label7, box.Label8}) {
        EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
        // The alignment may hold a vertical flag too, so the horizontal one is tested as a bit and
        // not by equality.
        EXPECT_TRUE(label->alignment() & Qt::AlignHCenter) << label->text().toStdString();
        // Fixed size: the whole text fits its place.
        EXPECT_LE(label->heightForWidth(label->width()) > 0 ? label->heightForWidth(label->width())
                                                            : label->sizeHint().height(),
                  label->height())
            << label->text().toStdString();
    }
    // A picture that failed to load would have an empty pixmap of size 0 by 0, so the size check
    // covers loading too.
    for (const QLabel* picture : {box.Image1, box.Image2, box.Image3, box.Image4})
        EXPECT_EQ(picture->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(box.Image5->pixmap().size(), QSize(92, 32));
}

} // namespace
