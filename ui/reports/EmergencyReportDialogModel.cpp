/*
 * Holds the result boxes and the two test periods of the emergency report and packs them into one
 * option word. GetOptionWord is the common source: CanGenerate and RefusalText both test its bits,
 * so they agree on what a complete choice is.
 */
#include "ui/reports/EmergencyReportDialogModel.h"

#include "foundation/Diagnostics.h"

namespace {
constexpr const char* kModule = "EmergencyReportDialogModel";

struct PeriodBits {
    uint32_t value;
    uint32_t bits;
};
// Each function period sets 0x8 plus one bit of its own: period 2 is 0x40 | 0x8 = 0x48.
constexpr PeriodBits kFunctionBits[] = {{1, 0x28}, {2, 0x48}, {3, 0x88}};
// Each duration period likewise shares 0x10. Its values continue from 4, so a value belongs to one
// table only.
constexpr PeriodBits kDurationBits[] = {{4, 0x110}, {5, 0x210}, {6, 0x410}, {7, 0x810}, {8, 0x1010}};

template <size_t N>
uint32_t BitsOf(const PeriodBits (&table)[N], uint32_t value)
{
    if (value == CEmergencyReportDialogModel::kNoPeriod)
        return 0;
    for (const PeriodBits& row : table)
        if (row.value == value)
            return row.bits;
    // Reached only by a value missing from the table; it then counts as no period.
    ReportAssert(kModule, __LINE__);
    return 0;
}
} // namespace

const std::array<CEmergencyReportDialogModel::ResultBox, CEmergencyReportDialogModel::kResultBoxCount>&
CEmergencyReportDialogModel::ResultBoxes()
{
    // The position here is the box number that GetResult and SetResult take.
    static const std::array<ResultBox, kResultBoxCount> boxes{{
        {640, 645, kPassed},
        {638, 644, kFailed},
        {651, 643, kInProgress},
        {648, 642, kNoTest},
    }};
    return boxes;
}

const std::vector<CEmergencyReportDialogModel::PeriodEntry>& CEmergencyReportDialogModel::FunctionPeriods()
{
    static const std::vector<PeriodEntry> entries{{636, kNoPeriod}, {1815, 1}, {350, 2}, {635, 3}};
    return entries;
}

const std::vector<CEmergencyReportDialogModel::PeriodEntry>& CEmergencyReportDialogModel::DurationPeriods()
{
    static const std::vector<PeriodEntry> entries{{636, kNoPeriod}, {350, 4}, {633, 5}, {634, 6}, {632, 7}, {635, 8}};
    return entries;
}

CEmergencyReportDialogModel::CEmergencyReportDialogModel()
{
    ToggleSelectAll();
}

bool CEmergencyReportDialogModel::GetResult(size_t box) const
{
    return box < m_Results.size() && m_Results[box];
}

void CEmergencyReportDialogModel::SetResult(size_t box, bool checked)
{
    if (box >= m_Results.size()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_Results[box] = checked;
}

uint32_t CEmergencyReportDialogModel::GetOptionWord() const
{
    uint32_t word = 0;
    for (size_t i = 0; i < m_Results.size(); ++i)
        if (m_Results[i])
            word |= ResultBoxes()[i].bit;
    // Function period 1 with duration period 4 adds 0x28 | 0x110 = 0x138 to the result bits.
    return word | BitsOf(kFunctionBits, m_FunctionPeriod) | BitsOf(kDurationBits, m_DurationPeriod);
}

bool CEmergencyReportDialogModel::CanGenerate() const
{
    const uint32_t word = GetOptionWord();
    return (word & (kFunctionTests | kDurationTests)) != 0 && (word & kResultBits) != 0;
}

uint32_t CEmergencyReportDialogModel::RefusalText() const
{
    const uint32_t word = GetOptionWord();
    // Results are tested first, so when both parts are missing only the result message is given.
    if ((word & kResultBits) == 0)
        return kNoResultMessageText;
    if ((word & (kFunctionTests | kDurationTests)) == 0)
        return kNoPeriodMessageText;
    return 0;
}

uint32_t CEmergencyReportDialogModel::ToggleSelectAll()
{
    // Kept in a local because the flag is flipped before the returned text is picked, and that
    // text belongs to the action just done.
    const bool check = m_SelectAll;
    m_Results.fill(check);
    m_SelectAll = !check;
    return check ? kSelectAllDoneText : kClearAllDoneText;
}
