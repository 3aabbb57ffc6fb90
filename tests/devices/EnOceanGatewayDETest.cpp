// The EnOcean gateway: the direct level to it that makes its subnet look at
// its devices again, its own address, its memory defaults, the commands its
// model leaves alone, its properties and its presence value.
#include "devices/EnOceanGatewayDE.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/NodeData.h"
#include "model/PropsItemState.h"
#include "tests/support/ControlModelTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

using modeltest::PanelBed;

namespace {

constexpr uint32_t kId = 6;
// An address byte is twice the id, with the low bit set for commands: id 6 gives 12 for levels and
// 13 for commands.
constexpr uint8_t kOwnLevel = 2 * kId;
constexpr uint8_t kOwnCommand = 2 * kId + 1;

class EnOceanGatewayDETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gateway = bed.Add(std::make_unique<CEnOceanGatewayDE>(CProductId(CEnOceanGatewayDE::kSubFamily, 0), kId,
                                                              PanelBed::ProductFor(CEnOceanGatewayDE::kSubFamily)));
    }
    // Returns a copy, so an image taken before an action can be compared with one taken after it;
    // a pointer into the node would show the new bytes on both sides.
    std::vector<uint8_t> Image() const
    {
        const uint8_t* data = gateway->GetNodeData()->GetFieldData(CBaseDaliDE::kE2Field);
        return {data, data + gateway->GetFieldLength(CBaseDaliDE::kE2Field)};
    }

    PanelBed bed;
    // Not owned: the bed takes the device over in SetUp, so this pointer is good only as long as
    // the bed.
    CEnOceanGatewayDE* gateway = nullptr;
};

} // namespace

TEST_F(EnOceanGatewayDETest, ADirectLevelToTheGatewayRestartsItsSubnetsPass)
{
    struct Case {
        uint8_t flags;
        uint8_t address;
        bool rescan;
    };
    // Each later row changes one byte of the accepted first frame, so a failing row points at the
    // condition that broke. The last address is 14, the level address of id 7.
    const Case cases[] = {
        {0x50, kOwnLevel, true},
        {0x58, kOwnLevel, false},       // with the frame flag
        {0x68, kOwnLevel, false},       // the maker's indicator frame
        {0x50, kOwnCommand, false},     // a command frame
        {0x50, kOwnLevel + 2, false},   // another device's level
    };
    for (const Case& c : cases) {
        // The counter keeps running across the rows, so each row is judged by its difference.
        const uint32_t before = bed.Subnet().rescans;
        const uint8_t frame[3] = {c.flags, c.address, 100};
        gateway->OnDaliFrame(frame, 0, 0);
        EXPECT_EQ(bed.Subnet().rescans - before, c.rescan ? 1u : 0u)
            << std::hex << int{c.flags} << " " << int{c.address};
    }
}

TEST_F(EnOceanGatewayDETest, ItsAddressIsItsOwnAndItsDefaultsAreTheGatewaysBytes)
{
    EXPECT_EQ(gateway->GetFieldLength(CBaseDaliDE::kE2Field), 32u);
    EXPECT_EQ(gateway->GetDataByte(11), 10);
    EXPECT_EQ(gateway->GetDataByte(12), 255);
    EXPECT_EQ(gateway->GetDataByte(13), 129);
    EXPECT_EQ(gateway->GetDataByte(14), 255);
    EXPECT_EQ(gateway->GetDataByte(16), 0);
    EXPECT_EQ(gateway->GetDataByte(20), 0xF0);
    EXPECT_EQ(gateway->GetDataByte(21), 0);

    for (uint32_t i = 0; i < 3; ++i)
        gateway->SetFieldByte(CBaseDaliDE::kE2Field, 17 + i, static_cast<uint8_t>(0xA0 + i), false);
    // Byte 17 is the high byte: A0, A1, A2 read as 0xA0A1A2.
    EXPECT_EQ(gateway->GetRandomAddress(), 0xA0A1A2u);
    const std::vector<uint8_t> before = Image();
    gateway->SetRandomAddress(0x010203, true);
    // Comparing the whole image shows that the setter changed neither the address bytes nor any
    // other.
    EXPECT_EQ(Image(), before);

    // The owned bytes come from the device; byte 21 (learning mode) from the design.
    for (const uint32_t n : {15u, 7u, 8u, 9u, 17u, 18u, 19u})
        EXPECT_TRUE(gateway->IsDeviceOwnedByte(n, 1, 2)) << n;
    for (const uint32_t n : {16u, 20u, 21u})
        EXPECT_FALSE(gateway->IsDeviceOwnedByte(n, 1, 2)) << n;
}

TEST_F(EnOceanGatewayDETest, ResetAndReadRamAreNotTheGatewaysCommands)
{
    // 3 differs from the default 0, so a reset that restored the defaults would show in the image.
    gateway->SetFieldByte(CBaseDaliDE::kE2Field, 21, 3, false);
    const std::vector<uint8_t> before = Image();
    standin::NodeEventRecorder recorder;
    gateway->AttachObserver(&recorder);
    // Sent twice because a DALI reset counts only when repeated; a single frame would prove
    // nothing.
    PanelBed::Frame(*gateway, kOwnCommand, 32);
    PanelBed::Frame(*gateway, kOwnCommand, 32);
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(recorder.Count(ONT_UpdateNode), 0u);
    // The recorder is local while the bed lives on, so it is detached before the test ends.
    gateway->DetachObserver(&recorder);

    PanelBed::Frame(*gateway, 0xA3, 5); // DTR := 5
    PanelBed::Frame(*gateway, kOwnCommand, 155, true);
    // The DTR shows whether the read was carried out: it stays at 5 after command 155, whereas 154
    // below moves it to 6.
    EXPECT_EQ(gateway->model.GetDTR(), 5);
    // "Read E2" still steps it.
    PanelBed::Frame(*gateway, kOwnCommand, 154, true);
    EXPECT_EQ(gateway->model.GetDTR(), 6);
    // The gateway has no input records: every code is left to the machine, which has none.
    EXPECT_TRUE(gateway->ExecuteKeyAction(3));
    EXPECT_FALSE(gateway->ServiceTimer());
    // Neither the key action nor the timer call may have put a frame on the subnet.
    EXPECT_TRUE(bed.Subnet().frames.empty());
}

TEST_F(EnOceanGatewayDETest, TheKeyPropertiesAreHiddenAndPresenceFollowsMissing)
{
    ShowHideVector states;
    gateway->NotifyProperty(0, 0, false, states);
    std::vector<uint32_t> hidden;
    // Only hidden entries from 221 to 224 are collected; other ids may be hidden without failing
    // the test, but order and duplicates within the range count.
    for (const PropsItemState& s : states)
        if (!s.show && s.id >= 221 && s.id <= 224)
            hidden.push_back(s.id);
    EXPECT_EQ(hidden, (std::vector<uint32_t>{221, 222, 223, 224}));

    EXPECT_EQ(gateway->GetPresenceValue(), CEnOceanGatewayDE::kPresent);
    gateway->SetMissing(true, false);
    EXPECT_EQ(gateway->GetPresenceValue(), 0u);
    // Clearing the flag has to bring the presence value back, so it follows the current state and
    // does not stick at 0.
    gateway->SetMissing(false, false);
    EXPECT_EQ(gateway->GetPresenceValue(), CEnOceanGatewayDE::kPresent);
    EXPECT_EQ(gateway->GetStatusByte(), 0u);
}
