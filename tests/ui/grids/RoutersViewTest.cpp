// The routers view offscreen over router nodes held by the discovery node:
// the rows and their texts, sorting by a header double-click, removal without
// a rebuild, relayouts only for painted routers, the context menu, the Ctrl
// keys reaching the command handler, and a gone router never handed out.
#include "ui/grids/RoutersView.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/records/ProductId.h"
#include "system/XDomain.h"
#include "tests/support/QtApp.h"
#include "tests/support/StandInNodes.h"
#include "tests/ui/grids/GridCellCentre.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/kit/GridViewState.h"
#include "ui/kit/BrenikFrameWnd.h"

namespace {

// The view on a clock of the test's own, counting its relayouts.
class TestRoutersView : public CRoutersView {
public:
    // Moves only when a test adds to it, so the limit on relayouts can be tested without waiting.
    uint32_t now = 100000;
    int relayouts = 0;

    void RecalcLayout(bool scrollToEnd) override
    {
        ++relayouts;
        CRoutersView::RecalcLayout(scrollToEnd);
    }
    // Copies the list of attached nodes under the view's notify lock. The copy is made before the
    // guard lets go, so the caller can walk it without the lock.
    std::vector<CXNode*> Observed()
    {
        CCSLockGuard guard(&m_csNotify, "test");
        return m_AttachedNodes;
    }

protected:
    uint32_t NowTick() const override { return now; }
};

// A docking frame that counts the language changes it hears of.
class CountingFrame : public CBrenikFrameWnd {
public:
    int languageChanges = 0;
    void OnLanguageChange() override { ++languageChanges; }
};

// Filled by position in braces, so the order of the fields matters to each test. Address and
// version are packed numbers, highest part in the top byte.
struct RouterSetup {
    uint32_t id;
    const char* name;
    const char* host;
    uint32_t address;
    uint32_t serial;
    uint32_t version;
    int integrity;
};

// Here the fixture owns the routers and discovery only lists them. Every router in the routers
// list is deleted in TearDown, so a test that frees one itself must take it off that list first.
class RoutersViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        standin::RegisterStandInProducts();
        savedUserMode = GetApplicationState().GetUserMode();
        GridShellHooks hooks;
        // Adds three items for any node and notes which node was asked for and whether as a single
        // one. 51603 and 51817 are the two the Edit menu filters out, so only 51800 should be left
        // there.
        hooks.getNodeMenuItems = [this](CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t) {
            menuNodes.emplace_back(node, single);
            items.insert(items.end(), {MenuItem(51603, 1), MenuItem(51800, 2), MenuItem(51817, 3)});
        };
        hooks.setPaneTitle = [this](int paneId, const std::string& title) {
            titles.emplace_back(paneId, title);
            return true;
        };
        SetGridShellHooks(this, std::move(hooks));
    }
    void TearDown() override
    {
        // The view observes the routers, so it goes before they are deleted.
        view.reset();
        for (CXDomain* router : routers) {
            // Taken out of discovery before the delete, so that discovery never lists a freed
            // router.
            GetDisco().RemoveSubNode(router->GetID(), false);
            delete router;
        }
        GetObserverNotification().DispatchPending();
        ClearGridShellHooks(this);
        GetApplicationState().SetUserMode(savedUserMode);
        // Shared by the whole process like the user level, and set by the menu and key tests.
        GetGridViewState().identifyState = 0;
    }

    CXDomain* AddRouter(const RouterSetup& setup)
    {
        auto router = std::make_unique<CXDomain>(CProductId(standin::kRouterKind), setup.id, nullptr);
        CDiscoMsg record;
        record.SetWorkgroupName(setup.name);
        record.SetRouterName(setup.host);
        record.SetIPv4Address(IPv4(setup.address));
        record.SetSerialNumber(setup.serial);
        record.SetAppVersion(AppVersion(setup.version));
        router->SetDiscoMsg(record);
        router->SetIntegrity(setup.integrity);
        // On refusal the unique_ptr still owns the router and frees it, and the routers list has
        // not been touched.
        if (!GetDisco().AddSubNode(router.get()))
            return nullptr;
        routers.push_back(router.get());
        return router.release();
    }
    // Takes the router out of discovery as discovery retires one, telling
    // discovery's observers, and frees it.
    void RetireRouter(CXDomain* router)
    {
        // Off the fixture's list first, or TearDown would delete it a second time.
        routers.erase(std::find(routers.begin(), routers.end(), router));
        GetDisco().RemoveSubNode(router->GetID(), false);
        // Sent while the router still exists, because observers get its pointer. The delete has to
        // stay last.
        GetDisco().NotifyObservers(ONT_RemoveNode, 0, router);
        delete router;
    }
    // Takes the router out without a word to anyone, and frees it.
    void DropRouterSilently(CXDomain* router)
    {
        // The view is left with a row whose router no longer exists, which is the state the tests
        // on gone routers need.
        routers.erase(std::find(routers.begin(), routers.end(), router));
        GetDisco().RemoveSubNode(router->GetID(), false);
        delete router;
    }

    // The height decides how many rows are painted, and so which routers the view watches; the
    // relayout test passes 90 to leave some out.
    void OpenView(int height = 300)
    {
        view = std::make_unique<TestRoutersView>();
        ASSERT_EQ(view->Create(nullptr), 0);
        // Unsorted, whatever an earlier view stored under the view name; the
        // pump's rebuild also starts the relayout throttle at the test's clock.
        view->SetSortState({0, 0});
        view->RequestRebuild();
        view->resize(1400, height);
        view->show();
        // Runs the rebuild just requested, so the rows are there before the first paint.
        GetObserverNotification().DispatchPending();
        // Painted directly instead of waiting for a paint event. The back buffer and the list of
        // watched routers are then ready when the test starts.
        view->Paint(true, true);
    }

    // Takes data indices: row 0 is the first router, not the header. The text starts empty, so ""
    // comes back for a cell the view does not fill.
    std::string Cell(int32_t column, int32_t row)
    {
        std::string text;
        view->GetCellTextData(&text, nullptr, column, row, 0, 0);
        return text;
    }
    std::string Header(int32_t column)
    {
        std::string text;
        view->GetColumnHeaderText(&text, column, 0, 0);
        return text;
    }
    // Reads the names through the cells, so it follows the order shown and calls GetCellTextData
    // for every row.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int32_t row = 0; row < view->GetRowCount(); ++row)
            names.push_back(Cell(1, row));
        return names;
    }
    // Display rows count the header as row 0, so the first router is at display row 1.
    QPoint CellCentre(int32_t displayColumn, int32_t displayRow) { return GridCellCentre(*view, displayColumn, displayRow); }
    void SelectRow(int32_t row, bool extend = false)
    {
        // The grid selects by display row, hence the + 1. With extend the rows selected earlier
        // stay selected.
        view->SelectCellAt(1, row + 1, extend, false, false, 0, true);
    }

    std::unique_ptr<TestRoutersView> view;
    std::vector<CXDomain*> routers;
    std::vector<std::pair<int, std::string>> titles;
    std::vector<std::pair<CXNode*, bool>> menuNodes;
    uint32_t savedUserMode = 0;
};

