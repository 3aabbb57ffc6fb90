// The DALI load's mirror of its gear: device types, random address, the
// gear image defaults and rated power, the data comparison and CRC that leave
// out what only the line decides, the deadlines, and the node classes the
// factory builds for the load kinds.
#include "devices/LoadIntDE.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "devices/DimmerLoadDE.h"
#include "devices/TarqLoadDE.h"
#include "devices/UnrecDE.h"
#include "model/NodeData.h"
#include "products/NodeFactory.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/LogCapture.h"

namespace {

using loadtest::LoadTestBed;

// The index goes straight into the node's image array with no bounds check here, so callers must
// stay inside the field. The value is read afresh on each call, which lets a test see a change
// right after a setter.
uint8_t Byte(const CXNode& node, unsigned byte)
{
    return node.GetNodeData()->GetFieldData(CLoadIntDE::kImageField)[byte];
}

// Writes past the load's setters, so nothing is range checked. Tests use this to plant states that
// a setter might refuse, such as an unknown curve of 255.
void PutByte(CXNode& node, unsigned byte, uint8_t value)
{
    node.GetNodeData()->GetFieldData(CLoadIntDE::kImageField)[byte] = value;
}

// Returns a copy, not a view, so a range taken before a call can be compared with the same range
// after it.
std::vector<uint8_t> Bytes(const CXNode& node, unsigned first, unsigned count)
{
    const uint8_t* image = node.GetNodeData()->GetFieldData(CLoadIntDE::kImageField);
    return std::vector<uint8_t>(image + first, image + first + count);
}

// GoogleTest builds a new fixture for each test, so every test has its own bed and may reuse the
// same addresses without clashing.
class LoadIntDEGearTest : public ::testing::Test {
protected:
    // Runs before the test body, so the lines logged by the loads a body adds are there for
    // LinesContaining to find.
    void SetUp() override { CaptureLog(); }

    LoadTestBed bed;
};

// A load with one type, or with none as for 91, leaves all six list bytes at 255. The list is used
// only once a second type arrives.
TEST_F(LoadIntDEGearTest, EachSubFamilyStartsWithItsDeviceType)
{
    struct Case {
        uint32_t subFamily;
        std::vector<uint8_t> types;
    };
    const Case cases[] = {{78, {0}}, {80, {0}}, {83, {1}}, {84, {3}}, {85, {3}}, {86, {4}},  {87, {5}},
                          {89, {6}}, {90, {7}}, {91, {}},  {92, {0}}, {151, {0}}, {153, {0}}};
    uint32_t address = 0;
    for (const Case& c : cases) {
        CDaliGenericDE* load = bed.Add<CDaliGenericDE>(c.subFamily, address++);
        EXPECT_EQ(load->GetDeviceTypes(), c.types) << c.subFamily;
        EXPECT_EQ(Bytes(*load, CLoadIntDE::kE2DeviceTypes, 6), std::vector<uint8_t>(6, 255)) << c.subFamily;
    }
}

// Two storage forms exist: one type sits in its own byte, several sit in the six-byte list with
// that byte at 255. Here type 4 starts in the single byte; adding 6 makes the list 4, 6, 255, 255,
// 255, 255.
TEST_F(LoadIntDEGearTest, ASecondDeviceTypeMovesTheListOutOfByteEleven)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(86, 4);
    ASSERT_EQ(Byte(*load, CLoadIntDE::kE2DeviceType), 4);
    load->AddDeviceType(6);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2DeviceType), 255);
    EXPECT_EQ(Bytes(*load, CLoadIntDE::kE2DeviceTypes, 6), (std::vector<uint8_t>{4, 6, 255, 255, 255, 255}));
    // The whole 128-byte range is compared, not just the list, so a repeated type that disturbed
    // any other byte would show as well.
    const std::vector<uint8_t> before = Bytes(*load, 0, 128);
    load->AddDeviceType(4);
    EXPECT_EQ(Bytes(*load, 0, 128), before) << "a type already listed changes nothing";
    EXPECT_TRUE(load->HasDeviceType(6));
    load->ClearDeviceTypes();
    EXPECT_TRUE(load->GetDeviceTypes().empty());
    EXPECT_EQ(Bytes(*load, CLoadIntDE::kE2DeviceTypes, 6), std::vector<uint8_t>(6, 255));
}

