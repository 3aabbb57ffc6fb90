#include "foundation/ByteBag.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/TimeZone.h"
#include "platform/WallClock.h"
#include "tests/support/LogCapture.h"

namespace {

struct Tags {
    uint32_t address = 0; // network order
    uint32_t source = 0;
    int32_t time = 0;
    uint32_t tag1 = 0, tag2 = 0;
    uint16_t tag3 = 0;
    uint32_t address2 = 0;
    uint16_t tag4 = 0;
    uint32_t tag5 = 0, tag6 = 0;
    int32_t secondTime = 0;
};

bool Add(CByteBag& bag, const std::string& text, const Tags& t = {}, bool merge = false)
{
    return bag.AddEntry(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint16_t>(text.size()), t.address,
                        t.source, t.time, t.tag1, t.tag2, t.tag3, t.address2, t.tag4, t.tag5, t.tag6, t.secondTime,
                        merge);
}

std::string BytesOf(const ByteBagEntry& entry)
{
    return std::string(reinterpret_cast<const char*>(entry.bytes), entry.byteCount);
}

int32_t Now() { return static_cast<int32_t>(platform::WallClockNow().seconds); }

// The text of message number n: its length and contents follow from n alone.
std::string Message(uint32_t n, uint16_t limit)
{
    const size_t length = limit == 0 ? 0 : (n * 7919u) % (limit + 1u);
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>('A' + (n + i) % 26);
    return text;
}

void SetZone(const char* zone)
{
    setenv("TZ", zone, 1);
    tzset();
    platform::RefreshZone();
}

} // namespace

TEST(ByteBag, SizesAreBounded)
{
    const struct {
        uint32_t bufferBytes;
        uint16_t entryLimit;
        uint32_t size;
        uint16_t limit;
    } cases[] = {
        {100, 50, 500, 50},          // at least ten entry limits
        {100, 2000, 15000, 1500},    // the entry limit is at most 1500
        {4096, 100, 4096, 100},
        {0x2000000, 10, 0x1400000, 10}, // at most 20 MiB
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CByteBag bag(c.bufferBytes, c.entryLimit);
        EXPECT_EQ(bag.GetBufferSize(), c.size) << c.bufferBytes << " / " << c.entryLimit;
        EXPECT_EQ(bag.GetEntryLimit(), c.limit) << c.bufferBytes << " / " << c.entryLimit;
        EXPECT_EQ(bag.GetCount(), 0u);
    }
}

