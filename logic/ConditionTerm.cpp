/*
 * Implements a single term of a condition: it stores what to test, decides whether that holds at a
 * given time and describes itself as text. The subfamily of the node selects the kind, and the
 * kind decides how the words of one record field are read, so getters, setters, evaluation and
 * descriptions must agree on that layout. Input and light values are kept in m_CurrentInputValue
 * until IsMet judges them, and light terms carry a timed state on top. Kinds with a group leave
 * the old group and join the new one when it changes. The later methods keep a term, its
 * references and its twins under other routers in step.
 */
#include "logic/ConditionTerm.h"

#include <arpa/inet.h>

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <memory>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeOfDayWord.h"
#include "foundation/TimeState.h"
#include "logic/Condition.h"
#include "logic/XEventsBase.h"
#include "model/BigSceneType.h"
#include "model/ConditionTermTypeNames.h"
#include "model/DiagnosticsRecord.h"
#include "model/GroupingRecord.h"
#include "model/Legacy42xNode.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/SysXMessageWrapper.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "ConditionTerm";
constexpr const char* kDesignModule = "ConditionTerm_w";

// Record words.
constexpr unsigned kWordFlags = 1;
// What words 2 to 5 hold depends on the kind. An analog term keeps source, group, low and high
// value there; a light term keeps threshold, group, period above and period below; a yearly range
// keeps first day, first month, last day and last month.
constexpr unsigned kWord2 = 2;
constexpr unsigned kWord3 = 3;
constexpr unsigned kWord4 = 4;
constexpr unsigned kWord5 = 5;
// The lowest bit of the flags word turns the result of the term round; SetInvert leaves the other
// bits of that word as they are.
constexpr uint32_t kInvertBit = 0x1;

constexpr unsigned kCommonField = 11;
constexpr uint32_t kCommonFieldFirstWord = 36;
constexpr uint32_t kTermSecondsPerDay = 86400;
// One bit per field number. The mask lets fields 0 to 8, 12, 13 and 15 through and holds back 9,
// 10, 11 and 14 when a changed reference is pushed to a router.
constexpr uint16_t kSyncedFieldMask = 0xB1FF;
constexpr uint32_t kLightFeature = 0x800c;

// Language texts.
constexpr uint32_t kTextAlways = 175;
constexpr uint32_t kTextNever = 181;
constexpr uint32_t kTextUnknownTerm = 206;
constexpr uint32_t kTextWeekdays = 207;
constexpr uint32_t kTextWeekend = 208;
constexpr uint32_t kTextEveryDay = 200;
constexpr uint32_t kTextNoSource = 1263;
constexpr uint32_t kTextTimeRange = 2542;
constexpr uint32_t kTextAnyDate = 2543;
constexpr uint32_t kTextEveryMonthDay = 2544;
constexpr uint32_t kTextEveryDayOfMonth = 2545;
constexpr uint32_t kTextDayAndMonth = 2546;
constexpr uint32_t kTextYearlySameMonth = 2547;
constexpr uint32_t kTextYearlyOneDay = 2548;
constexpr uint32_t kTextYearly = 2549;
constexpr uint32_t kTextDateRange = 2550;
constexpr uint32_t kTextLightLevel = 2551;
constexpr uint32_t kTextAnalog = 2552;
constexpr uint32_t kTextSwitch = 2553;
constexpr uint32_t kTextLastScene = 2554;
constexpr uint32_t kTextLastSceneRange = 2555;
constexpr uint32_t kTextNot = 2556;

// Diagnostics codes of the grouping report.
constexpr uint32_t kDiagnosticsWanted = 0x10;
// These three are tried in this order in CollectDiagnostics, and the first that applies decides
// the code of the record.
constexpr uint32_t kDiagnosticsAll = 0x20;
constexpr uint32_t kDiagnosticsUngrouped = 0x40;
constexpr uint32_t kDiagnosticsByGroup = 0x80;

// The nesting limit of a walk along condition references (as the evaluation's).
thread_local uint32_t t_GroupWalkDepth = 0;

const std::string& Text(uint32_t id)
{
    return GetLang().GetText(id);
}

// A language text used as a format of texts: each conversion of the text
// takes the next argument, "%%" is a percent sign. A translation with more,
// fewer or other conversions than expected can thus never read past the
// arguments.
std::string FillText(uint32_t id, std::initializer_list<std::string> args)
{
    const std::string& format = Text(id);
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A percent sign that is the very last character starts no conversion and is copied as it
        // stands.
        if (c != '%' || i + 1 >= format.size()) {
            out.push_back(c);
            continue;
        }
        if (format[i + 1] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        // Skip flags, width and length up to the conversion letter.
        size_t j = i + 1;
        while (j < format.size() && std::string_view("-+ #0123456789.lhzjtL").find(format[j]) != std::string_view::npos)
            ++j;
        // The text ended inside a conversion, so there is no letter to replace; the unfinished
        // rest is copied unchanged.
        if (j >= format.size()) {
            out.append(format, i, std::string::npos);
            break;
        }
        // With the arguments used up, a further conversion simply vanishes from the output;
        // surplus arguments are ignored. "%2u of %s" filled with "7" and "May" gives "7 of May",
        // as the width is skipped and not applied.
        if (next != args.end())
            out += *next++;
        // Stops on the conversion letter itself; the loop's own increment then steps past it.
        i = j;
    }
    return out;
}

std::string Number(uint32_t value)
{
    std::string out;
    return FormatString(out, "%u", static_cast<unsigned>(value));
}

uint32_t ByteToPercent(uint32_t value)
{
    // Scales 0..255 to 0..100 and rounds to the nearest percent in whole numbers: 2 gives 655 /
    // 510 = 1, 128 gives 25855 / 510 = 50, and 255 gives 51255 / 510 = 100.
    return (value * 200 + 255) / 510;
}

// The day of the month as the language writes it (January 2000 has every day).
std::string DayText(uint32_t day)
{
    // A number that is no day of a month is shown as it is and never reaches the date formatting.
    if (day < 1 || day > 31)
        return Number(day);
    return MyTime(2000, 1, static_cast<int>(day), 0, 0, 0).FormatGMT("%#d");
}

std::string MonthText(uint32_t month)
{
    // As for days, a number outside 1..12 is printed plainly. The first of the month is used below
    // because it exists in each month.
    if (month < 1 || month > 12)
        return Number(month);
    return MyTime(2000, static_cast<int>(month), 1, 0, 0, 0).FormatGMT("%b");
}

std::string DateText(uint32_t time)
{
    return MyTime(time).FormatGMT("%a, %#d %b, %Y");
}

// Gives null when there is no router node or when it is not a CXDomain, so callers have to test
// the result.
CXDomain* RouterOf(const CXNode& node)
{
    return dynamic_cast<CXDomain*>(node.GetRouterNode());
}

} // namespace

