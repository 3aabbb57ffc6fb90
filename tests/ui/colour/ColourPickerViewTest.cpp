// The chromaticity picker pane offscreen, on a colour load of the node
// classes and on a stand-in Light-over-Time chart: a click in the diagram
// reaches the load's scene value and its level message; the ignore box sends
// no level message; a chart shows its points as markers and a pick writes
// the chart's current point or the selected marker; the xy presets land in
// the colour profile in table order.
#include "ui/colour/ColourPickerView.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/Subject.h"
#include "model/XNode.h"
#include "settings/ColourProfile.h"
#include "settings/UserProfile.h"
#include "tests/support/DaliColourTestBed.h"
#include "tests/support/QtApp.h"
#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/colour/CCTSample.h"
#include "ui/colour/ColorSpaceCtrl.h"
#include "ui/colour/LoTPickerTarget.h"
#include "ui/colour/PickerFrame.h"
#include "ui/kit/CtrlEditDouble.h"
#include "ui/kit/ColorStaticST.h"
#include "ui/kit/ObjectRefs.h"

namespace {

using Model = CColourPickerViewModel;

// The ids in these tests are plain ints, while GetText takes an unsigned id, so the cast is made
// once here. Expectations built on it follow the loaded language instead of repeating its wording.
const std::string& Text(int id) { return GetLang().GetText(static_cast<uint32_t>(id)); }

ColourValue XY(double x, double y)
{
    ColourValue colour;
    colour.SetXY(x, y);
    return colour;
}

// The client pixel of a chromaticity in the pane's diagram.
QPoint PixelOf(const CColorSpaceCtrl& diagram, double x, double y)
{
    // The braces take y before x, so the pair is swapped here on purpose. Callers of this helper
    // pass x first, and the pixel is only as exact as the diagram's current size allows.
    const ClientPixel pixel = diagram.Model().PixelOf(ChromaPoint{y, x});
    return QPoint(pixel.x, pixel.y);
}

// A Light-over-Time chart as the pickers see it, recording what they ask.
class StandInChart : public ILoTPickerTarget {
public:
    // Registering in the constructor yields the reference a test hands to SetPickerSelection, and
    // the destructor withdraws it. The chart is a local of the test body, so it leaves the
    // register before TearDown destroys the pane.
    explicit StandInChart(std::vector<ColourValue> points, int current)
        : colours(std::move(points)), current(current)
    {
        ref = LoTPickerTargets::Register(this);
    }
    ~StandInChart() override { LoTPickerTargets::Unregister(this); }

    // Hands out all points at once and returns the index of the current one, so the order of the
    // constructor's list is the order of the markers.
    int GetCurrentPoint(std::vector<ColourValue>& out, uint16_t& level) override
    {
        out = colours;
        level = 25600;
        return current;
    }
    void SetCurrentPointLevel(double) override {}
    // Writes to the selected point land in pointColours and writes to the chart's current point in
    // currentColours. Keeping two lists lets a test prove which of the two paths a pick took, and
    // that the other stayed empty.
    void SetCurrentPointColour(const ColourValue& colour) override { pointColours.push_back(colour); }
    void OnChartPointChanged(bool full) override { republished.push_back(full); }
    // The index is only recorded. The answer of GetCurrentPoint doesn't move with it, so the
    // current point stays the one given at construction.
    void SelectChartPoint(int index) override { selected.push_back(index); }
    void SetChartCurrentPointColour(const ColourValue& colour) override { currentColours.push_back(colour); }
    // The subject is a member, so the pointer is good only as long as the chart lives.
    CSubject* GetPickerSubject() override { return &subject; }

