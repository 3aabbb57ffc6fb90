/*
 * Tests the byte-run coder and, on top of it, message compression, message expansion and the
 * conversion of messages between host and network order. The byte-run tests compare exact coded
 * bytes and capacity limits, and also check the coder against a second, byte-at-a-time
 * implementation of its rule. The message tests build a word buffer, run one direction, check each
 * affected word or byte, then usually run the reverse and compare with the starting buffer.
 * Returned pointers matter as much as contents, because they tell whether the result is in the
 * source or the destination buffer. Tests that count log lines depend on the fixture's log
 * capture, and clear it between steps when each step needs its own count.
 */
#include "model/SysXMsgCoding.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The prefix ends before the line number, so the count does not depend on where in the wrapper an
// assert is raised.
constexpr const char* kAssert = "Assert in file SysXMessageWrapper line";


// The words in network order, as they arrive from the transport.
SysXMsgBuffer NetworkBuffer(const std::vector<SysXMsg>& words)
{
    // Unused words stay zero, which lets tests compare whole buffers. The caller must pass no more
    // words than the buffer holds.
    SysXMsgBuffer buffer{};
    for (size_t i = 0; i < words.size(); ++i)
        buffer[i] = htonl(words[i]);
    return buffer;
}

Bytes Repeat(size_t count, uint8_t value)
{
    // Parentheses matter: braces would ask for a list of two elements, not count copies of value.
    return Bytes(count, value);
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Compress(const Bytes& in)
{
    // Worst case is three output bytes for one input byte, as with a lone marker: 0xAA becomes
    // 0xAA 0x01 0xAA. The extra three bytes keep the buffer non-empty for empty input.
    Bytes out(3 * in.size() + 3);
    const size_t n = SysXRleCompress(in.data(), in.size(), out.data(), out.size());
    EXPECT_NE(n, kRleOverflow);
    // EXPECT_NE does not leave the function, so an overflow result still gets here. It must not
    // reach resize as a size; the caller gets an empty vector and the test is already marked as
    // failed.
    out.resize(n == kRleOverflow ? 0 : n);
    return out;
}

// The capacity is the caller's choice, so a test can demand an exact fit or leave room. Overflow
// fails the test and yields an empty vector, as in Compress.
Bytes Expand(const Bytes& in, size_t capacity)
{
    Bytes out(capacity);
    const size_t n = SysXRleExpand(in.data(), in.size(), out.data(), out.size());
    EXPECT_NE(n, kRleOverflow);
    out.resize(n == kRleOverflow ? 0 : n);
    return out;
}

uint8_t* BodyOf(SysXMsgBuffer& buffer)
{
    // One word past the header is byte offset 4. The body is viewed as bytes because runs need not
    // start or end on word boundaries.
    return reinterpret_cast<uint8_t*>(buffer.data() + 1);
}

size_t Asserts()
{
    // Counts the matching lines captured so far, so a test that wants a count for one step has to
    // clear the reader first.
    return LinesContaining(kAssert).size();
}

class CodingTest : public ::testing::Test {
protected:
    // Capture has to be on before the test body runs, otherwise the assert counts would have
    // nothing to look at.
    void SetUp() override { CaptureLog(); }
};

// --- Byte-run coder ----------------------------------------------------------------

struct RunCase {
    const char* what;
    Bytes plain;
    // For the round-trip table this must be exactly what the coder writes. For the decoder table
    // it may be a form the coder does not choose, such as a count of 0.
    Bytes coded;
};

// Pins the exact coding at the edges of the rule. A block holds at most 253 bytes, so 254 equal
// bytes become a block of 253 and a block of 1, six bytes in all, while 506 divide evenly into two
// blocks with no empty third one.
TEST(ByteRunTest, CodesRunsAndMarkersAndDecodesBack)
{
    const std::vector<RunCase> cases = {
        {"run of four and a marker in the tail",
         {0x01, 0x02, 0x02, 0x02, 0x02, 0x03, 0xAA, 0x04},
         {0x01, 0xAA, 0x04, 0x02, 0x03, 0xAA, 0x01, 0xAA, 0x04}},
        {"254 bytes", Repeat(254, 0x05), {0xAA, 0xFD, 0x05, 0xAA, 0x01, 0x05}},
        {"507 bytes", Repeat(507, 0x05), {0xAA, 0xFD, 0x05, 0xAA, 0xFD, 0x05, 0xAA, 0x01, 0x05}},
        {"three markers", {0xAA, 0xAA, 0xAA}, {0xAA, 0x01, 0xAA, 0xAA, 0x01, 0xAA, 0xAA, 0x01, 0xAA}},
        {"eight zeros then a byte", Concat({Repeat(8, 0x00), {0x09}}), {0xAA, 0x08, 0x00, 0x09}},
        // Block boundaries of long runs.
        {"253 bytes", Repeat(253, 0x05), {0xAA, 0xFD, 0x05}},
        {"255 bytes", Repeat(255, 0x05), {0xAA, 0xFD, 0x05, 0xAA, 0x02, 0x05}},
        {"506 bytes", Repeat(506, 0x05), {0xAA, 0xFD, 0x05, 0xAA, 0xFD, 0x05}},
        {"1000 zeros", Repeat(1000, 0x00), {0xAA, 0xFD, 0x00, 0xAA, 0xFD, 0x00, 0xAA, 0xFD, 0x00, 0xAA, 0xF1, 0x00}},
        // Where a run starts and stops.
        {"run of markers", {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x01}, {0xAA, 0x05, 0xAA, 0x01}},
        {"single marker mid-stream", {0x01, 0xAA, 0x02, 0x03, 0x04, 0x05},
         {0x01, 0xAA, 0x01, 0xAA, 0x02, 0x03, 0x04, 0x05}},
        {"three equal bytes at the end stay literal", {0x01, 0x05, 0x05, 0x05}, {0x01, 0x05, 0x05, 0x05}},
        {"run of four at the very end", {0x01, 0x05, 0x05, 0x05, 0x05}, {0x01, 0xAA, 0x04, 0x05}},
        {"run of three inside stays literal", {0x07, 0x07, 0x07, 0x08, 0x09}, {0x07, 0x07, 0x07, 0x08, 0x09}},
        {"nothing", {}, {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Compress(c.plain), c.coded);
        // The capacity equals the plain size, so the decoder must accept an output that fits with
        // no byte to spare. The empty case passes size 0 both ways, where the vectors' data
        // pointers may be null.
        EXPECT_EQ(Expand(c.coded, c.plain.size()), c.plain);
    }
}

// The decoder takes more than the coder produces: counts of 0, 254 and 255 are valid, and four
// equal literals need not be a run.
TEST(ByteRunTest, DecoderReadsAnyCount)
{
    const std::vector<RunCase> cases = {
        {"count 0 produces nothing", {0x01}, {0xAA, 0x00, 0x05, 0x01}},
        {"count above 253", Repeat(255, 0x07), {0xAA, 0xFF, 0x07}},
        {"escaped marker", {0xAA}, {0xAA, 0x01, 0xAA}},
        {"literal run of four", {0x03, 0x03, 0x03, 0x03}, {0x03, 0x03, 0x03, 0x03}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        // 300 is above the longest result here, 255 bytes, so capacity plays no part in these
        // cases.
        EXPECT_EQ(Expand(c.coded, 300), c.plain);
    }
}

// A marker needs both a count and a value after it, and output must fit entirely; either failure
// gives kRleOverflow. In the last case the first run writes 8 bytes and the second would reach 16,
// one more than the capacity of 15.
TEST(ByteRunTest, RefusesCutRunsAndOutputPastTheCapacity)
{
    struct Refusal {
        const char* what;
        Bytes coded;
        size_t capacity;
    };
    const std::vector<Refusal> cases = {
        {"marker alone", {0xAA}, 10},
        {"marker and count only", {0x01, 0xAA, 0x05}, 10},
        {"run past the capacity", {0xAA, 0x10, 0x01}, 15},
        {"literals past the capacity", {0x01, 0x02, 0x03}, 2},
        {"second run past the capacity", {0xAA, 0x08, 0x01, 0xAA, 0x08, 0x02}, 15},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        // Eight guard bytes follow the capacity passed to the decoder, so a write past the limit
        // shows up as a changed 0xEE. Bytes below the capacity are not checked, since a refused
        // call may have written some of them.
        Bytes out(c.capacity + 8, 0xEE);
        EXPECT_EQ(SysXRleExpand(c.coded.data(), c.coded.size(), out.data(), c.capacity), kRleOverflow);
        for (size_t i = c.capacity; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0xEE) << "byte " << i << " lies past the capacity";
    }
    Bytes exact(16, 0xEE);
    const Bytes fills = {0xAA, 0x10, 0x01};
    // 0x10 is a run of 16, which was refused above with capacity 15 and fits exactly here.
    EXPECT_EQ(SysXRleExpand(fills.data(), fills.size(), exact.data(), 16), 16u);

    // The coder stops at its capacity too.
    const Bytes plain = {0x01, 0x02, 0x03, 0x04, 0xAA};
    Bytes coded(8, 0xEE);
    // Four literals take offsets 0 to 3 and the marker in the tail needs three bytes, offsets 4 to
    // 6. The total is 7, so a capacity of 6 cuts through the marker's block and must be refused.
    EXPECT_EQ(SysXRleCompress(plain.data(), plain.size(), coded.data(), 6), kRleOverflow);
    EXPECT_EQ(coded[6], 0xEE);
    EXPECT_EQ(coded[7], 0xEE);
    EXPECT_EQ(SysXRleCompress(plain.data(), plain.size(), coded.data(), 7), 7u);
}

TEST(ByteRunTest, RandomBuffersRoundTrip)
{
    // A fixed seed gives the same buffers on each run, so the iteration number in the trace is
    // enough to reproduce a failure.
    std::mt19937 rng(20240611);
    // Runs of a few favoured values, markers among them, mixed with noise.
    const uint8_t favoured[] = {0x00, 0xAA, 0x05, 0xFF};
    for (int iteration = 0; iteration < 300; ++iteration) {
        // Sizes run from 0 to 1496, the largest body: a message of 1500 bytes less its 4-byte
        // header.
        const size_t size = rng() % 1497;
        Bytes plain;
        while (plain.size() < size) {
            const uint8_t value = (rng() % 2) ? favoured[rng() % 4] : static_cast<uint8_t>(rng());
            // One time in three the run may reach 600 bytes, long enough to need several blocks;
            // otherwise it has 1 to 5 bytes, around the threshold of four. The insert below trims
            // the last run to the wanted size.
            const size_t run = (rng() % 3 == 0) ? 1 + rng() % 600 : 1 + rng() % 5;
            plain.insert(plain.end(), std::min(run, size - plain.size()), value);
        }
        SCOPED_TRACE(testing::Message() << "iteration " << iteration << " size " << size);
        const Bytes coded = Compress(plain);
        ASSERT_EQ(Expand(coded, size), plain);
        // With size 0 there is no smaller capacity, and size - 1 would wrap around.
        if (size > 0) {
            Bytes tooSmall(size - 1);
            EXPECT_EQ(SysXRleExpand(coded.data(), coded.size(), tooSmall.data(), tooSmall.size()), kRleOverflow);
        }
    }
}

// The coding rule one byte at a time: a run of four equal bytes or a marker
// starts a run of every equal byte that follows (blocks of at most 253); any
// other byte stands for itself; in the last three bytes only a marker is coded.
Bytes ReferenceCompress(const Bytes& in)
{
    Bytes out;
    auto run = [&out](size_t count, uint8_t value) { out.insert(out.end(), {0xAA, static_cast<uint8_t>(count), value}); };
    size_t i = 0;
    // i never passes in.size(), so the unsigned difference cannot wrap. Four remaining bytes also
    // make in[i + 3] a valid index.
    while (in.size() - i >= 4) {
        const uint8_t c = in[i];
        if (c == 0xAA || (in[i + 1] == c && in[i + 2] == c && in[i + 3] == c)) {
            size_t m = 1;
            // The run is counted to the end of the input, so it may take in the last three bytes.
            // In 01 05 05 05 05 it starts with four bytes left and covers them all.
            while (i + m < in.size() && in[i + m] == c)
                ++m;
            i += m;
            // The test is > and not >=, so 253 leaves the loop as one full block and 506 as two.
            // With >= a multiple of 253 would end in a block of count 0.
            for (; m > 253; m -= 253)
                run(253, c);
            run(m, c);
        } else {
            out.push_back(c);
            ++i;
        }
    }
    // At most three bytes are left. Each marker gets its own block here, even next to another one:
    // three markers become nine bytes, not one block of count 3.
    for (; i < in.size(); ++i) {
        if (in[i] == 0xAA)
            run(1, 0xAA);
        else
            out.push_back(in[i]);
    }
    return out;
}

// A round trip alone would accept any decodable form. Comparing with ReferenceCompress also fixes
// where blocks split and which bytes stay literal.
TEST(ByteRunTest, CoderWritesExactlyTheBytesOfTheRule)
{
    // Records are written with this coder: a different coding that still
    // decodes would change the files written.
    std::mt19937 rng(7);
    const uint8_t favoured[] = {0x00, 0xAA, 0x05, 0xFF};
    for (int iteration = 0; iteration < 400; ++iteration) {
        const size_t size = rng() % 1497;
        Bytes plain;
        while (plain.size() < size) {
            const uint8_t value = (rng() % 2) ? favoured[rng() % 4] : static_cast<uint8_t>(rng());
            const size_t length = (rng() % 4 == 0) ? 1 + rng() % 300 : 1 + rng() % 5;
            plain.insert(plain.end(), std::min(length, size - plain.size()), value);
        }
        SCOPED_TRACE(testing::Message() << "iteration " << iteration << " size " << size);
        const Bytes expected = ReferenceCompress(plain);
        ASSERT_EQ(Compress(plain), expected);
        // A capacity one short of the coded size is refused, and nothing is written past it.
        if (!expected.empty()) {
            // The check below starts at expected.size() - 1, the first byte outside the capacity,
            // and covers five bytes: the one that did not fit and four guards.
            Bytes coded(expected.size() + 4, 0xEE);
            EXPECT_EQ(SysXRleCompress(plain.data(), plain.size(), coded.data(), expected.size() - 1), kRleOverflow);
            for (size_t k = expected.size() - 1; k < coded.size(); ++k)
                ASSERT_EQ(coded[k], 0xEE) << "byte " << k;
        }
    }
}

// --- Message compression -------------------------------------------------------------

class MessageCodingTest : public CodingTest {};

// 1000 zeros split into three blocks of 253 and one of 241 (0xF1), which makes 12 coded bytes and
// a message length of 16 with the header. Both byte orders must give the same body, as the flag
// affects how the header is read and written.
TEST_F(MessageCodingTest, ThousandZeroBodyCodesToFourBlocksAndBack)
{
    const uint32_t flags = SYSX_HDR_LOCAL_ORIGIN | SYSX_HDR_SEND_ROUTERS | SYSX_HDR_SEND_BRENIKNET;
    for (bool network : {false, true}) {
        SCOPED_TRACE(network ? "network order" : "host order");
        const SysXMsg header = Hdr(1004, flags);
        SysXMsgBuffer source = Buffer({network ? htonl(header) : header});
        const SysXMsgBuffer original = source;
        SysXMsgBuffer coded{};
        // Getting the destination pointer back is the sign that the coded form was used; otherwise
        // the source pointer comes back.
        ASSERT_EQ(SysXMsgCompress(source.data(), coded.data(), network), coded.data());
        const SysXMsg codedHeader = Hdr(16, flags | kCoded);
        EXPECT_EQ(coded[0], network ? htonl(codedHeader) : codedHeader);
        const Bytes blocks = {0xAA, 0xFD, 0x00, 0xAA, 0xFD, 0x00, 0xAA, 0xFD, 0x00, 0xAA, 0xF1, 0x00};
        EXPECT_EQ(Bytes(BodyOf(coded), BodyOf(coded) + 12), blocks);
        EXPECT_EQ(source, original);

        SysXMsgBuffer expanded;
        // The filler is non-zero so that the thousand zeros found later must have been written by
        // the expansion.
        expanded.fill(0xEEEEEEEE);
        ASSERT_EQ(SysXMsgExpand(coded.data(), expanded.data(), network), expanded.data());
        EXPECT_EQ(expanded[0], original[0]) << "length restored, bit 19 cleared, other bits kept";
        EXPECT_EQ(Bytes(BodyOf(expanded), BodyOf(expanded) + 1000), Repeat(1000, 0x00));
    }
    EXPECT_EQ(Asserts(), 0u);
}

// Equal length is not enough to code a message. 0xAA, five 0x05, 0x01, 0x02 codes to 3 + 3 + 2 = 8
// bytes, the same as plain, and is sent as it is; with six 0x05 and one byte after them it is 3 +
// 3 + 1 = 7, and the coded form is used.
TEST_F(MessageCodingTest, CodedFormIsUsedOnlyWhenStrictlyShorter)
{
    struct Case {
        const char* what;
        Bytes body;
        bool coded;
    };
    const std::vector<Case> cases = {
        {"no runs and no markers", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, false},
        {"coded body as long as the plain one", Concat({{0xAA}, Repeat(5, 0x05), {0x01, 0x02}}), false},
        {"coded body one byte shorter", Concat({{0xAA}, Repeat(6, 0x05), {0x01}}), true},
        {"markers make it longer", Repeat(3, 0xAA), false},
        {"one byte", {0x00}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SysXMsgBuffer source{};
        source[0] = Hdr(static_cast<uint32_t>(4 + c.body.size()), SYSX_HDR_SEND_INTERNAL);
        std::memcpy(BodyOf(source), c.body.data(), c.body.size());
        const SysXMsgBuffer original = source;
        SysXMsgBuffer destination{};
        SysXMsg* sent = SysXMsgCompress(source.data(), destination.data(), false);
        EXPECT_EQ(source, original);
        if (!c.coded) {
            EXPECT_EQ(sent, source.data());
            continue;
        }
        ASSERT_EQ(sent, destination.data());
        // The one coded case has an 8-byte body that shrinks to 7, so the header length goes from
        // 12 to 11. A coded length need not be a multiple of four.
        EXPECT_EQ(destination[0], Hdr(static_cast<uint32_t>(4 + c.body.size() - 1), SYSX_HDR_SEND_INTERNAL | kCoded));
        SysXMsgBuffer back{};
        ASSERT_EQ(SysXMsgExpand(destination.data(), back.data(), false), back.data());
        // Both buffers began as zeros, so comparing them whole also shows that nothing was written
        // after the expanded body.
        EXPECT_EQ(back, original);
    }
    SysXMsgBuffer destination{};
    SysXMsgBuffer headerOnly = Buffer({Hdr(4)});
    EXPECT_EQ(SysXMsgCompress(headerOnly.data(), destination.data(), false), headerOnly.data());
    // A header claiming more than a message can hold is not coded: its body would
    // be read past the buffer.
    SysXMsgBuffer oversized = Buffer({Hdr(0x7FF)});
    EXPECT_EQ(SysXMsgCompress(oversized.data(), destination.data(), false), oversized.data());
    EXPECT_EQ(Asserts(), 0u);
}

// Each refusal logs one assert and returns the source pointer, which is null when the source is
// null. Coding an already coded message would lose the plain length, since the header has a single
// coded flag and one length.
TEST_F(MessageCodingTest, CompressionRefusesCodedInputAndNullBuffers)
{
    for (bool network : {false, true}) {
        SCOPED_TRACE(network ? "network order" : "host order");
        TestReader().Clear();
        const SysXMsg header = Hdr(16, kCoded);
        SysXMsgBuffer source = Buffer({network ? htonl(header) : header, 0, 0, 0});
        SysXMsgBuffer destination;
        destination.fill(0xEEEEEEEE);
        const SysXMsgBuffer untouched = destination;
        EXPECT_EQ(SysXMsgCompress(source.data(), destination.data(), network), source.data());
        EXPECT_EQ(destination, untouched);
        EXPECT_EQ(Asserts(), 1u);
    }
    TestReader().Clear();
    SysXMsgBuffer buffer = Buffer({Hdr(16), 0, 0, 0});
    EXPECT_EQ(SysXMsgCompress(buffer.data(), nullptr, false), buffer.data());
    EXPECT_EQ(SysXMsgCompress(nullptr, buffer.data(), false), nullptr);
    EXPECT_EQ(Asserts(), 2u);
}

TEST_F(MessageCodingTest, ExpansionReturnsAnUncodedMessageAsItIs)
{
    // The last word contains marker bytes on purpose: the coded flag in the header decides whether
    // to expand, not the content of the body.
    SysXMsgBuffer source = Buffer({Hdr(12, kChain), 5, 0xAA0500AA});
    const SysXMsgBuffer original = source;
    SysXMsgBuffer destination;
    destination.fill(0xEEEEEEEE);
    const SysXMsgBuffer untouched = destination;
    EXPECT_EQ(SysXMsgExpand(source.data(), destination.data(), false), source.data());
    EXPECT_EQ(source, original);
    EXPECT_EQ(destination, untouched);
}

// A bad header length and a bad body are logged differently, and both return null. Five runs of
// 255 give 1275 bytes; a sixth of 221 (0xDD) makes 1496, which with the header fills 1500 exactly,
// while 222 (0xDE) is one byte too many.
TEST_F(MessageCodingTest, ExpansionRefusesMalformedOrOversizedBodies)
{
    const Bytes sixBigRuns = Concat({{0xAA, 0xFF, 0x00}, {0xAA, 0xFF, 0x00}, {0xAA, 0xFF, 0x00},
                                     {0xAA, 0xFF, 0x00}, {0xAA, 0xFF, 0x00}, {0xAA, 0xFF, 0x00}});
    struct Case {
        const char* what;
        uint32_t length; // 0: four plus the body
        Bytes body;
        const char* logLine;
    };
    const std::vector<Case> cases = {
        {"expands past 1500 bytes", 0, sixBigRuns, "SysXMsgExpand : coded body"},
        {"expands one byte past 1500 bytes", 0,
         Concat({Bytes(sixBigRuns.begin(), sixBigRuns.begin() + 15), {0xAA, 0xDE, 0x00}}), "SysXMsgExpand : coded body"},
        {"run cut short", 0, {0x01, 0x02, 0xAA, 0x05}, "SysXMsgExpand : coded body"},
        {"coded length below a header", 2, {}, "SysXMsgExpand : coded message of bad length"},
        {"coded length above 1500", 0x7FF, {}, "SysXMsgExpand : coded message of bad length"},
    };
    for (const Case& c : cases) {
        for (bool network : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (network ? ", network order" : ", host order"));
            TestReader().Clear();
            // The explicit lengths 2 and 0x7FF contradict the empty body on purpose, to hit the
            // limits on either side of a valid length.
            const uint32_t length = c.length != 0 ? c.length : static_cast<uint32_t>(4 + c.body.size());
            SysXMsgBuffer source{};
            source[0] = network ? htonl(Hdr(length, kCoded)) : Hdr(length, kCoded);
            std::copy(c.body.begin(), c.body.end(), BodyOf(source));
            SysXMsgBuffer destination{};
            EXPECT_EQ(SysXMsgExpand(source.data(), destination.data(), network), nullptr);
            EXPECT_EQ(LinesContaining(c.logLine).size(), 1u);
        }
    }

    // A body that fills the largest message exactly is accepted.
    const Bytes fills = Concat({Bytes(sixBigRuns.begin(), sixBigRuns.begin() + 15), {0xAA, 0xDD, 0x00}});
    SysXMsgBuffer source{};
    source[0] = Hdr(static_cast<uint32_t>(4 + fills.size()), kCoded);
    std::memcpy(BodyOf(source), fills.data(), fills.size());
    SysXMsgBuffer destination{};
    ASSERT_EQ(SysXMsgExpand(source.data(), destination.data(), false), destination.data());
    EXPECT_EQ(destination[0], Hdr(1500));
}

// --- Byte order ---------------------------------------------------------------------

struct OrderCase {
    const char* what;
    std::vector<SysXMsg> words;
    std::set<size_t> converted; // word indices that travel big-endian
};

// An embedded set-fields message as a browse reply carries it: header, two
// address words, operation and data word, then a field of payload.
std::vector<SysXMsg> EmbeddedSet()
{
    // Six words, 24 bytes. The first five are structural and get converted; 0xDEADBEEF is payload
    // and keeps its byte order.
    return {Hdr(24, kChain | kOp | kData | SYSX_HDR_WHOLE_FIELDS), More(0xC0A801), 2,
            SysXMakeOperation(SysXUIBrowseSet, 0x0003), 0x00000010, 0xDEADBEEF};
}

// innerBytes must match the size of inner, since it goes into the outer length: 16 bytes of
// header, two address words and operation, then the embedded message, then 4 bytes of payload. For
// 24 that gives 44 bytes, or 11 words, with the embedded header at word 4.
std::vector<SysXMsg> Outer(uint32_t cmd, const std::vector<SysXMsg>& inner, uint32_t innerBytes)
{
    std::vector<SysXMsg> words = {Hdr(16 + innerBytes + 4, kChain | kOp | SYSX_HDR_SEND_CLIENTS), More(0xC0A801), 2,
                                  SysXMakeOperation(cmd, 0)};
    words.insert(words.end(), inner.begin(), inner.end());
    words.push_back(0x01020304); // payload after the embedded message
    return words;
}

// Each case lists the word indices expected to change. A ranged address adds a second block of
// address words, from the ranged level down, before the operation word: with the range at level 3
// of four levels, words 1 to 4 are the chain, 5 and 6 the range end, and 7 the operation.
std::vector<OrderCase> OrderCases()
{
    const SysXMsg op = SysXMakeOperation(SysXAction, 0x0102);
    const std::vector<SysXMsg> rangedInner = {Hdr(20, kChain | kOp), Ranged(0x0A0001), 0x0A0005,
                                              SysXMakeOperation(SysXUIBrowseGet, 0x00FF), 0x11223344};
    return {
        {"header only", {Hdr(8), 0x55667788}, {0}},
        {"plain", {Hdr(20, kChain | kOp), More(0xC0A801), 0x2A, op, 0x11223344}, {0, 1, 2, 3}},
        {"range at level 1",
         {Hdr(28, kChain | kOp), More(Ranged(0x0A0001)), 3, More(0x0A0009), 7, op, 0x11223344},
         {0, 1, 2, 3, 4, 5}},
        {"range at level 3",
         {Hdr(44, kChain | kOp | kData | kStamp), More(1), More(2), More(Ranged(3)), 4, More(6), 9, op, 0x00040008,
          0x5F5E1000, 0x11223344},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // The walk by chain bits takes the operation word one further than the
        // parse does; both ends walk the same way, so the message comes back whole.
        {"range end that claims a further range",
         {Hdr(32, kChain | kOp), More(Ranged(0x0A0001)), 3, More(Ranged(0x0A0009)), 7, op, 0x11223344, 0x55667788},
         {0, 1, 2, 3, 4, 5, 6}},
        {"operation, data and time stamp",
         {Hdr(28, kChain | kOp | kData | kStamp), More(0x0A0001), 2, op, 0x00040008, 0x5F5E1000, 0x11223344},
         {0, 1, 2, 3, 4, 5}},
        {"time-stamp flag without operation", {Hdr(16, kChain | kStamp), 5, 0xAABBCCDD, 0x01020304}, {0, 1}},
        {"browse reply embeds a message", Outer(SysXUIBrowseReply, EmbeddedSet(), 24),
         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"browse get embeds a ranged message", Outer(SysXUIBrowseGet, rangedInner, 20), {0, 1, 2, 3, 4, 5, 6, 7}},
        {"recursive browse get", Outer(SysXUIBrowseGetRecursive, EmbeddedSet(), 24), {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"variable-length field get", Outer(SysXBrowseGetVarLenField, EmbeddedSet(), 24),
         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"other commands carry no embedded message", Outer(SysXUIBrowseSet, EmbeddedSet(), 24), {0, 1, 2, 3}},
    };
}

void ExpectConverted(const SysXMsgBuffer& now, const SysXMsgBuffer& host, const std::set<size_t>& converted)
{
    // Goes through the entire buffer, not just the message length, so a conversion that strays
    // into the unused words is caught too.
    for (size_t i = 0; i < now.size(); ++i) {
        const SysXMsg expected = converted.count(i) ? htonl(host[i]) : host[i];
        EXPECT_EQ(now[i], expected) << "word " << i;
    }
}

TEST_F(CodingTest, NetworkOrderConvertsExactlyTheStructuralWordsAndBack)
{
    for (const OrderCase& c : OrderCases()) {
        SCOPED_TRACE(c.what);
        SysXMsgBuffer buffer = Buffer(c.words);
        const SysXMsgBuffer host = buffer;
        CXMsg msg(buffer.data());
        // The message must have parsed into a chain first; without this check a case that does not
        // parse could fail later for an unrelated reason.
        ASSERT_GT(msg.GetChainWordCount(), 0u);
        // The conversion works in place: msg was built on buffer's storage, so the changed words
        // are read from buffer afterwards.
        ASSERT_TRUE(SysXMsgToNetworkOrder(msg, true));
        ExpectConverted(buffer, host, c.converted);
        ASSERT_TRUE(SysXMsgToHostOrder(buffer.data(), true));
        EXPECT_EQ(buffer, host);
    }
    EXPECT_EQ(Asserts(), 0u);
}

// The recursion argument must match at both ends. Words 4 to 8 are the structural words of the
// embedded message, and they stay in whatever order they had when the flag is false.
TEST_F(CodingTest, WithoutRecursionTheEmbeddedMessageStays)
{
    SysXMsgBuffer buffer = Buffer(Outer(SysXUIBrowseReply, EmbeddedSet(), 24));
    const SysXMsgBuffer host = buffer;
    CXMsg msg(buffer.data());
    ASSERT_TRUE(SysXMsgToNetworkOrder(msg, false));
    ExpectConverted(buffer, host, {0, 1, 2, 3});
    ASSERT_TRUE(SysXMsgToHostOrder(buffer.data(), false));
    EXPECT_EQ(buffer, host);

    // Received with its embedded message in network order, converted without recursion.
    SysXMsgBuffer received = buffer;
    CXMsg again(received.data());
    // Sending with recursion and receiving without it leaves just the embedded structural words, 4
    // to 8, in network order.
    ASSERT_TRUE(SysXMsgToNetworkOrder(again, true));
    ASSERT_TRUE(SysXMsgToHostOrder(received.data(), false));
    ExpectConverted(received, host, {4, 5, 6, 7, 8});
}

TEST_F(CodingTest, DiscoveryMessageStaysInNetworkOrder)
{
    const std::vector<SysXMsg> disco = {Hdr(72, kChain | kOp), 0x0A000001, SysXMakeOperation(SysXDisco, 0), 0x01020304};
    // The parameter shares a word with the command, so a non-zero value checks that the command
    // alone is compared.
    for (uint32_t parameter : {0u, 0x1234u}) {
        std::vector<SysXMsg> words = disco;
        words[2] = SysXMakeOperation(SysXDisco, parameter);
        SysXMsgBuffer buffer = NetworkBuffer(words);
        const SysXMsgBuffer received = buffer;
        EXPECT_TRUE(SysXMsgToHostOrder(buffer.data(), true));
        EXPECT_EQ(buffer, received);
    }
    // The same message with another command is converted.
    std::vector<SysXMsg> words = disco;
    words[2] = SysXMakeOperation(SysXMyTraceCmd, 0);
    SysXMsgBuffer buffer = NetworkBuffer(words);
    EXPECT_TRUE(SysXMsgToHostOrder(buffer.data(), true));
    EXPECT_EQ(buffer[0], words[0]);
    EXPECT_EQ(buffer[2], words[2]);
    EXPECT_EQ(buffer[3], htonl(words[3])) << "payload is not converted";
}

// A length must cover the 4-byte header and be at most 1500. 3 and 1501 lie just outside those
// limits; a refused buffer is left exactly as received, and the length is reported once.
TEST_F(CodingTest, HostOrderRefusesLengthsThatAreNotAMessage)
{
    for (uint32_t length : {0u, 3u, 1501u, 0x7FFu}) {
        SCOPED_TRACE(length);
        TestReader().Clear();
        SysXMsgBuffer buffer = NetworkBuffer({Hdr(length, kChain | kOp), 5, SysXMakeOperation(SysXAction, 0)});
        const SysXMsgBuffer received = buffer;
        EXPECT_FALSE(SysXMsgToHostOrder(buffer.data(), true));
        EXPECT_EQ(buffer, received);
        EXPECT_EQ(LinesContaining("SysXMsgToHostOrder : bad message length").size(), 1u);
    }
    EXPECT_FALSE(SysXMsgToHostOrder(nullptr, true));
}

// The outer length limits the walk even when chain, range or flag bits promise more words. Length
// 8 covers words 0 and 1, so a chain that continues into word 2 stops there, and the call still
// succeeds.
TEST_F(CodingTest, HostOrderNeverConvertsPastTheLength)
{
    struct Case {
        const char* what;
        std::vector<SysXMsg> words; // host order
        std::set<size_t> converted;
    };
    // A browse reply may carry an embedded message, so the same operation word serves the last two
    // cases, where the inner length is tested against the outer one.
    const SysXMsg op = SysXMakeOperation(SysXUIBrowseReply, 0);
    const std::vector<Case> cases = {
        {"chain runs past the length", {Hdr(8, kChain), More(1), More(2), 3}, {0, 1}},
        {"range block runs past the length", {Hdr(12, kChain | kOp), More(1), Ranged(2), More(9), 10, op}, {0, 1, 2}},
        {"operation word past the length", {Hdr(8, kChain | kOp), 5, op}, {0, 1}},
        {"data and time stamp past the length", {Hdr(12, kChain | kOp | kData | kStamp), 5, op, 7, 8}, {0, 1, 2}},
        // The embedded message claims more than the outer message holds.
        {"embedded message longer than the payload",
         {Hdr(24, kChain | kOp), 5, op, Hdr(64, kChain | kOp), 1, SysXMakeOperation(SysXUIBrowseSet, 0)},
         {0, 1, 2}},
        {"embedded message cut by the outer length",
         {Hdr(20, kChain | kOp), 5, op, Hdr(8, kChain | kOp), More(1), 2, SysXMakeOperation(SysXUIBrowseSet, 0)},
         {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SysXMsgBuffer buffer = NetworkBuffer(c.words);
        const SysXMsgBuffer received = buffer;
        EXPECT_TRUE(SysXMsgToHostOrder(buffer.data(), true));
        for (size_t i = 0; i < buffer.size(); ++i) {
            const SysXMsg expected = c.converted.count(i) ? ntohl(received[i]) : received[i];
            EXPECT_EQ(buffer[i], expected) << "word " << i;
        }
    }
}

// Failure is kept for a message object with no buffer behind it. A missing or unusable embedded
// message does not fail the call, because the outer words can still be converted.
TEST_F(CodingTest, NetworkOrderRefusesWhatItCannotConvert)
{
    CXMsg detached;
    EXPECT_FALSE(SysXMsgToNetworkOrder(detached, true));
    EXPECT_EQ(Asserts(), 1u);

    // A browse reply without payload: reported, the outer words still converted.
    TestReader().Clear();
    SysXMsgBuffer empty = Buffer({Hdr(12, kChain | kOp), 5, SysXMakeOperation(SysXUIBrowseReply, 0)});
    const SysXMsgBuffer emptyHost = empty;
    CXMsg reply(empty.data());
    EXPECT_TRUE(SysXMsgToNetworkOrder(reply, true));
    EXPECT_EQ(Asserts(), 1u);
    ExpectConverted(empty, emptyHost, {0, 1, 2});

    // An embedded message is converted as far as the receiver's walk goes back,
    // whether or not it parses; one that claims more than the payload holds, or
    // a payload too short for a header, is left alone. Each comes back whole.
    const SysXMsg op = SysXMakeOperation(SysXUIBrowseReply, 0);
    // With an outer length of 20, three words are structural and 8 bytes are payload. An inner
    // length of 8 fits, so both its words are converted although the chain asks for a third; 12
    // does not fit and is left alone. An outer length of 14 leaves 2 bytes, less than a header.
    const struct {
        const char* what;
        std::vector<SysXMsg> words;
        std::set<size_t> converted;
    } cases[] = {
        {"chain that runs past its length", {Hdr(20, kChain | kOp), 5, op, Hdr(8, kChain), More(1)}, {0, 1, 2, 3, 4}},
        {"longer than the payload", {Hdr(20, kChain | kOp), 5, op, Hdr(12, kChain), 1}, {0, 1, 2}},
        {"payload shorter than a header", {Hdr(14, kChain | kOp), 5, op, 0x0000FFFF}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SysXMsgBuffer buffer = Buffer(c.words);
        const SysXMsgBuffer host = buffer;
        CXMsg msg(buffer.data());
        ASSERT_GT(msg.GetChainWordCount(), 0u);
        EXPECT_TRUE(SysXMsgToNetworkOrder(msg, true));
        ExpectConverted(buffer, host, c.converted);
        ASSERT_TRUE(SysXMsgToHostOrder(buffer.data(), true));
        EXPECT_EQ(buffer, host);
    }
}

TEST_F(CodingTest, TransportPathRestoresTheMessage)
{
    // Sent: network order then compression; received: expansion then host order.
    std::vector<SysXMsg> words = Outer(SysXUIBrowseReply, EmbeddedSet(), 24);
    words[0] = Hdr(16 + 24 + 400, kChain | kOp | SYSX_HDR_SEND_CLIENTS); // 400 zero bytes after the embedded message
    SysXMsgBuffer buffer = Buffer(words);
    // Outer puts its payload 0x01020304 in word 10. Clearing it makes words 10 to 109 one run of
    // 400 zero bytes, which matches the length of 440 set above.
    buffer[10] = 0;
    const SysXMsgBuffer host = buffer;

    CXMsg msg(buffer.data());
    ASSERT_TRUE(SysXMsgToNetworkOrder(msg, true));
    SysXMsgBuffer wire{};
    // The header is already in network order at this point, hence the true flag. The 400 zeros
    // shrink to two blocks, 253 and 147, which is six bytes.
    SysXMsg* sent = SysXMsgCompress(buffer.data(), wire.data(), true);
    ASSERT_EQ(sent, wire.data());
    EXPECT_TRUE(ntohl(wire[0]) & kCoded);
    EXPECT_LT(ntohl(wire[0]) & SYSX_HDR_LENGTH, 100u);

    SysXMsgBuffer received{};
    SysXMsg* expanded = SysXMsgExpand(wire.data(), received.data(), true);
    ASSERT_EQ(expanded, received.data());
    // Expansion has to come first: until then the body is a run-coded byte stream, with no chain
    // or operation words for the walk to find.
    ASSERT_TRUE(SysXMsgToHostOrder(expanded, true));
    // received started as zeros and host has zeros after its last word, so the whole buffers can
    // be compared.
    EXPECT_EQ(received, host);
    EXPECT_EQ(Asserts(), 0u);
}

} // namespace
