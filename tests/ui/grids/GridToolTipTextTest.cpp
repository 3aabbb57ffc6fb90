// The text of a grid's tooltip and the warning logged for a long one.
#include "ui/grids/GridToolTipText.h"

#include <gtest/gtest.h>

#include <string>

#include "diagnostics/Diagnostics.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(GridToolTipText, ComposedFromTipAndShortenedCellText)
{
    struct Case {
        const char* what;
        bool viewAnswered;
        const char* tip;
        const char* cellText;
        bool truncated;
        const char* shown;
    };
    // An answer from the view wins outright: its tip is shown even when it is empty, and the
    // shortened cell text is ignored. Without one, the cell text counts only when it was cut, and
    // " - " appears only between two non-empty parts. So "Hall light" and "dimmed" give "Hall
    // light - dimmed", but an empty text with "dimmed" gives plain "dimmed".
    const Case cases[] = {
        {"the view's own tip", true, "Level of the hall", "Hall", true, "Level of the hall"},
        {"the view answered an empty tip", true, "", "Hall light", true, ""},
        {"shortened text alone", false, "", "Hall light", true, "Hall light"},
        {"shortened text and a tip", false, "dimmed", "Hall light", true, "Hall light - dimmed"},
        {"text shown whole", false, "", "Hall light", false, ""},
        {"text shown whole, a tip", false, "dimmed", "Hall light", false, "dimmed"},
        {"shortened empty text, a tip", false, "dimmed", "", true, "dimmed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GridToolTipText::Compose(c.viewAnswered, c.tip, c.cellText, c.truncated), c.shown);
    }
}

TEST(GridToolTipText, LongTextIsLoggedByItsCharacters)
{
    CaptureLog();
    // The warning can only be found in the captured log if DF_UI lets it through, so the entry is
    // opened up to DL_DETAIL with every sub-feature bit set before the first length is logged.
    DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(DF_UI);
    entry.enabled = 1;
    entry.maxLevel = DL_DETAIL;
    entry.subFeatureMask = 0xFFFFFFFF;
    GetDiagnostics().SetFeatureEntry(DF_UI, entry);

    // One character in two UTF-8 bytes. 1024 of them take 2048 bytes and must still stay quiet,
    // which a limit counted in bytes would fail.
    const std::string e = "\xC3\xA9";
    std::string wide1024;
    for (int i = 0; i < 1024; ++i)
        wide1024 += e;
    struct Case {
        const char* what;
        std::string text;
        const char* line; // null: nothing logged
    };
    const Case cases[] = {
        {"1024 characters", std::string(1024, 'a'), nullptr},
        {"1025 characters", std::string(1025, 'a'), "WARNING - Setting tooltip with text len = 1025"},
        {"1024 two-byte characters", wide1024, nullptr},
        {"1025 two-byte characters", wide1024 + e, "WARNING - Setting tooltip with text len = 1025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines of earlier cases may still be in the capture, and two cases expect the same line,
        // so each case is judged by how many lines it adds.
        const size_t before = LinesContaining("WARNING - Setting tooltip").size();
        EXPECT_EQ(GridToolTipText::NeedsLengthWarning(c.text), c.line != nullptr);
        GridToolTipText::LogLength(c.text);
        const auto lines = LinesContaining("WARNING - Setting tooltip");
        ASSERT_EQ(lines.size(), before + (c.line != nullptr ? 1 : 0));
        if (c.line != nullptr) {
            EXPECT_NE(lines.back().find(c.line), std::string::npos) << lines.back();
        }
    }
}

} // namespace
