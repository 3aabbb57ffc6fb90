/*
 * Keeps the progress record of one running operation and tells observers when it moves. The
 * methods that drive the operation share one path: they change the fields under m_fields, release
 * it, then log and notify, often by way of SetState. m_fields is a plain std::mutex, which a
 * thread cannot take twice, so code that holds it must not call a getter, SetState or an observer.
 * Between two locked steps another thread may change the record; for that reason methods work on
 * local copies of what they saw and usually ask GetState anew for their answer.
 */
#include "settings/ProgressInfo.h"

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/tables/ModuleContainers.h"
#include "settings/LockedField.h"

namespace {
constexpr const char* kModule = "ProgressInfo.cpp";
constexpr DiagnosticsFeatureWord kProgressFeature = DF_UI | 0x1000000;

// A number past the end of the table gives an empty string instead of being used as an index.
const char* StateName(ProgressState state)
{
    return state < kProgressStateCount ? kProgressStateNames[state] : "";
}
} // namespace

void ProgressSnapshot::Assign(const CProgressInfo& record)
{
    *this = record.GetSnapshot();
}

bool ProgressSnapshot::Differs(const CProgressInfo& record) const
{
    // One snapshot serves all four comparisons, so they look at the same moment. The interval is
    // left out because GetSnapshot fills it with a constant. A default-made snapshot has type 0,
    // so it differs from a fresh record, whose type is kNoType (1100).
    const ProgressSnapshot now = record.GetSnapshot();
    return now.type != type || now.limit != limit || now.state != state || now.value != value;
}

CProgressInfo::CProgressInfo()
{
    CreateLock("CProgressInfo::m_pcs");
    // The fields are read without m_fields here: no other thread has the record while it is being
    // constructed.
    DIAG_LOG(kProgressFeature, DL_DETAIL, 0, "CProgressInfo - Limit: %u, Value: %u, State: %s, Type: %s",
             static_cast<unsigned>(m_Limit), static_cast<unsigned>(m_Value), StateName(m_State),
             TypeText(m_Type).c_str());
}

std::string CProgressInfo::TypeText(uint32_t type)
{
    return GetLang().GetTextA(type);
}

// GetType copies the number under the lock; the language lookup then runs without it.
std::string CProgressInfo::GetTypeText() const
{
    return TypeText(GetType());
}

// Call it with m_fields free: an observer that reads the record through its getters would
// otherwise block on the lock its own thread holds.
void CProgressInfo::NotifyChange()
{
    // The node list of a progress notification is always empty; observers read the record.
    NotifyObservers(ONT_ProgressChanged, 0, const_cast<std::vector<CXNode*>*>(&EmptyNodeList));
}

// The caller holds m_fields. Start uses this as well as Reset, so a new operation also begins with
// the changed flag, the spare word and the retry phase cleared.
void CProgressInfo::ResetLocked()
{
    m_State = PS_Idle;
    m_Type = kNoType;
    m_Limit = 0;
    m_Value = 0;
    m_bChanged = false;
    m_Spare = 0;
    m_RetryPhase = 0;
}

void CProgressInfo::Reset()
{
    std::lock_guard<std::mutex> guard(m_fields);
    ResetLocked();
}

// Works in two locked steps with the log between them: back to idle first, then the type and
// PS_Start. kNoType is refused only after the reset, so a refused start returns false, leaves an
// idle record with limit and value 0, and still notifies.
bool CProgressInfo::Start(uint32_t type)
{
    ProgressState state;
    {
        std::lock_guard<std::mutex> guard(m_fields);
        ResetLocked();
        state = m_State;
    }
    DIAG_LOG(kProgressFeature, DL_WARNING, 0, "CProgressInfo::Start() Type:%s State:%s", TypeText(type).c_str(),
             StateName(state));
    bool started = false;
    if (type == kNoType) {
        ReportAssert(kModule, __LINE__);
    } else {
        std::lock_guard<std::mutex> guard(m_fields);
        m_Type = type;
        m_State = PS_Start;
        m_Limit = 0;
        m_Value = 0;
        started = true;
    }
    NotifyChange();
    return started;
}

bool CProgressInfo::StartWithLimit(uint32_t type, uint32_t limit)
{
    // Start has to come first because it puts the limit back to 0.
    const bool started = Start(type);
    const bool limited = SetLimit(limit);
    return started && limited;
}

// Moves to PS_LimitChanged, then on to PS_Finish when nothing is left to do, that is, when the
// limit is 0 or the value already stands at it. With value 5, SetLimit(5) finishes and returns
// true, while SetLimit(8) stays in PS_LimitChanged and returns false. Each SetState notifies, and
// so does the end of the method.
bool CProgressInfo::SetLimit(uint32_t limit)
{
    {
        std::lock_guard<std::mutex> guard(m_fields);
        if (limit != m_Limit)
            m_bChanged = true;
        m_Limit = limit;
    }
    SetState(PS_LimitChanged);
    const ProgressSnapshot now = GetSnapshot();
    DIAG_LOG(kProgressFeature, DL_DETAIL, 0, "CProgressInfo::SetLimit() Type:%s State:%s Limit:%u",
             TypeText(now.type).c_str(), StateName(now.state), static_cast<unsigned>(now.limit));
    if (now.value == now.limit || now.limit == 0)
        SetState(PS_Finish);
    NotifyChange();
    return GetState() == PS_Finish;
}

