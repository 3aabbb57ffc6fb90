/*
 * Works out the counts, texts and address choices for inserting nodes under a parent, and judges
 * the entered count on OK. InsertParentFacts::Read takes a snapshot of the parent under the node
 * lock; the constructor derives the dialog's state from one snapshot, and Ok judges by a later
 * one, as the tree may change while the dialog is open. The product's family steers the limit, the
 * texts and whether addresses are listed. Start address and description are kept when Ok answers
 * Accept, so read them after that.
 */
#include "ui/kit/DlgInsertNodeState.h"

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/MnemonicText.h"
#include "model/XParent.h"
#include "model/records/ProductInfo.h"
#include "settings/MachineProfile.h"

namespace {

constexpr const char* kModule = "DlgInsertNode";

// These must equal the numbers CProductInfo::GetFamily returns, as the constructor stores that
// value unchanged.
constexpr int32_t kFamilyRoutingEntry = 5;
constexpr int32_t kFamilyCondition = 9;
constexpr int32_t kFamilyGroup = 12;
constexpr int32_t kFamilySchedule = 14;
constexpr int32_t kFamilyRouter = 17;

bool IsMultiChannelFamily(int32_t family) { return family == 20 || family == 21 || family == 25; }
// Decides whether the address list is left out. FreePlaces names the same three families itself,
// so a new family with a profile limit needs a change in both places.
bool HasProfileLimit(int32_t family)
{
    return family == kFamilyRoutingEntry || family == kFamilyCondition || family == kFamilySchedule;
}

// A menu text as a dialog shows it: its title part without the mnemonic marks.
std::string Text(uint32_t id)
{
    std::string title;
    return WithoutMnemonic(GetLang().GetTextTitle(title, id));
}

std::string Line(uint32_t id, const char* tabs, uint32_t value)
{
    return Text(id) + tabs + ": " + std::to_string(value);
}

// The first count characters of a UTF-8 text (continuation bytes do not count).
std::string FirstCharacters(const std::string& text, std::size_t count)
{
    // With count 1, the bytes C3 A9 61 are cut at index 2: C3 raises seen to 1, A9 is a
    // continuation byte and skipped, and 61 finds seen equal to count. A character is thus never
    // split.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80 && seen++ == count)
            return text.substr(0, i);
    }
    return text;
}

uint32_t MachineLimit(const char* key, uint32_t defaultValue)
{
    return GetMachineProfile().GetUInt(key, defaultValue);
}

} // namespace

InsertParentFacts InsertParentFacts::Read(CXParent& parent, int32_t family)
{
    // Held to the end of the function, so that the child count, the free addresses and the start
    // address describe the same moment.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CDlgInsertNode::ReadParent");
    InsertParentFacts facts;
    facts.childCount = parent.GetChildCount();
    facts.addressRangeEnd = parent.GetAddressRangeEnd();
    facts.displayBase = parent.GetAddressDisplayBase();
    // When the search finds nothing, firstFreeAddress keeps its 0.
    uint32_t first = 0;
    if (parent.FindFreeAddress(first, static_cast<uint32_t>(family)))
        facts.firstFreeAddress = first;
    for (uint32_t address = 0; address < facts.addressRangeEnd; ++address)
        if (parent.GetChildNode(address) == nullptr)
            facts.freeAddresses.push_back(address);
    // The variable goes in with the parent's local address and comes out as the start; the router
    // family is asked for whatever family is being inserted.
    uint32_t local = parent.GetLocalAddress();
    parent.FindFreeAddress(local, static_cast<uint32_t>(kFamilyRouter));
    facts.localStart = local;
    return facts;
}

// The product is read here and not kept. Without one the family is -1, which matches no known
// family: the address range sets the limit and the address list is shown.
DlgInsertNodeState::DlgInsertNodeState(const InsertParentFacts& parent, const CProductInfo* product,
                                       LimitReader limits)
    : m_family(product != nullptr ? product->GetFamily() : -1),
      m_productName(product != nullptr ? product->GetProductName() : std::string()),
      m_hasProduct(product != nullptr),
      m_limits(limits ? std::move(limits) : LimitReader(MachineLimit)),
      m_childCount(parent.childCount)
{
    if (product == nullptr)
        ReportAssert(kModule, __LINE__);
    m_freePlaces = FreePlaces(m_family, parent.childCount, parent.addressRangeEnd, m_limits);
    // A null product never gets here, since -1 is no multi-channel family. A channel count of 0
    // also becomes 1, so one device always stands for at least one node.
    if (IsMultiChannelFamily(m_family))
        m_channelsPerDevice = product->GetChannelCount() > 1 ? product->GetChannelCount() : 1;
    m_wholeDevices = m_channelsPerDevice > 1;
    m_showAddressList = !HasProfileLimit(m_family) && m_family != kFamilyRouter;
    if (m_showAddressList) {
        for (uint32_t address : parent.freeAddresses) {
            // The index is a position in the list, not an address: with 0, 2 and 5 free and 2 the
            // first free one, it is 1, and with a display base of 1 that entry reads "3". It stays
            // -1 if the address is not listed.
            if (address == parent.firstFreeAddress)
                m_initialAddressIndex = static_cast<int>(m_addressEntries.size());
            m_addressEntries.emplace_back(std::to_string(address + parent.displayBase), address);
        }
    }
    m_initialDescription = m_productName;
}

