/*
 * Checks how the emergency report is chosen, gathered and shown. The dialog model turns four
 * result boxes and two period choices into one option word; the document asks a root node for the
 * lines matching that word and keeps them; the attached view turns the lines into table records.
 * The fixture joins one unit, a document and a view, so a test sets status bytes, generates and
 * then reads cells. Cells are compared with texts of the language file, which has to be loaded
 * first, while the tests of option and match words use numbers alone.
 */
#include "ui/reports/EmergencyReportDoc.h"
#include "ui/reports/EmergencyReportDialogModel.h"
#include "ui/reports/EmergencyReportViewModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/DaliEmergencyDE.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/TimeState.h"
#include "model/EmergencyReportEntry.h"
#include "model/NodeData.h"
#include "model/XNode.h"
#include "system/SysXRoot.h"
#include "tests/support/EmergencyUnitBed.h"
#include "tests/support/StandInNodes.h"

namespace {

using emergencytest::EmergencyUnitBed;
using Dialog = CEmergencyReportDialogModel;
using Rows = CEmergencyReportViewModel;
using Unit = CDaliEmergencyDE;

constexpr uint32_t kDay = 86400;

const std::string& Text(uint32_t id)
{
    return GetLang().GetText(id);
}

// ---- The options ---------------------------------------------------------------------------------

TEST(EmergencyReportOptions, TheBoxesAndPeriodsMakeTheWordAndDecideWhetherAReportIsMade)
{
    // Bits of the word as the rows show them: passed 1, failed 2, in progress 4, no test 0x2000;
    // 0x8 marks function tests and 0x10 duration tests, each joined by one period bit. The first
    // row takes 0x2007 from its boxes, 0x8 for the kind and 0x20 for period 1, which makes 0x202F.
    struct Row {
        const char* what;
        std::vector<bool> boxes; // passed, failed, in progress, no test
        uint32_t function;
        uint32_t duration;
        uint32_t word;
        bool enabled;
        uint32_t refusal;
    };
    // Function periods here are 1 to 3 and duration periods 4 to 8. Value 6 adds 0x10 for its kind
    // and 0x400 for its length, so 0x410. A kind left without a period adds neither bit.
    const Row rows[] = {
        {"every box, function tests of 7 days", {true, true, true, true}, 1, Dialog::kNoPeriod, 0x202F, true, 0},
        {"passed, duration tests at any time", {true, false, false, false}, Dialog::kNoPeriod, 8, 0x1011, true, 0},
        {"failed in both kinds", {false, true, false, false}, 3, 6, 0x88 | 0x410 | 2, true, 0},
        {"no test, 28 and 366 days", {false, false, false, true}, 2, 7, 0x2000 | 0x48 | 0x810, true, 0},
        {"the 28 and 56 days of duration tests", {false, false, true, false}, Dialog::kNoPeriod, 4, 0x114, true, 0},
        {"", {false, false, true, false}, Dialog::kNoPeriod, 5, 0x214, true, 0},
        {"results but both periods none", {true, true, true, true}, Dialog::kNoPeriod, Dialog::kNoPeriod, 0x2007,
         false, 650},
        {"a period but no result box", {false, false, false, false}, 2, Dialog::kNoPeriod, 0x48, false, 649},
        {"neither: the result boxes are told first", {false, false, false, false}, Dialog::kNoPeriod,
         Dialog::kNoPeriod, 0, false, 649},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Dialog dialog;
        for (size_t i = 0; i < row.boxes.size(); ++i)
            dialog.SetResult(i, row.boxes[i]);
        dialog.SetFunctionPeriod(row.function);
        dialog.SetDurationPeriod(row.duration);
        EXPECT_EQ(dialog.GetOptionWord(), row.word);
        EXPECT_EQ(dialog.CanGenerate(), row.enabled);
        EXPECT_EQ(dialog.RefusalText(), row.refusal);
    }
}

TEST(EmergencyReportOptions, TheDialogOpensWithEveryBoxCheckedAndTheButtonTogglesThem)
{
    Dialog dialog;
    EXPECT_EQ(dialog.GetOptionWord(), 0x2007u) << "every result, no period";
    EXPECT_FALSE(dialog.CanGenerate());
    EXPECT_EQ(dialog.ToggleSelectAll(), Dialog::kClearAllDoneText);
    EXPECT_EQ(dialog.GetOptionWord(), 0u);
    EXPECT_EQ(dialog.ToggleSelectAll(), Dialog::kSelectAllDoneText);
    EXPECT_EQ(dialog.GetOptionWord(), 0x2007u);
    // The period lists offer none first, with the values that make the word.
    EXPECT_EQ(Dialog::FunctionPeriods().front().value, Dialog::kNoPeriod);
    EXPECT_EQ(Dialog::DurationPeriods().back().value, 8u);
}

// ---- The rows of real units ------------------------------------------------------------------------

class EmergencyReportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG")); }

