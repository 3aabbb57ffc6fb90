// The read operation against the recording line stand-in: the memory reads of
// a control device (page split, checksum, RAM, a device that stops
// answering) and the query list of a load (where the answers are kept, the
// poll read's comparison, the serial check at a load's address, an emergency
// unit's level within its limits).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/DaliColourDE.h"
#include "devices/DaliEmergencyDE.h"
#include "devices/DaliGenericDE.h"
#include "devices/Operation.h"
#include "foundation/ColourMaths.h"
#include "foundation/ColourValue.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "subnets/OperationRead.h"
#include "tests/support/DaliColourTestBed.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/EmergencyUnitBed.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/SimLineSubnet.h"
#include "tests/support/StandInNodes.h"

using dalitest::DaliDeviceTestBed;
using dalitest::TestDaliDE;
using devicetest::Describe;
using devicetest::EventList;
using devicetest::Events;
using devicetest::FakeDaliSubnet;

namespace {

using Frame = FakeDaliSubnet::Frame;
using Frames = std::vector<Frame>;

// Short address that the replies, events and node status of the control device tests refer to. The
// log prints it counted from one, so 5 appears there as 6.
constexpr uint8_t kA = DaliDeviceTestBed::kShortAddress; // 5
// A DALI command goes to a short address as twice the address plus one, the low bit marking a
// command rather than a direct level. The events carry this byte shifted up by eight, here 11 << 8
// = 2816.
constexpr uint8_t kDestination = 2 * kA + 1;             // 11

// One transaction: the frames it queues, then the replies handed back. What CreateTransaction answered.
uint32_t Exchange(COperation& operation, FakeDaliSubnet& line, std::vector<uint32_t> replies)
{
    // Clearing first leaves just the frames of this transaction, so a test can compare the whole
    // list afterwards.
    line.frames.clear();
    const uint32_t answer = operation.CreateTransaction();
    line.replies = std::move(replies);
    // Any other answer means the operation has ended and queued nothing to be answered, so there
    // is no transaction to handle. The first reply is passed as the argument, and the whole list
    // stays on the line for the operation to fetch.
    if (answer == COperation::kResultRunning)
        operation.HandleTransaction(line.GetReply(0));
    return answer;
}

// Runs the operation to its end, each transaction answered from its frames; the final result.
uint32_t RunToEnd(COperation& operation, FakeDaliSubnet& line,
                  const std::function<std::vector<uint32_t>(const Frames&)>& answer, uint32_t limit = 400)
{
    // The limit turns an operation that never ends into a failed test instead of a hang. The
    // result is then kResultRunning, which also fails the callers' comparison with a final result.
    for (uint32_t n = 0; n < limit; ++n) {
        line.frames.clear();
        const uint32_t result = operation.CreateTransaction();
        if (result != COperation::kResultRunning)
            return result;
        // The callback sees only the frames of the current transaction. It has to return one reply
        // for each frame that expects one, in frame order, because the operation matches replies
        // by position.
        line.replies = answer(line.frames);
        operation.HandleTransaction(line.GetReply(0));
    }
    ADD_FAILURE() << "the read did not end";
    return COperation::kResultRunning;
}

// ---- Control devices ------------------------------------------------------------------------------

class OperationReadControlTest : public ::testing::Test {
protected:
    // The products are registered before the bed is built, and the log is captured and its filter
    // opened before any operation is constructed, so that what a constructor logs is caught too.
    void SetUp() override
    {
        dalitest::RegisterDaliProducts();
        CaptureLog();
        LetThrough(DF_SUBNETS, DL_DETAIL);
        bed = std::make_unique<DaliDeviceTestBed>();
        device = bed->device;
        line = bed->subnet;
        device->ResetE2Image(false);
    }
    void TearDown() override
    {
        GetDiagnostics().SetFeatureEntry(DF_SUBNETS, savedEntry);
        bed.reset();
    }

