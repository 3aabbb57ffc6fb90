#pragma once
// The process-wide writer that every log call reaches. Until a diagnostics
// reader attaches it holds messages back (at most 500) and hands them over in
// order when the reader starts.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Diagnostics.h"

class CDiagnosticWriter : public CDiagnostics {
public:
    static constexpr size_t kUnsentLimit = 500;

    CDiagnosticWriter();
    ~CDiagnosticWriter() override;

    int Initialise() override { return 0; }
    int AttachReader() override;
    int StartThread(int) override { return 0; }
    int AddMessage(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType, uint16_t origin,
                   char* text) override;

    void ForgetReader(CDiagnostics* reader) override;

    // Hands the held-back messages to the attached reader and switches the mode on.
    void SendUnsent();
    // Holds one message back; false when the mode left "store unsent" meanwhile
    // (the caller then hands the message over itself).
    bool AddUnsent(DiagnosticsFeatureWord featureWord, uint16_t level, uint16_t origin, uint32_t time, char* text);

    size_t GetUnsentCount() const;
    CDiagnostics* GetReader() const { return m_pReader.load(std::memory_order_acquire); }

private:
    void QueueUnsent(DiagnosticsFeatureWord featureWord, uint16_t level, uint16_t origin, uint32_t time, char* text);

    std::atomic<uint32_t> m_nSequence{0};
    std::atomic<CDiagnostics*> m_pReader{nullptr};
    std::vector<std::unique_ptr<DiagnosticsMessage>> m_Unsent;
};

CDiagnosticWriter& GetDiagnosticWriter();

// The diagnostics reader registers how the process-wide reader is reached;
// AttachReader asks it. Without one, AttachReader attaches nothing.
using DiagnosticReaderProvider = CDiagnostics* (*)();
void SetDiagnosticReaderProvider(DiagnosticReaderProvider provider);
