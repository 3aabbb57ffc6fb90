// What discovery does with the records it accepts, through the router host the
// start-up installs: router nodes made by the node factory, refreshed by
// repeated records and retired when their records stop; the masters of the
// own workgroup's clusters; the conflicts and clock differences records
// reveal; and the re-addressing script applied to discovered routers.
#include "comms/Disco.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "diagnostics/DiagnosticReader.h"
#include "diagnostics/DiagnosticWriter.h"
#include "foundation/Observer.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/VarLenFields.h"
#include "model/u32xMemb.h"
#include "foundation/TimeState.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "model/records/ProductDataFolders.h"
#include "products/NodeFactory.h"
#include "tests/support/TempFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

// Takes the octets in the order they are written, so Address(10, 0, 0, 7) is 10.0.0.7.
IPv4 Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return IPv4(NetU32::FromOctets(a, b, c, d));
}

// Builds the plain record the tests start from. It carries the local node's own workgroup id, so
// the router counts as a member of the own workgroup; a test that wants a foreign one overwrites
// both name and id afterwards. Fields not set here keep what the CDiscoMsg constructor gives them.
CDiscoMsg RouterRecord(IPv4 address, uint32_t serial)
{
    CDiscoMsg record;
    record.SetIPv4Address(address);
    record.SetSerialNumber(serial);
    record.SetWorkgroupName("Plant");
    record.SetWorkgroupID(GetLocalNode().GetDiscoMsg().GetWorkgroupID());
    return record;
}

// Counts over a copy of the list, so both iterators belong to the same object. The fixture does
// not empty the notifications, which is why tests that raise a type repeatedly take the count
// beforehand and compare the difference.
size_t NotificationsOfType(int32_t type)
{
    const auto all = GetUserNotifications().GetNotifications();
    return static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [type](const UserNotification& n) { return n.Type == type; }));
}

// Feeds records straight into ProcessDatagram, so no network traffic is needed and an interval
// passes only when a test calls ProcessIntervalEnd. Each test gets a new CDisco, but the node
// factory, the user profile and the local node are shared by the whole process; whatever a test
// changes in them has to be put back, here or in the test itself.
class DiscoProcessingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before LoadProducts below, so that a lookup through this variable during the load
        // leads to the test's own folder.
        setenv(kCommonDataFolderVariable, products.path.c_str(), 1);
        // The profile values set here stay in a user folder of the test's own.
        if (const char* data = std::getenv("XDG_DATA_HOME"))
            savedDataHome = data;
        setenv("XDG_DATA_HOME", user.path.c_str(), 1);
        CaptureLog();
        // The factory outlives a single test, so it is emptied before it is filled. The router
        // class has to be registered after the clearing and before the first record, because
        // discovery gets its router nodes from this factory.
        factory.ClearForTests();
        factory.LoadProducts();
        RegisterRouterNodeClass(factory);
        // The countdown values in the tests rest on this 5. It is set explicitly because the
        // profile is shared and another test may have left a different tolerance.
        GetUserProfile().SetUInt("Discovery Tolerance", 5, false);
        disco = std::make_unique<CDisco>();
        disco->AttachObserver(&recorder);
    }
    void TearDown() override
    {
        // The recorder is declared after disco and would therefore be destroyed before it.
        // Detaching first and then destroying disco keeps disco from holding an observer that no
        // longer exists.
        disco->DetachObserver(&recorder);
        disco.reset();
        factory.ClearForTests();
        unsetenv(kCommonDataFolderVariable);
        // An empty string means that SetUp found no value to keep, so the variable is removed
        // instead of being set to an empty text.
        if (savedDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
        // The retirement test ends with the tolerance at 40; without this the value would stay in
        // the shared profile.
        GetUserProfile().SetUInt("Discovery Tolerance", 5, false);
        // Undoes GoOnline on the shared local node. It runs after every test, including those that
        // never went online, where it changes nothing that the next test relies on. The cluster
        // mask needs no reset, as it was set on the disco destroyed above.
        CXDomain& local = GetLocalNode();
        local.SetFlag(CXNode::Live, false);
        local.SetRouterFlags(IDiscoRouterHost::kLocalClusterBookkeeping, false);
    }

    // The sender is passed separately from the address inside the record, so a test can make the
    // two disagree. A count below kSize plays a datagram that ends early: the bytes behind it
    // exist in the record but are not announced to discovery.
    bool Feed(const CDiscoMsg& record, IPv4 sender, int count = CDiscoMsg::kSize)
    {
        return disco->ProcessDatagram(record.Bytes(), count, sender, false);
    }
    // The usual case: the sender is the address the record declares, so no mismatch is reported.
    bool Feed(const CDiscoMsg& record) { return Feed(record, record.GetIPv4Address()); }

    // Gives null both when no router has this serial number and when the node found is not a
    // CXDomain, so a non-null result also proves that the factory made the right class.
    CXDomain* Router(uint32_t serial) { return dynamic_cast<CXDomain*>(disco->FindRouterById(serial)); }

    // The own workgroup, online, with the cluster bookkeeping of the local node.
    void GoOnline()
    {
        CXDomain& local = GetLocalNode();
        local.SetFlag(CXNode::Live, true);
        local.SetRouterFlags(IDiscoRouterHost::kLocalClusterBookkeeping, true);
        disco->SetLocalClusterMask(Address(255, 255, 255, 0));
    }

    TempFolder products{"tessary-disco-products"};
    TempFolder user{"tessary-disco-user"};
    std::string savedDataHome;
    CNodeFactory& factory = GetNodeFactory();
    std::unique_ptr<CDisco> disco;
    standin::NodeEventRecorder recorder;
};