constexpr uint32_t kV5 = 0x05020100;
constexpr uint32_t kV4 = 0x04030000;

TEST_F(RoutersViewTest, EveryRouterOfDiscoveryIsARowWithItsRecordsTextsAndColours)
{
    ASSERT_NE(AddRouter({1, "Sample north", "north-host", 0x0A000105, 4321, kV5, 4}), nullptr);
    ASSERT_NE(AddRouter({2, "Sample south", "south-host", 0xC0A80A14, 0xFFFFFF, kV4, 2}), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenView());
    ASSERT_EQ(view->GetRowCount(), 2);
    EXPECT_EQ(view->GetColumnCount(), 20);
    ASSERT_EQ(view->Rows(), (std::vector<CXNode*>{routers[0], routers[1]})) << "discovery's order while unsorted";

    struct Case {
        int32_t column;
        int32_t row;
        std::string text;
    };
    // Addresses read byte by byte: 0x0A000105 is 10, 0, 1, 5 and 0xC0A80A14 is 192, 168, 10, 20.
    // Column 20 is one past the last of the twenty columns, and row 2 is one past the last router;
    // both must give empty text.
    const Case cases[] = {
        {0, 0, ""},
        {1, 0, "Sample north"},
        {2, 1, "south-host"},
        {3, 0, "4321"},
        {3, 1, "-"}, // unset from 0xFFFFFF
        {5, 0, "10.0.1.5"},
        {5, 1, "192.168.10.20"},
        {6, 0, "4"},
        {6, 1, "2"},
        {8, 0, "5.2.1"},
        {20, 0, ""},
        {1, 2, ""}, // no such row
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cell(c.column, c.row), c.text) << c.column << "," << c.row;

    // Below 5.0.0.0 the whole row is red; otherwise the grid's colour stays.
    for (int32_t column : {1, 5, 19}) {
        // An unlikely colour to start from, so a view that leaves it alone can be told from one
        // that sets a colour of its own.
        QColor colour(1, 2, 3);
        std::string text;
        view->GetCellTextData(&text, &colour, column, 1, 0, 0);
        EXPECT_EQ(colour, QColor(255, 0, 0)) << column;
        colour = QColor(1, 2, 3);
        view->GetCellTextData(&text, &colour, column, 0, 0, 0);
        EXPECT_EQ(colour, QColor(1, 2, 3)) << column;
    }

    // The status dot and the integrity bar are painted in their colours.
    const QImage& image = view->BackBuffer();
    const QPoint dot = CellCentre(0, 1);
    EXPECT_EQ(image.pixelColor(dot), QColor(0, 0xCC, 0)) << "green: no warnings";
    // The bar lies 25 to 40 pixels right of the cell's left edge, found by the hit test.
    const QPoint barCell = CellCentre(6, 2);
    // Steps left while the hit test still reports column 6, which leaves left on the column's
    // first pixel. The bar's position can then be tested without knowing the column widths.
    int left = barCell.x();
    while (left > 0 && view->HitTestPoint(QPoint(left - 1, barCell.y())).displayColumn == 6)
        --left;
    // 30 lies between 25 and 40 and must be orange; 45, tested next, is past the bar's end and
    // must not be.
    EXPECT_EQ(image.pixelColor(QPoint(left + 30, barCell.y())), QColor(0xFF, 0x80, 0)) << "orange: integrity 2";
    EXPECT_NE(image.pixelColor(QPoint(left + 45, barCell.y())), QColor(0xFF, 0x80, 0));

    // The captions come from language text 996.
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back(), std::make_pair(CRoutersView::kPaneId, GetLang().GetText(996)));
}

