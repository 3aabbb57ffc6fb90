// The RVox bus and its module channels: defaults, channel counts, the channel
// settings behind the properties, the fade emulation and the bus image, the
// readings, the router's reports and the text-protocol answers.
#include "subnets/RVoxSubnet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/RVoxDE.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/DiagnosticsRecord.h"
#include "model/NodeData.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyList.h"
#include "model/PropsItemState.h"
#include "model/PropertyResultCodes.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/records/BrenikNetMsg.h"
#include "model/records/RVoxProductInfo.h"
#include "products/NodeFactory.h"
#include "subnets/SubnetNodeClasses.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/StandInNodes.h"

namespace {

// The two kinds differ only in what the tests build from them: MakeBus asks the factory for kind
// 5, while kind 4 is given to a parent branch, and it is the parent's kind that makes a bus count
// 64 channels instead of 252.
constexpr uint32_t kSubnetKind = 5;
constexpr uint32_t kSmallRouterKind = 4;

// Unit type codes of the catalogue the tests give the factory.
constexpr uint8_t kCodeAnyUnit = 255;
// The codes are the values a unit reports in status byte 29. They are decimal here and hexadecimal
// in the output-mode test: 251 is 0xFB, 253 is 0xFD and 255 is 0xFF.
constexpr uint8_t kCodeOutputUnit = 251;
constexpr uint8_t kCodeRelay = 254;
constexpr uint8_t kCodeSineWave = 248;
constexpr uint8_t kCodeScr = 250;
constexpr uint8_t kCodeFeedback = 253;

// One product of the catalogue. The columns temp, current and voltage choose how a raw status byte
// is turned into a reading, not a value: 0 means the unit has no such reading, and other numbers
// select different formulas. The flag period does the same for the third reading.
struct UnitRow {
    uint32_t kind;
    const char* name;
    uint8_t code;
    bool period;
    int32_t temp;
    int32_t current;
    int32_t voltage;
    double rated;
};

// The tests rely on these pairings of kind and code. A report is matched to a row by its code, so
// changing a code here changes which kind an empty channel turns into. Code 0x77 has to stay out
// of the table, because one test needs a unit that cannot be looked up.
constexpr UnitRow kUnits[] = {
    {64, "No Device", 0, false, 0, 0, 0, 0},
    {65, "Dimmer", kCodeAnyUnit, true, 1, 1, 1, 0},
    {66, "Model A", 245, false, 0, 0, 0, 0},
    {68, "Model C", 242, false, 0, 0, 0, 0},
    {69, "Output Unit", kCodeOutputUnit, false, 0, 0, 0, 0},
    {70, "Relay Unit", kCodeRelay, false, 0, 0, 0, 0},
    {71, "Sine Wave Dimmer", kCodeSineWave, true, 2, 2, 2, 0},
    {75, "SCR Dimmer", kCodeScr, true, 1, 3, 1, 2.5},
    {76, "Current Monitor Unit", kCodeFeedback, false, 0, 2, 0, 0},
};

// Gives each test a fresh tree with one bus under the tree's router. The tree owns the nodes, and
// the tests hold plain pointers to them that are valid until TearDown.
class RVoxSubnetTest : public ::testing::Test {
protected:
    // The order matters: the factory can only make a node whose product it knows, so the products
    // and node classes are registered before MakeBus runs, and the tree has to exist before the
    // bus can be added to it.
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        CNodeFactory& factory = GetNodeFactory();
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kSubnetKind), 161, NF_RVoxSubnet, "RVox bus",
                                                          0.0, 1, 0, 9));
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kSmallRouterKind), 161, NF_Domain,
                                                          "Small router", 0.0, 1, 0, 9));
        // The row supplies the kind, name, code, reading kinds and rated value; the remaining
        // arguments are the same for each unit.
        for (const UnitRow& row : kUnits)
            factory.AddProduct(std::make_unique<CRVoxProductInfo>(CProductId(row.kind), SF_RVox_AnyUnit, row.name,
                                                                  2.0, 1, 0, 8, row.code, row.period, row.temp,
                                                                  row.current, row.voltage, row.rated));
        RegisterSubnetNodeClasses(factory);
        tree = std::make_unique<standin::StandInTree>();
        bus = tree->Add(tree->router, MakeBus());
    }
    // The nodes are destroyed here, while the clock is still alive, since the fixture's members go
    // only after TearDown has run.
    void TearDown() override { tree.reset(); }

    // Returns an owned bus that has no parent yet, or an empty pointer if the factory made nothing
    // or made a node of another class. In the second case the node is deleted here, because
    // nothing else owns it.
    static std::unique_ptr<CRVoxSubnet> MakeBus()
    {
        CXNode* node = GetNodeFactory().CreateNodeBySubFamily(kSubnetKind, 1, false);
        auto* made = dynamic_cast<CRVoxSubnet*>(node);
        if (made == nullptr)
            delete node;
        return std::unique_ptr<CRVoxSubnet>(made);
    }

    // Creates a channel of the given kind under the bus and returns a pointer the tree owns, or
    // null if the kind does not give an RVox channel. Tests check for null before using it. The id
    // is also the channel's number in the bus image: the fade tests add id 4 and read image entry
    // 4.
    CRVoxDE* AddChannel(uint32_t kind, uint32_t id)
    {
        CXNode* node = GetNodeFactory().CreateNodeBySubFamily(kind, id, false);
        auto* channel = dynamic_cast<CRVoxDE*>(node);
        if (channel == nullptr) {
            delete node;
            return nullptr;
        }
        CRVoxDE* added = tree->Add(bus, std::unique_ptr<CRVoxDE>(channel));
        // The defaults are set only once the channel hangs under the bus, so a test starts from
        // default settings and not from a blank record.
        added->SetDefaults(0);
        return added;
    }

    // The router's status report of a channel (field 10).
    static void Report(CRVoxDE& channel, const std::vector<std::pair<unsigned, uint8_t>>& bytes)
    {
        // The present record is copied first and the listed bytes are laid over it, so successive
        // reports add up: a byte that is not listed keeps its earlier value. Indexes must stay
        // below 48, the size of the record.
        uint8_t record[48] = {};
        std::memcpy(record, channel.GetNodeData()->GetFieldData(CDevice::kStatusField), sizeof(record));
        for (const auto& [index, value] : bytes)
            record[index] = value;
        SetFieldResult result;
        // Going through SetField, instead of writing the bytes into the node data, runs the
        // channel's own handling of a report, such as adopting the kind of the reported unit.
        channel.SetField(result, CDevice::kStatusField, record, false);
    }

    // Reads a property that is four bytes wide. The result is 0 if the property writes nothing, so
    // tests that care about that difference also look at the answer, which carries the result code
    // and flags such as read-only.
    static uint32_t GetWord(CXNode& node, uint32_t id, uint32_t* answer = nullptr)
    {
        uint32_t word = 0;
        const uint32_t result = node.GetProperty(id, &word, GetPropertyDefinition(id), true);
        if (answer != nullptr)
            *answer = result;
        return word;
    }
    // The one-byte counterpart of GetWord. A property has to be read with the helper of its own
    // width, as the size of the buffer is not passed along.
    static uint8_t GetByte(CXNode& node, uint32_t id, uint32_t* answer = nullptr)
    {
        uint8_t byte = 0;
        const uint32_t result = node.GetProperty(id, &byte, GetPropertyDefinition(id), true);
        if (answer != nullptr)
            *answer = result;
        return byte;
    }
    // Hands over a buffer of the width the property is defined with. The value is cut to its low
    // byte for one-byte properties, so 0xF2 arrives whole but 0x1F2 would arrive as 0xF2.
    static uint32_t Set(CXNode& node, uint32_t id, uint32_t value)
    {
        if (PropertyWidthOf(id) == 1) {
            const auto byte = static_cast<uint8_t>(value);
            return node.SetProperty(id, &byte, GetPropertyDefinition(id));
        }
        return node.SetProperty(id, &value, GetPropertyDefinition(id));
    }
    // Does the two steps of a level change: the target the program wants is stored first, then the
    // level is carried out with its fade, given in hundredths of a second. A channel that is not
    // live keeps the first although the second is not sent.
    void Apply(CRVoxDE& channel, uint16_t level, uint32_t fade)
    {
        channel.SetTargetLevel(level);
        channel.NativeDirectLevel(level, ColourValue(), fade, 0, 0xFFFF);
    }
    // Fades count in hundredths and the clock in thousandths of a second, hence the factor 10:
    // Wait(250) advances 2500. The value is widened before the multiplication so that a long wait
    // cannot overflow 32 bits.
    void Wait(uint32_t hundredths) { clock.Advance(uint64_t{hundredths} * 10); }

    // Declared before the tree, so it is constructed first and destroyed last. Time in the fade
    // tests moves only when Wait is called.
    ManualClock clock;
    std::unique_ptr<standin::StandInTree> tree;
    // Not owned: it points into the tree and dangles once TearDown has reset it.
    CRVoxSubnet* bus = nullptr;
};