TEST_F(DiscoProcessingTest, ARecordMakesARouterNodeAndARepeatRefreshesIt)
{
    const IPv4 address = Address(10, 0, 0, 7);
    ASSERT_TRUE(Feed(RouterRecord(address, 4711)));
    CXDomain* router = Router(4711);
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->GetParent(), disco.get());
    EXPECT_EQ(router->GetIPv4(), address);
    EXPECT_EQ(router->GetUniqueID(), 4711u);
    EXPECT_TRUE(router->IsDiscoveryEntry());
    EXPECT_EQ(router->GetIntegrity(), 5);

    // Each interval end without a record takes one off the integrity, so two ends bring it from 5
    // to 3. The repeated record then lifts it back to the full 5, not just by one.
    disco->ProcessIntervalEnd();
    disco->ProcessIntervalEnd();
    EXPECT_EQ(router->GetIntegrity(), 3);
    ASSERT_TRUE(Feed(RouterRecord(address, 4711)));
    EXPECT_EQ(Router(4711), router) << "the same node, not a second one";
    EXPECT_EQ(disco->GetChildCount(), 1u);
    EXPECT_EQ(router->GetIntegrity(), 5);
}

TEST_F(DiscoProcessingTest, AShortRecordIsTakenOnlyAsFarAsItsLength)
{
    CDiscoMsg record = RouterRecord(Address(10, 0, 0, 8), 4712);
    // The name is written into the record's memory, but only 72 bytes are handed over, and the
    // name lies behind them. The record must still be accepted, and the node's copy must show an
    // empty name instead of bytes beyond the announced length.
    record.SetLength(72);
    record.SetRouterName("beyond the short form");
    ASSERT_TRUE(Feed(record, record.GetIPv4Address(), 72));
    ASSERT_NE(Router(4712), nullptr);
    EXPECT_EQ(Router(4712)->GetDiscoMsg().GetRouterName(), "");
}

// Records that stop: the router goes after as many interval ends as its
// integrity allows, at 3 already when it announced that it is leaving.
TEST_F(DiscoProcessingTest, ARouterWhoseRecordsStopIsRetiredOnTime)
{
    struct Case {
        const char* name;
        uint32_t tolerance;
        bool leaving;
        int endsItSurvives;
    };
    // The tolerance is held within 5 to 25, and a silent router survives one interval end fewer
    // than that: 5 gives 4, 12 gives 11, 2 is raised to 5 and gives 4, 40 is cut to 25 and gives
    // 24. A leaving router survives 2 ends and goes at the third.
    const Case cases[] = {
        {"default", 5, false, 4},
        {"leaving", 5, true, 2},
        {"larger tolerance", 12, false, 11},
        {"tolerance below 5 counts as 5", 2, false, 4},
        {"tolerance above 25 counts as 25", 40, false, 24},
    };
    // Each case takes a new serial number, so it gets a new router. The address can stay the same
    // because the previous case's router is gone by then.
    uint32_t serial = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to precede the record, since receiving a record is what sets the router's integrity.
        GetUserProfile().SetUInt("Discovery Tolerance", c.tolerance, false);
        CDiscoMsg record = RouterRecord(Address(10, 0, 1, 1), ++serial);
        if (c.leaving)
            record.GetDiscoFlags().SetBit(DiscoFlags::kLeaving);
        ASSERT_TRUE(Feed(record));
        CXDomain* router = Router(serial);
        ASSERT_NE(router, nullptr);
        // Drops the events of the router's creation, so that the counts below cover the countdown
        // alone.
        recorder.events.clear();
        for (int end = 0; end < c.endsItSurvives; ++end)
            disco->ProcessIntervalEnd();
        EXPECT_EQ(Router(serial), router);
        EXPECT_EQ(recorder.Count(ONT_RemoveNode), 0u);
        disco->ProcessIntervalEnd();
        EXPECT_EQ(Router(serial), nullptr);
        EXPECT_EQ(disco->GetChildCount(), 0u);
        ASSERT_EQ(recorder.Count(ONT_RemoveNode), 1u);
        // The low word of an event is a set of bits, so the removal is found with a mask and not
        // by equality.
        const auto removal = std::find_if(recorder.events.begin(), recorder.events.end(),
                                          [](const auto& e) { return (e.low & ONT_RemoveNode) != 0; });
        // The removed router is the second node of the event. Its pointer is only compared below
        // and not followed, because the node has already left the tree.
        ASSERT_EQ(removal->nodes.size(), 2u);
        EXPECT_EQ(removal->nodes[1], router) << "the removed router is the payload";
    }
}

