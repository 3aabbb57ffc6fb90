// The DALI load's levels: system levels to arc power levels and back on both
// curves, the power-on byte, the scene and limit entries mirrored into the
// gear's bytes, and the limits a physical minimum puts on them.
#include "devices/LoadIntDE.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "model/NodeData.h"
#include "model/PropertyResultCodes.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/LogCapture.h"

namespace {

using loadtest::LoadTestBed;

// IEC 62386-102: arc level n (1..254) gives 10^(3 (n - 1) / 253 - 1) percent;
// the system holds 25, 50 and 75 percent exactly at arc levels 203, 229, 243.
std::vector<uint32_t> StandardCurveTable()
{
    std::vector<uint32_t> table(255, 0);
    // System levels run at 512 per percent, so 100 percent is 51200. Arc level 1 gives 0.1
    // percent, 51.2, rounded to 51; arc level 254 gives exactly 51200. Entry 0 stays 0 for off.
    for (int arc = 1; arc <= 254; ++arc)
        table[arc] = static_cast<uint32_t>(std::lround(512.0 * std::pow(10.0, 3.0 * (arc - 1) / 253.0 - 1.0)));
    // These three overwrite what the formula gave. At arc level 229 it gives about 50.5 percent,
    // some 270 levels above the 25600 the system holds there, so the exact comparisons would fail
    // without them.
    table[203] = 12800;
    table[229] = 25600;
    table[243] = 38400;
    return table;
}

uint8_t Byte(const CXNode& node, unsigned byte)
{
    return node.GetNodeData()->GetFieldData(CLoadIntDE::kImageField)[byte];
}

// Writes the image directly: no setter of the load runs, so nothing that a setter would derive
// from the byte is brought up to date.
void PutByte(CXNode& node, unsigned byte, uint8_t value)
{
    node.GetNodeData()->GetFieldData(CLoadIntDE::kImageField)[byte] = value;
}

uint16_t Entry(const CXNode& node, unsigned index)
{
    return node.GetNodeData()->GetFieldU16(CDevice::kSceneField, index);
}

class LoadIntDELevelsTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }

    LoadTestBed bed;
};

TEST_F(LoadIntDELevelsTest, EveryLevelGoesToTheArcLevelOfTheStandardCurve)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    ASSERT_FALSE(load->IsLinearFading());
    const std::vector<uint32_t> table = StandardCurveTable();
    // Each level goes to the lowest arc level that gives at least that light.
    uint32_t arc = 0;
    // The table rises with the arc level, so one walk covers the whole range and arc does not step
    // back. Level 51 still belongs to arc level 1; level 52 needs arc level 2, which gives 53. The
    // walk stays inside the table because entry 254 equals full.
    for (uint32_t level = 0; level <= CDevice::kLevelFull; ++level) {
        while (table[arc] < level)
            ++arc;
        ASSERT_EQ(load->LevelToPercent(level), arc) << "level " << level;
    }
    for (uint32_t a = 0; a <= 254; ++a)
        EXPECT_EQ(load->PercentToLevel(a), table[a]) << "arc " << a;
    EXPECT_EQ(load->PercentToLevel(255), CDevice::kLevelIgnore);
    EXPECT_EQ(load->PercentToLevel(300), 300u) << "values past the arc levels pass unchanged";
    EXPECT_EQ(load->LevelToPercent(CDevice::kLevelLast), 255u);
    EXPECT_EQ(load->LevelToPercent(CDevice::kLevelIgnore), 255u);
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
}

TEST_F(LoadIntDELevelsTest, LinearGearTakesTheStraightLineBothWays)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    PutByte(*load, CLoadIntDE::kE2LinearFading, 1);
    ASSERT_TRUE(load->IsLinearFading());
    // One arc level is 51200 / 254, about 201.6 system levels, and the result is cut, not rounded:
    // 201 gives 0.997 and so 0, 202 gives 1.002 and so 1, and 51199 stays at 253.
    const std::pair<uint32_t, uint32_t> levels[] = {{0, 0}, {201, 0}, {202, 1}, {25600, 127}, {51199, 253}, {51200, 254}};
    for (const auto& [level, arc] : levels)
        EXPECT_EQ(load->LevelToPercent(level), arc) << level;
    // On the way back the fraction is cut as well: arc level 1 gives 201.57, so 201. 255 is off
    // the line, where the ratio would give 51401; it becomes the fixed word 51202.
    const std::pair<uint32_t, uint32_t> arcs[] = {{0, 0}, {1, 201}, {127, 25600}, {254, 51200}, {255, 51202}};
    for (const auto& [arc, level] : arcs)
        EXPECT_EQ(load->PercentToLevel(arc), level) << arc;
}

