/*
 * Drives the colour space control's model without a window: pixel mapping, markers, hit testing,
 * dragging, gamut limits, line sampling, gradients and the spline for the curves. Most tests size
 * a model first and give it colours second, then compare marker pixels with the stored
 * chromaticities behind them. Pixels are compared exactly, chromaticities within half a pixel
 * step, since a marker can only sit on a whole pixel. The rule that a step must go beyond the
 * spacing is checked on single steps first, then on whole lines and on the gradient built from
 * canvas pixels. Refused changes are recognised by a false result, unmoved markers and one
 * captured assert.
 */
#include "ui/colour/ColorSpaceCtrlModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/ColourMaths.h"
#include "model/ApplicationState.h"
#include "tests/support/LogCapture.h"
#include "ui/colour/CardinalSpline.h"
#include "ui/colour/Chromiticity.h"

namespace {

using Model = CColorSpaceCtrlModel;

// The log names the control, not the model, and the count takes in asserts at whatever line
// number. Tests that need an exact count clear the log first.
size_t Asserts() { return LinesContaining("Assert in file ColorSpaceCtrl line").size(); }

// A chromaticity pixel step of a size, the largest error a rounded pixel may carry.
double StepX(const Model& model) { return (Model::kXMax - Model::kXMin) / model.Width(); }
// Kept apart from the horizontal step because the client area's proportions vary, so a pixel
// rarely covers the same distance both ways.
double StepY(const Model& model) { return (Model::kYMax - Model::kYMin) / model.Height(); }

// Points well inside the spectral locus, which the default boundary keeps.
const std::vector<ChromaPoint> kInside = {{0.30, 0.30}, {0.40, 0.40}, {0.50, 0.30}};

// Makes a colour value, not a ChromaPoint. The coordinates are stored in steps of 1/65536, so
// reading them back is only exact to that step.
ColourValue XY(double x, double y)
{
    ColourValue colour;
    colour.SetXY(x, y);
    return colour;
}

ColourValue Mirek(uint16_t mirek)
{
    ColourValue colour;
    colour.SetMirek(mirek);
    return colour;
}

// The crossing of segments p1-p2 and q1-q2, worked out on its own.
bool SegmentsCross(ChromaPoint p1, ChromaPoint p2, ChromaPoint q1, ChromaPoint q2, ChromaPoint& crossing)
{
    // Solves p1 + t * r = q1 + u * s for t and u. For (0, 0)-(2, 2) and (0, 2)-(2, 0) the
    // denominator is 2 * -2 - 2 * 2 = -8, t and u are both -4 / -8 = 0.5, and the crossing is (1,
    // 1).
    const double rx = p2.x - p1.x;
    const double ry = p2.y - p1.y;
    const double sx = q2.x - q1.x;
    const double sy = q2.y - q1.y;
    const double denominator = rx * sy - ry * sx;
    // Parallel segments, and those of no length, have no single crossing. The output is left
    // untouched, so callers may read it only after a true result.
    if (denominator == 0.0)
        return false;
    const double t = ((q1.x - p1.x) * sy - (q1.y - p1.y) * sx) / denominator;
    const double u = ((q1.x - p1.x) * ry - (q1.y - p1.y) * rx) / denominator;
    // Both parameters must lie from 0 to 1, or the lines meet outside one of the segments.
    // Touching at an end counts as crossing.
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return false;
    // y comes first in ChromaPoint, here and in the plain literals below: {0.50, 0.30} is x 0.30,
    // y 0.50.
    crossing = ChromaPoint{p1.y + t * ry, p1.x + t * rx};
    return true;
}

uint16_t MirekOf(const ColourValue& colour)
{
    const uint64_t word = colour.GetWord();
    // The mirek sits in bytes 2 and 3 of the word, high byte first. 370 is 0x0172, so byte 2 holds
    // 0x01 and byte 3 holds 0x72.
    return static_cast<uint16_t>(((word >> 16) & 0xFF) << 8 | ((word >> 24) & 0xFF));
}

TEST(ColorSpaceCtrlModelTest, MappingRunsBothWaysAcrossTheRange)
{
    struct Case {
        int width;
        int height;
    };
    // The sizes differ in proportion, so a mix-up of width and height or a scale shared by both
    // axes would show.
    for (const Case c : {Case{300, 250}, Case{426, 436}, Case{1920, 1080}, Case{97, 613}}) {
        Model model;
        model.Resize(c.width, c.height);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        // The corners of the client area are the corners of the range, y up.
        const ChromaPoint bottomLeft = model.ToChromaticity(0, c.height);
        // The width itself is one past the last pixel column; the range ends at the edge of the
        // area, not at the centre of the last pixel.
        const ChromaPoint topRight = model.ToChromaticity(c.width, 0);
        EXPECT_NEAR(bottomLeft.x, Model::kXMin, 1e-12) << what;
        EXPECT_NEAR(bottomLeft.y, Model::kYMin, 1e-12) << what;
        EXPECT_NEAR(topRight.x, Model::kXMax, 1e-12) << what;
        EXPECT_NEAR(topRight.y, Model::kYMax, 1e-12) << what;
        // Pixel to chromaticity and back gives the pixel.
        for (const ClientPixel pixel : {ClientPixel{0, 0}, ClientPixel{c.width / 3, c.height / 2},
                                        ClientPixel{c.width - 1, c.height - 1}, ClientPixel{17, 5}}) {
            // Exact equality matters for dragging: a press is turned into a chromaticity and its
            // marker is then expected on the very pixel pressed.
            EXPECT_EQ(model.PixelOf(model.ToChromaticity(pixel.x, pixel.y)), pixel) << what;
        }
        // A chromaticity to its marker pixel and back lands within half a pixel.
        for (const ChromaPoint point : {kD65WhitePoint, ChromaPoint{0.0, 0.0}, ChromaPoint{0.9, 0.8},
                                        ChromaPoint{0.123, 0.456}}) {
            const ClientPixel pixel = model.PixelOf(point);
            const ChromaPoint back = model.ToChromaticity(pixel.x, pixel.y);
            EXPECT_LE(std::abs(back.x - point.x), StepX(model) / 2 + 1e-12) << what;
            EXPECT_LE(std::abs(back.y - point.y), StepY(model) / 2 + 1e-12) << what;
        }
    }
}

TEST(ColorSpaceCtrlModelTest, MarkerRadiusFollowsTheTouchOption)
{
    CApplicationState& state = GetApplicationState();
    // The option belongs to the application state shared with other tests, so it is put back at
    // the end. The checks between are EXPECTs, which carry on after a failure, so the restoring
    // line is still reached.
    const bool before = state.IsTouch();
    state.SetTouch(false);
    // A new model is made after each change of the option, with no radius given, so that it takes
    // the default.
    EXPECT_EQ(Model().MarkerRadius(), 5);
    state.SetTouch(true);
    EXPECT_EQ(Model().MarkerRadius(), 8);
    state.SetTouch(before);
}

TEST(ColorSpaceCtrlModelTest, HitTestFindsTheOnlyMarkerOrTheFirstWithinTheRadius)
{
    // One marker is hit wherever the press is.
    Model one(5);
    one.Resize(300, 250);
    one.SetColour(ChromaPoint{0.3, 0.3});
    EXPECT_EQ(one.HitTest(0, 0), 0);
    EXPECT_EQ(one.HitTest(299, 249), 0);

    // The hit area is a square with its edges included, not a circle: offset (5, -5) is 7.07
    // pixels away and still hits at radius 5, while (6, 0) misses. A miss among several markers
    // gives -1.
    struct Case {
        int radius;
        int dx;
        int dy;
        int hit;
    };
    const Case cases[] = {
        {5, 0, 0, 1},  {5, 5, -5, 1}, {5, 6, 0, -1}, {5, 0, -6, -1},
        {8, 8, 8, 1},  {8, -8, 0, 1}, {8, 9, 0, -1}, {8, 0, 9, -1},
    };
    for (const Case& c : cases) {
        Model model(c.radius);
        model.Resize(300, 250);
        model.SetColours(kInside, 0);
        const ClientPixel target = model.Markers()[1];
        EXPECT_EQ(model.HitTest(target.x + c.dx, target.y + c.dy), c.hit)
            << "radius " << c.radius << " offset " << c.dx << "," << c.dy;
    }

    // Of two markers within the radius the first in order is hit.
    Model overlapping(5);
    overlapping.Resize(300, 250);
    // The two points differ only in y, by 0.01, which keeps both squares overlapping at this size.
    // Marker 1 is selected and its own centre pressed, so neither selection nor nearness outranks
    // the order.
    overlapping.SetColours({{0.30, 0.30}, {0.31, 0.30}}, 1);
    const ClientPixel second = overlapping.Markers()[1];
    EXPECT_EQ(overlapping.HitTest(second.x, second.y), 0);
}

TEST(ColorSpaceCtrlModelTest, PressSelectsTheHitMarkerOrMovesTheSelectedOne)
{
    Model model(5);
    model.Resize(300, 250);
    model.SetColours(kInside, 0);
    const std::vector<ClientPixel> before = model.Markers();

    // Within the radius of marker 2: it is selected and moved to the press.
    const ClientPixel near2{before[2].x + 3, before[2].y - 2};
    ASSERT_TRUE(model.Press(near2.x, near2.y));
    EXPECT_EQ(model.GetSelectedIndex(), 2);
    EXPECT_EQ(model.Markers()[2], near2);
    EXPECT_EQ(model.Markers()[0], before[0]);
    EXPECT_EQ(model.Markers()[1], before[1]);

    // Away from every marker: the selected marker moves there.
    const ClientPixel away = model.PixelOf(ChromaPoint{0.35, 0.25});
    // A press that misses leaves the selection alone, so marker 2 from the press before is the one
    // to move.
    ASSERT_TRUE(model.Press(away.x, away.y));
    EXPECT_EQ(model.GetSelectedIndex(), 2);
    EXPECT_EQ(model.Markers()[2], away);
    EXPECT_EQ(model.Markers()[1], before[1]);

    // A drag moves the selected marker too, only with the left button alone.
    const ClientPixel dragged = model.PixelOf(ChromaPoint{0.36, 0.28});
    // The false argument stands for any other button state. This refused drag doesn't end the
    // press, as the next one with true still moves the marker.
    EXPECT_FALSE(model.Drag(dragged.x, dragged.y, false));
    EXPECT_EQ(model.Markers()[2], away);
    EXPECT_TRUE(model.Drag(dragged.x, dragged.y, true));
    EXPECT_EQ(model.Markers()[2], dragged);
}

TEST(ColorSpaceCtrlModelTest, DragNeedsAPressAndModeTwoPicksNothing)
{
    Model model(5);
    model.Resize(300, 250);
    model.SetColour(ChromaPoint{0.3, 0.3});
    const ClientPixel marker = model.Markers()[0];
    const ClientPixel elsewhere = model.PixelOf(ChromaPoint{0.4, 0.35});
    // No press has come before, so the left button alone isn't enough to move the marker.
    EXPECT_FALSE(model.Drag(elsewhere.x, elsewhere.y, true));
    EXPECT_EQ(model.Markers()[0], marker);

    model.SetMode(2);
    // Mode 2 refuses the press itself, so no drag is begun either.
    EXPECT_FALSE(model.Press(elsewhere.x, elsewhere.y));
    EXPECT_FALSE(model.IsDragging());
    EXPECT_EQ(model.Markers()[0], marker);

    // Mode 1 draws no markers but still picks.
    model.SetMode(1);
    // With only one marker a press hits it from any distance, so no selection has to be made
    // first.
    EXPECT_TRUE(model.Press(elsewhere.x, elsewhere.y));
    EXPECT_EQ(model.Markers()[0], elsewhere);
    EXPECT_TRUE(model.TakeMarkersToDraw().empty());
    EXPECT_FALSE(model.DrawsGamut());
}

TEST(ColorSpaceCtrlModelTest, FirstColourMakesOneUnselectableMarker)
{
    Model model;
    model.Resize(300, 250);
    EXPECT_EQ(model.GetSelectedIndex(), -1);
    model.SetColour(ChromaPoint{0.3, 0.3});
    ASSERT_EQ(model.Markers().size(), 1u);
    ASSERT_EQ(model.Boundaries().size(), 1u);
    // A single marker leaves nothing to choose between: GetSelectedIndex reports -1, while
    // Selected gives the marker 0 that edits act on.
    EXPECT_EQ(model.GetSelectedIndex(), -1);
    EXPECT_EQ(model.Selected(), 0);
    // The marker pixel must follow from the stored point, so the two can't drift apart.
    EXPECT_EQ(model.Markers()[0], model.PixelOf(model.GetSelectedPoint()));
    EXPECT_NEAR(model.GetSelectedPoint().x, 0.3, 1e-9);
    EXPECT_NEAR(model.GetSelectedPoint().y, 0.3, 1e-9);
}

TEST(ColorSpaceCtrlModelTest, SelectionThatNamesNoMarkerMovesNothingAndReports)
{
    CaptureLog();
    struct Case {
        const char* what;
        bool (*change)(Model&);
    };
    // The changes are lambdas without captures, which convert to plain function pointers, so each
    // can run on a fresh model.
    const Case cases[] = {
        {"SetColour", [](Model& m) { return m.SetColour(ChromaPoint{0.2, 0.2}); }},
        {"SetX", [](Model& m) { return m.SetX(0.2); }},
        {"SetY", [](Model& m) { return m.SetY(0.2); }},
        {"Press", [](Model& m) { return m.Press(2, 2); }}, // far from every marker
    };
    // One value below the three markers' indices and one just past them, as 3 is the first index
    // that names nothing.
    for (const int selected : {-1, 3}) {
        for (const Case& c : cases) {
            Model model(5);
            model.Resize(300, 250);
            model.SetColours(kInside, selected);
            const std::vector<ClientPixel> before = model.Markers();
            // Cleared after the setup, so that only the refused change is counted.
            TestReader().Clear();
            EXPECT_FALSE(c.change(model)) << c.what << " " << selected;
            EXPECT_EQ(model.Markers(), before) << c.what << " " << selected;
            for (size_t i = 0; i < kInside.size(); ++i) {
                // Compared exactly: the points lie inside the default boundary, so setting them
                // must not have shifted them, and the refused change must not touch them either.
                EXPECT_EQ(model.Boundaries()[i].GetPoint().x, kInside[i].x) << c.what;
                EXPECT_EQ(model.Boundaries()[i].GetPoint().y, kInside[i].y) << c.what;
            }
            // One assert for each refused change; a second would mean that the bad index was used
            // again further on.
            EXPECT_EQ(Asserts(), 1u) << c.what << " " << selected;
        }
    }

    // The selected point without a selection: (0, 0) and the named line.
    Model none;
    TestReader().Clear();
    EXPECT_EQ(none.GetSelectedPoint(), (ChromaPoint{0.0, 0.0}));
    EXPECT_EQ(LinesContaining("Assert in file ColorSpaceCtrl line 55").size(), 1u);
}

TEST(ColorSpaceCtrlModelTest, ResizeKeepsEveryMarkerOnItsChromaticity)
{
    Model model(5);
    model.Resize(300, 250);
    model.SetColours(kInside, 1);
    // The narrow size comes before the return to 300 on purpose. Half a pixel at width 120 is 1.25
    // pixels at width 300, so markers rescaled from their old pixels could miss the half pixel
    // allowed; they have to be worked out from the stored points.
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{120, 700}, std::pair{300, 250}}) {
        model.Resize(width, height);
        ASSERT_EQ(model.Markers().size(), kInside.size());
        for (size_t i = 0; i < kInside.size(); ++i) {
            const ChromaPoint at = model.ToChromaticity(model.Markers()[i].x, model.Markers()[i].y);
            EXPECT_LE(std::abs(at.x - kInside[i].x), StepX(model) / 2 + 1e-12) << width << "x" << height;
            EXPECT_LE(std::abs(at.y - kInside[i].y), StepY(model) / 2 + 1e-12) << width << "x" << height;
        }
        EXPECT_TRUE(model.IsDirty());
    }
}