CConditionTerm::CConditionTerm(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXNode(productId, id, productInfo)
{
    // The node data must be in place before the field write below and before any access to the
    // record words, which all go through GetNodeData.
    InitNodeData(std::make_unique<NodeDataWithBlock<236>>(this, &kConditionTermLayout));
    if (NodeData* data = GetNodeData())
        data->SetFieldU32(kCommonField, 0, kCommonFieldFirstWord, false);
    SetFlag(kTermNodeFlag, true);
}

// The group must be given up here, while the CXNode part still exists: the base destructor runs
// after this body, and leaving a group needs the record word and the router link.
CConditionTerm::~CConditionTerm()
{
    // A term of the local domain gives up its group memberships as it goes.
    if (HasFlag(Design) && !HasFlag(UnderConstruction))
        LeaveAllGroups();
}

size_t CConditionTerm::GetMemorySize() const
{
    // Counts the object alone; the node data block that the constructor allocates separately is
    // not included.
    return sizeof(*this);
}

// ---- Kinds and record words ---------------------------------------------------------------------

bool CConditionTerm::IsDateKind(uint32_t kind)
{
    // Relies on the order of the enumerators: the date kinds have to stay in one unbroken run from
    // the weekdays to the date range. IsMet uses this to decide whether the time must be split
    // into a calendar date.
    return kind >= Term_DaysOfTheWeek && kind <= Term_DateRange;
}

// The kinds whose record holds a group. The list must match the cases in GetGroup and SetGroup,
// since the group methods test it before they touch the group word.
bool CConditionTerm::HasGroupKind(uint32_t kind)
{
    return kind == Term_Analog || kind == Term_Switch || kind == Term_LastScene || kind == Term_LightLevel;
}

// The line is passed in so that the report names the calling method. Getters ignore the result and
// still return the word, while setters stop on false.
bool CConditionTerm::CheckKind(uint32_t kind, int line) const
{
    if (GetSubFamily() == kind)
        return true;
    ReportAssert(kModule, line);
    return false;
}

bool CConditionTerm::CheckKind(uint32_t kind, uint32_t other, int line) const
{
    if (GetSubFamily() == kind || GetSubFamily() == other)
        return true;
    ReportAssert(kModule, line);
    return false;
}

// All bits set stands for "no value": it is returned without node data or for a word beyond the
// record, so callers get a number in either case and no error.
uint32_t CConditionTerm::GetRecordWord(unsigned word) const
{
    const NodeData* data = GetNodeData();
    return data != nullptr && word < kRecordWords ? data->GetFieldU32(kRecordField, word) : 0xFFFFFFFF;
}

// The setters store their words through here. Callers read the result as "the record changed", and
// combine it over several words; false also covers a word that could not be written.
bool CConditionTerm::WriteWord(unsigned word, uint32_t value, bool send)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || word >= kRecordWords) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return data->SetFieldU32(kRecordField, word, value, send) != 0;
}

bool CConditionTerm::IsInverted() const
{
    return (GetRecordWord(kWordFlags) & kInvertBit) != 0;
}

uint32_t CConditionTerm::GetStartTime() const
{
    CheckKind(Term_TimeRange, __LINE__);
    return GetRecordWord(kWord2);
}

uint32_t CConditionTerm::GetEndTime() const
{
    CheckKind(Term_TimeRange, __LINE__);
    return GetRecordWord(kWord3);
}

uint32_t CConditionTerm::GetDayMask() const
{
    CheckKind(Term_DaysOfTheWeek, __LINE__);
    return GetRecordWord(kWord2);
}

uint32_t CConditionTerm::GetDay() const
{
    CheckKind(Term_DayAndMonth, __LINE__);
    return GetRecordWord(kWord2);
}

uint32_t CConditionTerm::GetMonth() const
{
    CheckKind(Term_DayAndMonth, __LINE__);
    return GetRecordWord(kWord3);
}

uint32_t CConditionTerm::GetFirstDay() const
{
    CheckKind(Term_DateRangeYearly, __LINE__);
    return GetRecordWord(kWord2);
}

uint32_t CConditionTerm::GetFirstMonth() const
{
    CheckKind(Term_DateRangeYearly, __LINE__);
    return GetRecordWord(kWord3);
}

uint32_t CConditionTerm::GetLastDay() const
{
    CheckKind(Term_DateRangeYearly, __LINE__);
    return GetRecordWord(kWord4);
}

uint32_t CConditionTerm::GetLastMonth() const
{
    CheckKind(Term_DateRangeYearly, __LINE__);
    return GetRecordWord(kWord5);
}

uint32_t CConditionTerm::GetFirstDate() const
{
    CheckKind(Term_DateRange, __LINE__);
    return GetRecordWord(kWord2);
}

uint32_t CConditionTerm::GetLastDate() const
{
    CheckKind(Term_DateRange, __LINE__);
    return GetRecordWord(kWord3);
}

uint32_t CConditionTerm::GetDateRangeWord4() const
{
    CheckKind(Term_DateRange, __LINE__);
    return GetRecordWord(kWord4);
}

uint32_t CConditionTerm::GetInputSource() const
{
    CheckKind(Term_Analog, Term_Switch, __LINE__);
    // Analog and switch terms keep the source in the same word, so both kinds are accepted here
    // and in SetInputSource.
    return GetRecordWord(kWord2);
}

uint32_t CConditionTerm::GetLowValue() const
{
    CheckKind(Term_Analog, __LINE__);
    return GetRecordWord(kWord4);
}

uint32_t CConditionTerm::GetHighValue() const
{
    CheckKind(Term_Analog, __LINE__);
    return GetRecordWord(kWord5);
}

uint32_t CConditionTerm::GetSceneWord() const
{
    CheckKind(Term_LastScene, __LINE__);
    return GetRecordWord(kWord2);
}

uint32_t CConditionTerm::GetSecondSceneWord() const
{
    CheckKind(Term_LastScene, __LINE__);
    return GetRecordWord(kWord3);
}

uint32_t CConditionTerm::GetThreshold() const
{
    CheckKind(Term_LightLevel, __LINE__);
    return GetRecordWord(kWord2);
}

uint32_t CConditionTerm::GetPeriodAbove() const
{
    CheckKind(Term_LightLevel, __LINE__);
    return GetRecordWord(kWord4);
}

uint32_t CConditionTerm::GetPeriodBelow() const
{
    CheckKind(Term_LightLevel, __LINE__);
    return GetRecordWord(kWord5);
}

uint32_t CConditionTerm::GetGroup() const
{
    // Input and light terms use a whole word for the group, while a last scene term keeps it in
    // the upper 16 bits of its scene word: 0x00050012 gives group 5. Kinds without a group answer
    // 0, which also stands for "no group".
    switch (GetSubFamily()) {
    case Term_Analog:
    case Term_Switch:
    case Term_LightLevel:
        return GetRecordWord(kWord3);
    case Term_LastScene:
        return GetRecordWord(kWord2) >> 16;
    default:
        return 0;
    }
}

// ---- Setters ---------------------------------------------------------------------------------------
// A setter called on a term of another kind writes nothing: its words would
// overwrite what that kind keeps there.

bool CConditionTerm::SetInvert(uint32_t value, bool send)
{
    // Reads the flags word first so that its other bits survive. Just the lowest bit of the value
    // counts, so 1 inverts and 2 does not.
    return WriteWord(kWordFlags, (GetRecordWord(kWordFlags) & ~kInvertBit) | (value & kInvertBit), send);
}

bool CConditionTerm::SetTimeRange(uint32_t start, uint32_t end, bool send)
{
    if (!CheckKind(Term_TimeRange, __LINE__))
        return false;
    const bool changed = WriteWord(kWord2, start, send);
    // The write has to stand left of the "or". With the flag first, short-circuit evaluation would
    // skip storing the end whenever the start had changed. The other setters with several words
    // follow the same pattern.
    return WriteWord(kWord3, end, send) || changed;
}

bool CConditionTerm::SetDayMask(uint32_t mask, bool send)
{
    if (!CheckKind(Term_DaysOfTheWeek, __LINE__))
        return false;
    return WriteWord(kWord2, mask, send);
}

bool CConditionTerm::SetDayAndMonth(uint32_t day, uint32_t month, bool send)
{
    if (!CheckKind(Term_DayAndMonth, __LINE__))
        return false;
    const bool changed = WriteWord(kWord2, day, send);
    return WriteWord(kWord3, month, send) || changed;
}

