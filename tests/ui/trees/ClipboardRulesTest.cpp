// The paste and drop rules on the sample design: which copies the quick test
// lets through, what each rule copies or refuses (with its id and line), the
// questions before a copy and on a taken address, and the reports of a
// refusal with the two preferences that silence them.
#include "ui/trees/ClipboardRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/DiagnosticsTypes.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/ClipboardRules.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "platform/Thread.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/SampleDesignTest.h"
#include "ui/trees/NodeCopier.h"

namespace {

// Set while the question before a copy is on; its do-not-ask button clears this bit in the "More
// Preferences" word and leaves the others.
constexpr uint32_t kConfirmationBit = 0x100000;
// Set while a refusal is shown in a box; it lies in the same word as the bit above, and the second
// button of the box clears it.
constexpr uint32_t kFailureBoxBit = 0x20000;
// Lies in the application state's option bits, not in the preferences. While it is set, neither
// questions nor boxes appear, but notifications are still given.
constexpr uint32_t kQuietOption = 0x200000;
constexpr uint32_t kPasteNotification = 40;
// The source id of a window that is not the Groups pane's list.
constexpr uint32_t kTreeSource = 0x7001;
// Only a test that passes this to SetGroupsListSource gives it a meaning; otherwise it is a window
// id like any other.
constexpr uint32_t kGroupsListSource = 0x7002;
// Invented GTINs of two luminaire products.
constexpr uint64_t kLuminaireProduct = 2001234000017;
constexpr uint64_t kOtherLuminaireProduct = 2001234000024;

// Expected strings are built from the language texts by id, so the tests check which text is used
// and not its wording.
std::string Text(uint32_t id)
{
    return GetLang().GetText(id);
}

// A null node, or one that cannot have children, gives an empty list, because the cast then yields
// null.
std::vector<CXNode*> ChildrenOf(const CXNode* node)
{
    std::vector<CXNode*> children;
    if (const auto* parent = dynamic_cast<const CXParent*>(node))
        parent->GetChildren(children);
    return children;
}

// Finds a copy by its name when the address it landed on is not known beforehand. Returns the
// first match, or null when there is none.
CXNode* ChildNamed(const CXNode* parent, const std::string& name)
{
    for (CXNode* child : ChildrenOf(parent)) {
        if (child->GetName() == name)
            return child;
    }
    return nullptr;
}

// Runs each test on a fresh sample design with recorded dialogs. Preferences, option bits, the
// apply-to-all answer, the Groups pane's source id and the last copy error live outside the
// design, so SetUp gives them known values and TearDown puts them back or clears them; otherwise
// the result of one test could depend on the one before.
class ClipboardRulesTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        // Comes first, as the design and the routers used below are set up by the base class.
        SampleDesignTest::SetUp();
        LetThrough(DF_INFO, DL_DETAIL);
        SetMainThreadID(platform::CurrentThreadId());
        SetUserDialogs(&dialogs);
        // Both words are saved before anything below changes them, since TearDown writes exactly
        // these values back.
        savedPreferences = GetSystemOptions().GetMorePreferences();
        savedOptionBits = GetApplicationState().GetOptionBits();
        GetSystemOptions().SetMorePreferences(SystemOptions::kInitialMorePreferences);
        GetApplicationState().SetOptionBitsTo(kQuietOption, false);
        SetApplyToAll(false);
        SetGroupsListSource(0);
        NodeCopier::SetLastCopyError(0);
        local = design->GetLocalDomain();
        ASSERT_NE(local, nullptr);
        // The DALI line under the first router is the usual source of devices in these tests. The
        // family is asserted because the tests address its children by fixed ids.
        line = dynamic_cast<CXParent*>(Router(0)->GetChildNode(0));
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->GetFamily(), static_cast<uint32_t>(NF_DaliSubnet));
        // Notifications outlive a test, so Notices() counts only from this mark.
        noticesBefore = GetUserNotifications().GetNotifications().size();
    }
    void TearDown() override
    {
        // The dialogs object is a member of this fixture and dies with it, so the pointer to it
        // has to be withdrawn first.
        SetUserDialogs(nullptr);
        GetSystemOptions().SetMorePreferences(savedPreferences);
        // Restores the whole word, whereas SetOptionBitsTo in SetUp changed only the quiet bit.
        GetApplicationState().SetOptionBits(savedOptionBits);
        SetApplyToAll(false);
        SetGroupsListSource(0);
        NodeCopier::SetLastCopyError(0);
        SampleDesignTest::TearDown();
    }

    // A further router of the sample's workgroup, of the product.
    CXDomain* AddRouterOf(uint32_t index, uint64_t gtin)
    {
        // A null result is passed on for the caller to assert on.
        CXDomain* router = sampledesign::AddRouter(*design, index);
        if (router != nullptr)
            router->SetGTIN(gtin);
        return router;
    }
    CXParent* PlaceSubnet(CXNode* router, uint32_t kind, uint32_t id, const std::string& name)
    {
        // The router must be a node that can have children, as the result of the cast is
        // dereferenced. The id becomes the subnet's number, on which the rule for product C
        // depends. The result is null when the placed node is not a parent.
        auto* parent = dynamic_cast<CXParent*>(router);
        return dynamic_cast<CXParent*>(sampledesign::Place(*parent, CProductId(kind, 0), id, name));
    }
    // The notifications given since the test began.
    std::vector<UserNotification> Notices() const
    {
        // Relies on the list only growing during a test; the entries before the mark belong to
        // earlier tests.
        std::vector<UserNotification> all = GetUserNotifications().GetNotifications();
        return std::vector<UserNotification>(all.begin() + static_cast<std::ptrdiff_t>(noticesBefore), all.end());
    }
    // Takes pairs of a text id and the answer its button gives: {1791, 2} is a button with text
    // 1791 that answers 2. Order counts when the lists are compared.
    static std::vector<DialogButton> Buttons(std::initializer_list<std::pair<uint32_t, int32_t>> buttons)
    {
        std::vector<DialogButton> out;
        for (const auto& [text, answer] : buttons)
            out.push_back({Text(text), answer});
        return out;
    }

    // Holds the global node lock from before SetUp until after TearDown, so the nodes can be read
    // and changed throughout. As the first member here it is also destroyed after the others.
    CCSLockGuard guard{&CXNode::GetGlobalLock(), "ClipboardRulesTest"};
    RecordingDialogs dialogs;
    // Already true, so a paste with the shared context does not ask for confirmation; tests of
    // that question make a context of their own that starts with false. It has to stand before the
    // context, which is given this variable and through which a paste writes the user's answer.
    bool confirmed = true;
    PasteContext context{confirmed};
    CXDomain* local = nullptr;
    CXParent* line = nullptr;
    uint32_t savedPreferences = 0;
    uint32_t savedOptionBits = 0;
    size_t noticesBefore = 0;
};

