// The colour-temperature pane's decisions without a window: the mirek and
// Kelvin a typed value, a key, a wheel notch or a favourite leave on the
// slider and the edits, the colour each write carries, the device's limits
// as allowed ranges, the selection's colour, and what is enabled and shown.
#include "ui/colour/ColourTemperatureViewModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "foundation/ColourMaths.h"
#include "foundation/ColourValue.h"
#include "foundation/Lang.h"
#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/colour/CieDiagram.h"

namespace {

using Model = CColourTemperatureViewModel;
using Key = Model::Key;

// Stands for a limit the device doesn't give; Show uses it by default, which leaves the slider
// without a range.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The colours come from the program's diagram picture when the build put it
// beside the tests; false without.
bool LoadDiagramPicture() { return ProgramCieDiagram().GetPicture().IsValid(); }

ColourValue Mirek(uint16_t mirek)
{
    ColourValue colour;
    colour.SetMirek(mirek);
    return colour;
}

// The ignore colour is set as a whole word, so the tests compare it by GetWord rather than by
// coordinates.
ColourValue Ignore()
{
    ColourValue colour;
    colour.SetWord(kColourIgnore);
    return colour;
}

ColourValue Xy(double x, double y)
{
    ColourValue colour;
    colour.SetXY(x, y);
    return colour;
}

// A tunable-white selection at that mirek, enabled and offline, limits as given.
void Show(Model& model, uint16_t mirek, double low = kNaN, double high = kNaN)
{
    // Enabling comes first because a disabled model returns no colour from its handlers. The
    // limits follow the value and get the same colour again, so that the slider is placed under
    // the new range and not under an earlier one.
    model.UpdateEnabledState(0, 0);
    model.ShowSelectionValue(Mirek(mirek));
    model.SetMirekLimits(low, high, Mirek(mirek));
    model.UpdateControlsVisibility(1, false);
}

// The mirek a written colour carries, or -1 for another kind.
int WrittenMirek(const std::optional<ColourValue>& colour)
{
    // An absent write also gives -1. No mirek on the slider is negative, so a comparison with an
    // expected value then fails instead of reading an empty optional.
    if (!colour || colour->GetKind() != kColourTemperature)
        return -1;
    // A temperature is carried as mirek / 65536: 370 is held as about 0.005646 and comes back as
    // 370. Rounding absorbs what the floating-point division leaves over.
    return static_cast<int>(std::lround(colour->GetX() * 65536.0));
}

TEST(ColourTemperatureViewModelTest, ATypedKelvinBecomesItsMirekAndIsShownAsTheRoundedKelvin)
{
    struct Case {
        double typed;
        int mirek;
        double kelvin;
    };
    // Mirek is 1000000 / Kelvin, rounded. 2700 gives 370.37 and so 370; 6500 gives 153.85 and so
    // 154. The Kelvin shown afterwards is worked back from the whole mirek, which is why it can
    // differ from the typed one.
    const Case cases[] = {
        {2700, 370, 2700}, // 1000000 / 370 is 2702.7, shown to its step of 10
        {6500, 154, double(MirekToKelvin(154))},
        {50000, 20, 50000},
        {1666, 600, 1666},
        // Beyond the edit's range the value is held at its end.
        {90000, 20, 50000},
        {0, 600, 1666},
    };
    for (const Case& c : cases) {
        Model model;
        Show(model, 300);
        // The sender's id tells the model which unit the number is in. The slider and both edits
        // must then agree, whichever of them the value came from.
        const auto written = model.OnValueChanged(Model::kKelvinEditId, c.typed);
        EXPECT_EQ(WrittenMirek(written), c.mirek) << c.typed;
        EXPECT_EQ(model.SliderValue(), c.mirek) << c.typed;
        EXPECT_EQ(model.MirekEditValue(), c.mirek) << c.typed;
        EXPECT_EQ(model.KelvinEditValue(), c.kelvin) << c.typed;
    }
}

TEST(ColourTemperatureViewModelTest, TheDevicesLimitsHoldTheSliderOnlyWhileTheOutsideBoxIsClear)
{
    struct Case {
        double typed;
        int constrained;
    };
    // With limits 153 to 370, a typed 100 is raised to 153 and 450 lowered to 370. The limits
    // themselves and a value between them, 200, pass unchanged.
    const Case cases[] = {{100, 153}, {450, 370}, {20, 153}, {600, 370}, {153, 153}, {370, 370}, {200, 200}};
    for (const Case& c : cases) {
        Model clear;
        Show(clear, 300, 153, 370);
        EXPECT_TRUE(clear.Slider().ConstrainToRanges());
        EXPECT_EQ(WrittenMirek(clear.OnValueChanged(Model::kMirekEditId, c.typed)), c.constrained) << c.typed;
        // The same number sent as a slider move must be held in the same way as one typed in the
        // mirek edit.
        EXPECT_EQ(WrittenMirek(clear.OnValueChanged(Model::kSliderId, c.typed)), c.constrained) << c.typed;

        // Checked (from the setting or by a click): the limits are only drawn.
        Model fromSetting(true);
        // One model has the box checked from construction, the other gets there by a click after
        // the limits are known. Both must end in the same state.
        Show(fromSetting, 300, 153, 370);
        Model clicked;
        Show(clicked, 300, 153, 370);
        clicked.OnOutsideGamutBoxClicked();
        for (Model* model : {&fromSetting, &clicked}) {
            EXPECT_TRUE(model->OutsideGamutChecked());
            EXPECT_FALSE(model->Slider().ConstrainToRanges());
            // The ranges are a flat list, low end then high end. They stay in place while the
            // constraint is off, since the slider still draws them.
            EXPECT_EQ(model->Slider().Ranges(), (std::vector<double>{153, 370}));
            // The typed values include 20 and 600, the slider's own ends, so nothing short of
            // those may alter them.
            EXPECT_EQ(WrittenMirek(model->OnValueChanged(Model::kMirekEditId, c.typed)), c.typed) << c.typed;
        }
    }
}

TEST(ColourTemperatureViewModelTest, ClearingTheOutsideBoxSnapsTheSliderIntoTheRange)
{
    Model model(true);
    Show(model, 300, 153, 370);
    // Allowed only because the box is checked; it puts the slider outside 153 to 370 before the
    // click.
    model.OnValueChanged(Model::kSliderId, 500);
    model.OnOutsideGamutBoxClicked();
    EXPECT_FALSE(model.OutsideGamutChecked());
    // The slider moves to the nearer limit on the click itself, without waiting for another value.
    EXPECT_EQ(model.SliderValue(), 370);
}

TEST(ColourTemperatureViewModelTest, ALimitThatIsNoNumberGivesNoRange)
{
    // One missing limit is enough to drop the pair. The known one isn't kept as a one-sided limit,
    // so values on both sides of 153 and 370 are written as typed.
    const double limits[][2] = {{kNaN, 370}, {153, kNaN}, {kNaN, kNaN}};
    for (const auto& limit : limits) {
        Model model;
        Show(model, 300, limit[0], limit[1]);
        EXPECT_TRUE(model.Slider().Ranges().empty()) << limit[0] << " " << limit[1];
        for (int typed : {20, 100, 450, 600})
            EXPECT_EQ(WrittenMirek(model.OnValueChanged(Model::kMirekEditId, typed)), typed) << typed;
    }
}

TEST(ColourTemperatureViewModelTest, TheSelectionsColourMovesTheSliderOnlyForAColourTemperature)
{
    struct Case {
        const char* what;
        ColourValue colour;
        double slider;
        double mirekEdit;
        double kelvinEdit;
        bool ignore;
    };
    // Every case starts from 250 mirek with the ignore box checked, limits 153-370.
    const Case cases[] = {
        {"a temperature", Mirek(300), 300, 300, double(MirekToKelvin(300)), false},
        // The slider is held to the range; the edit shows the device's own value.
        {"beyond the range", Mirek(500), 370, 500, 2000, false},
        {"ignore", Ignore(), 250, 250, 4000, true},
        {"xy", Xy(0.3, 0.3), 250, 250, 4000, true},
        {"none", ColourValue(), 250, 250, 4000, true},
    };
    for (const Case& c : cases) {
        Model model;
        Show(model, 250, 153, 370);
        // Checked first, so that only a real temperature can be seen to clear the box.
        model.OnIgnoreBoxClicked();
        ASSERT_TRUE(model.IgnoreChecked());
        model.ShowSelectionValue(c.colour);
        EXPECT_EQ(model.SliderValue(), c.slider) << c.what;
        EXPECT_EQ(model.MirekEditValue(), c.mirekEdit) << c.what;
        EXPECT_EQ(model.KelvinEditValue(), c.kelvinEdit) << c.what;
        EXPECT_EQ(model.IgnoreChecked(), c.ignore) << c.what;
    }
}

TEST(ColourTemperatureViewModelTest, ANewDevicesSliderIsPlacedByItsOwnLimitsNotThePreviousOnes)
{
    // The first device holds the slider to 153-370; the second, at 500 mirek,
    // allows 100-550. Its value is shown first, under the old range.
    Model model;
    Show(model, 300, 153, 370);
    // Under the old range the slider can't go beyond 370 here, though the device is at 500.
    model.ShowSelectionValue(Mirek(500));
    // The colour is passed along with the limits so that the slider can be placed afresh.
    // Otherwise it would stay at 370, and the next write would change the device to that.
    model.SetMirekLimits(100, 550, Mirek(500));
    EXPECT_EQ(model.SliderValue(), 500);
    // Sending the ignore box's id carries no value: it asks for the colour the pane stands for at
    // the moment, which must be the device's own 500.
    EXPECT_EQ(WrittenMirek(model.OnValueChanged(Model::kIgnoreBoxId)), 500);
}

TEST(ColourTemperatureViewModelTest, TheIgnoreBoxWritesTheIgnoreColourUntilAValueIsPicked)
{
    Model model;
    Show(model, 300);
    auto written = model.OnIgnoreBoxClicked();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->GetWord(), Ignore().GetWord());
    EXPECT_FALSE(model.ThumbShown());
    EXPECT_FALSE(model.EditsEnabled());
    // A write for another reason still carries it.
    EXPECT_EQ(model.OnValueChanged(Model::kIgnoreBoxId)->GetWord(), Ignore().GetWord());

