/*
 * Builds the emergency report's table from the lines its document gathered. AddRecords sets up the
 * columns and walks the lines; AddRow turns one line into a record, with cell texts from
 * GetPropertyText and the two grouping cells from ResultTextOf and PeriodTextOf. The document is
 * held by plain pointer and read on each AddRecords call, so it must still exist then.
 */
#include "ui/reports/EmergencyReportViewModel.h"

#include <cstring>
#include <memory>

#include "devices/DaliEmergencyDE.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/TimeHelper.h"
#include "model/PropertyDefinitions.h"
#include "model/XNode.h"
#include "ui/reports/EmergencyReportDoc.h"

namespace {
constexpr const char* kModule = "EmergencyReportViewModel";

// Match word bits.
constexpr uint32_t kPassed = 0x1;
constexpr uint32_t kFailed = 0x2;
constexpr uint32_t kInProgress = 0x4;
constexpr uint32_t kNoTest = 0x2000;
constexpr uint32_t kFunction = 0x8;
constexpr uint32_t kDuration = 0x10;

// The unknown text is cut as the report's cells always had it.
constexpr size_t kUnknownTextLength = 25;

struct Column {
    uint32_t text;
    int width;
};
// Must stay in the order in which AddRow pushes its cells: the name, nine properties, the result
// and the period, 1 + 9 + 2 = 12. The last two entries are the hidden grouping columns.
constexpr Column kColumns[CEmergencyReportViewModel::kColumnCount] = {
    {1891, 100}, {623, 100}, {624, 65}, {625, 100}, {626, 75}, {1264, 100},
    {627, 100},  {628, 100}, {629, 100}, {630, 100}, {631, 50}, {631, 100},
};

struct PeriodText {
    uint32_t bit;
    uint32_t text;
};
constexpr PeriodText kFunctionPeriods[] = {{0x20, 611}, {0x40, 612}, {0x80, 613}};
constexpr PeriodText kDurationPeriods[] = {{0x100, 614}, {0x200, 615}, {0x400, 616}, {0x800, 617}, {0x1000, 618}};

const std::string& Text(uint32_t id)
{
    return GetLang().GetText(id);
}

std::string UnknownText()
{
    return Text(CEmergencyReportViewModel::kUnknownText).substr(0, kUnknownTextLength);
}

// Hours, minutes and seconds in the unit style.
std::string DurationText(uint32_t seconds)
{
    return TimeHelper(seconds).ToText(THF_Hours | THF_Minutes | THF_Seconds, THS_Units);
}

// A time of 0 stands for no recorded test and is shown as the unknown text instead of being
// formatted as a date.
std::string TestTimeText(uint32_t time)
{
    return time == 0 ? UnknownText() : MyTime(time).ToText();
}

} // namespace

CEmergencyReportViewModel::CEmergencyReportViewModel(const CEmergencyReportDoc* document)
    : CReportViewBaseModel(document), m_pEmergencyDoc(document)
{
}

uint32_t CEmergencyReportViewModel::ResultTextOf(uint32_t match)
{
    // The first matching bit decides, so a word with several result bits still gets one text: 0x3
    // gives 640, not 638.
    if (match & kPassed)
        return 640;
    if (match & kFailed)
        return 638;
    if (match & kInProgress)
        return 651;
    if (match & kNoTest)
        return 648;
    return 0;
}

uint32_t CEmergencyReportViewModel::PeriodTextOf(uint32_t match)
{
    // A period bit wins over the in-progress and no-test bits, which only serve when no period is
    // set. For a function test 0x48 gives 612, 0xC gives 619 and 0x2008 gives 621; 0x9 has none of
    // these and gives 0.
    const auto pick = [match](const auto& periods, uint32_t inProgress, uint32_t noTest) -> uint32_t {
        for (const PeriodText& period : periods)
            if (match & period.bit)
                return period.text;
        if (match & kInProgress)
            return inProgress;
        if (match & kNoTest)
            return noTest;
        return 0;
    };
    // The function bit is tested first, as in AddRow, so a word with both kind bits gets its
    // period text and its test cells from the same kind.
    if (match & kFunction)
        return pick(kFunctionPeriods, 619, 621);
    if (match & kDuration)
        return pick(kDurationPeriods, 620, 622);
    return 0;
}

