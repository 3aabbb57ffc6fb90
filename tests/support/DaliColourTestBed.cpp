#include "tests/support/DaliColourTestBed.h"

#include <gtest/gtest.h>

#include "devices/NodeClasses.h"
#include "foundation/Diagnostics.h"
#include "diagnostics/Diagnostics.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "tests/support/LogCapture.h"

namespace colourtest {

namespace {

constexpr uint64_t kColourGtin = 5012345678900ull;

// The lighting feature and the query feature.
constexpr uint32_t kDetailFeatures[] = {0x13, 0x9};

} // namespace

DetailLog::DetailLog()
{
    CaptureLog();
    for (const uint32_t feature : kDetailFeatures) {
        DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(feature);
        m_saved.emplace_back(feature, entry);
        entry.maxLevel = DL_DETAIL;
        entry.subFeatureMask |= kDiagAllSubFeatures;
        GetDiagnostics().SetFeatureEntry(feature, entry);
    }
}

DetailLog::~DetailLog()
{
    for (const auto& [feature, entry] : m_saved)
        GetDiagnostics().SetFeatureEntry(feature, entry);
}

std::unique_ptr<CDaliDeviceProductInfo> ColourProduct()
{
    return ColourProduct({ColourPoint(0.2, 0.2), ColourPoint(0.25, 0.6), ColourPoint(0.5, 0.3)}, 153.5, 370.5);
}

std::unique_ptr<CDaliDeviceProductInfo> ColourProduct(const std::vector<ColourPoint>& primaries, double coolestMirek,
                                                      double warmestMirek)
{
    return std::make_unique<CDaliDeviceProductInfo>(CProductId(kColourSubFamily, kColourGtin), 161, "Colour load",
                                                    2.0, 1, 0, 0, 10.0, 1, 1, 0.0, primaries, coolestMirek,
                                                    warmestMirek, 10.0);
}

ColourTestBed::ColourTestBed(std::unique_ptr<CDaliDeviceProductInfo> info)
    : product(std::move(info)), registered((standin::RegisterStandInProducts(), true))
{
    subnet = tree.Add(tree.router, std::make_unique<DaliSubnetNode>(3));
    colour = tree.Add(subnet, std::make_unique<CDaliColourDE>(CProductId(kColourSubFamily, kColourGtin),
                                                              kColourLoadId, product.get()));
    colour->Online(true);
    colour->SetDefaults(0);
    colour->ClearModified();
    tree.Sent().clear();
}

ColourTestBed::~ColourTestBed() = default;

std::vector<uint8_t> ColourTestBed::ColourField() const
{
    const NodeData* data = colour->GetNodeData();
    const uint8_t* field = data->GetFieldData(CDaliColourDE::kColourField);
    return {field, field + data->GetFieldLength(CDaliColourDE::kColourField)};
}

void ColourTestBed::Deliver(uint16_t command, uint16_t parameter, uint32_t data, const ColourValue* value)
{
    SysXMsgBuffer buffer{};
    colour->BuildAddressEx(buffer.data(), nullptr, false);
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    msg.AddOperation(SysXMakeOperation(command, parameter));
    msg.AddOperationData(data);
    if (value != nullptr)
        msg.SetPayload(value, sizeof *value);
    tree.router->MessageIn(msg, nullptr);
}

void ColourTestBed::DirectLevel(uint16_t level, const ColourValue* value)
{
    Deliver(SysXDirectLevelLastTP, level, 0, value);
}

void ColourTestBed::CallScene(uint16_t scene)
{
    Deliver(SysXCallSceneLastTP, scene, 0, nullptr);
}

void ColourTestBed::StoreScene(uint16_t scene, uint16_t level, const ColourValue* value)
{
    Deliver(SysXStoreScene, scene, level, value);
}

void ColourTestBed::StoreCurrent(uint16_t scene)
{
    Deliver(SysXStoreSceneCurrentLevel, scene, 0, nullptr);
}

void ColourTestBed::StoreFromPending(uint16_t scene)
{
    Deliver(SysXStoreSceneFromTempLevels, scene, 0, nullptr);
}

std::unique_ptr<CXNode> CreateRegisteredColourLoad(uint32_t id)
{
    CNodeFactory& factory = GetNodeFactory();
    factory.ClearForTests();
    factory.AddProduct(ColourProduct());
    RegisterNodeClasses(factory);
    return std::unique_ptr<CXNode>(factory.CreateNodeBySubFamily(kColourSubFamily, id, false));
}

} // namespace colourtest
