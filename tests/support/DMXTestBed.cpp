#include "tests/support/DMXTestBed.h"

#include "model/NodeData.h"
#include "model/SysXMsg.h"
#include "products/NodeFactory.h"

namespace dmxtest {

DMXTestBed::DMXTestBed()
{
    line = tree.Add(tree.router, std::make_unique<StandInDMXLine>(kLineId));
    subnet0 = tree.Add(tree.router, std::make_unique<standin::Branch>(0, standin::kDaliSubnetKind));
    subnet2 = tree.Add(tree.router, std::make_unique<standin::Branch>(2, standin::kDaliSubnetKind));
    target0 = tree.Add(subnet0, std::make_unique<devicetest::RecordingDevice>(kTargetId));
    target2 = tree.Add(subnet2, std::make_unique<devicetest::RecordingDevice>(kTargetId));
    target0->SetName("Lamp", false);
    groups = tree.Add(tree.router, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));
    group = tree.Add(groups, std::make_unique<standin::StandInNode>(standin::kGroupKind, kGroup));
    group->SetName("Hall", false);
    channel = AddChannel(kChannelId);
}

CDMXDE* DMXTestBed::AddChannel(uint32_t id)
{
    const CEntity* info = GetNodeFactory().GetProductInfoBySubFamily(standin::kDmxDeviceKind);
    CDMXDE* added = tree.Add(line, std::make_unique<CDMXDE>(standin::kDmxDeviceKind, id, info));
    added->SetDefaults(0);
    return added;
}

void DMXTestBed::SetInput(CDMXDE& channel, uint8_t target, uint8_t device, uint32_t group, uint32_t fade)
{
    NodeData* data = channel.GetNodeData();
    data->SetFieldByte(CDMXDE::kSettingsField, 0, target, false);
    data->SetFieldByte(CDMXDE::kSettingsField, 1, device, false);
    data->SetFieldU32(CDMXDE::kSettingsField, 1, group, false);
    data->SetFieldU32(CDMXDE::kSettingsField, 2, fade, false);
}

} // namespace dmxtest