TEST(ColorSpaceCtrlModelTest, UnconstrainedPointsStayInsideTheVisibleGamutOnly)
{
    // A device triangle around D65; a point outside it but inside the
    // spectral locus is taken as it is once unconstrained.
    DevicePrimaries primaries;
    // Writes a fraction as 16 bits, high byte first: 0.35 * 65536 is 22937 after truncation,
    // stored as 0x59 0x99. The loss is below 1/65536, well under the 1e-4 allowed for the
    // crossing.
    const auto put = [&primaries](size_t offset, double value) {
        const auto word = static_cast<uint16_t>(value * 65536);
        primaries.bytes[offset] = static_cast<uint8_t>(word >> 8);
        primaries.bytes[offset + 1] = static_cast<uint8_t>(word & 0xFF);
    };
    // These rows are x, y, the reverse of ChromaPoint, so they are swapped when the edges are
    // built below.
    const double triangle[3][2] = {{0.40, 0.35}, {0.30, 0.40}, {0.28, 0.27}};
    for (size_t i = 0; i < 3; ++i) {
        // Four bytes for each corner, x then y, so the three corners fill bytes 0 to 11.
        put(4 * i, triangle[i][0]);
        put(4 * i + 2, triangle[i][1]);
    }
    primaries.bytes[25] = 3;

    Model model(5);
    model.Resize(300, 250);
    // A colour has to be set before the device gamut, because the gamut narrows boundaries that
    // exist already; without one the call returns false, as the end of this test shows.
    model.SetColour(kD65WhitePoint);
    EXPECT_TRUE(model.SetDeviceGamut(primaries));
    // x 0.20, y 0.55.
    const ChromaPoint outside{0.55, 0.20};
    model.SetColour(outside);
    // Constrained: where the line from D65 to the point leaves the triangle.
    bool found = false;
    // D65 lies inside the triangle, so the line outwards leaves through one edge and the search
    // can stop there. It is the second edge, near x 0.295, y 0.365.
    for (size_t i = 0; i < 3 && !found; ++i) {
        ChromaPoint crossing;
        const ChromaPoint a{triangle[i][1], triangle[i][0]};
        const ChromaPoint b{triangle[(i + 1) % 3][1], triangle[(i + 1) % 3][0]};
        if (SegmentsCross(kD65WhitePoint, outside, a, b, crossing)) {
            found = true;
            EXPECT_NEAR(model.GetSelectedPoint().x, crossing.x, 1e-4);
            EXPECT_NEAR(model.GetSelectedPoint().y, crossing.y, 1e-4);
        }
    }
    // Without this the test would pass with nothing compared if no edge were crossed.
    EXPECT_TRUE(found);

    model.SetConstrainToGamut(false);
    model.SetColour(outside);
    EXPECT_NEAR(model.GetSelectedPoint().x, outside.x, 1e-9);
    EXPECT_NEAR(model.GetSelectedPoint().y, outside.y, 1e-9);

    // No boundaries: nothing to narrow.
    Model empty;
    EXPECT_FALSE(empty.SetDeviceGamut(primaries));
}

