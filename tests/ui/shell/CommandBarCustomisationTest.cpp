/*
 * Checks how a command bar is customised: which commands it may hold, how its buttons and the
 * user's own menus are edited, and how both are kept as text. Most tests start from Bar(), whose
 * default buttons and two menu categories decide what Add and the readers accept. Edits work on
 * indexes and report a refusal by their return value. Stored and StoredMenus write the text that
 * Read and ReadMenus take back, and the menus must be read first, since a button for an unknown
 * menu is dropped. Entries that cannot be used are skipped and logged while the rest are kept.
 */
#include "ui/shell/CommandBarCustomisation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {
using Button = CCommandBarCustomisation::Button;
using Command = CCommandBarCustomisation::Command;

// A bar of three buttons, the second starting a group, and a File and an Edit menu.
CCommandBarCustomisation Bar()
{
    // 51504 is on the bar but in no category, and 51534 is in both categories; the tests below
    // rely on these two special cases.
    CCommandBarCustomisation bar({{51501, false}, {51502, true}, {51504, false}});
    bar.AddCategory("&File", {{51501, "New"}, {51502, "Open..."}, {51534, "Exit"}, {51505, "Save As..."}});
    bar.AddCategory("&Edit", {{57635, "Cut"}, {51534, "Exit"}, {57600, "Copy"}});
    return bar;
}

std::vector<int32_t> Ids(const std::vector<Command>& commands)
{
    std::vector<int32_t> ids;
    for (const Command& command : commands)
        ids.push_back(command.commandId);
    return ids;
}
} // namespace

// Of the ten entries only 51504 and 51505 get through. 51502 falls out for its empty caption, and
// the second 51504 is dropped, so the first caption given to an id stays.
TEST(CommandBarCustomisationTest, CategoriesHoldOnlyCommandsABarCanCarry)
{
    CCommandBarCustomisation bar({{51501, false}});
    bar.AddCategory("&File", {
                                 {0, "separator"},
                                 {52007, "the File menu itself"},
                                 {51517, "the Insert menu"},
                                 {57616, "1 Sample.tessary"},
                                 {57632, "17 Other.tessary"},
                                 {51804, "(No edit commands)"},
                                 {51502, ""},
                                 {51504, "Save"},
                                 {51504, "Save again"},
                                 {51505, "Save As..."},
                             });
    ASSERT_EQ(bar.Categories().size(), 1u);
    EXPECT_EQ(bar.Categories()[0].name, "&File");
    EXPECT_EQ(bar.Categories()[0].commands, (std::vector<Command>{{51504, "Save"}, {51505, "Save As..."}}));
    for (int32_t id : {0, 52007, 51517, 57616, 51804, 51502})
        EXPECT_FALSE(bar.MayHold(id)) << id;
    // The bar's own buttons may always come back, captioned or not.
    EXPECT_TRUE(bar.MayHold(51501));
    EXPECT_TRUE(bar.CaptionOf(51501).empty());
    // 51501 came in as a button, without a caption, and no category names it; KnowCaption supplies
    // the text without adding it to a category.
    bar.KnowCaption({51501, "New"});
    EXPECT_EQ(bar.CaptionOf(51501), "New");
}

TEST(CommandBarCustomisationTest, AllCommandsListsEachCommandOnceByCaption)
{
    const CCommandBarCustomisation bar = Bar();
    // The order is by caption: Copy, Cut, Exit, New, Open..., Save As.... Exit appears once
    // although both menus have it, and 51504 is missing because no menu gives it a caption.
    EXPECT_EQ(Ids(bar.AllCommands()), (std::vector<int32_t>{57600, 57635, 51534, 51501, 51502, 51505}));
}