TEST_F(RoutersViewTest, WithoutRoutersOnlyTheHeaderShowsAndSortingDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenView());
    EXPECT_EQ(view->GetRowCount(), 0);
    // Not handled, as there is nothing to sort, yet the header click is remembered: the state goes
    // from unsorted to column 1 ascending.
    EXPECT_FALSE(view->NotifyGridDoubleClickCell(view->HitAt(1, 0, true)));
    EXPECT_EQ(view->SortState(), (RoutersViewSort::State{1, 1}));
    EXPECT_EQ(view->GetRowCount(), 0);
    EXPECT_EQ(view->GetObjectRefOfSelectedItem(), nullptr);
    EXPECT_EQ(view->GetRowNode(0, 0), nullptr);
    // A value to be left alone: on failure GetCellColour must not write to it.
    uint32_t colour = 7;
    EXPECT_FALSE(view->GetCellColour(0, 0, colour));
    EXPECT_EQ(colour, 7u);
}

TEST_F(RoutersViewTest, DoubleClickingAHeaderSortsUpThenDownAndNeverEdits)
{
    ASSERT_NE(AddRouter({1, "Sample b", "h1", 0x0A000001, 11, kV5, 4}), nullptr);
    ASSERT_NE(AddRouter({2, "Sample c", "h2", 0x0A000002, 12, kV5, 4}), nullptr);
    ASSERT_NE(AddRouter({3, "Sample a", "h3", 0x0A000003, 13, kV5, 4}), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenView());
    // The caption while unsorted, to which the sort mark is appended in the steps below.
    const std::string plain = Header(1);
    const QPoint nameHeader = CellCentre(1, 0);
    // A null point would mean the header cell was not found, and the clicks would land elsewhere.
    ASSERT_FALSE(nameHeader.isNull());

    struct Step {
        std::vector<std::string> names;
        const char* mark;
    };
    // The third double-click goes back to ascending; there is no unsorted step in between.
    const Step steps[] = {
        {{"Sample a", "Sample b", "Sample c"}, " +"},
        {{"Sample c", "Sample b", "Sample a"}, " -"},
        {{"Sample a", "Sample b", "Sample c"}, " +"},
    };
    for (const Step& step : steps) {
        // A real mouse event on the viewport, so the grid's own hit test and double-click handling
        // take part.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, nameHeader);
        EXPECT_EQ(Names(), step.names) << step.mark;
        EXPECT_EQ(Header(1), plain + step.mark);
        EXPECT_FALSE(view->IsEditorActive());
    }
    // Another column starts ascending and the name header loses its mark.
    view->NotifyGridDoubleClickCell(view->HitAt(5, 0, true));
    EXPECT_EQ(view->SortState(), (RoutersViewSort::State{5, 1}));
    EXPECT_EQ(Header(1), plain);

    // A data cell is never edited in place.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
    EXPECT_FALSE(view->IsEditorActive());
    // The double-click on a data cell must not be taken for one on the header above it.
    EXPECT_EQ(view->SortState(), (RoutersViewSort::State{5, 1}));
}

