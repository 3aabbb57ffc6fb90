#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/KeyBase.h"
#include "devices/LumivexKey.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/SysXMsg.h"
#include "model/WfmAction.h"
#include "system/XDomain.h"
#include "tests/support/KeyTestBed.h"
#include "tests/support/LogCapture.h"

using keytest::KeyTestBed;
using keytest::SentAction;

namespace {

class KeyBaseTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
    void TearDown() override { bed.reset(); }
    void Build(uint32_t keys = 2, bool live = true)
    {
        bed.reset();
        bed = std::make_unique<KeyTestBed>(keys, live);
        key = bed->Key(0);
        ASSERT_NE(key, nullptr);
    }

    std::unique_ptr<KeyTestBed> bed;
    CLumivexKey* key = nullptr;
};

TEST_F(KeyBaseTest, TheBedBuildsKeysOfTheRealClassUnderTheDevice)
{
    Build(3);
    for (uint32_t id = 0; id < 3; ++id) {
        CLumivexKey* k = bed->Key(id);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->GetParent(), bed->device);
        EXPECT_EQ(k->GetLevel(), 5);
        EXPECT_EQ(k->GetKeyData(CKeyBase::kKindWord) & 0xFF, KeyTestBed::kKeyKindCode);
        EXPECT_EQ(k->GetKeyData(CKeyBase::kKeyBitWord), 256u << id);
    }
    EXPECT_EQ(bed->router->GetChild(SysXPseudoSubnetRoutingEntries), bed->routings);
    EXPECT_EQ(bed->tree.root->GetDesignRoot(), bed->design);
    EXPECT_EQ(GetApplicationState().GetStartUpMode(), 5);

    // What a key sends reaches the recording root, and its conditions are the stand-in's.
    WfmAction action;
    action.SetScene(0x00050000u | 14);
    action.SetValue(7);
    key->SendRoutableMessage(&action, key->GetSubnetArgument(), false);
    const std::vector<SentAction> sent = bed->SentActions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Action(), 14);
    EXPECT_EQ(sent[0].Group(), 5);
    EXPECT_EQ(sent[0].Value(), 7);
    bed->SetCondition(4, false);
    bed->SetCondition(6, true);
    EXPECT_TRUE(key->VerifyConditionRef(4));
    EXPECT_FALSE(key->VerifyConditionRef(5));
    EXPECT_EQ(key->EvaluateCondition(4, 0, 0, 0), 0u);
    EXPECT_EQ(key->EvaluateCondition(6, 0, 0, 0), 1u);
}

TEST_F(KeyBaseTest, ADesignOnlyBedHasTheSameShape)
{
    Build(1, false);
    EXPECT_FALSE(key->IsLive());
    EXPECT_EQ(key->GetLevel(), 5);
}

} // namespace
