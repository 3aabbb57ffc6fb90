// The DALI dimmer of device type 4: which of its measured values the read
// operation may ask for, where the replies go, and the texts they are shown as.
#include "devices/DimmerLoadDE.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "model/NodeData.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

using loadtest::LoadTestBed;

// Writes the raw field directly, so a test can set up a state without sending a reply through the
// device. The offset is used as it stands and must lie inside the field.
void PutByte(CXNode& node, unsigned field, unsigned byte, uint8_t value)
{
    node.GetNodeData()->GetFieldData(field)[byte] = value;
}

class DimmerLoadDETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Capturing starts before the dimmer is added, so lines logged while it is set up can be
        // searched too.
        CaptureLog();
        // The rating of 2.5 is what the load rating text falls back on when the gear has reported
        // none.
        dimmer = bed.Add<CDimmerLoadDE>(86, 4, {.loadRating = 2.5});
    }

    LoadTestBed bed;
    CDimmerLoadDE* dimmer = nullptr;
};

TEST_F(DimmerLoadDETest, ANewDimmerKnowsNoneOfItsValues)
{
    // In this field 255 marks a value that is not known yet. Byte 6 is an exception and starts at
    // 0.
    const uint8_t* values = dimmer->GetNodeData()->GetFieldData(10);
    EXPECT_EQ(values[6], 0);
    EXPECT_EQ(values[9], 255);
    EXPECT_EQ(values[15], 255);
    EXPECT_EQ(std::vector<uint8_t>(values + 16, values + 22), std::vector<uint8_t>(6, 0xFF));
    const uint8_t* image = dimmer->GetNodeData()->GetFieldData(3);
    EXPECT_EQ(std::vector<uint8_t>(image + 84, image + 87), std::vector<uint8_t>(3, 0));
    EXPECT_EQ(dimmer->GetDeviceTypes(), std::vector<uint8_t>{4});
    EXPECT_EQ(dimmer->GetStatusText(), GetLang().GetText(1267));
}

TEST_F(DimmerLoadDETest, OnlyGearThatHasTheFeatureIsAsked)
{
    PutByte(*dimmer, 3, CLoadIntDE::kE2DaliVersion, 8);
    PutByte(*dimmer, 3, 85, 0x05); // temperature and frequency
    PutByte(*dimmer, 3, 86, 0x08); // dimming curve
    const std::pair<uint32_t, bool> queries[] = {{1262, true},  {1263, true},  {1265, true}, {1266, true},
                                                 {1267, false}, {1268, true},  {1272, false}, {1264, false},
                                                 {1273, false}};
    for (const auto& [query, asked] : queries)
        EXPECT_EQ(dimmer->CanQueryDimmerValue(query), asked) << query;
    // Feature bits alone are not enough: with the same bits set, version 0 turns 1263 from allowed
    // to refused.
    PutByte(*dimmer, 3, CLoadIntDE::kE2DaliVersion, 0);
    EXPECT_FALSE(dimmer->CanQueryDimmerValue(1263)) << "a first-generation gear of version 0";
    // The version goes back to 8 so that the refusal below comes from device type 6 and byte 14
    // alone.
    PutByte(*dimmer, 3, CLoadIntDE::kE2DaliVersion, 8);
    dimmer->AddDeviceType(6, false);
    PutByte(*dimmer, 3, CLoadIntDE::kE2VersionByte14, 0);
    EXPECT_FALSE(dimmer->CanQueryDimmerValue(1263)) << "device type 6 with byte 14 at 0";
}