TEST(ByteBag, KeepsMessagesAndTheirNumbers)
{
    CaptureLog();
    CByteBag bag(1000, 100);
    Tags t;
    t.address = htonl(0xC0A80114);
    t.source = 9;
    t.time = 1700000000;
    t.tag1 = 1;
    t.tag2 = 2;
    t.tag3 = 3;
    t.address2 = htonl(0x0A000001);
    t.tag4 = 4;
    t.tag5 = 5;
    t.tag6 = 6;
    t.secondTime = 1700000007;
    ASSERT_TRUE(Add(bag, "first", t));
    t.time = -5; // counts as "now"
    t.secondTime = -1;
    ASSERT_TRUE(Add(bag, "second", t));

    ASSERT_EQ(bag.GetCount(), 2u);
    const ByteBagEntry* first = bag.GetEntry(0);
    const ByteBagEntry* second = bag.GetEntry(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(bag.GetEntry(2), nullptr);
    EXPECT_EQ(first->sequence, 0u);
    EXPECT_EQ(second->sequence, 1u);
    EXPECT_EQ(BytesOf(*first), "first");
    EXPECT_EQ(BytesOf(*second), "second");
    EXPECT_EQ(first->time, 1700000000);
    EXPECT_EQ(first->milliseconds, 0u);
    EXPECT_EQ(first->secondTime, 1700000007);
    EXPECT_NEAR(second->time, Now(), 2);
    EXPECT_EQ(second->secondTime, 0);
    EXPECT_EQ(first->repeatCount, 0u);
    EXPECT_EQ(first->source, 9u);
    EXPECT_EQ(first->address, htonl(0xC0A80114));
    EXPECT_EQ(first->tag1, 1u);
    EXPECT_EQ(first->tag2, 2u);
    EXPECT_EQ(first->tag3, 3u);
    EXPECT_EQ(first->address2, htonl(0x0A000001));
    EXPECT_EQ(first->tag4, 4u);
    EXPECT_EQ(first->tag5, 5u);
    EXPECT_EQ(first->tag6, 6u);
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
}

TEST(ByteBag, RefusesMessagesItCannotStore)
{
    CaptureLog();
    CByteBag bag(1000, 100);
    EXPECT_FALSE(bag.AddEntry(nullptr, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false));
    EXPECT_FALSE(Add(bag, std::string(101, 'x')));
    EXPECT_EQ(bag.AllocateSpace(101), nullptr);
    EXPECT_EQ(bag.GetCount(), 0u);
    EXPECT_EQ(bag.GetNextSequence(), 0u) << "refused messages take no number";
    EXPECT_EQ(LinesContaining("Assert in file ByteBag").size(), 3u);
    EXPECT_TRUE(Add(bag, std::string(100, 'x')));

    // A bag without room stores nothing, not even an empty message.
    CByteBag empty(0, 0);
    EXPECT_FALSE(Add(empty, ""));
    EXPECT_EQ(empty.GetCount(), 0u);
}

// Past the end of the buffer the oldest messages go in one chunk of at least
// max(3 entry limits, a quarter of the buffer) bytes, and count as dropped.
TEST(ByteBag, DropsTheOldestInChunksWhenTheBufferRunsFull)
{
    CByteBag bag(100, 50); // 500 bytes, chunks of 150
    for (uint32_t n = 0; n < 10; ++n)
        ASSERT_TRUE(Add(bag, std::string(50, static_cast<char>('a' + n))));
    EXPECT_EQ(bag.GetCount(), 10u);
    EXPECT_EQ(bag.GetDroppedCount(), 0u);

    ASSERT_TRUE(Add(bag, std::string(50, 'k')));
    EXPECT_EQ(bag.GetCount(), 8u);
    EXPECT_EQ(bag.GetDroppedCount(), 3u);
    EXPECT_EQ(bag.GetTotalCount(), 11u);
    EXPECT_EQ(bag.GetEntry(0)->sequence, 3u);

    // Two more fit between the wrapped newest and the oldest; the third meets the oldest.
    ASSERT_TRUE(Add(bag, std::string(50, 'l')));
    ASSERT_TRUE(Add(bag, std::string(50, 'm')));
    EXPECT_EQ(bag.GetCount(), 10u);
    ASSERT_TRUE(Add(bag, std::string(50, 'n')));
    EXPECT_EQ(bag.GetCount(), 8u);
    EXPECT_EQ(bag.GetDroppedCount(), 6u);
    EXPECT_EQ(bag.GetTotalCount(), 14u);
    const std::string expected = "ghijklmn";
    for (uint32_t i = 0; i < bag.GetCount(); ++i)
        EXPECT_EQ(BytesOf(*bag.GetEntry(i)), std::string(50, expected[i])) << i;
}

// Messages of every size through bags of several shapes: every kept message
// still has its own bytes, inside the buffer, and every message is counted.
TEST(ByteBag, RingNeverOverwritesAKeptMessage)
{
    CaptureLog();
    const struct {
        uint32_t bufferBytes;
        uint16_t entryLimit;
        uint32_t maximum;
    } shapes[] = {{100, 50, 0}, {1000, 64, 0}, {4096, 1500, 0}, {777, 13, 0}, {3, 0, 0}, {2000, 100, 37}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.bufferBytes << " / " << shape.entryLimit);
        CByteBag bag(shape.bufferBytes, shape.entryLimit);
        bag.SetMaxEntryCount(shape.maximum);
        std::map<uint32_t, std::string> sent;
        const uint32_t total = 3000;
        for (uint32_t n = 0; n < total; ++n) {
            const std::string text = Message(n, bag.GetEntryLimit());
            ASSERT_TRUE(Add(bag, text)) << n;
            sent[n] = text;
        }
        if (shape.maximum == 0) {
            EXPECT_EQ(bag.GetTotalCount(), total);
        } else {
            EXPECT_LT(bag.GetCount(), shape.maximum);
        }
        uint32_t previous = 0;
        for (uint32_t i = 0; i < bag.GetCount(); ++i) {
            const ByteBagEntry& entry = *bag.GetEntry(i);
            if (i > 0) {
                EXPECT_EQ(entry.sequence, previous + 1) << "kept messages are the newest, in order";
            }
            previous = entry.sequence;
            EXPECT_EQ(BytesOf(entry), sent[entry.sequence]) << "message " << entry.sequence;
        }
        EXPECT_EQ(bag.GetEntry(bag.GetCount() - 1)->sequence, total - 1);
    }
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
}

