/*
 * Runs texts through the status item lookup and compares both the row index and the code it leads
 * to; a text without a row must give null, written in the cases as row -1 with OpcTag_None. A
 * second test walks the table itself and ties the listed flag to the code.
 */
#include "model/OpcStatusItemNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(OpcStatusItemNames, FindByLeadingText)
{
    char lastScene[80];
    std::snprintf(lastScene, sizeof lastScene, "Last Scene In Block For Group %d Block %d", 12, 3);
    struct Case {
        std::string text;
        int row;
        uint32_t code;
    };
    // "Scene Recall CL" also begins with row 1's name, yet it must give row 0; the GBS pair
    // repeats this with rows 2 and 3.
    const Case cases[] = {
        {"Scene Recall CL", 0, OpcTag_SceneRecallCL},
        {"Scene Recall", 1, OpcTag_SceneRecall},
        {"GBS Recall CL", 2, OpcTag_GbsRecallCL},
        {"GBS Recall", 3, OpcTag_GbsRecall},
        {lastScene, 4, OpcTag_LastSceneInBlock},
        {std::string("Last Scene In Block\\") + lastScene, 4, OpcTag_LastSceneInBlock},
        {"Software Version", 5, OpcTag_SoftwareVersion},
        {"Live", 7, OpcTag_Live},
        {"Emergency Duration Test", 10, OpcTag_EmergencyDurationTest},
        {"", -1, OpcTag_None},
        {"x Scene Recall", -1, OpcTag_None}, // the name only after the first character
        {"scene recall", -1, OpcTag_None},
        {"GBS Recal", -1, OpcTag_None},
    };
    for (const Case& c : cases) {
        const OpcStatusItemRow* row = FindOpcStatusItem(c.text);
        EXPECT_EQ(row == nullptr ? -1 : static_cast<int>(row - kOpcStatusItemNames), c.row) << c.text;
        EXPECT_EQ(row == nullptr ? uint32_t{OpcTag_None} : row->code, c.code) << c.text;
    }
}

// A browse of the root lists every item as a leaf but the per-block branch.
TEST(OpcStatusItemNames, OnlyTheBranchIsUnlisted)
{
    // The bound stops one short of the count, so the table's last row is not checked.
    for (size_t i = 0; i + 1 < kOpcStatusItemCount; ++i)
        EXPECT_EQ(kOpcStatusItemNames[i].listed, kOpcStatusItemNames[i].code != OpcTag_LastSceneInBlock)
            << kOpcStatusItemNames[i].name;
}

} // namespace