    // The unit's last function test passed two days ago, its last duration
    // test failed thirty days ago.
    void BothTested()
    {
        bed.PutStatusByte(Unit::kEmergencyStatusByte, 0x06);
        bed.PutStatusWord(Unit::kFunctionTestTimeWord, functionTime);
        bed.PutStatusByte(Unit::kFunctionTestFailedByte, 0);
        // Thirty days lies outside the 28 days of duration period 0x100 but within the 56 days of
        // 0x200, and two days lies within function period 0x20. The option words in the tests
        // below rely on these ages.
        bed.PutStatusWord(Unit::kDurationTestTimeWord, MyTimeNow(false, true) - 30 * kDay);
        bed.PutStatusWord(Unit::kDurationResultWord, Unit::kResultFailed | 600);
    }
    void NeverTested() { bed.PutStatusByte(Unit::kEmergencyStatusByte, 0x00); }

    // The report's records as the view makes them.
    const std::vector<ReportRecord>& Generate(uint32_t options)
    {
        // GenerateFrom refreshes the attached view, so the table is filled by the time it is read.
        // The reference leads into the view's own table: a later call changes what an earlier
        // result shows.
        doc.GenerateFrom(bed.tree->root, options);
        return rows.Table().GetRecords();
    }
    static const std::string& Cell(const ReportRecord& record, size_t column)
    {
        return record.items.at(column).value;
    }

    // The order of these members matters. The unit reference needs the bed, the view needs the
    // document, and the attach guard stands last so that it is destroyed first and removes the
    // view while view and document still exist.
    EmergencyUnitBed bed;
    Unit& unit = *bed.unit;
    // Read from the clock once and kept, because a row's time cell is compared with this very
    // value; a second reading could differ by a second.
    uint32_t functionTime = MyTimeNow(false, true) - 2 * kDay;
    CEmergencyReportDoc doc;
    Rows rows{&doc};
    struct Attach {
        Attach(CEmergencyReportDoc& d, Rows& r) : doc(d), view(r) { doc.AddView(&view); }
        ~Attach() { doc.RemoveView(&view); }
        CEmergencyReportDoc& doc;
        Rows& view;
    } attach{doc, rows};
};

// The word is 0x2000 | 0x8 | 0x20. The unit's row has the texts of match word 0x2008, which has no
// period bit: a test that was not made has no age, so the period text is 621 and not the 611 of
// the 7 days asked for.
TEST_F(EmergencyReportTest, AnUntestedUnitWithTheNoTestBoxIsListedAsNoFunctionTestRecorded)
{
    NeverTested();
    Dialog dialog;
    for (size_t i = 0; i < 3; ++i)
        dialog.SetResult(i, false); // the no-test box alone
    dialog.SetFunctionPeriod(1);
    const auto& records = Generate(dialog.GetOptionWord());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Cell(records[0], Rows::kResultColumn), Text(648));
    EXPECT_EQ(Cell(records[0], Rows::kPeriodColumn), Text(621));
    EXPECT_EQ(Cell(records[0], Rows::kTestTimeColumn), Text(Rows::kUnknownText));
    EXPECT_EQ(Cell(records[0], Rows::kDeviceColumn), unit.GetNameAtAddress(0));
    // The comparisons above read both sides from the same language file, so two empty texts would
    // pass as equal.
    EXPECT_FALSE(Text(621).empty());
}