    std::vector<ColourValue> colours;
    int current;
    uint32_t ref = 0;
    CSubject subject;
    std::vector<ColourValue> pointColours;
    std::vector<ColourValue> currentColours;
    std::vector<int> selected;
    std::vector<bool> republished;
};

// The main frame as the pickers see it, live with an operation running.
class LiveFrame : public IPickerFrame {
public:
    // Both live answers are 1 together, which is the combination that must disable the pane.
    int32_t GetLiveApplicationMode() override { return 1; }
    int32_t GetLiveOperationFlag() override { return 1; }
    bool IsSceneEditFlagSet() override { return true; }
    void SetSceneEditFlag() override {}
    uint16_t GetFilterFlags() override { return 0; }
    void ClearFilterFlags(uint16_t) override {}
    void SetCurrentScene(uint32_t /*sceneWord*/) override {}
    void BroadcastViewChange(uint32_t, uint32_t) override {}
    bool SetPaneTitle(int32_t, const std::string&) override { return true; }
    int32_t AskTaskQuestion(const std::string&, const std::string&, uint32_t) override { return 7; }
};

// Each test gets a new load and a new shown pane. The view scene outlives the fixture, so it is
// saved and put back, and the pane is destroyed while the load it may refer to still exists.
class ColourPickerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called for its effect alone, before the pane is built; the returned diagram isn't needed
        // here.
        ProgramCieDiagram();
        view = std::make_unique<CColourPickerView>();
        // A fixed size, set before the window is shown, keeps the pixel grid the same for every
        // test that clicks at a chromaticity.
        view->resize(640, 480);
        view->show();
        // The isVisible checks need a window that is really shown. A failure here is fatal in
        // SetUp, so the test body is skipped, while TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        // The pane goes before the view scene is restored, so it is never around to see the old
        // scene come back.
        view.reset();
        SetCurrentViewScene(savedViewScene);
    }

    // The scene views show scene 0 of all groups, whose value the load holds
    // as (50 %, x 0.30, y 0.32); the pane edits it.
    void SelectLoad()
    {
        SetCurrentViewScene(kScene);
        uint32_t ref = 0;
        {
            // The lock covers the write to the load and the lookup of its reference. The block
            // ends before SetPickerSelection, so the pane is called without this thread holding
            // the lock from here.
            CCSLockGuard lock(&CXNode::GetGlobalLock(), "test");
            bed.colour->SetPendingScene(25600, XY(0.30, 0.32));
            ref = ObjectRefs::RefFor(bed.colour);
        }
        view->SetPickerSelection({ref}, kScene, 2);
    }

    // Reads what the load holds now, under the same lock as the write in SelectLoad, and returns a
    // copy that can be used after the lock is gone. The level is fetched only because the call
    // delivers both.
    ColourValue PendingColour()
    {
        CCSLockGuard lock(&CXNode::GetGlobalLock(), "test");
        uint16_t level = 0;
        ColourValue colour;
        bed.colour->GetPendingScene(level, colour);
        return colour;
    }

    static constexpr uint32_t kScene = 0xFFFF0000u;
    // Read while the fixture is constructed, which is before SelectLoad can change the view scene.
    const uint32_t savedViewScene = GetCurrentViewScene();

    // The level messages the load sent so far.
    size_t Sent() { return bed.Sent().size(); }

    // Declared before the pane, so it is also destroyed after it.
    colourtest::ColourTestBed bed;
    std::unique_ptr<CColourPickerView> view;
};

TEST_F(ColourPickerViewTest, ClickInTheDiagramSetsTheLoadsColour)
{
    SelectLoad();
    EXPECT_TRUE(view->Diagram()->isVisible());
    EXPECT_FALSE(view->Caption()->isVisible());
    // The diagram holds the load's gamut: its own three primaries.
    ASSERT_EQ(view->Diagram()->Model().Boundaries().size(), 1u);
    EXPECT_EQ(view->Diagram()->Model().Boundaries()[0].Hull().Count(), 3);

    // Counted after the selection, so that only messages caused by the click make the number grow.
    const size_t before = Sent();
    // y comes first in the braces: the target is x 0.32, y 0.33.
    const ChromaPoint target{0.33, 0.32};
    QTest::mouseClick(view->Diagram(), Qt::LeftButton, {}, PixelOf(*view->Diagram(), target.x, target.y));

    const ChromaPoint picked = view->Diagram()->GetSelectedPoint();
    // A click lands on a whole pixel, so the picked point can only come near the target. The later
    // checks compare with the picked point, not with the target, and can be much tighter.
    EXPECT_NEAR(picked.x, target.x, 0.01);
    EXPECT_NEAR(picked.y, target.y, 0.01);
    // Scene editing: the load's pending scene value holds it ...
    const ColourValue pending = PendingColour();
    ASSERT_EQ(pending.GetKind(), kColourXY);
    // A stored colour keeps its coordinates in steps of 1/65536, about 0.000015, so one step is
    // the most that storing may shift them.
    EXPECT_NEAR(pending.GetX(), picked.x, 1.0 / 65536);
    EXPECT_NEAR(pending.GetY(), picked.y, 1.0 / 65536);
    // ... and, offline, a live level message carries it too.
    EXPECT_GT(Sent(), before);
    // The sample's lower half shows what was set.
    EXPECT_EQ(view->Sample()->Model().AfterColour().GetWord(), pending.GetWord());
}

