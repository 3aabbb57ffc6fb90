#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "foundation/EAN13Type.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/records/BrenikNetMsg.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"

using dalitest::DaliDeviceTestBed;
using dalitest::TestDaliDE;
using dalitest::TestKey;

namespace {

// The fixture owns the bed and lends out a raw device pointer. The saved settings are member
// initialisers, so they are taken when the fixture is constructed, before SetUp opens the log and
// before a test body changes the mode.
class BaseDaliDETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dalitest::RegisterDaliProducts();
        CaptureLog();
        // Several tests count log lines, so the devices feature has to be open down to detail
        // level; otherwise those counts would be zero whatever the device does.
        LetThrough(DF_DEVICES, DL_DETAIL);
    }
    void TearDown() override
    {
        // Both settings outlive the test, so they go back to their saved values here, even after a
        // failed ASSERT has left the test body early.
        GetDiagnostics().SetFeatureEntry(DF_DEVICES, savedEntry);
        GetApplicationState().SetStartUpMode(savedMode);
        bed.reset();
    }
    void Build(uint32_t subFamily = dalitest::kSensorKind, bool live = true)
    {
        bed.reset(); // one tree at a time: each makes its root the application root
        bed = std::make_unique<DaliDeviceTestBed>(subFamily, live);
        // The pointer is borrowed from the bed. The next Build destroys the old tree, so a device
        // or key pointer fetched earlier must be fetched again.
        device = bed->device;
    }
    // A frame as the line engine hands it: flags, address byte, data byte.
    void Frame(uint8_t flags, uint8_t address, uint8_t data, uint32_t kind = 0)
    {
        // A kind of 0 stands for a frame from another sender; the echo test passes 1 for the
        // device's own frame coming back.
        const uint8_t frame[3] = {flags, address, data};
        device->OnDaliFrame(frame, kind, 0);
    }
    // A DALI address byte carries the short address in bits 1 to 6, and a set bit 0 marks a
    // command. Short address 5 would give 11 for commands and 10 for direct levels, which is why
    // the slider tests leave out the + 1.
    uint8_t Command() const { return static_cast<uint8_t>(2 * DaliDeviceTestBed::kShortAddress + 1); }

    int32_t savedMode = GetApplicationState().GetStartUpMode();
    DiagnosticsFeatureEntry savedEntry = GetDiagnostics().GetFeatureEntry(DF_DEVICES);
    std::unique_ptr<DaliDeviceTestBed> bed;
    TestDaliDE* device = nullptr;
};

// A DALI short address has six bits, so 63 is the highest one accepted. A refused SetID must leave
// the id and the image byte both untouched, since the two have to agree.
TEST_F(BaseDaliDETest, ShortAddressesAbove63AreRefused)
{
    Build();
    EXPECT_EQ(device->E2(CBaseDaliDE::kE2ShortAddress), DaliDeviceTestBed::kShortAddress);
    EXPECT_FALSE(device->SetID(64));
    EXPECT_FALSE(device->SetID(255));
    EXPECT_EQ(device->GetID(), DaliDeviceTestBed::kShortAddress);
    EXPECT_EQ(device->E2(CBaseDaliDE::kE2ShortAddress), DaliDeviceTestBed::kShortAddress);
    EXPECT_TRUE(device->SetID(63));
    EXPECT_EQ(device->GetID(), 63u);
    EXPECT_EQ(device->E2(CBaseDaliDE::kE2ShortAddress), 63);
}

TEST_F(BaseDaliDETest, RandomAddressFillsTheImageAndTheUniqueIdAndRefusesWiderValues)
{
    Build();
    struct Case {
        uint32_t address;
        uint8_t high, middle, low;
        uint32_t uniqueLow;
    };
    // The 24 bits go into bytes 7 to 9, highest first: 0x123456 becomes 0x12, 0x34, 0x56. Address
    // 0 is turned into all ones, and 0xFFFFFFFF is accepted although it is wider than 24 bits;
    // both leave a unique id of 0xFFFFFFFF.
    for (const Case c : {Case{0, 0xFF, 0xFF, 0xFF, 0xFFFFFFFF}, Case{0x123456, 0x12, 0x34, 0x56, 0x123456},
                         Case{0xFFFFFFFF, 0xFF, 0xFF, 0xFF, 0xFFFFFFFF}}) {
        device->SetRandomAddress(c.address, false);
        EXPECT_EQ(device->E2(7), c.high) << c.address;
        EXPECT_EQ(device->E2(8), c.middle) << c.address;
        EXPECT_EQ(device->E2(9), c.low) << c.address;
        EXPECT_EQ(device->GetUniqueID(), uint64_t{c.uniqueLow}) << c.address;
        EXPECT_EQ(device->GetRandomAddress(), c.uniqueLow) << c.address;
    }
    // A known address goes in first so that the refusal can be seen to keep it. 0x1000000 is the
    // first value past 24 bits, and it leaves one log line and no change.
    device->SetRandomAddress(0xABCDEF, false);
    CaptureLog();
    device->SetRandomAddress(0x1000000, true);
    EXPECT_EQ(device->GetRandomAddress(), 0xABCDEFu);
    EXPECT_EQ(device->E2(7), 0xAB);
    EXPECT_EQ(LinesContaining("is no random address").size(), 1u);
}

