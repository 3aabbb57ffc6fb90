#include "devices/DdpDaliDE.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/LumivexControlDE_DDP.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/NodeLayouts.h"
#include "devices/LumivexKey.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "tests/support/DdpTestFiles.h"
#include "tests/support/LogCapture.h"

using ddptest::DdpDeviceBed;
using ddptest::DdpRecordBuilder;
using Model = CDaliControlModel;

namespace {

constexpr uint8_t kOwnCommand = 2 * DdpDeviceBed::kShortAddress + 1;
constexpr uint8_t kOwnLevel = 2 * DdpDeviceBed::kShortAddress;

// Eight instances: instance 3 hidden, instance 7 a special key (type 14).
DdpRecordBuilder EightInstances()
{
    DdpRecordBuilder b;
    for (int i = 0; i < 8; ++i)
        b.Add(i == 7 ? 14 : 1, static_cast<uint16_t>(0x0110 + i), i == 3);
    return b;
}

// n visible scene keys.
DdpRecordBuilder Keys(int n)
{
    DdpRecordBuilder b;
    for (int i = 0; i < n; ++i)
        b.Add(1, static_cast<uint16_t>(0x0110 + i));
    return b;
}

// The records of the device whose bit of the region is set, as a mask.
uint32_t Bits(const CLumivexControlDE_DDP& d, unsigned region)
{
    uint32_t mask = 0;
    for (uint32_t i = 0; i < d.Model().Traits().recordCount; ++i)
        mask |= d.Model().GetStateBit(region, i) ? 1u << i : 0;
    return mask;
}

std::vector<uint32_t> ChildIds(const CXParent& node)
{
    std::vector<CXNode*> children;
    node.GetChildren(children);
    std::vector<uint32_t> ids;
    for (const CXNode* child : children)
        ids.push_back(child->GetID());
    return ids;
}

// A described device with the 64-byte image field of the EnOcean controls.
class SmallImageDE : public CDdpDaliDE {
public:
    explicit SmallImageDE(const CEntity* info) : CDdpDaliDE(CProductId(155), 4, info) { InitDaliNodeData(kEnOceanControlLayout); }
    uint32_t DaliRx(uint32_t /*argument*/) override { return 0; }
    void SetE2Defaults() override {}
};

} // namespace

// ---- Counts, keys and the model's layout ------------------------------------------------------

