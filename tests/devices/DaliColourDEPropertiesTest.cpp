/*
 * Checks the colour temperature side of a DALI colour load: its two editable limits, how they are
 * shown, and how they are written to and read from JSON. The load is fed replies as its gear would
 * give them, which set the physical range, and new limits are then judged against that range.
 * Temperatures are stored in mirek, one million divided by kelvin, so the larger number is the
 * warmer one, while properties and JSON speak kelvin. Refusals are found by counting log lines, so
 * the log is cleared before the step that is counted.
 */
#include "devices/DaliColourDE.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "model/NodeData.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyItem.h"
#include "model/PropertyList.h"
#include "model/PropsItemState.h"
#include "tests/support/DaliColourTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

using colourtest::ColourTestBed;

namespace {

// What SetProperty returns for a value it does not take; a value it takes gives 1.
constexpr uint32_t kRefused = 0x10000;
constexpr uint32_t kSame = 0x1F000C01; // a value read for the first selected node

// Gear whose physical range is 2700..6500 K (370..154 mirek).
void GiveRange(CDaliColourDE& load, uint16_t coolest = 154, uint16_t warmest = 370)
{
    // The first reply gives the load colour temperature; a later test sends 0x01 here and the
    // temperatures are hidden. 0x81 and 0x83 then carry the physical ends, 0x80 and 0x82 the
    // editable limits, which so start at the full range.
    load.QueryReplyResult(0x0008F9, 0x02);
    load.QueryReplyResult(0x8108FA, coolest);
    load.QueryReplyResult(0x8308FA, warmest);
    load.QueryReplyResult(0x8008FA, coolest);
    load.QueryReplyResult(0x8208FA, warmest);
}

uint32_t Set(CDaliColourDE& load, uint32_t id, uint32_t value)
{
    return load.SetProperty(id, &value, GetPropertyDefinition(id));
}

struct Answer {
    uint32_t result;
    uint32_t value;
};

Answer Get(CDaliColourDE& load, uint32_t id)
{
    // The odd start value shows whether GetProperty wrote anything, so a 0 in a test is an answer
    // and not a leftover.
    uint32_t value = 0xDEAD;
    const uint32_t result = load.GetProperty(id, &value, GetPropertyDefinition(id), true);
    return {result, value};
}

class DaliColourDEPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bed = std::make_unique<ColourTestBed>();
        colour = bed->colour;
        GiveRange(*colour);
        // Drops whatever the replies above have logged, so a test counts only its own lines.
        TestReader().Clear();
    }

    std::unique_ptr<ColourTestBed> bed;
    // Borrowed from the bed and valid only as long as it lives.
    CDaliColourDE* colour = nullptr;
};

TEST_F(DaliColourDEPropertiesTest, TemperatureLimitsAreTakenOnlyWithinThePhysicalRange)
{
    struct Case {
        const char* what;
        uint32_t id;
        uint32_t kelvin;
        uint32_t result;
        uint16_t coolest; // the stored words afterwards
        uint16_t warmest;
    };
    // The rows share one load and build on each other. 6500 K is 153.8 and stored as 154; 2600 K
    // would be 385, past 370, and 7000 K would be 143, below 154. 3000000 K rounds to 0, the mark
    // for not set, so it is refused too. Each limit is held to the physical range alone, so the
    // second row can leave coolest at 370 and warmest at 154.
    const Case cases[] = {
        {"the warm end", 213, 2700, 1, 370, 370},
        {"the cool end", 215, 6500, 1, 370, 154},
        {"inside", 215, 4000, 1, 370, 250},
        {"warmer than the gear", 213, 2600, kRefused, 370, 250},
        {"cooler than the gear", 215, 7000, kRefused, 370, 250},
        {"0 K is not set, never a temperature", 213, 0, kRefused, 370, 250},
        {"so cool it reads as not set", 215, 3000000, kRefused, 370, 250},
    };
    for (const Case& c : cases) {
        TestReader().Clear();
        EXPECT_EQ(Set(*colour, c.id, c.kelvin), c.result) << c.what;
        EXPECT_EQ(colour->GetColourTemperature(CDaliColourDE::kCoolest), c.coolest) << c.what;
        EXPECT_EQ(colour->GetColourTemperature(CDaliColourDE::kWarmest), c.warmest) << c.what;
        EXPECT_EQ(LinesContaining("Assert in file").size(), 0u) << c.what;
        EXPECT_EQ(LinesContaining("CDaliColourDE::SetProperty").size(), c.result == 1 ? 0u : 1u) << c.what;
    }
    // A change is kept to go to the router.
    EXPECT_NE(colour->GetNodeData()->GetChangedMask() & 0x40, 0);

    // Gear whose physical range neither the gear nor its product gave takes no limit.
    const double none = std::numeric_limits<double>::quiet_NaN();
    ColourTestBed unread(colourtest::ColourProduct({}, none, none));
    EXPECT_EQ(Set(*unread.colour, 213, 2700), kRefused);
    EXPECT_EQ(unread.colour->GetColourTemperature(CDaliColourDE::kCoolest), 0);
}

