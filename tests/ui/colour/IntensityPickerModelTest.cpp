/*
 * Drives the intensity pane's model directly, with no window, and checks which level an input
 * writes and what the slider, edit and boxes then show. Input handlers return an optional level: a
 * value is the level to write, nullopt means nothing is written. Levels are percentages times 512
 * with the fraction dropped, so 0 to 51200 covers the slider, while 51201 (last level) and 51202
 * (leave unchanged) are the two boxes. Tests start from ShowingLevel, which enables the model,
 * shows a level and makes the controls visible, and then call handlers in the order a user would.
 */
#include "ui/colour/IntensityPickerModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace {

using Model = CIntensityPickerModel;
using Key = Model::Key;

// A pane with a usable selection at the given level, enabled and offline.
Model ShowingLevel(uint16_t level, int lotSource = 0)
{
    // The model starts with its slider at 50, which is why a special level shown here leaves 50 on
    // the slider and in the edit.
    Model model;
    model.UpdateEnabledState(0, 0);
    model.ShowSelectionValue(level, lotSource);
    model.UpdateControlsVisibility(true);
    return model;
}

TEST(IntensityPickerModelTest, APercentageIsWrittenAsTruncatedLevelUnits)
{
    struct Case {
        double percent;
        uint16_t level;
    };
    // The fraction is cut, not rounded: 33.3 * 512 = 17049.6 gives 17049 and 99.9 * 512 = 51148.8
    // gives 51148.
    const Case cases[] = {{50, 25600}, {33.3, 17049}, {100, 51200}, {0, 0}, {0.1, 51}, {99.9, 51148}};
    for (const Case& c : cases) {
        Model model = ShowingLevel(0);
        // For 0 the handler must return an optional holding 0, not an empty one, even though the
        // model already shows level 0.
        EXPECT_EQ(model.OnSliderMoved(c.percent), std::optional<uint16_t>(c.level)) << c.percent;
        EXPECT_EQ(Model::PercentToLevel(c.percent), c.level) << c.percent;
    }
}

TEST(IntensityPickerModelTest, TheSelectionsLevelChoosesTheBoxesOrTheSlider)
{
    struct Case {
        const char* what;
        uint16_t level;
        bool ignore;
        bool lastLevel;
        double slider; // the slider as it was (50) when a box is chosen
        double edit;
    };
    const Case cases[] = {
        {"half", 25600, false, false, 50, 50},
        {"a third", 17049, false, false, 17049 / 512.0, 17049 / 512.0},
        {"full", 51200, false, false, 100, 100},
        {"the last level", 51201, false, true, 50, 50},
        {"leave unchanged", 51202, true, false, 50, 50},
        {"mixed levels", 0xFFFE, true, false, 50, 50},
        // A level beyond the special ones is shown as it is and held by the slider.
        {"beyond", 0xFFFF, false, false, 100, 65535},
    };
    for (const Case& c : cases) {
        const Model model = ShowingLevel(c.level);
        EXPECT_EQ(model.IgnoreChecked(), c.ignore) << c.what;
        EXPECT_EQ(model.LastLevelChecked(), c.lastLevel) << c.what;
        // The last row separates the two controls: 65535 lies past 51202, so the edit gets the raw
        // number while the slider stops at its upper end, 100.
        EXPECT_DOUBLE_EQ(model.SliderValue(), c.slider) << c.what;
        EXPECT_DOUBLE_EQ(model.EditValue(), c.edit) << c.what;
        // A chosen box holds the thumb and the edit.
        EXPECT_EQ(model.ThumbShown(), !c.ignore && !c.lastLevel) << c.what;
        EXPECT_EQ(model.EditEnabled(), !c.ignore && !c.lastLevel) << c.what;
    }
}

