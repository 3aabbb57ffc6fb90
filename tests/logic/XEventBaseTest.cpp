#include "logic/XEventBase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/tables/NodeFamilies.h"
#include "logic/ColourAndIntensityPointsField.h"
#include "model/ApplicationState.h"
#include "model/ContainerNodeData.h"
#include "model/NodeData.h"
#include "model/NodeVector.h"
#include "model/SysXMessageNames.h"
#include "model/VarLenFields.h"
#include "model/queue/XQueue.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

namespace {

using standin::Branch;

// The record alone: the two operations that CXEvent and CSchedule supply.
class TestEntry : public CXEventBase {
public:
    TestEntry(uint32_t kind, uint32_t id) : CXEventBase(CProductId(kind), id, nullptr) {}
    // Identity mapping, so a time stamp made from a clock value is the same number and the
    // expectations can be written as plain figures.
    uint32_t ClockToTimeStamp(uint32_t clock) const override { return clock; }
    std::string GetSummaryText() const override { return "test entry"; }
};

// A container whose thread runs and whose clock stands still, so that its
// timed list keeps what the entries file there.
class TestQueue : public CXQueue {
public:
    TestQueue()
        : CXQueue(CProductId(standin::kContainerKind), SysXPseudoSubnetRoutingEntries,
                  GetNodeFactory().GetProductInfoBySubFamily(standin::kContainerKind), 64)
    {
        // Node data and child list are installed here because the fixtures place entries in the
        // queue right after starting its thread.
        InitNodeData(std::make_unique<ContainerNodeData>(this));
        SetChildList(std::make_unique<CNodeVector>());
    }
    // The thread has to end here, while the object is still a TestQueue. Once this body is left,
    // virtual calls no longer reach the overrides below.
    ~TestQueue() override { KillThreadAndEvents(); }
    void MessageFromQ(CXMsg& /*msg*/, uint8_t* /*replyBuffer*/) override {}
    uint32_t CustomThreadStart() override { return 0; }
    // Accepts every family, so placing an entry never depends on what the real queue allows.
    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
};

// The SetUp loops begin one above this kind and add 44 to 63, which covers kPresenceKind and the
// kinds 48 and 51 that single tests use.
constexpr uint32_t kFixedLightKind = 43;
constexpr uint32_t kPresenceKind = 52;

// Packs a trigger or action word: Word(5, 2, 0, 4) gives 0x00052004. Block and scene are not
// masked, so each must stay below 16; a block of 16 would land in bit 16 and change the group. A
// block of 8 sets bit 15, which one of the clash cases relies on.
uint32_t Word(uint16_t group, uint8_t block, uint8_t scene, uint8_t code)
{
    return (uint32_t{group} << 16) | (uint32_t{block} << 12) | (uint32_t{scene} << 8) | code;
}

// root -> a design local domain -> its conditions (0xFFFC) and routing entries (0xFFFD).
class XEventBaseTest : public ::testing::Test {
protected:
    // The products are registered before the tree, since the nodes created afterwards are built
    // from product kinds.
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        for (uint32_t kind = kFixedLightKind + 1; kind <= 63; ++kind)
            AddKind(kind, NF_RouterEntry, "Stand-in routing entry");
        tree = std::make_unique<standin::StandInTree>();
        // The fixture never deletes this domain: it hands it to the root and from then on keeps
        // only the pointer.
        design = new CXDomain(CProductId(standin::kRouterKind), 1, nullptr);
        design->SetFlag(CXNode::Design, true);
        tree->root->SetLocalDomain(design, true);
        design->SetParent(tree->root);
        conditions = tree->Add(design, std::make_unique<Branch>(SysXPseudoSubnetConditions));
        entries = tree->Add(design, std::make_unique<Branch>(SysXPseudoSubnetRoutingEntries));
    }
    // The option bit belongs to the application state, which outlives the fixture. It is cleared
    // here as well, so that a test that stops halfway cannot leave short timings on for the next
    // one.
    void TearDown() override
    {
        tree.reset();
        GetApplicationState().SetOptionBitsTo(0x800, false);
    }

    // Sets the whole action word to the bare code, which leaves group, block and scene at 0. The
    // code has to be written before SetDefaults, because the defaults are chosen by it.
    TestEntry* Add(uint32_t id, uint8_t code, uint32_t kind = kFixedLightKind)
    {
        auto* entry = tree->Add(entries, std::make_unique<TestEntry>(kind, id));
        entry->SetAction(code, false);
        entry->SetDefaults(0);
        return entry;
    }
    // Makes the id a valid target for condition references; a reference to an id without such a
    // node reads as 0xFFFFFFFF.
    CXNode* AddCondition(uint32_t id)
    {
        return tree->Add(conditions, std::make_unique<standin::StandInNode>(standin::kBracketKind, id));
    }

    // Owns the nodes. The raw pointers below point into the tree and must not be used once
    // TearDown has reset it.
    std::unique_ptr<standin::StandInTree> tree;
    CXDomain* design = nullptr;
    Branch* conditions = nullptr;
    Branch* entries = nullptr;
};

// ---- Construction -------------------------------------------------------------------------

TEST_F(XEventBaseTest, ANewEntryStartsWithItsTransientRecordAndOnlyLightOverTimeHasPoints)
{
    // Built on the stack without a parent, an action or a call to SetDefaults, so the values
    // checked come from the constructor alone.
    TestEntry entry(kFixedLightKind, 5);
    // 84 is the length of the transient record in bytes. A received record that states another
    // length is ignored, so a new entry must already carry this number.
    EXPECT_EQ(entry.GetTransientWord(CXEventBase::kTrLength), 84u);
    EXPECT_EQ(entry.GetState(), 1u);
    EXPECT_EQ(entry.GetTransientByte(CXEventBase::kTrCLLastLevel), 100u);
    EXPECT_EQ(entry.GetTransientByte(CXEventBase::kTrCLTarget), 0u);
    EXPECT_TRUE(entry.HasFlag(0x1000));
    EXPECT_EQ(entry.GetLoTPoints(), nullptr);

    TestEntry lot(CXEventBase::kLightOverTimeKind, 6);
    ASSERT_NE(lot.GetLoTPoints(), nullptr);
    EXPECT_EQ(lot.GetVarLenFields()->GetCount(), 1u);
}

// ---- Byte tables --------------------------------------------------------------------------

TEST_F(XEventBaseTest, TargetLevelsClampAboveTwoHundredExceptTheTwoSpecialValues)
{
    TestEntry* entry = Add(10, 5);
    struct Case {
        uint32_t scene;
        uint8_t written;
        bool clamp;
        uint8_t read;
    };
    // With the clamp on, 201 to 252 fall back to 200 while 253 and 254 pass as special values.
    // With it off the byte is stored as given, so even 255 survives.
    const Case cases[] = {{0, 230, true, 200}, {1, 253, true, 253}, {2, 254, true, 254}, {3, 201, true, 200},
                          {4, 230, false, 230}, {5, 255, false, 255}, {6, 200, true, 200}, {15, 17, true, 17}};
    for (const Case& c : cases) {
        entry->SetConstantLightTargetLevel(c.scene, c.written, c.clamp, false);
        EXPECT_EQ(entry->GetConstantLightTargetLevel(c.scene), c.read) << "scene " << c.scene;
    }
    // Scene 5 is byte 1 of word 18, scene 15 byte 3 of word 20.
    EXPECT_EQ((entry->GetRecordWord(18) >> 8) & 0xFF, 255u);
    // Four scenes share a word, lowest byte first, starting in word 17: scene s sits in byte s % 4
    // of word 17 + s / 4. For 15 that is byte 3 of word 20, hence the shift by 24.
    EXPECT_EQ(entry->GetRecordWord(20) >> 24, 17u);
}

TEST_F(XEventBaseTest, LightsOffLevelsStayAtLeastFiveAboveTheTargetAndAtMostTwoHundred)
{
    TestEntry* entry = Add(10, 5);
    struct Case {
        uint8_t target;
        uint8_t written;
        uint8_t read;
    };
    // The level read is the larger of the written value and target + 5, limited to 200: 100 and 50
    // give 105, 198 and 10 give 203 and so 200. For target 253 the sum is 258, which would wrap to
    // 2 in a byte, so the limit has to be applied to the wider sum.
    const Case cases[] = {{100, 50, 105}, {100, 150, 150}, {198, 10, 200}, {100, 250, 200}, {253, 10, 200},
                          {0, 0, 5}};
    // The final row leaves 5 in the record, and the raw word check after the loop reads exactly
    // that, so a new row belongs before it.
    for (const Case& c : cases) {
        // The target goes in first because SetLightsOffLevel takes its lower bound from it. The
        // clamp is off, so the rule is tested against the exact target given.
        entry->SetConstantLightTargetLevel(7, c.target, false, false);
        entry->SetLightsOffLevel(7, c.written, false);
        EXPECT_EQ(entry->GetLightsOffLevel(7), c.read) << "target " << int(c.target) << " written " << int(c.written);
    }
    // Scene 7 of the lights-off table is byte 3 of word 21.
    EXPECT_EQ(entry->GetRecordWord(21) >> 24, 5u);
}