TEST_F(RoutersViewTest, ARetiredRouterLeavesTheRowsAtOnceWithoutARebuild)
{
    ASSERT_NE(AddRouter({1, "Sample one", "h1", 0x0A000001, 11, kV5, 4}), nullptr);
    CXDomain* second = AddRouter({2, "Sample two", "h2", 0x0A000002, 12, kV5, 4});
    ASSERT_NE(second, nullptr);
    ASSERT_NE(AddRouter({3, "Sample three", "h3", 0x0A000003, 13, kV5, 4}), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenView());
    // Selects the router about to go, so its removal has to deal with the selection as well.
    SelectRow(1);
    ASSERT_EQ(view->GetSelectedNode(), second);
    // Drops what opening the view left pending, so the codes read later come from the retirement
    // alone.
    view->ClearPendingCodes(0xFFFFFFFF, 0xFFFFFFFF);

    RetireRouter(second);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Sample one", "Sample three"})) << "before any pump";
    // The selection is emptied and does not pass to the router that moves up into the row.
    EXPECT_EQ(view->GetSelectedNode(), nullptr);
    uint32_t low = 0;
    uint32_t high = 0;
    view->GetPendingCodes(low, high);
    // Compared as a whole: bit 0x4 asks for a relayout, and bit 0x2, which a new router sets, must
    // be absent.
    EXPECT_EQ(low, 0x4u) << "a relayout, no rebuild";
}

