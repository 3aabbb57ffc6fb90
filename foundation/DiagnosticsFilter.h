#pragma once
// The filters of the logging facility, which every log call tests: the feature
// table, the address filter, the error pass-through flag and the process-wide
// mode and suppression; their printed and parsed texts; and the log calls,
// which format a line and hand it to AddMessage. The diagnostics node (the
// writer and the reader) builds on this; it lives above the node base, while
// this part is all that a log site below it needs.
#include <atomic>
#include <cstdarg>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/DiagnosticsTypes.h"

class CDiagnosticsFilter {
public:
    static constexpr size_t kLogBufferSize = 1248; // 1247 characters and the terminator
    // SetFeatureEntry: the number that stands for every entry, and the field
    // value that leaves a field as it is.
    static constexpr uint32_t kAllFeatureEntries = 0xFFFFFFFF;
    static constexpr uint16_t kLeaveUnchanged = 1000;
    // Feature numbers 0 to 23 have names on the console.
    static constexpr uint32_t kLastNamedFeature = 23;

    CDiagnosticsFilter();
    virtual ~CDiagnosticsFilter();
    CDiagnosticsFilter(const CDiagnosticsFilter&) = delete;
    CDiagnosticsFilter& operator=(const CDiagnosticsFilter&) = delete;

    // Takes one formatted message: 1 held back, 2 no reader attached, else the
    // reader's acceptance (1 accepted, 0 refused). The base keeps nothing.
    virtual int AddMessage(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
                           uint16_t origin, char* text);

    // Process-wide mode and suppression.
    static DiagnosticsMode GetMode() { return static_cast<DiagnosticsMode>(s_mode.load(std::memory_order_relaxed)); }
    static bool IsSuppressed() { return s_suppressed.load(std::memory_order_relaxed) != 0; }
    // Silences every log call and assertion report for good (the main window has closed).
    static void Suppress() { s_suppressed.store(1, std::memory_order_relaxed); }
    // Set when the capture filters change; the reader clears it once it has
    // sent them to the routers.
    static bool IsCaptureSettingsChanged() { return s_captureSettingsChanged.load(std::memory_order_relaxed) != 0; }
    static void SetCaptureSettingsChanged(bool on) { s_captureSettingsChanged.store(on ? 1 : 0, std::memory_order_relaxed); }

    // Filter tests.
    bool IsFeatureOn(DiagnosticsFeatureWord featureWord, bool detailed) const;
    inline bool ShouldLog(DiagnosticsFeatureWord featureWord, uint16_t level) const;
    bool IsEnabled(DiagnosticsFeatureWord featureWord, uint16_t level) const;
    bool IsIdEnabled(uint32_t feature, uint32_t id) const;
    // True when the entry admits every sub-feature (0x2000) or shares a bit with bits.
    bool IsSubFeatureEnabled(uint32_t feature, uint32_t bits) const;

