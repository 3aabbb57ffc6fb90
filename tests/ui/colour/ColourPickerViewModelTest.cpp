/*
 * Exercises the colour pane's logic without a window: ModelDiagram passes the pane's calls to a
 * real diagram model, and a callback collects the colours the pane writes. Most of the tests show
 * a selection, send a pick, key, wheel turn or box click, and compare the diagram's point, the
 * colour the pane holds and the colours written. Diagram coordinates are doubles while a
 * ColourValue holds 16-bit fractions, so tolerances differ: 1e-9 where no new rounding takes
 * place, one step where it does. ChromaPoint takes y first, XY() takes x first.
 */
#include "ui/colour/ColourPickerViewModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/colour/Chromiticity.h"
#include "ui/colour/ColorSpaceCtrlModel.h"

namespace {

using Model = CColourPickerViewModel;

// The diagram's own model behind the pane's interface, so that points are
// kept in the gamut as the real control keeps them.
class ModelDiagram : public Model::Diagram {
public:
    ModelDiagram() { model.Resize(300, 250); }

    void SetColour(ChromaPoint point) override { model.SetColour(point); }
    void SetX(double x) override { model.SetX(x); }
    void SetY(double y) override { model.SetY(y); }
    void SetMirek(double mirek) override { model.SetMirek(mirek); }
    void SetColours(const std::vector<ChromaPoint>& points, int selected) override
    {
        model.SetColours(points, selected);
    }
    void SetDeviceGamut(const DevicePrimaries& primaries) override { model.SetDeviceGamut(primaries); }
    void ResetGamuts() override { model.ResetGamuts(); }
    void SetConstrainToGamut(bool constrain) override { model.SetConstrainToGamut(constrain); }
    void SetShowGrid(bool show) override { model.SetShowGrid(show); }
    void SetMode(int mode) override { model.SetMode(mode); }
    ChromaPoint GetSelectedPoint() const override { return model.GetSelectedPoint(); }
    int GetSelectedIndex() const override { return model.GetSelectedIndex(); }

    // Public, because the tests read markers, mode and switches that the Diagram interface does
    // not offer.
    CColorSpaceCtrlModel model;
};

// One call of the write callback. A pointIndex of -1 stands for no chart point and -2 for the
// chart's current one; other values are positions in the chart.
struct Write {
    ColourValue colour;
    int source = 0;
    int pointIndex = 0;
};

// Takes x before y, the reverse of ChromaPoint's order; a swapped pair would still compile.
ColourValue XY(double x, double y)
{
    ColourValue colour;
    colour.SetXY(x, y);
    return colour;
}

// Mirek is one million divided by kelvin, so 250 is 4000 K.
ColourValue Mirek(uint16_t mirek)
{
    ColourValue colour;
    colour.SetMirek(mirek);
    return colour;
}

ColourValue Ignore()
{
    ColourValue colour;
    colour.SetWord(kColourIgnore);
    return colour;
}

// 16-bit fractions hold a coordinate to within one step.
constexpr double kStep = 1.0 / 65536.0;

class ColourPickerViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs after the members are built. The start point is x 0.31, y 0.33, so each test begins
        // from a known place inside the gamut.
        ProgramCieDiagram();
        diagram.SetColour(ChromaPoint{0.33, 0.31});
    }

    // A selection of one load that shows the colour.
    void Select(const ColourValue& colour)
    {
        // Goes through begin, end and show in that order. Clearing at the end leaves in writes
        // just what the test itself causes afterwards.
        model.BeginSelection();
        model.EndSelection(colour, DevicePrimaries{});
        model.ShowSelectionValue(colour, {}, -1);
        writes.clear();
    }

    // Declaration order matters: the model takes a reference to diagram and its callback appends
    // to writes, so both are built before it and destroyed after it.
    ModelDiagram diagram;
    std::vector<Write> writes;
    Model model{diagram, [this](const ColourValue& colour, int source, int index) {
                    writes.push_back(Write{colour, source, index});
                }};
};