    // Member initialisers run before SetUp, so this holds the filter as it was before LetThrough
    // changed it. TearDown puts it back for the tests that follow in the same process.
    DiagnosticsFeatureEntry savedEntry = GetDiagnostics().GetFeatureEntry(DF_SUBNETS);
    std::unique_ptr<DaliDeviceTestBed> bed;
    // Both pointers are borrowed from the bed. Whoever replaces the bed must fetch them again, as
    // the missing-reply test does for each of its cases.
    TestDaliDE* device = nullptr;
    dalitest::DaliSubnetBranch* line = nullptr;
};

// The ten bytes 250 to 259 straddle the page end at 256. The steps are therefore 250 to 253 (four
// bytes), 254 and 255 (two, cut short by the page end), and 256 to 259 (four).
TEST_F(OperationReadControlTest, AnE2ReadIsSplitIntoFourByteStepsThatNeverCrossAPage)
{
    device->SetSoftwareVersion(0);
    COperationRead read(device, line, 250, 10, COperationRead::kReadFull);
    ASSERT_EQ(read.GetState(), COperationRead::OPReadE2);

    ASSERT_EQ(Exchange(read, *line, {1, 2, 3, 4}), COperation::kResultRunning);
    // The first frame sets the low address byte, and each query 154 after it fetches one byte
    // while the device steps the address on. That is why the address is sent once per transaction
    // and not once per byte.
    EXPECT_EQ(Describe(line->frames), Describe(Frames{{0x50, 0xA3, 250},
                                                      {0x5C, kDestination, 154},
                                                      {0x5C, kDestination, 154},
                                                      {0x5C, kDestination, 154},
                                                      {0x5C, kDestination, 154}}));
    ASSERT_EQ(Exchange(read, *line, {5, 6}), COperation::kResultRunning);
    EXPECT_EQ(Describe(line->frames),
              Describe(Frames{{0x50, 0xA3, 254}, {0x5C, kDestination, 154}, {0x5C, kDestination, 154}}));
    // Six of the ten bytes are in by now: 250 + 6 = 256 and 10 - 6 = 4.
    EXPECT_EQ(read.GetAddress(), 256u);
    EXPECT_EQ(read.GetRemaining(), 4u);

    // The next page needs its high byte.
    line->frames.clear();
    ASSERT_EQ(read.CreateTransaction(), COperation::kResultRunning);
    EXPECT_EQ(Describe(line->frames), Describe(Frames{{0x50, 0xA3, 0},
                                                      {0x58, 0xC5, 1},
                                                      {0x5C, kDestination, 154},
                                                      {0x5C, kDestination, 154},
                                                      {0x5C, kDestination, 154},
                                                      {0x5C, kDestination, 154}}));

    // The bytes read so far are in the read image.
    const std::vector<uint8_t>& image = device->GetShadowImage();
    // The comparison runs to the end of the image, so it also requires the image to be exactly 256
    // bytes long. The third transaction was only created, never answered, and adds nothing here.
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 250, image.end()), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

// With this software version the read begins by asking for one checksum byte. When it equals the
// checksum of the stored E2 field, the requested range (200 bytes from 7) is dropped and the
// operation goes straight to the RAM.
TEST_F(OperationReadControlTest, AMatchingChecksumSkipsTheE2AndReadsTheRam)
{
    device->SetSoftwareVersion(0x4000000);
    const uint32_t ramLength = device->GetFieldLength(CBaseDaliDE::kLiveValueField);
    ASSERT_GT(ramLength, 0u);
    COperationRead read(device, line, 7, 200, COperationRead::kReadE2);
    ASSERT_EQ(read.GetState(), COperationRead::OPReadCSUM);
    const uint8_t checksum = device->GetFieldChecksum(CBaseDaliDE::kE2Field);
    ASSERT_EQ(Exchange(read, *line, {checksum}), COperation::kResultRunning);
    EXPECT_EQ(Describe(line->frames), Describe(Frames{{0x5C, kDestination, 156}}));
    EXPECT_EQ(read.GetState(), COperationRead::OPRead_Ram);
    EXPECT_EQ(read.GetAddress(), 0u);
    // The field length counts bits while the operation counts bytes: a length of 12 gives two
    // bytes, a length of 8 gives one.
    const uint32_t ramBytes = ramLength > 8 ? 2 : 1;
    EXPECT_EQ(read.GetRemaining(), ramBytes);

    Frames ramFrames{{0x50, 0xA3, 0}};
    for (uint32_t i = 0; i < ramBytes; ++i)
        ramFrames.push_back({0x5C, kDestination, 155});
    // Two replies are supplied whatever the RAM length is. If only one byte is asked for, the
    // second reply is left over.
    ASSERT_EQ(Exchange(read, *line, {0x21, 0x43}), COperation::kResultRunning);
    EXPECT_EQ(Describe(line->frames), Describe(ramFrames));
    EXPECT_EQ(device->Live(0), 0x21);
    EXPECT_TRUE(read.IsFinished());
    // An E2 read hands no image over.
    EXPECT_EQ(read.CreateTransaction(), CBaseDaliDE::kResultDoneCopy);
    EXPECT_TRUE(line->events.empty());
}

// On a mismatch the requested range no longer matters. The operation turns itself into a full read
// from byte 7 to the end of the E2, and from then on finishes like one, with kResultDone instead
// of kResultDoneCopy.
TEST_F(OperationReadControlTest, AChecksumMismatchReadsTheWholeImageFromByteSeven)
{
    device->SetSoftwareVersion(0x4000000);
    COperationRead read(device, line, 7, 200, COperationRead::kReadE2);
    const uint8_t checksum = device->GetFieldChecksum(CBaseDaliDE::kE2Field);
    // XOR with a non-zero constant always changes the value, so the mismatch is certain whatever
    // the image holds. The u suffix is needed: without it the expression is an int, and a
    // narrowing conversion inside the braces would not compile.
    ASSERT_EQ(Exchange(read, *line, {checksum ^ 0x5Au}), COperation::kResultRunning);
    EXPECT_EQ(read.GetState(), COperationRead::OPReadE2);
    EXPECT_EQ(read.GetReadKind(), COperationRead::kReadFull);
    EXPECT_EQ(read.GetAddress(), 7u);
    EXPECT_EQ(read.GetRemaining(), device->GetE2Size() - 7);
    EXPECT_EQ(LinesContaining("Checksum mismatch @ 6 returned = " + std::to_string(checksum ^ 0x5A) +
                              " calculated = " + std::to_string(checksum))
                  .size(),
              1u);

    // The whole image comes back; the device then hands it over as a full read.
    device->SetNodeStatus(0x0C, 2);
    // Plays the device's memory. The low address byte overwrites and the high byte is ORed in, so
    // the low one must come first, as the read sends them. Byte n answers n * 7 modulo 256, for
    // example 280 - 256 = 24 at address 40. A query other than 154 is one for RAM and gets 0x33.
    const uint32_t result = RunToEnd(read, *line, [](const Frames& frames) {
        std::vector<uint32_t> replies;
        uint32_t address = 0;
        for (const Frame& f : frames) {
            if (f.address == 0xA3)
                address = f.command;
            else if (f.address == 0xC5)
                address |= uint32_t{f.command} << 8;
            else if (f.flags & 0x04)
                replies.push_back(f.command == 154 ? (address++ * 7) & 0xFF : 0x33);
        }
        return replies;
    });
    EXPECT_EQ(result, CBaseDaliDE::kResultDone);
    const std::vector<uint8_t>& image = device->GetShadowImage();
    // The loop starts at 7 because the bytes below it are never requested. ASSERT stops at the
    // first wrong byte instead of reporting each one after it.
    for (uint32_t n = 7; n < device->GetE2Size(); ++n)
        ASSERT_EQ(image[n], (n * 7) & 0xFF) << n;
    EXPECT_EQ(device->Live(0), 0x33);
    EXPECT_EQ(device->GetNodeStatus() & 0x1C, 0u);
    EXPECT_TRUE(line->events.empty());
    EXPECT_EQ(AllAsserts(), 0u);
}

// Progress is reported once for each state entered, not once for each transaction or byte. The
// refreshing status is already set by the constructor, before anything is sent, and is cleared by
// the time the final result is returned.
TEST_F(OperationReadControlTest, AFullReadShowsItsProgressOnEveryNewState)
{
    device->SetSoftwareVersion(0x4000000);
    COperationRead read(device, line, 7, 4, COperationRead::kReadAfterDiscovery);
    EXPECT_NE(device->GetNodeStatus() & CBaseDaliDE::kStatusRefreshing, 0u);
    const uint8_t checksum = device->GetFieldChecksum(CBaseDaliDE::kE2Field);
    ASSERT_EQ(Exchange(read, *line, {checksum}), COperation::kResultRunning);
    ASSERT_EQ(Exchange(read, *line, {1, 2}), COperation::kResultRunning);
    EXPECT_EQ(read.CreateTransaction(), CBaseDaliDE::kResultDone);
    // With a matching checksum the E2 state is skipped, so just two states remain to be reported.
    ASSERT_EQ(line->progress.size(), 2u); // the checksum, then the RAM
    EXPECT_EQ(line->progress[0].kind, 3u);
    EXPECT_EQ(line->progress[0].address, kA);
    EXPECT_EQ(device->GetNodeStatus() & CBaseDaliDE::kStatusRefreshing, 0u);

    // An E2 read shows none.
    line->progress.clear();
    COperationRead quiet(device, line, 7, 4, COperationRead::kReadE2);
    ASSERT_EQ(Exchange(quiet, *line, {checksum}), COperation::kResultRunning);
    EXPECT_TRUE(line->progress.empty());
}

// One missing byte does not make a device missing. The read gives up the data and sends query 145
// to the device, and the answer to that decides between still present, missing, and several
// devices sharing the address.
TEST_F(OperationReadControlTest, AMissingReplyAsksForTheDeviceAndReportsItMissingAfterTheRetries)
{
    // Replies 0 to 255 are real answers. The two values above a byte are line conditions: 256
    // means nobody answered, 257 that the answer was garbled, as when two devices speak at once.
    struct Case {
        const char* name;
        uint32_t checkReply; // what the device answers to the check
        uint32_t sendings;
        EventList events;
        bool missing;
    };
    // Any proper answer ends the check at the first sending. Silence and a garbled answer are each
    // tried five times before an event is raised, and only silence marks the device as missing.
    const std::vector<Case> cases{
        {"silent", 256, 5, {{776, kDestination << 8}}, true},
        {"still there", 0xFF, 1, {}, false},
        {"two devices", 257, 5, {{768, kDestination << 8}}, false},
    };
    for (const Case& c : cases) {
        CaptureLog();
        // Each case needs a device without the missing status of the case before. The operation of
        // the previous round was destroyed at the end of its scope, so nothing still refers to the
        // old bed.
        bed = std::make_unique<DaliDeviceTestBed>();
        device = bed->device;
        line = bed->subnet;
        device->ResetE2Image(false);
        device->SetSoftwareVersion(0);
        COperationRead read(device, line, 20, 8, COperationRead::kReadFull);
        // The third of four replies is the missing one. The valid fourth reply does not save the
        // transaction: the operation leaves the E2 state for the check.
        ASSERT_EQ(Exchange(read, *line, {1, 2, 256, 4}), COperation::kResultRunning) << c.name;
        EXPECT_EQ(read.GetState(), COperationRead::OPReadCheckForMissing) << c.name;
        uint32_t sendings = 0;
        // The bound of ten lies well above the five sendings expected, so a check that never
        // finishes shows up as a wrong count and not as an endless loop.
        while (!read.IsFinished() && sendings < 10) {
            ++sendings;
            ASSERT_EQ(Exchange(read, *line, {c.checkReply}), COperation::kResultRunning);
            EXPECT_EQ(Describe(line->frames), Describe(Frames{{0x54, kDestination, 145}})) << c.name;
        }
        EXPECT_EQ(sendings, c.sendings) << c.name;
        EXPECT_EQ(Events(*line), c.events) << c.name;
        EXPECT_EQ(read.HasGoneMissing(), c.missing) << c.name;
        EXPECT_EQ((device->GetNodeStatus() & CBaseDaliDE::kStatusMissing) != 0, c.missing) << c.name;
        const uint32_t result = read.CreateTransaction();
        // kResultDone is returned for the silent device too, so it does not prove that data was
        // read. The difference has to be taken from HasGoneMissing or the node status. Only the
        // garbled case ends as a mismatch.
        EXPECT_EQ(result, c.checkReply == 257 ? COperation::kResultMismatch : CBaseDaliDE::kResultDone) << c.name;
        if (c.missing) {
            EXPECT_EQ(LinesContaining("device at address 6 has gone missing").size(), 1u);
        }
    }
}

// ---- The item list ------------------------------------------------------------------------------

class ItemProbe : public COperationRead {
public:
    using COperationRead::COperationRead;
    using COperationRead::AddItem;
    using COperationRead::AddItems;
};

// A load whose poll index the test sets.
class PollLoad : public CDaliGenericDE {
public:
    using CDaliGenericDE::CDaliGenericDE;
    using CBaseDaliDE::m_PollIndex;
};

// Loads are read by a list of queries instead of by memory address. The tests call the operation
// directly, with no line thread, and check the frames, the read image, the node data and the
// events.
class OperationReadLoadTest : public ::testing::Test {
protected:
    static constexpr uint8_t kLoadAddress = 4;
    static constexpr uint8_t kLoadDestination = 2 * kLoadAddress + 1;