TEST_F(BaseDaliDETest, UniqueIdWrittenFromOutsideReachesTheImageAndTheSubnet)
{
    Build();
    // Emptied so that the count below covers this one write and nothing reported while the device
    // was being built.
    bed->subnet->serials.clear();
    // The low 24 bits of the first argument land in the same three image bytes as a random
    // address, and the subnet is told once, with the device and its short address.
    device->SetUniqueID(0x00A1B2C3, 0, false);
    EXPECT_EQ(device->E2(7), 0xA1);
    EXPECT_EQ(device->E2(8), 0xB2);
    EXPECT_EQ(device->E2(9), 0xC3);
    ASSERT_EQ(bed->subnet->serials.size(), 1u);
    EXPECT_EQ(bed->subnet->serials[0].first, device);
    EXPECT_EQ(bed->subnet->serials[0].second, DaliDeviceTestBed::kShortAddress);
}

TEST_F(BaseDaliDETest, DefaultsWriteGtinOptionsAddressAndTheShadowOfALiveDevice)
{
    Build();
    const EAN13Type gtin(dalitest::kSensorGtin);
    // Thirteen digits at two BCD digits a byte need seven bytes, so the GTIN fills bytes 0 to 6
    // with the leading pair, 0x12, in byte 0.
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(device->E2(i), gtin.GetBcdPair(i)) << i;
    EXPECT_EQ(device->E2(0), 0x12);
    EXPECT_EQ(device->E2(CBaseDaliDE::kE2Options), 1);
    EXPECT_EQ(device->E2(CBaseDaliDE::kE2ShortAddress), DaliDeviceTestBed::kShortAddress);
    EXPECT_EQ(device->e2DefaultsRuns, 1u);
    EXPECT_TRUE(device->m_PacingByte & CBaseDaliDE::kTimerRunningBit);
    ASSERT_TRUE(device->HasShadowImage());
    // Right after the defaults the shadow is a copy of the image, so CompareMaps returns false,
    // meaning that no difference is left to report.
    EXPECT_TRUE(device->IsImageEqualToShadow());
    EXPECT_FALSE(device->CompareMaps());

    // A design device keeps no shadow.
    Build(dalitest::kSensorKind, false);
    EXPECT_FALSE(device->IsLive());
    EXPECT_FALSE(device->HasShadowImage());
}

TEST_F(BaseDaliDETest, RouterModeGivesControlDevicesTheirFirmwareDefaults)
{
    // The mode has to be set before Build because the defaults are written while the device is
    // built; setting it afterwards would leave the ordinary defaults in the image.
    GetApplicationState().SetStartUpMode(5);
    Build(dalitest::kSensorKind);
    EXPECT_EQ(device->E2(33), 3);
    // Enable byte 0xFF AND 0xC9 for a multisensor; the event address is the default.
    EXPECT_EQ(device->E2(CBaseDaliDE::kE2Enable), 0xC9);
    EXPECT_EQ(device->E2(CBaseDaliDE::kE2EventAddress), 129);

    TestDaliDE* mini = bed->AddDevice(dalitest::kMiniInputKind, 9);
    EXPECT_EQ(mini->setInputTypes.size(), 4u);
    for (const auto& [input, type] : mini->setInputTypes)
        EXPECT_EQ(type, 1u) << input;
    // The records checked here lie six bytes apart from byte 80, so the loop reads bytes 80, 86
    // and so on up to 122.
    for (uint32_t n = 0; n < 8; ++n)
        EXPECT_EQ(mini->E2(80 + 6 * n), 16) << n;
    // No IR receiver: the enable byte stays as it was.
    EXPECT_EQ(mini->E2(CBaseDaliDE::kE2Enable), 0xFF);
}

TEST_F(BaseDaliDETest, DeviceTypeCodeTakesGtinDigitsSixToFourAndTwoToZero)
{
    // Digits are counted from zero at the right. In 1234567890123 digits 6 to 4 are 789 and digits
    // 2 to 0 are 123, digit 3 is left out, and a closing 02 byte gives 0x78912302. A GTIN of 0
    // leaves just that closing 2.
    EXPECT_EQ(CBaseDaliDE::DeviceTypeFromGtin(1234567890123ull), 0x78912302u);
    EXPECT_EQ(CBaseDaliDE::DeviceTypeFromGtin(0), 0x2u);
    EXPECT_EQ(CBaseDaliDE::DeviceTypeFromGtin(9876543210ull), 0x65421002u);

    Build();
    BrenikNetMsg query(104);
    uint32_t word = 0;
    uint32_t length = sizeof(word);
    // Query 104 returns the same type word through the byte buffer and sets the length to the
    // reply size of the query. Query 162 is not answered by this device, which the false return
    // tells the caller.
    EXPECT_TRUE(device->ServiceBrenikNetQuery(query, reinterpret_cast<uint8_t*>(&word), length));
    EXPECT_EQ(word, 0x78912302u);
    EXPECT_EQ(length, BrenikNetMsg::GetReplySize(query));

    BrenikNetMsg loads(162);
    EXPECT_FALSE(device->ServiceBrenikNetQuery(loads, reinterpret_cast<uint8_t*>(&word), length));
}