TEST_F(ColourPickerViewTest, IgnoreBoxWritesTheIgnoreColourWithoutALevelMessage)
{
    SelectLoad();
    // The click toggles the box, so the test means something only if it starts unchecked.
    ASSERT_FALSE(view->IgnoreBox()->isChecked());
    const size_t before = Sent();
    QTest::mouseClick(view->IgnoreBox(), Qt::LeftButton);
    EXPECT_TRUE(view->IgnoreBox()->isChecked());
    EXPECT_EQ(PendingColour().GetKind(), kColourIgnore);
    // The scene value has changed by now, yet the count must be the one from before the click.
    EXPECT_EQ(Sent(), before);
    EXPECT_EQ(view->Diagram()->Model().Mode(), Model::kModeIgnore);
}

TEST_F(ColourPickerViewTest, EmptyAndUncolouredSelectionsShowTheCaption)
{
    struct Case {
        const char* name;
        bool empty;
        int text;
    };
    // Both cases run on the same pane, so the second also proves that the caption's text is
    // replaced when the reason changes.
    for (const Case& c : {Case{"empty", true, 120}, Case{"not usable", false, 116}}) {
        SCOPED_TRACE(c.name);
        // A reference that names nothing is not usable.
        view->SetPickerSelection(c.empty ? std::vector<uint32_t>{} : std::vector<uint32_t>{0x7FFFFFF0u}, 0, 2);
        EXPECT_TRUE(view->Caption()->isVisible());
        EXPECT_EQ(view->Caption()->text().toStdString(), Text(c.text));
        EXPECT_FALSE(view->Diagram()->isVisible());
        EXPECT_FALSE(view->Sample()->isVisible());
    }
}

TEST_F(ColourPickerViewTest, ChartPointsBecomeMarkersAndPicksWriteTheChart)
{
    const std::vector<ColourValue> points = {XY(0.30, 0.30), XY(0.40, 0.40), XY(0.45, 0.35)};
    StandInChart chart(points, 1);
    // Attached before the selection is made, so the pane already knows its source when it reads
    // the chart.
    view->SetLoTAttachment(true, 1);
    view->SetPickerSelection({chart.ref}, 0xFFFFFFFF, 2);

    const CColorSpaceCtrlModel& diagram = view->Diagram()->Model();
    // Three points give three boundaries. The selected marker is index 1, the chart's current
    // point, and not simply the first.
    ASSERT_EQ(diagram.Boundaries().size(), 3u);
    EXPECT_EQ(diagram.Selected(), 1);
    EXPECT_EQ(view->DiagramCaption()->text().toStdString(), Text(2663));
    // Without this the check above would also pass if the text were missing and both sides were
    // empty.
    EXPECT_FALSE(Text(2663).empty());

    // Ctrl held on the current marker: the chart's current point gets the
    // colour and is republished.
    const QPoint marker = PixelOf(*view->Diagram(), 0.40, 0.40);
    QTest::mousePress(view->Diagram(), Qt::LeftButton, Qt::ControlModifier, marker);
    QTest::mouseRelease(view->Diagram(), Qt::LeftButton, Qt::ControlModifier, marker);
    // Press and release together must write once. The assertion is fatal because the next lines
    // index the first entry.
    ASSERT_EQ(chart.currentColours.size(), 1u);
    EXPECT_EQ(chart.currentColours[0].GetKind(), kColourXY);
    EXPECT_NEAR(chart.currentColours[0].GetX(), 0.40, 0.01);
    EXPECT_EQ(chart.republished, std::vector<bool>{false});
    EXPECT_TRUE(chart.pointColours.empty());
}

TEST_F(ColourPickerViewTest, PickWithoutCtrlWritesTheSelectedMarker)
{
    const std::vector<ColourValue> points = {XY(0.30, 0.30), XY(0.40, 0.40), XY(0.45, 0.35)};
    StandInChart chart(points, 1);
    view->SetLoTAttachment(true, 1);
    view->SetPickerSelection({chart.ref}, 0xFFFFFFFF, 2);

    // This lands on the third marker, index 2, while the chart's current point is index 1. The
    // pane must select the marker under the click, tell the chart, and write the colour to that
    // point.
    QTest::mouseClick(view->Diagram(), Qt::LeftButton, {}, PixelOf(*view->Diagram(), 0.45, 0.35));
    EXPECT_EQ(view->Diagram()->GetSelectedIndex(), 2);
    EXPECT_EQ(chart.selected, std::vector<int>{2});
    ASSERT_EQ(chart.pointColours.size(), 1u);
    EXPECT_NEAR(chart.pointColours[0].GetX(), 0.45, 0.01);
    // Nothing may reach the current point's path, which is the one taken with Ctrl held.
    EXPECT_TRUE(chart.currentColours.empty());
}

