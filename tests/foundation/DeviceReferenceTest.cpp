/*
 * Checks device references, which keep a short text and the list of numbers parsed from it, and
 * geographic coordinates held as whole signed seconds. The reference tests follow one text through
 * its constructors, the bounded field it is stored in, the ordering by numbers and the packing
 * into a router address. Assertion lines are counted along the way, because some refusals are
 * reported and others are silent. The coordinate tests go from degrees, minutes and seconds to the
 * stored value and back to numbers and text, and end with the formatting of time zone offsets.
 */
#include "foundation/DeviceRef.h"
#include "foundation/GeoCoordinate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/NetValues.h"
#include "tests/support/LogCapture.h"

namespace {

// The word line after the name keeps out assertions from files whose names merely begin with
// DeviceRef.
size_t Asserts() { return LinesContaining("Assert in file DeviceRef line").size(); }

using Numbers = std::vector<uint32_t>;

} // namespace

// ---- Parsing --------------------------------------------------------------------------

TEST(DeviceRef, ParsesTheNumbersAfterTheSeparator)
{
    struct Case {
        const char* text;
        Numbers numbers;
    };
    // Parsing starts at character 2 and splits at the dots. So D1.2 leaves .2, an empty part and a
    // 2, which gives 0 and 2, and D. has one empty part where D has none. 12345678901 less twice
    // 4294967296 is 3755744309.
    const Case cases[] = {
        {"D.192.168.1.20.2.5", {192, 168, 1, 20, 2, 5}},
        {"C.3", {3}},
        {"R.1.2", {1, 2}},
        // Character 1 is skipped whatever it is: a missing separator loses a digit.
        {"D1.2", {0, 2}},
        {"D12", {2}},
        {"D", {}},
        {"", {}},
        // Empty and non-numeric parts read as atoi reads them.
        {"D.", {0}},
        {"D.1..2", {1, 0, 2}},
        {"D.1.2.", {1, 2, 0}},
        {"D.1.x.3", {1, 0, 3}},
        {"D.12ab.7", {12, 7}},
        {"D. 8", {8}},
        // Numbers are unsigned 32-bit: larger and negative ones wrap.
        {"D.4294967295", {4294967295u}},
        {"D.4294967296", {0}},
        {"D.-1", {4294967295u}},
        // At most 11 characters of a part are read: 12345678901 wraps to 3755744309.
        {"D.123456789012345.6", {3755744309u, 6}},
    };
    CaptureLog();
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceRef(c.text).GetNumbers(), c.numbers) << c.text;
        EXPECT_EQ(DeviceRef(std::string(c.text)).GetNumbers(), c.numbers) << c.text;
    }
    // Odd texts are read as far as possible without a report.
    EXPECT_EQ(Asserts(), 0u);
}

TEST(DeviceRef, ParseFillsOnlyAnEmptyList)
{
    DeviceRef reference("D.1.2");
    // The constructor has already parsed the text; without the check for an empty list this second
    // call would give 1, 2, 1, 2.
    reference.Parse();
    EXPECT_EQ(reference.GetNumbers(), (Numbers{1, 2}));

    DeviceRef empty;
    empty.Parse();
    EXPECT_TRUE(empty.GetNumbers().empty());
    EXPECT_STREQ(empty.GetText(), "");
    EXPECT_EQ(empty.GetKind(), '\0');
}

// ---- The 50-character field -----------------------------------------------------------------

TEST(DeviceRef, TextsOfFiftyCharactersOrMoreLeaveTheReferenceEmpty)
{
    // The field has 50 bytes including the terminating zero, so 49 characters is the longest text
    // kept. Exactly 50 is dropped without a report; from 51 on the reporting constructors also
    // assert.
    struct Case {
        size_t length;
        bool kept;
        size_t asserts; // the reporting forms; the quiet one never reports
    };
    const Case cases[] = {
        {0, true, 0}, {49, true, 0}, {50, false, 0}, {51, false, 1}, {300, false, 1},
    };
    for (const Case& c : cases) {
        // "D.1.1.1..." cut to the length, so a kept text also has numbers.
        std::string text = "D";
        // Two characters are added at a time, so the text can pass the wanted length by one until
        // the resize cuts it. For length 0 the resize removes the D as well.
        while (text.size() < c.length)
            text += ".1";
        text.resize(c.length);

        CaptureLog();
        const DeviceRef fromText(text.c_str());
        const DeviceRef fromString(text);
        const DeviceRef quiet(text, DeviceRef::LongText::Quiet);
        // Two of the three constructors report, hence twice the count of one.
        EXPECT_EQ(Asserts(), 2 * c.asserts) << c.length;
        for (const DeviceRef* reference : {&fromText, &fromString, &quiet}) {
            EXPECT_EQ(std::string(reference->GetText()), c.kept ? text : std::string()) << c.length;
            // A kept text shorter than two characters has nothing after the kind letter and so no
            // numbers.
            EXPECT_EQ(reference->GetNumbers().empty(), !c.kept || c.length < 2) << c.length;
        }
    }
    CaptureLog();
    // A null pointer gives an empty reference without an assertion.
    EXPECT_STREQ(DeviceRef(static_cast<const char*>(nullptr)).GetText(), "");
    EXPECT_EQ(Asserts(), 0u);
}

