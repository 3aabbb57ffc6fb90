/*
 * Checks the workgroup node that gathers discovery records as its members, and the workgroup
 * record kept in the user profile. The node tests build records with Member, feed them through
 * AddOrUpdateMember and then ask the node for its name, versions, warnings and clients. The record
 * tests put a text value into the profile, load it into a local record and compare both that
 * record and the text written back. Two things are shared between tests: the master lifetime,
 * which the fixture restores, and the profile, where the record tests keep apart by using
 * different workgroup names.
 */
#include "comms/Workgroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/Disco.h"
#include "foundation/Subject.h"
#include "settings/UserProfile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

using standin::NodeEventRecorder;

IPv4 Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return IPv4(NetU32::FromOctets(a, b, c, d));
}

CDiscoMsg Member(IPv4 address, uint32_t version = 0x05040000, const char* workgroup = "Site")
{
    CDiscoMsg record;
    record.SetIPv4Address(address);
    record.SetAppVersion(AppVersion(version));
    record.SetWorkgroupName(workgroup);
    record.SetSerialNumber(address.Get() & 0xFFFF);
    return record;
}

// The master lifetime belongs to the shared disco object and outlives a test, so it is set to the
// default both before and after each one.
class WorkgroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::RegisterStandInProducts();
        GetDisco().SetLocalMasterLifetime(CDiscoMsg::kDefaultMasterLifetime);
    }
    void TearDown() override { GetDisco().SetLocalMasterLifetime(CDiscoMsg::kDefaultMasterLifetime); }
};

// ---- Construction and parameters --------------------------------------------------------------

TEST_F(WorkgroupTest, NewWorkgroupIsAnUnnamedThreadlessQueueNode)
{
    CWorkgroup workgroup;
    EXPECT_EQ(workgroup.GetID(), 0u);
    EXPECT_EQ(workgroup.GetName(), "");
    EXPECT_TRUE(workgroup.IsSubFamily(CWorkgroup::kSubFamily));
    EXPECT_EQ(workgroup.GetQueueSize(), 2048);
    EXPECT_EQ(workgroup.GetClusterMask(), Address(255, 255, 255, 0));
    EXPECT_EQ(workgroup.GetInterface(), IPv4Interface());
    // Interface equality leaves the broadcast address out, so the comparison above would not
    // notice a wrong one and it needs its own check.
    EXPECT_EQ(workgroup.GetInterface().broadcast, IPv4());
    EXPECT_FALSE(workgroup.IsDesignOnly());
    EXPECT_FALSE(workgroup.IsOnline());
    EXPECT_EQ(workgroup.GetMemberCount(), 0u);
    EXPECT_EQ(workgroup.GetDiscoveryLifetime(), 5);
    EXPECT_NE(workgroup.GetSubject()->GetLock(), nullptr);

    // Starting the threads explicitly shows that the node runs none even when asked, not merely
    // that nobody has started it yet.
    workgroup.StartThreads(0);
    EXPECT_FALSE(workgroup.IsThreadRunning());
}

TEST_F(WorkgroupTest, SeenWorkgroupTakesItsIdentityAndName)
{
    CWorkgroup workgroup(0x0A0B0C0D, "Hotel North");
    EXPECT_EQ(workgroup.GetID(), 0x0A0B0C0Du);
    EXPECT_EQ(workgroup.GetName(), "Hotel North");
}

TEST_F(WorkgroupTest, DesignOnlyIsTheNodeFlagAndOnlineItsOwn)
{
    CWorkgroup workgroup;
    workgroup.SetDesignOnly(true);
    EXPECT_TRUE(workgroup.HasFlag(CXNode::DesignOnly));
    // The literal pins the numeric value of the flag as well as its name, so renumbering the
    // constant fails here.
    EXPECT_EQ(workgroup.GetFlags() & 0x800000u, 0x800000u);
    EXPECT_FALSE(workgroup.IsOnline());
    workgroup.SetOnline(true);
    workgroup.SetDesignOnly(false);
    EXPECT_TRUE(workgroup.IsOnline());
    EXPECT_FALSE(workgroup.HasFlag(CXNode::DesignOnly));
}