    void SetUp() override
    {
        LetThrough(DF_SUBNETS, DL_DETAIL);
        // The type is PollLoad and not its base so that a test can set the poll index, which
        // decides the item a poll read asks for.
        load = bed.Add<PollLoad>(89, kLoadAddress, {}, false);
        load->SetFlag(CXNode::Live, true);
        load->SetDefaults(0);
        load->SetE2Defaults();
        // Gear of the first generation: no serial numbers in its memory banks.
        load->SetDataByte(12, 0, false);
        load->ResetE2Image(false);
        load->ClearModified();
        line = bed.line;
        line->children[kLoadAddress] = load;
    }
    void TearDown() override
    {
        // The start-up mode and the log filter are shared by the whole process. Leaving them
        // changed would alter how later tests store and log what they read.
        GetApplicationState().SetStartUpMode(savedMode);
        GetDiagnostics().SetFeatureEntry(DF_SUBNETS, savedEntry);
    }
    // An entry takes two bytes, high byte first: entry 3 lies in bytes 6 and 7, and the bytes 0x12
    // 0x34 give 0x1234.
    uint16_t SceneEntry(unsigned index) const
    {
        const uint8_t* entries = load->GetNodeData()->GetFieldData(CDevice::kSceneField);
        return static_cast<uint16_t>(entries[2 * index] << 8 | entries[2 * index + 1]);
    }
    // What the gear answers, by query.
    std::function<std::vector<uint32_t>(const Frames&)> Gear(std::map<uint32_t, uint32_t> answers)
    {
        // The map is captured by copy because the returned function outlives the parameter. A
        // query without an entry is answered with 0, so a test lists only the answers it cares
        // about.
        return [answers](const Frames& frames) {
            std::vector<uint32_t> replies;
            for (const Frame& f : frames) {
                // A frame that expects no reply must not add one, or every later reply would slide
                // to the wrong query.
                if ((f.flags & 0x04) == 0)
                    continue;
                const auto found = answers.find(f.command);
                replies.push_back(found != answers.end() ? found->second : 0);
            }
            return replies;
        };
    }

