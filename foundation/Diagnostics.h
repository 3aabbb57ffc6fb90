#pragma once
// The process-wide logging facility and the assertion report.
//
// A log site asks the cheap pre-test first and formats only when it passes:
//     DIAG_LOG(DF_NODES, DL_INFO, 0, "CXParent::CacheChildren %u", count);
// The pre-test of a disabled feature reads three words inline and makes no call.
#include <atomic>
#include <cstdarg>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/DiagnosticsTypes.h"

class CExLock;

class CDiagnostics {
public:
    CDiagnostics();
    virtual ~CDiagnostics();
    CDiagnostics(const CDiagnostics&) = delete;
    CDiagnostics& operator=(const CDiagnostics&) = delete;

    // Process-wide mode and suppression.
    static DiagnosticsMode GetMode() { return static_cast<DiagnosticsMode>(s_mode.load(std::memory_order_relaxed)); }
    virtual void SetMode(DiagnosticsMode mode);
    static bool IsSuppressed() { return s_suppressed.load(std::memory_order_relaxed) != 0; }
    // Silences every log call and assertion report for good (the main window has closed).
    static void Suppress() { s_suppressed.store(1, std::memory_order_relaxed); }

    virtual int Initialise() = 0;
    virtual int AttachReader() = 0;
    virtual int StartThread(int priority) = 0;
    virtual const char* GetDiagnosticsName() const { return "Diagnostics"; }

    // The reader's side of the hand-over. A reader stores the entry and answers
    // whether it accepted it; the text may be changed in place.
    virtual bool AddEntry(uint32_t sequence, DiagnosticsFeatureWord featureWord, uint16_t level, uint16_t origin,
                          uint32_t time, uint32_t reserved, uint32_t notificationType, char* text,
                          uint32_t routerAddress);
    // A reader keeps copies of the writer's capture filters when it attaches.
    virtual void SetCaptureCopies(const DiagnosticsFeatureTable& features, const DiagnosticsAddressFilter& addresses);
    // The writer is going away: a reader forgets it.
    virtual void DetachWriter() {}
    // A reader is going away: the writer forgets it.
    virtual void ForgetReader(CDiagnostics* /*reader*/) {}

    // Filter tests.
    bool IsFeatureOn(DiagnosticsFeatureWord featureWord, bool detailed) const;
    inline bool ShouldLog(DiagnosticsFeatureWord featureWord, uint16_t level) const;
    bool IsEnabled(DiagnosticsFeatureWord featureWord, uint16_t level) const;
    bool IsIdEnabled(uint32_t feature, uint32_t id) const;

    // Log calls. Texts longer than the 1247-character buffer are cut.
    int Log(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    int LogIf(bool condition, DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
              const char* format, ...) __attribute__((format(printf, 6, 7)));
    int LogV(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType, const char* format,
             va_list args) __attribute__((format(printf, 5, 0)));
    // Takes one formatted message: 1 held back, 2 no reader attached, else the reader's acceptance.
    virtual int AddMessage(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
                           uint16_t origin, char* text);

    // Filters. A replaced entry is built aside and swapped in whole, so a log
    // call running at the same moment decides on the old or on the new entry.
    void ResetFeatureTable();
    DiagnosticsFeatureEntry GetFeatureEntry(uint32_t feature) const;
    void SetFeatureEntry(uint32_t feature, const DiagnosticsFeatureEntry& entry);
    DiagnosticsFeatureTable GetFeatureTable() const { return *m_pFeatures.load(std::memory_order_acquire); }
    DiagnosticsAddressFilter GetAddressFilter() const { return *m_pAddressFilter.load(std::memory_order_acquire); }
    void SetAddressFilter(DiagnosticsAddressFilter filter);

    bool GetErrorPassThrough() const { return m_bErrorPassThrough.load(std::memory_order_relaxed) != 0; }
    void SetErrorPassThrough(bool on) { m_bErrorPassThrough.store(on ? 1 : 0, std::memory_order_relaxed); }
    bool IsInitialised() const { return m_bInitialised.load(std::memory_order_acquire) != 0; }

    static constexpr size_t kLogBufferSize = 1248;

protected:
    std::atomic<uint8_t> m_bInitialised{0};
    std::unique_ptr<CExLock> m_pcsDiag; // guards the unsent list and the hand-over to the reader

private:
    inline static std::atomic<uint32_t> s_mode{DM_STORE_UNSENT};
    inline static std::atomic<uint8_t> s_suppressed{0};

    std::atomic<const DiagnosticsFeatureTable*> m_pFeatures{nullptr};
    std::atomic<const DiagnosticsAddressFilter*> m_pAddressFilter{nullptr};
    std::atomic<uint8_t> m_bErrorPassThrough{0};
    // The current filters and the last ones they replaced (a log call may still be reading one).
    std::mutex m_filterChange;
    std::vector<std::unique_ptr<const DiagnosticsFeatureTable>> m_featureTables;
    std::vector<std::unique_ptr<const DiagnosticsAddressFilter>> m_addressFilters;
};

namespace diagnostics_detail {
// Set while the process-wide writer exists, so that the pre-test reaches it inline.
inline std::atomic<CDiagnostics*> g_pWriter{nullptr};
CDiagnostics& BuildWriter();
} // namespace diagnostics_detail

// The process-wide writer, built on first use.
inline CDiagnostics& GetDiagnostics()
{
    CDiagnostics* writer = diagnostics_detail::g_pWriter.load(std::memory_order_acquire);
    return writer != nullptr ? *writer : diagnostics_detail::BuildWriter();
}

inline bool IsDiagnosticsSuppressed() { return CDiagnostics::IsSuppressed(); }
inline DiagnosticsMode GetDiagnosticsMode() { return CDiagnostics::GetMode(); }
inline bool IsDiagnosticsOn() { return CDiagnostics::GetMode() == DM_ON; }
inline void SetDiagnosticsSuppressed() { CDiagnostics::Suppress(); }

// The assertion report: logs "Assert in file %s line %d" as an error of the
// system feature; the caller goes on with its safe default.
void ReportAssert(const char* sourceModule, int line);

inline bool CDiagnostics::ShouldLog(DiagnosticsFeatureWord featureWord, uint16_t level) const
{
    if (IsSuppressed())
        return false;
    if (level == 0 && GetErrorPassThrough())
        return true;
    if (GetMode() == DM_OFF)
        return false;
    const uint32_t feature = featureWord & kDiagFeatureMask;
    if (feature >= kDiagnosticsFeatureCount)
        return false;
    if ((*m_pFeatures.load(std::memory_order_acquire))[feature].enabled == 0)
        return false;
    if (level == 0)
        return true;
    return IsEnabled(featureWord, level);
}

// Suppression is checked first: it outlives the writer at process exit.
inline bool DiagShouldLog(DiagnosticsFeatureWord featureWord, uint16_t level)
{
    return !IsDiagnosticsSuppressed() && GetDiagnostics().ShouldLog(featureWord, level);
}

// The arguments of a call that does not pass the pre-test are never evaluated.
#define DIAG_LOG(featureWord, level, notificationType, ...)                                      \
    do {                                                                                         \
        if (DiagShouldLog((featureWord), (level)))                                               \
            GetDiagnostics().Log((featureWord), (level), (notificationType), __VA_ARGS__);      \
    } while (0)
