/*
 * Sends scene calls and alternate block commands straight to a device and checks what reaches its
 * output. Command builds a message with the device's own address, one operation and one data word,
 * and the device notes each resulting level in driven. Scene levels are numbered by their index,
 * so a level tells which entry was applied.
 */
#include <gtest/gtest.h>

#include "devices/Device.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "tests/support/DeviceTestBed.h"

using devicetest::DeviceTestBed;
using devicetest::RecordingDevice;

namespace {

constexpr uint16_t kSysXTemporaryAlternateBlock = 52;

class DeviceLevelSinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::RegisterStandInProducts();
        bed = std::make_unique<DeviceTestBed>();
        device = bed->device;
        for (unsigned index = 0; index < 128; ++index)
            device->PutSceneEntry(index, static_cast<uint16_t>(100 + index));
        // The widest limits, so that neither changes the small scene levels.
        device->PutSceneEntry(CDevice::kSceneMin, 0);
        device->PutSceneEntry(CDevice::kSceneMax, 51200);
    }

    // Hands the device a lighting command with its operation data word.
    void Command(uint16_t command, uint16_t parameter, uint32_t dataWord = 0)
    {
        SysXMsgBuffer buffer{};
        device->BuildAddressEx(buffer.data(), nullptr, false);
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(command, parameter));
        msg.AddOperationData(dataWord);
        // The flag comes from the device's own state: 1 for the first command, 0 for the later
        // one.
        device->HandleLightingMessage(msg, device->GetFirstCommandFlag());
    }

    std::unique_ptr<DeviceTestBed> bed;
    RecordingDevice* device = nullptr;
};

TEST_F(DeviceLevelSinkTest, SceneAfterSceneZeroDrivesTheSinkOnce)
{
    device->SetTargetLevel(4000);
    Command(SysXCallSceneLastTP, 0, 25);
    ASSERT_EQ(device->driven.size(), 1u);
    EXPECT_EQ(device->driven[0].level, 100);
    EXPECT_EQ(device->driven[0].scene, 0);
    EXPECT_EQ(device->driven[0].fade, 25u);
    EXPECT_EQ(device->driven[0].firstCommand, 1u);
    EXPECT_EQ(device->GetTargetLevel(), 100);

    // Scene 13 of the block saves the level and proportion in force before it;
    // the next command is no longer the first.
    device->proportion = 12800;
    Command(SysXCallSceneLastTP, 12, 0);
    ASSERT_EQ(device->driven.size(), 2u);
    EXPECT_EQ(device->driven[1].level, 112);
    EXPECT_EQ(device->driven[1].firstCommand, 0u);
    EXPECT_EQ(device->GetLastCalledScene(), 12);
}

TEST_F(DeviceLevelSinkTest, AlternateBlockByteRedirectsASceneCall)
{
    Command(kSysXTemporaryAlternateBlock, 0x21);
    // The block command may itself have driven a level, which must not count below.
    device->driven.clear();
    Command(SysXCallSceneLastTP, 3);
    ASSERT_EQ(device->driven.size(), 1u);
    // The block's high digit replaces that of the scene: 0x21 and scene 3 give 0x23, level 135.
    EXPECT_EQ(device->driven[0].scene, 0x23);
    EXPECT_EQ(device->driven[0].level, 100 + 0x23);
    // The scene as called is remembered, not the redirected one, so that ending the block can
    // return to it.
    EXPECT_EQ(device->GetLastCalledScene(), 3);
}

TEST_F(DeviceLevelSinkTest, AlternateBlockZeroReappliesTheLastSceneInItsOwnBlock)
{
    Command(SysXCallSceneLastTP, 0x15);
    Command(kSysXTemporaryAlternateBlock, 0x31);
    ASSERT_EQ(device->driven.back().scene, 0x35);
    Command(kSysXTemporaryAlternateBlock, 0);
    ASSERT_EQ(device->driven.size(), 3u);
    EXPECT_EQ(device->driven.back().scene, 0x15);
    EXPECT_EQ(device->driven.back().level, 100 + 0x15);
}

} // namespace