TEST_F(EmergencyReportTest, AUnitMatchedByBothKindsGivesARowUnderEachKindsPeriod)
{
    BothTested();
    // Passed and failed results of both kinds are asked for, within 7 days (0x20) and 56 days
    // (0x200). The function test matches as 1 | 0x8 | 0x20, shown as 640 under 611, and the
    // duration test as 2 | 0x10 | 0x200, shown as 638 under 615.
    const auto& records = Generate(0x8 | 0x10 | 1 | 2 | 0x20 | 0x200);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Cell(records[0], Rows::kPeriodColumn), Text(611));
    EXPECT_EQ(Cell(records[0], Rows::kResultColumn), Text(640));
    EXPECT_EQ(Cell(records[0], Rows::kTestTimeColumn), MyTime(functionTime).ToText()) << "the function test's time";
    EXPECT_EQ(Cell(records[1], Rows::kPeriodColumn), Text(615));
    EXPECT_EQ(Cell(records[1], Rows::kResultColumn), Text(638));
    // Each row finds the unit again through its record index.
    for (size_t i = 0; i < records.size(); ++i) {
        ASSERT_TRUE(records[i].items[0].data.has_value());
        EXPECT_EQ(doc.GetNodeAt(*records[i].items[0].data), &unit);
    }
    EXPECT_EQ(doc.GetReportDocType(), RDT_EMERGENCY);
    // The control groups by period, then result, both hidden.
    EXPECT_EQ(Rows::GroupOrder(), (std::vector<size_t>{Rows::kPeriodColumn, Rows::kResultColumn}));
    EXPECT_EQ(rows.Table().GetGroupColumns(), Rows::GroupOrder());
    ASSERT_EQ(rows.Table().GetColumns().size(), Rows::kColumnCount);
    EXPECT_TRUE(rows.Table().GetColumns()[Rows::kPeriodColumn].hidden);
    EXPECT_TRUE(rows.Table().GetColumns()[Rows::kResultColumn].hidden);
    EXPECT_FALSE(rows.Table().GetColumns()[Rows::kRatedDurationColumn].hidden);
}

TEST_F(EmergencyReportTest, TheEmergencyDataShowAsDurations)
{
    struct Row {
        const char* what;
        unsigned field;
        unsigned byte;
        uint8_t value;
        size_t column;
        std::string shown; // empty: the unknown text
    };
    // The shown texts follow from the step of each byte: 90 steps of 2 minutes are 180 minutes, so
    // 3 h; 3 steps of 30 seconds are 90 seconds, so 1 min, 30 s; 2 steps of 4 hours are 8 h. The
    // byte value 255 means no rated duration.
    const Row rowsOfCases[] = {
        {"rated duration 90 x 2 min", 3, Unit::kRatedDurationByte, 90, Rows::kRatedDurationColumn, "3 h"},
        {"no rated duration", 3, Unit::kRatedDurationByte, 255, Rows::kRatedDurationColumn, ""},
        {"rated duration 1 x 2 min", 3, Unit::kRatedDurationByte, 1, Rows::kRatedDurationColumn, "2 min"},
        {"prolong 3 x 30 s", 3, Unit::kProlongTimeByte, 3, Rows::kProlongTimeColumn, "1 min, 30 s"},
        {"lamp emergency 5 h", 10, Unit::kLampEmergencyTimeByte, 5, Rows::kLampEmergencyTimeColumn, "5 h"},
        {"lamp total 2 x 4 h", 10, Unit::kLampTotalTimeByte, 2, Rows::kLampTotalTimeColumn, "8 h"},
    };
    BothTested();
    for (const Row& row : rowsOfCases) {
        SCOPED_TRACE(row.what);
        if (row.field == 10)
            bed.PutStatusByte(row.byte, row.value);
        else
            unit.GetNodeData()->SetFieldByte(3, row.byte, row.value, false);
        const auto& records = Generate(0x8 | 1 | 0x80);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(Cell(records[0], row.column), row.shown.empty() ? Text(Rows::kUnknownText) : row.shown);
    }
}

