/*
 * These tests drive a key's numbered properties from outside: they write items, read them back,
 * announce changes and build the item tree. They then check the effect on the key's data words,
 * the device's bytes, the result word and the log. An item number leads to one of six functions,
 * each with four words of its own, and the functions form a main set (0 to 2) and an alternative
 * set (3 to 5). The first fixture builds one device with key 0 and can build it again as another
 * kind. The second places conditions under a router and records what that router is asked to copy.
 * Both clear the captured log after building, so counts of assert lines start at zero.
 */
#include "devices/KeyBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/LumivexKey.h"
#include "foundation/ColourMaths.h"
#include "foundation/Lang.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyItem.h"
#include "model/PropertyList.h"
#include "model/PropertyResultCodes.h"
#include "model/PropsItemState.h"
#include "model/XNode.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/KeyTestBed.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr uint32_t kDone = 1;
constexpr uint32_t kRefused = 0x10000;
// Whole result words of a read, compared bit for bit. The two differ only in the bit of value 4,
// which is set when the values differ.
constexpr uint32_t kSame = 0x1F000C01;
constexpr uint32_t kDiffer = 0x1F000C05;
constexpr uint32_t kPresenceKind = 132;

// Word of a function: action word, fade word, value word, condition.
constexpr uint32_t Word(unsigned function, unsigned k) { return 4 * function + k; }
// The action word of group, block, scene and action.
constexpr uint32_t Action(uint32_t group, uint32_t block, uint32_t scene, uint32_t action)
{
    // Group 5, block 2, scene 3 and action 14 give 0x5230E. Nothing is masked, so a scene above 15
    // would spill into the block and a block above 15 into the group.
    return group << 16 | block << 12 | scene << 8 | action;
}
// Each function has a bank of 17 numbers starting at 817. Function 2, sub 10 is 817 + 34 + 10 =
// 861, and the last one, function 5, sub 16, is 918.
constexpr uint32_t SubItem(unsigned function, unsigned sub) { return 817 + 17 * function + sub; }

// The product of a presence device (sub-family 132), for the presence hold time items.
void RegisterPresenceDevice()
{
    // A later call finds the product already there and adds nothing, so Build may ask for this
    // kind more than once.
    CNodeFactory& factory = GetNodeFactory();
    if (factory.GetProductInfoBySubFamily(kPresenceKind) != nullptr)
        return;
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kPresenceKind, 0), 161, NF_DaliControl,
                                                      "Test presence detector", 0.0, 1, 0, 9));
}

// The bed owns the tree, while device and key are plain pointers into it. Build replaces the bed,
// so a pointer taken earlier, also one from AddKey, has to be fetched again after it.
class KeyBasePropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        Build(dalitest::kInputUnitKind);
    }
    void TearDown() override { bed.reset(); }

    // A device of the sub-family with key 0 (and further keys by AddKey), on a
    // router in start-up mode 5 (the router layout: 8 blocks).
    void Build(uint32_t subFamily)
    {
        bed.reset(); // one tree at a time: each makes its root the application root
        if (subFamily != kPresenceKind) {
            bed = std::make_unique<keytest::KeyTestBed>(0, true, subFamily);
            device = bed->device;
        } else {
            // The bed's own kinds come first; the presence device joins them on the subnet.
            bed = std::make_unique<keytest::KeyTestBed>(0, true);
            RegisterPresenceDevice();
            // In this branch device is a node added beside the bed's own device. The tests must
            // therefore use the fixture's device and not bed->device.
            device = bed->tree.Add(bed->subnet, std::make_unique<dalitest::TestDaliDE>(kPresenceKind, 6));
            device->SetDefaults(0);
            device->SetKeyRecords(keytest::KeyTestBed::kKeyRecordOffset, 0);
        }
        // AddKey creates the key through device, so device has to point into the new tree by now.
        key = AddKey(0);
        // Lines logged while the tree was built are dropped here, otherwise they would count in
        // Asserts().
        TestReader().Clear();
    }
    // A key whose six functions recall scene 0 with fade 200 and no condition.
    CLumivexKey* AddKey(uint32_t id)
    {
        // The cast gives null if the device makes another kind of key. The check is an EXPECT with
        // its own return, because gtest's ASSERT macros cannot be used in a function that returns
        // a value.
        auto* added = dynamic_cast<CLumivexKey*>(device->CreateKey(id, keytest::KeyTestBed::kKeyKindCode, 1095, -1));
        EXPECT_NE(added, nullptr) << id;
        if (added == nullptr)
            return nullptr;
        // The defaults go in first and the words below overwrite them, so the tests start from
        // known numbers whatever the defaults are.
        added->SetDefaults(0);
        for (unsigned f = 0; f < 6; ++f) {
            added->SetKeyData(Word(f, 0), Action(0, 0, 0, 14), false);
            added->SetKeyData(Word(f, 1), 200, false);
            added->SetKeyData(Word(f, 2), 0, false);
            added->SetKeyData(Word(f, 3), 0xFFFFFFFF, false);
        }
        added->SetKeyData(CKeyBase::kModeWord, 0, false);
        added->SetKeyData(CKeyBase::kConditionWord, 0xFFFFFFFF, false);
        return added;
    }

    uint32_t Set(uint32_t id, uint32_t value, CKeyBase* target = nullptr)
    {
        // The property is handed the address of this function's own copy of the value, so a test
        // sees the outcome only through the result and the stored data.
        return (target != nullptr ? target : key)->SetProperty(id, &value, GetPropertyDefinition(id));
    }
    struct Answer {
        uint32_t result;
        uint32_t value;
    };
    // The buffer starts as 0xDEAD unless the caller says otherwise. A read that gives no value
    // leaves that mark, which tells "no value" from a value of 0.
    Answer Get(uint32_t id, CKeyBase* target = nullptr, bool first = true, uint32_t start = 0xDEAD)
    {
        uint32_t value = start;
        CKeyBase* read = target != nullptr ? target : key;
        const uint32_t result = read->GetProperty(id, &value, GetPropertyDefinition(id), first);
        return {result, value};
    }
    std::string Text(uint32_t id)
    {
        // The buffer is as large as item 239's descriptor says, 64 bytes. The length is bounded as
        // well, so a text that fills the buffer without a closing zero is not read past its end.
        char text[64] = {};
        key->GetProperty(id, text, GetPropertyDefinition(id), true);
        return std::string(text, strnlen(text, sizeof(text)));
    }
    uint32_t Data(unsigned n) const { return key->GetKeyData(n); }
    // Counts since the last TestReader().Clear(), so a test that checks case by case has to clear
    // before each case.
    uint32_t Asserts() const { return static_cast<uint32_t>(LinesContaining("Assert in file").size()); }

    std::unique_ptr<keytest::KeyTestBed> bed;
    dalitest::TestDaliDE* device = nullptr;
    CLumivexKey* key = nullptr;
};

// ---- Writes ------------------------------------------------------------------------------------------