TEST_F(LoadIntDEGearTest, DeviceTypeSixGearOfVersionOneSendsItsOwnLevelKind)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    PutByte(*load, CLoadIntDE::kE2VersionByte14, 1);
    PutByte(*load, CLoadIntDE::kE2DaliVersion, 1);
    EXPECT_TRUE(load->IsDT6Version1());
    EXPECT_EQ(load->GetLevelMessageKind(), 3u);
    // The result splits into 0x30000000 for kind 3, 0x04000000 for the logarithmic curve and the
    // untouched low bit 1. The two top bits of the input, 0xC0000000, are replaced rather than
    // merged.
    EXPECT_EQ(load->MarkLevelCurve(0xC0000001), 0x34000001u) << "log curve bit, kind 3 in the top bits";
    // Only byte 14 goes back; the DALI version stays 1. The load still counts as device type 6,
    // yet its level kind falls from 3 to 1.
    PutByte(*load, CLoadIntDE::kE2VersionByte14, 0);
    EXPECT_FALSE(load->IsNotDT6Device());
    EXPECT_EQ(load->GetLevelMessageKind(), 1u);
    PutByte(*load, CLoadIntDE::kE2LinearFading, 1);
    // 0x10000000 for kind 1 plus 0x08000000 for the linear curve: the two curves have separate
    // bits, so one of them is set in either case.
    EXPECT_EQ(load->MarkLevelCurve(0), 0x18000000u) << "linear curve bit, kind 1";
}

TEST_F(LoadIntDEGearTest, DeviceTypesChooseTheSubFamilyOfAFoundGear)
{
    // The position in the table is the device type: type 6 gives 89 and type 8 gives 91. Types 9,
    // 10 and 255 all fall back to 161.
    const uint32_t expected[] = {78, 83, 84, 85, 86, 87, 89, 90, 91, 161, 161};
    for (uint32_t type = 0; type < std::size(expected); ++type)
        EXPECT_EQ(CLoadIntDE::SubFamilyForDeviceType(type), expected[type]) << type;
    EXPECT_EQ(CLoadIntDE::SubFamilyForDeviceType(255), 161u);
}

TEST_F(LoadIntDEGearTest, ANewLoadHoldsAPlaceholderLongAddressUntilTheGearGivesOne)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 12);
    // The placeholder is 0xFFFF00 plus the address the load was added with: 12 is 0x0C, hence
    // 0xFFFF0C. The image holds it high byte first.
    EXPECT_EQ(load->GetRandomAddress(), 0xFFFF0Cu);
    EXPECT_EQ(Bytes(*load, CLoadIntDE::kE2LongAddressHigh, 3), (std::vector<uint8_t>{0xFF, 0xFF, 0x0C}));
    load->SetRandomAddress(0x123456, false);
    EXPECT_EQ(load->GetRandomAddress(), 0x123456u);

    // Never read: the unique id's last three bytes stand for it.
    load->SetUniqueID(0x00ABCDEF, 0x01020304, false);
    // 0xFFFFFF is not stored as an address. The id is set first because its low word, 0x00ABCDEF,
    // supplies the replacement 0xABCDEF.
    load->SetRandomAddress(0xFFFFFF, false);
    EXPECT_EQ(load->GetRandomAddress(), 0xABCDEFu);
    EXPECT_EQ(Bytes(*load, CLoadIntDE::kE2LongAddressHigh, 3), (std::vector<uint8_t>{0xAB, 0xCD, 0xEF}));
}