TEST_F(EmergencyReportTest, WithoutARootOrAMatchTheReportHasItsColumnsAndNoRows)
{
    BothTested();
    EXPECT_TRUE(Generate(0x10 | 1 | 0x100).empty()) << "the failed duration test is not a pass";
    EXPECT_EQ(rows.Table().GetColumns().size(), Rows::kColumnCount);
    // A null root gives an empty document even though the unit's function test would match this
    // word, and the lookup of index 0 then answers null.
    doc.GenerateFrom(nullptr, 0x8 | 1 | 0x80);
    EXPECT_TRUE(doc.GetEntries().empty());
    EXPECT_TRUE(rows.Table().GetRecords().empty());
    EXPECT_EQ(doc.GetNodeAt(0), nullptr);
}

} // namespace

namespace {

TEST(EmergencyReportTexts, EachMatchWordHasItsResultAndPeriodTexts)
{
    struct Row {
        uint32_t match;
        uint32_t result;
        uint32_t period;
    };
    // Passed and failed words hold a result bit, a kind bit and a period bit: 73 is 0x49, so
    // passed 1, function 8 and period 0x40, giving 640 and 612. In progress (12, 20) and no test
    // (0x2008, 0x2010) have no period bit, so their period text depends on the kind alone.
    const Row rows[] = {
        {41, 640, 611},     {73, 640, 612},     {137, 640, 613},    {42, 638, 611},     {74, 638, 612},
        {138, 638, 613},    {12, 651, 619},     {0x2008, 648, 621}, {273, 640, 614},    {529, 640, 615},
        {1041, 640, 616},   {2065, 640, 617},   {4113, 640, 618},   {274, 638, 614},    {4114, 638, 618},
        {20, 651, 620},     {0x2010, 648, 622}, {0, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Rows::ResultTextOf(row.match), row.result) << row.match;
        EXPECT_EQ(Rows::PeriodTextOf(row.match), row.period) << row.match;
    }
}

// A root that hands out the lines it is given, as the model would.
class ListingRoot : public standin::StandInNode {
public:
    ListingRoot() : StandInNode(standin::kContainerKind, 1) {}
    void CheckEmergencyTestTimes(std::vector<EmergencyReportEntry>& list, uint32_t /*options*/) override
    {
        // Appends without looking at the options, so the document receives exactly these lines
        // whatever word a test passes.
        list.insert(list.end(), lines.begin(), lines.end());
    }
    std::vector<EmergencyReportEntry> lines;
};

TEST_F(EmergencyReportTest, ALineWhoseUnitWasDeletedIsLeftOut)
{
    NeverTested();
    auto doomed = std::make_unique<standin::StandInNode>(standin::kContainerKind, 2);
    CXNode* gone = doomed.get();
    doomed.reset();
    ASSERT_EQ(IsNodeAlive(gone), nullptr);
    ListingRoot root;
    // A deleted unit, a null unit and a living one. Only the third becomes a row, and it keeps
    // index 2 instead of being renumbered to 0, because the index leads back into the document's
    // unfiltered list.
    root.lines = {{gone, 0x2008}, {nullptr, 0x2008}, {&unit, 0x2010}};
    doc.GenerateFrom(&root, 0x8 | 0x10 | 0x2000 | 0x20 | 0x100);
    EXPECT_EQ(doc.GetEntries().size(), 3u) << "the document keeps what the model gave";
    const auto& records = rows.Table().GetRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].items[0].data, 2u) << "the row keeps its line's index";
    EXPECT_EQ(Cell(records[0], Rows::kPeriodColumn), Text(622));
}

} // namespace
