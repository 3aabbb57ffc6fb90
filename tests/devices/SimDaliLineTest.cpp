/*
 * Exercises the simulated DALI line: frames go in through Send, SendTwice or, as interface
 * packets, Transact, and the tests check the answers and the gear's state. The helpers build
 * address bytes and run the binary search that hands out short addresses. Tests build their own
 * lines, but within one line DTRs, search address, levels and a half-finished pair carry over from
 * frame to frame. So order counts: a DTR is loaded before the command that uses it, and
 * configuration commands, INITIALISE and RANDOMISE act only when the very next frame repeats them.
 */
#include "tests/support/SimDaliLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

namespace {

using simdali::Backward;
using simdali::SimDaliGear;
using simdali::SimDaliLine;
using Kind = Backward::Kind;

// Bit 0 clear means the data byte is a level: address 5 gives 0x0A.
constexpr uint8_t Arc(uint8_t shortAddress) { return static_cast<uint8_t>(shortAddress << 1); }
// Bit 0 set means the data byte is a command: address 5 gives 0x0B. PROGRAM, VERIFY and QUERY
// SHORT ADDRESS use the same form for their data or answer.
constexpr uint8_t Cmd(uint8_t shortAddress) { return static_cast<uint8_t>(shortAddress << 1 | 1); }
// The shift binds tighter than the OR, so group 4 gives 0x81 | 0x08 = 0x89.
constexpr uint8_t GroupCmd(uint8_t group) { return static_cast<uint8_t>(0x81 | group << 1); }
constexpr uint8_t kBroadcastCmd = 0xFF;

constexpr uint8_t kTerminate = 0xA1, kDtr0 = 0xA3, kInitialise = 0xA5, kRandomise = 0xA7, kCompare = 0xA9,
                  kWithdraw = 0xAB, kSearchH = 0xB1, kSearchM = 0xB3, kSearchL = 0xB5, kProgramShort = 0xB7,
                  kVerifyShort = 0xB9, kQueryShort = 0xBB, kDtr1 = 0xC3, kDtr2 = 0xC5, kWriteMemory = 0xC7;

const Backward kNone{};
constexpr Backward Byte(uint8_t value) { return {Kind::Byte, value}; }

// Sends a 24-bit search address high byte first, so 0x123456 goes as 0x12, 0x34, 0x56. All three
// bytes go each time, which leaves nothing of the previous search address behind.
void SetSearch(SimDaliLine& line, uint32_t search)
{
    line.Send(kSearchH, static_cast<uint8_t>(search >> 16));
    line.Send(kSearchM, static_cast<uint8_t>(search >> 8));
    line.Send(kSearchL, static_cast<uint8_t>(search));
}

// Any answer to COMPARE, clean or garbled, means some gear is at or below.
bool AnyAtOrBelow(SimDaliLine& line, uint32_t search)
{
    SetSearch(line, search);
    return line.Send(kCompare, 0).kind != Kind::None;
}

// The standard search: give every gear on the line a short address from 0 on,
// lowest random address first. Answers the random addresses found, in order.
std::vector<uint32_t> AddressFromScratch(SimDaliLine& line)
{
    line.Send(kTerminate, 0);
    // Data 0x00 picks all gear, with or without a short address. This has to come before
    // RANDOMISE, which gear that is not initialising ignores.
    line.SendTwice(kInitialise, 0x00);
    line.SendTwice(kRandomise, 0x00);
    std::vector<uint32_t> found;
    // A line has 64 short addresses, 0 to 63. The search normally ends earlier: withdrawn gear
    // stays silent, so once all are found nobody answers even at the highest search address.
    while (found.size() < 64 && AnyAtOrBelow(line, 0xFFFFFF)) {
        uint32_t low = 0, high = 0xFFFFFF;
        // Some gear is at or below high, and none is below low, so the two meet at the lowest
        // random address. With gear at 5 and a range of 0 to 7: 3 is silent, low becomes 4; 5
        // answers, high becomes 5; 4 is silent, low becomes 5.
        while (low < high) {
            const uint32_t middle = (low + high) / 2;
            if (AnyAtOrBelow(line, middle))
                high = middle;
            else
                low = middle + 1;
        }
        // The last compare may have used low - 1, as in a search that ends on a silent middle. The
        // commands below need the exact random address, so it is set again.
        SetSearch(line, low);
        const uint8_t next = static_cast<uint8_t>(found.size());
        line.Send(kProgramShort, Cmd(next));
        EXPECT_EQ(line.Send(kVerifyShort, Cmd(next)), Byte(0xFF));
        EXPECT_EQ(line.Send(kQueryShort, 0), Byte(Cmd(next)));
        // Takes this gear out of the comparison. Without it the next round would find the same
        // lowest address again.
        line.Send(kWithdraw, 0);
        found.push_back(low);
    }
    line.Send(kTerminate, 0);
    return found;
}

TEST(SimDaliLineTest, StandardSearchAddressesFourNewGear)
{
    SimDaliLine line;
    for (uint32_t seed : {11u, 22u, 33u, 44u})
        line.AddGear(seed);

    const std::vector<uint32_t> found = AddressFromScratch(line);

    ASSERT_EQ(found.size(), 4u);
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    std::set<uint8_t> addresses;
    for (const auto& gear : line.Gear()) {
        addresses.insert(gear->ShortAddress());
        // Short addresses are handed out in the order of discovery, so a gear's short address is
        // also its index in found.
        EXPECT_EQ(found.at(gear->ShortAddress()), gear->RandomAddress());
        EXPECT_FALSE(gear->IsInitialising());
    }
    EXPECT_EQ(addresses, (std::set<uint8_t>{0, 1, 2, 3}));
    // The new addresses reach their gear; none is left without one.
    for (uint8_t a = 0; a < 4; ++a) {
        ASSERT_NE(line.FindGear(a), nullptr);
        EXPECT_EQ(line.Send(Cmd(a), 145), Byte(0xFF)) << "gear " << int(a);
    }
    EXPECT_EQ(line.FindGear(4), nullptr);
    EXPECT_EQ(line.Send(Cmd(4), 145), kNone);
}

TEST(SimDaliLineTest, RandomAddressesFollowTheSeed)
{
    SimDaliLine first, second;
    first.AddGear(7);
    second.AddGear(7);
    second.AddGear(8);
    AddressFromScratch(first);
    AddressFromScratch(second);
    // Gear with seed 7 draws the same address on both lines, although the second line holds one
    // more gear: the draw depends on the gear's own seed, not on its neighbours.
    EXPECT_EQ(first.Gear()[0]->RandomAddress(), second.Gear()[0]->RandomAddress());
    EXPECT_NE(second.Gear()[0]->RandomAddress(), second.Gear()[1]->RandomAddress());
}

TEST(SimDaliLineTest, InitialiseChoosesItsGearAndSearchCommandsNeedIt)
{
    struct Case {
        uint8_t data;
        bool addressed2, addressed5, unaddressed;
    };
    const Case cases[] = {
        {0x00, true, true, true},     // all
        {0xFF, false, false, true},   // the gear without a short address
        {Cmd(5), false, true, false}, // 0AAAAAA1: by short address
        {Arc(5), false, false, false}, // the selector bit clear names nobody
        {0x80, false, false, false},
    };
    for (const Case& c : cases) {
        SimDaliLine line;
        line.AddGear(1).SetShortAddress(2);
        line.AddGear(2).SetShortAddress(5);
        line.AddGear(3);
        line.Send(kInitialise, c.data);
        EXPECT_FALSE(line.Gear()[0]->IsInitialising()) << "once is not enough";
        // Completes the pair begun by the single frame above, as no other frame came between.
        line.Send(kInitialise, c.data);
        EXPECT_EQ(line.Gear()[0]->IsInitialising(), c.addressed2) << std::hex << int(c.data);
        EXPECT_EQ(line.Gear()[1]->IsInitialising(), c.addressed5) << std::hex << int(c.data);
        EXPECT_EQ(line.Gear()[2]->IsInitialising(), c.unaddressed) << std::hex << int(c.data);
        line.Send(kTerminate, 0);
        EXPECT_FALSE(line.Gear()[1]->IsInitialising());
    }

    // Without INITIALISE the search commands do nothing.
    SimDaliLine line;
    SimDaliGear& gear = line.AddGear(1);
    line.SendTwice(kRandomise, 0);
    EXPECT_EQ(gear.RandomAddress(), SimDaliGear::kNoRandom);
    SetSearch(line, 0xFFFFFF);
    // The highest search address is at or above any 24-bit random address, so it is the missing
    // INITIALISE that keeps the gear silent, not the comparison.
    EXPECT_EQ(line.Send(kCompare, 0), kNone);
    line.Send(kProgramShort, Cmd(9));
    EXPECT_EQ(gear.ShortAddress(), SimDaliGear::kMask);
}

TEST(SimDaliLineTest, WithdrawnGearNoLongerCompares)
{
    SimDaliLine line;
    SimDaliGear& gear = line.AddGear(5);
    line.SendTwice(kInitialise, 0);
    line.SendTwice(kRandomise, 0);
    // Relies on seed 5 not drawing 0: then 0 - 1 would wrap, go out as FF FF FF, and the gear
    // would answer the compare.
    SetSearch(line, gear.RandomAddress() - 1);
    EXPECT_EQ(line.Send(kCompare, 0), kNone) << "below its random address";
    line.Send(kWithdraw, 0);
    EXPECT_FALSE(gear.IsWithdrawn()) << "withdraw needs the exact address";
    SetSearch(line, gear.RandomAddress());
    EXPECT_EQ(line.Send(kCompare, 0), Byte(0xFF));
    line.Send(kWithdraw, 0);
    EXPECT_EQ(line.Send(kCompare, 0), kNone);
    // Program and query still reach the withdrawn gear at its address.
    line.Send(kProgramShort, Cmd(12));
    EXPECT_EQ(line.Send(kQueryShort, 0), Byte(Cmd(12)));
    // Data 0xFF deletes the short address. The query then answers 0xFF itself, and verifying 12
    // finds no match.
    line.Send(kProgramShort, 0xFF);
    EXPECT_EQ(line.Send(kQueryShort, 0), Byte(0xFF));
    EXPECT_EQ(line.Send(kVerifyShort, Cmd(12)), kNone);
}

TEST(SimDaliLineTest, ConfigurationActsOnlyWhenTheNextFrameRepeatsIt)
{
    struct Case {
        const char* name;
        uint8_t dtr0, command;
        uint8_t (*read)(const SimDaliGear&);
        uint8_t before, after;
    };
    // In some rows the result is not simply DTR0. Fade rate 20 is cut to 15; the short address
    // travels as Cmd(17) = 35 and is read as 17; the group row sets a membership bit and ignores
    // DTR0; "store actual" works the other way, copying the level 254 into DTR0.
    const Case cases[] = {
        {"max level", 200, 42, [](const SimDaliGear& g) { return g.MaxLevel(); }, 254, 200},
        {"min level", 50, 43, [](const SimDaliGear& g) { return g.MinLevel(); }, 1, 50},
        {"system failure", 30, 44, [](const SimDaliGear& g) { return g.SystemFailureLevel(); }, 254, 30},
        {"power on", 40, 45, [](const SimDaliGear& g) { return g.PowerOnLevel(); }, 254, 40},
        {"fade time", 3, 46, [](const SimDaliGear& g) { return g.FadeTime(); }, 0, 3},
        {"fade rate", 20, 47, [](const SimDaliGear& g) { return g.FadeRate(); }, 7, 15},
        {"scene 4", 77, 64 + 4, [](const SimDaliGear& g) { return g.SceneLevel(4); }, 255, 77},
        {"group 9", 0, 96 + 9, [](const SimDaliGear& g) { return uint8_t(g.Groups() >> 9 & 1); }, 0, 1},
        {"short address", Cmd(17), 128, [](const SimDaliGear& g) { return g.ShortAddress(); }, 3, 17},
        {"store actual", 0, 33, [](const SimDaliGear& g) { return g.Dtr0(); }, 0, 254},
    };
    for (const Case& c : cases) {
        SimDaliLine line;
        SimDaliGear& gear = line.AddGear(1);
        gear.SetShortAddress(3);
        line.Send(kDtr0, c.dtr0);
        line.Send(Cmd(3), c.command);
        // A query that ends the first half. Without it, the next send of the command would be the
        // repeat and the "split" check would fail.
        line.Send(Cmd(3), 160);
        EXPECT_EQ(c.read(gear), c.before) << c.name << ": once";
        // Another frame between the two halves breaks the pair.
        line.Send(Cmd(3), c.command);
        line.Send(kSearchH, 0);
        // This counts as a new first half, not as a repeat, so the single send after the check is
        // what completes the pair.
        line.Send(Cmd(3), c.command);
        EXPECT_EQ(c.read(gear), c.before) << c.name << ": split";
        line.Send(Cmd(3), c.command);
        EXPECT_EQ(c.read(gear), c.after) << c.name << ": twice";
    }
}

TEST(SimDaliLineTest, ThirdFrameStartsANewPair)
{
    // RANDOMISE shows how often a pair acted: each act draws a new address.
    auto randomAfter = [](int frames) {
        // A fresh line with the same seed in each call makes the sequence of draws identical, so
        // results for different frame counts can be compared.
        SimDaliLine line;
        SimDaliGear& gear = line.AddGear(42);
        line.SendTwice(kInitialise, 0);
        for (int i = 0; i < frames; ++i)
            line.Send(kRandomise, 0);
        return gear.RandomAddress();
    };
    EXPECT_EQ(randomAfter(1), SimDaliGear::kNoRandom);
    // Three frames are one pair and an open half, hence the first draw still; four are two pairs,
    // hence the second draw.
    EXPECT_EQ(randomAfter(3), randomAfter(2));
    EXPECT_NE(randomAfter(4), randomAfter(2));
}

TEST(SimDaliLineTest, RemovalsAndResetNeedTheRepeatToo)
{
    SimDaliLine line;
    SimDaliGear& gear = line.AddGear(1);
    gear.SetShortAddress(0);
    line.Send(kDtr0, 90);
    line.SendTwice(Cmd(0), 64 + 2);  // scene 2 := 90
    line.SendTwice(Cmd(0), 96 + 14); // into group 14
    // Two different removal commands, once each: neither repeats the other, so scene and group
    // must stay as they are.
    line.Send(Cmd(0), 80 + 2);
    line.Send(Cmd(0), 112 + 14);
    EXPECT_EQ(gear.SceneLevel(2), 90);
    EXPECT_EQ(gear.Groups(), 1u << 14);
    line.SendTwice(Cmd(0), 80 + 2);
    line.SendTwice(Cmd(0), 112 + 14);
    EXPECT_EQ(gear.SceneLevel(2), 255);
    EXPECT_EQ(gear.Groups(), 0);

    line.Send(kDtr0, 100);
    line.SendTwice(Cmd(0), 42);
    line.Send(Cmd(0), 32);
    // Reads the gear directly and puts no frame on the line, so the RESET below still directly
    // follows the first one.
    EXPECT_EQ(gear.MaxLevel(), 100);
    line.Send(Cmd(0), 32);
    EXPECT_EQ(gear.MaxLevel(), 254);
    EXPECT_EQ(gear.ShortAddress(), 0) << "reset keeps the short address";
    // Bit 0x40, no short address, is absent because the reset kept address 0.
    EXPECT_EQ(line.Send(Cmd(0), 144), Byte(0x04 | 0x20)) << "lamp on, reset state";
}

TEST(SimDaliLineTest, LevelCommandsKeepToTheLimits)
{
    // Limits 20..200, scene 0 at 150, scene 1 at 0, fade rate 7 (9 steps per UP).
    struct Step {
        uint8_t address, data;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        uint8_t level;
    };
    // The gear starts each row at 200, which is why rows aimed at another address or group expect
    // 200. UP adds 9: 100 becomes 109, while 195 would reach 204 and stops at 200. DOWN from 25
    // would reach 16 and stops at 20. Scene 2 was never stored and holds 255, which leaves the
    // level alone.
    const Case cases[] = {
        {"direct arc power", {{Arc(0), 100}}, 100},
        {"above max", {{Arc(0), 250}}, 200},
        {"below min", {{Arc(0), 5}}, 20},
        {"arc off", {{Arc(0), 100}, {Arc(0), 0}}, 0},
        {"mask keeps the level", {{Arc(0), 100}, {Arc(0), 255}}, 100},
        {"off", {{Cmd(0), 0}}, 0},
        {"up", {{Arc(0), 100}, {Cmd(0), 1}}, 109},
        {"up stops at max", {{Arc(0), 195}, {Cmd(0), 1}}, 200},
        {"up does not switch on", {{Cmd(0), 0}, {Cmd(0), 1}}, 0},
        {"down stops at min", {{Arc(0), 25}, {Cmd(0), 2}}, 20},
        {"step up", {{Arc(0), 100}, {Cmd(0), 3}}, 101},
        {"step up not past max", {{Arc(0), 200}, {Cmd(0), 3}}, 200},
        {"step down not past min", {{Arc(0), 20}, {Cmd(0), 4}}, 20},
        {"step up does not switch on", {{Cmd(0), 0}, {Cmd(0), 3}}, 0},
        {"recall max", {{Cmd(0), 0}, {Cmd(0), 5}}, 200},
        {"recall min", {{Cmd(0), 6}}, 20},
        {"scene", {{Cmd(0), 16}}, 150},
        {"scene at 0 switches off", {{Cmd(0), 17}}, 0},
        {"empty scene does nothing", {{Arc(0), 100}, {Cmd(0), 18}}, 100},
        {"group", {{0x80 | 6 << 1, 60}}, 60},
        {"other group", {{0x80 | 7 << 1, 60}}, 200},
        {"broadcast", {{0xFE, 70}}, 70},
        {"other short address", {{Arc(1), 70}}, 200},
    };
    for (const Case& c : cases) {
        SimDaliLine line;
        line.AddGear(1).SetShortAddress(0);
        // Pairs of command and DTR0: min 20, max 200, scene 0 at 150, scene 1 at 0, then group 6,
        // which does not use DTR0. Storing the max also pulls the gear's starting level of 254
        // down to 200.
        for (auto [command, dtr0] : {std::pair{43, 20}, {42, 200}, {64, 150}, {65, 0}, {96 + 6, 0}}) {
            line.Send(kDtr0, static_cast<uint8_t>(dtr0));
            line.SendTwice(Cmd(0), static_cast<uint8_t>(command));
        }
        for (const Step& step : c.steps)
            line.Send(step.address, step.data);
        EXPECT_EQ(line.FindGear(0)->ActualLevel(), c.level) << c.name;
    }
}

TEST(SimDaliLineTest, QueriesAnswerTheGearsState)
{
    SimDaliLine line;
    simdali::GearIdentity identity;
    identity.deviceType = 8;
    SimDaliGear& gear = line.AddGear(9, identity);
    gear.SetShortAddress(6);
    line.SendTwice(kInitialise, Cmd(6));
    // Draws a real random address, so that queries 194 to 196 have three bytes to return.
    // INITIALISE named this gear by its short address.
    line.SendTwice(kRandomise, 0);
    line.Send(kTerminate, 0);
    const uint32_t random = gear.RandomAddress();
    const std::pair<uint8_t, uint8_t> setup[] = {{43, 10}, {42, 240}, {44, 33}, {45, 44}, {46, 5},
                                                  {47, 9},  {64 + 15, 123}, {96 + 1, 0}, {96 + 12, 0}};
    for (auto [command, dtr0] : setup) {
        line.Send(kDtr0, dtr0);
        line.SendTwice(Cmd(6), command);
    }
    // The level is held at the max of 240, which queries 160 and 161 both show, and the excess
    // sets bit 0x08 of the status.
    line.Send(Arc(6), 250); // above max: limit error
    // Has to follow the setup loop, which overwrites DTR0 with every store.
    line.Send(kDtr0, 0x12);
    line.Send(kDtr1, 0x34);
    line.Send(kDtr2, 0x56);

    // Some answers pack two things: fade time 5 and rate 9 give 0x59, group 1 is bit 1 of query
    // 192, and group 12 is bit 4 of query 193. The numbering crosses over: command 44 stores the
    // system failure level read by 164, and 45 the power-on level read by 163.
    const std::pair<uint8_t, Backward> cases[] = {
        {144, Byte(0x04 | 0x08)}, // lamp on, limit error
        {145, Byte(0xFF)},
        {151, Byte(0x08)},
        {152, Byte(0x12)},
        {153, Byte(8)},
        {156, Byte(0x34)},
        {157, Byte(0x56)},
        {160, Byte(240)},
        {161, Byte(240)},
        {162, Byte(10)},
        {163, Byte(44)},
        {164, Byte(33)},
        {165, Byte(5 << 4 | 9)},
        {176 + 15, Byte(123)},
        {176 + 0, Byte(255)},
        {192, Byte(0x02)},
        {193, Byte(0x10)},
        {194, Byte(static_cast<uint8_t>(random >> 16))},
        {195, Byte(static_cast<uint8_t>(random >> 8))},
        {196, Byte(static_cast<uint8_t>(random))},
        {146, kNone}, // a query this gear does not know
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(line.Send(Cmd(6), query), expected) << "query " << int(query);
    EXPECT_NE(random, SimDaliGear::kNoRandom);

    // Gear without a short address, and the status bits of a new gear.
    SimDaliLine fresh;
    fresh.AddGear(1);
    // A broadcast query gets a clean answer here because a single gear is on the line.
    EXPECT_EQ(fresh.Send(kBroadcastCmd, 144), Byte(0x04 | 0x20 | 0x40));
    EXPECT_EQ(fresh.Send(Cmd(0), 144), kNone);
}

TEST(SimDaliLineTest, SeveralAnswersCollide)
{
    SimDaliLine line;
    for (uint8_t a = 0; a < 3; ++a) {
        line.AddGear(a).SetShortAddress(a);
        if (a < 2)
            line.SendTwice(Cmd(a), 96 + 4);
    }
    // Both members hold the same level, 254, yet two answers at once still count as a collision
    // and carry no value.
    EXPECT_EQ(line.Send(GroupCmd(4), 160), (Backward{Kind::Collision, 0}));
    EXPECT_EQ(line.Send(kBroadcastCmd, 145), (Backward{Kind::Collision, 0}));
    EXPECT_EQ(line.Send(Cmd(1), 160), Byte(254));
    EXPECT_EQ(line.Send(GroupCmd(5), 160), kNone);
    // The first byte counts the bytes after it. The answer holds 0x64 as acknowledgement, 0x6C
    // with 0x00 for the collided query, and 0x6D with 254 for the clean one.
    EXPECT_EQ(line.Transact({6, 0x54, GroupCmd(4), 160, 0x54, Cmd(2), 160}),
              (std::vector<uint8_t>{5, 0x64, 0x6C, 0x00, 0x6D, 254}));
}

TEST(SimDaliLineTest, MemoryBanksReadWithAutoIncrement)
{
    SimDaliLine line;
    simdali::GearIdentity identity;
    identity.gtin = 0xA1B2C3D4E5F6;
    identity.firmwareMajor = 3;
    identity.firmwareMinor = 7;
    identity.serial = 0x0102030405060708;
    line.AddGear(1, identity).SetShortAddress(2);
    // Reads count bytes in a row: DTR1 picks the bank and DTR0 the first location, which the gear
    // itself moves on with every read, so neither is loaded again.
    auto read = [&line](uint8_t bank, uint8_t location, size_t count) {
        line.Send(kDtr1, bank);
        line.Send(kDtr0, location);
        std::vector<Backward> replies;
        for (size_t i = 0; i < count; ++i)
            replies.push_back(line.Send(Cmd(2), 197));
        return replies;
    };
    auto bytes = [](std::initializer_list<uint8_t> values) {
        std::vector<Backward> replies;
        for (uint8_t v : values)
            replies.push_back(Byte(v));
        return replies;
    };
    // The GTIN is stored high byte first at 0x03 to 0x08, followed by the two firmware bytes.
    // Eight reads from 0x03 leave DTR0 at 0x0B, where the serial number starts.
    EXPECT_EQ(read(0, 0x03, 8), bytes({0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 3, 7}));
    EXPECT_EQ(line.FindGear(2)->Dtr0(), 0x0B);
    EXPECT_EQ(read(0, 0x0B, 8), bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    // Location 0x00 holds the bank's last location, 0x1A. The reserved one gives no answer but is
    // still stepped over, so the third read returns location 0x02.
    EXPECT_EQ(read(0, 0x00, 3), (std::vector<Backward>{Byte(0x1A), kNone, Byte(1)})) << "0x01 is reserved";
    // Past the last location: no answer, but the location still moves on.
    EXPECT_EQ(read(0, 0x1A, 2), (std::vector<Backward>{Byte(0), kNone}));
    EXPECT_EQ(line.FindGear(2)->Dtr0(), 0x1C);
    // A bank the gear does not have: no answer, the location stays.
    EXPECT_EQ(read(2, 0x00, 1), (std::vector<Backward>{kNone}));
    EXPECT_EQ(line.FindGear(2)->Dtr0(), 0x00);
    EXPECT_EQ(read(1, 0x00, 3), bytes({0x10, 0x00, 0xFF}));
}

TEST(SimDaliLineTest, BankOneWritesNeedEnablingAndTheLock)
{
    SimDaliLine line;
    SimDaliGear& gear = line.AddGear(1);
    gear.SetShortAddress(0);
    // Loads bank and location, optionally enables writing with the doubled command 129, and
    // returns the answer to the write: the written value on success, none when refused.
    auto write = [&line](uint8_t bank, uint8_t location, uint8_t value, bool enable = true) {
        line.Send(kDtr1, bank);
        line.Send(kDtr0, location);
        if (enable)
            line.SendTwice(Cmd(0), 129);
        return line.Send(kWriteMemory, value);
    };
    EXPECT_EQ(write(1, 0x02, 0x55, false), kNone) << "not enabled";
    EXPECT_EQ(write(1, 0x03, 0x42), kNone) << "locked";
    // Writing 0x55 to location 0x02 opens the lock for the rest of the bank. The lock byte itself
    // can be written while locked, provided writing is enabled.
    EXPECT_EQ(write(1, 0x02, 0x55), Byte(0x55));
    EXPECT_EQ(write(1, 0x03, 0x42), Byte(0x42));
    // Sent without new DTRs or enabling: the write before it moved DTR0 from 0x03 to 0x04 and left
    // writing enabled.
    EXPECT_EQ(line.Send(kWriteMemory, 0x43), Byte(0x43)) << "the location moves on";
    EXPECT_EQ(gear.MemoryByte(1, 0x04), 0x43);
    EXPECT_EQ(write(1, 0x00, 0x99), kNone) << "the bank's length is the gear's own";
    EXPECT_EQ(write(0, 0x09, 0x99), kNone) << "bank 0 is read-only";
    EXPECT_EQ(gear.MemoryByte(0, 0x09), 1);
    // Any other command ends the enabled state.
    write(1, 0x05, 0x01);
    line.Send(Arc(0), 100);
    EXPECT_EQ(line.Send(kWriteMemory, 0x02), kNone);
    EXPECT_EQ(gear.MemoryByte(1, 0x06), 0xFF);
}

TEST(SimDaliLineTest, InterfaceAnswersPacketsWithAcknowledgementAndReplies)
{
    SimDaliLine line;
    line.AddGear(1).SetShortAddress(1);
    line.Send(Arc(1), 0x2A);

    struct Case {
        const char* name;
        std::vector<uint8_t> packet, answer;
    };
    // Flag 0x54 asks for a reply, 0x50 does not, and 0xD0 sends the frame twice; 0x6D precedes a
    // value and 0x6B means no gear answered. The rows share one line and depend on their order:
    // the level set to 0x30 in the third is read back in the fourth. Malformed packets get no
    // answer, not even the acknowledgement.
    const std::vector<Case> cases = {
        {"one query", {3, 0x54, Cmd(1), 160}, {3, 0x64, 0x6D, 0x2A}},
        {"no gear answers", {3, 0x54, Cmd(9), 160}, {3, 0x64, 0x6B, 0x00}},
        {"no reply asked", {3, 0x50, Arc(1), 0x30}, {1, 0x64}},
        {"a reply only where asked",
         {9, 0x50, kDtr0, 0x11, 0x54, Cmd(1), 152, 0x54, Cmd(1), 160},
         {5, 0x64, 0x6D, 0x11, 0x6D, 0x30}},
        // The interface sends flag-0x80 frames twice, so the store acts.
        {"sent twice", {9, 0xD0, kDtr0, 99, 0xD0, Cmd(1), 42, 0x54, Cmd(1), 161}, {3, 0x64, 0x6D, 99}},
        {"start command", {3, 0x82, 0x07, 0x00}, {0x82, 0x00, 0x00}},
        {"reset: no answer", {1, 0x8C}, {}},
        {"length does not match", {6, 0x54, Cmd(1), 160}, {}},
        {"length not whole frames", {4, 0x54, Cmd(1), 160, 0}, {}},
        {"not frame flags", {6, 0x54, Cmd(1), 160, 0x12, Cmd(1), 160}, {}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line.Transact(c.packet), c.answer) << c.name;

    // Nine frames are more than a packet holds.
    std::vector<uint8_t> nine{27};
    // Nine frames of three bytes match the length byte 27, so it is the number of frames alone
    // that gets the packet refused.
    for (int i = 0; i < 9; ++i)
        nine.insert(nine.end(), {0x54, Cmd(1), 160});
    EXPECT_EQ(line.Transact(nine), std::vector<uint8_t>{});
    EXPECT_EQ(line.FindGear(1)->MaxLevel(), 99);

    // The cases above already put frames on the line, so the difference is what counts.
    const uint32_t before = line.FrameCount();
    line.Transact({3, 0xD0, kDtr0, 1});
    EXPECT_EQ(line.FrameCount() - before, 2u) << "a twice-sent frame is on the line twice";

    line.SetInterfaceStatus(2, 0x15);
    // Unlike the query answers, a status message starts with 0x82 and has no length byte.
    EXPECT_EQ(line.StatusMessage(), (std::vector<uint8_t>{0x82, 2, 0x15}));
}

TEST(SimDaliLineTest, LineWithoutPowerAbandonsPackets)
{
    SimDaliLine line;
    SimDaliGear& gear = line.AddGear(1);
    gear.SetShortAddress(0);
    EXPECT_EQ(line.SetLinePower(false), (std::vector<uint8_t>{2, 0x75, 0x00}));
    // The abandoned packet is answered with 0x70 in place of the 0x64 acknowledgement, and its
    // level of 10 is lost, not kept for later.
    EXPECT_EQ(line.Transact({3, 0x50, Arc(0), 10}), (std::vector<uint8_t>{0x70, 0x00, 0x00}));
    EXPECT_EQ(line.Send(Cmd(0), 160), kNone);
    EXPECT_EQ(gear.ActualLevel(), 254) << "no frame reached the gear";
    EXPECT_EQ(line.SetLinePower(true), (std::vector<uint8_t>{2, 0x75, 0x01}));
    // The gear kept its short address and level through the power loss, so it answers 254 again
    // with no new setup.
    EXPECT_EQ(line.Transact({3, 0x54, Cmd(0), 160}), (std::vector<uint8_t>{3, 0x64, 0x6D, 254}));
}

} // namespace
