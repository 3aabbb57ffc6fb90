/*
 * Checks how CUserNotification turns a type, argument, value and kind into a record, when it drops
 * a repeat, and how records are read, handled and announced. Tests raise records on a fresh store
 * and read them back by index, which follows the order of arrival. Firewall hooks, a load summary
 * and diagnostics entries feed the same list. One test saves type preferences for a second store
 * to read, and another raises records on two threads and pops them when the observer pump
 * delivers. The text filling functions are checked without a store.
 */
#include "settings/UserNotification.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ObserverNotification.h"
#include "platform/Thread.h"
#include "settings/UserProfile.h"
#include "tests/foundation/RecordingObserver.h"
#include "tests/settings/ProfileTestHome.h"
#include "tests/support/LogCapture.h"

namespace {

// Tests whose table rows raise records replace the store for each row, because a record left from
// the row before could make the next one a repeat or shift index 0.
class UserNotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        store = std::make_unique<CUserNotification>();
    }

    std::vector<int32_t> Types() const
    {
        std::vector<int32_t> types;
        for (const UserNotification& record : store->GetNotifications())
            types.push_back(record.Type);
        return types;
    }

    // Members are destroyed from the bottom up, so the home is still there while the store goes.
    ProfileTestHome home; // before the first profile
    std::unique_ptr<CUserNotification> store;
};

struct Raised {
    uint32_t type;
    const char* argument;
    int32_t value;
};

// Each row raises two records and counts what stays. Some types are compared by type and source
// among unhandled records, some by an equal non-zero value, and some not at all. Type 23 with
// "mask a" and then "mask b" leaves 1 record, as both have the default source and the text is not
// compared. Type 21 takes its argument as the source, so "r1" and "r2" leave 2.
TEST_F(UserNotificationTest, RepeatsAreDroppedByTheRuleOfTheirType)
{
    struct Case {
        const char* label;
        Raised first;
        Raised second;
        bool handleFirst;
        size_t records;
    };
    const Case cases[] = {
        {"same type and default source, other text", {23, "mask a", 0}, {23, "mask b", 0}, false, 1},
        {"... but not once the first is handled", {23, "mask a", 0}, {23, "mask b", 0}, true, 2},
        {"the argument is the source of type 21", {21, "r1", 0}, {21, "r2", 0}, false, 2},
        {"same source of type 21", {21, "r1", 0}, {21, "r1", 0}, false, 1},
        {"other type, same source", {3, "x", 0}, {4, "x", 0}, false, 2},
        {"above the table: by type and source", {50, "x", 0}, {50, "y", 0}, false, 1},
        {"same non-zero value, other text", {6, "a", 7}, {6, "b", 7}, false, 1},
        {"value 0 never matches", {6, "a", 0}, {6, "a", 0}, false, 2},
        {"the value rule does not compare types", {10, "a", 9}, {17, "b", 9}, false, 1},
        {"the value rule ignores the handled flag", {18, "a", 9}, {18, "a", 9}, true, 1},
        {"a found router becomes type 6, value 0", {7, "", 0}, {7, "", 0}, false, 2},
        {"types 36 always new", {36, "t", 0}, {36, "t", 0}, false, 2},
        {"type 0 always new", {0, "t", 0}, {0, "t", 0}, false, 2},
        {"type 9 always new", {9, "t", 3}, {9, "t", 3}, false, 2},
        {"type 25 always new", {25, "t", 0}, {25, "t", 0}, false, 2},
        {"type 29 always new", {29, "t", 0}, {29, "t", 0}, false, 2},
        {"type 43 always new", {43, "t", 0}, {43, "t", 0}, false, 2},
        {"type 28 by type and source", {28, "t", 0}, {28, "u", 0}, false, 1},
    };
    for (const Case& c : cases) {
        store = std::make_unique<CUserNotification>();
        store->Notify(c.first.type, c.first.argument, c.first.value);
        if (c.handleFirst) {
            // The flag has to change between the two calls, since it matters when the second
            // record is compared. It lets type 23 in again, while type 18 with value 9 is still
            // dropped.
            store->ToggleHandledFlag(0);
        }
        store->Notify(c.second.type, c.second.argument, c.second.value);
        EXPECT_EQ(store->GetNotifications().size(), c.records) << c.label;
    }
}

