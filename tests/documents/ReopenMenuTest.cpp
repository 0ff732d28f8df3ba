// The reopen menu: numbering, adding, removing, freshening, clearing, the INI section and the popup
// copy.
#include "documents/ReopenMenu.h"
#include "platform/IniFile.h"
#include "tests/support/TestFolder.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <filesystem>

namespace {

using TNames = std::vector<std::string>;

// These captions are both handed to the menu and compared with it, so the ampersand of the access
// key is part of each lookup and expectation.
const std::string FreshenCaption = "Remove &Obsolete";
const std::string ClearCaption = "&Remove All";

// Each test starts with a fresh submenu, a fresh popup and one TReopenMenu wired to both. Names
// reported through OnReopen collect in Picked, in the order they were picked.
class ReopenTest : public TTestFolder {
protected:
    void SetUp() override {
        // The override hides the base version, so the base set-up runs only because it is called
        // here.
        TTestFolder::SetUp();
        Reopen.SetMenuItem(&Menu);
        Reopen.SetPopupMenu(&Popup);
        Reopen.SetSReopenHint(QStringLiteral("Reopen this text"));
        Reopen.SetSClear(QString::fromStdString(ClearCaption));
        // A bar splits a hint: the tool tip gets "Remove all", the status tip the part after the
        // bar. A hint without a bar serves for both.
        Reopen.SetSClearHint(QStringLiteral("Remove all|Remove all items from the reopen menu"));
        Reopen.SetSFreshen(QString::fromStdString(FreshenCaption));
        Reopen.SetSFreshenHint(
            QStringLiteral("Remove the files that no longer exist from the reopen menu"));
        Reopen.SetSEmpty(QStringLiteral("Empty"));
        // A test that needs another reaction to a pick replaces this handler; Picked is then
        // filled only if the new handler does it.
        Reopen.OnReopen = [this](TReopenMenu* sender, const std::string& name) {
            EXPECT_EQ(sender, &Reopen);
            Picked.push_back(name);
        };
    }

    // Each name goes to the top, so the last one given ends up as "&0".
    void AddAll(const TNames& names) {
        for (const std::string& name : names)
            Reopen.Add(name);
    }
    // Reads captions through CaptionOf, because the text of an action has the ampersands of a file
    // name doubled for display: "/Tom & Jerry" is shown as "/Tom && Jerry".
    static TNames Captions(const QMenu& menu) {
        TNames captions;
        for (const QAction* item : menu.actions())
            captions.push_back(TReopenMenu::CaptionOf(item));
        return captions;
    }
    static std::vector<int> Tags(const QMenu& menu) {
        std::vector<int> tags;
        for (const QAction* item : menu.actions())
            tags.push_back(TReopenMenu::TagOf(item));
        return tags;
    }
    // The entries' captions followed by the three command items.
    static TNames WithCommands(TNames captions) {
        // The separator counts as an item with the caption "-". With no captions given, the result
        // is the three commands alone, which is the menu after its last entry was removed, not the
        // cleared menu with "Empty".
        captions.insert(captions.end(), {"-", FreshenCaption, ClearCaption});
        return captions;
    }
    QAction* Command(const std::string& caption) const {
        for (QAction* item : Menu.actions())
            if (TReopenMenu::CaptionOf(item) == caption)
                return item;
        // The fatal ASSERT macros work only in functions returning void, so a missing item is
        // recorded here and null is returned.
        ADD_FAILURE() << "no item " << caption;
        return nullptr;
    }
    void ExpectEmptyList() const {
        // Stops this helper before at(0) is read from a menu of another size; the calling test
        // itself goes on.
        ASSERT_EQ(Captions(Menu), TNames{"Empty"});
        EXPECT_FALSE(Menu.actions().at(0)->isEnabled());
        EXPECT_EQ(TReopenMenu::TagOf(Menu.actions().at(0)), ReopenCommandTag);
    }
    // The popup gets its copy on aboutToShow, so emitting the signal is enough and no window has
    // to open.
    void OpenPopup() { emit Popup.aboutToShow(); }