TEST_F(DiscoProcessingTest, AnOfflineRecordRetiresItsRouterAtOnce)
{
    // The same record is fed three times: first without the offline bit to make the router, then
    // with it to retire the router without any interval end, and once more when the router is no
    // longer known. The second must raise both the offline event and the removal.
    CDiscoMsg record = RouterRecord(Address(10, 0, 0, 9), 77);
    ASSERT_TRUE(Feed(record));
    ASSERT_NE(Router(77), nullptr);
    recorder.events.clear();
    record.GetDiscoFlags().SetBit(DiscoFlags::kOffline);
    ASSERT_TRUE(Feed(record));
    EXPECT_EQ(Router(77), nullptr);
    EXPECT_EQ(recorder.Count(ONT_RxdOfflineDisco), 1u);
    EXPECT_EQ(recorder.Count(ONT_RemoveNode), 1u);
    // Nor does an offline record make a node.
    ASSERT_TRUE(Feed(record));
    EXPECT_EQ(disco->GetChildCount(), 0u);
}

// The router's clock is compared only when its record publishes one.
TEST_F(DiscoProcessingTest, OnlyAPublishedClockFarFromThePCsRaisesTheClockWarning)
{
    struct Case {
        const char* name;
        int64_t offset; // from the PC's time; kNoClock for time 0
        bool warned;
    };
    // A marker far outside the real offsets, needed because offset 0 already means a clock in step
    // with the PC.
    constexpr int64_t kNoClock = INT64_MIN;
    // Offsets are in seconds. The cases pin the limit only to somewhere between 590 and 3600; 590
    // stays ten seconds short of ten minutes, so a second passing between reading the time and
    // processing the record does not matter.
    const Case cases[] = {
        {"no clock", kNoClock, false},
        {"in step", 0, false},
        {"ten minutes ahead", 590, false},
        {"an hour ahead", 3600, true},
        {"an hour behind", -3600, true},
    };
    // Serves as last octet and as serial number, 21 to 25, so each case has a router of its own.
    uint8_t host = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++host;
        CDiscoMsg record = RouterRecord(Address(10, 0, 2, host), host);
        const uint32_t now = MyTimeNow(false, true);
        // The offset is 64 bits wide, so the sum is formed in signed 64-bit arithmetic and -3600
        // really subtracts an hour; only the result is narrowed to the record's 32 bits.
        record.SetTime(c.offset == kNoClock ? 0 : static_cast<uint32_t>(now + c.offset));
        // A stale warning bit in the record is the PC's to set, not the router's.
        record.GetWarnings().SetBit(DiscoWarnings::kClockDifference);
        // The warnings of earlier cases stay in the list, so only the increase belongs to this
        // case.
        const size_t before = NotificationsOfType(21);
        ASSERT_TRUE(Feed(record));
        EXPECT_EQ(NotificationsOfType(21) - before, c.warned ? 1u : 0u);
        ASSERT_NE(Router(host), nullptr);
        EXPECT_EQ(Router(host)->GetDiscoMsg().GetWarnings().TestBit(DiscoWarnings::kClockDifference), c.warned);
    }
}

