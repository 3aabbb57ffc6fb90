// How the items treat typed texts: what they take off before an edit, what
// they put back after it, and when they count as changed.
#include <gtest/gtest.h>

#include <string>

#include "foundation/IPv4.h"
#include "tests/support/LogCapture.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyAngle.h"
#include "ui/properties/GridPropertyConstantLightLevel.h"
#include "ui/properties/GridPropertyIPv4.h"
#include "ui/properties/GridPropertyLatitude.h"
#include "ui/properties/GridPropertyNumberHex.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"
#include "ui/properties/GridPropertyNumberWithStringReplace.h"
#include "ui/properties/GridPropertyPercentage.h"
#include "ui/properties/GridPropertySceneLevelAndPowerOnVariations.h"
#include "ui/properties/GridPropertySceneLevelPercentage.h"
#include "ui/properties/GridValueOrAutomatic.h"

namespace {

const std::string& L(uint32_t id)
{
    return GridItemText::Lang(id);
}

TEST(GridItemEditTest, PercentagesEditWithoutTheirSignAndCompareWithIt)
{
    CGridPropertyPercentage item("Level", 50, 0, 100);
    EXPECT_EQ(item.GetValue(), "50%");
    item.OnRequestEdit();
    EXPECT_EQ(item.GetValue(), "50");
    EXPECT_FALSE(item.IsValueChanged());
    ASSERT_TRUE(item.CommitEdit("75"));
    EXPECT_EQ(item.GetValue(), "75%");
    EXPECT_TRUE(item.IsValueChanged());
    EXPECT_EQ(item.ParsePercentage(), 75);

    CGridPropertyPercentage same("Level", 75, 0, 100);
    same.SetValue("75");
    EXPECT_FALSE(same.IsValueChanged());

    // Special words and the multiple-values text get no sign.
    CGridPropertyPercentage special("Level", 150, 0, 100, L(1101));
    special.OnRequestEdit();
    EXPECT_EQ(special.GetValue(), L(1101));
    for (const std::string& word : {L(1101), L(1520)}) {
        std::string text = word;
        special.OnAfterEdit(text);
        EXPECT_EQ(text, word);
    }
    CGridPropertyPercentage readOnly("Level", 150, 0, 100);
    readOnly.SetReadOnly();
    readOnly.OnRequestEdit();
    EXPECT_EQ(readOnly.GetValue(), "150%");
    EXPECT_FALSE(readOnly.CommitEdit("5"));
}

TEST(GridItemEditTest, SceneLevelsKeepTheirWordsOrTheirDigits)
{
    CGridPropertySceneLevelPercentage item("Scene", 40, false, false, true, false);
    item.SetValue(L(1256));
    EXPECT_EQ(item.GetValue(), L(1256));
    EXPECT_EQ(item.ParseSceneLevel(), 51202u);
    item.SetValue("x60%y");
    EXPECT_EQ(item.GetValue(), "60");
    EXPECT_EQ(item.ParseSceneLevel(), 60u);
    // A word whose switch is off is cut like any other text.
    item.SetValue(L(1259));
    EXPECT_EQ(item.GetValue(), "");
    // The multiple-values text stays, so an untouched item of differing nodes is not written.
    CGridPropertySceneLevelPercentage mixed("Scene", 40, true, false, false, false);
    mixed.SetValueAndDefault(L(1520));
    EXPECT_EQ(mixed.GetValue(), L(1520));
    EXPECT_FALSE(mixed.IsValueChanged());
    CGridPropertyConstantLightLevel light("Light", 20, 200, {true, true, false, false}, 200);
    light.SetValueAndDefault(L(1520));
    EXPECT_FALSE(light.IsValueChanged());
    light.SetValue("12ab");
    EXPECT_EQ(light.GetValue(), "12");
}

TEST(GridItemEditTest, EmptyLanguageTextsAreNoSpecialWords)
{
    // Text 3012 is empty in the shipped English file and names nothing: an
    // emptied entry is no word.
    ASSERT_TRUE(L(3012).empty());
    CGridPropertySceneLevelPercentage item("Scene", 40, false, true, false, false);
    item.SetValue("");
    EXPECT_EQ(item.ParseSceneLevel(), 0u);
    EXPECT_FALSE(GridItemText::IsLangText("", 3012));
}

TEST(GridItemEditTest, ChoiceCaptionsGetNoUnit)
{
    CGridPropertyAngle angle("Angle");
    angle.AddChoice("North", 0);
    angle.SetAngle(0);
    EXPECT_EQ(angle.GetValue(), "North");
    ASSERT_TRUE(angle.CommitEdit("north"));
    EXPECT_EQ(angle.GetValue(), "north");
    EXPECT_EQ(angle.ParseAngle(), 0);
    ASSERT_TRUE(angle.CommitEdit("30"));
    EXPECT_EQ(angle.GetValue(), "30\xC2\xB0");
    EXPECT_EQ(angle.ParseAngle(), 30);

    CGridPropertySceneLevelAndPowerOnVariations power("Power on", 51201);
    power.AddChoice("Last", 51201);
    EXPECT_EQ(power.GetValue(), "Last");
    ASSERT_TRUE(power.CommitEdit("LAST"));
    EXPECT_EQ(power.ParseLevel(), 51201);
    ASSERT_TRUE(power.CommitEdit("20"));
    EXPECT_EQ(power.GetValue(), "20%");
}

TEST(GridItemEditTest, ReplacementWordsAndHexNumbers)
{
    CGridPropertyNumberWithStringReplace item("Count", 0, L(1101), 0, true);
    EXPECT_EQ(item.GetValue(), L(1101));
    item.OnRequestEdit();
    EXPECT_EQ(item.GetValue(), "");
    EXPECT_FALSE(item.IsValueChanged());
    ASSERT_TRUE(item.CommitEdit(""));
    EXPECT_EQ(item.GetValue(), L(1101));
    ASSERT_TRUE(item.CommitEdit("4"));
    EXPECT_TRUE(item.IsValueChanged());

    CGridPropertyNumberHex hex("Id", 0xAB);
    hex.SetValue("0x1");
    EXPECT_FALSE(hex.IsValueChanged());

    CGridValueOrAutomatic automatic("Size");
    automatic.SetAutomaticValue(-4);
    EXPECT_EQ(automatic.GetValue(), L(2156));
    EXPECT_FALSE(automatic.IsValueChanged());
}

TEST(GridItemEditTest, AnAddressInAnotherClassGivesItsMaskPartnerTheClassMask)
{
    CaptureLog();
    CGridPropertyIPv4 address("Address", IPv4(0x0A000001)); // 10.0.0.1, class A
    CGridPropertyIPv4 mask("Mask", IPv4(0xFF000000));
    address.SetPartner(&mask);
    struct Case {
        uint32_t edited;
        std::string mask;
    } cases[] = {
        {0x0A000002, "255.0.0.0"},     // same class: the mask stays
        {0xC0000201, "255.255.255.0"}, // class C
        {0xC0000202, "255.255.255.0"},
        {0x80010001, "255.255.0.0"}, // class B
        {0xF8000001, "255.255.0.0"}, // beyond the classes: the mask stays
    };
    for (const Case& c : cases) {
        if (c.edited == 0x0A000002)
            mask.SetAddress(IPv4(0xFF000000));
        const IPv4 edited(c.edited);
        address.OnDeselect(&edited);
        EXPECT_EQ(address.GetValue(), CGridPropertyIPv4::AddressText(edited));
        EXPECT_EQ(mask.GetValue(), c.mask) << std::hex << c.edited;
    }
    // Without an edit nothing moves.
    address.OnDeselect(nullptr);
    EXPECT_EQ(address.GetAddress().Get(), 0xF8000001u);
}

TEST(GridItemEditTest, CoordinatesTakeWhatTheirControlHolds)
{
    CGridPropertyLatitude latitude("Latitude", GeoCoordinate(3600));
    EXPECT_FALSE(latitude.IsValueChanged());
    const GeoCoordinate edited(-7200);
    latitude.OnDeselect(&edited);
    EXPECT_EQ(latitude.GetValue(), edited.LatitudeToText());
    EXPECT_TRUE(latitude.IsValueChanged());
}

} // namespace

TEST(GridItemEnumEdit, ATypedTextMustNameAChoice)
{
    CXTPPropertyGridItemEnum item("Mode", 1);
    item.AddChoice("Off", 0);
    item.AddChoice("On", 1);
    // Without case, taking the choice's caption and data.
    EXPECT_TRUE(item.CommitEdit("off"));
    EXPECT_EQ(item.GetValue(), "Off");
    EXPECT_EQ(item.GetEnum(), 0);
    // A text that names no choice would show a change and write the old value.
    EXPECT_FALSE(item.CommitEdit("Sometimes"));
    EXPECT_EQ(item.GetValue(), "Off");
    EXPECT_EQ(item.GetEnum(), 0);

    CXTPPropertyGridItemEnum bare("Unlisted", 7);
    EXPECT_FALSE(bare.CommitEdit("3"));
    EXPECT_EQ(bare.GetEnum(), 7);
}
