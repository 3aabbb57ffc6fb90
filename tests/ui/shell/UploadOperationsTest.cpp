// The upload pane's tests and operations on two sample designs: the one in
// the application root stands for the live system, the other, in the
// design-only upload root, for the design opened into the upload pane.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/tables/SubFamilyNames.h"
#include "foundation/TickClock.h"
#include "model/ApplicationState.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "comms/Workgroup.h"
#include "system/RootFactory.h"
#include "system/Win32FileMngr.h"
#include "tests/support/FactoryRoots.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/BoxTexts.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/shell/UploadOperations.h"

namespace {

using sampledesign::kFirstRouterAddress;

// What the operations ask of the main window, recorded; questions get the
// answers queued, else their default.
class FakeUploadFrame : public IUploadFrame {
public:
    // Holds one ShowNodeInTree call with its arguments. The node is borrowed from a root, so it
    // may only be looked at before TearDown destroys the roots.
    struct Shown {
        CXNode* node;
        bool deviceTree;
        bool select;
    };
    // The hook runs before the box is recorded, so a test can hold the asking thread here. Each
    // question takes one answer from the front of the queue. With {TA_Yes} queued and two
    // questions asked, the first gets TA_Yes and the second its own defaultId. boxes and answers
    // have no lock, so tests with a worker fill them before the start and read them after the
    // join.
    int32_t ShowTask(const TaskDialogSpec& spec) override
    {
        if (onTask)
            onTask();
        boxes.push_back(spec);
        if (answers.empty())
            return spec.defaultId;
        const int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowNodeInTree(CXNode* node, bool deviceTree, bool select) override
    {
        shown.push_back({node, deviceTree, select});
    }
    void Repaint() override { ++repaints; }
    // Kept as a balance: each on adds one and each off takes one away, so 0 means that every wait
    // cursor set was also taken back.
    void SetWaitCursor(bool on) override { cursor += on ? 1 : -1; }
    void ClearDeviceTreeSelection() override { ++selectionClears; }
    // Stays false unless a test sets localNodeLive. The worker test relies on that to get its
    // question about the local node.
    bool IsLocalNodeLive() override { return localNodeLive; }
    // Only a non-null address to hand out; it is no real window.
    void* OwnerWindow() override { return this; }
    // Counted in an atomic, because the tests poll it from their own thread while the worker may
    // still be running.
    void WorkerFinished() override { ++finished; }

    std::function<void()> onTask; // runs on the asking thread before the answer
    std::vector<TaskDialogSpec> boxes;
    std::deque<int32_t> answers;
    std::vector<Shown> shown;
    int repaints = 0;
    int cursor = 0;
    int selectionClears = 0;
    bool localNodeLive = false;
    std::atomic<int> finished{0};
};

// The box's whole text, title first.
std::string BoxText(const TaskDialogSpec& box)
{
    // Joins all parts so that one search covers the whole box. Title T, instruction I, content C
    // and the buttons Yes and No give T|I|C|Yes|No.
    std::string text = box.title + "|" + box.instruction + "|" + box.content;
    for (const TaskButton& button : box.buttons)
        text += "|" + button.text;
    return text;
}

bool Contains(const std::string& text, uint32_t id)
{
    const std::string& wanted = GetLang().GetText(id);
    // An empty string is found in every text, so without the first check a text missing from the
    // language would count as present.
    return !wanted.empty() && text.find(wanted) != std::string::npos;
}

class UploadOperationsTest : public ::testing::Test {
protected:
    // The products are loaded before the designs that use them, and the sample is written before
    // the two roots read it. GoogleTest runs TearDown even when an ASSERT ends this method early,
    // so live and design may still be null there.
    void SetUp() override
    {
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        // Text 1913 serves as the probe for a loaded language. When an earlier test in the same
        // process has loaded the texts, they are used again.
        if (GetLang().GetText(1913).empty())
            GetLang().LoadLanguageFromFolder(CLang::GetLanguageFolder());
        ASSERT_FALSE(GetLang().GetText(1913).empty()) << "the English texts are read";
        ASSERT_TRUE(sampledesign::WriteSampleDesign(sample));
        // The two roots as the shell makes them, each with the sample loaded.
        live.reset(sampledesign::CreateSampleAppRoot());
        ASSERT_NE(live, nullptr);
        CWorkgroup record;
        record.SetName(sampledesign::kWorkgroupName, false);
        record.SetDesignOnly(true);
        design.reset(CreateSysXRoot(record, nullptr, false));
        ASSERT_NE(design, nullptr);
        // No call here sets the upload root: creating the root from a design-only record has to
        // register it. TearDown takes that registration back.
        ASSERT_EQ(CXNode::GetUploadRoot(), design.get());
        // Both roots read the same file, so a node has the same ids in both trees and the tests
        // can find its counterpart by id. The next check reads the tree at once, so the load must
        // be complete when the call returns.
        ASSERT_EQ(CWin32FileMngr(sample).StartThread(live.get(), false), 0u);
        ASSERT_EQ(CWin32FileMngr(sample).StartThread(design.get(), false), 0u);
        ASSERT_NE(DeviceOf(*design, 4), nullptr);
        // The flag is static and outlives a test, so it is cleared both here and in TearDown. Left
        // set, it would make the next reset ask its question.
        CUploadOperations::SetUploadMatched(false);
        // As the main window does when it is made.
        CUploadOperations::InstallSystemNameSource();
    }
    void TearDown() override
    {
        // The worker works on both roots, so it has to end before either of them is destroyed.
        operations.JoinWorker();
        CUploadOperations::SetUploadMatched(false);
        // The global pointer goes first, so that nothing can reach the design through it once the
        // root is destroyed.
        CXNode::SetUploadRoot(nullptr);
        DestroyFactoryRoot(design);
        DestroyFactoryRoot(live);
        // Last, because the nodes of both roots were made from these products.
        sampledesign::UnloadProducts();
    }