TEST_F(DiscoProcessingTest, RoutersSharingAnAddressAreReportedOnceWithBothSerials)
{
    // Serials 501 and 502 both announce 10.0.3.3. The clash is known with the second record, and
    // the three repeats of 501 must not log it again.
    const IPv4 shared = Address(10, 0, 3, 3);
    ASSERT_TRUE(Feed(RouterRecord(shared, 501)));
    ASSERT_TRUE(Feed(RouterRecord(shared, 502)));
    EXPECT_EQ(disco->GetChildCount(), 2u);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Feed(RouterRecord(shared, 501)));
    EXPECT_EQ(LinesContaining("The following routers are using the same IP Address '501,502'").size(), 1u);
    // The shorter text would also match a report with other serials or another order, so this
    // rules out a second line in any form.
    EXPECT_EQ(LinesContaining("The following routers are using the same IP Address").size(), 1u);

    const IPv4 gateway = Address(10, 254, 0, 1);
    ASSERT_TRUE(Feed(RouterRecord(gateway, 601)));
    ASSERT_TRUE(Feed(RouterRecord(gateway, 602)));
    ASSERT_TRUE(Feed(RouterRecord(gateway, 601)));
    EXPECT_EQ(LinesContaining("The following routers are using the same IP Address").size(), 1u);
}

TEST_F(DiscoProcessingTest, ADeclaredAddressOtherThanTheSendersIsReported)
{
    ASSERT_TRUE(Feed(RouterRecord(Address(10, 0, 4, 1), 901), Address(10, 0, 4, 2)));
    EXPECT_EQ(LinesContaining("A router with serial number 901, and IPv4 Address 10.0.4.2, is declaring an IPv4 "
                              "Address of 10.0.4.1 in its disco message!")
                  .size(),
              1u);
}

TEST_F(DiscoProcessingTest, MastersOfAClusterFollowTheRunningIntervalAndExpire)
{
    GoOnline();
    const IPv4 key = Address(192, 168, 1, 0);
    for (IPv4 address : {Address(192, 168, 1, 20), Address(192, 168, 1, 10)}) {
        CDiscoMsg record = RouterRecord(address, address.Get() & 0xFF);
        record.GetDiscoFlags().SetBit(DiscoFlags::kClusterMaster);
        ASSERT_TRUE(Feed(record));
    }
    EXPECT_EQ(recorder.Count(ONT_WorkgroupMembership), 2u);
    // Masters are collected in a running set and published only at a rollover. Until then
    // GetPrimaryMaster still answers that there is none, while GetRunningPrimaryMaster already
    // knows 192.168.1.10.
    EXPECT_EQ(disco->GetPrimaryMaster(key), CDisco::kNoPrimaryMaster) << "not before the rollover";
    EXPECT_EQ(disco->GetRunningPrimaryMaster(key), Address(192, 168, 1, 10));

    disco->ProcessIntervalEnd(); // interval 0: no rollover
    disco->ProcessIntervalEnd(); // interval 1: rollover
    EXPECT_EQ(disco->GetPrimaryMaster(key), Address(192, 168, 1, 10));
    EXPECT_EQ(disco->GetSecondaryMaster(key), Address(192, 168, 1, 20));
    EXPECT_TRUE(disco->IsPrimaryMaster(Address(192, 168, 1, 10)));
    EXPECT_TRUE(disco->IsSecondaryMaster(Address(192, 168, 1, 20)));

    for (int end = 0; end < 5; ++end)
        disco->ProcessIntervalEnd();
    EXPECT_EQ(disco->GetPrimaryMaster(key), Address(255, 255, 255, 255));
    EXPECT_EQ(disco->GetSecondaryMaster(key), Address(0, 0, 0, 0));
    EXPECT_EQ(recorder.Count(ONT_DiscoIntervalEnd), 7u);
}

