#include "devices/OpcNodeTests.h"

#include <cstdint>

#include "devices/LoadIntDE.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/OpcItemCaptions.h"
#include "model/XNode.h"

bool IsOpcLoadNode(const CXNode& node)
{
    const uint32_t family = node.GetFamily();
    if (family == NF_DMXDevice || family == NF_RVoxDevice)
        return true;
    // A DT6 load is a load whatever its kind, an emergency unit among them.
    if (const auto* load = dynamic_cast<const CLoadIntDE*>(&node); load != nullptr && load->HasDeviceType(6))
        return true;
    const uint32_t kind = node.GetSubFamily();
    return (kind >= SF_FluorescentBallast && kind <= SF_TarqMultiLamp) ||
           (kind > SF_Emergency && kind <= SF_Colour);
}

bool IsOpcRVoxUnit(const CXNode& node)
{
    return node.GetFamily() == NF_RVoxDevice;
}

bool IsOpcLightSensor(const CXNode& node)
{
    const uint32_t kind = node.GetSubFamily();
    return kind == SF_MultiSensor || kind == SF_ExternalSensor;
}

bool IsOpcEmergencyNode(const CXNode& node)
{
    return node.GetSubFamily() == SF_Emergency;
}

bool OpcItemAppliesTo(const OpcItemRow& row, const CXNode& node)
{
    switch (row.appliesTo) {
    case OpcNodeTest::Load:
        return IsOpcLoadNode(node);
    case OpcNodeTest::RVoxUnit:
        return IsOpcRVoxUnit(node);
    case OpcNodeTest::LightSensor:
        return IsOpcLightSensor(node);
    case OpcNodeTest::Emergency:
        return IsOpcEmergencyNode(node);
    case OpcNodeTest::EveryNode:
        return true;
    case OpcNodeTest::None:
        break;
    }
    return false;
}