    // A router's id is derived from its address, and index counts on from the first one: index 1
    // is the router at kFirstRouterAddress + 1. The result is null when the child found is not a
    // CXParent.
    static CXParent* RouterOf(CSysXRoot& root, uint32_t index = 0)
    {
        return dynamic_cast<CXParent*>(root.GetChildNode(CSysXRoot::RouterIdOf(IPv4(kFirstRouterAddress + index))));
    }
    static CXParent* LineOf(CSysXRoot& root, uint32_t line = 0)
    {
        CXParent* router = RouterOf(root);
        return router != nullptr ? dynamic_cast<CXParent*>(router->GetChildNode(line)) : nullptr;
    }
    // Looks only at the first line of the first router, and by the id a device has now. After an
    // id swap the same number finds another node, so a test that swaps must keep its pointers from
    // before.
    static CXNode* DeviceOf(CSysXRoot& root, uint32_t device)
    {
        CXParent* line = LineOf(root);
        return line != nullptr ? line->GetChildNode(device) : nullptr;
    }

    // Both trees shown, with these single selections.
    UploadCommandState State(CXNode* designNode, CXNode* liveNode, UploadFocus focus = UploadFocus::Other) const
    {
        // Built anew for each call, so a test can change one field without affecting the next
        // check. The busy flag, the option bits and the application mode keep their defaults.
        UploadCommandState state;
        state.appRoot = live.get();
        state.uploadRoot = design.get();
        state.hasDeviceTree = true;
        state.hasUploadTree = true;
        state.designSelection = designNode;
        state.liveSelection = liveNode;
        state.focus = focus;
        return state;
    }

    // The roots matched, as 51714 leaves them.
    void MatchRoots()
    {
        // Matches the two roots and nothing below them; routers, lines and devices are still
        // unmatched afterwards.
        operations.MatchRoots(live.get(), design.get());
        ASSERT_TRUE(design->IsMatchedWith(live.get())) << "state " << design->GetMatchState();
        // Drops what the matching itself asked, so a test's own first question is boxes[0] and its
        // counts start at zero.
        frame.boxes.clear();
    }

    void ExpectReadableBoxes()
    {
        // Sees just the boxes still recorded; those a test cleared on its way are not checked.
        // ADD_FAILURE does not end the test, so every bad text is reported, along with its whole
        // box.
        for (const TaskDialogSpec& box : frame.boxes)
            for (const std::string& fault : BoxTextFaults(box))
                ADD_FAILURE() << fault << "\n" << BoxText(box);
    }