TEST_F(BaseDaliDETest, FramesReachTheReceiveModelAndEchoesConfirmTheSentTag)
{
    Build();
    device->SetKeyRecords(48, 19);
    // The state is set as if the device had just sent input event 3: the tag and the pending event
    // carry the same number, so an echo can be matched to it. The request byte starts at 0xFF to
    // make its reduction to the send-twice mask, 0x28, visible.
    device->m_SendTag = 3;
    device->m_PendingInputEvent = 3 | CBaseDaliDE::kPressBit;
    device->m_RequestByte = 0xFF;
    device->m_SendTwiceMask = 0x28;

    Frame(0x50, 0xA3, 7, 1); // the line echoes the device's own frame
    EXPECT_EQ(device->m_LastConfirmedTag, 3);
    EXPECT_EQ(device->m_PendingInputEvent, CBaseDaliDE::kNoInputEvent);
    EXPECT_EQ(device->m_RequestByte, 0x28);
    EXPECT_EQ(device->GetLastFrameAddress(), 0xA3);
    EXPECT_EQ(device->GetLastFrameData(), 7);

    // A frame from elsewhere confirms nothing, so the confirmed tag goes from 3 to 0x80, and the
    // frame flag is set. SACommand depends on that flag before it takes a key command.
    Frame(0x58, 0x20, 1); // another sender's frame
    EXPECT_EQ(device->m_LastConfirmedTag, 0x80);
    EXPECT_EQ(device->GetFrameFlag(), 1);
    // A stand-alone command to the device runs once through the receive model.
    device->inputTypes = {0};
    // Earlier frames may have left entries, so the list is emptied to show that this one command
    // goes through the receive model once and is not handled twice.
    device->rxArguments.clear();
    Frame(0x58, Command(), 0x40);
    EXPECT_EQ(device->rxArguments.size(), 1u);
    EXPECT_EQ(device->Live(11), 255);
}