bool CConditionTerm::SetYearlyRange(uint32_t firstDay, uint32_t firstMonth, uint32_t lastDay, uint32_t lastMonth,
                                    bool firstChanged, bool send)
{
    if (!CheckKind(Term_DateRangeYearly, __LINE__))
        return false;
    // Months are compared first, and days only within the same month. The stored range never runs
    // backwards, so it cannot cross the turn of the year.
    const bool lastBeforeFirst = lastMonth < firstMonth || (lastMonth == firstMonth && lastDay < firstDay);
    if (lastBeforeFirst) {
        // The end that the caller has just changed wins and the other is pulled to it. For 20 May
        // to 3 March, a changed first date gives 20 May to 20 May, and a changed last date gives 3
        // March to 3 March.
        if (firstChanged) {
            lastDay = firstDay;
            lastMonth = firstMonth;
        } else {
            firstDay = lastDay;
            firstMonth = lastMonth;
        }
    }
    bool changed = WriteWord(kWord2, firstDay, send);
    changed = WriteWord(kWord3, firstMonth, send) || changed;
    changed = WriteWord(kWord4, lastDay, send) || changed;
    return WriteWord(kWord5, lastMonth, send) || changed;
}

bool CConditionTerm::SetDateRange(uint32_t first, uint32_t last, uint32_t word4, bool firstChanged, bool send)
{
    if (!CheckKind(Term_DateRange, __LINE__))
        return false;
    // Same rule as for yearly ranges: the date changed last is kept and the other one follows,
    // which leaves a range of a single day.
    if (last < first) {
        if (firstChanged)
            last = first;
        else
            first = last;
    }
    bool changed = WriteWord(kWord2, first, send);
    changed = WriteWord(kWord3, last, send) || changed;
    return WriteWord(kWord4, word4, send) || changed;
}

bool CConditionTerm::SetAnalogRange(uint32_t low, uint32_t high, bool send)
{
    if (!CheckKind(Term_Analog, __LINE__))
        return false;
    high = std::min<uint32_t>(high, 255);
    // The upper value must be limited before this line, because the lower one is also held at or
    // below it. A call with 300 and 200 stores 200 and 200.
    low = std::min({low, uint32_t{255}, high});
    const bool changed = WriteWord(kWord4, low, send);
    return WriteWord(kWord5, high, send) || changed;
}

bool CConditionTerm::SetThreshold(uint32_t value, bool send)
{
    if (!CheckKind(Term_LightLevel, __LINE__))
        return false;
    // Too large a threshold is cut to kMaxThreshold and still written; the call is not refused.
    return WriteWord(kWord2, std::min(value, kMaxThreshold), send);
}

bool CConditionTerm::SetPeriodAbove(uint32_t value, bool send)
{
    if (!CheckKind(Term_LightLevel, __LINE__))
        return false;
    // Periods are in hundredths of a second, as ApplyLightLevel divides them by 100 to get
    // seconds. A shorter value is raised to kMinPeriod.
    return WriteWord(kWord4, std::max(value, kMinPeriod), send);
}

bool CConditionTerm::SetPeriodBelow(uint32_t value, bool send)
{
    if (!CheckKind(Term_LightLevel, __LINE__))
        return false;
    return WriteWord(kWord5, std::max(value, kMinPeriod), send);
}

bool CConditionTerm::SetInputSource(uint32_t value, bool send)
{
    if (!CheckKind(Term_Analog, Term_Switch, __LINE__))
        return false;
    return WriteWord(kWord2, value, send);
}

bool CConditionTerm::SetSceneWord(uint32_t value, bool send)
{
    if (!CheckKind(Term_LastScene, __LINE__))
        return false;
    // Both scene words receive the same value, so the term names one scene and not a span. The
    // group in the upper half is replaced along with the scene.
    const bool changed = WriteWord(kWord2, value, send);
    return WriteWord(kWord3, value, send) || changed;
}

bool CConditionTerm::SetGroup(uint32_t group, bool send)
{
    switch (GetSubFamily()) {
    case Term_Analog:
    case Term_Switch:
    case Term_LightLevel:
        return WriteWord(kWord3, group, send);
    case Term_LastScene: {
        // The group goes into the upper half of both scene words and each keeps its own lower
        // half: group 5 turns 0x00020007 into 0x00050007. Bits of the group above the sixteenth
        // are shifted out. Writing just one word would leave the two naming different blocks,
        // which IsMet reports.
        const uint32_t high = group << 16;
        const bool changed = WriteWord(kWord2, (GetRecordWord(kWord2) & 0xFFFF) | high, send);
        return WriteWord(kWord3, (GetRecordWord(kWord3) & 0xFFFF) | high, send) || changed;
    }
    default:
        ReportAssert(kModule, __LINE__);
        return false;
    }
}

uint32_t CConditionTerm::GetConditionRef() const
{
    CheckKind(Term_ConditionRef, __LINE__);
    // A reference that fails the check never reaches the caller. 0xFFFE reads as "never" and any
    // other unknown number as "always", so a term whose condition is gone evaluates like an always
    // true one. The stored word itself is not changed.
    const uint32_t reference = GetRecordWord(kWord2);
    if (VerifyConditionRef(reference))
        return reference;
    return reference == 0xFFFE ? kConditionNever : kConditionAlways;
}

bool CConditionTerm::SetConditionRef(uint32_t reference, bool notify)
{
    if (!CheckKind(Term_ConditionRef, __LINE__))
        return false;
    // The check logs an unknown condition; the word is written all the same,
    // as a reference may name a condition that a later step creates.
    VerifyConditionRef(reference);
    return WriteWord(kWord2, reference, notify);
}

// ---- Evaluation ------------------------------------------------------------------------------------