TEST(CommandBarCustomisationTest, ButtonsAreAddedRemovedMovedAndGroupedWithinTheBar)
{
    CCommandBarCustomisation bar = Bar();
    EXPECT_FALSE(bar.Add(51502, 0)) << "held already";
    EXPECT_FALSE(bar.Add(40000, 0)) << "in no menu";
    EXPECT_TRUE(bar.Add(51534, 1));
    EXPECT_TRUE(bar.Add(51505, 99)) << "past the end appends";
    EXPECT_EQ(bar.Buttons(), (std::vector<Button>{{51501, false}, {51534, false}, {51502, true}, {51504, false},
                                                  {51505, false}}));
    // The target of Move counts positions after the button has been taken out. The first move puts
    // 51505 in front of 51501, 51534, 51502 and 51504; the second lifts 51501 out and sets it down
    // at index 3, behind 51502. Remove(2) then takes 51502 with its group mark.
    EXPECT_TRUE(bar.Move(4, 0));
    EXPECT_TRUE(bar.Move(1, 3));
    EXPECT_TRUE(bar.SetBeginGroup(0, true));
    EXPECT_TRUE(bar.Remove(2));
    EXPECT_EQ(bar.Buttons(), (std::vector<Button>{{51505, true}, {51534, false}, {51501, false}, {51504, false}}));
    // Out of range changes nothing.
    EXPECT_FALSE(bar.Move(0, 4));
    // Four buttons are left, so index 4 is one past the last. Move refuses it both as source and
    // as target, whereas Add takes an index past the end as a wish to append.
    EXPECT_FALSE(bar.Move(4, 0));
    EXPECT_FALSE(bar.Remove(4));
    EXPECT_FALSE(bar.SetBeginGroup(4, true));
    EXPECT_EQ(bar.Buttons().size(), 4u);
    // A removed button of the bar's own can come back.
    EXPECT_TRUE(bar.Add(51502, 0));
    bar.Reset();
    EXPECT_EQ(bar.Buttons(), bar.Defaults());
}

TEST(CommandBarCustomisationTest, TheKeptFormReadsBackToTheSameButtons)
{
    // The edits leave 51534 starting a group, then 51504, then 51502 still starting its group, so
    // order, removal and both kinds of group mark have to survive the text.
    CCommandBarCustomisation edited = Bar();
    ASSERT_TRUE(edited.Add(51534, 0));
    ASSERT_TRUE(edited.SetBeginGroup(0, true));
    ASSERT_TRUE(edited.Move(3, 1));
    ASSERT_TRUE(edited.Remove(2));
    CCommandBarCustomisation read = Bar();
    ASSERT_TRUE(read.Read(edited.Stored()));
    EXPECT_EQ(read.Buttons(), edited.Buttons());

    // An emptied bar stays empty.
    CCommandBarCustomisation empty = Bar();
    // Remove returns false once no button is left, which ends the loop.
    while (empty.Remove(0)) {
    }
    // read still holds the buttons from the first half, so this also shows that Read replaces the
    // list instead of adding to it. An emptied bar is kept as text that reads successfully, unlike
    // an empty string, which Read refuses.
    ASSERT_TRUE(read.Read(empty.Stored()));
    EXPECT_TRUE(read.Buttons().empty());
}

TEST(CommandBarCustomisationTest, BadKeptTextIsLoggedAndLosesNothingGood)
{
    struct Case {
        const char* name;
        std::string text;
        bool read;
        std::vector<Button> buttons; // after reading into the default bar
        bool logged;
    };
    const std::vector<Button> defaults = Bar().Defaults();
    // A text is the version, a semicolon and ids parted by commas, with * before an id that starts
    // a group. Without a usable version or within no allowed length, Read returns false and the
    // default buttons stay. In the mixed case only the first 51505 and *51534 survive: the others
    // are no number, too large, repeated, negative, empty, in no menu, or have stray characters.
    // With every entry bad, Read still succeeds and leaves the bar empty.
    const Case cases[] = {
        {"nothing kept", "", false, defaults, false},
        {"no version", "51501,51502", false, defaults, true},
        {"another version", "2;51505", false, defaults, true},
        {"far too long", "1;" + std::string(CCommandBarCustomisation::kMaxStoredLength, '5'), false, defaults, true},
        {"bad entries skipped",
         "1;51505,abc,*,*99999999999,51505,-3,,40000,51501x,* 51502,*51534",
         true,
         {{51505, false}, {51534, true}},
         true},
        {"all bad", "1;x,y", true, {}, true},
    };
    for (const Case& c : cases) {
        CaptureLog();
        CCommandBarCustomisation bar = Bar();
        EXPECT_EQ(bar.Read(c.text), c.read) << c.name;
        EXPECT_EQ(bar.Buttons(), c.buttons) << c.name;
        EXPECT_EQ(!LinesContaining("CCommandBarCustomisation::Read").empty(), c.logged) << c.name;
    }
}

