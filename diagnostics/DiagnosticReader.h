#pragma once
// The diagnostics reader: the sibling of the writer that receives the messages
// of this program, keeps the most recent of them in its message store, tells
// its observers (the diagnostics console) of each new one and, when the
// program runs without windows, writes them to standard error. It starts the
// diagnostics of this program (the writer hands it the lines held back until
// then) and of the routers, to which it sends the capture filters as console
// command records, and it stops them when the main window closes.
//
// Its own feature table and address filter are its display filters (what the
// console shows); the capture copies are the writer's filters, which it sends.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/ByteBag.h"
#include "diagnostics/Diagnostics.h"

class CDiagnosticWriter;

class CDiagnosticReader : public CDiagnostics {
public:
    // SendCaptureFilter's router: none given, every router.
    static constexpr uint32_t kAllRouters = 0;
    // The largest message the store keeps, and the bytes it sets aside per message.
    static constexpr uint16_t kStoreEntryLimit = CByteBag::kMaxEntryLimit;
    static constexpr uint32_t kStoreBytesPerMessage = 256;

    CDiagnosticReader();
    ~CDiagnosticReader() override;

    // Loads the display filters and the limits from the user profile. The
    // reader's sockets and its receive thread come with them later.
    int Initialise() override;
    int AttachReader() override { return 0; }
    int StartThread(int priority) override;
    // Stores the printed form of the display table as "Diagnostics Display Filter".
    bool SaveCaptureFilter() override;
    // The printed form of this reader's own (display) feature table.
    std::string GetCaptureFilterText() const { return FormatCaptureFilter(); }
    // "a.b.c.d,!*", stored as "Diagnostics Address Display Filter" and applied
    // as the display address filter.
    void RestrictToAddress(uint32_t address) override;

    // Stores one message of the writer (or a router): feature numbers above
    // 999 are console commands and are passed over (true); a time of 0 becomes
    // now; every line feed of the text becomes a blank (in place). False, after
    // a line on standard output, when the store refuses it. A message with a
    // notification code goes to the user notifications; the observers hear of
    // every stored message.
    virtual bool AddEntry(uint32_t sequence, DiagnosticsFeatureWord featureWord, uint16_t level, uint16_t origin,
                          uint32_t time, uint32_t reserved, uint32_t notificationType, char* text,
                          uint32_t routerAddress);
    // The writer's capture filters, with the id lists parsed anew.
    virtual void SetCaptureCopies(const DiagnosticsFeatureTable& features, const DiagnosticsAddressFilter& addresses);
    // Sends one console command record to a router (kAllRouters: to every
    // router); false when it could not be sent. The reader's sockets do this;
    // until they exist nothing is sent.
    virtual bool SendConsoleRecord(const std::string& record, uint32_t router);

    // Going online or offline: the reader's sockets are closed and made again
    // on the network interfaces and, with restart, its receive thread starts
    // again. False when no socket could be opened; the reader has none of its
    // own yet, so nothing opens.
    virtual bool RebuildSockets(bool restart);
    // The current diagnostics log file is closed, so that the next entry
    // starts a new one; the reader keeps no log file yet.
    virtual void StartNewFile();

    // The start: loads the settings, attaches to the writer (which hands over
    // the lines held back so far) and sends the capture filters. Answers what
    // the writer's AttachReader answered.
    int Start();
    // The main window closes: the diagnostics go off, the routers are told to
    // stop, and nothing is logged any more.
    void Shutdown();
    // Switches the diagnostics on, has the writer hand over what it held back
    // and, with withFilters, sends the start record with the capture filters
    // (features 24 to 28 off unless the user has the highest access level) to
    // the router (kAllRouters: to all); clears the capture-settings mark.
    void SendCaptureFilter(bool withFilters, uint32_t router);

    // The writer this reader is attached to; cleared when the writer goes.
    void AttachWriter(CDiagnosticWriter* writer) { m_pWriter.store(writer, std::memory_order_release); }
    void DetachWriter() { m_pWriter.store(nullptr, std::memory_order_release); }
    CDiagnosticWriter* GetWriter() const { return m_pWriter.load(std::memory_order_acquire); }

    DiagnosticsFeatureTable GetCaptureFeatures() const;
    DiagnosticsAddressFilter GetCaptureAddresses() const;
    // The network interface the sockets use (network order; 0.0.0.0: all).
    uint32_t GetNetworkInterface() const { return m_nInterface.load(std::memory_order_relaxed); }
    void SetNetworkInterface(uint32_t address) { m_nInterface.store(address, std::memory_order_relaxed); }

    // The stored messages, oldest first, and how many there are.
    std::vector<DiagnosticsMessage> GetMessages() const;
    // The stored messages from running number first on, oldest first; the
    // store numbers the messages it keeps in arrival order, from 0, and does
    // not number them again when it drops its oldest. next becomes the number
    // the next message will have, so that a reader that keeps up is handed
    // each message once, and one that fell behind gets the oldest still kept.
    std::vector<DiagnosticsMessage> GetMessagesFrom(uint32_t first, uint32_t& next) const;
    uint32_t GetMessageCount() const;

    // Set by the application shell when the program runs without windows:
    // every stored message is then also written to standard error.
    static void SetWriteToStandardError(bool on) { s_writeToStandardError.store(on, std::memory_order_relaxed); }
    static bool IsWritingToStandardError() { return s_writeToStandardError.load(std::memory_order_relaxed); }

private:
    inline static std::atomic<bool> s_writeToStandardError{false};

    std::atomic<CDiagnosticWriter*> m_pWriter{nullptr};
    mutable std::mutex m_captureLock;
    DiagnosticsFeatureTable m_CaptureFeatures{};   // under m_captureLock
    DiagnosticsAddressFilter m_CaptureAddresses;   // under m_captureLock
    std::atomic<uint32_t> m_nInterface{0};
    CByteBag m_Store; // under m_pcsDiag
};

// The process-wide reader, built on first use.
CDiagnosticReader& GetDiagnosticReader();
