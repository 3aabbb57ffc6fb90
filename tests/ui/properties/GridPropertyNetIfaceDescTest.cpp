/*
 * Drives the network interface grid item from end to end without the computer's real adapters. A
 * fake adapter list feeds the network settings, which enumerate it into interfaces; the item
 * builds its choices from those settings and shows the chosen interface's address, netmask and
 * gateway in child items. Enumeration has to come before an item is made, because its choices and
 * starting selection are taken from the settings. Some tests construct the item directly, others
 * let the factory make it from a raw 4-byte address and convert the edited item back to raw bytes.
 */
#include "ui/properties/GridPropertyNetIfaceDesc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "comms/Win32NetworkSettings.h"
#include "foundation/Lang.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyItem.h"
#include "platform/NetworkAdapters.h"
#include "ui/properties/GridPropertyIPv4.h"
#include "ui/properties/PropertyGeneralType.h"
#include "ui/properties/PropertyGridItemFactory.h"
#include "ui/properties/PropertyValueConverter.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"

namespace {

IPv4 Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return IPv4(NetU32::FromOctets(a, b, c, d));
}

// The cast keeps all 32 bits, so an address word with its top bit set turns negative. Choices
// carry the address in this signed form, with 0 standing for no particular interface.
int32_t Data(IPv4 address)
{
    return static_cast<int32_t>(address.Get());
}

// The computer's adapters as the system would report them.
class FakeAdapters : public platform::NetworkAdapters {
public:
    // Hands out a copy of the list and always succeeds; error is left untouched.
    bool Read(std::vector<platform::NetworkAdapter>& out, int& /*error*/) override
    {
        out = adapters;
        return true;
    }
    std::vector<platform::NetworkAdapter> adapters;
};

platform::NetworkAdapter Adapter(const std::string& name, uint8_t macLast, const std::string& address,
                                 const std::string& mask, const std::string& gateway)
{
    platform::NetworkAdapter adapter;
    adapter.name = name;
    adapter.friendlyName = name;
    adapter.description = name + " adapter";
    adapter.hardwareAddress = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, macLast};
    adapter.addresses.push_back({address, mask});
    adapter.gateways = {gateway};
    return adapter;
}

class GridPropertyNetIfaceDescTest : public ::testing::Test {
protected:
    GridPropertyNetIfaceDescTest() : settings(adapters) {}

    void TwoInterfaces()
    {
        // The two adapters differ in address, mask and gateway, so a child item still showing the
        // previous interface's value cannot pass for the new one.
        adapters.adapters = {Adapter("eth0", 1, "192.0.2.10", "255.255.255.0", "192.0.2.1"),
                             Adapter("eth1", 2, "198.51.100.20", "255.255.0.0", "198.51.100.254")};
        ASSERT_TRUE(settings.ReEnumerateAdaptersAndInterfaces());
    }

    // The item as the grid holds it: under a category, its children added.
    CGridPropertyNetIfaceDesc& Add(std::unique_ptr<CGridPropertyNetIfaceDesc> item, uint32_t key = 700)
    {
        // The ID goes on before the item joins the category, because the children are expected to
        // carry the same ID.
        item->SetID(key);
        return *static_cast<CGridPropertyNetIfaceDesc*>(category.AddChildItem(std::move(item)));
    }

    // Must stay declared before settings: members are built in declaration order, and the
    // constructor hands this object to settings. The list is filled only afterwards, so settings
    // pick it up on re-enumeration.
    FakeAdapters adapters;
    CWin32NetworkSettings settings;
    CXTPPropertyGridItemCategory category{"Network"};
};

