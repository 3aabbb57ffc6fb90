// The design side of a DALI load: the texts made from the gear data, the
// property values it shows and takes, and its "DALI Loads" JSON members, which
// round-trip, follow the member list and refuse bad values one by one.
#include "devices/LoadIntDE.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "devices/DaliGenericDE.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyList.h"
#include "model/PropsItemState.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/LogCapture.h"

namespace {

using loadtest::LoadTestBed;

// Writes the gear image directly, past the setters and property checks, so a test can set up data
// those would refuse, such as mode 255.
void PutByte(CXNode& node, unsigned byte, uint8_t value)
{
    node.GetNodeData()->GetFieldData(CLoadIntDE::kImageField)[byte] = value;
}

// Reads the stored encoding itself. Tests use it beside the getters because the two can differ: a
// switch reads as 1 while its byte is 255.
uint8_t Byte(const CXNode& node, unsigned byte)
{
    return node.GetNodeData()->GetFieldData(CLoadIntDE::kImageField)[byte];
}

// Two ids recur below: 1267 is expected where a value is not known, 2366 where a number's bytes
// are all ones.
std::string Text(uint32_t id)
{
    return GetLang().GetText(id);
}

class LoadIntDEDesignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        load = bed.Add<CDaliGenericDE>(89, 4);
        // Takes the load offline, which makes it a design node. The unique id can be written only
        // in that state.
        load->Online(false);
    }

    // The value starts at 0, so a property that writes nothing reads as 0; the flags returned by
    // GetProperty() go to result.
    uint32_t Word(uint32_t id, uint32_t& result)
    {
        uint32_t value = 0;
        result = load->GetProperty(id, &value, nullptr, true);
        return value;
    }
    std::string TextProperty(uint32_t id)
    {
        char value[64] = {};
        load->GetProperty(id, value, nullptr, true);
        return value;
    }
    // Passes on SetProperty()'s answer, which the tests read as 1 for a value taken, 0x10000 for
    // one refused and 2 for a buffer of the wrong size.
    uint32_t SetWord(uint32_t id, uint32_t value) { return load->SetProperty(id, &value, nullptr); }
    uint32_t SetText(uint32_t id, const std::string& text)
    {
        char value[64] = {};
        // Copies at most 63 bytes into the zeroed buffer, so the last byte stays 0 and ends the
        // string.
        std::memcpy(value, text.data(), std::min<size_t>(text.size(), 63));
        return load->SetProperty(id, value, nullptr);
    }

    // An empty key list selects every member the load offers. The strings and members live in the
    // allocator of the fixture's document, so the returned value stays usable until the test ends.
    rapidjson::Value Serialized(const std::vector<uint32_t>& keys)
    {
        rapidjson::Value object(rapidjson::kObjectType);
        load->Serialize(object, document.GetAllocator(), keys);
        return object;
    }

    LoadTestBed bed;
    CDaliGenericDE* load = nullptr;
    rapidjson::Document document;
};

TEST_F(LoadIntDEDesignTest, VersionTexts)
{
    // From 8 on, the byte is four times the major number plus the minor one: 13 = 3 * 4 + 1 gives
    // "3.1". 0 and 1 are shown as they are, 5 falls in the gap between the two schemes and is
    // marked as doubtful, and 255 means unknown.
    const std::pair<uint8_t, std::string> versions[] = {{0, "0"},     {1, "1"},     {5, "[5 ??]"}, {8, "2.0"},
                                                        {9, "2.1"},   {13, "3.1"},  {255, Text(1267)}};
    for (const auto& [version, text] : versions) {
        PutByte(*load, CLoadIntDE::kE2DaliVersion, version);
        EXPECT_EQ(load->GetDaliVersionText(), text) << int(version);
    }
    // Were this text empty, the 255 case above would also pass for a getter that returned nothing.
    EXPECT_FALSE(Text(1267).empty());
}

