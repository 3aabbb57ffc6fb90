// The DALI line's settings word, its property entries, tooltip, progress
// label, diagnostics records, input units and small node operations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "devices/LogDE.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "model/DiagnosticsRecord.h"
#include "model/Legacy42xNode.h"
#include "model/NodeData.h"
#include "model/NodeVector.h"
#include "model/PropertyDescriptor.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/ProductId.h"
#include "subnets/DaliSubnet.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/LineTestBed.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

using linetest::TestLine;

// A load that notes the log records the tree routes to it.
class RoutedLoad : public CDaliGenericDE {
public:
    using CDaliGenericDE::CDaliGenericDE;
    // The first four bytes of the record are taken as its kind without looking at length, so a
    // caller must hand over at least four readable bytes. The record itself is not kept; the pair
    // of kind and length is what the routing test compares.
    void RouteLogRecord(const void* record, uint32_t length) override
    {
        uint32_t kind = 0;
        std::memcpy(&kind, record, sizeof(kind));
        routed.emplace_back(kind, length);
    }
    std::vector<std::pair<uint32_t, uint32_t>> routed;
};

// A legacy record with only a version field.
class LegacyLine : public C42xNode {
public:
    // Takes the bytes of field 7 as they would lie in the legacy record. Their number decides what
    // GetFieldLength reports and which ranges GetFieldData accepts, so a test shapes a long or a
    // short version field by this list alone.
    explicit LegacyLine(std::vector<uint8_t> version) : m_Version(std::move(version)) {}
    bool IsValid() const override { return true; }
    uint16_t GetChildCount() const override { return 0; }
    const C42xNode* GetChild(uint16_t) const override { return nullptr; }
    uint16_t GetFieldLength(unsigned n) const override
    {
        return n == 7 ? static_cast<uint16_t>(m_Version.size()) : 0;
    }
    // first and last are both inclusive: 0 to 3 copies four bytes. With a two-byte version the
    // same range is refused, because last (3) is not below the size (2), and out stays untouched.
    bool GetFieldData(unsigned n, uint16_t first, uint16_t last, uint8_t* out) const override
    {
        // An empty version fails here for every range, since last >= 0 always holds. Testing first
        // > last before the copy keeps last - first + 1u from wrapping to a huge length.
        if (n != 7 || last >= m_Version.size() || first > last)
            return false;
        std::memcpy(out, m_Version.data() + first, last - first + 1u);
        return true;
    }
    bool GetProductNumber(uint8_t (&)[8]) const override { return false; }
    uint8_t GetVariant() const override { return 0; }
    uint32_t GetAddress() const override { return 0; }

private:
    std::vector<uint8_t> m_Version;
};

// Serves as the sub-family in the product id, as the product's own number and as the kind given to
// the load's constructor. The three have to agree, so use the constant in each place.
constexpr uint32_t kLoadKind = 89;
// Works out to 0x6400FC23: the polling rate 100 in bits 24-31, the system size less one (63 for 64
// addresses) in bits 10-15, and the heal bits 0, 1 and 5 as 0x23. Bits 16-17, the discovery
// policy, start at zero.
constexpr uint32_t kDefaultWord = (100u << 24) | (63u << 10) | 0x23u;
// Picks bits 24-28 out of the answer of GetProperty. The low part of that answer carries other
// information, such as the 1 of a plain success, so the display tests mask it off.
constexpr uint32_t kDisplayBits = 0x1F000000;

class DaliSubnetSettingsTest : public ::testing::Test {
protected:
    // The user mode set here is the lowest at which the entries 114, 122 and 123 answer, so a test
    // that doesn't care about access levels can reach them. Tests that do care set their own mode.
    DaliSubnetSettingsTest()
    {
        line = AddLine(0);
        GetApplicationState().SetUserMode(0x4000000);
    }
    // The user mode lives in the shared application state and would leak into the next test.
    // savedMode holds the earlier value because member initialisers run before the constructor's
    // body changes it.
    ~DaliSubnetSettingsTest() override { GetApplicationState().SetUserMode(savedMode); }

    TestLine* AddLine(uint32_t id)
    {
        // The id doubles as the child index under the router: the check below expects the new line
        // at exactly that index. Each line in one test therefore needs an id of its own.
        auto* added = tree.Add(tree.router, std::make_unique<TestLine>(CProductId(7, 0), id, nullptr));
        EXPECT_EQ(tree.router->GetChild(id), added);
        return added;
    }