TEST_F(LoadIntDEGearTest, LoadsThatDifferOnlyInWhatTheLineGivesThemAreEqual)
{
    // The pair differs in unique id, short address byte and placeholder long address, 0xFFFF04
    // against 0xFFFF05, and must still compare equal.
    CDaliGenericDE* first = bed.Add<CDaliGenericDE>(89, 4);
    CDaliGenericDE* second = bed.Add<CDaliGenericDE>(89, 5);
    first->SetUniqueID(1, 2, false);
    second->SetUniqueID(3, 4, false);
    PutByte(*first, CLoadIntDE::kE2ShortAddress, 4);
    PutByte(*second, CLoadIntDE::kE2ShortAddress, 5);
    EXPECT_TRUE(first->IsDataEqual(second));
    EXPECT_EQ(first->GetUniqueID(), (uint64_t{2} << 32) | 1) << "the comparison blanks copies only";
    EXPECT_EQ(second->GetRandomAddress(), 0xFFFF05u);

    // The counterpart: one scene level is real configuration, so it breaks the equality. A null
    // partner is answered with false.
    second->SetSceneLevelLow(3, 25600, nullptr, false);
    EXPECT_FALSE(first->IsDataEqual(second));
    EXPECT_FALSE(first->IsDataEqual(nullptr));
}

TEST_F(LoadIntDEGearTest, DaliGroupBitsNeverChangeTheCrc)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    const uint32_t crc = load->ComputeCRC(true, 0);
    load->SetDaliGroupWord(0xA5C3, false);
    EXPECT_EQ(load->GetDaliGroupWord(), 0xA5C3);
    EXPECT_EQ(load->ComputeCRC(true, 0), crc);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2GroupsHigh), 0xA5) << "the bytes are back after the computation";
    // Without this check a checksum that ignored everything would pass the test too; a scene level
    // has to change it.
    load->SetSceneLevelLow(1, 1000, nullptr, false);
    EXPECT_NE(load->ComputeCRC(true, 0), crc);
}

TEST_F(LoadIntDEGearTest, GearImageDefaults)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(80, 4, {.powerLoadingWatts = 36.7, .physicalMinimum = 85});
    struct Row {
        unsigned byte;
        uint8_t value;
    };
    // The offsets are literal on purpose of layout: a constant in the class that moved to another
    // byte would not move this table with it. Bytes 43 and 53 both take the physical minimum of 85
    // given above.
    const Row rows[] = {{42, 254}, {43, 85}, {53, 85}, {45, 254}, {46, 0}, {47, 7}, {48, 0},  {49, 0},  {50, 0},
                        {51, 0},   {38, 1},  {87, 0},  {88, 20},  {89, 2}, {90, 1}, {92, 1},  {93, 1},  {94, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(Byte(*load, row.byte), row.value) << "byte " << row.byte;
    EXPECT_EQ(load->GetNodeData()->GetFieldU16(CDevice::kSceneField, CDevice::kSceneMin), load->PercentToLevel(85));
    // 36.7 times 4 is 146.8, and the fraction is dropped, not rounded.
    EXPECT_EQ(load->GetLoadRating(), 146u) << "36.7 W in quarter watts, truncated";
    EXPECT_EQ(load->GetDtr(), 0);
}

TEST_F(LoadIntDEGearTest, ACatalogueWithoutPowerLeavesTheRatingAlone)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4, {.powerLoadingWatts = 0.0});
    // A recognisable rating goes in first, so that a zero wattage from the catalogue can be seen
    // to write nothing over it.
    load->SetLoadRating(400, false);
    EXPECT_FALSE(load->SetRatedPowerFromProduct());
    EXPECT_EQ(load->GetLoadRating(), 400u);
}

TEST_F(LoadIntDEGearTest, AnUnknownCurveBecomesLogarithmicAsTheDefaultConfiguration)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    PutByte(*load, CLoadIntDE::kE2LinearFading, 255);
    // The query has a side effect: it answers true for curve 255 and rewrites that byte to 0 in
    // the same call. That is why the same question gets false two lines later, and why the order
    // of these checks matters.
    EXPECT_TRUE(load->HasDefaultConfiguration());
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2LinearFading), 0);
    EXPECT_FALSE(load->HasDefaultConfiguration());
}

