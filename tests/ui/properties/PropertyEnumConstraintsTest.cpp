/*
 * Fills enum rows through CPropertyEnumConstraints::AddEnumConstraints and checks the choices that
 * come back: their count, order, captions and data, and what gets logged for a list it does not
 * handle. The fixture first saves four process-wide settings, since the choices offered can depend
 * on them, and writes them back afterwards. Fill gives every call a new item, so no choices carry
 * over between cases. Assertion failures are read from the captured log, so a count covers only
 * what was logged since the last CaptureLog call. The final test needs no fixture: it checks how
 * ChoiceText turns a command's text into a caption.
 */
#include "ui/properties/PropertyEnumConstraints.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "tests/support/GroupsTestBed.h"
#include "tests/support/LogCapture.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/PropertiesSelection.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

namespace {

// Expected captions are built from text ids through the same lookup the rows use, so a change of
// wording does not break the tests.
const std::string& L(uint32_t id)
{
    return GridItemText::Lang(id);
}

// Counts since the last CaptureLog call, so compare it with an earlier count or start the log
// afresh first.
size_t Asserts()
{
    return LinesContaining("Assert in file").size();
}

// Keeps the order of the choices, so comparing the result with a literal vector checks order,
// count and values at once.
std::vector<int32_t> DataOf(const CXTPPropertyGridItemEnum& item)
{
    std::vector<int32_t> data;
    for (const PropertyGridChoice& choice : item.GetChoices())
        data.push_back(choice.data);
    return data;
}

bool HasData(const CXTPPropertyGridItemEnum& item, int32_t data)
{
    return item.FindChoiceByData(data) != nullptr;
}

// The process-wide words the lists read, put back after each test.
class PropertyEnumConstraintsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // The four settings have to be read before the mode is changed below, or TearDown would
        // put back the test's own value.
        startUpMode = GetApplicationState().GetStartUpMode();
        userMode = GetApplicationState().GetUserMode();
        preferences = GetSystemOptions().GetPreferences();
        optionByte = GetApplicationState().GetOptionByte43();
        // The router layout: 8 blocks of 16 scenes.
        GetApplicationState().SetStartUpMode(5);
    }
    // Runs even when an ASSERT ends a test early, so settings changed halfway through do not reach
    // the next test.
    void TearDown() override
    {
        GetApplicationState().SetStartUpMode(startUpMode);
        GetApplicationState().SetUserMode(userMode);
        GetSystemOptions().SetPreferences(preferences);
        GetApplicationState().SetOptionByte43(optionByte);
    }

    // The raw value goes in twice: as the item's current data and as the argument the list is
    // chosen by. The caller owns the item and must hold the pointer for as long as it uses
    // references to the choices.
    static std::unique_ptr<CXTPPropertyGridItemEnum> Fill(uint32_t list, uint32_t raw = 0,
                                                          const CPropertiesSelection* selection = nullptr)
    {
        auto item = std::make_unique<CXTPPropertyGridItemEnum>("Choice", static_cast<int32_t>(raw));
        CPropertyEnumConstraints::AddEnumConstraints(item.get(), list, raw, selection);
        return item;
    }

    int32_t startUpMode = 0;
    uint32_t userMode = 0;
    uint32_t preferences = 0;
    uint8_t optionByte = 0;
};