TEST(DdpDaliDETest, HiddenAndSpecialInstancesGiveTheCountsKeysAndStateLayout)
{
    DdpDeviceBed b(EightInstances());
    CLumivexControlDE_DDP& d = *b.device;
    EXPECT_EQ(d.GetVisibleKeyCount(), 6u);
    EXPECT_EQ(d.GetSpecialKeyCount(), 1u);
    EXPECT_EQ(d.GetRecordCount(), 7u);
    // The hidden instance has no key; the special one has.
    EXPECT_EQ(ChildIds(d), (std::vector<uint32_t>{0, 1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(d.GetKeyCount16(), 6);
    EXPECT_EQ(d.GetKeyRecordCount(), 7);
    EXPECT_EQ(d.GetIRKeyBase(), 6);
    const DaliControlModelTraits& t = d.Model().Traits();
    EXPECT_EQ(t.recordCount, 7);
    EXPECT_EQ(t.recordBase, 32);
    EXPECT_EQ(t.stateOffset, 1);
    EXPECT_EQ(t.stateStride, 6);
    EXPECT_TRUE(t.panelInputStep);
    EXPECT_TRUE(d.IsPanelDevice());

    // Record 3 belongs to the hidden instance and has its defaults all the same.
    EXPECT_EQ(b.GetRecord(3), (std::array<uint8_t, 6>{1, 4, 255, 0x13, 0, 0}));
    // Region k of record i is bit S + k × V + i.
    d.Model().SetStateBit(Model::kSetOff, 2, true);
    EXPECT_EQ(d.Model().GetStateByte(1), 1u << 1); // bit 1 + 6 + 2 = 9
}

TEST(DdpDaliDETest, KeysCarryTheirDdpValuesAndAreMadeOnlyOnce)
{
    DdpRecordBuilder builder = EightInstances();
    DdpDeviceBed b(builder);
    CLumivexControlDE_DDP& d = *b.device;
    for (uint32_t id : {0u, 2u, 7u}) {
        SCOPED_TRACE(id);
        auto* key = dynamic_cast<CLumivexKey*>(d.GetChild(id));
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetFunctionCode(), CLumivexKey::kDdpFunctionCode);
        EXPECT_EQ(key->GetParameter(), 0);
        EXPECT_EQ(key->GetLightingDefault(), 0x0110 + id);
        EXPECT_EQ(key->GetMaxKeyValue(), id == 7 ? 14 : 1);
        EXPECT_TRUE(key->HasFlag(CXNode::Cached));
    }
    // A device that has children keeps them.
    d.CreateChildren();
    EXPECT_EQ(ChildIds(d).size(), 7u);
}

TEST(DdpDaliDETest, AKeyReadFromADesignTakesItsLabelAndDdpValuesFromTheDevice)
{
    DdpDeviceBed b(EightInstances());
    CLumivexControlDE_DDP& d = *b.device;
    // As a design file is read: the key comes from the factory with neither
    // label nor DDP values and is added without defaults.
    auto readKey = [&d](uint32_t id) -> CLumivexKey* {
        if (d.GetChild(id) != nullptr)
            d.DeleteChildByID(id, 0);
        CXNode* node = GetNodeFactory().CreateNodeBySubFamily(CLumivexKey::kSubFamily, id, false);
        if (node == nullptr || !d.AddSubNode(node, 4)) {
            delete node;
            return nullptr;
        }
        return dynamic_cast<CLumivexKey*>(node);
    };
    for (uint32_t id : {0u, 2u, 7u}) {
        SCOPED_TRACE(id);
        CLumivexKey* key = readKey(id);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetFunctionCode(), CLumivexKey::kDdpFunctionCode);
        EXPECT_EQ(key->GetParameter(), 0);
        EXPECT_EQ(key->GetLightingDefault(), 0x0110 + id);
        EXPECT_EQ(key->GetMaxKeyValue(), id == 7 ? 14 : 1);
    }
    EXPECT_EQ(ChildIds(d), (std::vector<uint32_t>{0, 1, 2, 4, 5, 6, 7}));
    // The hidden instance has no key to take values from: its key keeps its own.
    CLumivexKey* hidden = readKey(3);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->GetFunctionCode(), CLumivexKey::kDefaultFunctionCode);
    EXPECT_EQ(hidden->GetLightingDefault(), 0);
}

TEST(DdpDaliDETest, KeyTypesFiveAndSixMarkTheLevelInstanceAndTheMemoryByte)
{
    DdpRecordBuilder builder;
    builder.PanelBlock(ddptest::PanelPattern(1))
        .Add(1, 0x0111)
        .Add(5, 799)                // a key of 1010, but not the level instance
        .Add(6, 0x0200, false, 11)  // ORs 0xA3 into the state byte (10)
        .Add(5, 16415)              // the level instance; its key has the colour-temperature form
        .Add(6, 16415, true, 17);   // hidden: no key, but it marks byte 17 (1) and is the level instance last
    DdpDeviceBed b(builder);
    CLumivexControlDE_DDP& d = *b.device;
    EXPECT_EQ(dynamic_cast<CLumivexKey*>(d.GetChild(1))->GetLightingDefault(), 1010);
    EXPECT_EQ(dynamic_cast<CLumivexKey*>(d.GetChild(3))->GetLightingDefault(), 16416);
    EXPECT_EQ(d.GetChild(4), nullptr);
    EXPECT_EQ(d.GetSpecialInputIndex(), 4);
    EXPECT_EQ(b.E2(11), 0x0A | 0xA3);
    EXPECT_EQ(b.E2(17), 0x01 | 0xA3);

    DdpRecordBuilder level;
    level.Add(1, 0x0111).Add(5, 1010).Add(5, 0x0500);
    DdpDeviceBed c(level);
    EXPECT_EQ(c.device->GetSpecialInputIndex(), 1);
}

// ---- The image: checksum, size, device type -----------------------------------------------------