    int32_t savedMode = GetApplicationState().GetStartUpMode();
    DiagnosticsFeatureEntry savedEntry = GetDiagnostics().GetFeatureEntry(DF_SUBNETS);
    loadtest::LoadTestBed bed;
    PollLoad* load = nullptr;
    loadtest::RecordingDaliLine* line = nullptr;
};

// An item packs the query into its low byte and the device type into the next one, 1 in the
// emergency queries and 8 in the colour queries. Item (1 << 8) | 251 is thus 507. What FindCommand
// returns is the position in the table, which does not follow the numeric order: 194 comes first,
// 161 ninth.
TEST_F(OperationReadLoadTest, TheItemTableIsFoundByValueAndTheListHoldsAtMost256)
{
    EXPECT_EQ(COperationRead::FindCommand(194), 0u);
    EXPECT_EQ(COperationRead::FindCommand(161), 8u);
    EXPECT_EQ(COperationRead::FindCommand((1u << 8) | 251), 17u);
    EXPECT_EQ(COperationRead::FindCommand((131u << 16) | (8u << 8) | 250), 48u);
    EXPECT_EQ(COperationRead::FindCommand(999), COperationRead::kNotFound);
    EXPECT_EQ(LinesContaining("COperationRead::FindCommand(999) : Command Not Found").size(), 1u);

    ItemProbe probe(load, line, 0, 0, COperationRead::kReadFull);
    // Levels, the items 194..161 and the scenes.
    ASSERT_EQ(probe.GetItemCount(), 2u + 9u + 18u);
    EXPECT_EQ(probe.GetItem(0), 144u);
    EXPECT_EQ(probe.GetItem(1), 160u);
    EXPECT_EQ(probe.GetItem(2), 194u);
    EXPECT_EQ(probe.GetItem(10), 161u);
    EXPECT_EQ(probe.GetItem(11), 176u);
    EXPECT_EQ(probe.GetItem(28), 163u);

    // A range out of order is refused.
    const size_t asserts = AllAsserts();
    // Order means table position, not value: 161 stands at 8 and 194 at 0, so this range runs
    // backwards although its numbers rise.
    EXPECT_FALSE(probe.AddItems(161, 194));
    EXPECT_EQ(AllAsserts(), asserts + 1);
    // Item 160 is already in the list, so filling it this way also shows that duplicates are
    // accepted. The capacity is the only limit on AddItem here.
    while (probe.GetItemCount() < COperationRead::kMaxItems)
        ASSERT_TRUE(probe.AddItem(160));
    EXPECT_FALSE(probe.AddItem(160));
    EXPECT_FALSE(probe.AddItems(194, 196));
    EXPECT_EQ(probe.GetItemCount(), COperationRead::kMaxItems);
    // One assert comes from the reversed range and one from each of the two calls on the full
    // list.
    EXPECT_EQ(standin::AssertsIn("OperationReadDaliDeviceData"), 3u);
}

// In start-up mode 0 an answer goes to three places: the read image, the data byte at the same
// offset and, for levels, the converted entry in the scene field.
TEST_F(OperationReadLoadTest, AFullReadKeepsEveryAnswerAtItsOffsetAndInTheLevelEntries)
{
    GetApplicationState().SetStartUpMode(0);
    std::map<uint32_t, uint32_t> answers{
        {144, 0},    {160, 254},  {194, 0x12}, {195, 0x34}, {196, 0x56}, {192, 0x05}, {193, 0x80},
        {165, 0x27}, {154, 85},   {162, 100},  {161, 254},  {164, 200},  {163, 255},
    };
    // Scene n answers 100 + n, so a scene stored at the wrong offset is noticed. Scene 1 answers
    // 255 to cover a scene that holds no level.
    for (uint32_t scene = 0; scene < 16; ++scene)
        answers[176 + scene] = scene == 1 ? 255 : 100 + scene;
    COperationRead read(load, line, 0, 0, COperationRead::kReadAfterDiscovery);
    ASSERT_EQ(read.GetState(), COperationRead::OPReadLoad);

    // Four queries per transaction.
    line->frames.clear();
    ASSERT_EQ(read.CreateTransaction(), COperation::kResultRunning);
    EXPECT_EQ(Describe(line->frames), Describe(Frames{{0x54, kLoadDestination, 144},
                                                      {0x54, kLoadDestination, 160},
                                                      {0x54, kLoadDestination, 194},
                                                      {0x54, kLoadDestination, 195}}));
    // The first transaction is answered by hand from the same table, so RunToEnd carries on with
    // the fifth item and not from the beginning.
    line->replies = Gear(answers)(line->frames);
    read.HandleTransaction(line->GetReply(0));

    EXPECT_EQ(RunToEnd(read, *line, Gear(answers)), CBaseDaliDE::kResultDone);
    EXPECT_TRUE(line->events.empty());
    EXPECT_TRUE(read.HasReadData());

    struct Stored {
        unsigned offset;
        uint8_t value;
    };
    // Scene n lies at offset 16 + n, so scene 15 puts 115 at 31. Query 165 answers 0x27, but only
    // its low four bits are kept at 47, giving 0x07. The two group bytes are stored high byte
    // first: 193 goes to 48 and 192 to 49.
    const std::vector<Stored> bytes{
        {34, 0x12}, {35, 0x34}, {36, 0x56}, {49, 0x05}, {48, 0x80}, {47, 0x07}, {53, 85},
        {43, 100},  {42, 254},  {44, 200},  {45, 255},  {16, 100},  {17, 255},  {31, 115},
    };
    for (const Stored& s : bytes) {
        EXPECT_EQ(load->GetShadowImage()[s.offset], s.value) << s.offset;
        EXPECT_EQ(load->GetDataByte(s.offset), s.value) << s.offset;
    }
    // The level entries of field 4.
    EXPECT_EQ(SceneEntry(0), load->PercentToLevel(100));
    EXPECT_EQ(SceneEntry(1), CDevice::kLevelIgnore);
    EXPECT_EQ(SceneEntry(15), load->PercentToLevel(115));
    EXPECT_EQ(SceneEntry(CDevice::kSceneMax), load->PercentToLevel(254));
    EXPECT_EQ(SceneEntry(CDevice::kSceneMin), load->PercentToLevel(100));
    EXPECT_EQ(SceneEntry(CDevice::kSceneSystemFail), load->PercentToLevel(200));
    // The same answer 255 is translated by meaning: as a power-on level it becomes kLevelLast,
    // while for scene 1 it becomes kLevelIgnore.
    EXPECT_EQ(SceneEntry(CDevice::kScenePowerOn), CDevice::kLevelLast);
    EXPECT_EQ(load->GetNodeStatus() & CBaseDaliDE::kStatusRefreshing, 0u);
    EXPECT_EQ(AllAsserts(), 0u);
}

// In start-up mode 6 the answers stay in the read image and the node data keeps its old value, so
// what was read and what is stored can differ after a successful read.
TEST_F(OperationReadLoadTest, OutsideTheEditorTheReadOnlyFillsTheReadImage)
{
    GetApplicationState().SetStartUpMode(6);
    const uint8_t before = load->GetDataByte(16);
    // The cast wraps 255 to 0, so the answer always differs from the stored byte and never turns
    // into 256, which would mean no reply.
    std::map<uint32_t, uint32_t> answers{{176, static_cast<uint8_t>(before + 1)}};
    COperationRead read(load, line, 0, 0, COperationRead::kReadFull);
    EXPECT_EQ(RunToEnd(read, *line, Gear(answers)), CBaseDaliDE::kResultDone);
    EXPECT_EQ(load->GetShadowImage()[16], static_cast<uint8_t>(before + 1));
    EXPECT_EQ(load->GetDataByte(16), before);
}

// A poll takes the two level items plus the one the poll index selects. Index 9 is the first
// scene, query 176, because nine other items come before it.
TEST_F(OperationReadLoadTest, APollAsksTheLevelsAndOneRotatingItemAndReportsADifference)
{
    // The items behind the two level items: 194..161 (0..8), then the scenes (9..26).
    struct Case {
        const char* name;
        uint16_t pollIndex;
        uint32_t answer; // to the rotating item
        EventList events;
        uint32_t result;
    };
    // The byte is read once for both cases. The first case answers with this very value, so it is
    // still the stored one when the second case flips a bit of it, for example 0x50 to 0x40.
    const uint8_t scene0 = load->GetDataByte(16);
    const std::vector<Case> cases{
        {"scene 0 as stored", 9, scene0, {}, CBaseDaliDE::kResultDoneCopy},
        {"scene 0 changed", 9, static_cast<uint8_t>(scene0 ^ 0x10), {{773, kLoadDestination << 8}},
         COperation::kResultMismatch},
    };
    for (const Case& c : cases) {
        line->events.clear();
        // Set again for each case, so that both polls ask for scene 0 whatever the previous poll
        // did to the index.
        load->m_PollIndex = c.pollIndex;
        COperationRead poll(load, line, 0, 0, COperationRead::kReadPoll);
        ASSERT_EQ(poll.GetItemCount(), 3u) << c.name;
        EXPECT_FALSE(poll.IsSingleItem()) << c.name;
        line->frames.clear();
        ASSERT_EQ(poll.CreateTransaction(), COperation::kResultRunning);
        EXPECT_EQ(Describe(line->frames), Describe(Frames{{0x54, kLoadDestination, 144},
                                                          {0x54, kLoadDestination, 160},
                                                          {0x54, kLoadDestination, 176}}))
            << c.name;
        line->replies = {0, 254, c.answer};
        poll.HandleTransaction(0);
        EXPECT_TRUE(poll.IsFinished()) << c.name;
        EXPECT_EQ(Events(*line), c.events) << c.name;
        EXPECT_EQ(poll.CreateTransaction(), c.result) << c.name;
    }
}

// The rotating items have the indexes 0 to 26, nine items and eighteen scenes. Index 27 selects
// none of them: the poll asks the two levels and then reads three memory bytes from address 7 in
// the way of a control device.
TEST_F(OperationReadLoadTest, ThePollsExtraStepLooksForAControlDeviceAtTheLoadsAddress)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> replies;
        EventList events;
        uint32_t result;
    };
    // Silence is the good result here, as a load does not answer this kind of query. A garbled
    // answer means that several devices are replying at the load's address, which raises an event
    // and ends the poll as a mismatch.
    const std::vector<Case> cases{
        {"nobody", {256, 256, 256}, {}, CBaseDaliDE::kResultDoneCopy},
        {"several", {257, 257, 257}, {{772, kLoadDestination << 8}}, COperation::kResultMismatch},
    };
    for (const Case& c : cases) {
        CaptureLog();
        line->events.clear();
        // One step past the last item.
        load->m_PollIndex = 27;
        COperationRead poll(load, line, 0, 0, COperationRead::kReadPoll);
        EXPECT_TRUE(poll.IsSingleItem()) << c.name;
        ASSERT_EQ(poll.GetItemCount(), 2u) << c.name;
        ASSERT_EQ(Exchange(poll, *line, {0, 254}), COperation::kResultRunning);
        ASSERT_EQ(poll.GetState(), COperationRead::OPReadControlSerialNum) << c.name;
        ASSERT_EQ(Exchange(poll, *line, c.replies), COperation::kResultRunning);
        EXPECT_EQ(Describe(line->frames), Describe(Frames{{0x50, 0xA3, 7},
                                                          {0x5C, kLoadDestination, 154},
                                                          {0x5C, kLoadDestination, 154},
                                                          {0x5C, kLoadDestination, 154}}))
            << c.name;
        EXPECT_TRUE(poll.IsFinished()) << c.name;
        EXPECT_EQ(Events(*line), c.events) << c.name;
        EXPECT_EQ(poll.CreateTransaction(), c.result) << c.name;
        EXPECT_EQ(LinesContaining("Got a Bad Reply when checking for control as load address @ 5").size(),
                  c.events.empty() ? 0u : 1u)
            << c.name;
    }
}

