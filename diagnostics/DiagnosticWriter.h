#pragma once
// The process-wide writer that every log call reaches. It is built on the first
// log call with the capture filters of the user profile; until the diagnostics
// reader attaches it holds messages back (at most 500) and hands them over in
// order when the reader starts. A writer that serves a remote console also
// takes console command records (start, stop, control) on a UDP socket.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"

class CDiagnosticReader;

class CDiagnosticWriter : public CDiagnostics {
public:
    static constexpr size_t kUnsentLimit = 500;
    static constexpr size_t kConsoleDatagramSize = 1500;
    static constexpr size_t kConsoleTextSize = 1023;

    CDiagnosticWriter();
    ~CDiagnosticWriter() override;

    int Initialise() override { return 0; }
    // Attaches the process-wide reader (or the one a test provides) and hands
    // it copies of the capture filters: 0; 1 when one is attached already; -1
    // when there is none to attach.
    int AttachReader() override;
    int StartThread(int) override { return 0; }
    // Stores the printed form of the feature table as "Diagnostics Capture Filter".
    bool SaveCaptureFilter() override;
    // "a.b.c.d,!*", stored as "Diagnostics Address Capture Filter" and applied.
    void RestrictToAddress(uint32_t address) override;
    int AddMessage(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType, uint16_t origin,
                   char* text) override;

    // Hands the held-back messages to the attached reader and switches the mode on.
    void SendUnsent();
    // Holds one message back; false when the mode left "store unsent" meanwhile
    // (the caller then hands the message over itself).
    bool AddUnsent(DiagnosticsFeatureWord featureWord, uint16_t level, uint16_t origin, uint32_t time, char* text);
    size_t GetUnsentCount() const;

    CDiagnosticReader* GetReader() const { return m_pReader.load(std::memory_order_acquire); }
    // A reader that goes away before the writer: the writer forgets it.
    void ForgetReader(CDiagnosticReader* reader);

    // Logs the stored capture filter text and the address filter entries
    // (under DF_INFO at level 1, when that passes).
    void LogFilters();

    // ---- Console commands ------------------------------------------------------
    // Carries out one console command record
    // "sequence,command,level,origin,time,reserved,flag,text" from the sender
    // (an address word, network order).
    void HandleConsoleRecord(const char* record, uint32_t senderAddress);
    // Opens the command receiver's UDP socket on the loopback address only:
    // nothing from another computer can change the filters. Port 0 takes a free
    // port. False when it cannot be opened.
    bool OpenConsoleSocket(uint16_t port);
    void CloseConsoleSocket();
    uint16_t GetConsolePort() const { return m_nConsolePort; }
    // The receive loop of the command receiver ("diag_console_writer_thread"):
    // runs until RequestConsoleStop.
    void ConsoleThreadProc();
    void RequestConsoleStop() { m_bThreadStop.store(1, std::memory_order_release); }

protected:
    CDiagnosticReader* GetAttachedReader() const override { return GetReader(); }

private:
    void QueueUnsent(DiagnosticsFeatureWord featureWord, uint16_t level, uint16_t origin, uint32_t time, char* text);
    void RunControlCommand(const char* text);

    std::atomic<uint32_t> m_nSequence{0};
    std::atomic<CDiagnosticReader*> m_pReader{nullptr};
    std::vector<std::unique_ptr<DiagnosticsMessage>> m_Unsent; // under m_pcsDiag
    uint16_t m_nConsolePort = 0;
};

// The process-wide writer, built on first use.
CDiagnosticWriter& GetDiagnosticWriter();

// Installs the writer in the front end of the logging facility, which builds it
// on the first log call from then on. Part of the start-up.
void InstallDiagnosticWriter();

// A test installs the reader that AttachReader attaches instead of the
// process-wide one; null goes back to the process-wide reader.
using DiagnosticReaderProvider = CDiagnosticReader* (*)();
void SetDiagnosticReaderProvider(DiagnosticReaderProvider provider);