TEST_F(LoadIntDEDesignTest, IdentificationNumberHasEightBytesFromVersionTwoOn)
{
    // The most significant byte comes first: all eight give 1 * 2^32 + 2 = 4294967298, while the
    // first four alone give 1. The one pattern therefore tells both lengths apart.
    const uint8_t id[8] = {0, 0, 0, 1, 0, 0, 0, 2};
    for (unsigned i = 0; i < 8; ++i)
        PutByte(*load, CLoadIntDE::kE2IdentificationNumber + i, id[i]);
    PutByte(*load, CLoadIntDE::kE2DaliVersion, 8);
    EXPECT_EQ(load->GetIdentificationNumberText(), "4294967298");
    // A device-type-6 gear with byte 14 at 0 keeps the first generation's four bytes.
    PutByte(*load, CLoadIntDE::kE2VersionByte14, 0);
    EXPECT_EQ(load->GetIdentificationNumberText(), "1");
    PutByte(*load, CLoadIntDE::kE2DaliVersion, 1);
    // Only the first four bytes become 0xFF; the rest still end in 2. The all-ones text shows that
    // the old form does not look at them.
    for (unsigned i = 0; i < 4; ++i)
        PutByte(*load, CLoadIntDE::kE2IdentificationNumber + i, 0xFF);
    EXPECT_EQ(load->GetIdentificationNumberText(), Text(2366));
}

TEST_F(LoadIntDEDesignTest, GearTexts)
{
    EXPECT_EQ(load->GetLongAddressText(), Text(1267)) << "the placeholder of a new load";
    load->SetRandomAddress(0x012345, false);
    EXPECT_EQ(load->GetLongAddressText(), "74565");
    EXPECT_EQ(load->GetUniqueIdText(), Text(1267));
    load->SetUniqueID(1234, 0, false);
    EXPECT_EQ(load->GetUniqueIdText(), "1234");
    EXPECT_EQ(load->GetGearGtinText(), Text(2366)) << "all ones is no GTIN";
    // Six bytes, most significant first: 0x3039 is 12345.
    const uint8_t gtin[6] = {0x00, 0x00, 0x00, 0x00, 0x30, 0x39};
    for (unsigned i = 0; i < 6; ++i)
        PutByte(*load, CLoadIntDE::kE2GearGtin + i, gtin[i]);
    EXPECT_EQ(load->GetGearGtinText(), "12345");
    EXPECT_EQ(load->GetDeviceTypesText(), "6");
    load->AddDeviceType(8, false);
    EXPECT_EQ(load->GetDeviceTypesText(), "6, 8");
    load->ClearDeviceTypes(false);
    // Without a device type the text is this fixed English word, not an entry of the language
    // table.
    EXPECT_EQ(load->GetDeviceTypesText(), "Unknown");
}

TEST_F(LoadIntDEDesignTest, SystemFailureLevelIsShownAndTakenInPercent)
{
    // Up to 100 the number is a percentage: 50 * 512 = 25600. The gear's byte becomes 229, not
    // about 127, because DALI's dimming curve is logarithmic.
    EXPECT_EQ(SetWord(139, 50), 1u);
    EXPECT_EQ(load->ReadSystemFailLevel(), 25600);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2SystemFailLevel), 229) << "the gear's byte follows";
    uint32_t result = 0;
    EXPECT_EQ(Word(139, result), 50u);
    // The same property also takes an internal level, so 50 and 25600 store the same thing.
    EXPECT_EQ(SetWord(139, 25600), 1u) << "above 100 a level";
    EXPECT_EQ(load->ReadSystemFailLevel(), 25600);
    EXPECT_EQ(SetWord(139, CDevice::kLevelIgnore), 1u);
    EXPECT_EQ(Word(139, result), CDevice::kLevelIgnore) << "a special value as it is";
    // 60000 is above full level, 51200, and no special value, so it is refused and the level set
    // before it stays.
    EXPECT_EQ(SetWord(139, 60000), 0x10000u);
    EXPECT_EQ(load->ReadSystemFailLevel(), CDevice::kLevelIgnore);
}

