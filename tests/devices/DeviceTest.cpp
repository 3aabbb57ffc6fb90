/*
 * Checks the arithmetic and the stored state of a device: conversion between levels and percent,
 * scaling and bounding of scene levels, defaults, pending scenes, groups and sending. Ordinary
 * levels run from 0 to 51200, 512 to a percent, while 51201 and 51202 are special values that the
 * arithmetic must leave alone. Each test gets a new bed with a load in it. The start-up mode and
 * the current view scene live outside the bed, so a change to either would reach later tests
 * unless it is undone.
 */
#include <gtest/gtest.h>

#include "devices/Device.h"
#include "model/ApplicationState.h"
#include "model/GroupingRecord.h"
#include "tests/support/DeviceTestBed.h"

using devicetest::DeviceTestBed;
using devicetest::RecordingDevice;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::RegisterStandInProducts();
        bed = std::make_unique<DeviceTestBed>();
        device = bed->device;
    }
    void TearDown() override
    {
        GetApplicationState().SetStartUpMode(savedMode);
        bed.reset();
    }

    // Read while the fixture is constructed, before the test body can change the mode. TearDown
    // runs even after a failed assertion, so the mode is put back then too.
    int32_t savedMode = GetApplicationState().GetStartUpMode();
    std::unique_ptr<DeviceTestBed> bed;
    RecordingDevice* device = nullptr;
};

TEST_F(DeviceTest, LevelAndPercentConvertBothWays)
{
    struct Case {
        uint32_t level;
        uint32_t percent;
    };
    // The level is divided by 512 and the fraction dropped: 511 gives 0 and 51199 gives 99. Values
    // above 51200 come back unchanged; 51712 would otherwise turn into 101.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{511, 0}, Case{512, 1}, Case{25600, 50}, Case{51199, 99},
                         Case{51200, 100}, Case{51201, 51201}, Case{51202, 51202}, Case{51712, 51712}})
        EXPECT_EQ(device->LevelToPercent(c.level), c.percent) << "level " << c.level;
    // Values above 100 are taken as no percentage and pass through: 101 stays 101 and does not
    // become 51712.
    for (const Case c : {Case{0, 0}, Case{512, 1}, Case{51200, 100}, Case{101, 101}, Case{51201, 51201},
                         Case{51202, 51202}})
        EXPECT_EQ(device->PercentToLevel(c.percent), c.level) << "percent " << c.percent;
}

TEST_F(DeviceTest, CurrentLevelPercentTruncatesAndKeepsSpecialValues)
{
    for (const auto& [level, percent] : {std::pair<uint16_t, uint32_t>{0, 0}, {767, 1}, {51200, 100}}) {
        device->SetCurrentLevelForTest(level);
        EXPECT_EQ(device->GetCurrentLevelPercent(), percent) << level;
    }
}

TEST_F(DeviceTest, ScaleLevelByProportionTable)
{
    struct Case {
        uint16_t level;
        uint16_t proportion;
        uint16_t scaled;
    };
    // The high byte of the proportion is the factor, with 100 as neutral and 200 as the top. Below
    // 100 it multiplies: 25600 with 12800 (factor 50) gives 25600 * 50 / 100 = 12800. Above 100 it
    // closes part of the gap to 51200: 25600 with 38400 (factor 150) gives 25600 + 25600 * 50 /
    // 100 = 38400. A level of 50 with factor 1 would come to 0.5, and is held at 1.
    const Case cases[] = {
        {0, 51200, 0},          // off stays off
        {30000, 25600, 30000},  // neutral
        {30000, 25700, 30000},  // the low byte does not count
        {25600, 12800, 12800},  // half
        {50, 256, 1},           // a lit level is never scaled to off
        {50, 0, 0},             // proportion 0 turns every level off
        {51200, 0, 0},
        {1, 51200, 51200},      // 200 gives full for any lit level
        {25600, 38400, 38400},  // 150 moves half way to full
        {51200, 38400, 51200},  // full stays full
        {25600, 0xFFFF, 51200}, // beyond 200 counts as 200, not a wrapped level
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDevice::ScaleLevelByProportion(c.level, c.proportion), c.scaled)
            << c.level << " x " << c.proportion;
}