// The quick test only answers yes or no: it asks nothing and sets no error, as the checks after
// the loop show. It looks at the window the source comes from, at the kinds of the two nodes and,
// for routers, at the product. A yes is not a promise that the paste will succeed.
TEST_F(ClipboardRulesTest, TheQuickTestKnowsTheGroupsPaneTheTableAndTheRouterProducts)
{
    // The sample's routers, with two DALI lines, an R-VOX bus and a DMX line, are of product B.
    CXNode* routerB = Router(0);
    EXPECT_EQ(routerB->GetGTIN(), RouterProductB);
    EXPECT_NE(RouterProductA, 0u);
    EXPECT_NE(RouterProductC, 0u);
    EXPECT_NE(RouterProductA, RouterProductC);
    CXNode* otherB = Router(1);
    CXDomain* routerA = AddRouterOf(2, RouterProductA);
    CXDomain* routerC = AddRouterOf(3, RouterProductC);
    CXDomain* otherProduct = AddRouterOf(4, RouterProductA + 10);
    CXDomain* noProduct = AddRouterOf(5, 0);
    CXDomain* secondNoProduct = AddRouterOf(6, 0);
    for (CXNode* router : {static_cast<CXNode*>(routerA), static_cast<CXNode*>(routerC),
                           static_cast<CXNode*>(otherProduct), static_cast<CXNode*>(noProduct)})
        ASSERT_NE(router, nullptr);
    ASSERT_EQ(routerC->GetGTIN(), RouterProductC);
    // Number 1 matters: product C takes DALI subnet 0 but not subnet 1, while the other routers
    // here take both numbers.
    CXParent* lineOne = PlaceSubnet(otherB, SF_DaliSubnet, 1, "Second line");
    ASSERT_NE(lineOne, nullptr);
    CXNode* dmx = Router(0)->GetChildNode(1);
    CXNode* rvox = Router(0)->GetChildNode(2);
    ASSERT_EQ(dmx->GetFamily(), static_cast<uint32_t>(NF_DMXSubnet));
    ASSERT_EQ(rvox->GetFamily(), static_cast<uint32_t>(NF_RVoxSubnet));
    CXNode* device = line->GetChildNode(0);
    CXNode* group = local->GetGroupsContainer()->GetChildNode(sampledesign::kSampleGroups[0]);
    CXNode* entry = local->GetRoutingsContainer()->GetChildNode(sampledesign::kSampleEntryId);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetSubFamily(), static_cast<uint32_t>(SF_Group));
    ASSERT_NE(entry, nullptr);

    struct Case {
        const char* what;
        CXNode* source;
        CXNode* target;
        uint32_t window;
        bool accepted;
    };
    // The subnet cases show what a router's product decides: R-VOX and DMX pass only onto product
    // B here. DALI subnet 1 passes even onto a product of none of the three kinds, although the
    // paste itself refuses such a router in the next test. Routers need equal products, and two
    // routers whose product is 0 do not count as equal.
    const Case cases[] = {
        {"a device from a tree onto a line", device, lineOne, kTreeSource, true},
        {"a member from the Groups pane", device, lineOne, kGroupsListSource, false},
        {"a group onto a routing entry", group, entry, kTreeSource, false},
        {"a node onto itself", line, line, kTreeSource, false},
        {"no source", nullptr, line, kTreeSource, false},
        {"DALI subnet 0 onto C", line, routerC, kTreeSource, true},
        {"DALI subnet 1 onto C", lineOne, routerC, kTreeSource, false},
        {"DALI subnet 1 onto A", lineOne, routerA, kTreeSource, true},
        {"DALI subnet 1 onto B", lineOne, routerB, kTreeSource, true},
        {"DALI subnet 1 onto another product", lineOne, otherProduct, kTreeSource, true},
        {"DALI subnet 1 onto no product", lineOne, noProduct, kTreeSource, true},
        {"R-VOX onto B", rvox, otherB, kTreeSource, true},
        {"R-VOX onto A", rvox, routerA, kTreeSource, false},
        {"R-VOX onto C", rvox, routerC, kTreeSource, false},
        {"DMX onto B", dmx, otherB, kTreeSource, true},
        {"DMX onto A", dmx, routerA, kTreeSource, false},
        {"DMX onto another product", dmx, otherProduct, kTreeSource, false},
        {"a router onto one of its product", routerB, otherB, kTreeSource, true},
        {"a router onto one of another product", routerB, routerA, kTreeSource, false},
        {"a router without a product onto another", noProduct, secondNoProduct, kTreeSource, false},
    };
    // From here on a source with this window id is taken as coming from the Groups pane, which is
    // why the same device and line pass with one id and fail with the other.
    SetGroupsListSource(kGroupsListSource);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CanCopyNodeOntoNode(c.source, c.target, c.window), c.accepted);
    }
    // Without the Groups pane no source is one of its.
    SetGroupsListSource(0);
    // With the pane's id at 0, a window id of 0 must not be mistaken for a match with it.
    EXPECT_TRUE(CanCopyNodeOntoNode(device, lineOne, 0));
    EXPECT_TRUE(CanCopyNodeOntoNode(device, lineOne, kGroupsListSource));
    EXPECT_TRUE(dialogs.buttonQuestions.empty());
    EXPECT_EQ(NodeCopier::LastCopyError(), 0u);

    // A pair outside the table is refused by the paste too, without an id.
    const std::string entryName = entry->GetName();
    EXPECT_FALSE(CopyNodeOntoNode(group, entry, context));
    EXPECT_EQ(NodeCopier::LastCopyError(), 0u);
    EXPECT_EQ(entry->GetName(), entryName);
}