// ---- The bus ------------------------------------------------------------------------------

TEST_F(RVoxSubnetTest, BusIsBuiltWithItsKindNameAndChannelCount)
{
    ASSERT_NE(bus, nullptr);
    // Field 0 holds the name of the node's type, which is not the product name \"RVox bus\" that
    // the search further down matches.
    EXPECT_STREQ(reinterpret_cast<const char*>(bus->GetNodeData()->GetFieldData(0)), "RVoxSubnet");
    EXPECT_EQ(bus->GetNodeData()->GetFieldLength(2), 0);
    EXPECT_EQ(bus->GetMaxChildren(), 252u);
    EXPECT_TRUE(bus->IsRVoxNode());
    EXPECT_TRUE(bus->SupportsHistory());
    uint32_t answer = 0;
    EXPECT_EQ(GetWord(*bus, 92, &answer), 252u);
    EXPECT_NE(answer & kPropReadOnly, 0u);
    // Property 93 is read straight from byte 1 of the settings field, so a 7 written there has to
    // come back as 7.
    bus->GetNodeData()->SetFieldByte(CRVoxSubnet::kSettingsField, 1, 7, false);
    EXPECT_EQ(GetWord(*bus, 93, &answer), 7u);
    EXPECT_NE(answer & 0x10000000, 0u);
    // The search ignores case, and an empty search text matches nothing instead of everything.
    EXPECT_TRUE(bus->MatchesSearchText("RVOX BUS"));
    EXPECT_FALSE(bus->MatchesSearchText("DALI"));
    EXPECT_FALSE(bus->MatchesSearchText(""));
}

TEST_F(RVoxSubnetTest, BusUnderASmallRouterCarriesSixtyFourChannels)
{
    // This branch stands in for a small router. The second bus is made exactly like the first, so
    // the different channel count can only come from the parent.
    auto* small = tree->Add(tree->root, std::make_unique<standin::Branch>(9, kSmallRouterKind));
    CRVoxSubnet* other = tree->Add(small, MakeBus());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetParent(), small);
    EXPECT_EQ(other->GetMaxChildren(), 64u);
    // The first bus keeps its 252, which shows that the limit belongs to each bus and is not
    // shared between them.
    EXPECT_EQ(bus->GetMaxChildren(), 252u);
}