    // A load on the line whose product draws busCurrent mA from the bus.
    template <class Load = CDaliGenericDE>
    Load* AddLoad(TestLine* to, uint32_t address, double busCurrent)
    {
        // The load gets a bare pointer to this product, so the fixture owns it. Holding
        // unique_ptrs keeps each product at a fixed address while the vector grows with further
        // loads.
        products.push_back(std::make_unique<CDaliDeviceProductInfo>(
            CProductId(kLoadKind, 0), static_cast<int32_t>(kLoadKind), "Test LED driver", busCurrent, uint16_t{1}, 0,
            0, 0.0, 85, 1, 0.0, std::vector<ColourPoint>{}, std::nan(""), std::nan(""), 0.0));
        auto* load = tree.Add(to, std::make_unique<Load>(kLoadKind, address, products.back().get()));
        EXPECT_EQ(to->GetChild(address), load);
        load->SetDefaults(0);
        return load;
    }

    // keys stays 0 for devices whose keys don't matter. The count is stored before SetupKeys is
    // called; with 2, the input unit test then finds key nodes 0 and 1.
    dalitest::TestDaliDE* AddControl(uint32_t subFamily, uint32_t address, uint32_t keys = 0)
    {
        auto* device = tree.Add(line, std::make_unique<dalitest::TestDaliDE>(subFamily, address));
        EXPECT_EQ(line->GetChild(address), device);
        device->setupKeyCount = keys;
        device->SetupKeys();
        return device;
    }

    uint32_t Word() const { return line->GetSettings(); }

    // A get of a 4-byte or 1-byte property: the answer, and the value in value.
    uint32_t GetWord(uint32_t id, uint32_t& value, TestLine* of = nullptr)
    {
        // Cleared first so that a value left from an earlier get can't pass for a fresh answer.
        // The final true marks this line as the first of a selection, which makes accumulating
        // entries start afresh.
        value = 0;
        return (of ? of : line)->GetProperty(id, &value, nullptr, true);
    }
    uint32_t GetFlag(uint32_t id, uint8_t& value)
    {
        // 0xEE is neither of the two values a flag can have, so a caller can tell an entry that
        // wrote nothing from one that wrote 0 or 1.
        value = 0xEE;
        return line->GetProperty(id, &value, nullptr, true);
    }
    uint32_t SetWord(uint32_t id, uint32_t value) { return line->SetProperty(id, &value, nullptr); }
    uint32_t SetFlag(uint32_t id, bool on)
    {
        // Flag entries are one byte wide. The bool is turned into an explicit 0 or 1 so that the
        // entry reads a byte of known content.
        const uint8_t byte = on ? 1 : 0;
        return line->SetProperty(id, &byte, nullptr);
    }

    // Members are built in order of declaration and destroyed in reverse, so the capture is in
    // place before the products are registered and the tree is built, and outlasts both.
    CaptureLogFirst capture;
    uint32_t savedMode = GetApplicationState().GetUserMode();
    // The comma expression exists for its side effect: registration runs during member
    // initialisation, before the tree below is constructed and before any line or device is
    // created.
    bool registered = (dalitest::RegisterDaliProducts(), true);
    // Declared before tree, so it is destroyed after it. The loads in the tree point into these
    // products, and swapping the two members would leave them with dangling pointers during
    // teardown.
    std::vector<std::unique_ptr<CDaliDeviceProductInfo>> products;
    standin::StandInTree tree;
    TestLine* line = nullptr;
};

// ---- The settings word ------------------------------------------------------------------------------

TEST_F(DaliSubnetSettingsTest, ANewLineHasItsDefaultsUnsentAndLogsThem)
{
    EXPECT_EQ(Word(), kDefaultWord);
    // GetSettings returns the word as a number, while the node field holds it most significant
    // byte first: 0x6400FC23 lies there as 64 00 FC 23.
    const uint8_t* stored = line->GetNodeData()->GetFieldData(CDaliSubnet::kSettingsField);
    EXPECT_EQ(stored[0], 100) << "network order: the polling rate is the first byte";
    EXPECT_EQ(stored[3], 0x23);
    // The changed mask has one bit for each node field, at the position of the field's number. A
    // clear bit means that this field is not waiting to be sent.
    EXPECT_EQ(line->GetNodeData()->GetChangedMask() & (1u << CDaliSubnet::kSettingsField), 0u)
        << "the defaults are not sent";
    EXPECT_EQ(line->GetPollingRate(), 100u);
    EXPECT_EQ(line->GetSystemSize(), 64u);
    EXPECT_EQ(line->GetEngineSystemSize(), 64u);
    EXPECT_TRUE(line->GetAutoHealByType() && line->GetAllowHealByShortAddress() && line->GetAllowHealByLongAddress());
    EXPECT_FALSE(line->IsHealSettingMixed());

    loadtest::DetailLog detail(DF_SUBNETS);
    // Drops what building the line has already logged, so the search below looks at the output of
    // LogSettings.
    TestReader().Clear();
    line->LogSettings();
    const std::vector<std::string> expected = {"PollingRate               100", "SystemSize\t\t\t\t  64",
                                               "PropagateHistory          0", "AllowHealByShortAddress   1",
                                               "AutoHealByType            1"};
    const std::vector<std::string> lines = TestReader().Lines();
    // This index moves forward only and is shared by all the expected texts, which is what checks
    // their order. Once a text is not found it stands at the end of the log, so the texts after it
    // are reported as well.
    size_t at = 0;
    for (const std::string& text : expected) {
        while (at < lines.size() && lines[at].find(text) == std::string::npos)
            ++at;
        EXPECT_LT(at, lines.size()) << "\"" << text << "\" missing or out of order";
    }
}

