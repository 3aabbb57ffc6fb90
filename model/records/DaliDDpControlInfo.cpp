/*
 * Builds the catalogue record for a DALI control from a decoded DDP record, passing fixed channel
 * and current values to the base and keeping the DDP record for itself.
 */
#include "model/records/DaliDDpControlInfo.h"

#include "foundation/tables/NodeFamilies.h"
#include "model/records/DdpProduct.h"

namespace {
// A device-description record gives neither a channel count nor a bus current.
constexpr uint16_t kChannelCount = 1;
constexpr double kBusCurrent_mA = 0.0;
} // namespace

CDaliDDpControlInfo::CDaliDDpControlInfo(int32_t iconIndex, int32_t identifyIconIndex,
                                        std::unique_ptr<DdpProduct> ddpRecord, int32_t fallbackSubFamily,
                                        const CProductId& productId, const std::string& name)
    : CProductInfo(productId, fallbackSubFamily, NF_DaliControl, name, kBusCurrent_mA, kChannelCount, iconIndex,
                   identifyIconIndex),
      m_ddpRecord(std::move(ddpRecord))
{
}

// Defined here because the header only forward-declares DdpProduct, and unique_ptr needs the
// complete type to delete it.
CDaliDDpControlInfo::~CDaliDDpControlInfo() = default;
