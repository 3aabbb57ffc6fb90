// The Channel Graph pane on the sample design, offscreen: its bars show the
// devices' present levels, a drag sends levels to the device through the
// throttle (left of the graph 0, beyond it full), and scene mode shows the
// filter group's scene levels beside the present ones.
#include "ui/grids/ChannelGraph.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ColourValue.h"
#include "foundation/Lang.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/colour/CieDiagram.h"
#include "ui/grids/ChannelGraphRules.h"
#include "ui/grids/ChannelGraphSendThrottle.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/kit/ColourRef.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/kit/PictureResources.h"
#include "ui/kit/ProgramPictureResources.h"
#include "ui/kit/SceneViewFilter.h"

namespace {

using Rules = ChannelGraphRules;

// One level caught on its way out, with the name of the device the test expects it from; the
// defaulted comparison lets a test check the whole list of sends at once.
struct SentLevel {
    std::string device;
    uint16_t level;
    bool operator==(const SentLevel&) const = default;
};

// A design root that keeps the direct levels its devices send.
class RecordingRoot : public CSysXRoot {
public:
    // The product info comes from the node factory, so the products have to be loaded before a
    // root is made; SetUp keeps that order.
    RecordingRoot() : CSysXRoot(CProductId(SF_Root, 0), 0, GetNodeFactory().GetProductInfoBySubFamily(SF_Root)) {}

    // Stands at the top of the tree, where messages from the devices arrive. A direct level
    // message is recorded and ends here, with the reply buffer left untouched; everything else
    // takes the normal path of the base class.
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override
    {
        if (msg.HasOperation() && msg.GetCommand() == SysXDirectLevelLastTP) {
            // The name is the one the test has set, not one read from the message, so a test has
            // to set sender before it presses a row.
            sent.push_back({sender, msg.GetParameter()});
            return;
        }
        CSysXRoot::MessageIn(msg, replyBuffer);
    }