// Each switch is flipped away from its current state and back again, so the test works both for
// the bits that start set (0, 1 and 5) and for those that start clear.
TEST_F(DaliSubnetSettingsTest, EachSwitchOwnsItsBitAndSendsAsTold)
{
    struct Case {
        const char* name;
        uint32_t bit;
        std::function<void(CDaliSubnet&, bool, bool)> set;
        std::function<bool(const CDaliSubnet&)> get;
        // True for the setters that take no send argument. Their lambdas ignore the third
        // parameter, and the change is marked for sending even when the test passes false.
        bool alwaysSends;
    };
    const Case cases[] = {
        {"AutoHealByType", 1u << 0, [](CDaliSubnet& l, bool on, bool s) { l.SetAutoHealByType(on, s); },
         [](const CDaliSubnet& l) { return l.GetAutoHealByType(); }, false},
        {"AllowHealByShortAddress", 1u << 1,
         [](CDaliSubnet& l, bool on, bool s) { l.SetAllowHealByShortAddress(on, s); },
         [](const CDaliSubnet& l) { return l.GetAllowHealByShortAddress(); }, false},
        {"PropagateHistory", 1u << 2, [](CDaliSubnet& l, bool on, bool) { l.SetPropagateHistory(on); },
         [](const CDaliSubnet& l) { return l.GetPropagateHistory(); }, true},
        {"DisableBackgroundPolling", 1u << 3,
         [](CDaliSubnet& l, bool on, bool s) { l.SetDisableBackgroundPolling(on, s); },
         [](const CDaliSubnet& l) { return l.GetDisableBackgroundPolling(); }, false},
        {"DisableForegroundPolling", 1u << 4,
         [](CDaliSubnet& l, bool on, bool s) { l.SetDisableForegroundPolling(on, s); },
         [](const CDaliSubnet& l) { return l.GetDisableForegroundPolling(); }, false},
        {"AllowHealByLongAddress", 1u << 5,
         [](CDaliSubnet& l, bool on, bool s) { l.SetAllowHealByLongAddress(on, s); },
         [](const CDaliSubnet& l) { return l.GetAllowHealByLongAddress(); }, false},
        {"DisableFadeAcceleration", 1u << 6, [](CDaliSubnet& l, bool on, bool) { l.SetDisableFadeAcceleration(on); },
         [](const CDaliSubnet& l) { return l.GetDisableFadeAcceleration() && l.GetSettingsBit6(); }, true},
        {"DirectProportionChange", 1u << 7, [](CDaliSubnet& l, bool on, bool) { l.SetDirectProportionChange(on); },
         [](const CDaliSubnet& l) { return l.GetDirectProportionChange() && l.GetSettingsBit7(); }, true},
        {"SettingsFlag8", 1u << 8, [](CDaliSubnet& l, bool on, bool) { l.SetSettingsFlag8(on); },
         [](const CDaliSubnet& l) { return l.GetSettingsFlag8(); }, true},
        {"SimulateDevices", 1u << 9, [](CDaliSubnet& l, bool on, bool) { l.SetSimulationFlag(on); },
         [](const CDaliSubnet& l) { return l.GetSimulateDevices(); }, true},
    };
    const uint16_t settingsBit = 1u << CDaliSubnet::kSettingsField;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t before = Word();
        const bool wasOn = (before & c.bit) != 0;
        // Without clearing the mask first, a send mark from the previous case would still be set
        // and the check for an unsent change would fail.
        line->ClearModified();
        c.set(*line, !wasOn, false);
        // The exclusive or expects the one bit to differ from the word before and every other bit
        // to be the same, whichever way the switch was flipped.
        EXPECT_EQ(Word(), before ^ c.bit) << "only its own bit changes";
        EXPECT_EQ(c.get(*line), !wasOn);
        EXPECT_EQ((line->GetNodeData()->GetChangedMask() & settingsBit) != 0, c.alwaysSends);
        line->ClearModified();
        // Puts the bit back with sending asked for. The mark must now appear for every switch, and
        // the next case starts from the default word again.
        c.set(*line, wasOn, true);
        EXPECT_EQ(Word(), before);
        EXPECT_NE(line->GetNodeData()->GetChangedMask() & settingsBit, 0);
    }
}

