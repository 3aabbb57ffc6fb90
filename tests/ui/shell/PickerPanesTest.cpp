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
    // The pane made late first took the selection made before it.
    ASSERT_EQ(temperature.selections.size(), 2u);
    EXPECT_EQ(temperature.selections.front().refs, (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(intensity.selections.back().refs, std::vector<uint32_t>{8});
    EXPECT_EQ(colour.selections.front().refs, (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(temperature.selections.back().colourType, 1);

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

// A pane made after the user chose something shows that choice, as the
// panes made before it do: the last attachment first, then the last selection
// meant for it (an intensity-only one reaches only the intensity pane).
TEST(PickerPanes, APaneMadeLaterTakesTheLastAttachmentAndTheSelectionMeantForIt)
{
    TestQtApp();
    CPickerPanes panes;
    {
        RecordingPickerPane early(CPickerViewModel::kIntensityPane, 1);
        panes.Adopt(51448, &early, nullptr);
        EXPECT_TRUE(early.selections.empty() && early.attachments.empty()) << "nothing chosen yet";
    }
    panes.SetPickersLoTAttachment(true, 1);
    panes.SetPickersSelection({42}, 0xFFFFFFFFu, 2, false);
    panes.SetPickersSelection({43}, 0xFFFFFFFFu, 0, true);

    struct Case {
        int paneId;
        CPickerViewModel::PaneKind kind;
        uint32_t ref;
        int colourType;
    };
    const Case cases[] = {
        {51448, CPickerViewModel::kIntensityPane, 43, 0},
        {51449, CPickerViewModel::kChromaticityPane, 42, 2},
        {51450, CPickerViewModel::kColourTemperaturePane, 42, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paneId);
        RecordingPickerPane late(c.kind, 0);
        panes.Adopt(c.paneId, &late, nullptr);
        EXPECT_EQ(late.attachments, (std::vector<std::pair<bool, int>>{{true, 1}}));
        ASSERT_EQ(late.selections.size(), 1u);
        EXPECT_EQ(late.selections[0].refs, std::vector<uint32_t>{c.ref});
        EXPECT_EQ(late.selections[0].sceneWord, 0xFFFFFFFFu);
        EXPECT_EQ(late.selections[0].colourType, c.colourType);
    }

    // What was chosen belongs to the root it was chosen in.
    panes.SetRoot(nullptr);
    RecordingPickerPane afterNewRoot(CPickerViewModel::kChromaticityPane, 0);
    panes.Adopt(51449, &afterNewRoot, nullptr);
    EXPECT_TRUE(afterNewRoot.selections.empty());
}

} // namespace