TEST(ByteBag, MaximumEntryCountDropsAQuarter)
{
    CByteBag bag(100000, 100);
    bag.SetMaxEntryCount(100);
    for (uint32_t n = 0; n < 99; ++n)
        ASSERT_TRUE(Add(bag, "m" + std::to_string(n)));
    EXPECT_EQ(bag.GetCount(), 99u);
    ASSERT_TRUE(Add(bag, "m99"));
    EXPECT_EQ(bag.GetCount(), 75u);
    EXPECT_EQ(bag.GetDroppedCount(), 25u);
    EXPECT_EQ(BytesOf(*bag.GetEntry(0)), "m25");

    // A maximum below four still holds.
    CByteBag small(1000, 100);
    small.SetMaxEntryCount(3);
    for (uint32_t n = 0; n < 20; ++n) {
        ASSERT_TRUE(Add(small, "s" + std::to_string(n)));
        EXPECT_LT(small.GetCount(), 3u);
    }

    // Trimming can be forbidden.
    CByteBag kept(100000, 100);
    kept.SetMaxEntryCount(10);
    kept.SetNoTrim(true);
    for (uint32_t n = 0; n < 30; ++n)
        ASSERT_TRUE(Add(kept, "k" + std::to_string(n)));
    EXPECT_EQ(kept.GetCount(), 30u);
}

TEST(ByteBag, DropOldestClearAndDroppedCount)
{
    CByteBag bag(1000, 100);
    for (uint32_t n = 0; n < 5; ++n)
        ASSERT_TRUE(Add(bag, "d" + std::to_string(n)));
    EXPECT_EQ(bag.DropOldest(2), 3u);
    EXPECT_EQ(bag.GetDroppedCount(), 2u);
    EXPECT_EQ(BytesOf(*bag.GetEntry(0)), "d2");
    EXPECT_EQ(bag.DropOldest(1), 2u);
    EXPECT_EQ(bag.GetDroppedCount(), 1u) << "the dropped count is set, not added to";
    bag.ResetDroppedCount();
    EXPECT_EQ(bag.GetTotalCount(), 2u);
    EXPECT_EQ(bag.DropOldest(2), 0u);
    EXPECT_EQ(bag.GetTotalCount(), 0u);

    for (uint32_t n = 0; n < 5; ++n)
        ASSERT_TRUE(Add(bag, "e" + std::to_string(n)));
    bag.DropOldest(1);
    bag.Clear();
    EXPECT_EQ(bag.GetCount(), 0u);
    EXPECT_EQ(bag.GetTotalCount(), 0u);
    EXPECT_EQ(bag.GetEntry(0), nullptr);
    ASSERT_TRUE(Add(bag, "after"));
    EXPECT_EQ(bag.GetEntry(0)->sequence, 10u) << "numbering goes on";
}

