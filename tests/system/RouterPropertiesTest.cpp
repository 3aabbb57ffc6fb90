// The router's and the root's properties as the properties view reads and
// writes them, and the router's JSON form, on the generated sample design.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "devices/Device.h"
#include "comms/NetTypes.h"
#include "comms/NetworkSettings.h"
#include "foundation/Crc32.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/PropertyDefinitions.h"
#include "model/PropsItemState.h"
#include "model/SystemOptions.h"
#include "products/NodeFactory.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesignTest.h"

namespace {

// The result a write gives when validation rejects the value. It is distinct from the other
// answers the tests meet: 1 for accepted, 0 for an address already in use and 2 for a value of the
// wrong width.
constexpr uint32_t kRefused = 0x10000;

// Octets are given in reading order, so A(192, 0, 2, 10) is 192.0.2.10. Property writes take the
// word from Get(), while SetAddress is handed the form from Stored(); the two are not
// interchangeable in the calls below.
IPv4 A(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return IPv4(NetU32::FromOctets(a, b, c, d));
}

// Holds a user level for one test and puts the previous one back.
class UserLevel {
public:
    // The initialiser reads the current level before the body replaces it. Guards can therefore be
    // nested: an inner one saves the level the outer one set and returns to it at the end of its
    // block.
    explicit UserLevel(uint32_t level) : m_Previous(GetApplicationState().GetUserMode())
    {
        GetApplicationState().SetUserMode(level);
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
    // the level does not leak into the next test.
    ~UserLevel() { GetApplicationState().SetUserMode(m_Previous); }

private:
    uint32_t m_Previous;
};

// Passes the value in the width the property's own definition declares, since SetProperty gets
// only an untyped pointer. A one-byte property receives the low 8 bits, so 0x101 would arrive as
// 1; the other properties are given the address of a 32-bit word, so this suits only numeric
// properties of at most four bytes.
uint32_t Write(CXNode& node, uint32_t id, uint32_t word)
{
    const PropertyDescriptor* descriptor = GetPropertyDefinition(id);
    if (descriptor->GetSize() == 1) {
        const uint8_t byte = static_cast<uint8_t>(word);
        return node.SetProperty(id, &byte, descriptor);
    }
    return node.SetProperty(id, &word, descriptor);
}

// Sends text as a zero-filled buffer of the property's full size. At most size minus one
// characters are copied, so the last byte stays a terminator and longer text is cut: a 64-byte
// property gets 63 characters. The declared size must be at least 1.
uint32_t WriteText(CXNode& node, uint32_t id, const std::string& text)
{
    std::vector<char> value(GetPropertyDefinition(id)->GetSize(), 0);
    std::memcpy(value.data(), text.data(), std::min(text.size(), value.size() - 1));
    return node.SetProperty(id, value.data(), GetPropertyDefinition(id));
}

// The word the property reads, and the result.
uint32_t Read(CXNode& node, uint32_t id, uint32_t& word)
{
    // The buffer never has fewer than four bytes, so the four-byte copy below stays inside it even
    // when a property declares two. Larger properties, such as texts, get their whole size.
    std::vector<uint8_t> value(std::max<uint32_t>(GetPropertyDefinition(id)->GetSize(), 4), 0);
    const uint32_t result = node.GetProperty(id, value.data(), GetPropertyDefinition(id), true);
    // Cleared first because a one-byte property fills only one byte of the word; the remaining
    // bytes would otherwise keep what the caller had there from an earlier read.
    word = 0;
    std::memcpy(&word, value.data(), GetPropertyDefinition(id)->GetSize() == 1 ? 1 : 4);
    return result;
}

// Adds typed access to the sample's first two routers and a way to prepare their records. Through
// its level member, tests start at the highest user level and lower it themselves where that
// matters.
class RouterPropertiesTest : public SampleDesignTest {
protected:
    CXDomain& Router0() const { return *static_cast<CXDomain*>(Router(0)); }
    CXDomain& Router1() const { return *static_cast<CXDomain*>(Router(1)); }
    // Prepares a record through ChangeDiscoMsg instead of the property writes under test, so a
    // starting state may hold values a property would refuse, such as port 60005. The wrapper
    // supplies the bool the callback has to return.
    void Edit(CXDomain& router, const std::function<void(CDiscoMsg&)>& edit)
    {
        router.ChangeDiscoMsg(
            [&edit](CDiscoMsg& record) {
                edit(record);
                return true;
            },
            false);
    }
    // As a fixture member it is set before the test body runs and undone when the fixture is
    // destroyed.
    UserLevel level{kUserLevelHighest};
};

// Each row prepares the record, writes one property and then checks three things: the answer, the
// value now in the record and whether the write was noted as a local change.
TEST_F(RouterPropertiesTest, NetworkSettingsAreCheckedBeforeTheyAreStored)
{
    // The before function builds the starting record and stored picks out the field to compare, so
    // one loop serves properties of different types. For a refused value, expected is what before
    // left there.
    struct Case {
        const char* what;
        uint32_t id;
        uint32_t value;
        std::function<void(CDiscoMsg&)> before;
        uint32_t result;
        std::function<uint32_t(const CDiscoMsg&)> stored;
        uint32_t expected;
    };
    auto subnet = [](const CDiscoMsg& r) { return r.GetSubnetMask().Get(); };
    auto cluster = [](const CDiscoMsg& r) { return r.GetClusterMask().Get(); };
    auto port = [](const CDiscoMsg& r) { return uint32_t{r.GetClusterUDPPort()}; };
    // Bit 2 set means multicast discovery is off, the reverse of property 67. Writing 0 to the
    // property is therefore expected to leave 1 here.
    auto multicastOff = [](const CDiscoMsg& r) { return uint32_t{r.GetBSPFlags().TestBit(2)}; };
    auto multicast = [](const CDiscoMsg& r) { return r.GetMulticastAddress().Get(); };
    auto address = [](const CDiscoMsg& r) { return r.GetIPv4Address().Get(); };
    auto classC = [](CDiscoMsg& r) {
        r.SetSubnetMask(A(255, 255, 255, 0));
        r.SetClusterMask(A(255, 255, 255, 0));
        r.SetClusterUDPPort(60005);
        r.GetBSPFlags().SetBitFrom(1, false);
        r.GetBSPFlags().SetBitFrom(2, false);
    };
    // Bit 1 set switches broadcast discovery off. Multicast is then the only discovery left on,
    // which is why the row that turns it off expects a refusal.
    auto broadcastOff = [classC](CDiscoMsg& r) {
        classC(r);
        r.GetBSPFlags().SetBitFrom(1, true);
    };
    // The first router's address in the sample. The two rows with an unusable first octet are
    // answered with 1 and yet must leave this address in place.
    const uint32_t home = A(192, 0, 2, 10).Get();
    const Case cases[] = {
        {"an address with first octet 0", 57, A(0, 1, 2, 3).Get(), classC, 1, address, home},
        {"an address with first octet 255", 57, A(255, 1, 1, 1).Get(), classC, 1, address, home},
        {"a subnet mask with a gap", 58, A(255, 0, 255, 0).Get(), classC, kRefused, subnet, A(255, 255, 255, 0).Get()},
        {"an empty subnet mask", 58, 0, classC, 1, subnet, 0},
        {"a cluster mask equal to the subnet mask", 60, A(255, 255, 255, 0).Get(), classC, 1, cluster,
         A(255, 255, 255, 0).Get()},
        {"an all-ones cluster mask", 60, 0xFFFFFFFF, classC, kRefused, cluster, A(255, 255, 255, 0).Get()},
        {"a cluster mask below the subnet mask", 60, A(255, 255, 0, 0).Get(), classC, kRefused, cluster,
         A(255, 255, 255, 0).Get()},
        {"a cluster mask above the subnet mask", 60, A(255, 255, 255, 128).Get(), classC, 1, cluster,
         A(255, 255, 255, 128).Get()},
        {"port 60000", 62, 60000, classC, kRefused, port, 60005},
        {"port 60010", 62, 60010, classC, kRefused, port, 60005},
        {"port 49151", 62, 49151, classC, kRefused, port, 60005},
        {"port 60011", 62, 60011, classC, 1, port, 60011},
        {"port 49152", 62, 49152, classC, 1, port, 49152},
        {"multicast off while broadcast is off", 67, 0, broadcastOff, kRefused, multicastOff, 0},
        {"multicast on while broadcast is off", 67, 1, broadcastOff, 1, multicastOff, 0},
        {"multicast off while broadcast is on", 67, 0, classC, 1, multicastOff, 1},
        {"a multicast address outside 239/8", 68, A(238, 1, 2, 3).Get(), classC, kRefused, multicast,
         A(239, 0, 0, 1).Get()},
        {"an administratively scoped multicast address", 68, A(239, 9, 8, 7).Get(), classC, 1, multicast,
         A(239, 9, 8, 7).Get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXDomain& router = Router0();
        Edit(router, c.before);
        // The before functions do not touch the multicast address, so it is reset here for every
        // row. Otherwise an address stored by one row would be the next row's starting value.
        Edit(router, [](CDiscoMsg& r) { r.SetMulticastAddress(A(239, 0, 0, 1)); });
        // Cleared after the preparation and directly before the write, so that a flag found
        // afterwards can only come from the write itself.
        router.SetRouterFlags(CXDomain::kLocalRecordChanges, false);
        EXPECT_EQ(Write(router, c.id, c.value), c.result);
        EXPECT_EQ(c.stored(router.GetDiscoMsg()), c.expected);
        // Id 57 is excluded because its rows answer 1 without storing anything. For the other ids,
        // an answer of 1 and a noted change go together.
        EXPECT_EQ((router.GetRouterFlags() & CXDomain::kLocalRecordChanges) != 0, c.result == 1 && c.id != 57)
            << "only a stored value notes a local change";
    }
    EXPECT_EQ(LinesContaining("Invalid Cluster Comms Port:60000, choose a port between 49152 - 60000").size(), 1u);
    EXPECT_EQ(LinesContaining("Invalid Cluster Comms Port:49151").size(), 1u);
}

TEST_F(RouterPropertiesTest, AWrongValueWidthIsAnsweredWithTwoAndStoresNothing)
{
    CXDomain& router = Router0();
    const IPv4 before = router.GetDiscoMsg().GetSubnetMask();
    // Works on a copy, so the shared definition stays intact for other tests. Only word2 differs
    // from it, which ties the answer 2 to that field.
    PropertyDescriptor narrow = *GetPropertyDefinition(58);
    narrow.word2 = 2;
    // An empty mask is a value property 58 accepts with its proper descriptor, so the answer 2
    // cannot be a judgement on the value.
    const uint32_t mask = 0;
    EXPECT_EQ(router.SetProperty(58, &mask, &narrow), 2u);
    EXPECT_EQ(router.GetDiscoMsg().GetSubnetMask(), before);
    uint32_t out = 0;
    EXPECT_EQ(router.GetProperty(58, &out, &narrow, true), 2u);
    // With neither value nor descriptor the answer is 1, not 2: the width must not be examined, or
    // a null descriptor read, for such a call.
    EXPECT_EQ(router.SetProperty(58, nullptr, nullptr), 1u) << "a probe";
}

TEST_F(RouterPropertiesTest, AWorkgroupNameTooLongForTheRecordKeepsOnlyItsCrc)
{
    CXDomain& router = Router0();
    const std::string longName(64, 'w');
    std::vector<char> value(64, 0);
    std::memcpy(value.data(), longName.data(), 63);
    // The text of the property holds at most 63 characters: the long case is the JSON reader's.
    rapidjson::Document json(rapidjson::kObjectType);
    // The string is passed with the allocator so that rapidjson copies it; the temporary it comes
    // from is gone after this statement. The surrounding spaces and the tab are there to be
    // trimmed.
    json.AddMember("workgroupName", rapidjson::Value(("  " + longName + "\t").c_str(), json.GetAllocator()),
                   json.GetAllocator());
    router.Deserialize(json, false);
    // 64 characters do not fit, and the name is left empty rather than cut short. The ID is still
    // the CRC of the whole trimmed text, so the expected value covers 64 characters without the
    // padding.
    EXPECT_EQ(router.GetDiscoMsg().GetWorkgroupName(), "");
    EXPECT_EQ(router.GetDiscoMsg().GetWorkgroupID(), Crc32(longName.data(), longName.size()));

    // Only the ends are trimmed: the inner space stays, leaving the 10 characters that the
    // expected CRC covers. The write also replaces the ID left by the long name.
    EXPECT_EQ(WriteText(router, 49, "  North wing \r\n"), 1u);
    EXPECT_EQ(router.GetDiscoMsg().GetWorkgroupName(), "North wing");
    EXPECT_EQ(router.GetDiscoMsg().GetWorkgroupID(), Crc32("North wing", 10));
}

// Tries the taken address through both the property and SetAddress, with the router offline and
// live, and checks each time that neither router has lost its place in the design.
TEST_F(RouterPropertiesTest, AnAddressWhoseRouterIdIsTakenIsRefusedAndTheRouterStaysInTheDesign)
{
    CXDomain& first = Router0();
    CXDomain& second = Router1();
    const IPv4 taken = second.GetIPv4();
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "live" : "offline");
        first.SetFlag(CXNode::Live, live);
        // Another first octet, the same RouterId as the second router.
        EXPECT_EQ(Write(first, 57, A(10, 0, 2, 11).Get()), 0u);
        EXPECT_EQ(first.SetAddress(A(10, 0, 2, 11).Stored()), CXDomain::kJsonRefused);
        EXPECT_EQ(first.GetIPv4(), A(192, 0, 2, 10));
        // Routers are found by RouterId, so a failed move must leave the old entry in place. Both
        // routers are looked up, since either one could be displaced.
        EXPECT_EQ(design->GetChildNode(first.GetRouterId()), &first) << "still registered";
        EXPECT_EQ(design->GetChildNode(second.GetRouterId()), &second);
        EXPECT_EQ(second.GetIPv4(), taken);
    }
    first.SetFlag(CXNode::Live, false);
    // Two passes with two attempts each give four lines. The two calls to SetAddress account for
    // the prefixed ones counted next, which contain this text as well.
    EXPECT_EQ(LinesContaining("The IP address 10.0.2.11 is already in use.").size(), 4u);
    EXPECT_EQ(LinesContaining("SetAddress - The IP address 10.0.2.11 is already in use.").size(), 2u);
    EXPECT_EQ(Write(first, 57, design->GetLocalDomain()->GetIPv4().Get()), 0u) << "the design's own address";
    EXPECT_EQ(first.GetIPv4(), A(192, 0, 2, 10));
}

TEST_F(RouterPropertiesTest, AFreeAddressMovesTheRouterToItsNewRouterId)
{
    CXDomain& router = Router0();
    EXPECT_EQ(Write(router, 57, A(192, 0, 2, 40).Get()), 1u);
    EXPECT_EQ(router.GetIPv4(), A(192, 0, 2, 40));
    // A successful move keeps the old address in the record and replaces the registration: the new
    // RouterId finds the router and the old one finds nothing.
    EXPECT_EQ(router.GetDiscoMsg().GetPreviousAddress(), A(192, 0, 2, 10));
    EXPECT_EQ(design->GetChildNode(CSysXRoot::RouterIdOf(A(192, 0, 2, 40))), &router);
    EXPECT_EQ(design->GetChildNode(CSysXRoot::RouterIdOf(A(192, 0, 2, 10))), nullptr);
    // The same RouterId under another first octet is no other router's.
    EXPECT_EQ(router.SetAddress(A(10, 0, 2, 40).Stored()), CXDomain::kJsonStored);
    EXPECT_EQ(router.GetIPv4(), A(10, 0, 2, 40));
    EXPECT_EQ(design->GetChildNode(router.GetRouterId()), &router);
    // Repeating the current address is told apart from storing a new one, so a caller can see that
    // nothing changed.
    EXPECT_EQ(router.SetAddress(A(10, 0, 2, 40).Stored()), CXDomain::kJsonSame);
    // SetAddress reports a first octet of 0 as refused, whereas property 57 answers the same
    // address with 1 and stores nothing.
    EXPECT_EQ(router.SetAddress(A(0, 1, 2, 3).Stored()), CXDomain::kJsonRefused);
}

TEST_F(RouterPropertiesTest, TheUserLevelDecidesWhatIsShownAndWritable)
{
    CXDomain& router = Router0();
    // Collects the states NotifyProperty reports and picks the requested id. If the id is not
    // reported, the result is that of a default PropsItemState; if it is reported more than once,
    // the last entry counts.
    auto state = [&router](uint32_t id) {
        ShowHideVector states;
        router.NotifyProperty(0, 0, false, states);
        PropsItemState found;
        for (const PropsItemState& s : states)
            if (s.id == id)
                found = s;
        return std::make_pair(found.show, found.readOnly);
    };
    {
        // Lowers the level for this block only. The checks after the block rely on the highest
        // level being back.
        UserLevel lowest(kUserLevelLowest);
        EXPECT_EQ(state(57), std::make_pair(false, false));
        EXPECT_EQ(state(62), std::make_pair(true, true));
        EXPECT_EQ(state(72), std::make_pair(false, false));
        uint32_t word = 0;
        EXPECT_NE(Read(router, 62, word) & 0x200, 0u) << "read-only below level 3";
        EXPECT_EQ(Read(router, 114, word), 0u) << "the levels are not offered below level 3";
    }
    EXPECT_EQ(state(57), std::make_pair(true, false));
    EXPECT_EQ(state(72), std::make_pair(true, false));
    uint32_t word = 0;
    // The mask keeps the read-only bit 0x200 and the five bits 24 to 28. Property 57 must come
    // back without the read-only bit, while property 50 below has it even at the highest level.
    EXPECT_EQ(Read(router, 57, word) & 0x1F000200, 0x1E000000u);
    EXPECT_EQ(word, A(192, 0, 2, 10).Get());
    EXPECT_EQ(Read(router, 50, word) & 0x1F000200, 0x10000200u);
    EXPECT_EQ(word, router.GetDiscoMsg().GetWorkgroupID());
}

TEST_F(RouterPropertiesTest, DebugSettingsBelongToRoutersAbove350)
{
    CXDomain& router = Router0();
    // The limit is exclusive: 0x03050000 itself has no debug settings, and the very next value has
    // them. The JSON form and property 73 must agree on both sides.
    for (const uint32_t version : {0x03050000u, 0x03050001u}) {
        SCOPED_TRACE(version);
        Edit(router, [version](CDiscoMsg& r) { r.SetAppVersion(AppVersion(version)); });
        rapidjson::Document json(rapidjson::kObjectType);
        router.Serialize(json, json.GetAllocator(), {});
        EXPECT_EQ(json.HasMember("debugSettings"), version > 0x03050000u);
        uint32_t word = 0;
        EXPECT_EQ(Read(router, 73, word) != 0, version > 0x03050000u);
    }
    CXDomain& local = *design->GetLocalDomain();
    rapidjson::Document json(rapidjson::kObjectType);
    local.Serialize(json, json.GetAllocator(), {});
    // An ASSERT, because the next line indexes this member, and rapidjson does not allow indexing
    // a member that is absent.
    ASSERT_TRUE(json.HasMember("ipSettings"));
    EXPECT_FALSE(json["ipSettings"].HasMember("clusterId"));
    EXPECT_FALSE(json.HasMember("debugSettings"));
    uint32_t word = 0;
    EXPECT_EQ(Read(local, 62, word), 0u) << "the local node has no cluster port of its own";
}

// Different values for every setting the JSON form carries.
void Customise(CXDomain& router)
{
    // The settings go straight into the record, so no property check or registration by address
    // takes part. The unique ID is set separately afterwards because it belongs to the router, not
    // the record.
    router.ChangeDiscoMsg(
        [](CDiscoMsg& r) {
            // Above 0x03050000, so that the JSON form includes debugSettings, which the round trip
            // compares too.
            r.SetAppVersion(AppVersion(0x04000000));
            r.SetSubnetMask(A(255, 255, 0, 0));
            r.SetGateway(A(192, 0, 2, 254));
            r.SetClusterMask(A(255, 255, 255, 0));
            r.SetClusterUDPPort(50001);
            // Broadcast off and multicast on: two different values, so a reader that swapped the
            // two switches or lost their sense would be noticed.
            r.GetBSPFlags().SetBitFrom(1, true);
            r.GetBSPFlags().SetBitFrom(2, false);
            r.GetBSPFlags().SetBitFrom(4, true);
            r.SetBroadcastAddress(A(192, 0, 255, 255));
            r.SetMulticastAddress(A(239, 4, 5, 6));
            r.SetRouterDebuggingAddress(A(192, 0, 2, 99));
            r.SetRouterId(0x123456);
            r.SetWorkgroupName("East");
            // Kept equal to the CRC of the name set above, the same pairing that writing a
            // workgroup name produces.
            r.SetWorkgroupID(Crc32("East", 4));
            return true;
        },
        false);
    router.SetUniqueID(0x00A2BEEF, 0, false);
}

TEST_F(RouterPropertiesTest, ARouterWrittenAndReadBackIsTheSameRouter)
{
    CXDomain& source = Router0();
    Customise(source);
    rapidjson::Document json(rapidjson::kObjectType);
    source.Serialize(json, json.GetAllocator(), {});
    // The JSON says whether discovery is enabled, while the record's bits say that it is disabled.
    // Bit 1 set must therefore appear as false, and bit 2 clear as true.
    EXPECT_FALSE(json["ipSettings"]["BroadcastDiscoveryMessage"].GetBool()) << "broadcast discovery is off";
    EXPECT_TRUE(json["ipSettings"]["MulticastDiscoveryMessage"].GetBool());

    // The same router in a second design of the sample, its settings the defaults.
    std::unique_ptr<CSysXRoot> other = sampledesign::NewDesignRoot();
    ASSERT_TRUE(sampledesign::BuildDesign(*other, sampledesign::kSampleShape));
    // Both designs are built from the same shape, so the id that finds the source in its own
    // design finds its counterpart here.
    auto& target = *static_cast<CXDomain*>(other->GetChildNode(source.GetRouterId()));
    target.ChangeDiscoMsg(
        [](CDiscoMsg& r) {
            // Set by hand so that the target writes debugSettings as well; the comparison at the
            // end indexes that section in both documents.
            r.SetAppVersion(AppVersion(0x04000000));
            return true;
        },
        false);
    target.Deserialize(json, false);
    const CDiscoMsg& a = source.GetDiscoMsg();
    const CDiscoMsg& b = target.GetDiscoMsg();
    // Comparing field by field names the setting that was lost. The document comparison below
    // would only show which section differs.
    EXPECT_EQ(b.GetIPv4Address(), a.GetIPv4Address());
    EXPECT_EQ(b.GetSubnetMask(), a.GetSubnetMask());
    EXPECT_EQ(b.GetGateway(), a.GetGateway());
    EXPECT_EQ(b.GetClusterMask(), a.GetClusterMask());
    EXPECT_EQ(b.GetClusterUDPPort(), a.GetClusterUDPPort());
    EXPECT_EQ(b.GetBSPFlags().Get(), a.GetBSPFlags().Get()) << "the discovery and debugging switches";
    EXPECT_EQ(b.GetBroadcastAddress(), a.GetBroadcastAddress());
    EXPECT_EQ(b.GetMulticastAddress(), a.GetMulticastAddress());
    EXPECT_EQ(b.GetRouterDebuggingAddress(), a.GetRouterDebuggingAddress());
    EXPECT_EQ(b.GetRouterId(), a.GetRouterId());
    EXPECT_EQ(b.GetWorkgroupName(), a.GetWorkgroupName());
    EXPECT_EQ(b.GetWorkgroupID(), a.GetWorkgroupID());
    EXPECT_EQ(target.GetUniqueID(), source.GetUniqueID());

    // Written again, the two documents are the same.
    rapidjson::Document again(rapidjson::kObjectType);
    target.Serialize(again, again.GetAllocator(), {});
    // Object comparison in rapidjson ignores the order of members, so only names and values have
    // to match.
    EXPECT_TRUE(again["router"] == json["router"]);
    EXPECT_TRUE(again["ipSettings"] == json["ipSettings"]);
    EXPECT_TRUE(again["debugSettings"] == json["debugSettings"]);
}

TEST_F(RouterPropertiesTest, TheFlatLayoutIsReadInTheSameSense)
{
    CXDomain& router = Router0();
    rapidjson::Document json;
    // The keys stand at the top level instead of inside ipSettings. Good and bad values are mixed
    // on purpose: the refused port, multicast address and serial number must not keep the mask and
    // router ID from being stored.
    json.Parse(R"({"BroadcastDiscoveryMessage": true, "MulticastDiscoveryMessage": false,
                  "subnetMask": "255.255.0.0", "clusterUDPPort": 60000, "MulticastAddress": "224.0.0.1",
                  "serialNumber": "not a number", "routerId": 77})");
    ASSERT_FALSE(json.HasParseError());
    // Starts with broadcast discovery off, so reading true has to clear bit 1. The port and
    // multicast address get known values that must survive the refused ones.
    Edit(router, [](CDiscoMsg& r) {
        r.GetBSPFlags().SetBitFrom(1, true);
        r.SetClusterUDPPort(60005);
        r.SetMulticastAddress(A(239, 0, 0, 1));
    });
    const uint64_t id = router.GetUniqueID();
    router.SetRouterFlags(CXDomain::kLocalRecordChanges, false);
    router.Deserialize(json, false);
    const CDiscoMsg& r = router.GetDiscoMsg();
    EXPECT_FALSE(r.GetBSPFlags().TestBit(1)) << "broadcast discovery enabled";
    EXPECT_TRUE(r.GetBSPFlags().TestBit(2)) << "multicast discovery disabled";
    EXPECT_EQ(r.GetSubnetMask(), A(255, 255, 0, 0));
    EXPECT_EQ(r.GetRouterId(), 77u);
    EXPECT_EQ(r.GetClusterUDPPort(), 60005) << "an invalid port is refused";
    EXPECT_EQ(r.GetMulticastAddress(), A(239, 0, 0, 1)) << "a multicast address outside 239/8 is refused";
    EXPECT_EQ(router.GetUniqueID(), id) << "a serial number that is no number changes nothing";
    // The argument has the JSON's sense, true for enabled. Broadcast is already on after the read,
    // so true changes nothing and false is stored.
    EXPECT_EQ(router.SetBroadcastDiscovery(true), CXDomain::kJsonSame);
    EXPECT_EQ(router.SetBroadcastDiscovery(false), CXDomain::kJsonStored);
}

