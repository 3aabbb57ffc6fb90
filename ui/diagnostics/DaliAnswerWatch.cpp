/*
 * Catches the one history record that answers a sent command. Watch notes the log's newest entry
 * as the starting mark; ObserverNotify, on the storing thread, compares later entries with it,
 * keeps the first that fits the command and queues a code. The pump then calls back without a
 * payload, and the answered callback runs.
 */
#include "ui/diagnostics/DaliAnswerWatch.h"

#include <cstring>
#include <utility>
#include <vector>

#include "devices/HistoryBaseDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/ObserverNotification.h"

CDaliAnswerWatch::CDaliAnswerWatch(std::function<void()> answered) : m_Answered(std::move(answered))
{
    GetObserverNotification().Register(this);
}

CDaliAnswerWatch::~CDaliAnswerWatch()
{
    GetObserverNotification().Unregister(this);
    DetachFromAllNodes();
}

// The caller must hold the log's lock, since the entry is read in place. An entry of another size
// than four bytes still yields a mark, but with record 0.
CDaliAnswerWatch::Mark CDaliAnswerWatch::NewestOf(const CXNode& log, uint32_t& record)
{
    record = 0;
    const auto* history = dynamic_cast<const CHistoryBaseDE*>(&log);
    const ByteBagEntry* newest = history != nullptr ? history->GetNewestLiveEntry() : nullptr;
    if (newest == nullptr)
        return Mark{};
    if (newest->bytes != nullptr && newest->byteCount == sizeof record)
        std::memcpy(&record, newest->bytes, sizeof record);
    return Mark{newest->sequence, newest->repeatCount, true};
}

bool CDaliAnswerWatch::Watch(CXNode& log, const DaliDirectCommand& command)
{
    if (dynamic_cast<CHistoryBaseDE*>(&log) == nullptr)
        return false;
    AttachNodeToObserver(&log);
    // The log's lock first, as the thread that stores records holds it when it tells us.
    CCSLockGuard history(log.GetLock(), "CDlgSendCommand::OnSend");
    uint32_t record = 0;
    // Mark and fields are set under the log's lock, so no record can be stored between taking the
    // mark and starting to watch.
    const Mark start = NewestOf(log, record);
    std::lock_guard<std::mutex> lock(m_Lock);
    m_pLog = &log;
    m_Command = command;
    m_Start = start;
    m_Record.reset();
    return true;
}

std::optional<uint32_t> CDaliAnswerWatch::GetRecord() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Record;
}

void CDaliAnswerWatch::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    if (payload != nullptr) {
        const auto* nodes = static_cast<const std::vector<CXNode*>*>(payload);
        const CXNode* log = nodes->empty() ? nullptr : nodes->front();
        std::lock_guard<std::mutex> lock(m_Lock);
        if ((low & ONT_RemoveNode) != 0 && log == m_pLog) {
            // A log that goes answers nothing more, nor does a new node in its place.
            m_pLog = nullptr;
            return;
        }
        // Logs watched earlier stay attached, so their changes are sorted out here. Once a record
        // is held, later ones are ignored.
        if ((low & CHistoryBaseDE::kHistoryChanged) == 0 || log == nullptr || log != m_pLog || !m_Command || m_Record)
            return;
        // The log tells of its change while it still holds its lock: its
        // newest entry is the record just stored.
        uint32_t record = 0;
        const Mark newest = NewestOf(*log, record);
        if (!newest.any || newest == m_Start || !DlgSendCommandRules::IsRecordOf(*m_Command, record))
            return;
        m_Record = record;
        AddPendingCodes(kAnswered, 0);
        return;
    }
    // Cleared before the callback, so a code queued while it runs is kept. m_Lock is not held here
    // either: the callback may call GetRecord, which takes that non-recursive mutex.
    ClearPendingCodes(low, high);
    if ((low & kAnswered) != 0 && m_Answered)
        m_Answered();
}