TEST(IntensityPickerModelTest, ABoxCheckedIsWrittenUntilTheSliderMoves)
{
    // One model runs through the whole test, so the order of the calls matters: each step starts
    // from the box and slider state left by the one before.
    Model model = ShowingLevel(25600);
    EXPECT_EQ(model.OnBoxClicked(false), std::optional<uint16_t>(51201));
    EXPECT_TRUE(model.LastLevelChecked());
    // The other box takes over.
    EXPECT_EQ(model.OnBoxClicked(true), std::optional<uint16_t>(51202));
    EXPECT_TRUE(model.IgnoreChecked());
    EXPECT_FALSE(model.LastLevelChecked());
    EXPECT_EQ(model.OnBoxClicked(false), std::optional<uint16_t>(51201));
    EXPECT_FALSE(model.IgnoreChecked());

    // A slider move clears the box and writes its own level.
    EXPECT_EQ(model.OnSliderMoved(40), std::optional<uint16_t>(20480));
    EXPECT_FALSE(model.LastLevelChecked());
    EXPECT_FALSE(model.IgnoreChecked());
    EXPECT_DOUBLE_EQ(model.EditValue(), 40);
    EXPECT_TRUE(model.ThumbShown());

    // So does a committed edit, the slider following it.
    model.OnBoxClicked(true);
    // 12.5 * 512 = 6400 exactly, so truncation plays no part in this value or in the one expected
    // when the box is cleared below.
    EXPECT_EQ(model.OnEditCommitted(12.5), std::optional<uint16_t>(6400));
    EXPECT_FALSE(model.IgnoreChecked());
    EXPECT_DOUBLE_EQ(model.SliderValue(), 12.5);

    // Clicking a checked box again clears it: the slider's level again.
    model.OnBoxClicked(true);
    EXPECT_EQ(model.OnBoxClicked(true), std::optional<uint16_t>(6400));
}

TEST(IntensityPickerModelTest, KeysAndWheelStepToMultiplesWithinTheSlider)
{
    struct Case {
        const char* what;
        double from;
        std::optional<Key> key; // else a wheel notch
        int delta;
        bool shift;
        double to;
    };
    // A step adds its amount and then rounds to a multiple of it: Page Up at 42 gives 47, rounded
    // to 45, and Page Down at 47 gives 42, rounded to 40. The arrow keys and a wheel notch with
    // Shift step by 0.1, a plain notch by 5.
    const Case cases[] = {
        // 98 + 5 = 103 rounds to 105, which the slider holds at 100.
        {"page up at 98", 98, Key::PageUp, 0, false, 100},
        {"page up at 42", 42, Key::PageUp, 0, false, 45},
        {"page down at 3", 3, Key::PageDown, 0, false, 0},
        {"page down at 47", 47, Key::PageDown, 0, false, 40},
        {"up at 33.3", 33.3, Key::Up, 0, false, 33.4},
        {"down at 0", 0, Key::Down, 0, false, 0},
        {"wheel away at 42", 42, std::nullopt, 120, false, 45},
        {"wheel towards at 42", 42, std::nullopt, -120, false, 35},
        {"wheel away with Shift at 42", 42, std::nullopt, 120, true, 42.1},
        {"wheel towards at 2", 2, std::nullopt, -120, false, 0},
    };
    for (const Case& c : cases) {
        Model model = ShowingLevel(0);
        model.OnSliderMoved(c.from);
        // Checking the last-level box first leaves the slider at its starting value, so the step
        // below must both move from there and clear the box.
        model.OnBoxClicked(false);
        const std::optional<uint16_t> written = c.key ? model.OnKey(*c.key) : model.OnWheel(c.delta, c.shift);
        ASSERT_TRUE(written) << c.what;
        EXPECT_NEAR(model.SliderValue(), c.to, 1e-9) << c.what;
        EXPECT_EQ(*written, Model::PercentToLevel(model.SliderValue())) << c.what;
        EXPECT_FALSE(model.LastLevelChecked()) << c.what << ": a step is a slider move";
        EXPECT_DOUBLE_EQ(model.EditValue(), model.SliderValue()) << c.what;
    }
    Model model = ShowingLevel(25600);
    // An unhandled key writes nothing and leaves the slider alone, which lets a caller tell it
    // from a step that ends where it began.
    EXPECT_EQ(model.OnKey(Key::Other), std::nullopt);
    EXPECT_DOUBLE_EQ(model.SliderValue(), 50);
}