TEST_F(XEventBaseTest, ASceneBeyondTheTargetTableReadsSeventyFiveWithItsLogLine)
{
    TestEntry* entry = Add(10, 84);
    // The table holds scenes 0 to 15, so 16 is the first index outside. The getter answers with a
    // fixed 75 and does not read on into the next bytes of the record.
    EXPECT_EQ(entry->GetConstantLightTargetLevel(16), 75u);
    EXPECT_EQ(LinesContaining("GetConstantLightTargetLevel Called with Scene = 16").size(), 1u);
}

TEST_F(XEventBaseTest, IndexesBeyondATableAreRefusedWithTheReportAndChangeNothing)
{
    // The whole record is copied before the refused calls, so a write that strays into any
    // neighbouring table shows up and not only one in the table addressed.
    TestEntry* entry = Add(10, 85);
    std::array<uint32_t, CXEventBase::kRecordWords> before{};
    for (unsigned w = 0; w < CXEventBase::kRecordWords; ++w)
        before[w] = entry->GetRecordWord(w);
    // Report counts are compared with a starting value, because reports from earlier steps may
    // already be in the count.
    const size_t asserts = standin::AssertsIn("XEventBase");

    EXPECT_FALSE(entry->SetLightsOffLevel(12, 100, true));
    EXPECT_FALSE(entry->SetConstantLightTargetLevel(16, 100, true, true));
    EXPECT_FALSE(entry->SetCommandByte(17, 1, true));
    EXPECT_FALSE(entry->SetPositionByte(17, 1, true));
    EXPECT_FALSE(entry->SetElevationProfile(17, 1, true));
    EXPECT_FALSE(entry->SetLoTOption(4, 1, true));
    // Twelve scenes have a lights-off level, so index 12 is the first outside and reads 200.
    EXPECT_EQ(entry->GetLightsOffLevel(12), 200u);
    // Six refused setters and the one refused getter report once each, which makes seven.
    EXPECT_EQ(standin::AssertsIn("XEventBase"), asserts + 7);
    for (unsigned w = 0; w < CXEventBase::kRecordWords; ++w)
        EXPECT_EQ(entry->GetRecordWord(w), before[w]) << "word " << w;

    // The last entries of the tables are in range.
    EXPECT_TRUE(entry->SetCommandByte(16, 9, false));
    // Command bytes lie four to a word from word 13, so the last index, 16, is the low byte of
    // word 17. Position bytes start in word 18, which puts their index 16 in the low byte of word
    // 22.
    EXPECT_EQ(entry->GetRecordWord(17) & 0xFF, 9u);
    EXPECT_TRUE(entry->SetPositionByte(16, 8, false));
    EXPECT_EQ(entry->GetRecordWord(22) & 0xFF, 8u);
}

TEST_F(XEventBaseTest, ANotifiedTableChangeMarksTheRecordFieldsAndAnUnchangedOneNothing)
{
    TestEntry* entry = Add(10, 85);
    // Add has already written the action and the defaults, so the changed mask is emptied first to
    // show only what the calls below mark.
    entry->ClearModified();
    // Writing the value already stored returns false: a setter's result says whether something
    // changed, not only whether the index was valid.
    EXPECT_FALSE(entry->SetCommandByte(3, entry->GetCommandByte(3), true));
    EXPECT_EQ(entry->GetNodeData()->GetChangedMask(), 0u);
    EXPECT_TRUE(entry->SetCommandByte(3, 7, true));
    EXPECT_EQ(entry->GetNodeData()->GetChangedMask() & 0x200B, 0x2009u); // fields 0, 3 and 13 (there is no field 1)
    // The transient record is a field of its own and must stay unmarked when only the stored
    // record changes.
    EXPECT_EQ(entry->GetNodeData()->GetChangedMask() & CXEventBase::kTransientFieldMask, 0u);
}

TEST_F(XEventBaseTest, RepeatMinutesOfZeroReadADayAndTooLongPeriodsStoreZero)
{
    TestEntry* entry = Add(10, 98, CXEventBase::kLightOverTimeKind);
    struct Case {
        uint32_t written;
        uint8_t stored;
        uint32_t read;
    };
    // The period is kept in one byte, and 0 stands for a full day of 24 * 60 = 1440 minutes. 256
    // alone would not prove the rule, since cutting it to a byte also gives 0; 300 does, because
    // cutting it would leave 44.
    const Case cases[] = {{0, 0, 1440}, {300, 0, 1440}, {256, 0, 1440}, {255, 255, 255}, {90, 90, 90}};
    for (const Case& c : cases) {
        entry->SetLoTRepeatMinutes(c.written, false);
        EXPECT_EQ(entry->GetLoTOption(2), c.stored) << c.written;
        EXPECT_EQ(entry->GetLoTRepeatMinutes(), c.read) << c.written;
    }
}

TEST_F(XEventBaseTest, SettingTheRepeatPeriodClearsAStartOffset)
{
    TestEntry* entry = Add(10, 98, CXEventBase::kLightOverTimeKind);
    entry->SetLoTBaseTime(600);
    entry->SetLoTStartMinutes(30);
    // The offset is the start in seconds less the base time: 30 * 60 - 600 = 1200. SetLoTBaseTime
    // must therefore run before SetLoTStartMinutes.
    EXPECT_EQ(entry->GetTransientWord(CXEventBase::kTrLoTStartOffset), 30u * 60 - 600);
    EXPECT_EQ(entry->GetLoTSecondTime(), -1);
    // A new period drops the offset of 1200, so code that wants both has to set the period first
    // and the start afterwards.
    entry->SetLoTRepeatMinutes(60, false);
    EXPECT_EQ(entry->GetTransientWord(CXEventBase::kTrLoTStartOffset), 0u);
}

// ---- Values with rules ----------------------------------------------------------------------

TEST_F(XEventBaseTest, ValuesAreKeptWithinTheirRanges)
{
    TestEntry* entry = Add(10, 96);
    struct Case {
        const char* what;
        bool (CXEventBase::*set)(uint32_t, bool);
        uint32_t written;
        uint32_t (CXEventBase::*get)() const;
        uint32_t read;
    };
    // Values outside a range are moved to its nearest end: interface and channel 0 become 1, and
    // values above 15 become 15. The 24-bit destination is capped and not masked; masking
    // 0x12345678 would read 0x345678.
    const Case cases[] = {
        {"interface 0", &CXEventBase::SetInterfaceId, 0, &CXEventBase::GetInterfaceId, 1},
        {"interface 16", &CXEventBase::SetInterfaceId, 16, &CXEventBase::GetInterfaceId, 15},
        {"interface 7", &CXEventBase::SetInterfaceId, 7, &CXEventBase::GetInterfaceId, 7},
        {"channel 0", &CXEventBase::SetRFChannel, 0, &CXEventBase::GetRFChannel, 1},
        {"channel 99", &CXEventBase::SetRFChannel, 99, &CXEventBase::GetRFChannel, 15},
        {"somfy", &CXEventBase::SetSomfyDestination, 0x12345678, &CXEventBase::GetSomfyDestination, 0xFFFFFF},
        {"somfy in range", &CXEventBase::SetSomfyDestination, 0x123456, &CXEventBase::GetSomfyDestination, 0x123456},
    };
    // Setter and getter are called through member pointers, so one loop covers all rows that share
    // the same signatures.
    for (const Case& c : cases) {
        (entry->*c.set)(c.written, false);
        EXPECT_EQ((entry->*c.get)(), c.read) << c.what;
    }

    // Angles are limited to 360, which is itself allowed. Both live in word 17, the start in the
    // low half and the end in the high half, so each setter must leave the other half alone.
    entry->SetFieldOfViewFrom(400, false);
    entry->SetFieldOfViewTo(359, false);
    EXPECT_EQ(entry->GetFieldOfViewFrom(), 360u);
    EXPECT_EQ(entry->GetFieldOfViewTo(), 359u);
    EXPECT_EQ(entry->GetRecordWord(17), (359u << 16) | 360u);

    entry->SetIPPort(50003, false);
    entry->SetIPProtocol(1, false);
    // Port and protocol share word 12. Port 50003 is 0xC353, so together with protocol 1 the word
    // reads 0x0001C353.
    EXPECT_EQ(entry->GetRecordWord(12), (1u << 16) | 50003u);
    EXPECT_EQ(entry->GetIPPort(), 50003u);
    EXPECT_EQ(entry->GetIPProtocol(), 1u);
}