TEST_F(WorkgroupTest, InterfacesCompareWithoutTheirBroadcastAddress)
{
    const IPv4Interface a("eth0", Address(10, 0, 0, 2), Address(255, 0, 0, 0), Address(10, 0, 0, 1),
                          Address(255, 255, 255, 255));
    IPv4Interface b = a;
    b.broadcast = Address(10, 255, 255, 255);
    EXPECT_EQ(a, b);
    b.adapterName = "eth1";
    EXPECT_NE(a, b);
    // Starts again from an exact copy, so that the gateway is the one field that differs in the
    // last comparison.
    b = a;
    b.gateway = IPv4();
    EXPECT_NE(a, b);
}

TEST_F(WorkgroupTest, CopyAndAssignCarryTheParametersAndMembersButNotTheVersionList)
{
    CWorkgroup source(77, "Campus");
    const IPv4Interface pcInterface("eth0", Address(10, 0, 0, 2), Address(255, 0, 0, 0), Address(10, 0, 0, 1),
                                    Address(255, 255, 255, 255));
    source.SetInterface(pcInterface);
    source.SetClusterMask(Address(255, 255, 0, 0));
    source.SetDesignOnly(true);
    source.SetOnline(true);
    source.AddOrUpdateMember(Member(Address(10, 0, 0, 5)));
    // Fills the source's version list; without this the empty list of the copy below would prove
    // nothing.
    ASSERT_EQ(source.CollectFirmwareVersions(), 1u);

    // Run for both the copy and the assigned target. The SCOPED_TRACE at each call tells which of
    // them failed, since the failing lines are the same.
    const auto expectSourceParameters = [&](const CWorkgroup& workgroup) {
        EXPECT_EQ(workgroup.GetID(), 77u);
        EXPECT_EQ(workgroup.GetName(), "Campus");
        EXPECT_EQ(workgroup.GetInterface(), pcInterface);
        EXPECT_EQ(workgroup.GetClusterMask(), Address(255, 255, 0, 0));
        EXPECT_TRUE(workgroup.IsDesignOnly());
        EXPECT_TRUE(workgroup.IsOnline());
        EXPECT_EQ(workgroup.GetMemberCount(), 1u);
        EXPECT_TRUE(workgroup.HasMemberWithAddress(Address(10, 0, 0, 5)));
    };

    // The source was built under the default lifetime, so a 9 in the copy can only come from
    // reading the setting anew and not from copying the source's value.
    GetDisco().SetLocalMasterLifetime(9);
    const CWorkgroup copy(source);
    {
        SCOPED_TRACE("copy");
        expectSourceParameters(copy);
    }
    EXPECT_TRUE(copy.GetFirmwareVersions().empty());
    EXPECT_EQ(copy.GetDiscoveryLifetime(), 9) << "set afresh";

    CWorkgroup target;
    target.AddOrUpdateMember(Member(Address(10, 0, 0, 6)));
    target.CollectFirmwareVersions();
    target.Assign(source);
    {
        SCOPED_TRACE("Assign");
        expectSourceParameters(target);
    }
    EXPECT_EQ(target.GetFirmwareVersions().size(), 1u) << "Assign leaves the version list";
}

// ---- Members ------------------------------------------------------------------------------------

TEST_F(WorkgroupTest, FirstRecordNamesTheNodeAndALaterOneDoesNotRenameIt)
{
    CWorkgroup workgroup;
    workgroup.AddOrUpdateMember(Member(Address(10, 0, 0, 3), 0x05040000, "Harbour"));
    EXPECT_EQ(workgroup.GetName(), "Harbour");
    workgroup.AddOrUpdateMember(Member(Address(10, 0, 0, 4), 0x05040000, "Other"));
    EXPECT_EQ(workgroup.GetName(), "Harbour");

    // A name given at construction counts as already named, so even the first record does not
    // replace it.
    CWorkgroup named(1, "Given");
    named.AddOrUpdateMember(Member(Address(10, 0, 0, 3), 0x05040000, "Harbour"));
    EXPECT_EQ(named.GetName(), "Given");
}

