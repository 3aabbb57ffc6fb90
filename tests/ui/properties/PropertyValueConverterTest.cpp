/*
 * Checks the way between a property's raw bytes and the text of its grid item, in both directions.
 * The fixture writes a type and a size into one row of the shared definition table and lets the
 * grid's factory make the item; the tests then edit that item and read the bytes ToRawValue gives.
 * The conversion looks at the same row again, so an item must be converted before another one of a
 * different size is made. Refused conversions show in the false result and, in some tests, in the
 * emptied output and the count of assert lines in the captured log.
 */
#include "ui/properties/PropertyValueConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/PropertyDefinitions.h"
#include "model/PropertyItem.h"
#include "tests/support/LogCapture.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyIPv4.h"
#include "ui/properties/PropertyGridItemFactory.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"

namespace {

// Taking the wording of a choice by its id lets a case type exactly what the grid offers, whatever
// that text says.
const std::string& L(uint32_t id)
{
    return GridItemText::Lang(id);
}

// The lines add up while a test runs, so the count is taken before a call and compared with the
// count after it.
size_t Asserts()
{
    return LinesContaining("Assert in file").size();
}

// A spare key whose definition the tests size; its row is restored after.
constexpr uint32_t kKey = 700;

// The definition table outlasts a single test, hence the copy in saved: SetUp takes the row before
// a test changes it, and TearDown writes it back even when an assertion ended the test early.
class PropertyValueConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        saved = *GetPropertyDefinition(kKey);
    }
    void TearDown() override { *GetPropertyDefinition(kKey) = saved; }

    // The item of a raw value, made as the grid makes it, under a key of the size.
    CXTPPropertyGridItem* Make(uint16_t type, const void* raw, uint32_t size, uint32_t subtype = 0)
    {
        PropertyDescriptor& definition = *GetPropertyDefinition(kKey);
        // The type takes the low twelve bits and the subtype the bits above: type 59 with subtype
        // 100 gives 59 + 100 * 4096 = 409659. A type of 4096 or more would run into the subtype.
        definition.word1 = type | (subtype << 12);
        definition.word2 = size;
        // The vector keeps the properties until the test ends, and the pointers let each one stay
        // at its address when the vector grows.
        properties.push_back(std::make_unique<CPropertyItem>(kKey, size));
        CPropertyItem& property = *properties.back();
        property.ApplyDescriptor(definition);
        // A null raw leaves the value as the property was set up; otherwise raw must offer size
        // readable bytes.
        if (raw != nullptr)
            std::memcpy(property.GetValue(), raw, size);
        return PropertyGridItemFactory::CreateGridItem(&parent, property, context);
    }
    CXTPPropertyGridItem* MakeWord(uint16_t type, uint32_t raw, uint32_t subtype = 0)
    {
        return Make(type, &raw, 4, subtype);
    }
    // Copies four bytes without looking at the length, so the vector must hold at least that many.
    static uint32_t WordOf(const std::vector<uint8_t>& value)
    {
        uint32_t word = 0;
        std::memcpy(&word, value.data(), sizeof(word));
        return word;
    }

    PropertyDescriptor saved;
    CXTPPropertyGridItemCategory parent{"Parent"};
    GridItemContext context;
    std::vector<std::unique_ptr<CPropertyItem>> properties;
};