// A serial length of 8 in byte 12 makes the read fetch the memory banks as well. The bank 0 serial
// becomes the unique ID, and the two bank 1 values go to the read image at 96 and 102.
TEST_F(OperationReadLoadTest, GearWithSerialNumbersHasThemReadFromItsMemoryBanks)
{
    GetApplicationState().SetStartUpMode(0);
    // Gear of DALI 2: an 8-byte serial in bank 0, the fitting's GTIN and serial in bank 1.
    load->SetDataByte(12, 8, false);
    // The key is the bank number in the high byte and the offset in the low byte, so 0x0103 is
    // offset 3 of bank 1.
    std::map<uint32_t, uint8_t> banks;
    for (uint32_t i = 0; i < 8; ++i)
        banks[0x000B + i] = static_cast<uint8_t>(1 + i);
    for (uint32_t i = 0; i < 6; ++i)
        banks[0x0103 + i] = static_cast<uint8_t>(0x11 + i);
    for (uint32_t i = 0; i < 8; ++i)
        banks[0x0109 + i] = static_cast<uint8_t>(0x21 + i);
    std::vector<uint32_t> asked;
    COperationRead read(load, line, 0, 0, COperationRead::kReadFull);
    const uint32_t result = RunToEnd(read, *line, [&](const Frames& frames) {
        std::vector<uint32_t> replies;
        // The location starts from zero in every transaction. A transaction that relied on the
        // address left by the one before would show up as a wrong location in the recorded list.
        uint32_t location = 0;
        // The two address frames each replace only their own half of the location, so their order
        // does not matter. Query 197 then answers the byte there and steps the location on, so one
        // address serves several bytes.
        for (const Frame& f : frames) {
            if (f.address == 0xC3)
                location = (location & 0xFF) | (uint32_t{f.command} << 8);
            else if (f.address == 0xA3)
                location = (location & 0xFF00) | f.command;
            else if (f.flags & 0x04) {
                if (f.command == 197) {
                    asked.push_back(location);
                    const auto found = banks.find(location++);
                    replies.push_back(found != banks.end() ? found->second : 256);
                } else {
                    // Limits of 0 are no limits; the rest may be 0.
                    replies.push_back(f.command == 161 || f.command == 162 ? 254 : 0);
                }
            }
        }
        return replies;
    });
    EXPECT_EQ(result, CBaseDaliDE::kResultDone);
    EXPECT_TRUE(line->events.empty());
    // The first byte read becomes the highest byte of the ID.
    EXPECT_EQ(load->GetUniqueID(), 0x0102030405060708ull);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(load->GetShadowImage()[96 + i], 0x11 + i) << i;
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(load->GetShadowImage()[102 + i], 0x21 + i) << i;
    // Bank 0 from 11 and 15, then bank 1 from 3, 9 and 13, four or six bytes each.
    const std::vector<uint32_t> expected{0x000B, 0x000C, 0x000D, 0x000E, 0x000F, 0x0010, 0x0011, 0x0012,
                                         0x0103, 0x0104, 0x0105, 0x0106, 0x0107, 0x0108, 0x0109, 0x010A,
                                         0x010B, 0x010C, 0x010D, 0x010E, 0x010F, 0x0110};
    // Comparing the whole list also shows that no location is asked twice and that nothing outside
    // these 22 bytes is read.
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(AllAsserts(), 0u);
}