    TempFolder data{"tessary-upload-ops"};
    TempFolder folder{"tessary-upload-ops-designs"};
    // Built from folder, so it must be declared after it.
    const std::string sample = folder / "Sample.tessary";
    std::unique_ptr<CSysXRoot> live;
    std::unique_ptr<CSysXRoot> design;
    FakeUploadFrame frame;
    // Keeps working with the frame it is given, so it is declared after frame and destroyed before
    // it.
    CUploadOperations operations{frame};
};

TEST_F(UploadOperationsTest, ARunningProgressOrWorkerRefusesEveryOperation)
{
    // Two rounds with one reason each: first only the progress is busy, then only the worker's
    // option bit is set.
    for (const bool busy : {true, false}) {
        UploadCommandState state = State(DeviceOf(*design, 0), DeviceOf(*live, 0));
        state.progressBusy = busy;
        state.optionBits = busy ? 0 : CUploadOperations::kOptionWorker;
        // Save needs a changed design, so without this flag it would be refused for being
        // unchanged, whatever the busy state.
        design->SetFlag(CUploadOperations::kChangedFlag, true);
        for (uint32_t id = 51700; id <= 51720; ++id)
            EXPECT_FALSE(CUploadOperations::CanExecuteFileCommand(id, state)) << id << (busy ? " progress" : " worker");
        // The counterpart: with both reasons gone the same state allows commands again, so the
        // refusals above came from them.
        state.progressBusy = false;
        state.optionBits = 0;
        EXPECT_TRUE(CUploadOperations::CanExecuteFileCommand(51700, state));
        EXPECT_TRUE(CUploadOperations::CanExecuteFileCommand(51714, state));
    }
}

TEST_F(UploadOperationsTest, TheTestFollowsModeRootsMatchStateChangesAndFocus)
{
    CXNode* designDevice = DeviceOf(*design, 0);
    CXNode* liveDevice = DeviceOf(*live, 0);
    ASSERT_NE(designDevice, nullptr);
    MatchRoots();
    // Each case gets a fresh state with both roots, both trees and a device pair, and arrange then
    // changes at most one field of it. The case that changes nothing shows that 51719 is allowed
    // when both roots are there.
    struct Case {
        const char* what;
        uint32_t id;
        std::function<void(UploadCommandState&)> arrange;
        bool allowed;
    };
    const Case cases[] = {
        {"live mode 1: no pair", 51705, [](UploadCommandState& s) { s.liveApplicationMode = 1; }, false},
        {"live mode 1: no whole design", 51712, [](UploadCommandState& s) { s.liveApplicationMode = 1; }, false},
        {"live mode 1: no match of roots", 51714, [](UploadCommandState& s) { s.liveApplicationMode = 1; }, false},
        {"live mode 1: no create", 51711, [](UploadCommandState& s) { s.liveApplicationMode = 1; }, false},
        {"live mode 1: open still", 51701, [](UploadCommandState& s) { s.liveApplicationMode = 1; }, true},
        {"no upload root", 51714, [](UploadCommandState& s) { s.uploadRoot = nullptr; }, false},
        {"no application root", 51719, [](UploadCommandState& s) { s.appRoot = nullptr; }, false},
        {"no upload root to save as", 51703, [](UploadCommandState& s) { s.uploadRoot = nullptr; }, false},
        {"roots there", 51719, [](UploadCommandState&) {}, true},
        {"no upload tree: nothing to create", 51711, [](UploadCommandState& s) { s.hasUploadTree = false; }, false},
    };
    for (const Case& c : cases) {
        UploadCommandState state = State(designDevice, liveDevice);
        c.arrange(state);
        EXPECT_EQ(CUploadOperations::CanExecuteFileCommand(c.id, state), c.allowed) << c.what;
    }

    // The whole design and the reset wait for a comparison of the roots: states 6 to 10.
    const uint32_t saved = live->GetMatchState();
    // Tries both ends of the range from each side: 5 and 11 are refused, 6 and 10 pass. Only the
    // live root's state is set and nothing is selected, so neither command needs a selected pair.
    for (const auto& [matchState, allowed] : {std::pair{5u, false}, {6u, true}, {10u, true}, {11u, false}}) {
        live->SetMatchState(matchState);
        EXPECT_EQ(CUploadOperations::CanExecuteFileCommand(51712, State(nullptr, nullptr)), allowed) << matchState;
        EXPECT_EQ(CUploadOperations::CanExecuteFileCommand(51713, State(nullptr, nullptr)), allowed) << matchState;
    }
    // Otherwise the checks below would run with the live root left at 11, the last value tried.
    live->SetMatchState(saved);

    // Save asks for a changed design that was not converted.
    design->SetFlag(CUploadOperations::kChangedFlag, false);
    EXPECT_FALSE(CUploadOperations::CanExecuteFileCommand(51702, State(nullptr, nullptr))) << "unchanged";
    design->SetFlag(CUploadOperations::kChangedFlag, true);
    EXPECT_TRUE(CUploadOperations::CanExecuteFileCommand(51702, State(nullptr, nullptr))) << "changed";
    // The changed flag is still set from the check above, so the option bit alone turns the answer
    // to false.
    UploadCommandState converted = State(nullptr, nullptr);
    converted.optionBits = CUploadOperations::kOptionConverted;
    EXPECT_FALSE(CUploadOperations::CanExecuteFileCommand(51702, converted)) << "changed, converted";

    // Unmatch asks the node of the tree with the focus.
    CXParent* designRouter = RouterOf(*design);
    CXParent* liveRouter = RouterOf(*live);
    // One call sets both directions, so afterwards each router names the other and either tree can
    // offer the unmatch.
    ASSERT_TRUE(designRouter->MatchWith(liveRouter, false, nullptr));
    ASSERT_TRUE(designRouter->IsMatchedWith(liveRouter));
    EXPECT_TRUE(CUploadOperations::CanExecuteFileCommand(51710, State(designRouter, liveRouter, UploadFocus::UploadTree)));
    EXPECT_TRUE(CUploadOperations::CanExecuteFileCommand(51710, State(designRouter, liveRouter, UploadFocus::DeviceTree)));
    // With the focus in neither tree there is no node to ask, although both selections are
    // matched.
    EXPECT_FALSE(CUploadOperations::CanExecuteFileCommand(51710, State(designRouter, liveRouter, UploadFocus::Other)));
    // One-way: the design router forgets; the live one still names it.
    designRouter->SetMatchedNode(nullptr);
    EXPECT_FALSE(CUploadOperations::CanExecuteFileCommand(51710, State(designRouter, liveRouter, UploadFocus::UploadTree)));
    EXPECT_TRUE(CUploadOperations::CanExecuteFileCommand(51710, State(designRouter, liveRouter, UploadFocus::DeviceTree)));
}

TEST_F(UploadOperationsTest, RVoxUnitsPairByTheirUnitAndOtherKindsAreRefusedWithTheirReason)
{
    CXParent* router = RouterOf(*design);
    CXParent* liveRouter = RouterOf(*live);
    // Buses of their own, one unit each, placed for the test.
    CXParent* designBus = dynamic_cast<CXParent*>(
        sampledesign::Place(*router, CProductId(SF_RVoxSubnet, 0), 20, "Design bus"));
    CXParent* liveBus = dynamic_cast<CXParent*>(
        sampledesign::Place(*liveRouter, CProductId(SF_RVoxSubnet, 0), 20, "Live bus"));
    ASSERT_NE(designBus, nullptr);
    ASSERT_NE(liveBus, nullptr);
    // One counter serves both buses: the first case places ids 0 and 1, the second 2 and 3. The
    // two units of a case thus never share an id, and pairing must not depend on equal ids.
    uint32_t next = 0;
    const auto unit = [&next](CXParent& bus, uint32_t subFamily) {
        return sampledesign::Place(bus, CProductId(subFamily, 0), next++, std::string());
    };
    struct Case {
        uint32_t liveUnit;
        uint32_t designUnit;
        bool pairs;
    };
    // Read as live unit, design unit, result. AnyUnit pairs with a definite unit from either side,
    // equal units pair, and None pairs with nothing but None.
    const Case cases[] = {
        {SF_RVox_AnyUnit, SF_RVox_RelayUnit, true},   {SF_RVox_AnyUnit, SF_RVox_SineWaveDimmer, true},
        {SF_RVox_RelayUnit, SF_RVox_AnyUnit, true},   {SF_RVox_AnyUnit, SF_RVox_None, false},
        {SF_RVox_None, SF_RVox_None, true},           {SF_RVox_None, SF_RVox_AnyUnit, false},
        {SF_RVox_RelayUnit, SF_RVox_RelayUnit, true}, {SF_RVox_None, SF_RVox_RelayUnit, false},
    };
    for (const Case& c : cases) {
        CXNode* liveNode = unit(*liveBus, c.liveUnit);
        CXNode* designNode = unit(*designBus, c.designUnit);
        ASSERT_NE(liveNode, nullptr) << c.liveUnit;
        ASSERT_NE(designNode, nullptr) << c.designUnit;
        if (!designNode->IsSameKindAs(liveNode)) {
            // The factory's kinds refuse them already; the unit rule cannot let them pair.
            EXPECT_FALSE(c.pairs) << c.liveUnit << " with " << c.designUnit << " are not of one kind";
            continue;
        }
        CXNode* outDesign = nullptr;
        CXNode* outLive = nullptr;
        EXPECT_EQ(CUploadOperations::GetSelectedUploadPair(State(designNode, liveNode), outDesign, outLive), c.pairs)
            << "live " << c.liveUnit << ", design " << c.designUnit;
        // Checked for refused pairs as well: the selected nodes are handed out even when the
        // answer is false.
        EXPECT_EQ(outDesign, designNode);
        EXPECT_EQ(outLive, liveNode);
    }

    // A device against a line: not one kind, with its reason.
    std::string message;
    // A refusal is the return value 0, and the reason is written to the message.
    EXPECT_EQ(CUploadOperations::CheckUpload(51709, DeviceOf(*design, 0), LineOf(*live), &message), 0u);
    EXPECT_TRUE(Contains(message, 1904)) << message;
    CXNode* outDesign = nullptr;
    CXNode* outLive = nullptr;
    EXPECT_FALSE(CUploadOperations::GetSelectedUploadPair(State(DeviceOf(*design, 0), LineOf(*live)), outDesign, outLive));
    UploadCommandState noTree = State(DeviceOf(*design, 0), DeviceOf(*live, 0));
    // Both selections stay in place and are of one kind, so the missing tree alone makes the pair
    // unavailable.
    noTree.hasDeviceTree = false;
    EXPECT_FALSE(CUploadOperations::GetSelectedUploadPair(noTree, outDesign, outLive));
}

TEST_F(UploadOperationsTest, UnmatchedAncestorsDisableThePaneButTheDragMatchesThemTopDownOnYes)
{
    MatchRoots();
    CXNode* designDevice = DeviceOf(*design, 1);
    CXNode* liveDevice = DeviceOf(*live, 1);
    // Equal ids keep the id swap and its question out of this test.
    ASSERT_EQ(designDevice->GetID(), liveDevice->GetID());
    ASSERT_EQ(RouterOf(*design)->GetMatchedNode(), nullptr) << "the router is not matched yet";
    EXPECT_FALSE(CUploadOperations::CanExecuteFileCommand(51709, State(designDevice, liveDevice)));

    // No: nothing is matched.
    frame.answers = {TA_No};
    // The live node comes first and the design node second, both as reference numbers, as a drop
    // passes them. Unlike the command refused above, this way asks whether to match the parents.
    operations.OnUpload(ObjectRefs::RefFor(liveDevice), ObjectRefs::RefFor(designDevice), false);
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_TRUE(Contains(frame.boxes[0].content, 1906)) << BoxText(frame.boxes[0]);
    EXPECT_TRUE(Contains(frame.boxes[0].content, 1907)) << BoxText(frame.boxes[0]);
    EXPECT_EQ(frame.boxes[0].buttons.size(), 2u) << "Yes and No";
    EXPECT_EQ(RouterOf(*design)->GetMatchedNode(), nullptr);
    EXPECT_EQ(designDevice->GetMatchedNode(), nullptr);

    // The first box is kept, so the readability check at the end covers both questions.
    frame.answers = {TA_Yes};
    operations.OnUpload(ObjectRefs::RefFor(liveDevice), ObjectRefs::RefFor(designDevice), false);
    // A node can be matched only under matched parents, so Yes has to pair the router, then the
    // line, then the device.
    EXPECT_EQ(RouterOf(*live)->GetMatchedNode(), RouterOf(*design));
    EXPECT_EQ(LineOf(*live)->GetMatchedNode(), LineOf(*design));
    EXPECT_EQ(liveDevice->GetMatchedNode(), designDevice);
    EXPECT_EQ(designDevice->GetMatchedNode(), liveDevice);
    EXPECT_EQ(frame.cursor, 0) << "the wait cursor is back";
    // One for each drop, the one answered No included.
    EXPECT_EQ(frame.selectionClears, 2);
    ExpectReadableBoxes();
}

TEST_F(UploadOperationsTest, UnmatchTellsAOneWayMatchFromAMissingSelection)
{
    MatchRoots();
    CXParent* designRouter = RouterOf(*design);
    CXParent* liveRouter = RouterOf(*live);
    ASSERT_TRUE(designRouter->MatchWith(liveRouter, false, nullptr));

    // Both ways: the pair is undone.
    operations.UnmatchSelectedPair(State(designRouter, liveRouter));
    EXPECT_TRUE(frame.boxes.empty());
    EXPECT_EQ(designRouter->GetMatchedNode(), nullptr);
    EXPECT_EQ(liveRouter->GetMatchedNode(), nullptr);

    // Matched again, then cleared on the live side only: the design router still names its
    // partner, but the partner no longer names it.
    ASSERT_TRUE(designRouter->MatchWith(liveRouter, false, nullptr));
    liveRouter->SetMatchedNode(nullptr);
    operations.UnmatchSelectedPair(State(designRouter, liveRouter));
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_TRUE(Contains(frame.boxes[0].content, 1913)) << BoxText(frame.boxes[0]);
    EXPECT_EQ(designRouter->GetMatchedNode(), liveRouter) << "a refused unmatch changes nothing";

    frame.boxes.clear();
    // No design node is selected now, which has a text of its own, apart from the one for a
    // one-way match.
    operations.UnmatchSelectedPair(State(nullptr, liveRouter));
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_TRUE(Contains(frame.boxes[0].content, 1914)) << BoxText(frame.boxes[0]);
    ExpectReadableBoxes();
}

TEST_F(UploadOperationsTest, ADesignDeviceDroppedOnALineNotMatchedWithItsLineCreatesNothing)
{
    MatchRoots();
    // The routers are paired but their lines are not, so the line is the level at which the drop
    // is refused.
    ASSERT_TRUE(RouterOf(*design)->MatchWith(RouterOf(*live), false, nullptr));
    CXNode* designDevice = DeviceOf(*design, 2);
    CXParent* liveLine = LineOf(*live);
    const uint32_t children = liveLine->GetChildCount();
    // A device dropped on a line asks for a new device there rather than a pairing, so the child
    // count shows whether anything was made.
    operations.OnUpload(ObjectRefs::RefFor(liveLine), ObjectRefs::RefFor(designDevice), false);
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_TRUE(Contains(frame.boxes[0].content, 1908)) << BoxText(frame.boxes[0]);
    EXPECT_EQ(liveLine->GetChildCount(), children);
    EXPECT_EQ(designDevice->GetMatchedNode(), nullptr);
    ExpectReadableBoxes();
}

TEST_F(UploadOperationsTest, DifferentIdsAtTheDeviceLevelAreSwappedOnTheLiveLineOnlyOnYes)
{
    MatchRoots();
    // The lines must be a pair before their devices can be. With that done, the differing ids are
    // all that is left to ask about.
    ASSERT_TRUE(CUploadOperations::MatchParents(LineOf(*live), LineOf(*design)));
    // The sample's two LED drivers, 0 and 1: the live one at 1 stands for the design's 0.
    CXNode* designDevice = DeviceOf(*design, 0);
    CXNode* liveDevice = DeviceOf(*live, 1);
    // Kept as a pointer, because after the swap a look-up by id 0 would find the other driver.
    CXNode* liveOther = DeviceOf(*live, 0);
    ASSERT_NE(designDevice->GetID(), liveDevice->GetID());
    ASSERT_TRUE(designDevice->IsSameKindAs(liveDevice));

    frame.answers = {TA_No};
    operations.UploadOneNode(liveDevice, designDevice);
    ASSERT_EQ(frame.boxes.size(), 1u);
    // All four texts belong to a single question, so they are looked for in the same box.
    for (uint32_t id : {1909u, 1910u, 1911u, 1237u})
        EXPECT_TRUE(Contains(frame.boxes[0].content, id)) << id << ": " << BoxText(frame.boxes[0]);
    EXPECT_EQ(liveDevice->GetMatchedNode(), nullptr);
    EXPECT_EQ(liveDevice->GetID(), 1u) << "No swaps nothing";
    EXPECT_FALSE(CUploadOperations::IsUploadMatched());
    EXPECT_TRUE(frame.shown.empty());

    frame.boxes.clear();
    frame.answers = {TA_Yes};
    operations.UploadOneNode(liveDevice, designDevice);
    // The flag is already set when the call returns, whereas the ids change later on the line's
    // thread and have to be waited for.
    EXPECT_TRUE(CUploadOperations::IsUploadMatched());
    // The line swaps its two devices' ids: the live driver takes the design's id.
    // The line's thread swaps them under the line's lock.
    EXPECT_TRUE(WaitUntil([&] {
        // The global lock is taken before the line's. Both are released after each look, so the
        // line's thread can get its lock between two polls and do the swap.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadOperationsTest");
        CCSLockGuard line(LineOf(*live)->GetLock(), "UploadOperationsTest");
        return liveDevice->GetID() == 0 && liveOther->GetID() == 1;
    })) << liveDevice->GetID() << " " << liveOther->GetID();
    EXPECT_EQ(liveDevice->GetMatchedNode(), designDevice);
    ASSERT_EQ(frame.shown.size(), 1u) << "the matched node is shown in the other tree";
    EXPECT_EQ(frame.shown[0].node, liveDevice);
    EXPECT_TRUE(frame.shown[0].deviceTree);
    EXPECT_TRUE(frame.shown[0].select);
    ExpectReadableBoxes();
}

TEST_F(UploadOperationsTest, TheResetAsksOnlyAfterAnIdSwap)
{
    MatchRoots();
    ASSERT_TRUE(CUploadOperations::MatchParents(DeviceOf(*live, 0), DeviceOf(*design, 0)));
    operations.ResetUploadState(true, live.get(), design.get());
    EXPECT_TRUE(frame.boxes.empty()) << "the matched flag is clear: no question";
    // A reset state may be 0 or 1, hence a bound and not an exact value.
    EXPECT_LE(design->GetMatchState(), 1u);
    EXPECT_LE(live->GetMatchState(), 1u);
    EXPECT_LE(DeviceOf(*design, 0)->GetMatchState(), 1u);

    // Set by hand in place of a real id swap; the flag alone decides whether the reset asks.
    CUploadOperations::SetUploadMatched(true);
    // Any value above 1 would do: it lets a kept state be told from a reset one.
    design->SetMatchState(8);
    frame.answers = {2};
    operations.ResetUploadState(true, live.get(), design.get());
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0].defaultId, 2);
    EXPECT_EQ(design->GetMatchState(), 8u) << "kept";
    EXPECT_TRUE(CUploadOperations::IsUploadMatched());
    // Answer 1 carries out the reset: the state drops from 8 to at most 1 and the flag is cleared,
    // so a further reset would not ask.
    frame.answers = {1};
    operations.ResetUploadState(true, live.get(), design.get());
    EXPECT_LE(design->GetMatchState(), 1u);
    EXPECT_FALSE(CUploadOperations::IsUploadMatched());
    ExpectReadableBoxes();
}