// Key commands run from 0x40 to 0x7F. Adding 0x20 makes the release form, and the low bits name
// the key, whose level sits at live byte 11 plus the key number: 0x43 sets byte 14 to 255, and
// 0x60 sets byte 11 to 0. The cases 63 and 128 lie just outside the range at either end.
TEST_F(BaseDaliDETest, StandAloneCommandsSetInputLevelsOnlyForKeyCommandsWithTheFrameFlag)
{
    Build();
    device->SetKeyRecords(48, 19);
    device->inputTypes = std::vector<uint32_t>(64, 0);
    struct Case {
        const char* what;
        uint8_t command;
        uint8_t flag;
        uint32_t byte;
        uint8_t expected;
    };
    const Case cases[] = {
        {"press of key 0", 0x40, 1, 11, 255},
        {"release form of key 0", 0x60, 1, 11, 0},
        {"press of key 3", 0x43, 1, 14, 255},
        {"command 63 is no key command", 63, 1, 11, 0x77},
        {"command 128 is no key command", 128, 1, 11, 0x77},
        {"a command without the frame flag", 0x40, 0, 11, 0x77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 0x77 is neither of the two levels a key command writes, so finding it again proves that
        // the command left the byte alone.
        device->SetFieldByte(CBaseDaliDE::kLiveValueField, c.byte, 0x77, false);
        device->SACommand(c.command, c.flag);
        EXPECT_EQ(device->Live(c.byte), c.expected);
    }
    // A disabled device keeps its input levels.
    device->SetFlag(CXNode::Discovered, true);
    // The command is the same press that set this byte to 255 in the first case; with the
    // Discovered flag set, the 0x77 survives.
    device->SetFieldByte(CBaseDaliDE::kLiveValueField, 11, 0x77, false);
    device->SACommand(0x40, 1);
    EXPECT_EQ(device->Live(11), 0x77);
}

// Key commands need the record layout that SetKeyRecords supplies. Calling SACommand without it
// raises one assertion, which the test support counts instead of ending the run.
TEST_F(BaseDaliDETest, StandAloneCommandOfADeviceWithoutKeyRecordsIsAFault)
{
    Build();
    device->SACommand(0x40, 1);
    EXPECT_EQ(standin::AssertsIn("BaseDaliDE"), 1u);
}

TEST_F(BaseDaliDETest, SliderLevelsReachTheLastSliderKeyInSystemUnits)
{
    Build();
    device->SetKeyRecords(48, 19);
    device->setupKeyCount = 4;
    device->CreateChildren();
    TestKey* slider = bed->Key(2);
    ASSERT_NE(slider, nullptr);

    // SASlider sends to the slider key remembered from the latest key command. Until such a
    // command has arrived there is no target, and the level is dropped.
    device->SASlider(100); // no slider input seen yet
    EXPECT_TRUE(slider->specials.empty());

    device->inputTypes = {1, 1, 3};
    Frame(0x58, Command(), 0x42); // key 2 is a slider input
    EXPECT_EQ(device->GetLastSASlider(), 2);
    // An even address byte makes the data a direct level, which goes on to key 2 as special
    // function 8. A level is multiplied by 200, so 253 gives 50600, but the top level 254 gives
    // 51200 and not 50800.
    Frame(0x58, static_cast<uint8_t>(2 * DaliDeviceTestBed::kShortAddress), 254);
    Frame(0x58, static_cast<uint8_t>(2 * DaliDeviceTestBed::kShortAddress), 253);
    // A direct level with the indicator's flags byte is no slider move.
    Frame(0x68, static_cast<uint8_t>(2 * DaliDeviceTestBed::kShortAddress), 10);
    ASSERT_EQ(slider->specials.size(), 2u);
    EXPECT_EQ(slider->specials[0], (std::pair<uint32_t, uint32_t>{8, 51200}));
    EXPECT_EQ(slider->specials[1], (std::pair<uint32_t, uint32_t>{8, 50600}));
}

TEST_F(BaseDaliDETest, ScenePanelSlidersSendTheKeyActionWithTheSliderActionsMapped)
{
    Build(dalitest::kCorvantisKind);
    device->SetKeyRecords(48, 8);
    device->setupKeyCount = 2;
    device->CreateChildren();
    TestKey* key = bed->Key(1);
    ASSERT_NE(key, nullptr);
    device->inputTypes = {1, 3};
    // Input 1 has type 3, so this command makes key 1 the remembered slider, which the SASlider
    // calls below rely on.
    device->SACommand(0x41, 1);
    // Actions 117 and 118 are both sent as 37, while any action outside the mapping, such as 12,
    // goes out as it is. The upper half of the word, 0x0005, is kept, and level 10 becomes 10 *
    // 200 = 2000.
    for (const auto& [action, sent] : {std::pair<uint32_t, uint32_t>{117, 37}, {118, 37}, {12, 12}}) {
        key->SetWord(0, 0x00050000 | action);
        key->keyActions.clear();
        device->SASlider(10);
        ASSERT_EQ(key->keyActions.size(), 1u);
        EXPECT_EQ(key->keyActions[0].actionWord, 0x00050000u | sent) << action;
        EXPECT_EQ(key->keyActions[0].function, 0u) << action;
        EXPECT_EQ(key->keyActions[0].value, 2000u) << action;
    }
}

TEST_F(BaseDaliDETest, RouterModeKeyCommandsReleaseTheKeyAndResendTheIndicator)
{
    GetApplicationState().SetStartUpMode(5);
    Build();
    device->SetKeyRecords(48, 19);
    device->setupKeyCount = 3;
    device->CreateChildren();
    device->SetKeyCount(3);
    bed->subnet->queued.clear();

    // The release form of a key is no change of the indicator.
    device->SACommand(0x61, 1);
    TestKey* key = bed->Key(1);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->keyUps.size(), 1u);
    EXPECT_EQ(key->keyUps[0].event, 0x21u);
    // Called for its side effect: it gathers the indicator bits of the keys and sets the indicator
    // work bit when they have to be sent.
    device->GetDeviceTypeText();
    EXPECT_EQ(device->GetPendingWork() & CBaseDaliDE::kWorkIndicator, 0u);
    device->SACommand(0x41, 1);
    ASSERT_EQ(key->keyUps.size(), 2u);
    EXPECT_EQ(key->keyUps[1].event, 1u);
    // The key changed: the indicator goes out again although it is the same.
    EXPECT_EQ(device->GetDeviceTypeText(), 0u);
    EXPECT_TRUE(device->GetPendingWork() & CBaseDaliDE::kWorkIndicator);
    EXPECT_EQ(bed->subnet->queued.size(), 1u);
    // Served: nothing new unless a key's indicator changes.
    ASSERT_TRUE(device->CreateNextTransaction());
    device->GetDeviceTypeText();
    EXPECT_EQ(device->GetPendingWork() & CBaseDaliDE::kWorkIndicator, 0u);
    key->indicator = 0x200;
    EXPECT_EQ(device->GetDeviceTypeText(), 0x200u);
    EXPECT_TRUE(device->GetPendingWork() & CBaseDaliDE::kWorkIndicator);
}