TEST_F(XEventBaseTest, ResponseRatesAndPercentagesReadTheirDefaultsForZero)
{
    TestEntry* entry = Add(10, 5);
    // Zeroes the stored words behind the getters' backs. The fallback values 4, 1, 1 and 100
    // therefore have to come from the getters and not from SetDefaults.
    entry->SetRecordWord(10, 0, false);
    entry->SetRecordWord(15, 0, false);
    EXPECT_EQ(entry->GetDeadBand(), 4u);
    EXPECT_EQ(entry->GetUpRate(), 1u);
    EXPECT_EQ(entry->GetDownRate(), 1u);
    EXPECT_EQ(entry->GetReferencePercentage(), 100u);

    entry->SetDeadBand(9, false);
    entry->SetUpRate(3, false);
    entry->SetDownRate(2, false);
    // Dead band, up rate and down rate occupy bytes 3, 2 and 1 of word 10, and the lowest byte
    // stays 0.
    EXPECT_EQ(entry->GetRecordWord(10), 0x09030200u);
    entry->SetReferencePercentage(101, false);
    EXPECT_EQ(entry->GetReferencePercentage(), 100u);
    entry->SetReferencePercentage(40, false);
    EXPECT_EQ(entry->GetReferencePercentage(), 40u);
    // The upper three bytes are filled beforehand to show that SetPercentage replaces only the
    // lowest one: 60 is 0x3C.
    entry->SetRecordWord(16, 0xAABBCC00, false);
    entry->SetPercentage(60, false);
    EXPECT_EQ(entry->GetRecordWord(16), 0xAABBCC3Cu);
    EXPECT_EQ(entry->GetPercentage(), 60u);
}

TEST_F(XEventBaseTest, TimeoutsAreShortInTestModeAndWithTheSystemWideOptionOffLine)
{
    TestEntry* entry = Add(10, 4);
    // The long values are the defaults of code 4 in words 10 to 12. The short mode answers 1500
    // from the getters and leaves those words alone, so the long values return as soon as it ends.
    EXPECT_EQ(entry->GetOnTime(), 12000u);
    EXPECT_EQ(entry->GetTransitionTime(), 9000u);
    EXPECT_EQ(entry->GetExitDelay(), 9000u);

    GetApplicationState().SetOptionBitsTo(0x800, true);
    EXPECT_TRUE(entry->UsesShortTimings());
    EXPECT_EQ(entry->GetOnTime(), 1500u);
    // The system-wide option counts only while the entry is not live, so setting this flag alone
    // brings back 12000 although the option is still on.
    entry->SetFlag(CXNode::Live, true);
    EXPECT_FALSE(entry->UsesShortTimings());
    EXPECT_EQ(entry->GetOnTime(), 12000u);
    GetApplicationState().SetOptionBitsTo(0x800, false);

    // Empties the list of sent messages, so that the checks below see only what SetTestMode sends.
    tree->Sent().clear();
    entry->SetTestMode(true);
    EXPECT_TRUE(entry->IsTestMode());
    EXPECT_EQ(entry->GetNodeStatus() & CXEventBase::kStatusTestMode, CXEventBase::kStatusTestMode);
    // The entry is still live and the option is off again, so the 1500 here can only come from the
    // entry's own test mode, which works for live entries too.
    EXPECT_EQ(entry->GetTransitionTime(), 1500u);
    EXPECT_EQ(entry->GetExitDelay(), 1500u);
    ASSERT_FALSE(tree->Sent().empty());
    // The message carries its code in the upper half and the new mode in the lower half: 1 for on,
    // 0 for off.
    EXPECT_EQ(tree->Sent().back().Operation(), (uint32_t{SysXSetTestMode} << 16) | 1u);

    entry->SetTestMode(false);
    EXPECT_FALSE(entry->IsTestMode());
    EXPECT_EQ(entry->GetOnTime(), 12000u);
    EXPECT_EQ(tree->Sent().back().Operation(), uint32_t{SysXSetTestMode} << 16);
}

// ---- Scheduled-recall kind --------------------------------------------------------------------

TEST_F(XEventBaseTest, EveryScheduledRecallKindReadsBackAsWritten)
{
    TestEntry* entry = Add(10, 9);
    struct Case {
        uint8_t kind;
        uint32_t bits; // of 10, 17, 18 and 19
    };
    // Bits 10, 17 and 19 choose the sort of recall and bit 18 picks one of two kinds within it.
    // For 106 to 113 the even kind has bit 18 set; for 14 and 15 it is the odd one. That reversal
    // is easy to lose when the mapping is rewritten as a formula.
    const Case cases[] = {{14, 0},
                          {15, 1u << 18},
                          {106, (1u << 17) | (1u << 18)},
                          {107, 1u << 17},
                          {108, (1u << 10) | (1u << 18)},
                          {109, 1u << 10},
                          {110, (1u << 19) | (1u << 18)},
                          {111, 1u << 19},
                          {112, (1u << 17) | (1u << 19) | (1u << 18)},
                          {113, (1u << 17) | (1u << 19)}};
    constexpr uint32_t kKindBits = (1u << 10) | (1u << 17) | (1u << 18) | (1u << 19);
    for (const Case& c : cases) {
        // Start from the opposite bits, so that every bit is seen to move.
        entry->SetOptions(entry->GetOptions() ^ kKindBits, false);
        // Has to clear bits as well as set them. Kind 14 has none of the four, so an
        // implementation that only sets bits would fail on the first row.
        entry->SetScheduledRecallKind(c.kind, false);
        EXPECT_EQ(entry->GetOptions() & kKindBits, c.bits) << int(c.kind);
        EXPECT_EQ(entry->GetScheduledRecallKind(), c.kind);
        // 0x10100 is the default of code 9. Both of its bits lie outside the four kind bits and
        // have to survive each change.
        EXPECT_EQ(entry->GetOptions() & ~kKindBits, 0x10100u) << "other options untouched";
    }
    // Bits 10 and 19 together read as a scene call.
    entry->SetOptions(0x10100 | (1u << 10) | (1u << 19), false);
    EXPECT_EQ(entry->GetScheduledRecallKind(), 14u);
    const size_t asserts = standin::AssertsIn("XEventBase");
    // 20 is not one of the listed kinds, so the call is refused with one report.
    EXPECT_FALSE(entry->SetScheduledRecallKind(20, false));
    EXPECT_EQ(standin::AssertsIn("XEventBase"), asserts + 1);
}

// ---- Defaults ---------------------------------------------------------------------------------

