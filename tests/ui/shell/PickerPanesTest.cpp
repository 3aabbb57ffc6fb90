// The frame's three picker panes: which of them a selection and an
// attachment reach, and what the frame's call answers.
#include "ui/shell/PickerPanes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/QtApp.h"

namespace {

class RecordingPane : public CPickerView {
public:
    RecordingPane(CPickerViewModel::PaneKind kind, int answer) : CPickerView(kind), m_Answer(answer) {}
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

TEST(PickerPanes, TheIntensityPaneAlwaysGetsTheSelectionAndTheColourPanesUnlessIntensityOnly)
{
    TestQtApp();
    RecordingPane intensity(CPickerViewModel::kIntensityPane, 1);
    RecordingPane colour(CPickerViewModel::kChromaticityPane, 2);
    RecordingPane temperature(CPickerViewModel::kColourTemperaturePane, 3);
    CPickerPanes panes;
    ASSERT_TRUE(CPickerPanes::IsPickerPane(51448) && CPickerPanes::IsPickerPane(51450));
    EXPECT_FALSE(CPickerPanes::IsPickerPane(51451));
    panes.Adopt(51448, &intensity, nullptr);
    panes.Adopt(51449, &colour, nullptr);

    // Only existing panes are called; the answer is the last one's.
    EXPECT_EQ(panes.SetPickersSelection({7, 9}, 0x12340300u, 2, false), 2);
    panes.Adopt(51450, &temperature, nullptr);
    EXPECT_EQ(panes.SetPickersSelection({7}, 0x12340300u, 1, false), 3);
    EXPECT_EQ(panes.SetPickersSelection({8}, 0x12340400u, 0, true), 1);
    ASSERT_EQ(intensity.selections.size(), 3u);
    EXPECT_EQ(colour.selections.size(), 2u);
    EXPECT_EQ(temperature.selections.size(), 1u);
    EXPECT_EQ(intensity.selections.back().refs, std::vector<uint32_t>{8});
    EXPECT_EQ(colour.selections.front().refs, (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(temperature.selections.front().colourType, 1);

    panes.SetPickersLoTAttachment(false, 0);
    for (const RecordingPane* pane : {&intensity, &colour, &temperature})
        EXPECT_EQ(pane->attachments, (std::vector<std::pair<bool, int>>{{false, 0}}));

    // A pane that has closed is no longer called.
    auto closing = std::make_unique<RecordingPane>(CPickerViewModel::kChromaticityPane, 5);
    panes.Adopt(51449, closing.get(), nullptr);
    closing.reset();
    EXPECT_EQ(panes.Pane(51449), nullptr);
    EXPECT_EQ(panes.SetPickersSelection({}, 0, 0, false), 3);
}

} // namespace