// The two errors are counted separately: channels 1 and 2 both have communication errors and
// channel 2 also has severe ones, giving 2 and 1. The channel of kind 64 has no device, so its
// error flag is left out of the count.
TEST_F(RVoxSubnetTest, ToolTipCountsChannelsWithErrors)
{
    CRVoxDE* a = AddChannel(69, 1);
    CRVoxDE* b = AddChannel(69, 2);
    CRVoxDE* none = AddChannel(64, 3);
    ASSERT_TRUE(a && b && none);
    a->SetRawStatusFlags(CRVoxDE::kFlagCommsErrors);
    b->SetRawStatusFlags(CRVoxDE::kFlagCommsErrors | CRVoxDE::kFlagSevereErrors);
    none->SetRawStatusFlags(CRVoxDE::kFlagCommsErrors);
    std::string text;
    ASSERT_TRUE(bus->GetToolTipText(false, text));
    EXPECT_EQ(text, "2 channels with communication errors, and ...\r\n1 channels with severe errors");

    std::vector<DiagnosticsRecord> records;
    std::vector<uint32_t> counters;
    bus->GetDiagnosticsData(records, 0x80, counters);
    // This has to stop the test on failure, since calling back() on an empty vector is undefined.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().node, bus);
    EXPECT_EQ(records.back().failedChecks, 0x80u);
}

// ---- Channel defaults and settings --------------------------------------------------------

TEST_F(RVoxSubnetTest, NewChannelsGetTheirKindsDefaults)
{
    struct Row {
        uint32_t kind;
        uint8_t byte0;
    };
    // Byte 0 is made of several settings: 0xD3 is 0xC0 for property 177, 0x10 for property 167 and
    // 3 in the low bits for the mode. The kinds 66 and 68 differ from the others only in the mode,
    // which is 1.
    for (const Row& row : {Row{66, 0xD1}, Row{68, 0xD1}, Row{69, 0xD3}, Row{70, 0xD3}, Row{76, 0xD3}}) {
        SCOPED_TRACE(row.kind);
        CRVoxDE* channel = AddChannel(row.kind, row.kind);
        ASSERT_NE(channel, nullptr);
        const uint8_t* settings = channel->GetNodeData()->GetFieldData(CRVoxDE::kSettingsField);
        EXPECT_EQ(settings[0], row.byte0);
        EXPECT_EQ(settings[1], 0);
        EXPECT_EQ(settings[2], 100);
        EXPECT_EQ(settings[3], 0);
        EXPECT_EQ(settings[6], 0x00);
        EXPECT_EQ(settings[7], 0x85);
        // A proportion of 25600 is 100 percent, so a new channel passes its level on unscaled.
        // Levels use another scale, with 51200 as full, which makes the minimum of 1024 exactly 2
        // percent.
        EXPECT_EQ(channel->GetProportion(), 25600);
        EXPECT_EQ(channel->ReadMinLevel(), 1024);
        // 51201 is one above the full level of 51200, so the power-on default lies outside the
        // range of ordinary levels, while the system-fail default is plain full.
        EXPECT_EQ(channel->ReadPowerOnLevel(), 51201);
        EXPECT_EQ(channel->ReadSystemFailLevel(), 51200);
        EXPECT_EQ(channel->GetParameterByte(), 100u);
        EXPECT_TRUE(channel->IsNameEmpty());
    }
}

// Checks that each property changes only its own bits. The rows run in order on one channel, and
// the expected bytes include what earlier rows left, so reordering them breaks the numbers.
TEST_F(RVoxSubnetTest, SettingsPropertiesReachTheirBitsAndReadBack)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    // Byte 0 starts as 0xD3. Clearing it makes the stored values below show just the bits the rows
    // have written.
    channel->GetNodeData()->SetFieldByte(CRVoxDE::kSettingsField, 0, 0x00, false);
    struct Row {
        uint32_t id;
        uint32_t written;
        unsigned byte;
        uint8_t stored; // the settings byte afterwards
        uint32_t read;  // the property afterwards
    };
    // Property 181 is kept in five bits as half the value minus one, and reads back as twice the
    // stored number plus two: 10 is stored as 4 and reads 10, 65 is stored as 31 and reads 64, and
    // 1 ends at 0 and reads 2. Property 182 then adds 0x20 and property 180 adds 0x80, which turns
    // 0x04 into 0x24 and 0xA4. In byte 2, property 178 sets the top bit over the 27 already there:
    // 0x80 + 0x1B = 0x9B.
    const Row rows[] = {
        {167, 1, 0, 0x10, 1},    {167, 0, 0, 0x00, 0},    {173, 7, 0, 0x07, 7},  {177, 3, 0, 0xC7, 3},
        {180, 0, 1, 0x00, 0},    {181, 1, 1, 0x00, 2},    {181, 65, 1, 0x1F, 64}, {181, 10, 1, 0x04, 10},
        {182, 1, 1, 0x24, 1},    {180, 1, 1, 0xA4, 1},    {178, 0, 2, 100, 0},    {179, 27, 2, 27, 27},
        {178, 1, 2, 0x9B, 1},    {184, 1, 3, 15, 1},      {184, 0, 3, 0, 0},      {185, 0xF2, 8, 0xF2, 0xF2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "property " << row.id << " := " << row.written);
        EXPECT_EQ(Set(*channel, row.id, row.written), kPropSupported);
        EXPECT_EQ(channel->GetSettingsByte(row.byte), row.stored);
        // The width decides the helper, because the rows mix one-byte and four-byte properties.
        const uint32_t read = PropertyWidthOf(row.id) == 1 ? GetByte(*channel, row.id) : GetWord(*channel, row.id);
        EXPECT_EQ(read, row.read);
    }
}

