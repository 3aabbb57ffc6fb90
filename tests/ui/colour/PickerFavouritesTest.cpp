// The favourites block of the colour pickers against a real colour profile in
// a home of the test's own: the built-in presets of an empty profile, the
// label edits, deleting and moving, and the positions written back.
#include "ui/colour/PickerFavourites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "settings/ColourProfile.h"
#include "tests/settings/ProfileTestHome.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PickerTestBed.h"
#include "ui/colour/PickerFrame.h"

namespace {

// Fourteen xy rows with fixed identifiers, as a pane's table has them.
std::vector<ColourPreset> Table()
{
    // The identifiers are built from the row number alone, so separate calls of Table() describe
    // the same fourteen presets. Tests rely on this when they load the table again and expect its
    // rows to be found in the profile.
    std::vector<ColourPreset> rows;
    for (uint32_t i = 0; i < 14; ++i) {
        ColourPreset row;
        row.guid = Guid{0xC0100000 + i, 0x0001, 0x4002, {0x80, 3, 4, 5, 6, 7, 8, static_cast<uint8_t>(i)}};
        row.name = "Table " + std::to_string(i);
        row.value1 = 0.2 + 0.01 * i;
        row.value2 = 0.3;
        rows.push_back(row);
    }
    return rows;
}

// Each call draws a new identifier, so presets with equal names are still separate entries in the
// profile.
ColourPreset User(const std::string& name)
{
    ColourPreset preset;
    preset.guid = CPickerFavourites::NewGuid();
    preset.name = name;
    preset.value1 = 0.31;
    preset.value2 = 0.32;
    return preset;
}

// Reads the order held in memory. Stored() below reads what the profile holds, and the tests
// compare the two to tell a shown change from a written one.
std::vector<std::string> Names(const CPickerFavourites& favourites)
{
    std::vector<std::string> names;
    for (const ColourPreset& item : favourites.Items())
        names.push_back(item.name);
    return names;
}

// The colour profile, counting the saves asked of it.
class CountingProfile : public CColourProfile {
public:
    // Counts first and then really saves, so tests that start the profile again find the data.
    bool Save() override
    {
        ++saves;
        return CColourProfile::Save();
    }
    int saves = 0;
};

class PickerFavouritesTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so the tests may use the profile
    // without checking it.
    void SetUp() override
    {
        CaptureLog();
        ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
        profile = std::make_unique<CountingProfile>();
        ASSERT_EQ(profile->Start(), 0);
        // The picker frame is set globally and points at a member of this fixture, so TearDown has
        // to clear it before the member is destroyed.
        SetPickerFrame(&frame);
    }
    void TearDown() override { SetPickerFrame(nullptr); }

    // The names of the stored presets of the kind, by position from 0 until one is missing.
    std::vector<std::string> Stored(uint32_t kind = kColourPresetXy)
    {
        std::vector<std::string> names;
        // The loop has no upper bound and ends at the first position without an entry. Presets
        // behind a gap are therefore not listed: with positions 0, 1, 4 and 7 only the first two
        // names come back. A full list thus also proves that the positions run from 0 without
        // gaps.
        for (int32_t position = 0;; ++position) {
            Guid guid;
            std::string name;
            bool predefined = false;
            double value1 = 0;
            double value2 = 0;
            if (!profile->GetEntry(kind, position, guid, name, predefined, value1, value2))
                return names;
            names.push_back(name);
        }
    }
    // Favourites holding the table and the user's presets after it, marked nowhere.
    std::unique_ptr<CPickerFavourites> WithUserPresets(const std::vector<std::string>& names, bool table = false)
    {
        // Handed out by pointer so that a test can close the pane with reset() and look at what
        // closing wrote. Entries already in the profile would be loaded as well, so a test that
        // counts on exact indexes needs an empty profile.
        auto favourites = std::make_unique<CPickerFavourites>(*profile, kColourPresetXy);
        favourites->Load(table ? Table() : std::vector<ColourPreset>{}, false, nullptr);
        for (const std::string& name : names)
            favourites->Add(User(name));
        favourites->SetMark(CPickerFavourites::kNoMark);
        return favourites;
    }