TEST_F(LoadIntDEDesignTest, TheModeOfAConverterIsTakenWhenKnownAndInRange)
{
    CDaliGenericDE* converter = bed.Add<CDaliGenericDE>(148, 5);
    // 9 is refused and 3 is taken. The variable keeps the 3 for the later calls, so their refusals
    // cannot be due to the value.
    uint32_t value = 9;
    EXPECT_EQ(converter->SetProperty(154, &value, nullptr), 0x10000u);
    value = 3;
    EXPECT_EQ(converter->SetProperty(154, &value, nullptr), 1u);
    EXPECT_EQ(Byte(*converter, CLoadIntDE::kE2Mode), 3);
    // While the stored mode is unknown, even the valid 3 is refused. Reading then sets flag 0x4
    // and shows 8 in place of 255.
    PutByte(*converter, CLoadIntDE::kE2Mode, 255);
    EXPECT_EQ(converter->SetProperty(154, &value, nullptr), 0x10000u);
    uint32_t shown = 0;
    EXPECT_NE(converter->GetProperty(154, &shown, nullptr, true) & 0x4, 0u) << "an unknown mode is flagged";
    EXPECT_EQ(shown, 8u);
    // The qualified call skips the virtual override, so it yields the base class's own answer. A
    // plain load must give the same one for property 154.
    EXPECT_EQ(SetWord(154, 3), load->CBaseDaliDE::SetProperty(154, &value, nullptr)) << "not a converter's";
}

TEST_F(LoadIntDEDesignTest, UniqueIdTextIsTakenOnADesignNodeOnly)
{
    // 1193046 is 0x123456; its low three bytes land in image bytes 7 to 9, most significant first.
    EXPECT_EQ(SetText(135, "1193046"), 1u);
    EXPECT_EQ(load->GetUniqueID(), 1193046u);
    EXPECT_EQ(Byte(*load, 7), 0x12);
    EXPECT_EQ(Byte(*load, 8), 0x34);
    EXPECT_EQ(Byte(*load, 9), 0x56);
    // The whole text has to be a number: digits followed by a letter are refused and not cut to
    // 12. A refused text leaves the id as it was.
    EXPECT_EQ(SetText(135, "12a"), 0x10000u);
    EXPECT_EQ(SetText(135, "99999999999999999999999"), 0x10000u) << "out of range";
    EXPECT_EQ(load->GetUniqueID(), 1193046u);
    // Empty text is a valid entry that clears the id to all ones, the value for no id.
    EXPECT_EQ(SetText(135, ""), 1u);
    EXPECT_EQ(load->GetUniqueID(), ~uint64_t{0}) << "empty is none";
    load->Online(true);
    uint32_t result = 0;
    char value[64] = {};
    result = load->GetProperty(135, value, nullptr, true);
    EXPECT_NE(result & 0x200, 0u) << "read-only while live";
}

TEST_F(LoadIntDEDesignTest, AValueBufferOfTheWrongSizeIsAnError)
{
    // A descriptor with 4 in word2 does not fit these text properties. Passing a null descriptor,
    // as the other tests do, leaves this check out.
    PropertyDescriptor wrong;
    wrong.word2 = 4;
    char value[64] = {};
    EXPECT_EQ(load->GetProperty(133, value, &wrong, true), 2u);
    EXPECT_EQ(load->SetProperty(135, value, &wrong), 2u);
    EXPECT_EQ(LinesContaining("Assert in file LoadIntDE_w").size(), 2u);
    // A null value pointer only asks whether the property exists: the answer is 1 and nothing is
    // written.
    EXPECT_EQ(load->GetProperty(133, nullptr, nullptr, true), 1u) << "asked whether it is supported";
}

TEST_F(LoadIntDEDesignTest, SwitchesAndCategories)
{
    // The return code is that of the base class, yet the load has stored the switch. True is kept
    // as 255 and read back as 1.
    EXPECT_EQ(load->SetProperty(140, "\x01", nullptr), load->CBaseDaliDE::SetProperty(140, "\x01", nullptr));
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2CorrectLevels), 255);
    uint8_t flag = 0;
    load->GetProperty(140, &flag, nullptr, true);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(load->SetProperty(134, "\x01", nullptr), 0x10000u) << "linear fading is not offered";
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2LinearFading), 0);

    // The last argument marks the first node of a selection: true starts the count over, false
    // adds to it, so asking the same load twice gives 2.
    uint32_t count = 0;
    load->GetProperty(131, &count, nullptr, true);
    load->GetProperty(131, &count, nullptr, false);
    EXPECT_EQ(count, 2u) << "counted over the selection";
}