TEST_F(DeviceTest, SceneReadsOfSpecialIndexes)
{
    device->PutSceneEntry(0, 1000);
    device->PutSceneEntry(128, 7777); // the off entry reads 0 whatever it holds
    device->PutSceneEntry(129, 2000);
    device->PutSceneEntry(131, 51712 + 3);
    device->PutSceneEntry(133, 9999); // last level is not stored
    device->PutSceneEntry(135, 3000);
    struct Case {
        uint32_t index;
        uint16_t level;
    };
    // Past the stored entries an index can itself encode a percentage: 187 gives (187 - 137) * 512
    // = 25600, and 237 gives the full 51200. A second span starts again at 0 with 238 and reaches
    // 51200 at 338. Entry 127 was not written and reads 51202, the same answer that 136 and the
    // indexes from 339 up give.
    const Case cases[] = {{0, 1000}, {127, 51202}, {128, 0}, {129, 2000}, {131, 51715}, {133, 51201}, {134, 51201},
                          {135, 3000}, {136, 51202}, {137, 0}, {187, 25600}, {237, 51200}, {238, 0},
                          {338, 51200}, {339, 51202}, {0xFFFF, 51202}};
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a read that leaves the level untouched fails.
        uint16_t level = 1;
        ColourValue colour;
        device->GetSceneLevel(level, c.index, colour);
        EXPECT_EQ(level, c.level) << "index " << c.index;
        EXPECT_EQ(colour.GetWord(), 0u);
    }
}

// The return value tells whether a temporary rule settled the level. The scene maximum comes
// first: under Max, 45000 is cut to 40000 and returns false, although the temporary maximum is
// 20000. The scene minimum comes last and is skipped once a temporary rule has decided, which is
// why 1000 stays 1000 under Max but becomes 5120 without a rule.
TEST_F(DeviceTest, BoundSceneLevelTable)
{
    device->PutSceneEntry(CDevice::kSceneMin, 5120);
    device->PutSceneEntry(CDevice::kSceneMax, 40000);
    device->SetTemporaryAbsoluteMinLevel(51200, false);
    device->SetTemporaryAbsoluteMaxLevel(20000, false);
    device->SetTemporaryScalingPercentage(51200, false);
    device->SetTemporaryScalingLowerBound(10240, false);

    enum Rule { None, Min, Max, Scaling };
    struct Case {
        Rule rule;
        uint16_t in;
        uint16_t out;
        bool decided;
    };
    const Case cases[] = {
        {None, 51201, 51201, false}, // special values pass untouched
        {None, 51202, 51202, false},
        {None, 0, 0, false},
        {None, 45000, 40000, false}, // cut to the maximum
        {None, 1000, 5120, false},   // raised to the minimum
        {None, 30000, 30000, false},
        {Min, 0, 51200, true},       // the temporary minimum also lifts off
        {Min, 51201, 51201, false},
        {Max, 30000, 20000, true},
        {Max, 15000, 15000, true},
        {Max, 45000, 40000, false},  // above the maximum: no temporary rule
        {Max, 1000, 1000, true},     // the minimum is raised only when no temporary rule applied
        {Max, 0, 0, false},
    };
    for (const Case& c : cases) {
        // All three switches are written for each case, so a rule left on by the case before
        // cannot decide this one.
        device->SetTemporaryAbsoluteMin(c.rule == Min);
        device->SetTemporaryAbsoluteMax(c.rule == Max);
        device->SetTemporaryScaling(c.rule == Scaling);
        uint16_t level = c.in;
        EXPECT_EQ(device->BoundSceneLevel(level), c.decided) << "rule " << c.rule << " level " << c.in;
        EXPECT_EQ(level, c.out) << "rule " << c.rule << " level " << c.in;
    }
}