TEST(ByteBag, MergesARepeatOfTheLastMessageWithinASecond)
{
    const uint32_t here = htonl(0x0A000001), there = htonl(0x0A000002);
    const struct {
        const char* why;
        std::string second;
        uint32_t address;
        uint32_t tag1, address2;
        int32_t firstAge; // seconds before now of the first message
        bool merge;
        bool merged;
    } cases[] = {
        {"a repeat", "ping", here, 7, 8, 0, true, true},
        {"a repeat one second on", "ping", here, 7, 8, 1, true, true},
        {"two seconds on", "ping", here, 7, 8, 2, true, false},
        {"without merging", "ping", here, 7, 8, 0, false, false},
        {"other bytes", "pong", here, 7, 8, 0, true, false},
        {"other length", "pings", here, 7, 8, 0, true, false},
        {"another address", "ping", there, 7, 8, 0, true, false},
        {"another tag 1", "ping", here, 9, 8, 0, true, false},
        {"another address 2", "ping", here, 7, 9, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CByteBag bag(1000, 100);
        Tags first;
        first.address = here;
        first.tag1 = 7;
        first.address2 = 8;
        first.time = Now() - c.firstAge;
        ASSERT_TRUE(Add(bag, "ping", first, true));
        Tags second = first;
        second.address = c.address;
        second.tag1 = c.tag1;
        second.address2 = c.address2;
        second.time = 0;
        ASSERT_TRUE(Add(bag, c.second, second, c.merge));
        EXPECT_EQ(bag.GetCount(), c.merged ? 1u : 2u);
        EXPECT_EQ(bag.GetEntry(0)->repeatCount, c.merged ? 1u : 0u);
        if (c.merged) {
            EXPECT_NEAR(bag.GetEntry(0)->time, Now(), 1) << "a merged repeat takes the current time";
        }
    }
}

// The previous message is remembered across bags: a message stored in another
// bag in between stops the merge.
TEST(ByteBag, RepeatsAreMergedOnlyWhenNoOtherMessageCameBetween)
{
    CByteBag a(1000, 100), b(1000, 100);
    Tags t;
    t.tag1 = 1;
    ASSERT_TRUE(Add(a, "same", t, true));
    ASSERT_TRUE(Add(a, "same", t, true));
    EXPECT_EQ(a.GetCount(), 1u);
    EXPECT_TRUE(a.IsRepeatOfLast(reinterpret_cast<const uint8_t*>("same"), 4, 0));
    Tags other;
    other.tag1 = 2;
    ASSERT_TRUE(Add(b, "else", other, true));
    ASSERT_TRUE(Add(a, "same", t, true));
    EXPECT_EQ(a.GetCount(), 2u);
}

TEST(ByteBag, TextLineByteForByte)
{
    SetZone("Asia/Kolkata"); // the lines are in UTC whatever the zone
    CByteBag bag(1000, 100);
    Tags t;
    t.address = htonl(0xC0A80114); // 192.168.1.20
    t.source = 77;
    t.time = 1700000000;
    t.tag1 = 4000000000u;
    t.tag2 = 2;
    t.tag3 = 65535;
    t.address2 = htonl(0x0A000001);
    t.tag4 = 4;
    t.tag5 = 5;
    t.tag6 = 0xFFFFFFFFu;
    t.secondTime = 1709164805;
    ASSERT_TRUE(Add(bag, "a,b c,", t));
    std::string line;
    bag.GetEntry(0)->ToText(line);
    EXPECT_EQ(line, "0,6,a b c ,14/11/23 22:13:20,0,0,0,3232235796,4000000000,2,65535,167772161,4,5,4294967295,"
                    "29/02/24 00:00:05");
}

TEST(ByteBag, TextLineReadsBack)
{
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        SetZone(zone);
        CaptureLog();
        CByteBag bag(20000, 1500);
        Tags t;
        t.address = htonl(0xC0A80114);
        t.source = 77;
        t.time = 1709164800; // 29 Feb 2024
        t.tag1 = 4000000000u;
        t.tag2 = 22;
        t.tag3 = 333;
        t.address2 = htonl(0xFFFFFFFE);
        t.tag4 = 44;
        t.tag5 = 55;
        t.tag6 = 66;
        t.secondTime = 1709251199;
        const std::string messages[] = {"plain", "with, commas,", std::string(1400, 'L')};
        for (const std::string& m : messages)
            ASSERT_TRUE(Add(bag, m, t, true));
        // Stamped now, so that the repeat is merged: repeat count 1.
        Tags recent = t;
        recent.time = 0;
        ASSERT_TRUE(Add(bag, "plain", recent, false));
        ASSERT_TRUE(Add(bag, "plain", recent, true));
        ASSERT_EQ(bag.GetCount(), 4u);

        CByteBag reloaded(20000, 1500);
        for (uint32_t i = 0; i < bag.GetCount(); ++i) {
            std::string line;
            bag.GetEntry(i)->ToText(line);
            ASSERT_TRUE(reloaded.AddFromText(line + "\n", true)) << line;
        }
        ASSERT_EQ(reloaded.GetCount(), bag.GetCount());
        for (uint32_t i = 0; i < bag.GetCount(); ++i) {
            const ByteBagEntry& was = *bag.GetEntry(i);
            const ByteBagEntry& now = *reloaded.GetEntry(i);
            std::string bytes = BytesOf(was);
            for (char& c : bytes)
                if (c == ',')
                    c = ' ';
            EXPECT_EQ(BytesOf(now), bytes);
            EXPECT_EQ(now.time, was.time);
            EXPECT_EQ(now.secondTime, was.secondTime);
            EXPECT_EQ(now.address, was.address);
            EXPECT_EQ(now.address2, was.address2);
            EXPECT_EQ(now.tag1, was.tag1);
            EXPECT_EQ(now.tag2, was.tag2);
            EXPECT_EQ(now.tag3, was.tag3);
            EXPECT_EQ(now.tag4, was.tag4);
            EXPECT_EQ(now.tag5, was.tag5);
            EXPECT_EQ(now.tag6, was.tag6);
            // Not carried over.
            EXPECT_EQ(now.source, 0u);
            EXPECT_EQ(now.repeatCount, 0u);
            EXPECT_EQ(now.milliseconds, 0u);
        }
        EXPECT_EQ(bag.GetEntry(3)->repeatCount, 1u);
        EXPECT_EQ(BytesOf(*reloaded.GetEntry(1)), "with  commas ");
        EXPECT_TRUE(TestReader().Lines().empty());
    }
}