// An incompatible router takes no part in the workgroup's bookkeeping, except
// for a user at the top level; it is reported once.
TEST_F(DiscoProcessingTest, AnIncompatibleRouterIsKeptOutOfTheBookkeepingBelowTheTopLevel)
{
    GoOnline();
    CApplicationState& state = GetApplicationState();
    const uint32_t savedMode = state.GetUserMode();
    struct Case {
        const char* name;
        uint32_t version;
        uint32_t userMode;
        bool counted;
    };
    // The second case repeats the first with another router, to show that the report is made once
    // and not once per router. The last has the same incompatible version, and only the user level
    // lets it count.
    const Case cases[] = {
        {"incompatible", 0x04020000, 0x1000000, false},
        {"incompatible again", 0x04020000, 0x1000000, false},
        {"the compatible line", 0x05040300, 0x1000000, true},
        {"incompatible for the top user", 0x04020000, kUserLevelHighest, true},
    };
    // Taken before the loop, as notifications from other tests may already be in the list.
    const size_t notifiedBefore = NotificationsOfType(24);
    uint8_t host = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the record is fed, because the decision whether the router counts is made
        // while the record is processed. The mode belongs to the shared application state and is
        // restored after the loop.
        state.SetUserMode(c.userMode);
        ++host;
        CDiscoMsg record = RouterRecord(Address(10, 0, 7, host), host);
        record.SetAppVersion(AppVersion(NetU32(c.version)));
        recorder.events.clear();
        ASSERT_TRUE(Feed(record));
        EXPECT_EQ(recorder.Count(ONT_WorkgroupMembership), c.counted ? 1u : 0u);
        EXPECT_NE(Router(host), nullptr) << "the node is made all the same";
    }
    state.SetUserMode(savedMode);
    const std::string sentence = "A router with an incompatible version has been detected.  Connections can only be "
                                 "made with routers with versions in the range of 5.4 to 5.4.9.";
    EXPECT_EQ(LinesContaining(sentence).size(), 1u);
    // The user reads the same sentence, in the language's words, not the bare versions.
    ASSERT_EQ(NotificationsOfType(24) - notifiedBefore, 1u);
    const auto all = GetUserNotifications().GetNotifications();
    // Searches from the back, so an older notification of the same type at the front of the list
    // is not taken for this one.
    const auto notified =
        std::find_if(all.rbegin(), all.rend(), [](const UserNotification& n) { return n.Type == 24; });
    ASSERT_NE(notified, all.rend());
    EXPECT_EQ(notified->Message, sentence);
}

TEST_F(DiscoProcessingTest, WorkgroupsSeenAreListedAndDropped)
{
    // Name and id both replace those of the own workgroup. A changed name alone would leave the
    // record with the local node's workgroup id.
    CDiscoMsg record = RouterRecord(Address(10, 0, 5, 1), 1001);
    record.SetWorkgroupName("Warehouse");
    record.SetWorkgroupID(0x12345678);
    ASSERT_TRUE(Feed(record));
    ASSERT_NE(disco->FindWorkgroupByName("Warehouse"), nullptr);
    EXPECT_EQ(recorder.Count(ONT_DiscoWorkgroupAdded), 1u);
    // Five ends match the tolerance of 5: a workgroup nobody announces any more is dropped no
    // later than a silent router is retired.
    for (int end = 0; end < 5; ++end)
        disco->ProcessIntervalEnd();
    EXPECT_EQ(disco->FindWorkgroupByName("Warehouse"), nullptr);
    EXPECT_GE(recorder.Count(ONT_DiscoWorkgroupChanged), 1u);
}

TEST_F(DiscoProcessingTest, TheScriptReaddressesTheNamedRoutersAndLetsThemGo)
{
    ASSERT_TRUE(Feed(RouterRecord(Address(10, 0, 6, 1), 11)));
    ASSERT_TRUE(Feed(RouterRecord(Address(10, 0, 6, 2), 99)));
    CXDomain* named = Router(11);
    ASSERT_NE(named, nullptr);
    recorder.events.clear();
    // The first field is a range of serial numbers: 10:12 covers router 11 without spelling it
    // out, and leaves 99 alone. A router that was given a new address leaves the list, so its old
    // entry does not linger under the old address.
    disco->ApplyScript(CDisco::ReadScript("10:12, 192.168.0.50, 255.255.255.0, 60005, 0, Plant\n"));
    EXPECT_EQ(Router(11), nullptr);
    EXPECT_NE(Router(99), nullptr) << "a serial the script does not name stays";
    EXPECT_EQ(recorder.Count(ONT_RemoveNode), 1u);
}