TEST_F(KeyBasePropertiesTest, ItemWritesLandInTheKeyData)
{
    // Every case starts from the same action, fade and value words in all six functions and then
    // writes one item. The mode items 266 and up and the banks from 817 are two ways to the same
    // words: 266 and 818 both change the action of function 0.
    struct Case {
        const char* what;
        uint32_t id;
        uint32_t value;
        unsigned word;     // the key data word afterwards
        uint32_t expected;
    };
    // This is 0x5230E. With group, block, scene and action all different, a write that disturbs a
    // neighbouring field shows up in the comparison.
    const uint32_t start = Action(5, 2, 3, 14);
    // Levels are kept as percent times 512, so 50 becomes 25600. Proportions are kept as (100 + p)
    // times 256, so -10 becomes 90 * 256 = 23040 and -100 becomes 0. The polling input fills the
    // upper 16 bits of the mode word and the mode sits at the lower end. An ignored value, such as
    // scene 16 or proportion 150, still answers kDone, so only the stored word shows that nothing
    // was taken.
    const Case cases[] = {
        {"action of function 0", SubItem(0, 1), 36, Word(0, 0), Action(5, 2, 3, 36)},
        {"action through the mode item 266", 266, 16, Word(0, 0), Action(5, 2, 3, 16)},
        {"action through the mode item 279 is function 2", 279, 64, Word(2, 0), Action(5, 2, 3, 64)},
        {"action through the alternative item 306 is function 4", 306, 29, Word(4, 0), Action(5, 2, 3, 29)},
        {"block under the scope", SubItem(1, 3), 6, Word(1, 0), Action(5, 6, 3, 14)},
        {"block", SubItem(3, 5), 7, Word(3, 0), Action(5, 7, 3, 14)},
        {"scene under the scope", SubItem(2, 4), 9, Word(2, 0), Action(5, 2, 9, 14)},
        {"scene", SubItem(5, 6), 15, Word(5, 0), Action(5, 2, 15, 14)},
        {"a scene above 15 is ignored", SubItem(0, 6), 16, Word(0, 0), start},
        {"level in percent", SubItem(0, 7), 50, Word(0, 2), 25600},
        {"proportion -10", SubItem(1, 8), static_cast<uint32_t>(-10), Word(1, 2), 90u << 8},
        {"proportion -100", SubItem(1, 8), static_cast<uint32_t>(-100), Word(1, 2), 0},
        {"proportion 100", SubItem(1, 8), 100, Word(1, 2), 200u << 8},
        {"proportion 150 is ignored", SubItem(1, 8), 150, Word(1, 2), 1234},
        {"fade time", SubItem(0, 9), 300, Word(0, 1), 300},
        {"fade time of function 4 (894)", 894, 700, Word(4, 1), 700},
        {"fade rate", SubItem(2, 10), 1024, Word(2, 1), 1024},
        {"rotary rate", SubItem(3, 11), 512, Word(3, 1), 512},
        {"value", SubItem(4, 12), 40000, Word(4, 2), 40000},
        {"value through item 272", 272, 321, Word(0, 2), 321},
        {"value through item 311", 311, 322, Word(3, 2), 322},
        {"condition", SubItem(5, 13), 0xFFFFFFFE, Word(5, 3), 0xFFFFFFFE},
        {"condition through item 283", 283, 0xFFFFFFFE, Word(2, 3), 0xFFFFFFFE},
        {"condition through item 320", 320, 0xFFFFFFFE, Word(3, 3), 0xFFFFFFFE},
        {"sub 14 takes anything and keeps nothing", SubItem(0, 14), 77, Word(0, 0), start},
        {"key condition", 242, 0xFFFFFFFE, CKeyBase::kConditionWord, 0xFFFFFFFE},
        {"polling input", 238, 0x1234, CKeyBase::kModeWord, 0x12340000},
        {"mode", 234, 5, CKeyBase::kModeWord, 5},
    };
    for (const Case& c : cases) {
        // Condition words are not restored here. A new case that expects an unchanged condition
        // has to set it first, since an earlier case may have left 0xFFFFFFFE in it.
        for (unsigned f = 0; f < 6; ++f) {
            key->SetKeyData(Word(f, 0), start, false);
            key->SetKeyData(Word(f, 1), 200, false);
            key->SetKeyData(Word(f, 2), 1234, false);
        }
        key->SetKeyData(CKeyBase::kModeWord, 0, false);
        key->GetNodeData()->ResetChanges();
        TestReader().Clear();
        EXPECT_EQ(Set(c.id, c.value), kDone) << c.what;
        EXPECT_EQ(Data(c.word), c.expected) << c.what;
        EXPECT_EQ(Asserts(), 0u) << c.what;
    }
}

TEST_F(KeyBasePropertiesTest, ChangesAreMarkedForTheRouter)
{
    // The key was filled during set-up. Marks left from that could satisfy the check below without
    // the write under test.
    key->GetNodeData()->ResetChanges();
    EXPECT_EQ(Set(SubItem(0, 9), 450), kDone);
    EXPECT_NE(key->GetNodeData()->GetChangedMask() & (1u << CKeyBase::kKeyDataField), 0u);
}

TEST_F(KeyBasePropertiesTest, ScopeWritesPickTheFamilysVariant)
{
    // An action can have variants for group, block and scene, and the scope picks among them: 29
    // is the group form, 43 the block form and 45 the scene form. The step works from any member,
    // so 45 with scope 0 returns to 29, while 14 has no variants and stays. The upper fields of
    // the word must come through unchanged.
    struct Case {
        uint32_t action;
        uint32_t scope;
        uint32_t expected;
    };
    const Case cases[] = {
        {29, 1, 43}, {29, 2, 45}, {45, 0, 29}, {44, 2, 46}, {14, 1, 14}, {14, 2, 14}, {36, 2, 50},
        {54, 0, 37}, {37, 1, 54}, {51, 2, 53}, {64, 2, 66}, {67, 1, 68}, {16, 2, 61}, {28, 1, 47},
        {29, 7, 29}, // a scope outside 1 and 2 is the group level
    };
    for (const Case& c : cases) {
        key->SetKeyData(Word(2, 0), Action(9, 1, 4, c.action), false);
        EXPECT_EQ(Set(SubItem(2, 2), c.scope), kDone) << c.action << " scope " << c.scope;
        EXPECT_EQ(Data(Word(2, 0)), Action(9, 1, 4, c.expected)) << c.action << " scope " << c.scope;
    }
}

TEST_F(KeyBasePropertiesTest, AnActionWriteClampsTheBlockOfSceneRecalls)
{
    // Block 9 does not exist in the router layout: a scene recall loses it,
    // other actions keep their scene byte.
    key->SetKeyData(Word(0, 0), Action(3, 9, 2, 16), false);
    EXPECT_EQ(Set(SubItem(0, 1), 14), kDone);
    EXPECT_EQ(Data(Word(0, 0)), Action(3, 0, 2, 14));
    // What counts is the action being written, not the stored one. The stored 14 is a scene
    // recall, but 17 is not, so block 9 stays.
    key->SetKeyData(Word(0, 0), Action(3, 9, 2, 14), false);
    EXPECT_EQ(Set(SubItem(0, 1), 17), kDone);
    EXPECT_EQ(Data(Word(0, 0)), Action(3, 9, 2, 17));
}

TEST_F(KeyBasePropertiesTest, RefusedWritesChangeNothing)
{
    // A refusal may be silent or leave an assert line, and the last field says which. Action 35
    // logs one, while 200, which lies beyond the action byte, logs none.
    struct Case {
        const char* what;
        uint32_t id;
        uint32_t value;
        uint32_t asserts;
    };
    const Case cases[] = {
        {"action 35", SubItem(0, 1), 35, 1},
        {"an action beyond the action byte", SubItem(0, 1), 200, 0},
        {"a level above 100 percent", SubItem(0, 7), 101, 0},
        {"a negative level", SubItem(0, 7), static_cast<uint32_t>(-1), 0},
        {"0 K", SubItem(0, 15), 0, 0},
        {"a negative temperature", SubItem(0, 16), static_cast<uint32_t>(-5), 0},
        {"a polling input above 16 bits", 238, 0x10000, 0},
        {"a mode above 16", 234, 17, 0},
        {"a threshold above 100 percent", 240, 101, 0},
    };
    for (const Case& c : cases) {
        // All the words are compared, not just the item's own, so a refused write that spills into
        // another field is noticed too.
        std::vector<uint32_t> before;
        for (unsigned n = 0; n < CKeyBase::kKeyDataWords; ++n)
            before.push_back(Data(n));
        // The threshold lives in a byte of the device, not in the key data, so it needs a check of
        // its own. Byte 28 belongs to key 0.
        const uint8_t threshold = device->E2(28);
        TestReader().Clear();
        EXPECT_EQ(Set(c.id, c.value), kRefused) << c.what;
        for (unsigned n = 0; n < CKeyBase::kKeyDataWords; ++n)
            EXPECT_EQ(Data(n), before[n]) << c.what << " word " << n;
        EXPECT_EQ(device->E2(28), threshold) << c.what;
        EXPECT_EQ(Asserts(), c.asserts) << c.what;
    }
}