    // Any picked value clears the box.
    const std::pair<int, double> picks[] = {
        {Model::kSliderId, 310}, {Model::kMirekEditId, 320}, {Model::kKelvinEditId, 2700}};
    // Each pick gets a model of its own, so one that fails to clear the box can't be covered by an
    // earlier one. The outer model keeps its ignore state for the last step.
    for (const auto& [sender, value] : picks) {
        Model ignoring;
        Show(ignoring, 300);
        ignoring.OnIgnoreBoxClicked();
        EXPECT_NE(WrittenMirek(ignoring.OnValueChanged(sender, value)), -1) << sender;
        EXPECT_FALSE(ignoring.IgnoreChecked()) << sender;
        EXPECT_TRUE(ignoring.ThumbShown()) << sender;
        EXPECT_TRUE(ignoring.EditsEnabled()) << sender;
    }

    // Unchecking writes the slider's temperature again.
    EXPECT_EQ(WrittenMirek(model.OnIgnoreBoxClicked()), 300);
    EXPECT_TRUE(model.ThumbShown());
}

TEST(ColourTemperatureViewModelTest, KeysAndWheelNotchesStepToTheStepsMultiple)
{
    struct Case {
        const char* what;
        std::optional<Key> key; // else the wheel
        int delta;
        bool shift;
        int mirek;
    };
    // Every case starts from 303 mirek.
    const Case cases[] = {
        {"Page Up", Key::PageUp, 0, false, 290},
        {"Page Down", Key::PageDown, 0, false, 310},
        {"Up", Key::Up, 0, false, 302},
        {"Down", Key::Down, 0, false, 304},
        {"a notch away", std::nullopt, 120, false, 290},
        {"a notch towards", std::nullopt, -120, false, 310},
        {"no delta adds", std::nullopt, 0, false, 310},
        {"Shift away", std::nullopt, 120, true, 302},
        {"Shift towards", std::nullopt, -120, true, 304},
    };
    for (const Case& c : cases) {
        Model model;
        Show(model, 303);
        // A case with a key goes to OnKey, the others to OnWheel; Shift turns the wheel's large
        // step into the small one.
        const auto written = c.key ? model.OnKey(*c.key) : model.OnWheel(c.delta, c.shift);
        EXPECT_EQ(WrittenMirek(written), c.mirek) << c.what;
        EXPECT_EQ(model.MirekEditValue(), c.mirek) << c.what;
        EXPECT_EQ(model.KelvinEditValue(), MirekToKelvin(static_cast<uint16_t>(c.mirek))) << c.what;
    }
    Model model;
    Show(model, 303);
    // A key the pane has no use for returns no colour and leaves the slider where it was.
    EXPECT_FALSE(model.OnKey(Key::Other));
    EXPECT_EQ(model.SliderValue(), 303);

    // The ends and the device's range hold the stepped value.
    Model atEnd;
    Show(atEnd, 25);
    // A step of ten from 25 would fall below 20, the slider's lower end, so it stops there.
    EXPECT_EQ(WrittenMirek(atEnd.OnKey(Key::PageUp)), 20);
    Model inRange;
    Show(inRange, 365, 153, 370);
    EXPECT_EQ(WrittenMirek(inRange.OnWheel(-120, false)), 370);
}