TEST_F(BaseDaliDETest, MismatchesCopyOnlyDeviceOwnedBytesAndByte38WhenOneSideIs255)
{
    Build();
    // Static because the device keeps a pointer to the table, and the device lives on until
    // TearDown, after this function has returned.
    static constexpr uint16_t table[] = {15, 38, 0};
    device->defaultsTable = table;
    struct Case {
        const char* what;
        uint32_t n;
        uint8_t stored;
        uint8_t returned;
        bool copied;
    };
    const Case cases[] = {
        {"byte 38 between two ordinary values", 38, 10, 20, false},
        {"byte 38 from 10 to 255", 38, 10, 255, true},
        {"byte 38 from 255 to 10", 38, 255, 10, true},
        {"the short address", 15, 5, 7, true},
        {"a GTIN byte", 3, 0x56, 0x57, true},
        {"a configuration byte", 40, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The image and the shadow both start from the stored value, so a case does not depend on
        // what the previous one copied.
        device->SetFieldByte(CBaseDaliDE::kE2Field, c.n, c.stored, false);
        device->SetImageByte(c.n, c.stored);
        CaptureLog();
        // The result is true for a difference, whether or not the returned byte was then copied.
        // Bytes such as the GTIN and the short address belong to the device and replace the
        // design's value; configuration byte 40 is reported and the design's value stays.
        EXPECT_TRUE(device->CheckMapByte(c.n, c.returned));
        EXPECT_EQ(device->E2(c.n), c.copied ? c.returned : c.stored);
        EXPECT_EQ(LinesContaining("mismatch e2[").size(), 1u);
        EXPECT_EQ(LinesContaining("Overwriting Address").size(), c.copied ? 1u : 0u);
    }
    // An agreeing byte is no mismatch; a byte beyond the image is a fault.
    EXPECT_FALSE(device->CheckMapByte(40, device->E2(40)));
    // The image size is the first index past the end. It must give false and an assertion, not a
    // read beyond the image.
    EXPECT_FALSE(device->CheckMapByte(device->GetE2Size(), 0));
    EXPECT_EQ(standin::AssertsIn("BaseDaliDE"), 1u);
}

TEST_F(BaseDaliDETest, CompareMapsTakesDeviceOwnedBytesFromTheShadowAndReportsTheRest)
{
    Build();
    // Changes the shadow alone. CompareMaps then copies byte 15 into the image, because the device
    // decides its own address, and reports no difference.
    device->SetImageByte(15, 9); // the device answers at another address
    EXPECT_FALSE(device->CompareMaps());
    EXPECT_EQ(device->E2(15), 9);
    device->SetFieldByte(CBaseDaliDE::kE2Field, 50, 0x42, false);
    // Byte 50 belongs to the design, so a difference there stays reported until the shadow holds
    // the same value. SetImageByte returns true just when it changes the byte, which is why the
    // second identical call gives false.
    EXPECT_FALSE(device->IsDataByteUnchanged(50));
    EXPECT_TRUE(device->CompareMaps());
    EXPECT_TRUE(device->SetImageByte(50, 0x42));
    EXPECT_FALSE(device->SetImageByte(50, 0x42));
    EXPECT_FALSE(device->CompareMaps());
}

TEST_F(BaseDaliDETest, PollIndexWalksRoundAndRestartsPastTheLength)
{
    Build();
    EXPECT_EQ(device->NextPollIndex(0), 22);
    EXPECT_EQ(device->NextPollIndex(0), 23);
    // The index is stepped first and then checked against the length: 23 goes to 24, which is past
    // 10, so the walk restarts at 0. Likewise 9 steps to 10 and wraps, so index 10 is not handed
    // out for a length of 10.
    EXPECT_EQ(device->NextPollIndex(10), 0);
    for (uint16_t expected : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0})
        EXPECT_EQ(device->NextPollIndex(10), expected);
}

TEST_F(BaseDaliDETest, DataEqualityIgnoresTheShortAddressAndTheUniqueId)
{
    Build();
    TestDaliDE* other = bed->AddDevice(dalitest::kSensorKind, 9);
    // The two devices already differ in short address; different random addresses make the unique
    // ids differ too. Equality must survive both, while one differing configuration byte, another
    // sub-family or a null argument must end it.
    other->SetRandomAddress(0x123456, false);
    device->SetRandomAddress(0x654321, false);
    EXPECT_TRUE(device->IsDataEqual(other));
    other->SetFieldByte(CBaseDaliDE::kE2Field, 40, 1, false);
    EXPECT_FALSE(device->IsDataEqual(other));
    EXPECT_FALSE(device->IsDataEqual(nullptr));
    EXPECT_FALSE(device->IsDataEqual(bed->AddDevice(dalitest::kMiniInputKind, 10)));
}

TEST_F(BaseDaliDETest, IRKeysAreSevenOrTheThirteenKeyLayoutWithoutIndexesFourToNine)
{
    struct Case {
        bool large;
        std::vector<uint32_t> ids;
    };
    for (const Case& c : {Case{false, {20, 21, 22, 23, 24, 25, 26}}, Case{true, {20, 21, 22, 23, 30, 31, 32}}}) {
        // A fresh device is needed for each layout, since CreateChildren adds nothing to a device
        // that has its children.
        Build();
        device->SetIRKeyBase(20, c.large);
        device->CreateChildren();
        ASSERT_EQ(device->GetChildCount(), 7u) << c.large;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            TestKey* key = bed->Key(c.ids[i]);
            ASSERT_NE(key, nullptr) << c.ids[i];
            EXPECT_EQ(key->Word(CBaseDaliDE::kKeyKindWord), CBaseDaliDE::kKeyKindIR);
            // Labels follow the position among the keys made, not the id. In the large layout id
            // 30 is the fifth key, at index 4, and takes text 1038 like id 24 in the small one.
            // The first four carry the numbers 1 to 4, the rest have -1 for no number.
            EXPECT_EQ(key->labelText, i < 4 ? 1037u : i == 4 ? 1038u : i == 5 ? 1039u : 1036u);
            EXPECT_EQ(key->labelNumber, i < 4 ? static_cast<int32_t>(i) + 1 : -1);
        }
        EXPECT_EQ(device->CountKeysOfKind(CBaseDaliDE::kKeyKindIR), 7u);
        // A device that has its children makes none again.
        device->CreateChildren();
        EXPECT_EQ(device->GetChildCount(), 7u);
    }
}

