/*
 * Lists the network interfaces and shows the address, mask and gateway of the selected one as
 * read-only child items. The constructor fills the list and prepares the children, which
 * OnAddChildItem later attaches. A new choice is looked up by its address in the settings, stored
 * in the selection and written to the children by ShowAddresses. The address therefore serves as
 * the key that links a choice to its interface.
 */
#include "ui/properties/GridPropertyNetIfaceDesc.h"

#include "comms/NetworkSettings.h"
#include "foundation/StringUtils.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyIPv4.h"
#include "ui/properties/PropertyGridItemFactory.h"

namespace {
int32_t HostWord(IPv4 address)
{
    return static_cast<int32_t>(address.Get());
}

std::unique_ptr<CGridPropertyIPv4> AddressItem(uint32_t captionTextId, IPv4 address)
{
    auto item = std::make_unique<CGridPropertyIPv4>(PropertyGridItemFactory::PropertyCaption(captionTextId), address);
    item->SetReadOnly();
    return item;
}
} // namespace

CGridPropertyNetIfaceDesc::CGridPropertyNetIfaceDesc(const NetIfaceSelection& selection, bool offerAutomatic,
                                                     CNetworkSettings& settings)
    : CXTPPropertyGridItemEnum(PropertyGridItemFactory::PropertyCaption(kCaptionTextId), HostWord(selection.iface.address)),
      m_Settings(settings), m_Selection(selection)
{
    SetFlags(kFlagHasComboButton);
    const uint16_t count = m_Settings.GetInterfaceCount();
    // With no interfaces the item is a read-only notice. The early return leaves the pending
    // children null, so none are attached later.
    if (count == 0) {
        AddChoice(GridItemText::Lang(kNoInterfaceTextId), 0);
        SetEnum(0);
        SetValueAndDefault(GridItemText::Lang(kNoInterfaceTextId));
        SetReadOnly();
        return;
    }
    // Data 0 also marks the notice above, but the two never share a list because that branch
    // returns.
    if (offerAutomatic)
        AddChoice(GridItemText::Lang(kAutomaticTextId), 0);
    for (uint16_t i = 0; i < count; ++i) {
        const IPv4Interface iface = m_Settings.GetInterface(i);
        std::string text;
        IPv4ToString(iface.address.Stored(), text);
        NICInfo adapter;
        // The adapter's description is added when one is found; otherwise the address stands
        // alone.
        if (m_Settings.LookupNICForInterface(iface, &adapter))
            text += " - " + adapter.description;
        AddChoice(text, HostWord(iface.address));
    }
    if (selection.status == NIS_ADAPTER_MISSING)
        AddChoice(GridItemText::Lang(kAdapterMissingTextId), kAdapterMissingData);
    m_pPendingAddress = AddressItem(kAddressTextId, selection.iface.address);
    m_pPendingNetmask = AddressItem(kNetmaskTextId, selection.iface.netmask);
    m_pPendingGateway = AddressItem(kGatewayTextId, selection.iface.gateway);
}

// Defined where CGridPropertyIPv4 is a complete type, which destroying the pending items requires.
CGridPropertyNetIfaceDesc::~CGridPropertyNetIfaceDesc() = default;

void CGridPropertyNetIfaceDesc::OnAddChildItem()
{
    for (auto* pending : {&m_pPendingAddress, &m_pPendingNetmask, &m_pPendingGateway}) {
        if (!*pending)
            continue;
        (*pending)->SetHidden(false);
        (*pending)->SetID(GetID());
    }
    // Ownership moves to the item tree and a plain pointer remains for updates. The emptied
    // pending pointer keeps a second call from adding the child again.
    if (m_pPendingAddress)
        m_pAddress = static_cast<CGridPropertyIPv4*>(AddChildItem(std::move(m_pPendingAddress)));
    if (m_pPendingNetmask)
        m_pNetmask = static_cast<CGridPropertyIPv4*>(AddChildItem(std::move(m_pPendingNetmask)));
    if (m_pPendingGateway)
        m_pGateway = static_cast<CGridPropertyIPv4*>(AddChildItem(std::move(m_pPendingGateway)));
}

void CGridPropertyNetIfaceDesc::OnValueChanged(const std::string& value)
{
    // The base handles the new text first, so GetEnum below returns the data of the new choice.
    CXTPPropertyGridItemEnum::OnValueChanged(value);
    IPv4Interface found;
    // If no interface has the chosen address, a fresh default replaces whatever the lookup may
    // have written.
    if (!m_Settings.LookupInterface(IPv4(NetU32(static_cast<uint32_t>(GetEnum()))), found))
        found = IPv4Interface();
    m_Selection.iface = found;
    m_Selection.status = NIS_SELECTED;
    ShowAddresses();
}

// The pointers are null until the children are attached, and stay null when there are no
// interfaces.
void CGridPropertyNetIfaceDesc::ShowAddresses()
{
    if (m_pAddress != nullptr)
        m_pAddress->SetAddress(m_Selection.iface.address);
    if (m_pNetmask != nullptr)
        m_pNetmask->SetAddress(m_Selection.iface.netmask);
    if (m_pGateway != nullptr)
        m_pGateway->SetAddress(m_Selection.iface.gateway);
}
