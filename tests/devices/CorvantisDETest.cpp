// The scene panel: its "No Fascia" status, the colour-temperature range
// record that every memory comparison checks, the merging of a replaced
// panel's configuration, its bus current, its panel input, its memory
// defaults from the DDP record and the reduced receive model.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/CorvantisDE.h"
#include "devices/LumivexKey.h"
#include "model/NodeData.h"
#include "model/records/DaliDDpControlInfo.h"
#include "model/records/DdpProduct.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "tests/support/ControlModelTestBed.h"

using modeltest::PanelBed;

namespace {

constexpr uint32_t kId = 6;
constexpr uint8_t kOwnCommand = 2 * kId + 1;
constexpr uint64_t kGtin = 5012345600017ull;
constexpr uint64_t kOtherGtin = 5012345600024ull;

// One instance of the DDP record: its key type, hidden flag and lighting
// default (the record's kind byte above its data byte).
struct Inst {
    uint8_t keyType;
    uint16_t lightingDefault;
    bool hidden = false;
};

std::unique_ptr<DdpProduct> MakeDdp(uint64_t gtin, const std::vector<Inst>& instances)
{
    DdpProduct::Record bytes{};
    for (int i = 0; i < 6; ++i)
        bytes[3 + i] = static_cast<uint8_t>(gtin >> (8 * (5 - i)));
    bytes[27] = static_cast<uint8_t>(instances.size());
    // A 128-byte image, checked over 128 bytes.
    bytes[84] = 128;
    bytes[86] = 128;
    for (size_t i = 0; i < instances.size(); ++i) {
        uint8_t* definition = &bytes[128 + 8 * i];
        definition[0] = static_cast<uint8_t>(instances[i].keyType | (instances[i].hidden ? 0x80 : 0));
        definition[2] = static_cast<uint8_t>(instances[i].lightingDefault);
        definition[3] = static_cast<uint8_t>(instances[i].lightingDefault >> 8);
    }
    auto ddp = std::make_unique<DdpProduct>();
    EXPECT_TRUE(ddp->Decode(bytes));
    return ddp;
}

// Scene 1 with the fade from the DTR, a toggle OFF / scene 0, dim up, and a scene panel's special instance.
const std::vector<Inst> kFourKeys = {{1, 0x8111}, {1, 0x0310}, {1, 0x0501}, {14, 0x0012}};

class CorvantisDETest : public ::testing::Test {
protected:
    CorvantisDE* Make(uint32_t subFamily, const std::vector<Inst>& instances = kFourKeys, uint64_t gtin = kGtin,
                      uint32_t id = kId)
    {
        infos.push_back(std::make_unique<CDaliDDpControlInfo>(0, 0, MakeDdp(gtin, instances), 160,
                                                              CProductId(subFamily, gtin), "Test scene panel"));
        auto panel = std::make_unique<CorvantisDE>(CProductId(subFamily, gtin), id, infos.back().get());
        panel->SetGTIN(gtin);
        return bed.Add(std::move(panel));
    }
    static uint8_t E2(const CBaseDaliDE& d, uint32_t n) { return d.GetDataByte(n); }
    static void SetE2(CBaseDaliDE& d, uint32_t n, uint8_t value) { d.SetFieldByte(CBaseDaliDE::kE2Field, n, value, false); }
    static uint32_t FunctionGroup(const CXNode* key, unsigned function)
    {
        return CBaseDaliDE::GetKeyDataWord(key, 4 * function) >> 16;
    }