// A router may change its address or take a firmware download unless another
// router with unsaved changes shares its address and either has debugging on.
TEST_F(DiscoProcessingTest, ARouterSharingItsAddressWithAChangedDebuggingRouterMustWait)
{
    struct Case {
        const char* name;
        bool sameAddress;
        bool otherChanged;
        bool ownDebugging;
        bool otherDebugging;
        bool expected;
    };
    // The answer is false only if the address is shared, the other router is changed and at least
    // one of the two is debugging. The first two cases vary which one debugs; each of the other
    // three drops one condition and must be let through.
    const Case cases[] = {
        {"other changed and debugging", true, true, false, true, false},
        {"own debugging, other changed", true, true, true, false, false},
        {"other changed, neither debugging", true, false, false, false, true},
        {"other unchanged though debugging", true, false, true, true, true},
        {"other at another address", false, true, true, true, true},
    };
    uint32_t serial = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        disco->ClearRouters();
        const IPv4 address = Address(10, 0, 8, 1);
        CDiscoMsg own = RouterRecord(address, ++serial);
        own.GetBSPFlags().SetBit4(c.ownDebugging);
        CDiscoMsg other = RouterRecord(c.sameAddress ? address : Address(10, 0, 8, 2), ++serial);
        other.GetBSPFlags().SetBit4(c.otherDebugging);
        ASSERT_TRUE(Feed(own));
        ASSERT_TRUE(Feed(other));
        CXDomain* ownRouter = Router(own.GetSerialNumber());
        CXDomain* otherRouter = Router(other.GetSerialNumber());
        ASSERT_NE(ownRouter, nullptr);
        ASSERT_NE(otherRouter, nullptr);
        // Receiving a record may itself leave fields marked as changed. Both places where changes
        // are kept, the node data and the variable-length fields, are cleared after feeding, so
        // that only the marks set below decide the case.
        for (CXDomain* router : {ownRouter, otherRouter}) {
            router->GetNodeData()->ResetChanges();
            if (router->GetVarLenFields() != nullptr)
                router->GetVarLenFields()->ClearAllChanged();
            ASSERT_FALSE(router->IsModified());
        }
        // The router asking is itself changed: only the others count.
        ownRouter->MarkFieldsChanged(1);
        if (c.otherChanged)
            otherRouter->MarkFieldsChanged(1);
        EXPECT_EQ(disco->CheckDomainsForIdenticalIPChangesAndTFTPDownload(ownRouter), c.expected);
    }
}

// New network settings of a discovered router go out through discovery unless
// discovery holds them back or they would move the router onto an address
// another router announces. Routers that already share an address still take
// settings, so that the clash can be mended.
TEST_F(DiscoProcessingTest, ADiscoveredRoutersNewSettingsGoOutUnlessDiscoveryHoldsThemBack)
{
    // Static, so that the lambda below can reach it without a capture. It keeps its contents
    // between cases and is therefore cleared at the start of each.
    static std::vector<CDiscoMsg> sent;
    const CXDomain::DesignServices saved = CXDomain::GetDesignServices();
    // Starts from a copy of the current services, so that only the sending is replaced and the
    // others keep working. The replacement stores the record and reports success, as though it had
    // gone out.
    CXDomain::DesignServices recording = saved;
    recording.sendDiscoRecord = [](const CDiscoMsg& record, IPv4, int&) {
        sent.push_back(record);
        return true;
    };
    CXDomain::SetDesignServices(recording);

    const IPv4 own = Address(10, 0, 9, 1);
    const IPv4 free = Address(10, 0, 9, 3);
    struct Case {
        const char* name;
        IPv4 otherAddress;
        bool otherChanged;
        bool otherDebugging;
        const IPv4* moveTo; // null: only the workgroup name changes
        bool expectSent;
    };
    const IPv4 shared = own;
    const IPv4 other = Address(10, 0, 9, 2);
    const Case cases[] = {
        {"a name, the address shared with an unchanged router", shared, false, false, nullptr, true},
        {"a name, the address shared with a changed router", shared, true, false, nullptr, true},
        {"a name, the address shared with a changed debugging router", shared, true, true, nullptr, false},
        {"a name, the other router elsewhere", other, true, true, nullptr, true},
        {"a move onto the other router's address", other, false, false, &other, false},
        {"a move onto a free address", other, false, false, &free, true},
    };
    uint32_t serial = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        disco->ClearRouters();
        sent.clear();
        CDiscoMsg ownRecord = RouterRecord(own, ++serial);
        CDiscoMsg otherRecord = RouterRecord(c.otherAddress, ++serial);
        otherRecord.GetBSPFlags().SetBit4(c.otherDebugging);
        ASSERT_TRUE(Feed(ownRecord));
        ASSERT_TRUE(Feed(otherRecord, c.otherAddress));
        CXDomain* router = Router(ownRecord.GetSerialNumber());
        CXDomain* otherRouter = Router(otherRecord.GetSerialNumber());
        ASSERT_NE(router, nullptr);
        ASSERT_NE(otherRouter, nullptr);
        otherRouter->GetNodeData()->ResetChanges();
        if (otherRouter->GetVarLenFields() != nullptr)
            otherRouter->GetVarLenFields()->ClearAllChanged();
        if (c.otherChanged)
            otherRouter->MarkFieldsChanged(1);

        CXDomain::NetworkSettings settings;
        settings.address = c.moveTo;
        std::strncpy(settings.workgroupName, "North", sizeof settings.workgroupName - 1);
        // The call answers true also when nothing is sent, so its result does not tell the cases
        // apart; the recorded list does.
        EXPECT_TRUE(router->SetNetworkSettings(settings));
        // An ASSERT, because sent[0] is read below and must exist.
        ASSERT_EQ(sent.size(), c.expectSent ? 1u : 0u);
        if (c.expectSent) {
            EXPECT_EQ(sent[0].GetCommand(), 0x18);
            EXPECT_EQ(sent[0].GetWorkgroupName(), "North");
            EXPECT_EQ(sent[0].GetSerialNumber(), ownRecord.GetSerialNumber());
            EXPECT_EQ(router->GetIntegrity(), 0) << "the entry waits for the router's next record";
        } else {
            EXPECT_NE(router->GetIntegrity(), 0) << "nothing was sent to wait for";
        }
    }
    // The services are shared by all CXDomain objects, so the recording one must not outlive this
    // test.
    CXDomain::SetDesignServices(saved);
}