TEST_F(GridPropertyNetIfaceDescTest, ChoosingTheSecondInterfaceShowsItsAddressesReadOnly)
{
    TwoInterfaces();
    CGridPropertyNetIfaceDesc& item = Add(std::make_unique<CGridPropertyNetIfaceDesc>(
        settings.GetNetIfaceSel(Address(192, 0, 2, 10)), true, settings));

    std::vector<std::pair<std::string, int32_t>> choices;
    for (const PropertyGridChoice& choice : item.GetChoices())
        choices.emplace_back(choice.caption, choice.data);
    // The automatic choice comes first with data 0, then one choice per interface in adapter
    // order, each carrying its address as data.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {GetLang().GetText(CGridPropertyNetIfaceDesc::kAutomaticTextId), 0},
        {"192.0.2.10 - eth0 adapter", Data(Address(192, 0, 2, 10))},
        {"198.51.100.20 - eth1 adapter", Data(Address(198, 51, 100, 20))}};
    EXPECT_EQ(choices, expected);
    EXPECT_EQ(item.GetValue(), "192.0.2.10 - eth0 adapter");
    EXPECT_FALSE(item.GetReadOnly());

    ASSERT_EQ(item.GetChildren().size(), 3u);
    const std::vector<CGridPropertyIPv4*> shown = {item.GetAddressItem(), item.GetNetmaskItem(), item.GetGatewayItem()};
    // The item itself stays editable while its children are display only. Comparing pointers
    // proves that the accessors and the child list name the same objects, in the order address,
    // netmask, gateway.
    for (size_t i = 0; i < shown.size(); ++i) {
        ASSERT_NE(shown[i], nullptr);
        EXPECT_EQ(item.GetChildren()[i].get(), shown[i]);
        EXPECT_TRUE(shown[i]->GetReadOnly());
        EXPECT_EQ(shown[i]->GetID(), 700u);
    }
    EXPECT_EQ(item.GetAddressItem()->GetValue(), "192.0.2.10");

    // An edit is committed by the full caption, as picked from the list. It must move the enum
    // value, the selection status and all three children together.
    ASSERT_TRUE(item.CommitEdit("198.51.100.20 - eth1 adapter"));
    EXPECT_EQ(item.GetEnum(), Data(Address(198, 51, 100, 20)));
    EXPECT_EQ(item.GetSelection().status, NIS_SELECTED);
    EXPECT_EQ(item.GetAddressItem()->GetValue(), "198.51.100.20");
    EXPECT_EQ(item.GetNetmaskItem()->GetValue(), "255.255.0.0");
    EXPECT_EQ(item.GetGatewayItem()->GetValue(), "198.51.100.254");
    EXPECT_TRUE(item.IsValueChanged());

    // The automatic choice has no interface: the addresses are unset.
    ASSERT_TRUE(item.CommitEdit(GetLang().GetText(CGridPropertyNetIfaceDesc::kAutomaticTextId)));
    EXPECT_EQ(item.GetEnum(), 0);
    EXPECT_EQ(item.GetAddressItem()->GetValue(), "0.0.0.0");
    EXPECT_EQ(item.GetGatewayItem()->GetValue(), "0.0.0.0");
}

