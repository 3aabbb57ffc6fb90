// The DMX port: its settings and their defaults, its six modes and what each
// allows, the property entries with their rules, the channels it holds, the
// blinds commands it records, and its settings through a design file.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "devices/DMXDE.h"
#include "devices/GroupListValue.h"
#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyResultCodes.h"
#include "model/PropsItemState.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "system/XDomain.h"
#include "subnets/DMXSubnet.h"
#include "tests/support/FactoryRoots.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"

namespace {

using sampledesign::UnloadProducts;

// The id the factory gives the port when the fixture's constructor creates it.
constexpr uint32_t kPortId = 3;
// A group number that differs from 12 and 14, which the groups test later writes as the
// replacement list, so it can be seen to disappear.
constexpr uint32_t kGroup = 9;

class DMXSubnetTest : public ::testing::Test {
protected:
    // The port is checked with EXPECT and a plain return because the ASSERT macros return from the
    // enclosing function in a way a constructor does not allow. On failure the unique_ptr deletes
    // the node and port stays null.
    DMXSubnetTest()
    {
        // The factory makes the port's class for the kind, with its product record.
        std::unique_ptr<CXNode> made(GetNodeFactory().CreateNode(CProductId(SF_DMXSubnet, 0), kPortId, false));
        // The factory returns the base class, so this cast proves that the kind was built as
        // CDMXSubnet; another class, or no node at all, gives null.
        auto* dmx = dynamic_cast<CDMXSubnet*>(made.get());
        EXPECT_NE(dmx, nullptr);
        if (dmx == nullptr)
            return;
        // Ownership moves from the base-class pointer to a CDMXSubnet pointer handed to the tree.
        // Without the release both would delete the same node.
        made.release();
        port = tree.Add(tree.router, std::unique_ptr<CDMXSubnet>(dmx));
    }
    // Runs ahead of the destruction of the members, so the products are unloaded while the tree
    // still exists.
    ~DMXSubnetTest() override { UnloadProducts(); }

    // Points into the node's own settings record, so each call shows the bytes as they are now.
    // The tests index it by byte: 0 holds the serial bits, 2-3 the receive mode, 4 the enabled
    // bit, 5 the baud index, 6 the mode, 7 the frame period and 8-11 the condition.
    const uint8_t* Settings() const { return port->GetNodeData()->GetFieldData(CDMXSubnet::kSettingsField); }
    // Passes no descriptor, so the size check is left to the test that supplies one. The result
    // code is returned for the caller to compare.
    uint32_t Set(uint32_t id, uint32_t value) { return port->SetProperty(id, &value, nullptr); }
    uint32_t Get(uint32_t id, uint32_t& value)
    {
        // A pattern no test expects as a value, so a property that answers without writing its
        // value is noticed.
        value = 0xEEEEEEEE;
        return port->GetProperty(id, &value, nullptr, true);
    }
    // The stored mode byte, bypassing the property's check.
    void StoreMode(uint8_t mode) { port->GetNodeData()->SetFieldByte(CDMXSubnet::kSettingsField, 6, mode, false); }
    // Makes a channel through the factory, gives it its defaults and hands it to the tree as the
    // port's child. The returned pointer is a borrowed one. It is null if the factory made another
    // class, which is why several tests assert on it before use.
    CDMXDE* AddChannel(uint32_t id)
    {
        CXNode* made = GetNodeFactory().CreateNode(CProductId(SF_DMXDevice, 0), id, false);
        auto* channel = dynamic_cast<CDMXDE*>(made);
        EXPECT_NE(channel, nullptr);
        if (channel == nullptr) {
            // Nothing owns the node yet at this point, so the failing path has to delete it by
            // hand.
            delete made;
            return nullptr;
        }
        channel->SetDefaults(0);
        return tree.Add(port, std::unique_ptr<CDMXDE>(channel));
    }