uint32_t CConditionTerm::IsMet(uint32_t time, uint32_t depth, bool dateOnly, uint32_t* result)
{
    const uint32_t kind = GetSubFamily();
    // When only dates are asked for, a term of another kind counts as met. This comes before the
    // inversion and before any evaluation, so an inverted time range also answers 1 and a light
    // term keeps its timer untouched.
    if (dateOnly && !IsDateKind(kind)) {
        if (result != nullptr)
            *result = 1;
        return 1;
    }
    // Starts all zero, so after a failed conversion the evaluation goes on with defined values:
    // weekday 0, day 0 and January.
    std::tm date{};
    if (IsDateKind(kind) && !MyTime(time).ToTm(date))
        ReportAssert(kModule, __LINE__);
    // Holds 0 for not met, 1 for met and 2 for not known yet. The inversion is applied at the end,
    // once for all kinds.
    uint32_t r = 0;
    switch (kind) {
    case Term_TimeRange: {
        // Seconds since midnight. Both ends of the range belong to it.
        const uint32_t t = time % kTermSecondsPerDay;
        const uint32_t s = ResolveTimeOfDay(TimeOfDayWord(GetRecordWord(kWord2)));
        const uint32_t e = ResolveTimeOfDay(TimeOfDayWord(GetRecordWord(kWord3)));
        // A start later than the end means a range across midnight. From 22:00 (79200) to 06:00
        // (21600), 23:00 is met because 82800 >= 79200, and noon (43200) satisfies neither half.
        if (s <= e)
            r = s <= t && t <= e ? 1 : 0;
        else // across midnight
            r = t >= s || t <= e ? 1 : 0;
        break;
    }
    case Term_DaysOfTheWeek:
        // Bit 0 is Sunday, as tm_wday counts from there. On a Wednesday (3) the mask 62 gives 62
        // >> 3 = 7, whose lowest bit is 1, so the term is met.
        r = (GetRecordWord(kWord2) >> date.tm_wday) & 1;
        break;
    case Term_DayAndMonth: {
        const uint32_t day = GetRecordWord(kWord2);
        const uint32_t month = GetRecordWord(kWord3);
        const auto today = static_cast<uint32_t>(date.tm_mday);
        // tm_mon counts from 0 while the record counts months from 1.
        const auto thisMonth = static_cast<uint32_t>(date.tm_mon + 1);
        r = (month == kAnyDayOrMonth || month == thisMonth) && (day == kAnyDayOrMonth || day == today) ? 1 : 0;
        break;
    }
    case Term_DateRangeYearly: {
        const uint32_t firstDay = GetRecordWord(kWord2);
        const uint32_t firstMonth = GetRecordWord(kWord3);
        const uint32_t lastDay = GetRecordWord(kWord4);
        const uint32_t lastMonth = GetRecordWord(kWord5);
        const auto day = static_cast<uint32_t>(date.tm_mday);
        const auto month = static_cast<uint32_t>(date.tm_mon + 1);
        // With both months left open the days form a range inside each month, such as the 10th to
        // the 20th. This must be tested first, since the open marker would otherwise be compared
        // as a month number.
        if (firstMonth == kAnyDayOrMonth && lastMonth == kAnyDayOrMonth)
            r = firstDay <= day && day <= lastDay ? 1 : 0;
        else if (month < firstMonth || month > lastMonth)
            r = 0;
        else if (firstMonth == lastMonth)
            r = firstDay <= day && day <= lastDay ? 1 : 0;
        else if (month == firstMonth)
            r = day >= firstDay ? 1 : 0;
        else if (month == lastMonth)
            r = day <= lastDay ? 1 : 0;
        else
            r = 1;
        break;
    }
    case Term_DateRange: {
        // The stored last date is the start of that day, so a day less one second is added. The
        // sum is made in 64 bits because a late date near the 32-bit limit would wrap round and
        // end the range before it starts.
        const uint64_t first = GetRecordWord(kWord2);
        const uint64_t last = uint64_t{GetRecordWord(kWord3)} + kTermSecondsPerDay - 1; // the last day counts whole
        r = first <= time && time <= last ? 1 : 0;
        break;
    }
    case Term_Analog:
        if (m_CurrentInputValue > 255)
            r = 2; // nothing heard yet
        else
            r = GetRecordWord(kWord4) <= m_CurrentInputValue && m_CurrentInputValue <= GetRecordWord(kWord5) ? 1 : 0;
        break;
    case Term_Switch:
        if (m_CurrentInputValue > 255)
            r = 2;
        else
            r = m_CurrentInputValue != 0 ? 1 : 0;
        break;
    case Term_ConditionRef:
        // The depth is handed on so that the evaluation can limit nested references. Any answer
        // other than 1 counts as not met.
        r = EvaluateCondition(GetConditionRef(), time, depth, dateOnly ? 1 : 0) == 1 ? 1 : 0;
        break;
    case Term_LastScene: {
        const BigSceneType first(GetRecordWord(kWord2));
        const BigSceneType second(GetRecordWord(kWord3));
        // Both words must lie in the same block and the second scene must not precede the first. A
        // breach is reported, but the evaluation still goes on with the first word.
        if (first.GetBlock() != second.GetBlock())
            ReportAssert(kModule, __LINE__);
        if (second.SceneByte() < first.SceneByte())
            ReportAssert(kModule, __LINE__);
        r = first.GetLastSceneInBlock(GetGroupsNode()) == first.SceneByte() ? 1 : 0;
        break;
    }
    case Term_LightLevel:
        // Asking a light term has a side effect: this call may start, restart or finish its
        // waiting time. The answer is the last settled result, not a direct comparison of the
        // level.
        ApplyLightLevel(time);
        r = m_PreviousResult;
        break;
    default:
        ReportAssert(kModule, __LINE__);
        r = 0;
        break;
    }
    // Not known (2) is treated like met. An analog or switch term that has heard no value is
    // therefore met, and an inverted one is not.
    uint32_t met = 0;
    if (r == 0) {
        met = IsInverted() ? 1 : 0;
    } else if (r == 1 || r == 2) {
        met = IsInverted() ? 0 : 1;
    } else {
        ReportAssert(kModule, __LINE__);
    }
    if (result != nullptr)
        *result = met;
    return met;
}

// Delays the reaction to a crossing of the threshold. With threshold 100 and a period above of
// 6000, a rise from 90 to 120 at second 1000 sets the reaction to 1060; a call at 1030 changes
// nothing, and one at 1060 turns the result to 1. A fall at 1040 replaces the pending reaction by
// one for the other side. Nothing fires by itself, so progress depends on repeated calls with the
// current time.
void CConditionTerm::ApplyLightLevel(uint32_t time)
{
    // Without a level there is nothing to compare, so the result and any pending reaction stay as
    // they are.
    if (m_CurrentInputValue > 255)
        return;
    const int level = m_CurrentInputValue;
    // A level equal to the threshold counts as above it.
    const int8_t d = level < static_cast<int>(GetRecordWord(kWord2)) ? -1 : 1;
    // State 0 means that no side has been seen yet. Taking the opposite side makes the next test
    // true, so the first level has to last its full period as well.
    if (m_PreviousState == 0)
        m_PreviousState = static_cast<int8_t>(-d); // the first known level counts as a change
    if (m_PreviousState == -d) {
        DIAG_LOG(kLightFeature, DL_DETAIL, 0,
                 "CConditionTerm::IsMet() Term_LightLevel - level %d result %d level gone from %d to %d\n", level,
                 static_cast<int>(m_PreviousResult), static_cast<int>(m_PreviousState), static_cast<int>(d));
        m_PreviousState = d;
        // Whole seconds only: a period of 150 waits one second. The side just entered selects
        // which period applies.
        const uint32_t delay = (d == 1 ? GetRecordWord(kWord4) : GetRecordWord(kWord5)) / 100;
        m_ReactionTime.Set(time + delay);
        DIAG_LOG(kLightFeature, DL_DETAIL, 0, "CConditionTerm::IsMet() Term_LightLevel - reacting in %ld sec\n",
                 static_cast<long>(delay));
    } else if (GetReactionTime() != kNoReaction && time >= GetReactionTime()) {
        // Marks the result as a real one. SetField looks at this flag to decide whether a written
        // field brought a usable state with it.
        m_PreviousValid = 1;
        m_PreviousResult = d == 1 ? 1 : 0;
        DIAG_LOG(kLightFeature, DL_DETAIL, 0,
                 "CConditionTerm::IsMet() Term_LightLevel - reacted to earlier above/below change. result now %d\n",
                 static_cast<int>(m_PreviousResult));
        // Cleared so that each crossing is answered once; later calls on the same side then do
        // nothing.
        m_ReactionTime.Set(kNoReaction);
    }
}

void CConditionTerm::InputValue(uint32_t group, uint32_t source, uint32_t value)
{
    const uint32_t kind = GetSubFamily();
    if (kind != Term_Analog && kind != Term_Switch)
        return;
    // Source and group must both match, as the same source number may be in use in another group.
    if (GetRecordWord(kWord3) != group || GetRecordWord(kWord2) != source)
        return;
    // An input value is one byte; a larger one would read as "nothing heard".
    if (value > 255) {
        DIAG_LOG(DF_CONDITIONS, DL_ERROR, 0, "CConditionTerm::InputValue - value %u of source %u refused",
                 static_cast<unsigned>(value), static_cast<unsigned>(source));
        return;
    }
    // The value is just stored here; the term is judged at the next call of IsMet.
    m_CurrentInputValue = static_cast<uint16_t>(value);
}

void CConditionTerm::LightLevel(uint32_t group, uint32_t level)
{
    if (GetSubFamily() != Term_LightLevel || GetRecordWord(kWord3) != group)
        return;
    // A level is one byte; a larger one would wrap the 16-bit average.
    if (level > 255) {
        DIAG_LOG(DF_CONDITIONS, DL_ERROR, 0, "CConditionTerm::LightLevel - level %u of group %u refused",
                 static_cast<unsigned>(level), static_cast<unsigned>(group));
        return;
    }
    // The first level is taken as it is, since averaging with the "nothing heard" value would
    // distort it. Later ones are averaged with the stored level, rounding down: 100 followed by
    // 201 gives 150, which softens single jumps.
    if (m_CurrentInputValue > 255)
        m_CurrentInputValue = static_cast<uint16_t>(level);
    else
        m_CurrentInputValue = static_cast<uint16_t>((level + m_CurrentInputValue) / 2);
    // Evaluates at once, so that a waiting time starts when the level arrives and not when someone
    // next asks. The answer is not needed, hence the null result.
    IsMet(MyTimeNow(false, true), 0, false, nullptr);
}