TEST_F(BaseDaliDETest, InputKeysFollowTheInputTypesAndTheSubFamily)
{
    Build(dalitest::kMiniInputKind);
    // Inputs of type 4 get no key, so eight types give four keys. The input number is also the
    // key's id, and it selects the key's bit: input 3 gets 256 << 3 = 2048 and the label number 0
    // instead of 4.
    device->inputTypes = {0, 1, 2, 3, 4, 4, 4, 4};
    device->CreateInputKeys();
    ASSERT_EQ(device->GetChildCount(), 4u);
    EXPECT_EQ(device->GetKeyCount16(), 4u);
    for (uint32_t input = 0; input < 4; ++input) {
        TestKey* key = bed->Key(input);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->Word(CBaseDaliDE::kKeyKindWord), 6u);
        EXPECT_EQ(key->labelText, 298u);
        EXPECT_EQ(key->labelNumber, input == 3 ? 0 : static_cast<int32_t>(input) + 1);
        EXPECT_EQ(key->Word(CBaseDaliDE::kKeyBitWord), 256u << input);
    }

    Build(dalitest::kInputUnitKind);
    device->inputTypes = std::vector<uint32_t>(8, 1);
    device->CreateInputKeys();
    ASSERT_EQ(device->GetChildCount(), 8u);
    for (uint32_t input = 0; input < 8; ++input) {
        // On the input unit the inputs have the same type, so the split into kind 9 for the first
        // four and kind 6 for the rest comes from the sub-family and the input number alone.
        EXPECT_EQ(bed->Key(input)->Word(CBaseDaliDE::kKeyKindWord), input < 4 ? 9u : 6u);
        EXPECT_EQ(bed->Key(input)->labelText, 1095u);
    }
}

TEST_F(BaseDaliDETest, KeysOfAMissingDeviceAreMissingToo)
{
    Build();
    // Marked before the keys exist, so this checks that a new key takes over the missing status
    // when it is made.
    device->SetMissing(true, false);
    device->setupKeyCount = 2;
    device->CreateChildren();
    ASSERT_NE(bed->Key(1), nullptr);
    EXPECT_TRUE(bed->Key(1)->GetNodeStatus() & CDevice::kStatusDeviceMissing);
}

TEST_F(BaseDaliDETest, KeyGroupsGiveTheConditionTypeAndTheUngroupedState)
{
    Build();
    device->setupKeyCount = 3;
    device->CreateChildren();
    // 99 is a group none of the keys has, so the later checks for 0 and 7 prove that the call
    // wrote its output argument.
    uint32_t group = 99;
    EXPECT_EQ(device->GetDdpWord(group), 0u);
    EXPECT_FALSE(device->IsUngrouped());
    EXPECT_FALSE(device->CollectKeyGroups(group));

    bed->Key(0)->groups = {0};
    // Keys without groups are passed over, so one key in group 0 is enough for the same-groups
    // result. Group 0 counts as ungrouped, but just while no other group is mixed in.
    EXPECT_EQ(device->GetDdpWord(group), CBaseDaliDE::kSameGroups);
    EXPECT_EQ(group, 0u);
    EXPECT_TRUE(device->IsUngrouped());

    bed->Key(1)->groups = {7};
    EXPECT_EQ(device->GetDdpWord(group), CBaseDaliDE::kMixedGroups);
    EXPECT_TRUE(device->HasMixedKeyGroups());
    EXPECT_FALSE(device->IsUngrouped());
    // A key with status bit 0 takes no part.
    bed->Key(0)->SetNodeStatus(1, 0);
    EXPECT_EQ(device->GetDdpWord(group), CBaseDaliDE::kSameGroups);
    EXPECT_EQ(group, 7u);
    EXPECT_TRUE(device->CollectKeyGroups(group));

    std::vector<uint32_t> groups;
    // GetGroups still lists group 0, although its key has status bit 0 set and is left out of the
    // condition type above.
    device->GetGroups(groups);
    EXPECT_EQ(groups, (std::vector<uint32_t>{0, 7}));
}

TEST_F(BaseDaliDETest, DeviceModeResetsTheEventAddressAndTellsTheIRKeys)
{
    Build();
    device->SetIRKeyBase(20, false);
    device->CreateChildren();
    standin::NodeEventRecorder recorder;
    device->AttachObserver(&recorder);

    // 200 differs from the default 129, so a reset by SetDeviceMode can be told from a byte that
    // was left alone. Each of the two mode changes yields seven events, as many as there are IR
    // keys.
    device->SetFieldByte(CBaseDaliDE::kE2Field, CBaseDaliDE::kE2EventAddress, 200, false);
    device->SetDeviceMode(0x01, false);
    EXPECT_EQ(device->E2(CBaseDaliDE::kE2EventAddress), 200); // neither bit 2 nor bit 4
    EXPECT_EQ(recorder.Count(64), 7u);
    device->SetDeviceMode(0x10, true);
    EXPECT_EQ(device->E2(CBaseDaliDE::kE2EventAddress), 129);
    EXPECT_EQ(device->E2(CBaseDaliDE::kE2Enable), 0x10);
    EXPECT_EQ(recorder.Count(128), 7u);
    // The recorder is a local object and a later Build destroys the device, so the link between
    // them is cut first.
    device->DetachObserver(&recorder);

    struct Case {
        uint8_t eventAddress, enable;
        uint32_t status, failure;
    };
    // Event address 129 with enable byte 0x05 gives 1 for both results. 161 clears the status but
    // not the failure, while 255 or an enable byte of 0 clears both.
    for (const Case c : {Case{129, 0x05, 1, 1}, Case{161, 0x05, 0, 1}, Case{255, 0x05, 0, 0}, Case{129, 0x00, 0, 0}}) {
        device->SetFieldByte(CBaseDaliDE::kE2Field, CBaseDaliDE::kE2EventAddress, c.eventAddress, false);
        device->SetFieldByte(CBaseDaliDE::kE2Field, CBaseDaliDE::kE2Enable, c.enable, false);
        EXPECT_EQ(device->GetStatusByte(), c.status) << int{c.eventAddress} << " " << int{c.enable};
        EXPECT_EQ(device->GetFailureStatus(), c.failure) << int{c.eventAddress} << " " << int{c.enable};
    }
    // A rebuilt device has no IR keys, and both calls then return 0xFF00, which no single status
    // byte can equal.
    Build();
    EXPECT_EQ(device->GetStatusByte(), 0xFF00u);
    EXPECT_EQ(device->GetFailureStatus(), 0xFF00u);
}