TEST_F(WorkgroupTest, KnownMemberRefreshesOnlyVersionAndWarningsAndTellsEachChange)
{
    // Named up front, so that the first record has no name to give and the event counts below are
    // about members alone.
    CWorkgroup workgroup(1, "Site");
    NodeEventRecorder recorder;
    workgroup.AttachObserver(&recorder);
    const IPv4 address = Address(10, 0, 0, 3);

    EXPECT_TRUE(workgroup.AddOrUpdateMember(Member(address, 0x05040000)));
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].low, CWorkgroup::ONT_WorkgroupChanged);
    EXPECT_EQ(recorder.events[0].nodes, std::vector<CXNode*>{&workgroup});
    EXPECT_EQ(workgroup.CollectFirmwareVersions(), 1u);

    // The same record again changes nothing and keeps the version list.
    EXPECT_FALSE(workgroup.AddOrUpdateMember(Member(address, 0x05040000)));
    EXPECT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(workgroup.GetFirmwareVersions().size(), 1u);

    // Other fields of a known member are not taken.
    CDiscoMsg other = Member(address, 0x05040000);
    // A mask and a router name are set in a record whose version and warnings are unchanged. The
    // update must therefore answer false, and the stored record must keep its empty fields.
    other.SetSubnetMask(Address(255, 255, 0, 0));
    other.SetRouterName("renamed");
    EXPECT_FALSE(workgroup.AddOrUpdateMember(other));
    EXPECT_EQ(workgroup.GetMembers().at(address).GetSubnetMask(), IPv4());
    EXPECT_EQ(workgroup.GetMembers().at(address).GetRouterName(), "");

    // New firmware: one notification, and the versions are collected again.
    EXPECT_TRUE(workgroup.AddOrUpdateMember(Member(address, 0x05050000)));
    EXPECT_EQ(recorder.events.size(), 2u);
    // Has to be checked before GetFirmwareVersionsText, because that call collects the list again
    // and would hide that the update had emptied it.
    EXPECT_TRUE(workgroup.GetFirmwareVersions().empty());
    EXPECT_EQ(workgroup.GetFirmwareVersionsText(), AppVersion(0x05050000).ToString());

    // Both at once: one notification each.
    CDiscoMsg both = Member(address, 0x05060000);
    both.GetWarnings().SetConflict(2);
    EXPECT_TRUE(workgroup.AddOrUpdateMember(both));
    EXPECT_EQ(recorder.events.size(), 4u);
    EXPECT_TRUE(workgroup.GetMembers().at(address).GetWarnings().HasConflict(2));
    // The recorder is declared after the workgroup and so destroyed before it. Detaching here
    // keeps the workgroup from holding a pointer to a dead observer.
    workgroup.DetachObserver(&recorder);
}

TEST_F(WorkgroupTest, NewMemberGivesItsClusterMaskOnlyToAWorkgroupWithoutOne)
{
    CDiscoMsg record = Member(Address(10, 0, 0, 3));
    record.SetClusterMask(Address(255, 255, 0, 0));
    CWorkgroup workgroup;
    workgroup.AddOrUpdateMember(record);
    EXPECT_EQ(workgroup.GetClusterMask(), Address(255, 255, 255, 0));

    CWorkgroup without;
    without.SetClusterMask(IPv4());
    without.AddOrUpdateMember(record);
    EXPECT_EQ(without.GetClusterMask(), Address(255, 255, 0, 0));
}

TEST_F(WorkgroupTest, MemberUpdateSetsTheLifetimeAfresh)
{
    // Built while the lifetime is still the default, so the new value can only come from the
    // member update.
    CWorkgroup workgroup;
    GetDisco().SetLocalMasterLifetime(0x0107); // the low byte counts
    workgroup.AddOrUpdateMember(Member(Address(10, 0, 0, 3)));
    // 0x0107 is 263, and 263 & 0xFF is 7.
    EXPECT_EQ(workgroup.GetDiscoveryLifetime(), 7);
}

TEST_F(WorkgroupTest, MembersAreInNumericAddressOrderAndVersionsInMemberOrder)
{
    CWorkgroup workgroup;
    // Version a is the newer one. The members are added in falling address order, so a result in
    // insertion order would differ from the expected one in both the addresses and the versions.
    const uint32_t a = 0x05040300;
    const uint32_t b = 0x05040100;
    workgroup.AddOrUpdateMember(Member(Address(10, 0, 0, 20), b));
    workgroup.AddOrUpdateMember(Member(Address(10, 0, 0, 9), b));
    workgroup.AddOrUpdateMember(Member(Address(10, 0, 0, 7), a));
    workgroup.AddOrUpdateMember(Member(Address(10, 0, 0, 3), a));
    EXPECT_EQ(workgroup.GetFirstMemberAddress(), Address(10, 0, 0, 3));
    std::vector<IPv4> order;
    for (const auto& [address, record] : workgroup.GetMembers())
        order.push_back(address);
    EXPECT_EQ(order, (std::vector<IPv4>{Address(10, 0, 0, 3), Address(10, 0, 0, 7), Address(10, 0, 0, 9),
                                        Address(10, 0, 0, 20)}));

    // In member order the versions are a, a, b, b, and each is listed once where it first appears,
    // giving "a, b". No explicit collect is needed, since asking for the text does it.
    EXPECT_EQ(workgroup.GetFirmwareVersionsText(), AppVersion(a).ToString() + ", " + AppVersion(b).ToString());
    EXPECT_EQ(workgroup.GetFirmwareVersions().size(), 2u);
    // The two members at b are older than a, so a fails, while b is the lowest version present and
    // passes.
    EXPECT_FALSE(workgroup.AllMembersAtLeastVersion(AppVersion(a)));
    EXPECT_TRUE(workgroup.AllMembersAtLeastVersion(AppVersion(b)));
}