// Adds in one locked step, so raises from two threads both count; GetLimit followed by SetLimit
// could lose one. It also takes a finished record back to work: limit 10 and value 10 in
// PS_Finish, raised by 5, becomes limit 15 in PS_LimitChanged.
bool CProgressInfo::IncrementLimit(uint32_t n)
{
    uint32_t before = 0;
    uint32_t after = 0;
    uint32_t type = 0;
    ProgressState state = PS_Idle;
    bool limitBelowValue = false;
    bool valueReachesLimit = false;
    {
        std::lock_guard<std::mutex> guard(m_fields);
        // Compared while the two numbers belong together; the asserts and the log wait until the
        // lock is free.
        limitBelowValue = m_Limit < m_Value;
        before = m_Limit;
        m_Limit += n;
        after = m_Limit;
        valueReachesLimit = m_Value >= m_Limit;
        type = m_Type;
        state = m_State;
    }
    if (limitBelowValue)
        ReportAssert(kModule, __LINE__);
    DIAG_LOG(kProgressFeature, DL_DETAIL, 0, "CProgressInfo::IncrementLimit() Type:%s State:%s Limit:%u+%u=%u",
             TypeText(type).c_str(), StateName(state), static_cast<unsigned>(before), static_cast<unsigned>(n),
             static_cast<unsigned>(after));
    if (valueReachesLimit)
        ReportAssert(kModule, __LINE__);
    SetState(PS_LimitChanged);
    NotifyChange();
    return GetState() == PS_Finish;
}

// Reaching the limit finishes the record. Overshooting first raises the limit to the value, and
// SetLimit then finishes it: limit 10, value 9 and n 3 give 12, SetLimit(12) and PS_Finish.
bool CProgressInfo::IncrementValue(uint32_t n)
{
    ProgressSnapshot was;
    uint32_t value = 0;
    {
        std::lock_guard<std::mutex> guard(m_fields);
        // The old fields and the new value come from the same locked step, so when several threads
        // step by 1 towards a fixed limit, just one of them sees its value equal to it.
        was = ProgressSnapshot{m_Type, m_Limit, m_State, m_Value, kInterval};
        m_Value += n; // a step does not count as a change for the watchdog
        value = m_Value;
    }
    const std::string typeText = TypeText(was.type);
    DIAG_LOG(kProgressFeature, DL_DETAIL, 0, "CProgressInfo::IncrementValue() Type:%s State:%s Value:%u+%u=%u Limit:%u",
             typeText.c_str(), StateName(was.state), static_cast<unsigned>(was.value), static_cast<unsigned>(n),
             static_cast<unsigned>(value), static_cast<unsigned>(was.limit));
    if (was.value >= was.limit)
        DIAG_LOG(kProgressFeature, DL_DETAIL, 0, "CProgressInfo::IncrementValue() Type:%s - m_Value >= m_Limit",
                 typeText.c_str());

    if (value == was.limit) {
        if (was.state != PS_Idle) {
            DIAG_LOG(kProgressFeature, DL_WARNING, 0, "CProgressInfo::IncrementValue() Type:%s State:%s Value reached %u",
                     typeText.c_str(), StateName(was.state), static_cast<unsigned>(was.limit));
            SetState(PS_Finish);
        } else {
            DIAG_LOG(kProgressFeature, DL_DETAIL, 0, "CProgressInfo::IncrementValue() Type:%s - PS_Idle - m_Value = m_Limit",
                     typeText.c_str());
        }
    } else if (value > was.limit) {
        // An idle record only counts. After Reset its limit is 0, so a late worker's step of 1
        // would otherwise reach SetLimit(1) and show a finished operation.
        if (was.state != PS_Idle) {
            DIAG_LOG(kProgressFeature, DL_DETAIL, 0,
                     "CProgressInfo::IncrementValue() Type:%s - PS_Finish - m_Value > m_Limit >> Setting new limit to %u",
                     typeText.c_str(), static_cast<unsigned>(value));
            SetLimit(value);
        } else {
            DIAG_LOG(kProgressFeature, DL_DETAIL, 0, "CProgressInfo::IncrementValue() Type:%s - PS_Idle - m_Value > m_Limit",
                     typeText.c_str());
        }
    }
    NotifyChange();
    return GetState() == PS_Finish;
}