TEST(DeviceRef, CopyDeviceRefTextNeverWritesBeyondTheField)
{
    // The field with guard bytes behind it, as it sits inside a record.
    struct Record {
        // Character arrays need no padding between them, so the first byte written past the field
        // lands in the guard.
        DeviceRefText field;
        char guard[8];
    };
    const std::string longest(49, 'a');
    const std::string tooLong(50, 'b');
    const std::string farTooLong(200, 'c');

    // The field starts with a known text so that a copy that leaves it alone can be told from one
    // that clears it.
    auto fresh = [] {
        Record record{};
        std::strcpy(record.field, "D.1.2");
        std::memset(record.guard, 'g', sizeof record.guard);
        return record;
    };
    // The guard has no terminating zero, so the string has to be built with an explicit length.
    auto guardIntact = [](const Record& record) {
        return std::string(record.guard, sizeof record.guard) == std::string(sizeof record.guard, 'g');
    };

    CaptureLog();
    // The three overloads treat a text that is too long differently: the pointer form keeps the
    // old content, the view form keeps it and returns false, and the string form leaves the field
    // zeroed. Changing the argument type at a call therefore changes what remains in the record.
    for (const std::string* text : {&tooLong, &farTooLong}) {
        Record record = fresh();
        CopyDeviceRefText(record.field, text->c_str()); // left as it was
        EXPECT_STREQ(record.field, "D.1.2");
        EXPECT_FALSE(CopyDeviceRefText(record.field, std::string_view(*text)));
        EXPECT_STREQ(record.field, "D.1.2");
        CopyDeviceRefText(record.field, *text); // cleared first
        // Comparing the full size shows that all bytes are zero, where a C string comparison would
        // stop at the first.
        EXPECT_EQ(std::string(record.field, sizeof record.field), std::string(sizeof record.field, '\0'));
        EXPECT_TRUE(guardIntact(record));
    }

    Record record = fresh();
    CopyDeviceRefText(record.field, longest.c_str());
    EXPECT_EQ(std::string(record.field), longest);
    CopyDeviceRefText(record.field, std::string("C.7"));
    // The copy also zeroes the bytes behind the short text, so none of the 49 letters stored
    // before remains.
    EXPECT_EQ(std::string(record.field, sizeof record.field), "C.7" + std::string(sizeof record.field - 3, '\0'));
    EXPECT_TRUE(CopyDeviceRefText(record.field, std::string_view(longest)));
    EXPECT_EQ(std::string(record.field), longest);
    // An empty view is a valid text and returns true, unlike one that is too long.
    EXPECT_TRUE(CopyDeviceRefText(record.field, std::string_view()));
    EXPECT_STREQ(record.field, "");
    CopyDeviceRefText(record.field, static_cast<const char*>(nullptr));
    EXPECT_STREQ(record.field, "");
    EXPECT_TRUE(guardIntact(record));
    // None of these copies reports, not even the refused ones; the assertions counted in the test
    // above come from the constructors.
    EXPECT_EQ(Asserts(), 0u);
}

// ---- Order ------------------------------------------------------------------------------