TEST_F(WorkgroupTest, EmptyWorkgroupAnswers)
{
    CWorkgroup workgroup;
    EXPECT_EQ(workgroup.GetFirstMemberAddress(), IPv4());
    // An empty workgroup does not pass by default: even version 0 is answered with false, whereas
    // CanGoOnline just below answers true for no members.
    EXPECT_FALSE(workgroup.AllMembersAtLeastVersion(AppVersion(0)));
    EXPECT_TRUE(workgroup.CanGoOnline());
    EXPECT_EQ(workgroup.CollectFirmwareVersions(), 0u);
    EXPECT_EQ(workgroup.GetFirmwareVersionsText(), "");
    EXPECT_FALSE(workgroup.HasClockPublishingClient());
}

TEST_F(WorkgroupTest, PortConflictsAndWarningFourBarGoingOnline)
{
    // Each case sets a single bit of the warnings word. Bits 0, 1, 2 and 4 bar going online; bits
    // 3, 8 and 9 are warnings that do not.
    const struct {
        uint32_t warnings;
        bool canGoOnline;
    } cases[] = {{0, true}, {1u << 3, true}, {1u << 8, true}, {1u << 9, true},
                 {1u << 0, false}, {1u << 1, false}, {1u << 2, false}, {1u << 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warnings);
        CWorkgroup workgroup;
        // This member has no warnings, so the answer depends on the second one alone: one barred
        // member is enough to hold back the whole workgroup.
        workgroup.AddOrUpdateMember(Member(Address(10, 0, 0, 3)));
        CDiscoMsg record = Member(Address(10, 0, 0, 4));
        record.GetWarnings().Set(c.warnings);
        workgroup.AddOrUpdateMember(record);
        EXPECT_EQ(workgroup.CanGoOnline(), c.canGoOnline);
    }
}

TEST_F(WorkgroupTest, ClientsAreTheMembersWithTheClientFlag)
{
    CWorkgroup workgroup;
    workgroup.AddOrUpdateMember(Member(Address(10, 0, 0, 3))); // a router
    CDiscoMsg client = Member(Address(10, 0, 0, 50));
    client.GetDiscoFlags().SetBit(DiscoFlags::kClient);
    workgroup.AddOrUpdateMember(client);
    EXPECT_TRUE(workgroup.HasClientWithAddress(Address(10, 0, 0, 50)));
    EXPECT_FALSE(workgroup.HasClientWithAddress(Address(10, 0, 0, 3)));
    EXPECT_TRUE(workgroup.HasMemberWithAddress(Address(10, 0, 0, 3)));
    EXPECT_FALSE(workgroup.HasClockPublishingClient()) << "its time is 0";

    CDiscoMsg router = Member(Address(10, 0, 0, 4));
    router.SetTime(1700000000);
    workgroup.AddOrUpdateMember(router);
    EXPECT_FALSE(workgroup.HasClockPublishingClient()) << "a router's clock does not count";

    // Copying the client keeps its client flag. This record then has both things the answer needs,
    // the flag and a time other than 0, where the earlier two members had one each.
    CDiscoMsg publishing = client;
    publishing.SetIPv4Address(Address(10, 0, 0, 51));
    publishing.SetTime(1700000000);
    workgroup.AddOrUpdateMember(publishing);
    EXPECT_TRUE(workgroup.HasClockPublishingClient());

    // The false does not mean that nothing was removed: the next line shows the member gone, and
    // an unknown address gets the same answer. Of the four members added, three are left.
    EXPECT_FALSE(workgroup.RemoveMember(Address(10, 0, 0, 51)));
    EXPECT_FALSE(workgroup.HasMemberWithAddress(Address(10, 0, 0, 51)));
    EXPECT_FALSE(workgroup.RemoveMember(Address(10, 0, 0, 99)));
    EXPECT_EQ(workgroup.GetMemberCount(), 3u);
}