// A percentage typed outside its range, or no number at all, is refused when
// it is entered, with one message naming the range, and the item keeps its
// value; a text that reaches the item otherwise is still held to the range.
TEST_F(PropertyValueConverterTest, PercentagesOutsideTheirRangeAreRefusedWhenTypedAndHeldWhenWritten)
{
    // Types 19 and 20 keep 512 steps to a percent: "200" is held to 100 and written as 100 * 512 =
    // 51200, and "50abc" counts as 50, so 25600. Text without a number counts as 0, but type 19
    // never goes below 1 here, where type 20 does reach 0. Type 18 is the one with a negative
    // side, so "-250" ends at -100.
    struct Case {
        uint16_t type;
        uint32_t raw;
        std::string typed;
        std::string range;
        uint32_t written;
    } cases[] = {
        {15, 50, "150", "0% to 100%", 100},
        {15, 50, "abc", "0% to 100%", 0},
        {15, 50, "-5", "0% to 100%", 0},
        {18, 0, "-250", "-100% to 100%", static_cast<uint32_t>(-100)},
        {19, 256, "200", "0% to 100%", 51200},
        {19, 256, "1e300", "0% to 100%", 51200},
        {19, 256, "abc", "0% to 100%", 1},
        {19, 256, "-5", "0% to 100%", 1},
        {19, 256, "50abc", "0% to 100%", 25600},
        {20, 512, "-5", "0% to 100%", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " text '" << c.typed << "'");
        CXTPPropertyGridItem* item = MakeWord(c.type, c.raw, 0);
        ASSERT_NE(item, nullptr);
        const std::string before = item->GetValue();
        item->OnRequestEdit();
        EXPECT_FALSE(item->CommitEdit(c.typed));
        EXPECT_EQ(item->TakeEntryNotice(), c.typed + " is not taken: enter a number from " + c.range + ".");
        // Taking the notice also clears it, so a second call must find nothing.
        EXPECT_TRUE(item->TakeEntryNotice().empty()) << "told once";
        EXPECT_EQ(item->GetValue(), before);
        EXPECT_FALSE(item->IsValueChanged());

        // SetValue goes past the check made on entry. The refused text now sits in the item, and
        // only the conversion is left to hold it to the range.
        item->SetValue(c.typed);
        std::vector<uint8_t> value;
        ASSERT_TRUE(PropertyValueConverter::ToRawValue(*item, value));
        EXPECT_EQ(WordOf(value), c.written);
    }
}