TEST(DdpDaliDETest, ChecksumCountsTheBytesPastTheImageAsOnes)
{
    DdpRecordBuilder builder;
    builder.ChecksumLength(64).ImageLength(60);
    DdpDeviceBed b(builder);
    for (uint32_t n = 0; n < 256; ++n)
        b.SetE2(n, 0);
    b.SetE2(10, 250);
    b.SetE2(59, 250); // 0x1F4 over the image
    b.SetE2(60, 77);  // past the image: not counted
    EXPECT_EQ(b.device->GetFieldChecksum(CBaseDaliDE::kE2Field), 0x10);
    // The negated sum over 64 bytes with the four bytes past the image as 0xFF.
    EXPECT_EQ(static_cast<uint8_t>(0u - (0x1F4u + 4 * 0xFF)), 0x10);
    EXPECT_EQ(b.device->GetE2Size(), 60u);
}

TEST(DdpDaliDETest, DeviceTypeIsTheLastSixGtinDigitsThenKindTwo)
{
    DdpDeviceBed b(DdpRecordBuilder(4012345405273ull));
    EXPECT_EQ(b.device->GetBrenikNetDeviceType(), 0x40527302u);
}

TEST(DdpDaliDETest, AnImageFieldShorterThanTheRecordsImageBoundsWhatIsRead)
{
    CaptureLog();
    dalitest::RegisterDaliProducts();
    RegisterKeyNodeClass(GetNodeFactory());
    DdpRecordBuilder builder;
    builder.ImageLength(200).Add(1, 0x0111).Add(6, 0x0200, false, 100).Add(6, 0x0200, false, 20);
    const auto info = builder.MakeInfo(155);
    SmallImageDE d(info.get());
    ASSERT_EQ(d.GetFieldLength(CBaseDaliDE::kE2Field), 64u);
    ASSERT_NE(d.GetDdpRecord(), nullptr);
    // The base reads the field up to the E2 size: never past the field.
    EXPECT_EQ(d.GetE2Size(), 64u);
    const size_t before = LinesContaining("Assert in file").size();
    EXPECT_EQ(d.GetDataByte(100), 0);
    EXPECT_EQ(LinesContaining("Assert in file").size(), before + 1);
    // The checksum needs the whole image.
    EXPECT_EQ(d.GetFieldChecksum(CBaseDaliDE::kE2Field), 0);
    EXPECT_EQ(LinesContaining("Assert in file DdpDaliDE").size(), 1u);
    // A memory index past the field is logged and left; one inside it is marked.
    d.SetFieldByte(CBaseDaliDE::kE2Field, 20, 0x10, false);
    d.CreateChildren();
    EXPECT_EQ(LinesContaining("names memory byte 100, past the 64-byte image").size(), 1u);
    EXPECT_EQ(d.GetDataByte(20), 0xB3);
    EXPECT_EQ(d.GetChildCount(), 3u);
}

// ---- Records that do not fit a device ----------------------------------------------------------------