TEST_F(LoadIntDEDesignTest, TheTimerBallastsSettingsNeedItsFirmware)
{
    CDaliGenericDE* timer = bed.Add<CDaliGenericDE>(80, 5);
    // The property counts 60 for each step of the stored byte, so 300 is kept as 5. Before the
    // software version is set, the load leaves the property to its base class.
    uint32_t value = 300;
    EXPECT_EQ(timer->SetProperty(159, &value, nullptr), timer->CBaseDaliDE::SetProperty(159, &value, nullptr));
    timer->SetSoftwareVersion(0x02040000);
    EXPECT_EQ(timer->SetProperty(159, &value, nullptr), 1u);
    EXPECT_EQ(Byte(*timer, CLoadIntDE::kE2Delay1), 5);
    // 256 steps do not fit into one byte, so the value is refused and the delay stays at its
    // default of 2 * 60 = 120.
    value = 256 * 60;
    EXPECT_EQ(timer->SetProperty(161, &value, nullptr), 0x10000u);
    uint32_t shown = 0;
    timer->GetProperty(161, &shown, nullptr, true);
    EXPECT_EQ(shown, 2u * 60) << "the default third delay";
}

TEST_F(LoadIntDEDesignTest, AccessEntries)
{
    ShowHideVector states;
    GetApplicationState().SetUserMode(0x1000000);
    load->NotifyProperty(0, 0, false, states);
    // The search does not stop at the first match, so the last entry for an id wins. The pointer
    // refers into states and is valid only while that vector is unchanged.
    auto find = [&states](uint32_t id) {
        const PropsItemState* found = nullptr;
        for (const PropsItemState& s : states)
            if (s.id == id)
                found = &s;
        return found;
    };
    ASSERT_NE(find(156), nullptr);
    EXPECT_TRUE(find(156)->readOnly);
    EXPECT_TRUE(find(157)->readOnly);
    EXPECT_TRUE(find(16)->readOnly);
}

TEST_F(LoadIntDEDesignTest, MembersRoundTripIntoAnotherLoad)
{
    // The byte is set so that the member's absence below comes from what the class offers, not
    // from a zero value.
    PutByte(*load, CLoadIntDE::kE2LinearFading, 1);
    load->SetEmergencyUnitAddress(12, false);
    // The system failure level is kept as one more scene level under its own scene number, and
    // ReadSystemFailLevel() reads it from there.
    load->SetSceneLevelLow(CDevice::kSceneSystemFail, CDevice::kLevelLast, nullptr, false);
    PutByte(*load, CLoadIntDE::kE2CorrectLevels, 255);
    rapidjson::Value object = Serialized({});
    ASSERT_TRUE(object.HasMember("DALI Loads"));
    const rapidjson::Value& loads = object["DALI Loads"];
    EXPECT_EQ(loads["DALI Type"].GetUint(), 6u);
    // A special level is written by name. Reading must accept both this name and a plain number,
    // as the 12800 further down shows.
    EXPECT_STREQ(loads["System Fail Level"].GetString(), "Last Level");
    EXPECT_TRUE(loads["Correct Levels"].GetBool());
    EXPECT_FALSE(loads.HasMember("Linear Fading")) << "not offered by a plain load";

    CDaliGenericDE* other = bed.Add<CDaliGenericDE>(89, 5);
    other->Deserialize(object, false);
    EXPECT_EQ(Byte(*other, CLoadIntDE::kE2EmergencyUnit), 12);
    EXPECT_EQ(other->ReadSystemFailLevel(), CDevice::kLevelLast);
    EXPECT_EQ(Byte(*other, CLoadIntDE::kE2CorrectLevels), 255);

    // "Linear Fading" is read whatever the class offers.
    rapidjson::Value linear(rapidjson::kObjectType);
    rapidjson::Value members(rapidjson::kObjectType);
    members.AddMember("Linear Fading", true, document.GetAllocator());
    members.AddMember("System Fail Level", 12800, document.GetAllocator());
    // RapidJSON moves the added value, so members is null after this line and cannot be filled
    // again.
    linear.AddMember("DALI Loads", members, document.GetAllocator());
    other->Deserialize(linear, false);
    EXPECT_TRUE(other->IsLinearFading());
    EXPECT_EQ(other->ReadSystemFailLevel(), 12800);
}

