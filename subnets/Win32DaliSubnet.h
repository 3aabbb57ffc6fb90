#pragma once
// CWin32DaliSubnet: the DALI line whose interface sits on a serial port of
// this computer (the stand-alone mode), and the node class of every DALI line
// in a design. The port is opened only in the stand-alone mode; a line of a
// design never starts its thread, so its engine carries out work at once and
// nothing is written.
#include <cstdint>
#include <string>

#include "subnets/DaliSubnet.h"

class CWin32DaliSubnet : public CDaliSubnet {
public:
    // Interface types.
    static constexpr int32_t kCommPort = 1;
    static constexpr int32_t kUsb = 2;
    // The node flag every serial line carries from construction.
    static constexpr uint32_t kSerialLineFlag = 0x400;

    // A line of a design, made by the node factory.
    CWin32DaliSubnet(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    // A candidate interface on a port.
    CWin32DaliSubnet(uint32_t subnetNumber, int32_t interfaceType, const std::string& portName);
    ~CWin32DaliSubnet() override;

    // False while no port is open.
    bool Write(const uint8_t* packet, bool shortForm) override;
    void SendInterfaceReset() override;

    int32_t GetInterfaceType() const { return m_InterfaceType; }
    // "Comm Port" for any type but USB.
    std::string GetInterfaceTypeText() const;
    const std::string& GetPortName() const { return m_PortName; }

private:
    int32_t m_InterfaceType = kCommPort;
    std::string m_PortName;
};