TEST_F(KeyBasePropertiesTest, AWrongOrMissingBufferIsAFaultAndABrokenDeviceRefusesEverything)
{
    // A descriptor of 8 bytes for an item that holds 4. The buffer below really has two words, so
    // it is as large as the descriptor claims.
    const PropertyDescriptor wide{0, 0, 8};
    uint32_t value[2] = {300, 0};
    EXPECT_EQ(key->SetProperty(SubItem(0, 9), value, &wide), kPropSizeMismatch);
    EXPECT_EQ(key->SetProperty(SubItem(0, 9), nullptr, GetPropertyDefinition(SubItem(0, 9))), kPropSizeMismatch);
    // One assert line for each of the two faulty writes. The faulty read comes after this count
    // and is checked by its result alone.
    EXPECT_EQ(Asserts(), 2u);
    EXPECT_EQ(key->GetProperty(SubItem(0, 9), value, &wide, true), kPropSizeMismatch);
    EXPECT_EQ(Data(Word(0, 1)), 200u);

    // Firmware the program does not support is not edited at all.
    device->SetSoftwareVersion(0x2000000);
    const uint32_t bits = device->GetStatusBits();
    // This secures the premise: without the bit the device would still be editable and the checks
    // below would mean nothing.
    ASSERT_NE(bits & 0x8000, 0u);
    // The answer is the status bits plus 1 and not kRefused, so the fade word, still 200 from
    // AddKey, is what proves that nothing was written.
    EXPECT_EQ(Set(SubItem(0, 9), 300), bits + 1);
    EXPECT_EQ(Data(Word(0, 1)), 200u);
    // Reads carry the device's warnings.
    EXPECT_EQ(Get(SubItem(0, 9)).result, kSame | bits);
}

TEST_F(KeyBasePropertiesTest, SetItemsWriteTheGroupAndBlockOfTheirSet)
{
    // Blocks 0..7 go into all three functions of the set; bit 15 (no block) is cleared.
    key->SetKeyData(Word(1, 0), Action(4, 8, 3, 14), false);
    // Function 1 starts at block 8, binary 1000. Writing 2 must leave 0010. Merely adding the new
    // bits would give 1010, that is 10.
    EXPECT_EQ(Set(813, 2), kDone);
    for (unsigned f = 0; f < 3; ++f)
        EXPECT_EQ((Data(Word(f, 0)) >> 12) & 0xF, 2u) << f;
    EXPECT_EQ(Data(Word(1, 0)), Action(4, 2, 3, 14));
    for (unsigned f = 3; f < 6; ++f)
        EXPECT_EQ((Data(Word(f, 0)) >> 12) & 0xF, 0u) << f;
    // Block 8 is answered with kDone like a valid one, so the words have to be read back to see
    // that they stayed.
    EXPECT_EQ(Set(816, 8), kDone); // ignored
    for (unsigned f = 3; f < 6; ++f)
        EXPECT_EQ((Data(Word(f, 0)) >> 12) & 0xF, 0u) << f;
    EXPECT_EQ(Set(816, 7), kDone);
    for (unsigned f = 3; f < 6; ++f)
        EXPECT_EQ((Data(Word(f, 0)) >> 12) & 0xF, 7u) << f;

    // The device's page sets the block of all six functions.
    key->SetAllBlocks(5);
    uint32_t block = 0;
    EXPECT_EQ(key->GetBlockConditionType(block), kSame);
    EXPECT_EQ(block, 5u);
    // Function 4 now has block 3 and the other five have 5. The answer becomes kDiffer, and the
    // block handed out is the deviating 3 rather than the first function's 5.
    key->SetKeyData(Word(4, 0), Action(0, 3, 0, 14), false);
    EXPECT_EQ(key->GetBlockConditionType(block), kDiffer);
    EXPECT_EQ(block, 3u);
}

TEST_F(KeyBasePropertiesTest, SetGroupItemsGoThroughTheKeysGroupOperation)
{
    // The group fills the upper half of the action word, so shifting by 16 leaves the group alone.
    // The two loops show that a set item reaches its own three functions and not the other set.
    EXPECT_EQ(Set(811, 12), kDone);
    for (unsigned f = 0; f < 3; ++f)
        EXPECT_EQ(Data(Word(f, 0)) >> 16, 12u) << f;
    for (unsigned f = 3; f < 6; ++f)
        EXPECT_EQ(Data(Word(f, 0)) >> 16, 0u) << f;
    EXPECT_EQ(Set(815, 40), kDone);
    for (unsigned f = 3; f < 6; ++f)
        EXPECT_EQ(Data(Word(f, 0)) >> 16, 40u) << f;
    // An invalid group number is logged and changes nothing.
    EXPECT_EQ(Set(814, 0xFFFF), kRefused);
    // One line for the whole set, although the write would have touched three functions. Unlike an
    // ignored block, an invalid group is answered with kRefused.
    EXPECT_EQ(LinesContaining("ValidateGroupNumber - Invalid Group").size(), 1u);
    for (unsigned f = 3; f < 6; ++f)
        EXPECT_EQ(Data(Word(f, 0)) >> 16, 40u) << f;
}

// ---- Reads ------------------------------------------------------------------------------------------

TEST_F(KeyBasePropertiesTest, SubItemsReadTheFunctionsWords)
{
    // The action, fade and value fields are loaded into the first three words of function 4 before
    // one sub item of that function is read.
    struct Case {
        const char* what;
        unsigned sub;
        uint32_t action;
        uint32_t fade;
        uint32_t value;
        uint32_t expected;
    };
    const uint32_t none = 0xDEAD; // the buffer stays as it was
    // Reading turns the stored form back: 25600 / 512 = 50 percent, and 23040 / 256 - 100 = -10. A
    // level of 51201 lies above 100 percent (51200) and comes out as it is. An action reads as the
    // group form of its family, and the scope item tells which variant is stored. The rotary rate
    // and the value depend on the action: action 31 gives a rotary rate, 53 and 118 give a value,
    // and a scene recall gives none.
    const Case cases[] = {
        {"action 62 reads its family's 17", 1, Action(2, 1, 3, 62), 0, 0, 17},
        {"action 14", 1, Action(2, 1, 3, 14), 0, 0, 14},
        {"action 55 reads 37", 1, Action(2, 1, 3, 55), 0, 0, 37},
        {"action 66 reads 64", 1, Action(2, 1, 3, 66), 0, 0, 64},
        {"scope of a scene variant", 2, Action(2, 1, 3, 62), 0, 0, 2},
        {"scope of a block variant", 2, Action(2, 1, 3, 52), 0, 0, 1},
        {"scope of an action without a family", 2, Action(2, 1, 3, 14), 0, 0, 0},
        {"block", 5, Action(2, 6, 3, 14), 0, 0, 6},
        {"no block", 3, Action(2, 9, 3, 14), 0, 0, 0},
        {"scene", 6, Action(2, 6, 11, 14), 0, 0, 11},
        {"level in percent", 7, Action(0, 0, 0, 36), 0, 25600, 50},
        {"a special level as it is", 7, Action(0, 0, 0, 36), 0, 51201, 51201},
        {"proportion", 8, Action(0, 0, 0, 28), 0, 90u << 8, static_cast<uint32_t>(-10)},
        {"fade time", 9, Action(0, 0, 0, 14), 300, 0, 300},
        {"a negative fade time reads its size", 9, Action(0, 0, 0, 14), static_cast<uint32_t>(-300), 0, 300},
        {"fade rate 300 reads 256", 10, Action(0, 0, 0, 29), 300, 0, 256},
        {"fade rate 1024", 10, Action(0, 0, 0, 29), 1024, 0, 1024},
        {"fade rate 64", 10, Action(0, 0, 0, 29), 64, 0, 64},
        {"rotary rate of action 31", 11, Action(0, 0, 0, 31), 700, 0, 700},
        {"no rotary rate for other actions", 11, Action(0, 0, 0, 29), 700, 0, none},
        {"value of a slide action", 12, Action(0, 0, 0, 53), 0, 4321, 4321},
        {"value of direct CT", 12, Action(0, 0, 0, 118), 0, 4321, 4321},
        {"no value for a scene recall", 12, Action(0, 0, 0, 14), 0, 4321, none},
        {"sub 0 holds nothing", 0, Action(0, 0, 0, 14), 0, 0, none},
        {"sub 14 holds nothing", 14, Action(0, 0, 0, 14), 0, 0, none},
    };
    for (const Case& c : cases) {
        key->SetKeyData(Word(4, 0), c.action, false);
        key->SetKeyData(Word(4, 1), c.fade, false);
        key->SetKeyData(Word(4, 2), c.value, false);
        const Answer a = Get(SubItem(4, c.sub));
        EXPECT_EQ(a.value, c.expected) << c.what;
        // An item without a value still succeeds, but with a bare kDone in place of kSame.
        EXPECT_EQ(a.result, c.expected == none ? kDone : kSame) << c.what;
    }
    // 894 is function 4's fade word.
    key->SetKeyData(Word(4, 1), 1500, false);
    EXPECT_EQ(Get(894).value, 1500u);
}