uint16_t CConditionTerm::FillAddressWithRouter(SysXMsg* buffer, bool addChildLevel) const
{
    if (buffer == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // The address is built as usual first; then the router bits of its second word are replaced by
    // those of the source router. A router of zero leaves the address as built, and the byte count
    // is returned unchanged either way.
    const uint16_t bytes = BuildAddress(buffer, addChildLevel);
    const uint32_t router = ntohl(GetSourceRouter()) & SYSX_ADDR_ROUTER_MASK;
    // Word 1 exists only below the root.
    if (router != 0 && bytes >= 2 * sizeof(SysXMsg))
        buffer[1] = (buffer[1] & ~SYSX_ADDR_ROUTER_MASK) | router;
    return bytes;
}

bool CConditionTerm::IsTermOperationSupported() const
{
    ReportAssert(kModule, __LINE__);
    return false;
}

// ---- Node operations ---------------------------------------------------------------------------------

void CConditionTerm::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                              uint16_t last)
{
    if (GetSubFamily() != Term_LightLevel) {
        CXNode::SetField(result, n, source, notify, first, last);
        return;
    }
    // Writing a field can replace the timer state of a light term, so the four values are taken
    // before the write.
    const int8_t state = m_PreviousState;
    const uint8_t previousResult = m_PreviousResult;
    const uint8_t valid = m_PreviousValid;
    const NetU32 reaction = m_ReactionTime;
    CXNode::SetField(result, n, source, notify, first, last);
    const CXNode* condition = dynamic_cast<const CXNode*>(GetParent());
    const int conditionId = condition != nullptr ? static_cast<int>(condition->GetID()) + 1 : -1;
    // A write that leaves the valid flag at 0 carried no settled result, so the running state is
    // put back. Otherwise the state that came with the write is kept.
    if (m_PreviousValid == 0) {
        m_PreviousState = state;
        m_PreviousResult = previousResult;
        m_PreviousValid = valid;
        m_ReactionTime = reaction;
        DIAG_LOG(DF_CONDITIONS, DL_DETAIL, 0,
                 "\x1b[34mCConditionTerm::SetField ID %d m_PreviousValid=%d, m_PreviousState=%d, m_PreviousResult=%d\n",
                 conditionId, static_cast<int>(m_PreviousValid), static_cast<int>(m_PreviousState),
                 static_cast<int>(m_PreviousResult));
    } else {
        DIAG_LOG(DF_CONDITIONS, DL_DETAIL, 0,
                 "\x1b[31mCConditionTerm::SetField ID %d m_PreviousValid=%d, m_PreviousState=%d, m_PreviousResult=%d\n",
                 conditionId, static_cast<int>(m_PreviousValid), static_cast<int>(m_PreviousState),
                 static_cast<int>(m_PreviousResult));
    }
}

void CConditionTerm::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    CXNode::UpdateHardware(updateTimeStamp, updateVersions);
    // Forgets the side of the threshold after an update. The next known level then counts as a
    // crossing and waits its period again, while the last result stands until that has passed.
    if (GetSubFamily() == Term_LightLevel)
        m_PreviousState = 0;
}

bool CConditionTerm::IsHandledCommand(uint32_t operation) const
{
    // Any one of bits 0, 1 and 13 is enough.
    return (operation & 0x2003) != 0;
}

uint16_t CConditionTerm::SetNodeStatus(uint32_t bits, uint32_t context)
{
    if ((bits & kStatusMissing) != 0) {
        // A term is never missing on its own: its condition is.
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CConditionTerm::SetNodeStatus - Missing %s", GetAddressText().c_str());
        bits &= ~kStatusMissing;
    }
    return CXNode::SetNodeStatus(bits, context);
}

void CConditionTerm::SetDefaults(uint32_t /*flags*/)
{
    // Each default is written without sending, and the setters' own limits apply to it.
    switch (GetSubFamily()) {
    case Term_DayAndMonth: {
        std::tm today{};
        // If the date cannot be split into day and month, the words are left as they were.
        if (MyTime(MyTime(MyTimeNow(false, true)).TruncateToDay()).ToTm(today))
            SetDayAndMonth(static_cast<uint32_t>(today.tm_mday), static_cast<uint32_t>(today.tm_mon + 1), false);
        break;
    }
    case Term_DateRangeYearly: {
        std::tm today{};
        if (MyTime(MyTime(MyTimeNow(false, true)).TruncateToDay()).ToTm(today)) {
            const auto day = static_cast<uint32_t>(today.tm_mday);
            const auto month = static_cast<uint32_t>(today.tm_mon + 1);
            SetYearlyRange(day, month, day, month, true, false);
        }
        break;
    }
    case Term_DateRange: {
        // The start of the day is needed here, because IsMet adds the rest of the last day to the
        // stored date. A time of noon would make the range begin at noon and run on into the next
        // day.
        const uint32_t today = MyTime(MyTimeNow(false, true)).TruncateToDay();
        SetDateRange(today, today, 0, true, false);
        break;
    }
    case Term_Analog:
        SetInputSource(0, false);
        SetGroup(0, false);
        // The full byte range, so any value that arrives meets the term until someone narrows it.
        SetAnalogRange(0, 255, false);
        break;
    case Term_Switch:
        SetInputSource(0, false);
        SetGroup(0, false);
        break;
    case Term_ConditionRef:
        WriteWord(kWord2, kConditionAlways, false);
        break;
    case Term_LastScene:
        // The upper half is zero, so the term starts without a group, and both scene words get the
        // same value.
        SetSceneWord(0x000000FF, false);
        break;
    case Term_LightLevel:
        SetThreshold(100, false);
        SetGroup(0, false);
        // 6000 hundredths of a second make one minute, for this side of the threshold and for the
        // other.
        SetPeriodAbove(6000, false);
        SetPeriodBelow(6000, false);
        break;
    default: // time ranges and weekdays start all zero
        break;
    }
}

std::string CConditionTerm::GetTypeName() const
{
    switch (GetSubFamily()) {
    case Term_TimeRange:
        return Text(205);
    case Term_DaysOfTheWeek:
        return Text(199);
    case Term_DayAndMonth:
        return Text(198);
    case Term_DateRangeYearly:
        return Text(193);
    case Term_DateRange:
        return Text(196);
    case Term_Analog:
        return Text(191);
    case Term_Switch:
        return Text(204);
    case Term_ConditionRef:
        return Text(194);
    case Term_BracketRef:
        return Text(kTextUnknownTerm) + " !";
    case Term_LastScene:
        return Text(203);
    case Term_LightLevel:
        return Text(735);
    default:
        return CXNode::GetTypeName();
    }
}

std::string CConditionTerm::DescribeDays() const
{
    const uint32_t mask = GetRecordWord(kWord2);
    // Single days and the usual sets have texts of their own. 62 is 2 + 4 + 8 + 16 + 32, Monday to
    // Friday, and 65 is 1 + 64, Sunday and Saturday.
    switch (mask) {
    case 0:
        return Text(kTextNever);
    case 0x01:
        return Text(389);
    case 0x02:
        return Text(383);
    case 0x04:
        return Text(384);
    case 0x08:
        return Text(385);
    case 0x10:
        return Text(386);
    case 0x20:
        return Text(387);
    case 0x40:
        return Text(388);
    case 62:
        return Text(kTextWeekdays);
    case 65:
        return Text(kTextWeekend);
    case 127:
        return Text(kTextEveryDay);
    default:
        break;
    }
    std::string out;
    // The texts for Monday to Saturday must have consecutive numbers from 397 on. Mask 11 (bits 0,
    // 1 and 3) joins texts 397, 399 and 403. Each day is followed by a space, so the result ends
    // with one.
    for (uint32_t bit = 1; bit <= 6; ++bit) { // Monday .. Saturday, Sunday last
        if ((mask >> bit) & 1)
            out += Text(397 + bit - 1) + " ";
    }
    if (mask & 1)
        out += Text(403) + " ";
    return out;
}