TEST_F(DaliSubnetSettingsTest, SystemSizeDiscoveryPolicyAndPollingRateKeepToTheirBits)
{
    // The size is stored less one, so 1 becomes 0 in bits 10-15. That lets six bits cover the
    // range 1 to 64.
    EXPECT_TRUE(line->SetSystemSize(1, false));
    EXPECT_EQ(line->GetSystemSize(), 1u);
    EXPECT_EQ(Word(), kDefaultWord & ~(0x3Fu << 10));
    EXPECT_EQ(line->GetEngineSystemSize(), 1u);

    line->SetDiscoveryPolicy(2);
    EXPECT_EQ(line->GetDiscoveryPolicy(), 2u);
    EXPECT_EQ(Word() >> 16 & 0xFF, 2u) << "bits 18-23 stay clear";

    // The floor of 10 is applied when the rate is read, not when it is written: the word keeps 5
    // while GetPollingRate gives 10. Code that reads the word directly sees the raw value.
    line->SetPollingRate(5, false);
    EXPECT_EQ(Word() >> 24, 5u) << "stored as given";
    EXPECT_EQ(line->GetPollingRate(), 10u) << "periods below 10 units are taken as 10";
    line->SetPollingRate(11, false);
    EXPECT_EQ(line->GetPollingRate(), 11u);
    line->SetPollingRate(0x1FF, false);
    EXPECT_EQ(Word() >> 24, 255u) << "a rate above 255 is the slowest, not its low byte";
    // The rate must not spill into the lower 24 bits. What remains there is 0x020023: the policy 2
    // in bits 16-17, a size field of zero, and the untouched heal bits.
    EXPECT_EQ(Word() & 0xFFFFFF, (kDefaultWord & 0xFFFFFF & ~(0x3Fu << 10)) | (2u << 16));
}

TEST_F(DaliSubnetSettingsTest, HealSettingsAreMixedWhenAnyBitDisagreesWithTheFirst)
{
    struct Case {
        uint32_t bits;
        bool mixed;
    };
    for (const Case c : {Case{0x00, false}, Case{0x23, false}, Case{0x03, true}, Case{0x21, true}, Case{0x22, true},
                         Case{0x01, true}, Case{0x20, true}}) {
        // Replaces the three heal bits and leaves the rest of the word alone. 0x23 is bits 0, 1
        // and 5 together, so 0x00 and 0x23 are the two patterns in which all three agree.
        line->SetSettings((Word() & ~0x23u) | c.bits, false);
        EXPECT_EQ(line->IsHealSettingMixed(), c.mixed) << "bits " << c.bits;
    }
}

// ---- Properties ---------------------------------------------------------------------------------------

TEST_F(DaliSubnetSettingsTest, SystemSizeOfZeroOrAbove64IsRefusedAndSixteenScansSixteen)
{
    // Refusals are counted by the asserts raised in the line's own source file, so an assert from
    // elsewhere can't stand in for one of them.
    const size_t assertsBefore = standin::AssertsIn("DaliSubnet_w.cpp");
    for (const uint32_t refused : {0u, 65u}) {
        EXPECT_EQ(SetWord(89, refused), 0x10001u) << refused;
        EXPECT_EQ(Word(), kDefaultWord);
        EXPECT_EQ(line->GetEngineSystemSize(), 64u);
    }
    EXPECT_EQ(standin::AssertsIn("DaliSubnet_w.cpp"), assertsBefore + 2) << "each refusal is an internal fault";

    line->ClearModified();
    EXPECT_EQ(SetWord(89, 16), 1u);
    // 16 addresses are stored as 15. The getter adds the one back, as the property read further
    // down shows.
    EXPECT_EQ(Word() >> 10 & 0x3F, 15u);
    EXPECT_EQ(line->GetEngineSystemSize(), 16u) << "the line scans addresses 0..15";
    EXPECT_NE(line->GetNodeData()->GetChangedMask() & (1u << 3), 0) << "a property write is sent";
    uint32_t value = 0;
    EXPECT_EQ(GetWord(89, value) & kDisplayBits, 0x18000000u);
    EXPECT_EQ(value, 16u);
}

TEST_F(DaliSubnetSettingsTest, PollingRateIsCutTo255AndReadsAtLeastTen)
{
    uint32_t value = 0;
    EXPECT_EQ(GetWord(86, value) & kDisplayBits, 0x18000000u) << "the default rate is shown at the second level";
    EXPECT_EQ(value, 100u);

    // An oversized rate is accepted and cut, unlike an oversized system size, which is refused:
    // 300 answers 1 and is stored as 255.
    EXPECT_EQ(SetWord(86, 300), 1u);
    EXPECT_EQ(Word() >> 24, 255u);
    EXPECT_EQ(GetWord(86, value) & kDisplayBits, kDisplayBits) << "another rate keeps its flags";
    EXPECT_EQ(value, 255u);

    line->SetPollingRate(5, false);
    GetWord(86, value);
    EXPECT_EQ(value, 10u);
}