bool CEmergencyReportViewModel::GetPropertyText(uint32_t id, CXNode& node, std::string& text) const
{
    // Only emergency units have the values below; for another node each id goes to the base class.
    auto* unit = dynamic_cast<CDaliEmergencyDE*>(&node);
    if (unit == nullptr)
        return CReportViewBaseModel::GetPropertyText(id, node, text);
    uint32_t seconds = 0;
    switch (id) {
    case kFunctionTestTime:
        text = TestTimeText(unit->GetFunctionTestTime());
        return true;
    case kDurationTestTime:
        text = TestTimeText(unit->GetDurationTestTime());
        return true;
    case kRatedDuration:
        text = unit->GetRatedDuration(seconds) ? DurationText(seconds) : UnknownText();
        return true;
    case kProlongTime:
        text = DurationText(unit->GetProlongTime());
        return true;
    case kLampEmergencyTime:
        // An overflowed counter shows its full count.
        unit->GetLampEmergencyTime(seconds);
        text = DurationText(seconds);
        return true;
    case kLampTotalTime:
        unit->GetLampTotalTime(seconds);
        text = DurationText(seconds);
        return true;
    default:
        return CReportViewBaseModel::GetPropertyText(id, node, text);
    }
}

void CEmergencyReportViewModel::AddRecords()
{
    CReportTable& table = Table();
    table.Clear();
    for (const Column& column : kColumns)
        table.AddColumn(Text(column.text), column.width);
    table.SetColumnHidden(kPeriodColumn, true);
    table.SetColumnHidden(kResultColumn, true);
    table.SetGroupColumns(GroupOrder());
    // Without a document the table still has its columns, hidden flags and grouping, but no rows.
    if (m_pEmergencyDoc == nullptr)
        return;
    const std::vector<EmergencyReportEntry>& entries = m_pEmergencyDoc->GetEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint32_t match = entries[i].code;
        // The line's position in the document, not the row's in the table; the two differ once a
        // line has been left out.
        const auto index = static_cast<uint32_t>(i);
        // A unit deleted since the report was gathered is left out.
        m_pEmergencyDoc->UseRecordNode(i, "CEmergencyReportView::AddRecords",
                                       [&](CXNode& node) { AddRow(node, match, index); });
    }
}

void CEmergencyReportViewModel::AddRow(CXNode& node, uint32_t match, uint32_t index)
{
    const bool function = (match & kFunction) != 0;
    const uint32_t properties[] = {
        function ? kFunctionTestTime : kDurationTestTime,
        function ? kFunctionTestResult : kDurationTestResult,
        kRatedDuration,
        201,
        12,
        197,
        kLampTotalTime,
        kLampEmergencyTime,
        kProlongTime,
    };
    ReportRecord record;
    record.items.push_back(ReportItem::MakeText(node.GetNameAtAddress(0), index));
    for (const uint32_t id : properties) {
        std::string text;
        // The return value is not used: a cell is pushed in either case, so the later cells keep
        // their columns.
        GetPropertyText(id, node, text);
        // Besides the name cell, only the cell of property 197 carries the line index.
        record.items.push_back(ReportItem::MakeText(text, id == 197 ? std::optional<uint32_t>(index) : std::nullopt));
    }
    const uint32_t result = ResultTextOf(match);
    const uint32_t period = PeriodTextOf(match);
    // An empty cell is pushed when no text applies; skipping it would move the period text out of
    // kPeriodColumn.
    record.items.push_back(ReportItem::MakeText(result != 0 ? Text(result) : std::string()));
    record.items.push_back(ReportItem::MakeText(period != 0 ? Text(period) : std::string()));
    Table().AddRecord(std::move(record));
}