TEST_F(LoadIntDELevelsTest, PowerOnLevelsAtBothEndsOfTheGear)
{
    struct Case {
        const char* what;
        bool oldest;
        uint32_t subFamily;
        uint16_t level;
        uint8_t arc;
        uint8_t behaviour; // byte 41 afterwards, 0xEE when not written
    };
    // Levels above 51200 are words, not light levels, and an unknown one ends at full. On the
    // oldest gear last level ends at 254, where the other gear gets the mask 255. For sub-family
    // 153 two words share arc byte 255 and differ in the behaviour byte.
    const Case cases[] = {
        {"min", false, 89, 51841, 1, 0xEE},
        {"max", false, 89, 51842, 254, 0xEE},
        {"off", false, 89, 51840, 0, 0xEE},
        {"last level", false, 89, CDevice::kLevelLast, 255, 0xEE},
        {"full", false, 89, CDevice::kLevelFull, 254, 0xEE},
        {"an unknown word", false, 89, 52000, 254, 0xEE},
        {"off on the oldest gear", true, 89, 0, 1, 0xEE},
        {"last level on the oldest gear", true, 89, CDevice::kLevelLast, 254, 0xEE},
        {"last level of sub-family 153", false, 153, CDevice::kLevelLast, 255, 0},
        {"mask of sub-family 153", false, 153, CDevice::kLevelIgnore, 255, 1},
    };
    uint32_t address = 0;
    for (const Case& c : cases) {
        CDaliGenericDE* load = bed.Add<CDaliGenericDE>(c.subFamily, address++);
        PutByte(*load, CLoadIntDE::kE2DaliVersion, c.oldest ? 0 : 8);
        PutByte(*load, CLoadIntDE::kE2VersionByte13, 0);
        // Neither 0xEE nor 77 is the expected result of a write, so a power-on byte that was
        // skipped shows as 77 and an untouched behaviour byte is still 0xEE.
        PutByte(*load, CLoadIntDE::kE2PowerOnBehaviour, 0xEE);
        PutByte(*load, CLoadIntDE::kE2PowerOnLevel, 77);
        EXPECT_TRUE(load->SetDaliPowerOnLevel(c.level, false)) << c.what;
        EXPECT_EQ(Byte(*load, CLoadIntDE::kE2PowerOnLevel), c.arc) << c.what;
        EXPECT_EQ(Byte(*load, CLoadIntDE::kE2PowerOnBehaviour), c.behaviour) << c.what;
    }
}

TEST_F(LoadIntDELevelsTest, PowerOnToASceneTakesTheSceneEntrysArcLevel)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    load->SetSceneLevelLow(5, 25600, nullptr, false);
    load->SetSceneLevelLow(CDevice::kSceneSystemFail, 12800, nullptr, false);
    // The entry has to be in place before this call, as the byte is worked out from its level:
    // scene 5 holds 25600, which is arc level 229.
    load->SetDaliPowerOnLevel(CDevice::kPowerOnSceneBase + 5, false);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2PowerOnLevel), 229);
    load->SetDaliPowerOnLevel(51843, false);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2PowerOnLevel), 203) << "the failure level's arc level";
}

TEST_F(LoadIntDELevelsTest, SceneAndLimitEntriesAreMirroredIntoTheGearsBytes)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    // Scene n goes to byte 16 + n, so 0 and 15 are the two ends of that run. The four special
    // entries have bytes 42 to 45, the maximum before the minimum.
    const std::pair<unsigned, unsigned> mirrored[] = {{0, 16},  {15, 31}, {CDevice::kSceneMin, 43},
                                                      {CDevice::kSceneMax, 42}, {CDevice::kSceneSystemFail, 44},
                                                      {CDevice::kScenePowerOn, 45}};
    for (const auto& [entry, byte] : mirrored) {
        load->SetSceneLevelLow(entry, 25600, nullptr, false);
        EXPECT_EQ(Entry(*load, entry), 25600) << entry;
        EXPECT_EQ(Byte(*load, byte), 229) << entry;
        load->SetSceneLevelLow(entry, CDevice::kLevelIgnore, nullptr, false);
        EXPECT_EQ(Byte(*load, byte), 255) << entry << " holds the mask";
    }
    // Scenes of the other blocks have no DALI scene.
    const std::vector<uint8_t> before(load->GetNodeData()->GetFieldData(3), load->GetNodeData()->GetFieldData(3) + 128);
    // 16 is the first entry past the sixteen DALI scenes. The table takes its level, but the image
    // must stay equal, including byte 32, where 16 + n would land.
    load->SetSceneLevelLow(16, 12800, nullptr, false);
    EXPECT_EQ(Entry(*load, 16), 12800);
    EXPECT_EQ(std::vector<uint8_t>(load->GetNodeData()->GetFieldData(3), load->GetNodeData()->GetFieldData(3) + 128),
              before);
}

