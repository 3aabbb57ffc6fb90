#include "devices/LumivexControlDE_DDP.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/DdpTestFiles.h"
#include "tests/support/LogCapture.h"

using ddptest::DdpDeviceBed;
using ddptest::DdpRecordBuilder;
using Record = std::array<uint8_t, 6>;

namespace {

constexpr uint8_t kOwnCommand = 2 * DdpDeviceBed::kShortAddress + 1;

// Record defaults of every kind, an empty default that ends them, and one after it.
DdpRecordBuilder Defaults()
{
    DdpRecordBuilder b;
    b.Add(1, 0x0111)  // a scene: byte 1 = 4
        .Add(1, 0x0600)  // kind 6, data 0: byte 1 = 2
        .Add(1, 0x0605)  // kind 6, data 5: byte 1 = 1
        .Add(1, 0x0520)  // a dim record: byte 1 = 0
        .Add(1, 0x0010)  // action type 0: byte 1 = 4
        .Add(1, 0x0700)  // empty: the defaults end here
        .Add(1, 0x0111);
    return b;
}

} // namespace

TEST(LumivexControlDEDdpTest, MemoryDefaultsComeFromTheLightingDefaultsUpToTheFirstEmptyRecord)
{
    DdpDeviceBed b(Defaults());
    const struct {
        uint32_t input;
        Record bytes;
    } expected[] = {
        {0, {1, 4, 255, 0x11, 0, 0}},       {1, {6, 2, 255, 0, 0, 0}},
        {2, {6, 1, 255, 5, 0, 0}},          {3, {5, 0, 255, 0x20, 0, 0}},
        {4, {0, 4, 255, 0x10, 0, 0}},       {5, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {6, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.input);
        EXPECT_EQ(b.GetRecord(e.input), e.bytes);
    }
    EXPECT_EQ(b.E2(CBaseDaliDE::kE2State), 10);
    EXPECT_EQ(b.E2(CBaseDaliDE::kE2IRFilter), 255);
    EXPECT_EQ(b.E2(CBaseDaliDE::kE2EventAddress), 129);
    EXPECT_EQ(b.E2(CBaseDaliDE::kE2Enable), 255);
    EXPECT_EQ(b.E2(CBaseDaliDE::kE2PanelOption), 1);
}

TEST(LumivexControlDEDdpTest, RecordDefaultsOfAGroupTargetCarryTheGroupsBit)
{
    DdpDeviceBed b(Defaults());
    EXPECT_EQ(b.device->LoadRecordDefaults(0, 0x87).groupsLow, 0x08);
    const CDaliControlModel::InputRecord high = b.device->LoadRecordDefaults(3, 0x93);
    EXPECT_EQ(high.groupsHigh, 0x02);
    EXPECT_EQ(high.groupsLow, 0);
    EXPECT_EQ(high.address, 0x93);
    // The loaded registers hold it.
    EXPECT_EQ(b.device->Model().Record().kind, 5);
}

TEST(LumivexControlDEDdpTest, ResetSentTwiceRestoresTheRecordsButNotTheStateByte)
{
    for (const int times : {1, 2}) {
        SCOPED_TRACE(times);
        DdpDeviceBed b(Defaults());
        b.SetRecord(0, {2, 0, 0x15, 17, 1, 2});
        b.SetRecord(6, {1, 0, 0x15, 18, 0, 0});
        for (const uint32_t n : {11u, 12u, 13u, 14u, 17u})
            b.SetE2(n, 0x33);
        for (int i = 0; i < times; ++i)
            b.Frame(kOwnCommand, 32);
        const bool reset = times == 2;
        EXPECT_EQ(b.GetRecord(0), (reset ? Record{1, 4, 255, 0x11, 0, 0} : Record{2, 0, 0x15, 17, 1, 2}));
        // Past the first empty default nothing is written.
        EXPECT_EQ(b.GetRecord(6), (Record{1, 0, 0x15, 18, 0, 0}));
        EXPECT_EQ(b.E2(11), 0x33);
        EXPECT_EQ(b.E2(12), reset ? 255 : 0x33);
        EXPECT_EQ(b.E2(13), reset ? 129 : 0x33);
        EXPECT_EQ(b.E2(14), reset ? 255 : 0x33);
        EXPECT_EQ(b.E2(17), reset ? 1 : 0x33);
    }
}

TEST(LumivexControlDEDdpTest, ProtectedLowLocationsKeepTheirBytesAndTheDtr)
{
    DdpDeviceBed b(Defaults());
    b.SetE2(CBaseDaliDE::kE2Options, 0x01);
    b.Frame(0xA3, 5);
    b.Frame(kOwnCommand, 132, true);
    b.Frame(0xC3, 0x77, true);
    EXPECT_EQ(b.device->Model().GetDTR(), 5);
    EXPECT_NE(b.E2(5), 0x77);
    b.Frame(0xA3, 32);
    b.Frame(kOwnCommand, 132, true);
    b.Frame(0xC3, 0x07, true);
    EXPECT_EQ(b.device->Model().GetDTR(), 33);
    EXPECT_EQ(b.E2(32), 0x07);
}