    // Members are built in the order they are declared. The log capture stands first, so it
    // already runs while the products load, and it is destroyed last.
    CaptureLogFirst capture;
    TempFolder data{"tessary-dmx-data"};
    // The comma expression exists to run the load at this place in the member order: after the
    // folder whose path it needs and before the constructor body asks the factory for a port. The
    // value is true whatever the load did.
    bool loaded = (sampledesign::LoadBuiltInProducts(data.path), true);
    standin::StandInTree tree;
    CDMXSubnet* port = nullptr;
};

// ---- Defaults -------------------------------------------------------------------------------

TEST_F(DMXSubnetTest, ANewPortReceivesDMXEnabledAt33HzAnd4800Baud8N1WithoutCondition)
{
    // Byte 0 is 0xC0 because the data bits index 3 sits in the top two bits (3 << 6), with the
    // other serial fields zero. Byte 4 is the enabled bit, byte 5 baud index 4, byte 6 mode 0,
    // byte 7 frame period 3, and the four 0xFF bytes are the reference that means no condition.
    const std::array<uint8_t, 12> expected = {0xC0, 0, 0, 0, 0x01, 4, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(Settings(), expected.data(), expected.size()), 0);
    EXPECT_EQ(port->GetNodeData()->GetChangedMask() & (1u << CDMXSubnet::kSettingsField), 0u)
        << "the defaults are not sent";
    EXPECT_EQ(port->GetMode(), CDMXSubnet::kModeDMXIn);
    EXPECT_TRUE(port->IsEnabled());
    EXPECT_EQ(port->GetFramePeriod(), 3u);
    EXPECT_EQ(port->GetBaudIndex(), 4u);
    EXPECT_EQ(port->GetDataBits(), 3u);
    EXPECT_EQ(port->GetStopBits(), 0u);
    EXPECT_EQ(port->GetParity(), 0u);
    EXPECT_EQ(port->GetSerialOption(), 0u);
    EXPECT_EQ(port->GetReceiveMode(), 0u);
    EXPECT_EQ(port->GetConditionRef(), CXNode::kConditionAlways);
    EXPECT_EQ(port->GetLastPacketLength(), 0u);
    EXPECT_EQ(port->GetPortState(), 0u);
    EXPECT_TRUE(port->IsDMXSubnet());
    EXPECT_EQ(port->GetAddressRangeEnd(), 512u);
    EXPECT_EQ(port->GetGroupMembership(), nullptr) << "a DMX line has no groups of its own";
    EXPECT_EQ(AllAsserts(), 0u);
}

// ---- Modes ----------------------------------------------------------------------------------

TEST_F(DMXSubnetTest, EachModeDecidesChildrenGroupsTypeAndReception)
{
    // A length other than zero, so the tooltip texts below must carry the stored number and not a
    // default.
    port->SetLastPacketLength(17);
    const struct {
        uint32_t mode;
        uint32_t typeText;
        uint32_t maxChildAddress;
        bool online;
        bool groups;
        const char* reception; // tooltip line 1; null: none
    } cases[] = {
        {0, 564, 512, false, false, "Last Received DMX Packet = 17 bytes"},
        {1, 565, 512, true, false, nullptr},
        {2, 2150, 0, false, false, "Last Received DMX RDM Packet = 17 bytes"},
        {3, 2136, 0, false, true, "Last Received Somfy Packet = 17 bytes"},
        {4, 2137, 0, false, true, "Last Received QMotion Packet = 17 bytes"},
        {5, 2138, 0, false, true, "No reception expected"},
    };
    // Collects the type names seen so far; insert reports false for a repeated one, which fails
    // the check that each mode has its own word.
    std::set<std::string> typeNames;
    // All rows run on one port, so each mode is entered from the previous one and must replace
    // everything the previous mode decided.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(Set(95, c.mode), kPropSupported);
        uint32_t value = 0;
        Get(95, value);
        EXPECT_EQ(value, c.mode);
        EXPECT_EQ(Settings()[6], c.mode);
        EXPECT_EQ(port->GetDMXMode(), c.mode);
        EXPECT_EQ(port->GetTypeName(), GetLang().GetText(c.typeText));
        // An unnamed port is labelled by its mode, each mode by a word of its own.
        EXPECT_FALSE(port->GetTypeName().empty());
        EXPECT_TRUE(typeNames.insert(port->GetTypeName()).second) << port->GetTypeName();
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the full name begins with the type name and \" @ \".
        EXPECT_EQ(port->GetFullName().rfind(port->GetTypeName() + " @ ", 0), 0u) << port->GetFullName();
        EXPECT_EQ(port->GetMaxChildAddress(), c.maxChildAddress);
        // Whether a child can be added follows from the highest child address: 512 in modes 0 and
        // 1, and 0, meaning no children, in the others.
        EXPECT_EQ(port->CanAddChild(), c.maxChildAddress != 0);
        EXPECT_EQ(port->IsOnlineHardware(), c.online);
        EXPECT_EQ(port->GetGroupMembership() != nullptr, c.groups);
        std::string line;
        EXPECT_EQ(port->GetToolTipLine(1, line), c.reception != nullptr);
        if (c.reception != nullptr) {
            EXPECT_EQ(line, c.reception);
        }
        // A null value pointer asks only whether the property is supported in this mode, without
        // reading it.
        EXPECT_EQ(port->GetProperty(106, nullptr, nullptr, true) != kPropNotSupported, c.groups)
            << "the group lists are shown only in the blinds modes";
    }
    EXPECT_EQ(AllAsserts(), 0u);
}

// Two separate guards are covered: the property refuses 6 on the way in, and the getters treat a 6
// already in the record as mode 0, so the child range, type name and tooltip all agree with each
// other.
TEST_F(DMXSubnetTest, ModeSixIsRefusedAndAStoredSixReadsAsZero)
{
    // Mode 1 is set first so that the refusal can be told from a fallback to 0: the byte must
    // still be 1 afterwards.
    ASSERT_EQ(Set(95, 1), kPropSupported);
    EXPECT_EQ(Set(95, 6), kPropRefused);
    EXPECT_EQ(Settings()[6], 1u) << "a refused mode leaves the settings";

    StoreMode(6);
    uint32_t value = 0;
    Get(95, value);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(port->GetMode(), 0u);
    EXPECT_EQ(port->GetMaxChildAddress(), 512u);
    EXPECT_EQ(port->GetTypeName(), GetLang().GetText(564));
    std::string line;
    ASSERT_TRUE(port->GetToolTipLine(1, line));
    EXPECT_EQ(line, "Last Received DMX Packet = 0 bytes");
}