std::string CConditionTerm::DescribeGenerated() const
{
    // Describes the plain test without its inversion; GetFullName puts the "not" in front.
    switch (GetSubFamily()) {
    case Term_TimeRange:
        return FillText(kTextTimeRange, {FormatTimeOfDay(TimeOfDayWord(GetRecordWord(kWord2))),
                                         FormatTimeOfDay(TimeOfDayWord(GetRecordWord(kWord3)))});
    case Term_DaysOfTheWeek:
        return DescribeDays();
    case Term_DayAndMonth: {
        const uint32_t day = GetRecordWord(kWord2);
        const uint32_t month = GetRecordWord(kWord3);
        // Both parts open must be tested before either one alone, or this case would be described
        // by a text with just one part filled in.
        if (day == kAnyDayOrMonth && month == kAnyDayOrMonth)
            return Text(kTextAnyDate);
        if (day == kAnyDayOrMonth)
            return FillText(kTextEveryDayOfMonth, {MonthText(month)});
        if (month == kAnyDayOrMonth)
            return FillText(kTextEveryMonthDay, {DayText(day)});
        return FillText(kTextDayAndMonth, {DayText(day), MonthText(month)});
    }
    case Term_DateRangeYearly: {
        const uint32_t firstDay = GetRecordWord(kWord2);
        const uint32_t firstMonth = GetRecordWord(kWord3);
        const uint32_t lastDay = GetRecordWord(kWord4);
        const uint32_t lastMonth = GetRecordWord(kWord5);
        // The narrowest case comes first: one single day, then days within one month, then the
        // general range.
        if (firstMonth == lastMonth && firstDay == lastDay)
            return FillText(kTextYearlyOneDay, {DayText(firstDay), MonthText(firstMonth)});
        if (firstMonth == lastMonth)
            return FillText(kTextYearlySameMonth, {DayText(firstDay), DayText(lastDay), MonthText(firstMonth)});
        return FillText(kTextYearly, {DayText(firstDay), MonthText(firstMonth), DayText(lastDay), MonthText(lastMonth)});
    }
    case Term_DateRange: {
        const uint32_t first = GetRecordWord(kWord2);
        const uint32_t last = GetRecordWord(kWord3);
        if (first == last)
            return DateText(first);
        return FillText(kTextDateRange, {DateText(first), DateText(last)});
    }
    case Term_Analog:
    case Term_Switch: {
        const uint32_t source = GetRecordWord(kWord2);
        // Source 0 means that none has been chosen and gets a text instead of a number.
        const std::string sourceText = source == 0 ? Text(kTextNoSource) : Number(source);
        const std::string groupText =
            BigSceneType::GetGroupDescription(static_cast<uint16_t>(GetRecordWord(kWord3)), this);
        if (GetSubFamily() == Term_Switch)
            return FillText(kTextSwitch, {sourceText, groupText});
        return FillText(kTextAnalog, {sourceText, groupText, Number(ByteToPercent(GetRecordWord(kWord4))),
                                      Number(ByteToPercent(GetRecordWord(kWord5)))});
    }
    case Term_ConditionRef: {
        const uint32_t reference = GetConditionRef();
        if (reference == kConditionNever)
            return Text(kTextNever);
        if (reference == kConditionAlways)
            return Text(kTextAlways);
        // A condition that cannot be found is described as "always", in line with how
        // GetConditionRef reads an unknown reference.
        const CXNode* condition = FindInRouterConditions(reference);
        return condition != nullptr ? condition->GetFullName() : Text(kTextAlways);
    }
    case Term_LastScene: {
        const BigSceneType first(GetRecordWord(kWord2));
        const BigSceneType second(GetRecordWord(kWord3));
        if (first == second)
            return FillText(kTextLastScene, {first.GetRoutedDescription(0, this)});
        // Scenes count from 0 in the record and from 1 in the text, so bytes 0 to 3 are shown as 1
        // to 4.
        return FillText(kTextLastSceneRange, {Number(first.SceneByte() + 1u), Number(second.SceneByte() + 1u)});
    }
    case Term_LightLevel:
        return FillText(kTextLightLevel,
                        {BigSceneType::GetGroupDescription(static_cast<uint16_t>(GetRecordWord(kWord3)), this),
                         Number(GetRecordWord(kWord2)), FormatTimeOfDay(TimeOfDayWord(GetRecordWord(kWord4) / 100))});
    default:
        ReportAssert(kModule, __LINE__);
        return Text(kTextUnknownTerm);
    }
}

std::string CConditionTerm::GetFullName() const
{
    // A name given to the term replaces the generated text entirely, so no "not" is added even
    // when the term is inverted.
    if (!IsNameEmpty())
        return GetName();
    const std::string text = DescribeGenerated();
    if (!IsInverted())
        return text;
    return Text(kTextNot) + " " + text;
}

int32_t CConditionTerm::GetImageIndex() const
{
    if (GetSubFamily() == Term_ConditionRef) {
        const uint32_t reference = GetConditionRef();
        // A term that refers to a real condition shows the image of that condition; "always",
        // "never" and a condition that is not found use the term's own.
        if (reference != kConditionAlways && reference != kConditionNever) {
            if (const CXNode* condition = FindInRouterConditions(reference))
                return condition->GetImageIndex();
        }
    }
    return CXNode::GetImageIndex();
}

// ---- Groups ------------------------------------------------------------------------------------------

void CConditionTerm::MarkRecalculation() const
{
    // Flags the router's routings and logic for recalculation and the term itself as changed. A
    // missing routings container is reported, but the other marks are still set.
    CXDomain* router = RouterOf(*this);
    auto* routings = router != nullptr ? dynamic_cast<CXEventsBase*>(router->GetRoutingsContainer()) : nullptr;
    if (routings == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        routings->SetSequenceState(2);
        routings->SetGroupLinksDirtyWord(2);
    }
    // The scheduler keeps no derived group data yet (its container is a plain
    // node); it is marked here once it does.
    if (router != nullptr)
        router->SetLogicChanged(2);
    SetChangesPending(true);
}

void CConditionTerm::AddToGroup(uint32_t group, uint32_t context)
{
    AddTermToGroup(group, context != 0);
}

bool CConditionTerm::AddTermToGroup(uint32_t group, bool send)
{
    // The result is true only if the term really moved to another group; an invalid number, a kind
    // without a group and the present group all give false.
    if (!ValidateGroupNumber(group))
        return false;
    MarkRecalculation();
    if (!HasGroupKind(GetSubFamily())) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The old number has to be read before SetGroup overwrites it, since the term must leave the
    // old group by number. Leaving, writing and joining follow in that order.
    const uint32_t old = GetGroup();
    if (group == old)
        return false;
    LeaveGroup(old);
    SetGroup(group, send);
    JoinGroup(group, false);
    return true;
}

bool CConditionTerm::IsInGroup(uint32_t group, uint32_t /*context*/) const
{
    // Asking for group 0 finds the terms that could have a group but have none.
    return HasGroupKind(GetSubFamily()) && GetGroup() == group;
}