TEST_F(DaliSubnetSettingsTest, MixedHealBitsShowNoCommonValueAndNoHealDisplayFlag)
{
    // Leaves 0x03 of the heal bits, so they disagree. Entry 78 stands for the three together and
    // has no single value to give, while 79 still reports its own switch as 1.
    line->SetAllowHealByLongAddress(false, false); // bits 0 and 1 set, 5 clear
    uint8_t value = 0;
    EXPECT_EQ(GetFlag(78, value), 1u) << "nothing to compare";
    EXPECT_EQ(value, 0xEE) << "no value is written";
    const uint32_t mixed = GetFlag(79, value);
    EXPECT_EQ(mixed & kDisplayBits, kDisplayBits) << "shown without its display flag";
    EXPECT_EQ(value, 1);

    line->SetAllowHealByLongAddress(true, false);
    EXPECT_EQ(GetFlag(78, value) & 0xFFFF, 0x0C01u);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(GetFlag(79, value) & kDisplayBits, 0x10000000u);
    EXPECT_EQ(GetFlag(81, value) & kDisplayBits, 0x10000000u);

    EXPECT_EQ(SetFlag(78, false), 1u);
    EXPECT_EQ(Word() & 0x23u, 0u) << "78 sets all three heal bits";
    EXPECT_EQ(SetFlag(78, true), 1u);
    EXPECT_EQ(Word() & 0x23u, 0x23u);
    // Entry 80 writes bit 1 alone, taking 0x23 to 0x21. After this the three bits disagree again.
    EXPECT_EQ(SetFlag(80, false), 1u);
    EXPECT_EQ(Word() & 0x23u, 0x21u);
}