TEST(DeviceRef, OrdersByTheNumberLists)
{
    // The lists are compared number by number as unsigned values, and if one runs out first it is
    // the smaller. Since the kind letter does not count, C.2 and D.2 are equal, so an ordered
    // container sorted by this operator would treat them as one key.
    struct Case {
        const char* a;
        const char* b;
        int order; // -1: a < b, 0: equal, 1: a > b
    };
    const Case cases[] = {
        {"D.1.2.3.4.5", "D.1.2.3.4.5.1", -1}, // a prefix is the smaller
        {"D.1.2.3.4.5", "D.1.2.3.4.5", 0},
        {"D.1.2.3.4.10", "D.1.2.3.4.9", 1}, // numbers, not texts
        {"D.4294967295", "D.1", 1},         // unsigned
        {"D.2.1", "D.1.9.9", 1},            // the first difference decides
        {"C.2", "D.2", 0},                  // the kind letter is not compared
        {"D", "D.0", -1},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        const DeviceRef a(c.a);
        const DeviceRef b(c.b);
        EXPECT_EQ(a < b, c.order < 0) << c.a << " " << c.b;
        EXPECT_EQ(a <= b, c.order <= 0) << c.a << " " << c.b;
        EXPECT_EQ(a > b, c.order > 0) << c.a << " " << c.b;
        EXPECT_EQ(a >= b, c.order >= 0) << c.a << " " << c.b;
        // With the operands swapped the answer must be that of a > b, which a strict order
        // requires.
        EXPECT_EQ(b < a, c.order > 0) << c.a << " " << c.b;
    }
}

// ---- Router address ------------------------------------------------------------------------

TEST(DeviceRef, DeviceAddressPacksTheRouterAddressInNetworkOrder)
{
    // A reference of kind D needs at least four numbers; with fewer it reports and returns 0. The
    // other kinds tested return 0 silently, even with four numbers. Each number keeps its low
    // byte: 300 - 256 = 44.
    struct Case {
        const char* text;
        uint32_t address;
        size_t asserts;
    };
    const Case cases[] = {
        {"D.192.168.1.20.2.5", NetU32::FromOctets(192, 168, 1, 20).Stored(), 0},
        {"D.10.0.0.7", NetU32::FromOctets(10, 0, 0, 7).Stored(), 0},
        {"D.300.1.2.3", NetU32::FromOctets(44, 1, 2, 3).Stored(), 0}, // each number taken as one byte
        {"D.1.2.3", 0, 1},
        {"D", 0, 1},
        {"C.1.2.3.4", 0, 0},
        {"T.1.2.3.4", 0, 0},
    };
    for (const Case& c : cases) {
        // Starting the capture again for each case keeps the counts from adding up.
        CaptureLog();
        DeviceRef reference(c.text);
        EXPECT_EQ(reference.GetDeviceAddress(), c.address) << c.text;
        EXPECT_EQ(Asserts(), c.asserts) << c.text;
    }
    // Looking at the bytes in memory proves network order whatever the byte order of the host: 192
    // must lie first.
    uint8_t bytes[4];
    const uint32_t address = DeviceRef("D.192.168.1.20").GetDeviceAddress();
    std::memcpy(bytes, &address, sizeof bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{192, 168, 1, 20}));
}

// ---- Geographic coordinates -------------------------------------------------------------------

TEST(GeoCoordinate, SetFromDMSTruncatesTheSecondsAndTakesTheHemisphere)
{
    // The value is the sum in seconds with its fraction cut off, negative for south and west: 34 *
    // 3600 + 17 * 60 + 36.9 = 123456.9 becomes 123456. A fraction in the minutes still counts, so
    // 1.5 minutes are 90 seconds. The first letter alone decides the sign, and a null or empty
    // hemisphere means positive.
    struct Case {
        const char* hemisphere;
        double degrees, minutes, seconds;
        int32_t value;
    };
    const Case cases[] = {
        {"S", 34, 17, 36.9, -123456},
        {"N", 34, 17, 36.9, 123456},
        {"W", 151, 12, 30, -(151 * 3600 + 12 * 60 + 30)},
        {"E", 0, 0, 59.99, 59},
        {"South", 1, 0, 0, -3600},
        {"s", 1, 0, 0, 3600}, // only the capital letters mean south and west
        {"", 1, 0, 0, 3600},
        {nullptr, 1, 0, 0, 3600},
        {"N", 0, 1.5, 0, 90},
    };
    for (const Case& c : cases) {
        GeoCoordinate coordinate;
        coordinate.SetFromDMS(c.hemisphere, c.degrees, c.minutes, c.seconds);
        EXPECT_EQ(coordinate.GetValue(), c.value) << (c.hemisphere ? c.hemisphere : "null");
    }
}