void CConditionTerm::GetGroups(std::vector<uint32_t>& list) const
{
    const uint32_t group = GetGroup();
    // The list never receives 0 or a number it already holds, so callers may gather the groups of
    // many terms into one list.
    if (group != 0 && std::find(list.begin(), list.end(), group) == list.end())
        list.push_back(group);
    if (GetSubFamily() != Term_ConditionRef)
        return;
    const uint32_t reference = GetConditionRef();
    if (reference == kConditionAlways || reference == kConditionNever)
        return;
    // Circular references would walk for ever; the walk stops at the
    // evaluation's nesting limit, which gathers every group of any other design.
    if (t_GroupWalkDepth >= kMaxConditionDepth)
        return;
    // GetGroups has no parameter for the depth, so it is counted per thread across the nested
    // calls. Every increment needs its decrement, or later walks on this thread would stop too
    // early.
    ++t_GroupWalkDepth;
    GetConditionGroups(list, reference);
    --t_GroupWalkDepth;
}

void CConditionTerm::CollectReferencedGroups(std::vector<uint32_t>& list) const
{
    if (GetSubFamily() != Term_ConditionRef)
        return;
    // What the list gathers here are the numbers of referenced conditions, not group numbers.
    const uint32_t reference = GetConditionRef();
    if (reference == kConditionAlways || reference == kConditionNever)
        return;
    if (std::find(list.begin(), list.end(), reference) != list.end())
        return;
    // Entered before the walk goes on into that condition. A circle of references thus meets its
    // own number in the list and ends at the test above.
    list.push_back(reference);
    CXNode* node = FindInRouterConditions(reference);
    if (auto* condition = dynamic_cast<CCondition*>(node)) {
        // Tells the condition which term refers to it. The method is const, but the condition
        // keeps a pointer that may be modified, hence the cast.
        condition->AddToReferencedBy(const_cast<CConditionTerm*>(this));
        condition->CollectReferencedGroups(list);
    } else if (node != nullptr) {
        ReportAssert(kModule, __LINE__);
    }
}

bool CConditionTerm::RemoveGroup(uint32_t group)
{
    return RemoveGroup(group, true);
}

bool CConditionTerm::RemoveGroup(uint32_t group, bool send)
{
    // Nothing happens unless the term is in just this group, so callers may offer the same number
    // to each term in turn.
    if (!HasGroupKind(GetSubFamily()) || GetGroup() != group)
        return false;
    LeaveGroup(group);
    SetGroup(0, true);
    // Without a group the term is entered under group 0. The last parameter of this method decides
    // only about the hardware update that follows.
    JoinGroup(0, false);
    MarkRecalculation();
    if (send)
        UpdateHardware(true, true);
    return true;
}

void CConditionTerm::RefreshGroupAssociation(bool noCreate)
{
    if (!HasGroupKind(GetSubFamily()))
        return;
    const uint32_t group = GetGroup();
    // The parameter is turned round, as JoinGroup asks whether it may create and this method
    // whether it must not.
    JoinGroup(group, !noCreate);
    // The condition joins too (without creating) and passes the group on up.
    if (CXNode* condition = GetParent()) {
        // A copy is passed because the condition takes the number as a variable it could change.
        uint32_t passed = group;
        condition->GetGroupCount(passed);
    }
}

void CConditionTerm::LeaveAllGroups()
{
    if (!HasGroupKind(GetSubFamily()))
        return;
    const uint32_t group = GetGroup();
    LeaveGroup(group);
    // A term has at most one group. The router's logic needs a mark only if that was a real one,
    // not 0.
    if (group != 0) {
        if (CXDomain* router = RouterOf(*this))
            router->SetLogicChanged(2);
    }
}