TEST_F(DMXSubnetTest, AModeChangeIsSentAndRebuildsTheRootsPropertyPage)
{
    // The recorder is a local object, so it is detached again at the end of the test, before it
    // goes out of scope and while the root still lives.
    standin::NodeEventRecorder recorder;
    tree.root->AttachObserver(&recorder);
    ASSERT_EQ(Set(95, 3), kPropSupported);
    EXPECT_NE(port->GetNodeData()->GetChangedMask() & (1u << CDMXSubnet::kSettingsField), 0u);
    // Exactly one event of this kind must reach the root for one mode change; a second one would
    // mean the page is rebuilt twice.
    EXPECT_EQ(recorder.Count(0x8000), 1u);
    tree.root->DetachObserver(&recorder);
}

TEST_F(DMXSubnetTest, NotifyPropertyShowsTheEntriesOfTheNewMode)
{
    // Returns the ids marked as shown, in the order NotifyProperty lists them. The comparisons
    // below are between vectors, so the order counts as well as the set. Entries marked hidden are
    // skipped, but they too must not be read-only.
    auto shown = [&](uint32_t mode) {
        ShowHideVector states;
        port->NotifyProperty(95, mode, true, states);
        std::vector<uint32_t> ids;
        for (const PropsItemState& state : states) {
            EXPECT_FALSE(state.readOnly);
            if (state.show)
                ids.push_back(state.id);
        }
        return ids;
    };
    EXPECT_EQ(shown(0), (std::vector<uint32_t>{98}));
    EXPECT_EQ(shown(1), (std::vector<uint32_t>{97}));
    EXPECT_EQ(shown(3), (std::vector<uint32_t>{105}));
    EXPECT_EQ(shown(5), (std::vector<uint32_t>{105, 100, 101, 102, 103, 104}));
    // Checked before the next two calls so that the total of 2 afterwards belongs to modes 2 and 7
    // alone. Mode 2 can be set on the port, yet it has no entries here and is reported just like
    // the unknown mode 7.
    EXPECT_EQ(AllAsserts(), 0u);
    EXPECT_TRUE(shown(2).empty());
    EXPECT_TRUE(shown(7).empty());
    EXPECT_EQ(AllAsserts(), 2u);

    // A property other than the mode must leave the vector untouched, not add entries marked
    // hidden.
    ShowHideVector other;
    port->NotifyProperty(96, 0, true, other);
    EXPECT_TRUE(other.empty()) << "only the mode changes what is shown";
}

// ---- Properties -----------------------------------------------------------------------------