TEST_F(ColourPickerViewModelTest, ShowsEachKindOfSelectedColour)
{
    struct Case {
        const char* name;
        ColourValue colour;
        uint8_t afterKind;
        bool ignore;
        int mode;
    };
    // A temperature ends as an xy colour, because the pane keeps the point the diagram settled on
    // and not the mirek value.
    const Case cases[] = {
        {"xy", XY(0.40, 0.38), kColourXY, false, Model::kModeColour},
        {"temperature", Mirek(370), kColourXY, false, Model::kModeColour},
        {"ignore", Ignore(), kColourIgnore, true, Model::kModeIgnore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset, state left by the previous row could make a row pass by itself.
        model.ShowSelectionValue(XY(0.3, 0.3), {}, -1); // a known start
        model.ShowSelectionValue(c.colour, {}, -1);
        EXPECT_EQ(model.AfterColour().GetKind(), c.afterKind);
        EXPECT_EQ(model.IgnoreChecked(), c.ignore);
        EXPECT_EQ(model.ColourSet(), !c.ignore);
        EXPECT_EQ(model.DiagramMode(), c.mode);
        EXPECT_EQ(diagram.model.Mode(), c.mode);
    }
    // A colour temperature lands on the Planckian locus: 370 mirek is about 2700 K.
    model.ShowSelectionValue(Mirek(370), {}, -1);
    const ChromaPoint warm = diagram.GetSelectedPoint();
    EXPECT_NEAR(warm.x, 0.46, 0.01);
    EXPECT_NEAR(warm.y, 0.41, 0.01);
    // The diagram keeps a double and the pane a 16-bit fraction, so they agree to one step, about
    // 1.5e-5.
    EXPECT_NEAR(model.AfterColour().GetX(), warm.x, kStep);
}

TEST_F(ColourPickerViewModelTest, ShownXyIsTheDiagramsPointInsideTheGamut)
{
    // Far outside the spectral locus: the diagram pulls it in, and the pane
    // holds what the diagram shows.
    const ColourValue held = model.ShowSelectionValue(XY(0.05, 0.05), {}, -1);
    const ChromaPoint shown = diagram.GetSelectedPoint();
    EXPECT_NEAR(held.GetX(), shown.x, kStep);
    EXPECT_NEAR(held.GetY(), shown.y, kStep);
    // Proves that the point was moved at all; the two checks above would also hold for an
    // unchanged colour.
    EXPECT_GT(std::hypot(shown.x - 0.05, shown.y - 0.05), 0.02);
}

TEST_F(ColourPickerViewModelTest, ChartColoursBecomeMarkersAndCaption)
{
    struct Case {
        std::vector<ColourValue> points;
        int current;
        int caption;
    };
    // More than one point makes a chart path with its own caption; a list of one counts as a plain
    // colour.
    const Case cases[] = {
        {{XY(0.30, 0.30), XY(0.40, 0.40), XY(0.45, 0.35)}, 1, Model::kChartPathCaptionText},
        {{XY(0.30, 0.30), XY(0.40, 0.40)}, 0, Model::kChartPathCaptionText},
        {{XY(0.40, 0.40)}, 0, Model::kDiagramCaptionText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        model.BeginSelection();
        model.ShowSelectionValue(c.points[c.current], c.points, c.current);
        ASSERT_EQ(diagram.model.Boundaries().size(), c.points.size());
        EXPECT_EQ(diagram.model.Selected(), c.current);
        EXPECT_EQ(model.DiagramCaptionText(), c.caption);
        for (size_t i = 0; i < c.points.size(); ++i) {
            // Markers keep the order of the chart. The 1e-9 tolerance means that coordinates read
            // from the 16-bit colour reach the diagram without a second rounding.
            EXPECT_NEAR(diagram.model.Boundaries()[i].GetPoint().x, c.points[i].GetX(), 1e-9);
            EXPECT_NEAR(diagram.model.Boundaries()[i].GetPoint().y, c.points[i].GetY(), 1e-9);
        }
    }
    // A colour-temperature point of the chart sits on the Planckian locus.
    model.BeginSelection();
    // The temperature point is not the selected one, so this checks the conversion done for the
    // list, not the one done for the shown value.
    const std::vector<ColourValue> mixed = {XY(0.30, 0.30), Mirek(370)};
    model.ShowSelectionValue(mixed[0], mixed, 0);
    ASSERT_EQ(diagram.model.Boundaries().size(), 2u);
    const ChromaPoint warm = diagram.model.Boundaries()[1].GetPoint();
    EXPECT_NEAR(warm.x, 0.46, 0.01);
    EXPECT_NEAR(warm.y, 0.41, 0.01);

    // A plain selection afterwards has one marker and the plain caption again.
    Select(XY(0.3, 0.3));
    // Markers of the earlier chart must not survive, or later picks could be addressed to a chart
    // point that is gone.
    EXPECT_EQ(diagram.model.Boundaries().size(), 1u);
    EXPECT_EQ(model.DiagramCaptionText(), Model::kDiagramCaptionText);
}

TEST_F(ColourPickerViewModelTest, DiagramPickWritesItsPointToTheRightChartPoint)
{
    const std::vector<ColourValue> chart = {XY(0.30, 0.30), XY(0.40, 0.40), XY(0.45, 0.35)};
    struct Case {
        const char* name;
        bool chart;
        bool ctrl;
        int index;
    };
    // The index decides where the colour goes: -1 with no chart, the selected marker's position
    // with one, and -2 under Ctrl in either case.
    const Case cases[] = {
        {"one marker", false, false, -1},
        {"one marker, Ctrl: the chart's current point", false, true, -2},
        {"chart: the selected marker", true, false, 2},
        {"chart, Ctrl: the chart's current point", true, true, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.BeginSelection();
        if (c.chart)
            model.ShowSelectionValue(chart[2], chart, 2);
        else
            model.ShowSelectionValue(XY(0.3, 0.3), {}, -1);
        // Moves the diagram's point to x 0.42, y 0.36 first, as OnChange carries no coordinates
        // and the pane has to read them from the diagram.
        diagram.SetColour(ChromaPoint{0.36, 0.42});
        // Drops whatever was written up to here, so that the count below is the pick's alone.
        writes.clear();
        model.OnChange(Model::kDiagramId, 1, c.ctrl);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].colour.GetKind(), kColourXY);
        EXPECT_NEAR(writes[0].colour.GetX(), 0.42, kStep);
        EXPECT_NEAR(writes[0].colour.GetY(), 0.36, kStep);
        EXPECT_EQ(writes[0].pointIndex, c.index);
        EXPECT_EQ(writes[0].source, 1);
        // Compares whole words, without a tolerance: the pane holds exactly the value it wrote.
        EXPECT_EQ(model.AfterColour().GetWord(), writes[0].colour.GetWord());
    }
}

TEST_F(ColourPickerViewModelTest, IgnoreBoxWritesTheIgnoreColourUntilAPick)
{
    Select(XY(0.3, 0.3));
    model.OnIgnoreBox();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].colour.GetWord(), Ignore().GetWord());
    EXPECT_TRUE(model.IgnoreChecked());
    EXPECT_EQ(model.AfterColour().GetKind(), kColourIgnore);
    EXPECT_EQ(diagram.model.Mode(), Model::kModeIgnore);

    // An arrow key is a pick in the diagram: it clears the box and writes a colour.
    model.OnKey(Model::kKeyRight, false);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].colour.GetKind(), kColourXY);
    EXPECT_FALSE(model.IgnoreChecked());

    // Unchecking writes the diagram's colour.
    model.OnIgnoreBox();
    // The call before this one checked the box and made the third write; this one unchecks it and
    // makes the fourth.
    model.OnIgnoreBox();
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[3].colour.GetKind(), kColourXY);
    EXPECT_EQ(model.AfterColour().GetKind(), kColourXY);
}

