#pragma once
// The front end of the logging facility that every log site calls:
//     DIAG_LOG(DF_NODES, DL_INFO, 0, "CXParent::CacheChildren %u", count);
// and the assertion report. The pre-test of a disabled feature reads a few
// words inline and makes no call.
//
// The process-wide writer is a node of the model (diagnostics/DiagnosticWriter.h)
// and so lives above the node base; at start-up it installs here how it is
// built. It is built on the first log call after that, and building it
// constructs a node and reads the user profile, both of which may log again.
// So nothing waits for the writer while it is being built: the pre-test
// answers false until it is ready (those lines are dropped), and assertion
// reports made meanwhile, or before the writer was installed, are held back
// (at most 500) and queued with the others once it is ready.
#include <atomic>

#include "foundation/DiagnosticsFilter.h"

namespace diagnostics_detail {
// Set once the process-wide writer is complete, so that the pre-test reaches it inline.
inline std::atomic<CDiagnosticsFilter*> g_pWriter{nullptr};

// How the writer's library builds the writer: tryBuild never waits (null
// while it is being built, on any thread, and after it has gone); build waits
// for another thread that is building it, and on the building thread answers
// the writer as it stands.
struct WriterBuilder {
    CDiagnosticsFilter* (*tryBuild)() = nullptr;
    CDiagnosticsFilter* (*build)() = nullptr;
};
void InstallWriterBuilder(const WriterBuilder& builder);

// The writer, built now when nobody has begun to build it; null while it is
// being built, before a builder is installed and after the writer has gone.
CDiagnosticsFilter* TryBuildWriter();
// The writer, built when needed; null only when no builder is installed.
CDiagnosticsFilter* BuildWriter();

// The writer's library, while it builds the writer: lines that the writer
// under construction is asked to log are held back rather than passed to a
// writer that cannot take them yet.
void SetWriterBeingBuilt(const CDiagnosticsFilter* writer);
bool HoldIfIncompleteWriter(const CDiagnosticsFilter* target, DiagnosticsFeatureWord featureWord, uint16_t level,
                            const char* text);
// Holds an assertion report back while no writer is ready; false once one is.
bool HoldEarlyLine(DiagnosticsFeatureWord featureWord, uint16_t level, const char* text);
// Queues the held-back lines on the complete writer and publishes it.
void PublishWriter(CDiagnosticsFilter* writer);
// The writer has gone at exit.
void RetireWriter();
} // namespace diagnostics_detail

// Builds the process-wide writer now, when its builder is installed; callers
// that read settings build it first, outside every lock.
void PrepareDiagnostics();

inline bool IsDiagnosticsSuppressed() { return CDiagnosticsFilter::IsSuppressed(); }
inline DiagnosticsMode GetDiagnosticsMode() { return CDiagnosticsFilter::GetMode(); }
inline bool IsDiagnosticsOn() { return CDiagnosticsFilter::GetMode() == DM_ON; }
inline void SetDiagnosticsSuppressed() { CDiagnosticsFilter::Suppress(); }

// The assertion report: logs "Assert in file %s line %d" as an error of the
// system feature; the caller goes on with its safe default.
void ReportAssert(const char* sourceModule, int line);

// A log call through the process-wide writer, without the pre-test (callers
// that have made it, or that build an expensive text first). 0 when no writer
// is there.
int DiagLog(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Suppression is checked first: it outlives the writer at process exit. False
// while the writer is being built, so nothing logged meanwhile recurses into it.
inline bool DiagShouldLog(DiagnosticsFeatureWord featureWord, uint16_t level)
{
    if (IsDiagnosticsSuppressed())
        return false;
    CDiagnosticsFilter* writer = diagnostics_detail::g_pWriter.load(std::memory_order_acquire);
    if (writer == nullptr && (writer = diagnostics_detail::TryBuildWriter()) == nullptr)
        return false;
    return writer->ShouldLog(featureWord, level);
}

// The arguments of a call that does not pass the pre-test are never evaluated.
#define DIAG_LOG(featureWord, level, notificationType, ...)                                      \
    do {                                                                                         \
        if (DiagShouldLog((featureWord), (level)))                                               \
            DiagLog((featureWord), (level), (notificationType), __VA_ARGS__);                   \
    } while (0)
