/*
 * Supports load tests with a scoped switch to detailed logging for one feature, product records
 * with chosen load figures, and a tree holding a recording DALI line.
 */
#include "tests/support/LoadTestBed.h"

#include <cmath>
#include <string>

#include "diagnostics/Diagnostics.h"
#include "model/records/ProductId.h"

namespace loadtest {

DetailLog::DetailLog(uint32_t featureWord)
    : m_Feature(featureWord & 0xFFF), m_Saved(GetDiagnostics().GetFeatureEntry(m_Feature))
{
    // Starting from the saved entry keeps the settings not overwritten below; the destructor puts
    // the whole entry back.
    DiagnosticsFeatureEntry entry = m_Saved;
    entry.enabled = 1;
    entry.maxLevel = DL_DETAIL;
    entry.subFeatureMask = 0xFFFFFFFF;
    GetDiagnostics().SetFeatureEntry(m_Feature, entry);
}

DetailLog::~DetailLog()
{
    GetDiagnostics().SetFeatureEntry(m_Feature, m_Saved);
}

std::unique_ptr<CDaliDeviceProductInfo> MakeLoadProduct(uint32_t subFamily, const LoadProduct& product)
{
    return std::make_unique<CDaliDeviceProductInfo>(
        CProductId(subFamily, 0), static_cast<int32_t>(subFamily), "DALI load " + std::to_string(subFamily), 2.0,
        uint16_t{1}, 0, 0, product.powerLoadingWatts, product.physicalMinimum, product.lampCount, 0.0,
        std::vector<ColourPoint>{}, std::nan(""), std::nan(""), product.loadRating);
}

LoadTestBed::LoadTestBed()
{
    // The tree takes ownership, and line is only a pointer into it.
    line = tree.Add(tree.router, std::make_unique<RecordingDaliLine>(3));
}

LoadTestBed::~LoadTestBed() = default;

} // namespace loadtest
