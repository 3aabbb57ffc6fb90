/*
 * Turns a node and the option word into the texts of one row, and loads such rows into the report
 * table. AddRecords drives the work: the document's VisitRows calls RowTexts for a living node and
 * hands the texts back to be moved into a record, then GroupItems decides the grouping. Columns,
 * the Item indexes and the slots written by RowTexts are matched by position alone, so a change to
 * one order must be made in the others too.
 */
#include "ui/reports/DeviceReportViewModel.h"

#include "ui/reports/DeviceReportDoc.h"
#include "ui/reports/ReportTable.h"

#include <charconv>
#include <cstring>
#include <initializer_list>

#include "foundation/AppVersion.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "model/XNode.h"
#include "system/GroupNameOrNumber.h"
#include "system/XDomain.h"
#include "model/PropertyDefinitions.h"
#include "ui/reports/ReportTexts.h"

namespace {

// The node levels of the address path.
constexpr uint16_t kRouterLevel = 2;
constexpr uint16_t kSubnetLevel = 3;
constexpr uint16_t kDeviceLevel = 4;

constexpr uint32_t kSubFamiliesWithoutVersion[] = {5, 6};

using reporttexts::Number;
using reporttexts::Text;
using reporttexts::Title;

// The router a node stands under (itself for a router), with its address in host order.
uint32_t RouterAddress(const CXNode& node, bool& found)
{
    // A node below level 2 is not asked for its router. It gets address 0, as does a node whose
    // router is not a CXDomain, and FourOctets shows that as 0.0.0.0.
    const auto* router = dynamic_cast<const CXDomain*>(node.GetLevel() >= kRouterLevel ? node.GetRouterNode() : nullptr);
    found = router != nullptr;
    return router != nullptr ? router->GetIPv4().Get() : 0;
}

// Index 0 is the highest byte: for 0x0A000102, index 2 gives 1 and index 3 gives 2.
uint32_t Octet(uint32_t address, int index) { return (address >> (8 * (3 - index))) & 0xFF; }

// The numbers in decimal with points between, as "%u.%u" and its kin write them.
std::string Dotted(std::initializer_list<uint32_t> numbers)
{
    // Room for four numbers: a uint32_t has at most ten digits, and one more character holds the
    // point. A caller with five numbers would need a larger buffer.
    char buffer[4 * 11];
    char* at = buffer;
    for (uint32_t number : numbers) {
        if (at != buffer)
            *at++ = '.';
        at = std::to_chars(at, buffer + sizeof buffer, number).ptr;
    }
    return std::string(buffer, at);
}

std::string FourOctets(uint32_t address)
{
    return Dotted({Octet(address, 0), Octet(address, 1), Octet(address, 2), Octet(address, 3)});
}

// IDs are shown one higher, which leaves 0 to stand for no node: ID 0 reads as 1, a null node as
// 0.
uint32_t NumberPlusOne(const CXNode* node) { return node != nullptr ? node->GetID() + 1 : 0; }

const CXNode* SubnetOf(const CXNode& node)
{
    // A subnet is not its own subnet here: it gives null, so its subnet item reads "N/A".
    return node.GetLevel() >= kDeviceLevel ? node.GetAncestorAtLevel(kSubnetLevel) : nullptr;
}

// The texts take the node's router address (host order), looked up once per row.
std::string AddressText(const CXNode& node, uint32_t options, uint32_t router)
{
    // Any notation other than V4 takes this branch, not just V5.
    if (!CDeviceReportViewModel::IsV4(options))
        return node.GetAddressPath(true, 0, 0);
    switch (node.GetLevel()) {
    case kRouterLevel:
        return Dotted({Octet(router, 2), Octet(router, 3)});
    case kSubnetLevel:
        return Number(NumberPlusOne(&node));
    case kDeviceLevel:
        return Dotted({NumberPlusOne(SubnetOf(node)), NumberPlusOne(&node)});
    default:
        return "-";
    }
}

std::string FullAddressText(const CXNode& node, uint32_t options, uint32_t router)
{
    const uint32_t third = Octet(router, 2);
    const uint32_t fourth = Octet(router, 3);
    if (CDeviceReportViewModel::IsV4(options)) {
        switch (node.GetLevel()) {
        case kRouterLevel:
            return FourOctets(router);
        case kSubnetLevel:
            return Dotted({third, fourth, NumberPlusOne(&node)});
        case kDeviceLevel:
            return Dotted({third, fourth, NumberPlusOne(SubnetOf(node)), NumberPlusOne(&node)});
        default:
            return "-";
        }
    }
    // V5 follows the kinds chosen, whatever the node's own level.
    if (options & CDeviceReportViewModel::kRouters)
        return FourOctets(router);
    // Reached only when routers are not chosen. The first kind found decides for the whole report,
    // so with all four kinds a device row shows its router's four octets too.
    if (options & CDeviceReportViewModel::kSubnets)
        return Dotted({third, fourth, NumberPlusOne(&node)});
    if (options & (CDeviceReportViewModel::kControlDevices | CDeviceReportViewModel::kLoadDevices))
        return Dotted({third, fourth, NumberPlusOne(node.GetParent()), NumberPlusOne(&node)});
    return "-";
}

std::string GroupsText(const CXNode& node, uint32_t options)
{
    if (!node.IsControlDevice() && !node.IsLoadDevice())
        return "N/A";
    std::vector<uint32_t> groups;
    node.GetGroups(groups);
    // An empty list has to leave here, since front() is read below.
    if (groups.empty() || node.IsUngrouped())
        return Text(912);
    const bool v4 = CDeviceReportViewModel::IsV4(options);
    // Several groups are not listed: V4 shows 0 and other notations a fixed text. Only a single
    // group is shown by its number or name.
    if (groups.size() > 1)
        return v4 ? std::string("0") : Text(1520);
    return v4 ? Number(groups.front()) : GetGroupNameOrNumber(groups.front());
}

std::string FirmwareText(const CXNode& node)
{
    // The sub-family is tested first, so the version of a node in the list above is never read.
    const uint32_t subFamily = node.GetSubFamily();
    for (uint32_t without : kSubFamiliesWithoutVersion) {
        if (subFamily == without)
            return Text(kNoVersionTextId);
    }
    // A node without the version field shows the no-version text too.
    const uint32_t version = node.HasField(7) ? node.GetSoftwareVersion() : 0;
    return AppVersion(version).ToString();
}

std::string Property13Text(const CXNode& node)
{
    std::string text;
    // NodePropertyText takes a node that is not const, hence the cast.
    CReportViewBaseModel::NodePropertyText(13, const_cast<CXNode&>(node), text);
    const uint32_t subFamily = node.GetSubFamily();
    // For these two sub-families the line breaks are replaced so that the text stays on one line:
    // "A\r\nB" becomes "A. B".
    if (subFamily == 6 || subFamily == 77) {
        for (char& c : text) {
            if (c == '\r')
                c = '.';
            else if (c == '\n')
                c = ' ';
        }
    }
    return text;
}

std::string SubnetText(const CXNode& node, uint32_t options)
{
    const CXNode* subnet = SubnetOf(node);
    if (subnet == nullptr)
        return "N/A";
    // V4 shows just the subnet's number, one above its ID; otherwise the subnet's own address path
    // is shown.
    if (CDeviceReportViewModel::IsV4(options))
        return Number(NumberPlusOne(subnet));
    return subnet->GetAddressPath(true, 0, 0);
}

} // namespace