TEST_F(RoutersViewTest, OnlyPaintedRoutersUpdatesLayOutAndAtMostOnceASecond)
{
    for (uint32_t id = 1; id <= 12; ++id)
        ASSERT_NE(AddRouter({id, "Sample", "h", 0x0A000000 + id, 10 + id, kV5, 4}), nullptr);
    // Room for the header and a few rows.
    ASSERT_NO_FATAL_FAILURE(OpenView(90));
    // The view attaches to the routers it paints. With twelve routers and a height of 90 this must
    // be some of them but not all.
    const std::vector<CXNode*> observed = view->Observed();
    ASSERT_FALSE(observed.empty());
    ASSERT_LT(observed.size(), routers.size());
    for (CXNode* node : observed)
        ASSERT_NE(std::find(routers.begin(), routers.begin() + 6, node), routers.begin() + 6) << "the top rows";
    auto* painted = dynamic_cast<CXDomain*>(observed.front());
    ASSERT_NE(painted, nullptr);
    CXDomain* unpainted = routers.back();
    ASSERT_EQ(std::find(observed.begin(), observed.end(), unpainted), observed.end());
    // Empties the queue so that nothing from opening the view is counted below.
    GetObserverNotification().DispatchPending();

    // Well past the limit of one relayout a second. If the count then stays the same, it is
    // because the router is not watched and not because a relayout was held back.
    view->now += 5000;
    int before = view->relayouts;
    // The integrity starts at 4 and the loop begins with 3, so each of the ten calls is a real
    // change.
    for (int i = 0; i < 10; ++i)
        unpainted->SetIntegrity(i % 2 == 0 ? 3 : 4);
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(view->relayouts, before) << "an unpainted router costs nothing";

    before = view->relayouts;
    // Ten updates, 50 ticks apart, take 500 in all. The first lays out at once, because the last
    // relayout is long past; the other nine fall within its second and are held back.
    for (int i = 0; i < 10; ++i) {
        painted->SetIntegrity(i % 2 == 0 ? 3 : 4);
        view->now += 50;
        GetObserverNotification().DispatchPending();
    }
    EXPECT_EQ(view->relayouts, before + 1) << "one relayout within the second";
    // Passes the second without a further update. The pump must still lay out, or the row would
    // keep an old value until the router changed again.
    view->now += 1001;
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(view->relayouts, before + 2) << "the held-back update shows after the second";
    // Nothing is held back any more, so a further pump must not lay out.
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(view->relayouts, before + 2);
}

TEST_F(RoutersViewTest, TheContextMenuFollowsTheLevelTheSelectionAndTheIdentifyState)
{
    ASSERT_NE(AddRouter({1, "Sample one", "h1", 0x0A000001, 11, kV5, 4}), nullptr);
    ASSERT_NE(AddRouter({2, "Sample two", "h2", 0x0A000002, 12, kV5, 4}), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenView());
    struct Case {
        uint32_t level;
        int selectedRows;
        uint32_t identifyState;
        int32_t first;
        bool single;
        int32_t last;
    };
    // A first id of 0 is the separator that opens the menu. With two rows selected at level 0 the
    // stop item stands alone, so first and last are both 51602.
    const Case cases[] = {
        {0, 1, 0, 0, true, 51605},
        {0, 2, 1, 51602, false, 51602},
        {0x4000000, 0, 0, 51866, false, 51605},
        {0x10000000, 1, 2, 0, true, 51602},
    };
    for (const Case& c : cases) {
        GetApplicationState().SetUserMode(c.level);
        GetGridViewState().identifyState = c.identifyState;
        // Each case starts from no selection, because the rows of the one before would still be
        // selected.
        view->ClearSelection();
        if (c.selectedRows > 0)
            SelectRow(0);
        if (c.selectedRows > 1)
            SelectRow(1, true);
        std::vector<MenuItem> items;
        view->GetContextMenuItems(items);
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.front().commandId, c.first) << std::hex << c.level;
        EXPECT_EQ(items.back().commandId, c.last) << std::hex << c.level;
        // 51910 is offered for one selected router only, so finding it tells how many the view
        // counted.
        const bool single = std::any_of(items.begin(), items.end(),
                                        [](const MenuItem& item) { return item.commandId == 51910; });
        EXPECT_EQ(single, c.single) << std::hex << c.level << " rows " << c.selectedRows;
    }
}

