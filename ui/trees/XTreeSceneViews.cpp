#include "ui/trees/XTreeSceneViews.h"

#include "devices/Device.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/NodeData.h"
#include "model/XNode.h"

namespace {

constexpr unsigned kPortSettingsField = 3;
constexpr unsigned kModeByte = 6;
constexpr uint32_t kHighestDmxMode = 5;

} // namespace

CXTreeSceneViews::Subject CXTreeSceneViews::SubjectFor(const Facts& facts)
{
    switch (facts.subFamily) {
    case SF_Root:
    case SF_Router:
    case SF_RVoxSubnet:
    case SF_DaliSubnet:
        return Subject::TheNode;
    case SF_DMXSubnet:
        return facts.dmxMode == 1 || facts.dmxMode == 2 ? Subject::TheNode : Subject::Refused;
    case SF_Domain_Pantrel:
        return Subject::TheLocalNode;
    case SF_Domain_Tessary:
        return Subject::Refused;
    default:
        break;
    }
    if (facts.subFamily >= static_cast<uint32_t>(SF_RVox_None) &&
        facts.subFamily <= static_cast<uint32_t>(SF_RVox_FeedbackUnit))
        return Subject::TheNode;
    return facts.loadDevice && facts.levelParameters ? Subject::TheNode : Subject::Refused;
}

uint32_t CXTreeSceneViews::DmxModeOf(const CXNode& node)
{
    const NodeData* data = node.GetNodeData();
    if (data == nullptr || data->GetFieldLength(kPortSettingsField) <= kModeByte)
        return 0;
    const uint8_t* settings = data->GetFieldData(kPortSettingsField);
    if (settings == nullptr)
        return 0;
    const uint32_t mode = settings[kModeByte];
    return mode > kHighestDmxMode ? 0 : mode;
}

CXTreeSceneViews::Facts CXTreeSceneViews::FactsOf(const CXNode& node)
{
    Facts facts;
    facts.subFamily = node.GetSubFamily();
    if (facts.subFamily == static_cast<uint32_t>(SF_DMXSubnet))
        facts.dmxMode = DmxModeOf(node);
    facts.loadDevice = node.IsLoadDevice();
    if (const auto* device = dynamic_cast<const CDevice*>(&node))
        facts.levelParameters = device->HasLevelParameters();
    return facts;
}