TEST_F(XEventBaseTest, DefaultsPerActionCode)
{
    struct Case {
        uint8_t code;
        uint32_t options;
        // Pairs of record word and expected value. Words that are not listed are not checked.
        std::vector<std::pair<unsigned, uint32_t>> words;
    };
    // Tables are filled from the low byte up. For code 84, words 17 to 19 hold 200, 180, 160, 140,
    // then 120, 100, 80, 60, then 50, 40, 30, 20. For code 85 the positions in words 18 to 20 fall
    // from 100 through 87, 75, 62, 50, 37, 25 and 12 to 0. The same word means different things
    // under different codes: word 17 is a target table for code 5 but the pair of angles 90 and
    // 270 for code 82.
    const Case cases[] = {
        {4, 0x10100, {{1, 200}, {8, 0xFFFFFFFF}, {9, 0xFFFFFFFF}, {10, 12000}, {11, 9000}, {12, 9000}, {13, 200},
                      {14, 200}, {15, 0xFFFF}, {17, 0x0000C8C8}}},
        {5, 0x10100, {{15, 75}, {16, 75}, {17, 0x64646464}, {19, 0x64646464}, {20, 0xC8C8C8C8}, {22, 0xC8C8C8C8}}},
        {84, 0x10100, {{16, 100}, {15, 100}, {17, 0x8CA0B4C8}, {18, 0x3C506478}, {19, 0x141E2832},
                       {20, 0xC8C8C8C8}}},
        {86, 0x10100, {{16, 0}, {15, 0}, {17, 0x4B321901}, {18, 0xAF967D64}, {19, 0}, {20, 0xFF000000}}},
        {82, 0x10100, {{10, 100}, {13, 0x25190C00}, {16, 0xA5A4A5A5}, {17, (270u << 16) | 90u}, {18, 0xFFFFFFFF},
                       {19, 0xFFFFFFFF}}},
        {6, 0x10100, {{10, 100}}},
        {8, 0x10100, {{10, 100}}},
        {3, 0x10100, {}},
        {0, 0x500, {}},
        {2, 0x500, {}},
        {105, 0x500, {}},
        {85, 0x100, {{9, 0x0AFE0101}, {11, 2}, {12, 0}, {13, 0x01010101}, {16, 0x00010000}, {17, 0},
                     {18, 0x3E4B5764}, {19, 0x0C192532}, {20, 0}}},
        {96, 0x100, {{9, 0x0AFE0101}, {11, 1}, {12, 1}, {13, 0x05050505}, {16, 0x00020000}, {18, 0x0B0D0E02},
                     {19, 0x0604090A}, {20, 0x01}}},
        {97, 0x100, {{9, 0x0AFE0101}, {13, 0}, {22, 0}}},
        {98, 0x10100, {{22, 0x00000001}}},
        {9, 0x10100, {{1, 200}}},
        {12, 0x100, {{10, 7200}}},
        {13, 0x100, {{10, 7200}}},
        {14, 0x100, {{1, 200}, {8, 0xFFFFFFFF}}},
        {71, 0x100, {{1, 0}, {10, 3600}}},
        {72, 0x100, {{1, 0}, {10, 3600}}},
        {80, 0x100, {{9, 0x0AFE0101}, {11, 0x0AFEFE02}, {12, (1u << 16) | 50003u}, {13, 0}}},
        {81, 0x100, {{9, 0x0AFE0101}, {11, 0x0AFEFE02}, {12, (1u << 16) | 50003u}}},
        {10, 0x100, {}},
        {11, 0x100, {}},
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        // Code 98 works on a curve, and of the two kinds used here only the light-over-time kind
        // has points.
        const uint32_t kind = c.code == 98 ? CXEventBase::kLightOverTimeKind : kFixedLightKind;
        // Added to the tree directly and not through Add, because the leftovers below must be
        // written before SetDefaults runs.
        TestEntry* entry = tree->Add(entries, std::make_unique<TestEntry>(kind, id++));
        // Leftovers of an earlier state must not survive the defaults.
        entry->SetRecordWord(1, 77, false);
        entry->SetTransientWord(CXEventBase::kTrLength, 12, false);
        entry->SetTransientWord(CXEventBase::kTrRemainingTime, 99, false);
        entry->SetAction(c.code, false);
        entry->SetDefaults(0);
        EXPECT_EQ(entry->GetOptions(), c.options) << "code " << int(c.code);
        for (const auto& [word, value] : c.words)
            EXPECT_EQ(entry->GetRecordWord(word), value) << "code " << int(c.code) << " word " << word;
        // The transient record is rebuilt with the rest: the length goes from 12 back to 84 and
        // the remaining time from 99 to 0.
        EXPECT_EQ(entry->GetTransientWord(CXEventBase::kTrLength), 84u) << int(c.code);
        EXPECT_EQ(entry->GetTransientWord(CXEventBase::kTrRemainingTime), 0u) << int(c.code);
    }
}

TEST_F(XEventBaseTest, DefaultsSetTheTransientBytesOfTheirEngines)
{
    TestEntry* presence = Add(10, 4);
    EXPECT_EQ(presence->GetState(), 1u);
    // Both levels come from word 17 of the code 4 defaults, 0x0000C8C8, whose two low bytes are
    // 200 each.
    EXPECT_EQ(presence->GetConstantLightTargetLevel(0), 200u);
    EXPECT_EQ(presence->GetConstantLightTargetLevel(1), 200u);
    for (uint8_t code : {82, 86}) {
        TestEntry* entry = Add(20 + code, code);
        // 255 lies outside the scenes 0 to 15, so the start value cannot be mistaken for a scene
        // that was already called.
        EXPECT_EQ(entry->GetTransientByte(CXEventBase::kTrLastScene), 255u) << int(code);
    }
    // Bypasses Add so that both engine bytes hold something other than 0 when SetDefaults runs;
    // otherwise the zeros below would prove nothing.
    TestEntry* blinds = tree->Add(entries, std::make_unique<TestEntry>(kFixedLightKind, 30));
    blinds->SetTransientByte(CXEventBase::kTrEngineState, 3, false);
    blinds->SetTransientByte(CXEventBase::kTrEnginePrevious, 4, false);
    blinds->SetAction(105, false);
    blinds->SetDefaults(0);
    EXPECT_EQ(blinds->GetTransientByte(CXEventBase::kTrEngineState), 0u);
    EXPECT_EQ(blinds->GetTransientByte(CXEventBase::kTrEnginePrevious), 0u);
}

TEST_F(XEventBaseTest, AnUnknownActionCodeIsReportedAndGetsTheEnabledOptions)
{
    TestEntry* entry = tree->Add(entries, std::make_unique<TestEntry>(kFixedLightKind, 10));
    entry->SetAction(200, false);
    const size_t asserts = standin::AssertsIn("XEventBase");
    entry->SetDefaults(0);
    EXPECT_EQ(standin::AssertsIn("XEventBase"), asserts + 1);
    // After the report the entry still gets a usable record: the enabled bit, no condition in word
    // 8 and a fade time of 200.
    EXPECT_EQ(entry->GetOptions(), 0x100u);
    EXPECT_EQ(entry->GetRecordWord(8), 0xFFFFFFFFu);
    EXPECT_EQ(entry->GetFadeTime(), 200u);
}

// ---- The data packet -----------------------------------------------------------------------------

TEST_F(XEventBaseTest, DataPacketTextsConvertBothWays)
{
    TestEntry* entry = Add(10, 80);
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;
        bool hexMode;
        const char* hexText;
        const char* plainText;
    };
    // A leading \x with only hex digits after it switches the whole text to hex mode, and an odd
    // digit count is padded in front, so 123 becomes 01 23. Further inside a text \x is an escape
    // for one byte and the mode stays plain. The plain form writes 0x0A as \n and 0x1B as \x1B,
    // but passes 0x7F through unchanged.
    const Case cases[] = {
        {"\\x0A1B2C", {0x0A, 0x1B, 0x2C}, true, "\\x0A1B2C", "\\n\\x1B,"},
        {"On\\r\\n", {'O', 'n', '\r', '\n'}, false, "\\x4F6E0D0A", "On\\r\\n"},
        {"A\\x7fz", {'A', 0x7F, 'z'}, false, "\\x417F7A", "A\x7Fz"},
        {"\\x123", {0x01, 0x23}, true, "\\x0123", "\\x01#"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(entry->SetDataPacket(c.text)) << c.text;
        EXPECT_EQ(entry->GetOptionBit(CXEventBase::kOptHexPacket), c.hexMode) << c.text;
        EXPECT_EQ(entry->GetDataPacketLength(), c.bytes.size()) << c.text;
        EXPECT_EQ(entry->GetSendLength(), c.bytes.size()) << c.text;
        // GetDataPacket returns the start of the packet without a length, so the copy is bounded
        // by the expected byte count.
        EXPECT_EQ(std::vector<uint8_t>(entry->GetDataPacket(), entry->GetDataPacket() + c.bytes.size()), c.bytes);
        EXPECT_EQ(entry->GetDataPacket()[c.bytes.size()], 0u) << "the rest of the packet is cleared";
        char text[200];
        entry->GetDataPacketText(text, sizeof(text), true);
        EXPECT_STREQ(text, c.hexText);
        entry->GetDataPacketText(text, sizeof(text), false);
        EXPECT_STREQ(text, c.plainText);
    }
    // The other options stay.
    EXPECT_EQ(entry->GetOptions() & 0x1FFFFF & ~uint32_t{CXEventBase::kOptHexPacket}, 0x100u);
}

TEST_F(XEventBaseTest, ADataPacketTextThatFailsChangesNothing)
{
    TestEntry* entry = Add(10, 80);
    ASSERT_TRUE(entry->SetDataPacket("Hello"));
    const uint32_t options = entry->GetOptions();
    // A real copy of all 40 bytes. Keeping only the pointer would compare the packet with itself.
    std::vector<uint8_t> packet(entry->GetDataPacket(), entry->GetDataPacket() + CXEventBase::kDataPacketSize);
    entry->ClearModified();

    // The text starts with one good pair, 12, before the G. All of it has to be parsed before
    // anything is stored, or the first byte of Hello would already be overwritten.
    EXPECT_FALSE(entry->SetDataPacket("\\x12G4"));
    EXPECT_EQ(entry->GetOptions(), options);
    EXPECT_EQ(std::vector<uint8_t>(entry->GetDataPacket(), entry->GetDataPacket() + CXEventBase::kDataPacketSize),
              packet);
    EXPECT_EQ(entry->GetNodeData()->GetChangedMask(), 0u);
}

