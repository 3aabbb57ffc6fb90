#pragma once
// The network interface through which the program talks to the routers,
// chosen from the computer's interfaces, with the chosen interface's address,
// netmask and gateway shown read-only below it. The choices' data words are
// interface addresses in host byte order (0: the automatic choice).
#include <cstdint>
#include <memory>
#include <string>

#include "comms/NetTypes.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

class CGridPropertyIPv4;
class CNetworkSettings;

class CGridPropertyNetIfaceDesc : public CXTPPropertyGridItemEnum {
public:
    static constexpr uint32_t kCaptionTextId = 1239;
    static constexpr uint32_t kAddressTextId = 1539;
    static constexpr uint32_t kNetmaskTextId = 1560;
    static constexpr uint32_t kGatewayTextId = 1551;
    static constexpr uint32_t kAutomaticTextId = 1295;
    static constexpr uint32_t kAdapterMissingTextId = 1296;
    static constexpr uint32_t kNoInterfaceTextId = 1297;
    // The extra choice of a selection whose stored adapter is not present.
    static constexpr int32_t kAdapterMissingData = static_cast<int32_t>(NIS_ADAPTER_MISSING);

    // The choices are the settings' interfaces as they are now.
    CGridPropertyNetIfaceDesc(const NetIfaceSelection& selection, bool offerAutomatic, CNetworkSettings& settings);
    ~CGridPropertyNetIfaceDesc() override;

    const NetIfaceSelection& GetSelection() const { return m_Selection; }
    // The address items, null on a computer without interfaces.
    CGridPropertyIPv4* GetAddressItem() const { return m_pAddress; }
    CGridPropertyIPv4* GetNetmaskItem() const { return m_pNetmask; }
    CGridPropertyIPv4* GetGatewayItem() const { return m_pGateway; }

    // The chosen interface is looked up and its addresses shown below.
    void OnValueChanged(const std::string& value) override;
    // The address items go under the item, with its id.
    void OnAddChildItem() override;

private:
    void ShowAddresses();

    CNetworkSettings& m_Settings;
    NetIfaceSelection m_Selection;
    std::unique_ptr<CGridPropertyIPv4> m_pPendingAddress;
    std::unique_ptr<CGridPropertyIPv4> m_pPendingNetmask;
    std::unique_ptr<CGridPropertyIPv4> m_pPendingGateway;
    CGridPropertyIPv4* m_pAddress = nullptr;
    CGridPropertyIPv4* m_pNetmask = nullptr;
    CGridPropertyIPv4* m_pGateway = nullptr;
};