TEST_F(LoadIntDEDesignTest, AMultiChannelLoadNamesItsChannelAmongItsLevels)
{
    // Channel 3 (from 0) of a two-channel product.
    load->SetRandomAddress(0x123453, false);
    const CDaliDeviceProductInfo twoChannels(CProductId(89, 0), "Two channels", 2, 0, ProductIcons{}, 2.0, 10.0, 1, 1,
                                             0.0, {}, 0.0, 0.0, 0.0);
    // The product record above is local to this test, while the load lives on in the fixture. The
    // load's own record is therefore put back before the test ends.
    const CEntity* own = load->GetProductInfo();
    load->SetProductInfo(&twoChannels);
    PutByte(*load, CLoadIntDE::kE2VersionByte13, 1);
    rapidjson::Value object = Serialized({});
    ASSERT_TRUE(object.HasMember("Levels"));
    // Channels are stored from 0 and shown from 1, so channel 3 is written as 4.
    EXPECT_EQ(object["Levels"]["Device Channel"].GetUint(), 4u);
    // Selected alone, the channel makes the levels object by itself.
    object = Serialized({225});
    ASSERT_TRUE(object.HasMember("Levels"));
    EXPECT_EQ(object["Levels"].MemberCount(), 1u);

    // A single-channel gear (byte 13 clear) or product has none.
    PutByte(*load, CLoadIntDE::kE2VersionByte13, 0);
    object = Serialized({});
    EXPECT_FALSE(object["Levels"].HasMember("Device Channel"));
    load->SetProductInfo(own);
    // Byte 13 is set again so that only the single-channel product can be what keeps the member
    // out.
    PutByte(*load, CLoadIntDE::kE2VersionByte13, 1);
    object = Serialized({});
    // HasMember() is asked first because RapidJSON's operator[] requires the member to exist.
    EXPECT_FALSE(object.HasMember("Levels") && object["Levels"].HasMember("Device Channel"));
}

TEST_F(LoadIntDEDesignTest, TheMemberListSelectsMembersInTheirOrder)
{
    rapidjson::Value object = Serialized({239, 245});
    const rapidjson::Value& loads = object["DALI Loads"];
    std::vector<std::string> names;
    for (const auto& member : loads.GetObject())
        names.emplace_back(member.name.GetString());
    // RapidJSON keeps members in the order they were added, so comparing vectors checks the order
    // as well as the selection.
    EXPECT_EQ(names, (std::vector<std::string>{"DALI Version", "Correct Levels"}));

    rapidjson::Value all = Serialized({});
    names.clear();
    for (const auto& member : all["DALI Loads"].GetObject())
        names.emplace_back(member.name.GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"DALI Type", "DALI Version", "Serial Number", "Long Address",
                                               "Emergency Unit Address", "Current Consumption", "System Fail Level",
                                               "Correct Levels"}));

    // An emergency unit does not refer to another one, so it leaves this member out even when
    // everything is selected.
    CDaliGenericDE* unit = bed.Add<CDaliGenericDE>(83, 6);
    rapidjson::Value emergency(rapidjson::kObjectType);
    unit->Serialize(emergency, document.GetAllocator(), {});
    EXPECT_FALSE(emergency["DALI Loads"].HasMember("Emergency Unit Address"));

    rapidjson::Value none = Serialized({1});
    EXPECT_FALSE(none.HasMember("DALI Loads")) << "an empty object is not written";

    // Key 238 selects only the device type. With no type to write, the group would be empty and is
    // dropped as a whole.
    load->ClearDeviceTypes(false);
    rapidjson::Value untyped = Serialized({238});
    EXPECT_FALSE(untyped.HasMember("DALI Loads")) << "no device type, no \"DALI Type\"";
}

TEST_F(LoadIntDEDesignTest, BadMembersAreRefusedOneByOne)
{
    // Starts from known values, so that each refusal shows as a byte or level that did not change.
    load->SetEmergencyUnitAddress(12, false);
    load->SetSceneLevelLow(CDevice::kSceneSystemFail, 25600, nullptr, false);
    PutByte(*load, CLoadIntDE::kE2CorrectLevels, 0);
    rapidjson::Value object(rapidjson::kObjectType);
    rapidjson::Value members(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    // DALI short addresses run from 0 to 63, so 64 is the first bad one. The next two are a level
    // name that does not exist and a number where a boolean is needed.
    members.AddMember("Emergency Unit Address", 64, allocator);
    members.AddMember("System Fail Level", "bright", allocator);
    members.AddMember("Correct Levels", 1, allocator);
    // The good member comes after the three bad ones, so it is taken only if reading goes on past
    // a refusal.
    members.AddMember("Linear Fading", true, allocator);
    object.AddMember("DALI Loads", members, allocator);
    load->Deserialize(object, false);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2EmergencyUnit), 12);
    EXPECT_EQ(load->ReadSystemFailLevel(), 25600);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2CorrectLevels), 0);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2LinearFading), 1) << "the good member is taken";
    // The quotes are part of the search text: each refusal must be logged once, under the member's
    // own name.
    for (const char* name : {"\"Emergency Unit Address\"", "\"System Fail Level\"", "\"Correct Levels\""})
        EXPECT_EQ(LinesContaining(name).size(), 1u) << name;

    rapidjson::Value wrong(rapidjson::kObjectType);
    // Here the group itself has the wrong type, a number and not an object. It is reported once as
    // a whole.
    wrong.AddMember("DALI Loads", 3, allocator);
    load->Deserialize(wrong, false);
    EXPECT_EQ(LinesContaining("\"DALI Loads\" of").size(), 1u);
}