TEST_F(LoadIntDELevelsTest, ABlindsControllersMinimumByteIsAlwaysOne)
{
    CDaliGenericDE* blinds = bed.Add<CDaliGenericDE>(151, 4);
    // By the standard curve 40000 would be arc level 245. The byte gets 1 all the same while the
    // entry keeps 40000, so byte and entry do not match on this gear.
    blinds->SetSceneLevelLow(CDevice::kSceneMin, 40000, nullptr, false);
    EXPECT_EQ(Byte(*blinds, CLoadIntDE::kE2MinLevel), 1);
    EXPECT_EQ(Entry(*blinds, CDevice::kSceneMin), 40000);
}

TEST_F(LoadIntDELevelsTest, TheStoredSceneEntryTurnsThePowerOnLevelToLastLevel)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    CDaliGenericDE* maskLoad = bed.Add<CDaliGenericDE>(153, 5);
    // Writing this entry also changes a second one, the power-on entry: to last level for
    // sub-family 89 and to the ignore word for 153. It logs an assertion too, which is expected
    // here, and still stores the 1000.
    load->SetSceneLevelLow(CDevice::kSceneStored, 1000, nullptr, false);
    maskLoad->SetSceneLevelLow(CDevice::kSceneStored, 1000, nullptr, false);
    EXPECT_FALSE(LinesContaining("Assert in file LoadIntDE.cpp").empty());
    EXPECT_EQ(Entry(*load, CDevice::kScenePowerOn), CDevice::kLevelLast);
    EXPECT_EQ(Entry(*maskLoad, CDevice::kScenePowerOn), CDevice::kLevelIgnore);
    EXPECT_EQ(Entry(*load, CDevice::kSceneStored), 1000);
}

TEST_F(LoadIntDELevelsTest, LimitsAreHeldAtFullAndRaisedToThePhysicalMinimum)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4, {.physicalMinimum = 170});
    ASSERT_EQ(Byte(*load, CLoadIntDE::kE2PhysicalMinimum), 170);
    // Arc level 170 gives about 10.1 percent, near 5167, so the 512 (1 percent) asked for below
    // lies under it and has to be raised.
    const uint32_t physicalMinimum = load->PercentToLevel(170);
    EXPECT_EQ(load->GetLevelLimit(), physicalMinimum);
    EXPECT_EQ(load->GetMinimumLevel(), physicalMinimum);

    load->StoreSceneLevel(CDevice::kSceneMin << 8, 512, nullptr, false);
    EXPECT_EQ(Entry(*load, CDevice::kSceneMin), physicalMinimum);
    load->StoreSceneLevel(CDevice::kSceneMax << 8, CDevice::kLevelIgnore, nullptr, false);
    EXPECT_EQ(Entry(*load, CDevice::kSceneMax), CDevice::kLevelFull);
    // An ordinary scene keeps what it is given.
    load->StoreSceneLevel(3 << 8, 512, nullptr, false);
    EXPECT_EQ(Entry(*load, 3), 512);
}

TEST_F(LoadIntDELevelsTest, SetMinLevelKeepsTheGearAtOrAboveItsPhysicalMinimum)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4, {.physicalMinimum = 170});
    load->SetMinLevel(0, false);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2MinLevel), 170) << "the gear's minimum never drops below its physical one";
    EXPECT_EQ(Entry(*load, CDevice::kSceneMin), load->PercentToLevel(170));
    // 25600 can come back unchanged because arc level 229 stands for exactly that level. One
    // between two arc levels could not be told from the byte.
    load->SetMinLevel(25600, false);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2MinLevel), 229);
    EXPECT_EQ(load->GetMinLevel(), 25600) << "outside the router mode the gear's byte tells the minimum";
}