TEST_F(ColourPickerViewTest, SampleTopHalfRestoresTheSelectedColour)
{
    SelectLoad();
    const ColourValue first = view->Sample()->Model().BeforeColour();
    ASSERT_EQ(first.GetKind(), kColourXY);
    const ChromaPoint start = view->Diagram()->GetSelectedPoint();
    EXPECT_NEAR(start.x, 0.30, 0.001);
    EXPECT_NEAR(start.y, 0.32, 0.001);

    QTest::mouseClick(view->Diagram(), Qt::LeftButton, {}, PixelOf(*view->Diagram(), 0.40, 0.40));
    // Proves that the point really moved, or the restoring below would pass without doing
    // anything. From (0.30, 0.32) to (0.40, 0.40) is about 0.128, so 0.02 leaves ample room for
    // pixel rounding.
    ASSERT_GT(std::hypot(view->Diagram()->GetSelectedPoint().x - start.x,
                         view->Diagram()->GetSelectedPoint().y - start.y), 0.02);
    // Five pixels below the top edge, in the middle of the width, lies in the half that shows the
    // earlier colour.
    QTest::mouseClick(view->Sample(), Qt::LeftButton, {}, QPoint(view->Sample()->width() / 2, 5));
    const ChromaPoint restored = view->Diagram()->GetSelectedPoint();
    // Far tighter than the 0.01 allowed to a click, because the restored point comes from the kept
    // colour and not from a pixel.
    EXPECT_NEAR(restored.x, start.x, 1e-6);
    EXPECT_NEAR(restored.y, start.y, 1e-6);
    EXPECT_NEAR(view->Sample()->Model().AfterColour().GetX(), start.x, 1.0 / 65536);
}

TEST_F(ColourPickerViewTest, PresetsAreInTheProfileInTableOrder)
{
    CColourProfile& profile = GetColourProfile();
    const auto& presets = Model::Presets();
    for (size_t row = 0; row < presets.size(); ++row) {
        SCOPED_TRACE(row);
        Guid guid;
        std::string name;
        bool predefined = false;
        // No valid chromaticity is negative, so a coordinate that GetEntry left unset would show
        // up in the comparisons.
        double x = -1;
        double y = -1;
        ASSERT_TRUE(profile.GetEntry(kColourPresetXy, static_cast<int32_t>(row), guid, name, predefined, x, y));
        EXPECT_EQ(FormatGuidText(guid), presets[row].guid);
        EXPECT_TRUE(predefined);
        EXPECT_DOUBLE_EQ(x, presets[row].x);
        EXPECT_DOUBLE_EQ(y, presets[row].y);
    }
    // The list shows them with the language's names.
    ASSERT_GE(view->Favourites().Items().size(), presets.size());
    EXPECT_EQ(view->Favourites().Items()[0].name, Text(presets[0].textId));
}

TEST_F(ColourPickerViewTest, ChangedLoadIsReadAgainFromWhatThePaneEdits)
{
    struct Case {
        const char* name;
        bool sceneEdit;
        bool follows; // the pane shows the load's new scene value
    };
    for (const Case& c : {Case{"scene edit", true, true}, Case{"live", false, false}}) {
        SCOPED_TRACE(c.name);
        // What the pane edits is settled before the load is selected. SelectLoad then writes x
        // 0.30, y 0.32 again, so the second case doesn't start from the 0.34, 0.36 the first one
        // left.
        view->SetLoTAttachment(c.sceneEdit, 0);
        SelectLoad();
        const ChromaPoint shown = view->Diagram()->GetSelectedPoint();
        {
            CCSLockGuard lock(&CXNode::GetGlobalLock(), "test");
            bed.colour->SetPendingScene(25600, XY(0.34, 0.36));
        }
        // The load's change as a model thread tells it, then the pump's call.
        std::vector<CXNode*> nodes = {bed.colour};
        // The two calls carry the same code and differ in the node list: the first names the
        // changed load, the second passes null. The lock has been released before either is made.
        view->Model().ObserverNotify(CPickerViewModel::kCodeLevel, 0, &nodes);
        view->Model().ObserverNotify(CPickerViewModel::kCodeLevel, 0, nullptr);
        const ChromaPoint now = view->Diagram()->GetSelectedPoint();
        if (c.follows) {
            EXPECT_NEAR(now.x, 0.34, 1e-4);
            EXPECT_NEAR(now.y, 0.36, 1e-4);
        } else {
            // Exact equality is right here: the changed scene value isn't what a live pane edits,
            // so the point must not be touched at all.
            EXPECT_EQ(now, shown);
        }
    }
}

