/*
 * Keeps one process-wide fake reader on the diagnostic writer and lets a test start from an empty
 * log.
 */
#include "tests/support/LogCapture.h"

#include "diagnostics/DiagnosticWriter.h"

FakeDiagnosticReader& TestReader()
{
    static FakeDiagnosticReader reader;
    return reader;
}

void AttachTestReader()
{
    SetDiagnosticReaderProvider([]() -> CDiagnosticReader* { return &TestReader(); });
    if (GetDiagnosticWriter().AttachReader() == 0) {
        // The tests are written against the reset filters, not the profile's capture filter.
        GetDiagnostics().ResetFeatureTable();
        GetDiagnostics().SetAddressFilter({});
    }
}

FakeDiagnosticReader& CaptureLog()
{
    AttachTestReader();
    // Lines still held back go to the reader first, so that the Clear below drops them too and
    // they don't turn up among the test's own.
    GetDiagnosticWriter().SendUnsent();
    TestReader().Clear();
    return TestReader();
}

std::vector<std::string> LinesContaining(const std::string& text)
{
    std::vector<std::string> found;
    for (const std::string& line : TestReader().Lines()) {
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    }
    return found;
}
