// A router's RVox bus and DMX line written to a JSON document and read into
// another design of the same shape: the channels get back their names, levels
// and groups, and the members of the document find their channels by number.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "devices/DMXDE.h"
#include "devices/RVoxDE.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/PropertyDefinitions.h"
#include "subnets/DMXSubnet.h"
#include "subnets/RVoxSubnet.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/FactoryRoots.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace sampledesign;

constexpr uint32_t kBusId = 1;
constexpr uint32_t kDmxId = 2;

struct Design {
    std::unique_ptr<CSysXRoot> root;
    CXDomain* router = nullptr;
    CRVoxSubnet* bus = nullptr;
    CDMXSubnet* dmx = nullptr;
};

// One router with an RVox bus of a dimmer and a relay and a sending DMX line of two channels.
Design MakeDesign(const std::string& suffix)
{
    Design design;
    design.root = NewDesignRoot();
    design.router = design.root ? AddRouter(*design.root, 0) : nullptr;
    // The router's record of the groups its devices join.
    if (design.router == nullptr ||
        Place(*design.router, CProductId(SF_Groups, 0), CXDomain::kGroupsId, std::string()) == nullptr)
        return design;
    design.bus = dynamic_cast<CRVoxSubnet*>(Place(*design.router, CProductId(SF_RVoxSubnet, 0), kBusId, ""));
    design.dmx = dynamic_cast<CDMXSubnet*>(Place(*design.router, CProductId(SF_DMXSubnet, 0), kDmxId, ""));
    // A sending port: its channels are outputs that join groups.
    if (design.bus == nullptr || design.dmx == nullptr || !design.dmx->ChangeMode(CDMXSubnet::kModeDMXOut))
        return design;
    Place(*design.bus, CProductId(SF_RVox_UniversalDimmer, 0), 1, "Dimmer" + suffix);
    Place(*design.bus, CProductId(SF_RVox_RelayUnit, 0), 2, "Relay" + suffix);
    Place(*design.dmx, CProductId(SF_DMXDevice, 0), 1, "Wash" + suffix);
    Place(*design.dmx, CProductId(SF_DMXDevice, 0), 2, "Spot" + suffix);
    return design;
}

uint32_t WriteGroups(CXNode& node, const std::vector<uint32_t>& groups)
{
    uint32_t record[256] = {};
    std::copy(groups.begin(), groups.end(), record);
    return node.SetProperty(111, record, GetPropertyDefinition(111));
}

std::vector<uint32_t> GroupsOf(const CXNode& node)
{
    std::vector<uint32_t> groups;
    node.GetGroups(groups);
    std::sort(groups.begin(), groups.end());
    return groups;
}

CDevice* Channel(CXParent* line, uint32_t id) { return line ? dynamic_cast<CDevice*>(line->GetChild(id)) : nullptr; }

class SerialBusJsonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        LoadBuiltInProducts(data.path);
        source = MakeDesign("");
        target = MakeDesign(" (old)");
        ASSERT_TRUE(source.bus && source.dmx && target.bus && target.dmx);
    }
    void TearDown() override
    {
        DestroyFactoryRoot(source.root);
        DestroyFactoryRoot(target.root);
        UnloadProducts();
    }

    // The router's subtree as the JSON export writes it, read back as text and parsed again.
    rapidjson::Document Export(CXDomain& router)
    {
        rapidjson::Document document(rapidjson::kObjectType);
        router.SerializeChildren(document, document.GetAllocator(), {});
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        document.Accept(writer);
        rapidjson::Document parsed;
        parsed.Parse(text.GetString());
        EXPECT_FALSE(parsed.HasParseError());
        return parsed;
    }

    TempFolder data{"tessary-bus-json"};
    Design source;
    Design target;
};

TEST_F(SerialBusJsonTest, ChannelsComeBackWithTheirNamesLevelsAndGroups)
{
    CDevice* dimmer = Channel(source.bus, 1);
    CDevice* wash = Channel(source.dmx, 1);
    ASSERT_TRUE(dimmer && wash);
    ASSERT_TRUE(dimmer->StorePowerOnLevel(25600));
    EXPECT_EQ(WriteGroups(*dimmer, {3, 12}) & 0xFF, 1u);
    EXPECT_EQ(WriteGroups(*wash, {7}) & 0xFF, 1u);

    const rapidjson::Document document = Export(*source.router);
    target.router->Deserialize(document, false);

    struct Row {
        CXParent* line;
        uint32_t id;
        const char* name;
    };
    for (const Row& row : {Row{target.bus, 1, "Dimmer"}, Row{target.bus, 2, "Relay"}, Row{target.dmx, 1, "Wash"},
                           Row{target.dmx, 2, "Spot"}}) {
        SCOPED_TRACE(row.name);
        CDevice* channel = Channel(row.line, row.id);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->GetName(), row.name);
    }
    CDevice* copy = Channel(target.bus, 1);
    EXPECT_EQ(copy->ReadPowerOnLevel(), 25600);
    EXPECT_EQ(GroupsOf(*copy), (std::vector<uint32_t>{3, 12}));
    CDevice* washCopy = Channel(target.dmx, 1);
    EXPECT_EQ(GroupsOf(*washCopy), (std::vector<uint32_t>{7}));
    EXPECT_TRUE(GroupsOf(*Channel(target.bus, 2)).empty());
    EXPECT_TRUE(LinesContaining("Assert in file XDomain").empty()) << "the groups were joined on the router";
}

TEST_F(SerialBusJsonTest, AChannelTheDesignLacksIsPassedOverAndTheOthersAreRead)
{
    // The target's bus has lost its relay: the document's element for it names no channel.
    delete target.bus->RemoveSubNode(2, false);
    const rapidjson::Document document = Export(*source.router);
    target.router->Deserialize(document, false);
    EXPECT_EQ(Channel(target.bus, 1)->GetName(), "Dimmer");
    EXPECT_EQ(Channel(target.dmx, 2)->GetName(), "Spot");
    EXPECT_EQ(Channel(target.bus, 2), nullptr) << "nothing is created from a document";
}

} // namespace
