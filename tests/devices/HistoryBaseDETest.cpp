// The history node base: repeats merged into one entry, the frozen picture of
// a paused view, the cell texts, the file-name times and the replay of message
// dump files (what a design takes, what reading refuses).
#include "devices/HistoryBaseDE.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/TickClock.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgCoding.h"
#include "platform/TimeZone.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessageWords.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr uint32_t kOtherSource = 0x0502000A; // 10.0.2.5 as stored
// 14:03:27.456 on 12 December 2026, UTC.
constexpr platform::WallClockReading kDecember{1797084207, 456};

class TestHistory : public CHistoryBaseDE {
public:
    explicit TestHistory(uint32_t buffer = 0x10000, uint16_t limit = 1500) : CHistoryBaseDE("Test", buffer, limit) {}
};

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string Number(const CHistoryBaseDE& history, int32_t row)
{
    std::string text;
    history.GetNumberText(text, row);
    return text;
}

// Every test reads times in UTC, whatever the machine's zone.
class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        setenv("TZ", "UTC", 1);
        platform::RefreshZone();
    }
    ManualClock clock{1'000'000, kDecember};
};

TEST_F(HistoryTest, RepeatsWithinASecondMergeIntoOneEntry)
{
    TestHistory history;
    const std::vector<uint8_t> hello = Bytes("hello");
    ASSERT_TRUE(history.AddEntry(hello.data(), 5, 0, 0));
    struct Step {
        const char* what;
        std::string bytes;
        uint32_t source;
        uint64_t advanceMs;
        uint32_t count;
        std::string newestNumber;
    };
    const Step steps[] = {
        {"the same record at once", "hello", 0, 0, 1, "1 (x2)"},
        {"again a second later", "hello", 0, 1000, 1, "1 (x3)"},
        {"from another sender", "hello", kOtherSource, 0, 2, "2"},
        {"other bytes", "hellO", kOtherSource, 0, 3, "3"},
        {"the same after more than a second", "hellO", kOtherSource, 2000, 4, "4"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        clock.Advance(step.advanceMs);
        const std::vector<uint8_t> bytes = Bytes(step.bytes);
        EXPECT_TRUE(history.AddEntry(bytes.data(), static_cast<uint16_t>(bytes.size()), step.source, 0));
        EXPECT_EQ(history.GetPausedEntryCount(), step.count);
        EXPECT_EQ(Number(history, static_cast<int32_t>(step.count - 1)), step.newestNumber);
    }
    EXPECT_EQ(Number(history, 0), "1 (x3)") << "the merged entry keeps its count";
}

TEST_F(HistoryTest, RecordsLongerThanTheLimitAreRefusedUntold)
{
    TestHistory history(0x1000, 200);
    standin::NodeEventRecorder observer;
    history.AttachObserver(&observer);
    const std::vector<uint8_t> bytes(201, 7);
    EXPECT_FALSE(history.AddEntry(bytes.data(), 201, 0, 0));
    EXPECT_EQ(history.GetPausedEntryCount(), 0u);
    EXPECT_EQ(observer.Count(CHistoryBaseDE::kHistoryChanged), 0u);
    EXPECT_TRUE(history.AddEntry(bytes.data(), 200, 0, 0));
    EXPECT_EQ(observer.Count(CHistoryBaseDE::kHistoryChanged), 1u);
    history.DetachObserver(&observer);
}

TEST_F(HistoryTest, PauseFreezesTheViewAndResumeGoesOn)
{
    TestHistory history;
    standin::NodeEventRecorder observer;
    history.AttachObserver(&observer);
    auto add = [&](const std::string& text) {
        const std::vector<uint8_t> bytes = Bytes(text);
        clock.Advance(2000); // never a repeat
        return history.AddEntry(bytes.data(), static_cast<uint16_t>(bytes.size()), 0, 0);
    };
    ASSERT_TRUE(add("one"));
    ASSERT_TRUE(add("two"));

    history.PauseView(true);
    EXPECT_TRUE(history.IsPaused());
    for (const char* text : {"three", "four", "five"})
        EXPECT_TRUE(add(text)) << "entries keep going into the live store";
    EXPECT_EQ(history.GetPausedEntryCount(), 2u);
    EXPECT_EQ(history.GetLiveEntryCount(), 5u);
    EXPECT_EQ(history.GetEntry(2), nullptr);
    std::string time;
    history.GetTimeText(time, 2);
    EXPECT_EQ(time, "NoTime") << "a row at the count";
    std::string cell;
    history.GetCellTextDEData(cell, nullptr, 2, 1);
    EXPECT_EQ(cell, "two");

    const size_t told = observer.Count(CHistoryBaseDE::kHistoryChanged);
    history.PauseView(true);
    EXPECT_EQ(observer.Count(CHistoryBaseDE::kHistoryChanged), told) << "pausing twice changes nothing";
    EXPECT_EQ(history.GetPausedEntryCount(), 2u);

    history.PauseView(false);
    EXPECT_FALSE(history.IsPaused());
    EXPECT_EQ(history.GetPausedEntryCount(), 5u) << "the views show what came meanwhile";
    history.GetCellTextDEData(cell, nullptr, 2, 4);
    EXPECT_EQ(cell, "five");
    EXPECT_EQ(observer.Count(CHistoryBaseDE::kHistoryChanged), told + 1);

    history.PauseView(true);
    history.ClearEntries();
    EXPECT_EQ(history.GetPausedEntryCount(), 0u);
    EXPECT_EQ(history.GetLiveEntryCount(), 0u);
    EXPECT_EQ(history.GetTotalEntryCount(), 0u);
    history.DetachObserver(&observer);
}

TEST_F(HistoryTest, CellTextsOfARow)
{
    TestHistory history;
    SysXMsgBuffer routed = Buffer({Hdr(12, kChain | kOp), 0x000205, SysXMakeOperation(SysXTest, 0)});
    SysXMsgBuffer grouped = Buffer({Hdr(12, kChain | kOp | kGroup), 3, SysXMakeOperation(SysXCallSceneLastTP, 0)});
    ASSERT_TRUE(history.AddEntry(routed.data(), 12, 0, 0));
    ASSERT_TRUE(history.AddEntry(routed.data(), 12, kOtherSource, 0));
    ASSERT_TRUE(history.AddEntry(grouped.data(), 12, kOtherSource, 0));

    std::string text;
    history.GetTimeText(text, 0);
    EXPECT_EQ(text, "14:03:27.45 12-Dec-2026");

    history.GetSourceText(text, 0);
    EXPECT_EQ(text, "From PC");
    history.GetSourceText(text, 1);
    EXPECT_EQ(text, "10.0.2.5");

    CApplicationState& state = GetApplicationState();
    const uint32_t level = state.GetUserMode();
    history.GetSourceText(text, 2);
    EXPECT_NE(text.find(" (Group: 3)"), std::string::npos) << text;
    state.SetUserMode(0x8000000);
    history.GetSourceText(text, 2);
    EXPECT_NE(text.find(" (Group: 3, 0a000205)"), std::string::npos) << "the sender at a high level: " << text;
    state.SetUserMode(level);

    history.GetMessageText(text, 1);
    EXPECT_FALSE(text.empty());
    history.GetMessageText(text, 3);
    EXPECT_EQ(text, "Bag ");

    const size_t asserts = standin::AssertsIn("HistoryBaseDE");
    history.GetNumberText(text, 3);
    EXPECT_EQ(text, "");
    EXPECT_EQ(standin::AssertsIn("HistoryBaseDE"), asserts + 1);
}

// A SysXAction message below operation 20 carries a tick in its first payload
// word; the stored copy gets that time of day as its operation data word.
SysXMsgBuffer TimedAction(uint32_t tick, uint16_t payloadBytes = 36)
{
    SysXMsgBuffer words = Buffer({Hdr(8, kChain), 0x000205});
    CXMsg msg(words.data());
    msg.AddOperation(SysXMakeOperation(SysXAction, 5));
    msg.AddOperationData(0);
    std::vector<uint8_t> payload(payloadBytes, 0);
    const uint32_t stored = htonl(tick);
    std::memcpy(payload.data(), &stored, 4);
    msg.SetPayload(payload.data(), payloadBytes);
    return words;
}

uint32_t StoredDataWord(const ByteBagEntry* entry)
{
    SysXMsgBuffer copy{};
    std::memcpy(copy.data(), entry->bytes, entry->byteCount);
    CXMsg msg(copy.data());
    return msg.GetOperationDataOrZero();
}

TEST_F(HistoryTest, ATimedActionIsStoredWithItsTimeOfDay)
{
    TestHistory history(0x1000, 200);
    SysXMsgBuffer first = TimedAction(1000);
    history.PauseView(true);
    history.MessageIn(CXMsg(first.data()), 0, kOtherSource);
    ASSERT_EQ(history.GetLiveEntryCount(), 1u);
    const uint32_t stamped = StoredDataWord(history.GetNewestLiveEntry());
    EXPECT_EQ(stamped, TickToHundredthsOfDay(1000)) << "the live entry, also while paused";

    // A record the store refuses leaves the entry before it as it was.
    SysXMsgBuffer tooLong = TimedAction(5000, 200);
    history.MessageIn(CXMsg(tooLong.data()), 0, kOtherSource);
    EXPECT_EQ(history.GetLiveEntryCount(), 1u);
    EXPECT_EQ(StoredDataWord(history.GetNewestLiveEntry()), stamped);
}

TEST_F(HistoryTest, FileTimesFollowEachOtherBySeconds)
{
    clock.SetWallClock({1797059400, 0}); // Saturday 12 December 2026, 07:10:00
    TestHistory history;
    EXPECT_EQ(history.MakeFileTimeText(), "Sat Dec 12 07.10.00 2026");
    EXPECT_EQ(history.MakeFileTimeText(), "Sat Dec 12 07.10.01 2026");
    EXPECT_EQ(history.MakeFileTimeText(), "Sat Dec 12 07.10.02 2026") << "a third name of the second is new too";
    clock.SetWallClock({1796454600, 0});
    TestHistory other;
    EXPECT_EQ(other.MakeFileTimeText(), "Sat Dec  5 07.10.00 2026") << "the day of the month as ctime writes it";
}

// ---- Message dump files -----------------------------------------------------------

// A message as a dump holds it: network order, coded when that is shorter.
std::string DumpRecord(SysXMsgBuffer words, bool code)
{
    CXMsg msg(words.data());
    EXPECT_TRUE(SysXMsgToNetworkOrder(msg, true));
    SysXMsgBuffer coded{};
    const SysXMsg* out = code ? SysXMsgCompress(words.data(), coded.data(), true) : words.data();
    EXPECT_EQ(out != words.data(), code);
    const uint32_t length = ntohl(out[0]) & SYSX_HDR_LENGTH;
    const uint32_t head = htonl(0xF0000000u | (length + 4));
    std::string record(reinterpret_cast<const char*>(&head), 4);
    record.append(reinterpret_cast<const char*>(out), length);
    return record;
}

std::string Head(uint32_t value)
{
    const uint32_t stored = htonl(value);
    return std::string(reinterpret_cast<const char*>(&stored), 4);
}

SysXMsgBuffer ToRouter(uint32_t routerId)
{
    return Buffer({Hdr(12, kChain | kOp), routerId, SysXMakeOperation(SysXTest, 0)});
}

// A router message whose long zero payload codes shorter.
SysXMsgBuffer LongToRouter(uint32_t routerId)
{
    SysXMsgBuffer words = ToRouter(routerId);
    CXMsg msg(words.data());
    const std::vector<uint8_t> zeros(200, 0);
    msg.SetPayload(zeros.data(), 200);
    return words;
}

struct Keys {
    static inline bool shift = false;
    static inline bool control = false;
};

class DumpTest : public HistoryTest {
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        sampledesign::LoadBuiltInProducts(data.path);
        root = sampledesign::NewDesignRoot();
        root->SetFlag(CXNode::DesignOnly, true);
        CXDomain::DesignServices services;
        services.isShiftHeld = [] { return Keys::shift; };
        services.isControlHeld = [] { return Keys::control; };
        CXDomain::SetDesignServices(services);
    }
    void TearDown() override
    {
        CXDomain::SetDesignServices(CXDomain::DesignServices{});
        Keys::shift = Keys::control = false;
        root.reset();
        sampledesign::UnloadProducts();
    }
    // A fresh design for the next case.
    void NewRoot()
    {
        root.reset();
        root = sampledesign::NewDesignRoot();
        root->SetFlag(CXNode::DesignOnly, true);
    }
    std::string Dump(const std::string& records)
    {
        const std::string path = files / "dump.bin";
        FILE* file = std::fopen(path.c_str(), "wb");
        const std::string bytes = Head(0x12345678) + records;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    }
    bool HasRouter(uint32_t id) const { return root->GetChildNode(id) != nullptr; }

    TempFolder data{"tessary-history-data"};
    TempFolder files{"tessary-history-dump"};
    std::unique_ptr<CSysXRoot> root;
};