TEST_F(DiscoProcessingTest, NoRouterToCheckIsReportedAndLetThrough)
{
    // Without a router there is nothing to compare, so the answer is the permissive one, true, and
    // the call leaves a single assert line in the log.
    EXPECT_TRUE(disco->CheckDomainsForIdenticalIPChangesAndTFTPDownload(nullptr));
    EXPECT_EQ(LinesContaining("Assert in file Disco line").size(), 1u);
}

// Router ids become the addresses discovery knows them by; an unknown id goes
// and, as the field shrank, the field counts as changed.
TEST_F(DiscoProcessingTest, RouterIdsAreTranslatedIntoAddresses)
{
    const IPv4 loopback = Address(127, 0, 0, 1);
    const IPv4 known = Address(10, 0, 9, 1);
    const uint32_t knownId = 0x00A1B2;
    // A full copy, taken before the local node's record is altered and written back at the end. No
    // record is fed in this test: the local node itself is the router whose id can be resolved.
    const CDiscoMsg saved = GetLocalNode().GetDiscoMsg();
    GetLocalNode().ChangeDiscoMsg(
        [&](CDiscoMsg& record) {
            record.SetIPv4Address(known);
            record.SetRouterId(knownId);
            return true;
        },
        false);
    CDisco::Ports ports;
    ports.discovery = 47430;
    ports.older = 47431;
    ports.multicast = 47432;
    ports.nicUdp = 47433;
    ports.nicOlder = 47434;
    disco->SetPorts(ports);
    ASSERT_TRUE(disco->CreateSockets(loopback, IPv4()));

    struct Case {
        const char* name;
        std::vector<uint32_t> ids;
        std::vector<uint32_t> addresses;
        bool markedChanged;
    };
    // Replacing an id by its address keeps the number of entries and does not count as a change:
    // one id in, one address out. Two ids of which one is unknown leave one address and mark the
    // field; unknown ids alone leave it empty and marked.
    const Case cases[] = {
        {"known id", {knownId}, {known.Get()}, false},
        {"unknown id dropped", {knownId, 0x00C3D4}, {known.Get()}, true},
        {"only unknown ids", {0x00C3D4}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cu32xMemb field;
        field.CreateFromPacked(c.ids.data(), c.ids.size());
        // Clears the mark that filling the field may have set, so that IsChanged below speaks of
        // the translation only.
        field.ClearChanged();
        disco->TranslateRouterIdsToAddresses(field);
        std::vector<uint32_t> got;
        // The field holds its values in stored form, so each is converted back before it is
        // compared with known.Get().
        for (const uint32_t value : field.GetValues())
            got.push_back(NetU32::FromStored(value).Get());
        EXPECT_EQ(got, c.addresses);
        EXPECT_EQ(field.IsChanged(), c.markedChanged);
    }
    GetLocalNode().ChangeDiscoMsg(
        [&](CDiscoMsg& record) {
            record = saved;
            return true;
        },
        false);
}

TEST_F(DiscoProcessingTest, OnlineChildrenLeaveOutVirtualRouters)
{
    CDiscoMsg physical = RouterRecord(Address(10, 0, 10, 1), 3001);
    CDiscoMsg virtualRouter = RouterRecord(Address(10, 0, 10, 2), 3002);
    // Bit 1 of the discovery flags is what makes a router virtual, as IsVirtualRouter confirms
    // below.
    virtualRouter.GetDiscoFlags().SetBit(1);
    ASSERT_TRUE(Feed(physical));
    ASSERT_TRUE(Feed(virtualRouter));
    ASSERT_TRUE(Router(3002)->IsVirtualRouter());
    // The list and the return value differ on purpose: the list receives only router 3001, while
    // the result, 2, also counts the virtual one. A caller that needs the number of routers listed
    // has to take the size of the list.
    std::vector<CXNode*> online;
    EXPECT_EQ(disco->GetOnlineChildren(online), 2u) << "the answer is the child count";
    EXPECT_EQ(online, std::vector<CXNode*>{Router(3001)});
}

} // namespace