    std::vector<std::unique_ptr<CDaliDDpControlInfo>> infos;
    PanelBed bed;
};

// ---- Status, current and fascia ----------------------------------------------------------------

TEST_F(CorvantisDETest, TheBaseUnitWithoutFasciaMarksItselfAndOnRequestItsParent)
{
    CorvantisDE* panel = Make(CorvantisDE::kSubFamilyNoFascia);
    CXNode* parent = panel->GetParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_FALSE(panel->IsCorvantisWithFascia());
    EXPECT_TRUE(panel->IsCorvantisDevice());

    // The node's own derivation leaves the parent alone.
    panel->UpdateDerivedStatus(panel);
    EXPECT_TRUE(panel->GetNodeStatus() & CorvantisDE::kStatusNoFascia);
    EXPECT_FALSE(parent->GetNodeStatus() & CorvantisDE::kStatusNoFascia);

    panel->UpdateDerivedStatus(panel, true);
    EXPECT_TRUE(parent->GetNodeStatus() & CorvantisDE::kStatusNoFascia);

    // With a fascia the bit goes from both.
    panel->SetSubFamily(CorvantisDE::kSubFamilyDdp, false);
    EXPECT_TRUE(panel->IsCorvantisWithFascia());
    panel->UpdateDerivedStatus(panel, true);
    EXPECT_FALSE(panel->GetNodeStatus() & CorvantisDE::kStatusNoFascia);
    EXPECT_FALSE(parent->GetNodeStatus() & CorvantisDE::kStatusNoFascia);
}

TEST_F(CorvantisDETest, TheBusCurrentIsNoneWhileThePanelIsMissing)
{
    CorvantisDE* panel = Make(CorvantisDE::kSubFamilyDdp);
    EXPECT_EQ(panel->GetCurrentConsumption(), CorvantisDE::kBusCurrent);
    panel->SetMissing(true, false);
    EXPECT_EQ(panel->GetCurrentConsumption(), 0u);
    panel->SetMissing(false, false);
    EXPECT_EQ(panel->GetCurrentConsumption(), CorvantisDE::kBusCurrent);
}

// ---- The range record ------------------------------------------------------------------------

TEST_F(CorvantisDETest, AWrongRangeRecordMakesTheMapsDifferUntilTheExpectedOneIsSet)
{
    CorvantisDE* panel = Make(CorvantisDE::kSubFamilyDdp);
    ASSERT_TRUE(panel->HasShadowImage());
    panel->ResetE2Image(false);

    uint32_t value = 0x12345678;
    EXPECT_TRUE(panel->GetMirek(value));
    EXPECT_EQ(value, CorvantisDE::kExpectedMirek);
    EXPECT_TRUE(panel->CompareMaps()) << "the image is the shadow, but the range record is not known";

    // The bytes 0x02, 0x58, 0x00, 0x14 in the order read.
    panel->SetMirek(0x02 | 0x58u << 8 | 0x00u << 16 | 0x14u << 24);
    value = 0x12345678;
    EXPECT_FALSE(panel->GetMirek(value));
    EXPECT_EQ(value, 0x12345678u);
    EXPECT_FALSE(panel->CompareMaps());
    SetE2(*panel, 40, static_cast<uint8_t>(E2(*panel, 40) + 1));
    EXPECT_TRUE(panel->CompareMaps()) << "the image comparison again";
}

// ---- Replacing a panel ------------------------------------------------------------------------

class CorvantisCopyTest : public CorvantisDETest {
protected:
    void SetUp() override
    {
        panel = Make(CorvantisDE::kSubFamilyDdp, kFourKeys, kGtin, kId);
        AddKeys(*panel);
    }
    static void AddKeys(CorvantisDE& d)
    {
        for (uint32_t id = 0; id < 2; ++id) {
            if (d.GetChild(id) == nullptr)
                d.CreateKey(id, 0, CLumivexKey::kDefaultFunctionCode, -1);
        }
    }
    CorvantisDE* Other(uint64_t gtin, bool withKeys, uint32_t group)
    {
        CorvantisDE* other = Make(CorvantisDE::kSubFamilyDdp, kFourKeys, gtin, kId + 1);
        other->SetName("Stair panel", false);
        if (withKeys) {
            AddKeys(*other);
            for (uint32_t id = 0; id < other->GetChildCount(); ++id) {
                other->GetChild(id)->SetName("Replaced key", false);
                for (unsigned f = 0; f < 6; ++f)
                    CBaseDaliDE::SetKeyDataWord(other->GetChild(id), 4 * f, 14u | group << 16, false);
            }
        } else {
            other->DeleteChildren(0);
        }
        return other;
    }

