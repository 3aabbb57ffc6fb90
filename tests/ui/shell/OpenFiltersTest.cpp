/*
 * Checks the filter strings and extension lists that BuildOpenFilters writes into a
 * FileDialogSettings. The second argument chooses between the design file form and the stand-alone
 * form, and the user mode matters only to the former, where the top mode adds the router files.
 * Expected strings are put together from the language texts, whose wording the first test pins, so
 * a changed text fails there by name.
 */
#include "ui/shell/OpenFilters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Lang.h"

namespace {

std::string Text(uint32_t id)
{
    return GetLang().GetText(id);
}

using Extensions = std::vector<std::string>;

// The names the file dialogs show, as the program's language file words them.
TEST(OpenFilters, TheFilterNamesAreThere)
{
    // The ids skip 792, which these filters do not use.
    const struct {
        uint32_t id;
        const char* name;
    } names[] = {
        {791, "DALI Files"},           {793, "Tessary Cache Files"},    {794, "Tessary Design Files"},
        {795, "Intel Hex Files"},      {796, "Router Device Data"},     {797, "Router Firmware Images"},
        {798, "Token Files"},
    };
    for (const auto& n : names)
        EXPECT_EQ(Text(n.id), n.name) << n.id;
}

TEST(OpenFilters, BelowTheTopUserModeDesignAndCacheFilesOnly)
{
    // Each entry is a label and a pattern separated by bars, and a double bar ends the list.
    const std::string open = Text(794) + " (*.tessary)|*.tessary|" + Text(793) + " (*.tessaryCDB)|*.tessaryCDB||";
    const std::string save = Text(794) + " (*.tessary)|*.tessary||";
    for (uint32_t mode : {0x1000000u, 0x2000000u, 0x4000000u, 0x8000000u}) {
        FileDialogSettings settings;
        // Old values are put in first to show that the call replaces them and does not append to
        // them.
        settings.extensions = {"old"};
        settings.openFilter = "old|*.old||";
        COpenFilters::BuildOpenFilters(settings, true, mode);
        EXPECT_EQ(settings.openFilter, open) << std::hex << mode;
        EXPECT_EQ(settings.saveFilter, save) << std::hex << mode;
        EXPECT_EQ(settings.extensions, (Extensions{"tessary", "tessaryCDB"})) << std::hex << mode;
    }
}

TEST(OpenFilters, AtTheTopUserModeTheRouterFilesComeBeforeTheCache)
{
    FileDialogSettings settings;
    COpenFilters::BuildOpenFilters(settings, true, 0x10000000);
    EXPECT_EQ(settings.openFilter, Text(794) + " (*.tessary)|*.tessary|" + Text(797) + " (*.bin)|*.bin|" + Text(796) +
                                       " (*.rdd)|*.rdd|" + Text(795) + " (*.hex)|*.hex|" + Text(793) +
                                       " (*.tessaryCDB)|*.tessaryCDB||");
    EXPECT_EQ(settings.saveFilter, Text(794) + " (*.tessary)|*.tessary||");
    // The extensions follow the order of the open filter's entries, so both must change together.
    EXPECT_EQ(settings.extensions, (Extensions{"tessary", "bin", "rdd", "hex", "tessaryCDB"}));
}

TEST(OpenFilters, TheStandAloneFormOffersTokenAndDaliFiles)
{
    // A low mode and the top mode must give the same result in this form.
    for (uint32_t mode : {0x1000000u, 0x10000000u}) {
        FileDialogSettings settings;
        settings.extensions = {"tessary"};
        COpenFilters::BuildOpenFilters(settings, false, mode);
        EXPECT_EQ(settings.openFilter, Text(798) + " (*.tok)|*.tok|" + Text(791) + " (*.dal)|*.dal|");
        EXPECT_EQ(settings.saveFilter, Text(798) + " (*.tok)|*.tok||");
        EXPECT_EQ(settings.extensions, (Extensions{"tok", "dal"}));
    }
}

} // namespace