TEST(CommandBarCustomisationTest, NewMenusAreNamedButtonsHoldingCommandsOfTheirOwn)
{
    using Menu = CCommandBarCustomisation::Menu;
    CCommandBarCustomisation bar = Bar();
    // AddNewMenu returns the new menu's id, and 0 when it makes none.
    EXPECT_EQ(bar.AddNewMenu("", 0), 0) << "a menu needs a name";
    const int32_t first = bar.AddNewMenu("Mine", 1);
    const int32_t second = bar.AddNewMenu("Other", 99);
    ASSERT_TRUE(CCommandBarCustomisation::IsNewMenu(first));
    ASSERT_TRUE(CCommandBarCustomisation::IsNewMenu(second));
    ASSERT_NE(first, second);
    EXPECT_EQ(bar.Buttons(), (std::vector<Button>{{51501, false}, {first, false}, {51502, true}, {51504, false},
                                                  {second, false}}));
    EXPECT_EQ(bar.CaptionOf(first), "Mine");
    EXPECT_TRUE(bar.MayHold(first));
    // The id lies in the range set aside for new menus, but no menu has been made under it; being
    // in the range is not enough.
    EXPECT_FALSE(bar.MayHold(CCommandBarCustomisation::kLastNewMenu)) << "no such menu";

    EXPECT_TRUE(bar.AddToMenu(first, 57635));
    EXPECT_TRUE(bar.AddToMenu(first, 51501)) << "a command may be on the bar and in a menu";
    EXPECT_TRUE(bar.AddToMenu(first, 51534));
    EXPECT_FALSE(bar.AddToMenu(first, 57635)) << "once per menu";
    EXPECT_FALSE(bar.AddToMenu(first, second)) << "no menu in a menu";
    EXPECT_FALSE(bar.AddToMenu(first, 40000)) << "in no menu of the program";
    EXPECT_FALSE(bar.AddToMenu(51501, 57635)) << "not a menu of the user's";
    // The menu holds 57635, 51501, 51534. Moving index 2 to 0 gives 51534, 57635, 51501, and
    // removing index 1 leaves 51534, 51501, so index 2 is then out of range.
    EXPECT_TRUE(bar.MoveInMenu(first, 2, 0));
    EXPECT_TRUE(bar.RemoveFromMenu(first, 1));
    EXPECT_FALSE(bar.RemoveFromMenu(first, 2));
    EXPECT_TRUE(bar.RenameMenu(first, "Mine too"));
    EXPECT_FALSE(bar.RenameMenu(first, ""));
    ASSERT_NE(bar.FindMenu(first), nullptr);
    EXPECT_EQ(*bar.FindMenu(first), (Menu{first, "Mine too", {51534, 51501}}));

    // Removing its button removes the menu; its id is free again.
    ASSERT_TRUE(bar.Remove(1));
    EXPECT_EQ(bar.FindMenu(first), nullptr);
    EXPECT_FALSE(bar.MayHold(first));
    EXPECT_EQ(bar.AddNewMenu("Again", 0), first);
    // Reset also drops the user's menus and so frees their ids. The loop below needs that, as it
    // expects ids from kFirstNewMenu upwards without a gap.
    bar.Reset();
    EXPECT_TRUE(bar.Menus().empty());
    EXPECT_EQ(bar.Buttons(), bar.Defaults());

    // Every id taken: no more menus, the bar unchanged.
    for (int32_t id = CCommandBarCustomisation::kFirstNewMenu; id <= CCommandBarCustomisation::kLastNewMenu; ++id)
        ASSERT_EQ(bar.AddNewMenu("M", 0), id);
    const std::vector<Button> full = bar.Buttons();
    EXPECT_EQ(bar.AddNewMenu("One more", 0), 0);
    EXPECT_EQ(bar.Buttons(), full);
}