TEST_F(DeviceTest, BoundSceneLevelScalesWithinTheLowerBound)
{
    device->PutSceneEntry(CDevice::kSceneMin, 512);
    device->PutSceneEntry(CDevice::kSceneMax, 51200);
    // The limit has to come down before the next call, because with the default limit a percentage
    // level of 51199 or less is refused and 25600 would not be stored.
    device->levelLimit = 200;
    ASSERT_TRUE(device->SetTemporaryScalingPercentage(25600, false));
    device->SetTemporaryScalingLowerBound(10240, false);
    device->SetTemporaryScaling(true);
    // The scaling halves the level but stops at the lower bound: 51200 becomes 25600, while 15000
    // would become 7500 and is held at 10240. Levels already at or under the bound are not scaled.
    // 300 also stays under the scene minimum of 512, since the temporary rule has decided.
    for (const auto& [in, out] : {std::pair<uint16_t, uint16_t>{51200, 25600}, {15000, 10240}, {8000, 8000},
                                 {10240, 10240}, {300, 300}}) {
        uint16_t level = in;
        EXPECT_TRUE(device->BoundSceneLevel(level)) << in;
        EXPECT_EQ(level, out) << in;
    }
}

TEST_F(DeviceTest, TemporaryLimitsRespectTheLevelLimit)
{
    // These setters return true only when the stored value changed, so false can mean a refused
    // level or one that was already set.
    EXPECT_FALSE(device->SetTemporaryAbsoluteMinLevel(51199, false));
    EXPECT_FALSE(device->SetTemporaryScalingPercentage(51199, false));
    EXPECT_TRUE(device->SetTemporaryAbsoluteMinLevel(51200, false));
    EXPECT_FALSE(device->SetTemporaryAbsoluteMinLevel(51200, false)); // unchanged bytes
    // The limit is inclusive: a level equal to it is accepted.
    device->levelLimit = 200;
    EXPECT_TRUE(device->SetTemporaryAbsoluteMinLevel(200, false));
    EXPECT_EQ(device->GetTemporaryAbsoluteMinLevel(), 200u);

    // Without level parameters the setters refuse and the getters read 0, even though 200 was
    // stored a moment ago.
    device->levelParameters = false;
    EXPECT_FALSE(device->SetTemporaryAbsoluteMaxLevel(100, false));
    EXPECT_FALSE(device->SetTemporaryAbsoluteMin(true));
    EXPECT_EQ(device->GetTemporaryAbsoluteMinLevel(), 0u);
    EXPECT_EQ(device->GetTemporaryScalingLowerBound(), 0u);
}

TEST_F(DeviceTest, TemporarySwitchesReportChanges)
{
    // The result reports a change, not the new state, so switching off returns true as well.
    EXPECT_TRUE(device->SetTemporaryAbsoluteMax(true));
    EXPECT_FALSE(device->SetTemporaryAbsoluteMax(true));
    EXPECT_TRUE(device->SetTemporaryAbsoluteMax(false));
    EXPECT_TRUE(device->SetTemporaryScaling(true));
    EXPECT_TRUE(device->IsTemporaryScalingActive());
}

TEST_F(DeviceTest, ParameterRangeStaysInOrder)
{
    // The bound that is set last wins and takes the other with it: a lower bound of 200 lifts the
    // upper from 100 to 200, and an upper bound of 50 then pulls the lower down to 50.
    device->SetParameterRangeUpper(100);
    device->SetParameterRangeLower(200);
    EXPECT_EQ(device->GetParameterRangeLower(), 200u);
    EXPECT_EQ(device->GetParameterRangeUpper(), 200u);
    device->SetParameterRangeUpper(50);
    EXPECT_EQ(device->GetParameterRangeLower(), 50u);
    EXPECT_EQ(device->GetParameterRangeUpper(), 50u);
    // Too large values are clamped, not cut to their low bits: 0x12345 gives 0xFFFF instead of
    // 0x2345, and 300 gives 255 instead of 44.
    device->SetParameterRangeUpper(0x12345);
    EXPECT_EQ(device->GetParameterRangeUpper(), 0xFFFFu);
    device->SetParameterByte(300);
    EXPECT_EQ(device->GetParameterByte(), 255u);
}

