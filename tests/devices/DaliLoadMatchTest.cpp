// Design-to-live matching of real DALI loads, with the hooks the program's
// start-up installs: the loads' random addresses tell apart what their
// unique ids cannot.
#include <gtest/gtest.h>

#include <cstdint>

#include "devices/DaliGenericDE.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "tests/support/MatchedTrees.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/StandInTreeNodes.h"

using namespace standin;

namespace {

constexpr uint32_t kLoadKind = 89;
constexpr uint64_t kChannelId = 0x0011223344556677ull;

class LineRouter : public StandInRouter {
public:
    explicit LineRouter(uint32_t id) : StandInRouter(id) { holdsAnyKind = true; }
    bool IsUploadable() const override { return false; }
};

class LoadLine : public StandInSubnet {
public:
    explicit LoadLine(uint32_t id) : StandInSubnet(id) {}
    bool IsUploadable() const override { return true; }
    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
};

CDaliDeviceProductInfo MakeProduct(uint16_t channels)
{
    return CDaliDeviceProductInfo(CProductId(kLoadKind, 0), static_cast<int32_t>(kLoadKind), "DALI load", 2.0, channels, 0, 0, 10.0, 85,
                                  1, 0.0, {}, 0.0, 0.0, 0.0);
}

class DaliLoadMatchTest : public MatchedTreesTest<LineRouter, LoadLine, CDaliGenericDE> {
protected:
    void SetUp() override
    {
        MatchedTreesTest::SetUp();
        PairUpperLevels();
    }

    // A load on the line at the address with the unique id and random address.
    CDaliGenericDE* Load(CXParent* line, uint32_t address, const CDaliDeviceProductInfo& product, uint64_t id,
                         uint32_t random)
    {
        auto* load = Place<CDaliGenericDE>(line, kLoadKind, address, &product);
        if (load != nullptr) {
            SetId(*load, id);
            load->SetRandomAddress(random, false);
            WriteName(*load, "Lamp");
        }
        return load;
    }

    const CDaliDeviceProductInfo twoChannels = MakeProduct(2);
    const CDaliDeviceProductInfo oneChannel = MakeProduct(1);
};

// The channels of one device share its unique id; the low four bits of
// their random addresses tell them apart.
TEST_F(DaliLoadMatchTest, TheChannelsOfOneDeviceAreToldApartByTheirRandomAddresses)
{
    CDaliGenericDE* design = Load(designSubnet, 20, twoChannels, kChannelId, 0x112232);
    CDaliGenericDE* otherChannel = Load(liveSubnet, 21, twoChannels, kChannelId, 0x112231);
    ASSERT_NE(design, nullptr);
    ASSERT_NE(otherChannel, nullptr);
    EXPECT_FALSE(design->CheckAutoMatch(otherChannel, true)) << "another channel of the device";
    // Alone on its line, so that its id stays unique there.
    delete liveSubnet->RemoveSubNodeUsingNodeID(21, false);
    CDaliGenericDE* sameChannel = Load(liveSubnet, 22, twoChannels, kChannelId, 0x112242);
    ASSERT_NE(sameChannel, nullptr);
    EXPECT_TRUE(design->CheckAutoMatch(sameChannel, true));
    EXPECT_TRUE(design->IsMatchedWith(sameChannel));
}

// Loads whose unique ids differ are the same gear when their random addresses agree.
TEST_F(DaliLoadMatchTest, LoadsWithOtherIdsAreMatchedByTheirRandomAddress)
{
    CDaliGenericDE* design = Load(designSubnet, 7, oneChannel, kChannelId, 0x00ABCDEF);
    CDaliGenericDE* other = Load(liveSubnet, 8, oneChannel, kChannelId + 0x100, 0x00ABCDEE);
    CDaliGenericDE* same = Load(liveSubnet, 9, oneChannel, kChannelId + 0x200, 0x00ABCDEF);
    ASSERT_NE(design, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(same, nullptr);
    EXPECT_FALSE(design->CheckAutoMatch(other, true));
    EXPECT_TRUE(design->CheckAutoMatch(same, true));
    EXPECT_TRUE(design->IsMatchedWith(same));
}

// Loads that know neither a unique id nor a random address are matched by
// their short address only.
TEST_F(DaliLoadMatchTest, LoadsWithoutIdsOrRandomAddressesAreMatchedByAddress)
{
    constexpr uint64_t kNoId = ~0ull;
    CDaliGenericDE* design = Load(designSubnet, 7, oneChannel, kNoId, 0xFFFFFF);
    CDaliGenericDE* elsewhere = Load(liveSubnet, 8, oneChannel, kNoId, 0xFFFFFF);
    CDaliGenericDE* here = Load(liveSubnet, 7, oneChannel, kNoId, 0xFFFFFF);
    ASSERT_NE(design, nullptr);
    ASSERT_NE(elsewhere, nullptr);
    ASSERT_NE(here, nullptr);
    EXPECT_FALSE(design->CheckAutoMatch(elsewhere, true));
    EXPECT_TRUE(design->CheckAutoMatch(here, true));
    const uint32_t state = design->GetMatchState();
    EXPECT_TRUE(state == 4 || state == 5 || state == 10) << "matched by address, state " << state;
}

} // namespace