    // Members are destroyed in reverse order, so the home outlives the profile that was started in
    // it.
    ProfileTestHome home;
    std::unique_ptr<CountingProfile> profile;
    pickertest::RecordingFrame frame;
};

TEST_F(PickerFavouritesTest, AnEmptyProfileGetsTheBuiltInPresetsInTableOrderSavedOnce)
{
    // Starting the profile may have saved already; only saves made by the loads below are to
    // count.
    profile->saves = 0;
    std::vector<std::string> tableNames;
    for (const ColourPreset& row : Table())
        tableNames.push_back(row.name);

    // This pane stays open to the end of the test, so the single save counted below comes from
    // loading and not from closing.
    CPickerFavourites first(*profile, kColourPresetXy);
    // The callback supplies each item's pickerValue. It gives 0x0000FF for position 0 and 0
    // otherwise, and the test looks at the front item.
    first.Load(Table(), false, [](const ColourPreset& preset) { return preset.position == 0 ? 0x0000FFu : 0u; });
    EXPECT_EQ(Names(first), tableNames);
    for (size_t i = 0; i < first.Items().size(); ++i) {
        EXPECT_EQ(first.Items()[i].predefined, 1) << i;
        EXPECT_EQ(first.Items()[i].pickerFlag, 1) << i;
    }
    EXPECT_EQ(first.Items().front().pickerValue, 0x0000FFu);
    EXPECT_EQ(Stored(), tableNames);
    // Fourteen presets were added, but the profile is saved once for the whole table.
    EXPECT_EQ(profile->saves, 1);

    // The next pane finds them all and saves nothing.
    CPickerFavourites again(*profile, kColourPresetXy);
    // The callback may be null, as it is here.
    again.Load(Table(), false, nullptr);
    EXPECT_EQ(Names(again), tableNames);
    EXPECT_EQ(profile->saves, 1);
    EXPECT_FALSE(again.IsChanged());
}

TEST_F(PickerFavouritesTest, AMissingTableRowIsInsertedAtItsIndexAmongTheStoredOnes)
{
    const std::vector<ColourPreset> table = Table();
    {
        // The pane is closed at the end of this block, before the profile is edited by hand, so
        // nothing it does on closing can fall on top of the edit.
        CPickerFavourites first(*profile, kColourPresetXy);
        first.Load(table, false, nullptr);
    }
    // Row 5 was lost from the profile, and the rows after it moved up.
    ASSERT_TRUE(profile->RemoveEntry(table[5].guid));
    // Adding an entry under a known identifier moves it instead of doubling it. Row 6 goes to
    // position 5, and so on up to row 13 at position 12.
    for (int32_t i = 6; i < 14; ++i)
        profile->AddEntry(table[i].guid, table[i].name, i - 1, true, kColourPresetXy, table[i].value1,
                          table[i].value2, false);
    // Stored() stops at a gap, so 13 names also confirm that the hand edit left positions 0 to 12
    // filled.
    ASSERT_EQ(Stored().size(), 13u);

    CPickerFavourites again(*profile, kColourPresetXy);
    again.Load(table, false, nullptr);
    std::vector<std::string> tableNames;
    for (const ColourPreset& row : table)
        tableNames.push_back(row.name);
    // Row 5 has to return between rows 4 and 6. Appending it at the end would give the right set
    // of names in the wrong order.
    EXPECT_EQ(Names(again), tableNames);
    EXPECT_EQ(again.Items()[5].position, 5);
    EXPECT_TRUE(profile->HasEntry(table[5].guid));
}

