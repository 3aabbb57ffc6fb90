#include "foundation/Diagnostics.h"

#include <cstdio>

#include "foundation/ExLock.h"

namespace {
// A log call holds a filter only for the few instructions of its test; the last
// few replaced filters stay alive so that no such call reads a freed one, and
// the list stays bounded however often the filters change.
constexpr size_t kKeptFilters = 32;

template <typename T>
void Retire(std::vector<std::unique_ptr<const T>>& kept, std::unique_ptr<T> current)
{
    kept.push_back(std::move(current));
    if (kept.size() > kKeptFilters)
        kept.erase(kept.begin());
}
} // namespace

CDiagnostics::CDiagnostics() : m_pcsDiag(std::make_unique<CExLock>("m_pcsDiag"))
{
    auto features = std::make_unique<DiagnosticsFeatureTable>();
    auto addresses = std::make_unique<DiagnosticsAddressFilter>();
    m_pFeatures.store(features.get(), std::memory_order_release);
    m_pAddressFilter.store(addresses.get(), std::memory_order_release);
    m_featureTables.push_back(std::move(features));
    m_addressFilters.push_back(std::move(addresses));
}

CDiagnostics::~CDiagnostics()
{
    // Readers may go before the writer at exit; the writer must not hand them anything more.
    CDiagnostics* writer = diagnostics_detail::g_pWriter.load(std::memory_order_acquire);
    if (writer != nullptr && writer != this)
        writer->ForgetReader(this);
}

void CDiagnostics::SetMode(DiagnosticsMode mode)
{
    s_mode.store(mode, std::memory_order_relaxed);
}

bool CDiagnostics::AddEntry(uint32_t, DiagnosticsFeatureWord, uint16_t, uint16_t, uint32_t, uint32_t, uint32_t, char*,
                            uint32_t)
{
    return false;
}

void CDiagnostics::SetCaptureCopies(const DiagnosticsFeatureTable&, const DiagnosticsAddressFilter&) {}

bool CDiagnostics::IsFeatureOn(DiagnosticsFeatureWord featureWord, bool detailed) const
{
    if (IsSuppressed())
        return false;
    if (GetErrorPassThrough() && !detailed)
        return true;
    const uint32_t feature = featureWord & kDiagFeatureMask;
    return GetMode() != DM_OFF && feature < kDiagnosticsFeatureCount &&
           (*m_pFeatures.load(std::memory_order_acquire))[feature].enabled != 0;
}

bool CDiagnostics::IsEnabled(DiagnosticsFeatureWord featureWord, uint16_t level) const
{
    const uint32_t feature = featureWord & kDiagFeatureMask;
    if (feature >= kDiagnosticsFeatureCount)
        return false;
    const DiagnosticsFeatureEntry& entry = (*m_pFeatures.load(std::memory_order_acquire))[feature];
    if (entry.maxLevel < level)
        return false;
    if (featureWord != feature) {
        if (featureWord & kDiagIdFlag) {
            if (!IsIdEnabled(feature, (featureWord >> 13) & 0x3FFFF))
                return false;
        } else if ((entry.subFeatureMask & kDiagAllSubFeatures) == 0 &&
                   (entry.subFeatureMask & (featureWord & kDiagSubFeatureBits)) == 0) {
            return false;
        }
    }
    // Local messages come from the zero address.
    const DiagnosticsAddressFilter& filter = *m_pAddressFilter.load(std::memory_order_acquire);
    if (filter.empty())
        return true;
    for (const DiagnosticsAddressFilterEntry& e : filter) {
        if (e.start == 0)
            return e.include != 0;
    }
    return false;
}

bool CDiagnostics::IsIdEnabled(uint32_t feature, uint32_t id) const
{
    if (feature >= kDiagnosticsFeatureCount)
        return false;
    const DiagnosticsFeatureEntry& entry = (*m_pFeatures.load(std::memory_order_acquire))[feature];
    for (const DiagnosticsIdPair& pair : entry.ids) {
        if (pair.id == 0)
            return true;
        if (pair.id == id || pair.id == 1)
            return pair.include != 0;
    }
    return false;
}

int CDiagnostics::Log(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
                      const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = LogV(featureWord, level, notificationType, format, args);
    va_end(args);
    return result;
}

int CDiagnostics::LogIf(bool condition, DiagnosticsFeatureWord featureWord, uint16_t level,
                        uint32_t notificationType, const char* format, ...)
{
    if (!condition)
        return 0;
    va_list args;
    va_start(args, format);
    const int result = LogV(featureWord, level, notificationType, format, args);
    va_end(args);
    return result;
}

int CDiagnostics::LogV(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
                       const char* format, va_list args)
{
    char text[kLogBufferSize];
    if (format == nullptr)
        text[0] = '\0';
    else
        std::vsnprintf(text, sizeof text, format, args);
    return AddMessage(featureWord, level, notificationType, kDiagOriginLocal, text);
}

int CDiagnostics::AddMessage(DiagnosticsFeatureWord, uint16_t, uint32_t, uint16_t, char*)
{
    return 2;
}

void CDiagnostics::ResetFeatureTable()
{
    auto table = std::make_unique<DiagnosticsFeatureTable>();
    for (uint32_t i = 0; i < kDiagnosticsFeatureCount; ++i) {
        (*table)[i].number = i;
        (*table)[i].enabled = 1;
        (*table)[i].maxLevel = DL_INFO;
    }
    std::lock_guard<std::mutex> guard(m_filterChange);
    m_pFeatures.store(table.get(), std::memory_order_release);
    Retire(m_featureTables, std::move(table));
}

DiagnosticsFeatureEntry CDiagnostics::GetFeatureEntry(uint32_t feature) const
{
    if (feature >= kDiagnosticsFeatureCount)
        return {};
    return (*m_pFeatures.load(std::memory_order_acquire))[feature];
}

void CDiagnostics::SetFeatureEntry(uint32_t feature, const DiagnosticsFeatureEntry& entry)
{
    if (feature >= kDiagnosticsFeatureCount) {
        ReportAssert("Diagnostics", __LINE__);
        return;
    }
    std::lock_guard<std::mutex> guard(m_filterChange);
    auto table = std::make_unique<DiagnosticsFeatureTable>(*m_pFeatures.load(std::memory_order_acquire));
    (*table)[feature] = entry;
    m_pFeatures.store(table.get(), std::memory_order_release);
    Retire(m_featureTables, std::move(table));
}

void CDiagnostics::SetAddressFilter(DiagnosticsAddressFilter filter)
{
    auto copy = std::make_unique<DiagnosticsAddressFilter>(std::move(filter));
    std::lock_guard<std::mutex> guard(m_filterChange);
    m_pAddressFilter.store(copy.get(), std::memory_order_release);
    Retire(m_addressFilters, std::move(copy));
}

void ReportAssert(const char* sourceModule, int line)
{
    if (IsDiagnosticsSuppressed())
        return;
    CDiagnostics& diagnostics = GetDiagnostics();
    if (!diagnostics.GetErrorPassThrough() && !diagnostics.IsFeatureOn(DF_SYSTEM, true))
        return;
    diagnostics.Log(DF_SYSTEM, DL_ERROR, 0, "Assert in file %s line %d", sourceModule ? sourceModule : "", line);
}
