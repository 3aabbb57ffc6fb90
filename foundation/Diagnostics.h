#pragma once
// The process-wide logging facility, the assertion report, and the diagnostics
// node: the facility is a node of the model (sub-family 156, "Diagnostics") so
// that its settings can be shown and edited as node properties.
//
// A log site asks the cheap pre-test first and formats only when it passes:
//     DIAG_LOG(DF_NODES, DL_INFO, 0, "CXParent::CacheChildren %u", count);
// The pre-test of a disabled feature reads three words inline and makes no call.
//
// The writer is built on the first log call, which may come during static
// initialisation or from inside the node registry, the node factory or the
// profiles, and building it constructs a node and reads the user profile, both
// of which may log again. So nothing waits for the writer while it is being
// built: the pre-test answers false until it is ready (those lines are
// dropped), and assertion reports made meanwhile are held back and queued
// with the others once it is ready.
#include <atomic>
#include <cstdarg>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/DiagnosticsTypes.h"
#include "model/XNode.h"

class CExLock;
class CXMsg;
class CDiagnosticReader;

// A colour as the console draws it: 0x00BBGGRR.
using DiagnosticsColour = uint32_t;

class CDiagnostics : public CXNode {
public:
    static constexpr uint32_t kSubFamily = 156;
    static constexpr size_t kLogBufferSize = 1248;   // 1247 characters and the terminator
    static constexpr size_t kLogMsgBufferSize = 800; // 799 characters and the terminator
    static constexpr size_t kLogMsgTextLimit = 60;   // of the text in front of a message trace
    static constexpr uint32_t kDefaultMaxMessages = 5000;
    static constexpr uint32_t kMaxMessagesLimit = 1000000;
    // SetFeatureEntry: the number that stands for every entry, and the field
    // value that leaves a field as it is.
    static constexpr uint32_t kAllFeatureEntries = 0xFFFFFFFF;
    static constexpr uint16_t kLeaveUnchanged = 1000;
    // Feature numbers 0 to 23 have names on the console.
    static constexpr uint32_t kLastNamedFeature = 23;
    static constexpr size_t kFeatureColourCount = kDiagnosticsFeatureCount;
    static constexpr size_t kEscapeColourCount = 9; // escape codes 30 to 38

    // Node properties of the diagnostics node.
    enum : uint32_t {
        kPropertyAlwaysOne = 739,
        kPropertyActivateConsoleOnError = 740,
        kPropertyBroadcastStartStop = 741,
        kPropertyKeepLogsFor = 743,
        kPropertyMaxMessages = 744,
        kPropertyNetworkInterface = 745,
        kPropertyAddressCaptureFilter = 747,
        kPropertyAddressDisplayFilter = 748,
    };
    // Answers of GetProperty: the value was copied or is equal, or differs from
    // the value of an earlier node of the selection.
    static constexpr uint32_t kPropertyValueCopied = 0x1F000C01;
    static constexpr uint32_t kPropertyValueDiffers = 0x1F000C05;
    // SetProperty of a maximum message count above the limit.
    static constexpr uint32_t kPropertyValueTooLarge = 0x10000;
    // The notification code of a display address filter changed while the
    // diagnostics are not on.
    static constexpr uint32_t kDisplayFilterChangedCode = 0x1000000;

    CDiagnostics();
    ~CDiagnostics() override;

    // ---- Operations of CXNode that the diagnostics node answers itself ------
    size_t GetMemorySize() const override;
    // Nothing to save: the settings live in the user profile.
    bool SaveToFlash() override;
    // Only clears the modified marks; the node has no hardware to send fields to.
    void UpdateHardware(bool updateTimeStamp, bool updateVersions) override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;

