/*
 * Runs the IPv4 address type against tables of literal cases: parsing, address classes and masks,
 * hosts, multicast, order and increment. Results are mostly compared as dotted text that a helper
 * here builds from the host-order value. Log lines count as results too. The tests that check them
 * start a capture first and compare the number of matching lines before and after a call, so that
 * lines left by earlier cases do not matter.
 */
#include "foundation/IPv4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/tables/NetworkConstants.h"
#include "tests/support/LogCapture.h"

namespace {

// Takes the octets in reading order and does not go through Parse, so the tests below do not
// depend on the parser.
IPv4 A(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return IPv4(NetU32::FromOctets(a, b, c, d)); }

std::string Dotted(const IPv4& address)
{
    const uint32_t host = address.Get();
    return std::to_string(host >> 24) + "." + std::to_string((host >> 16) & 0xFF) + "." +
           std::to_string((host >> 8) & 0xFF) + "." + std::to_string(host & 0xFF);
}

// A running total over the captured log; callers subtract an earlier count to get the assertions
// of one call.
size_t Asserts() { return LinesContaining("Assert in file IPv4").size(); }

} // namespace

TEST(IPv4, ParseGivesTheBytesInMemoryOrder)
{
    const IPv4 address = IPv4::Parse("192.168.1.20");
    uint8_t bytes[4];
    // Copying the bytes out checks the layout itself: the first octet must lie at the lowest
    // address whatever the byte order of the machine. Comparing integers would not show that.
    std::memcpy(bytes, &address, sizeof bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0xC0, 0xA8, 0x01, 0x14}));
    EXPECT_EQ(IPv4::Parse("127.0.0.1").Stored(), kIPv4Loopback);
}

TEST(IPv4, ParseOfShortAndOutOfRangeTexts)
{
    struct Case {
        const char* text;
        const char* address;
        bool logged;
    };
    const Case cases[] = {
        {"10.0.0.1", "10.0.0.1", false},
        {"255.255.255.255", "255.255.255.255", false},
        {"10", "10.10.10.10", false}, // the last part repeats
        {"1.2", "1.2.2.2", false},
        {"1.2.3", "1.2.3.3", false},
        {"1.2.256.4", "1.2.0.5", true}, // the carry goes into the next octet
        {"1.2.3.256", "1.2.3.0", true}, // and out of the last one it is lost
        {"1.2.3.4.5", "1.2.3.4", true},
        {"1.x.3.4", "1.0.3.4", true},
        {"1..3.4", "1.0.3.4", true},
        {"1.2.3.", "1.2.3.0", true},
        {" 1.2.3.4", "1.2.3.4", true}, // atoi reads it, but it is no plain number
        {"1.2.3.-1", "1.2.3.255", true},
        {"1.2.3.99999999999", "1.2.3.255", true}, // atoi's limit, as on Windows
    };
    CaptureLog();
    for (const Case& c : cases) {
        const size_t before = LinesContaining("IPv4::Parse - bad address text").size();
        EXPECT_EQ(Dotted(IPv4::Parse(c.text)), c.address) << c.text;
        EXPECT_EQ(Dotted(IPv4::ParseWide(c.text)), c.address) << c.text;
        // Parse and ParseWide each log a bad text once, hence two lines. The closing quote in the
        // pattern keeps one text from matching a longer one that begins the same way.
        EXPECT_EQ(LinesContaining("IPv4::Parse - bad address text '" + std::string(c.text) + "'").size(),
                  c.logged ? 2u : 0u)
            << c.text;
        // Counts lines with whatever text in them, so a line that quotes the wrong text is noticed
        // too.
        EXPECT_EQ(LinesContaining("IPv4::Parse - bad address text").size() - before, c.logged ? 2u : 0u) << c.text;
    }
    // Bad texts are logged without an assertion; only the empty text below raises one. This check
    // therefore has to come first.
    EXPECT_EQ(Asserts(), 0u);
    EXPECT_EQ(IPv4::Parse("").Get(), 0u);
    EXPECT_EQ(Asserts(), 1u);
}

TEST(IPv4, ClassesAndTheirDefaultMasks)
{
    CaptureLog();
    struct Case {
        IPv4 address;
        uint32_t classBits;
        const char* mask;
        bool asserts;
    };
    // Each class appears with its lowest and its highest address, so a boundary that is off by one
    // fails.
    const Case cases[] = {
        {A(0, 0, 0, 0), IPv4::kClassA, "255.0.0.0", false},
        {A(127, 255, 255, 255), IPv4::kClassA, "255.0.0.0", false},
        {A(128, 0, 0, 0), IPv4::kClassB, "255.255.0.0", false},
        {A(191, 255, 255, 255), IPv4::kClassB, "255.255.0.0", false},
        {A(192, 0, 0, 0), IPv4::kClassC, "255.255.255.0", false},
        {A(223, 255, 255, 255), IPv4::kClassC, "255.255.255.0", false},
        {A(224, 0, 0, 0), IPv4::kClassD, "255.255.255.240", false},
        {A(239, 255, 255, 255), IPv4::kClassD, "255.255.255.240", false},
        {A(240, 0, 0, 0), IPv4::kClassE, "255.255.255.240", true},
        {A(247, 255, 255, 255), IPv4::kClassE, "255.255.255.240", true},
        {A(248, 0, 0, 0), IPv4::kClassBeyond, "255.0.0.0", true},
        {A(255, 255, 255, 255), IPv4::kClassBeyond, "255.0.0.0", true},
    };
    for (const Case& c : cases) {
        const size_t before = Asserts();
        EXPECT_EQ(IPv4::GetClassBits(c.address), c.classBits) << Dotted(c.address);
        // Read before the two member calls below, so only the assertions of GetClassBits are
        // counted.
        EXPECT_EQ(Asserts() - before, c.asserts ? 1u : 0u) << Dotted(c.address);
        EXPECT_EQ(c.address.GetClass(), c.classBits);
        EXPECT_EQ(Dotted(c.address.GetDefaultSubnetMask()), c.mask) << Dotted(c.address);
    }
    // A number that is no class gets the same mask as kClassBeyond.
    EXPECT_EQ(Dotted(IPv4::GetDefaultMaskForClass(12345)), "255.0.0.0");
    EXPECT_EQ(IPv4::GetDefaultMaskForClass(IPv4::kClassC).Stored(), kClassCSubnetMask);
}