TEST(ColorSpaceCtrlModelTest, StepAlongLineGivesTheFirstPixelBeyondTheDistance)
{
    struct Case {
        ClientPixel from;
        ClientPixel to;
        double distance;
        ClientPixel expected;
    };
    // The distance is straight-line and must be exceeded, not just reached. On the shallow line
    // (4, 2) is 4.47 from the start and (5, 2) is 5.39, so a distance of 5 gives (5, 2). If no
    // pixel is far enough, the end is the answer.
    const Case cases[] = {
        {{0, 0}, {20, 0}, 10, {11, 0}},      // along a row
        {{5, 5}, {5, -20}, 10, {5, -6}},     // up a column
        {{0, 0}, {10, 10}, 10, {8, 8}},      // (7, 7) is 9.9 away
        {{30, 30}, {0, 0}, 10, {22, 22}},    // backwards
        {{0, 0}, {3, 4}, 10, {3, 4}},        // the end comes first
        {{0, 0}, {6, 8}, 10, {6, 8}},        // exactly 10 away is not beyond
        {{7, 9}, {7, 9}, 10, {7, 9}},        // one pixel
        {{0, 0}, {20, 10}, 5, {5, 2}},       // shallow: y every other step
    };
    for (const Case& c : cases) {
        const ClientPixel got = Model::StepAlongLine(c.from, c.to, c.distance);
        EXPECT_EQ(got, c.expected) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y << ": "
                                   << got.x << "," << got.y;
    }
}