TEST_F(RoutersViewTest, CtrlKeysAndTheCommandRangeHandTheSelectedRoutersToTheHandler)
{
    CXDomain* first = AddRouter({1, "Sample one", "h1", 0x0A000001, 11, kV5, 4});
    CXDomain* second = AddRouter({2, "Sample two", "h2", 0x0A000002, 12, kV5, 4});
    ASSERT_NE(second, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenView());
    std::vector<std::pair<std::vector<CXNode*>, int32_t>> calls;
    view->SetCommandHandler([&calls](std::vector<CXNode*>& nodes, int32_t command) {
        calls.emplace_back(nodes, command);
    });
    SelectRow(1);

    // Sent to the view itself and not to its viewport, so the view's own key handling is what
    // answers.
    QTest::keyClick(view.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(std::vector<CXNode*>{second}, 51863));

    // Identify or stop identifying by the identify state.
    GetGridViewState().identifyState = 2;
    QTest::keyClick(view.get(), Qt::Key_I, Qt::ControlModifier);
    // A letter without Ctrl and a Ctrl key without a command start nothing.
    QTest::keyClick(view.get(), Qt::Key_E);
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].second, 51602);

    // The grid keys still move the selection; Delete is swallowed.
    QTest::keyClick(view.get(), Qt::Key_Up);
    // Up goes from the second row to the first, so a key that PassesToGrid allows still does its
    // work.
    EXPECT_EQ(view->GetSelectedNode(), first);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_EQ(view->GetRowCount(), 2);

    // Commands of the range from the frame or the menu reach the handler; others do not.
    calls.clear();
    SelectRow(0);
    SelectRow(1, true);
    view->OnPaneCommand(51862);
    // 52881 still reaches the handler, and 52882 on the next line does not. The returned 1 says
    // that the command was handled.
    EXPECT_EQ(view->OnGridCommand(52881, 1), 1);
    view->OnPaneCommand(52882);
    ASSERT_EQ(calls.size(), 2u);
    // Both selected routers are handed over in row order.
    EXPECT_EQ(calls[0], std::make_pair(std::vector<CXNode*>{first, second}, 51862));
    EXPECT_EQ(calls[1].second, 52881);

    EXPECT_FALSE(view->ProgramRouters(nullptr)) << "no handler";
    // The answer is the handler's own; without one, as above, it is false.
    view->SetProgramRoutersHandler([](CSysXRoot*) { return true; });
    EXPECT_TRUE(view->ProgramRouters(nullptr));
}

TEST_F(RoutersViewTest, TheSelectedRouterIsHandedOutOnlyWhileItLives)
{
    CXDomain* first = AddRouter({1, "Sample one", "h1", 0x0A000001, 11, kV5, 4});
    CXDomain* second = AddRouter({2, "Sample two", "h2", 0x0A000002, 12, kV5, 4});
    ASSERT_NE(second, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenView());

    EXPECT_TRUE(view->SelectItem(second));
    EXPECT_EQ(view->GetObjectRefOfSelectedItem(), second);
    // Found by address among the rows. The null on the next line is for an address that no router
    // has.
    EXPECT_EQ(view->GetDomain(IPv4(0x0A000001)), first);
    EXPECT_EQ(view->GetDomain(IPv4(0x0A000009)), nullptr);
    // Two rows selected: no single router.
    SelectRow(0, true);
    EXPECT_EQ(view->GetObjectRefOfSelectedItem(), nullptr);
    view->SelectItem(nullptr);
    EXPECT_EQ(view->GetObjectRefOfSelectedItem(), nullptr);

    // The router goes while the view watches neither it nor hears of it.
    view->SelectItem(second);
    // Detached first, so neither the router nor discovery can tell the view that it is going.
    view->DetachFromAllNodes();
    DropRouterSilently(second);
    ASSERT_EQ(view->Rows().size(), 2u) << "the view never heard";
    // The row still holds the old pointer, so each way of asking has to find out whether the
    // router lives before using it. The answers are null or empty text, as for a row that does not
    // exist.
    EXPECT_EQ(view->GetObjectRefOfSelectedItem(), nullptr);
    EXPECT_EQ(view->GetRowNode(0, 1), nullptr);
    EXPECT_EQ(Cell(1, 1), "");
    EXPECT_EQ(view->GetDomain(IPv4(0x0A000002)), nullptr);
    // A sort drops it.
    view->SetSortState({1, 1});
    // Sorting drops rows of gone routers first, so the list is right again without a rebuild.
    view->SortList();
    EXPECT_EQ(view->Rows(), (std::vector<CXNode*>{first}));
}