TEST_F(RVoxSubnetTest, SettingsTakenFromTheUnitAreReadOnly)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    uint32_t answer = 0;
    GetWord(*channel, 181, &answer);
    EXPECT_EQ(answer & kPropReadOnly, 0u);
    // Property 180 hands the setting over to the unit. Property 181 is writable before this and
    // read-only after it, although its own bits have not changed.
    Set(*channel, 180, 1);
    GetWord(*channel, 181, &answer);
    EXPECT_NE(answer & kPropReadOnly, 0u);
    // A channel value from the unit reads as none.
    Set(*channel, 178, 1);
    // The channel value is hidden, not erased: the test above shows that the low bits of the byte
    // survive when property 178 is set.
    EXPECT_EQ(GetWord(*channel, 179, &answer), 0xFFFFFFFFu);
    EXPECT_NE(answer & kPropReadOnly, 0u);
    // The unit decides the mode (0xD3 has bit 4): the mode is read-only and flagged while live.
    GetWord(*channel, 168, &answer);
    EXPECT_NE(answer & kPropReadOnly, 0u);
    EXPECT_NE(answer & 0x8, 0u);
    // A relay unit has one mode only.
    CRVoxDE* relay = AddChannel(70, 5);
    ASSERT_NE(relay, nullptr);
    Set(*relay, 168, 3);
    // The low four bits hold the mode. The rest of the byte is masked off, since other properties
    // keep their bits there.
    EXPECT_EQ(relay->GetSettingsByte(0) & 0x0F, 0x03);
}

TEST_F(RVoxSubnetTest, PropertiesAreBuiltWithoutAnAssertion)
{
    CRVoxDE* scr = AddChannel(75, 4);   // with readings
    CRVoxDE* relay = AddChannel(70, 5); // without
    ASSERT_TRUE(scr && relay);
    // The SCR unit reports its own code first, so the property list is built for a channel whose
    // reported unit agrees with its kind.
    Report(*scr, {{29, kCodeScr}});
    for (CRVoxDE* channel : {scr, relay}) {
        CPropertyList list;
        channel->BuildProperties(list);
        ShowHideVector states;
        // Fills the show and hide states of the properties; an empty result would mean that the
        // channel had handled nothing.
        channel->NotifyProperty(0, 0, false, states);
        EXPECT_FALSE(states.empty());
    }
    // A failed assertion does not stop the program but leaves a line in the captured log, so the
    // log has to be searched for it.
    EXPECT_TRUE(LinesContaining("Assert in file RVox").empty());
    EXPECT_TRUE(LinesContaining("Assert in file StaticNodeData").empty());
}

// Property 183 is worked out from byte 1 and not stored. Without bit 0x20 it is twice the low five
// bits plus one: 4 gives 9 and 31 gives 63, each one below what property 181 reads. With bit 0x20
// the other scale applies, and the same 4 and 31 give 6 and 50.
TEST_F(RVoxSubnetTest, DerivedMinimumFollowsTheScale)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    struct Row {
        uint8_t byte1;
        uint32_t derived;
    };
    for (const Row& row : {Row{0x00, 1}, Row{0x04, 9}, Row{0x1F, 63}, Row{0x20, 0}, Row{0x24, 6}, Row{0x3F, 50}}) {
        channel->GetNodeData()->SetFieldByte(CRVoxDE::kSettingsField, 1, row.byte1, false);
        EXPECT_EQ(GetWord(*channel, 183), row.derived) << static_cast<int>(row.byte1);
    }
}

TEST_F(RVoxSubnetTest, ValueOfTheWrongSizeIsRefused)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    // The descriptor belongs to property 181 but is passed along with id 167, so the width it
    // states does not fit the property being set. The call must refuse before it touches the
    // settings, which is why byte 0 still has its default of 0xD3.
    const PropertyDescriptor* wordSized = GetPropertyDefinition(181);
    const uint8_t byte = 1;
    EXPECT_EQ(channel->SetProperty(167, &byte, wordSized), kPropSizeMismatch);
    EXPECT_EQ(channel->GetSettingsByte(0), 0xD3);
    EXPECT_FALSE(LinesContaining("Assert in file").empty());
}

TEST_F(RVoxSubnetTest, ConfiguredTypeOnAChannelNotLiveIsAlsoTheReportedOne)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    // A flag is raised beforehand so that the later check for 0 proves that setting the type
    // cleared it.
    channel->SetRawStatusFlags(CRVoxDE::kFlagState08);
    channel->SetFlag(CXNode::Live, false);
    // A channel that is not live has no unit to contradict the setting, so the configured type is
    // taken as the reported one as well.
    Set(*channel, 185, kCodeOutputUnit);
    EXPECT_EQ(channel->GetReportedUnitType(), kCodeOutputUnit);
    EXPECT_EQ(channel->GetRawStatusFlags(), 0);
    channel->SetFlag(CXNode::Live, true);
    // On a live channel only the configured type changes. The reported one is still the output
    // unit from above, so 254 now stands against 251 and the mismatch flag goes up.
    Set(*channel, 185, kCodeRelay);
    EXPECT_EQ(channel->GetRawStatusFlags() & CRVoxDE::kFlagTypeMismatch, CRVoxDE::kFlagTypeMismatch);
    EXPECT_TRUE(channel->HasSpecialChannel());
}