TEST_F(DaliColourDEPropertiesTest, TemperaturesShowInKelvinAndUnsetOnesAreMarked)
{
    // Kelvin is shown rounded: 154 mirek is about 6494 K and shows as 6500, 370 is about 2703 K
    // and shows as 2700.
    Answer a = Get(*colour, 213);
    EXPECT_EQ(a.result, kSame);
    EXPECT_EQ(a.value, 6500u);
    a = Get(*colour, 216);
    EXPECT_EQ(a.result, kSame);
    EXPECT_EQ(a.value, 2700u);

    // Not set: 0 K, no value, and the limits cannot be edited.
    colour->QueryReplyResult(0x8008FA, 0xFFFF);
    // 0 counts as not set just like the 0xFFFF before it. In the results 0x8 marks the missing
    // value; the limit 213 also gets 0x200, the read-only bit, while the physical end 214 gets 0x8
    // alone.
    colour->QueryReplyResult(0x8108FA, 0);
    a = Get(*colour, 213);
    EXPECT_EQ(a.value, 0u);
    EXPECT_EQ(a.result, kSame | 0x208u);
    a = Get(*colour, 214);
    EXPECT_EQ(a.value, 0u);
    EXPECT_EQ(a.result, kSame | 0x8u);

    // The primary count marks a count no gear has, and the status bits ride along.
    colour->QueryReplyResult(0x5208FA, 7);
    a = Get(*colour, 217);
    EXPECT_EQ(a.value, 7u);
    EXPECT_EQ(a.result, kSame | 0x8u | 0x4000u);

    char text[64] = {};
    EXPECT_EQ(colour->GetProperty(212, text, GetPropertyDefinition(212), true), kSame | 0x4000u);
    EXPECT_STREQ(text, "Tunable White");
}

TEST_F(DaliColourDEPropertiesTest, TheColourHeadingHoldsItsProperties)
{
    CPropertyList list;
    colour->BuildProperties(list);
    const CPropertyItem* heading = list.Find(211);
    ASSERT_NE(heading, nullptr);
    std::vector<uint32_t> children;
    for (const auto& child : heading->GetChildren()) {
        children.push_back(child->GetID());
        // 0x200 is the read-only bit. Only the limits 213 and 215 can be edited; the other entries
        // tell what the gear is.
        const bool readOnly = (child->GetResult() & 0x200) != 0;
        const bool editable = child->GetID() == 213 || child->GetID() == 215;
        EXPECT_EQ(readOnly, !editable) << child->GetID();
    }
    EXPECT_EQ(children, (std::vector<uint32_t>{212, 213, 214, 215, 216, 217}));

    // The first list is taken with all temperatures set, the second after the warmest limit was
    // wiped, so comparing them shows 215 turning read-only.
    ShowHideVector states;
    colour->NotifyProperty(0, 0, false, states);
    colour->QueryReplyResult(0x8208FA, 0);
    ShowHideVector unset;
    colour->NotifyProperty(0, 0, false, unset);
    // An id that is not in the list comes back as id 0, which is why the loop below checks the id
    // as well as show.
    auto find = [](const ShowHideVector& list, uint32_t id) {
        for (const PropsItemState& s : list)
            if (s.id == id)
                return s;
        return PropsItemState{0, false, false, false, 0};
    };
    for (const uint32_t id : {213u, 214u, 215u, 216u}) {
        EXPECT_EQ(find(states, id).id, id);
        EXPECT_TRUE(find(states, id).show) << id;
    }
    EXPECT_FALSE(find(states, 213).readOnly);
    EXPECT_TRUE(find(states, 214).readOnly);
    EXPECT_FALSE(find(states, 215).readOnly);
    EXPECT_TRUE(find(unset, 215).readOnly);

    // Gear without colour temperature hides them.
    colour->QueryReplyResult(0x0008F9, 0x01);
    ShowHideVector xy;
    colour->NotifyProperty(0, 0, false, xy);
    EXPECT_FALSE(find(xy, 213).show);
}

// ---- JSON form -------------------------------------------------------------------------------

rapidjson::Document Serialized(CDaliColourDE& load)
{
    // The document is both the object being filled and the owner of its memory. It can be moved
    // but not copied, and its allocator moves along, so the members stay valid for the caller.
    rapidjson::Document document(rapidjson::kObjectType);
    load.Serialize(document, document.GetAllocator(), {});
    return document;
}