TEST_F(RoutersViewTest, TheEditMenuOffersTheFirstLiveSelectedRoutersItemsWithoutDeleteOrEdit)
{
    CXDomain* first = AddRouter({1, "Sample one", "h1", 0x0A000001, 11, kV5, 4});
    CXDomain* second = AddRouter({2, "Sample two", "h2", 0x0A000002, 12, kV5, 4});
    ASSERT_NE(second, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenView());
    std::vector<MenuItem> items;
    EXPECT_FALSE(view->GetEditMenuItems(&items)) << "nothing selected";
    // A null list is refused, not written to.
    EXPECT_FALSE(view->GetEditMenuItems(nullptr));

    SelectRow(0);
    SelectRow(1, true);
    ASSERT_TRUE(view->GetEditMenuItems(&items));
    // The hook supplied 51603, 51800 and 51817; the filter took the first and last away.
    EXPECT_EQ(items, (std::vector<MenuItem>{MenuItem(51800, 2)}));
    // Asked once, for the first selected router only. The flag is false because two are selected.
    EXPECT_EQ(menuNodes, (std::vector<std::pair<CXNode*, bool>>{{first, false}}));

    // The first router goes unheard: the second one's items are offered, as the only selected router.
    view->DetachFromAllNodes();
    DropRouterSilently(first);
    items.clear();
    menuNodes.clear();
    ASSERT_TRUE(view->GetEditMenuItems(&items));
    // Two rows are still selected, but the flag counts living routers, so it is now true.
    EXPECT_EQ(menuNodes, (std::vector<std::pair<CXNode*, bool>>{{second, true}}));
}

TEST_F(RoutersViewTest, AnAddedRouterOrALanguageChangeRebuildsOnThePumpAndTellsTheFrame)
{
    ASSERT_NE(AddRouter({1, "Sample one", "h1", 0x0A000001, 11, kV5, 4}), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenView());
    // Lives only as long as this test, while the view lasts until TearDown. The view therefore has
    // to be given a null frame at the end.
    CountingFrame frame;
    view->SetFrame(&frame);

    ASSERT_NE(AddRouter({2, "Sample two", "h2", 0x0A000002, 12, kV5, 4}), nullptr);
    uint32_t low = 0;
    uint32_t high = 0;
    view->GetPendingCodes(low, high);
    // Adding the router only sets the rebuild bit. The rows stay as they are until the pump, so
    // several new routers can share one rebuild.
    EXPECT_EQ(low & 0x2, 0x2u) << "discovery's new child asks for a rebuild";
    EXPECT_EQ(view->GetRowCount(), 1) << "not before the pump";
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Sample one", "Sample two"}));
    EXPECT_EQ(frame.languageChanges, 0);

    // A router whose rebuild request is lost comes with the language change's rebuild.
    ASSERT_NE(AddRouter({3, "Sample three", "h3", 0x0A000003, 13, kV5, 4}), nullptr);
    // Throws the third router's request away. If its row appears all the same, the language change
    // must have rebuilt the list.
    view->ClearPendingCodes(0xFFFFFFFF, 0xFFFFFFFF);
    titles.clear();
    view->ObserverNotify(ONT_LanguageChanged, 0, nullptr);
    // Checked without a pump: on the main thread the language change rebuilds at once.
    EXPECT_EQ(view->GetRowCount(), 3);
    EXPECT_EQ(frame.languageChanges, 1);
    EXPECT_EQ(titles, (std::vector<std::pair<int, std::string>>{{CRoutersView::kPaneId, GetLang().GetText(996)}}));
    EXPECT_EQ(view->windowTitle().toStdString(), GetLang().GetText(996));
    view->GetPendingCodes(low, high);
    EXPECT_EQ(low, 0u) << "the rebuild's relayout is done";
    // The frame is about to go out of scope, and the view would otherwise keep a pointer to it.
    view->SetFrame(nullptr);
}