TEST_F(XEventBaseTest, AStoredLengthOfZeroIsRecomputedAndWrittenBack)
{
    TestEntry* entry = Add(10, 97);
    ASSERT_TRUE(entry->SetDataPacket("\\x00110022"));
    // Keeps the low 21 option bits and clears the packet length stored above them, leaving the
    // bytes in place.
    entry->SetOptions(entry->GetOptions() & 0x1FFFFF, false);
    ASSERT_EQ(entry->GetDataPacketLength(), 0u);
    // Recomputed from the last byte that is not 0: 0x22 at index 3 gives 4. Zeros before it count,
    // so neither the first byte nor the one in the middle ends the packet.
    EXPECT_EQ(entry->GetSendLength(), 4u);

    char text[64];
    entry->GetDataPacketText(text, sizeof(text), true);
    EXPECT_STREQ(text, "\\x00110022");
    // Building the text has stored the recomputed length, so the option word has changed although
    // the call looks like a plain read.
    EXPECT_EQ(entry->GetDataPacketLength(), 4u);

    // All zero: one byte.
    ASSERT_TRUE(entry->SetDataPacket(""));
    entry->GetDataPacketText(text, sizeof(text), true);
    EXPECT_EQ(entry->GetDataPacketLength(), 1u);
    EXPECT_STREQ(text, "\\x00");
}

TEST_F(XEventBaseTest, PacketTextsStayInsideTheCallersBuffer)
{
    TestEntry* entry = Add(10, 80);
    ASSERT_TRUE(entry->SetDataPacket("\\x0A1B2C"));
    char text[8];
    std::memset(text, '#', sizeof(text));
    // Of the six characters allowed, prefix, one pair and terminator take five. One digit more
    // would fit, but a byte is written whole or not at all.
    entry->GetDataPacketText(text, 6, true);
    EXPECT_STREQ(text, "\\x0A");
    // Index 6 is the first character beyond the size passed in, so the filler there must be
    // intact.
    EXPECT_EQ(text[6], '#');

    // A stored length beyond the 40 bytes of the packet reads the packet only.
    entry->SetOptions((entry->GetOptions() & 0x1FFFFF) | (2000u << CXEventBase::kPacketLengthShift), false);
    // The option bits can hold 2000, but both the send length and the text are limited to the
    // packet size of 40, so no neighbouring record data is read.
    EXPECT_EQ(entry->GetSendLength(), 40u);
    std::vector<char> big(400, '#');
    entry->GetDataPacketText(big.data(), big.size(), true);
    EXPECT_EQ(std::strlen(big.data()), 82u); // the prefix, then two digits a byte
}

// ---- Transient synchronisation --------------------------------------------------------------------------

class TransientSync : public ::testing::Test {
protected:
    // Builds the queue with a running thread and one presence entry on code 4, whose timer the
    // tests then move.
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        for (uint32_t kind = kFixedLightKind + 1; kind <= 63; ++kind)
            AddKind(kind, NF_RouterEntry, "Stand-in routing entry");
        // The synchronisation reports at detail level, and the tests count those lines, so that
        // level has to be let through first.
        LetThrough(DF_EVENTS, DL_DETAIL);
        queue = std::make_unique<TestQueue>();
        queue->StartThreads(0);
        ASSERT_TRUE(queue->IsThreadRunning());
        entry = Place<TestEntry>(queue.get(), kPresenceKind, 10u);
        // Global lock first, then the queue's lock, as in the helpers below. Taking them the other
        // way round in one place could deadlock with a thread that holds the first and waits for
        // the second.
        CCSLockGuard system(&CXNode::GetGlobalLock(), "TransientSync");
        CCSLockGuard node(queue->GetLock(), "TransientSync");
        entry->SetAction(4, false);
        entry->SetDefaults(0);
    }
    // Destroying the queue also stops its thread; entry must not be used afterwards.
    void TearDown() override { queue.reset(); }

    // A router's transient record: the length and the remaining time.
    void Receive(uint32_t remaining, uint32_t length = 84)
    {
        std::array<uint8_t, 84> bytes{};
        // Starts from the entry's present record, so that the received one differs only in the
        // parts written below.
        std::memcpy(bytes.data(), entry->GetNodeData()->GetFieldData(CXEventBase::kTransientField), bytes.size());
        // The record is stored with the highest byte first, whatever the host uses: 1950 is 0x79E
        // and becomes 00 00 07 9E.
        auto put = [&](size_t at, uint32_t value) {
            for (int k = 0; k < 4; ++k)
                bytes[at + k] = static_cast<uint8_t>(value >> (24 - 8 * k));
        };
        put(0, length);
        put(4, remaining);
        // Byte 8 is the state. The value differs from the entry's own state of 1, so a test can
        // tell whether the record was taken over.
        bytes[8] = 6;
        SetFieldResult result;
        CCSLockGuard system(&CXNode::GetGlobalLock(), "TransientSync");
        CCSLockGuard node(queue->GetLock(), "TransientSync");
        entry->SetField(result, CXEventBase::kTransientField, bytes.data(), false);
    }
    // The queue's clock stands still, so the due time that results equals the delay given here.
    void Arm(uint32_t delay)
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "TransientSync");
        CCSLockGuard node(queue->GetLock(), "TransientSync");
        entry->ArmTimer(delay);
    }
    // Returns 0 when no timer is armed.
    uint32_t Due()
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "TransientSync");
        CCSLockGuard node(queue->GetLock(), "TransientSync");
        return entry->GetDueTime();
    }

    std::unique_ptr<TestQueue> queue;
    TestEntry* entry = nullptr;
};

TEST_F(TransientSync, TimersWithinFivePercentAreLeftAlone)
{
    // The two times differ by 50 out of 1950, about 2.6 percent, so the local timer keeps 1900.
    // Times are in hundredths of a second, which is why the log shows 19.00s and 19.50s.
    Arm(1900);
    Receive(1950);
    EXPECT_EQ(Due(), 1900u);
    EXPECT_TRUE(LinesContaining("pushing local timeout").empty());
    EXPECT_EQ(LinesContaining("RemoteRemainingTime=19.50s LocalRemainingTime=19.00s").size(), 1u);
}

TEST_F(TransientSync, ALocalTimerFarBehindIsPushedToTheRemoteTime)
{
    // Here the gap is 950 out of 1950, nearly half, so the remote time wins and the local timer is
    // armed again.
    Arm(1000);
    Receive(1950);
    EXPECT_EQ(Due(), 1950u);
    EXPECT_EQ(LinesContaining("pushing local timeout later").size(), 1u);
    EXPECT_EQ(LinesContaining("LocalRemoteTimeDifference=9.50").size(), 1u);
    EXPECT_EQ(LinesContaining("will execute in 19.50s").size(), 1u);
    // Exactly one listing: arming again did not leave the old one.
    EXPECT_EQ(queue->GetTimedListHead(), entry);
    // The entry is both the head and the end of the timed list. Filing it again without taking it
    // out first would leave two listings.
    EXPECT_EQ(entry->GetNextInTime(), nullptr);
}

TEST_F(TransientSync, ALocalTimerAheadIsPulledInAndAMissingOneIsStarted)
{
    Arm(3000);
    Receive(1200);
    EXPECT_EQ(Due(), 1200u);
    EXPECT_EQ(LinesContaining("pushing local timeout earlier").size(), 1u);

    // The captured log is not cleared in between, so the count of one still belongs to the first
    // record and shows that the second moved nothing.
    Receive(1200);
    EXPECT_EQ(Due(), 1200u);
    EXPECT_EQ(LinesContaining("pushing local timeout").size(), 1u) << "equal times change nothing";

    {
        // The inner block releases both locks before Due and Receive take them again.
        CCSLockGuard system(&CXNode::GetGlobalLock(), "TransientSync");
        CCSLockGuard node(queue->GetLock(), "TransientSync");
        entry->DisarmTimer();
    }
    EXPECT_EQ(Due(), 0u);
    // With no local timer there is nothing to compare, so the remote time is simply armed.
    Receive(700);
    EXPECT_EQ(Due(), 700u);
}

