// The device report's options: the option word the dialog's items make, when
// a report may be generated, and the select-all button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "ui/reports/DeviceReportDialogModel.h"

namespace {

using Model = CDeviceReportDialogModel;

// The boxes in the grid's order: routers, subnets, load devices, control devices.
void SetKinds(Model& model, const std::vector<bool>& kinds)
{
    // A list shorter than the grid leaves the later boxes as they were, and in a new model those
    // are checked, so the cases below name all four.
    for (size_t i = 0; i < kinds.size(); ++i)
        model.SetKind(i, kinds[i]);
}

} // namespace

TEST(DeviceReportDialogModelTest, OpensWithEveryKindGroupedByProductInV5)
{
    const Model model;
    for (size_t i = 0; i < Model::kKindBoxCount; ++i)
        EXPECT_TRUE(model.GetKind(i)) << i;
    EXPECT_EQ(model.GetGrouping(), Model::kGroupingProduct);
    EXPECT_EQ(model.GetNotation(), Model::kNotationV5);
    // The three parts are the four kind bits, grouping by product and the V5 notation, together
    // 0x2AF.
    EXPECT_EQ(model.GetOptionWord(), 0xFu | 0x20u | 0x280u);
    EXPECT_TRUE(model.CanGenerate());
}

TEST(DeviceReportDialogModelTest, TheItemsMakeTheOptionWord)
{
    struct Case {
        const char* name;
        std::vector<bool> kinds; // routers, subnets, load, control
        int32_t grouping;
        int32_t notation;
        uint32_t word;
        bool canGenerate;
    };
    // The boxes and the bits run in different orders: routers give 0x4, subnets 0x8, load devices
    // 0x2 and control devices 0x1. Grouping 1 adds 0x10 and grouping 2 adds 0x20. The notations
    // differ in 0x80 alone, V4 being 0x200 and V5 0x280. With no kind chosen the word is still not
    // zero, so whether a report can be made depends on the kind bits and not on the whole word.
    const Case cases[] = {
        {"routers only, by router, V4", {true, false, false, false}, 1, 4, 0x4 | 0x10 | 0x200, true},
        {"subnets only", {false, true, false, false}, 2, 5, 0x8 | 0x20 | 0x280, true},
        {"load devices only", {false, false, true, false}, 2, 5, 0x2 | 0x20 | 0x280, true},
        {"control devices only", {false, false, false, true}, 1, 5, 0x1 | 0x10 | 0x280, true},
        {"both device kinds, V4", {false, false, true, true}, 2, 4, 0x3 | 0x20 | 0x200, true},
        {"no kind", {false, false, false, false}, 2, 5, 0x20 | 0x280, false},
        {"no kind, by router, V4", {false, false, false, false}, 1, 4, 0x10 | 0x200, false},
    };
    for (const Case& c : cases) {
        Model model;
        SetKinds(model, c.kinds);
        model.SetGrouping(c.grouping);
        model.SetNotation(c.notation);
        EXPECT_EQ(model.GetOptionWord(), c.word) << c.name;
        EXPECT_EQ(model.CanGenerate(), c.canGenerate) << c.name;
        // Bit 6 is never set.
        EXPECT_EQ(model.GetOptionWord() & 0x40u, 0u) << c.name;
    }
}

TEST(DeviceReportDialogModelTest, AnUnknownGroupingReportsAnAssertionAndSetsNeitherGroupingBit)
{
    // The groupings in use are 1 and 2, so these values lie on either side of them. The product
    // bit that a new model starts with must go too, which leaves 0x28F.
    for (const int32_t grouping : {0, 3, -1}) {
        CaptureLog();
        Model model;
        model.SetGrouping(grouping);
        EXPECT_EQ(model.GetOptionWord(), 0xFu | 0x280u) << grouping;
        EXPECT_FALSE(LinesContaining("Assert in file").empty()) << grouping;
    }
}

TEST(DeviceReportDialogModelTest, SelectAllTogglesEveryKindAndNamesTheNextPress)
{
    Model model; // the opening ran the first press: all checked
    // A mixed grid must be cleared by this press; a button that first completed a partial
    // selection would fail here.
    model.SetKind(1, false);
    EXPECT_EQ(model.ToggleSelectAll(), Model::kClearAllDoneText);
    for (size_t i = 0; i < Model::kKindBoxCount; ++i)
        EXPECT_FALSE(model.GetKind(i)) << i;
    EXPECT_FALSE(model.CanGenerate());
    EXPECT_EQ(model.ToggleSelectAll(), Model::kSelectAllDoneText);
    for (size_t i = 0; i < Model::kKindBoxCount; ++i)
        EXPECT_TRUE(model.GetKind(i)) << i;
    EXPECT_TRUE(model.CanGenerate());
}