TEST_F(ColourPickerViewTest, LiveOperationDisablesThePaneButNotTheDiagram)
{
    SelectLoad();
    const ColourValue before = PendingColour();
    const size_t sent = Sent();
    LiveFrame live;
    // The frame is kept by address and is a local of this test. Unset is declared after it and so
    // destroyed before it, which clears the pointer on any way out of the function.
    SetPickerFrame(&live);
    struct Unset {
        ~Unset() { SetPickerFrame(nullptr); }
    } unset;
    EXPECT_FALSE(view->UpdateEnabledState());
    EXPECT_EQ(view->Diagram()->Model().Mode(), Model::kModeDisabled);
    EXPECT_FALSE(view->Diagram()->EditX()->isEnabled());
    EXPECT_FALSE(view->Sample()->isEnabled());
    EXPECT_FALSE(view->IgnoreBox()->isEnabled());
    EXPECT_FALSE(view->OutsideGamutBox()->isEnabled());
    EXPECT_FALSE(view->FavouritesList()->isEnabled());
    // The diagram widget stays enabled and only its mode says disabled. Mouse input therefore
    // still reaches it, and the pane has to drop the pick itself, as the click below checks.
    EXPECT_TRUE(view->Diagram()->isEnabled());
    EXPECT_TRUE(view->GridBox()->isEnabled());

    QTest::mouseClick(view->Diagram(), Qt::LeftButton, {}, PixelOf(*view->Diagram(), 0.40, 0.40));
    QTest::keyClick(view.get(), Qt::Key_Up);
    QTest::mouseClick(view->Sample(), Qt::LeftButton, {}, QPoint(view->Sample()->width() / 2, 5));
    // A diagram click, an arrow key and a click on the sample have all been tried; neither the
    // scene value nor the number of messages may differ from the snapshots taken before the frame
    // was set.
    EXPECT_EQ(PendingColour().GetWord(), before.GetWord());
    EXPECT_EQ(Sent(), sent);

    // With no frame there is no live operation, so the next update must enable the pane again
    // without a new selection.
    SetPickerFrame(nullptr);
    EXPECT_TRUE(view->UpdateEnabledState());
    EXPECT_TRUE(view->IgnoreBox()->isEnabled());
    EXPECT_EQ(view->Diagram()->Model().Mode(), Model::kModeColour);
}