TEST_F(BaseDaliDETest, MissingMarkClearsTheUniqueIdAndItsRemovalWaitsForAnAnswer)
{
    Build();
    device->SetRandomAddress(0x123456, false);
    device->SetMissing(true, false);
    EXPECT_TRUE(device->GetNodeStatus() & CDevice::kStatusDeviceMissing);
    EXPECT_FALSE(device->GetNodeStatus() & CBaseDaliDE::kStatusMissing);
    EXPECT_EQ(device->GetUniqueID(), ~0ull);
    // Taking the mark away does not make the device present at once: the device-missing status is
    // swapped for kStatusMissing. Setting kStatusMissing in turn drops kStatusPresentAgain, so the
    // two do not stand together.
    device->SetMissing(false, false);
    EXPECT_FALSE(device->GetNodeStatus() & CDevice::kStatusDeviceMissing);
    EXPECT_TRUE(device->GetNodeStatus() & CBaseDaliDE::kStatusMissing);

    device->SetNodeStatus(CBaseDaliDE::kStatusPresentAgain, 0);
    device->SetNodeStatus(CBaseDaliDE::kStatusMissing, 0);
    EXPECT_FALSE(device->GetNodeStatus() & CBaseDaliDE::kStatusPresentAgain);
}

TEST_F(BaseDaliDETest, BuddyUnderTestKeepsTheDeviceFromBeingMarkedMissing)
{
    Build();
    device->SetFieldByte(CBaseDaliDE::kE2Field, CBaseDaliDE::kE2Buddy, 12, false);
    bed->subnet->deviceInState = true;
    // The result reports a change, not a state: false while the subnet has the buddy in the state
    // asked for, true on the first call after it has left, then false again. A call uses the
    // change up, so the order of these checks matters. The log counts addresses from one, so buddy
    // 12 appears as @13.
    EXPECT_FALSE(device->IsBuddyUnderTest());
    EXPECT_FALSE(device->IsMissing());
    EXPECT_EQ(LinesContaining("due to Buddy under test @13").size(), 1u);
    bed->subnet->deviceInState = false;
    EXPECT_TRUE(device->IsBuddyUnderTest());
    EXPECT_TRUE(device->IsMissing());
    EXPECT_FALSE(device->IsBuddyUnderTest()); // no change the second time
}

TEST_F(BaseDaliDETest, LiveValueWritesUpdateTheIndicatorAndPassInputLevelsToKeys)
{
    Build(dalitest::kInputUnitKind);
    device->setupKeyCount = 8;
    device->CreateChildren();
    // Live bytes 0 and 1 form the indicator word, low byte first, giving 0x1234; the device type
    // text holds it eight bits higher, as 0x123400.
    device->SetFieldByte(CBaseDaliDE::kLiveValueField, 0, 0x34, false);
    device->SetFieldByte(CBaseDaliDE::kLiveValueField, 1, 0x12, false);
    EXPECT_EQ(device->GetLastIndicatorSent(), 0x1234u);
    EXPECT_EQ(device->GetDeviceTypeText(), 0x123400u);
    device->SetFieldByte(CBaseDaliDE::kLiveValueField, 13, 255, false);
    // Writing the same level again must still reach the key, so the value is not filtered for
    // change. Live byte 13 belongs to key 2, since input levels start at byte 11.
    device->SetFieldByte(CBaseDaliDE::kLiveValueField, 13, 255, false);
    EXPECT_EQ(bed->Key(2)->levels, (std::vector<uint8_t>{255, 255}));
}

TEST_F(BaseDaliDETest, KeyRecordBytesStayWithinTheRecords)
{
    Build();
    device->SetKeyRecords(48, 2);
    // Records are six bytes long, so record 1 starts at 48 + 6 = 54. The result tells whether the
    // byte changed; record 2 is past the count of two and is refused with an assertion.
    EXPECT_TRUE(device->SetKeyRecordByte(1, 21, false));
    EXPECT_EQ(device->E2(54), 21);
    EXPECT_FALSE(device->SetKeyRecordByte(1, 21, false));
    EXPECT_FALSE(device->SetKeyRecordByte(2, 21, false));
    EXPECT_EQ(standin::AssertsIn("BaseDaliDE"), 1u);
}