TEST_F(GridPropertyNetIfaceDescTest, AMissingAdapterAddsItsChoiceAfterTheInterfaces)
{
    TwoInterfaces();
    struct Case {
        uint32_t status;
        bool offerAutomatic;
        std::vector<int32_t> data;
    };
    const int32_t first = Data(Address(192, 0, 2, 10));
    const int32_t second = Data(Address(198, 51, 100, 20));
    // Data 0 appears exactly when the automatic choice is offered, and 4094 only for
    // NIS_ADAPTER_MISSING, at the end. A missing address adds nothing: NIS_ADDRESS_MISSING with
    // the automatic choice gives just 0 and the two interfaces.
    const Case cases[] = {
        {NIS_ADAPTER_MISSING, true, {0, first, second, 4094}},
        {NIS_ADAPTER_MISSING, false, {first, second, 4094}},
        {NIS_UNSET, false, {first, second}},
        {NIS_ADDRESS_MISSING, true, {0, first, second}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        NetIfaceSelection selection;
        selection.SetStatus(c.status);
        CGridPropertyNetIfaceDesc item(selection, c.offerAutomatic, settings);
        std::vector<int32_t> data;
        for (const PropertyGridChoice& choice : item.GetChoices())
            data.push_back(choice.data);
        EXPECT_EQ(data, c.data);
        if (c.status == NIS_ADAPTER_MISSING) {
            EXPECT_EQ(item.GetChoices().back().caption,
                      GetLang().GetText(CGridPropertyNetIfaceDesc::kAdapterMissingTextId));
            ASSERT_TRUE(item.CommitEdit(item.GetChoices().back().caption));
            EXPECT_EQ(item.GetEnum(), 4094);
        }
    }
}

TEST_F(GridPropertyNetIfaceDescTest, AComputerWithoutInterfacesOffersOnlyNoneReadOnly)
{
    ASSERT_TRUE(settings.ReEnumerateAdaptersAndInterfaces());
    ASSERT_EQ(settings.GetInterfaceCount(), 0);
    // Even with a stored address and the automatic choice requested, one entry remains: the
    // no-interface text with data 0. With nothing to choose from, the item turns read-only and
    // makes no children, so callers of GetAddressItem must expect null.
    CGridPropertyNetIfaceDesc& item =
        Add(std::make_unique<CGridPropertyNetIfaceDesc>(settings.GetNetIfaceSel(Address(192, 0, 2, 10)), true, settings));
    ASSERT_EQ(item.GetChoices().size(), 1u);
    EXPECT_EQ(item.GetChoices()[0].data, 0);
    EXPECT_EQ(item.GetValue(), GetLang().GetText(CGridPropertyNetIfaceDesc::kNoInterfaceTextId));
    EXPECT_FALSE(item.GetValue().empty());
    EXPECT_EQ(item.GetEnum(), 0);
    EXPECT_TRUE(item.GetReadOnly());
    EXPECT_FALSE(item.IsValueChanged());
    EXPECT_TRUE(item.GetChildren().empty());
    EXPECT_EQ(item.GetAddressItem(), nullptr);
}

TEST_F(GridPropertyNetIfaceDescTest, TheGridMakesBothKindsFromTheRawAddressAndWritesTheChosenWord)
{
    TwoInterfaces();
    struct Case {
        uint16_t type;
        size_t choices;
    };
    // Same raw address, two property types: the first offers the automatic choice besides the two
    // interfaces, which makes 3, the second only the interfaces, which makes 2.
    for (const Case& c : {Case{PUI_NetIfaceDesc, 3}, Case{PUI_NetIfaceDescB, 2}}) {
        SCOPED_TRACE(c.type);
        // Any defined key serves: the conversion writes its word at the value's start.
        CPropertyItem property(2, 4);
        PropertyDescriptor descriptor;
        descriptor.word0 = 1245u << 12;
        descriptor.word1 = c.type;
        descriptor.word2 = 4;
        property.ApplyDescriptor(descriptor);
        const uint32_t raw = Address(198, 51, 100, 20).Get();
        std::memcpy(property.GetValue(), &raw, sizeof(raw));
        GridItemContext context;
        // The factory gets the interfaces through the context, so this must be set before
        // CreateGridItem.
        context.networkSettings = &settings;
        auto* item = dynamic_cast<CGridPropertyNetIfaceDesc*>(
            PropertyGridItemFactory::CreateGridItem(&category, property, context));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetChoices().size(), c.choices);
        EXPECT_EQ(item->GetValue(), "198.51.100.20 - eth1 adapter");
        EXPECT_EQ(item->GetNetmaskItem()->GetValue(), "255.255.0.0");

        ASSERT_TRUE(item->CommitEdit("192.0.2.10 - eth0 adapter"));
        std::vector<uint8_t> value;
        // Converting back must yield the address word of the chosen interface, not its position in
        // the list: choosing eth0 writes 192.0.2.10.
        ASSERT_TRUE(PropertyValueConverter::ToRawValue(*item, value));
        uint32_t written = 0;
        std::memcpy(&written, value.data(), sizeof(written));
        EXPECT_EQ(written, Address(192, 0, 2, 10).Get());
    }
}

} // namespace

// The system root's Ethernet adapter row makes the interface list without
// the automatic choice (the root needs a real interface), showing the
// stored interface, and the chosen interface's address is what is written.
TEST_F(GridPropertyNetIfaceDescTest, TheEthernetAdapterRowListsOnlyTheInterfacesAndWritesTheChosenAddress)
{
    constexpr uint32_t kEthernetAdapter = 19;
    TwoInterfaces();
    const PropertyDescriptor* definition = GetPropertyDefinition(kEthernetAdapter);
    ASSERT_NE(definition, nullptr);
    CPropertyItem property(kEthernetAdapter, definition->GetSize());
    property.ApplyDescriptor(*definition);
    const int32_t stored = Data(Address(198, 51, 100, 20));
    std::memcpy(property.GetValue(), &stored, sizeof(stored));
    property.SetResult(0x1F000C01);
    GridItemContext context;
    context.networkSettings = &settings;

    auto* item = dynamic_cast<CGridPropertyNetIfaceDesc*>(
        PropertyGridItemFactory::CreateGridItem(&category, property, context));
    ASSERT_NE(item, nullptr);
    std::vector<int32_t> choices;
    for (const PropertyGridChoice& choice : item->GetChoices())
        choices.push_back(choice.data);
    EXPECT_EQ(choices, (std::vector<int32_t>{Data(Address(192, 0, 2, 10)), stored}));
    EXPECT_EQ(item->GetValue(), "198.51.100.20 - eth1 adapter");

    ASSERT_TRUE(item->CommitEdit("192.0.2.10 - eth0 adapter"));
    std::vector<uint8_t> written;
    ASSERT_TRUE(PropertyValueConverter::ToRawValue(*item, written));
    // The length is checked first because the copy below reads four bytes.
    ASSERT_EQ(written.size(), 4u);
    int32_t address = 0;
    std::memcpy(&address, written.data(), sizeof(address));
    EXPECT_EQ(address, Data(Address(192, 0, 2, 10)));
}