TEST_F(ColourPickerViewModelTest, SampleTopHalfRestoresTheSelectedColour)
{
    struct Case {
        const char* name;
        ColourValue selected;
        uint8_t writtenKind;
    };
    const Case cases[] = {
        {"xy", XY(0.30, 0.32), kColourXY},
        {"temperature", Mirek(250), kColourXY},
        {"ignore", Ignore(), kColourIgnore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.selected);
        // What the diagram shows for the selection, taken before the changes below; the sample has
        // to bring this point back.
        const ChromaPoint first = diagram.GetSelectedPoint();
        // Changed since: another point, and the ignore box checked.
        diagram.SetColour(ChromaPoint{0.40, 0.45});
        model.OnChange(Model::kDiagramId, 1, false);
        model.OnIgnoreBox();
        writes.clear();

        model.OnChange(Model::kSampleId, 1, false);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].colour.GetKind(), c.writtenKind);
        EXPECT_EQ(model.AfterColour().GetWord(), writes[0].colour.GetWord());
        // The restored colour alone decides whether the box ends checked, not the box click just
        // before.
        EXPECT_EQ(model.IgnoreChecked(), c.writtenKind == kColourIgnore);
        if (c.writtenKind == kColourXY) {
            EXPECT_NEAR(writes[0].colour.GetX(), first.x, kStep);
            EXPECT_NEAR(writes[0].colour.GetY(), first.y, kStep);
        }
    }
}

