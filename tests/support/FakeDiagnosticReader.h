/*
 * Lets tests read back the diagnostic entries as records or as text lines, together with the
 * filter settings last handed to the reader.
 */
#pragma once
// A minimal diagnostics reader for tests: it keeps every entry the writer hands it.
#include <mutex>
#include <string>
#include <vector>

#include "diagnostics/DiagnosticReader.h"

class FakeDiagnosticReader : public CDiagnosticReader {
public:
    bool AddEntry(uint32_t sequence, DiagnosticsFeatureWord featureWord, uint16_t level, uint16_t origin,
                  uint32_t time, uint32_t reserved, uint32_t notificationType, char* text,
                  uint32_t routerAddress) override;
    void SetCaptureCopies(const DiagnosticsFeatureTable& features, const DiagnosticsAddressFilter& addresses) override;

    std::vector<DiagnosticsMessage> Entries() const;
    std::vector<std::string> Lines() const;
    void Clear();

    // Set by the first SetCaptureCopies call, so a test can tell settings that were handed over
    // from the defaults below.
    bool captured = false;
    DiagnosticsFeatureTable captureFeatures{};
    DiagnosticsAddressFilter captureAddresses;

private:
    // Mutable so that the const method Entries can lock it.
    mutable std::mutex m_lock;
    std::vector<DiagnosticsMessage> m_entries;
};