TEST_F(DiscoProcessingTest, ClusterPortConflictsNotifyPerClusterAndRouterIdsInUseTwiceByRouter)
{
    struct Case {
        unsigned kind;
        int32_t type;
        const char* words; // a part of the message the conflict's text gives
    };
    const Case cases[] = {
        {1, 3, "Cluster 10.0.6.0: another cluster"},
        {2, 4, "Cluster 10.0.6.0 of workgroup Plant: cluster comms port 60123"},
        {3, 5, "Cluster 10.0.6.0: the cluster comms port is blocked"},
    };
    uint32_t serial = 6000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CDiscoMsg record = RouterRecord(Address(10, 0, 6, 9), serial++);
        // The mask comes from the record here, since this test does not call GoOnline and so sets
        // none on disco.
        record.SetClusterMask(Address(255, 255, 255, 0));
        record.SetClusterUDPPort(60123);
        record.GetWarnings().SetConflict(c.kind);
        if (c.kind == 1)
            record.GetWarnings().SetConflict(3); // the lowest conflict speaks alone
        ASSERT_TRUE(Feed(record));
        const auto all = GetUserNotifications().GetNotifications();
        const auto it = std::find_if(all.begin(), all.end(), [&](const UserNotification& n) { return n.Type == c.type; });
        ASSERT_NE(it, all.end());
        EXPECT_EQ(it->Source, "10.0.6.0 @ Plant");
        EXPECT_EQ(it->Severity, 4);
        EXPECT_NE(it->Message.find(c.words), std::string::npos) << it->Message;
        if (c.kind == 1) {
            // This can expect zero only because kind 1 is the first case; the last case raises
            // type 5 itself. The order of the table matters.
            EXPECT_EQ(NotificationsOfType(5), 0u);
        }
    }

    // A router id used twice concerns one router and not a cluster, so the message names the
    // router's address. The id is written in decimal: 0x070003 appears as 458755.
    CDiscoMsg record = RouterRecord(Address(10, 0, 7, 3), 7000);
    record.SetRouterId(0x070003);
    record.GetWarnings().SetBit(DiscoWarnings::kRouterIdConflict);
    ASSERT_TRUE(Feed(record));
    const auto all = GetUserNotifications().GetNotifications();
    const auto it = std::find_if(all.begin(), all.end(), [](const UserNotification& n) { return n.Type == 28; });
    ASSERT_NE(it, all.end());
    EXPECT_EQ(it->Severity, 4);
    EXPECT_EQ(it->Message, "Router 10.0.7.3: router id " + std::to_string(0x070003) + " is used by another router");
}

// The reader has no console sockets of its own yet: each filter it would send is told in the log.
TEST_F(DiscoProcessingTest, ANewRouterGetsTheCaptureFilterWhileDiagnosticsRun)
{
    CDiagnosticReader& reader = GetDiagnosticReader();
    reader.AttachWriter(&GetDiagnosticWriter());
    // The reader is shared by the process, so its mode is kept here and set back at the end.
    const DiagnosticsMode saved = GetDiagnosticsMode();
    const auto filtersFor = [](const char* address) {
        return LinesContaining(std::string("CDiagnosticReader::SendCaptureFilter - start record not sent to router ") +
                               address)
            .size();
    };

    reader.SetMode(DM_OFF);
    ASSERT_TRUE(Feed(RouterRecord(Address(10, 0, 8, 1), 8001)));
    EXPECT_EQ(filtersFor("10.0.8.1"), 0u) << "no diagnostics running, no filter";

    // The filter is sent when a router is first discovered. Switching diagnostics on does not make
    // up for it: 8001 was found while they were off, so neither the switch nor its repeated record
    // brings it a filter, while 8002 gets exactly one.
    reader.SetMode(DM_ON);
    ASSERT_TRUE(Feed(RouterRecord(Address(10, 0, 8, 2), 8002)));
    ASSERT_TRUE(Feed(RouterRecord(Address(10, 0, 8, 2), 8002))); // known now: no second filter
    ASSERT_TRUE(Feed(RouterRecord(Address(10, 0, 8, 1), 8001)));
    EXPECT_EQ(filtersFor("10.0.8.2"), 1u);
    EXPECT_EQ(filtersFor("10.0.8.1"), 0u);

    reader.SetMode(saved);
}
