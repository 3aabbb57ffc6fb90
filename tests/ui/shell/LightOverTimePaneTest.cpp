// The Light-over-Time pane on the sample design: the routing view hands it the
// sample's day curve, a dragged point and a colour picked in the Colour pane
// are applied to the entry and survive saving and opening the design again.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "logic/ColourAndIntensityPointsField.h"
#include "logic/XEventBase.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/charts/ChartPlot.h"
#include "ui/charts/LightOverTimeDockingFrame.h"
#include "ui/charts/LightOverTimeView.h"
#include "ui/charts/LoTChart.h"
#include "ui/charts/LoTChartContainer.h"
#include "ui/colour/CCTSample.h"
#include "ui/colour/CCTSampleModel.h"
#include "ui/colour/ColorSpaceCtrl.h"
#include "ui/colour/ColourPickerView.h"
#include "ui/colour/PickerViewModel.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/RoutingView.h"
#include "ui/grids/SceneTable.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/kit/SceneViewFilter.h"
#include "ui/properties/PropertiesView.h"
#include "ui/shell/ContextHelp.h"
#include "ui/shell/PaneManager.h"

namespace {

class LightOverTimePaneTest : public SampleFrameTest<> {
protected:
    void TearDown() override
    {
        // The scene views' state is process-wide: the next test starts from its first state.
        SceneViewFilter::SetEditing(false);
        SceneViewFilter::filterFlags = 0;
        SceneViewFilter::filterNode = nullptr;
        SampleFrameTest<>::TearDown();
    }
};

bool Pump(const std::function<bool()>& done)
{
    return WaitUntil([&] {
        GetObserverNotification().DispatchPending();
        QApplication::processEvents();
        return done();
    });
}

// The sample's day curve in the open design's routing entries.
CXEventBase* DayCurve()
{
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    CXParent* routings = local != nullptr ? local->GetRoutingsContainer() : nullptr;
    return routings != nullptr ? dynamic_cast<CXEventBase*>(routings->GetChild(sampledesign::kSampleLoTId)) : nullptr;
}

std::vector<LoTPoint> StoredPoints()
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "LightOverTimePaneTest");
    CXEventBase* curve = DayCurve();
    return curve != nullptr && curve->GetLoTPoints() != nullptr ? curve->GetLoTPoints()->GetPoints()
                                                                 : std::vector<LoTPoint>{};
}

// The routing view shows the sample's day curve in the pane, as a double
// click on its row does; the pane, or none when that failed.
CLightOverTimeDockingFrame* ShowDayCurve(CCmdHandler& frame)
{
    CXEventBase* curve = DayCurve();
    if (curve == nullptr || !GridShowLoTEntry(curve))
        return nullptr;
    return frame.LoTFrame();
}

QPoint PixelOf(CLoTChartContainer& container, double x, double y)
{
    const CChartPlot plot = container.MakePlot(container.width(), container.height());
    const PlotPoint pixel = plot.PixelOf(x, y);
    return QPoint(static_cast<int>(pixel.x + 0.5), static_cast<int>(pixel.y + 0.5));
}