TEST_F(TransientSync, ARecordOfAnotherLengthIsIgnoredWithItsLogLine)
{
    Arm(1000);
    // Only the stated length is wrong; remaining time and state hold new values, so the checks
    // below show that the record is rejected as a whole and not in part.
    Receive(1950, 80);
    EXPECT_EQ(LinesContaining("Transient data from a router running incompatible code").size(), 1u);
    EXPECT_EQ(Due(), 1000u);
    // The good record stays.
    EXPECT_EQ(entry->GetTransientWord(CXEventBase::kTrLength), 84u);
    EXPECT_EQ(entry->GetTransientWord(CXEventBase::kTrRemainingTime), 0u);
    EXPECT_EQ(entry->GetState(), 1u);
}

TEST_F(TransientSync, ADeletedEntryLeavesTheTimedList)
{
    Arm(500);
    ASSERT_EQ(queue->GetTimedListHead(), entry);
    // Both locks are held while the entry leaves the queue, because the child list and the timed
    // list change together.
    CCSLockGuard system(&CXNode::GetGlobalLock(), "TransientSync");
    CCSLockGuard node(queue->GetLock(), "TransientSync");
    ASSERT_TRUE(queue->DeleteChildByID(10, 0));
    // Only the queue is asked after the deletion, since entry no longer refers to a usable object.
    EXPECT_EQ(queue->GetTimedListHead(), nullptr);
}

TEST_F(XEventBaseTest, WithoutARunningContainerTheTransientRecordIsOnlyStored)
{
    LetThrough(DF_EVENTS, DL_DETAIL);
    TestEntry* entry = Add(10, 4);
    std::array<uint8_t, 84> bytes{};
    // Low byte of the length. The record must state 84 here, or it would be dropped for its length
    // before the missing queue could matter.
    bytes[3] = 84;
    bytes[6] = 0x07; // 1800
    bytes[7] = 0x08;
    bytes[8] = 3;
    SetFieldResult result;
    entry->SetField(result, CXEventBase::kTransientField, bytes.data(), false);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(entry->GetState(), 3u);
    EXPECT_EQ(entry->GetTransientWord(CXEventBase::kTrRemainingTime), 0x708u);
    EXPECT_EQ(LinesContaining("CXEventBase::SetField() for a").size(), 1u);
    // Storing and comparing are separate steps: the record is taken over and logged, but under a
    // plain parent no timer comparison follows.
    EXPECT_TRUE(LinesContaining("RemoteRemainingTime").empty());
}

// ---- Presence-detection clash -----------------------------------------------------------------------------

TEST_F(XEventBaseTest, TwoPresenceEntriesOnOneGroupAndBlockWarnUnlessAConditionOrTheSearchFlagSeparatesThem)
{
    const uint32_t trigger = Word(5, 2, 0, 4);
    const char* warning = "More than one Presence Detection entry shares the same group/block combination";
    TestEntry* first = Add(10, 4, kPresenceKind);
    TestEntry* second = Add(11, 4, kPresenceKind);
    // The other presence entry has no trigger yet, so nothing clashes.
    first->SetTrigger(trigger, false);
    EXPECT_TRUE(LinesContaining(warning).empty());

    second->SetTrigger(trigger, false);
    EXPECT_EQ(LinesContaining(warning).size(), 1u);
    EXPECT_EQ(second->GetTrigger(), trigger) << "stored all the same";

    struct Case {
        const char* what;
        uint32_t secondTrigger;
        bool conditionOnFirst;
        bool searchFlagOnFirst;
        bool warns;
    };
    // The condition has to exist, because a reference to a missing one reads as no condition and
    // would not separate the two entries.
    AddCondition(3);
    // Group and block decide, the scene does not. Word(5, 8, 0, 4) sets bit 7 of byte 1 and counts
    // as block 0, so it does not meet block 2. The broadcast group and triggers with another code
    // are left out of the search.
    const Case cases[] = {
        {"same group and block", trigger, false, false, true},
        {"another block", Word(5, 3, 0, 4), false, false, false},
        {"another group", Word(6, 2, 0, 4), false, false, false},
        {"another scene", Word(5, 2, 7, 4), false, false, true},
        {"byte 1 with bit 7 is block 0", Word(5, 8, 0, 4), false, false, false},
        {"condition on the other", trigger, true, false, false},
        {"search flag on the other", trigger, false, true, false},
        {"not presence detection", Word(5, 2, 0, 14), false, false, false},
        {"broadcast group", Word(0xFFFF, 2, 0, 4), false, false, false},
    };
    for (const Case& c : cases) {
        // Both separating settings on the first entry are written again for each case, so nothing
        // carries over from the case before.
        first->SetConditionRef(c.conditionOnFirst ? 3 : 0xFFFFFFFF, false);
        first->SetOptionBit(CXEventBase::kOptSearchFlag, c.searchFlagOnFirst, false);
        // Moves the trigger away first, so that setting it below is a real change even when a case
        // repeats the previous word.
        second->SetTrigger(0, false);
        // Cleared only after the preparation, so that the count covers the final SetTrigger alone.
        TestReader().Clear();
        second->SetTrigger(c.secondTrigger, false);
        EXPECT_EQ(LinesContaining(warning).size(), c.warns ? 1u : 0u) << c.what;
    }

    // A condition on the entry itself silences it too.
    first->SetConditionRef(0xFFFFFFFF, false);
    first->SetOptionBit(CXEventBase::kOptSearchFlag, false, false);
    second->SetConditionRef(3, false);
    second->SetTrigger(0, false);
    TestReader().Clear();
    second->SetTrigger(trigger, false);
    EXPECT_TRUE(LinesContaining(warning).empty());
}

// ---- Conditions and status ----------------------------------------------------------------------------------

TEST_F(XEventBaseTest, ConditionReferencesReadNormalised)
{
    TestEntry* entry = Add(10, 82);
    AddCondition(2);
    AddCondition(3);

    struct Case {
        uint32_t stored;
        uint32_t read;
    };
    // Only conditions 2 and 3 exist, so 7 reads as 0xFFFFFFFF, the value for no condition. The
    // 16-bit forms 0xFFFE and 0xFFFF are widened to 0xFFFFFFFE and 0xFFFFFFFF.
    const Case cases[] = {{3, 3}, {2, 2}, {7, 0xFFFFFFFF}, {0xFFFE, 0xFFFFFFFE}, {0xFFFF, 0xFFFFFFFF},
                          {0xFFFFFFFE, 0xFFFFFFFE}, {0xFFFFFFFF, 0xFFFFFFFF}};
    for (const Case& c : cases) {
        entry->SetConditionRef(c.stored, false);
        entry->SetAbsenceConditionRef(c.stored, false);
        entry->SetSunSensingCondition(c.stored, false);
        entry->SetSunTrackingCondition(c.stored, false);
        EXPECT_EQ(entry->GetConditionRef(), c.read) << c.stored;
        EXPECT_EQ(entry->GetAbsenceConditionRef(), c.read) << c.stored;
        EXPECT_EQ(entry->GetSunSensingCondition(), c.read) << c.stored;
        EXPECT_EQ(entry->GetSunTrackingCondition(), c.read) << c.stored;
        // Normalising happens on reading only, so a reference that does not resolve is still in
        // the record.
        EXPECT_EQ(entry->GetRecordWord(8), c.stored) << "the stored word stays";
    }

    entry->SetConditionRef(3, false);
    ASSERT_EQ(entry->GetConditionRef(), 3u);
    // No setter runs after the deletion. The getter looks the condition up on each read, which is
    // how it notices that 3 is gone.
    ASSERT_TRUE(conditions->DeleteChildByID(3, 0));
    EXPECT_EQ(entry->GetConditionRef(), 0xFFFFFFFFu);
    EXPECT_FALSE(LinesContaining("VerifyConditionRef failure - Condition: 3").empty());
}

TEST_F(XEventBaseTest, SetNodeStatusNeverLeavesTheMissingBitSet)
{
    TestEntry* entry = Add(10, 14);
    const uint32_t before = entry->GetNodeStatus();
    // Asks for both bits at once: the disabled bit has to be added to the earlier status, while
    // the missing bit is only logged and then dropped.
    entry->SetNodeStatus(CXEventBase::kStatusMissing | CXEventBase::kStatusDisabled, 0);
    EXPECT_EQ(entry->GetNodeStatus() & CXEventBase::kStatusMissing, 0u);
    EXPECT_EQ(entry->GetNodeStatus(), before | CXEventBase::kStatusDisabled);
    EXPECT_EQ(LinesContaining("CXEventBase::SetNodeStatus - Missing @ ").size(), 1u);

    entry->SetNodeStatus(CXEventBase::kStatusMissing, 0);
    EXPECT_EQ(entry->GetNodeStatus() & CXEventBase::kStatusMissing, 0u);
    EXPECT_FALSE(entry->IsMissing());
}

