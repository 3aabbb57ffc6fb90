#include "settings/ColourProfile.h"

#include <gtest/gtest.h>

#include "tests/settings/ProfileTestHome.h"
#include "tests/support/LogCapture.h"

namespace {

const Guid kWarm{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
const Guid kCool{0xA0000001, 0x0002, 0x0003, {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87}};
constexpr const char* kWarmText = "{12345678-9ABC-DEF0-0102-030405060708}";

class ColourProfileTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }

    std::string File() const { return home.UserFile(CColourProfile::kFileName); }

    std::unique_ptr<CColourProfile> Started()
    {
        auto colour = std::make_unique<CColourProfile>();
        EXPECT_EQ(colour->Start(), 0);
        return colour;
    }
    std::unique_ptr<CColourProfile> StartedOn(const std::string& text)
    {
        WriteText(File(), text);
        return Started();
    }

    struct Read {
        bool found = false;
        Guid guid;
        std::string name = "unset";
        bool predefined = false;
        double value1 = -1;
        double value2 = -1;
    };
    static Read Entry(CColourProfile& colour, uint32_t kind, int32_t position)
    {
        Read read;
        read.found = colour.GetEntry(kind, position, read.guid, read.name, read.predefined, read.value1, read.value2);
        return read;
    }

    ProfileTestHome home;
};

TEST_F(ColourProfileTest, AFreshProfileIsAnEmptyColourDocument)
{
    auto colour = Started();
    const rapidjson::Document stored = ReadJson(File());
    ASSERT_TRUE(stored.IsObject());
    EXPECT_EQ(stored.MemberCount(), 0u);
    EXPECT_FALSE(Entry(*colour, kColourPresetXy, 0).found);
    EXPECT_FALSE(colour->HasEntry(kWarm));
}

TEST_F(ColourProfileTest, AddedPresetsAreStoredByGuidAndReadBackByKindAndPosition)
{
    auto colour = Started();
    ASSERT_TRUE(colour->AddEntry(kWarm, "Warm white", 0, true, kColourPresetXy, 0.31, 0.33, true));
    ASSERT_TRUE(colour->AddEntry(kCool, "Cool", 0, false, kColourPresetTemperature, 6500, 0, true));

    const rapidjson::Document stored = ReadJson(File());
    const rapidjson::Value& warm = stored["BrenikColour"][kWarmText];
    EXPECT_STREQ(warm["name"].GetString(), "Warm white");
    EXPECT_DOUBLE_EQ(warm["colour_xy"]["x"].GetDouble(), 0.31);
    EXPECT_DOUBLE_EQ(warm["colour_xy"]["y"].GetDouble(), 0.33);
    EXPECT_TRUE(warm["position"].IsInt());
    EXPECT_EQ(warm["position"].GetInt(), 0);
    EXPECT_TRUE(warm["predefined"].IsBool());
    EXPECT_TRUE(warm["predefined"].GetBool());

    // A chromaticity and a temperature preset at one position do not conflict.
    const Read xy = Entry(*colour, kColourPresetXy, 0);
    ASSERT_TRUE(xy.found);
    EXPECT_EQ(xy.guid, kWarm);
    EXPECT_EQ(xy.name, "Warm white");
    EXPECT_TRUE(xy.predefined);
    EXPECT_DOUBLE_EQ(xy.value1, 0.31);
    EXPECT_DOUBLE_EQ(xy.value2, 0.33);
    const Read temperature = Entry(*colour, kColourPresetTemperature, 0);
    ASSERT_TRUE(temperature.found);
    EXPECT_EQ(temperature.guid, kCool);
    EXPECT_FALSE(temperature.predefined);
    EXPECT_DOUBLE_EQ(temperature.value1, 6500);
    EXPECT_DOUBLE_EQ(temperature.value2, 6500);
    EXPECT_FALSE(Entry(*colour, kColourPresetIntensity, 0).found);
    EXPECT_FALSE(Entry(*colour, kColourPresetXy, 1).found);

    // A second profile on the same file finds them.
    CColourProfile reloaded;
    ASSERT_EQ(reloaded.Start(), 0);
    EXPECT_EQ(Entry(reloaded, kColourPresetXy, 0).name, "Warm white");
}

TEST_F(ColourProfileTest, PresetsAreRenamedAndRemovedByGuidOnly)
{
    auto colour = Started();
    ASSERT_TRUE(colour->AddEntry(kWarm, "Warm", 0, false, kColourPresetIntensity, 40, 0, true));
    EXPECT_TRUE(colour->RenameEntry(kWarm, "Wärmer"));
    EXPECT_EQ(Entry(*colour, kColourPresetIntensity, 0).name, "Wärmer");
    EXPECT_DOUBLE_EQ(Entry(*colour, kColourPresetIntensity, 0).value2, 40);

    EXPECT_FALSE(colour->SetEntryName(kCool, "Nobody"));
    EXPECT_FALSE(colour->HasEntry(kCool));

    EXPECT_TRUE(colour->RemoveEntry(kWarm));
    EXPECT_FALSE(colour->HasEntry(kWarm));
    EXPECT_FALSE(colour->RemoveEntry(kWarm));
    EXPECT_FALSE(Entry(*colour, kColourPresetIntensity, 0).found);
}

