#pragma once
// What the Light-over-Time pane and its view need of the main frame, which
// stands above the charts: pane captions, the colour pickers' selection and
// the selection source. The shell installs its implementation while the frame
// lives; without one (headless use, tests) captions go nowhere and the pickers
// are not told. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class ILoTFrame {
public:
    virtual ~ILoTFrame() = default;

    // A docking pane's caption; false when the pane does not exist.
    virtual bool SetPaneTitle(int32_t paneId, const std::string& text) = 0;
    // The colour pickers follow a Light-over-Time source (scene-edit mode, source).
    virtual void SetPickersLoTAttachment(bool sceneEditMode, int lotSource) = 0;
    // The pickers edit these objects; the intensity pane alone with intensityOnly.
    virtual int SetPickersSelection(const std::vector<uint32_t>& refs, uint32_t selectionWord, int pickerKind,
                                    bool intensityOnly) = 0;
    // The pane became the selection source: the properties view shows its
    // entry and the frame shows the history of the active selection. window
    // is the pane's widget.
    virtual void SetSelectionSourceWnd(void* window) = 0;
};

void SetLoTFrame(ILoTFrame* frame);
ILoTFrame* GetLoTFrame();