TEST_F(RoutersViewTest, EveryCellOfARowTipsItsWarnings)
{
    CXDomain* router = AddRouter({1, "Sample one", "h1", 0x0A000001, 11, kV5, 4});
    ASSERT_NE(router, nullptr);
    // Puts a warning on the router before the view opens, so the first build of the row already
    // includes it.
    router->ChangeDiscoMsg([](CDiscoMsg& record) { return record.GetWarnings().SetConflict(1); }, false);
    ASSERT_NO_FATAL_FAILURE(OpenView());
    std::string expected;
    // The expected tip is made from the router's own warnings, so the test does not depend on the
    // wording or language.
    DiscoWarnings(router->GetDiscoMsg().GetWarnings()).ToText(expected);
    ASSERT_FALSE(expected.empty());
    for (int32_t column : {0, 6, 19}) {
        std::string tip;
        EXPECT_TRUE(view->GetCellToolTipData(&tip, column, 0));
        EXPECT_EQ(tip, expected) << column;
    }
    std::string none;
    EXPECT_TRUE(view->GetCellToolTipData(&none, 1, 5)) << "handled out of range too";
    EXPECT_TRUE(none.empty());
    uint32_t colour = 0;
    ASSERT_TRUE(view->GetCellColour(0, 0, colour));
    // Red is in the low byte here, so 0x0000FF is pure red.
    EXPECT_EQ(colour, 0x0000FFu) << "a red dot for a router with warnings";
}

TEST_F(RoutersViewTest, RoutersRetiredAndUpdatedOnAnotherThreadLeaveTheRowsWhileTheViewPaints)
{
    for (uint32_t id = 1; id <= 16; ++id)
        ASSERT_NE(AddRouter({id, "Sample", "h", 0x0A000000 + id, 10 + id, kV5, 4}), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenView(600));
    // The first eight of sixteen go, and the last eight stay but keep changing. The expected end
    // is exactly those eight, in discovery's order.
    const std::vector<CXDomain*> retired(routers.begin(), routers.begin() + 8);
    const std::vector<CXNode*> kept(routers.begin() + 8, routers.end());
    // Taken off before the thread starts, because the thread deletes them. TearDown will then free
    // only the kept ones, and the two threads never share this list.
    routers.erase(routers.begin(), routers.begin() + 8);
    // Row 3 is one of the first eight, so the selected router disappears while the loop below
    // keeps asking for it.
    SelectRow(3);

    std::atomic<bool> finished{false};
    // Discovery's own way: under the global system lock and its node lock.
    std::thread discovery([&] {
        for (CXDomain* router : retired) {
            // Every retirement is preceded by a change to each kept router, 64 in all. The lock is
            // taken anew for each, which lets the painting thread in between.
            for (CXNode* node : kept) {
                CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
                auto* other = static_cast<CXDomain*>(node);
                other->SetIntegrity(other->GetIntegrity() == 4 ? 3 : 4);
            }
            // The global lock comes before discovery's own, and both are held through removal,
            // notice and delete. A thread that holds the global lock therefore sees the router
            // either listed and alive or gone from discovery.
            CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
            CCSLockGuard lock(GetDisco().GetLock(), "test");
            GetDisco().RemoveSubNode(router->GetID(), false);
            GetDisco().NotifyObservers(ONT_RemoveNode, 0, router);
            delete router;
        }
        finished = true;
    });
    while (!finished) {
        // Steps of 400 pass the one-second limit every third time round, so relayouts that are
        // held back and relayouts that run both meet the retirements.
        view->now += 400;
        GetObserverNotification().DispatchPending();
        view->Paint(true, true);
        // A row may leave between the count and the read. Cell then gets a row that no longer
        // exists and must return empty text.
        for (int32_t row = 0; row < view->GetRowCount(); ++row)
            Cell(1, row);
        view->GetObjectRefOfSelectedItem();
    }
    discovery.join();
    // Delivers what the thread queued after the loop's last pump, so that the rows compared next
    // are final.
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(view->Rows(), kept);
}

} // namespace