TEST_F(WorkgroupTest, TraceListsEveryMember)
{
    // The capture must start before TraceMembers writes its lines.
    CaptureLog();
    CWorkgroup workgroup;
    workgroup.AddOrUpdateMember(Member(Address(10, 0, 0, 12), 0x05040100));
    workgroup.TraceMembers();
    EXPECT_EQ(LinesContaining("\t\t10.0.0.12\tSN:0000000C\tversion: " + AppVersion(0x05040100).ToString()).size(),
              1u);
}

// ---- The workgroup record -------------------------------------------------------------------------

CDiscoMsg LocalRecord(const char* workgroup)
{
    CDiscoMsg local;
    local.SetWorkgroupName(workgroup);
    local.SetIPv4Address(Address(10, 0, 0, 5));
    return local;
}

std::string Stored(const char* workgroup)
{
    // The fallback text lets a failing comparison tell a missing entry from one stored as an empty
    // string.
    return GetUserProfile().GetString(std::string("BRENWRKGRP_") + workgroup, "<none>");
}

// A stored value has five fields split by commas: address, broadcast address, multicast address,
// flags word and marker byte. Load applies the last four to the record and then writes the entry
// again from the record.
TEST(WorkgroupRecord, StoredValueSetsAddressesFlagsAndTheByteAt222)
{
    ASSERT_TRUE(GetUserProfile().SetString("BRENWRKGRP_Record A", "10.0.0.99,10.0.0.255,239.0.0.7,1536,2"));
    CDiscoMsg local = LocalRecord("Record A");
    EXPECT_TRUE(WorkgroupRecord::Load(local));
    EXPECT_EQ(local.GetIPv4Address(), Address(10, 0, 0, 5)) << "the stored address is ignored";
    EXPECT_EQ(local.GetBroadcastAddress(), Address(10, 0, 0, 255));
    EXPECT_EQ(local.GetMulticastAddress(), Address(239, 0, 0, 7));
    EXPECT_EQ(local.GetDiscoFlags().Get(), 1536u);
    EXPECT_EQ(local.GetMarkerByte(), 2);
    EXPECT_EQ(Stored("Record A"), "10.0.0.5,10.0.0.255,239.0.0.7,1536,2") << "written back";

    // A flags word of 0 leaves the record's own.
    ASSERT_TRUE(GetUserProfile().SetString("BRENWRKGRP_Record A", "10.0.0.5,255.255.255.255,239.0.0.1,0,0"));
    // Gives the record flags other than 0, so that keeping them can be told from storing the 0 of
    // the entry.
    local.GetDiscoFlags().Set(0x4002);
    EXPECT_TRUE(WorkgroupRecord::Load(local));
    EXPECT_EQ(local.GetDiscoFlags().Get(), 0x4002u);
    EXPECT_EQ(local.GetMarkerByte(), 0);
    EXPECT_EQ(local.GetBroadcastAddress(), Address(255, 255, 255, 255));
}