// A JSON edit read into a router marks what it changed for the next upload,
// whichever key it is: the record's keys the router, the levels its devices.
TEST_F(RouterPropertiesTest, EveryKeyOfAJsonEditIsMarkedForTheNextUpload)
{
    CXDomain& router = Router0();
    CDevice* device = nullptr;
    // Keeps the first device that has level parameters; the null check stops later candidates from
    // replacing it. The dynamic_cast passes over line nodes that are not a CDevice.
    for (CXNode* node : sampledesign::LineDevices(&router))
        if (auto* candidate = dynamic_cast<CDevice*>(node); device == nullptr && candidate != nullptr &&
                                                              candidate->HasLevelParameters())
            device = candidate;
    ASSERT_NE(device, nullptr);
    // The changed mask has one bit per field, so a field number becomes a mask by shifting: field
    // 3 gives 0x8.
    constexpr uint16_t kRecordField = 1u << 3;
    constexpr uint16_t kLevelsField = 1u << CDevice::kLevelParameterField;
    const struct {
        const char* json;
        bool levels; // marked on the devices rather than the router
    } cases[] = {
        {R"({"ipSettings": {"subnetMask": "255.255.0.0"}})", false},
        {R"({"ipSettings": {"ipV4Gateway": "10.1.2.3"}})", false},
        {R"({"ipSettings": {"clusterUDPPort": 60020}})", false},
        {R"({"ipSettings": {"MulticastAddress": "239.1.2.3"}})", false},
        {R"({"ipSettings": {"BroadcastDiscoveryMessage": false}})", false},
        {R"({"levels": {"temporaryAbsoluteMinLevel": 51200}})", true},
        {R"({"levels": {"temporaryAbsoluteMaxLevel": 40000}})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        rapidjson::Document json;
        json.Parse(c.json);
        ASSERT_FALSE(json.HasParseError());
        // Both masks are cleared for every row. A mark left by the previous key would otherwise
        // let the next one pass without being marked itself.
        router.ClearModified();
        device->ClearModified();
        // The second argument is what separates an edit from a design being read: with true the
        // changes are marked for upload, with false, as at the end of this test, they are only
        // stored.
        router.Deserialize(json, true);
        if (c.levels)
            EXPECT_NE(device->GetNodeData()->GetChangedMask() & kLevelsField, 0);
        else
            EXPECT_NE(router.GetNodeData()->GetChangedMask() & kRecordField, 0);
    }
    // The value of the table's last row. The read that follows uses 30000, so its result cannot be
    // mistaken for what this edit left behind.
    EXPECT_EQ(device->GetTemporaryAbsoluteMaxLevel(), 40000u);

    // A design being read stores the levels without marking them.
    rapidjson::Document json;
    json.Parse(R"({"levels": {"temporaryAbsoluteMaxLevel": 30000}})");
    device->ClearModified();
    router.Deserialize(json, false);
    EXPECT_EQ(device->GetTemporaryAbsoluteMaxLevel(), 30000u);
    EXPECT_EQ(device->GetNodeData()->GetChangedMask() & kLevelsField, 0);
}

// The transport root's additions, reached as its overrides reach them.
class TransportRoot : public CSysXRoot {
public:
    using CSysXRoot::CSysXRoot;
    // The base class call is an argument, so it runs first and its result is handed on. The
    // transport part thus sees what the root answered and decides the final result.
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override
    {
        return GetTransportProperty(id, value, descriptor, first, CSysXRoot::GetProperty(id, value, descriptor, first));
    }
    // Same order as for reading: by the time the transport part is called, the base class has
    // already handled the write.
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override
    {
        return SetTransportProperty(id, value, descriptor, CSysXRoot::SetProperty(id, value, descriptor));
    }
};

TEST_F(RouterPropertiesTest, RootOptionsAreSavedAsTheyAreWritten)
{
    CSysXRoot& root = *design;
    struct Case {
        const char* what;
        uint32_t id;
        uint32_t value;
        uint32_t result;
    };
    // All rows are written to the same root in this order, and the checks after the loop read what
    // they left behind. Ids 44 and 45 are answered with 0 here.
    const Case cases[] = {
        {"a discovery tolerance of 0", 32, 0, kRefused},
        {"a discovery tolerance above the clamp", 32, 30, 1},
        {"the caching latch", 33, 7, 1},
        {"probing routers", 31, 1, 1},
        {"this computer's time zone", 39, 1, 1},
        {"short emergency-test timings", 44, 1, 0},
        {"router threads", 45, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Write(root, c.id, c.value), c.result);
    }
    uint32_t word = 0;
    Read(root, 32, word);
    // The clamp applies on reading only: 30 was written and reads back as 25, while the profile
    // and the local node's record both hold 30.
    EXPECT_EQ(word, 25u) << "the reader clamps";
    EXPECT_EQ(GetUserProfile().GetUInt("Discovery Tolerance", 0), 30u);
    EXPECT_EQ(GetLocalNode().GetDiscoMsg().GetMasterLifetime(), 30u);
    EXPECT_EQ(root.GetCachingLatch(), 7u);
    EXPECT_NE(GetSystemOptions().GetMorePreferences() & 0x800, 0u);
    // The saved word must equal the one in use, so an option reaches the profile with the write
    // and needs no separate save.
    EXPECT_EQ(GetUserProfile().GetUInt("More Preferences", 0), GetSystemOptions().GetMorePreferences());
    // Not live: the schedules show this computer's zone.
    std::vector<char> text(64, 0);
    // Bit 0x200 marks the text as read-only. The rfind call with position 0 on the next line tests
    // whether the text begins with GMT.
    EXPECT_NE(root.GetProperty(37, text.data(), GetPropertyDefinition(37), true) & 0x200, 0u);
    EXPECT_EQ(std::string(text.data()).rfind("GMT", 0), 0u);
}

TEST_F(RouterPropertiesTest, CommonRouterSettingsOfTheTransportRootFollowEveryRouter)
{
    TransportRoot empty(CProductId(SF_Root, 0), 0, GetNodeFactory().GetProductInfoBySubFamily(SF_Root));
    empty.SetLocalDomain(&GetLocalNode(), false);
    uint32_t word = 0;
    // Bit 0 of the result is set although there are no routers, so the property still gives an
    // answer, and that answer is false.
    EXPECT_EQ(Read(empty, 41, word) & 1, 1u);
    EXPECT_EQ(word, 0u) << "no routers: false";
    EXPECT_EQ(Write(empty, 41, 1), 0u);
    // The root only borrows the shared local node, so it lets go of it before being destroyed. The
    // second root does the same at the end.
    empty.SetLocalDomain(nullptr, false);

    // The sample's routers under a transport root of their own.
    TransportRoot root(CProductId(SF_Root, 0), 0, GetNodeFactory().GetProductInfoBySubFamily(SF_Root));
    root.SetLocalDomain(&GetLocalNode(), false);
    // A copy of the list, because the loop removes routers from the design while walking through
    // it. The same copy later serves to put them back.
    std::vector<CXDomain*> routers = design->GetRouters();
    for (CXDomain* router : routers) {
        design->RemoveRouter(router);
        root.AddRouter(router);
        router->SetRouterFlags(CXDomain::kLocalRecordChanges, false);
    }
    // Gives the first router the value about to be written, so only routers that differ should
    // note a change. The flags were cleared in the loop above.
    routers[0]->SetCommonSetting12(true, false);
    // The answer is 0 even though the setting reaches the routers; the effect is checked on their
    // flags and by reading the property back.
    EXPECT_EQ(Write(root, 42, 1), 0u);
    EXPECT_EQ(routers[0]->GetRouterFlags() & CXDomain::kLocalRecordChanges, 0u) << "its bit did not change";
    EXPECT_NE(routers[1]->GetRouterFlags() & CXDomain::kLocalRecordChanges, 0u);
    Read(root, 42, word);
    EXPECT_EQ(word & 0xFF, 1u);
    // A multicast address outside 239/8 is refused for the computer too.
    const IPv4 before = GetLocalNode().GetDiscoMsg().GetMulticastAddress();
    EXPECT_EQ(Write(root, 23, A(224, 0, 0, 9).Get()), kRefused);
    EXPECT_EQ(GetLocalNode().GetDiscoMsg().GetMulticastAddress(), before);
    // The routers belong to the fixture's design, so they are moved back before this root goes out
    // of scope.
    for (CXDomain* router : routers) {
        root.RemoveRouter(router);
        design->AddRouter(router);
    }
    root.SetLocalDomain(nullptr, false);
}

// Id 19 takes the computer's interface of the chosen address, or the
// no-address values when no interface has it.
TEST_F(RouterPropertiesTest, ChoosingTheComputersAddressTakesThatInterface)
{
    CXDomain& local = GetLocalNode();
    // A full copy taken before any write, since the local node is shared and outlives this test.
    // Its three address fields are restored from it at the end.
    const CDiscoMsg saved = local.CopyDiscoMsg();
    CUserProfile& profile = GetUserProfile();
    TransportRoot root(CProductId(SF_Root, 0), 0, GetNodeFactory().GetProductInfoBySubFamily(SF_Root));
    root.SetLocalDomain(&local, false);

    // An address no interface is expected to have. The write is still answered with 1, but the
    // record and the profile get empty values instead of the address asked for.
    EXPECT_EQ(Write(root, 19, A(203, 0, 113, 77).Get()), 1u);
    EXPECT_EQ(local.GetDiscoMsg().GetIPv4Address(), IPv4());
    EXPECT_EQ(local.GetDiscoMsg().GetSubnetMask(), IPv4());
    // The fallbacks "x" and 1 differ from the expected values, so a key missing from the profile
    // cannot pass for one that was written.
    EXPECT_EQ(profile.GetString("Ethernet Adapter MAC Address", "x"), "");
    EXPECT_EQ(profile.GetUInt("Ethernet Adapter IP Address", 1), 0u);

    CNetworkSettings& settings = NetworkSettings();
    settings.Refresh();
    IPv4Interface iface;
    // Stops at the first interface that has an address. If none has one, iface stays empty and the
    // second half of the test is skipped, so the test also runs on a computer without a network.
    for (uint16_t i = 0; i < settings.GetInterfaceCount() && iface.address == IPv4(); ++i)
        iface = settings.GetInterface(i);
    if (iface.address != IPv4()) {
        NICInfo adapter;
        // The profile stores the adapter's MAC text, which the interface entry does not supply
        // here; the adapter is looked up by name to get it.
        ASSERT_TRUE(settings.LookupNIC(iface.adapterName, &adapter));
        EXPECT_EQ(Write(root, 19, iface.address.Get()), 1u);
        EXPECT_EQ(local.GetDiscoMsg().GetIPv4Address(), iface.address);
        EXPECT_EQ(local.GetDiscoMsg().GetSubnetMask(), iface.netmask);
        EXPECT_EQ(local.GetDiscoMsg().GetGateway(), iface.gateway);
        EXPECT_EQ(profile.GetString("Ethernet Adapter MAC Address", "x"), adapter.macText);
        EXPECT_EQ(profile.GetUInt("Ethernet Adapter IP Address", 0), iface.address.Get());
    }
    root.SetLocalDomain(nullptr, false);
    local.ChangeDiscoMsg(
        [&saved](CDiscoMsg& record) {
            record.SetIPv4Address(saved.GetIPv4Address());
            record.SetSubnetMask(saved.GetSubnetMask());
            record.SetGateway(saved.GetGateway());
            return true;
        },
        false);
    // The profile is shared as well, so it is left with the no-address values rather than this
    // computer's adapter.
    profile.SetString("Ethernet Adapter MAC Address", "");
    profile.SetUInt("Ethernet Adapter IP Address", 0, false);
}

} // namespace