TEST_F(LoadIntDEDesignTest, CorrectLevelsTrueSetsTheByteTo255)
{
    rapidjson::Document json;
    json.Parse(R"({"DALI Loads": {"Correct Levels": true}})");
    load->Deserialize(json, true);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2CorrectLevels), 255);
}

TEST_F(LoadIntDEDesignTest, TheLoadsPropertyTreeOffersItsOwnEntries)
{
    CPropertyList list;
    load->BuildProperties(list);
    for (const uint32_t id : {131u, 132u, 133u, 135u, 136u, 138u, 139u, 140u, 155u, 156u, 157u, 127u})
        EXPECT_NE(list.Find(id), nullptr) << id;
    // These entries must not appear on a plain load. 134 is linear fading, which SetProperty()
    // refuses for this load as well.
    for (const uint32_t id : {134u, 137u, 152u, 158u, 192u})
        EXPECT_EQ(list.Find(id), nullptr) << id;
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
}

} // namespace

namespace {

TEST(LoadIntDEUpload, TheEmergencyUnitIsNamedByItsTwinsAddress)
{
    LoadTestBed bed;
    auto* designLine = bed.tree.Add(bed.tree.router, std::make_unique<loadtest::RecordingDaliLine>(4));
    CDaliGenericDE* live = bed.Add<CDaliGenericDE>(89, 1);
    // The live unit sits at short address 9 and its design twin at 5. The addresses differ on
    // purpose, so that a number copied without translation is noticed.
    CDaliGenericDE* liveUnit = bed.Add<CDaliGenericDE>(83, 9);
    CDaliGenericDE* design = bed.tree.Add(designLine, std::make_unique<CDaliGenericDE>(89, 1, bed.products[0].get()));
    CDaliGenericDE* designUnit = bed.tree.Add(designLine, std::make_unique<CDaliGenericDE>(83, 5, bed.products[1].get()));
    live->SetMatchedNode(design);
    design->SetMatchedNode(live);
    designUnit->SetMatchedNode(liveUnit);
    liveUnit->SetMatchedNode(designUnit);

    // The design load names its unit by design address 5. The upload has to find the unit at 5,
    // follow it to its twin and store that twin's address, 9.
    design->SetEmergencyUnitAddress(5, false);
    bool changed = false;
    live->UploadField3(changed, false);
    EXPECT_TRUE(changed);
    EXPECT_EQ(Byte(*live, CLoadIntDE::kE2EmergencyUnit), 9) << "the live unit's short address";

    // 255 stands for no emergency unit, so it is passed on as it is, without looking for a twin.
    design->SetEmergencyUnitAddress(255, false);
    changed = false;
    live->UploadField3(changed, false);
    EXPECT_EQ(Byte(*live, CLoadIntDE::kE2EmergencyUnit), 255);

    // A unit without a twin names no unit on the live line, not the design's address.
    design->SetEmergencyUnitAddress(5, false);
    // Brings the live byte back to 9 first. Otherwise it would still be 255 from the step before,
    // and the last upload would have nothing to change.
    live->UploadField3(changed, false);
    design->SetEmergencyUnitAddress(6, false);
    // Reset because the upload before has used the same flag; the check below must speak for the
    // last upload alone.
    changed = false;
    live->UploadField3(changed, false);
    EXPECT_TRUE(changed);
    EXPECT_EQ(Byte(*live, CLoadIntDE::kE2EmergencyUnit), 255);
}

} // namespace