TEST_F(ColourPickerViewModelTest, DisabledPaneTakesNoInput)
{
    Select(XY(0.3, 0.3));
    struct Case {
        int appMode;
        int liveOperation;
        bool enabled;
    };
    // Of the four combinations only 1 with 1 disables the pane. It comes first, so the rows after
    // it also show that the diagram returns to colour mode.
    for (const Case& c : {Case{1, 1, false}, Case{1, 0, true}, Case{0, 1, true}, Case{0, 0, true}}) {
        SCOPED_TRACE(c.appMode * 10 + c.liveOperation);
        EXPECT_EQ(model.UpdateEnabledState(c.appMode, c.liveOperation), c.enabled);
        EXPECT_EQ(diagram.model.Mode(), c.enabled ? Model::kModeColour : Model::kModeDisabled);
    }
    model.UpdateEnabledState(1, 1);
    writes.clear();
    ColourPreset preset;
    preset.value1 = 0.5;
    preset.value2 = 0.4;
    // A preset with flag 0 writes nothing even in an enabled pane, so the flag is 1 here to leave
    // the disabled state as the reason for the refusal.
    preset.pickerFlag = 1;
    model.OnChange(Model::kDiagramId, 1, false);
    model.OnChange(Model::kSampleId, 1, false);
    model.OnIgnoreBox();
    model.OnOutsideGamutBox();
    EXPECT_FALSE(model.IgnoreChecked());
    EXPECT_FALSE(model.OutsideGamutChecked());
    EXPECT_FALSE(model.OnKey(Model::kKeyUp, false));
    // The last argument says that the wheel turned over the diagram, so the refusal is due to the
    // disabled state and not to the place.
    EXPECT_FALSE(model.OnWheel(120, false, true));
    model.ApplyFavourite(preset);
    EXPECT_FALSE(model.MakeFavourite(Guid{}, preset));
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(diagram.model.Mode(), Model::kModeDisabled);
}