TEST_F(PropertyEnumConstraintsTest, SceneListsHoldEveryBlockAndScene)
{
    struct Case {
        const char* what;
        uint32_t list;
        uint32_t raw;
        size_t count;
        bool noChange; // 1256 = 51202 leads the list
    };
    // Five fixed choices and 8 * 16 scenes make 133. Only list 68 with a raw value below 0xFFFF
    // gets one more in front, making 134.
    const Case cases[] = {
        {"list 67", 67, 0, 5 + 8 * 16, false},
        {"list 67 on no device", 67, 0xFFFF, 5 + 8 * 16, false},
        {"list 68 below no device", 68, 0xFFFE, 1 + 5 + 8 * 16, true},
        {"list 68 on no device", 68, 0xFFFF, 5 + 8 * 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto itemOwner = Fill(c.list, c.raw);
        const CXTPPropertyGridItemEnum& item = *itemOwner;
        const std::vector<PropertyGridChoice>& choices = item.GetChoices();
        // Has to be fatal: the indexing below would run past the end of a shorter list.
        ASSERT_EQ(choices.size(), c.count);
        EXPECT_EQ(HasData(item, 51202), c.noChange);
        // Index of the first scene: behind the five fixed choices, or behind six when the extra
        // one leads.
        const size_t first = c.noChange ? 6 : 5;
        EXPECT_EQ(choices[first - 1].data, 51201);
        EXPECT_EQ(choices[first].data, 51712);
        EXPECT_EQ(choices[first].caption, L(1622) + " 1.1");
        // Scenes run block by block, so offset 17 = 1 * 16 + 1 is block 2, scene 2, with data
        // 51729.
        EXPECT_EQ(choices[first + 17].caption, L(1622) + " 2.2");
        EXPECT_EQ(choices[first + 17].data, 51712 + 17);
        // The last offset is 7 * 16 + 15 = 127, which is block 8, scene 16.
        EXPECT_EQ(choices.back().caption, L(1622) + " 8.16");
        EXPECT_EQ(choices.back().data, 51712 + 127);
    }
}

TEST_F(PropertyEnumConstraintsTest, ConditionalChoicesNeedTheirConditions)
{
    // The extra modes of tail A (list 28) and of list 30 need a user level
    // of at least 0x4000000 and the run-time option bit 0x20 both.
    struct Case {
        uint32_t userMode;
        uint32_t preferences;
        bool extra;
    };
    // In order: both conditions just met; a higher level with an unrelated bit also set; level too
    // low; wrong bit; neither met.
    const Case cases[] = {
        {0x4000000, 0x20, true},  {0x10000000, 0x20 | 0x1, true}, {0x2000000, 0x20, false},
        {0x4000000, 0x10, false}, {0x1000000, 0, false},
    };
    const int32_t extras[] = {110, 111, 112, 113};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.userMode << " " << c.preferences);
        GetApplicationState().SetUserMode(c.userMode);
        GetSystemOptions().SetPreferences(c.preferences);
        const auto tailOwner = Fill(28);
        const CXTPPropertyGridItemEnum& tail = *tailOwner;
        const auto thirtyOwner = Fill(30);
        const CXTPPropertyGridItemEnum& thirty = *thirtyOwner;
        for (const int32_t data : extras) {
            EXPECT_EQ(HasData(tail, data), c.extra);
            EXPECT_EQ(HasData(thirty, data), c.extra);
        }
        // Tail A ends on No Action wherever the extras go.
        EXPECT_EQ(tail.GetChoices().back().data, 34);
        // The four extras account for the whole difference: 23 + 4 here and 6 + 4 for list 30.
        EXPECT_EQ(tail.GetChoices().size(), c.extra ? 27u : 23u);
        EXPECT_EQ(DataOf(thirty).size(), c.extra ? 10u : 6u);
    }

    // List 133's further modes follow the option byte alone.
    GetApplicationState().SetUserMode(0x1000000);
    // The lower user mode, and the zero preferences left by the last case, hold the other
    // conditions unmet, so only this byte differs between the two fills.
    GetApplicationState().SetOptionByte43(0);
    EXPECT_EQ(DataOf(*Fill(133)), (std::vector<int32_t>{0, 1}));
    GetApplicationState().SetOptionByte43(1);
    EXPECT_EQ(DataOf(*Fill(133)), (std::vector<int32_t>{0, 1, 3, 4, 5}));
}

TEST_F(PropertyEnumConstraintsTest, UnknownListsLogTheirIdAndAddNothing)
{
    for (const uint32_t list : {0u, 1u, 3u, 56u, 176u, 178u, 255u}) {
        SCOPED_TRACE(list);
        const size_t before = Asserts();
        const auto itemOwner = Fill(list);
        const CXTPPropertyGridItemEnum& item = *itemOwner;
        EXPECT_TRUE(item.GetChoices().empty());
        EXPECT_EQ(LinesContaining("AddEnumConstraints - Unhandled: " + std::to_string(list)).size(), 1u);
        EXPECT_EQ(Asserts(), before + 1);
        // Without a fresh log the next loop would still find the last unhandled list's lines,
        // where it expects none.
        CaptureLog();
    }
    // The lists that are known to hold no choices are no fault.
    for (const uint32_t list : {2u, 13u, 62u, 170u}) {
        SCOPED_TRACE(list);
        EXPECT_TRUE(Fill(list)->GetChoices().empty());
        EXPECT_TRUE(LinesContaining("AddEnumConstraints").empty());
        EXPECT_EQ(Asserts(), 0u);
    }
    // No item: an assertion, nothing else.
    CPropertyEnumConstraints::AddEnumConstraints(nullptr, 33, 0, nullptr);
    // An exact count works because the loop above ended with no assertions in the log.
    EXPECT_EQ(Asserts(), 1u);
}

