// The frame's three picker panes: which of them a selection and an
// attachment reach, and what the frame's call answers.
#include "ui/shell/PickerPanes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/QtApp.h"
#include "tests/ui/shell/RecordingPickerPane.h"

namespace {

TEST(PickerPanes, TheIntensityPaneAlwaysGetsTheSelectionAndTheColourPanesUnlessIntensityOnly)
{
    TestQtApp();
    RecordingPickerPane intensity(CPickerViewModel::kIntensityPane, 1);
    RecordingPickerPane colour(CPickerViewModel::kChromaticityPane, 2);
    RecordingPickerPane temperature(CPickerViewModel::kColourTemperaturePane, 3);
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
    for (const RecordingPickerPane* pane : {&intensity, &colour, &temperature})
        EXPECT_EQ(pane->attachments, (std::vector<std::pair<bool, int>>{{false, 0}}));

    // A pane that has closed is no longer called.
    auto closing = std::make_unique<RecordingPickerPane>(CPickerViewModel::kChromaticityPane, 5);
    panes.Adopt(51449, closing.get(), nullptr);
    closing.reset();
    EXPECT_EQ(panes.Pane(51449), nullptr);
    EXPECT_EQ(panes.SetPickersSelection({}, 0, 0, false), 3);
}

} // namespace