// A product's settings go only onto a node of the same product; a source of
// no product goes anywhere its kind may. A router's subnets only where its
// product has them.
TEST_F(ClipboardRulesTest, ACopyOntoAnotherProductIsRefused)
{
    CXNode* source = line->GetChildNode(0);
    CXNode* target = line->GetChildNode(1);
    const uint64_t own = kLuminaireProduct;
    const uint64_t other = kOtherLuminaireProduct;
    // The name serves as the marker of a copy: the target carries it afterwards only if the
    // settings were really taken over.
    source->SetName("Copied luminaire", false);
    const struct {
        const char* what;
        uint64_t sourceGtin;
        uint64_t targetGtin;
        // Whether the copy goes through: 0 as the source's product passes onto any product, while
        // two different products other than 0 do not.
        bool copied;
    } cases[] = {
        {"another product", own, other, false},
        {"a source of no product", 0, other, true},
        {"the same product", own, own, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        source->SetGTIN(c.sourceGtin);
        target->SetGTIN(c.targetGtin);
        target->SetName("Own luminaire", false);
        NodeCopier::SetLastCopyError(0);
        // Set again for each case, so that no case depends on what the copy before it left in the
        // shared context.
        context.replaceExisting = true;
        // The log keeps the lines of earlier cases, so the count is taken before the copy and
        // compared with one more line after a refusal, or none after a success.
        const size_t refusals = LinesContaining("Copy operation failed: \"Target not the same subtype\"").size();
        EXPECT_EQ(CopyNodeOntoNode(source, target, context), c.copied);
        EXPECT_EQ(target->GetName(), c.copied ? "Copied luminaire" : "Own luminaire");
        EXPECT_EQ(NodeCopier::LastCopyError(), c.copied ? 0u : NodeCopier::kNotSameSubtype);
        EXPECT_EQ(LinesContaining("Copy operation failed: \"Target not the same subtype\"").size(),
                  refusals + (c.copied ? 0 : 1));
    }

    // Subnets onto routers: the paste refuses what the product cannot run,
    // and copies the whole subnet where it can.
    CXDomain* routerA = AddRouterOf(2, RouterProductA);
    CXDomain* otherProduct = AddRouterOf(3, RouterProductA + 10);
    ASSERT_NE(routerA, nullptr);
    ASSERT_NE(otherProduct, nullptr);
    CXNode* rvox = Router(0)->GetChildNode(2);
    const struct {
        const char* what;
        CXNode* subnet;
        CXDomain* router;
    } refused[] = {
        {"a DALI subnet onto another product", line, otherProduct},
        {"an R-VOX subnet onto A", rvox, routerA},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // A refusal must come before anything is made under the router, so the number of children
        // may not change.
        const size_t children = c.router->GetChildCount();
        NodeCopier::SetLastCopyError(0);
        EXPECT_FALSE(CopyNodeOntoNode(c.subnet, c.router, context));
        EXPECT_EQ(NodeCopier::LastCopyError(), NodeCopier::kNotSameSubtype);
        EXPECT_EQ(c.router->GetChildCount(), children);
    }
    NodeCopier::SetLastCopyError(0);
    EXPECT_TRUE(CopyNodeOntoNode(line, routerA, context));
    // The subnet is expected under the same number it had in its old router.
    auto* copy = dynamic_cast<CXParent*>(routerA->GetChildNode(line->GetID()));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, line);
    EXPECT_EQ(copy->GetFamily(), static_cast<uint32_t>(NF_DaliSubnet));
    EXPECT_EQ(copy->GetChildCount(), line->GetChildCount());
    // The devices keep their addresses as well as their names, so each one is looked up by the id
    // of its source.
    for (CXNode* device : ChildrenOf(line)) {
        CXNode* copied = copy->GetChildNode(device->GetID());
        ASSERT_NE(copied, nullptr) << device->GetID();
        EXPECT_EQ(copied->GetName(), device->GetName());
    }
    EXPECT_EQ(NodeCopier::LastCopyError(), 0u);
}