TEST_F(ColourPickerViewModelTest, KeysAndWheelMoveThePointByAHundredth)
{
    struct Case {
        const char* name;
        int key;      // 0: the wheel
        int delta;
        bool shift;
        double dx;
        double dy;
    };
    // The wheel changes y, or x with Shift; a positive delta raises the value, as Up and Right do.
    const Case cases[] = {
        {"Left", Model::kKeyLeft, 0, false, -0.01, 0},
        {"Right", Model::kKeyRight, 0, false, 0.01, 0},
        {"Up", Model::kKeyUp, 0, false, 0, 0.01},
        {"Down", Model::kKeyDown, 0, false, 0, -0.01},
        {"wheel away", 0, 120, false, 0, 0.01},
        {"wheel towards", 0, -120, false, 0, -0.01},
        {"wheel away, Shift", 0, 120, true, 0.01, 0},
        {"wheel towards, Shift", 0, -120, true, -0.01, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts each row at x 0.33, y 0.35, far enough inside the gamut that a step of 0.01 is
        // not pulled back.
        Select(XY(0.33, 0.35));
        const ChromaPoint start = diagram.GetSelectedPoint();
        const bool taken = c.key != 0 ? model.OnKey(c.key, false) : model.OnWheel(c.delta, c.shift, true);
        EXPECT_TRUE(taken);
        const ChromaPoint moved = diagram.GetSelectedPoint();
        // The diagram moves by a full 0.01 in its own doubles; the rounding to 16 bits shows up in
        // the written colour alone.
        EXPECT_NEAR(moved.x - start.x, c.dx, 1e-9);
        EXPECT_NEAR(moved.y - start.y, c.dy, 1e-9);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_NEAR(writes[0].colour.GetX(), moved.x, kStep);
        EXPECT_NEAR(writes[0].colour.GetY(), moved.y, kStep);
    }
    // Other keys, and the wheel beside the diagram, do nothing.
    writes.clear();
    EXPECT_FALSE(model.OnKey(65, false));
    EXPECT_FALSE(model.OnWheel(120, false, false));
    EXPECT_TRUE(writes.empty());
}

TEST_F(ColourPickerViewModelTest, FavouritesApplyAndAdd)
{
    Select(XY(0.3, 0.3));
    ColourPreset preset;
    preset.value1 = 0.45;
    preset.value2 = 0.41;
    preset.pickerFlag = 0;
    model.ApplyFavourite(preset);
    EXPECT_TRUE(writes.empty());

    preset.pickerFlag = 1;
    model.ApplyFavourite(preset);
    // The number of writes is left open, but each has to carry the whole target pair, so no
    // half-applied x or y goes out.
    ASSERT_FALSE(writes.empty());
    for (const Write& write : writes) {
        EXPECT_NEAR(write.colour.GetX(), 0.45, kStep);
        EXPECT_NEAR(write.colour.GetY(), 0.41, kStep);
    }
    EXPECT_NEAR(model.AfterColour().GetX(), 0.45, kStep);

    Guid guid;
    guid.data1 = 0x12345678;
    ColourPreset made;
    ASSERT_TRUE(model.MakeFavourite(guid, made));
    EXPECT_EQ(made.name, "X0.45 Y0.41");
    EXPECT_EQ(made.kind, kColourPresetXy);
    EXPECT_EQ(made.guid, guid);
    EXPECT_EQ(made.predefined, 0);
    EXPECT_EQ(made.pickerFlag, 1);
    // Tighter than a stored colour allows: 0.45 as a 16-bit fraction is 29491/65536 = 0.449997,
    // off by 3e-6. A favourite built from the pane's rounded colour would fail here.
    EXPECT_NEAR(made.value1, 0.45, 1e-9);
    EXPECT_NEAR(made.value2, 0.41, 1e-9);
    EXPECT_NE(made.pickerValue, 0u);
}

TEST(ColourPickerViewModelStatic, PresetTableIsWellFormed)
{
    const auto& presets = Model::Presets();
    std::set<int> texts;
    for (size_t row = 0; row < presets.size(); ++row) {
        SCOPED_TRACE(row);
        const Guid guid = ParseGuidText(presets[row].guid);
        EXPECT_NE(guid, Guid{});
        // Parsing and formatting back has to give the same text, so the table must spell its ids
        // exactly as FormatGuidText does.
        EXPECT_EQ(FormatGuidText(guid), presets[row].guid);
        // Also rules out two rows with the same id, since the lookup could return just one of
        // them.
        EXPECT_EQ(Model::PresetRowOf(guid), static_cast<int>(row));
        texts.insert(presets[row].textId);
    }
    // Every name text of 127-140 once.
    EXPECT_EQ(texts.size(), presets.size());
    // Distinct numbers from 127 to 140 can be at most fourteen, and reading row 13 below needs
    // fourteen rows, so with the size check each text belongs to exactly one row.
    EXPECT_EQ(*texts.begin(), 127);
    EXPECT_EQ(*texts.rbegin(), 140);
    EXPECT_EQ(Model::PresetRowOf(Guid{}), -1);
    EXPECT_DOUBLE_EQ(presets[0].x, 0.64);
    EXPECT_DOUBLE_EQ(presets[13].y, 0.33);
}

TEST(ColourPickerViewModelStatic, VisibilityCaptionAndTitle)
{
    // Ignores what it is told and answers with fixed values, which is enough here because
    // captions, titles and visibility do not depend on a point.
    struct NullDiagram : Model::Diagram {
        void SetColour(ChromaPoint) override {}
        void SetX(double) override {}
        void SetY(double) override {}
        void SetMirek(double) override {}
        void SetColours(const std::vector<ChromaPoint>&, int) override {}
        void SetDeviceGamut(const DevicePrimaries&) override {}
        void ResetGamuts() override {}
        void SetConstrainToGamut(bool) override {}
        void SetShowGrid(bool) override {}
        void SetMode(int) override {}
        ChromaPoint GetSelectedPoint() const override { return {}; }
        int GetSelectedIndex() const override { return -1; }
    } diagram;
    // Passes no write callback, as nothing in this test picks a colour.
    Model model(diagram, nullptr);
    struct Step {
        int colourType;
        bool changed;
        bool shown;
    };
    // One model runs through the steps in order. The return value tells whether visibility
    // changed, not the new state: the first 0 hides the controls, the second changes nothing, 2
    // shows them, 1 keeps them shown, and the last 0 hides them again.
    for (const Step& s : {Step{0, true, false}, Step{0, false, false}, Step{2, true, true}, Step{1, false, true},
                          Step{0, true, false}}) {
        EXPECT_EQ(model.UpdateControlsVisibility(s.colourType), s.changed);
        EXPECT_EQ(model.ControlsShown(), s.shown);
    }
    EXPECT_EQ(Model::CaptionText(true), 120);
    EXPECT_EQ(Model::CaptionText(false), 116);

    struct Title {
        int loTSource;
        bool sceneEdit;
        std::string text;
        int textId;
    };
    // A title is either a ready text with id 0 or a text id with an empty text. Source 1 wins
    // whatever the scene flag says; with source 0 the flag chooses between 117 and 100.
    for (const Title& t : {Title{1, true, "Attached to Light Over Time", 0}, Title{1, false, "Attached to Light Over Time", 0},
                           Title{0, true, "", 117}, Title{0, false, "", 100}}) {
        std::string text;
        // Starts at -1 so that an expected 0 proves that the call set it.
        int textId = -1;
        Model::PaneTitle(t.loTSource, t.sceneEdit, text, textId);
        EXPECT_EQ(text, t.text);
        EXPECT_EQ(textId, t.textId);
    }
}

TEST_F(ColourPickerViewModelTest, BoxesReachTheDiagram)
{
    // The outside-gamut setting is the inverse of the diagram's constraint: true here makes
    // ConstrainToGamut() false.
    model.ApplySettings(true, false);
    EXPECT_TRUE(model.OutsideGamutChecked());
    EXPECT_FALSE(diagram.model.ConstrainToGamut());
    EXPECT_FALSE(diagram.model.ShowGrid());
    // Each box handler flips its own setting, so both end up opposite to what ApplySettings gave.
    model.OnOutsideGamutBox();
    model.OnGridBox();
    EXPECT_TRUE(diagram.model.ConstrainToGamut());
    EXPECT_TRUE(diagram.model.ShowGrid());
    EXPECT_FALSE(model.OutsideGamutChecked());
    EXPECT_TRUE(model.GridChecked());
    // The boxes change how the diagram behaves and looks; they write no colour to the selection.
    EXPECT_TRUE(writes.empty());
}

} // namespace
