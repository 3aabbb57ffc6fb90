/*
 * Pipe-terminated caption and pattern pairs must become Qt name filters joined by two semicolons;
 * a caption without its patterns gains them, as Templates becomes "Templates (*.json *.tpl)".
 */
#include "ui/shell/QtFileDialog.h"

#include <gtest/gtest.h>

TEST(QtFileDialog, FilterPairsBecomeQtNameFilters)
{
    struct Case {
        std::string filter;
        std::string expected;
    } cases[] = {
        {"Designs (*.tessary)|*.tessary|", "Designs (*.tessary)"},
        {"Designs (*.tessary)|*.tessary|All files (*.*)|*.*|", "Designs (*.tessary);;All files (*.*)"},
        {"Templates|*.json;*.tpl|", "Templates (*.json *.tpl)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CQtFileDialog::NameFilters(c.filter), c.expected) << c.filter;
}
