// The DALI history picture of a row, read from its event word, and the
// condition under which a history view asks its node to stream.
#include "ui/grids/HistoryViewRules.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Checks the history rules as plain functions, without a view or a log: the picture for an event
// word, the picture for a cell's raw bytes, and the decision to ask for streaming. The helpers
// compose event words from a code and two flag bits, and each test runs a table of cases on both
// sides of a limit.
constexpr uint32_t kOwn = 1u << 31;
constexpr uint32_t kOrigin = 1u << 18;
// Code(768) is 0x30000000. The largest code used, 0x7FF, fills bits 20 to 30 and so leaves the
// own-interface flag in bit 31 untouched.
constexpr uint32_t Code(uint32_t code) { return code << 20; }

TEST(HistoryViewRulesTest, TheEventWordPicksTheDirectionPictureUnlessItIsALineEvent)
{
    struct Case {
        const char* what;
        uint32_t word;
        uint32_t picture;
    };
    // The limit lies between 767, which still follows the flags, and 768, from which the picture
    // is 844 whatever the flags are. The case with bits 16, 17 and 19 sets the neighbours of the
    // origin flag to show that only bit 18 counts.
    const Case cases[] = {
        {"neither flag", 0x1234, 843},
        {"origin only", kOrigin | 0x00FF, 842},
        {"own interface only", kOwn | 0x10FE, 853},
        {"both flags", kOwn | kOrigin, 854},
        {"the sent-twice and frame-kind bits change nothing", (1u << 19) | (3u << 16), 843},
        {"a reply code below the events", Code(255) | kOwn, 853},
        {"no reply", Code(256) | kOrigin, 842},
        {"an interface event", Code(512) | kOwn | kOrigin, 854},
        {"the last code before the line events", Code(767), 843},
        {"the first line event", Code(768), 844},
        {"a line event with both flags", Code(768) | kOwn | kOrigin, 844},
        {"a line event of this computer", Code(900) | kOwn, 844},
        {"a line event with the origin flag", Code(0x7FF) | kOrigin, 844},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HistoryViewRules::DaliPictureOf(c.word), c.picture);
    }
}

TEST(HistoryViewRulesTest, OnlyTheDirectionColumnOfAnEntryWithBytesHasAPicture)
{
    // The event word is stored little-endian: 0x80040000 has both flags.
    const uint8_t both[4] = {0x00, 0x00, 0x04, 0x80};
    // Read little-endian this is 0x30000000, and shifted right by 20 it gives 0x300, which is 768.
    const uint8_t event[4] = {0x00, 0x00, 0x00, 0x30}; // code 768
    // Padded with zeros it reads as 0x00002211: no flag and code 0, hence picture 843.
    const uint8_t shortRecord[2] = {0x11, 0x22};
    struct Case {
        const char* what;
        int32_t column;
        const uint8_t* bytes;
        uint16_t count;
        uint32_t picture;
    };
    // A result of 0 means no picture. The last case passes a valid pointer with a count of 0, so
    // the count must be checked and not just the pointer.
    const Case cases[] = {
        {"the direction column", 1, both, 4, 854},
        {"a line event", 1, event, 4, 844},
        {"a short record reads as zero-padded", 1, shortRecord, 2, 843},
        {"the number column", 0, both, 4, 0},
        {"the time column", 2, both, 4, 0},
        {"the last column", 6, event, 4, 0},
        {"a row without an entry", 1, nullptr, 0, 0},
        {"an entry without bytes", 1, both, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HistoryViewRules::DaliCellPicture(c.column, c.bytes, c.count), c.picture);
    }
}

TEST(HistoryViewRulesTest, OnlyALineNodeIsAskedToStreamAndOnlyByANodeOfKindZero)
{
    struct Case {
        bool hasNode;
        uint32_t family;
        int32_t localKind;
        bool sends;
    };
    // Families 0 and 1 are the lines. All three conditions must hold together: a node, a line
    // family and local kind 0; the cases break them one at a time and, without a node, try both
    // line families.
    const Case cases[] = {
        {true, 0, 0, true},   {true, 1, 0, true},  {true, 2, 0, false}, {true, 17, 0, false},
        {true, 0, 3, false},  {true, 1, 1, false}, {false, 0, 0, false}, {false, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "node " << c.hasNode << " family " << c.family << " kind " << c.localKind);
        EXPECT_EQ(HistoryViewRules::SendsStreamRequest(c.hasNode, c.family, c.localKind), c.sends);
    }
}

} // namespace