TEST_F(RVoxSubnetTest, OutputModePropertyFitsTheConfiguredUnitType)
{
    struct Row {
        uint8_t type;
        uint32_t id;
    };
    // The mapping is not one to one: 0xE5 and 0xEF share property 170, and 0xEA and 0xF7 share
    // 173. A type without an output mode, such as 0x10, gives 0, which callers have to treat as no
    // property.
    for (const Row& row : {Row{0xE5, 170}, Row{0xEF, 170}, Row{0xE8, 176}, Row{0xEA, 173}, Row{0xF7, 173},
                           Row{0xF2, 175}, Row{0xF5, 174}, Row{0xFF, 168}, Row{0xFB, 172}, Row{0xFC, 171},
                           Row{0xFD, 169}, Row{0x10, 0}})
        EXPECT_EQ(CRVoxDE::OutputModePropertyFor(row.type), row.id) << static_cast<int>(row.type);
}

// ---- Levels, fades and the bus image ------------------------------------------------------

TEST_F(RVoxSubnetTest, FadeIsWrittenToTheBusImageInWholeSeconds)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    struct Row {
        uint32_t fade;
        uint8_t seconds;
    };
    // The level switches between full and zero from row to row, so that each step really moves the
    // output.
    uint16_t level = 51200;
    for (const Row& row : {Row{24001, 240}, Row{150, 1}, Row{0, 0}, Row{24000, 240}}) {
        SCOPED_TRACE(row.fade);
        // Forgets the changes of the row before; otherwise the two checks below would pass even if
        // this level never reached the image.
        bus->ClearImageChanges();
        Apply(*channel, level, row.fade);
        EXPECT_TRUE(bus->IsImageChanged());
        EXPECT_TRUE(bus->IsImageChannelChanged(4));
        // The fraction of a second is dropped: 150 hundredths become 1 second, and 24001 become
        // 240.
        EXPECT_EQ(bus->GetImageFade(4), row.seconds);
        // The fade runs out before the next level.
        Wait(row.fade + 1);
        EXPECT_EQ(channel->GetCurrentPercent(), level == 51200 ? 100u : 0u);
        level = level == 51200 ? 0 : 51200;
    }
}

TEST_F(RVoxSubnetTest, ShortFadeHoldsTheTargetAndMovesLinearly)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    Apply(*channel, 0, 0);
    // Settles the channel at 0, so the fade that follows has a known starting point.
    channel->RefreshOutput();
    Apply(*channel, 51200, 1000);
    // The fade percent and the bus image jump to the target at once, because the unit does the
    // fading itself. Only the current percent, which emulates the unit, moves with the clock.
    EXPECT_EQ(channel->GetFadePercent(), 100u);
    EXPECT_EQ(bus->GetImageOutput(4), 100);
    EXPECT_EQ(channel->GetCurrentLevel(), 51200);
    EXPECT_EQ(channel->GetCurrentPercent(), 0u);
    Wait(250);
    // After 250 of 1000 hundredths a quarter of the way from 0 to 100 is done.
    EXPECT_EQ(channel->GetCurrentPercent(), 25u);
    Wait(250);
    EXPECT_EQ(channel->GetCurrentPercent(), 50u);
    // The waits add up to 1001, one hundredth past the end, so the fade is certainly over.
    Wait(501);
    EXPECT_EQ(channel->GetCurrentPercent(), 100u);
    EXPECT_FALSE(channel->IsFading());

    // Downwards, stopped half way: the channel keeps the percent it had reached.
    Apply(*channel, 0, 200);
    Wait(100);
    // Refreshing in mid-fade freezes it: 100 of 200 hundredths down from 100 leaves 50, which
    // becomes the new held percent. The result tells whether something changed, so the second call
    // below returns false.
    EXPECT_TRUE(channel->RefreshOutput());
    EXPECT_EQ(channel->GetFadePercent(), 50u);
    EXPECT_FALSE(channel->IsFading());
    EXPECT_FALSE(channel->RefreshOutput());
}

TEST_F(RVoxSubnetTest, LongFadeReachesItsTargetAtItsEnd)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    Apply(*channel, 0, 0);
    channel->RefreshOutput();
    // 30000 hundredths are 300 seconds, more than the 240 seconds that are emulated, so the bus
    // first gets only a part of the way.
    Apply(*channel, 51200, 30000);
    // 240 of the 300 seconds are emulated: 80 of the 100 steps.
    EXPECT_EQ(channel->GetFadePercent(), 80u);
    EXPECT_EQ(bus->GetImageOutput(4), 80);
    EXPECT_EQ(channel->GetCurrentPercent(), 0u);
    Wait(12000);
    // 120 of the 240 emulated seconds have passed, so half of the 80 steps are done.
    EXPECT_EQ(channel->GetCurrentPercent(), 40u);
    Wait(12000);
    EXPECT_EQ(channel->GetCurrentPercent(), 80u);
    // Between the emulated stretch and the end time the percent holds.
    Wait(3000);
    EXPECT_EQ(channel->GetCurrentPercent(), 80u);
    // Brings the total to 30001 hundredths, just past the end of the fade, where the percent goes
    // from 80 straight to the target.
    Wait(3001);
    EXPECT_EQ(channel->GetCurrentPercent(), 100u);
    EXPECT_FALSE(channel->IsFading());
}

TEST_F(RVoxSubnetTest, LevelForAChannelNotLiveIsNotSent)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    channel->SetFlag(CXNode::Live, false);
    Apply(*channel, 25600, 0);
    // The state byte remembers that the level is still owed to the unit, and the bus image stays
    // untouched.
    EXPECT_EQ(channel->GetStateByte(), CRVoxDE::kLevelNotSent);
    EXPECT_FALSE(bus->IsImageChanged());
    // The program's level counts for a channel whose level was not sent.
    EXPECT_EQ(channel->GetOutputLevelPercent(), 50u);
}