TEST_F(DaliSubnetSettingsTest, EntriesCarryTheirDisplayFlagsAndWriteTheirBits)
{
    struct Case {
        uint32_t id;
        uint32_t bit; // of the settings word that the switch writes
        uint32_t flagsWhenOff;
        uint32_t flagsWhenOn;
    };
    const Case cases[] = {
        {82, 1u << 2, 0x18000000, kDisplayBits}, {83, 1u << 3, 0x18000000, kDisplayBits},
        {84, 1u << 4, 0x18000000, kDisplayBits}, {85, 1u << 8, 0x18000000, kDisplayBits},
        {87, 1u << 9, 0x10000000, 0x10000000},  {88, 1u << 6, 0x1C000000, kDisplayBits},
        {90, 1u << 7, 0x1C000000, 0x1C000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        uint8_t value = 0;
        EXPECT_EQ(GetFlag(c.id, value) & kDisplayBits, c.flagsWhenOff);
        EXPECT_EQ(value, 0);
        // Read anew for each case because the switches set earlier stay on; the word gathers one
        // more bit with every round.
        const uint32_t before = Word();
        EXPECT_EQ(SetFlag(c.id, true), 1u);
        EXPECT_EQ(Word(), before | c.bit);
        EXPECT_EQ(GetFlag(c.id, value) & kDisplayBits, c.flagsWhenOn);
        EXPECT_EQ(value, 1);
    }

    uint32_t policy = 0;
    // 3 is the largest policy that bits 16-17 can hold. The refusal of 4 below has its own code,
    // 0x10000, where a bad system size gives 0x10001, and the stored policy stays 3.
    EXPECT_EQ(SetWord(77, 3), 1u);
    EXPECT_EQ(GetWord(77, policy) & kDisplayBits, 0x1C000000u);
    EXPECT_EQ(policy, 3u);
    EXPECT_EQ(SetWord(77, 4), 0x10000u) << "a policy that two bits cannot hold is refused";
    EXPECT_EQ(line->GetDiscoveryPolicy(), 3u);
}

TEST_F(DaliSubnetSettingsTest, ProbesAndWrongSizesAreAnswered)
{
    // A null value pointer asks whether the entry exists. Both calls answer 1 and the setter
    // changes nothing, whereas an id the line doesn't know, such as 91, answers 0.
    EXPECT_EQ(line->GetProperty(89, nullptr, nullptr, true), 1u);
    EXPECT_EQ(line->SetProperty(89, nullptr, nullptr), 1u);
    const size_t assertsBefore = standin::AssertsIn("DaliSubnet_w.cpp");
    PropertyDescriptor wrong;
    // The descriptor claims a four-byte value for a one-byte entry. Both directions answer 2 and
    // raise an assert, and the settings word keeps its defaults.
    wrong.word2 = 4;
    uint32_t value = 0;
    EXPECT_EQ(line->GetProperty(79, &value, &wrong, true), 2u) << "79 is one byte";
    EXPECT_EQ(line->SetProperty(79, &value, &wrong), 2u);
    EXPECT_EQ(Word(), kDefaultWord);
    EXPECT_EQ(standin::AssertsIn("DaliSubnet_w.cpp"), assertsBefore + 2);
}

TEST_F(DaliSubnetSettingsTest, CountsAndBusCurrentAccumulateOverTheSelectedLines)
{
    TestLine* second = AddLine(1);
    AddLoad(line, 0, 60.25);
    AddLoad(line, 1, 60.25);
    AddLoad(second, 0, 80.0);
    // The total is kept as a whole number in hundredths of a milliampere: two loads of 60.25 mA
    // make 120.5 mA, or 12050.
    EXPECT_EQ(line->GetTotalBusCurrent(), 12050u);

    double current = 999.0; // what the grid held before: the first line starts afresh
    EXPECT_EQ(line->GetProperty(76, &current, nullptr, true), 0x1F001E01u);
    EXPECT_DOUBLE_EQ(current, 120.5);
    // With false as the last argument the line adds to what is already in the cell: 120.5 plus its
    // own 80.0 gives 200.5. The call with true must therefore come first.
    second->GetProperty(76, &current, nullptr, false);
    EXPECT_DOUBLE_EQ(current, 200.5);

    // The 7 is a leftover that the first call has to overwrite. The result is 2 although the two
    // lines hold three loads, so this entry doesn't count loads.
    uint32_t count = 7;
    line->GetProperty(75, &count, nullptr, true);
    second->GetProperty(75, &count, nullptr, false);
    EXPECT_EQ(count, 2u);
}

TEST_F(DaliSubnetSettingsTest, ExpertEntriesNeedTheAccessLevel)
{
    auto* load = AddLoad(line, 4, 2.0);
    uint32_t value = 0;
    // One below the required 0x4000000. At this level both reading and writing answer 0, the same
    // answer as for an unknown id.
    GetApplicationState().SetUserMode(0x3FFFFFF);
    for (const uint32_t id : {114u, 122u, 123u})
        EXPECT_EQ(GetWord(id, value), 0u) << id;
    EXPECT_EQ(SetWord(123, 40000), 0u);

    GetApplicationState().SetUserMode(0x4000000);
    // A leftover value again: a call that added to it would give 6 instead of 1.
    uint32_t count = 5;
    EXPECT_NE(line->GetProperty(114, &count, nullptr, true), 0u);
    EXPECT_EQ(count, 1u);
    value = 9;
    EXPECT_NE(GetWord(122, value), 0u);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(SetWord(123, 40000), 1u);
    EXPECT_EQ(load->GetTemporaryAbsoluteMaxLevel(), 40000u) << "the line hands the limit to its loads";
}

TEST_F(DaliSubnetSettingsTest, OtherIdsAreTheSubnetBasesAnswer)
{
    char base[64] = {};
    char mine[64] = {};
    // The qualified call skips the line's override and gives the base's own answer to compare
    // with. Both buffers start zeroed, so they can be read as strings even if nothing is written.
    EXPECT_EQ(line->GetProperty(6, mine, nullptr, true), line->CXSubNet::GetProperty(6, base, nullptr, true));
    EXPECT_EQ(std::string(mine), std::string(base));
    EXPECT_EQ(line->GetProperty(91, nullptr, nullptr, true), 0u) << "not an entry of the line";
}

// ---- Texts ----------------------------------------------------------------------------------------------

TEST_F(DaliSubnetSettingsTest, TooltipCountsTheMissingLoadsAndControlDevices)
{
    // Expected texts are built from the same language table the line uses, so the test doesn't
    // depend on the language loaded.
    const std::string loads = GetLang().GetText(658);
    const std::string controls = GetLang().GetText(604);
    std::string text;
    ASSERT_TRUE(line->GetToolTipTextOfKind(0, text));
    EXPECT_EQ(text, "");

    // With one missing control device and no missing load, the tooltip holds a single part: a
    // count of zero is left out along with its separator.
    AddControl(dalitest::kSensorKind, 10)->SetNodeStatus(CDaliSubnet::kStatusMissing, 0);
    ASSERT_TRUE(line->GetToolTipTextOfKind(0, text));
    EXPECT_EQ(text, controls + " = 1");

    AddLoad(line, 0, 2.0)->SetNodeStatus(CDaliSubnet::kStatusMissing, 0);
    AddLoad(line, 1, 2.0)->SetNodeStatus(CDaliSubnet::kStatusMissing, 0);
    AddLoad(line, 2, 2.0); // present
    text.clear();
    // Passing false gives the tooltip of kind 0 and true that of kind 1. The text is cleared
    // before each call so that nothing from the last one remains in it.
    ASSERT_TRUE(line->GetToolTipText(false, text));
    EXPECT_EQ(text, loads + " = 2, " + controls + " = 1");

    line->GetChild(10)->ClearNodeStatus(CDaliSubnet::kStatusMissing, 0);
    text.clear();
    ASSERT_TRUE(line->GetToolTipTextOfKind(0, text));
    EXPECT_EQ(text, loads + " = 2");
}

// The line's word carries its devices' bits 1, 3 and 25 as they stand at each
// reading, and none of their other bits.
TEST_F(DaliSubnetSettingsTest, StatusCarriesTheDevicesFaultBitsAsTheyStandNow)
{
    // The qualified call reads the line's own status without its devices. Comparing against it
    // keeps the test independent of which bits a fresh line carries.
    const uint32_t own = line->CXSubNet::GetNodeStatus();
    CXNode* first = AddLoad(line, 0, 2.0);
    CXNode* second = AddLoad(line, 5, 2.0);
    CXNode* control = AddControl(dalitest::kSensorKind, 10);
    EXPECT_EQ(line->GetNodeStatus(), own);
    // Each device gets one bit that the line passes on (0x2 here, 0x02000000 on the second) and
    // one that it must drop (0x1 and 0x10).
    first->SetNodeStatus(0x2 | 0x1, 0);
    second->SetNodeStatus(0x02000000 | 0x10, 0);
    EXPECT_EQ(line->GetNodeStatus(), own | 0x02000002u);
    second->ClearNodeStatus(0x02000000, 0);
    control->SetNodeStatus(0x8, 0);
    // 0xA is 0x2 from the first load joined with 0x8 from the control device. Bit 25 is gone
    // because the second load cleared it: the line recomputes the bits and doesn't latch them.
    EXPECT_EQ(line->GetNodeStatus(), own | 0xAu);
    first->ClearNodeStatus(0x2, 0);
    control->ClearNodeStatus(0x8, 0);
    EXPECT_EQ(line->GetNodeStatus(), own);
}

TEST_F(DaliSubnetSettingsTest, TooltipOfKindOneTellsTheInterfaceFault)
{
    std::string text;
    EXPECT_TRUE(line->GetToolTipTextOfKind(1, text));
    EXPECT_EQ(text, "");
    line->SetNodeStatus(0x8, 0);
    std::string detail;
    GetLang().GetTextDetail(detail, 319);
    EXPECT_TRUE(line->GetToolTipText(true, text));
    EXPECT_EQ(text, detail);
    // The backslash check runs when the language table has a text 319. With an empty table the
    // comparison above is all that can be tested.
    if (!GetLang().GetText(319).empty()) {
        EXPECT_EQ(text.find('\\'), std::string::npos) << "only the detail part";
    }
    EXPECT_FALSE(line->GetToolTipTextOfKind(2, text));
}

TEST_F(DaliSubnetSettingsTest, ListLabelFollowsTheOperationProgress)
{
    const CLang& lang = GetLang();
    struct Case {
        uint32_t progress;
        uint8_t address;
        std::string label;
    };
    // Addresses count from 0 and labels from 1, so address 5 shows as "6: ". Address 64 lies past
    // the last one, 63, and gets a text without a number. Progress 0 ignores the address, and the
    // last case checks that the label returns to the idle text.
    const Case cases[] = {
        {0, 5, lang.GetText(671)},
        {1, 5, "6: " + lang.GetText(667) + "..."},
        {1, 64, lang.GetText(669) + "..."},
        {2, 9, "10: " + lang.GetText(661) + "..."},
        {3, 0, "1: " + lang.GetText(665) + "..."},
        {0, 0, lang.GetText(671)},
    };
    for (const Case& c : cases) {
        line->SetOperationProgress(c.progress, c.address);
        std::string label = "old";
        line->GetListLabels(label);
        EXPECT_EQ(label, c.label) << c.progress << " @ " << unsigned{c.address};
    }
}

TEST_F(DaliSubnetSettingsTest, SearchMatchesTextsNamingDali)
{
    struct Case {
        const char* text;
        bool match;
    };
    // The match is a case-sensitive search for the name anywhere in the text: "my DALI line"
    // matches, "dali" and "DAL" don't.
    for (const Case c : {Case{"", false}, Case{"DALI", true}, Case{"my DALI line", true}, Case{"dali", false},
                         Case{"DAL", false}})
        EXPECT_EQ(line->MatchesSearchText(c.text), c.match) << c.text;
}

// ---- Diagnostics, input units, history and conversion -------------------------------------------------

TEST_F(DaliSubnetSettingsTest, DiagnosticsReportTheLineOnceWithEveryCheckItFails)
{
    // Returns the failed checks of each record that belongs to the line, skipping records of other
    // nodes. The vector's length shows how many records the line got, so a duplicate would be
    // noticed as well as a missing one.
    auto recordsOf = [&](uint32_t flags) {
        std::vector<DiagnosticsRecord> list;
        std::vector<uint32_t> counters;
        line->GetDiagnosticsData(list, flags, counters);
        std::vector<uint32_t> checks;
        for (const DiagnosticsRecord& record : list) {
            if (record.node == line)
                checks.push_back(record.failedChecks);
        }
        return checks;
    };
    // Exactly 250 mA still passes. The load of 1 mA added further down brings the total to 251 mA
    // (25100) and makes the check fail.
    AddLoad(line, 0, 250.0);
    EXPECT_EQ(recordsOf(3), std::vector<uint32_t>{}) << "250 mA is within the limit";
    line->SetNodeStatus(CDaliSubnet::kStatusNoFreeAddresses, 0);
    EXPECT_TRUE(line->HasNoFreeAddresses());
    EXPECT_EQ(recordsOf(1), std::vector<uint32_t>{1});
    EXPECT_EQ(recordsOf(2), std::vector<uint32_t>{});

    AddLoad(line, 1, 1.0);
    EXPECT_EQ(line->GetTotalBusCurrent(), 25100u);
    EXPECT_EQ(recordsOf(2), std::vector<uint32_t>{2});
    // Flag 1 asks for the check of free addresses and flag 2 for the bus current. With both
    // requested and both failing, one record carries 1 | 2 = 3; with no flag there is no record
    // even though both faults persist.
    EXPECT_EQ(recordsOf(3), std::vector<uint32_t>{3});
    EXPECT_EQ(recordsOf(0), std::vector<uint32_t>{});
}

TEST_F(DaliSubnetSettingsTest, InputUnitsHandOutTheirKeys)
{
    dalitest::TestDaliDE* unit = AddControl(dalitest::kInputUnitKind, 3, 2);
    AddControl(dalitest::kSensorKind, 4, 2); // not an input unit
    AddLoad(line, 0, 2.0);
    // Checked before the comparison, because the expected list is built from these key nodes and a
    // null entry in it would make the result meaningless.
    ASSERT_NE(unit->GetKeyNode(1), nullptr);

    std::vector<CXNode*> inputs;
    line->CollectInputUnitData(inputs);
    // The line hands out the key nodes in key order, not the unit that owns them. The sensor has
    // two keys too, but its kind keeps them out.
    EXPECT_EQ(inputs, (std::vector<CXNode*>{unit->GetKeyNode(0), unit->GetKeyNode(1)}));
}

TEST_F(DaliSubnetSettingsTest, LogRecordsOfTheLinesKindSetTheHistoryModeAndOthersGoToTheChildren)
{
    auto* load = AddLoad<RoutedLoad>(line, 2, 2.0);
    // For a record of the line's own kind the second value is taken as the logging mode of its
    // history log, and the record stops there: the load below has seen nothing.
    line->RouteLogRecordOfKind(CDaliSubnet::kSubFamily, CLogDE::kLogOff);
    auto* log = dynamic_cast<CLogDE*>(line->GetHistoryLog());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetLoggingMode(), CLogDE::kLogOff);
    line->RouteLogRecordOfKind(CDaliSubnet::kSubFamily, CLogDE::kLogMemory);
    EXPECT_EQ(log->GetLoggingMode(), CLogDE::kLogMemory);
    EXPECT_TRUE(load->routed.empty());

    // Kind 5 is not the line's, so the record goes down to the load with both values unchanged,
    // and the log keeps the mode it was given last.
    line->RouteLogRecordOfKind(5, 3);
    EXPECT_EQ(load->routed, (std::vector<std::pair<uint32_t, uint32_t>>{{5, 3}}));
    EXPECT_EQ(log->GetLoggingMode(), CLogDE::kLogMemory);
}