TEST(IPv4, ValidHostsForAMask)
{
    CaptureLog();
    struct Case {
        IPv4 address;
        IPv4 mask;
        bool valid;
        bool asserts;
    };
    const IPv4 c24 = A(255, 255, 255, 0);
    const Case cases[] = {
        {A(192, 168, 1, 20), c24, true, false},
        {A(192, 168, 1, 0), c24, false, false},   // host part all zeros
        {A(192, 168, 1, 255), c24, false, false}, // all ones
        {A(192, 168, 1, 20), A(255, 0, 255, 0), false, false},
        {A(10, 1, 2, 3), A(255, 0, 0, 0), true, false},
        {A(10, 1, 2, 3), A(255, 255, 255, 255), false, false}, // no host part at all
        {A(10, 1, 2, 3), A(0, 0, 0, 0), true, false},
        {A(0, 0, 0, 1), A(255, 255, 255, 0), false, false},  // below 1.0.0.1
        {A(1, 0, 0, 1), A(255, 255, 255, 0), true, false},
        {A(127, 255, 255, 254), A(255, 0, 0, 0), true, false},
        {A(128, 0, 0, 1), A(255, 255, 255, 0), false, false}, // below 128.1.0.1
        {A(128, 1, 0, 1), A(255, 255, 0, 0), true, false},
        {A(191, 255, 0, 1), A(255, 255, 255, 0), false, false}, // above 191.254.255.254
        {A(192, 0, 0, 1), A(255, 255, 255, 0), false, false},   // below 192.0.1.1
        {A(223, 255, 254, 254), c24, true, false},
        {A(223, 255, 255, 1), c24, false, false},
        {A(224, 0, 1, 1), A(255, 255, 255, 0), true, true},
        {A(224, 0, 0, 1), A(255, 255, 255, 0), false, true},
        {A(239, 255, 255, 254), A(255, 255, 255, 0), true, true},
        {A(240, 0, 1, 1), A(255, 255, 255, 0), false, true},
        {A(250, 0, 1, 1), A(255, 255, 255, 0), false, true},
    };
    for (const Case& c : cases) {
        const size_t before = Asserts();
        EXPECT_EQ(c.address.IsValidHostForMask(c.mask), c.valid) << Dotted(c.address) << " / " << Dotted(c.mask);
        // Class D addresses assert even where the answer is true, so the two columns are
        // independent.
        EXPECT_EQ(Asserts() - before, c.asserts ? 1u : 0u) << Dotted(c.address);
    }
}

TEST(IPv4, AdminScopedMulticast)
{
    EXPECT_TRUE(A(239, 0, 0, 0).IsAdminScopedMulticast());
    EXPECT_TRUE(IPv4::FromStored(kDefaultMulticastGroup).IsAdminScopedMulticast());
    EXPECT_TRUE(A(239, 255, 255, 255).IsAdminScopedMulticast());
    EXPECT_FALSE(A(238, 255, 255, 255).IsAdminScopedMulticast());
    EXPECT_FALSE(A(240, 0, 0, 0).IsAdminScopedMulticast());
    // Has 239 at the wrong end; it would pass if the last octet were tested.
    EXPECT_FALSE(A(1, 2, 3, 239).IsAdminScopedMulticast());
}

TEST(IPv4, RouterIdOrderAndIncrementAreOfTheHostOrderValue)
{
    // The first octet is dropped: 0x0A010203 becomes 0x010203.
    EXPECT_EQ(A(10, 1, 2, 3).GetRouterId(), 0x010203u);
    // The stored words would order 10.0.0.255 before 10.0.1.0 by their last byte.
    EXPECT_TRUE(A(10, 0, 0, 255) < A(10, 0, 1, 0));
    EXPECT_FALSE(A(10, 0, 1, 0) < A(10, 0, 0, 255));
    EXPECT_FALSE(A(10, 0, 0, 1) < A(10, 0, 0, 1));

    IPv4 address = A(10, 0, 0, 255);
    // The carry crosses the octet: 0x0A0000FF + 1 is 0x0A000100. The line after checks that the
    // operand itself changed, not just the returned value.
    EXPECT_EQ(Dotted(++address), "10.0.1.0");
    EXPECT_EQ(Dotted(address), "10.0.1.0");
    IPv4 last = A(255, 255, 255, 255);
    // The increment wraps round at 32 bits.
    EXPECT_EQ(Dotted(++last), "0.0.0.0");
}
