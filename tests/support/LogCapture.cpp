#include "tests/support/LogCapture.h"

#include "foundation/DiagnosticWriter.h"

FakeDiagnosticReader& TestReader()
{
    static FakeDiagnosticReader reader;
    return reader;
}

FakeDiagnosticReader& CaptureLog()
{
    SetDiagnosticReaderProvider([]() -> CDiagnostics* { return &TestReader(); });
    GetDiagnosticWriter().AttachReader();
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