// Generic kinds of gear carry no GTIN: another kind is refused as another
// product would be, not with a bare failure, and nothing is added anywhere.
TEST_F(ClipboardRulesTest, AnotherKindWithoutAProductIsRefusedAsAnotherProduct)
{
    // The children are picked by address: 0 to 6 are gear, 40 and 41 are controls. The checks
    // below confirm which of them share a kind, since the cases mean nothing otherwise.
    CXNode* led = line->GetChildNode(0);
    CXNode* otherLed = line->GetChildNode(1);
    CXNode* colour = line->GetChildNode(2);
    CXNode* ballast = line->GetChildNode(6);
    CXNode* multisensor = line->GetChildNode(40);
    CXNode* rotary = line->GetChildNode(41);
    for (CXNode* node : {led, otherLed, colour, ballast, multisensor, rotary})
        ASSERT_NE(node, nullptr);
    ASSERT_EQ(ballast->GetSubFamily(), static_cast<uint32_t>(SF_FluorescentBallast));
    ASSERT_NE(led->GetSubFamily(), ballast->GetSubFamily());
    ASSERT_EQ(led->GetSubFamily(), otherLed->GetSubFamily());
    ASSERT_NE(multisensor->GetSubFamily(), rotary->GetSubFamily());
    // Neither control of a product either: only the kinds differ.
    rotary->SetGTIN(0);
    // With every product at 0 the product comparison cannot be what refuses a copy; only the
    // difference of kinds is left.
    for (CXNode* node : {led, otherLed, colour, ballast, multisensor, rotary})
        ASSERT_EQ(node->GetGTIN(), 0u) << node->GetName();

    const struct {
        const char* what;
        CXNode* source;
        CXNode* target;
        bool copied;
    } cases[] = {
        {"a fluorescent ballast onto an LED driver", ballast, led, false},
        {"a colour load onto an LED driver", colour, otherLed, false},
        {"a multisensor onto a rotary", multisensor, rotary, false},
        {"an LED driver onto an LED driver", led, otherLed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both names are set anew for each case because nodes recur: the LED driver is the target
        // of the first case and the source of the last.
        c.source->SetName("Copied", false);
        c.target->SetName("Own", false);
        const uint32_t devices = line->GetChildCount();
        const uint32_t targetChildren = c.target->GetChildCount();
        const size_t refusals = LinesContaining("Copy operation failed: \"Target not the same subtype\"").size();
        // Failure lines that carry no such reason. In the second case one refusal is already
        // logged, so the total is 1 and this is 1 - 1 = 0. After its own refusal the total is 2,
        // and 2 - 1 - 1 is again 0; a failure logged without a reason would make it 1.
        const size_t bareFailures = LinesContaining("Copy operation failed").size() - refusals;
        NodeCopier::SetLastCopyError(0);
        context.replaceExisting = true;
        EXPECT_EQ(CopyNodeOntoNode(c.source, c.target, context), c.copied);
        EXPECT_EQ(c.target->GetName(), c.copied ? "Copied" : "Own");
        EXPECT_EQ(NodeCopier::LastCopyError(), c.copied ? 0u : NodeCopier::kNotSameSubtype);
        EXPECT_EQ(LinesContaining("Copy operation failed: \"Target not the same subtype\"").size(),
                  refusals + (c.copied ? 0 : 1));
        EXPECT_EQ(LinesContaining("Copy operation failed").size() - refusals - (c.copied ? 0 : 1), bareFailures)
            << "no refusal without its reason";
        // The refused device must not be added to the line as a new one, nor placed beneath the
        // target.
        EXPECT_EQ(line->GetChildCount(), devices);
        EXPECT_EQ(c.target->GetChildCount(), targetChildren);
    }
}

// A routing entry pasted on the system root goes into every router's routing
// entries, in the root's order; the first router that cannot take it stops the
// rest.
TEST_F(ClipboardRulesTest, AnEntryOntoTheRootLandsInEveryRouterUntilOneRefuses)
{
    // A third router is needed to tell "stops at the refusal" from "skips the router that
    // refuses".
    ASSERT_NE(sampledesign::AddRouter(*design, 2), nullptr);
    CXNode* entry = local->GetRoutingsContainer()->GetChildNode(sampledesign::kSampleEntryId);
    ASSERT_NE(entry, nullptr);
    entry->SetName("Pasted link", false);
    // The order of this list is the order in which the paste visits the routers, so the index
    // decides what is expected.
    const std::vector<CXNode*> routers = ChildrenOf(design.get());
    ASSERT_EQ(routers.size(), 3u);
    for (const bool secondRefuses : {false, true}) {
        SCOPED_TRACE(secondRefuses ? "the second router has no routing entries" : "all three take it");
        for (CXNode* node : routers) {
            auto* router = dynamic_cast<CXDomain*>(node);
            ASSERT_NE(router, nullptr);
            // Throws away the containers and with them the copies of the round before, so the
            // second round cannot find a copy that the first one made. The source entry stands in
            // the local domain and has to survive this for both rounds.
            router->DeleteSpecialNodes();
            // In the second round the middle router is left without containers, which gives the
            // paste nowhere to put the entry.
            if (!(secondRefuses && node == routers[1]))
                router->CreateLogicContainers();
        }
        NodeCopier::SetLastCopyError(0);
        context.replaceExisting = true;
        EXPECT_EQ(CopyNodeOntoNode(entry, design.get(), context), !secondRefuses);
        for (size_t i = 0; i < routers.size(); ++i) {
            SCOPED_TRACE(i);
            CXParent* routings = dynamic_cast<CXDomain*>(routers[i])->GetRoutingsContainer();
            // When the second router refuses, the copy in the first one stays, and the third gets
            // none although it has a container. The paste neither undoes nor skips.
            const bool landed = !secondRefuses || i == 0;
            if (secondRefuses && i == 1) {
                EXPECT_EQ(routings, nullptr);
                continue;
            }
            ASSERT_NE(routings, nullptr);
            CXNode* copy = ChildNamed(routings, "Pasted link");
            EXPECT_EQ(copy != nullptr, landed);
            if (copy != nullptr) {
                EXPECT_NE(copy, entry);
                EXPECT_EQ(copy->GetSubFamily(), entry->GetSubFamily());
            }
        }
        // The missing container is reported as a parameter error, and the return value is false
        // even though one router did take the entry.
        EXPECT_EQ(NodeCopier::LastCopyError(), secondRefuses ? NodeCopier::kParameterError : 0u);
    }
}

// A tree copy whose top node could not be made made nothing: it is no
// success, whether or not the source has children, and the refusal stays.
TEST_F(ClipboardRulesTest, ATreeCopyWithoutItsTopNodeFails)
{
    // Without children there is nothing further to fail on, so the missing top node alone has to
    // make the copy fail.
    CXParent* emptyLine = PlaceSubnet(Router(1), SF_DaliSubnet, 0, "Empty line");
    ASSERT_NE(emptyLine, nullptr);
    CXNode* condition = local->GetConditionsContainer()->GetChildNode(sampledesign::kSampleConditionId);
    ASSERT_NE(condition, nullptr);
    ASSERT_EQ(condition->GetFamily(), static_cast<uint32_t>(NF_ConditionBracket));
    const struct {
        const char* what;
        // CopyNodeTree and PasteBracketTree have the same signature, so one table can run both.
        bool (*copy)(CXNode*, CXNode*, PasteContext&);
        CXNode* source;
    } cases[] = {
        {"an empty subnet", CopyNodeTree, emptyLine},
        {"a subnet with devices", CopyNodeTree, line},
        {"a condition", PasteBracketTree, condition},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NodeCopier::SetLastCopyError(0);
        // Without a target the top node cannot be made. The error is cleared just before, so the
        // id found afterwards comes from this copy.
        EXPECT_FALSE(c.copy(c.source, nullptr, context));
        EXPECT_EQ(NodeCopier::LastCopyError(), NodeCopier::kParameterError);
    }
}

// A container's contents go only into an empty one of its kind.
TEST_F(ClipboardRulesTest, AContainerGoesOnlyIntoAnEmptyOne)
{
    auto* first = dynamic_cast<CXDomain*>(Router(0));
    auto* second = dynamic_cast<CXDomain*>(Router(1));
    // Creating the containers also fills the routing entries with built-in ones, so even a new
    // container counts as not empty.
    first->CreateLogicContainers();
    second->CreateLogicContainers();
    CXParent* emptyLine = PlaceSubnet(second, SF_DaliSubnet, 0, "Empty line");
    CXParent* fullLine = PlaceSubnet(second, SF_DaliSubnet, 1, "Full line");
    ASSERT_NE(emptyLine, nullptr);
    ASSERT_NE(fullLine, nullptr);
    // The device at address 9 makes the line non-empty, and it is looked up again after the
    // refusal to show that nothing replaced it.
    ASSERT_NE(sampledesign::Place(*fullLine, line->GetChildNode(0)->GetProductId(), 9, "Kept"), nullptr);
    CXParent* targetEntries = second->GetRoutingsContainer();
    ASSERT_NE(targetEntries, nullptr);
    ASSERT_GT(targetEntries->GetChildCount(), 0u); // its two built-in entries
    struct Case {
        const char* what;
        CXNode* source;
        CXParent* target;
    };
    const Case refused[] = {
        {"routing entries onto routing entries", first->GetRoutingsContainer(), targetEntries},
        {"a line onto a line with a device", line, fullLine},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Compared after the refusal, so a paste that copied some children before it noticed the
        // others would be caught.
        const size_t children = c.target->GetChildCount();
        const size_t lines = LinesContaining("Copy operation failed: \"Target not empty\"").size();
        NodeCopier::SetLastCopyError(0);
        EXPECT_FALSE(CopyNodeOntoNode(c.source, c.target, context));
        EXPECT_EQ(NodeCopier::LastCopyError(), NodeCopier::kTargetNotEmpty);
        EXPECT_EQ(c.target->GetChildCount(), children);
        EXPECT_EQ(LinesContaining("Copy operation failed: \"Target not empty\"").size(), lines + 1);
    }
    EXPECT_NE(fullLine->GetChildNode(9), nullptr);

    NodeCopier::SetLastCopyError(0);
    // A line pasted on an empty line fills that line with the devices; it does not become a
    // further subnet.
    EXPECT_TRUE(CopyNodeOntoNode(line, emptyLine, context));
    EXPECT_EQ(emptyLine->GetChildCount(), line->GetChildCount());
    for (CXNode* device : ChildrenOf(line)) {
        CXNode* copy = emptyLine->GetChildNode(device->GetID());
        ASSERT_NE(copy, nullptr) << device->GetID();
        EXPECT_EQ(copy->GetName(), device->GetName());
    }
    // The copy is already confirmed in the shared context and no address was taken, so there was
    // nothing to ask.
    EXPECT_TRUE(dialogs.buttonQuestions.empty());
}

// Two devices onto a line whose addresses both are taken: the question is
// asked once, with the five answers, and the answer for all holds for the
// second device although its drop made a fresh context that would replace.
TEST_F(ClipboardRulesTest, AnAnswerForAllHoldsForTheLaterDevicesOfTheAction)
{
    // Addresses 0 and 1, which are also the addresses taken on each target line below, so both
    // devices collide.
    CXNode* sources[] = {line->GetChildNode(0), line->GetChildNode(1)};
    sources[0]->SetName("Copied first", false);
    sources[1]->SetName("Copied second", false);
    const auto Kept = [](uint32_t i) { return "Kept " + std::to_string(i); };
    // The two answers for all, 640 and 768, are offered because the action has two nodes; with a
    // count of 1 the question has only the other three buttons.
    const std::vector<DialogButton> fiveButtons =
        Buttons({{3008, 128}, {3010, 640}, {3009, 256}, {3011, 768}, {1791, 2}});
    const struct {
        int32_t answer;
        bool replaces;
    } cases[] = {{768, false}, {640, true}};
    // Each answer gets a line of its own, numbered 0 and then 1, so the devices of the first case
    // do not count in the second.
    uint32_t lineId = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        CXParent* target = PlaceSubnet(Router(1), SF_DaliSubnet, lineId++, "Target line");
        ASSERT_NE(target, nullptr);
        for (uint32_t i = 0; i < 2; ++i)
            ASSERT_NE(sampledesign::Place(*target, sources[i]->GetProductId(), i, Kept(i)), nullptr);
        // The answer for all is kept outside the context. That is how it reaches the second
        // device, and why it must be cleared before the next case.
        SetApplyToAll(false);
        dialogs.buttonQuestions.clear();
        // Only one answer is provided. A second question would show up in the count of questions
        // below.
        dialogs.buttonAnswers = {c.answer};
        for (CXNode* source : sources) {
            // As a drop makes it for each reference.
            bool answer = true;
            PasteContext fresh{answer};
            fresh.replaceExisting = true;
            // The number of nodes in the action, not of this call; it is what brings up the two
            // buttons that answer for all.
            fresh.count = 2;
            EXPECT_TRUE(CopyNodeOntoNode(source, target, fresh));
        }
        ASSERT_EQ(dialogs.buttonQuestions.size(), 1u);
        EXPECT_EQ(dialogs.buttonQuestions[0].buttons, fiveButtons);
        EXPECT_EQ(dialogs.buttonQuestions[0].text, FillTextFormat(Text(2998), sources[0]->GetNameAtAddress()));
        EXPECT_NE(dialogs.buttonQuestions[0].text.find(sources[0]->GetNameAtAddress()), std::string::npos);
        EXPECT_TRUE(GetApplyToAll());
        // 640 replaces in place, so two devices stay two. 768 keeps the two on the line and puts
        // the copies at other addresses, which makes four.
        EXPECT_EQ(target->GetChildCount(), c.replaces ? 2u : 4u);
        for (uint32_t i = 0; i < 2; ++i)
            EXPECT_EQ(target->GetChildNode(i)->GetName(), c.replaces ? sources[i]->GetName() : Kept(i));
        // The second copy is there with either answer, so the remembered answer lets the device
        // through without a question and does not drop it.
        EXPECT_NE(ChildNamed(target, "Copied second"), nullptr);
    }
}