TEST_F(RVoxSubnetTest, ProportionMovesTheLevelOnTheBus)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    // Sets the level to 50 percent, so that the proportions below can move the output both up and
    // down.
    Apply(*channel, 25600, 0);
    bus->ClearImageChanges();
    // A proportion of 51200 is 200 percent, which takes the 50 percent level to 100. The fade of
    // 300 hundredths reaches the image as 3 seconds.
    EXPECT_TRUE(channel->DirectProportion(51200, 300));
    EXPECT_EQ(bus->GetImageOutput(4), 100);
    EXPECT_EQ(bus->GetImageFade(4), 3);
    EXPECT_EQ(channel->GetFadePercent(), 100u);
    // The change is added to the present proportion: 51200 - 12800 = 38400, or 150 percent, and 50
    // percent times 1.5 gives 75.
    EXPECT_TRUE(channel->ModifyProportion(-12800, 0));
    EXPECT_EQ(channel->GetProportion(), 38400);
    EXPECT_EQ(bus->GetImageOutput(4), 75);
    // At the top already: nothing moves.
    channel->SetProportion(51200);
    // The sum is held at 51200. As the proportion then stays the same, the call reports that
    // nothing was changed.
    EXPECT_FALSE(channel->ModifyProportion(100, 0));
    EXPECT_EQ(channel->GetProportion(), 51200);
}

TEST_F(RVoxSubnetTest, OutputLevelOfSwitchedAndDimmedChannels)
{
    // The switched rows ignore the reported level: with 40 reported they answer 100 or 0 by the
    // top bit of status byte 32. The dimmed rows answer 40, but still 0 when that bit is clear.
    struct Row {
        uint32_t kind;
        uint8_t mode;     // settings byte 0
        uint8_t on;       // status byte 32
        uint8_t reported; // status byte 39
        uint32_t percent;
    };
    const Row rows[] = {
        {70, 0x03, 0x80, 40, 100}, // a relay unit is switched
        {70, 0x03, 0x00, 40, 0},
        {69, 0x05, 0x80, 40, 100}, // an output unit switched by its mode
        {69, 0x03, 0x80, 40, 40},  // dimmed: the reported level
        {69, 0x03, 0x00, 40, 0},
        {75, 0x00, 0x80, 40, 100}, // mode 0 switches the other kinds
        {71, 0x00, 0x80, 40, 40},  // a sine-wave dimmer is always dimmed
    };
    // Some kinds appear in several rows, so each row gets a channel number of its own on the bus.
    uint32_t id = 10;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " mode " << static_cast<int>(row.mode));
        CRVoxDE* channel = AddChannel(row.kind, id++);
        ASSERT_NE(channel, nullptr);
        channel->GetNodeData()->SetFieldByte(CRVoxDE::kSettingsField, 0, row.mode, false);
        // Byte 29 repeats the configured type so that the report does not change the channel's
        // kind before the level is read.
        Report(*channel, {{29, channel->GetConfiguredUnitType()}, {31, 0x80}, {32, row.on}, {39, row.reported}});
        EXPECT_EQ(channel->GetOutputLevelPercent(), row.percent);
    }
}

// ---- Readings -----------------------------------------------------------------------------

TEST_F(RVoxSubnetTest, ReadingsFollowTheProductsKinds)
{
    CRVoxDE* any = AddChannel(65, 1);     // temperature 1, current 1, voltage 1, period
    CRVoxDE* sine = AddChannel(71, 2);    // temperature 2, current 2, voltage 2, period
    CRVoxDE* relay = AddChannel(70, 3);   // none
    CRVoxDE* scr = AddChannel(75, 4);     // current 3: the unit measures its own current
    ASSERT_TRUE(any && sine && relay && scr);
    // The same raw bytes go to four kinds of unit, so differing results come from the product's
    // reading kinds alone. Byte 33 feeds the current, 35 the temperature, 36 and 37 the voltage
    // with the low byte first (0x2800 is 10240), and 38 the period.
    const std::vector<std::pair<unsigned, uint8_t>> status = {
        {33, 100}, {34, 0}, {35, 160}, {36, 0x00}, {37, 0x28}, {38, 144}};
    // Each reports its own unit: an empty report would turn the any-unit channel into an empty one.
    for (CRVoxDE* channel : {any, sine, relay, scr}) {
        auto bytes = status;
        bytes.emplace_back(29, channel->GetRVoxProduct()->GetUnitTypeCode());
        Report(*channel, bytes);
    }
    EXPECT_EQ(any->GetSubFamily(), 65u);
    EXPECT_EQ(any->GetRVoxReading1(), 50u);   // (160 - 81) / 1.58
    // The fraction is cut off and not rounded: 81.6 / 1.58 is about 51.6 and gives 51.
    EXPECT_EQ(sine->GetRVoxReading1(), 51u);  // (160 - 78.4) / 1.58
    EXPECT_EQ(relay->GetRVoxReading1(), CRVoxDE::kNoReading);
    EXPECT_EQ(any->GetRVoxReading2(), 960u);  // 0x2800 x 24 / 256
    EXPECT_EQ(sine->GetRVoxReading2(), 940u); // (10240 x 23 + 5120) / 256
    EXPECT_EQ(relay->GetRVoxReading2(), CRVoxDE::kNoReading);
    EXPECT_EQ(any->GetRVoxReading3(), 50u);   // 7200 / 144
    EXPECT_EQ(relay->GetRVoxReading3(), CRVoxDE::kNoReading);
    EXPECT_EQ(any->GetRVoxReading4(), 100u);  // sqrt(100) x 10
    EXPECT_EQ(sine->GetRVoxReading4(), 1000u);
    EXPECT_EQ(scr->GetRVoxReading4(), 100u);
    // Only byte 34 changes, as Report keeps the rest. With 0x02 in it, this kind of current
    // reading counts as not available, although byte 33 still holds 100.
    Report(*sine, {{34, 0x02}});
    EXPECT_EQ(sine->GetRVoxReading4(), CRVoxDE::kNoReading);

    // True for the SCR dimmer, whose load comes from its own current reading, and false for the
    // relay, whose load is computed from its rating.
    EXPECT_TRUE(scr->GetRVoxMode());
    EXPECT_FALSE(relay->GetRVoxMode());
    // min(960 V, 230) x 1.00 A x 100 % / 2500, in quarter watts.
    EXPECT_EQ(scr->GetLoadPowerQuarterWatts(), 920u);
    // The 920 quarter watts divided by 4.
    EXPECT_DOUBLE_EQ(scr->GetLoadPower(), 230.0);
    // Without its own measurement: rated power x output percent.
    relay->SetLoadRating(400, false);
    Report(*relay, {{29, kCodeRelay}, {32, 0x80}});
    EXPECT_EQ(relay->GetLoadPowerQuarterWatts(), 400u);
}

