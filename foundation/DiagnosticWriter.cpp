/*
 * Hands log messages to an attached reader, or holds them in a list while the mode is
 * DM_STORE_UNSENT. The writer publishes itself on construction; AttachReader later obtains a
 * reader from the registered provider, and SendUnsent switches the mode to DM_ON and replays the
 * list through AddMessage. The list is guarded by the diagnostics lock, while the reader pointer
 * and the sequence counter are atomics used without it.
 */
#include "foundation/DiagnosticWriter.h"

#include <cstring>
#include <ctime>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"

namespace {
std::atomic<DiagnosticReaderProvider> g_readerProvider{nullptr};

uint32_t NowUtc()
{
    return static_cast<uint32_t>(std::time(nullptr));
}

// A log line raised on a thread that is already inside the hand-over (a lock
// time-out of the diagnostics lock, or a reader that logs) would recurse.
thread_local bool t_inAddMessage = false;
} // namespace

namespace diagnostics_detail {
CDiagnostics& BuildWriter()
{
    return GetDiagnosticWriter();
}
} // namespace diagnostics_detail

CDiagnosticWriter& GetDiagnosticWriter()
{
    static CDiagnosticWriter writer;
    return writer;
}

void SetDiagnosticReaderProvider(DiagnosticReaderProvider provider)
{
    g_readerProvider.store(provider);
}

CDiagnosticWriter::CDiagnosticWriter()
{
    ResetFeatureTable();
    // Stored last, with release order, so a thread that loads the pointer with acquire sees the
    // feature table filled.
    diagnostics_detail::g_pWriter.store(this, std::memory_order_release);
}

CDiagnosticWriter::~CDiagnosticWriter()
{
    // Log calls from later exit handlers must not reach a writer that is gone.
    Suppress();
    diagnostics_detail::g_pWriter.store(nullptr, std::memory_order_release);
    if (CDiagnostics* reader = m_pReader.exchange(nullptr))
        reader->DetachWriter();
}

void CDiagnosticWriter::ForgetReader(CDiagnostics* reader)
{
    // Clears the pointer only while it still names this reader; another one attached since then
    // stays.
    m_pReader.compare_exchange_strong(reader, nullptr);
}

// Returns 0 when a reader was attached, 1 when the writer was already initialised and -1 when
// there is no reader; after -1 nothing has changed and the call can be repeated.
int CDiagnosticWriter::AttachReader()
{
    if (IsInitialised())
        return 1;
    const DiagnosticReaderProvider provider = g_readerProvider.load();
    CDiagnostics* reader = provider != nullptr ? provider() : nullptr;
    if (reader == nullptr)
        return -1;
    // The reader gets its settings before the pointer makes it visible to AddMessage.
    reader->SetCaptureCopies(GetFeatureTable(), GetAddressFilter());
    m_pReader.store(reader, std::memory_order_release);
    m_bInitialised.store(1, std::memory_order_release);
    return 0;
}

// Returns 1 when AddUnsent took the message or the reader accepted it, 2 without a reader, and 0
// for a nested call or a refusal.
int CDiagnosticWriter::AddMessage(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
                                  uint16_t origin, char* text)
{
    if (t_inAddMessage)
        return 0;
    struct Inside {
        Inside() { t_inAddMessage = true; }
        ~Inside() { t_inAddMessage = false; }
    } inside;

    if (GetMode() == DM_STORE_UNSENT && AddUnsent(featureWord, level, origin, NowUtc(), text))
        return 1;
    CDiagnostics* reader = m_pReader.load(std::memory_order_acquire);
    if (reader == nullptr)
        return 2;
    // The counter stops at 0xFFFFFFFE; from then on messages carry sequence 0.
    uint32_t sequence = m_nSequence.load(std::memory_order_relaxed);
    // A failed exchange reloads sequence, so two threads racing from 5 get 6 and 7. From
    // 0xFFFFFFFD the message gets 0xFFFFFFFE, the last number given.
    do {
        if (sequence >= 0xFFFFFFFEu) {
            sequence = 0xFFFFFFFFu;
            break;
        }
    } while (!m_nSequence.compare_exchange_weak(sequence, sequence + 1, std::memory_order_relaxed));
    sequence = sequence == 0xFFFFFFFFu ? 0 : sequence + 1;
    // TODO(local node): local messages carry the local node's address once it exists.
    const uint32_t routerAddress = 0;
    return reader->AddEntry(sequence, featureWord, level, origin, NowUtc(), 0, notificationType, text, routerAddress)
               ? 1
               : 0;
}

bool CDiagnosticWriter::AddUnsent(DiagnosticsFeatureWord featureWord, uint16_t level, uint16_t origin, uint32_t time,
                                  char* text)
{
    // Always under the lock: the reader may be draining the list on another thread.
    CCSLockGuard guard(m_pcsDiag.get(), "CDiagnosticWriter::AddUnsent");
    // SendUnsent changes the mode before it takes the lock. Without this second look, a message
    // could be queued after the drain and stay there.
    if (GetMode() != DM_STORE_UNSENT)
        return false;
    QueueUnsent(featureWord, level, origin, time, text);
    return true;
}

void CDiagnosticWriter::QueueUnsent(DiagnosticsFeatureWord featureWord, uint16_t level, uint16_t origin,
                                    uint32_t time, char* text)
{
    const size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n')
        text[length - 1] = ' ';
    // A full list keeps its older messages and drops the new one.
    if (m_Unsent.size() >= kUnsentLimit)
        return;
    auto message = std::make_unique<DiagnosticsMessage>();
    message->featureWord = featureWord;
    message->level = level;
    message->origin = origin;
    message->time = time;
    message->text = text;
    m_Unsent.push_back(std::move(message));
}

size_t CDiagnosticWriter::GetUnsentCount() const
{
    CCSLockGuard guard(m_pcsDiag.get(), "CDiagnosticWriter::GetUnsentCount");
    return m_Unsent.size();
}

void CDiagnosticWriter::SendUnsent()
{
    SetMode(DM_ON);
    CCSLockGuard guard(m_pcsDiag.get(), "CDiagnosticWriter::SendUnsent");
    if (m_Unsent.empty())
        return;
    // The literal is split because the hex escape would otherwise take in the digits 34.
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "\x1b" "34m>> %d messages stored before Diagnostics initialization <<",
             static_cast<int>(m_Unsent.size()));
    for (auto& message : m_Unsent) {
        // The filter runs at replay, with the settings of that moment. Level 0 with error
        // pass-through gets by even when its feature is off; otherwise the range test must come
        // before GetFeatureEntry.
        const uint32_t feature = message->featureWord & kDiagFeatureMask;
        const bool pass = !IsSuppressed() && ((GetErrorPassThrough() && message->level == 0) ||
                                              (GetMode() != DM_OFF && feature < kDiagnosticsFeatureCount &&
                                               GetFeatureEntry(feature).enabled != 0));
        // With the mode at DM_ON, AddMessage goes past AddUnsent, so the list does not grow while
        // it is walked.
        if (pass)
            AddMessage(message->featureWord, message->level, 0, message->origin, message->text.data());
    }
    m_Unsent.clear();
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "\x1b" "34m>> Finished sending all unsent messages <<");
}