TEST(CommandBarCustomisationTest, KeptMenusReadBackBeforeTheButtonsThatShowThem)
{
    CCommandBarCustomisation edited = Bar();
    // The name is full of the characters that part the stored text, such as comma, equals sign,
    // colon, slash and percent, so it comes back whole only if they are escaped on writing.
    const int32_t menu = edited.AddNewMenu("Mine, my = own: 50% / more;", 0);
    ASSERT_TRUE(edited.AddToMenu(menu, 57635));
    ASSERT_TRUE(edited.AddToMenu(menu, 51505));
    ASSERT_TRUE(edited.SetBeginGroup(0, true));
    const int32_t empty = edited.AddNewMenu("Empty", 99);

    CCommandBarCustomisation read = Bar();
    // ReadMenus has to come first: Read keeps a menu's button only when the menu is already known.
    ASSERT_TRUE(read.ReadMenus(edited.StoredMenus()));
    ASSERT_TRUE(read.Read(edited.Stored()));
    EXPECT_EQ(read.Menus(), edited.Menus());
    EXPECT_EQ(read.Buttons(), edited.Buttons());
    EXPECT_EQ(read.CaptionOf(empty), "Empty");

    // Buttons read without their menus lose the menu buttons only; menus no button shows go.
    CCommandBarCustomisation noMenus = Bar();
    ASSERT_TRUE(noMenus.Read(edited.Stored()));
    EXPECT_EQ(noMenus.Buttons(), Bar().Buttons());
    CCommandBarCustomisation unshown = Bar();
    ASSERT_TRUE(unshown.ReadMenus(edited.StoredMenus()));
    // ReadMenus alone leaves menus that no button shows yet; it is the following Read that drops
    // those its buttons do not mention.
    ASSERT_TRUE(unshown.Read(Bar().Stored()));
    EXPECT_TRUE(unshown.Menus().empty());
}

TEST(CommandBarCustomisationTest, BadKeptMenusAreLoggedAndSkipped)
{
    using Menu = CCommandBarCustomisation::Menu;
    constexpr int32_t kMenu = CCommandBarCustomisation::kFirstNewMenu;
    struct Case {
        const char* name;
        std::string text;
        bool read;
        std::vector<Menu> menus;
        bool logged;
    };
    // Each menu is written as id=name:commands, with slashes between commands and %2C for a comma
    // in a name. The first mixed text keeps only 35100; the others have an id outside the menu
    // range, no name, no equals sign, no colon, a repeated id, a broken escape or a name one
    // character too long. In the second, 57635 and 51534 stay, while unknown, empty, repeated and
    // negative entries and the menu id 35101 go.
    const Case cases[] = {
        {"nothing kept", "", false, {}, false},
        {"another version", "2;35100=A:", false, {}, true},
        {"far too long", "1;" + std::string(CCommandBarCustomisation::kMaxStoredLength, 'x'), false, {}, true},
        {"bad menus skipped",
         "1;35100=Good%2C:57635/51501,51501=Not a menu id:,35101=:57635,35102,35103=No end,35100=Twice:,"
         "35104=Bad%ZZ:,35105=" +
             std::string(CCommandBarCustomisation::kMaxMenuName + 1, 'n') + ":",
         true,
         {{kMenu, "Good,", {57635, 51501}}},
         true},
        {"bad entries of a menu skipped",
         "1;35100=M:57635/x//40000/35101/57635/-1/51534",
         true,
         {{kMenu, "M", {57635, 51534}}},
         true},
    };
    for (const Case& c : cases) {
        CaptureLog();
        CCommandBarCustomisation bar = Bar();
        EXPECT_EQ(bar.ReadMenus(c.text), c.read) << c.name;
        EXPECT_EQ(bar.Menus(), c.menus) << c.name;
        EXPECT_EQ(!LinesContaining("CCommandBarCustomisation::ReadMenus").empty(), c.logged) << c.name;
    }
}