TEST_F(DaliSubnetSettingsTest, ConversionTakesTheLegacyVersionWord)
{
    // Five bytes, of which the first four are taken most significant first as 0x01020304. The
    // fifth is ignored.
    const LegacyLine full({0x01, 0x02, 0x03, 0x04, 0x05});
    line->ConvertFromV4(&full);
    EXPECT_EQ(line->GetNodeData()->GetFieldU32(CDaliSubnet::kVersionField, 0), 0x01020304u);

    // Two bytes can't fill the four-byte word. The conversion leaves the version from the first
    // call in place instead of storing a partial one.
    const LegacyLine shortField({0x09, 0x09});
    line->ConvertFromV4(&shortField);
    EXPECT_EQ(line->GetNodeData()->GetFieldU32(CDaliSubnet::kVersionField, 0), 0x01020304u) << "too short to take";
}

TEST_F(DaliSubnetSettingsTest, HighAccessLevelStartsAt0x8000000)
{
    // The value just below the threshold already has every lower bit set, including 0x4000000 that
    // opens the expert entries, and still doesn't count as high access.
    GetApplicationState().SetUserMode(0x7FFFFFF);
    EXPECT_FALSE(line->IsHighAccessLevel());
    GetApplicationState().SetUserMode(0x8000000);
    EXPECT_TRUE(line->IsHighAccessLevel());
}

} // namespace
