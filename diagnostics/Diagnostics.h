#pragma once
// The diagnostics node: the logging facility is a node of the model
// (sub-family 156, "Diagnostics") so that its settings can be shown and edited
// as node properties. Its filters and log calls are the front end's
// (foundation/Diagnostics.h), which every log site below the node base reaches.
#include <atomic>
#include <cstdarg>
#include <memory>
#include <string>

#include "foundation/Diagnostics.h"
#include "model/XNode.h"

class CExLock;
class CXMsg;
class CDiagnosticReader;

// A colour as the console draws it: 0x00BBGGRR.
using DiagnosticsColour = uint32_t;

class CDiagnostics : public CXNode, public CDiagnosticsFilter {
public:
    static constexpr uint32_t kSubFamily = 156;
    static constexpr size_t kLogMsgBufferSize = 800; // 799 characters and the terminator
    static constexpr size_t kLogMsgTextLimit = 60;   // of the text in front of a message trace
    static constexpr uint32_t kDefaultMaxMessages = 5000;
    static constexpr uint32_t kMaxMessagesLimit = 1000000;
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
    // The node has none of the base node's properties (name, address, type
    // and the others): its grid is its own settings alone, which the
    // properties pane lists from the definition table.
    void BuildProperties(CPropertyList& list) override;
    // The settings the node only reports (740, 741, 743) are shown read-only:
    // a write of them changes nothing.
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override;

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
    // ---- End of the operations the diagnostics classes add -----------------

    // A text followed by the text trace of a system message: the formatted text
    // (when there is a format) cut to its first 60 characters and one blank,
    // then the trace; at most 799 characters. Without a format, the trace alone.
    int LogMsg(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType, const CXMsg& msg,
               const char* format, ...) __attribute__((format(printf, 6, 7)));

    using CDiagnosticsFilter::SetFeatureEntry;
    // Replaces the entry the record names (its ids parsed from its id text), or
    // with number 0xFFFFFFFF the enabled flag and level of every entry (1000:
    // leave the field); then hands the filters to the attached reader and marks
    // the capture settings changed. 1, changing nothing, for another number
    // above 28; else 0.
    int SetFeatureEntry(const DiagnosticsFeatureEntry& entry);

    // ---- The address filter -----------------------------------------------------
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
};

// The process-wide writer, built on first use. Call it while holding no lock:
// it may wait for another thread that is building it.
CDiagnostics& GetDiagnostics();