TEST_F(UploadOperationsTest, TheWorkerSetsItsBitsForItsRunAndPutsThemBack)
{
    CApplicationState& state = GetApplicationState();
    // The option bits belong to the whole application and outlast this test, so they are saved
    // here and written back at the end.
    const uint32_t before = state.GetOptionBits();
    // The gate that holds the worker at its question. It must be opened before JoinWorker, which
    // would otherwise wait for a thread that cannot go on.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<uint32_t> during{0};
    std::atomic<bool> asking{false};
    // The worker's question waits until the test has looked; then Cancel ends the run.
    frame.onTask = [&] {
        // Stored before asking is raised, so once the test sees asking it can rely on the bits
        // being there.
        during = state.GetOptionBits();
        asking = true;
        released.wait();
    };
    ASSERT_TRUE(operations.StartWholeDesignWorker(live.get(), design.get()));
    ASSERT_TRUE(WaitUntil([&] { return asking.load(); }));
    // The first worker is still held at its question, so this refusal cannot depend on timing.
    EXPECT_FALSE(operations.StartWholeDesignWorker(live.get(), design.get())) << "one worker at a time";
    EXPECT_TRUE(operations.IsWorkerRunning());
    release.set_value();
    ASSERT_TRUE(WaitUntil([this] { return frame.finished.load() == 1; }));
    // The boxes are read only after the join, when the worker can no longer add to them.
    operations.JoinWorker();
    EXPECT_EQ(during & CUploadOperations::kOptionWorker, CUploadOperations::kOptionWorker);
    // This bit moves the other way from the worker's: off during the run and on again afterwards.
    EXPECT_EQ(during & CUploadOperations::kOptionSyncVerifyAllowed, 0u);
    EXPECT_EQ(state.GetOptionBits() & (CUploadOperations::kOptionWorker | CUploadOperations::kOptionUploadingDesign), 0u);
    EXPECT_EQ(state.GetOptionBits() & CUploadOperations::kOptionSyncVerifyAllowed,
              CUploadOperations::kOptionSyncVerifyAllowed);
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_TRUE(Contains(BoxText(frame.boxes[0]), 1919)) << "the local node is not live";
    // No answer was queued, so the frame returned this default, and 2 ended the run before any
    // upload.
    EXPECT_EQ(frame.boxes[0].defaultId, 2);
    EXPECT_EQ(GetUploadTimeStamp(), 0u);
    EXPECT_EQ(design->GetMatchState(), 0u) << "nothing was uploaded or reset";
    state.SetOptionBits(before);
    ExpectReadableBoxes();
}