TEST(DdpDaliDETest, RecordsThatWouldIndexPastTheBuffersAreRefused)
{
    struct Case {
        const char* what;
        DdpRecordBuilder builder;
        const char* reason;
    };
    const Case cases[] = {
        {"an image longer than the field", Keys(2).ImageLength(257), "more than the 256-byte image"},
        {"records past the image", Keys(10).ImageLength(91), "past the image length of 91"},
        {"no room for the records at all", Keys(0).ImageLength(20), "past the image length of 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureLog();
        const auto product = c.builder.Decode();
        ASSERT_NE(product, nullptr);
        std::string why;
        EXPECT_FALSE(CDdpDaliDE::CheckDdpRecord(*product, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;

        DdpDeviceBed b(c.builder);
        CLumivexControlDE_DDP& d = *b.device;
        // The log names the product and the reason.
        EXPECT_EQ(LinesContaining("the DDP record of \"Test panel\" (GTIN 4012345405273) is refused: " + why).size(),
                  1u);
        // The generic form: no record, no keys, no input records, the whole image field.
        EXPECT_EQ(d.GetDdpRecord(), nullptr);
        EXPECT_EQ(d.GetChildCount(), 0u);
        EXPECT_EQ(d.GetKeyRecordCount(), 0);
        EXPECT_EQ(d.Model().Traits().recordCount, 0);
        EXPECT_EQ(d.GetE2Size(), 256u);
        // It still follows frames and takes input events without a record.
        b.Frame(0xFF, 0);
        b.Frame(kOwnCommand, 32);
        b.Frame(kOwnCommand, 32);
        d.ProcessInputEvent(0);
        d.ServiceTimer();
    }

    // The largest record that fits: 32 keys, records up to byte 224.
    const auto full = Keys(32).ImageLength(224).Decode();
    std::string why;
    EXPECT_TRUE(CDdpDaliDE::CheckDdpRecord(*full, why)) << why;
    DdpDeviceBed b(Keys(32).ImageLength(224));
    EXPECT_EQ(b.device->GetRecordCount(), 32u);
    EXPECT_EQ(b.GetRecord(31), (std::array<uint8_t, 6>{1, 4, 255, 0x10 + 31, 0, 0}));
}

TEST(DdpDaliDETest, TheFactoryBuildsTheClassOnlyForADdpProductInformation)
{
    CaptureLog();
    dalitest::RegisterDaliProducts();
    RegisterKeyNodeClass(GetNodeFactory());
    RegisterLumivexControlDDPNodeClass(GetNodeFactory());
    auto info = Keys(3).MakeInfo();
    const DdpProduct* record = info->GetDdpRecord();
    GetNodeFactory().AddProduct(std::move(info), true);
    std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(122, 4012345405273ull), 6, false));
    auto* device = dynamic_cast<CLumivexControlDE_DDP*>(node.get());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetDdpRecord(), record);
    EXPECT_EQ(device->GetRecordCount(), 3u);
}

TEST(DdpDaliDETest, WithoutADdpProductInformationTheFactoryBuildsNothingAndTheClassStaysGeneric)
{
    CaptureLog();
    dalitest::RegisterDaliProducts();
    RegisterLumivexControlDDPNodeClass(GetNodeFactory());
    GetNodeFactory().AddProduct(
        std::make_unique<CProductInfo>(CProductId(122, 4012345405273ull), 161, NF_DaliControl, "Plain", 0.0, 1, 0, 9),
        true);
    std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(122, 4012345405273ull), 6, false));
    EXPECT_EQ(node, nullptr);

    // Built for another product information (as the scene panels are), the class casts nothing.
    const CProductInfo plain(CProductId(122, 4012345405273ull), 161, NF_DaliControl, "Plain", 0.0, 1, 0, 9);
    CLumivexControlDE_DDP other(CProductId(122), 7, &plain);
    EXPECT_EQ(other.GetDdpRecord(), nullptr);
    EXPECT_EQ(other.GetRecordCount(), 0u);
    EXPECT_EQ(other.GetE2Size(), 256u);
    CLumivexControlDE_DDP none(CProductId(122), 8, nullptr);
    EXPECT_EQ(none.GetDdpRecord(), nullptr);
}

// ---- The panels' per-input step ---------------------------------------------------------------------