uint32_t DlgInsertNodeState::FreePlaces(int32_t family, uint32_t childCount, uint32_t addressRangeEnd,
                                        const LimitReader& limits)
{
    // For conditions with a limit of 100, 40 children leave 60 places and 120 children leave 0.
    uint32_t limit = addressRangeEnd;
    if (family == kFamilyRoutingEntry)
        limit = limits("Max events", 4000);
    else if (family == kFamilyCondition)
        limit = limits("Max conditions", 100);
    else if (family == kFamilySchedule)
        limit = limits("Max schdules", 1000);
    // A limit set under the children present leaves no room (not a wrapped, huge one).
    return limit > childCount ? limit - childCount : 0;
}

std::string DlgInsertNodeState::Caption() const
{
    return Text(1257) + ": " + m_productName;
}

std::string DlgInsertNodeState::Prompt() const
{
    uint32_t id = 1020;
    if (m_family == kFamilyGroup)
        id = 1019;
    else if (IsMultiChannelFamily(m_family))
        id = m_channelsPerDevice >= 2 ? 1017 : 1018;
    return Text(id) + "\n\n" + Text(1015) + "  " + Text(1016);
}

std::string DlgInsertNodeState::CountsText() const
{
    if (m_family == kFamilyRouter)
        return std::string();
    if (m_family == kFamilyGroup)
        return Line(1014, "\t\t", m_childCount) + "\n" + Line(1013, "\t", m_freePlaces);
    std::string text = Line(1011, "\t\t", m_childCount) + "\n" + Line(1009, "\t", m_freePlaces);
    // The last line tells how many whole devices still fit, rounded down: 10 free places at 4
    // channels each give 2.
    if (m_channelsPerDevice > 1)
        text += "\n" + Line(1010, "\t", m_channelsPerDevice) + "\n" + Line(1008, "\t", m_freePlaces / m_channelsPerDevice);
    return text;
}

std::string DlgInsertNodeState::DescriptionLabel() const { return Text(1891) + ":"; }
std::string DlgInsertNodeState::AddressLabel() const { return Text(1025); }
std::string DlgInsertNodeState::CountLabel() const { return Text(1028); }
std::string DlgInsertNodeState::SingleChannelsText() const { return Text(1007); }
std::string DlgInsertNodeState::WholeDevicesText() const { return Text(1027); }

void DlgInsertNodeState::ChooseSingleChannels()
{
    // Keeps the number of nodes when one whole device was chosen: with 4 channels, 1 becomes 4.
    // Another count, such as 3, stays as entered.
    if (m_count == 1)
        m_count = m_channelsPerDevice;
    m_wholeDevices = false;
}

void DlgInsertNodeState::ChooseWholeDevices()
{
    if (m_count == m_channelsPerDevice)
        m_count = 1;
    m_wholeDevices = true;
}

DlgInsertNodeState::OkAnswer DlgInsertNodeState::Ok(const InsertParentFacts& parentNow, const std::string& description,
                                                    uint32_t selectedAddress)
{
    // A zero count is refused before the parent's numbers are refreshed.
    if (m_count == 0)
        return OkAnswer::CountZero;
    const uint32_t start = m_showAddressList ? selectedAddress : parentNow.localStart;
    if (!m_hasProduct)
        ReportAssert(kModule, __LINE__);
    // Stored before the check, so that after TooMany CountsText shows the numbers the refusal was
    // based on.
    m_childCount = parentNow.childCount;
    m_freePlaces = FreePlaces(m_family, parentNow.childCount, parentNow.addressRangeEnd, m_limits);
    if (m_freePlaces < m_count)
        return OkAnswer::TooMany;
    m_startAddress = start;
    m_description = FirstCharacters(description, kMaxDescription);
    return OkAnswer::Accept;
}

uint32_t DlgInsertNodeState::GetInsertCount() const
{
    // 3 whole devices of 4 channels give 12 nodes; as single channels the count is already in
    // nodes.
    return m_wholeDevices ? m_count * m_channelsPerDevice : m_count;
}