TEST_F(LoadIntDEGearTest, TheOldestGearsPowerOnReplyIsTakenAsWhatWasStored)
{
    struct Case {
        uint8_t version;
        uint8_t stored;
        uint8_t reply;
        bool fixed;
        uint8_t result;
    };
    // With version 0, a reply of 1 against a stored 0 and of 254 against a stored 255 are put back
    // to the stored value. A reply of 2 against 0 is a real difference and stays, an equal reply
    // needs no fix, and version 1 is left alone even for 0 and 1.
    const Case cases[] = {{0, 0, 1, true, 0},     {0, 255, 254, true, 255}, {0, 0, 2, false, 2},
                          {0, 100, 100, false, 100}, {1, 0, 1, false, 1}};
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    PutByte(*load, CLoadIntDE::kE2VersionByte13, 0);
    for (const Case& c : cases) {
        PutByte(*load, CLoadIntDE::kE2DaliVersion, c.version);
        PutByte(*load, CLoadIntDE::kE2PowerOnLevel, c.stored);
        // The call changes its argument in place, so each case hands over a local copy and checks
        // both the return value and what the copy holds afterwards.
        uint8_t reply = c.reply;
        EXPECT_EQ(load->FixPowerOnReply(reply), c.fixed) << int(c.stored) << "/" << int(c.reply);
        EXPECT_EQ(reply, c.result);
    }
}

TEST_F(LoadIntDEGearTest, WriteModeAndSpecialLocation)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    CDaliGenericDE* mode = bed.Add<CDaliGenericDE>(149, 5);
    // Version 8 gives mode 0. With version 0, byte 13 decides: 0 gives mode 2 and 3 gives mode 1.
    const std::tuple<uint8_t, uint8_t, uint32_t> modes[] = {{8, 0, 0}, {0, 0, 2}, {0, 3, 1}};
    for (const auto& [version, byte13, expected] : modes) {
        PutByte(*load, CLoadIntDE::kE2DaliVersion, version);
        PutByte(*load, CLoadIntDE::kE2VersionByte13, byte13);
        EXPECT_EQ(load->GetWriteMode(), expected);
    }
    // Both loads get the same random address, so the differing locations below show that it is not
    // the only input.
    load->SetRandomAddress(0x00001F, false);
    mode->SetRandomAddress(0x00001F, false);
    EXPECT_EQ(load->GetSpecialLocation(), 0x183u);
    EXPECT_EQ(mode->GetSpecialLocation(), 0x187u);
}

TEST_F(LoadIntDEGearTest, DeadlinesRunOutAndAreCleared)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    load->SetTimer(0, 100);
    load->SetTimer(2, 5000);
    EXPECT_EQ(load->GetTimerRemaining(0), 100u);
    bed.clock.Advance(40);
    EXPECT_EQ(load->GetTimerRemaining(0), 60u);
    // The clock has now moved 101 past the start, one more than the first deadline, and the
    // remainder reads 0 instead of wrapping below zero.
    bed.clock.Advance(61);
    EXPECT_EQ(load->GetTimerRemaining(0), 0u);
    bed.clock.Advance(4000);
    EXPECT_EQ(load->GetTimerRemaining(0), 0u) << "an expired deadline stays cleared";
    // 40 + 61 + 4000 is 4101, and 5000 - 4101 leaves 899: the deadlines run independently of each
    // other.
    EXPECT_EQ(load->GetTimerRemaining(2), 899u);
    // Setting a duration of 0 cancels a deadline that is still running.
    load->SetTimer(2, 0);
    EXPECT_EQ(load->GetTimerRemaining(2), 0u);
    // Index 3 is refused with an assert line in the log; the call returns, so the test can look
    // for that line.
    load->SetTimer(3, 10);
    EXPECT_FALSE(LinesContaining("Assert in file LoadIntDE.cpp").empty());
}

TEST_F(LoadIntDEGearTest, EmergencyUnitAddressTakesShortAddressesAndNone)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    // 63 is the last short address and 255 means none. 64 is refused, so the byte keeps the 255 of
    // the last accepted call.
    EXPECT_TRUE(load->SetEmergencyUnitAddress(63));
    EXPECT_TRUE(load->SetEmergencyUnitAddress(255));
    EXPECT_FALSE(load->SetEmergencyUnitAddress(64));
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2EmergencyUnit), 255);
    EXPECT_FALSE(LinesContaining("Assert in file LoadIntDE.h").empty());
}

