#include "ui/shell/PickerFrameLink.h"

#include "model/ApplicationState.h"
#include "ui/kit/SceneViewFilter.h"
#include "ui/kit/ViewManager.h"
#include "ui/shell/TaskMessageBox.h"

int32_t CPickerFrameLink::GetLiveApplicationMode()
{
    return GetApplicationState().GetLiveApplicationMode();
}

int32_t CPickerFrameLink::GetLiveOperationFlag()
{
    return GetApplicationState().GetLiveOperationFlag();
}

bool CPickerFrameLink::IsSceneEditFlagSet()
{
    return SceneViewFilter::editing != 0;
}

void CPickerFrameLink::SetSceneEditFlag()
{
    SceneViewFilter::SetEditing(true);
}

uint16_t CPickerFrameLink::GetFilterFlags()
{
    return SceneViewFilter::filterFlags;
}

void CPickerFrameLink::ClearFilterFlags(uint16_t bits)
{
    // Written directly, whatever the filter lock: the pickers' change is
    // announced by their own broadcast, and both views rebuild their columns.
    SceneViewFilter::filterFlags = static_cast<uint16_t>(SceneViewFilter::filterFlags & ~bits);
    SceneViewFilter::tableDirty = 1;
    SceneViewFilter::graphDirty = 1;
}

void CPickerFrameLink::SetCurrentScene(uint32_t sceneWord)
{
    SceneViewFilter::SetSceneContext(sceneWord);
}

void CPickerFrameLink::BroadcastViewChange(uint32_t kind, uint32_t value)
{
    CViewManager::BroadcastViewChange(kind, value);
}

bool CPickerFrameLink::SetPaneTitle(int32_t paneId, const std::string& text)
{
    return m_SetPaneTitle ? m_SetPaneTitle(paneId, text) : false;
}

int32_t CPickerFrameLink::AskTaskQuestion(const std::string& title, const std::string& content, uint32_t flags)
{
    return ShowTaskMessageBox(title.c_str(), nullptr, content.c_str(), flags);
}