TEST(WorkgroupRecord, MalformedOrMissingValuesGiveTheDefaultsAndAreWritten)
{
    CaptureLog();
    // B1 has too few fields, B2 too many, B3 an empty one, B4 a word for a number and B5 a number
    // beyond 32 bits. The loaded column says whether the profile had a value, not whether it was
    // well formed, so all five are true. An empty string counts as no value.
    const struct {
        const char* name;
        const char* value; // null: no entry
        bool loaded;
    } cases[] = {
        {"Record B1", "10.0.0.5,255.255.255.255,239.0.0.1,1536", true}, // three commas
        {"Record B2", "10.0.0.5,255.255.255.255,239.0.0.1,1536,2,9", true},
        {"Record B3", "10.0.0.5,,239.0.0.1,1536,2", true},
        {"Record B4", "10.0.0.5,255.255.255.255,239.0.0.1,lots,2", true},
        {"Record B5", "10.0.0.5,255.255.255.255,239.0.0.1,99999999999,2", true},
        {"Record B6", nullptr, false},
        {"Record B7", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value != nullptr) {
            ASSERT_TRUE(GetUserProfile().SetString(std::string("BRENWRKGRP_") + c.name, c.value));
        }
        CDiscoMsg local = LocalRecord(c.name);
        // Starts from bits 9 and 1, which is 514. The defaults clear bit 9, set bit 10 and leave
        // bit 1 alone, giving 1024 + 2 = 1026, the number in the stored text. The marker byte 3
        // also survives.
        local.GetDiscoFlags().Set((1u << 9) | (1u << 1));
        local.SetMarkerByte(3);
        EXPECT_EQ(WorkgroupRecord::Load(local), c.loaded);
        EXPECT_EQ(local.GetDiscoFlags().Get(), (1u << 10) | (1u << 1)) << "broadcast on, multicast off";
        EXPECT_EQ(local.GetMarkerByte(), 3);
        EXPECT_EQ(local.GetBroadcastAddress(), Address(255, 255, 255, 255));
        EXPECT_EQ(Stored(c.name), "10.0.0.5,255.255.255.255,239.0.0.1,1026,3");
    }
    // B1 to B5 are reported; a missing or empty entry takes the defaults without a log line.
    EXPECT_EQ(LinesContaining("WorkgroupRecord::Load - malformed value").size(), 5u);
}

// A text field longer than the 99 characters a value may hold is not read
// past its bounds: the value is malformed and the defaults are taken.
TEST(WorkgroupRecord, TextFieldBeyondNinetyNineCharactersIsMalformed)
{
    CaptureLog();
    // C1 sits exactly on the limit. Its 99 digits are no address, but the stored address is
    // ignored, so the other fields are still taken. C2 to C4 exceed the limit in the first, second
    // and third field in turn.
    const struct {
        const char* name;
        std::string value;
        bool taken;
    } cases[] = {
        {"Record C1", std::string(99, '7') + ",10.0.0.255,239.0.0.9,1,1", true},
        {"Record C2", std::string(100, '7') + ",10.0.0.255,239.0.0.9,1,1", false},
        {"Record C3", "10.0.0.5," + std::string(300, '1') + ",239.0.0.9,1,1", false},
        {"Record C4", "10.0.0.5,10.0.0.255," + std::string(100, '2') + ",1,1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(GetUserProfile().SetString(std::string("BRENWRKGRP_") + c.name, c.value));
        CDiscoMsg local = LocalRecord(c.name);
        EXPECT_TRUE(WorkgroupRecord::Load(local)) << "the profile had a value";
        if (c.taken) {
            EXPECT_EQ(local.GetBroadcastAddress(), Address(10, 0, 0, 255));
            EXPECT_EQ(local.GetMulticastAddress(), Address(239, 0, 0, 9));
            EXPECT_EQ(Stored(c.name), "10.0.0.5,10.0.0.255,239.0.0.9,1,1");
        } else {
            EXPECT_EQ(local.GetBroadcastAddress(), Address(255, 255, 255, 255));
            EXPECT_EQ(local.GetMulticastAddress(), Address(239, 0, 0, 1));
            // The record starts with no flags, so the defaults leave only bit 10, written back as
            // 1024.
            EXPECT_EQ(local.GetDiscoFlags().Get(), 1u << 10);
            EXPECT_EQ(Stored(c.name), "10.0.0.5,255.255.255.255,239.0.0.1,1024,0");
        }
    }
    EXPECT_EQ(LinesContaining("WorkgroupRecord::Load - malformed value").size(), 3u);
}

TEST(WorkgroupRecord, LocationIsKeptUnderTheWorkgroupsEntry)
{
    // The first read must come before any write under this name, since the profile keeps what was
    // written. The values used are negative and positive to show that the sign survives.
    const CDiscoMsg local = LocalRecord("Record D");
    int32_t longitude = 0;
    int32_t latitude = 0;
    EXPECT_FALSE(ReadWorkgroupLocation(local, longitude, latitude));
    ASSERT_TRUE(WriteWorkgroupLocation(local, -7200, 185400));
    EXPECT_TRUE(ReadWorkgroupLocation(local, longitude, latitude));
    EXPECT_EQ(longitude, -7200);
    EXPECT_EQ(latitude, 185400);
    // Another workgroup name has an entry of its own, so the location written for the first is not
    // found here.
    const CDiscoMsg other = LocalRecord("Record E");
    EXPECT_FALSE(ReadWorkgroupLocation(other, longitude, latitude));
}

} // namespace