TEST_F(ColourProfileTest, AnUnknownKindWritesNothingAndMatchesNothing)
{
    auto colour = Started();
    ColourPreset good;
    good.guid = kWarm;
    good.kind = kColourPresetXy;
    ColourPreset bad;
    bad.guid = kCool;
    bad.kind = 7;
    ColourPreset after;
    after.guid = Guid{1, 2, 3, {}};
    after.kind = kColourPresetXy;
    EXPECT_FALSE(colour->AddEntries({good, bad, after}, true));
    EXPECT_TRUE(colour->HasEntry(kWarm));
    EXPECT_FALSE(colour->HasEntry(kCool));
    EXPECT_FALSE(colour->HasEntry(after.guid));

    Guid guid;
    EXPECT_EQ(colour->FindEntryByPosition(0, 7, guid), "");
    EXPECT_FALSE(LinesContaining("Assert in file ColourProfile line").empty());
    EXPECT_EQ(colour->FindEntryByPosition(0, kColourPresetXy, guid), CColourProfile::GetEntryPointer(kWarm));
}

TEST_F(ColourProfileTest, StoredFormsOtherThanTheWrittenOnesAreRead)
{
    auto colour = StartedOn(R"({"BrenikColour": {
        "{12345678-9abc-def0-0102-030405060708}": {"name": "lower", "position": "1", "predefined": "TRUE",
                                                   "colour_xy": {"x": "0.5", "y": 0.25}},
        "{A0000001-0002-0003-F0E1-D2C3B4A59687}": {"name": 5, "position": 2.0, "predefined": 1,
                                                   "intensity": {"percentage": 30}},
        "{00000001-0002-0003-0000-000000000000}": {"position": 3, "predefined": "no", "colour_temperature": {}}}})");
    const Read xy = Entry(*colour, kColourPresetXy, 1);
    ASSERT_TRUE(xy.found);
    EXPECT_EQ(xy.guid, kWarm);
    EXPECT_TRUE(xy.predefined);
    EXPECT_DOUBLE_EQ(xy.value1, 0.5);
    EXPECT_DOUBLE_EQ(xy.value2, 0.25);
    const Read intensity = Entry(*colour, kColourPresetIntensity, 2);
    ASSERT_TRUE(intensity.found);
    EXPECT_EQ(intensity.name, "unset") << "a name that is no text leaves the output";
    EXPECT_TRUE(intensity.predefined);
    EXPECT_DOUBLE_EQ(intensity.value1, 30);
    const Read empty = Entry(*colour, kColourPresetTemperature, 3);
    ASSERT_TRUE(empty.found);
    EXPECT_FALSE(empty.predefined);
    EXPECT_DOUBLE_EQ(empty.value1, -1) << "absent values leave the outputs";
}

TEST_F(ColourProfileTest, StartRepairsPositionsSharedWithinAKind)
{
    auto colour = StartedOn(R"({"BrenikColour": {
        "{00000001-0000-0000-0000-000000000000}": {"name": "A", "position": 2, "colour_xy": {"x": 0.1, "y": 0.1}},
        "{00000002-0000-0000-0000-000000000000}": {"name": "B", "position": 2, "colour_xy": {"x": 0.2, "y": 0.2}},
        "{00000003-0000-0000-0000-000000000000}": {"name": "C", "position": 0, "colour_xy": {"x": 0.3, "y": 0.3}},
        "{00000004-0000-0000-0000-000000000000}": {"name": "D", "position": 2, "colour_temperature": {"kelvin": 3000}},
        "{00000005-0000-0000-0000-000000000000}": {"name": "E", "position": 2, "colour_xy": {"x": 0.4, "y": 0.4}},
        "{00000006-0000-0000-0000-000000000000}": {"name": "F", "position": 2000000000, "intensity": {"percentage": 1}},
        "{00000007-0000-0000-0000-000000000000}": {"name": "G", "position": 2000000000, "intensity": {"percentage": 2}},
        "{00000008-0000-0000-0000-000000000000}": {"name": "H", "colour_xy": {"x": 0.5, "y": 0.5}}}})");
    const struct {
        uint32_t kind;
        int32_t position;
        const char* name;
    } expected[] = {
        {kColourPresetXy, 0, "C"},          {kColourPresetXy, 2, "A"},
        {kColourPresetXy, 3, "B"},          {kColourPresetXy, 4, "E"},
        {kColourPresetTemperature, 2, "D"}, {kColourPresetIntensity, 2000000000, "F"},
        {kColourPresetIntensity, 2000000001, "G"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(Entry(*colour, e.kind, e.position).name, e.name) << e.name;
    EXPECT_FALSE(Entry(*colour, kColourPresetXy, 1).found);
    const rapidjson::Document stored = ReadJson(File());
    EXPECT_EQ(stored["BrenikColour"]["{00000002-0000-0000-0000-000000000000}"]["position"].GetUint(), 3u);
    EXPECT_FALSE(stored["BrenikColour"]["{00000008-0000-0000-0000-000000000000}"].HasMember("position"));
}

TEST_F(ColourProfileTest, AJsonFileWithoutColoursGivesWayToALegacyFile)
{
    const std::string xml = home.UserFile("CurrentUserColours.xml");
    WriteText(xml, "<?xml version=\"1.0\"?>\r\n<BrenikColour><Preset><name>Old</name></Preset></BrenikColour>");
    StartedOn(R"({"Something": 1})");
    EXPECT_TRUE(ReadJson(File())["BrenikColour"]["Preset"].IsObject());

    std::filesystem::remove(xml);
    StartedOn(R"({"Something": 1})");
    EXPECT_TRUE(ReadJson(File()).HasMember("Something"));
}

} // namespace