TEST(ByteBag, TextLinesThatCannotBeRead)
{
    CaptureLog();
    const std::string tail = ",14/11/23 22:13:20,0,0,0,1,2,3,4,5,6,7,8,14/11/23 22:13:21";
    const struct {
        std::string line;
        bool requireAll;
        bool stored;
        const char* log; // null: no log line
    } cases[] = {
        {"5,0," + tail, true, false, nullptr},                          // no bytes
        {"garbage", true, false, nullptr},
        {"", true, false, nullptr},
        {"5,3,abc", true, false, "Discarded malformated message with id 5"},
        {"6,3,abc,", true, false, "Discarded malformated message with id 6"},
        {"7,300,abc" + tail, true, false, "Discarded malformated message with id 7"}, // count beyond the line
        {"8,3,abc,14/11/23 22:13:20,0,0,0,1,2,3,4,5,6,7,8", true, false, nullptr}, // no second time
        {"8,3,abc,14/11/23 22:13:20,0,0,0,1,2,3,4,5,6,7,8", false, true, nullptr},
        {"9,3,abc,14/11/23 22:13:20,0,0,0,1,2,3", false, false, nullptr},
        {"10,3,abc,14/11/23 22:13:20,,0,0,1,2,3,4,5,6,7,8,14/11/23 22:13:21", true, true, nullptr}, // empty milliseconds
        // A time that cannot be read: stamped with the current time.
        {"11,3,abc,bad time,0,0,0,1,2,3,4,5,6,7,8,14/11/23 22:13:21", true, true,
         "failed to parse time string 00/00/00 time"},
        {"12,3,abc,this is not a time at all,0,0,0,1,2,3,4,5,6,7,8,14/11/23 22:13:21", true, true,
         "failed to parse time string this is not a tim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TestReader().Clear();
        CByteBag bag(1000, 100);
        EXPECT_EQ(bag.AddFromText(c.line, c.requireAll), c.stored);
        EXPECT_EQ(bag.GetCount(), c.stored ? 1u : 0u);
        if (c.log != nullptr) {
            EXPECT_EQ(LinesContaining(c.log).size(), 1u);
        } else {
            EXPECT_TRUE(TestReader().Lines().empty());
        }
    }

    // More bytes than the bag's entry limit: refused as AddEntry refuses them.
    TestReader().Clear();
    CByteBag small(100, 2);
    EXPECT_FALSE(small.AddFromText("1,3,abc" + tail, true));
    EXPECT_EQ(LinesContaining("Assert in file ByteBag").size(), 1u);
}

TEST(ByteBag, ShortTimeFieldsKeepOnlyTheirClockTime)
{
    CaptureLog();
    const struct {
        const char* field;
        int32_t time;
    } cases[] = {
        {"14/11/23 22:13:20", 1700000000},
        {"1/02/24 10:00:00", 1706781600}, // sixteen characters still read whole
        {"1/2/24 10:00:00", 943956000},   // fifteen: "00/00/00 10:00:00"
        {"x 12:34:56", 943965296},       // "00/00/00 12:34:56": day 0 of month 0 of 2000
        {"12:34:56", 943920000},         // one part: "00/00/00 00:00:00"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        CByteBag bag(1000, 100);
        ASSERT_TRUE(bag.AddFromText(std::string("1,2,ab,") + c.field + ",0,0,0,1,2,3,4,5,6,7,8,14/11/23 22:13:21", true));
        EXPECT_EQ(bag.GetEntry(0)->time, c.time);
    }
}

TEST(ByteBag, ParseBagTime)
{
    for (const char* zone : {"UTC", "America/New_York"}) {
        SCOPED_TRACE(zone);
        SetZone(zone);
        CaptureLog();
        const struct {
            const char* text;
            int32_t time;
        } cases[] = {
            {"14/11/23 22:13:20", 1700000000}, {"29/02/24 00:00:00", 1709164800}, {"01/03/24 00:00:00", 1709251200},
            {"31/01/25 00:00:00", 1738281600}, {"01/01/00 00:00:00", 946684800},  {"00/00/00 00:00:00", 943920000},
            {"19/01/38 03:14:07", 2147483647}, {"1/1/0 0:0:0", 946684800},
        };
        for (const auto& c : cases) {
            int32_t time = -1;
            EXPECT_EQ(ParseBagTime(c.text, time), c.time) << c.text;
            EXPECT_EQ(time, c.time) << c.text;
        }
        EXPECT_TRUE(TestReader().Lines().empty());

        // Not six numbers, or beyond the 32-bit time.
        const char* refused[] = {"garbage", "14/11/23", "", "19/01/38 03:14:08", "01/01/99 00:00:00"};
        for (const char* text : refused) {
            TestReader().Clear();
            int32_t time = -1;
            EXPECT_EQ(ParseBagTime(text, time), 0) << text;
            EXPECT_EQ(time, 0) << text;
            const auto lines = LinesContaining("failed to parse time string");
            ASSERT_EQ(lines.size(), 1u) << text;
            EXPECT_TRUE(lines[0].ends_with(std::string("failed to parse time string ") + text)) << lines[0];
            EXPECT_EQ(LinesContaining("Assert in file ByteBag").size(), 1u) << text;
        }
    }
}

TEST(ByteBag, CopiesAreIndependent)
{
    CaptureLog();
    CByteBag bag(500, 50);
    bag.SetMaxEntryCount(1000);
    for (uint32_t n = 0; n < 12; ++n)
        ASSERT_TRUE(Add(bag, Message(n, 50) + "#"));
    const CByteBag copy(bag);
    CByteBag assigned(10, 1);
    assigned = bag;
    const CByteBag* const copies[] = {&copy, &assigned};
    for (const CByteBag* c : copies) {
        EXPECT_EQ(c->GetCount(), bag.GetCount());
        EXPECT_EQ(c->GetDroppedCount(), bag.GetDroppedCount());
        EXPECT_EQ(c->GetBufferSize(), bag.GetBufferSize());
        EXPECT_EQ(c->GetEntryLimit(), bag.GetEntryLimit());
        EXPECT_EQ(c->GetNextSequence(), bag.GetNextSequence());
        EXPECT_EQ(c->GetMaxEntryCount(), 1000u);
    }
    std::vector<std::string> before;
    for (uint32_t i = 0; i < bag.GetCount(); ++i)
        before.push_back(BytesOf(*bag.GetEntry(i)));
    // Overwrite the whole ring of the original.
    for (uint32_t n = 100; n < 140; ++n)
        ASSERT_TRUE(Add(bag, std::string(50, 'z')));
    bag.Clear();
    for (const CByteBag* c : copies) {
        ASSERT_EQ(c->GetCount(), before.size());
        for (uint32_t i = 0; i < c->GetCount(); ++i)
            EXPECT_EQ(BytesOf(*c->GetEntry(i)), before[i]) << i;
    }
    assigned = assigned; // self-assignment keeps the bag
    EXPECT_EQ(assigned.GetCount(), before.size());
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
}

TEST(ByteBag, FreeReleasesADetachedCopyOnly)
{
    CByteBag bag(1000, 100);
    ASSERT_TRUE(Add(bag, "kept"));
    ByteBagEntry inBag = *bag.GetEntry(0);
    inBag.Free();
    EXPECT_EQ(BytesOf(inBag), "kept");

    ByteBagEntry detached = *bag.GetEntry(0);
    std::shared_ptr<uint8_t[]> copy(new uint8_t[4]{'o', 'w', 'n', 's'});
    detached.ownedBytes = copy;
    detached.bytes = copy.get();
    copy.reset();
    const ByteBagEntry other = detached; // shares the copy
    detached.Free();
    EXPECT_EQ(detached.bytes, nullptr);
    EXPECT_EQ(detached.ownedBytes, nullptr);
    EXPECT_EQ(BytesOf(other), "owns");
}