// ---- Reports from the router --------------------------------------------------------------

TEST_F(RVoxSubnetTest, EmptyChannelTakesTheKindOfTheReportedUnit)
{
    CRVoxDE* channel = AddChannel(64, 6);
    ASSERT_NE(channel, nullptr);
    // Code 248 belongs to kind 71. The channel object stays the same and changes its kind in
    // place, which is why the pointer can still be used, and the configured type follows the
    // reported one.
    Report(*channel, {{29, kCodeSineWave}});
    EXPECT_EQ(channel->GetSubFamily(), 71u);
    EXPECT_EQ(channel->GetConfiguredUnitType(), kCodeSineWave);
    EXPECT_EQ(channel->GetReportedUnitType(), kCodeSineWave);
}

TEST_F(RVoxSubnetTest, UnknownReportedUnitLeavesTheChannelAndIsLogged)
{
    CRVoxDE* channel = AddChannel(64, 6);
    ASSERT_NE(channel, nullptr);
    // 0x77 is 119 in decimal, the number the log line is searched for. With no matching product,
    // the channel stays the empty kind 64.
    Report(*channel, {{29, 0x77}});
    EXPECT_EQ(channel->GetSubFamily(), 64u);
    EXPECT_FALSE(LinesContaining("CRVoxDE::SetField - LookupRVoxProductInfo failure R-VOX:119 @").empty());
}

TEST_F(RVoxSubnetTest, ErrorsAtDefaultAndStatusFlags)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    struct Row {
        uint16_t flags;
        bool atDefault;
    };
    // Bit 0x08 alone still counts as default. Together with 0x20 it does not, unless 0x40 is set
    // as well, as in 0x0068.
    for (const Row& row : {Row{0x0000, true}, Row{0x0028, false}, Row{0x0068, true}, Row{0x0008, true}}) {
        channel->SetRawStatusFlags(row.flags);
        EXPECT_EQ(channel->AreErrorsAtDefault(), row.atDefault) << row.flags;
    }
    // Raising all the raw bits shows which ones are passed on: the low four and 0x100.
    channel->SetRawStatusFlags(0xFFFF);
    EXPECT_EQ(channel->GetStatusFlags(), 0x10Fu);
}

TEST_F(RVoxSubnetTest, ChannelToolTipListsItsStateAndVersion)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    channel->SetRawStatusFlags(CRVoxDE::kFlagReporting | CRVoxDE::kFlagState20 | CRVoxDE::kFlagCommsErrors |
                               CRVoxDE::kFlagSevereErrors);
    // The version is in the last two bytes, here 2 and 3.
    const uint8_t version[4] = {0, 0, 2, 3};
    channel->GetNodeData()->SetFieldBytes(CRVoxDE::kVersionField, 0, version, false, 4);
    std::string text;
    ASSERT_TRUE(channel->GetToolTipText(false, text));
    // The first line, then the reset state, communication errors, severe errors, the output word, the version.
    size_t lines = 1;
    // Counts the separators, starting from 1 for the first line. The search resumes two characters
    // on, behind the \\r\\n just found, or it would find the same one forever.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 6u) << text;
    EXPECT_NE(text.find("\r\nReset state\r\nCommunication errors\r\n"), std::string::npos) << text;
    // \"Software Version 2.3\" has 20 characters, so this also checks that nothing follows the
    // version.
    EXPECT_EQ(text.substr(text.size() - 20), "Software Version 2.3");
    // An any-unit channel names no version.
    CRVoxDE* any = AddChannel(65, 5);
    ASSERT_NE(any, nullptr);
    ASSERT_TRUE(any->GetToolTipText(false, text));
    EXPECT_EQ(text.find("Software Version"), std::string::npos);
}

// Six messages go into five slots: words 1 to 5 fill slots 0 to 4, and word 6 overwrites slot 0.
// The index then names slot 1, the next to be written, and slot 4 still holds word 5.
TEST_F(RVoxSubnetTest, DirectFramesAreKeptInARingOfFive)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    for (uint32_t word = 1; word <= 6; ++word) {
        SysXMsgBuffer buffer{};
        // Writes the channel's own address into the buffer, from which the message takes its tree
        // before the operation and payload are added.
        channel->BuildAddressEx(buffer.data(), nullptr, false);
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(SysXSendProtocolDirect, 0));
        msg.SetPayload(&word, sizeof(word));
        channel->MessageIn(msg, nullptr);
    }
    EXPECT_EQ(channel->GetDirectFrameIndex(), 1u);
    EXPECT_EQ(channel->GetDirectFrame(0).word, 6u);
    EXPECT_EQ(channel->GetDirectFrame(0).length, 4u);
    EXPECT_EQ(channel->GetDirectFrame(4).word, 5u);
}