    std::string sender; // the name the test expects the sends from
    std::vector<SentLevel> sent;
};

// Holds the sample design as the application root and one graph on top of it. The scene filter and
// the application root are static, so each test starts and ends by putting them back; a test calls
// MakeGraph itself, once its levels are in place.
class ChannelGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        CaptureLog();
        ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
        // Products come before the root and its design, since both are built from them.
        sampledesign::LoadBuiltInProducts(data.path);
        root = std::make_unique<RecordingRoot>();
        sampledesign::PrepareDesignRoot(*root);
        ASSERT_TRUE(sampledesign::BuildDesign(*root, sampledesign::kSampleShape));
        {
            // Building the group associations is done under the global node lock; the inner block
            // releases it before the rest of the setup runs.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "ChannelGraphTest");
            root->BuildGroupAssociations();
        }
        // The graph takes no root as an argument, so the design has to be the application root
        // before MakeGraph.
        CXNode::SetAppRoot(root.get());
        ResetFilter();
    }
    // Takes things down in the reverse order of their use: the graph before the nodes it shows,
    // the static root pointer before the root it points to, and the products last, after the nodes
    // made from them.
    void TearDown() override
    {
        graph.reset();
        ResetFilter();
        CXNode::SetAppRoot(nullptr);
        root.reset();
        sampledesign::UnloadProducts();
    }
    // Puts the static filter into a known state: no flags, no node, no scene, and locked. A test
    // that wants the graph to follow a scene has to clear filterLocked itself.
    static void ResetFilter()
    {
        SceneViewFilter::filterFlags = 0;
        SceneViewFilter::filterNode = nullptr;
        SceneViewFilter::filterLocked = 1;
        SceneViewFilter::SetEditing(false);
        SceneViewFilter::groupOnly = 0;
        SceneViewFilter::SetSceneContext(SceneViewFilter::kNoScene);
    }
    // Makes a new graph in place of an earlier one, which is destroyed once the new one exists.
    // RefreshViewMode comes last, so the mode and the channels follow the filter as it stands at
    // this moment.
    void MakeGraph()
    {
        graph = std::make_unique<CChannelGraph>();
        graph->resize(520, 900);
        ASSERT_EQ(graph->Create(), 0);
        graph->show();
        graph->RefreshViewMode();
    }
    // Looks a luminaire up by name on the lines of the open design. The result is null when no
    // device has the name or the node found is no CDevice, so callers check it before use.
    CDevice* Luminaire(const std::string& name)
    {
        for (CXNode* node : sampledesign::LineDevices(root.get()))
            if (node->GetName(0) == name)
                return dynamic_cast<CDevice*>(node);
        return nullptr;
    }
    // Gives the index of the node among all the channels, whether scrolled into view or not, and
    // -1 when the graph does not show it. The tests use -1 to prove that a device is left out.
    int RowOf(const CXNode* node)
    {
        for (int row = 0; row < graph->GetColumnCount(); ++row)
            if (graph->GetColumnObject(static_cast<uint32_t>(row)) == node)
                return row;
        return -1;
    }
    // A point inside the row's first bar, above its label.
    QPoint InRow(int row, int x) const
    {
        // One pixel below the row's top lies inside the first bar. The scroll position is not
        // taken into account, so the row is the one meant while the graph is scrolled to the top.
        return {x, graph->GraphLayout().graph.top + row * graph->RowHeight() + 1};
    }
    void Send(QEvent::Type type, const QPoint& point)
    {
        // A release reports no buttons still held, while a press and a move report the left one,
        // as Qt does for real input; a move without a held button would not be a drag.
        QMouseEvent event(type, QPointF(point), QPointF(graph->mapToGlobal(point)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once, so the effect of a press can be checked on the next line.
        QCoreApplication::sendEvent(graph.get(), &event);
    }

    TempFolder data{"tessary-channel-graph"};
    // Time moves when a test advances it, so the send period never ends by itself in the middle of
    // a check.
    ManualTimers timers;
    std::unique_ptr<RecordingRoot> root;
    std::unique_ptr<CChannelGraph> graph;
};

TEST_F(ChannelGraphTest, NodeModeDrawsEveryLuminaireAtItsPresentLevel)
{
    CDevice* half = Luminaire("Sample luminaire 1.4");
    CDevice* full = Luminaire("Sample luminaire 1.2");
    ASSERT_NE(half, nullptr);
    ASSERT_NE(full, nullptr);
    // Half and full levels, set before the graph is made so that its first fill finds them.
    half->SetCurrentLevel(25600);
    full->SetCurrentLevel(51200);
    MakeGraph();

    EXPECT_EQ(graph->ViewMode(), Rules::kNodeMode);
    // rfind with position 0 matches at the start or not at all, so this tests the prefix and
    // leaves the rest of the title open.
    EXPECT_EQ(graph->TitleLine1().rfind(GetLang().GetText(75) + " : ", 0), 0u) << graph->TitleLine1();
    // Every load of the sample's lines is a channel.
    int loads = 0;
    for (CXNode* node : sampledesign::LineDevices(root.get()))
        if (node->IsLoadDevice() && dynamic_cast<CDevice*>(node)->HasLevelParameters()) {
            ++loads;
            EXPECT_GE(RowOf(node), 0) << node->GetName(0);
        }
    // Not an equality: the loop has shown that every load has a row, and the graph may hold
    // channels that are not counted here.
    EXPECT_GE(graph->GetColumnCount(), loads);
    const int halfRow = RowOf(half);
    const int fullRow = RowOf(full);
    ASSERT_GE(halfRow, 0);
    ASSERT_GE(fullRow, 0);
    EXPECT_EQ(graph->BarLevel(halfRow, 0), 25600);
    EXPECT_EQ(graph->BarLevel(fullRow, 0), 51200);

    // The painted bars: grey of their level up to their length, the window behind.
    const QImage image = graph->grab().toImage();
    const Rules::Box& box = graph->GraphLayout().graph;
    const auto pixel = [&](int row, int x) { return image.pixelColor(InRow(row, x)); };
    // The end of the bar is computed by the rules and then probed 3 pixels to either side, clear
    // of the edge itself.
    const int halfRight = Rules::BarRight(box, 25600);
    // The grey for half is 100 + 140 / 2 = 170; the full bar further down reaches 240.
    EXPECT_EQ(pixel(halfRow, halfRight - 3), QColor(170, 170, 170)) << halfRight;
    EXPECT_EQ(pixel(halfRow, halfRight + 3), graph->palette().color(QPalette::Base));
    EXPECT_EQ(pixel(fullRow, box.right - 4), QColor(240, 240, 240));
}

TEST_F(ChannelGraphTest, ADragSendsTheFirstLevelAtOnceAndTheLastWhenTheSendTimerFires)
{
    CDevice* device = Luminaire("Sample luminaire 1.1");
    ASSERT_NE(device, nullptr);
    MakeGraph();
    // The recording root files each send under this name.
    root->sender = device->GetName(0);
    const int row = RowOf(device);
    ASSERT_GE(row, 0);
    const Rules::Box& box = graph->GraphLayout().graph;

    // Pressed just left of the graph: level 0, sent at once.
    Send(QEvent::MouseButtonPress, InRow(row, box.left - 1));
    // One pixel left of the graph is still within the 2 pixels that HitRow allows, so the row is
    // selected, and the level for that point is clamped to 0.
    EXPECT_EQ(graph->SelectedRow(), row);
    ASSERT_EQ(root->sent, (std::vector<SentLevel>{{root->sender, 0}}));
    // Beyond the right edge within the period: kept, then full when the timer fires.
    Send(QEvent::MouseMove, InRow(row, box.left + box.Width() / 2));
    // The move to the middle asked for about half, but this later one takes its place: of the
    // levels offered within the period the last is kept.
    Send(QEvent::MouseMove, InRow(row, box.right + 40));
    EXPECT_EQ(root->sent.size(), 1u);
    timers.Advance(ChannelGraphSendThrottle::kSendPeriodMs);
    // The timer's firing is handed over to the window's event queue, so the kept level leaves when
    // the events are processed, not while the time is advanced.
    QCoreApplication::processEvents();
    EXPECT_EQ(root->sent, (std::vector<SentLevel>{{root->sender, 0}, {root->sender, 51200}}));
    Send(QEvent::MouseButtonRelease, InRow(row, box.right + 40));

    // A press outside every row selects none and sends nothing.
    Send(QEvent::MouseButtonPress, QPoint(box.left + 10, box.top - 3));
    Send(QEvent::MouseButtonRelease, QPoint(box.left + 10, box.top - 3));
    // Three pixels above the graph no row is hit, so the selection made by the drag is dropped and
    // the count of sends stays at two.
    EXPECT_EQ(graph->SelectedRow(), -1);
    EXPECT_EQ(root->sent.size(), 2u);
}

TEST_F(ChannelGraphTest, APressedChannelIsWhatTheColourPickersEditInTheGraphsMode)
{
    std::vector<std::pair<std::vector<uint32_t>, int>> selections;
    std::vector<std::pair<bool, int>> attachments;
    GridShellHooks hooks;
    // Records which objects the pickers were given and with which colour type; the other arguments
    // are of no interest here.
    hooks.setPickersSelection = [&](const std::vector<uint32_t>& refs, uint32_t, int type, bool) {
        selections.emplace_back(refs, type);
        return 1;
    };
    hooks.setPickersLoTAttachment = [&](bool sceneEdit, int source) { attachments.emplace_back(sceneEdit, source); };
    // The address of selections is the key under which the hooks are set and cleared again. The
    // hooks refer to local vectors, so they have to be cleared before this test returns.
    SetGridShellHooks(&selections, hooks);
    MakeGraph();
    const Rules::Box& box = graph->GraphLayout().graph;
    // Each luminaire is paired with the colour type the pickers must be told: 2 for the first and
    // 0 for the second.
    const std::pair<const char*, int> cases[] = {{"Sample luminaire 1.3", 2}, {"Sample luminaire 1.6", 0}};
    for (const auto& [name, colourType] : cases) {
        SCOPED_TRACE(name);
        CDevice* device = Luminaire(name);
        ASSERT_NE(device, nullptr);
        const int row = RowOf(device);
        ASSERT_GE(row, 0);
        // Cleared for each luminaire, so the checks below count what this one click caused: one
        // selection and one attachment.
        selections.clear();
        attachments.clear();
        Send(QEvent::MouseButtonPress, InRow(row, box.left + 5));
        Send(QEvent::MouseButtonRelease, InRow(row, box.left + 5));
        uint32_t ref = 0;
        {
            // The reference is taken under the global node lock, and after the click, to compare
            // with the one the graph passed on.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "ChannelGraphTest");
            ref = ObjectRefs::RefFor(device);
        }
        ASSERT_EQ(selections.size(), 1u);
        EXPECT_EQ(selections[0].first, std::vector<uint32_t>{ref});
        EXPECT_EQ(selections[0].second, colourType);
        // The graph shows present levels: the pickers edit the live output.
        EXPECT_EQ(attachments, (std::vector<std::pair<bool, int>>{{false, 0}}));
    }
    ClearGridShellHooks(&selections);
}

TEST_F(ChannelGraphTest, SceneModeShowsTheDevicesWithALevelInTheSceneBesideTheirPresentLevels)
{
    const uint32_t group = sampledesign::kSampleGroups[0];
    // A scene is one word: the group in the upper 16 bits and the scene number in the byte above
    // the lowest, so scene 3 of a group adds 0x300.
    const uint32_t scene = (group << 16) | (3u << 8);
    CDevice* last = Luminaire("Sample luminaire 1.1");
    CDevice* half = Luminaire("Sample luminaire 1.2");
    CDevice* without = Luminaire("Sample luminaire 1.4");
    ASSERT_NE(last, nullptr);
    ASSERT_NE(half, nullptr);
    ASSERT_NE(without, nullptr);
    // One device restores its last level in the scene, one goes to half and the third gets nothing
    // stored, which covers the three ways a device can appear.
    ASSERT_TRUE(last->StoreSceneLevel(scene, Rules::kLevelLast, nullptr, false));
    ASSERT_TRUE(half->StoreSceneLevel(scene, 25600, nullptr, false));
    last->SetCurrentLevel(10240);

    // Without a scene the graph stays in node mode.
    SceneViewFilter::filterLocked = 0;
    // The same group with 0xFF in the scene byte: a group is chosen but no scene.
    SceneViewFilter::SetSceneContext((group << 16) | 0xFF00);
    MakeGraph();
    EXPECT_EQ(graph->ViewMode(), Rules::kNodeMode);

    // A node shown while a scene is selected ends in the scene.
    SceneViewFilter::SetSceneContext(scene);
    // This asks for a node, yet with a scene selected and no filter flags ChooseMode turns the
    // request into scene mode.
    graph->DisplayNode(root->GetRouters().front());
    ASSERT_EQ(graph->ViewMode(), Rules::kSceneMode);
    EXPECT_EQ(graph->TitleLine1().rfind(GetLang().GetText(82) + " : ", 0), 0u) << graph->TitleLine1();
    EXPECT_EQ(RowOf(without), -1) << "a device without a level in the scene";
    const int lastRow = RowOf(last);
    const int halfRow = RowOf(half);
    ASSERT_GE(lastRow, 0);
    ASSERT_GE(halfRow, 0);
    EXPECT_EQ(graph->LevelKinds().first, Rules::kSceneLevel);
    EXPECT_EQ(graph->LevelKinds().second, Rules::kOutputLevel);
    EXPECT_EQ(graph->BarLevel(halfRow, 0), 25600);
    // Restoring the last level: a full first bar and the present level beside it.
    EXPECT_EQ(graph->BarLevel(lastRow, 0), Rules::kLevelLast);
    // The first bar holds the mark 51201 instead of a level, so the level the device has now,
    // 10240, is what the second bar shows.
    EXPECT_EQ(graph->BarLevel(lastRow, 1), 10240);
    EXPECT_EQ(Rules::ValueText(graph->BarLevel(lastRow, 0)), GetLang().GetText(1148));

    // A scene that no device holds: no channels, and the title says so.
    SceneViewFilter::SetSceneContext((group << 16) | (9u << 8));
    // Node mode is requested again, and again the selected scene wins; scene 9 has no stored
    // levels, so the channels go but the mode stays.
    graph->SwitchView(Rules::kNodeMode);
    EXPECT_EQ(graph->ViewMode(), Rules::kSceneMode);
    EXPECT_EQ(graph->GetColumnCount(), 0);
    EXPECT_EQ(graph->TitleLine2(), GetLang().GetText(79));
}

// A broadcast scene addresses every luminaire of the system: the graph shows
// those with a level in it, whatever their group, and none without.
TEST_F(ChannelGraphTest, ABroadcastSceneShowsTheLuminairesOfEveryGroupWithALevelInIt)
{
    // 0xFFFF in the group part makes it a broadcast; the scene number is 3, placed as in a scene
    // of one group.
    const uint32_t broadcast = 0xFFFF0000u | (3u << 8);
    struct Case {
        const char* luminaire; // 1.1 lights the offices, 1.4 the corridor, 1.7 no group
        // A level of 0 marks the luminaire that must stay out of the graph.
        uint16_t level;        // 0 stores nothing
    };
    const Case cases[] = {
        {"Sample luminaire 1.1", 25600},
        {"Sample luminaire 1.4", 12800},
        {"Sample luminaire 1.7", 51200},
        {"Sample luminaire 1.2", 0},
    };
    for (const Case& c : cases) {
        CDevice* device = Luminaire(c.luminaire);
        ASSERT_NE(device, nullptr) << c.luminaire;
        if (c.level != 0) {
            // Stored under the broadcast scene itself, not under the scenes of the luminaires' own
            // groups.
            ASSERT_TRUE(device->StoreSceneLevel(broadcast, c.level, nullptr, false));
        }
    }
    // As the main frame follows a recalled scene: the scene and its group.
    SceneViewFilter::filterLocked = 0;
    // The graph exists before the scene is chosen, so the calls below have to move it from node
    // mode to scene mode. The filter is unlocked first, because with a locked one DisplayScene
    // changes nothing.
    MakeGraph();
    CViewManager::SetCurrentScene(broadcast, true);
    CViewManager::SetFilterFlags(SceneViewFilter::FilterByGroup, false);
    graph->SwitchView(Rules::kSceneMode);
    graph->DisplayScene(broadcast, false);
    ASSERT_EQ(graph->ViewMode(), Rules::kSceneMode);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.luminaire);
        // Looked up again by name: the rows may have been rebuilt, and -1 is the result wanted for
        // the luminaire without a level.
        const int row = RowOf(Luminaire(c.luminaire));
        if (c.level == 0) {
            EXPECT_EQ(row, -1) << "no level in the scene";
            continue;
        }
        ASSERT_GE(row, 0);
        EXPECT_EQ(graph->BarLevel(row, 0), c.level);
    }
    // The second title line carries the notice for a scene without channels, so it has to be empty
    // here.
    EXPECT_TRUE(graph->TitleLine2().empty()) << graph->TitleLine2();
}