    CorvantisDE* panel = nullptr;
};

TEST_F(CorvantisCopyTest, ThePanelOfTheSameProductCopiesAsAnyParent)
{
    CorvantisDE* other = Other(kGtin, true, 12);
    panel->CopyConfigurationFrom(other);
    EXPECT_EQ(panel->GetName(), "Stair panel");
    // Each key copies its counterpart.
    EXPECT_EQ(panel->GetChild(0)->GetName(), "Replaced key");
    EXPECT_EQ(FunctionGroup(panel->GetChild(1), 5), 12u);
}

TEST_F(CorvantisCopyTest, APanelOfAnotherProductGivesItsNameAndTheGroupOfItsKeys)
{
    CorvantisDE* other = Other(kOtherGtin, true, 12);
    panel->CopyConfigurationFrom(other);
    EXPECT_EQ(panel->GetName(), "Stair panel");
    ASSERT_GE(panel->GetChildCount(), 2u);
    for (uint32_t id = 0; id < panel->GetChildCount(); ++id) {
        const CXNode* key = panel->GetChild(id);
        EXPECT_NE(key->GetName(), "Replaced key") << "the keys keep their own configuration";
        for (unsigned f = 0; f < 6; ++f)
            EXPECT_EQ(FunctionGroup(key, f), 12u) << "key " << id << " function " << f;
    }
}

TEST_F(CorvantisCopyTest, APanelOfAnotherProductWithoutKeyGroupsGivesItsNameOnly)
{
    std::vector<uint32_t> before;
    for (unsigned f = 0; f < 6; ++f)
        before.push_back(FunctionGroup(panel->GetChild(0), f));
    panel->CopyConfigurationFrom(Other(kOtherGtin, false, 0));
    EXPECT_EQ(panel->GetName(), "Stair panel");
    for (unsigned f = 0; f < 6; ++f)
        EXPECT_EQ(FunctionGroup(panel->GetChild(0), f), before[f]);

    // Not a device: the name only, nothing else asked of it.
    panel->SetName("Hall", false);
    panel->CopyConfigurationFrom(bed.bed->subnet);
    EXPECT_NE(panel->GetName(), "Hall");
}

// ---- Memory defaults ---------------------------------------------------------------------

TEST_F(CorvantisDETest, DefaultsWriteTheRecordsOfTheInstancesUpToAndWithTheFirstEmptyOne)
{
    CorvantisDE* panel = Make(CorvantisDE::kSubFamilyDdp, {{1, 0x8111}, {1, 0x0310}, {1, 0x07FF}, {1, 0x0501}});
    ASSERT_EQ(panel->model.Traits().recordCount, 4);
    auto record = [panel](uint32_t i) {
        std::vector<uint8_t> bytes;
        for (uint32_t n = 0; n < 6; ++n)
            bytes.push_back(E2(*panel, 32 + 6 * i + n));
        return bytes;
    };
    EXPECT_EQ(record(0), (std::vector<uint8_t>{0x81, 4, 255, 0x11, 0, 0}));
    EXPECT_EQ(record(1), (std::vector<uint8_t>{0x03, 0, 255, 0x10, 0, 0}));
    EXPECT_EQ(record(2), (std::vector<uint8_t>{0x07, 0, 255, 0xFF, 0, 0}));
    EXPECT_EQ(record(3), (std::vector<uint8_t>(6, 0xFF))) << "the empty record ends the records";
    EXPECT_EQ(E2(*panel, CBaseDaliDE::kE2State), 10);
    EXPECT_EQ(E2(*panel, CBaseDaliDE::kE2IRFilter), 255);
    EXPECT_EQ(E2(*panel, CBaseDaliDE::kE2Enable), 255);
    EXPECT_EQ(E2(*panel, CBaseDaliDE::kE2EventAddress), 129);
    EXPECT_EQ(E2(*panel, CBaseDaliDE::kE2PanelOption), 0xFF) << "the panel keeps byte 17";

    // RESET twice: the records and bytes 12-14 again, not the state byte.
    SetE2(*panel, CBaseDaliDE::kE2State, 3);
    SetE2(*panel, 32, 0);
    SetE2(*panel, CBaseDaliDE::kE2EventAddress, 0x91);
    PanelBed::Frame(*panel, kOwnCommand, 32);
    PanelBed::Frame(*panel, kOwnCommand, 32);
    EXPECT_EQ(record(0)[0], 0x81);
    EXPECT_EQ(E2(*panel, CBaseDaliDE::kE2EventAddress), 129);
    EXPECT_EQ(E2(*panel, CBaseDaliDE::kE2State), 3);
}

TEST_F(CorvantisDETest, ARecordTakesItsInstancesOwnBytesWhatEverItsKeysLightingDefault)
{
    // A level instance of lighting default 799: its key acts as 1010, its
    // record stays a toggle to GO TO SCENE 15.
    CorvantisDE* panel = Make(CorvantisDE::kSubFamilyDdp, {{5, 799}, {1, 0x0110}});
    const auto* key = dynamic_cast<const CLumivexKey*>(panel->GetChild(0));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetLightingDefault(), 1010);
    EXPECT_EQ(E2(*panel, 32), 799 >> 8);
    EXPECT_EQ(E2(*panel, 35), 799 & 0xFF);
}

// ---- The reduced receive model ---------------------------------------------------------------