// One device onto a taken address: three answers; Cancel copies nothing and
// leaves no refusal to report.
TEST_F(ClipboardRulesTest, CancellingTheAddressQuestionCopiesNothing)
{
    CXNode* source = line->GetChildNode(0);
    CXParent* target = PlaceSubnet(Router(1), SF_DaliSubnet, 0, "Target line");
    ASSERT_NE(target, nullptr);
    // Placed at the address of the source, without which no question would be asked.
    ASSERT_NE(sampledesign::Place(*target, source->GetProductId(), source->GetID(), "Kept"), nullptr);
    // A question closed without a button answers as Cancel.
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "Cancel");
        dialogs.buttonQuestions.clear();
        dialogs.buttonAnswers.clear();
        // The answer 2 is the Cancel button; an empty list stands for a box that was closed.
        if (!closed)
            dialogs.buttonAnswers = {2};
        // Starts with an error on purpose: the 0 expected afterwards shows that Cancel clears an
        // older refusal, so nothing is reported to a user who chose to stop.
        NodeCopier::SetLastCopyError(NodeCopier::kCopyFailed);
        context.replaceExisting = true;
        // One node in the action, hence three buttons and no answer for all.
        context.count = 1;
        EXPECT_FALSE(CopyNodeOntoNode(source, target, context));
        ASSERT_EQ(dialogs.buttonQuestions.size(), 1u);
        EXPECT_EQ(dialogs.buttonQuestions[0].buttons, Buttons({{3008, 128}, {3009, 256}, {1791, 2}}));
        EXPECT_EQ(NodeCopier::LastCopyError(), 0u);
        EXPECT_FALSE(GetApplyToAll());
        EXPECT_EQ(target->GetChildCount(), 1u);
        EXPECT_EQ(target->GetChildNode(source->GetID())->GetName(), "Kept");
    }
    // The device onto the line it stands in is refused before any question.
    EXPECT_FALSE(CopyNodeOntoNode(source, line, context));
    // Unlike a cancelled question, this is a refusal with an id, so it can be reported.
    EXPECT_EQ(NodeCopier::LastCopyError(), NodeCopier::kSameNode);
    EXPECT_EQ(LinesContaining("Copy operation failed: \"Dragged and Target Nodes are the same, aborting\"").size(), 1u);
}

