#include "subnets/Win32DaliSubnet.h"

#include "foundation/Diagnostics.h"
#include "foundation/DiagnosticsTypes.h"
#include "model/records/ProductId.h"

CWin32DaliSubnet::CWin32DaliSubnet(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CDaliSubnet(productId, id, productInfo)
{
    SetFlag(kSerialLineFlag, true);
}

CWin32DaliSubnet::CWin32DaliSubnet(uint32_t subnetNumber, int32_t interfaceType, const std::string& portName)
    : CDaliSubnet(CProductId(kSubFamily, 0), subnetNumber, nullptr), m_InterfaceType(interfaceType), m_PortName(portName)
{
    SetFlag(kSerialLineFlag, true);
}

CWin32DaliSubnet::~CWin32DaliSubnet()
{
    // The thread and the sender call Write: they end while this class exists.
    KillThreadAndEvents();
}

bool CWin32DaliSubnet::Write(const uint8_t* packet, bool /*shortForm*/)
{
    if (packet == nullptr)
        return false;
    DIAG_LOG(FeatureWord(0), DL_DETAIL, 0, "CWin32DaliSubnet::Write - no port open, %u bytes not sent",
             static_cast<unsigned>(packet[0]) + 1u);
    return false;
}

void CWin32DaliSubnet::SendInterfaceReset()
{
    const uint8_t reset[] = {0x01, 0x8C};
    Write(reset, false);
}

std::string CWin32DaliSubnet::GetInterfaceTypeText() const
{
    return m_InterfaceType == kUsb ? "USB" : "Comm Port";
}