TEST_F(LoadIntDEGearTest, DaliScenesTheWriteOperationSends)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    load->SetSceneLevelLow(2, 25600, nullptr, false);
    // The second number is the DALI arc power value. The minimum comes out as 85 and both the
    // maximum and power-on as 254 without this test setting them.
    const std::pair<uint32_t, uint8_t> scenes[] = {{2, 229}, {CDevice::kSceneOff, 0}, {CDevice::kSceneMin, 85},
                                                   {CDevice::kSceneMax, 254}, {CDevice::kScenePowerOn, 254}};
    for (const auto& [index, arc] : scenes) {
        uint8_t value = 0;
        ColourValue colour;
        // The colour starts non-zero so that the word of 0 checked below proves the call clears
        // it, rather than leaving the caller's value.
        colour.SetXY(0.3, 0.3);
        EXPECT_TRUE(load->GetDaliSceneValue(index, value, colour)) << index;
        EXPECT_EQ(value, arc) << index;
        EXPECT_EQ(colour.GetWord(), 0u);
    }
    uint8_t value = 0;
    ColourValue colour;
    // 133 names no scene, so there is no value to send. The write list ends at index 28, which
    // makes 29 unchanged rather than an error.
    EXPECT_FALSE(load->GetDaliSceneValue(133, value, colour));
    EXPECT_FALSE(load->IsConfigByteChanged(29));
}

TEST(LoadNodeClasses, TheFactoryBuildsTheLoadClassesForTheirKinds)
{
    CaptureLog();
    CNodeFactory& factory = GetNodeFactory();
    // The factory is shared by the whole test program. It is emptied here and again at the end so
    // that products do not leak between tests.
    factory.ClearForTests();
    for (const uint32_t subFamily : {78u, 81u, 86u, 89u, 91u, 94u, 151u})
        factory.AddProduct(loadtest::MakeLoadProduct(subFamily));
    RegisterDaliLoadNodeClasses(factory);
    // The node lives only until the end of the statement that calls this, so the cast results
    // below may be compared with null but not kept.
    auto make = [&](uint32_t subFamily) { return std::unique_ptr<CXNode>(factory.CreateNodeBySubFamily(subFamily, 3, false)); };
    EXPECT_NE(dynamic_cast<CDaliGenericDE*>(make(78).get()), nullptr);
    EXPECT_NE(dynamic_cast<CDaliGenericDE*>(make(151).get()), nullptr);
    EXPECT_NE(dynamic_cast<CTarqLoadDE*>(make(81).get()), nullptr);
    EXPECT_NE(dynamic_cast<CDimmerLoadDE*>(make(86).get()), nullptr);
    EXPECT_NE(dynamic_cast<CUnrecDE*>(make(94).get()), nullptr);
    EXPECT_EQ(dynamic_cast<CLoadIntDE*>(make(91).get()), nullptr) << "the colour class is not one of these";
    factory.ClearForTests();
}

} // namespace

namespace {

TEST_F(LoadIntDEGearTest, ARecordWithValuesNoLoadHoldsKeepsTheLoadsOwnAndTakesTheRest)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    // A design node: a live one takes a field-3 write without send as the image read from its gear.
    load->Online(false);
    // Values other than the defaults are set first, so that a refused entry can be told apart from
    // one that was reset.
    load->SetEmergencyUnitAddress(7, false);
    load->SetSceneLevelLow(3, 12800, nullptr, false);
    NodeData* data = load->GetNodeData();

    std::vector<uint8_t> scenes(data->GetFieldData(4), data->GetFieldData(4) + data->GetFieldLength(4));
    // Each scene entry takes two bytes, high byte first: 25600 is 0x6400, so entry 4 puts 0x64 in
    // byte 8 and 0x00 in byte 9.
    auto put = [&scenes](unsigned entry, uint16_t level) {
        scenes[2 * entry] = static_cast<uint8_t>(level >> 8);
        scenes[2 * entry + 1] = static_cast<uint8_t>(level);
    };
    put(3, 60000);                          // no level
    put(4, 25600);                          // good
    put(CDevice::kScenePowerOn, 51712 + 4); // power on to scene 4: good
    SetFieldResult result;
    // The record is judged entry by entry: 60000 is dropped and entry 3 keeps 12800, while its
    // neighbours are still taken.
    load->SetField(result, 4, scenes.data(), false);
    EXPECT_EQ(data->GetFieldU16(4, 3), 12800);
    EXPECT_EQ(data->GetFieldU16(4, 4), 25600);
    EXPECT_EQ(data->GetFieldU16(4, CDevice::kScenePowerOn), 51712 + 4);