    // ---- The operations the diagnostics classes add, in their fixed order ---
    virtual int Initialise() = 0;
    virtual int AttachReader() = 0;
    // Sets the process-wide mode.
    virtual void SetMode(DiagnosticsMode mode);
    virtual int StartThread(int priority) = 0;
    virtual bool SaveCaptureFilter() = 0;
    // Builds the text that excludes the address from the filters: 1, text left
    // alone, when an entry the user wrote already covers the address; else
    // "!a.b.c.d,*" (no filter yet) or "!a.b.c.d," and the display address
    // filter of the user profile, and 0.
    virtual int BuildAddressExclusion(uint32_t address, std::string& text);
    // Restricts the filters to one router; the base has no filters of its own
    // in the profile and does nothing.
    virtual void RestrictToAddress(uint32_t address);
    virtual const char* GetDiagnosticsName() const { return "Diagnostics"; }
    // Takes one formatted message: 1 held back, 2 no reader attached, else the
    // reader's acceptance (1 accepted, 0 refused). The base keeps nothing.
    virtual int AddMessage(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
                           uint16_t origin, char* text);
    // ---- End of the operations the diagnostics classes add -----------------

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
    // A text followed by the text trace of a system message: the formatted text
    // (when there is a format) cut to its first 60 characters and one blank,
    // then the trace; at most 799 characters. Without a format, the trace alone.
    int LogMsg(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType, const CXMsg& msg,
               const char* format, ...) __attribute__((format(printf, 6, 7)));

    // ---- The feature table ----------------------------------------------------
    // A replaced table is built aside and swapped in whole, so a log call
    // running at the same moment decides on the old or on the new one.
    // Every entry its own number, enabled 1, maximum level 2.
    void ResetFeatureTable();
    DiagnosticsFeatureEntry GetFeatureEntry(uint32_t feature) const;
    // Replaces one entry as it is, nothing else (the filters of a test or a
    // benchmark); a number of 29 or more is an assertion report.
    void SetFeatureEntry(uint32_t feature, const DiagnosticsFeatureEntry& entry);
    // Replaces the entry the record names (its ids parsed from its id text), or
    // with number 0xFFFFFFFF the enabled flag and level of every entry (1000:
    // leave the field); then hands the filters to the attached reader and marks
    // the capture settings changed. 1, changing nothing, for another number
    // above 28; else 0.
    int SetFeatureEntry(const DiagnosticsFeatureEntry& entry);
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
    // Stores the exclusion text of the address as the capture address filter
    // and applies it: 1, nothing changed, when the filters already cover the address.
    int ExcludeAddress(uint32_t address);

    // ---- Applying filter texts -------------------------------------------------
    // The feature text (when not empty) onto the table; the stored capture text
    // becomes the feature part; the address filter becomes the part after the
    // first "|" of the combined text (empty without one); the attached reader
    // gets copies and, while the diagnostics are on, sends them. 0.
    int ApplyFilters(const std::string& featureText, const std::string& combinedText);
    int ApplyFilterTexts(const char* featureText, const char* combinedText);
    // The feature part of the last applied filter.
    std::string GetAppliedCaptureFilter() const;

    bool GetErrorPassThrough() const { return m_bErrorPassThrough.load(std::memory_order_relaxed) != 0; }
    void SetErrorPassThrough(bool on) { m_bErrorPassThrough.store(on ? 1 : 0, std::memory_order_relaxed); }
    bool IsInitialised() const { return m_bInitialised.load(std::memory_order_acquire) != 0; }
    uint32_t GetMaxMessages() const { return m_nMaxMessages.load(std::memory_order_relaxed); }
    bool GetActivateConsoleOnError() const { return m_bActivateConsoleOnError != 0; }
    bool GetBroadcastStartStop() const { return m_bBroadcastStartStop != 0; }

    // The console's colours: the feature's, 0 for numbers above 28; the escape
    // code's (30 to 38), 0 for others.
    DiagnosticsColour GetFeatureColour(uint32_t feature) const;
    DiagnosticsColour GetEscapeColour(uint32_t code) const;

protected:
    // The reader the filters are handed to: the writer's attached reader; none here.
    virtual CDiagnosticReader* GetAttachedReader() const { return nullptr; }
    // Hands the table and the address filter to the attached reader (and, with
    // sendWhenOn while the diagnostics are on, lets it send them); false without one.
    bool CopyFiltersToReader(bool sendWhenOn);
    // Stores a plain address filter text in the user profile under the entry
    // and applies it as the address part of a combined text.
    void StoreAndApplyAddressFilter(const char* entry, const std::string& text);
    // The network interface of the reader that property 745 reads and writes.
    uint32_t GetReaderInterface() const;

