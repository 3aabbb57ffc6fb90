#pragma once
// The main frame as the colour pickers see it: the live application mode and
// operation flag, the scene views' shared edit flag, filter and scene, the
// panes' captions and the task questions. The frame installs one while it
// lives.
#include <functional>

#include "ui/colour/PickerFrame.h"

class CPickerFrameLink final : public IPickerFrame {
public:
    using PaneTitleSetter = std::function<bool(int32_t paneId, const std::string& text)>;
    explicit CPickerFrameLink(PaneTitleSetter setPaneTitle) : m_SetPaneTitle(std::move(setPaneTitle)) {}

    int32_t GetLiveApplicationMode() override;
    int32_t GetLiveOperationFlag() override;
    bool IsSceneEditFlagSet() override;
    void SetSceneEditFlag() override;
    uint16_t GetFilterFlags() override;
    void ClearFilterFlags(uint16_t bits) override;
    void SetCurrentScene(uint32_t sceneWord) override;
    void BroadcastViewChange(uint32_t kind, uint32_t value) override;
    bool SetPaneTitle(int32_t paneId, const std::string& text) override;
    int32_t AskTaskQuestion(const std::string& title, const std::string& content, uint32_t flags) override;

private:
    PaneTitleSetter m_SetPaneTitle;
};