TEST_F(DMXSubnetTest, SettingsPropertiesStoreTheirBytesAndRefuseWhatDoesNotFit)
{
    ASSERT_EQ(Set(95, 5), kPropSupported); // the serial settings are shown in mode 5 only
    const struct {
        uint32_t id;
        uint32_t value;
        bool applied;
        unsigned byte;
        uint8_t mask;
        uint8_t stored; // the masked byte afterwards
        uint32_t reads; // the property's value afterwards
    } cases[] = {
        {96, 0, true, 4, 0x01, 0x00, 0},
        {96, 7, true, 4, 0x01, 0x01, 1},
        {97, 1, false, 7, 0xFF, 3, 3},
        {97, 2, true, 7, 0xFF, 2, 2},
        {97, 100, true, 7, 0xFF, 100, 100},
        {97, 258, false, 7, 0xFF, 100, 100}, // would store 2
        {98, 0x1234, true, 2, 0xFF, 0x12, 0x1234},
        {98, 0x10000, false, 3, 0xFF, 0x34, 0x1234},
        {100, 16, false, 5, 0xFF, 4, 4},
        {100, 15, true, 5, 0xFF, 15, 15},
        {101, 4, false, 0, 0xC0, 0xC0, 3},
        {101, 1, true, 0, 0xC0, 0x40, 1},
        {102, 2, false, 0, 0x20, 0x00, 0},
        {102, 1, true, 0, 0x20, 0x20, 1},
        {103, 3, false, 0, 0x18, 0x00, 0},
        {103, 2, true, 0, 0x18, 0x10, 2},
        {104, 2, false, 0, 0x04, 0x00, 0},
        {104, 1, true, 0, 0x04, 0x04, 1},
    };
    // The rows build on each other, so their order matters: a refused row expects the value left
    // by the row before it, or the default. For property 97, 1 is refused and 3 stays, 2 and 100
    // are stored, and 258 is refused with 100 staying; cut to one byte it would have become 2. For
    // property 96 the value is reduced to one bit, so 7 reads back as 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "property " << c.id << " := " << c.value);
        EXPECT_EQ(Set(c.id, c.value), c.applied ? kPropSupported : kPropRefused);
        // The mask picks one field out of a shared byte. For property 101 the value 1 is stored as
        // 1 << 6 = 0x40, and for 103 the value 2 as 2 << 3 = 0x10. Property 103 refuses 3 although
        // its two bits could hold it.
        EXPECT_EQ(Settings()[c.byte] & c.mask, c.stored);
        uint32_t value = 0;
        Get(c.id, value);
        EXPECT_EQ(value, c.reads);
    }
    // The serial fields share byte 0 without touching each other.
    EXPECT_EQ(Settings()[0], 0x40 | 0x20 | 0x10 | 0x04);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(DMXSubnetTest, SerialPropertiesOutsideModeFiveAreTheBaseLinesAnswer)
{
    // The port is still in its default mode 0, so neither the serial entries nor the blinds
    // entries belong to it.
    for (const uint32_t id : {100u, 101u, 105u, 106u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(port->GetProperty(id, nullptr, nullptr, true), kPropNotSupported);
    }
    // Only success is ruled out, as the exact refusal code is the base class's choice. The value 9
    // would be accepted in mode 5, so the mode alone stops it.
    EXPECT_NE(Set(100, 9), kPropSupported);
    EXPECT_EQ(port->GetBaudIndex(), 4u) << "not written outside mode 5";
}

TEST_F(DMXSubnetTest, AValueOfTheWrongSizeIsAnInternalFault)
{
    PropertyDescriptor descriptor;
    // The descriptor announces a size that does not match the value, which both directions must
    // notice before they touch the data. Each call raises one fault, hence the two counted below.
    descriptor.word2 = 1;
    uint32_t value = 0;
    EXPECT_EQ(port->SetProperty(97, &value, &descriptor), kPropSizeMismatch);
    EXPECT_EQ(port->GetProperty(97, &value, &descriptor, true), kPropSizeMismatch);
    EXPECT_EQ(AllAsserts(), 2u);
    EXPECT_EQ(port->GetFramePeriod(), 3u);
}

TEST_F(DMXSubnetTest, TheConditionReferenceIsWrittenThroughTheStoreAndSent)
{
    // Clears the marks left by setting up the port, so the changed bit checked below can come only
    // from this write.
    port->GetNodeData()->ResetChanges();
    EXPECT_EQ(Set(99, 0x01020304), kPropSupported);
    EXPECT_EQ(std::memcmp(Settings() + 8, "\x01\x02\x03\x04", 4), 0) << "network order, bytes 8-11";
    EXPECT_NE(port->GetNodeData()->GetChangedMask() & (1u << CDMXSubnet::kSettingsField), 0u);
    // SetConditionRef reports whether the value changed. Writing the same reference again gives
    // false, and going back to kConditionAlways gives true.
    EXPECT_FALSE(port->SetConditionRef(0x01020304, true)) << "nothing changed";
    EXPECT_TRUE(port->SetConditionRef(CXNode::kConditionAlways, true));
    EXPECT_EQ(port->GetConditionRef(), CXNode::kConditionAlways);
}

// ---- Tooltip --------------------------------------------------------------------------------

TEST_F(DMXSubnetTest, TheFirstTooltipLineTellsThePortsState)
{
    // The three states read differently, so an empty text cannot pass for another.
    for (const uint32_t id : {569u, 570u, 571u})
        EXPECT_FALSE(GetLang().GetText(id).empty()) << id;
    EXPECT_NE(GetLang().GetText(569), GetLang().GetText(570));
    EXPECT_NE(GetLang().GetText(570), GetLang().GetText(571));
    std::string line;
    // The line is chosen by the enabled flag and the port state: text 570 for an enabled port, 571
    // once it ignores blinds, and 569 when it is disabled.
    ASSERT_TRUE(port->GetToolTipLine(0, line));
    EXPECT_EQ(line, GetLang().GetText(570));
    port->SetPortState(CDMXSubnet::kPortStateIgnoreBlinds);
    port->GetToolTipLine(0, line);
    EXPECT_EQ(line, GetLang().GetText(571));
    // The port state is still the ignoring one here, so this also shows that being disabled takes
    // precedence over it.
    ASSERT_EQ(Set(96, 0), kPropSupported);
    port->GetToolTipLine(0, line);
    EXPECT_EQ(line, GetLang().GetText(569));
    EXPECT_FALSE(port->GetToolTipLine(2, line));
    ASSERT_EQ(Set(95, 1), kPropSupported);
    EXPECT_FALSE(port->GetToolTipLine(1, line)) << "an output line expects no reception";
    // Upper and lower case matter, and an empty text matches nothing instead of everything.
    EXPECT_TRUE(port->MatchesSearchText("my DMX line"));
    EXPECT_FALSE(port->MatchesSearchText("dmx"));
    EXPECT_FALSE(port->MatchesSearchText(""));
}

// ---- Groups ---------------------------------------------------------------------------------

TEST_F(DMXSubnetTest, ABlindsPortCarriesTheGroupsItIsGiven)
{
    // The port is in mode 0, where it has no group membership. The call must be harmless and must
    // leave nothing behind that would surface once the mode changes to 3.
    port->AddToGroup(kGroup, 1);
    EXPECT_FALSE(port->IsInGroup(kGroup, 0)) << "a DMX line takes no group";

    ASSERT_EQ(Set(95, 3), kPropSupported);
    EXPECT_TRUE(port->IsUngrouped());
    // Group 0 stands for having no group: the port is in it while its list is empty and leaves it
    // as soon as group 9 is added.
    EXPECT_TRUE(port->IsInGroup(0, 0));
    port->AddToGroup(kGroup, 1);
    EXPECT_TRUE(port->IsInGroup(kGroup, 0));
    EXPECT_FALSE(port->IsInGroup(0, 0));
    EXPECT_FALSE(port->IsUngrouped());
    port->AddToGroup(0xFFFF, 1);
    EXPECT_FALSE(port->IsInGroup(0xFFFF, 0)) << "not a group number";

    // A group list is an array filled from the front, with 0 in the unused places. With one group
    // the port must give 9 followed by 0.
    GroupListValue list{};
    ASSERT_NE(port->GetProperty(106, list.data(), nullptr, true), kPropNotSupported);
    EXPECT_EQ(list[0], kGroup);
    EXPECT_EQ(list[1], 0u);
    GroupListValue empty{};
    // Property 107 is an entry for input: it is supported and can be written, but shows none of
    // the port's present groups, even though the port is in group 9 at this point.
    const uint32_t answer = port->GetProperty(107, empty.data(), nullptr, true);
    EXPECT_NE(answer, kPropNotSupported);
    EXPECT_EQ(answer & kPropReadOnly, 0u);
    EXPECT_EQ(empty[0], 0u) << "the list to add to starts empty";

    GroupListValue replace{};
    replace[0] = 12;
    replace[1] = 14;
    // Writing property 106 replaces the whole list. Group 9 is not in the new one, so it goes,
    // while 12 and 14 are taken in.
    EXPECT_EQ(port->SetProperty(106, replace.data(), nullptr), kPropSupported);
    EXPECT_FALSE(port->IsInGroup(kGroup, 0));
    EXPECT_TRUE(port->IsInGroup(12, 0));
    EXPECT_TRUE(port->IsInGroup(14, 0));
}

// ---- Channels -------------------------------------------------------------------------------

TEST_F(DMXSubnetTest, ChannelsTakeTheirAddressesAndFollowThePortsMode)
{
    // Addresses 1 and 512 are the two ends of the range. The channels are added while the port is
    // in mode 0, which allows children.
    CDMXDE* first = AddChannel(1);
    CDMXDE* last = AddChannel(512);
    ASSERT_EQ(port->GetChild(1), first);
    ASSERT_EQ(port->GetChild(512), last);
    EXPECT_EQ(port->GetUsableChildCount(), 2u);
    EXPECT_EQ(first->GetLineMode(), 0u);
    EXPECT_TRUE(first->IsInputMode());

    ASSERT_EQ(Set(95, 1), kPropSupported);
    // Nothing was called on the channel itself; its line mode changes because the port's mode did.
    EXPECT_EQ(last->GetLineMode(), 1u);
    EXPECT_TRUE(last->IsOutputMode());

    ASSERT_EQ(Set(95, 4), kPropSupported);
    EXPECT_EQ(port->GetUsableChildCount(), 0u) << "the channels are not used in a blinds mode";
    EXPECT_FALSE(port->CanAddChildType(NF_DMXDevice));
    GetApplicationState().SetOptionBitsTo(kOptionLoadingDesign, true);
    // The answer is kept in a local so that the loading option, which belongs to the application's
    // state and not to this port, is cleared again before anything is compared.
    const bool whileLoading = port->CanAddChildType(NF_DMXDevice);
    GetApplicationState().SetOptionBitsTo(kOptionLoadingDesign, false);
    // The qualified call skips the port's own override, so the comparison is with the plain node
    // rule, without the restriction by mode.
    EXPECT_EQ(whileLoading, port->CXNode::CanAddChildType(NF_DMXDevice))
        << "a design being loaded keeps its channels in every mode";
}

// ---- A channel's input settings -------------------------------------------------------------

TEST_F(DMXSubnetTest, AReceivingChannelStoresItsInputChannelWithinItsFunctionsRange)
{
    CDMXDE* channel = AddChannel(1);
    ASSERT_NE(channel, nullptr);
    auto set = [&](uint32_t id, uint32_t value) { return channel->SetProperty(id, &value, nullptr); };
    // Fetches the record again on every call and reads byte 1, where the input channel is stored
    // counting from zero.
    auto byte1 = [&] { return channel->GetNodeData()->GetFieldData(CDMXDE::kSettingsField)[1]; };
    const struct {
        uint32_t function;
        uint32_t value;
        uint8_t stored;
    } cases[] = {
        {0, 70, 63}, {0, 0, 0},   {0, 1, 0},     {0, 64, 63},   {1, 65, 63},    {1, 255, 255},
        {2, 70, 69}, {2, 252, 251}, {2, 300, 251}, {2, 255, 255}, {2, 0, 0},
    };
    // The value counts from 1 and is stored less one, after being limited by the function: to 64
    // for functions 0 and 1, and to 252 for function 2. So 70 becomes 63 under function 0 but 69
    // under function 2, and 300 becomes 251. For functions 1 and 2 the value 255 means none and is
    // kept as it is; 0 stays 0 and does not wrap round to 255.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "function " << c.function << ", value " << c.value);
        // The function has to be set before the value, because it decides the limit applied to it.
        ASSERT_EQ(set(187, c.function), kPropSupported);
        EXPECT_EQ(set(188, c.value), kPropSupported);
        EXPECT_EQ(byte1(), c.stored);
    }
    // Functions 3-254 have no channel to store.
    ASSERT_EQ(set(187, 7), kPropSupported);
    set(188, 12);
    // Under function 2 the value 12 would have been stored as 11; here the byte has to be 0.
    EXPECT_EQ(byte1(), 0u);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(DMXSubnetTest, AReceivingChannelShowsItsChannelOneBasedAndNoneAs255)
{
    CDMXDE* channel = AddChannel(1);
    ASSERT_NE(channel, nullptr);
    NodeData* data = channel->GetNodeData();
    auto get = [&](uint32_t id, uint32_t& value) {
        value = 0xEEEEEEEE;
        return channel->GetProperty(id, &value, nullptr, true);
    };
    const struct {
        uint8_t function;
        uint8_t stored;
        uint32_t shown;
        bool flagged;
    } cases[] = {
        {0, 63, 64, false}, {1, 0, 1, false},    {0, 64, 255, false}, // beyond a device function's 64
        {2, 100, 101, false}, {2, 255, 255, true}, {0, 255, 255, true},
    };
    // The value shown is the stored byte plus one, so 63 reads as 64. Byte 64 under function 0 is
    // out of range and reads as 255, but without the 0x8 flag in the answer; only a stored 255
    // carries that flag.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "function " << int{c.function} << ", byte " << int{c.stored});
        // Written straight into the record because property 188 limits what it stores, and so
        // could never leave 64 there under function 0.
        data->SetFieldByte(CDMXDE::kSettingsField, 0, c.function, false);
        data->SetFieldByte(CDMXDE::kSettingsField, 1, c.stored, false);
        uint32_t value = 0;
        const uint32_t answer = get(188, value);
        EXPECT_EQ(value, c.shown);
        EXPECT_EQ((answer & 0x8) != 0, c.flagged);
        get(187, value);
        EXPECT_EQ(value, c.function);
    }
    uint32_t word = 1234;
    ASSERT_EQ(channel->SetProperty(191, &word, nullptr), kPropSupported);
    uint32_t value = 0;
    get(191, value);
    EXPECT_EQ(value, 1234u);

    // On a sending line the entries are those of every device.
    ASSERT_EQ(Set(95, 1), kPropSupported);
    // The qualified call gives the answer every device would give, so the two must agree once the
    // line sends.
    EXPECT_EQ(channel->GetProperty(187, nullptr, nullptr, true),
              channel->CDevice::GetProperty(187, nullptr, nullptr, true));
    word = 5;
    channel->SetProperty(191, &word, nullptr);
    // Read from the record itself, at offset 2, since the property no longer answers for the input
    // settings in this mode. The 1234 stored while receiving must survive the write of 5.
    EXPECT_EQ(data->GetFieldU32(CDMXDE::kSettingsField, 2), 1234u) << "not written on a sending line";
}