    std::atomic<uint8_t> m_bInitialised{0};
    std::atomic<uint32_t> m_nMaxMessages{kDefaultMaxMessages};
    // The socket of the console command receiver (-1: none) and the sender of
    // its last datagram (network order).
    int m_nConsoleSocket = -1;
    uint32_t m_ConsoleSenderAddress = 0;
    uint16_t m_ConsoleSenderPort = 0;
    uint8_t m_bActivateConsoleOnError = 0;
    uint8_t m_bBroadcastStartStop = 1;
    std::unique_ptr<CExLock> m_pcsDiag; // guards the unsent list and the hand-over to the reader
    std::atomic<uint8_t> m_bThreadStop{0};
    DiagnosticsColour m_FeatureColours[kFeatureColourCount] = {};
    DiagnosticsColour m_EscapeColours[kEscapeColourCount] = {};

private:
    void ReplaceFeatureTable(std::unique_ptr<DiagnosticsFeatureTable> table);

    inline static std::atomic<uint32_t> s_mode{DM_STORE_UNSENT};
    inline static std::atomic<uint8_t> s_suppressed{0};
    inline static std::atomic<uint8_t> s_captureSettingsChanged{0};

    std::atomic<const DiagnosticsFeatureTable*> m_pFeatures{nullptr};
    std::atomic<const DiagnosticsAddressFilter*> m_pAddressFilter{nullptr};
    std::atomic<uint8_t> m_bErrorPassThrough{0};
    // The current filters and the last ones they replaced (a log call may still be reading one).
    mutable std::mutex m_filterChange;
    std::vector<std::unique_ptr<const DiagnosticsFeatureTable>> m_featureTables;
    std::vector<std::unique_ptr<const DiagnosticsAddressFilter>> m_addressFilters;
    std::string m_strCaptureFilter; // under m_filterChange
};

// Whether the number is beyond the 24 numbers (0 to 23) that the console names.
bool IsFeatureNumberUnused(uint32_t number);
// Entry end 0.0.0.0: the address is the start; otherwise start <= address <= end in host order.
bool AddressFilterRangeContains(uint32_t address, const DiagnosticsAddressFilterEntry& entry);

namespace diagnostics_detail {
// Set once the process-wide writer is complete, so that the pre-test reaches it inline.
inline std::atomic<CDiagnostics*> g_pWriter{nullptr};
// The writer, built now when nobody has begun to build it; null while it is
// being built (on any thread) and after it has gone. Never waits.
CDiagnostics* TryBuildWriter();
// The writer for GetDiagnostics: built when needed. On the thread that is
// building it, the writer as it stands; other threads wait until it is complete.
CDiagnostics& BuildWriter();
} // namespace diagnostics_detail

// The process-wide writer, built on first use. Outside the log macros, call it
// while holding no lock: it may wait for another thread that is building it.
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

// Suppression is checked first: it outlives the writer at process exit. False
// while the writer is being built, so nothing logged meanwhile recurses into it.
inline bool DiagShouldLog(DiagnosticsFeatureWord featureWord, uint16_t level)
{
    if (IsDiagnosticsSuppressed())
        return false;
    CDiagnostics* writer = diagnostics_detail::g_pWriter.load(std::memory_order_acquire);
    if (writer == nullptr && (writer = diagnostics_detail::TryBuildWriter()) == nullptr)
        return false;
    return writer->ShouldLog(featureWord, level);
}

// The arguments of a call that does not pass the pre-test are never evaluated.
#define DIAG_LOG(featureWord, level, notificationType, ...)                                      \
    do {                                                                                         \
        if (DiagShouldLog((featureWord), (level)))                                               \
            GetDiagnostics().Log((featureWord), (level), (notificationType), __VA_ARGS__);      \
    } while (0)