    // Both menus are declared before Reopen and so destroyed after it: they still exist while
    // Reopen is torn down.
    QMenu Menu;
    QMenu Popup;
    TReopenMenu Reopen;
    TNames Picked;
};

TEST_F(ReopenTest, EntriesAreNumberedFromTheTopAndFollowedByTheCommands) {
    AddAll({"/a", "/b", "/c"});
    EXPECT_EQ(Captions(Menu), WithCommands({"&0 /c", "&1 /b", "&2 /a"}));
    // Entries are tagged with their position from the top, while the separator and the two
    // commands carry 255.
    EXPECT_EQ(Tags(Menu), (std::vector<int>{0, 1, 2, 255, 255, 255}));
    EXPECT_EQ(Reopen.FileNames(), (TNames{"/c", "/b", "/a"}));

    const QList<QAction*> items = Menu.actions();
    EXPECT_EQ(items[0]->text(), QStringLiteral("&0 /c"));
    EXPECT_EQ(items[0]->toolTip(), QStringLiteral("Reopen this text"));
    EXPECT_EQ(items[0]->statusTip(), QStringLiteral("Reopen this text"));
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(items[4]->text(), QString::fromStdString(FreshenCaption));
    EXPECT_EQ(items[4]->statusTip(),
              QStringLiteral("Remove the files that no longer exist from the reopen menu"));
    EXPECT_EQ(items[5]->toolTip(), QStringLiteral("Remove all"));
    EXPECT_EQ(items[5]->statusTip(), QStringLiteral("Remove all items from the reopen menu"));
}

TEST_F(ReopenTest, SeventeenthNameDropsTheOldestEntry) {
    for (int i = 0; i < 16; ++i)
        Reopen.Add("/f" + std::to_string(i));
    std::string numbers;
    // The first 16 actions are the entries without the commands. The first three bytes of a
    // caption are the ampersand, one hexadecimal digit and a blank, so position 15 gives "&F ".
    for (const QAction* entry : Menu.actions().first(16))
        numbers += TReopenMenu::CaptionOf(entry).substr(0, 3);
    EXPECT_EQ(numbers, "&0 &1 &2 &3 &4 &5 &6 &7 &8 &9 &A &B &C &D &E &F ");

    Reopen.Add("/f16");
    const TNames captions = Captions(Menu);
    // 16 entries and three commands. "/f16" took the top, "/f1" slid to position 15 and "/f0" fell
    // out.
    ASSERT_EQ(captions.size(), 19u);
    EXPECT_EQ(captions.front(), "&0 /f16");
    EXPECT_EQ(captions[15], "&F /f1");
    EXPECT_EQ(captions[16], "-");
    const TNames names = Reopen.FileNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "/f0"), 0);
}

TEST_F(ReopenTest, ListedNameMovesToTheTopWithoutGrowingTheList) {
    AddAll({"/a", "/b", "/c"});
    // "/a" stood at the bottom as "&2". It moves up instead of being listed twice, and "/c" and
    // "/b" each slide down by one.
    Reopen.Add("/a");
    EXPECT_EQ(Captions(Menu), WithCommands({"&0 /a", "&1 /c", "&2 /b"}));
    EXPECT_EQ(Tags(Menu), (std::vector<int>{0, 1, 2, 255, 255, 255}));

    // Names differing only in case are two files here.
    Reopen.Add("/C");
    EXPECT_EQ(Reopen.FileNames(), (TNames{"/C", "/a", "/c", "/b"}));
}