bool CConditionTerm::SyncToRouter()
{
    if (!HasFlag(Design)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Kinds without a group return from this call at once. For the others the hardware update is
    // left out, as the synchronisation follows directly.
    RemoveGroup(GetGroup(), false);
    return CXNode::SyncToRouter();
}

// ---- References --------------------------------------------------------------------------------------

void CConditionTerm::RemoveConditionRef(uint32_t reference, bool /*notify*/)
{
    // Compares the stored word and not GetConditionRef, which would already answer "always" for a
    // condition that no longer exists, so the match would be missed.
    if (GetSubFamily() != Term_ConditionRef || GetRecordWord(kWord2) != reference)
        return;
    // A term whose condition goes away is not removed; it falls back to "always".
    SetConditionRef(kConditionAlways, true);
    UpdateHardware(true, true);
}

void CConditionTerm::ModifySynchedConditionRef(uint32_t oldReference, uint32_t newReference)
{
    ModifySynchedConditionRef(oldReference, newReference, nullptr);
}

void CConditionTerm::ModifySynchedConditionRef(uint32_t oldReference, uint32_t newReference, CXNode* router)
{
    if (GetSubFamily() != Term_ConditionRef || GetRecordWord(kWord2) != oldReference || oldReference == newReference)
        return;
    CXNode* condition = dynamic_cast<CXNode*>(GetParent());
    // Without a router only the local term is changed: the new reference first, then the checksum
    // of its condition, then the mark for the fields to be sent.
    if (router == nullptr) {
        if (!HasFlag(Design))
            ReportAssert(kModule, __LINE__);
        SetConditionRef(newReference, true);
        if (condition != nullptr)
            condition->ComputeCRC(true, 0);
        MarkFieldsChanged(static_cast<uint16_t>(GetFieldMask() & kSyncedFieldMask));
        UpdateHardware(false, true);
        return;
    }
    if (HasFlag(Design))
        ReportAssert(kModule, __LINE__);
    // The router's twin of this term is found by number: the conditions container, then the
    // condition with the same id, then the term with the same id.
    CXNode* conditions = router->GetChild(SysXPseudoSubnetConditions);
    CXNode* theirCondition =
        conditions != nullptr && condition != nullptr ? conditions->GetChild(condition->GetID()) : nullptr;
    if (theirCondition == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Whether the router's copies already stand as versions of this condition
    // and this term: then those versions are kept up, not the copies.
    CXNode* conditionVersion = theirCondition->FindEquivalentVersion(condition);
    // Both version lookups must come before the writes below, as a new reference would change what
    // they compare.
    CXNode* theirTerm = theirCondition->GetChild(GetID());
    CXNode* termVersion = nullptr;
    if (theirTerm == nullptr)
        ReportAssert(kModule, __LINE__);
    else
        termVersion = theirTerm->FindEquivalentVersion(this);
    DIAG_LOG(DF_CONDITIONS, DL_DETAIL, 0,
             "ModifySynchedConditionRef Id: %u, Vers: %u, TVers: %u, - OldRef: %u to NewRef: %u, router: %u\n",
             static_cast<unsigned>(GetID()), static_cast<unsigned>(theirCondition->GetVersionCount()),
             static_cast<unsigned>(theirTerm != nullptr ? theirTerm->GetVersionCount() : 0),
             static_cast<unsigned>(oldReference), static_cast<unsigned>(newReference),
             static_cast<unsigned>(router->GetAddress()));
    // The router's copy is renumbered only if it matches this term and is no version of it. This
    // must happen before the own reference changes, or the two would no longer compare equal.
    if (theirTerm != nullptr && termVersion == nullptr && theirTerm->IsSyncEquivalent(this)) {
        theirTerm->SetConditionRef(newReference, true);
        theirCondition->ComputeCRC(true, 0);
        theirTerm->PushNodeData(static_cast<uint16_t>(theirTerm->GetFieldMask() & kSyncedFieldMask));
    }
    SetConditionRef(newReference, true);
    if (condition != nullptr)
        condition->ComputeCRC(true, 0);
    // A version can only have been found through the router's term, so that pointer is not null
    // here.
    if (termVersion != nullptr)
        theirTerm->AddToVersions(this);
    if (condition == nullptr)
        return;
    // Either the version held by the router's condition is renewed, or the local condition takes
    // over from the router's and the router's fields are pushed.
    if (conditionVersion != nullptr) {
        theirCondition->AddToVersions(condition);
    } else {
        condition->TakeOverFrom(theirCondition);
        theirCondition->PushNodeData(static_cast<uint16_t>(theirCondition->GetFieldMask() & kSyncedFieldMask));
    }
}

void CConditionTerm::UpdateAllVersions(CXNode* routerNode, CXMsg& msg, uint32_t context)
{
    // A term's twins lie under the routers' condition containers (router ->
    // conditions -> condition -> term), not under a child of the router named
    // by the condition's id, so the common walk of the logic nodes does not fit.
    const auto* condition = dynamic_cast<const CXNode*>(GetParent());
    CSysXRoot* root = GetSystemRoot() != nullptr ? GetSystemRoot() : GetRoot();
    if (condition == nullptr || root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::vector<CXNode*> routers;
    // The router that the message came from is left out, as it already has the change.
    for (CXDomain* router : root->GetRouters()) {
        if (router != routerNode)
            routers.push_back(router);
    }
    CXNode* local = root->GetDesignRoot();
    // The local design root may or may not be among the routers; the search keeps it from being
    // handled twice.
    if (local != nullptr && local != routerNode && std::find(routers.begin(), routers.end(), local) == routers.end())
        routers.push_back(local);
    for (CXNode* router : routers) {
        CXNode* conditions = router->GetChild(SysXPseudoSubnetConditions);
        if (conditions == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        auto* theirCondition = dynamic_cast<CXParent*>(conditions->GetChild(condition->GetID()));
        // A router that does not have this condition needs no update of the term either.
        if (theirCondition == nullptr)
            continue;
        CXNode* theirTerm = theirCondition->GetChild(GetID());
        // A missing twin is created under real routers only, never in the local design.
        if (theirTerm == nullptr && !router->HasFlag(Design)) {
            std::unique_ptr<CXNode> copy(Clone());
            // The copy belongs to this block until AddSubNode accepts it. It is released only
            // then; otherwise it is deleted at the end of the block.
            if (copy != nullptr && theirCondition->AddSubNode(copy.get())) {
                theirTerm = copy.release();
                theirTerm->MarkFieldsChanged(0x2003); // fields 0, 1 and 13
            }
        }
        if (theirTerm == nullptr || theirTerm == this)
            continue;
        // The time stamp is taken over only if the twin accepted the change and the message
        // carries one.
        if (theirTerm->HandleBrowseSet(msg, true)) {
            uint32_t stamp = 0;
            if (msg.GetTimeStamp(stamp))
                theirTerm->UpdateTimeStamp(stamp);
        }
        if (!theirTerm->HasFlag(Design))
            theirTerm->UpdateHardware(false, context != 0);
        // A reference is of use to the other router only if the condition it names exists there
        // too, so that is copied along.
        if (GetSubFamily() == Term_ConditionRef)
            CopyReferencedConditions(theirTerm, router);
    }
}

bool CConditionTerm::UploadClassData(uint32_t /*context*/)
{
    if (GetSubFamily() != Term_ConditionRef)
        return false;
    CXNode* matched = GetMatchedNode();
    NodeData* data = GetNodeData();
    // True tells the caller that a reference term is dealt with here, even when there is nothing
    // to copy from.
    if (matched == nullptr || data == nullptr || matched->GetNodeData() == nullptr)
        return true;
    // The whole record is taken from the matched node, which also overwrites the reference. The
    // own one is saved before and written back after, so only the other words change.
    const uint32_t reference = GetRecordWord(kWord2);
    SetFieldResult result;
    SetField(result, kRecordField, matched->GetNodeData()->GetFieldData(kRecordField), true);
    WriteWord(kWord2, reference, true);
    return true;
}

bool CConditionTerm::NeedsCreate() const
{
    if (GetMatchedNode() != nullptr)
        return false;
    const auto* condition = dynamic_cast<const CXNode*>(GetParent());
    CXNode* theirs = condition != nullptr ? condition->GetMatchedNode() : nullptr;
    // Creation makes sense only where the matched condition exists and has no term with this id.
    // If the condition itself has no match, the answer is false.
    return theirs != nullptr && theirs->GetChild(GetID()) == nullptr;
}

// ---- Diagnostics and conversion --------------------------------------------------------------------------

void CConditionTerm::CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                                        const std::vector<uint32_t>& groups)
{
    const uint32_t kind = GetSubFamily();
    if ((flags & kDiagnosticsWanted) == 0 || (kind != Term_Analog && kind != Term_Switch && kind != Term_LastScene))
        return;
    ReportAssert(kDesignModule, __LINE__);
    const uint32_t group = GetGroup();
    uint32_t code = 0;
    // The first matching flag wins: with both the "all" and the "ungrouped" flag set, a term
    // without a group gets 48 and not 80.
    if (flags & kDiagnosticsAll)
        code = 48;
    else if ((flags & kDiagnosticsUngrouped) && group == 0)
        code = 80;
    else if ((flags & kDiagnosticsByGroup) && std::find(groups.begin(), groups.end(), group) != groups.end())
        code = 144;
    if (code == 0)
        return;
    GroupingRecord record(this);
    record.kind = code;
    record.group = group;
    list.push_back(std::move(record));
}

uint32_t CConditionTerm::ConvertFromV4(const C42xNode* legacy)
{
    if (legacy == nullptr)
        return 0;
    // The two records may differ in length. The shorter length is copied and the rest stays zero.
    const uint16_t length = std::min(legacy->GetFieldLength(2), GetFieldLength(kRecordField));
    std::vector<uint8_t> bytes(GetFieldLength(kRecordField), 0);
    // The last byte is given inclusively, so a length of 0 must be ruled out first or the
    // subtraction would wrap.
    if (length > 0 && legacy->GetFieldData(2, 0, static_cast<uint16_t>(length - 1), bytes.data())) {
        SetFieldResult result;
        SetField(result, kRecordField, bytes.data(), false);
    }
    // The legacy type code of the term (its kind in the old model).
    uint32_t legacyKind = kConditionTermTypeCount;
    for (size_t code = 0; code < kConditionTermTypeCount; ++code) {
        if (static_cast<uint32_t>(kConditionTermTypeNames[code].termKind) == GetSubFamily())
            legacyKind = static_cast<uint32_t>(code);
    }
    // The old model counts groups from 0 and uses 0xFFFF for none, while here they count from 1
    // and 0 is none: 4 becomes 5, and 0xFFFF becomes 0.
    const auto legacyGroup = [](uint32_t word) { return word == 0xFFFF ? 0u : word + 1; };
    if (legacyKind == 6 || legacyKind == 7) {
        uint32_t word = 0xFFFFFFFF;
        // Put together from bytes 12 to 15 with the highest byte first, so 00 00 00 04 gives 4 and
        // thus group 5. If they cannot be read, the word stays all ones and the group becomes 0.
        if (legacy->GetFieldLength(2) >= 16) {
            uint8_t raw[4] = {};
            if (legacy->GetFieldData(2, 12, 15, raw))
                word = (uint32_t{raw[0]} << 24) | (uint32_t{raw[1]} << 16) | (uint32_t{raw[2]} << 8) | raw[3];
        }
        const uint32_t group = legacyGroup(word & 0xFFFF);
        // Cleared first because the copied record may hold a leftover number here. If that
        // happened to equal the new group, AddTermToGroup would see no change and never join it.
        WriteWord(kWord3, 0, false);
        AddTermToGroup(group, false);
    } else if (legacyKind == 8) {
        // The old group sits in the upper half of the scene word: 0x00040007 becomes 0x00050007.
        // Both words get the same group, and since they are written directly, the group has to be
        // joined by hand.
        const uint32_t word = GetRecordWord(kWord2);
        const uint32_t group = legacyGroup(word >> 16);
        WriteWord(kWord2, (word & 0xFFFF) | (group << 16), false);
        WriteWord(kWord3, (GetRecordWord(kWord3) & 0xFFFF) | (group << 16), false);
        JoinGroup(group, false);
    }
    return CXNode::ConvertFromV4(legacy);
}