// ---- Emergency units ---------------------------------------------------------------------------

// After a full read of an emergency unit whose level is adjustable, the level
// it reported lies within the minimum and maximum it reported; a unit without
// an adjustable level keeps the level byte it had.
TEST(OperationReadEmergencyTest, TheReadLevelIsKeptWithinTheReadLimits)
{
    // Bit 0x10 of the features byte tells whether the level is adjustable. Only then is the
    // reported level taken over, limited to 100 to 200: 250 becomes 200 and 50 becomes 100.
    // Without the bit the reported 120 is ignored.
    struct Case {
        const char* name;
        uint8_t features;
        uint8_t level;
        uint8_t expected;
    };
    const Case cases[] = {
        {"above the maximum", 0x10, 250, 200},
        {"below the minimum", 0x10, 50, 100},
        {"within the limits", 0x10, 150, 150},
        {"not adjustable", 0x00, 120, 250},
    };
    // There is no fixture to restore the mode. The checks below are all EXPECT, because a failing
    // ASSERT would return early and leave the changed mode to later tests.
    const int32_t savedMode = GetApplicationState().GetStartUpMode();
    GetApplicationState().SetStartUpMode(0);
    for (const Case& c : cases) {
        emergencytest::EmergencyUnitBed bed;
        CDaliEmergencyDE* unit = bed.unit;
        loadtest::RecordingDaliLine* line = bed.subnet;
        unit->SetFlag(CXNode::Live, true);
        unit->SetDataByte(12, 0, false); // no serial numbers in its memory banks
        // The stored level starts at 250, outside the limits and equal to no reported or limited
        // value that is expected with an adjustable level. A byte that was left alone can thus be
        // told from one that was written.
        unit->SetDataByte(80, 250, false);
        unit->SetDataByte(81, 100, false);
        unit->SetDataByte(82, 200, false);
        unit->ResetE2Image(false);
        line->children[static_cast<uint8_t>(unit->GetShortAddress())] = unit;
        const std::map<uint32_t, uint32_t> answers{
            {(1u << 8) | 251, c.features}, {(1u << 8) | 246, c.level}, {(1u << 8) | 247, 100},
            {(1u << 8) | 248, 200},
        };
        COperationRead read(unit, line, 0, 0, COperationRead::kReadFull);
        const uint32_t result = RunToEnd(read, *line, [&](const Frames& frames) {
            std::vector<uint32_t> replies;
            for (const Frame& f : frames) {
                if ((f.flags & 0x04) == 0)
                    continue;
                const auto found = answers.find(f.command);
                replies.push_back(found != answers.end() ? found->second : 0);
            }
            return replies;
        });
        EXPECT_EQ(result, CBaseDaliDE::kResultDone) << c.name;
        EXPECT_TRUE(read.HasReadData()) << c.name;
        EXPECT_EQ(unit->GetDataByte(80), c.expected) << c.name;
        EXPECT_EQ(unit->GetDataByte(81), 100) << c.name;
        EXPECT_EQ(unit->GetDataByte(82), 200) << c.name;
        // The unit was entered by hand, so the entry is taken out again before the bed is
        // destroyed at the end of the round.
        line->children.clear();
    }
    GetApplicationState().SetStartUpMode(savedMode);
}

} // namespace