TEST_F(ReopenTest, LoweredMaxItemsTrimsTheBottomAtTheNextAdd) {
    AddAll({"/a", "/b", "/c", "/d", "/e"});
    // With a limit of 3, "/x" takes the top and only the two newest of the five old entries, "/e"
    // and "/d", stay below it.
    Reopen.SetMaxItems(3);
    Reopen.Add("/x");
    EXPECT_EQ(Captions(Menu), WithCommands({"&0 /x", "&1 /e", "&2 /d"}));
}

TEST_F(ReopenTest, RemoveTakesOutTheNameAndRenumbersTheRest) {
    struct TCase {
        const char* What;
        TNames Added;
        std::string Name;
        TNames Expected;
    };
    // Matching is by the exact name, so "/A" does not remove "/a". Removing the last entry leaves
    // the commands, not the "Empty" placeholder.
    const TCase cases[] = {
        {"middle entry", {"/a", "/b", "/c"}, "/b", WithCommands({"&0 /c", "&1 /a"})},
        {"top entry", {"/a", "/b", "/c"}, "/c", WithCommands({"&0 /b", "&1 /a"})},
        {"name not listed", {"/a", "/b"}, "/z", WithCommands({"&0 /b", "&1 /a"})},
        {"other case", {"/a"}, "/A", WithCommands({"&0 /a"})},
        {"last entry", {"/a"}, "/a", WithCommands({})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Drops what the case before left behind, so that every case begins with the placeholder,
        // which the first Add has to replace.
        Reopen.Clear();
        AddAll(c.Added);
        Reopen.Remove(c.Name);
        EXPECT_EQ(Captions(Menu), c.Expected);
    }

    // The commands without entries take a new entry without doubling.
    Reopen.Add("/n");
    EXPECT_EQ(Captions(Menu), WithCommands({"&0 /n"}));
}

TEST_F(ReopenTest, RemoveTakesOutEveryEntryOfTheName) {
    // Add moves a listed name rather than repeating it, so the double "/a" has to come from a
    // stored list, which is loaded as it stands.
    const std::string ini = WriteFixture("q.ini", "[Reopen]\nCount=3\nItem0=&0 /a\nItem1=&1 /b\n"
                                                  "Item2=&2 /a\n");
    Reopen.LoadFromIni(TIniFile(ini), "Reopen");
    Reopen.Remove("/a");
    EXPECT_EQ(Captions(Menu), WithCommands({"&0 /b"}));
}

TEST_F(ReopenTest, RemoveAndFreshenLeaveTheEmptyListAlone) {
    Reopen.Clear();
    Reopen.Remove("Empty");
    // "Empty" without its first three characters is "ty", so the placeholder must not be taken for
    // a numbered caption with that name.
    Reopen.Remove("ty");
    Reopen.Freshen();
    ExpectEmptyList();
}

TEST_F(ReopenTest, FreshenDropsEntriesWhoseFileIsGone) {
    TNames files;
    for (const char* name : {"one.txt", "two.txt", "three.txt", "four.txt", "five.txt"})
        files.push_back(WriteFixture(name, "x"));
    AddAll(files);
    // The list runs from five.txt down to one.txt. Without two.txt and four.txt it keeps files 4,
    // 2 and 0, renumbered from "&0".
    std::filesystem::remove(files[1]);
    std::filesystem::remove(files[3]);

    Command(FreshenCaption)->trigger();
    EXPECT_EQ(Captions(Menu), WithCommands({"&0 " + files[4], "&1 " + files[2], "&2 " + files[0]}));

    // Two of these files are gone already; std::filesystem::remove just returns false for them.
    for (const std::string& file : files)
        std::filesystem::remove(file);
    Command(FreshenCaption)->trigger();
    EXPECT_EQ(Captions(Menu), WithCommands({}));
}

TEST_F(ReopenTest, ClearLeavesOnlyTheDisabledPlaceholder) {
    AddAll({"/a", "/b"});
    Command(ClearCaption)->trigger();
    ExpectEmptyList();
    // Triggering the placeholder must not report "Empty" as a file name.
    Menu.actions().at(0)->trigger();
    EXPECT_TRUE(Picked.empty());

    Reopen.Add("/n");
    EXPECT_EQ(Captions(Menu), WithCommands({"&0 /n"}));
}

TEST_F(ReopenTest, LoadTakesTheStoredCaptionsUpToMaxItems) {
    std::string content = "[Reopen]\nCount=20\n";
    // The modulo keeps the stored number to one digit, so that the name starts at the fourth byte
    // for items 10 to 19 too.
    for (int i = 0; i < 20; ++i)
        content += "Item" + std::to_string(i) + "=&" + std::to_string(i % 10) + " /f" +
                   std::to_string(i) + "\n";
    Reopen.LoadFromIni(TIniFile(WriteFixture("q.ini", content)), "Reopen");

    const TNames captions = Captions(Menu);
    // Of the 20 stored items the first 16 are taken, and the three commands follow. Item 15 keeps
    // its stored "&5", where numbering by position would give "&F".
    ASSERT_EQ(captions.size(), 19u);
    EXPECT_EQ(captions[0], "&0 /f0");
    // Loaded captions are taken as stored, not renumbered.
    EXPECT_EQ(captions[15], "&5 /f15");
    EXPECT_EQ(TNames(captions.begin() + 16, captions.end()), WithCommands({}));
    // Loaded entries all have tag 0 rather than their position.
    EXPECT_EQ(Tags(Menu),
              (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255}));
}