TEST(GeoCoordinate, SetFromDMSOfValuesBeyondTheRangeStaysDefined)
{
    GeoCoordinate coordinate;
    // Converting a double outside the int32_t range is undefined in C++, so the value has to be
    // limited before the cast. The sign goes in before the limit, since S reaches the minimum
    // itself, and not a number becomes 0.
    coordinate.SetFromDMS("N", 1e12, 0, 0);
    EXPECT_EQ(coordinate.GetValue(), std::numeric_limits<int32_t>::max());
    coordinate.SetFromDMS("S", 1e12, 0, 0);
    EXPECT_EQ(coordinate.GetValue(), std::numeric_limits<int32_t>::min());
    coordinate.SetFromDMS("N", std::nan(""), 0, 0);
    EXPECT_EQ(coordinate.GetValue(), 0);
}

TEST(GeoCoordinate, SplitsTheAbsoluteValue)
{
    struct Case {
        int32_t value;
        int sign;
        double degrees, minutes, seconds;
        const char* latitude;
        const char* longitude;
    };
    // Zero counts as positive and reads N and E. The smallest int32_t has no positive counterpart
    // in 32 bits, so its absolute value needs a wider type: 2147483648 = 596523 * 3600 + 14 * 60 +
    // 8.
    const Case cases[] = {
        {-123456, -1, 34, 17, 36, "S", "W"},
        {123456, 1, 34, 17, 36, "N", "E"},
        {0, 1, 0, 0, 0, "N", "E"},
        {648000, 1, 180, 0, 0, "N", "E"},
        {std::numeric_limits<int32_t>::min(), -1, 596523, 14, 8, "S", "W"},
    };
    for (const Case& c : cases) {
        const GeoCoordinate coordinate(c.value);
        // No correct result has sign 0 or a part of -1, so an output that is not written is
        // noticed.
        int sign = 0;
        double degrees = -1, minutes = -1, seconds = -1;
        std::string hemisphere;
        coordinate.SplitLatitude(sign, degrees, minutes, seconds, hemisphere);
        EXPECT_EQ(sign, c.sign) << c.value;
        EXPECT_EQ(degrees, c.degrees) << c.value;
        EXPECT_EQ(minutes, c.minutes) << c.value;
        EXPECT_EQ(seconds, c.seconds) << c.value;
        EXPECT_EQ(hemisphere, c.latitude) << c.value;
        coordinate.SplitLongitude(sign, degrees, minutes, seconds, hemisphere);
        EXPECT_EQ(hemisphere, c.longitude) << c.value;
        EXPECT_EQ(degrees, c.degrees) << c.value;
        // Reset, because the calls above have already stored the right sign.
        sign = 0;
        coordinate.Split(sign, degrees, minutes, seconds);
        EXPECT_EQ(sign, c.sign) << c.value;
        EXPECT_EQ(seconds, c.seconds) << c.value;
    }
}

TEST(GeoCoordinate, TextsShowDegreesMinutesAndSeconds)
{
    const GeoCoordinate south(-123456);
    EXPECT_EQ(south.LatitudeToText(), "S 34\u00B0" "17'36\"");
    // LongitudeToText pads the degrees to three digits, while the buffer form below pads them to
    // two, so the two texts are not interchangeable.
    EXPECT_EQ(south.LongitudeToText(), "W 034\u00B0" "17'36\"");
    EXPECT_EQ(south.LatitudeToBufferText(), "S 34\u00B0" "17'36\"");
    EXPECT_EQ(south.LongitudeToBufferText(), "W 34\u00B0" "17'36\"");

    const GeoCoordinate east(151 * 3600 + 12 * 60 + 5);
    EXPECT_EQ(east.LongitudeToText(), "E 151\u00B0" "12'05\"");
    EXPECT_EQ(east.LongitudeToBufferText(), "E 151\u00B0" "12'05\"");
    EXPECT_EQ(GeoCoordinate(0).LatitudeToText(), "N 00\u00B0" "00'00\"");
}

TEST(GeoCoordinate, FormatGmtOffset)
{
    struct Case {
        int32_t offset;
        const char* text;
    };
    // The offset is in seconds, and the sign is printed apart from the absolute hours and minutes:
    // -19800 is 5 hours and 30 minutes behind. Zero prints the bare name without a sign.
    const Case cases[] = {
        {0, "GMT"},
        {-19800, "GMT - 05:30"},
        {3600, "GMT + 01:00"},
        {20700, "GMT + 05:45"},
        {45900, "GMT + 12:45"},
        {-36000, "GMT - 10:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatGmtOffset(c.offset), c.text) << c.offset;
}
