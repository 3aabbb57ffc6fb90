#include "foundation/AppVersion.h"

#include <gtest/gtest.h>

#include "foundation/Lang.h"
#include "foundation/tables/VersionConstants.h"
#include "tests/support/LogCapture.h"

namespace {

AppVersion V(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return AppVersion(NetU32::FromOctets(a, b, c, d)); }

} // namespace

TEST(AppVersion, Texts)
{
    struct Case {
        AppVersion version;
        const char* plain;
        const char* twoDigitMinor;
    };
    const Case cases[] = {
        {V(5, 4, 0, 0), "5.4", "5.04"},
        {V(5, 5, 7, 0), "5.5.7", "5.5.7"},
        {V(5, 5, 7, 2), "5.5.7.2", "5.5.7.2"},
        {V(5, 5, 0, 2), "5.5.0.2", "5.5.0.2"},
        {V(3, 12, 0, 0), "3.12", "3.12"},
        {V(255, 255, 255, 255), "255.255.255.255", "255.255.255.255"},
        {V(0, 0, 0, 1), "0.0.0.1", "0.0.0.1"},
        {V(0, 1, 0, 0), "0.1", "0.01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.version.ToString(), c.plain);
        EXPECT_EQ(c.version.ToString(true), c.twoDigitMinor);
    }
    EXPECT_EQ(AppVersion::FromStored(kApplicationVersion).ToStringWithPrefix("V", false), "V5.5.7.2");
    EXPECT_EQ(V(5, 4, 0, 0).ToStringWithPrefix("Firmware ", true), "Firmware 5.04");
}

TEST(AppVersion, NoVersionIsTheLanguagesText)
{
    const std::string& text = GetLang().GetTextA(kNoVersionTextId);
    ASSERT_FALSE(text.empty()) << "the English file gives the text";
    EXPECT_EQ(AppVersion().ToString(), text);
    EXPECT_EQ(AppVersion().ToStringWithPrefix("v"), "v" + text);
    // A text that holds a "%" is shown as it is, never used as a format.
    EXPECT_EQ(text.find('%'), std::string::npos);
}

TEST(AppVersion, NullPrefixIsReported)
{
    CaptureLog();
    EXPECT_EQ(V(5, 4, 0, 0).ToStringWithPrefix(nullptr), "5.4");
    EXPECT_EQ(LinesContaining("Assert in file AppVersion").size(), 1u);
}

TEST(AppVersion, Compatibility)
{
    struct Case {
        AppVersion version;
        bool compatible;
    };
    const Case cases[] = {
        {AppVersion(), true},          {V(5, 5, 0, 0), true},  {V(5, 5, 99, 1), true},
        {V(5, 4, 1, 0), true},         {V(5, 3, 0, 0), true},  {V(5, 2, 9, 9), true},
        {V(5, 1, 0, 0), false},        {V(5, 6, 0, 0), false}, {V(4, 5, 0, 0), false},
        {V(0, 0, 0, 1), false},        {V(255, 255, 255, 255), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.version.IsCompatible(), c.compatible) << c.version.ToString();
}
