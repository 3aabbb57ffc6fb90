// An RVox bus saved in a design file and opened again: the bus and its
// channels come back as their own classes with their settings; an empty
// channel is left out of the file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "comms/DiscoMsg.h"
#include "comms/Workgroup.h"
#include "devices/RVoxDE.h"
#include "foundation/Crc32.h"
#include "foundation/IPv4.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/NodeData.h"
#include "model/PropertyDefinitions.h"
#include "products/NodeFactory.h"
#include "subnets/RVoxSubnet.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "system/XDomain.h"
#include "tests/support/FactoryRoots.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace sampledesign;

constexpr uint32_t kBusId = 1;

class RVoxDesignFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        LoadBuiltInProducts(data.path);
    }
    void TearDown() override
    {
        DestroyFactoryRoot(root);
        design.reset();
        UnloadProducts();
    }

    static CXNode* Place(CXParent& parent, uint32_t kind, uint32_t id, const std::string& name)
    {
        CXNode* node = GetNodeFactory().CreateNode(CProductId(kind, 0), id, false);
        if (node == nullptr)
            return nullptr;
        node->SetDefaults(4);
        if (!parent.AddSubNode(node, 4, true)) {
            delete node;
            return nullptr;
        }
        node->SetName(name, false);
        return node;
    }

    CXDomain* AddRouter(CSysXRoot& into)
    {
        const IPv4 address(kFirstRouterAddress);
        CXNode* made = GetNodeFactory().CreateNode(CProductId(SF_Router, 0), CSysXRoot::RouterIdOf(address), false);
        auto* router = dynamic_cast<CXDomain*>(made);
        if (router == nullptr) {
            delete made;
            return nullptr;
        }
        router->SetDefaults(4);
        router->SetIPv4(address);
        router->SetClusterMask(IPv4(kNetmask));
        router->SetSerialNumber(4711);
        router->SetUniqueID(4711, 0, false);
        router->EnsureRouterMemberId();
        router->ChangeDiscoMsg(
            [](CDiscoMsg& disco) {
                const std::string name = kWorkgroupName;
                disco.SetWorkgroupName(name);
                disco.SetWorkgroupID(Crc32(name.data(), name.size()));
                disco.SetSubnetMask(IPv4(kNetmask));
                return disco.SetRouterName("RVox router");
            },
            false);
        if (!into.AddRouter(router)) {
            delete router;
            return nullptr;
        }
        return router;
    }

    void Open(const std::string& path)
    {
        CWorkgroup record;
        record.SetName(kWorkgroupName, false);
        record.SetInterface(IPv4Interface("eth0", IPv4(kDesignAddress), IPv4(kNetmask), IPv4(), IPv4()));
        root.reset(CreateSysXRoot(record, nullptr, false));
        ASSERT_NE(root, nullptr);
        CWin32FileMngr file(path);
        ASSERT_EQ(file.StartThread(root.get(), false), 0u);
    }

    TempFolder data{"tessary-rvox-data"};
    TempFolder folder{"tessary-rvox"};
    std::unique_ptr<CSysXRoot> design;
    std::unique_ptr<CSysXRoot> root;
};

TEST_F(RVoxDesignFileTest, BusAndChannelsComeBackFromTheFile)
{
    design = NewDesignRoot();
    ASSERT_NE(design, nullptr);
    CXDomain* router = AddRouter(*design);
    ASSERT_NE(router, nullptr);
    auto* bus = dynamic_cast<CRVoxSubnet*>(Place(*router, SF_RVoxSubnet, kBusId, ""));
    ASSERT_NE(bus, nullptr);
    auto* output = dynamic_cast<CRVoxDE*>(Place(*bus, SF_RVox_OutputUnit, 1, "Stage wash"));
    auto* relay = dynamic_cast<CRVoxDE*>(Place(*bus, SF_RVox_RelayUnit, 2, "Work lights"));
    ASSERT_NE(Place(*bus, SF_RVox_None, 3, "Nothing"), nullptr);
    ASSERT_TRUE(output && relay);
    const uint32_t minimum = 10;
    ASSERT_EQ(output->SetProperty(181, &minimum, GetPropertyDefinition(181)), 1u);
    output->GetNodeData()->SetFieldByte(CRVoxDE::kSettingsField, 0, 0x45, false);
    output->GetNodeData()->SetFieldByte(CRVoxDE::kSettingsField, CRVoxDE::kUnitTypeByte, 251, false);

    const std::string path = folder / "RVox.tessary";
    {
        CWin32FileMngr file(path);
        ASSERT_TRUE(file.Write(design.get(), false));
    }
    DestroyFactoryRoot(design);

    Open(path);
    const auto routers = root->GetRouters();
    ASSERT_EQ(routers.size(), 1u);
    auto* loaded = dynamic_cast<CRVoxSubnet*>(routers[0]->GetChild(kBusId));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetMaxChildren(), 252u);
    auto* channel = dynamic_cast<CRVoxDE*>(loaded->GetChild(1));
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetName(), "Stage wash");
    EXPECT_EQ(channel->GetSettingsByte(0), 0x45);
    EXPECT_EQ(channel->GetMinimumPercent(), 10u);
    EXPECT_EQ(channel->GetConfiguredUnitType(), 251);
    EXPECT_EQ(channel->ReadMinLevel(), 1024);
    auto* work = dynamic_cast<CRVoxDE*>(loaded->GetChild(2));
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->GetSubFamily(), static_cast<uint32_t>(SF_RVox_RelayUnit));
    EXPECT_EQ(loaded->GetChild(3), nullptr) << "an empty channel is not saved";
    // The bare router of this design has no logic containers: only the bus's own reports count.
    EXPECT_TRUE(LinesContaining("Assert in file RVox").empty());
    EXPECT_TRUE(LinesContaining("Assert in file StaticNodeData").empty());
}

} // namespace
