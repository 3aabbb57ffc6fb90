/*
 * Checks which comparison mark a tree item gets, where it is painted and when the trees compare at
 * all. The static functions of CTreeUploadMark work on plain facts, so no tree or node is needed.
 * Match state, partner, equality and the uploadable flag lead to a class and the class to a mark,
 * with the blink phase choosing between two marks for some classes. An unpaired ancestor
 * suppresses the mark unless the node is missing in the application root.
 */
#include "ui/trees/TreeUploadMark.h"

#include <gtest/gtest.h>

namespace {

using U = CTreeUploadMark;
using S = CTreeStatusMark;

// The ancestors count as paired here; otherwise a test of the classes would get no mark whatever
// the state is.
TreeItemFacts Compared(uint32_t matchState, bool uploadable = false, bool partner = false, bool equal = false)
{
    TreeItemFacts node;
    node.matchState = matchState;
    node.uploadable = uploadable;
    node.hasMatchedNode = partner;
    node.matchedConfigurationEqual = equal;
    node.ancestorsMatched = true;
    return node;
}

} // namespace

TEST(TreeUploadMarkTest, EachComparisonClassHasItsMark)
{
    struct Case {
        const char* what;
        TreeItemFacts node;
        uint32_t blinkOn;  // the mark in the phase that is set
        uint32_t blinkOff; // the mark in the other phase
    };
    // The state alone does not settle the class: state 7 without a partner is class 11, while
    // states 3 and 5 with a partner become class 7 or 5 depending on whether the configurations
    // are equal. Classes 5 and 7 are the rows whose two phases differ; a steady class must give
    // the same mark in both.
    const Case cases[] = {
        {"state 0: class 0", Compared(0), U::kClass0Mark, U::kClass0Mark},
        {"state 1: class 0", Compared(1), U::kClass0Mark, U::kClass0Mark},
        {"state 2, not uploadable: class 1", Compared(2), U::kClass1Mark, U::kClass1Mark},
        {"state 12: class 1", Compared(12), U::kClass1Mark, U::kClass1Mark},
        {"state 9, not uploadable: class 2", Compared(9), U::kClass2Mark, U::kClass2Mark},
        {"state 14: class 2", Compared(14), U::kClass2Mark, U::kClass2Mark},
        {"state 4, uploadable: class 3", Compared(4, true), U::kClass3Mark, U::kClass3Mark},
        {"state 8, uploadable: class 4", Compared(8, true), U::kClass4Mark, U::kClass4Mark},
        {"state 5, partner differs: class 5 blinks", Compared(5, false, true, false), U::kClass5Mark,
         U::kClass5OtherPhaseMark},
        {"state 3, partner equal: class 7 blinks", Compared(3, false, true, true), U::kClass7Mark,
         U::kClass7OtherPhaseMark},
        {"state 11: class 9", Compared(11), U::kClass9Mark, U::kClass9Mark},
        {"state 7 without partner: class 11", Compared(7), U::kClass11Mark, U::kClass11Mark},
        {"state 15: class 13, no mark", Compared(15), U::kNone, U::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(U::ChooseBitmap(c.node, true), c.blinkOn);
        EXPECT_EQ(U::ChooseBitmap(c.node, false), c.blinkOff);
    }
}

// The missing mark takes precedence: status 0x4 in the application root wins even over an unpaired
// ancestor. After that the ancestor decides, and then the class. In the design the same bit
// changes nothing.
TEST(TreeUploadMarkTest, UnpairedAncestorsAndMissingLiveHardware)
{
    struct Case {
        const char* what;
        bool ancestorsMatched;
        uint32_t status;
        bool inAppRoot;
        uint32_t expected;
    };
    const Case cases[] = {
        {"an unpaired ancestor: no mark", false, 0, true, U::kNone},
        {"missing in the application root", true, 0x4, true, U::kMissingLiveMark},
        {"missing in the application root, ancestor unpaired", false, 0x4, true, U::kMissingLiveMark},
        {"missing in the design: its class", true, 0x4, false, U::kClass0Mark},
        {"other status bits of the application root: its class", true, 0x1, true, U::kClass0Mark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // State 0 leads to class 0, so a different result comes from the three facts that are set
        // below.
        TreeItemFacts node = Compared(0);
        node.ancestorsMatched = c.ancestorsMatched;
        node.status = c.status;
        node.inAppRoot = c.inAppRoot;
        EXPECT_EQ(U::ChooseBitmap(node, true), c.expected);
    }
}

// With the item at 100 the text starts at 119. The 8-pixel status mark then begins at 119 - 46 =
// 73 and the 16-pixel comparison mark at 119 - 52 = 67. Both have their top at 46 for the passed
// 40.
TEST(TreeUploadMarkTest, ComparingTreesSwapTheStatusMarkForTheWiderComparisonMark)
{
    TreeItemFacts node = Compared(3, false, true, true);
    // The node qualifies for both marks, so the third argument alone decides which of them is
    // painted.
    node.status = 0x1;
    const int itemLeft = 100;
    const int textLeft = S::TextLeft(itemLeft);
    EXPECT_EQ(textLeft, itemLeft + 19) << "after the 16-pixel image and the 3-pixel gap";

    EXPECT_EQ(U::ChooseForComparingTree(node, true, false, textLeft, 40),
              (S::Painting{S::kStatus1Mark, {textLeft - 46, 46, 8, 8}}));
    EXPECT_EQ(U::ChooseForComparingTree(node, true, true, textLeft, 40),
              (S::Painting{U::kClass7Mark, {textLeft - 52, 46, 16, 8}}));
    // No mark, no place.
    node.matchState = 15;
    // Status 0x1 is still set, but a comparing tree does not fall back to the status mark when the
    // class has none.
    EXPECT_EQ(U::ChooseForComparingTree(node, true, true, textLeft, 40), S::Painting{});
}

TEST(TreeUploadMarkTest, TheTreesCompareOnlyWithTheWideIndentAndAPairedApplicationRoot)
{
    EXPECT_TRUE(U::IsComparing(true, true));
    EXPECT_FALSE(U::IsComparing(true, false));
    EXPECT_FALSE(U::IsComparing(false, true));
}