TEST_F(KeyBasePropertiesTest, ModeActionItemsReadTheirFunction)
{
    for (unsigned f = 0; f < 6; ++f) {
        // Action and value differ from function to function, so an item that reads the wrong
        // function returns a visibly wrong number.
        key->SetKeyData(Word(f, 0), Action(0, 0, 0, 16 + f), false);
        key->SetKeyData(Word(f, 2), 1000 + f, false);
        key->SetKeyData(Word(f, 3), 0xFFFFFFFE, false);
    }
    struct Case {
        uint32_t id;
        uint32_t expected;
    };
    // Actions 16-18 fold to themselves; 19, 20 and 21 have no family.
    const Case cases[] = {{266, 16}, {269, 16}, {280, 16}, {267, 17}, {276, 17}, {268, 18}, {279, 18},
                          {305, 19}, {319, 19}, {306, 20}, {315, 20}, {307, 21}, {318, 21}};
    // An item of the alternative set is its main one plus 39 and belongs to the function three
    // higher. Item 276 reads function 1 and gives 17, and 276 + 39 = 315 reads function 4 and
    // gives 20.
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.id).value, c.expected) << c.id;
    // A value is handed out only for actions that use one, so functions 0 and 3 get action 37
    // before their value items are read.
    key->SetKeyData(Word(0, 0), Action(0, 0, 0, 37), false);
    key->SetKeyData(Word(3, 0), Action(0, 0, 0, 37), false);
    EXPECT_EQ(Get(272).value, 1000u);
    EXPECT_EQ(Get(311).value, 1003u);
    for (const uint32_t id : {281u, 282u, 283u, 320u, 321u, 322u})
        EXPECT_EQ(Get(id).value, 0xFFFFFFFEu) << id;

    // The probes lie just outside the mapped ranges: 265 is below 266, 284 follows 283 and 323
    // follows 322. Item 314 is 275 + 39 and so is the action, sub 1, of function 3.
    unsigned function = 9;
    unsigned sub = 9;
    EXPECT_FALSE(CKeyBase::MapKeyActionProperty(265, function, sub));
    EXPECT_FALSE(CKeyBase::MapKeyActionProperty(284, function, sub));
    EXPECT_FALSE(CKeyBase::MapKeyActionProperty(323, function, sub));
    EXPECT_TRUE(CKeyBase::MapKeyActionProperty(314, function, sub));
    EXPECT_EQ(function, 3u);
    EXPECT_EQ(sub, 1u);
}

TEST_F(KeyBasePropertiesTest, ReadOnlyMarksFollowTheMode)
{
    struct Case {
        uint32_t mode;
        bool modeReadOnly;
        bool actionReadOnly;
    };
    // The mark is a bit in the result word, and the value is delivered all the same. Of these
    // modes only 14 locks the action as well as the mode.
    const Case cases[] = {{0, false, false}, {7, false, false},  {8, true, false},  {10, true, false},
                          {14, true, true},  {15, true, false}, {16, true, false}, {13, false, false}};
    for (const Case& c : cases) {
        key->SetKeyData(CKeyBase::kModeWord, c.mode, false);
        const Answer mode = Get(234);
        EXPECT_EQ(mode.value, c.mode);
        EXPECT_EQ((mode.result & kPropReadOnly) != 0, c.modeReadOnly) << c.mode;
        EXPECT_EQ((Get(SubItem(0, 1)).result & kPropReadOnly) != 0, c.actionReadOnly) << c.mode;
    }
}

TEST_F(KeyBasePropertiesTest, AMultipleSelectionTellsEqualFromDifferingValues)
{
    CLumivexKey* second = AddKey(1);
    key->SetKeyData(Word(0, 1), 300, false);
    second->SetKeyData(Word(0, 1), 300, false);
    // The keys of a selection share this one buffer. With first set to false, a key compares its
    // own value with what the previous call left there, so the calls have to run in order on the
    // same variable.
    uint32_t value = 0;
    EXPECT_EQ(key->GetProperty(SubItem(0, 9), &value, GetPropertyDefinition(SubItem(0, 9)), true), kSame);
    EXPECT_EQ(second->GetProperty(SubItem(0, 9), &value, GetPropertyDefinition(SubItem(0, 9)), false), kSame);
    second->SetKeyData(Word(0, 1), 400, false);
    EXPECT_EQ(second->GetProperty(SubItem(0, 9), &value, GetPropertyDefinition(SubItem(0, 9)), false), kDiffer);
    EXPECT_EQ(value, 300u); // the first key's value stays

    // The key item counts the selected keys.
    uint32_t count = 0;
    // Item 233 uses the shared buffer as a running count, where other items compare.
    key->GetProperty(233, &count, GetPropertyDefinition(233), true);
    second->GetProperty(233, &count, GetPropertyDefinition(233), false);
    EXPECT_EQ(count, 2u);
}

TEST_F(KeyBasePropertiesTest, SetGroupAndBlockReads)
{
    // Three different groups make it visible which function delivered the answer.
    key->SetKeyData(Word(0, 0), Action(7, 1, 0, 14), false);
    key->SetKeyData(Word(1, 0), Action(8, 1, 0, 14), false);
    key->SetKeyData(Word(2, 0), Action(9, 1, 0, 14), false);
    struct Case {
        uint32_t mode;
        uint32_t group; // the group of the last function the mode uses
    };
    // A mode may use one, two or all three functions of the set. Mode 0 gives function 0's group
    // 7, mode 6 function 1's 8 and mode 1 function 2's 9. The result stays kSame even though the
    // groups differ.
    const Case cases[] = {{0, 7}, {1, 9}, {5, 9}, {6, 8}, {7, 8}, {9, 8}, {10, 8}, {11, 7}, {14, 7}};
    for (const Case& c : cases) {
        key->SetKeyData(CKeyBase::kModeWord, c.mode, false);
        const Answer a = Get(811);
        EXPECT_EQ(a.result, kSame) << c.mode;
        EXPECT_EQ(a.value, c.group) << c.mode;
    }
    EXPECT_EQ(Get(813).value, 1u);
    // The block field becomes 4 | 8 = 12, against 1 in the other two functions. Differing blocks
    // give kDiffer and leave the buffer alone, while the group item above still hands out a
    // number.
    key->SetKeyData(Word(2, 0), Action(9, 4, 0, 14) | 0x8000, false);
    const Answer mixed = Get(813);
    EXPECT_EQ(mixed.result, kDiffer);
    EXPECT_EQ(mixed.value, 0xDEADu); // no value
}