    std::vector<uint8_t> image(data->GetFieldData(3), data->GetFieldData(3) + data->GetFieldLength(3));
    // 100 is neither a short address nor 255, and 3 is no known curve, so both bytes keep the
    // load's own values. The failure level of 77 is accepted.
    image[CLoadIntDE::kE2EmergencyUnit] = 100;
    image[CLoadIntDE::kE2LinearFading] = 3;
    image[CLoadIntDE::kE2SystemFailLevel] = 77;
    load->SetField(result, 3, image.data(), false);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2EmergencyUnit), 7);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2LinearFading), 0);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2SystemFailLevel), 77);
    // The total of three matters as much as the texts below: it shows that none of the accepted
    // values was reported.
    EXPECT_EQ(LinesContaining("is out of range").size(), 3u);
    for (const char* what : {"scene entry 3 ", "emergency unit address, byte 59 ", "level curve, byte 87 "})
        EXPECT_EQ(LinesContaining(what).size(), 1u) << what;
}

TEST_F(LoadIntDEGearTest, ARecordOfSomeSceneEntriesIsCheckedWhereItLands)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    load->Online(false);
    load->SetSceneLevelLow(3, 12800, nullptr, false);
    // Entry 5 lies directly behind the record, so an overrun would alter this level.
    load->SetSceneLevelLow(5, 6400, nullptr, false);
    NodeData* data = load->GetNodeData();
    const uint16_t start = data->GetFieldOffset(4);
    // Entries 3 and 4 only: 60000 is no level, 25600 is.
    const uint8_t part[4] = {0xEA, 0x60, 0x64, 0x00};
    SetFieldResult result;
    // The last two arguments are the first and last byte, both included and counted from the start
    // of the node data. Entry 3 begins at 2 * 3 = 6, and 6 to 9 covers the four bytes of entries 3
    // and 4.
    load->SetField(result, 4, part, false, static_cast<uint16_t>(start + 6), static_cast<uint16_t>(start + 9));
    // The size counts the bytes of the record, including the two of the refused entry.
    EXPECT_EQ(result.size, 4u);
    EXPECT_EQ(data->GetFieldU16(4, 3), 12800);
    EXPECT_EQ(data->GetFieldU16(4, 4), 25600);
    EXPECT_EQ(data->GetFieldU16(4, 5), 6400) << "a byte past the record";
    EXPECT_EQ(LinesContaining("scene entry 3 ").size(), 1u);
    EXPECT_EQ(LinesContaining("is out of range").size(), 1u);
}

} // namespace

namespace {

TEST_F(LoadIntDEGearTest, TheWriteListComparesTheConfigurationWithTheImageReadLast)
{
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    ASSERT_TRUE(load->HasShadowImage()) << "a live load keeps the image it read";
    // Brings the configuration and the image it is compared with into step, so the loop below
    // starts from no differences.
    load->ResetE2Image(false);
    for (uint32_t i = 0; i < 29; ++i)
        EXPECT_FALSE(load->IsConfigByteChanged(i)) << i;
    // The failure level is changed before scene 15, yet the result lists 15 and then 16: the
    // position in the list is fixed and does not follow the order of the changes.
    load->SetSceneLevelLow(CDevice::kSceneSystemFail, 12800, nullptr, false);
    load->SetSceneLevelLow(15, 12800, nullptr, false);
    std::vector<uint32_t> changed;
    for (uint32_t i = 0; i < 29; ++i)
        if (load->IsConfigByteChanged(i))
            changed.push_back(i);
    EXPECT_EQ(changed, (std::vector<uint32_t>{15, 16})) << "scene 15, then the failure level, in the write order";
}

} // namespace
