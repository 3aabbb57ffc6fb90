#pragma once
// The catalogue record of a DALI control described by a device-description
// (DDP) record (family 22, one channel, no bus current). The record owns the
// decoded DDP record, from which the device builds its keys.
#include <cstdint>
#include <memory>
#include <string>

#include "model/records/ProductInfo.h"

class DdpProduct;

class CDaliDDpControlInfo : public CProductInfo {
public:
    // The three names and the product name are the given name; the record is
    // taken over.
    CDaliDDpControlInfo(int32_t iconIndex, int32_t identifyIconIndex, std::unique_ptr<DdpProduct> ddpRecord,
                        int32_t fallbackSubFamily, const CProductId& productId, const std::string& name);
    ~CDaliDDpControlInfo() override;

    // Null only when built without one.
    const DdpProduct* GetDdpRecord() const { return m_ddpRecord.get(); }

private:
    std::unique_ptr<DdpProduct> m_ddpRecord;
};