// ---- On the simulated line ----------------------------------------------------------------------

namespace {

// Here the operation runs on the line's own thread against simulated gear that keeps real state.
// After Start, the tests reach the load through RunOnLine so that they do not race with that
// thread.
class OperationReadLineTest : public ::testing::Test {
protected:
    static constexpr uint8_t kGearAddress = 1;

    void SetUp() override
    {
        CaptureLog();
        LetThrough(DF_SUBNETS, DL_DETAIL);
        standin::RegisterStandInProducts();
        GetApplicationState().SetStartUpMode(0);
        product = loadtest::MakeLoadProduct(89);
        tree = std::make_unique<standin::StandInTree>();
        line = tree->Add(tree->router, std::make_unique<simdali::SimLineSubnet>(bus, 0));
        load = tree->Add(line, std::make_unique<CDaliGenericDE>(89, kGearAddress, product.get()));
        load->SetFlag(CXNode::Live, true);
        load->SetDefaults(0);
        load->SetE2Defaults();
        load->SetDataByte(12, 0, false);
        load->ResetE2Image(false);
        // The line's own discovery at start is not what these tests watch.
        line->SetDiscoverType(0);
        // The line is started last, when the tree is complete and the load has its defaults,
        // because its thread may use them at once.
        ASSERT_TRUE(line->Start());
    }
    void TearDown() override
    {
        // The thread has to stop before the tree goes, or it could still work on nodes being
        // destroyed. The null check covers a SetUp that failed before the line was made, since
        // TearDown runs even then.
        if (line != nullptr)
            line->KillThreadAndEvents();
        tree.reset();
        GetApplicationState().SetStartUpMode(savedMode);
        GetDiagnostics().SetFeatureEntry(DF_SUBNETS, savedEntry);
    }
    // A configuration command with its DTR value, sent twice as the gear wants it.
    void Configure(uint8_t dtr, uint8_t opcode)
    {
        // The value has to be in the data register before the command that takes it from there, so
        // this order matters. A configuration command that arrives only once is ignored by DALI
        // gear.
        bus.Send(0xA3, dtr);
        bus.SendTwice(static_cast<uint8_t>(2 * kGearAddress + 1), opcode);
    }
    uint16_t SceneEntry(unsigned index) const
    {
        const uint8_t* entries = load->GetNodeData()->GetFieldData(CDevice::kSceneField);
        return static_cast<uint16_t>(entries[2 * index] << 8 | entries[2 * index + 1]);
    }