TEST_F(DeviceTest, SetDefaultsOutsideModeFiveOnlyClearsThePendingScene)
{
    for (const int32_t mode : {0, 6}) {
        GetApplicationState().SetStartUpMode(mode);
        device->SetPendingScene(1234, ColourValue());
        device->SetDefaults(0);
        EXPECT_FALSE(device->HasPendingScene());
        for (unsigned index = 0; index < CDevice::kSceneEntries; ++index) {
            uint16_t level = 0;
            ColourValue colour;
            // These entries do not read as 51202 when unset: 128 always reads 0, and 133 and 134
            // read 51201.
            if (index == 128 || index == 133 || index == 134)
                continue;
            device->GetSceneLevel(level, index, colour);
            EXPECT_EQ(level, 51202) << "mode " << mode << " index " << index;
        }
        EXPECT_EQ(device->GetParameterByte(), 0u);
    }
}

TEST_F(DeviceTest, SetDefaultsInModeFiveFillsALoad)
{
    GetApplicationState().SetStartUpMode(5);
    device->SetDefaults(0);
    // At 512 per percent the first eight scenes are 100, 75, 50, 25, 10, 5, 0.5 and 0 percent.
    // Entries that still read 51202 were given no level.
    const uint16_t expected[16] = {51200, 38400, 25600, 12800, 5120, 2560, 256, 0,
                                   51202, 51202, 51202, 51202, 0, 5120, 0, 0};
    for (unsigned index = 0; index < 16; ++index) {
        uint16_t level = 0;
        ColourValue colour;
        device->GetSceneLevel(level, index, colour);
        EXPECT_EQ(level, expected[index]) << index;
    }
    EXPECT_EQ(device->ReadMinLevel(), 512);
    EXPECT_EQ(device->ReadMaxLevel(), 51200);
    EXPECT_EQ(device->ReadPowerOnLevel(), 51200);
    EXPECT_EQ(device->ReadSystemFailLevel(), 51200);
    EXPECT_EQ(device->GetTemporaryAbsoluteMinLevel(), 51200u);
    EXPECT_EQ(device->GetTemporaryAbsoluteMaxLevel(), 51200u);
    EXPECT_EQ(device->GetTemporaryScalingPercentage(), 51200u);
    EXPECT_EQ(device->GetTemporaryScalingLowerBound(), 10240u);
    EXPECT_EQ(device->GetParameterByte(), 100u);
}

TEST_F(DeviceTest, SetDefaultsInModeFiveGivesABlindEightSteps)
{
    GetApplicationState().SetStartUpMode(5);
    auto* blind = bed->tree.Add(bed->subnet, std::make_unique<RecordingDevice>(20, true,
                                                                              CDevice::kBlindsControllerSubFamily));
    blind->SetDefaults(0);
    // A blind gets even steps of 6400, which is 12.5 percent, from 51200 down to 6400, and reaches
    // 0 at index 8. A dimmed load has uneven steps instead.
    const uint16_t expected[16] = {51200, 44800, 38400, 32000, 25600, 19200, 12800, 6400,
                                   0,     51202, 51202, 51202, 51202, 51202, 0,    51202};
    for (unsigned index = 0; index < 16; ++index) {
        uint16_t level = 0;
        ColourValue colour;
        blind->GetSceneLevel(level, index, colour);
        EXPECT_EQ(level, expected[index]) << index;
    }
}

TEST_F(DeviceTest, SetDefaultsLeavesANonLoadAlone)
{
    // Mode 5 is the one that fills a load, so the values left untouched here are due to the kind
    // of device and not to the mode.
    GetApplicationState().SetStartUpMode(5);
    auto* control = bed->AddDevice(21, false);
    control->SetDefaults(0);
    EXPECT_EQ(control->ReadMaxLevel(), 51202);
    EXPECT_EQ(control->GetParameterByte(), 0u);
}

