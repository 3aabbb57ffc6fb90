// The front end of the logging facility: the writer's builder hook, the lines
// held back until the writer is ready, the assertion report and the plain log call.
#include "foundation/Diagnostics.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

// At most this many lines are held back until the writer is ready.
constexpr size_t kEarlyLineLimit = 500;

std::atomic<CDiagnosticsFilter* (*)()> g_tryBuild{nullptr};
std::atomic<CDiagnosticsFilter* (*)()> g_build{nullptr};
std::atomic<const CDiagnosticsFilter*> g_pBeingBuilt{nullptr};
std::atomic<bool> g_retired{false};

// Assertion reports (and the builder's own log calls) made before the writer is
// ready, queued as held-back messages once it is.
struct EarlyLine {
    DiagnosticsFeatureWord featureWord;
    uint16_t level;
    std::string text;
};
std::mutex g_earlyLock;
std::vector<EarlyLine> g_earlyLines; // under g_earlyLock

} // namespace

namespace diagnostics_detail {

void InstallWriterBuilder(const WriterBuilder& builder)
{
    g_build.store(builder.build, std::memory_order_release);
    g_tryBuild.store(builder.tryBuild, std::memory_order_release);
}

CDiagnosticsFilter* TryBuildWriter()
{
    if (CDiagnosticsFilter* writer = g_pWriter.load(std::memory_order_acquire))
        return writer;
    CDiagnosticsFilter* (*tryBuild)() = g_tryBuild.load(std::memory_order_acquire);
    return tryBuild != nullptr ? tryBuild() : nullptr;
}

CDiagnosticsFilter* BuildWriter()
{
    if (CDiagnosticsFilter* writer = g_pWriter.load(std::memory_order_acquire))
        return writer;
    CDiagnosticsFilter* (*build)() = g_build.load(std::memory_order_acquire);
    return build != nullptr ? build() : nullptr;
}

void SetWriterBeingBuilt(const CDiagnosticsFilter* writer)
{
    g_pBeingBuilt.store(writer, std::memory_order_release);
}

bool HoldIfIncompleteWriter(const CDiagnosticsFilter* target, DiagnosticsFeatureWord featureWord, uint16_t level,
                            const char* text)
{
    if (target != g_pBeingBuilt.load(std::memory_order_acquire) || g_pWriter.load(std::memory_order_acquire) != nullptr)
        return false;
    HoldEarlyLine(featureWord, level, text);
    return true;
}

bool HoldEarlyLine(DiagnosticsFeatureWord featureWord, uint16_t level, const char* text)
{
    std::lock_guard<std::mutex> guard(g_earlyLock);
    if (g_pWriter.load(std::memory_order_acquire) != nullptr || g_retired.load(std::memory_order_acquire))
        return false;
    if (g_earlyLines.size() < kEarlyLineLimit)
        g_earlyLines.push_back({featureWord, level, text != nullptr ? text : ""});
    return true;
}

// The lines are taken out of the list first: queuing them may log, and a
// report made then must find the list free.
void PublishWriter(CDiagnosticsFilter* writer)
{
    for (;;) {
        std::vector<EarlyLine> lines;
        {
            std::lock_guard<std::mutex> guard(g_earlyLock);
            if (g_earlyLines.empty()) {
                g_pWriter.store(writer, std::memory_order_release);
                g_pBeingBuilt.store(nullptr, std::memory_order_release);
                return;
            }
            lines.swap(g_earlyLines);
        }
        for (EarlyLine& line : lines) {
            if (writer->GetErrorPassThrough() || writer->IsFeatureOn(line.featureWord, true))
                writer->AddMessage(line.featureWord, line.level, 0, kDiagOriginLocal, line.text.data());
        }
    }
}

void RetireWriter()
{
    std::lock_guard<std::mutex> guard(g_earlyLock);
    g_retired.store(true, std::memory_order_release);
    g_pWriter.store(nullptr, std::memory_order_release);
    g_earlyLines.clear();
}

} // namespace diagnostics_detail

void PrepareDiagnostics()
{
    diagnostics_detail::BuildWriter();
}

void ReportAssert(const char* sourceModule, int line)
{
    if (IsDiagnosticsSuppressed())
        return;
    const char* module = sourceModule != nullptr ? sourceModule : "";
    CDiagnosticsFilter* diagnostics = diagnostics_detail::TryBuildWriter();
    if (diagnostics == nullptr) {
        // The writer is being built (perhaps by this very report's caller) or
        // not installed yet: hold the report back until it is complete.
        char text[CDiagnosticsFilter::kLogBufferSize];
        std::snprintf(text, sizeof text, "Assert in file %s line %d", module, line);
        if (diagnostics_detail::HoldEarlyLine(DF_SYSTEM, DL_ERROR, text))
            return;
        diagnostics = diagnostics_detail::g_pWriter.load(std::memory_order_acquire);
        if (diagnostics == nullptr)
            return; // gone at exit
    }
    if (!diagnostics->GetErrorPassThrough() && !diagnostics->IsFeatureOn(DF_SYSTEM, true))
        return;
    diagnostics->Log(DF_SYSTEM, DL_ERROR, 0, "Assert in file %s line %d", module, line);
}

int DiagLog(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType, const char* format, ...)
{
    CDiagnosticsFilter* writer = diagnostics_detail::BuildWriter();
    if (writer == nullptr)
        return 0;
    va_list args;
    va_start(args, format);
    const int result = writer->LogV(featureWord, level, notificationType, format, args);
    va_end(args);
    return result;
}