TEST_F(PickerFavouritesTest, APredefinedEntryShowsItsTableNameWhenThePaneNamesThemSo)
{
    std::vector<ColourPreset> table = Table();
    {
        CPickerFavourites first(*profile, kColourPresetXy);
        first.Load(table, false, nullptr);
    }
    // The language changed: the table's names are the new texts.
    for (ColourPreset& row : table)
        row.name = "New " + row.name;
    // The table's names are shown first and the stored ones second. The second pass still finds
    // "Table 3", which proves that showing the new text did not overwrite the name in the profile.
    for (const bool fromTable : {true, false}) {
        CPickerFavourites favourites(*profile, kColourPresetXy);
        favourites.Load(table, fromTable, nullptr);
        EXPECT_EQ(favourites.Items()[3].name, fromTable ? "New Table 3" : "Table 3") << fromTable;
    }
}

TEST_F(PickerFavouritesTest, LabelEditsRenameUserPresetsAndBlanksBecomeTheirNumber)
{
    // No table is loaded, so index 0 is already a user preset whose label may be edited.
    auto favourites = WithUserPresets({"One", "Two", "Three"});
    struct Case {
        int index;
        std::string text;
        std::string shown;
    };
    // The number is the index plus one: a blank label at index 2 becomes "Colour 3". Spaces alone
    // count as blank, just like an empty text.
    const Case cases[] = {{2, "   ", "Colour 3"}, {0, "", "Colour 1"}, {1, "Sunset", "Sunset"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(favourites->CommitLabel(c.index, c.text)) << c.index;
        EXPECT_EQ(favourites->Items()[static_cast<size_t>(c.index)].name, c.shown);
        // Stored at once, under the item's identifier.
        EXPECT_EQ(Stored()[static_cast<size_t>(c.index)], c.shown);
    }
    // A rename marks the favourites as changed. Adding the presets does not, as the move test
    // below checks.
    EXPECT_TRUE(favourites->IsChanged());
}

TEST_F(PickerFavouritesTest, PredefinedItemsRefuseRenameAndDelete)
{
    // The table fills indexes 0 to 13, so "Mine" is item 14 and index 15 is one past the end.
    auto favourites = WithUserPresets({"Mine"}, true);
    EXPECT_FALSE(favourites->CanEditLabel(0));
    EXPECT_FALSE(favourites->CommitLabel(0, "Renamed"));
    EXPECT_TRUE(favourites->CanEditLabel(14));
    EXPECT_FALSE(favourites->CanEditLabel(15));

    // The rename refused above may have left log lines. Clearing them ties the line found below to
    // the refused delete.
    TestReader().Clear();
    favourites->SetMark(0);
    EXPECT_FALSE(favourites->DeleteMarked());
    EXPECT_EQ(favourites->Items().size(), 15u);
    // The refusal comes before the question, so the user is never asked about a preset that cannot
    // be deleted.
    EXPECT_TRUE(frame.questions.empty());
    EXPECT_EQ(Stored().front(), "Table 0");
    EXPECT_FALSE(LinesContaining(GetLang().GetText(CPickerFavourites::kRefusedLogText)).empty());
    EXPECT_FALSE(favourites->IsChanged());
}

TEST_F(PickerFavouritesTest, DeletingAsksThenMarksTheItemNowAtItsPlaceOrTheNewLast)
{
    struct Case {
        const char* title;
        std::vector<std::string> items;
        int mark;
        int32_t answer;
        std::vector<std::string> left;
        int markAfter;
    };
    // Answer 6 lets the delete go through and 7 declines it. With B deleted from A, B, C the mark
    // stays at 1, where C now is. With C deleted index 2 no longer exists, so the mark drops to 1.
    // An emptied list has no mark.
    const Case cases[] = {
        {"the middle one", {"A", "B", "C"}, 1, 6, {"A", "C"}, 1},
        {"the last one", {"A", "B", "C"}, 2, 6, {"A", "B"}, 1},
        {"the only one", {"A"}, 0, 6, {}, CPickerFavourites::kNoMark},
        {"the user says no", {"A", "B"}, 1, 7, {"A", "B"}, 1},
        {"no item at the mark", {"A", "B"}, CPickerFavourites::kNoMark, 6, {"A", "B"}, CPickerFavourites::kNoMark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto favourites = WithUserPresets(c.items);
        // A copy, because the deleted item's identifier is still needed to look it up in the
        // profile and to clean up after the case.
        const std::vector<ColourPreset> before = favourites->Items();
        favourites->SetMark(c.mark);
        // The recording frame is shared by all cases, so the questions of the previous one must go
        // before they are counted.
        frame.questions.clear();
        frame.answer = c.answer;

        favourites->DeleteMarked();
        EXPECT_EQ(Names(*favourites), c.left);
        EXPECT_EQ(favourites->GetMark(), c.markAfter);
        if (c.mark == CPickerFavourites::kNoMark) {
            EXPECT_TRUE(frame.questions.empty());
        } else {
            // Fatal on purpose: the checks below index the first question.
            ASSERT_EQ(frame.questions.size(), 1u);
            EXPECT_EQ(frame.questions[0].title, GetLang().GetText(CPickerFavourites::kDeleteTitleText));
            EXPECT_NE(frame.questions[0].content.find('"' + c.items[static_cast<size_t>(c.mark)] + '"'),
                      std::string::npos);
            EXPECT_EQ(frame.questions[0].flags, 52u);
        }
        // Derived from the expected list, so the declined and the unmarked case demand an
        // unchanged flag and an untouched profile.
        const bool deleted = c.left.size() != c.items.size();
        EXPECT_EQ(favourites->IsChanged(), deleted);
        // The profile lost exactly the deleted entry.
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(profile->HasEntry(before[i].guid), !deleted || static_cast<int>(i) != c.mark) << i;
        // The next case starts from an empty profile.
        favourites.reset();
        // The pane is closed before this loop, so nothing it writes on closing can bring an entry
        // back. The entry deleted by the case is simply asked for again, and the result is not
        // looked at.
        for (const ColourPreset& preset : before)
            profile->RemoveEntry(preset.guid);
    }
}

TEST_F(PickerFavouritesTest, MovesSwapWithTheNeighbourAndThePositionsWrittenBackAreTheIndexes)
{
    auto favourites = WithUserPresets({"A", "B", "C", "D"});
    // No item at the mark: nothing moves.
    EXPECT_FALSE(favourites->MoveMarkedUp());
    EXPECT_FALSE(favourites->MoveMarkedDown());
    // The four presets were added just before, so this also shows that adding alone does not count
    // as a change.
    EXPECT_FALSE(favourites->IsChanged());

    favourites->SetMark(0);
    EXPECT_FALSE(favourites->MoveMarkedUp());
    // Three steps take A from index 0 to index 3, and the mark travels with it. A fourth step has
    // no neighbour to swap with and is refused.
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(favourites->MoveMarkedDown());
    EXPECT_FALSE(favourites->MoveMarkedDown());
    EXPECT_EQ(favourites->GetMark(), 3);
    EXPECT_EQ(Names(*favourites), (std::vector<std::string>{"B", "C", "D", "A"}));
    // Up and down again restores the order, so the list expected after closing is the one checked
    // above.
    ASSERT_TRUE(favourites->MoveMarkedUp());
    ASSERT_TRUE(favourites->MoveMarkedDown());
    EXPECT_TRUE(favourites->IsChanged());

    profile->saves = 0;
    favourites.reset(); // the pane closes
    // All positions are written back with a single save.
    EXPECT_EQ(profile->saves, 1);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"B", "C", "D", "A"}));
    CPickerFavourites reopened(*profile, kColourPresetXy);
    reopened.Load({}, false, nullptr);
    for (size_t i = 0; i < reopened.Items().size(); ++i)
        EXPECT_EQ(reopened.Items()[i].position, static_cast<int32_t>(i));
}