TEST_F(ColourPickerViewTest, TitleFollowsTheAttachment)
{
    struct Case {
        bool sceneEdit;
        int lotSource;
        std::string title;
    };
    // The order matters: each entry differs from the one before, so the first call of each round
    // reports a change. A new pane must also report one for the first entry.
    const Case cases[] = {
        {false, 0, Text(100)},
        {true, 1, "Attached to Light Over Time"},
        {true, 0, Text(117)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_TRUE(view->SetLoTAttachment(c.sceneEdit, c.lotSource));
        EXPECT_EQ(view->windowTitle().toStdString(), c.title);
        EXPECT_FALSE(c.title.empty());
        // Repeating the same pair must return false, which shows that the result means "changed"
        // and not "accepted".
        EXPECT_FALSE(view->SetLoTAttachment(c.sceneEdit, c.lotSource)) << "nothing changed";
    }
}

TEST_F(ColourPickerViewTest, ChosenFavouriteMovesThePointAndAddKeepsIt)
{
    SelectLoad();
    // White (row 12) lies inside every gamut.
    const auto& white = Model::Presets()[12];
    QTreeWidget* list = view->FavouritesList();
    // Row 12 is the thirteenth item, so the count has to be above 12 before it is fetched.
    ASSERT_GT(list->topLevelItemCount(), 12);
    // Making the item current is enough to apply it; no click or button is needed.
    list->setCurrentItem(list->topLevelItem(12));
    ASSERT_TRUE(list->topLevelItem(12)->isSelected());
    EXPECT_NEAR(view->Diagram()->GetSelectedPoint().x, white.x, 1e-6);
    EXPECT_NEAR(view->Diagram()->GetSelectedPoint().y, white.y, 1e-6);
    EXPECT_NEAR(PendingColour().GetX(), white.x, 1.0 / 65536);

    // Serves twice: as the old count, and as the row at which the added favourite must appear in
    // the list and in the profile.
    const size_t before = view->Favourites().Items().size();
    QTest::mouseClick(view->FavouriteButton(CPickerView::kAddButtonId), Qt::LeftButton);
    ASSERT_EQ(view->Favourites().Items().size(), before + 1);
    const ColourPreset& added = view->Favourites().Items().back();
    EXPECT_EQ(added.name, "X0.35 Y0.35");
    EXPECT_EQ(list->topLevelItem(static_cast<int>(before))->text(0).toStdString(), "X0.35 Y0.35");
    Guid guid;
    std::string name;
    // Starts as the opposite of what is expected, so the check fails if GetEntry doesn't fill it.
    bool predefined = true;
    double x = 0;
    double y = 0;
    ASSERT_TRUE(GetColourProfile().GetEntry(kColourPresetXy, static_cast<int32_t>(before), guid, name, predefined,
                                            x, y));
    EXPECT_EQ(guid, added.guid);
    EXPECT_FALSE(predefined);
    EXPECT_NEAR(x, white.x, 1e-6);
    // The profile outlives this test, so the added entry is taken out again for the tests that
    // follow.
    EXPECT_TRUE(GetColourProfile().RemoveEntry(added.guid));
}

TEST_F(ColourPickerViewTest, BoxesAreRememberedForTheNextPane)
{
    ASSERT_FALSE(view->OutsideGamutBox()->isChecked());
    ASSERT_TRUE(view->GridBox()->isChecked());
    QTest::mouseClick(view->OutsideGamutBox(), Qt::LeftButton);
    QTest::mouseClick(view->GridBox(), Qt::LeftButton);
    // The box and the flag are opposites: checking "outside gamut" switches the constraint off.
    EXPECT_FALSE(view->Diagram()->Model().ConstrainToGamut());
    EXPECT_FALSE(view->Diagram()->Model().ShowGrid());
    view.reset();
    // The fallback 7 is neither 0 nor 1, so a setting that was never stored can't pass for a
    // stored one.
    EXPECT_EQ(GetUserProfile().GetUInt(Model::kAllowNonGamutSetting, 7), 1u);
    EXPECT_EQ(GetUserProfile().GetUInt(Model::kShowGridSetting, 7), 0u);

    // The new pane takes the fixture's place, so TearDown destroys it like the first. It has to
    // pick up both settings on construction, as nothing else is called on it before the checks.
    view = std::make_unique<CColourPickerView>();
    EXPECT_TRUE(view->OutsideGamutBox()->isChecked());
    EXPECT_FALSE(view->GridBox()->isChecked());
    EXPECT_FALSE(view->Diagram()->Model().ConstrainToGamut());
    EXPECT_FALSE(view->Diagram()->Model().ShowGrid());
    // Back to the defaults for the other tests.
    QTest::mouseClick(view->OutsideGamutBox(), Qt::LeftButton);
    QTest::mouseClick(view->GridBox(), Qt::LeftButton);
}

TEST_F(ColourPickerViewTest, WheelAndArrowKeysMoveThePoint)
{
    SelectLoad();
    const ChromaPoint start = view->Diagram()->GetSelectedPoint();
    const QPoint at(view->Diagram()->width() / 2, view->Diagram()->height() / 2);
    // An angle delta of 120 is one notch of an ordinary wheel. The event is built by hand and sent
    // directly, so its effect is complete when sendEvent returns.
    QWheelEvent away(at, view->Diagram()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->Diagram(), &away);
    // One notch adds 0.01 to y. The tolerance of 1e-9 shows that the step is taken on the point's
    // own coordinates, without rounding to a pixel or to the stored 1/65536.
    EXPECT_NEAR(view->Diagram()->GetSelectedPoint().y - start.y, 0.01, 1e-9);
    EXPECT_NEAR(view->Diagram()->GetSelectedPoint().x, start.x, 1e-9);
    EXPECT_NEAR(PendingColour().GetY(), start.y + 0.01, 1.0 / 65536);

    // The key goes to the pane, not to the diagram. The wheel left x alone, so the start value is
    // still the right base for the step of -0.01.
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_NEAR(view->Diagram()->GetSelectedPoint().x - start.x, -0.01, 1e-9);
}

} // namespace