TEST_F(PropertyValueConverterTest, TypedTextsBecomeRawWords)
{
    // Typed numbers are clamped, cut and shifted on their way to the word. Type 61 shows one more
    // than it stores, so "10" is written as 9; type 60 does the same, and "12" becomes 11. For
    // type 20, 50.9 * 512 = 26060.8 loses its fraction. Type 27 runs from -360 to 359, not evenly
    // around zero. The named choices have words that typing a number does not reach: type 50
    // writes 51202 for a name, but at most 100 for "150".
    struct Case {
        uint16_t type;
        uint32_t raw;
        std::string typed;
        uint32_t written;
    } cases[] = {
        {3, 5, "77", 77},
        {3, 5, "-1", 0xFFFFFFFF},
        {3, 5, "99999999999", 0x7FFFFFFF},
        {4, 0, "1", 0},
        {4, 4, "0", 0},
        {61, 4, "10", 9},
        {49, 4, "250", 100},
        {15, 50, "75", 75},
        {15, 50, "<<75%", 75},
        {17, 50, L(1101), 100},
        {19, 256, "0", 1},
        {19, 256, "100", 51200},
        {19, 256, "0.5", 256},
        {20, 512, "50.9", 26060},
        {27, 0, "400", 359},
        {27, 0, "-500", static_cast<uint32_t>(-360)},
        {27, 0, "90\xC2\xB0\xC2\xB0", 90},
        {43, 10, L(1259), 253},
        {43, 10, "230", 200},
        {43, 10, "-3", 3}, // the item keeps only the digits of a typed text
        {46, 10, L(1251), 0},
        {47, 10, L(1251), 200},
        {50, 10, L(1256), 51202},
        {51, 10, L(1259), 51201},
        {53, 10, L(1101), 255},
        {50, 10, "150", 100},
        {54, 0, "50", 25600},
        {54, 0, "-1", 51200},
        {59, 3, "12", 12},
        {59, 3, "0", 0},
        {59, 3, "", 0},
        {60, 3, "12", 11},
        {60, 3, "x", 0},
        {82, 7, L(2156), 0},
        {82, 7, "900", 512},
        {82, 7, "-9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " text '" << c.typed << "'");
        // Only types 59 and 60 are made with a subtype, here 100.
        CXTPPropertyGridItem* item = MakeWord(c.type, c.raw, c.type == 59 || c.type == 60 ? 100 : 0);
        ASSERT_NE(item, nullptr);
        item->OnRequestEdit();
        ASSERT_TRUE(item->CommitEdit(c.typed));
        std::vector<uint8_t> value;
        ASSERT_TRUE(PropertyValueConverter::ToRawValue(*item, value));
        ASSERT_EQ(value.size(), 4u);
        EXPECT_EQ(WordOf(value), c.written);
    }
    // An enumeration takes only the name of a choice: any other text is
    // refused, so the item never shows a change it cannot write.
    CXTPPropertyGridItem* item = MakeWord(8, 3, 0);
    ASSERT_NE(item, nullptr);
    item->OnRequestEdit();
    EXPECT_FALSE(item->CommitEdit("anything"));
    EXPECT_FALSE(item->IsValueChanged());
}

// No edit takes place, so the raw word must survive the way into the item and back. The cases
// include negative numbers and 51202 of type 50, which stands for a named choice and must not be
// clamped like a typed number.
TEST_F(PropertyValueConverterTest, UnchangedItemsGiveTheirRawValueBack)
{
    struct Case {
        uint16_t type;
        uint32_t raw;
    } cases[] = {{3, 123456}, {4, 8}, {15, 40}, {18, static_cast<uint32_t>(-40)}, {20, 25600}, {23, 0xC000020A},
                 {25, static_cast<uint32_t>(-123456)}, {26, 654321}, {27, 45}, {43, 150}, {50, 51202}, {51, 77},
                 {54, 25600}, {59, 42}, {60, 42}, {82, 100}, {70, 125}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CXTPPropertyGridItem* item = MakeWord(c.type, c.raw);
        ASSERT_NE(item, nullptr);
        std::vector<uint8_t> value;
        ASSERT_TRUE(PropertyValueConverter::ToRawValue(*item, value));
        EXPECT_EQ(WordOf(value), c.raw);
    }
}

TEST_F(PropertyValueConverterTest, ByteShortAndDoubleKinds)
{
    const uint8_t off = 0;
    CXTPPropertyGridItem* check = Make(7, &off, 1);
    check->CommitEdit("True");
    // One vector serves all the conversions below, so each call has to replace the earlier bytes
    // and not add to them.
    std::vector<uint8_t> value;
    ASSERT_TRUE(PropertyValueConverter::ToRawValue(*check, value));
    EXPECT_EQ(value, std::vector<uint8_t>{1});

    // Hundredths are written as they show, not one short from the binary fraction.
    struct Case {
        // Type 62 counts quarters, so 2.75 is 11; type 63 counts hundredths. "9999" would be
        // 999900 hundredths, more than sixteen bits hold, and ends at 65535.
        uint16_t type;
        std::string typed;
        uint16_t written;
    } cases[] = {{63, "12.34", 1234}, {63, "-1", 0}, {63, "9999", 65535}, {62, "2.75", 11}, {62, "nan", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const uint16_t raw = 0;
        CXTPPropertyGridItem* item = Make(c.type, &raw, 2);
        item->CommitEdit(c.typed);
        ASSERT_TRUE(PropertyValueConverter::ToRawValue(*item, value));
        ASSERT_EQ(value.size(), 2u);
        uint16_t written = 0;
        std::memcpy(&written, value.data(), 2);
        EXPECT_EQ(written, c.written);
    }

    // The expected 1 is neither the typed 0 nor the 5 the item began with: this kind has a least
    // value of one.
    CXTPPropertyGridItem* tenths = MakeWord(70, 5);
    tenths->CommitEdit("0");
    ASSERT_TRUE(PropertyValueConverter::ToRawValue(*tenths, value));
    EXPECT_EQ(WordOf(value), 1u);

    // 1.5 and -2.25 are exact in binary, which allows the plain comparison of doubles.
    const double raw = 1.5;
    CXTPPropertyGridItem* number = Make(5, &raw, 8);
    number->CommitEdit("-2.25");
    ASSERT_TRUE(PropertyValueConverter::ToRawValue(*number, value));
    double written = 0;
    std::memcpy(&written, value.data(), 8);
    EXPECT_EQ(written, -2.25);
}

TEST_F(PropertyValueConverterTest, TextIsCutWithoutSplittingACharacter)
{
    char raw[6] = {};
    CXTPPropertyGridItem* item = Make(2, raw, sizeof(raw));
    // Five bytes fit before the zero; the second "é" would be cut in half.
    // The item itself holds the cut text, and the user is told so.
    ASSERT_TRUE(item->CommitEdit("ab\xC3\xA9\xC3\xA9"));
    EXPECT_EQ(item->GetValue(), "ab\xC3\xA9");
    EXPECT_EQ(item->TakeEntryNotice(),
              "This value holds at most 5 bytes, and letters outside plain ASCII take two bytes or more: the text is "
              "cut to ab\xC3\xA9");
    std::vector<uint8_t> value;
    // The bytes fill the whole size of the definition: four of text, then zeros up to six.
    ASSERT_TRUE(PropertyValueConverter::ToRawValue(*item, value));
    EXPECT_EQ(value, (std::vector<uint8_t>{'a', 'b', 0xC3, 0xA9, 0, 0}));
    // A text that fits is taken as typed, without a word.
    ASSERT_TRUE(item->CommitEdit("abcde"));
    EXPECT_EQ(item->GetValue(), "abcde");
    EXPECT_TRUE(item->TakeEntryNotice().empty());

    // The size includes the closing zero. The three bytes of "\xE2\x82\xAC" therefore need a size
    // of 4, and with 3 nothing is left, as part of a character is never kept. Sizes 1 and 0 both
    // give an empty text.
    struct Case {
        std::string text;
        uint32_t size;
        std::string fitted;
    } cases[] = {
        {"abc", 4, "abc"}, {"abcd", 4, "abc"}, {"\xE2\x82\xAC", 3, ""}, {"\xE2\x82\xAC", 4, "\xE2\x82\xAC"},
        {"a\xF0\x9F\x98\x80", 5, "a"}, {"abc", 0, ""}, {"abc", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PropertyValueConverter::FitText(c.text, c.size), c.fitted) << c.text << " in " << c.size;
}

TEST_F(PropertyValueConverterTest, KindsWithoutConversionWriteNothing)
{
    // Not even the zero-filled value: it would overwrite the nodes' values with zeros.
    for (uint16_t type : {0, 1, 13, 14, 24, 44, 64, 77}) {
        SCOPED_TRACE(type);
        CXTPPropertyGridItem* item = type == 0 ? nullptr : MakeWord(type, 300);
        CXTPPropertyGridItemCategory category("Category");
        // The category serves type 0, and would also serve a kind for which the factory gives no
        // item.
        if (item == nullptr) {
            category.SetID(kKey);
            category.SetItemData(4);
            item = &category;
        }
        item->CommitEdit("5");
        // The byte 9 is there to be removed: an empty vector afterwards shows that a refusal
        // clears the output instead of leaving it alone.
        std::vector<uint8_t> value{9};
        const size_t before = Asserts();
        EXPECT_FALSE(PropertyValueConverter::ToRawValue(*item, value));
        EXPECT_TRUE(value.empty());
        EXPECT_EQ(Asserts(), before + 1);
    }
    // A key without definition, and an item that is not of its kind's class.
    CXTPPropertyGridItem plain("Plain", "5");
    // The same item is asked twice. Key 810 stops it at the definition; kKey then has a definition
    // of four bytes, so the item's class is what remains to refuse it.
    plain.SetID(810);
    plain.SetItemData(3u << 16);
    std::vector<uint8_t> value;
    EXPECT_FALSE(PropertyValueConverter::ToRawValue(plain, value));
    plain.SetID(kKey);
    GetPropertyDefinition(kKey)->word2 = 4;
    EXPECT_FALSE(PropertyValueConverter::ToRawValue(plain, value));
}

TEST_F(PropertyValueConverterTest, ValueTooShortForTheKindIsNotWritten)
{
    // The item is made for four bytes and edited normally. The refusal must come from the size the
    // definition has at the time of the conversion, not from the one the item was made with.
    CXTPPropertyGridItem* item = MakeWord(3, 5);
    item->CommitEdit("6");
    // The definition shrinks after the item was made.
    GetPropertyDefinition(kKey)->word2 = 2;
    std::vector<uint8_t> value;
    EXPECT_FALSE(PropertyValueConverter::ToRawValue(*item, value));
    EXPECT_TRUE(value.empty());
}

TEST_F(PropertyValueConverterTest, DatesAreHeldToWhatA32BitTimeHolds)
{
    // A day before 1970 is dropped and only its time of day counts: 10:00 on 1969-12-31 gives 10 *
    // 3600 = 36000. The case of 2000-03-01 needs the leap day of that century year. The time
    // 03:14:07 on 2038-01-19 is the last second a signed 32-bit time holds, and everything later
    // stays there.
    struct Case {
        int year, month, day, hour, minute, second;
        uint32_t time;
    } cases[] = {
        {1970, 1, 1, 0, 0, 0, 0},
        {1970, 1, 2, 1, 2, 3, 86400 + 3723},
        {1969, 12, 31, 10, 0, 0, 36000},
        {1900, 6, 1, 0, 0, 5, 5},
        {2000, 3, 1, 12, 0, 0, 951912000},
        {2038, 1, 19, 3, 14, 7, 0x7FFFFFFF},
        {2038, 1, 19, 3, 14, 8, 0x7FFFFFFF},
        {3000, 12, 31, 23, 59, 59, 0x7FFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PropertyValueConverter::DateToTimeValue(c.year, c.month, c.day, c.hour, c.minute, c.second), c.time)
            << c.year << "-" << c.month << "-" << c.day;
}

} // namespace