TEST_F(LightOverTimePaneTest, ADraggedPointAndAPickedColourAreAppliedAndSaved)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->resize(1600, 1200);
    const std::vector<LoTPoint> before = StoredPoints();
    ASSERT_EQ(before.size(), 5u);

    // The Colour pane first, so that it hears of the chart's point.
    frame->OnCommand(CPickerViewModel::kChromaticityPaneId);
    auto* colour = dynamic_cast<CColourPickerView*>(frame->PickerPane(CPickerViewModel::kChromaticityPaneId));
    ASSERT_NE(colour, nullptr);

    // The routing view shows the entry's curve in the pane.
    CLightOverTimeDockingFrame* lot = ShowDayCurve(*frame);
    ASSERT_NE(lot, nullptr);
    QDockWidget* dock = frame->Panes().FindPane(CLightOverTimeDockingFrame::kPaneId);
    ASSERT_NE(dock, nullptr);
    dock->setFloating(true);
    dock->resize(1000, 420);
    CLoTChartContainer& container = lot->View()->Container();
    ASSERT_TRUE(Pump([&] { return container.isVisible() && container.width() > 600 && container.height() > 200; }));
    EXPECT_NE(dock->windowTitle().indexOf(QString::fromStdString(sampledesign::kSampleLoTName)), -1)
        << dock->windowTitle().toStdString();
    CLoTChart* chart = lot->View()->Model().GetLoTChart();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->GetPoints().size(), 5u);
    const ChartPoint second = chart->GetPoints()[1];
    ASSERT_TRUE(second.signFlag) << "the sample's keep-level point";

    // The second point dragged two hours later.
    const QPoint from = PixelOf(container, second.x, second.y);
    const QPoint to = PixelOf(container, second.x + 120, second.y);
    QTest::mousePress(&container, Qt::LeftButton, {}, from);
    QTest::mouseMove(&container, QPoint((from.x() + to.x()) / 2, from.y()));
    QTest::mouseMove(&container, to);
    QTest::mouseRelease(&container, Qt::LeftButton, {}, to);
    ASSERT_TRUE(Pump([&] { return chart->GetPoints()[1].x > second.x + 100; })) << chart->GetPoints()[1].x;
    const double moved = chart->GetPoints()[1].x;
    EXPECT_NEAR(moved, second.x + 120, 10);
    EXPECT_TRUE(lot->View()->Model().IsPending());
    EXPECT_EQ(container.GetCurrentPointIndex(), 1);

    // A colour picked in the Colour pane goes to that point.
    CColorSpaceCtrl* diagram = colour->Diagram();
    ASSERT_TRUE(Pump([&] {
        return diagram->isVisible() && diagram->Model().Width() >= 200 && diagram->Model().Height() >= 150;
    }));
    // Far from every point's own colour, whose marker a click would take instead.
    const ClientPixel pixel = diagram->Model().PixelOf(ChromaPoint{.y = 0.50, .x = 0.30});
    QTest::mouseClick(diagram, Qt::LeftButton, {}, QPoint(pixel.x, pixel.y));
    const ColourValue picked = colour->Sample()->Model().AfterColour();
    ASSERT_EQ(picked.GetKind(), kColourXY);
    ASSERT_TRUE(Pump([&] { return chart->GetPoints()[1].colour.GetWord() == picked.GetWord(); }))
        << std::hex << chart->GetPoints()[1].colour.GetWord() << " " << picked.GetWord() << " current "
        << container.GetCurrentPointIndex() << " chart " << container.GetCurrentChartIndex() << " "
        << lot->View()->Model().GetChartIndex();

    // Apply writes the curve to the entry.
    lot->UpdateToolbarStates();
    QAction* apply = lot->FindToolbarControl(CLightOverTimeDockingFrameModel::kApply);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(apply->isEnabled());
    apply->trigger();
    EXPECT_FALSE(lot->View()->Model().IsPending());
    auto expectApplied = [&](const std::vector<LoTPoint>& stored) {
        ASSERT_EQ(stored.size(), 5u);
        EXPECT_EQ(stored[1].minutes, static_cast<int16_t>(moved)) << "relative to the first point at 0";
        EXPECT_EQ(stored[1].intensity, 51202u) << "still keeps the previous level";
        EXPECT_EQ(stored[1].colourKind, kColourXY);
        const uint64_t word = picked.GetWord();
        EXPECT_EQ(stored[1].first, ((word >> 16) & 0xFF) << 8 | ((word >> 24) & 0xFF));
        EXPECT_EQ(stored[1].second, ((word >> 32) & 0xFF) << 8 | ((word >> 40) & 0xFF));
        for (size_t i : {0u, 2u, 3u, 4u}) {
            EXPECT_EQ(stored[i].minutes, before[i].minutes) << i;
            EXPECT_EQ(stored[i].intensity, before[i].intensity) << i;
        }
    };
    expectApplied(StoredPoints());

    CXNode::GetAppRoot()->SetBuildingFlag();
    frame->OnCommand(51504); // save
    frame->CloseFrame();
    frame.reset();

    auto reopened = OpenSample();
    ASSERT_NE(reopened, nullptr);
    expectApplied(StoredPoints());
    reopened->CloseFrame();
}