TEST(DdpDaliDETest, PlainFramesOnTheTargetSetOwnOffAndDownBits)
{
    // Record 0: a toggle on device 10 (commands) sending OFF / GO TO SCENE 1;
    // record 1: a direct level 0x80 on device 10; record 2: a scene on group 3.
    DdpDeviceBed b(Keys(3));
    b.SetRecord(0, {2, 0, 0x15, 17, 0, 0});
    b.SetRecord(1, {0, 0, 0x14, 0x80, 0, 0});
    b.SetRecord(2, {1, 0, 0x87, 18, 0, 0x08});
    CLumivexControlDE_DDP& d = *b.device;
    struct Step {
        const char* what;
        uint8_t address, data;
        uint32_t own, off, down;
    };
    const Step script[] = {
        {"GO TO SCENE 1 on device 10", 0x15, 17, 0b001, 0b000, 0b000},
        // The direct-level record of data 0x80 takes OFF as no frame of its own.
        {"OFF on device 10", 0x15, 0, 0b000, 0b011, 0b011},
        // A level sets no direction: the last change stays downwards.
        {"level 0x80 on device 10", 0x14, 0x80, 0b010, 0b000, 0b011},
        {"level 0 on device 10", 0x14, 0, 0b000, 0b011, 0b011},
        {"RECALL MAX on device 10 (counts as itself)", 0x15, 5, 0b000, 0b000, 0b000},
        {"DOWN on device 10: only the direction", 0x15, 2, 0b000, 0b000, 0b011},
        {"UP on device 10", 0x15, 1, 0b000, 0b000, 0b000},
        {"a group frame to group 3", 0x87, 0, 0b000, 0b100, 0b100},
        {"a group frame to group 4 reaches no record", 0x89, 18, 0b000, 0b100, 0b100},
        {"GO TO SCENE 2 on group 3", 0x87, 18, 0b100, 0b000, 0b100},
        {"another device's frame", 0x17, 0, 0b100, 0b000, 0b100},
    };
    for (const Step& s : script) {
        SCOPED_TRACE(s.what);
        b.Frame(s.address, s.data);
        EXPECT_EQ(Bits(d, Model::kSetOwn), s.own);
        EXPECT_EQ(Bits(d, Model::kSetOff), s.off);
        EXPECT_EQ(Bits(d, Model::kSetDown), s.down);
    }
}

TEST(DdpDaliDETest, DimmingCommandsCountAsUpOrDownAndSetOwnBitsOnlyWhenFollowed)
{
    // Record 0 sends UP (1) to device 10, record 1 DOWN (2).
    for (const bool follow : {false, true}) {
        SCOPED_TRACE(follow);
        DdpDeviceBed b(Keys(2));
        b.SetRecord(0, {5, 0, 0x15, 1, 0, 0});
        b.SetRecord(1, {5, 0, 0x15, 2, 0, 0});
        b.SetE2(CBaseDaliDE::kE2Enable, follow ? 0xFF : 0x7F);
        CLumivexControlDE_DDP& d = *b.device;
        b.Frame(0x15, 8); // ON AND STEP UP counts as UP
        EXPECT_EQ(Bits(d, Model::kSetOwn), follow ? 0b01u : 0u);
        // The own-frame bit written last as 1 sets the direction bit too.
        EXPECT_EQ(Bits(d, Model::kSetDown), follow ? 0b01u : 0u);
        b.Frame(0x15, 7); // STEP DOWN AND OFF counts as DOWN
        EXPECT_EQ(Bits(d, Model::kSetOwn), follow ? 0b10u : 0u);
        EXPECT_EQ(Bits(d, Model::kSetDown), 0b11u);
        // Counted as a command 1..4, it leaves the off bits.
        EXPECT_EQ(Bits(d, Model::kSetOff), 0u);
    }
}

TEST(DdpDaliDETest, MakersEventFramesConcernOnlyRecordsThatFollowThem)
{
    DdpDeviceBed b(Keys(2));
    b.SetRecord(0, {0x09, 0, 0xC4, 0x85, 0, 0}); // follows the event frames
    b.SetRecord(1, {0x01, 0, 0xC4, 0x85, 0, 0});
    CLumivexControlDE_DDP& d = *b.device;
    struct Step {
        uint8_t data;
        uint32_t own;
    };
    const Step script[] = {
        {0x85, 0b01}, // equal
        {0x86, 0b00}, // both with bit 7: compared
        {0x85, 0b01},
        {0x05, 0b01}, // neither bit 7 on both nor the same top bits: left
        {0xA5, 0b00}, // both with bit 7
    };
    for (const Step& s : script) {
        SCOPED_TRACE(s.data);
        b.Frame(0xC4, s.data);
        EXPECT_EQ(Bits(d, Model::kSetOwn), s.own);
        EXPECT_EQ(Bits(d, Model::kSetOff) | Bits(d, Model::kSetDown), 0u);
    }
}