TEST_F(KeyBasePropertiesTest, ValueTextByModeAndRange)
{
    struct Case {
        uint32_t mode;
        uint32_t value;
        std::string text;
    };
    // Percentages are value * 100 / 255 with the fraction dropped: 128 gives 50, 3 gives 1 and 1
    // gives 0. Mode 7 has one text for 0 and another for the other values up to 255. The values
    // beyond that range, 256 and 0xFFFFFFFF, share one text in both modes. Texts are looked up by
    // number, so the test does not depend on the language in use.
    const Case cases[] = {
        {0, 0, "0%"},
        {0, 255, "100%"},
        {0, 128, "50%"},
        {0, 1, "0%"},
        {9, 3, "1%"},
        {7, 0, GetLang().GetTextA(1069)},
        {7, 5, GetLang().GetTextA(1068)},
        {7, 256, GetLang().GetTextA(1267)},
        {0, 0xFFFFFFFF, GetLang().GetTextA(1267)},
    };
    for (const Case& c : cases) {
        key->SetKeyData(CKeyBase::kModeWord, c.mode, false);
        key->SetLastValue(c.value);
        EXPECT_EQ(Text(239), c.text) << c.mode << " " << c.value;
        char text[64] = {};
        // Text() drops the result, so the item is read once more for it. The word is kSame without
        // the bits 0x0F000000.
        EXPECT_EQ(key->GetProperty(239, text, GetPropertyDefinition(239), true), 0x10000C01u) << c.value;
    }
}

TEST_F(KeyBasePropertiesTest, LightLevelAndPresenceAnswerWithTheirOwnResultWords)
{
    key->SetKeyData(CKeyBase::kModeWord, 12, false);
    key->SetLastValue(300);
    Answer a = Get(237);
    EXPECT_EQ(a.value, 300u);
    // Both levels bring the bit 0x200, and 300 brings the bit of value 8 as well, which 200 does
    // not.
    EXPECT_EQ(a.result, 0x10000C01u | 0x200u | 8u);
    key->SetLastValue(200);
    EXPECT_EQ(Get(237).result, 0x10000C01u | 0x200u);
    // Not a light sensor: no value.
    key->SetKeyData(CKeyBase::kModeWord, 0, false);
    EXPECT_EQ(Get(237).value, 0xDEADu);

    key->SetKeyData(CKeyBase::kModeWord, 11, false);
    // The same 0x200 accompanies the presence value, here without the bit of value 8.
    key->SetLastValue(0xFFFFFFFF);
    a = Get(235);
    EXPECT_EQ(a.value, 0xFFFFFFFFu); // no presence: -1
    EXPECT_EQ(a.result, 0x10000C01u | 0x200u);
}

// ---- Device bytes ------------------------------------------------------------------------------------

TEST_F(KeyBasePropertiesTest, PresenceHoldTimeIndexOfAPresenceDevice)
{
    Build(kPresenceKind);
    key->SetKeyData(CKeyBase::kModeWord, 11, false);
    // The index runs from 1 to 9, so 0 and 10 are refused. The valid 9 goes to byte 32 of the
    // device and not into the key data.
    EXPECT_EQ(Set(236, 10), kRefused);
    EXPECT_EQ(Set(236, 0), kRefused);
    EXPECT_EQ(Set(236, 9), kDone);
    EXPECT_EQ(device->E2(32), 9);
    EXPECT_EQ(Get(236).value, 9u);
    uint32_t index = 0;
    EXPECT_TRUE(key->GetPirTimeIndex(index));
    EXPECT_EQ(index, 9u);

    // Another mode, or another device, has no such item.
    key->SetKeyData(CKeyBase::kModeWord, 0, false);
    // A result of 0 says that the key has no such item, which is different from kRefused for a
    // value out of range.
    EXPECT_EQ(Set(236, 3), 0u);
    EXPECT_EQ(Get(236).value, 0xDEADu);
    Build(dalitest::kInputUnitKind);
    // The second Build made a new key in mode 0, so mode 11 has to be set again. Only the kind of
    // device is then left to rule the item out.
    key->SetKeyData(CKeyBase::kModeWord, 11, false);
    EXPECT_EQ(Set(236, 3), 0u);
    EXPECT_FALSE(key->GetPirTimeIndex(index));
}

TEST_F(KeyBasePropertiesTest, InputThresholdsOfTheFirstFourKeys)
{
    // Key 2: bytes 30 (upper) and 26 (lower) of the device.
    CLumivexKey* third = AddKey(2);
    // The upper threshold is in byte 28 plus the key number and the lower one in byte 24 plus the
    // key number. Writing drops the fraction, 50 * 255 / 100 = 127.5 becoming 127. Reading rounds
    // to the nearest, 127 * 100 / 255 = 49.8 becoming 50, so the user gets back the percentage
    // entered.
    EXPECT_EQ(Set(240, 50, third), kDone);
    EXPECT_EQ(device->E2(30), 127);
    EXPECT_EQ(Set(241, 100, third), kDone);
    EXPECT_EQ(device->E2(26), 255);
    EXPECT_EQ(Get(240, third).value, 50u);
    EXPECT_EQ(Get(241, third).value, 100u);
    device->SetDataByte(30, 1, false);
    EXPECT_EQ(Get(240, third).value, 0u); // 100 / 255 rounds to 0
    device->SetDataByte(30, 2, false);
    EXPECT_EQ(Get(240, third).value, 1u);

    // Key 4 has none.
    CLumivexKey* fifth = AddKey(4);
    // If the rule for the first four keys were applied to key 4 as well, its upper threshold would
    // land in byte 28 + 4 = 32, so that byte is watched.
    const uint8_t beyond = device->E2(32);
    EXPECT_EQ(Set(240, 50, fifth), 0u);
    EXPECT_EQ(device->E2(32), beyond);
    EXPECT_EQ(Get(240, fifth).result, 0u);
    // Without a buffer the call tells whether the key has the item: 0 for key 4 and 1 for key 2.
    EXPECT_EQ(fifth->GetProperty(241, nullptr, nullptr, false), 0u);
    EXPECT_EQ(third->GetProperty(241, nullptr, nullptr, false), 1u);

    // Under another device the thresholds are written but read 0.
    Build(dalitest::kSensorKind);
    // 40 * 255 / 100 is exactly 102. The byte is stored for this kind of device too, yet the read
    // below gives 0.
    EXPECT_EQ(Set(240, 40), kDone);
    EXPECT_EQ(device->E2(28), 102);
    EXPECT_EQ(Get(240).value, 0u);
}

TEST_F(KeyBasePropertiesTest, EveryKeyItemHasADescriptorWithAnEnglishCaption)
{
    std::vector<uint32_t> ids;
    for (uint32_t id = 233; id <= 322; ++id) {
        if (id != 243 && id != 244)
            ids.push_back(id);
    }
    // The bank bases 817, 834, ... 902 stand for no property.
    for (uint32_t id = 811; id <= 918; ++id) {
        // The first test keeps the unsigned subtraction from wrapping. For 816 the difference
        // would be 4294967295, which is divisible by 17, and the item would be left out by
        // mistake.
        if (id < 817 || (id - 817) % 17 != 0)
            ids.push_back(id);
    }
    for (const uint32_t id : ids) {
        const PropertyDescriptor* descriptor = GetPropertyDefinition(id);
        // The pointer is used right below, so a missing descriptor has to end the test here.
        ASSERT_NE(descriptor, nullptr) << id;
        EXPECT_EQ(descriptor->GetSize(), id == 239 ? 64u : 4u) << id;
        EXPECT_FALSE(GetLang().GetEnglishText(descriptor->GetCaption()).empty()) << id;
    }
}

// ---- The item tree -----------------------------------------------------------------------------------

std::vector<uint32_t> ChildIds(const CPropertyItem& item)
{
    // Lists the direct children in their order, without going deeper, so comparing two lists
    // checks the order of the items too.
    std::vector<uint32_t> ids;
    for (const auto& child : item.GetChildren())
        ids.push_back(child->GetID());
    return ids;
}

