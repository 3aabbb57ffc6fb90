// The key items: the modes a key type offers, the action codes of the key
// functions and their targets, and the target item under an action.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyKeyFuncAction.h"
#include "ui/properties/GridPropertyKeyFuncTarget.h"
#include "ui/properties/GridPropertyKeyMode.h"
#include "ui/properties/PropertyEnumConstraints.h"

namespace {

using Action = CGridPropertyKeyFuncAction;
using standin::AssertsIn;

// Keeps the order in which the item offers its choices, so the comparisons below check the order
// as well as the contents.
std::vector<int32_t> ChoiceData(const CXTPPropertyGridItemEnum& item)
{
    std::vector<int32_t> data;
    for (const PropertyGridChoice& choice : item.GetChoices())
        data.push_back(choice.data);
    return data;
}

TEST(KeyItemsTest, ModesFollowTheKeyType)
{
    // The order is that of the list shown, not numeric: 3 comes before 2, and 6 before 4 and 5.
    const std::vector<int32_t> standard = {0, 1, 3, 2, 6, 4, 5};
    // Appends to a copy, so the standard list stays intact: with({7}) gives 0, 1, 3, 2, 6, 4, 5,
    // 7.
    auto with = [&](std::vector<int32_t> extra) {
        std::vector<int32_t> all = standard;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    struct Case {
        int32_t keyType;
        std::vector<int32_t> modes;
        bool unsupported;
    };
    // Types 113 and 131 lie just outside the range 114 to 130, and 127 is a gap inside it; these
    // three offer nothing and assert. Type -1 also offers nothing but is accepted silently.
    const Case cases[] = {
        {114, standard, false}, {115, standard, false}, {125, standard, false}, {126, standard, false},
        {116, {8}, false},      {117, {10}, false},     {118, {11}, false},     {119, {12}, false},
        {120, with({7}), false}, {121, with({7}), false}, {122, with({7}), false},
        {123, with({7, 9, 13}), false}, {124, with({7, 9, 13}), false},
        {128, {14}, false},     {129, {15}, false},     {130, {16}, false},
        {127, {}, true},        {113, {}, true},        {131, {}, true},
        {-1, {}, false},
    };
    CaptureLog();
    LetThrough(DF_UI, DL_DETAIL);
    for (const Case& c : cases) {
        // Clearing per case makes the counts below belong to this key type alone.
        TestReader().Clear();
        CGridPropertyKeyMode item("Mode", c.keyType, 0);
        EXPECT_EQ(ChoiceData(item), c.modes) << c.keyType;
        EXPECT_EQ(AssertsIn("GridPropertyKeyMode"), c.unsupported ? 1u : 0u) << c.keyType;
        const std::string line = "CGridPropertyKeyMode::CGridPropertyKeyMode: Unsupported Key type (" +
                                 std::to_string(static_cast<uint32_t>(c.keyType)) + ")";
        EXPECT_EQ(LinesContaining(line).size(), c.unsupported ? 1u : 0u) << c.keyType;
        // Searching again without the number catches a message that was logged with the wrong key
        // type, which the exact search would miss.
        EXPECT_EQ(LinesContaining("Unsupported Key type").size(), c.unsupported ? 1u : 0u) << c.keyType;
    }

    // GetEnum gives the stored number and GetValue the caption of the matching choice. Mode 13 is
    // among the extra modes of type 124, so the caption can be found.
    CGridPropertyKeyMode slider("Mode", 124, 13);
    EXPECT_EQ(slider.GetEnum(), 13);
    EXPECT_EQ(slider.GetValue(), GridItemText::Lang(1105));
    CGridPropertyKeyMode single("Mode", 116, 8);
    EXPECT_EQ(single.GetValue(), slider.GetValue()) << "mode 8 has the label of mode 13";
}

TEST(KeyItemsTest, EveryActionCodeDecodesToWhatEncodesItAgain)
{
    uint32_t codes = 0;
    for (int32_t function = 0; function <= 49; ++function) {
        if (function == Action::kMixedFunction)
            continue;
        for (int32_t target = 0; target <= 3; ++target) {
            const uint32_t code = Action::EncodeKeyAction(function, target);
            // Some pairs have no action code of their own and leave nothing to decode, so they are
            // skipped and not counted.
            if (code == Action::kNoActionCode)
                continue;
            ++codes;
            // The value -7 is neither a function nor a target used here, so an output that
            // decoding left unwritten shows up as a mismatch.
            int32_t decodedFunction = -7;
            int32_t decodedTarget = -7;
            Action::DecodeKeyAction(static_cast<int32_t>(code), decodedFunction, decodedTarget);
            // The function must come back exactly, but the target need not. Function 3 with target
            // 2 encodes to 67, which decodes to target 1, and that encodes to 67 again.
            EXPECT_EQ(decodedFunction, function) << code;
            EXPECT_EQ(Action::EncodeKeyAction(decodedFunction, decodedTarget), code) << code;
            if (Action::TakesTarget(function) || (function >= 25 && function <= 27)) {
                EXPECT_NE(decodedTarget, 0) << code;
            }
        }
    }
    // Counts pairs, not distinct codes. The bound keeps the loop from passing with hardly anything
    // checked, as it would if encoding refused most pairs.
    EXPECT_GT(codes, 49u);

    struct Case {
        int32_t code;
        int32_t function;
        int32_t target;
    };
    // Function 4 shows how one function spreads over codes by target: 16 is target 1, 58 is target
    // 2 and 61 is target 3.
    const Case cases[] = {
        {58, 4, 2}, {61, 4, 3}, {16, 4, 1}, {120, 49, 1}, {119, 48, 1}, {67, 3, 1}, {14, 1, 0},
        {34, 0, 0}, {42, 16, 0}, {71, 18, 1}, {104, 33, 1}, {106, 35, 1}, {95, 27, 3}, {-1, 34, 0},
        {35, -7, -7}, {105, -7, -7}, {121, -7, -7}, // no function has these: left as they were
    };
    for (const Case& c : cases) {
        int32_t function = -7;
        int32_t target = -7;
        Action::DecodeKeyAction(c.code, function, target);
        EXPECT_EQ(function, c.function) << c.code;
        EXPECT_EQ(target, c.target) << c.code;
    }
}

TEST(KeyItemsTest, EncodingTargetsAndUnknownFunctions)
{
    CaptureLog();
    struct Case {
        int32_t function;
        int32_t target;
        uint32_t code;
        size_t asserts;
    };
    // Function 3 gives 67 whatever the target. Function 4 with target 0 or 9 falls back to 35
    // silently, while functions 34, 50 and -2 give 35 and assert. Function 25 with target 0 still
    // gets a real code, 87.
    const Case cases[] = {
        {4, 3, 61, 0}, {3, 0, 67, 0}, {3, 2, 67, 0}, {3, 3, 67, 0}, {4, 0, 35, 0}, {4, 9, 35, 0},
        {25, 0, 87, 0}, {26, 7, 90, 0}, {27, 3, 95, 0}, {49, 0, 120, 0},
        {34, 1, 35, 1}, {50, 1, 35, 1}, {-2, 1, 35, 1},
    };
    for (const Case& c : cases) {
        TestReader().Clear();
        EXPECT_EQ(Action::EncodeKeyAction(c.function, c.target), c.code) << c.function << "/" << c.target;
        EXPECT_EQ(AssertsIn("GridPropertyKeyFuncAction"), c.asserts) << c.function;
    }
}

// An action item under a parent, with a choice per function as its creator gives them.
struct ActionUnderParent {
    // The parent takes ownership of the item and the raw pointer is kept for the tests, valid as
    // long as this struct. Captions F0 to F49 let a test choose function 5 by the text F5.
    explicit ActionUnderParent(int32_t code)
    {
        auto made = std::make_unique<Action>("Action", code, 114);
        for (int32_t function = 0; function <= 49; ++function)
            made->AddChoice("F" + std::to_string(function), function);
        action = static_cast<Action*>(parent.AddChildItem(std::move(made)));
    }
    CXTPPropertyGridItem parent{"Key"};
    Action* action = nullptr;
};

TEST(KeyItemsTest, ActionItemShowsTheTargetOfItsFunction)
{
    // Code 58 decodes to function 4 with the block as target, so the item creates a target child
    // set to the block.
    ActionUnderParent block(58);
    ASSERT_NE(block.action->GetTarget(), nullptr);
    EXPECT_EQ(block.action->GetEnum(), 4);
    EXPECT_EQ(block.action->GetTarget()->GetEnum(), CGridPropertyKeyFuncTarget::kBlock);
    EXPECT_FALSE(block.action->IsValueChanged());
    // The edit is made by caption. Changing only the child marks the action as changed too, and
    // the code moves from 58 to 61, the same function for target 3.
    ASSERT_TRUE(block.action->GetTarget()->CommitEdit(GridItemText::Lang(1622)));
    EXPECT_TRUE(block.action->IsValueChanged()) << "the target changed";
    EXPECT_EQ(block.action->GetActionCode(), 61u);

    // Code 67 covers every target, yet the child is still shown and starts at the group. Setting
    // it to 1, 2 or 3 must leave the code at 67.
    ActionUnderParent every(67);
    ASSERT_NE(every.action->GetTarget(), nullptr);
    EXPECT_EQ(every.action->GetTarget()->GetEnum(), CGridPropertyKeyFuncTarget::kGroup);
    for (int32_t target : {1, 2, 3}) {
        every.action->GetTarget()->SetEnum(target);
        EXPECT_EQ(every.action->GetActionCode(), 67u) << target;
    }

    // Several nodes with differing actions have no single function, so the item shows a fixed text
    // as both value and default and gets no target child.
    ActionUnderParent mixed(Action::kMixedActions);
    EXPECT_EQ(mixed.action->GetValue(), GridItemText::Lang(1520));
    EXPECT_EQ(mixed.action->GetDefaultValue(), GridItemText::Lang(1520));
    EXPECT_EQ(mixed.action->GetTarget(), nullptr);
    EXPECT_TRUE(mixed.action->GetChildren().empty());

    // Decoding 120 yields target 1, but function 49 shows no target child. The code still comes
    // back as 120, because this function encodes the same with target 0.
    ActionUnderParent plain(120);
    EXPECT_EQ(plain.action->GetValue(), "F49");
    EXPECT_EQ(plain.action->GetTarget(), nullptr);
    EXPECT_EQ(plain.action->GetActionCode(), 120u);
}

TEST(KeyItemsTest, ChoosingAFunctionAddsOrRemovesTheTarget)
{
    ActionUnderParent item(58);
    // Function 1 takes no target, so choosing it removes the child. A target pointer fetched
    // before such a change must not be used afterwards.
    item.action->OnValueChanged("F1");
    EXPECT_EQ(item.action->GetTarget(), nullptr);
    EXPECT_TRUE(item.action->GetChildren().empty());
    EXPECT_EQ(item.action->GetActionCode(), 14u);

    item.action->OnValueChanged("F5");
    ASSERT_NE(item.action->GetTarget(), nullptr);
    EXPECT_EQ(item.action->GetTarget()->GetEnum(), CGridPropertyKeyFuncTarget::kGroup) << "a new target is the group";
    EXPECT_EQ(item.action->GetActionCode(), 17u);
    // The scene is chosen first because a newly created target would be the group; finding the
    // scene after F6 proves that the child's choice survived the change of function.
    item.action->GetTarget()->SetEnum(CGridPropertyKeyFuncTarget::kScene);
    item.action->OnValueChanged("F6");
    EXPECT_EQ(item.action->GetTarget()->GetEnum(), CGridPropertyKeyFuncTarget::kScene) << "the target is kept";
    EXPECT_EQ(item.action->GetActionCode(), 63u);
}

TEST(KeyItemsTest, TargetIsReadOnlyWithItsAction)
{
    CaptureLog();
    ActionUnderParent item(58);
    CGridPropertyKeyFuncTarget* target = item.action->GetTarget();
    ASSERT_NE(target, nullptr);
    // The child follows its action's read-only state in both directions. While it is set, the
    // child refuses the edit and keeps the block.
    item.action->SetReadOnly();
    EXPECT_TRUE(target->GetReadOnly());
    EXPECT_FALSE(target->CommitEdit(GridItemText::Lang(941)));
    EXPECT_EQ(target->GetEnum(), CGridPropertyKeyFuncTarget::kBlock);
    item.action->SetReadOnly(false);
    EXPECT_FALSE(target->GetReadOnly());

    TestReader().Clear();
    // With no action above it, a target has nothing to take its state from; it answers as writable
    // and asserts once.
    CGridPropertyKeyFuncTarget orphan(1);
    EXPECT_FALSE(orphan.GetReadOnly());
    EXPECT_EQ(AssertsIn("GridPropertyKeyFuncAction"), 1u);
}

} // namespace

namespace {

// An action item with the key actions' own list, as the properties pane makes it.
struct ListedAction {
    // The order matters: the list is filled with action codes first, and TakeChoicesAsFunctions
    // then turns those choices into functions. The item joins its parent only when its choices are
    // complete.
    explicit ListedAction(int32_t code)
    {
        auto made = std::make_unique<Action>("Action", code, 114);
        CPropertyEnumConstraints::AddEnumConstraints(made.get(), kKeyActionList, static_cast<uint32_t>(code), nullptr);
        made->TakeChoicesAsFunctions();
        action = static_cast<Action*>(parent.AddChildItem(std::move(made)));
    }
    static constexpr uint32_t kKeyActionList = 28;
    CXTPPropertyGridItem parent{"Key"};
    Action* action = nullptr;
};

} // namespace

// The list names actions; the item offers their functions under those names,
// shows the stored action's function by name and writes what is chosen.
TEST(KeyItemsTest, TheActionListOffersFunctionsByTheirActionsNames)
{
    ListedAction plain(16);
    // These are function numbers in the order of the action list, which is why 10 and 11 stand
    // before 8 and 9 and 0 comes last.
    EXPECT_EQ(ChoiceData(*plain.action), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 10, 11, 8, 9, 18, 19, 20, 21, 22,
                                                               23, 24, 35, 36, 37, 38, 0}));
    for (const PropertyGridChoice& choice : plain.action->GetChoices()) {
        // Captions must be free of menu markers, the ampersand and the backslash, since values are
        // chosen and compared by this text.
        EXPECT_EQ(choice.caption.find_first_of("&\\"), std::string::npos) << choice.caption;
        EXPECT_FALSE(choice.caption.empty()) << choice.data;
    }
    // Codes 16 and 58 show the same text because they are one function with different targets. A
    // target of 0 here means that no target child exists, as for 71, although decoding that code
    // yields target 1.
    struct Shown {
        int32_t code;
        std::string text;
        int32_t target;
    } shown[] = {
        {16, GridItemText::Lang(1096), CGridPropertyKeyFuncTarget::kGroup},
        {58, GridItemText::Lang(1096), CGridPropertyKeyFuncTarget::kBlock},
        {14, GridItemText::Lang(1114), 0},
        {34, GridItemText::Lang(1101), 0},
        {71, "Start Function Test", 0},
    };
    for (const Shown& c : shown) {
        SCOPED_TRACE(c.code);
        ListedAction listed(c.code);
        EXPECT_EQ(listed.action->GetValue(), c.text);
        EXPECT_FALSE(listed.action->IsValueChanged());
        EXPECT_EQ(listed.action->GetTarget() != nullptr ? listed.action->GetTarget()->GetEnum() : 0, c.target);
        EXPECT_EQ(listed.action->GetActionCode(), static_cast<uint32_t>(c.code)) << "written back unchanged";
    }

    // Chosen by name: Minimum of the group, then Down of the block.
    ListedAction chosen(14);
    // Code 14 starts without a target, so this choice creates one at the group and gives 17. The
    // next choice keeps the block set in between and gives 44; the last takes no target and
    // removes the child.
    chosen.action->OnValueChanged(GridItemText::Lang(1097));
    EXPECT_TRUE(chosen.action->IsValueChanged());
    ASSERT_NE(chosen.action->GetTarget(), nullptr);
    EXPECT_EQ(chosen.action->GetActionCode(), 17u);
    chosen.action->GetTarget()->SetEnum(CGridPropertyKeyFuncTarget::kBlock);
    chosen.action->OnValueChanged(GridItemText::Lang(1064));
    EXPECT_EQ(chosen.action->GetActionCode(), 44u);
    chosen.action->OnValueChanged(GridItemText::Lang(1119));
    EXPECT_EQ(chosen.action->GetTarget(), nullptr);
    EXPECT_EQ(chosen.action->GetActionCode(), 27u) << "Store Scene";
}
