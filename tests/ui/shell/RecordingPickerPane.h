/*
 * Calls are appended in order to two public vectors, so a test can read back both the arguments
 * and how often each came. Only selections and LoT attachments are kept; the enabled-state,
 * visibility and show-value calls leave no trace. SetPickerSelection returns the answer given at
 * construction, while SetLoTAttachment returns true regardless.
 */
#pragma once
// A picker pane that records the frame's calls and gives a fixed answer.
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/colour/PickerView.h"

class RecordingPickerPane : public CPickerView {
public:
    RecordingPickerPane(CPickerViewModel::PaneKind kind, int answer) : CPickerView(kind), m_Answer(answer) {}
    bool UpdateEnabledState() override { return true; }
    void UpdateControlsVisibility() override {}
    void ShowSelectionValue() override {}
    int SetPickerSelection(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType) override
    {
        selections.push_back({refs, sceneWord, colourType});
        return m_Answer;
    }
    bool SetLoTAttachment(bool sceneEditMode, int lotSource) override
    {
        attachments.emplace_back(sceneEditMode, lotSource);
        return true;
    }
    struct Selection {
        std::vector<uint32_t> refs;
        uint32_t sceneWord;
        int colourType;
    };
    std::vector<Selection> selections;
    std::vector<std::pair<bool, int>> attachments;

private:
    int m_Answer;
};