TEST(ColourTemperatureViewModelTest, AFavouriteIsAppliedByItsKelvinHeldInTheEditsRange)
{
    struct Case {
        double kelvin;
        int mirek;
        double shown;
    };
    // Kelvin is first held to 1666 to 50000 and then converted: 100000 becomes 50000 and so 20
    // mirek, 0 becomes 1666 and so 600. A value that is no number ends at the low Kelvin end too.
    const Case cases[] = {{2700, 370, 2700}, {6500, 154, double(MirekToKelvin(154))}, {100000, 20, 50000},
                          {0, 600, 1666}, {kNaN, 600, 1666}};
    for (const Case& c : cases) {
        Model model;
        Show(model, 300);
        model.OnIgnoreBoxClicked();
        ColourPreset preset;
        // Deliberately different from value 2: applied as a Kelvin it would be held at 1666 and
        // give 600 mirek, which the first three cases would notice.
        preset.value1 = 1; // value 2 is the one applied
        preset.value2 = c.kelvin;
        preset.pickerFlag = 1;
        EXPECT_EQ(WrittenMirek(model.OnFavourite(preset)), c.mirek) << c.kelvin;
        EXPECT_EQ(model.KelvinEditValue(), c.shown) << c.kelvin;
        EXPECT_FALSE(model.IgnoreChecked()) << c.kelvin;
    }

    ColourPreset unselectable;
    // The picker flag is left at its default here, and that alone makes the favourite unusable: no
    // colour is returned and the Kelvin shown stays that of 300 mirek.
    unselectable.value2 = 2700;
    Model model;
    Show(model, 300);
    EXPECT_FALSE(model.OnFavourite(unselectable));
    EXPECT_EQ(model.KelvinEditValue(), MirekToKelvin(300));
}