CDeviceReportViewModel::CDeviceReportViewModel(const CDeviceReportDoc* document)
    : CReportViewBaseModel(document), m_pDeviceDocument(document)
{
}

void CDeviceReportViewModel::AddRecords()
{
    // Cleared before the document is tested, so a view without one does not keep its earlier rows.
    Table().Clear();
    if (m_pDeviceDocument == nullptr)
        return;
    const uint32_t options = m_pDeviceDocument->GetOptions();
    // Columns are added only to a table that has none, so a repeated call does not double them.
    if (Table().GetColumns().empty()) {
        for (const Column& column : Columns(options))
            Table().AddColumn(column.caption, column.width);
    }
    Table().ReserveRecords(m_pDeviceDocument->GetRecordCount());
    m_pDeviceDocument->VisitRows([this](size_t recordIndex, std::vector<std::string>& texts) {
        ReportRecord record;
        record.items.reserve(texts.size());
        const auto index = static_cast<uint32_t>(recordIndex);
        for (size_t item = 0; item < texts.size(); ++item) {
            // These two items carry the record index rather than the row's position. The two
            // differ once a dead node is left out: the second row may carry index 2.
            const bool carriesIndex = item == kAddress || item == kName;
            ReportItem& added = record.items.emplace_back();
            // The strings are moved out but the vector keeps its size; RowTexts writes the slots
            // again for the next node.
            added.value = std::move(texts[item]);
            if (carriesIndex)
                added.data = index;
        }
        Table().AddRecord(std::move(record));
    });
    const std::vector<int> grouped = GroupItems(options);
    // An item index serves as a column index as well, because Columns lists the captions in Item
    // order.
    for (int item : grouped)
        Table().SetColumnHidden(static_cast<size_t>(item), true);
    Table().SetGroupColumns(std::vector<size_t>(grouped.begin(), grouped.end()));
}