TEST_F(PropertyEnumConstraintsTest, ChoicesKeepTheirOrderCaptionsAndData)
{
    struct Case {
        uint32_t list;
        size_t index;
        std::string caption;
        int32_t data;
        size_t count;
    };
    // Indexes count from zero. In list 14 the data depends on the unit as well as the number: 0.5
    // gives 50, a factor of 100, while 1 and 1.5 give 6000 and 9000, a factor of 6000.
    const Case cases[] = {
        {14, 1, "0.5 " + L(1812), 50, 20},
        {14, 18, "1 " + L(768), 6000, 20},
        {14, 19, "1.5 " + L(1811), 9000, 20},
        {27, 10, "A", 10, 15},
        {53, 5, L(30), 72, 6},
        {64, 6, L(216), -2, 11},
        {109, 11, L(2081), -92, 13},
        {114, 7, L(1182) + " 7", 7, 9},
        {130, 1, L(327) + " 2", 1, 4},
        {166, 14, "1700 K", 1700, 15},
        {168, 3, "4 " + L(972), 4, 11},
        {161, 14, "15", 15, 15},
        // Command texts are shown by their names alone.
        {28, 11, "Start Function Test", 71, 23},
        {28, 13, "Stop Emergency Test", 73, 23},
        {76, 16, "Emergency Rest", 77, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const auto itemOwner = Fill(c.list);
        const CXTPPropertyGridItemEnum& item = *itemOwner;
        ASSERT_EQ(item.GetChoices().size(), c.count);
        EXPECT_EQ(item.GetChoices()[c.index].caption, c.caption);
        EXPECT_EQ(item.GetChoices()[c.index].data, c.data);
    }
    // A choice of the current value is the item's text.
    EXPECT_EQ(Fill(98, 1)->GetValue(), L(1050));
}

TEST_F(PropertyEnumConstraintsTest, EmergencyTestChoicesExplainThemselves)
{
    for (const uint32_t raw : {71u, 72u, 9u}) {
        SCOPED_TRACE(raw);
        // Built by hand because Fill's fixed name has no second line. With raw value 9 the
        // description must still come out empty.
        CXTPPropertyGridItemEnum item("Action\nWhat runs", static_cast<int32_t>(raw));
        CPropertyEnumConstraints::AddEnumConstraints(&item, 53, raw, nullptr);
        EXPECT_EQ(item.GetDescription(), raw == 9 ? std::string() : L(677));
    }
}

TEST_F(PropertyEnumConstraintsTest, GroupListOffersTheSystemsGroups)
{
    groupstest::GroupsBed bed;
    bed.localGroups->AddGroup(2, false)->SetName("Hall", true);
    bed.localGroups->AddGroup(4, false)->SetName("Stairwell", true);

    // Without nodes only the two fixed choices.
    CPropertiesSelection none;
    // The casts give both entries one type, which the braced list needs. A null selection and an
    // empty one must produce the same list.
    for (const CPropertiesSelection* selection : {static_cast<const CPropertiesSelection*>(nullptr),
                                                 static_cast<const CPropertiesSelection*>(&none)}) {
        const auto itemOwner = Fill(57, 0, selection);
        const CXTPPropertyGridItemEnum& item = *itemOwner;
        ASSERT_EQ(item.GetChoices().size(), 2u);
        EXPECT_EQ(item.GetChoices()[0].caption, L(175));
        EXPECT_EQ(item.GetChoices()[0].data, -1);
        EXPECT_EQ(item.GetChoices()[1].caption, L(181));
        EXPECT_EQ(item.GetChoices()[1].data, -2);
    }

    CPropertiesSelection selection;
    selection.Assign({bed.localGroups->GetGroup(4)});
    // Selecting group 4 still offers group 2 as well. The groups sit between the two fixed
    // choices, and raw value 2 makes "Hall" the shown text.
    const auto itemOwner = Fill(57, 2, &selection);
        const CXTPPropertyGridItemEnum& item = *itemOwner;
    ASSERT_EQ(DataOf(item), (std::vector<int32_t>{-1, 2, 4, -2}));
    EXPECT_EQ(item.GetChoices()[1].caption, "Hall");
    EXPECT_EQ(item.GetChoices()[2].caption, "Stairwell");
    EXPECT_EQ(item.GetValue(), "Hall");
    EXPECT_EQ(Asserts(), 0u);
}

} // namespace

// A choice shows a command's text by its name: no detail, no access-key marks.
TEST(GridItemChoiceText, IsTheNameWithoutItsAccessKeyMarks)
{
    // The text is cut at the backslash, a single & is dropped, a double one becomes one &, and
    // outer blanks are trimmed. "Ends with &" loses its mark and then the blank before it.
    const std::pair<std::string, std::string> cases[] = {
        {"Start &Function Test\\Start the emergency function test", "Start Function Test"},
        {"S&top Emergency Test\\", "Stop Emergency Test"},
        {"Light && Shade", "Light & Shade"},
        {"Plain", "Plain"},
        {" Padded \\detail", "Padded"},
        {"&\\only detail", ""},
        {"", ""},
        {"Ends with &", "Ends with"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(GridItemText::ChoiceText(text), shown) << text;
}