    int32_t savedMode = GetApplicationState().GetStartUpMode();
    DiagnosticsFeatureEntry savedEntry = GetDiagnostics().GetFeatureEntry(DF_SUBNETS);
    // The load is given a bare pointer to the product, so the product has to outlive the tree.
    // TearDown destroys the tree while this member still exists.
    std::unique_ptr<CDaliDeviceProductInfo> product;
    simdali::SimDaliLine bus;
    std::unique_ptr<standin::StandInTree> tree;
    simdali::SimLineSubnet* line = nullptr;
    CDaliGenericDE* load = nullptr;
};

// A full read of gear on the line: every query of the load's list is answered
// by the gear, and its levels, scenes, groups and fade land at their offsets.
TEST_F(OperationReadLineTest, AFullReadOnTheLineFillsTheImageFromTheGear)
{
    simdali::GearIdentity identity;
    identity.physicalMinimum = 3;
    simdali::SimDaliGear& gear = bus.AddGear(7, identity);
    gear.SetShortAddress(kGearAddress);
    Configure(120, 0x40 + 3);                       // scene 3
    Configure(200, 0x2A);                           // max level
    Configure(5, 0x2F);                             // fade rate
    bus.SendTwice(2 * kGearAddress + 1, 0x60 + 2);  // group 2
    bus.SendTwice(2 * kGearAddress + 1, 0x60 + 9);  // group 9
    // Confirms that the gear took the configuration before the read starts, so a later mismatch
    // points to the read and not to the preparation.
    ASSERT_EQ(gear.Groups(), (1u << 2) | (1u << 9));

    // The test never deletes the operation. It is handed over to the load, which no longer has it
    // once the line is idle.
    line->RunOnLine([&] { load->SetOperation(new COperationRead(load, line, 0, 0, COperationRead::kReadAfterDiscovery)); });
    ASSERT_TRUE(line->WaitIdle());

    line->RunOnLine([&] {
        EXPECT_EQ(load->GetOperation(), nullptr);
        EXPECT_EQ(load->GetDataByte(34), 0xFF) << "a gear that never randomised";
        // The group mask 0x0204 is split over two bytes: group 2 is bit 2 of the low byte at 49,
        // and group 9 is bit 9 - 8 = 1 of the high byte at 48.
        EXPECT_EQ(load->GetDataByte(49), 1u << 2);
        EXPECT_EQ(load->GetDataByte(48), 1u << 1);
        EXPECT_EQ(load->GetDataByte(47), 5);
        EXPECT_EQ(load->GetDataByte(53), 3) << "physical minimum";
        EXPECT_EQ(load->GetDataByte(42), 200) << "max level";
        EXPECT_EQ(load->GetDataByte(43), gear.MinLevel());
        EXPECT_EQ(load->GetDataByte(16 + 3), 120);
        EXPECT_EQ(load->GetDataByte(16 + 4), gear.SceneLevel(4));
        EXPECT_EQ(load->GetDataByte(45), gear.PowerOnLevel());
        EXPECT_EQ(load->GetNodeStatus() & (CBaseDaliDE::kStatusRefreshing | CBaseDaliDE::kStatusMissing), 0u);
    });
    // The image alone would not reveal a query that went unanswered and was followed by a
    // successful check, so the log is searched for that state as well.
    EXPECT_TRUE(LinesContaining("@COperationRead State: OPReadCheckForMissing").empty());
    EXPECT_TRUE(LinesContaining("has gone missing").empty());
    EXPECT_EQ(standin::AssertsIn("OperationReadDaliDeviceData"), 0u);
}

// ---- Colour gear ---------------------------------------------------------------------------------

// A colour load's full read: scene 0 reports RGBWAF levels, which are compared
// with the levels its stored colour point gives; the other scenes report no colour.
class OperationReadColourTest : public ::testing::TestWithParam<int> {};

// The parameter is added to the red level the gear reports. With 0 the levels agree with the
// stored colour point and nothing is marked; with 1 a single step of difference is enough to mark
// scene 0.
TEST_P(OperationReadColourTest, RgbwafLevelsThatDifferFromTheColourPointMarkTheSceneColourChanged)
{
    CaptureLog();
    colourtest::ColourTestBed bed;
    CDaliColourDE* colour = bed.colour;
    ColourValue point;
    point.SetXY(0.3127, 0.329);
    ASSERT_TRUE(colour->SetColourItem(0, point, false));
    // A DALI-2 gear: its serial and fitting data come before the scenes.
    colour->SetImageByte(12, 8);
    colour->SetDataByte(12, 8, false);
    // The mark has to be clear before the read, or the check at the end could not tell who set it.
    ASSERT_FALSE(colour->IsColourWriteNeeded(0));
    const RgbwLevels expected = XYToRGBWLevels(0.3127f, 0.329f);
    const int redOffset = GetParam();

    bed.subnet->children[colour->GetShortAddress()] = colour;
    COperationRead read(colour, bed.subnet, 0, 0, COperationRead::kReadFull);
    bool rgbwafAsked = false;
    // The return type is spelled out because two of the returns are plain brace lists, from which
    // a lambda cannot deduce one.
    RunToEnd(read, *bed.subnet, [&](const Frames& frames) -> std::vector<uint32_t> {
        // The transaction is recognised by its shape: six frames, the first and last being query
        // 250 of device type 8, which is 0x08FA.
        const bool rgbwaf = frames.size() == 6 && frames[0].command == 0x08FA && frames[5].command == 0x08FA;
        if (rgbwaf) {
            rgbwafAsked = true;
            const uint32_t red = static_cast<uint32_t>(expected.red + redOffset);
            // Each of the six channels takes two replies, the level followed by 0. The last two
            // channels report 0.
            return {red, 0, expected.green, 0, expected.blue, 0, expected.white, 0, 0, 0, 0, 0};
        }
        const uint16_t first = frames.empty() ? 0 : frames[0].command;
        // A scene query is answered with the level 100 and a colour type. The type 128 announces
        // RGBWAF levels for scene 0 and makes the read ask for them, while 255 means that the
        // scene has no colour.
        if ((first >= 176 && first <= 191) || first == 163 || first == 164)
            return {100, first == 176 ? 128u : 255u};
        // All other transactions get a generous supply of ones, so that none of their queries is
        // left without an answer.
        return std::vector<uint32_t>(20, 1);
    });
    // Without this check the case with offset 0 would pass even if the colour levels were never
    // read.
    EXPECT_TRUE(rgbwafAsked);
    EXPECT_EQ(colour->IsColourWriteNeeded(0), redOffset != 0);
    EXPECT_FALSE(colour->IsColourWriteNeeded(1));
}

// Both values are needed: 0 guards against marking a colour that has not changed, 1 against
// missing a change.
INSTANTIATE_TEST_SUITE_P(RedLevel, OperationReadColourTest, ::testing::Values(0, 1));

} // namespace