std::vector<CDeviceReportViewModel::Column> CDeviceReportViewModel::Columns(uint32_t options)
{
    // The mask drops the grouping and notation bits, and the test is for equality: 0x4 alone
    // counts as routers only, 0x4 with 0x8 does not.
    const bool routersOnly = (options & kKindBits) == kRouters;
    return {
        {Title(1245), 50},
        {Text(433), 125},
        {"Default Name", 125},
        {"Full Address", 75},
        {Text(434), 100},
        {Text(436), 80},
        {Text(1751), 100},
        {Text(168), 100},
        {Text(1241), 100},
        {Text(1266), 80},
        routersOnly ? Column{Text(437), 80} : Column{Text(1564), 50},
        {Text(438), 50},
    };
}

std::vector<std::string> CDeviceReportViewModel::RowTexts(const CXNode& node, uint32_t options)
{
    std::vector<std::string> texts;
    RowTexts(node, options, texts);
    return texts;
}

void CDeviceReportViewModel::RowTexts(const CXNode& node, uint32_t options, std::vector<std::string>& texts)
{
    // The strings may still hold the row before, so each slot has to be written below; one left
    // out would show another node's text.
    texts.resize(kItemCount);
    bool found = false;
    const uint32_t router = RouterAddress(node, found);
    texts[kAddress] = AddressText(node, options, router);
    texts[kName] = node.GetName(0);
    texts[kTypeName] = node.GetTypeName();
    texts[kFullAddress] = FullAddressText(node, options, router);
    texts[kGroups] = GroupsText(node, options);
    // The property is written straight into its slot, and the fallback text replaces whatever is
    // there when the call gives false.
    if (!CReportViewBaseModel::NodePropertyText(12, const_cast<CXNode&>(node), texts[kProperty12]))
        texts[kProperty12] = Text(435);
    texts[kFirmware] = FirmwareText(node);
    texts[kProperty13] = Property13Text(node);
    // A node without an identifier reads as unknown, not as the all-ones word.
    texts[kUniqueId] = node.GetUniqueIDText();
    texts[kProduct] = node.GetProductInfoText();
    texts[kRouterAddress] = FourOctets(router);
    texts[kSubnet] = SubnetText(node, options);
}

std::vector<int> CDeviceReportViewModel::GroupItems(uint32_t options)
{
    // Product wins when both grouping bits are set; with neither, the rows are not grouped.
    if (options & kGroupByProduct)
        return {kProduct};
    if (!(options & kGroupByRouter))
        return {};
    const bool routers = (options & kRouters) != 0;
    const bool subnets = (options & kSubnets) != 0;
    if (routers) {
        // With routers chosen, the subnet level is added only when all four kinds are: 0x1F groups
        // by router and then subnet, 0x17 by router alone.
        if ((options & kKindBits) == kKindBits)
            return {kRouterAddress, kSubnet};
        return {kRouterAddress};
    }
    // Without routers or subnets, as in 0x13, devices are grouped by router and then subnet. With
    // subnets chosen, as in 0x1B, the router is the only level.
    if (!subnets)
        return {kRouterAddress, kSubnet};
    return {kRouterAddress};
}

std::string CDeviceReportViewModel::GroupCaption(const std::string& caption, int rowCount,
                                                 const std::vector<int>& groupItems)
{
    // Only the single product level gets a count: "Dimmer" with 3 rows becomes "Dimmer (3)". Other
    // captions come back unchanged.
    if (groupItems.size() != 1 || groupItems.front() != kProduct)
        return caption;
    std::string out;
    return FormatWString(out, "%s (%d)", caption.c_str(), rowCount);
}

std::string CDeviceReportViewModel::GroupRowText(const std::string& text, int rowCount) const
{
    // Without a document the options are 0, which gives no group items, so the text is returned as
    // it came.
    const uint32_t options = m_pDeviceDocument != nullptr ? m_pDeviceDocument->GetOptions() : 0;
    return GroupCaption(text, rowCount, GroupItems(options));
}