TEST_F(DaliColourDEPropertiesTest, TheColourMemberRoundTrips)
{
    // 5000 K is stored as 200 and 3000 K as 333, which is 3003 K but is written as 3000 again.
    Set(*colour, 213, 5000);
    Set(*colour, 215, 3000);
    colour->QueryReplyResult(0x5208FA, 4);
    rapidjson::Document document = Serialized(*colour);
    ASSERT_TRUE(document.HasMember("Colour"));
    // Refers into the document and must not be used after the document is assigned anew further
    // down.
    const rapidjson::Value& member = document["Colour"];
    EXPECT_EQ(member["Coolest CT"].GetUint(), 5000u);
    EXPECT_EQ(member["Physical Coolest CT"].GetUint(), 6500u);
    EXPECT_EQ(member["Warmest CT"].GetUint(), 3000u);
    EXPECT_EQ(member["Physical Warmest CT"].GetUint(), 2700u);
    EXPECT_EQ(member["Primary Count"].GetUint(), 4u);

    ColourTestBed other;
    GiveRange(*other.colour);
    other.colour->Deserialize(document, false);
    EXPECT_EQ(other.colour->GetColourTemperature(CDaliColourDE::kCoolest), 200);
    EXPECT_EQ(other.colour->GetColourTemperature(CDaliColourDE::kWarmest), 333);

    // An unset temperature is written as 0 and read back as nothing to take.
    colour->QueryReplyResult(0x8008FA, 0xFFFF);
    document = Serialized(*colour);
    EXPECT_EQ(document["Colour"]["Coolest CT"].GetUint(), 0u);
    TestReader().Clear();
    // A 0 in a record means nothing to take: the 200 stays and no refusal is logged, while the
    // same 0 through SetProperty is refused.
    other.colour->Deserialize(document, false);
    EXPECT_EQ(other.colour->GetColourTemperature(CDaliColourDE::kCoolest), 200);
    EXPECT_TRUE(LinesContaining("CDaliColourDE::Deserialize").empty());

    // The keys pick the members; without any of them there is no "Colour".
    rapidjson::Document some(rapidjson::kObjectType);
    colour->Serialize(some, some.GetAllocator(), {283});
    ASSERT_TRUE(some.HasMember("Colour"));
    EXPECT_EQ(some["Colour"].MemberCount(), 1u);
    EXPECT_EQ(some["Colour"]["Primary Count"].GetUint(), 4u);
    rapidjson::Document none(rapidjson::kObjectType);
    colour->Serialize(none, none.GetAllocator(), {37});
    EXPECT_FALSE(none.HasMember("Colour"));
}

TEST_F(DaliColourDEPropertiesTest, BadColourMembersAreRefusedOneByOne)
{
    struct Case {
        const char* what;
        const char* json;
        uint16_t coolest;
        uint16_t warmest;
        size_t lines; // refusals logged
    };
    // Each row starts from a new load at 154 and 370, so the rows do not depend on each other.
    // Text, negative and fractional numbers are refused and not converted, and the good member
    // beside them is still taken. 9000 K is 111 and 2000 K is 500, both outside the range, hence
    // two refusals. A physical value is passed over without a line.
    const Case cases[] = {
        {"both good", R"({"Colour": {"Coolest CT": 5000, "Warmest CT": 3000}})", 200, 333, 0},
        {"a text", R"({"Colour": {"Coolest CT": "5000", "Warmest CT": 3000}})", 154, 333, 1},
        {"negative", R"({"Colour": {"Coolest CT": -5000, "Warmest CT": 3000}})", 154, 333, 1},
        {"a fraction", R"({"Colour": {"Coolest CT": 5000.5, "Warmest CT": 3000}})", 154, 333, 1},
        {"outside the range", R"({"Colour": {"Coolest CT": 9000, "Warmest CT": 2000}})", 154, 370, 2},
        {"not an object", R"({"Colour": [5000]})", 154, 370, 1},
        {"physical values are the gear's", R"({"Colour": {"Physical Coolest CT": 9000}})", 154, 370, 0},
    };
    for (const Case& c : cases) {
        ColourTestBed other;
        GiveRange(*other.colour);
        rapidjson::Document document;
        document.Parse(c.json);
        // A slip in the JSON of the table would otherwise look like a record with nothing to take.
        ASSERT_FALSE(document.HasParseError()) << c.what;
        TestReader().Clear();
        other.colour->Deserialize(document, true);
        EXPECT_EQ(other.colour->GetColourTemperature(CDaliColourDE::kCoolest), c.coolest) << c.what;
        EXPECT_EQ(other.colour->GetColourTemperature(CDaliColourDE::kWarmest), c.warmest) << c.what;
        EXPECT_EQ(other.colour->GetColourTemperature(CDaliColourDE::kPhysicalCoolest), 154) << c.what;
        EXPECT_EQ(LinesContaining("CDaliColourDE::Deserialize").size(), c.lines) << c.what;
        EXPECT_EQ(LinesContaining("Assert in file").size(), 0u) << c.what;
    }
}

TEST_F(DaliColourDEPropertiesTest, TheLoadsOwnMembersLoadBesideABadColour)
{
    rapidjson::Document document;
    // The bad member comes first, so refusing it must not end the reading of the record. 50
    // percent x 512 is the 25600 expected below.
    document.Parse(R"({"Colour": "warm", "Levels": {"Max Level": 50}})");
    colour->Deserialize(document, false);
    EXPECT_EQ(LinesContaining("\"Colour\" of").size(), 1u);
    EXPECT_EQ(colour->GetMaxLevel(), 25600);
}

} // namespace