TEST(ColorSpaceCtrlModelTest, SampleLinePixelsKeepsStartSpacedPixelsAndEnd)
{
    struct Case {
        ClientPixel start;
        ClientPixel end;
        double spacing;
        std::vector<ClientPixel> expected;
    };
    std::vector<ClientPixel> row;
    // A spacing of 10 puts the pixels 11 apart on a row, since exactly 10 is not beyond it: 0, 11,
    // up to 99, then the end at 100 however close it is.
    for (int x = 0; x <= 99; x += 11)
        row.push_back({x, 7});
    row.push_back({100, 7});
    // On the diagonal each step of 8 is 11.3 long; after (24, 24) the next would pass the end, so
    // (30, 30) closes the list. A line of one pixel still gives two entries, start and end.
    const Case cases[] = {
        {{0, 7}, {100, 7}, 10, row},
        {{0, 0}, {30, 30}, 10, {{0, 0}, {8, 8}, {16, 16}, {24, 24}, {30, 30}}},
        {{4, 4}, {4, 4}, 10, {{4, 4}, {4, 4}}},
        {{0, 0}, {0, 3}, 0.5, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {{0, 0}, {0, 3}, 10, {{0, 0}, {0, 3}}},
    };
    for (const Case& c : cases) {
        // The vector starts with a stray pixel to show that the call replaces what is there and
        // doesn't append.
        std::vector<ClientPixel> out{{99, 99}};
        Model::SampleLinePixels(c.start, c.end, c.spacing, out);
        ASSERT_EQ(out.size(), c.expected.size()) << c.start.x << "," << c.start.y << " spacing " << c.spacing;
        EXPECT_EQ(out, c.expected);
    }
}

TEST(ColorSpaceCtrlModelTest, GradientOfTwoChromaticitiesFollowsTheCanvasRow)
{
    // Two xy values on one row of the 426 x 436 canvas, 100 pixels apart.
    const double sx = (Model::kXMax - Model::kXMin) / Model::kGradientCanvasWidth;
    const double sy = (Model::kYMax - Model::kYMin) / Model::kGradientCanvasHeight;
    const int row = 180;
    const int first = 150;
    const auto canvasX = [&](int column) { return column * sx + Model::kXMin; };
    // Rows count downwards and y upwards, so row 180 of 436 lies 256 steps above the lower limit.
    const double y = (Model::kGradientCanvasHeight - row) * sy + Model::kYMin;

    // Three entries to begin with, so that a result appended to them would have the wrong size.
    std::vector<ColourValue> out(3);
    Model::BuildColourGradient(XY(canvasX(first), y), XY(canvasX(first + 100), y), 10.0f, out);
    ASSERT_EQ(out.size(), 11u);
    for (size_t i = 0; i < out.size(); ++i) {
        // Columns 150, 161 and so on to 249 for the first ten entries; the last is the end itself,
        // 250, only one pixel further.
        const int column = i + 1 < out.size() ? first + 11 * static_cast<int>(i) : first + 100;
        EXPECT_EQ(out[i].GetKind(), kColourXY) << i;
        // Storing a coordinate in 16 bits may move it by up to 1/65536.
        EXPECT_NEAR(out[i].GetX(), canvasX(column), 1.0 / 65536 + 1e-12) << i;
        EXPECT_NEAR(out[i].GetY(), y, 1.0 / 65536 + 1e-12) << i;
    }
}

TEST(ColorSpaceCtrlModelTest, GradientOfTwoTemperaturesHasOnlyItsEnds)
{
    struct Case {
        uint16_t a;
        uint16_t b;
        uint16_t sameAsA; // the end the table takes an out-of-range value at
    };
    // In the last two cases the first value is above the table's end and must act as 600. Even
    // 65535, the largest the field can hold, must neither wrap nor give an empty value.
    for (const Case c : {Case{153, 370, 153}, Case{700, 250, 600}, Case{65535, 100, 600}}) {
        std::vector<ColourValue> out;
        Model::BuildColourGradient(Mirek(c.a), Mirek(c.b), 10.0f, out);
        ASSERT_EQ(out.size(), 2u) << c.a;
        // A second gradient from the value already in range serves as the expected result, so the
        // whole words can be compared without repeating the conversion here.
        std::vector<ColourValue> reference;
        Model::BuildColourGradient(Mirek(c.sameAsA), Mirek(c.b), 10.0f, reference);
        ASSERT_EQ(reference.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(out[i].GetKind(), kColourTemperature) << c.a;
            EXPECT_EQ(out[i].GetWord(), reference[i].GetWord()) << c.a;
            EXPECT_GE(MirekOf(out[i]), kMinMirek);
            EXPECT_LE(MirekOf(out[i]), kMaxMirek);
        }
        // Near the temperatures asked for: only the Kelvin steps move them.
        const auto near = [](uint16_t got, uint16_t wanted) { return std::abs(int(got) - int(wanted)) <= 3; };
        EXPECT_TRUE(near(MirekOf(out[0]), c.sameAsA)) << MirekOf(out[0]);
        EXPECT_TRUE(near(MirekOf(out[1]), c.b)) << MirekOf(out[1]);
    }

    // A first value of another kind gives empty values at the two ends.
    ColourValue none;
    std::vector<ColourValue> out;
    // The second value is a valid xy, but the kind of the first one decides; still two entries
    // come back, so a caller can rely on having both ends.
    Model::BuildColourGradient(none, XY(0.3, 0.3), 10.0f, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].GetWord(), 0u);
    EXPECT_EQ(out[1].GetWord(), 0u);
}