TEST_F(DeviceTest, CurrentLevelRefusesSpecialValues)
{
    // A special value is dropped and the earlier level stays, for the current level and the target
    // level alike.
    device->SetCurrentLevel(1000);
    device->SetCurrentLevel(51201);
    EXPECT_EQ(device->GetCurrentLevel(), 1000);
    device->SetTargetLevel(2000);
    device->SetTargetLevel(51202);
    EXPECT_EQ(device->GetTargetLevel(), 2000);
}

TEST_F(DeviceTest, PendingSceneAndTheSceneViews)
{
    EXPECT_FALSE(device->HasPendingScene());
    EXPECT_TRUE(device->SetPendingScene(3000, ColourValue()));
    EXPECT_FALSE(device->SetPendingScene(3000, ColourValue()));
    device->PutSceneEntry(5, 7000);

    // A scene word holds the group in its upper 16 bits and the scene number in bits 8 to 15, so
    // this one reads entry 5. The group 0xFFFF stands for any group.
    const uint32_t scene5 = (0xFFFFu << 16) | (5u << 8) | 0xFF;
    ColourValue colour;
    SetCurrentViewScene(0xFFFFFFFF);
    EXPECT_EQ(device->GetEditSceneLevel(scene5, colour, false), 7000);
    // The pending level replaces the stored one only while its scene is in view: 7000 before this
    // call and 3000 after it. Passing true as the last argument asks for the stored level
    // regardless.
    SetCurrentViewScene(scene5);
    EXPECT_EQ(device->GetEditSceneLevel(scene5, colour, false), 3000);
    EXPECT_EQ(device->GetEditSceneLevel(scene5, colour, true), 7000);
    // Without a colour the display shows the stored level.
    EXPECT_EQ(device->GetDisplaySceneLevel(scene5, colour), 7000);
    EXPECT_TRUE(device->SetPendingSceneIfSelected(4000, ColourValue()));
    EXPECT_EQ(device->GetPendingSceneLevel(), 4000);
    device->ClearPendingScene();
    EXPECT_FALSE(device->HasPendingScene());
    // TearDown does not reset the view scene, so it is moved off scene 5 here for the tests that
    // follow.
    SetCurrentViewScene(0xFFFFFFFF);
}

// The ungrouped and listed-groups scopes of the grouping report: each record's
// kind word holds the device's kind bit and the scope bit, and a listed-group
// record carries the group's number.
TEST_F(DeviceTest, DiagnosticsListUngroupedDevicesAndDevicesByRequestedGroup)
{
    RecordingDevice* control = bed->AddDevice(2, false);
    control->control = true;
    device->SetGroupMemberEx(7, true);
    device->SetGroupMemberEx(9, true);
    RecordingDevice* ungrouped = bed->AddDevice(3);
    struct Entry {
        uint32_t kind;
        uint32_t group;
        bool operator==(const Entry&) const = default;
    };
    using Entries = std::vector<Entry>;
    // flags joins a kind bit, 1 for loads and 2 for control devices, with a scope bit, 0x40 for
    // ungrouped and 0x80 for listed groups. Both must match: 0x42 on an ungrouped load yields
    // nothing. Records follow the order of the requested list, so 3, 9, 7 gives 9 and then 7.
    const struct {
        const char* what;
        CDevice* node;
        uint32_t flags;
        std::vector<uint32_t> groups;
        Entries entries;
    } cases[] = {
        {"ungrouped load", ungrouped, 0x41, {}, {{0x41, 0}}},
        {"ungrouped load, loads not asked", ungrouped, 0x42, {}, {}},
        {"grouped load is not ungrouped", device, 0x41, {}, {}},
        {"listed groups the load is in", device, 0x81, {3, 9, 7}, {{0x81, 9}, {0x81, 7}}},
        {"listed groups, loads not asked", device, 0x82, {3, 9, 7}, {}},
        {"a list without the scope", device, 0x01, {9}, {}},
        {"listed group 0 names an ungrouped load", ungrouped, 0x81, {0, 7}, {{0x81, 0}}},
        {"listed group of a control device", control, 0x82, {3, 9}, {{0x82, 3}}},
    };
    // The table holds pointers, so a membership added after the table is built still counts when
    // the last case runs.
    control->SetGroupMemberEx(3, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GroupingRecord> list;
        c.node->CollectDiagnostics(list, c.flags, c.groups);
        Entries entries;
        for (const GroupingRecord& r : list) {
            EXPECT_EQ(r.node, c.node);
            entries.push_back({r.kind, r.group});
        }
        EXPECT_EQ(entries, c.entries);
    }
}