TEST_F(KeyBasePropertiesTest, TheTreeHoldsTheModesGroupsWithAllTheirItems)
{
    // Mode 1 stands for the ordinary modes. Item 245 is the main set and 284, which is 245 + 39,
    // the alternative one.
    key->SetKeyData(CKeyBase::kModeWord, 1, false);
    CPropertyList list;
    key->BuildProperties(list);
    const CPropertyItem* top = list.Find(233);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(ChildIds(*top), (std::vector<uint32_t>{234, 236, 238, 240, 241, 242, 245, 284}));
    const CPropertyItem* mainSet = list.Find(245);
    ASSERT_NE(mainSet, nullptr);
    const std::vector<uint32_t> groups = ChildIds(*mainSet);
    // The lines below index the first two entries and step past them, so a shorter list must stop
    // the test.
    ASSERT_GE(groups.size(), 2u);
    EXPECT_EQ(groups[0], 811u);
    EXPECT_EQ(groups[1], 812u);
    // The tree carries all the groups from 246 to 261. Which of them a mode shows is settled by
    // NotifyProperty, as the test of mode 4 further down checks.
    EXPECT_EQ(std::vector<uint32_t>(groups.begin() + 2, groups.end()),
              (std::vector<uint32_t>{246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261}));
    // The timed-press groups hold their functions' items, in order.
    EXPECT_EQ(ChildIds(*list.Find(247)),
              (std::vector<uint32_t>{266, 819, 822, 823, 820, 821, 832, 833, 824, 825, 826, 827, 281}));
    // Group 287 is 248 + 39 and belongs to function 4, whose bank starts at 885. Its items follow
    // the same sub order as function 0's above: 887 is sub 2 as 819 is, and 890 is sub 5 as 822
    // is.
    EXPECT_EQ(ChildIds(*list.Find(287)),
              (std::vector<uint32_t>{306, 887, 890, 891, 888, 889, 900, 901, 892, 893, 894, 895, 321}));
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(KeyBasePropertiesTest, TheTreeOfTheSpecialModes)
{
    struct Case {
        uint32_t mode;
        std::vector<uint32_t> mainSet;
        uint32_t group;
        std::vector<uint32_t> items;
    };
    // Modes 10, 11, 12 and 14 have short lists of their own, mode 15 has only the two set items,
    // and mode 13 keeps the full list. Modes 13 and 14 fill group 261 alike except for the action
    // item, 271 in one and 280 in the other.
    const Case cases[] = {
        {10, {811, 812, 262, 263}, 263, {276, 849, 850, 845, 282}},
        {11, {811, 812, 822, 264}, 264, {277, 281}},
        {12, {811, 812, 265}, 265, {278, 281}},
        {14, {811, 812, 261}, 261, {280, 819, 820, 821, 829, 832, 833, 281}},
        {15, {811, 812}, 0, {}},
        {13, {811, 812, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261}, 261,
         {271, 819, 820, 821, 829, 832, 833, 281}},
    };
    for (const Case& c : cases) {
        key->SetKeyData(CKeyBase::kModeWord, c.mode, false);
        CPropertyList list;
        key->BuildProperties(list);
        EXPECT_EQ(ChildIds(*list.Find(245)), c.mainSet) << c.mode;
        // A group of 0 marks a mode without a group to look into.
        if (c.group != 0) {
            ASSERT_NE(list.Find(c.group), nullptr) << c.mode;
            EXPECT_EQ(ChildIds(*list.Find(c.group)), c.items) << c.mode;
        }
    }
}

// ---- Showing and hiding -----------------------------------------------------------------------------

const PropsItemState* Find(const ShowHideVector& states, uint32_t id)
{
    // One notification can append several states for the same item. The last one is taken as the
    // state that counts in the end.
    const PropsItemState* last = nullptr;
    for (const PropsItemState& state : states) {
        if (state.id == id)
            last = &state;
    }
    return last;
}
const PropsItemState* FindSet(const ShowHideVector& states, uint32_t id)
{
    // Unlike Find, this looks only at states that carry a value to set and returns the first of
    // them. Null means that the item was not preset.
    for (const PropsItemState& state : states) {
        if (state.id == id && state.setValue)
            return &state;
    }
    return nullptr;
}

TEST_F(KeyBasePropertiesTest, AModeChangePresetsTheSceneOfTheKeysNumber)
{
    struct Case {
        uint32_t key;
        uint32_t mode;
        uint32_t scene;
    };
    // The scene is the key number plus 1, so key 7 gets 8. Key 4 is special: it gets 15 in modes 0
    // and 1, but 1 in modes 2 and 7. Key 9 falls back to 1.
    const Case cases[] = {{4, 0, 15}, {9, 0, 1}, {0, 0, 1}, {7, 0, 8}, {4, 1, 15}, {4, 2, 1},
                          {4, 7, 1},  {3, 2, 4}, {5, 7, 6}};
    for (const Case& c : cases) {
        // Several cases use key 4, so each case gets a new tree. Build has already made key 0,
        // which is why that one is not added again.
        Build(dalitest::kInputUnitKind);
        CLumivexKey* target = c.key == 0 ? key : AddKey(c.key);
        ShowHideVector states;
        target->NotifyProperty(234, c.mode, true, states);
        // The action item depends on the mode: 269 for mode 7 and 266 for the others tried here.
        // Both belong to function 0.
        const PropsItemState* action = FindSet(states, c.mode == 7 ? 269 : 266);
        ASSERT_NE(action, nullptr) << c.key << " mode " << c.mode;
        EXPECT_EQ(action->value, 14u);
        const PropsItemState* scene = FindSet(states, 823);
        ASSERT_NE(scene, nullptr) << c.key << " mode " << c.mode;
        EXPECT_EQ(scene->value, c.scene) << c.key << " mode " << c.mode;
        EXPECT_TRUE(scene->show);
        // 874 is 817 + 51 + 6, the scene of function 3. The alternative set is preset with the
        // same scene as the main one, whose item is 823.
        const PropsItemState* alternative = FindSet(states, 874);
        ASSERT_NE(alternative, nullptr);
        EXPECT_EQ(alternative->value, c.scene);
    }
}

TEST_F(KeyBasePropertiesTest, AModeChangeShowsItsGroupsAndOnlyAppliesDefaultsWhenEdited)
{
    ShowHideVector shown;
    key->NotifyProperty(234, 4, false, shown);
    for (const PropsItemState& state : shown)
        EXPECT_FALSE(state.setValue) << state.id;
    for (uint32_t id = 246; id <= 265; ++id) {
        // Mode 4 owns groups 252 to 254. Every group of both sets must be reported, the hidden
        // ones too, so that groups of the previous mode disappear.
        const bool mine = id >= 252 && id <= 254;
        ASSERT_NE(Find(shown, id), nullptr) << id;
        EXPECT_EQ(Find(shown, id)->show, mine) << id;
        EXPECT_EQ(Find(shown, id + 39)->show, mine) << id + 39;
    }
    EXPECT_FALSE(Find(shown, 238)->show);
    EXPECT_FALSE(Find(shown, 240)->show);
    EXPECT_FALSE(Find(shown, 236)->show);

    ShowHideVector edited;
    key->NotifyProperty(234, 4, true, edited);
    struct Preset {
        uint32_t id;
        uint32_t value;
    };
    // Each set gets its own copy of the presets: 305 repeats the 67 of 266, 318 the 64 of 279, and
    // 912 the 512 of 861. Items 819 and 826 are the scope and the fade time of function 0.
    const Preset presets[] = {{266, 67}, {819, 0}, {826, 200}, {267, 14}, {840, 15}, {279, 64},
                              {861, 512}, {305, 67}, {318, 64}, {912, 512}};
    for (const Preset& p : presets) {
        const PropsItemState* state = FindSet(edited, p.id);
        ASSERT_NE(state, nullptr) << p.id;
        EXPECT_EQ(state->value, p.value) << p.id;
    }
    // The action items were notified again: function 2's touch dim shows its fade rate.
    EXPECT_TRUE(Find(edited, 851 + 10)->show);
    EXPECT_FALSE(Find(edited, 851 + 9)->show);

    ShowHideVector analogue;
    key->NotifyProperty(234, 9, true, analogue);
    EXPECT_TRUE(Find(analogue, 238)->show);
    EXPECT_TRUE(Find(analogue, 240)->show);
    EXPECT_TRUE(Find(analogue, 241)->show);
    EXPECT_TRUE(Find(analogue, 259)->show);
    EXPECT_EQ(FindSet(analogue, 266), nullptr); // mode 9 has no defaults
}

TEST_F(KeyBasePropertiesTest, TemperatureModesShowTheSetGroupReadOnly)
{
    for (const bool apply : {false, true}) {
        for (uint32_t mode = 0; mode <= 17; ++mode) {
            ShowHideVector states;
            key->NotifyProperty(234, mode, apply, states);
            const bool temperature = mode == 15 || mode == 16;
            // The group items stay visible in all of these modes. In modes 15 and 16 they are
            // locked instead of hidden.
            for (const uint32_t id : {811u, 812u}) {
                const PropsItemState* state = Find(states, id);
                ASSERT_NE(state, nullptr) << mode;
                EXPECT_TRUE(state->show);
                EXPECT_EQ(state->readOnly, temperature) << mode;
            }
            // Only items 811 and 812 carry the second flag.
            for (const PropsItemState& state : states)
                EXPECT_TRUE(!state.readOnly || state.id == 811 || state.id == 812 || state.id < 233) << state.id;
        }
    }
    ShowHideVector states;
    // This count also covers the loop above, so modes 0 to 17 log nothing and 18 is the first to
    // assert.
    key->NotifyProperty(234, 18, true, states);
    EXPECT_EQ(Asserts(), 1u);
}

TEST_F(KeyBasePropertiesTest, AnActionChangeShowsItsSubItems)
{
    struct Case {
        uint32_t action;
        std::vector<unsigned> shown; // the subs shown, of 2, 5-12, 15, 16 and 13
    };
    const Case cases[] = {
        {14, {5, 6, 9, 13}},
        {29, {2, 10, 13}},
        {45, {2, 5, 6, 10, 13}},
        {36, {2, 7, 9, 13}},
        {28, {2, 8, 9, 13}},
        {31, {11, 13}},
        {37, {2, 12, 13}},
        {87, {15, 16, 13}},
        {99, {10, 16, 13}},
        {100, {10, 15, 13}},
        {34, {}},
    };
    // Subs 3 and 4, the block and scene under the scope, are not in this list because they follow
    // the scope item, which has its own test.
    const unsigned listed[] = {2, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 13};
    for (const Case& c : cases) {
        ShowHideVector states;
        key->NotifyProperty(267, c.action, false, states); // function 1
        for (const unsigned sub : listed) {
            const PropsItemState* state = Find(states, SubItem(1, sub));
            // A state has to arrive for hidden subs as well, otherwise an item of the previous
            // action would stay on screen.
            ASSERT_NE(state, nullptr) << c.action << " sub " << sub;
            const bool expected = std::find(c.shown.begin(), c.shown.end(), sub) != c.shown.end();
            EXPECT_EQ(state->show, expected) << c.action << " sub " << sub;
            EXPECT_FALSE(state->setValue) << c.action << " sub " << sub;
        }
        ASSERT_NE(Find(states, 282), nullptr);
        // Action 34 has nothing to set, and so function 1's condition item disappears along with
        // its subs.
        EXPECT_EQ(Find(states, 282)->show, c.action != 34);
    }
}

TEST_F(KeyBasePropertiesTest, DefaultsComeOnlyWhenAnEditBringsAnItemIntoView)
{
    // Hidden before: an edit to a fading action brings the fade time with 200.
    ShowHideVector states;
    // Action 34 shows none of the sub items, which gives a known start: whatever the next action
    // shows has just come into view.
    key->NotifyProperty(270, 34, true, states);
    // Clearing the list drops the reported states only. The key itself remembers between calls
    // what it has shown, and the steps of this test depend on that.
    states.clear();
    key->NotifyProperty(270, 14, true, states);
    const PropsItemState* fade = FindSet(states, SubItem(1, 9));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->value, 200u);
    // Shown already: the next edit keeps the user's fade time.
    states.clear();
    key->NotifyProperty(270, 15, true, states);
    EXPECT_EQ(FindSet(states, SubItem(1, 9)), nullptr);
    // The scope starts again at group level when it is shown.
    states.clear();
    key->NotifyProperty(270, 29, true, states);
    const PropsItemState* scope = FindSet(states, SubItem(1, 2));
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->value, 0u);
    const PropsItemState* rate = FindSet(states, SubItem(1, 10));
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->value, 256u);

    // The rotary rate of item 276 (the fast turn) defaults to 512, of 275 to 256.
    states.clear();
    key->NotifyProperty(276, 31, true, states);
    ASSERT_NE(FindSet(states, SubItem(1, 11)), nullptr);
    EXPECT_EQ(FindSet(states, SubItem(1, 11))->value, 512u);
    states.clear();
    // Action 14 hides the rotary rate of function 0, so the following 31 brings it into view and
    // triggers its preset.
    key->NotifyProperty(275, 14, true, states);
    key->NotifyProperty(275, 31, true, states);
    ASSERT_NE(FindSet(states, SubItem(0, 11)), nullptr);
    EXPECT_EQ(FindSet(states, SubItem(0, 11))->value, 256u);

    // Without apply nothing is pre-set, even for an item coming into view.
    states.clear();
    // The first call hides the scope and the fade rate and the second shows them. The only thing
    // that holds the presets back is the false argument.
    key->NotifyProperty(275, 14, false, states);
    key->NotifyProperty(275, 29, false, states);
    for (const PropsItemState& state : states)
        EXPECT_FALSE(state.setValue) << state.id;
}

