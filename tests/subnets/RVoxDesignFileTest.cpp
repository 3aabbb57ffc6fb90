// An RVox bus saved in a design file and opened again: the bus and its
// channels come back as their own classes with their settings; an empty
// channel is left out of the file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devices/RVoxDE.h"
#include "foundation/IPv4.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/NodeData.h"
#include "model/PropertyDefinitions.h"
#include "products/NodeFactory.h"
#include "subnets/RVoxSubnet.h"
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

    void Open(const std::string& path)
    {
        root.reset(sampledesign::CreateSampleAppRoot());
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
    CXDomain* router = AddRouter(*design, 0);
    ASSERT_NE(router, nullptr);
    auto* bus = dynamic_cast<CRVoxSubnet*>(Place(*router, CProductId(SF_RVoxSubnet, 0), kBusId, ""));
    ASSERT_NE(bus, nullptr);
    auto* output = dynamic_cast<CRVoxDE*>(Place(*bus, CProductId(SF_RVox_OutputUnit, 0), 1, "Stage wash"));
    auto* relay = dynamic_cast<CRVoxDE*>(Place(*bus, CProductId(SF_RVox_RelayUnit, 0), 2, "Work lights"));
    ASSERT_NE(Place(*bus, CProductId(SF_RVox_None, 0), 3, "Nothing"), nullptr);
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