TEST(DdpDaliDETest, DisableCommandsReachTheFirstTenRecordsByBitOneAndTheRestByBitTwo)
{
    DdpDeviceBed b(Keys(12));
    CLumivexControlDE_DDP& d = *b.device;
    for (uint32_t i = 0; i < 12; ++i)
        b.SetRecord(i, {1, 0, 0x15, 17, 0, 0});
    b.SetRecord(11, {0x09, 0, 0x15, 0x8C, 0, 0}); // follows the maker's frames
    b.Frame(0x15, 17);
    ASSERT_EQ(Bits(d, Model::kSetOwn), 0x7FFu);
    struct Step {
        uint8_t data;
        uint32_t disabled, own;
    };
    const Step script[] = {
        {0x8A, 0x3FF, 0x400}, // bit 1, disable: records 0-9, their own bits cleared
        {0x8C, 0x7FF, 0xC00}, // bit 2, disable: record 10; record 11 matches its data
        {0x8B, 0x400, 0x400}, // bit 1, enable: records 0-9 (own bits stay clear)
        {0x8D, 0x000, 0x400}, // bit 2, enable: record 10 (the others keep their own bits)
    };
    for (const Step& s : script) {
        SCOPED_TRACE(s.data);
        b.Frame(0xFF, s.data, true);
        EXPECT_EQ(Bits(d, Model::kSetDisabled), s.disabled);
        EXPECT_EQ(Bits(d, Model::kSetOwn), s.own);
    }
    // Without the frame flag they are no disable commands.
    b.Frame(0xFF, 0x8A);
    EXPECT_EQ(Bits(d, Model::kSetDisabled), 0u);
}

TEST(DdpDaliDETest, DirectLevelAfterItsDtrMakesTheIndicatorWord)
{
    DdpDeviceBed b(Keys(2));
    CLumivexControlDE_DDP& d = *b.device;
    b.Frame(0xA3, 0x40);
    b.Frame(kOwnLevel, 0x81);
    EXPECT_EQ(d.Model().GetIndicatorWord(), 0x4081);
    // Without a DTR just before, only the level byte changes.
    b.Frame(0x15, 0);
    b.Frame(kOwnLevel, 0x02);
    EXPECT_EQ(d.Model().GetIndicatorWord(), 0x4002);
}

// ---- Key actions and input events -----------------------------------------------------------------

