#pragma once
// The main frame as the Light-over-Time pane sees it: pane captions, the
// colour pickers' selection, the properties view's selection source and the
// history of the active selection. The frame installs one while it lives.
#include <functional>

#include "ui/charts/LoTFrame.h"

class CLoTFrameLink final : public ILoTFrame {
public:
    struct Calls {
        std::function<bool(int32_t paneId, const std::string& text)> setPaneTitle;
        std::function<void(bool sceneEditMode, int lotSource)> setPickersLoTAttachment;
        std::function<int(const std::vector<uint32_t>& refs, uint32_t selectionWord, int pickerKind,
                          bool intensityOnly)>
            setPickersSelection;
        // The pane's window becomes the properties view's selection source.
        std::function<void(void* window)> setSelectionSource;
        std::function<void()> showHistoryOfActiveSelection;
    };
    explicit CLoTFrameLink(Calls calls) : m_Calls(std::move(calls)) {}

    bool SetPaneTitle(int32_t paneId, const std::string& text) override
    {
        return m_Calls.setPaneTitle && m_Calls.setPaneTitle(paneId, text);
    }
    void SetPickersLoTAttachment(bool sceneEditMode, int lotSource) override
    {
        if (m_Calls.setPickersLoTAttachment)
            m_Calls.setPickersLoTAttachment(sceneEditMode, lotSource);
    }
    int SetPickersSelection(const std::vector<uint32_t>& refs, uint32_t selectionWord, int pickerKind,
                            bool intensityOnly) override
    {
        return m_Calls.setPickersSelection ? m_Calls.setPickersSelection(refs, selectionWord, pickerKind, intensityOnly)
                                           : 0;
    }
    // The properties view shows the pane's entry, then the frame shows the
    // history of the active selection.
    void SetSelectionSourceWnd(void* window) override
    {
        if (m_Calls.setSelectionSource)
            m_Calls.setSelectionSource(window);
        if (m_Calls.showHistoryOfActiveSelection)
            m_Calls.showHistoryOfActiveSelection();
    }

private:
    Calls m_Calls;
};