    // Log calls. Texts longer than the 1247-character buffer are cut.
    int Log(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    int LogIf(bool condition, DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
              const char* format, ...) __attribute__((format(printf, 6, 7)));
    int LogV(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType, const char* format,
             va_list args) __attribute__((format(printf, 5, 0)));

    // ---- The feature table ----------------------------------------------------
    // A replaced table is built aside and swapped in whole, so a log call
    // running at the same moment decides on the old or on the new one.
    // Every entry its own number, enabled 1, maximum level 2.
    void ResetFeatureTable();
    DiagnosticsFeatureEntry GetFeatureEntry(uint32_t feature) const;
    // Replaces one entry as it is, nothing else (the filters of a test or a
    // benchmark); a number of 29 or more is an assertion report.
    void SetFeatureEntry(uint32_t feature, const DiagnosticsFeatureEntry& entry);
    DiagnosticsFeatureTable GetFeatureTable() const { return *m_pFeatures.load(std::memory_order_acquire); }
    // Applies a feature filter text to the table; entries it does not mention keep their values.
    void ParseCaptureFilter(const std::string& text);
    // The printed form: "{number,enabled,level,mask[,ids]};" for each of the 29 entries.
    std::string FormatCaptureFilter() const;
    // Rebuilds the entry's id pairs from its id text.
    static void ParseFeatureIdList(DiagnosticsFeatureEntry& entry);
    // The printed form of one table (the capture copy a reader sends).
    static std::string FormatFeatureTable(const DiagnosticsFeatureTable& table);
    // Plain accessors; a number of 29 or more is an assertion report (the getters answer -1).
    int64_t GetFeatureNumber(uint32_t n) const;
    void SetFeatureNumber(uint32_t n, uint32_t value);
    int32_t GetFeatureLevel(uint32_t n) const;
    // A developer aid: the title and one line per entry on standard output.
    void PrintFeatureStates(const char* title) const;

    // ---- The address filter -----------------------------------------------------
    DiagnosticsAddressFilter GetAddressFilter() const { return *m_pAddressFilter.load(std::memory_order_acquire); }
    void SetAddressFilter(DiagnosticsAddressFilter filter);
    // Replaces the list from an address filter text; the text is changed in
    // place (blanks removed, ",!*" appended to a list that lacks "!*").
    void ParseAddressFilter(std::string& text);

    // The feature part of the last applied filter.
    std::string GetAppliedCaptureFilter() const;

    bool GetErrorPassThrough() const { return m_bErrorPassThrough.load(std::memory_order_relaxed) != 0; }
    void SetErrorPassThrough(bool on) { m_bErrorPassThrough.store(on ? 1 : 0, std::memory_order_relaxed); }

protected:
    static void SetProcessMode(DiagnosticsMode mode) { s_mode.store(mode, std::memory_order_relaxed); }
    // Whether the store of held-back lines is full: while the mode is "store
    // unsent" every further line would be formatted only to be dropped, so the
    // pre-test refuses it. The writer sets it wherever that store changes.
    void SetHeldBackFull(bool full) { m_bHeldBackFull.store(full ? 1 : 0, std::memory_order_relaxed); }
    void SetAppliedCaptureFilter(std::string text);
    // Swaps a table built aside in whole.
    void ReplaceFeatureTable(std::unique_ptr<DiagnosticsFeatureTable> table);

private:
    inline static std::atomic<uint32_t> s_mode{DM_STORE_UNSENT};
    inline static std::atomic<uint8_t> s_suppressed{0};
    inline static std::atomic<uint8_t> s_captureSettingsChanged{0};

    std::atomic<const DiagnosticsFeatureTable*> m_pFeatures{nullptr};
    std::atomic<const DiagnosticsAddressFilter*> m_pAddressFilter{nullptr};
    std::atomic<uint8_t> m_bErrorPassThrough{0};
    std::atomic<uint8_t> m_bHeldBackFull{0};
    // The current filters and the last ones they replaced (a log call may still be reading one).
    mutable std::mutex m_filterChange;
    std::vector<std::unique_ptr<const DiagnosticsFeatureTable>> m_featureTables;
    std::vector<std::unique_ptr<const DiagnosticsAddressFilter>> m_addressFilters;
    std::string m_strCaptureFilter; // under m_filterChange
};

// Whether the number is beyond the 24 numbers (0 to 23) that the console names.
bool IsFeatureNumberUnused(uint32_t number);
// An entry that covers every address: what every non-empty list ends with.
bool IsWholeAddressRange(const DiagnosticsAddressFilterEntry& entry);
// Entry end 0.0.0.0: the address is the start; otherwise start <= address <= end in host order.
bool AddressFilterRangeContains(uint32_t address, const DiagnosticsAddressFilterEntry& entry);

inline bool CDiagnosticsFilter::ShouldLog(DiagnosticsFeatureWord featureWord, uint16_t level) const
{
    if (IsSuppressed())
        return false;
    if (GetMode() == DM_STORE_UNSENT && m_bHeldBackFull.load(std::memory_order_relaxed) != 0)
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