// The whole design on the worker: the routers' names come into the system
// under one time stamp, the upload is announced and the state is reset.
TEST_F(UploadOperationsTest, TheWholeDesignIsUploadedByTheWorkerUnderOneTimeStamp)
{
    MatchRoots();
    frame.answers = {TA_OK};
    operations.UploadRoots(live.get(), design.get());
    {
        // Held just for the renames. The lock has to be free again before the test waits for the
        // worker, which works on the same trees.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadOperationsTest");
        ASSERT_EQ(RouterOf(*design)->GetMatchedNode(), RouterOf(*live)) << "51719 pairs the routers";
        // Only the design's routers get the new names, so finding them on the live routers later
        // proves that the worker carried them over.
        RouterOf(*design, 0)->SetName("First renamed", true);
        RouterOf(*design, 1)->SetName("Second renamed", true);
    }
    ASSERT_TRUE(CUploadOperations::CanExecuteFileCommand(51712, State(nullptr, nullptr)));
    // The list is shared by the whole process and may hold earlier notes, so growth is checked and
    // not an exact count.
    const size_t notesBefore = GetUserNotifications().GetNotifications().size();
    // Read before the start, so a stamp made within the same second still satisfies the comparison
    // below.
    const uint32_t startedAt = NowSeconds();
    frame.boxes.clear();
    // The id of the link that starts the upload of the whole design; the default would end the
    // run, as in the test above.
    frame.answers = {1000};
    ASSERT_TRUE(operations.StartWholeDesignWorker(live.get(), design.get()));
    ASSERT_TRUE(WaitUntil([this] { return frame.finished.load() == 1; }));
    operations.JoinWorker();

    CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadOperationsTest");
    EXPECT_EQ(RouterOf(*live, 0)->GetName(0), "First renamed");
    EXPECT_EQ(RouterOf(*live, 1)->GetName(0), "Second renamed");
    EXPECT_GE(RouterOf(*live, 0)->GetTimeStamp(), startedAt);
    // The stamp is taken once for the run, not per node: if the first router has 101, the second
    // has 101 too, even when it is reached a second later.
    EXPECT_EQ(RouterOf(*live, 0)->GetTimeStamp(), RouterOf(*live, 1)->GetTimeStamp()) << "one version time";
    // Back at zero once the run is over, so later changes do not take the stamp of this upload.
    EXPECT_EQ(GetUploadTimeStamp(), 0u);
    const std::vector<UserNotification> notes = GetUserNotifications().GetNotifications();
    // Must stop the test when it fails, because back() on an empty list is undefined.
    ASSERT_GT(notes.size(), notesBefore);
    EXPECT_EQ(notes.back().Type, 38);
    EXPECT_NE(notes.back().Message.find(sampledesign::kWorkgroupName), std::string::npos) << notes.back().Message;
    EXPECT_EQ(GetApplicationState().GetOptionBits() &
                  (CUploadOperations::kOptionUploadingDesign | CUploadOperations::kOptionWorker),
              0u);
    EXPECT_LE(design->GetMatchState(), 1u) << "the upload state is reset";
    EXPECT_LE(live->GetMatchState(), 1u);
    EXPECT_LE(RouterOf(*design)->GetMatchState(), 1u);
    EXPECT_FALSE(GetProgressInfo().IsBusy()) << "no progress is left running";
    ExpectReadableBoxes();
}

} // namespace