TEST(ColorSpaceCtrlModelTest, SplineBeziersPassThroughThePointsSmoothly)
{
    const std::vector<ChromaPoint> planckian(kPlanckianLocus.begin(), kPlanckianLocus.end());
    // Covers none, one and two points, a short zigzag and the long real curve; the shortest sets
    // have no inner point, and the first two not even a segment.
    const std::vector<std::vector<ChromaPoint>> sets = {
        {},
        {{0.3, 0.2}},
        {{0.0, 0.0}, {1.0, 2.0}},
        {{0.0, 0.0}, {1.0, 1.0}, {0.0, 2.0}, {3.0, 3.0}},
        planckian,
    };
    for (const std::vector<ChromaPoint>& points : sets) {
        const std::vector<ChromaPoint> beziers = CardinalSplineBeziers(points);
        if (points.empty()) {
            EXPECT_TRUE(beziers.empty());
            continue;
        }
        // One entry for each point and two control points for each segment between: 4 points give
        // 10 entries, with the points themselves at 0, 3, 6 and 9.
        ASSERT_EQ(beziers.size(), 3 * points.size() - 2);
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(beziers[3 * i], points[i]) << i;
        // A single point yields a single entry, so the control points read below don't exist.
        if (points.size() < 2)
            continue;
        // The end tangents point at the neighbour: a sixth of the chord.
        EXPECT_NEAR(beziers[1].x, points[0].x + (points[1].x - points[0].x) / 6, 1e-12);
        EXPECT_NEAR(beziers[1].y, points[0].y + (points[1].y - points[0].y) / 6, 1e-12);
        const size_t n = points.size();
        // The last point sits at 3n - 3, so the control point just before it is at 3n - 4; for 4
        // points these are 9 and 8.
        EXPECT_NEAR(beziers[3 * n - 4].x, points[n - 1].x - (points[n - 1].x - points[n - 2].x) / 6, 1e-12);
        // Inside, the curve turns smoothly: the control points on either side
        // of a point are mirror images, along the chord of its neighbours.
        for (size_t i = 1; i + 1 < n; ++i) {
            const ChromaPoint& before = beziers[3 * i - 1];
            const ChromaPoint& at = beziers[3 * i];
            const ChromaPoint& after = beziers[3 * i + 1];
            EXPECT_NEAR(at.x - before.x, after.x - at.x, 1e-12) << i;
            EXPECT_NEAR(at.y - before.y, after.y - at.y, 1e-12) << i;
            // The tangent follows the chord from the previous to the next point. In the zigzag the
            // neighbours of the second point are 2 apart in x and level in y, so its control
            // points lie 1/3 to either side at the same y.
            EXPECT_NEAR(after.x - at.x, (points[i + 1].x - points[i - 1].x) / 6, 1e-12) << i;
            EXPECT_NEAR(after.y - at.y, (points[i + 1].y - points[i - 1].y) / 6, 1e-12) << i;
        }
    }
}

} // namespace