TEST_F(ReopenTest, LoadWithoutEntriesGivesTheEmptyList) {
    // No section, no Count, zero, a negative number and a word all mean no entries; an Item0 that
    // is present does not count without a positive Count.
    for (const char* content : {"", "[Reopen]\n", "[Reopen]\nCount=0\nItem0=&0 /a\n",
                                "[Reopen]\nCount=-3\nItem0=&0 /a\n", "[Reopen]\nCount=many\n"}) {
        SCOPED_TRACE(content);
        // Gives the load something to replace: a failed or empty load must not leave the old list
        // standing.
        Reopen.Add("/old");
        Reopen.LoadFromIni(TIniFile(WriteFixture("q.ini", content)), "Reopen");
        ExpectEmptyList();
    }
}

TEST_F(ReopenTest, LoadKeepsOddCaptionsAndLongNames) {
    const std::string longName = "/" + std::string(300, 'n') + ".txt";
    const std::string ini = WriteFixture("q.ini", "[Reopen]\nCount=4\nItem0=&0 " + longName +
                                                      "\nItem1=&\nItem2=&2 /Tom & Jerry\n");
    Reopen.LoadFromIni(TIniFile(ini), "Reopen");
    // Count decides the number of entries, so there are four. "&" is too short to hold a name
    // after its number and yields an empty one.
    EXPECT_EQ(Reopen.FileNames(), (TNames{longName, "", "/Tom & Jerry", ""}));
    EXPECT_EQ(Menu.actions().at(2)->text(), QStringLiteral("&2 /Tom && Jerry"));
    // The missing Item3 is an entry without a name.
    EXPECT_EQ(TReopenMenu::CaptionOf(Menu.actions().at(3)), "");

    // A caption too short for a number keeps its form when renumbered.
    Reopen.Remove(longName);
    // The nameless "&" still takes up position 0, which is why the next entry becomes "&1".
    EXPECT_EQ(Captions(Menu), WithCommands({"&", "&1 /Tom & Jerry", ""}));
}