TEST_F(DMXSubnetTest, AChannelsFunctionDecidesWhichInputEntriesAreShown)
{
    CDMXDE* channel = AddChannel(1);
    ASSERT_NE(channel, nullptr);
    // Keeps only ids 186 to 191, as the notification may list other entries of the device. The
    // order is kept and is part of what the test compares.
    auto shown = [&](uint32_t function) {
        ShowHideVector states;
        channel->NotifyProperty(187, function, true, states);
        std::vector<uint32_t> ids;
        for (const PropsItemState& state : states)
            if (state.show && state.id >= 186 && state.id <= 191)
                ids.push_back(state.id);
        return ids;
    };
    // Function 255 shows 189 and 190 in the place where function 1 shows the input channel, 188.
    EXPECT_EQ(shown(255), (std::vector<uint32_t>{187, 191, 186, 189, 190}));
    EXPECT_EQ(shown(1), (std::vector<uint32_t>{187, 191, 186, 188}));
    EXPECT_EQ(AllAsserts(), 0u);
    shown(7);
    EXPECT_EQ(AllAsserts(), 1u) << "a function of no entry";
}

TEST_F(DMXSubnetTest, TheLoadEntriesOfAChannelFollowItsLinesMode)
{
    CDMXDE* channel = AddChannel(1);
    ASSERT_NE(channel, nullptr);
    auto supported = [&](uint32_t id) { return channel->GetProperty(id, nullptr, nullptr, true) != kPropNotSupported; };
    auto get = [&](uint32_t id) {
        uint32_t value = 0xEEEEEEEE;
        channel->GetProperty(id, &value, nullptr, true);
        return value;
    };
    uint32_t rating = 400; // quarter watts
    // The rating is written while the line is in mode 1, where properties 126 and 127 are the
    // channel's own; in the other modes listed they answer as for any device.
    ASSERT_EQ(Set(95, 1), kPropSupported);
    ASSERT_EQ(channel->SetProperty(127, &rating, nullptr), kPropSupported);
    channel->SetTargetLevel(CDevice::kLevelFull / 2);

    const struct {
        uint32_t mode;
        bool headings; // 110 and 114
        bool power;    // 126 and 127
    } cases[] = {{1, true, true}, {0, false, false}, {2, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(Set(95, c.mode), kPropSupported);
        EXPECT_EQ(supported(110), c.headings);
        EXPECT_EQ(supported(114), c.headings);
        EXPECT_EQ(get(119), CDMXDE::kLevelLimit) << "every mode";
        if (c.power) {
            // 400 quarter watts are 100 W; at half the full level the estimate is 200 quarter
            // watts, or 50 W.
            EXPECT_EQ(get(126), 200u) << "the rating at half the level";
            EXPECT_EQ(get(126), channel->EstimatePowerQuarterWatts());
            EXPECT_EQ(get(127), rating);
        } else {
            EXPECT_EQ(channel->GetProperty(126, nullptr, nullptr, true),
                      channel->CDevice::GetProperty(126, nullptr, nullptr, true));
            EXPECT_EQ(channel->GetProperty(127, nullptr, nullptr, true),
                      channel->CDevice::GetProperty(127, nullptr, nullptr, true));
        }
    }
    PropertyDescriptor descriptor;
    descriptor.word2 = 1;
    uint32_t value = 0;
    EXPECT_EQ(channel->GetProperty(119, &value, &descriptor, true), kPropSizeMismatch);
    EXPECT_EQ(AllAsserts(), 1u);
}

TEST_F(DMXSubnetTest, AWrittenOutputRecordMakesTheOutputLevelTheCurrentLevel)
{
    CDMXDE* channel = AddChannel(1);
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(Set(95, 1), kPropSupported);
    // The target is a quarter of full while the current level is forced to 0, so the two differ
    // and the effect of the record write can be seen.
    channel->SetTargetLevel(CDevice::kLevelFull / 4);
    channel->SetCurrentLevel(0);
    NodeData* data = channel->GetNodeData();
    const uint16_t first = data->GetFieldOffset(CDevice::kStatusField);
    const uint16_t length = data->GetFieldLength(CDevice::kStatusField);
    // The bytes are copied after the target was set and written back unchanged below, so it is the
    // act of writing the record that moves the current level, not new content.
    std::vector<uint8_t> record(data->GetFieldData(CDevice::kStatusField),
                                data->GetFieldData(CDevice::kStatusField) + length);

    // The range given to SetField includes its last offset, hence the minus one.
    const auto last = static_cast<uint16_t>(first + length - 1);
    SetFieldResult result;
    channel->SetField(result, CDevice::kStatusField, nullptr, false, first, last);
    EXPECT_EQ(channel->GetCurrentLevel(), 0u) << "no data, no new record";
    channel->SetField(result, CDevice::kStatusField, record.data(), false, first, last);
    EXPECT_EQ(channel->GetCurrentLevel(), CDevice::kLevelFull / 4);
    EXPECT_EQ(channel->GetCurrentLevel(), channel->GetCurrentOutputLevelSysX());
}

// ---- Blinds commands ------------------------------------------------------------------------

class DMXBlindsTest : public DMXSubnetTest {
protected:
    // Wraps the payload in a message and hands it to the port directly. An ASSERT here ends only
    // this helper, not the test that called it.
    void Deliver(std::vector<uint8_t> payload, uint16_t command = CDMXSubnet::kBlindsControlCommand)
    {
        NodeMessage message(*port, command, 0, payload.data(), static_cast<uint16_t>(payload.size()));
        ASSERT_TRUE(message.ok);
        port->MessageIn(message.msg, nullptr);
    }
    // Picks out the lines written by the port's message handler, so other logging does not disturb
    // the counts.
    std::vector<std::string> Logged() { return LinesContaining("CDMXSubnet::MessageIn()"); }

    loadtest::DetailLog detail{0x20004};
};

TEST_F(DMXBlindsTest, EachProtocolIsLoggedWithItsFields)
{
    // Byte 0 chooses the protocol. For 1 the next four bytes are the interface, channel, command
    // and parameter, in that order.
    Deliver({1, 2, 7, 4, 99});
    // For protocol 0 the destination is read with its lowest byte first, so 3, 0, 0 gives 000003,
    // while the address 12 34 56 is read in the order sent. The 0xAA between them does not appear
    // in the log. The last two bytes are the parameter, high byte first: 0x0102 = 258.
    Deliver({0, 3, 0, 0, 0xAA, 0x12, 0x34, 0x56, 5, 0, 0x01, 0x02});
    Deliver({2, 1, 2, 3});
    Deliver({9, 1, 2, 3});
    const std::vector<std::string> lines = Logged();
    // Four messages were delivered, but protocol 9 is unknown and leaves no line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("case BC_QMotion Intf=2 Chan=7 Cmd=4 Param=99"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("case BC_Somfy Dest=000003 Addr=123456 Cmd=5 Param=258"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("case BC_RS485"), std::string::npos) << lines[2];
}

TEST_F(DMXBlindsTest, ADisabledOrIgnoringPortDropsBlindsCommandsQuietly)
{
    ASSERT_EQ(Set(96, 0), kPropSupported);
    Deliver({1, 2, 7, 4, 99});
    // The port is enabled again first, so the second message can be dropped only because of the
    // port state.
    ASSERT_EQ(Set(96, 1), kPropSupported);
    port->SetPortState(CDMXSubnet::kPortStateIgnoreBlinds);
    Deliver({1, 2, 7, 4, 99});
    EXPECT_TRUE(Logged().empty());
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(DMXBlindsTest, AShortPayloadIsNotReadPastItsEnd)
{
    // The payload names protocol 0 and ends after one byte of the destination. The message is
    // still logged, with the fields that are not there given as zero.
    Deliver({0, 3});
    const std::vector<std::string> lines = Logged();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Addr=000000 Cmd=0 Param=0"), std::string::npos) << lines[0];
}

TEST_F(DMXBlindsTest, AMessageWithoutAnOperationIsAnInternalFault)
{
    NodeMessage message(*port, 0, 0, nullptr, 0, false);
    ASSERT_TRUE(message.ok);
    port->MessageIn(message.msg, nullptr);
    EXPECT_EQ(AllAsserts(), 1u);
}

} // namespace

// ---- Through a design file ------------------------------------------------------------------

namespace {

class DMXDesignFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
    }
    void TearDown() override
    {
        // The design goes before the products are unloaded, because its nodes were built from
        // them.
        DestroyFactoryRoot(root);
        UnloadProducts();
    }
    void Open(const std::string& path)
    {
        // The earlier design is destroyed before the new one is read, so nothing seen after a
        // second Open can be left over from the first. Pointers taken from the old design are
        // invalid from here on.
        DestroyFactoryRoot(root);
        root.reset(sampledesign::CreateSampleAppRoot());
        ASSERT_NE(root, nullptr);
        CWin32FileMngr file(path);
        ASSERT_EQ(file.StartThread(root.get(), false), 0u);
    }
    void SaveTo(const std::string& path)
    {
        CWin32FileMngr file(path);
        ASSERT_TRUE(file.Write(root.get(), false));
    }
    // The sample's DMX line: the first router's child after its DALI line.
    CDMXSubnet* Port()
    {
        // Gives null when there is no router, and also when the child at that place is missing or
        // of another class, so callers check the result first.
        const std::vector<CXDomain*> routers = root->GetRouters();
        return routers.empty() ? nullptr : dynamic_cast<CDMXSubnet*>(routers[0]->GetChild(1));
    }

    TempFolder data{"tessary-dmx-design-data"};
    TempFolder folder{"tessary-dmx-design"};
    std::unique_ptr<CSysXRoot> root;
};