TEST(IntensityPickerModelTest, ALiveOperatedSystemDisablesEveryInput)
{
    Model model = ShowingLevel(25600);
    // Both flags have to be set to disable the pane; the loop at the end of this test covers the
    // other combinations.
    model.UpdateEnabledState(1, 1);
    EXPECT_FALSE(model.Enabled());
    EXPECT_FALSE(model.ThumbShown());
    EXPECT_FALSE(model.EditEnabled());
    // A refused input returns nullopt and must not bring the thumb back as an accepted slider move
    // would.
    EXPECT_EQ(model.OnSliderMoved(80), std::nullopt);
    EXPECT_FALSE(model.ThumbShown());
    EXPECT_EQ(model.OnEditCommitted(80), std::nullopt);
    EXPECT_EQ(model.OnKey(Key::PageUp), std::nullopt);
    EXPECT_EQ(model.OnWheel(120, false), std::nullopt);
    EXPECT_EQ(model.OnOtherChange(), std::nullopt);
    EXPECT_EQ(model.OnBoxClicked(true), std::nullopt);

    // Either flag alone leaves the pane enabled.
    for (const auto& [mode, flag] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{0, 0}}) {
        Model other = ShowingLevel(25600);
        other.UpdateEnabledState(mode, flag);
        EXPECT_TRUE(other.Enabled()) << mode << flag;
        EXPECT_TRUE(other.OnSliderMoved(80)) << mode << flag;
    }
}

TEST(IntensityPickerModelTest, ALightOverTimePointOffersNoLastLevel)
{
    EXPECT_FALSE(ShowingLevel(25600, 1).LastLevelEnabled());
    EXPECT_TRUE(ShowingLevel(25600, 0).LastLevelEnabled());
    // The attachment alone decides this, so the box stays disabled even when another special level
    // is shown.
    EXPECT_FALSE(ShowingLevel(51202, 1).LastLevelEnabled());
}

TEST(IntensityPickerModelTest, BuiltInFavouritesAreNamedAndGreyedByTheirPercentage)
{
    const auto& presets = Model::Presets();
    ASSERT_EQ(presets.size(), 13u);
    EXPECT_EQ(presets.front().percent, 100);
    EXPECT_EQ(presets.back().percent, 0);
    std::set<std::string> identifiers;
    // Strictly falling percentages rule out duplicates and, with the ends fixed at 100 and 0, keep
    // the whole table in range.
    for (size_t i = 1; i < presets.size(); ++i)
        EXPECT_LT(presets[i].percent, presets[i - 1].percent) << i;
    for (const auto& preset : presets)
        identifiers.insert(preset.identifier);
    // A set drops repeats, so equal sizes prove that no two presets share an identifier.
    EXPECT_EQ(identifiers.size(), presets.size());

    struct Case {
        double percent;
        const char* name;
        uint32_t preset;
        uint32_t added;
    };
    const Case cases[] = {
        {75, "75.0%", 0xBFBFBF, 0xBFBFBF},  // 191.25
        {100, "100.0%", 0xFFFFFF, 0xFFFFFF},
        {0, "0.0%", 0, 0},
        {33.3, "33.3%", 0x545454, 0x555555}, // 84.915: truncated 84, rounded 85
    };
    for (const Case& c : cases) {
        // The grey is the percentage of 255 repeated in all three colour bytes. Only 33.3 tells
        // the two functions apart; at 75 truncating and rounding both give 191, or 0xBF.
        EXPECT_EQ(Model::PresetName(c.percent), c.name) << c.percent;
        EXPECT_EQ(Model::PresetGrey(c.percent), c.preset) << c.percent;
        EXPECT_EQ(Model::AddedGrey(c.percent), c.added) << c.percent;
    }
}

} // namespace