TEST_F(ReopenTest, SaveWritesCountAndCaptionsAndKeepsOtherLines) {
    const std::string file =
        WriteFixture("q.ini", "[State]\nLastDir=/x/\n"
                              "[Reopen]\nCount=4\nItem0=&0 /old\n"
                              "Item1=&1 /old1\nItem2=&2 /old2\nItem3=&3 /old3\n");
    TIniFile ini(file);
    AddAll({"/a", "/Tom & Jerry"});
    Reopen.SaveToIni(ini, "Reopen");
    // Only Count and the items below it are rewritten. Item2 and Item3 stay in the text, but a
    // later load stops at Count=2 and does not see them.
    EXPECT_EQ(ini.Text(), "[State]\nLastDir=/x/\n"
                          "[Reopen]\nCount=2\nItem0=&0 /Tom & Jerry\nItem1=&1 /a\n"
                          "Item2=&2 /old2\nItem3=&3 /old3\n");

    Reopen.Clear();
    Reopen.SaveToIni(ini, "Reopen");
    // The default of -1 tells a stored zero from a missing Count.
    EXPECT_EQ(ini.ReadInteger("Reopen", "Count", -1), 0);
    // SaveToIni changes the text held by the object; the file has to be updated before a second
    // TIniFile can read the result.
    ini.UpdateFile();

    Reopen.Add("/before");
    Reopen.LoadFromIni(TIniFile(file), "Reopen");
    ExpectEmptyList();
}

TEST_F(ReopenTest, SaveOfCommandsWithoutEntriesWritesCountZero) {
    TIniFile ini(PathOf("q.ini"));
    Reopen.Add("/a");
    Reopen.Remove("/a");
    Reopen.SaveToIni(ini, "Reopen");
    // The three commands are not entries, so they are neither counted nor written as items.
    EXPECT_EQ(ini.Text(), "[Reopen]\nCount=0\n");
}

TEST_F(ReopenTest, SavedListLoadsBackByteForByte) {
    // The bytes fc and df are not valid UTF-8 here. The literal is split because a hex escape
    // would otherwise take the following "e" as one more digit.
    const TNames names = {"/tmp/Gr\xfc\xdf"
                          "e.txt",
                          "/tmp/Grüße & Co.txt", "/tmp/ leading blank.txt"};
    AddAll(names);
    TIniFile ini(PathOf("q.ini"));
    Reopen.SaveToIni(ini, "Reopen");
    ini.UpdateFile();

    TReopenMenu other;
    other.LoadFromIni(TIniFile(PathOf("q.ini")), "Reopen");
    // Loading keeps the stored order, newest first, where adding the names one by one would have
    // turned it round.
    EXPECT_EQ(other.FileNames(), (TNames{names[2], names[1], names[0]}));
}

TEST_F(ReopenTest, PopupShowsAnEnabledCopyThatActsLikeTheSubmenu) {
    AddAll({"/a", "/b"});
    OpenPopup();
    EXPECT_EQ(Captions(Popup), Captions(Menu));
    EXPECT_EQ(Tags(Popup), Tags(Menu));
    const QList<QAction*> copies = Popup.actions();
    const QList<QAction*> items = Menu.actions();
    for (qsizetype i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i]->text(), items[i]->text());
        EXPECT_EQ(copies[i]->toolTip(), items[i]->toolTip());
        EXPECT_EQ(copies[i]->statusTip(), items[i]->statusTip());
        EXPECT_EQ(copies[i]->isSeparator(), items[i]->isSeparator());
        // Every copy is enabled, whatever the state of its original.
        EXPECT_TRUE(copies[i]->isEnabled());
    }

    copies[1]->trigger();
    EXPECT_EQ(Picked, TNames{"/a"});

    // Positions 0 and 1 are the entries, 2 the separator, 3 Freshen and 4 Clear.
    copies[4]->trigger(); // the copy of the Clear command
    ExpectEmptyList();
    OpenPopup();
    ASSERT_EQ(Captions(Popup), TNames{"Empty"});
    // The copy of the placeholder can be triggered although its original is disabled, so the pick
    // itself has to do nothing: Picked and the submenu stay as they were.
    EXPECT_TRUE(Popup.actions().at(0)->isEnabled());
    Popup.actions().at(0)->trigger();
    EXPECT_EQ(Picked, TNames{"/a"});
    EXPECT_EQ(Captions(Menu), TNames{"Empty"});
}