TEST_F(DMXDesignFileTest, ThePortsSettingsAndChannelsComeBackFromTheFile)
{
    Open(sampledesign::ShippedSamplePath());
    CDMXSubnet* port = Port();
    ASSERT_NE(port, nullptr) << "the sample's DMX line is built as the port's class";
    EXPECT_EQ(port->GetMode(), CDMXSubnet::kModeDMXIn);
    EXPECT_EQ(port->GetFramePeriod(), 3u);
    const uint32_t channels = port->GetChildCount();
    ASSERT_GT(channels, 0u);

    // Each value differs from the port's default (mode 0, period 3, receive mode 0, enabled), so a
    // load that fell back to defaults would be noticed. The two bytes of 0x0102 differ, so swapped
    // bytes would show too.
    const uint32_t settings[][2] = {{95, 1}, {97, 10}, {98, 0x0102}, {96, 0}};
    for (const auto& s : settings)
        ASSERT_EQ(port->SetProperty(s[0], &s[1], nullptr), kPropSupported) << s[0];
    const std::string path = folder / "DMX.tessary";
    SaveTo(path);

    Open(path);
    // The port has to be looked up again: the one used above was destroyed with the first design.
    port = Port();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->GetMode(), CDMXSubnet::kModeDMXOut);
    EXPECT_EQ(port->GetFramePeriod(), 10u);
    EXPECT_EQ(port->GetReceiveMode(), 0x0102u);
    EXPECT_FALSE(port->IsEnabled());
    // This setting was not touched before saving and must come back unchanged beside the edited
    // ones.
    EXPECT_EQ(port->GetBaudIndex(), 4u);
    EXPECT_EQ(port->GetChildCount(), channels);
    auto* channel = dynamic_cast<CDMXDE*>(port->GetChild(1));
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->IsOutputMode()) << "the channel follows the loaded port";
}

} // namespace