TEST(ColourTemperatureViewModelTest, ADisabledPaneWritesNothing)
{
    Model model;
    Show(model, 300);
    // Both arguments must be set to disable the pane; the loop at the end tries the other
    // combinations.
    EXPECT_FALSE(model.UpdateEnabledState(1, 1));
    EXPECT_FALSE(model.ThumbShown());
    EXPECT_FALSE(model.EditsEnabled());

    ColourPreset preset;
    preset.value2 = 2700;
    // The favourite is selectable, so its refusal below can only come from the disabled state.
    preset.pickerFlag = 1;
    EXPECT_FALSE(model.OnValueChanged(Model::kMirekEditId, 250));
    EXPECT_FALSE(model.OnValueChanged(Model::kKelvinEditId, 4000));
    EXPECT_FALSE(model.OnValueChanged(Model::kIgnoreBoxId));
    EXPECT_FALSE(model.OnKey(Key::PageUp));
    EXPECT_FALSE(model.OnWheel(120, false));
    EXPECT_FALSE(model.OnFavourite(preset));
    EXPECT_FALSE(model.OnIgnoreBoxClicked());
    EXPECT_FALSE(model.MakeFavourite(Guid{}));
    // Refusing the write isn't enough: the typed, stepped and favourite values must not have moved
    // the controls either.
    EXPECT_EQ(model.SliderValue(), 300);
    EXPECT_EQ(model.MirekEditValue(), 300);

    // A press on the slider shows its thumb; the pane hides it again.
    EXPECT_FALSE(model.OnValueChanged(Model::kSliderId, 290));
    EXPECT_FALSE(model.ThumbShown());

    // Live in only one of the two ways: enabled.
    for (auto [mode, flag] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{0, 0}}) {
        Model pane;
        Show(pane, 300);
        // Show has already enabled the model, so this call has to keep it enabled, and a value
        // must still be written afterwards.
        EXPECT_TRUE(pane.UpdateEnabledState(mode, flag)) << mode << flag;
        EXPECT_TRUE(pane.OnValueChanged(Model::kMirekEditId, 250)) << mode << flag;
    }
}

