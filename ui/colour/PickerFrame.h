#pragma once
// What the colour pickers need of the main frame and of the scene views'
// shared state; the shell installs the frame's implementation. Until then
// (and in headless use without one) the pickers act as offline with no
// scene edit running and show no questions.
#include <cstdint>
#include <string>

class IPickerFrame {
public:
    virtual ~IPickerFrame() = default;

    // The application mode and the operation flag while the local node is live, else 0.
    virtual int32_t GetLiveApplicationMode() = 0;
    virtual int32_t GetLiveOperationFlag() = 0;
    // The scene views' scene-edit flag.
    virtual bool IsSceneEditFlagSet() = 0;
    virtual void SetSceneEditFlag() = 0;
    // The scene views' filter flags.
    virtual uint16_t GetFilterFlags() = 0;
    virtual void ClearFilterFlags(uint16_t bits) = 0;
    // Makes the scene the scene views show (their scene context).
    virtual void SetCurrentScene(uint32_t sceneWord) = 0;
    virtual void BroadcastViewChange(uint32_t kind, uint32_t value) = 0;
    // A docking pane's caption; false when the pane does not exist.
    virtual bool SetPaneTitle(int32_t paneId, const std::string& text) = 0;
    // A task question; the pressed button's id (6 Yes, 7 No).
    virtual int32_t AskTaskQuestion(const std::string& title, const std::string& content, uint32_t flags) = 0;
};

void SetPickerFrame(IPickerFrame* frame);
IPickerFrame* GetPickerFrame();