// New limits from the properties view: a load that is on shows its output
// held to them at once; off stays off, a level within them stays.
TEST_F(LoadIntDELevelsTest, ALoadThatIsOnIsHeldToTheLimitsItIsGiven)
{
    constexpr uint32_t kMinLevelKey = 120;
    constexpr uint32_t kMaxLevelKey = 121;
    struct Case {
        const char* what;
        uint16_t level;
        uint32_t key;
        uint32_t limit;
        // True where the load is on and its level lies outside the new limit. A load at 0 is below
        // a minimum of 25600 too, but it is off and must not be lit by it.
        bool heldToLimit;
    } cases[] = {
        {"full, maximum 80 %", CDevice::kLevelFull, kMaxLevelKey, 40960, true},
        {"10 %, minimum 50 %", 5120, kMinLevelKey, 25600, true},
        {"off, maximum 80 %", 0, kMaxLevelKey, 40960, false},
        {"off, minimum 50 %", 0, kMinLevelKey, 25600, false},
        {"50 %, maximum 80 %", 25600, kMaxLevelKey, 40960, false},
    };
    uint16_t address = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, address++);
        load->SetCurrentLevel(c.level);
        ASSERT_EQ(load->GetCurrentLevel(), c.level);
        ASSERT_EQ(load->SetProperty(c.key, &c.limit, nullptr) & kPropRefused, 0u);
        const uint16_t limit = c.key == kMaxLevelKey ? load->GetMaxLevel() : load->GetMinLevel();
        // An arc level cannot hold every system level: 80 percent, 40960, falls between two of
        // them, and the upper one, 246, gives about 41150. The tolerance of 512 is one percent.
        EXPECT_NEAR(limit, c.limit, 512) << "the limit as the gear holds it";
        EXPECT_EQ(load->GetCurrentLevel(), c.heldToLimit ? limit : c.level);
        uint32_t shown = 0;
        load->GetProperty(116, &shown, nullptr, true);
        EXPECT_EQ(shown, load->GetCurrentLevel()) << "the output level property";
    }
}

TEST_F(LoadIntDELevelsTest, AScenesFieldByteWriteRederivesThatScene)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    // Scene 9 is bytes 18 and 19 of the table: 25600 = 0x6400.
    load->SetFieldByte(CDevice::kSceneField, 18, 0x64, false);
    load->SetFieldByte(CDevice::kSceneField, 19, 0x00, false);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2Scenes + 9), 229);
    // Byte offset 18 belongs to scene 18 / 2 = 9. Taking the offset for the scene number would
    // change this byte instead.
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2Scenes + 18), 255) << "scene 18 has no DALI scene to touch";
}

TEST_F(LoadIntDELevelsTest, DefaultsOfTheBlindsAndMaskPowerOnGear)
{
    CDaliGenericDE* blinds = bed.Add<CDaliGenericDE>(151, 1);
    EXPECT_EQ(Entry(*blinds, CDevice::kScenePowerOn), CDevice::kLevelLast);
    EXPECT_EQ(Entry(*blinds, CDevice::kSceneSystemFail), CDevice::kLevelIgnore);
    EXPECT_EQ(Byte(*blinds, CLoadIntDE::kE2PowerOnLevel), 255);
    EXPECT_EQ(Byte(*blinds, CLoadIntDE::kE2BlindSettings), 7);
    EXPECT_EQ(Byte(*blinds, CLoadIntDE::kE2BlindValue), 9);

    CDaliGenericDE* mask = bed.Add<CDaliGenericDE>(153, 2, {}, false);
    mask->SetE2Defaults();
    mask->SetDefaults(0);
    // Arc byte 255 alone does not tell the mask from last level; the behaviour byte does, with 1
    // for the mask and 0 for last level. So all three are checked.
    EXPECT_EQ(Entry(*mask, CDevice::kScenePowerOn), CDevice::kLevelIgnore);
    EXPECT_EQ(Byte(*mask, CLoadIntDE::kE2PowerOnLevel), 255);
    EXPECT_EQ(Byte(*mask, CLoadIntDE::kE2PowerOnBehaviour), 1) << "the gear's power-on says mask, as the entry does";
    EXPECT_EQ(Byte(*mask, CLoadIntDE::kE2CorrectLevels), 0);
}

} // namespace