// Docked at the bottom beside the other panes, as the routing view opens it:
// the curve still gets the room to be read and dragged.
TEST_F(LightOverTimePaneTest, TheDockedPaneGivesTheCurveRoom)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->resize(1600, 1000);
    frame->show();
    CLightOverTimeDockingFrame* lot = ShowDayCurve(*frame);
    ASSERT_NE(lot, nullptr);
    QDockWidget* dock = frame->Panes().FindPane(CLightOverTimeDockingFrame::kPaneId);
    ASSERT_NE(dock, nullptr);
    ASSERT_FALSE(dock->isFloating());
    CLoTChartContainer& container = lot->View()->Container();
    EXPECT_TRUE(Pump([&] { return container.isVisible() && container.height() >= 150; }))
        << "chart height " << container.height();
    frame->CloseFrame();
}

// The pane's title names the curve and says in which state it runs.
TEST_F(LightOverTimePaneTest, ThePanesTitleEndsWithTheCurvesState)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CLightOverTimeDockingFrame* lot = ShowDayCurve(*frame);
    ASSERT_NE(lot, nullptr);
    QDockWidget* dock = frame->Panes().FindPane(CLightOverTimeDockingFrame::kPaneId);
    ASSERT_NE(dock, nullptr);
    std::string state;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "LightOverTimePaneTest");
        CXEventBase* curve = DayCurve();
        ASSERT_NE(curve, nullptr);
        state = curve->GetStatusText();
    }
    // One of the states a curve runs in, not a sentence that stops short.
    const std::vector<std::string> states = {GetLang().GetText(2059), GetLang().GetText(2165),
                                             GetLang().GetText(2166), GetLang().GetText(2167)};
    EXPECT_NE(std::find(states.begin(), states.end(), state.substr(0, state.find(','))), states.end()) << state;
    const std::string title = dock->windowTitle().toStdString();
    const std::string expected =
        GetLang().GetText(2629) + " - " + std::string(sampledesign::kSampleLoTName) + " - " + state;
    EXPECT_EQ(title, expected);
    frame->CloseFrame();
}

// "Load from a file" opens its dialog in the folder of the preset loaded from
// a file before, and loads what the user chooses.
TEST_F(LightOverTimePaneTest, LoadingFromAFileStartsInTheLastPresetsFolder)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CLightOverTimeDockingFrame* lot = ShowDayCurve(*frame);
    ASSERT_NE(lot, nullptr);
    const std::string preset = folder / "day.json";
    lot->View()->Model().SavePresetFile(preset);
    ASSERT_TRUE(std::filesystem::exists(preset));

    CLightOverTimeDockingFrameModel& pane = lot->Model();
    const auto loadFromFile = [&] {
        fileDialog.Choose(preset);
        pane.OnPresetChosen(static_cast<int>(pane.GetPresetEntries().size()) - 1);
    };
    loadFromFile();
    ASSERT_EQ(fileDialog.shown.size(), 1u);
    EXPECT_EQ(fileDialog.shown.back().initialFolder, "");
    EXPECT_TRUE(lot->View()->Model().IsPending()) << "the preset was loaded";
    loadFromFile();
    ASSERT_EQ(fileDialog.shown.size(), 2u);
    EXPECT_EQ(fileDialog.shown.back().initialFolder, folder.path);
    frame->CloseFrame();
}

