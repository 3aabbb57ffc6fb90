/*
 * Keeps the members of one workgroup as copies of their discovery records, keyed by address, and
 * answers questions about them by walking that map. Incoming records pass through
 * AddOrUpdateMember, which tells observers of a change and drops the cached version list, so that
 * the next version query rebuilds it. Copying and assigning share one helper for the parameters.
 * The second half turns the PC's own discovery settings into one comma-separated profile value and
 * back; loading ends with a save, so the stored entry is in its normal form afterwards.
 */
#include "comms/Workgroup.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "comms/Disco.h"
#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "foundation/Subject.h"
#include "model/ContainerNodeData.h"
#include "foundation/tables/NetworkConstants.h"
#include "model/NodeVector.h"
#include "model/records/ProductId.h"
#include "settings/UserProfile.h"

namespace {

// The entry's name; a workgroup name (at most 64 bytes) keeps it well below
// the 99 characters the entry names are held to.
std::string RecordKey(const CDiscoMsg& local)
{
    std::string key;
    return FormatString(key, "BRENWRKGRP_%s", local.GetWorkgroupName().c_str());
}

// A number field as Save writes it: decimal digits only, within 32 bits.
bool ReadNumber(std::string text, uint32_t& value)
{
    TrimString(text, " \t");
    // 4294967295 has ten digits, so longer texts cannot fit; the limit also keeps stoull from
    // throwing on overflow. Ten-digit values above 32 bits, such as 4294967296, are caught by the
    // next check.
    if (text.empty() || text.size() > 10 || !IsAllDigits(text))
        return false;
    const unsigned long long number = std::stoull(text);
    if (number > 0xFFFFFFFFull)
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

// The longest text field a value may hold: Save never writes more than 99
// characters in all, so a longer field was edited by hand.
constexpr size_t kMaxTextField = 99;

bool IsTextField(const std::string& field)
{
    return !field.empty() && field.size() <= kMaxTextField;
}

// The fields of a stored value, or false when it is malformed: five parts
// (four commas), three texts that are not empty and fit their 99 characters,
// and two numbers.
bool ParseValue(const std::string& text, IPv4& broadcast, IPv4& multicast, uint32_t& flags, uint32_t& marker)
{
    std::vector<std::string> parts;
    SplitAtChar(text, ',', parts);
    // The first part, the PC's own address, has to be present but is not handed back; Load keeps
    // the address the local record already has.
    if (parts.size() != 5 || !IsTextField(parts[0]) || !IsTextField(parts[1]) || !IsTextField(parts[2]))
        return false;
    if (!ReadNumber(parts[3], flags) || !ReadNumber(parts[4], marker))
        return false;
    broadcast = IPv4::Parse(parts[1]);
    multicast = IPv4::Parse(parts[2]);
    return true;
}

// A new workgroup announces the PC by broadcast and not by multicast.
void SetRecordDefaults(CDiscoMsg& local)
{
    local.GetDiscoFlags().SetBroadcastDiscosDisabled(false);
    local.GetDiscoFlags().SetMulticastDiscosDisabled(true);
}

} // namespace

// ---- Construction ------------------------------------------------------------------------

CWorkgroup::CWorkgroup() : CXQueue(CProductId(kSubFamily), 0, nullptr, kQueueSize)
{
    InitWorkgroupNode();
}

CWorkgroup::CWorkgroup(uint32_t identity, const std::string& name)
    : CXQueue(CProductId(kSubFamily), identity, nullptr, kQueueSize)
{
    InitWorkgroupNode();
    SetName(name, false);
}

CWorkgroup::CWorkgroup(const CWorkgroup& other)
    : CXQueue(other.GetProductId(), other.GetID(), other.GetProductInfo(), kQueueSize)
{
    // The defaults go in first: TakeParametersOf then replaces the class C mask, while the
    // lifetime just fetched stays.
    InitWorkgroupNode();
    TakeParametersOf(other);
}

CWorkgroup::~CWorkgroup() = default;

void CWorkgroup::InitWorkgroupNode()
{
    InitNodeData(std::make_unique<ContainerNodeData>(this));
    SetChildList(std::make_unique<CNodeVector>());
    GetSubject()->CreateLock("CWorkgroup::m_pcs");
    m_ClusterMask = IPv4::FromStored(kClassCSubnetMask);
    RefreshDiscoveryLifetime();
}

void CWorkgroup::RefreshDiscoveryLifetime()
{
    m_DiscoveryLifetime = static_cast<uint8_t>(GetDisco().GetLocalMasterLifetime());
}

void CWorkgroup::TakeParametersOf(const CWorkgroup& other)
{
    m_Members = other.m_Members;
    m_Interface = other.m_Interface;
    m_ClusterMask = other.m_ClusterMask;
    SetDesignOnly(other.IsDesignOnly());
    m_bOnline = other.m_bOnline;
    SetName(other.GetName(), false);
}

void CWorkgroup::Assign(const CXNode& other)
{
    // Another kind of node, or the workgroup itself, skips the parameters; the queue node's part
    // is assigned in either case.
    if (const auto* workgroup = dynamic_cast<const CWorkgroup*>(&other); workgroup != nullptr && workgroup != this)
        TakeParametersOf(*workgroup);
    CXQueue::Assign(other);
}

// ---- Members ---------------------------------------------------------------------------------

bool CWorkgroup::AddOrUpdateMember(const CDiscoMsg& record)
{
    // A record that changes nothing still counts as a sign of life, so the lifetime is renewed
    // before anything is compared.
    RefreshDiscoveryLifetime();
    if (IsNameEmpty()) {
        const std::string name = record.GetWorkgroupName();
        if (!name.empty())
            SetName(name, false);
    }

    bool changed = false;
    // The record is copied only when its address is new; otherwise the stored one is left alone
    // and compared below.
    const auto [it, added] = m_Members.try_emplace(record.GetIPv4Address(), record);
    if (added) {
        // A mask that is already set wins, so a member's mask is taken over only where the
        // workgroup has none.
        if (m_ClusterMask.Get() == 0)
            m_ClusterMask = record.GetClusterMask();
        NotifyObservers(ONT_WorkgroupChanged, 0);
        changed = true;
    } else {
        CDiscoMsg& stored = it->second;
        if (stored.GetAppVersion() != record.GetAppVersion()) {
            stored.SetAppVersion(record.GetAppVersion());
            NotifyObservers(ONT_WorkgroupChanged, 0);
            changed = true;
        }
        // Checked apart from the version, so a record that differs in both notifies the observers
        // twice.
        if (stored.GetWarnings() != record.GetWarnings()) {
            stored.GetWarnings() = record.GetWarnings();
            NotifyObservers(ONT_WorkgroupChanged, 0);
            changed = true;
        }
    }
    // An empty list is what makes CollectFirmwareVersions read the members again.
    if (changed)
        m_FirmwareVersions.clear();
    return changed;
}

bool CWorkgroup::CanGoOnline() const
{
    // With no members nothing blocks, so an empty workgroup can go online.
    return std::none_of(m_Members.begin(), m_Members.end(), [](const auto& member) {
        const DiscoWarnings& warnings = member.second.GetWarnings();
        return warnings.HasAnyConflict() || warnings.TestBit(DiscoWarnings::kGoOnlineBlocked);
    });
}

size_t CWorkgroup::CollectFirmwareVersions()
{
    // A filled list is returned as it stands; the members are read only after it has been emptied.
    // Versions 3, 5, 3 in member order give the list 3, 5.
    if (m_FirmwareVersions.empty()) {
        for (const auto& [address, record] : m_Members) {
            const AppVersion version = record.GetAppVersion();
            if (std::find(m_FirmwareVersions.begin(), m_FirmwareVersions.end(), version) == m_FirmwareVersions.end())
                m_FirmwareVersions.push_back(version);
        }
    }
    return m_FirmwareVersions.size();
}

std::string CWorkgroup::GetFirmwareVersionsText()
{
    CollectFirmwareVersions();
    std::string text;
    for (const AppVersion& version : m_FirmwareVersions)
        text.append(version.ToString()).append(", ");
    // Takes off the separator after the last version: "A, B, " becomes "A, B".
    if (!text.empty())
        text.resize(text.size() - 2);
    return text;
}

bool CWorkgroup::AllMembersAtLeastVersion(AppVersion version) const
{
    // none_of is true for an empty map, so without this check a workgroup with no members would
    // pass for any version.
    if (m_Members.empty())
        return false;
    return std::none_of(m_Members.begin(), m_Members.end(),
                        [&](const auto& member) { return member.second.GetAppVersion().Get() < version.Get(); });
}

bool CWorkgroup::HasMemberWithAddress(IPv4 address) const
{
    return m_Members.find(address) != m_Members.end();
}

bool CWorkgroup::HasClockPublishingClient() const
{
    return std::any_of(m_Members.begin(), m_Members.end(), [](const auto& member) {
        return member.second.GetDiscoFlags().IsClient() && member.second.GetTime() != 0;
    });
}

bool CWorkgroup::HasClientWithAddress(IPv4 address) const
{
    const auto it = m_Members.find(address);
    return it != m_Members.end() && it->second.GetDiscoFlags().IsClient();
}

IPv4 CWorkgroup::GetFirstMemberAddress() const
{
    // The map is ordered by address, so the first member is the one with the lowest address and
    // not the one seen first.
    return m_Members.empty() ? IPv4() : m_Members.begin()->second.GetIPv4Address();
}

bool CWorkgroup::GetFirstMemberDisco(CDiscoMsg& record) const
{
    if (m_Members.empty())
        return false;
    record.CopyFrom(m_Members.begin()->second);
    return true;
}

bool CWorkgroup::RemoveMember(IPv4 address)
{
    m_Members.erase(address);
    return false;
}

void CWorkgroup::TraceMembers() const
{
    for (const auto& [address, record] : m_Members)
        DIAG_LOG(DF_DISCO, DL_INFO, 0, "\t\t%s\tSN:%08X\tversion: %s", IPv4Text(record.GetIPv4Address()).c_str(),
                 record.GetSerialNumber(), record.GetAppVersion().ToString().c_str());
}

// ---- The workgroup record ------------------------------------------------------------------

bool WorkgroupRecord::Load(CDiscoMsg& local)
{
    const std::string key = RecordKey(local);
    const std::string text = GetUserProfile().GetString(key, "");
    const bool found = !text.empty();
    IPv4 broadcast;
    IPv4 multicast;
    uint32_t flags = 0;
    uint32_t marker = 0;
    if (found && ParseValue(text, broadcast, multicast, flags, marker)) {
        local.SetBroadcastAddress(broadcast);
        local.SetMulticastAddress(multicast);
        // A stored 0 leaves the record's present flags alone instead of clearing them all.
        if (flags != 0)
            local.GetDiscoFlags().Set(flags);
        // Just the low eight bits are kept: a stored 300 becomes 44, and the save below writes 44
        // back.
        local.SetMarkerByte(static_cast<uint8_t>(marker));
    } else {
        if (found)
            DIAG_LOG(DF_DISCO, DL_WARNING, 0, "WorkgroupRecord::Load - malformed value of %s: '%s', defaults taken",
                     key.c_str(), text.c_str());
        SetRecordDefaults(local);
    }
    // Runs on both paths, so a missing or malformed entry is replaced by the defaults, and a good
    // one picks up the PC's present address.
    Save(local);
    return found;
}

bool WorkgroupRecord::Save(const CDiscoMsg& local)
{
    std::string value;
    // The field order is the one ParseValue expects; the two have to be changed together, or
    // stored entries turn malformed and fall back to the defaults.
    FormatString(value, "%s,%s,%s,%u,%u", IPv4Text(local.GetIPv4Address()).c_str(),
                 IPv4Text(local.GetBroadcastAddress()).c_str(), IPv4Text(local.GetMulticastAddress()).c_str(),
                 local.GetDiscoFlags().Get(), unsigned{local.GetMarkerByte()});
    return GetUserProfile().SetString(RecordKey(local), value);
}

bool ReadWorkgroupLocation(const CDiscoMsg& local, int32_t& longitude, int32_t& latitude)
{
    // The profile takes latitude first and this interface longitude first, so the arguments change
    // places here and in the write below.
    return GetUserProfile().GetLocation(RecordKey(local), latitude, longitude);
}

bool WriteWorkgroupLocation(const CDiscoMsg& local, int32_t longitude, int32_t latitude)
{
    return GetUserProfile().SetLocation(RecordKey(local), latitude, longitude);
}