TEST_F(CorvantisDETest, EveryRecordIsDisabledAndEnabledThroughDataBitOne)
{
    CorvantisDE* panel = Make(CorvantisDE::kSubFamilyDdp);
    const uint32_t records = panel->model.Traits().recordCount;
    auto accepted = [&]() {
        uint32_t mask = 0;
        for (uint32_t i = 0; i < records; ++i)
            mask |= panel->ExecuteKeyAction(i) ? 1u << i : 0;
        return mask;
    };
    const uint32_t all = (1u << records) - 1;
    EXPECT_EQ(accepted(), all);
    struct Case {
        uint8_t command;
        uint32_t accepted;
    };
    const Case cases[] = {
        {0x8C, all}, // bit 2 only: no record of the panel
        {0x8A, 0},   // bit 1, even: every record disabled
        {0x8B, all}, // bit 1, odd: enabled again
        {0x8E, 0},
        {0x8F, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.command});
        PanelBed::Frame(*panel, 0xFF, c.command, true);
        EXPECT_EQ(accepted(), c.accepted);
        // Codes past the records are always taken: the machine ignores them.
        EXPECT_TRUE(panel->ExecuteKeyAction(records));
    }
}

TEST_F(CorvantisDETest, OnlyTheRecordsSendGroupDimmingAndSpecialCodesDoNothing)
{
    using Sent = PanelBed::Sent;
    CorvantisDE* panel = Make(CorvantisDE::kSubFamilyDdp);
    panel->StopKeyTimer(0, false);
    EXPECT_EQ(bed.Transmit(*panel),
              (std::vector<Sent>{{0xA3, 4, false, false}, {0xFF, 46, true, false}, {0xFF, 0x11, false, false}}));
    for (const uint8_t code : {uint8_t{0x25}, uint8_t{0x35}}) {
        panel->StopKeyTimer(code, false);
        EXPECT_TRUE(bed.Transmit(*panel).empty()) << int{code};
    }
    // Special functions 128 (fade programming), 131 (scene programming) and 26 on a hold.
    for (const uint8_t code : {uint8_t{128}, uint8_t{131}, uint8_t{26}}) {
        panel->ExecuteKeyActionEx(code);
        EXPECT_TRUE(bed.Transmit(*panel).empty()) << int{code};
        EXPECT_FALSE(panel->model.IsFadeProgramming());
    }
    EXPECT_EQ(panel->model.GetCommissioningState(), 0);
}

TEST_F(CorvantisDETest, ADirectLevelToThePanelKeepsNoDtr)
{
    CorvantisDE* panel = Make(CorvantisDE::kSubFamilyDdp);
    PanelBed::Frame(*panel, 0xA3, 9);
    PanelBed::Frame(*panel, static_cast<uint8_t>(2 * kId), 100);
    EXPECT_EQ(panel->model.GetIndicatorWord(), 100);
}

TEST_F(CorvantisDETest, APanelInputOfKeyFiveAsksForServiceWhenItsRecordActs)
{
    struct Case {
        const char* what;
        uint16_t record5;
        uint32_t kind;
        bool queued;
    };
    const Case cases[] = {
        {"a scene record", 0x8115, CorvantisDE::kPanelInputKey, true},
        {"an empty record", 0x07FF, CorvantisDE::kPanelInputKey, false},
        {"another kind of input", 0x8115, 3, false},
    };
    uint32_t id = kId;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Inst> instances(5, Inst{1, 0x8110});
        instances.push_back({1, c.record5});
        CorvantisDE* panel = Make(CorvantisDE::kSubFamilyDdp, instances, kGtin, id++);
        bed.Subnet().queued.clear();
        panel->PanelInput(0, c.kind);
        EXPECT_EQ((panel->GetPendingWork() & CBaseDaliDE::kWorkPollMe) != 0, c.queued);
        EXPECT_EQ(bed.Subnet().queued.empty(), !c.queued);
    }
}

// ---- Registration ---------------------------------------------------------------------------

TEST_F(CorvantisDETest, TheFactoryBuildsThePanelForItsTwoSubFamiliesWhateverTheProductRecord)
{
    CNodeFactory& factory = GetNodeFactory();
    RegisterCorvantisDENodeClass(factory);
    for (const uint32_t sub : {122u, 123u, 124u, 160u}) {
        SCOPED_TRACE(sub);
        PanelBed::ProductFor(sub);
        std::unique_ptr<CXNode> node(factory.CreateNodeBySubFamily(sub, 3, false));
        auto* panel = dynamic_cast<CorvantisDE*>(node.get());
        EXPECT_EQ(panel != nullptr, sub == 123 || sub == 160);
        if (panel != nullptr) {
            // A plain product record gives the generic form: no records.
            EXPECT_EQ(panel->GetDdpRecord(), nullptr);
            EXPECT_EQ(panel->model.Traits().recordCount, 0);
        }
    }
}

} // namespace