// The text depends on the kind of the source, on how many nodes are copied, on whether the copy is
// a new one, and on whether the routers have names. Each case gives the text id and the values in
// the order in which they must appear.
TEST_F(ClipboardRulesTest, TheConfirmationTextNamesTheNodesAndTheirRouters)
{
    auto* north = dynamic_cast<CXDomain*>(Router(0));
    auto* south = dynamic_cast<CXDomain*>(Router(1));
    // The blanks around this name must be gone where it appears as the router of a node, but they
    // stay where the router is itself the node copied, as the case "a router" expects.
    north->SetName("  North router\t\r\n", false);
    south->SetName("South router", false);
    north->CreateLogicContainers();
    south->CreateLogicContainers();
    line->SetName("Offices line", false);
    CXParent* corridor = PlaceSubnet(south, SF_DaliSubnet, 0, "Corridor line");
    ASSERT_NE(corridor, nullptr);
    CXNode* desk = line->GetChildNode(0);
    CXNode* window = line->GetChildNode(1);
    desk->SetName("Desk light", false);
    window->SetName("Window light", false);
    CXParent* northEntries = north->GetRoutingsContainer();
    CXParent* southEntries = south->GetRoutingsContainer();
    northEntries->SetName("North entries", false);
    southEntries->SetName("South entries", false);
    CXNode* link = sampledesign::Place(*northEntries, CProductId(SF_RE_GroupLink, 0), 20, "Morning link");
    ASSERT_NE(link, nullptr);
    // A router whose name is all blanks counts as none.
    CXDomain* blank = sampledesign::AddRouter(*design, 2);
    ASSERT_NE(blank, nullptr);
    // Has to be treated like a missing name: the texts then leave out both routers, even the one
    // that has a name.
    blank->SetName(" \t\r\n", false);
    blank->CreateLogicContainers();
    CXParent* blankLine = PlaceSubnet(blank, SF_DaliSubnet, 0, "Blank line");
    ASSERT_NE(blankLine, nullptr);
    CXNode* hall = sampledesign::Place(*blankLine, desk->GetProductId(), 0, "Hall light");
    ASSERT_NE(hall, nullptr);
    CXParent* blankEntries = blank->GetRoutingsContainer();
    blankEntries->SetName("Blank entries", false);
    // The root has no parent, so no router can be named for a target there.
    CXNode* root = design.get();
    const std::string n = "North router";
    const std::string s = "South router";

    struct Case {
        const char* what;
        CXNode* source;
        CXNode* target;
        // Above 1 the text names only the target and its router, as several sources have no single
        // name. 0 and 1 both lead to the text for one node.
        uint32_t count;
        bool asNewCopy;
        uint32_t text;
        std::vector<std::string> values;
    };
    // The texts come in pairs, with routers and without. "Offices line" onto "Corridor line" gives
    // 3172 with four values; onto "Blank line" it gives 3171 with two, and "North router" is left
    // out although it is known. An entry pasted onto a container without being a new copy shares
    // 3177 with the containers.
    const Case cases[] = {
        {"several onto a device", desk, window, 2, false, 3174, {"Window light", n}},
        {"several onto a device of a router without a name", desk, hall, 3, false, 3173, {"Hall light"}},
        {"a subnet between routers", line, corridor, 0, false, 3172, {"Offices line", n, "Corridor line", s}},
        {"a subnet onto a router without a name", line, blankLine, 1, false, 3171, {"Offices line", "Blank line"}},
        {"a container between routers", northEntries, southEntries, 0, false, 3177,
         {"North entries", n, "South entries", s}},
        {"a container onto a router without a name", northEntries, blankEntries, 0, false, 3178,
         {"North entries", "Blank entries"}},
        {"a new entry under a router", link, southEntries, 0, true, 3179, {"Morning link", s}},
        {"a new entry onto a node without a parent", link, root, 0, true, 3180, {"Morning link"}},
        {"an entry between routers", link, southEntries, 0, false, 3177, {"Morning link", n, "South entries", s}},
        {"a router", north, south, 0, false, 3170, {"  North router\t\r\n", s}},
        {"a device within a router", desk, window, 0, false, 3176, {"Desk light", n, "Window light", n}},
        {"a device onto one of a router without a name", desk, hall, 0, false, 3175, {"Desk light", "Hall light"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = BuildCopyConfirmationText(c.source, c.target, c.count, c.asNewCopy);
        const std::vector<std::string>& v = c.values;
        std::string expected;
        // The values are handed over as a braced list, whose length is fixed when the code is
        // written, so each length in the table needs its own call. The default branch is for four
        // values.
        switch (v.size()) {
        case 1: expected = FillTextFormats(Text(c.text), {v[0]}); break;
        case 2: expected = FillTextFormats(Text(c.text), {v[0], v[1]}); break;
        default: expected = FillTextFormats(Text(c.text), {v[0], v[1], v[2], v[3]}); break;
        }
        EXPECT_EQ(text, expected);
        // Every value has its place in the language text.
        size_t from = 0;
        for (const std::string& value : v) {
            const size_t at = text.find(value, from);
            EXPECT_NE(at, std::string::npos) << value << " in " << text;
            // After a miss the position stays, so the remaining values are still checked.
            from = at == std::string::npos ? from : at + value.size();
        }
    }
}

// The confirmation: Copy and Do not copy answer for this action; the
// do-not-ask button turns the question off for good; a question closed
// without an answer copies nothing.
TEST_F(ClipboardRulesTest, TheConfirmationAnswersAndItsPreference)
{
    CXNode* source = line->GetChildNode(0);
    CXNode* target = line->GetChildNode(1);
    source->SetName("Copied luminaire", false);
    const struct {
        const char* what;
        // The answers of the buttons: 6 copies, 7 does not, 512 copies and turns the question off.
        // The empty list is a question closed without a button.
        std::vector<int32_t> answers;
        bool copied;
        bool asksAgain;
    } cases[] = {
        {"Copy", {6}, true, true},
        {"Do not copy", {7}, false, true},
        {"Copy, and do not ask again", {512}, true, false},
        {"closed", {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GetSystemOptions().SetMorePreferences(SystemOptions::kInitialMorePreferences);
        // Set to 0 so that a later value shows whether the paste stored the preference.
        GetUserProfile().SetUInt("More Preferences", 0, false);
        target->SetName("Own luminaire", false);
        dialogs.buttonQuestions.clear();
        dialogs.buttonAnswers = c.answers;
        // Starts as not confirmed, which is what makes the paste ask.
        bool answer = false;
        PasteContext action{answer};
        action.replaceExisting = true;
        // Built before the copy, because a successful copy renames the target and the text would
        // then hold the new name.
        const std::string question = BuildCopyConfirmationText(source, target, 0, false);
        EXPECT_EQ(CopyNodeOntoNode(source, target, action), c.copied);
        // The paste writes the user's answer back through the context into this variable.
        EXPECT_EQ(answer, c.copied);
        EXPECT_EQ(target->GetName(), c.copied ? "Copied luminaire" : "Own luminaire");
        ASSERT_EQ(dialogs.buttonQuestions.size(), 1u);
        EXPECT_EQ(dialogs.buttonQuestions[0].text, question);
        EXPECT_NE(question.find("Own luminaire"), std::string::npos) << question;
        EXPECT_EQ(dialogs.buttonQuestions[0].buttons, Buttons({{3156, 6}, {3162, 512}, {1794, 7}}));
        EXPECT_EQ(IsCopyConfirmationOn(), c.asksAgain);
        const uint32_t word = GetSystemOptions().GetMorePreferences();
        // Only the one bit may be cleared; the other preferences in the word have to stay.
        EXPECT_EQ(word, c.asksAgain ? SystemOptions::kInitialMorePreferences
                                    : SystemOptions::kInitialMorePreferences & ~kConfirmationBit);
        // The word is stored in the profile only when the button turned the question off. A plain
        // answer leaves the 0 from above.
        EXPECT_EQ(GetUserProfile().GetUInt("More Preferences", 0), c.asksAgain ? 0u : word);
        // The same action asks no more once answered yes; the next one asks
        // unless told not to.
        if (c.copied) {
            // The context now holds a yes, so this copy must not add to the questions counted
            // below.
            EXPECT_TRUE(CopyNodeOntoNode(source, target, action));
        }
        bool next = false;
        PasteContext nextAction{next};
        nextAction.replaceExisting = true;
        // A single answer in case the new action asks. It stays unused after "do not ask again",
        // which leaves the count at 1; otherwise the first question and this one make 2.
        dialogs.buttonAnswers = {6};
        EXPECT_TRUE(CopyNodeOntoNode(source, target, nextAction));
        EXPECT_EQ(dialogs.buttonQuestions.size(), c.asksAgain ? 2u : 1u);
    }
}

// The quiet flag, and the preference turned off, keep the questions and the
// boxes away; the notifications stay.
TEST_F(ClipboardRulesTest, NoQuestionWhileQuietOrTurnedOff)
{
    CXNode* source = line->GetChildNode(0);
    CXNode* target = line->GetChildNode(1);
    source->SetName("Copied luminaire", false);
    // Quiet is tested with the preference still on, and the preference off without quiet, so each
    // of them alone must be enough to suppress the question.
    for (const bool quiet : {true, false}) {
        SCOPED_TRACE(quiet ? "quiet" : "turned off");
        GetApplicationState().SetOptionBitsTo(kQuietOption, quiet);
        GetSystemOptions().SetMorePreferences(quiet ? SystemOptions::kInitialMorePreferences
                                                    : SystemOptions::kInitialMorePreferences & ~kConfirmationBit);
        target->SetName("Own luminaire", false);
        bool answer = false;
        PasteContext action{answer};
        action.replaceExisting = true;
        // Called directly first, since it must say yes although the answer starts as false and
        // nobody is asked.
        EXPECT_TRUE(ConfirmCopyNodeOntoNode(source, target, action));
        EXPECT_TRUE(CopyNodeOntoNode(source, target, action));
        EXPECT_EQ(target->GetName(), "Copied luminaire");
        EXPECT_TRUE(dialogs.buttonQuestions.empty());
    }
    GetApplicationState().SetOptionBitsTo(kQuietOption, true);
    GetSystemOptions().SetMorePreferences(SystemOptions::kInitialMorePreferences);
    // The preference for the box is on at this point, so only the quiet flag can be what holds the
    // box back.
    ReportIncompatibleTarget(target);
    EXPECT_TRUE(dialogs.buttonQuestions.empty());
    // Exactly one: the copies above succeeded and gave no notification of their own.
    ASSERT_EQ(Notices().size(), 1u);
    // The target carries the source's name since the last copy, so this is the name the message
    // has to show.
    EXPECT_NE(Notices()[0].Message.find("Copied luminaire"), std::string::npos) << Notices()[0].Message;
}

// A refusal is shown as a notification of the paste type and, while the
// preference allows, in a box whose second button turns the box off.
TEST_F(ClipboardRulesTest, ARefusalIsReportedOnceAndTheBoxCanBeTurnedOff)
{
    const struct {
        // The cases vary three things on their own: the error, the preference for the box and the
        // notification. boxShown is expected only with an error and with the preference on;
        // boxAfter is the preference after the answer.
        const char* what;
        uint32_t error;
        bool box;
        bool notify;
        int32_t answer;
        bool boxShown;
        bool boxAfter;
    } cases[] = {
        {"closed", NodeCopier::kNotSameSubtype, true, true, 2, true, true},
        {"do not show again", NodeCopier::kNotSameSubtype, true, true, 512, true, false},
        {"the box turned off", NodeCopier::kTargetNotEmpty, false, true, 2, false, false},
        {"no refusal", 0, true, true, 512, false, true},
        {"without notification", NodeCopier::kTargetNotEmpty, true, false, 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The starting word is either the initial one or the same with only the box turned off, so
        // that changes to other bits would show.
        const uint32_t word = c.box ? SystemOptions::kInitialMorePreferences
                                    : SystemOptions::kInitialMorePreferences & ~kFailureBoxBit;
        GetSystemOptions().SetMorePreferences(word);
        GetUserProfile().SetUInt("More Preferences", 0, false);
        dialogs.buttonQuestions.clear();
        dialogs.buttonAnswers = {c.answer};
        const size_t notices = Notices().size();
        // The report takes no error as an argument; it reads this last error, so it must follow
        // the copy before another one changes it.
        NodeCopier::SetLastCopyError(c.error);

        ReportCopyFailure(c.notify);

        // The id of a refusal is also the id of its language text. Without a refusal the
        // notification uses text 3158 and no box is shown.
        const std::string text = Text(c.error != 0 ? c.error : 3158);
        ASSERT_FALSE(text.empty());
        const std::vector<UserNotification> given = Notices();
        // The notification depends only on the argument: it is given with the box turned off, and
        // even when the error is 0.
        ASSERT_EQ(given.size(), notices + (c.notify ? 1 : 0));
        if (c.notify) {
            EXPECT_EQ(given.back().Type, static_cast<int32_t>(kPasteNotification));
            EXPECT_EQ(given.back().Message, FillTextFormat(Text(3160), text));
        }
        ASSERT_EQ(dialogs.buttonQuestions.size(), c.boxShown ? 1u : 0u);
        if (c.boxShown) {
            EXPECT_EQ(dialogs.buttonQuestions[0].text, text);
            EXPECT_EQ(dialogs.buttonQuestions[0].buttons, Buttons({{1791, 2}, {3088, 512}}));
        }
        EXPECT_EQ(IsCopyFailureReportOn(), c.boxAfter);
        // Only the second case writes to the profile, because there the button turns the box off.
        // Where the box was off from the start, nothing is stored and the 0 stays.
        EXPECT_EQ(GetUserProfile().GetUInt("More Preferences", 0),
                  c.box && !c.boxAfter ? (word & ~kFailureBoxBit) : 0u);
        // Reporting clears the error in every case, shown or not, so a second report would not
        // repeat the same refusal.
        EXPECT_EQ(NodeCopier::LastCopyError(), 0u);
    }
}

// This report is given the target and names it, so it needs no last copy error. It obeys the same
// preference as ReportCopyFailure and has the same two buttons.
TEST_F(ClipboardRulesTest, AnIncompatibleTargetIsNamedToTheUser)
{
    CXNode* target = line->GetChildNode(1);
    target->SetName("Window light", false);
    // The order matters: 512 turns the box off, so if it came first, the round with 2 would find
    // no box.
    for (const int32_t answer : {2, 512}) {
        SCOPED_TRACE(answer);
        dialogs.buttonQuestions.clear();
        dialogs.buttonAnswers = {answer};
        ReportIncompatibleTarget(target);
        const std::string text = FillTextFormat(Text(3184), "Window light");
        EXPECT_NE(text.find("Window light"), std::string::npos) << text;
        ASSERT_FALSE(Notices().empty());
        EXPECT_EQ(Notices().back().Type, static_cast<int32_t>(kPasteNotification));
        // The message is built in two steps: the name goes into text 3184, and the result goes
        // into 3160, the frame that the other refusals use too.
        EXPECT_EQ(Notices().back().Message, FillTextFormat(Text(3160), text));
        ASSERT_EQ(dialogs.buttonQuestions.size(), 1u);
        EXPECT_EQ(dialogs.buttonQuestions[0].text, text);
        EXPECT_EQ(dialogs.buttonQuestions[0].buttons, Buttons({{1791, 2}, {3088, 512}}));
        EXPECT_EQ(IsCopyFailureReportOn(), answer == 2);
    }
    // Turned off, the box stays away.
    dialogs.buttonQuestions.clear();
    ReportIncompatibleTarget(target);
    EXPECT_TRUE(dialogs.buttonQuestions.empty());
    // Two from the loop and one from the call without a box: the preference silences the box but
    // not the notification.
    EXPECT_EQ(Notices().size(), 3u);
}

} // namespace