TEST_F(BaseDaliDETest, CloneCreatesTheKeysOfTheCopy)
{
    Build();
    // The copy is created inside Clone, where a test cannot reach it to set its key count, so the
    // count goes through a static member. It is put back before the ASSERT, which could leave the
    // function and pass the count on to later tests.
    TestDaliDE::newKeyCount = 2;
    std::unique_ptr<CXNode> copy(device->Clone());
    TestDaliDE::newKeyCount = 0;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetChildCount(), 2u);
}

} // namespace

namespace {

class BaseDaliDEKeysTest : public BaseDaliDETest {};

TEST_F(BaseDaliDEKeysTest, DefaultConfigurationWritesTheFirstRecordByteOfKeysInTheGroupModes)
{
    Build();
    device->SetKeyRecords(48, 6);
    device->setupKeyCount = 6;
    device->CreateChildren();
    const uint32_t modes[] = {4, 5, 6, 10, 0, 7};
    for (uint32_t key = 0; key < 6; ++key)
        bed->Key(key)->SetWord(CBaseDaliDE::kKeyModeWord, modes[key]);
    // Modes 4, 5, 6 and 10 get 21 in the first byte of their six-byte record, and modes 0 and 7
    // leave it at 0xFF. The call writes as well as answers: true when it had something to write,
    // false the second time.
    EXPECT_TRUE(device->HasDefaultConfiguration());
    for (uint32_t key = 0; key < 6; ++key)
        EXPECT_EQ(device->E2(48 + 6 * key), key < 4 ? 21 : 0xFF) << key;
    EXPECT_FALSE(device->HasDefaultConfiguration());
}

TEST_F(BaseDaliDEKeysTest, SimulationReleasesTheKeysInTurn)
{
    Build();
    device->setupKeyCount = 2;
    device->CreateChildren();
    bed->Key(1)->SetWord(CBaseDaliDE::kKeyModeWord, 3);
    // Three steps over two keys release key 0 once. Key 1 is in mode 3 and gets no release when
    // its turn comes.
    for (int step = 0; step < 3; ++step)
        device->Simulate(0, 0);
    EXPECT_EQ(bed->Key(0)->keyUps.size(), 1u);
    EXPECT_TRUE(bed->Key(1)->keyUps.empty()); // not a press key
}

TEST_F(BaseDaliDEKeysTest, StatusChangesAreToldToTheKeysUnlessTheOptionSaysNo)
{
    Build();
    device->setupKeyCount = 1;
    device->CreateChildren();
    standin::NodeEventRecorder recorder;
    bed->Key(0)->AttachObserver(&recorder);
    NodeData* data = device->GetNodeData();
    // SetField takes byte positions within the node's data, so the four status bytes are addressed
    // from the offset of the status field.
    const uint16_t first = data->GetFieldOffset(CDevice::kStatusField);
    const uint8_t status[4] = {0, 0, 0, 8};
    SetFieldResult result;
    device->SetField(result, CDevice::kStatusField, status, false, first, first + 3);
    EXPECT_EQ(recorder.Count(1), 1u);
    const uint32_t options = GetApplicationState().GetOptionBits();
    GetApplicationState().SetOptionBits(options | 0x100);
    // The status must differ from the one before. With the same bytes, the missing event could
    // come from there being no change instead of from option bit 0x100.
    const uint8_t other[4] = {0, 0, 0, 0x28};
    device->SetField(result, CDevice::kStatusField, other, false, first, first + 3);
    // The option bits are process-wide and TearDown does not restore them, so they are put back
    // here.
    GetApplicationState().SetOptionBits(options);
    EXPECT_EQ(recorder.Count(1), 1u);
    bed->Key(0)->DetachObserver(&recorder);
}

TEST_F(BaseDaliDEKeysTest, FrameEventsNameTheForwardFrameOfTheDevice)
{
    Build();
    device->ReportFrameEvent(796, 0x90);
    ASSERT_EQ(bed->subnet->events.size(), 1u);
    EXPECT_EQ(bed->subnet->events[0].code, 796u);
    // The parameter is the 16-bit forward frame with the address byte on top. For short address 5
    // it would be 0x0B90, the command address 11 followed by data 0x90.
    EXPECT_EQ(bed->subnet->events[0].parameter, ((2 * DaliDeviceTestBed::kShortAddress + 1) << 8) | 0x90);
}

TEST_F(BaseDaliDEKeysTest, PollingInputKeysNeedAPollingModeAndAGroupTarget)
{
    Build();
    device->setupKeyCount = 3;
    device->CreateChildren();
    // Key 0 has both the polling mode and a target, key 1 has the mode alone and key 2 the target
    // alone, so each condition is shown to be needed.
    bed->Key(0)->SetWord(CBaseDaliDE::kKeyModeWord, 0x10000);
    bed->Key(0)->SetWord(0, 0x00070000);
    bed->Key(1)->SetWord(CBaseDaliDE::kKeyModeWord, 0x10000);
    bed->Key(2)->SetWord(0, 0x00070000);
    std::vector<CXNode*> keys;
    device->CollectPollingInputKeys(keys);
    EXPECT_EQ(keys, (std::vector<CXNode*>{bed->Key(0)}));
}

} // namespace