// The stored type can differ from the raised one: 7 and 8 are both stored as type 6, with
// severities 3 and 1. For type 9 the kind picks the message: 1 gives the upload text and 3 an
// empty one, both with help topic 5.
TEST_F(UserNotificationTest, NotifyBuildsTheRecordOfTheType)
{
    struct Case {
        uint32_t type;
        const char* argument;
        int32_t kind;
        int32_t recordType;
        int32_t severity;
        const char* message;
        const char* source; // null: the default source text
        bool closesByItself;
        int32_t help;
    };
    const Case cases[] = {
        {6, "R1", 0, 6, 4, "Router R1 needs attention", nullptr, false, 0},
        {7, "R1", 0, 6, 3, "A new router was found", nullptr, false, 0},
        {8, "R1", 0, 6, 1, "Caching router R1", nullptr, true, 0},
        {9, "E5", 1, 9, 4, "Routing entry E5 could not be uploaded", nullptr, true, 5},
        {9, "E5", 3, 9, 4, "", nullptr, true, 5},
        {18, "R2", 0, 18, 2, "Router R2 reports a warning", nullptr, false, 0},
        {21, "R3", 0, 21, 4, "Discovery problem with R3", "R3", true, 0},
        {23, "mask differs", 0, 23, 4, "mask differs", nullptr, true, 0},
        {36, "chart", 0, 36, 0, "chart", nullptr, true, 0},
        {40, "3 nodes", 0, 40, 3, "Pasted or dropped: 3 nodes", nullptr, true, 0},
        {12, "count", 0, 12, 2, "count", nullptr, true, 0},
        {77, "beyond", 0, 77, 2, "beyond", nullptr, true, 0},
        {3, nullptr, 0, 3, 2, "", nullptr, true, 0},
    };
    const std::string defaultSource = "System";
    for (const Case& c : cases) {
        store = std::make_unique<CUserNotification>();
        // All rows can use the value 11 only because each has its own store; in a shared one the
        // value rule could drop a later record.
        EXPECT_EQ(store->Notify(c.type, c.argument, 11, c.kind), 0);
        UserNotification record;
        ASSERT_TRUE(store->GetNotification(0, record)) << c.type;
        EXPECT_EQ(record.Type, c.recordType) << c.type;
        EXPECT_EQ(record.Severity, c.severity) << c.type;
        EXPECT_EQ(record.Message, c.message) << c.type;
        EXPECT_EQ(record.Source, c.source != nullptr ? c.source : defaultSource) << c.type;
        EXPECT_EQ(record.ClosesByItself, c.closesByItself) << c.type;
        EXPECT_EQ(record.HelpTopic, c.help) << c.type;
        EXPECT_EQ(record.Value, 11) << c.type;
        EXPECT_EQ(record.Handled, 0u);
        EXPECT_EQ(record.HandledTimestamp, 0u);
        EXPECT_NE(record.Timestamp, 0u);
    }
}

// The text of type 38 comes from a callback and not from the argument. Without a callback nothing
// is stored.
TEST_F(UserNotificationTest, TheSystemNameNotificationNeedsACurrentRoot)
{
    store->Notify(38, nullptr);
    EXPECT_TRUE(store->GetNotifications().empty());
    store->SetCurrentRootNameSource([](std::string& name) {
        name = "Plant";
        return true;
    });
    store->Notify(38, nullptr);
    UserNotification record;
    ASSERT_TRUE(store->GetNotification(0, record));
    EXPECT_EQ(record.Message, "Current system: Plant");
    EXPECT_EQ(record.Severity, 1);
}

// The hooks are lambdas without captures that read these globals, so a test can change a result
// after the hooks are set. The values outlive a test, so they must be set before use.
int32_t g_queryResult = 0;
int32_t g_warnResult = 0;

