/*
 * Checks the rules for giving a node a new address, without any dialog. CheckAddress turns the
 * facts about the target into a verdict: whether OK is allowed, whether the target is taken, and
 * whether swap or move is preselected. SwapRequest then turns that verdict and the user's choice
 * into the addresses to send.
 */
#include "ui/shell/ChangeNodeIDCheck.h"

#include <gtest/gtest.h>

TEST(ChangeNodeIDCheck, TheTargetDecidesOkAndTheSwapOrMoveChoice)
{
    using Check = CChangeNodeIDCheck;
    struct Case {
        const char* name;
        Check::Facts facts;
        bool entered;
        bool ok;
        bool conflict;
        bool moveEnabled;
        uint32_t choice;
    };
    // The facts read as range end, own address, target, target occupied, free address. With range
    // end 64 and own address 5, target 9 is accepted, while 5, 64 and 70 are refused, so the range
    // end itself is excluded.
    const Case cases[] = {
        {"its own address", {64, 5, 5, false, std::nullopt}, true, false, false, false, Check::kSwap},
        {"the range end", {64, 5, 64, false, std::nullopt}, true, false, false, false, Check::kSwap},
        {"beyond the range end", {64, 5, 70, false, std::nullopt}, true, false, false, false, Check::kSwap},
        {"nothing entered (a shown 0)", {64, 5, 0, false, std::nullopt}, false, false, false, false, Check::kSwap},
        {"a free address: no choice", {64, 5, 9, false, std::nullopt}, true, true, false, false, Check::kSwap},
        {"occupied with a free address: move offered and chosen", {64, 5, 9, true, 12u}, true, true, true, true,
         Check::kMove},
        {"occupied, no free address: swap only", {64, 5, 9, true, std::nullopt}, true, true, true, false,
         Check::kSwap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Check::Verdict v = Check::CheckAddress(c.facts, c.entered);
        EXPECT_EQ(v.okEnabled, c.ok);
        EXPECT_EQ(v.conflict, c.conflict);
        EXPECT_EQ(v.moveEnabled, c.moveEnabled);
        EXPECT_EQ(v.choice, c.choice);
    }
}

TEST(ChangeNodeIDCheck, TheRequestMovesTheOccupantOnlyWhenMoveIsChosen)
{
    using Check = CChangeNodeIDCheck;
    const uint32_t oldRouter = 0x0A000002; // 10.0.0.2
    // The range end is the largest 32-bit value, so that whole IP addresses pass the same check as
    // the small node numbers above.
    const Check::Facts occupied{0xFFFFFFFF, oldRouter, 0x0A000003, true, 0x0A000009u};
    const Check::Verdict verdict = Check::CheckAddress(occupied, true);
    const Check::Request moved = Check::SwapRequest(oldRouter, occupied, verdict, Check::kMove);
    EXPECT_EQ(moved.oldAddress, oldRouter);
    EXPECT_EQ(moved.newAddress, 0x0A000003u);
    EXPECT_EQ(moved.occupantAddress, 0x0A000009u) << "the occupant goes to the free address";
    EXPECT_EQ(moved.destinations, 7u);
    const Check::Request swapped = Check::SwapRequest(oldRouter, occupied, verdict, Check::kSwap);
    EXPECT_EQ(swapped.occupantAddress, oldRouter) << "the occupant takes the old address";
    const Check::Facts free{64, 5, 9, false, std::nullopt};
    // Move is asked for although the verdict does not offer it. With no free address in the facts,
    // the request falls back to the old address, 5.
    const Check::Request plain = Check::SwapRequest(5, free, Check::CheckAddress(free, true), Check::kMove);
    EXPECT_EQ(plain.occupantAddress, 5u) << "no occupant: no free address is sent";
}