// ---- Comparison and node operations ---------------------------------------------------------------------------

TEST_F(XEventBaseTest, IsDataEqualIgnoresTheReferenceNumberOnly)
{
    TestEntry* a = Add(10, 14);
    TestEntry* b = Add(11, 14);
    a->SetRefNumber(4, false);
    b->SetRefNumber(9, false);
    EXPECT_TRUE(a->IsDataEqual(b));
    EXPECT_TRUE(b->IsDataEqual(a));
    // The reference numbers have to be levelled on copies for the comparison, so both entries must
    // keep their own afterwards.
    EXPECT_EQ(a->GetRefNumber(), 4u) << "the copies compared, not the entries";

    b->SetFadeTime(300, false);
    EXPECT_FALSE(a->IsDataEqual(b));
    // Puts back the default of 200, so that the byte changed next is the only difference left.
    b->SetFadeTime(200, false);
    // Writes straight into the common field, past the typed setters, to show that the comparison
    // covers this field as well.
    b->GetNodeData()->SetFieldByte(CXEventBase::kCommonField, 12, 1, false);
    EXPECT_FALSE(a->IsDataEqual(b));
    EXPECT_FALSE(a->IsDataEqual(nullptr));
    // A node of another type, like a null pointer, compares unequal.
    EXPECT_FALSE(a->IsDataEqual(design));
}

TEST_F(XEventBaseTest, GroupsOfTheTriggerAndTheAction)
{
    struct Case {
        uint8_t code;
        uint16_t triggerGroup;
        uint16_t actionGroup;
        bool ungrouped;
    };
    // An entry without a trigger group is always ungrouped. A missing action group counts only for
    // codes 0 and 7; for 14, 98 and 4 the action group may be 0.
    const Case cases[] = {{0, 4, 0, true},  {0, 4, 6, false}, {0, 0, 6, true},   {7, 4, 0, true},
                          {14, 4, 0, false}, {14, 0, 6, true}, {98, 4, 0, false}, {4, 4, 0, false}};
    uint32_t id = 10;
    for (const Case& c : cases) {
        TestEntry* entry = Add(id++, c.code);
        entry->SetTrigger(Word(c.triggerGroup, 0, 1, 14), false);
        entry->SetAction(Word(c.actionGroup, 0, 2, c.code), false);
        EXPECT_EQ(entry->IsUngrouped(), c.ungrouped) << int(c.code) << " " << c.triggerGroup << " " << c.actionGroup;
        // Either group is enough for membership, and 0 matches like any other number, so an
        // ungrouped entry is in group 0.
        EXPECT_TRUE(entry->IsInGroup(c.triggerGroup, 0));
        EXPECT_TRUE(entry->IsInGroup(c.actionGroup, 0));
        EXPECT_FALSE(entry->IsInGroup(99, 0));
    }
}

TEST_F(XEventBaseTest, RedirectsFurtherRoutingAndTheBuiltInEntries)
{
    // The redirect codes are not one range, so neighbours such as 4, 82, 104 and 106 are checked
    // for the opposite answer.
    for (uint32_t code : {0u, 1u, 2u, 3u, 83u, 105u})
        EXPECT_TRUE(CXEventBase::IsRedirectAction(code)) << code;
    for (uint32_t code : {4u, 14u, 82u, 104u, 106u})
        EXPECT_FALSE(CXEventBase::IsRedirectAction(code)) << code;

    TestEntry* redirect = Add(10, 0, 48);
    redirect->SetTrigger(Word(3, 0, 1, 0), false);
    redirect->SetAction(Word(3, 0, 1, 0), false);
    EXPECT_TRUE(redirect->IsRedirectToItself());
    // A different scene alone is enough for the redirect no longer to lead to itself.
    redirect->SetAction(Word(3, 0, 2, 0), false);
    EXPECT_FALSE(redirect->IsRedirectToItself());

    bool handled = false;
    TestEntry* hold = Add(11, 3, 51);
    // With the option off, a true answer can only come from the rule for code 3, which also sets
    // handled.
    hold->SetOptionBit(CXEventBase::kOptAllowFurtherRouting, false, false);
    EXPECT_TRUE(hold->AllowFurtherRouting(handled));
    EXPECT_TRUE(handled);

    TestEntry* lot = Add(12, 98, CXEventBase::kLightOverTimeKind);
    lot->SetTrigger(Word(7, 0, 0, 14), false);
    lot->SetAction(Word(7, 0, 0, 98), false);
    // handled is reset before the calls that check it, because AllowFurtherRouting sets it in some
    // cases and otherwise leaves it as it was.
    handled = false;
    EXPECT_FALSE(lot->AllowFurtherRouting(handled));
    EXPECT_TRUE(handled);
    // With different trigger and action groups the special rule no longer applies: handled stays
    // false and the option bit decides.
    lot->SetAction(Word(8, 0, 0, 98), false);
    handled = false;
    EXPECT_TRUE(lot->AllowFurtherRouting(handled));
    EXPECT_FALSE(handled);
    lot->SetOptionBit(CXEventBase::kOptAllowFurtherRouting, false, false);
    EXPECT_FALSE(lot->AllowFurtherRouting(handled));

    // Ids 0 and 1 belong to the built-in entries, and 2 and 3 show the ordinary answers.
    EXPECT_FALSE(Add(0, 14)->IsEditable());
    EXPECT_FALSE(Add(1, 14)->IsSelectable());
    EXPECT_TRUE(Add(2, 14)->IsEditable());
    EXPECT_TRUE(Add(3, 14)->IsSelectable());
    EXPECT_FALSE(redirect->IsEmpty());
}

TEST_F(XEventBaseTest, OptionBitsFourteenAndFifteenTellTheObserversWhenNotified)
{
    TestEntry* entry = Add(10, 14);
    standin::NodeEventRecorder recorder;
    // Static because the entry and its subject live until TearDown, after the locals of this test
    // are gone, and the subject keeps a pointer to the lock.
    static CExLock subjectLock("XEventBaseTest subject");
    entry->GetSubject()->SetLock(&subjectLock);
    entry->AttachObserver(&recorder);
    // The update notifications of setting one bit.
    auto updatesOf = [&](uint32_t bit, bool notify) {
        // Clears the bit quietly, so that setting it is a change each time; the recorder is
        // emptied afterwards so that only the second call counts.
        entry->SetOptionBit(bit, false, false);
        recorder.events.clear();
        EXPECT_TRUE(entry->SetOptionBit(bit, true, notify));
        return recorder.Count(ONT_UpdateNode);
    };
    // Bit 13 has no special treatment and gives the baseline; bits 14 and 15 add exactly one
    // update to it, and only when notifying.
    const size_t plain = updatesOf(CXEventBase::kOptFlag13, true);
    EXPECT_EQ(updatesOf(CXEventBase::kOptFlag14, true), plain + 1);
    EXPECT_EQ(updatesOf(CXEventBase::kOptFlag15, true), plain + 1);
    EXPECT_EQ(updatesOf(CXEventBase::kOptFlag14, false), updatesOf(CXEventBase::kOptFlag13, false));
    // The recorder is a local and dies before the entry, so it has to be detached here.
    entry->DetachObserver(&recorder);
}