// A hand-edited or repaired profile leaves gaps between positions: every preset
// still loads, in position order, and the close writes the indexes back so the
// next start shows the same list.
TEST_F(PickerFavouritesTest, PositionsWithGapsKeepTheOrderAcrossARestart)
{
    const std::vector<ColourPreset> table = Table();
    // Stands for a program restart: the old profile is saved and destroyed before a new one starts
    // in the same home. Favourites made on the old profile must be gone by then, which is why the
    // panes in this test live in blocks of their own.
    const auto restart = [this] {
        profile->Save();
        profile.reset();
        profile = std::make_unique<CountingProfile>();
        ASSERT_EQ(profile->Start(), 0);
    };
    // The names are collected before the local pane is destroyed, so the result is the list as
    // loaded, while the positions are written during the closing that follows.
    const auto loadAndClose = [&](bool withTable) {
        CPickerFavourites favourites(*profile, kColourPresetXy);
        favourites.Load(withTable ? table : std::vector<ColourPreset>{}, false, nullptr);
        return Names(favourites);
    };
    {
        auto favourites = WithUserPresets({"A", "B", "C", "D"});
    }
    // C and D moved on by hand, leaving gaps at 2, 3, 5 and 6.
    const std::vector<std::string> users{"A", "B", "C", "D"};
    {
        CPickerFavourites loaded(*profile, kColourPresetXy);
        loaded.Load({}, false, nullptr);
        const ColourPreset c = loaded.Items()[2];
        const ColourPreset d = loaded.Items()[3];
        profile->AddEntry(c.guid, c.name, 4, false, kColourPresetXy, c.value1, c.value2, false);
        profile->AddEntry(d.guid, d.name, 7, false, kColourPresetXy, d.value1, d.value2, false);
    }
    restart();
    EXPECT_EQ(loadAndClose(false), users);
    // Without the write-back Stored() would end at the gap after B and return two names instead of
    // four.
    EXPECT_EQ(Stored(), users); // written back as 0..3
    restart();
    EXPECT_EQ(loadAndClose(false), users);

    // The table's first row lost: the rest start at 1 and the row comes back at 0.
    {
        CPickerFavourites withTable(*profile, kColourPresetXy);
        withTable.Load(table, false, nullptr);
    }
    // Position 0 is now empty, so a loader that stopped at the first missing position would find
    // no preset at all.
    ASSERT_TRUE(profile->RemoveEntry(table[0].guid));
    restart();
    const std::vector<std::string> shown = loadAndClose(true);
    // Fourteen table rows and four user presets make 18, so the returning row displaced nobody.
    ASSERT_EQ(shown.size(), table.size() + users.size());
    EXPECT_EQ(shown.front(), table[0].name);
    restart();
    EXPECT_EQ(loadAndClose(true), shown);
    EXPECT_EQ(Stored(), shown);
}

TEST_F(PickerFavouritesTest, AProfileValueOutOfThePanesRangeIsClampedWhenApplied)
{
    // Not a number compares false with both limits, so a plain comparison would let it through. It
    // is expected to become the lower limit.
    const struct {
        double value;
        double low;
        double high;
        double applied;
    } cases[] = {{-3, 0, 100, 0},       {140, 0, 100, 100},   {55.5, 0, 100, 55.5},
                 {900, 1667, 50000, 1667}, {1e9, 1667, 50000, 50000},
                 {std::numeric_limits<double>::quiet_NaN(), 0, 0.99997, 0}};
    // Exact comparison is right here, because the result is either a limit or the untouched input.
    // A result that is not a number would fail, since it equals nothing.
    for (const auto& c : cases)
        EXPECT_EQ(CPickerFavourites::ClampValue(c.value, c.low, c.high), c.applied) << c.value;
}

} // namespace
