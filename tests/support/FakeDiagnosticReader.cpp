/*
 * Collects the diagnostic entries it is handed and gives out copies of them. AddEntry, Entries and
 * Clear share m_entries under one mutex, so a test can read while another thread is still writing.
 */
#include "tests/support/FakeDiagnosticReader.h"

bool FakeDiagnosticReader::AddEntry(uint32_t sequence, DiagnosticsFeatureWord featureWord, uint16_t level,
                                    uint16_t origin, uint32_t time, uint32_t reserved, uint32_t notificationType,
                                    char* text, uint32_t routerAddress)
{
    DiagnosticsMessage entry;
    entry.sequence = sequence;
    entry.featureWord = featureWord;
    entry.level = level;
    entry.origin = origin;
    entry.time = time;
    entry.reserved = reserved;
    entry.notificationType = notificationType;
    entry.text = text;
    entry.routerAddress = routerAddress;
    // The entry is filled in before the lock is taken, so the lock covers just the append.
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.push_back(std::move(entry));
    return true;
}

void FakeDiagnosticReader::SetCaptureCopies(const DiagnosticsFeatureTable& features,
                                            const DiagnosticsAddressFilter& addresses)
{
    CDiagnosticReader::SetCaptureCopies(features, addresses);
    captured = true;
    captureFeatures = features;
    captureAddresses = addresses;
}

std::vector<DiagnosticsMessage> FakeDiagnosticReader::Entries() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries;
}

// Reads through the copy from Entries() and takes no lock itself; std::mutex is not recursive, so
// locking here as well would hang.
std::vector<std::string> FakeDiagnosticReader::Lines() const
{
    std::vector<std::string> lines;
    for (const DiagnosticsMessage& e : Entries())
        lines.push_back(e.text);
    return lines;
}

// Empties the entries alone; captured and the capture copies keep their values.
void FakeDiagnosticReader::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.clear();
}