// ---- Text-protocol queries ----------------------------------------------------------------

TEST_F(RVoxSubnetTest, QueriesAnswerTypeLevelAndLoads)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    // Sends one query and returns the reply as a word. The reply buffer goes in filled with a
    // start value, because some queries add to what is already there instead of replacing it.
    const auto ask = [&](CXNode& node, uint16_t command, uint32_t start, bool& handled) {
        BrenikNetMsg query(command);
        uint8_t reply[4];
        std::memcpy(reply, &start, 4);
        uint32_t length = sizeof(reply);
        handled = node.ServiceBrenikNetQuery(query, reply, length);
        uint32_t word = 0;
        std::memcpy(&word, reply, 4);
        return word;
    };
    bool handled = false;
    // Level 1024 (2 %) under a minimum of 4 %: flagged below the minimum.
    Set(*channel, 181, 4);
    Apply(*channel, 1024, 0);
    // The top bit marks a level below the minimum and the rest is the percent: 0x80000000 plus 2.
    // At 50 percent the mark is gone.
    EXPECT_EQ(ask(*channel, 152, 0, handled), 0x80000002u);
    EXPECT_TRUE(handled);
    Apply(*channel, 25600, 0);
    EXPECT_EQ(ask(*channel, 152, 0, handled), 50u);

    EXPECT_EQ(ask(*channel, 104, 0, handled), 4u);
    channel->GetNodeData()->SetFieldByte(CRVoxDE::kSettingsField, CRVoxDE::kUnitTypeByte, kCodeOutputUnit, false);
    // The unit type goes above the low byte: 251 x 256 + 4 = 64260. Once a unit has reported its
    // type, as below, that type is answered in place of the configured one.
    EXPECT_EQ(ask(*channel, 104, 0, handled), kCodeOutputUnit * 256u + 4);
    Report(*channel, {{29, kCodeRelay}});
    EXPECT_EQ(ask(*channel, 104, 0, handled), kCodeRelay * 256u + 4);

    // A running count: a channel with a configured type adds one to the 3 handed in.
    EXPECT_EQ(ask(*channel, 162, 3, handled), 4u);
    EXPECT_TRUE(handled);
    // Without a configured type the channel adds nothing, even though a relay has been reported,
    // but the query still counts as handled.
    channel->GetNodeData()->SetFieldByte(CRVoxDE::kSettingsField, CRVoxDE::kUnitTypeByte, 0, false);
    EXPECT_EQ(ask(*channel, 162, 3, handled), 3u);
    EXPECT_TRUE(handled);
}

} // namespace

// The three channels get identical version bytes, so the different answers depend only on their
// kind. The output unit packs bytes 2 and 3 into 0x0203, while the any-unit and empty channels
// answer that there is no version.
TEST_F(RVoxSubnetTest, ChannelsWithoutAUnitShowNoVersion)
{
    CRVoxDE* output = AddChannel(69, 4);
    CRVoxDE* any = AddChannel(65, 5);
    CRVoxDE* none = AddChannel(64, 6);
    ASSERT_TRUE(output && any && none);
    const uint8_t version[4] = {0, 0, 2, 3};
    for (CRVoxDE* channel : {output, any, none})
        channel->GetNodeData()->SetFieldBytes(CRVoxDE::kVersionField, 0, version, false, 4);
    uint32_t answer = 0;
    EXPECT_EQ(GetWord(*output, 7, &answer), 0x0203u);
    EXPECT_NE(answer & kPropReadOnly, 0u);
    for (CRVoxDE* channel : {any, none}) {
        SCOPED_TRACE(channel->GetSubFamily());
        EXPECT_EQ(GetWord(*channel, 7, &answer), CRVoxDE::kNoUnitVersion);
        EXPECT_NE(answer & kPropReadOnly, 0u);
    }
}

TEST_F(RVoxSubnetTest, MinimumAndMaximumScenesRecallALevelTheUnitCanShow)
{
    CRVoxDE* channel = AddChannel(69, 4);
    ASSERT_NE(channel, nullptr);
    // Packs the scene number into the second byte of the message word with the other bytes full,
    // so scene 5 becomes 0xFFFF05FF.
    auto recall = [&](uint32_t scene) {
        ColourValue colour;
        return channel->GetSceneLevelForMessage((0xFFFFu << 16) | (scene << 8) | 0xFF, colour);
    };
    // The defaults: minimum 1024, maximum full.
    EXPECT_EQ(recall(CDevice::kSceneMin), 1024);
    EXPECT_EQ(recall(CDevice::kSceneMax), CDevice::kLevelFull);
    struct Row {
        unsigned scene;
        uint16_t stored;
        uint16_t recalled;
    };
    // A recalled minimum or maximum scene is held between 1024 and full: 512 is raised, 51201 is
    // lowered, and 25600 passes as it is. The floor is not the stored minimum scene, since a
    // maximum of 0 gives 1024 although 25600 was stored just before. An ordinary scene such as 5
    // is recalled unaltered, even below the floor.
    for (const Row& row : {Row{CDevice::kSceneMin, 512, 1024}, Row{CDevice::kSceneMin, 25600, 25600},
                           Row{CDevice::kSceneMax, 51201, CDevice::kLevelFull}, Row{CDevice::kSceneMax, 0, 1024},
                           Row{5, 512, 512}}) {
        SCOPED_TRACE(testing::Message() << row.scene << " " << row.stored);
        channel->SetSceneLevelLow(row.scene, row.stored, nullptr, false);
        EXPECT_EQ(recall(row.scene), row.recalled);
    }
}