// Unlike IncrementValue this never raises the limit: with limit 10 and a busy record, SetValue(12)
// reports an assert, keeps the limit at 10 and finishes.
bool CProgressInfo::SetValue(uint32_t value)
{
    ProgressSnapshot was;
    {
        std::lock_guard<std::mutex> guard(m_fields);
        was = ProgressSnapshot{m_Type, m_Limit, m_State, m_Value, kInterval};
        if (value != m_Value)
            m_bChanged = true;
        m_Value = value;
    }
    DIAG_LOG(kProgressFeature, DL_DETAIL, 0, "CProgressInfo::SetValue() Type:%s State:%s Value: %u, m_Limit:%u",
             TypeText(was.type).c_str(), StateName(was.state), static_cast<unsigned>(value),
             static_cast<unsigned>(was.limit));
    if (value > was.limit)
        ReportAssert(kModule, __LINE__);
    if (value >= was.limit) {
        if (was.state != PS_Idle) {
            DIAG_LOG(kProgressFeature, DL_DETAIL, 0, "CProgressInfo::SetValue() PS_Finish - m_Value >= m_Limit");
            // SetState has already told the observers, hence the return before the NotifyChange
            // below.
            SetState(PS_Finish);
            return true;
        }
        DIAG_LOG(kProgressFeature, DL_DETAIL, 0, "CProgressInfo::SetValue() PS_Idle - m_Value >= m_Limit");
    }
    NotifyChange();
    return GetState() == PS_Finish;
}

// Finishes from any state, idle included. Type, limit and value stay readable until the next Start
// or Reset clears them.
void CProgressInfo::Stop()
{
    DIAG_LOG(kProgressFeature, DL_WARNING, 0, "CProgressInfo::Stop()");
    SetState(PS_Finish);
}

// Writes the state whatever it was before. Observers are told even when it stays the same; only
// the log line depends on a change.
void CProgressInfo::SetState(ProgressState state)
{
    ProgressState was;
    uint32_t type;
    {
        std::lock_guard<std::mutex> guard(m_fields);
        was = m_State;
        type = m_Type;
        m_State = state;
    }
    if (was != state)
        DIAG_LOG(kProgressFeature, DL_INFO, 0, "\x1b" "34mCProgressInfo::SetState() Type:%s State:changing from %s to %s",
                 TypeText(type).c_str(), StateName(was), StateName(state));
    NotifyChange();
}

// The test and the write share one lock, so no other thread can slip in between. A failed test
// returns without notifying anybody.
bool CProgressInfo::ChangeState(ProgressState expected, ProgressState state)
{
    uint32_t type;
    {
        std::lock_guard<std::mutex> guard(m_fields);
        if (m_State != expected)
            return false;
        m_State = state;
        type = m_Type;
    }
    if (expected != state)
        DIAG_LOG(kProgressFeature, DL_INFO, 0, "\x1b" "34mCProgressInfo::SetState() Type:%s State:changing from %s to %s",
                 TypeText(type).c_str(), StateName(expected), StateName(state));
    NotifyChange();
    return true;
}

// The two snapshots are taken one after the other and the two locks are never held together, so
// threads comparing the same pair in opposite order cannot block each other.
bool CProgressInfo::Equals(const CProgressInfo& other) const
{
    const ProgressSnapshot mine = GetSnapshot();
    return !mine.Differs(other);
}

ProgressSnapshot CProgressInfo::GetSnapshot() const
{
    std::lock_guard<std::mutex> guard(m_fields);
    return ProgressSnapshot{m_Type, m_Limit, m_State, m_Value, kInterval};
}

uint32_t CProgressInfo::GetType() const
{
    return ReadLocked(m_fields, m_Type);
}

uint32_t CProgressInfo::GetLimit() const
{
    return ReadLocked(m_fields, m_Limit);
}

uint32_t CProgressInfo::GetValue() const
{
    return ReadLocked(m_fields, m_Value);
}

ProgressState CProgressInfo::GetState() const
{
    return ReadLocked(m_fields, m_State);
}

bool CProgressInfo::IsBusy() const
{
    // Read once, so that both comparisons judge the same state.
    const ProgressState state = GetState();
    return state != PS_Idle && state != PS_Finish;
}

bool CProgressInfo::GetChanged() const
{
    return ReadLocked(m_fields, m_bChanged);
}

void CProgressInfo::SetChanged(bool changed)
{
    WriteLocked(m_fields, m_bChanged, changed);
}

uint32_t CProgressInfo::GetRetryPhase() const
{
    return ReadLocked(m_fields, m_RetryPhase);
}

void CProgressInfo::SetRetryPhase(uint32_t phase)
{
    WriteLocked(m_fields, m_RetryPhase, phase);
}

uint32_t CProgressInfo::GetSpareWord() const
{
    return ReadLocked(m_fields, m_Spare);
}

void CProgressInfo::SetSpareWord(uint32_t word)
{
    WriteLocked(m_fields, m_Spare, word);
}

CProgressInfo& GetProgressInfo()
{
    // The language makes concurrent first callers wait until the single construction is done.
    static CProgressInfo record;
    return record;
}