TEST_F(ReopenTest, ReplacedPopupIsNoLongerFilled) {
    Reopen.Add("/a");
    QMenu other;
    Reopen.SetPopupMenu(&other);
    // This signals the first popup, which is no longer connected and must stay without items.
    OpenPopup();
    EXPECT_TRUE(Popup.actions().isEmpty());
    emit other.aboutToShow();
    EXPECT_EQ(Captions(other), Captions(Menu));

    Reopen.SetPopupMenu(nullptr);
    EXPECT_EQ(Reopen.PopupMenu(), nullptr);
    Reopen.Add("/b");
    emit other.aboutToShow();
    // The popup keeps its earlier copy, "/a" and three commands. A refill would have added "/b"
    // and made five.
    EXPECT_EQ(Captions(other).size(), 4u);
}

TEST_F(ReopenTest, PickedEntryReportsTheExactBytesOfItsName) {
    struct TCase {
        std::string Name;
        QString Shown;
    };
    const TCase cases[] = {
        {"/tmp/Gr\xc3\xbc\xc3\x9f"
         "e.txt",
         QStringLiteral("&0 /tmp/Grüße.txt")},
        {"/tmp/Tom & Jerry.txt", QStringLiteral("&0 /tmp/Tom && Jerry.txt")},
        // Not valid in the locale's encoding: shown as best it can be, reported unchanged.
        {"/tmp/Gr\xfc\xdf"
         "e.txt",
         QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Picked.clear();
        Reopen.Add(c.Name);
        // A null Shown leaves the display unchecked for the name that cannot be decoded; only the
        // reported bytes matter there.
        if (!c.Shown.isNull()) {
            EXPECT_EQ(Menu.actions().at(0)->text(), c.Shown);
        }
        Menu.actions().at(0)->trigger();
        EXPECT_EQ(Picked, TNames{c.Name});
        // The copy in the popup must report the same bytes as the submenu, hence the second
        // identical name in Picked.
        OpenPopup();
        Popup.actions().at(0)->trigger();
        EXPECT_EQ(Picked, (TNames{c.Name, c.Name}));
    }
}

// Picked by its access key in the open menu, as the user would; the handler drops the entry, as
// the main window does when the file is gone.
TEST_F(ReopenTest, AccessKeyPicksTheEntryAndTheHandlerMayRemoveIt) {
    // "/kept" was added last and is "&0", so "/gone" is "&1" and answers to the key 1.
    AddAll({"/gone", "/kept"});
    Reopen.OnReopen = [this](TReopenMenu* sender, const std::string& name) {
        // The entry is removed while its own pick is still being handled, and name is read
        // afterwards, so it must outlive the entry.
        sender->Remove(name);
        Picked.push_back(name);
    };
    Menu.popup(QPoint(0, 0));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QApplication::sendEvent(&Menu, &press);
    // Runs the deletions put off with deleteLater now, so that the checks see the menu after them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Picked, TNames{"/gone"});
    EXPECT_EQ(Captions(Menu), WithCommands({"&0 /kept"}));
}

// Uses no fixture, because the fixture would have assigned a submenu already.
TEST(ReopenMenu, WithoutAssignedSubmenuUsesOneOfItsOwn) {
    TReopenMenu reopen;
    ASSERT_NE(reopen.MenuItem(), nullptr);
    EXPECT_EQ(reopen.MaxItems(), 16);
    reopen.Add("/a");
    EXPECT_EQ(reopen.FileNames(), TNames{"/a"});

    QMenu menu;
    // The entries belong to the submenu, not to the object around it. The new menu starts without
    // names, and going back to the built-in one with null brings "/a" back.
    reopen.SetMenuItem(&menu);
    EXPECT_EQ(reopen.MenuItem(), &menu);
    EXPECT_TRUE(reopen.FileNames().empty());
    reopen.SetMenuItem(nullptr);
    EXPECT_EQ(reopen.FileNames(), TNames{"/a"});
}

} // namespace