TEST(ColourTemperatureViewModelTest, TheControlsAreShownForAColourTypeAndTheCaptionOtherwise)
{
    struct Case {
        int colourType;
        bool empty;
        bool shown;
        uint32_t caption;
    };
    // The caption's text is settled even while the caption is hidden, which is why the rows with a
    // colour type expect one as well.
    const Case cases[] = {{0, true, false, Model::kEmptyCaptionText},
                          {0, false, false, Model::kNoColourCaptionText},
                          {1, false, true, Model::kNoColourCaptionText},
                          {2, false, true, Model::kNoColourCaptionText}};
    for (const Case& c : cases) {
        Model model;
        model.UpdateControlsVisibility(c.colourType, c.empty);
        EXPECT_EQ(model.ControlsShown(), c.shown) << c.colourType << c.empty;
        EXPECT_EQ(model.CaptionShown(), !c.shown) << c.colourType << c.empty;
        EXPECT_EQ(model.CaptionTextId(), c.caption) << c.colourType << c.empty;
    }
}

TEST(ColourTemperatureViewModelTest, TheBuiltInFavouritesAreNamedByTheirKelvinAndColouredByTheirMirek)
{
    // Done before the presets are built, because their swatch colours are looked up in the
    // diagram. The result only decides whether those colours can be checked.
    const bool coloured = LoadDiagramPicture();
    const auto presets = Model::BuiltInPresets();
    ASSERT_EQ(presets.size(), Model::Presets().size());
    const std::string unit = " " + GetLang().GetText(Model::kKelvinText);
    // An absent text would leave a bare space and make the name checks below pass without a unit.
    ASSERT_NE(unit, " ");
    for (size_t row = 0; row < presets.size(); ++row) {
        const ColourPreset& preset = presets[row];
        // The program's table is the reference: its row must give the position, both values, the
        // name and the identifier.
        const uint32_t kelvin = Model::Presets()[row].kelvin;
        EXPECT_EQ(preset.position, static_cast<int32_t>(row));
        EXPECT_EQ(preset.kind, kColourPresetTemperature);
        EXPECT_EQ(preset.predefined, 1);
        EXPECT_EQ(preset.pickerFlag, 1);
        EXPECT_EQ(preset.value1, kelvin);
        EXPECT_EQ(preset.value2, kelvin);
        EXPECT_EQ(preset.name, std::to_string(kelvin) + unit);
        EXPECT_EQ(FormatGuidText(preset.guid), Model::Presets()[row].identifier);
    }
    EXPECT_EQ(presets.front().name, "50000" + unit);
    EXPECT_EQ(presets.back().name, "1700" + unit);
    // Everything that doesn't depend on the picture has been checked by now; without it, only the
    // colours are left out.
    if (!coloured)
        GTEST_SKIP() << "no program resources beside the tests";
    // 1000000 / 2700 + 0.5 is 370; 1000000 / 6500 + 0.5 is 154.
    EXPECT_EQ(presets[11].pickerValue, GetCieDiagram().GetColourAtTemperature(370));
    EXPECT_EQ(presets[5].pickerValue, GetCieDiagram().GetColourAtTemperature(154));
    // Two temperatures this far apart must differ, so one constant colour for every lookup would
    // not pass.
    EXPECT_NE(presets[5].pickerValue, presets[11].pickerValue);
}

