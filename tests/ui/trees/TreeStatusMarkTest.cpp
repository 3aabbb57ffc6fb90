#include "ui/trees/TreeStatusMark.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace {

using M = CTreeStatusMark;

struct MarkCase {
    const char* what;
    uint32_t status;
    uint32_t blinkOn;  // the mark in the phase that is set
    uint32_t blinkOff; // the mark in the other phase
    bool bit30 = false;
    bool unsynchronised = false;
    uint32_t emergency = 0;
    uint8_t byte15 = 0;
    int32_t durationTest = 0;
};

} // namespace

TEST(TreeStatusMarkTest, StatusWordsGiveTheirMarks)
{
    const MarkCase cases[] = {
        {"nothing", 0, M::kNone, M::kNone},
        {"0x10", 0x10, M::kStatus10Mark, M::kStatus10Mark},
        {"0x20 blinks", 0x20, M::kStatus20Mark, M::kNone},
        {"0x20 over 0x10", 0x30, M::kStatus20Mark, M::kStatus10Mark},
        {"0x8", 0x8, M::kStatus8Mark, M::kStatus8Mark},
        {"0x10000000", 0x10000000, M::kStatus8Mark, M::kStatus8Mark},
        {"0x2", 0x2, M::kStatus2Mark, M::kStatus2Mark},
        {"0x40", 0x40, M::kMissingMark, M::kMissingMark},
        {"0x1", 0x1, M::kStatus1Mark, M::kStatus1Mark},
        {"0x1 over 0x40 and 0x2", 0x43, M::kStatus1Mark, M::kStatus1Mark},
        {"0x8000000 over 0x1", 0x8000001, M::kStatus8000000Mark, M::kStatus8000000Mark},
        {"0x2000000 over 0x8000000", 0xA000000, M::kStatus2000000Mark, M::kStatus2000000Mark},
        {"Missing wins over 0x1", 0x5, M::kMissingMark, M::kMissingMark},
        {"0x100000 wins like Missing", 0x2100000, M::kMissingMark, M::kMissingMark},
        {"device bit 30", 0x1, M::kDeviceBit30Mark, M::kDeviceBit30Mark, true},
        {"unsynchronised blinks over bit 30", 0, M::kUnsynchronisedMark, M::kDeviceBit30Mark, true, true},
        {"Missing over unsynchronised", 0x4, M::kMissingMark, M::kMissingMark, false, true},
        {"emergency: byte 15", 0, M::kStatus2Mark, M::kStatus2Mark, false, false, 1, 3},
        {"emergency: failed duration test", 0, M::kStatus2Mark, M::kStatus2Mark, false, false, 1, 0, -1},
        {"emergency: 0x40000", 0x40000, M::kStatus2Mark, M::kStatus2Mark, false, false, 1},
        {"emergency, nothing wrong", 0, M::kNone, M::kNone, false, false, 1},
        {"no emergency device: byte 15 ignored", 0, M::kNone, M::kNone, false, false, 0, 3, -1},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        TreeItemFacts node;
        node.status = c.status;
        node.deviceStatusBit30 = c.bit30;
        node.isUnsynchronised = c.unsynchronised;
        node.emergencyState = c.emergency;
        node.statusFieldByte15 = c.byte15;
        node.durationTestResult = c.durationTest;
        EXPECT_EQ(M::ChooseBitmap(node, true), c.blinkOn);
        EXPECT_EQ(M::ChooseBitmap(node, false), c.blinkOff);
    }
}

TEST(TreeStatusMarkTest, RouterDiscoveryFlagAndARouterKindThatIsNoRouter)
{
    CaptureLog();
    TreeItemFacts router;
    router.subFamily = 3;
    router.isRouter = true;
    router.routerDiscoFlags = 0x21;
    EXPECT_EQ(M::ChooseBitmap(router, false), M::kRouterDiscoveryMark);
    router.status = 0x10;
    EXPECT_EQ(M::ChooseBitmap(router, false), M::kStatus10Mark) << "later rules override";
    router.status = 0;
    router.routerDiscoFlags = 0x1;
    EXPECT_EQ(M::ChooseBitmap(router, false), M::kNone);
    EXPECT_TRUE(LinesContaining("XTree").empty());

    TreeItemFacts odd;
    odd.subFamily = 3;
    odd.routerDiscoFlags = 0x20;
    EXPECT_EQ(M::ChooseBitmap(odd, false), M::kNone);
    EXPECT_EQ(LinesContaining("XTree").size(), 1u);
}

TEST(TreeStatusMarkTest, TheMarkSitsBeforeTheText)
{
    EXPECT_EQ(M::PlaceMark(100, 20), (M::Place{54, 26, 8, 8}));
}