TEST_F(KeyBasePropertiesTest, EitherColourLimitComingIntoViewPresetsBoth)
{
    ShowHideVector states;
    // Action 14 shows neither limit, so both count as hidden when the next action arrives.
    key->NotifyProperty(305, 14, true, states);
    states.clear();
    key->NotifyProperty(305, 99, true, states); // warmest only comes into view
    const PropsItemState* coolest = FindSet(states, SubItem(3, 15));
    const PropsItemState* warmest = FindSet(states, SubItem(3, 16));
    ASSERT_NE(coolest, nullptr);
    ASSERT_NE(warmest, nullptr);
    // The coolest limit is preset although action 99 leaves it hidden, as the check of its show
    // flag confirms.
    EXPECT_EQ(coolest->value, 6525u);
    EXPECT_EQ(warmest->value, 2700u);
    EXPECT_FALSE(coolest->show);
    states.clear();
    key->NotifyProperty(305, 87, true, states); // coolest comes into view as well
    EXPECT_NE(FindSet(states, SubItem(3, 15)), nullptr);
    states.clear();
    key->NotifyProperty(305, 118, true, states); // both were shown
    EXPECT_EQ(FindSet(states, SubItem(3, 15)), nullptr);
    EXPECT_EQ(FindSet(states, SubItem(3, 16)), nullptr);
}

TEST_F(KeyBasePropertiesTest, ScopeAndKeyConditionChangesShowTheirItems)
{
    struct Scope {
        uint32_t scope;
        bool block;
        bool scene;
    };
    // Scope 0 needs neither item, scope 1 needs the block, and scope 2 needs both the block and
    // the scene.
    for (const Scope& s : {Scope{0, false, false}, Scope{1, true, false}, Scope{2, true, true}}) {
        for (unsigned f = 0; f < 6; ++f) {
            ShowHideVector states;
            key->NotifyProperty(SubItem(f, 2), s.scope, true, states);
            ASSERT_NE(Find(states, SubItem(f, 3)), nullptr);
            EXPECT_EQ(Find(states, SubItem(f, 3))->show, s.block) << f;
            EXPECT_EQ(Find(states, SubItem(f, 4))->show, s.scene) << f;
        }
    }
    struct Condition {
        uint32_t reference;
        bool mainSet;
        bool alternativeSet;
    };
    // With "always" only the main set can apply, and with 0xFFFFFFFE, "never", only the
    // alternative one. A numbered condition such as 3 can go either way, so both sets are shown.
    for (const Condition& c : {Condition{0xFFFFFFFF, true, false}, Condition{0xFFFFFFFE, false, true},
                               Condition{3, true, true}}) {
        ShowHideVector states;
        key->NotifyProperty(242, c.reference, false, states);
        EXPECT_EQ(Find(states, 245)->show, c.mainSet);
        EXPECT_EQ(Find(states, 284)->show, c.alternativeSet);
    }
}