TEST_F(XEventBaseTest, ConditionGroupsComeFromTheWordsOfTheKind)
{
    // The router's condition container is reached through the node core; its
    // conditions report their groups.
    class GroupedCondition : public standin::StandInNode {
    public:
        GroupedCondition(uint32_t id, uint32_t group) : StandInNode(standin::kBracketKind, id), m_Group(group) {}
        void GetGroups(std::vector<uint32_t>& list) const override { list.push_back(m_Group); }

    private:
        uint32_t m_Group;
    };
    // Condition n reports group 100 + n, so a group in the result shows which reference it came
    // from.
    for (uint32_t id = 1; id <= 4; ++id)
        tree->Add(conditions, std::make_unique<GroupedCondition>(id, 100 + id));

    struct Case {
        uint8_t code;
        std::vector<uint32_t> groups;
    };
    // Words 8, 9, 18 and 19 name conditions 1 to 4. Code 4 uses words 8 and 9, code 82 uses 19, 18
    // and 8 in that order, and code 14 only word 8. The order is compared too. References that the
    // code does not use are skipped although they hold valid ids.
    const Case cases[] = {{4, {101, 102}}, {82, {104, 103, 101}}, {14, {101}}};
    uint32_t id = 10;
    for (const Case& c : cases) {
        TestEntry* entry = Add(id++, c.code);
        entry->SetConditionRef(1, false);
        entry->SetRecordWord(9, 2, false);
        entry->SetRecordWord(18, 3, false);
        entry->SetRecordWord(19, 4, false);
        std::vector<uint32_t> groups;
        entry->CollectConditionGroups(groups);
        EXPECT_EQ(groups, c.groups) << int(c.code);
    }
    // Always and never name no condition.
    TestEntry* plain = Add(id++, 14);
    std::vector<uint32_t> groups;
    // Counts reports from everywhere, since looking up a condition that was never named could also
    // be reported outside XEventBase.
    const size_t asserts = AllAsserts();
    plain->CollectConditionGroups(groups);
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(AllAsserts(), asserts);
}

TEST_F(XEventBaseTest, ApplyPendingChangesMarksTheRecordFields)
{
    TestEntry* entry = Add(10, 14);
    entry->ClearModified();
    entry->ApplyPendingChanges();
    // Nothing was written since the mask was cleared, so the marks come from the call itself.
    EXPECT_EQ(entry->GetNodeData()->GetChangedMask() & 0x200B, 0x2009u);
}

TEST_F(XEventBaseTest, TheContainerClockIsZeroWithoutARoutingEntryContainer)
{
    TestEntry* entry = Add(10, 14);
    EXPECT_EQ(entry->GetContainerClock(), 0u);
    // Taken after the clock was read, so the one extra report belongs to GetContainerQueue.
    const size_t asserts = standin::AssertsIn("XEventBase");
    EXPECT_EQ(entry->GetContainerQueue(), nullptr) << "a plain parent has no queue";
    EXPECT_EQ(standin::AssertsIn("XEventBase"), asserts + 1);
    TestEntry orphan(kFixedLightKind, 11);
    EXPECT_EQ(orphan.GetContainerClock(), 0u);
}

// ---- Initialisation --------------------------------------------------------------------------------------------------

class Initialisation : public TransientSync {
protected:
    // Uses ids from 11 up in the tests below, because the inherited SetUp has already placed an
    // entry with id 10 in the queue.
    TestEntry* Make(uint32_t id, uint8_t code, uint32_t kind = kFixedLightKind)
    {
        TestEntry* made = Place<TestEntry>(queue.get(), kind, id);
        CCSLockGuard system(&CXNode::GetGlobalLock(), "Initialisation");
        CCSLockGuard node(queue->GetLock(), "Initialisation");
        made->SetAction(code, false);
        made->SetDefaults(0);
        // Marks the entry as one that may run here; without this flag initialising starts nothing.
        made->SetFlag(CXNode::Design, true);
        return made;
    }
    // Selects the path: LoadFinished is the start-up case, Initialise(false) the case of an entry
    // initialised later.
    void Run(TestEntry* made, bool startUp)
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "Initialisation");
        CCSLockGuard node(queue->GetLock(), "Initialisation");
        if (startUp)
            made->LoadFinished();
        else
            made->Initialise(false);
    }
};

TEST_F(Initialisation, PresenceDetectionHoldsOffAtStartUpOnly)
{
    TestEntry* presence = Make(11, 4, kPresenceKind);
    Run(presence, false);
    EXPECT_EQ(presence->GetDueTime(), 0u);
    EXPECT_EQ(presence->GetState(), 1u);
    Run(presence, true);
    EXPECT_EQ(presence->GetState(), 9u);
    // 600000 hundredths of a second are 6000 seconds, or 100 minutes.
    EXPECT_EQ(presence->GetDueTime(), 600000u);
}

TEST_F(Initialisation, TheEngineEntriesStartFiveSecondsLater)
{
    for (uint8_t code : {82, 84, 86}) {
        TestEntry* made = Make(20 + code, code);
        Run(made, false);
        // 500 hundredths are the five seconds; codes 82, 84 and 86 get this delay without a
        // start-up.
        EXPECT_EQ(made->GetDueTime(), 500u) << int(code);
        EXPECT_EQ(made->GetTransientByte(CXEventBase::kTrLightReading), 255u) << int(code);
    }
    TestEntry* fixed = Make(30, 14);
    Run(fixed, false);
    EXPECT_EQ(fixed->GetDueTime(), 0u) << "a scene call starts only at start-up";
    Run(fixed, true);
    EXPECT_EQ(fixed->GetDueTime(), 500u);

    TestEntry* emergency = Make(31, 71);
    Run(emergency, false);
    // 3600 is the default that code 71 puts in word 10.
    EXPECT_EQ(emergency->GetDueTime(), 3600u) << "the time word from the start of the day";
}

TEST_F(Initialisation, LightOverTimeGetsItsTwoPointsAndItsStartState)
{
    TestEntry* lot = Make(40, 98, CXEventBase::kLightOverTimeKind);
    Run(lot, true);
    const CColourAndIntensityPointsField* points = lot->GetLoTPoints();
    ASSERT_NE(points, nullptr);
    // Stops the test when the count is wrong, because the points are indexed below.
    ASSERT_EQ(points->GetPointCount(), 2u);
    // Minutes 0 and 1440 span exactly one day, and both points carry the same values, so the
    // default curve is flat.
    EXPECT_EQ(points->GetPoint(0).minutes, 0);
    EXPECT_EQ(points->GetPoint(1).minutes, 1440);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(points->GetPoint(i).intensity, 51200u);
        EXPECT_EQ(points->GetPoint(i).colourKind, 32u);
        EXPECT_EQ(points->GetPoint(i).first, 140u);
    }
    EXPECT_EQ(lot->GetState(), 0u);
    EXPECT_EQ(lot->GetTransientWord(CXEventBase::kTrLoTStart), 0u);
    EXPECT_EQ(lot->GetDueTime(), 500u);

    TestEntry* atPowerUp = Make(41, 98, CXEventBase::kLightOverTimeKind);
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "Initialisation");
        CCSLockGuard node(queue->GetLock(), "Initialisation");
        // Set after Make, because SetDefaults writes the option word anew and would drop the bit.
        atPowerUp->SetOptionBit(CXEventBase::kOptCalledAtPowerUp, true, false);
        // 0 reads as 1440 minutes, so the curve repeats once a day.
        atPowerUp->SetLoTRepeatMinutes(0, false);
    }
    Run(atPowerUp, true);
    EXPECT_EQ(atPowerUp->GetState(), 2u);
    // Absolute mode over a one-day curve: the start of the day, a whole minute.
    const uint32_t start = atPowerUp->GetTransientWord(CXEventBase::kTrLoTStart);
    // The date is not fixed in the test, so only the remainder is checked: a start at the
    // beginning of a day is a multiple of 86400 seconds.
    EXPECT_EQ(start % 86400, 0u);
    EXPECT_EQ(atPowerUp->GetTransientWord(CXEventBase::kTrLoTLevel), 51202u);
}

TEST_F(Initialisation, NothingRunsForEntriesOfAnotherRouterOrADesignOnlyNode)
{
    TestEntry* remote = Make(11, 86);
    // Takes back the flag that Make sets; even a full start-up then arms no timer.
    remote->SetFlag(CXNode::Design, false);
    Run(remote, true);
    EXPECT_EQ(remote->GetDueTime(), 0u);

    TestEntry* designOnly = Make(12, 86);
    // This entry keeps the Design flag, so DesignOnly alone has to be enough to stop it.
    designOnly->SetFlag(CXNode::DesignOnly, true);
    Run(designOnly, true);
    EXPECT_EQ(designOnly->GetDueTime(), 0u);
}

TEST_F(Initialisation, ACurveThatEndsAtMidnightStartsByTheDay)
{
    TestEntry* lot = Make(40, 98, CXEventBase::kLightOverTimeKind);
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "Initialisation");
        CCSLockGuard node(queue->GetLock(), "Initialisation");
        LoTPoint only;
        only.minutes = 0;
        // Replaces the points with a single one at minute 0. The curve then has a length of 0 and
        // cannot serve as a period, so the start has to be worked out from the day.
        lot->GetLoTPoints()->SetPoints({only});
        lot->CalculateLoTStartTime();
    }
    EXPECT_EQ(lot->GetTransientWord(CXEventBase::kTrLoTStart) % 86400, 0u);
}

} // namespace
