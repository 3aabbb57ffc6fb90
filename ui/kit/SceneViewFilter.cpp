#include "ui/kit/SceneViewFilter.h"

#include "devices/Device.h"
#include "model/NodeServices.h"
#include "model/XNode.h"

namespace {
constexpr uint16_t kDeviceLevel = 4;
}

uint32_t SceneViewFilter::GetSceneContext()
{
    return GetCurrentViewScene();
}

void SceneViewFilter::SetSceneContext(uint32_t sceneWord)
{
    SetCurrentViewScene(sceneWord);
}

void SceneViewFilter::SetEditing(bool on)
{
    editing = on ? 1 : 0;
    SetOfflineSceneEditActive(on);
}

bool SceneViewFilter::IsValid()
{
    CXNode* node = filterNode;
    return node != nullptr && IsNodeAlive(node) != nullptr && node->GetLevel() == kDeviceLevel;
}

CXNode* SceneViewFilter::GetNodeOrRoot()
{
    if ((filterFlags & FilterByNode) != 0 && filterNode != nullptr)
        return filterNode;
    return CXNode::GetAppRoot();
}

ChannelFilter SceneViewFilter::Copy(bool onlyWithLevel)
{
    ChannelFilter copy;
    copy.filterFlags = filterFlags;
    copy.filterNodeKind = filterNodeKind;
    copy.sceneContext = GetSceneContext();
    copy.groupOnly = groupOnly;
    copy.editing = editing;
    copy.filterNode = filterNode;
    copy.onlyWithLevel = onlyWithLevel ? 1 : 0;
    return copy;
}