TEST(DdpDaliDETest, KeyActionsAreRefusedForEmptyAndDisabledRecords)
{
    DdpDeviceBed b(Keys(3));
    CLumivexControlDE_DDP& d = *b.device;
    struct Case {
        const char* what;
        std::array<uint8_t, 6> record;
        bool disabled;
        bool accepted;
    };
    const Case cases[] = {
        {"a scene record", {1, 0, 0x15, 17, 0, 0}, false, true},
        {"disabled", {1, 0, 0x15, 17, 0, 0}, true, false},
        {"empty", {7, 0, 0x15, 17, 0, 0}, false, false},
        {"empty with its own address", {0x17, 0, 0x15, 17, 0, 0}, false, true},
        {"follows the maker's frames, disabled", {0x09, 0, 0x15, 17, 0, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.SetRecord(1, c.record);
        d.Model().SetStateBit(Model::kSetDisabled, 1, c.disabled);
        EXPECT_EQ(d.ExecuteKeyAction(1), c.accepted);
        EXPECT_EQ(d.ExecuteKeyAction(1 | CBaseDaliDE::kPressBit), c.accepted);
    }
    // Codes past the records belong to the input-event machine.
    EXPECT_TRUE(d.ExecuteKeyAction(3));
    EXPECT_TRUE(d.ExecuteKeyAction(0x25));
}

TEST(DdpDaliDETest, InputEventsAreTakenByTheirEnableBits)
{
    struct Case {
        const char* what;
        uint32_t event;
        uint8_t enable, eventAddress, state;
        bool flag134;
        bool taken;
    };
    const Case cases[] = {
        {"key event", 0, 0x01, 129, 0x0A, false, true},
        {"key event, keys off", 0, 0xFE, 129, 0x0A, false, false},
        {"key event, no event address", 0, 0xFF, 255, 0x0A, false, false},
        {"key event, panel locked", 0, 0x01, 129, 0x8A, false, true},
        {"group dimming 0x25", 27, 0x04, 129, 0x0A, false, true},
        {"group dimming, panel locked", 27, 0xFF, 129, 0x8A, false, false},
        {"group dimming, no event address", 27, 0xFF, 255, 0x0A, false, false},
        {"group dimming, off", 27, 0xFB, 129, 0x0A, false, false},
        {"special 30", 20, 0x42, 255, 0x8A, false, true},
        {"special 30, second condition off", 20, 0x02, 129, 0x0A, false, false},
        {"special 30, first condition off", 20, 0x40, 129, 0x0A, false, false},
        {"special 30 after command 134", 20, 0xFF, 129, 0x0A, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DdpDeviceBed b(Keys(3));
        ddptest::TestLumivexControlDDP& d = *b.device;
        b.SetE2(CBaseDaliDE::kE2Enable, c.enable);
        b.SetE2(CBaseDaliDE::kE2EventAddress, c.eventAddress);
        b.SetE2(CBaseDaliDE::kE2State, c.state);
        if (c.flag134)
            b.Frame(kOwnCommand, 134, true);
        ASSERT_EQ(d.Model().GetFlag134(), c.flag134);
        d.ProcessInputEvent(c.event);
        EXPECT_EQ(d.m_PendingInputEvent, c.taken ? c.event + 10 : CBaseDaliDE::kNoInputEvent);
        EXPECT_EQ((d.GetPendingWork() & CBaseDaliDE::kWorkPollMe) != 0, c.taken);
    }
}

TEST(DdpDaliDETest, AKeyEventOfARecordThatMayNotActIsNotPending)
{
    DdpDeviceBed b(Keys(12));
    ddptest::TestLumivexControlDDP& d = *b.device;
    b.SetRecord(11, {7, 0, 0x15, 17, 0, 0});
    d.ProcessInputEvent(1); // code 11: the empty record
    EXPECT_EQ(d.m_PendingInputEvent, CBaseDaliDE::kNoInputEvent);
    d.ProcessInputEvent(0); // code 10
    EXPECT_EQ(d.m_PendingInputEvent, 10);
}

// ---- Fade programming -------------------------------------------------------------------------------

TEST(DdpDaliDETest, FadeProgrammingWritesTheSelectedKeysFadeIntoThePressedRecords)
{
    DdpDeviceBed b(Keys(12));
    CLumivexControlDE_DDP& d = *b.device;
    for (uint32_t i = 0; i < 12; ++i)
        b.SetRecord(i, {1, 4, 0x15, static_cast<uint8_t>(16 + i), 0, 0});
    b.SetRecord(6, {0, 0, 0x15, 0, 0, 0});  // data 0: becomes a direct level
    b.SetRecord(7, {2, 0, 0x15, 17, 0, 0}); // a toggle: ends the programming
    d.Model().SetIndicatorWord(0x1234);
    d.Model().EnterFadeProgramming();
    ASSERT_TRUE(d.Model().IsFadeProgramming());

    // The first key pressed is the selection.
    EXPECT_FALSE(d.ExecuteKeyAction(2));
    EXPECT_EQ(d.Model().GetFadeSelection(), 2);
    EXPECT_EQ(b.GetRecord(2), (std::array<uint8_t, 6>{1, 4, 0x15, 18, 0, 0}));

    // Then each key pressed gets the selection's fade code (8 for key 2).
    EXPECT_FALSE(d.ExecuteKeyAction(9 | CBaseDaliDE::kPressBit));
    EXPECT_EQ(b.GetRecord(9), (std::array<uint8_t, 6>{0x81, 8, 0x15, 25, 0, 0}));
    EXPECT_EQ(d.Model().GetIndicatorWord(), 1u << 9);
    // Keys 0-3 program record index + 10 too.
    EXPECT_FALSE(d.ExecuteKeyAction(1));
    EXPECT_EQ(b.GetRecord(1), (std::array<uint8_t, 6>{0x81, 8, 0x15, 17, 0, 0}));
    EXPECT_EQ(b.GetRecord(11), (std::array<uint8_t, 6>{0x81, 8, 0x15, 27, 0, 0}));
    EXPECT_EQ(d.Model().GetIndicatorWord(), 1u << 1);
    EXPECT_FALSE(d.ExecuteKeyAction(6));
    EXPECT_EQ(b.GetRecord(6), (std::array<uint8_t, 6>{0x80, 8, 0x14, 0, 0, 0}));
    EXPECT_TRUE(d.Model().IsFadeProgramming());

    // A record that is neither a scene nor of data 0 ends it, unwritten.
    EXPECT_FALSE(d.ExecuteKeyAction(7));
    EXPECT_FALSE(d.Model().IsFadeProgramming());
    EXPECT_EQ(b.GetRecord(7), (std::array<uint8_t, 6>{2, 0, 0x15, 17, 0, 0}));
    EXPECT_EQ(d.Model().GetIndicatorWord(), 0x1234);
    // And keys act again.
    EXPECT_TRUE(d.ExecuteKeyAction(7));
}

TEST(DdpDaliDETest, FadeProgrammingKeepsTheStoredTargetOfAnOwnAddressRecord)
{
    DdpDeviceBed b(Keys(4));
    b.SetRecord(2, {0x11, 4, 0x33, 0x44, 0, 0});
    b.device->Model().EnterFadeProgramming();
    b.device->ExecuteKeyAction(0);
    b.device->ExecuteKeyAction(2);
    EXPECT_EQ(b.GetRecord(2), (std::array<uint8_t, 6>{0x91, 4, 0x33, 0x44, 0, 0}));
}

TEST(DdpDaliDETest, FadeCodesFollowTheSelectionAndTheSecondRecordStaysAmongTheRecords)
{
    const uint8_t codes[] = {4, 6, 8, 10, 0, 12, 14, 15, 2, 5, 7, 9, 1, 11, 13, 11, 11};
    for (uint8_t selection = 0; selection < 17; ++selection) {
        SCOPED_TRACE(selection);
        DdpDeviceBed b(Keys(18));
        CLumivexControlDE_DDP& d = *b.device;
        b.SetRecord(17, {1, 4, 0x15, 30, 0, 0});
        d.Model().EnterFadeProgramming();
        d.ExecuteKeyAction(selection);
        d.ExecuteKeyAction(17);
        EXPECT_EQ(b.GetRecord(17)[1], codes[selection]);
    }
    // Key 3 on a device of 12 records has no record 13 to program.
    DdpDeviceBed b(Keys(12));
    b.SetE2(32 + 6 * 13, 0x55);
    b.device->Model().EnterFadeProgramming();
    b.device->ExecuteKeyAction(0);
    b.device->ExecuteKeyAction(3);
    EXPECT_EQ(b.GetRecord(3)[0], 0x81);
    EXPECT_EQ(b.E2(32 + 6 * 13), 0x55);
}

// ---- Robustness ---------------------------------------------------------------------------------------

TEST(DdpDaliDETest, EveryFrameAndKeyEventStaysInsideTheImageAndTheStateArea)
{
    // 32 records, 4 of them special: the largest state layout.
    DdpRecordBuilder builder;
    for (int i = 0; i < 32; ++i)
        builder.Add(i % 8 == 7 ? 14 : 1, static_cast<uint16_t>(0x0110 + (i % 16)));
    DdpDeviceBed b(builder.ImageLength(224));
    ddptest::TestLumivexControlDDP& d = *b.device;
    ASSERT_EQ(d.GetRecordCount(), 32u);
    // Records of every kind, on devices, groups and the maker's event addresses.
    for (uint32_t i = 0; i < 32; ++i)
        b.SetRecord(i, {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 11), static_cast<uint8_t>(0x80 + i * 5),
                        static_cast<uint8_t>(i * 29), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 7)});
    const uint32_t length = d.GetFieldLength(CBaseDaliDE::kE2Field);
    for (const bool flag : {false, true}) {
        for (uint32_t address = 0; address < 256; ++address) {
            for (uint32_t data = 0; data < 256; data += 3)
                b.Frame(static_cast<uint8_t>(address), static_cast<uint8_t>(data), flag);
            d.ProcessInputEvent(address);
            d.StopKeyTimer(address & 0x3F, false);
            d.ExecuteKeyActionEx(address & 0x3F);
            for (int i = 0; i < 4; ++i)
                d.CreateNextTransaction();
            d.StopKeyTimer(address & 0x3F, true);
            b.timers.Advance(100);
        }
    }
    EXPECT_EQ(d.GetFieldLength(CBaseDaliDE::kE2Field), length);
}