TEST_F(ChannelGraphTest, KeysAndTheWheelScrollTheRowsAPointFinds)
{
    MakeGraph();
    // Made low enough that the rows need more than one page; processing the events lets the new
    // size take effect before the layout is read.
    graph->resize(520, 260);
    QCoreApplication::processEvents();
    const int count = graph->GetColumnCount();
    // Whole rows that fit the graph. The last scroll position is count - page, where the last row
    // stands at the foot of the page.
    const int page = graph->GraphLayout().graph.Height() / graph->RowHeight();
    ASSERT_GT(page, 0);
    ASSERT_GT(count, page) << "the fixture needs more rows than a page";
    const QPoint firstRow = InRow(0, graph->GraphLayout().graph.left + 20);
    struct Step {
        int key;
        int position;
    };
    // The steps build on each other, each starting where the one before ended. Down after End and
    // Up after Home check that the position stops at both ends; the page step is cut to the last
    // position when fewer rows than a page remain.
    const Step steps[] = {{Qt::Key_Down, 1}, {Qt::Key_End, count - page}, {Qt::Key_Down, count - page},
                          {Qt::Key_Up, count - page - 1}, {Qt::Key_Home, 0}, {Qt::Key_Up, 0},
                          {Qt::Key_PageDown, std::min(page, count - page)}, {Qt::Key_PageUp, 0}};
    for (const Step& step : steps) {
        QTest::keyClick(graph.get(), static_cast<Qt::Key>(step.key));
        EXPECT_EQ(graph->ScrollPosition(), step.position) << step.key;
        // The point stays where it is on the screen while the rows move under it, so the row found
        // there equals the scroll position.
        EXPECT_EQ(graph->HitRow(firstRow), step.position) << step.key;
    }
    // An angle of 120 is one notch of a common mouse wheel, negative for towards the user; from
    // position 0 it moves the graph by one row.
    QWheelEvent down(QPointF(firstRow), QPointF(graph->mapToGlobal(firstRow)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(graph.get(), &down);
    EXPECT_EQ(graph->ScrollPosition(), 1);
}

TEST_F(ChannelGraphTest, DeviceModeShowsOneDeviceAndOnlyItsOutputBarWithoutSceneLevels)
{
    CDevice* device = Luminaire("Sample luminaire 1.2");
    ASSERT_NE(device, nullptr);
    device->SetCurrentLevel(25600);
    MakeGraph();
    // With the node filter on, showing a load device leads to device mode; a router shown without
    // it would give node mode.
    SceneViewFilter::filterFlags = SceneViewFilter::FilterByNode;
    graph->DisplayNode(device);
    ASSERT_EQ(graph->ViewMode(), Rules::kDeviceMode);
    EXPECT_EQ(graph->GetColumnCount(), 1);
    EXPECT_EQ(graph->GetColumnObject(0), device);
    EXPECT_EQ(graph->TitleLine1(), GetLang().GetText(83) + " " + device->GetFullName());
    EXPECT_EQ(graph->BarLevel(0, 0), 25600);

    const QImage image = graph->grab().toImage();
    const Rules::Box& box = graph->GraphLayout().graph;
    const int x = box.left + 3;
    EXPECT_EQ(image.pixelColor(x, box.top + 1), QColor(170, 170, 170)) << "the output bar";
    // In device mode each bar takes its height and the gap, so this is one pixel into the place of
    // a second bar. The window's own background there shows that none was drawn.
    const int next = box.top + Rules::kGap + graph->BarHeight() + 1;
    EXPECT_EQ(image.pixelColor(x, next), graph->palette().color(QPalette::Base)) << "no scene bar below it";
}

// A design closed while the scene views were filtered to one of its nodes:
// the graph shows the open design's channels instead of walking a node that is gone.
TEST_F(ChannelGraphTest, AFilterNodeOfAClosedDesignShowsTheRoot)
{
    MakeGraph();
    const int all = graph->GetColumnCount();
    ASSERT_GT(all, 0);
    {
        // A second design that lives for this block alone. It is destroyed at the closing brace
        // with its nodes.
        auto closed = std::make_unique<RecordingRoot>();
        sampledesign::PrepareDesignRoot(*closed);
        ASSERT_TRUE(sampledesign::BuildDesign(*closed, sampledesign::kSampleShape));
        const std::vector<CXNode*> devices = sampledesign::LineDevices(closed.get());
        ASSERT_FALSE(devices.empty());
        SceneViewFilter::filterFlags = SceneViewFilter::FilterByNode;
        // From the end of this block the pointer refers to a destroyed node, so nothing may read
        // through it; it can merely be compared with nodes of the open design. TearDown sets it
        // back to null.
        SceneViewFilter::filterNode = devices.front()->GetParent();
    }
    graph->RefreshViewMode();
    EXPECT_EQ(graph->ViewMode(), Rules::kNodeMode);
    // The same number of channels as before the filter was set: the graph has fallen back to the
    // whole open design.
    EXPECT_EQ(graph->GetColumnCount(), all);
}

TEST_F(ChannelGraphTest, AColourLuminairesBarShowsItsColourFromTheCieDiagram)
{
    const CCieDiagram& diagram = ProgramCieDiagram();
    // Without the picture the diagram has no colours to look up, and the expected values below
    // would mean nothing.
    ASSERT_TRUE(diagram.GetPicture().IsValid());
    CDevice* device = Luminaire("Sample luminaire 1.3");
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->SupportsColourXY());

    ColourValue reddish;
    reddish.SetXY(0.6, 0.35);
    ColourValue warm;
    // 400 mirek is 1,000,000 / 400 = 2500 K, a warm white.
    warm.SetMirek(400);
    struct Case {
        const char* what;
        ColourValue colour;
        uint32_t expected;
    } cases[] = {
        {"chromaticity", reddish, diagram.GetColourAtXY(reddish.GetX(), reddish.GetY())},
        {"colour temperature", warm, diagram.GetColourAtTemperature(400)},
    };
    for (const Case& c : cases) {
        // Makes sure that the colour lies on the diagram, so that the bar is compared with a real
        // colour.
        ASSERT_NE(c.expected, CLR_INVALID) << c.what;
        device->NativeDirectLevel(25600, c.colour, 0, 0, 0xFFFF);
        device->SetCurrentLevel(25600);
        ColourValue shown;
        device->GetCurrentLevelAndColour(shown);
        // Reads the colour back before painting: if the device had not kept it, the wrong bar
        // would be a matter of the device and not of the graph.
        ASSERT_EQ(shown.GetWord(), c.colour.GetWord()) << c.what;
        // A new graph for each colour, so nothing painted for the first case can pass for the
        // second.
        MakeGraph();
        SceneViewFilter::filterFlags = SceneViewFilter::FilterByNode;
        graph->DisplayNode(device);
        ASSERT_EQ(graph->ViewMode(), Rules::kDeviceMode) << c.what;

        const QImage image = graph->grab().toImage();
        const Rules::Box& box = graph->GraphLayout().graph;
        // Probed near the left end, well inside a bar at half level; the diagram's colour takes
        // the place of the grey that other bars have.
        EXPECT_EQ(image.pixelColor(box.left + 3, box.top + 1), FromColourRef(c.expected)) << c.what;
    }
}

TEST_F(ChannelGraphTest, ALockedFilterKeepsDisplaySceneFromChangingAnything)
{
    // The filter is still locked from ResetFilter; this test leaves it so on purpose, where the
    // other scene tests unlock it.
    MakeGraph();
    const int before = graph->GetColumnCount();
    ASSERT_GT(before, 0);
    // The group filter and a selected scene are what would otherwise take the graph to scene mode,
    // so the lock alone has to hold it back.
    SceneViewFilter::filterFlags = SceneViewFilter::FilterByGroup;
    SceneViewFilter::SetSceneContext((uint32_t{sampledesign::kSampleGroups[0]} << 16) | (9u << 8));
    // Set by hand so that the last check can tell that DisplayScene left the flag alone as well as
    // the mode and the channels.
    SceneViewFilter::graphDirty = 1;
    graph->DisplayScene(SceneViewFilter::GetSceneContext(), false);
    EXPECT_EQ(graph->ViewMode(), Rules::kNodeMode);
    EXPECT_EQ(graph->GetColumnCount(), before);
    EXPECT_EQ(SceneViewFilter::graphDirty, 1);
}

} // namespace