TEST_F(DumpTest, ADumpReplaysIntoADesign)
{
    TestHistory history;
    const std::string path = Dump(DumpRecord(ToRouter(0x000205), false) + DumpRecord(LongToRouter(0x000206), true) +
                                  Head(0xFFFFFFFF) + DumpRecord(ToRouter(0x000207), false));
    EXPECT_EQ(history.LoadFromFile(path, root.get()), 2u) << "the end mark ends the records";
    EXPECT_TRUE(HasRouter(0x000205)) << "a router the design lacked is made first";
    EXPECT_TRUE(HasRouter(0x000206)) << "a coded record is expanded";
    EXPECT_FALSE(HasRouter(0x000207));
    EXPECT_EQ(history.GetPausedEntryCount(), 0u) << "the tree took them, not the history";
}

TEST_F(DumpTest, TheKeysChooseWhereTheMessagesGo)
{
    struct Case {
        const char* what;
        bool shift;
        bool control;
        bool routerMade;
        uint32_t historyEntries;
    };
    const Case cases[] = {
        {"no key: into the tree, routers made", false, false, true, 0},
        {"Shift: into the history only", true, false, false, 2},
        {"Shift and Ctrl: into the tree, no routers made", true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewRoot();
        Keys::shift = c.shift;
        Keys::control = c.control;
        TestHistory history;
        const std::string path = Dump(DumpRecord(ToRouter(0x000205), false) + DumpRecord(ToRouter(0x000208), false));
        EXPECT_EQ(history.LoadFromFile(path, root.get()), 2u);
        EXPECT_EQ(HasRouter(0x000205), c.routerMade);
        EXPECT_EQ(history.GetPausedEntryCount(), c.historyEntries);
    }
}

TEST_F(DumpTest, ReadingStopsAtTheFirstBadRecord)
{
    const std::string good = DumpRecord(ToRouter(0x000205), false);
    std::string longMessage = DumpRecord(ToRouter(0x000209), false);
    // The message claims more bytes than its record holds.
    longMessage[4 + 3] = static_cast<char>(static_cast<uint8_t>(longMessage[4 + 3]) + 8);
    std::string badCode = DumpRecord(LongToRouter(0x000209), true);
    badCode.resize(badCode.size() - 1); // the code is cut short...
    badCode[3] = static_cast<char>(static_cast<uint8_t>(badCode[3]) - 1); // ...within a whole record
    badCode[4 + 3] = static_cast<char>(static_cast<uint8_t>(badCode[4 + 3]) - 1);
    // Seven runs of 255 bytes: more than any message holds.
    std::string runs;
    for (int run = 0; run < 7; ++run)
        runs += std::string("\xAA\xFF\x00", 3);
    const std::string tooLong = Head(0xF0000000u | static_cast<uint32_t>(8 + runs.size())) +
                                Head(Hdr(static_cast<uint32_t>(4 + runs.size()), kChain | kOp | kCoded)) + runs;
    struct Case {
        const char* what;
        std::string bad;
        const char* fault;
    };
    const Case cases[] = {
        {"a record shorter than a head and a header", Head(0xF0000004) + std::string(4, '\0'), "bad record length"},
        {"a record longer than the bytes left", Head(0xF0000100) + good.substr(4), "bad record length"},
        {"a message longer than its record", longMessage, "bad message length"},
        {"a coded message that does not expand", badCode, "bad expansion"},
        {"a coded message that expands past 1500 bytes", tooLong, "bad expansion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewRoot();
        CaptureLog();
        TestHistory history;
        const std::string path = Dump(good + c.bad + DumpRecord(ToRouter(0x00020A), false));
        EXPECT_EQ(history.LoadFromFile(path, root.get()), 1u);
        EXPECT_TRUE(HasRouter(0x000205)) << "what came before stays replayed";
        EXPECT_FALSE(HasRouter(0x000209));
        EXPECT_FALSE(HasRouter(0x00020A)) << "nothing after the bad record";
        EXPECT_EQ(LinesContaining("reading stopped").size(), 1u);
        EXPECT_EQ(LinesContaining(c.fault).size(), 1u);
    }
}

TEST_F(DumpTest, OnlyADesignTakesAReplay)
{
    root->SetFlag(CXNode::DesignOnly, false);
    TestHistory history;
    const std::string path = Dump(DumpRecord(ToRouter(0x000205), false));
    EXPECT_EQ(history.LoadFromFile(path, root.get()), 0u);
    EXPECT_FALSE(HasRouter(0x000205));
    EXPECT_EQ(LinesContaining("is replayed only into a design").size(), 1u);

    Keys::shift = true; // recording into the history touches no tree
    EXPECT_EQ(history.LoadFromFile(path, root.get()), 1u);
    EXPECT_EQ(history.GetPausedEntryCount(), 1u);
}

TEST_F(DumpTest, ShowLogFileFreezesTheLoadedPicture)
{
    Keys::shift = true;
    TestHistory history;
    const std::vector<uint8_t> old = Bytes("old");
    history.AddEntry(old.data(), 3, 0, 0);
    history.ShowLogFile(Dump(DumpRecord(ToRouter(0x000205), false)), root.get());
    EXPECT_TRUE(history.IsPaused());
    EXPECT_EQ(history.GetPausedEntryCount(), 1u) << "the old entries went first";
    history.AddEntry(old.data(), 3, 0, 0);
    EXPECT_EQ(history.GetPausedEntryCount(), 1u);
}

} // namespace
