// The multi-field edit's layout and navigation: where the fields stand in the
// text, what a refused layout or text leaves, how the arrows wrap and which
// field a click picks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/ui/properties/MultiFieldWindowFake.h"
#include "ui/properties/GCMultiFieldEdit.h"

namespace {

using Ranges = std::vector<std::pair<int, int>>;

// Gathers the ranges as pairs of start and end, the end being one past the last character, in the
// order of the fields.
Ranges RangesOf(const CGCMultiFieldEdit& edit)
{
    Ranges ranges;
    for (int i = 0; i < edit.GetFieldCount(); ++i)
        ranges.push_back(edit.GetFieldRange(i));
    return ranges;
}

// Overrides nothing, so the tests meet the behaviour of the base class itself.
struct Edit : CGCMultiFieldEdit {};

TEST(GCMultiFieldEdit, FieldsStandWhereTheLayoutPutsThem)
{
    // A single separator is repeated between all fields; otherwise there is one for each
    // neighbouring pair, three for four fields. A start is the length of the prefix plus the
    // widths and separators before it: after ">>" the first field is [2,4), and one "-" later the
    // second is [5,7).
    struct Case {
        const char* name;
        std::vector<std::string> templates;
        std::vector<std::string> separators;
        std::string prefix;
        std::string suffix;
        Ranges ranges;
        std::string text;
    } cases[] = {
        {"four of width 5", {"aaaaa", "bbbbb", "ccccc", "ddddd"}, {"."}, "", "",
         {{0, 5}, {6, 11}, {12, 17}, {18, 23}}, "aaaaa.bbbbb.ccccc.ddddd"},
        {"widths 1, 2, 2, 6", {"N", "00", "00", "00.000"}, {":"}, "", "",
         {{0, 1}, {2, 4}, {5, 7}, {8, 14}}, "N:00:00:00.000"},
        {"a prefix", {"aa", "bb"}, {"-"}, ">>", "<", {{2, 4}, {5, 7}}, ">>aa-bb<"},
        // The degree sign is one character.
        {"a separator of each pair", {"N", "51", "30", "15"}, {" ", "\xC2\xB0", "'"}, "", "\" ",
         {{0, 1}, {2, 4}, {5, 7}, {8, 10}}, "N 51\xC2\xB0" "30'15\" "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit edit;
        MultiFieldWindowFake window;
        // The window is attached before the layout is set, so the layout itself has to send it the
        // text and the selection.
        edit.SetWindow(&window);
        ASSERT_TRUE(edit.SetFieldLayout(c.templates, c.separators, c.prefix, c.suffix));
        EXPECT_EQ(RangesOf(edit), c.ranges);
        EXPECT_EQ(window.text, c.text);
        EXPECT_EQ(edit.GetCurrentField(), 0);
        EXPECT_EQ(std::make_pair(window.start, window.end), c.ranges[0]) << "the first field is selected";
    }
}

TEST(GCMultiFieldEdit, ARefusedLayoutKeepsTheOldOne)
{
    CaptureLog();
    Edit edit;
    ASSERT_TRUE(edit.SetFieldLayout({"aa", "bb", "cc", "dd"}, {"."}, ""));
    // Texts that differ from the templates reveal a refused layout that still put its templates in
    // place.
    ASSERT_TRUE(edit.SetFieldTexts({"12", "34", "56", "78"}));
    const Ranges before = RangesOf(edit);
    // The number of separators must be one or one less than the number of fields, so two for four
    // fields fit neither rule. An empty template would give a field without width.
    struct Case {
        const char* name;
        std::vector<std::string> templates;
        std::vector<std::string> separators;
    } refused[] = {
        {"two separators for four fields", {"x", "x", "x", "x"}, {":", ":"}},
        {"no separator", {"x", "x"}, {}},
        {"an empty template", {"x", "", "x"}, {":"}},
        {"no template", {}, {":"}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // The capture starts anew for each case, so exactly one assertion line has to come from
        // this refusal.
        CaptureLog();
        EXPECT_FALSE(edit.SetFieldLayout(c.templates, c.separators, ""));
        EXPECT_EQ(RangesOf(edit), before);
        EXPECT_EQ(edit.GetText(), "12.34.56.78");
        EXPECT_EQ(LinesContaining("Assert in file GCMultiFieldEdit").size(), 1u);
    }
}

TEST(GCMultiFieldEdit, TextsAreCutToTheirWidthAndTooFewAreRefused)
{
    CaptureLog();
    Edit edit;
    MultiFieldWindowFake window;
    edit.SetWindow(&window);
    ASSERT_TRUE(edit.SetFieldLayout({"aa", "bbb"}, {":"}, ""));
    // "12345" is cut to the two characters of its template and "6789" to three. The surplus third
    // text is ignored without an assertion.
    ASSERT_TRUE(edit.SetFieldTexts({"12345", "6789", "ignored"}));
    EXPECT_EQ(window.text, "12:678");
    // One text for two fields is refused as a whole, so the 99 does not reach even the first
    // field. This accounts for the single assertion line.
    EXPECT_FALSE(edit.SetFieldTexts({"99"}));
    EXPECT_EQ(window.text, "12:678");
    EXPECT_EQ(LinesContaining("Assert in file GCMultiFieldEdit").size(), 1u);
}

TEST(GCMultiFieldEdit, SelectFieldRefusesIndexesOutsideTheFields)
{
    CaptureLog();
    Edit edit;
    ASSERT_TRUE(edit.SetFieldLayout({"a", "b", "c"}, {"."}, ""));
    // Starting from the middle field tells a kept selection apart from one that fell back to the
    // first field or was limited to the last.
    ASSERT_TRUE(edit.SelectField(1));
    // These are the nearest indexes outside 0..2, one on each side.
    for (const int index : {-1, 3}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(edit.SelectField(index));
        EXPECT_EQ(edit.GetCurrentField(), 1);
    }
}

TEST(GCMultiFieldEdit, ArrowsAndSpaceWrapAroundTheFields)
{
    Edit edit;
    MultiFieldWindowFake window;
    edit.SetWindow(&window);
    ASSERT_TRUE(edit.SetFieldLayout({"aa", "bb", "cc"}, {"."}, ""));
    // Each step starts where the one before ended: Left from 0 wraps to 2, Right from there wraps
    // to 0, and three Spaces go once around. Up does not change the field in the base class.
    struct Step {
        uint32_t key;
        int field;
    } steps[] = {
        {CGCMultiFieldEdit::kKeyLeft, 2},  {CGCMultiFieldEdit::kKeyRight, 0}, {CGCMultiFieldEdit::kKeySpace, 1},
        {CGCMultiFieldEdit::kKeySpace, 2}, {CGCMultiFieldEdit::kKeySpace, 0}, {CGCMultiFieldEdit::kKeyUp, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        edit.OnKeyDown(s.key);
        EXPECT_EQ(edit.GetCurrentField(), s.field);
        EXPECT_EQ(std::make_pair(window.start, window.end), edit.GetFieldRange(s.field));
    }
    edit.OnChar('x');
    EXPECT_EQ(window.text, "aa.bb.cc") << "the base types nothing";
}

TEST(GCMultiFieldEdit, AClickPicksTheFieldAfterASeparator)
{
    Edit edit;
    MultiFieldWindowFake window;
    edit.SetWindow(&window);
    // ">" [1,3) "." [4,6) "." [7,9) "<"
    ASSERT_TRUE(edit.SetFieldLayout({"aa", "bb", "cc"}, {"."}, ">", "<"));
    // The two separators behave differently: position 3, where the first field ends, still picks
    // that field, while position 6, where the middle one ends, picks the next. Positions on the
    // suffix or beyond it go to the last field.
    struct Case {
        int position;
        int field;
    } cases[] = {
        {0, 0}, // on the prefix
        {2, 0}, {3, 0},
        {4, 1}, {5, 1},
        {6, 2}, // on the separator after a middle field: the field after it
        {7, 2},
        {9, 2}, {10, 2}, {40, 2}, // on the suffix and behind the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Another field is selected beforehand, so the click must change the current field in
        // every case.
        edit.SelectField(c.field == 0 ? 1 : 0);
        edit.OnLButtonDown(c.position, 0);
        EXPECT_EQ(edit.GetCurrentField(), c.field);
        EXPECT_EQ(std::make_pair(window.start, window.end), edit.GetFieldRange(c.field));
    }
}

} // namespace