TEST(ColourTemperatureViewModelTest, AnAddedFavouriteIsTheSlidersRoundedKelvinOnThePlanckianLocus)
{
    const bool coloured = LoadDiagramPicture();
    Model model;
    // 370 mirek is 2702.7 K, which the favourite rounds to 2700 for both values and for its name.
    Show(model, 370);
    Guid identifier;
    // Any recognisable value will do; it is checked further down that the favourite carries the
    // identifier it was given.
    identifier.data1 = 0x12345678;
    const auto preset = model.MakeFavourite(identifier);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->value1, 2700);
    EXPECT_EQ(preset->value2, 2700);
    EXPECT_EQ(preset->name, "2700 " + GetLang().GetText(Model::kKelvinText));
    EXPECT_EQ(preset->predefined, 0);
    EXPECT_EQ(preset->pickerFlag, 1);
    EXPECT_EQ(preset->kind, kColourPresetTemperature);
    EXPECT_EQ(preset->guid, identifier);
    if (!coloured)
        GTEST_SKIP() << "no program resources beside the tests";
    // The expected colour is looked up from the slider's own point on the locus, not from the
    // rounded 2700 K.
    const ChromaPoint point = model.Slider().GetPlanckianPoint();
    EXPECT_NE(preset->pickerValue, 0u);
    EXPECT_EQ(preset->pickerValue, GetCieDiagram().GetColourAtXY(point.x, point.y));
}

TEST(ColourTemperatureViewModelTest, ThePaneTitleFollowsTheAttachment)
{
    // A Light-over-Time source decides the title on its own; scene or live matters only without
    // one.
    EXPECT_EQ(Model::PaneTitleText(true, 1), "Attached to Light Over Time");
    EXPECT_EQ(Model::PaneTitleText(false, 1), "Attached to Light Over Time");
    EXPECT_EQ(Model::PaneTitleText(true, 0), GetLang().GetText(Model::kSceneTitleText));
    EXPECT_EQ(Model::PaneTitleText(false, 0), GetLang().GetText(Model::kLiveTitleText));
    // If the two texts were equal, the checks above couldn't tell the scene title from the live
    // one.
    EXPECT_NE(GetLang().GetText(Model::kSceneTitleText), GetLang().GetText(Model::kLiveTitleText));
}

} // namespace