namespace {

// Two editors sharing one settings file, each with its own reopen menu.
TEST_F(ReopenTest, SavingKeepsTheEntriesAnotherEditorStoredMeanwhile) {
    const std::string path = ConfigDir + "/Quilet16.ini";
    {
        TIniFile ini(path);
        AddAll({"/old.txt", "/gone.txt"});
        Reopen.SaveToIni(ini, "Reopen");
        ini.UpdateFile();
    }
    QMenu otherMenu;
    TReopenMenu other;
    other.SetMenuItem(&otherMenu);
    // A limit of 4 on both sides lets the merge below run into it.
    other.SetMaxItems(4);
    Reopen.SetMaxItems(4);
    // Both editors now hold the same stored list, "/gone.txt" above "/old.txt".
    other.LoadFromIni(TIniFile(path), "Reopen");
    Reopen.LoadFromIni(TIniFile(path), "Reopen");
    // This editor drops an entry and opens one file; the other opens two and saves first.
    Reopen.Remove("/gone.txt");
    Reopen.Add("/mine.txt");
    other.Add("/theirs1.txt");
    other.Add("/theirs2.txt");
    {
        TIniFile ini(path);
        // The merge has to come before the save, which rewrites Count and the items and would drop
        // what the other editor stored.
        other.MergeFromIni(ini, "Reopen");
        other.SaveToIni(ini, "Reopen");
        ini.UpdateFile();
    }
    EXPECT_EQ(other.FileNames(), (TNames{"/theirs2.txt", "/theirs1.txt", "/gone.txt", "/old.txt"}))
        << "nothing new in the file for the first one to save";
    // Opened only after the other editor's save, so it holds four names. "/mine.txt" and
    // "/old.txt" stay on top, the two new ones follow, "/gone.txt" is passed over and the list is
    // full.
    TIniFile ini(path);
    Reopen.MergeFromIni(ini, "Reopen");
    Reopen.SaveToIni(ini, "Reopen");
    ini.UpdateFile();
    // Its own entries first, then the other's new ones; the dropped one stays dropped and the
    // list stops at MaxItems.
    EXPECT_EQ(Reopen.FileNames(),
              (TNames{"/mine.txt", "/old.txt", "/theirs2.txt", "/theirs1.txt"}));
    // Reads the file anew, which shows that the merged list reached the disk and not just the
    // menu.
    EXPECT_EQ(Reopen.StoredNames(TIniFile(path), "Reopen"), Reopen.FileNames());
    EXPECT_EQ(Captions(Menu).front(), "&0 /mine.txt");
    // The other editor stored this entry as "&1"; merged entries are renumbered for their place in
    // this list.
    EXPECT_EQ(Captions(Menu).at(3), "&3 /theirs1.txt");
}

TEST_F(ReopenTest, MergingAFileWithNothingNewChangesNothing) {
    const std::string path = ConfigDir + "/Quilet16.ini";
    AddAll({"/a.txt", "/b.txt"});
    TIniFile ini(path);
    Reopen.SaveToIni(ini, "Reopen");
    // Removed after the save, so the INI text still lists "/a.txt" when it is merged.
    Reopen.Remove("/a.txt");
    Reopen.MergeFromIni(ini, "Reopen");
    EXPECT_EQ(Reopen.FileNames(), TNames{"/b.txt"}) << "a name removed here is not brought back";
    Reopen.Clear();
    // A file that does not exist adds nothing, and the placeholder left by Clear is not reported
    // as a name.
    Reopen.MergeFromIni(TIniFile(ConfigDir + "/missing.ini"), "Reopen");
    EXPECT_TRUE(Reopen.FileNames().empty());
}

} // namespace