TEST_F(DeviceTest, GroupsFieldMembership)
{
    EXPECT_TRUE(device->IsUngrouped());
    // A device without groups counts as a member of group 0, and stops doing so once it joins a
    // real group.
    EXPECT_TRUE(device->IsInGroup(0, 0));
    EXPECT_TRUE(device->SetGroupMemberEx(7, true));
    EXPECT_FALSE(device->SetGroupMemberEx(7, true));
    device->SetGroupMemberEx(3, true);
    std::vector<uint32_t> groups;
    device->GetGroups(groups);
    EXPECT_EQ(groups, (std::vector<uint32_t>{3, 7}));
    EXPECT_TRUE(device->IsInGroup(7, 0));
    EXPECT_FALSE(device->IsInGroup(0, 0));
    EXPECT_FALSE(device->IsInGroup(8, 0));
    // This call takes the device out of group 7, whereas SetGroupMemberEx adds a group with either
    // value of its second argument.
    EXPECT_TRUE(device->SetGroupMember(7, true));
    EXPECT_FALSE(device->IsInGroup(7, 0));
    EXPECT_FALSE(device->IsGroupMembershipFull());
    for (uint32_t g = 100; g < 100 + CDevice::kMaxGroups; ++g)
        device->SetGroupMemberEx(g, false);
    EXPECT_TRUE(device->IsGroupMembershipFull());
}

TEST_F(DeviceTest, SceneWordsAddressTheDeviceByGroup)
{
    device->SetGroupMemberEx(9, false);
    EXPECT_TRUE(device->IsAddressedByGroup((9u << 16) | (1u << 8)));
    EXPECT_FALSE(device->IsAddressedByGroup((8u << 16) | (1u << 8)));
    EXPECT_TRUE(device->IsAddressedByGroup((0xFFFFu << 16) | (1u << 8)));
    // Group 0xFFFF reaches any device only with a real scene number; with the scene byte 0xFF as
    // well, the word addresses none.
    EXPECT_FALSE(device->IsAddressedByGroup((0xFFFFu << 16) | (0xFFu << 8)));
}

TEST_F(DeviceTest, MarkMissingSetsStatusBit30AndZeroesConsumption)
{
    EXPECT_TRUE(device->MarkMissing());
    EXPECT_NE(device->GetNodeStatus() & CDevice::kStatusDeviceMissing, 0u);
    EXPECT_EQ(device->GetCurrentConsumption(), 0u);
}

TEST_F(DeviceTest, FullNameCountsFromOne)
{
    EXPECT_EQ(device->GetFullName(), device->GetName(0) + " @ " + std::to_string(device->GetID() + 1));
}

TEST_F(DeviceTest, SendLevelGoesToTheDeviceItself)
{
    // Drops whatever was sent earlier, so the counts below cover this test alone.
    bed->Sent().clear();
    EXPECT_FALSE(device->SendLevel(51202, ColourValue(), 15));
    EXPECT_TRUE(bed->Sent().empty());
    EXPECT_TRUE(device->SendLevel(25600, ColourValue(), 15));
    // Must stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(bed->Sent().size(), 1u);
    EXPECT_EQ(bed->Sent()[0].Operation(), (0u << 16) | 25600u);
}

} // namespace