TEST_F(UserNotificationTest, FirewallChecksPushTheCheckersRecordsInOrder)
{
    FirewallCheckHooks hooks;
    hooks.QueryFirewallProducts = [] { return g_queryResult; };
    hooks.WarnDisabledRules = [] { return g_warnResult; };
    hooks.CheckRules = [](std::vector<UserNotification>& out) {
        out.emplace_back("rule disabled", 1, 4);
        out.emplace_back("other product", 2, 3);
    };
    // Without a checker nothing is reported.
    EXPECT_EQ(store->Notify(1, nullptr), 0);
    EXPECT_EQ(store->Notify(2, nullptr), 0);
    EXPECT_TRUE(store->GetNotifications().empty());

    store->SetFirewallCheckHooks(hooks);
    g_queryResult = 1;
    // A non-zero query result is returned by Notify and keeps the checker's records out; with 0
    // they are pushed. For type 2 a warning result of 0 pushes nothing.
    EXPECT_EQ(store->Notify(1, nullptr), 1);
    g_warnResult = 0;
    EXPECT_EQ(store->Notify(2, nullptr), 0);
    EXPECT_TRUE(store->GetNotifications().empty());

    g_queryResult = 0;
    EXPECT_EQ(store->Notify(1, nullptr), 0);
    EXPECT_EQ(Types(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(store->GetNotifications()[0].Message, "rule disabled");
    EXPECT_EQ(store->GetHighestSeverity(), 4);

    // The same records again are repeats of the unhandled ones.
    g_warnResult = 2;
    EXPECT_EQ(store->Notify(2, nullptr), 0);
    EXPECT_EQ(store->GetNotifications().size(), 2u);
}

// The order of the records is not that of the fields: CountA, CountD, CountC, CountB and CountE
// come out as types 13, 12, 14, 15 and 16. Each count has a different number, so a swap shows in
// the messages.
TEST_F(UserNotificationTest, TheLoadSummaryPushesEachCountInItsOrder)
{
    SystemStats stats;
    stats.CountA = 1;
    stats.CountB = 2;
    stats.CountC = 3;
    stats.CountD = 4;
    stats.CountE = 5;
    // The records follow the names present and not NameCount, so two of type 26 come out and
    // nothing is read past the end. Both stay, though their type, source and value are equal.
    stats.NameCount = 3; // one more than the list holds
    stats.Names = {"C1", "C2"};
    stats.CountF = 6;
    stats.CountG = 7;
    store->PushLoadSummary(stats);
    EXPECT_EQ(Types(), (std::vector<int32_t>{13, 12, 14, 15, 16, 26, 26, 27, 9}));
    const std::vector<UserNotification> records = store->GetNotifications();
    // Each count says what it counts: missing, not compliant, ungrouped, repeated serials, no fascia.
    EXPECT_EQ(records[0].Message, "Load summary: 1 DALI devices are missing");
    EXPECT_EQ(records[1].Message, "Load summary: 4 DALI devices are not DALI compliant");
    EXPECT_EQ(records[2].Message, "Load summary: 3 DALI devices belong to no group");
    EXPECT_EQ(records[3].Message, "Load summary: 2 devices share a serial number with another device");
    EXPECT_EQ(records[4].Message, "Load summary: 5 scene panels have no fascia");
    EXPECT_EQ(records[6].Message, "Condition C2 needs attention");
    EXPECT_EQ(records[8].Message, "The check found routing entries that need attention");
    EXPECT_EQ(records[8].Severity, 4);
    EXPECT_EQ(records[8].HelpTopic, 0);
    for (const UserNotification& record : records) {
        EXPECT_EQ(record.Value, 0);
        EXPECT_EQ(record.Source, "System");
    }

    auto empty = std::make_unique<CUserNotification>();
    empty->PushLoadSummary(SystemStats{});
    EXPECT_TRUE(empty->GetNotifications().empty());
}

// The low part of the code is the record type: 0x4000000B gives 11, 0x60000021 gives 33 and
// 0x80000005 gives 5. An address of 0 leaves the source at "System".
TEST_F(UserNotificationTest, DiagnosticsEntriesBecomeRecordsByTheirCode)
{
    struct Case {
        uint32_t code;
        uint32_t address;
        const char* text;
        int32_t type;
        int32_t severity;
        const char* message;
        const char* source;
        bool entryTime;
    };
    // 192.168.0.1 in network order: the first octet is the first byte.
    const uint8_t octets[4] = {192, 168, 0, 1};
    uint32_t address = 0;
    // Copying the bytes keeps 192 at the lowest address on any host; a number built with shifts
    // would depend on the host's byte order.
    std::memcpy(&address, octets, sizeof address);
    const Case cases[] = {
        {0x4000000B, address, "ignored", 11, 2, "Diagnostics warning from 192.168.0.1", "192.168.0.1", true},
        {0x60000021, 0, "hot", 33, 1, "Diagnostics warning: hot", "System", false},
        {0x20000020, address, "info", 32, 1, "Diagnostics information: info", "192.168.0.1", false},
        {0x80000005, address, "plain", 5, 4, "plain", "192.168.0.1", true},
    };
    for (const Case& c : cases) {
        store = std::make_unique<CUserNotification>();
        store->PushFromDiagnostics(DiagnosticEntry{c.code, c.address, 1000, c.text});
        UserNotification record;
        ASSERT_TRUE(store->GetNotification(0, record)) << c.code;
        EXPECT_EQ(record.Type, c.type) << c.code;
        EXPECT_EQ(record.Severity, c.severity) << c.code;
        EXPECT_EQ(record.Message, c.message) << c.code;
        EXPECT_EQ(record.Source, c.source) << c.code;
        EXPECT_EQ(record.Timestamp == 1000u, c.entryTime) << c.code;
    }
}

TEST_F(UserNotificationTest, PopReadsEachRecordOnceAndHandlingLowersTheSeverity)
{
    store->Notify(22, "severe", 0);    // 4
    store->Notify(30, "medium", 0);    // 3
    store->Notify(39, "routing", 0);   // 2, hidden
    store->Notify(9, "entry", 0, 1);   // 4
    EXPECT_EQ(store->GetHighestSeverity(), 4);

    UserNotification record;
    std::vector<uint32_t> sequences;
    while (store->Pop(record)) {
        sequences.push_back(record.Sequence);
    }
    EXPECT_EQ(sequences, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_FALSE(store->Pop(record));
    // Reaching the end does not finish the reading: a record raised after a failed Pop is found by
    // the next one.
    store->Notify(36, "later", 0);
    ASSERT_TRUE(store->Pop(record));
    EXPECT_EQ(record.Message, "later");

    // Only unhandled records count for the highest severity. From 4, 3, 2 and 4, handling index 0
    // leaves the 4 at index 3, handling that one too leaves 3, and opening it again brings back 4.
    EXPECT_TRUE(store->ToggleHandledFlag(0));
    EXPECT_EQ(store->GetHighestSeverity(), 4); // the routing entry is still open
    EXPECT_TRUE(store->ToggleHandledFlag(3));
    EXPECT_EQ(store->GetHighestSeverity(), 3);
    EXPECT_NE(store->GetNotifications()[3].HandledTimestamp, 0u);
    EXPECT_TRUE(store->ToggleHandledFlag(3));
    EXPECT_EQ(store->GetHighestSeverity(), 4);
    EXPECT_TRUE(store->ToggleHandledFlag(99)); // outside: nothing changes
    EXPECT_EQ(store->GetHighestSeverity(), 4);

    EXPECT_EQ(store->GetHelpFor(3), 5);
    EXPECT_EQ(store->GetHelpFor(99), 0);
    EXPECT_FALSE(store->GetNotification(99, record));
    // Loaded records are looked up apart from raised ones, so index 0 fails here although the
    // store holds five records.
    EXPECT_FALSE(store->GetLoadedNotification(0, record));
    EXPECT_TRUE(store->IsHiddenType(39));
    EXPECT_TRUE(store->IsHiddenType(40));
    EXPECT_FALSE(store->IsHiddenType(38));
}

// An entry counts only with exactly two parts and a number from 0 to 43; others are skipped
// without harm to the rest. In "99:false, 43:false" the first is out of range and the second still
// turns type 43 off.
TEST_F(UserNotificationTest, PreferencesAreReadLikeTheStoredText)
{
    struct Case {
        const char* text;
        uint32_t type;
        bool enabled;
    };
    const Case cases[] = {
        {"5:false", 5, false},
        {"0:true, 5:false", 5, false},   // a blank before the number
        {"6:TRUE", 6, false},            // only "true" turns a type on
        {"7", 7, true},                  // no ":"
        {"7:false:x", 7, true},          // three parts
        {"abc:false", 0, true},          // no number
        {"99:false, 43:false", 43, false},
        {"-1:false", 0, true},
    };
    for (const Case& c : cases) {
        store->ApplyPreferencesText(c.text);
        EXPECT_EQ(store->IsTypeEnabled(c.type), c.enabled) << c.text;
    }
    EXPECT_FALSE(store->IsTypeEnabled(44));

    // A text replaces the earlier settings and does not add to them: a row above turned type 43
    // off, yet the text below ends with it on.
    store->ApplyPreferencesText("");
    store->ToggleTypeEnabled(3);
    store->ToggleTypeEnabled(44); // ignored
    const std::string text = store->PreferencesText();
    // With start position 0, rfind can match only at the beginning, so this tests the prefix. The
    // tail ", 43:true" is 9 characters long and shows that type 44 got no entry.
    EXPECT_EQ(text.rfind("0:true, 1:true, 2:true, 3:false, 4:true, ", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 9), ", 43:true");

    // Saved to the user profile and read by a new store.
    store->SavePreferences();
    EXPECT_EQ(GetUserProfile().GetString("Notifications user preferences"), text);
    auto next = std::make_unique<CUserNotification>();
    EXPECT_FALSE(next->IsTypeEnabled(3));
    EXPECT_TRUE(next->IsTypeEnabled(4));
}

// A conversion is replaced together with its flags, width and length, so "%-8ld left" gives "R
// left". "%%" becomes one percent sign without using up the value, which then goes to the first
// real conversion.
TEST(FillTextFormat, ReplacesOnlyTheFirstConversion)
{
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"Router %s is gone", "Router R is gone"},
        {"%u devices", "R devices"},
        {"100%% of %s and %s", "100% of R and %s"},
        {"%-8ld left", "R left"},
        {"no conversion", "no conversion"},
        {"trailing %", "trailing %"},
        {"%n%n", "R%n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FillTextFormat(c.format, "R"), c.expected) << c.format;
    }
}

TEST(FillTextFormat, SeveralValuesAreFilledInOnePass)
{
    // A value that holds a conversion is never read as one.
    EXPECT_EQ(FillTextFormats("%s and %s", {"50%s", "B"}), "50%s and B");
    // Conversions left over when the values run out stay as written.
    EXPECT_EQ(FillTextFormats("%s, %u, %s", {"A", "B"}), "A, B, %s");
    EXPECT_EQ(FillTextFormats("none", {"A"}), "none");
}

TEST_F(UserNotificationTest, TheUserInterfaceHearsOfNewRecordsThroughThePump)
{
    RecordingObserver observer;
    store->AttachObserver(&observer);
    SetMainThreadID(platform::CurrentThreadId());

    store->Notify(22, "early", 0);
    store->Notify(23, "early too", 0);
    EXPECT_TRUE(observer.Notifies().empty()); // not before the main window is shown
    store->EnableNotifications();
    // Two records raised before this point give a single notification; both wait in the store for
    // Pop.
    ASSERT_EQ(observer.Notifies().size(), 1u);
    EXPECT_EQ(observer.Notifies()[0].low, ONT_UserNotification);

    // Observers run after the store lock is let go: another thread can read the store.
    // (The readers outlive the call, so a store that held its lock would fail here, not hang.)
    bool readWhileNotified = true;
    std::vector<std::future<int32_t>> readers;
    observer.onNotify = [&](uint32_t, uint32_t, void*) {
        // The future is kept outside the callback because the destructor of a future from
        // std::async waits for its task. Dropped in here, it would wait without the 30 second
        // limit.
        readers.push_back(std::async(std::launch::async, [&] { return store->GetHighestSeverity(); }));
        if (readers.back().wait_for(std::chrono::seconds(30)) != std::future_status::ready)
            readWhileNotified = false;
    };
    std::vector<std::string> popped;
    std::vector<uint32_t> deliveryThreads;
    observer.onDelivery = [&](uint32_t low, uint32_t) {
        if ((low & ONT_UserNotification) == 0)
            return;
        deliveryThreads.push_back(platform::CurrentThreadId());
        UserNotification record;
        // Pending news is kept as a bit and not as a count, so one delivery can stand for several
        // records and the handler must pop until none is left.
        while (store->Pop(record)) {
            popped.push_back(record.Message);
        }
    };

    std::thread worker([&] {
        store->Notify(28, "from a worker", 0);
        store->Notify(35, "and another", 0);
    });
    worker.join();
    // The worker is joined first, since its calls can still add readers. Clearing then waits for
    // every read to end before the results are checked.
    readers.clear();
    EXPECT_TRUE(readWhileNotified);
    EXPECT_TRUE(observer.Deliveries().empty()); // the worker only added bits
    EXPECT_EQ(observer.Pending().first, ONT_UserNotification);

    GetObserverNotification().DispatchPending();
    EXPECT_EQ(popped, (std::vector<std::string>{"early", "early too", "from a worker", "and another"}));
    // A single entry shows that both worker records shared one delivery, and that it ran on the
    // thread that called DispatchPending.
    EXPECT_EQ(deliveryThreads, (std::vector<uint32_t>{platform::CurrentThreadId()}));
    EXPECT_EQ(observer.Pending().first, 0u);

    // A repeat tells nobody.
    const size_t before = observer.Notifies().size();
    store->Notify(28, "from a worker", 0);
    EXPECT_EQ(observer.Notifies().size(), before);
    // The observer is a local and is destroyed before the fixture's store, so it is detached while
    // both still exist.
    store->DetachObserver(&observer);
}

} // namespace