// Clicking into the pane makes it the properties view's source: the view
// shows the routing entry whose curve the pane shows.
TEST_F(LightOverTimePaneTest, ThePaneWithTheFocusShowsItsEntryInThePropertiesView)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(CPropertiesView::kPaneId);
    CPropertiesView* properties = frame->PropertiesView();
    ASSERT_NE(properties, nullptr);
    CLightOverTimeDockingFrame* lot = ShowDayCurve(*frame);
    ASSERT_NE(lot, nullptr);
    CXEventBase* curve = DayCurve();
    const auto shown = [&] {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "LightOverTimePaneTest");
        return properties->Model().GetSelection().LiveNodes();
    };
    const std::vector<CXNode*> entry{curve};
    ASSERT_NE(shown(), entry) << "showing the curve alone does not choose the entry";

    sampleframe::Activate(*frame, *lot->View());
    EXPECT_TRUE(Pump([&] { return shown() == entry; })) << shown().size() << " nodes shown";
    frame->CloseFrame();
}

// Help with the Light-over-Time pane active opens the pane's own topic, and
// the frame's commands on the active pane's selection reach the entry shown.
TEST_F(LightOverTimePaneTest, TheActivePaneOffersItsEntryAndItsHelpTopic)
{
    struct RecordingHelp : IContextHelp {
        RecordingHelp() { SetContextHelp(this); }
        ~RecordingHelp() override { SetContextHelp(nullptr); }
        void ShowContextHelp(uint32_t topicGroup, const void* /*node*/) override { shown.push_back(topicGroup); }
        std::vector<uint32_t> shown;
    } help;
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CLightOverTimeDockingFrame* lot = ShowDayCurve(*frame);
    ASSERT_NE(lot, nullptr);
    sampleframe::Activate(*frame, *lot->View());
    ASSERT_TRUE(Pump([&] { return frame->GetActivePaneWnd() == lot; }));

    CXEventBase* curve = DayCurve();
    ASSERT_NE(curve, nullptr);
    uint32_t ref = 0;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "LightOverTimePaneTest");
        ref = ObjectRefs::RefFor(curve);
    }
    EXPECT_EQ(frame->GetActivePaneSelection(), std::vector<uint32_t>{ref});
    frame->OnCommand(51533);
    EXPECT_EQ(help.shown, std::vector<uint32_t>{56});

    // Without an entry the pane offers nothing to act on.
    lot->ClearLoTView();
    EXPECT_TRUE(frame->GetActivePaneSelection().empty());
    frame->CloseFrame();
}

// The Light-over-Time command of another grid shows the routing view's
// selected entry in the pane.
TEST_F(LightOverTimePaneTest, AnyGridsCommandShowsTheRoutingViewsSelectedEntry)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(CRoutingView::kPaneId);
    CRoutingView* routing = frame->RoutingView();
    ASSERT_NE(routing, nullptr);
    CXEventBase* curve = DayCurve();
    ASSERT_NE(curve, nullptr);
    // A click on the curve's row, once the view lists it.
    ASSERT_TRUE(Pump([&] { return routing->SelectNode(curve); }));
    ASSERT_EQ(routing->GetSelectedNode(), curve);

    frame->OnCommand(CSceneTable::kPaneId);
    CSceneTable* table = frame->GetSceneTable();
    ASSERT_NE(table, nullptr);
    sampleframe::Activate(*frame, *table);
    ASSERT_TRUE(Pump([&] { return frame->GetActivePaneWnd() == table; }));
    ASSERT_EQ(frame->LoTFrame() != nullptr && frame->LoTFrame()->isVisible(), false) << "not shown yet";
    // The Edit command the context menus offer for a colour-temperature sequencer.
    frame->OnCommand(51516);
    ASSERT_TRUE(Pump([&] { return frame->LoTFrame() != nullptr && frame->LoTFrame()->isVisible(); }));
    QDockWidget* dock = frame->Panes().FindPane(CLightOverTimeDockingFrame::kPaneId);
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(Pump([&] {
        return dock->windowTitle().indexOf(QString::fromStdString(sampledesign::kSampleLoTName)) != -1;
    })) << dock->windowTitle().toStdString();
    frame->CloseFrame();
}

} // namespace