// ---- Colour limits -----------------------------------------------------------------------------------

TEST_F(KeyBasePropertiesTest, ColourLimitsAreEditedInKelvin)
{
    EXPECT_EQ(Set(SubItem(0, 15), 6500), kDone);
    EXPECT_EQ(Set(SubItem(0, 16), 2700), kDone);
    // The limits of function 0 are kept in the lower 16 bits of words 9 and 8. Those are also
    // Word(2, 1) and Word(2, 0), so editing these limits changes words that function 2 uses.
    // 1000000 / 2700 = 370.4 gives 370.
    EXPECT_EQ(Data(9) & 0xFFFF, 154u); // 1000000 / 6500 rounded
    EXPECT_EQ(Data(8) & 0xFFFF, 370u);
    // Reading converts the stored 154 back, and 1000000 / 154 is about 6494. The expectation
    // therefore uses the conversion function instead of the 6500 that was written.
    EXPECT_EQ(Get(SubItem(0, 15)).value, MirekToKelvin(154));
    // Limits stored in Kelvin read as they are.
    key->SetKeyData(20, 3000, false);
    EXPECT_EQ(Get(SubItem(3, 16)).value, 3000u);
}

// ---- Condition bookkeeping on a router ------------------------------------------------------------------

// A condition of the router's conditions that reaches groups (conditions 1-3).
class GroupCondition : public standin::StandInNode {
public:
    GroupCondition(uint32_t id, std::vector<uint32_t> reached)
        : standin::StandInNode(standin::kBracketKind, id), groups(std::move(reached))
    {
    }
    // Adds to the list without emptying it, so a caller can collect the groups of several
    // conditions in one list.
    void GetGroups(std::vector<uint32_t>& list) const override
    {
        list.insert(list.end(), groups.begin(), groups.end());
    }
    std::vector<uint32_t> groups;
};

// What the router is asked to copy of the conditions a node refers to.
struct ConditionCopy {
    CXNode* router;
    std::vector<uint32_t> numbers;
};
// The recorder is a plain function with no object to hold its records, so they are global. Reset
// empties them between cases and tests.
std::vector<ConditionCopy> g_ConditionCopies;

void RecordConditionCopy(CXNode* router, CXNode* /*conditions*/, const std::vector<uint32_t>& numbers,
                         uint32_t /*flag*/)
{
    // The numbers arrive by reference, and the record keeps its own copy to look at after the
    // call.
    g_ConditionCopies.push_back({router, numbers});
}

class KeyConditionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // The program's router copies the conditions from the design's own
        // container, which this bed has not: the request itself is what counts.
        SetConditionCopier(&RecordConditionCopy);
        bed = std::make_unique<keytest::KeyTestBed>(1);
        key = bed->Key(0);
        ASSERT_NE(key, nullptr);
        // The three cover what the cases need: condition 1 reaches groups 12 and 13, condition 2
        // only 12, and condition 3 none.
        bed->tree.Add(bed->conditions, std::make_unique<GroupCondition>(1, std::vector<uint32_t>{12, 13}));
        bed->tree.Add(bed->conditions, std::make_unique<GroupCondition>(2, std::vector<uint32_t>{12}));
        bed->tree.Add(bed->conditions, std::make_unique<GroupCondition>(3, std::vector<uint32_t>{}));
        Reset();
    }
    void TearDown() override
    {
        // The bed goes first, while the recorder is still installed. Reset then drops whatever its
        // end recorded, and the copier is removed last so that later tests do not write here.
        bed.reset();
        Reset();
        SetConditionCopier(nullptr);
    }
    void Reset()
    {
        g_ConditionCopies.clear();
        // This list and the pending flag are reached through global functions and do not go away
        // with the bed, so one test would pass its marks on to the next.
        GetChangedGroupNumbers().clear();
        SetChangesPending(false);
        // TearDown calls this after the bed is gone, when there is no router left to reset.
        if (bed)
            bed->router->SetLogicChanged(0);
        TestReader().Clear();
    }
    uint32_t Set(uint32_t id, uint32_t value) { return key->SetProperty(id, &value, GetPropertyDefinition(id)); }

    std::unique_ptr<keytest::KeyTestBed> bed;
    CLumivexKey* key = nullptr;
};

TEST_F(KeyConditionTest, AConditionReachingNewGroupsMarksTheRoutersLogic)
{
    struct Case {
        const char* what;
        uint32_t id;         // the key's condition or function 2's
        uint32_t old;
        uint32_t written;
        int logic;           // the router's mark afterwards
        std::vector<uint32_t> changed;
    };
    // The mark is 1 when a reference that reached no groups now reaches some, and those groups are
    // listed as changed. It is 2 when groups were reached before and the new ones differ: going
    // from 12 to 12 and 13 lists nothing. Reaching the same groups or none leaves it at 0.
    const Case cases[] = {
        {"from always to groups", 242, 0xFFFFFFFF, 1, 1, {12, 13}},
        {"from a condition without groups", SubItem(2, 13), 3, 2, 1, {12}},
        {"to other groups", 242, 2, 1, 2, {}},
        {"to the same groups", SubItem(2, 13), 1, 1, 0, {}},
        {"to no groups", 242, 1, 0xFFFFFFFE, 0, {}},
        {"from groups to a condition without groups", 283, 2, 3, 0, {}},
    };
    for (const Case& c : cases) {
        // Items 283 and SubItem(2, 13) both lead to the condition word of function 2.
        const unsigned word = c.id == 242 ? CKeyBase::kConditionWord : Word(2, 3);
        key->SetKeyData(word, c.old, false);
        // Comes after the old condition is stored, so that only the write under test can leave a
        // mark or a request.
        Reset();
        EXPECT_EQ(Set(c.id, c.written), 1u) << c.what;
        EXPECT_EQ(key->GetKeyData(word), c.written) << c.what;
        EXPECT_EQ(bed->router->GetLogicChanged(), c.logic) << c.what;
        EXPECT_EQ(GetChangedGroupNumbers(), c.changed) << c.what;
        // The key's router is asked for the conditions the key now refers to.
        if (c.written != 0xFFFFFFFE) {
            ASSERT_FALSE(g_ConditionCopies.empty()) << c.what;
            EXPECT_EQ(g_ConditionCopies.back().router, bed->router) << c.what;
            // Only the latest request is looked at, and the written number may be one among others
            // in it.
            const std::vector<uint32_t>& numbers = g_ConditionCopies.back().numbers;
            EXPECT_NE(std::find(numbers.begin(), numbers.end(), c.written), numbers.end()) << c.what;
        }
        EXPECT_EQ(LinesContaining("Assert in file").size(), 0u) << c.what;
    }
}

TEST_F(KeyConditionTest, AKeyConditionTheRouterLacksReadsAsAlwaysOrNever)
{
    struct Case {
        uint32_t stored;
        uint32_t read;
    };
    // Condition 1 exists on the router and reads as its number. 99 does not exist and reads as
    // "always", while the 16-bit form 0xFFFE reads as the full "never". The result is kSame each
    // time, so the replacement shows only in the value.
    for (const Case& c : {Case{1, 1}, Case{99, 0xFFFFFFFF}, Case{0xFFFE, 0xFFFFFFFE}, Case{0xFFFFFFFE, 0xFFFFFFFE}}) {
        key->SetKeyData(CKeyBase::kConditionWord, c.stored, false);
        uint32_t value = 0;
        EXPECT_EQ(key->GetProperty(242, &value, GetPropertyDefinition(242), true), kSame) << c.stored;
        EXPECT_EQ(value, c.read) << c.stored;
    }
}

} // namespace
