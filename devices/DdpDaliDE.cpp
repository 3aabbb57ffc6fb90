#include "devices/DdpDaliDE.h"

#include "model/records/DaliDDpControlInfo.h"
#include "model/records/DdpProduct.h"

CDdpDaliDE::CDdpDaliDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CBaseDaliDE(productId, id, productInfo)
{
    if (const auto* info = dynamic_cast<const CDaliDDpControlInfo*>(productInfo))
        m_pDdp = info->GetDdpRecord();
}

bool CDdpDaliDE::CheckDdpRecord(const DdpProduct& /*ddp*/, std::string& /*why*/)
{
    return true;
}

uint32_t CDdpDaliDE::GetVisibleKeyCount() const
{
    return 0;
}

uint32_t CDdpDaliDE::GetSpecialKeyCount() const
{
    return 0;
}

DaliControlModelTraits CDdpDaliDE::MakePanelTraits(const DaliControlModelTraits& row) const
{
    return row;
}

void CDdpDaliDE::CreateChildren()
{
}

void CDdpDaliDE::addLumivexKey(const DdpProduct& /*ddp*/, uint32_t /*instance*/)
{
}

uint8_t CDdpDaliDE::GetFieldChecksum(unsigned n) const
{
    return CBaseDaliDE::GetFieldChecksum(n);
}

uint32_t CDdpDaliDE::GetBrenikNetDeviceType() const
{
    return CBaseDaliDE::GetBrenikNetDeviceType();
}

uint32_t CDdpDaliDE::GetE2Size() const
{
    return CBaseDaliDE::GetE2Size();
}

uint32_t CDdpDaliDE::GetItemReference() const
{
    return 0;
}