TEST_F(DimmerLoadDETest, RepliesGoToTheirBytesAndOthersToTheLoad)
{
    // Temperatures are stored 40 above the real value, so 65 is shown as 25. Replies wider than a
    // byte are stored high byte first: 400 is 0x0190 and fills bytes 20 and 21 with 0x01 and 0x90.
    // Power counts in quarter watts, so 400 reads 100.00.
    dimmer->QueryReplyResult(1266, 65);
    dimmer->QueryReplyResult(1265, 0x01020304);
    dimmer->QueryReplyResult(1271, 400);
    const uint8_t* values = dimmer->GetNodeData()->GetFieldData(10);
    EXPECT_EQ(values[9], 65);
    EXPECT_EQ(std::vector<uint8_t>(values + 16, values + 20), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(values[20], 0x01);
    EXPECT_EQ(values[21], 0x90);
    EXPECT_EQ(dimmer->GetTemperatureText().substr(0, 2), "25");
    EXPECT_EQ(dimmer->GetRealPowerText().substr(0, 6), "100.00");
    // The load's own replies still reach the load.
    dimmer->QueryReplyResult(152, 33);
    EXPECT_EQ(dimmer->GetDtr(), 33);
    loadtest::DetailLog detail(0x10013);
    EXPECT_EQ(dimmer->QueryReplyResult(1274, 9), 0u);
    // The log shows the query number in hexadecimal: 1274 is 04FA.
    EXPECT_EQ(LinesContaining("CDimmerLoadDE::QueryReplyResult(04FA, 9)").size(), 1u);
}

TEST_F(DimmerLoadDETest, ValueTexts)
{
    struct Case {
        unsigned byte;
        uint8_t value;
        std::string (CDimmerLoadDE::*text)() const;
        std::string shown;
    };
    const std::string notKnown = GetLang().GetText(1267);
    // The raw bytes have different scales: 30 - 40 = -10 degrees, 100 / 2 = 50.0 Hz, 115 * 2 = 230
    // V and 20 * 0.15 = 3.00 A. The degree sign and the C are separate literals because C is a hex
    // digit and would be read as part of the escape before it.
    const Case cases[] = {
        {7, 1, &CDimmerLoadDE::GetStatusText, GetLang().GetText(549)},
        {7, 6, &CDimmerLoadDE::GetStatusText, GetLang().GetText(551)},
        {9, 0, &CDimmerLoadDE::GetTemperatureText, "Below -40 \xC2\xB0" "C"},
        {9, 30, &CDimmerLoadDE::GetTemperatureText, "-10 \xC2\xB0" "C"},
        {9, 255, &CDimmerLoadDE::GetTemperatureText, notKnown},
        {12, 100, &CDimmerLoadDE::GetFrequencyText, "50.0 Hz"},
        {11, 115, &CDimmerLoadDE::GetSupplyVoltageText, "230 V"},
        {13, 254, &CDimmerLoadDE::GetLoadVoltageText, GetLang().GetText(555)},
        {15, 20, &CDimmerLoadDE::GetLoadRatingText, "3.00 A"},
        {15, 254, &CDimmerLoadDE::GetLoadRatingText, GetLang().GetText(554)},
        {15, 255, &CDimmerLoadDE::GetLoadRatingText, "2.50 A"}, // the catalogue's
    };
    for (const Case& c : cases) {
        PutByte(*dimmer, 10, c.byte, c.value);
        EXPECT_EQ((dimmer->*c.text)(), c.shown) << c.byte << "=" << int(c.value);
    }
    // With an empty text 549 the first case could pass by comparing two empty strings.
    EXPECT_FALSE(GetLang().GetText(549).empty());
}

// A language that words the rating and power formats its own way; English again afterwards.
class TranslatedDimmerTexts {
public:
    explicit TranslatedDimmerTexts(const std::vector<std::pair<uint32_t, std::string>>& texts)
    {
        // Binary mode keeps the carriage returns of the English lines, which is why a replaced
        // line gets its own below.
        std::ifstream english(CLang::GetLanguageFolder() + "/en.LNG", std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(english, line);)
            lines.push_back(line);
        for (const auto& [id, text] : texts) {
            // Text id goes to index id + 1, so the list needs id + 2 lines: 2586 needs at least
            // 2588.
            if (lines.size() < id + 2)
                lines.resize(id + 2);
            lines[id + 1] = text + "\r"; // line n + 2 (counted from 1) is the text of id n
        }
        std::ofstream translated(folder / "xx.LNG", std::ios::binary);
        for (const std::string& line : lines)
            translated << line << "\n";
        // Closing writes out what is still buffered; without it the load below could read a
        // shortened file.
        translated.close();
        GetLang().SetCurrentLanguageCode("xx");
        loaded = GetLang().LoadLanguageFromFolder(folder.path);
    }
    ~TranslatedDimmerTexts()
    {
        GetLang().SetCurrentLanguageCode("en");
        GetLang().LoadLanguageFromFolder(CLang::GetLanguageFolder());
    }
    // A copy would run the destructor a second time and switch the language back while the other
    // object is still in use.
    TranslatedDimmerTexts(const TranslatedDimmerTexts&) = delete;
    TranslatedDimmerTexts& operator=(const TranslatedDimmerTexts&) = delete;

    bool loaded = false;

private:
    // As a member, the folder exists before the constructor body writes into it and outlives the
    // destructor body, which has loaded English again by then.
    TempFolder folder{"dimmer-lang"};
};

TEST_F(DimmerLoadDETest, TheRatingAndThePowerAreShownInTheLanguagesFormats)
{
    PutByte(*dimmer, 10, 15, 20);
    PutByte(*dimmer, 10, 20, 0x01);
    PutByte(*dimmer, 10, 21, 0x90);
    EXPECT_EQ(dimmer->GetLoadRatingText(), "3.00 A");
    EXPECT_EQ(dimmer->GetRealPowerText(), "100.00 W");
    {
        const TranslatedDimmerTexts translated({{2586, "%.2f Ampere"}, {2587, "%.2f Watt"}});
        ASSERT_TRUE(translated.loaded);
        EXPECT_EQ(dimmer->GetLoadRatingText(), "3.00 Ampere");
        EXPECT_EQ(dimmer->GetRealPowerText(), "100.00 Watt");
    }
    EXPECT_EQ(dimmer->GetLoadRatingText(), "3.00 A");
}

TEST_F(DimmerLoadDETest, LoadCurrentWithAndWithoutTheRating)
{
    PutByte(*dimmer, 10, 14, 100);
    PutByte(*dimmer, 10, 15, 20);
    EXPECT_EQ(dimmer->GetLoadCurrentText(), "50.0% = 1.50 A");
    // No amperes are shown without a rating from the gear: the catalogue value that the rating
    // text falls back on is not used here.
    PutByte(*dimmer, 10, 15, 255);
    EXPECT_EQ(dimmer->GetLoadCurrentText(), "50.0%");
    PutByte(*dimmer, 10, 14, 255);
    EXPECT_EQ(dimmer->GetLoadCurrentText(), GetLang().GetText(1267));
}

TEST_F(DimmerLoadDETest, TheDimmersPropertiesAreTextsUnderTheirCategory)
{
    char value[64] = {};
    // What is written through the pointer depends on the property: 148 writes text and 143 a
    // 32-bit number, so the caller must pass storage that fits.
    EXPECT_NE(dimmer->GetProperty(148, value, nullptr, true) & 0x200, 0u);
    EXPECT_STREQ(value, GetLang().GetText(1267).c_str());
    uint32_t count = 0;
    dimmer->GetProperty(143, &count, nullptr, true);
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(LinesContaining("Assert in file").empty()) << "no text beyond the language table is asked for";
}

TEST_F(DimmerLoadDETest, TheGearOwnsItsFeatureBytes)
{
    const uint16_t* table = dimmer->GetE2DefaultsTable();
    std::vector<uint16_t> bytes;
    // A zero ends the table, so the offset 0 cannot be an entry.
    for (; *table != 0; ++table)
        bytes.push_back(*table);
    EXPECT_EQ(bytes, (std::vector<uint16_t>{7, 8, 9, 15, 34, 35, 36, 38, 40, 53, 84, 85, 86, 81, 82, 83, 48, 49}));
}

} // namespace
