#pragma once
// CWorkgroup: one installation - the routers and PC clients that announce the
// same workgroup name and identity. Discovery keeps one for each workgroup
// seen on the network, holding the last discovery record of each member;
// every system root embeds one, and the application hands one to the root
// factory as the parameters of a new root (name, PC interface, cluster mask,
// design-only and online flags).
//
// It is a queue node that never runs a thread of its own: its thread
// operations do nothing. Its member operations take no lock; discovery holds
// its own lock while it changes them.
//
// WorkgroupRecord: the per-workgroup entry of the user profile that keeps the
// discovery addresses and flags the user set for the PC's own record.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "comms/NetTypes.h"
#include "foundation/AppVersion.h"
#include "foundation/IPv4.h"
#include "model/queue/XQueue.h"

class CWorkgroup : public CXQueue {
public:
    static constexpr uint32_t kSubFamily = 0;
    static constexpr uint16_t kQueueSize = 2048;
    // The observer bit of a member added or changed; the payload is the node.
    static constexpr uint32_t ONT_WorkgroupChanged = 0x4;

    // Members by their IPv4 Address, in numeric order.
    using MemberMap = std::map<IPv4, CDiscoMsg, IPv4HostOrder>;

    // The parameters of a new root: no name, no identity.
    CWorkgroup();
    // A workgroup seen on the network: its WorkgroupID (host order) is the node id.
    CWorkgroup(uint32_t identity, const std::string& name);
    // Copies interface, cluster mask, both flags, name, identity and members;
    // the version list starts empty and the lifetime afresh.
    CWorkgroup(const CWorkgroup& other);
    CWorkgroup& operator=(const CWorkgroup&) = delete;
    ~CWorkgroup() override;

    // Members, interface, cluster mask, both flags and name of another
    // workgroup, then the queue node's part; lifetime and versions stay.
    void Assign(const CXNode& other) override;

    // ---- No thread of its own ---------------------------------------------------
    void KillThreadAndEvents() override {}
    void StartThreads(int32_t /*priority*/) override {}
    void MessageFromQ(CXMsg& /*msg*/, uint8_t* /*replyBuffer*/) override {}
    void CustomEvents(uint32_t /*event*/) override {}
    void CalculateTimeout() override {}
    void MyCreateThread(int32_t /*priority*/) override {}
    uint32_t CustomThreadStart() override { return 0; }

    // ---- Parameters ---------------------------------------------------------------
    const IPv4Interface& GetInterface() const { return m_Interface; }
    void SetInterface(const IPv4Interface& pcInterface) { m_Interface = pcInterface; }
    // 255.255.255.0 in a new workgroup.
    IPv4 GetClusterMask() const { return m_ClusterMask; }
    void SetClusterMask(IPv4 mask) { m_ClusterMask = mask; }
    // The node flag DesignOnly: the root built from these parameters is the upload root.
    bool IsDesignOnly() const { return HasFlag(DesignOnly); }
    void SetDesignOnly(bool on) { SetFlag(DesignOnly, on); }
    // The root built from these parameters connects to the live workgroup.
    bool IsOnline() const { return m_bOnline != 0; }
    void SetOnline(bool on) { m_bOnline = on ? 1 : 0; }
    // Discovery intervals left before discovery drops the workgroup.
    uint8_t GetDiscoveryLifetime() const { return m_DiscoveryLifetime; }

    // ---- Members ----------------------------------------------------------------
    // Adds a member with a copy of its record, or refreshes a known one's
    // AppVersion and warning word (nothing else); true when something changed.
    bool AddOrUpdateMember(const CDiscoMsg& record);
    // False when a member reports a cluster comms port conflict (warning bits
    // 0-2) or warning bit 4.
    bool CanGoOnline() const;
    // Fills the version list (distinct AppVersion words in member order) when
    // it is empty; its size.
    size_t CollectFirmwareVersions();
    // The versions' texts joined by ", ".
    std::string GetFirmwareVersionsText();
    // False without members or when a member's version is lower.
    bool AllMembersAtLeastVersion(AppVersion version) const;
    bool HasMemberWithAddress(IPv4 address) const;
    // A PC-client member that publishes its clock (time not 0).
    bool HasClockPublishingClient() const;
    bool HasClientWithAddress(IPv4 address) const;
    // 0.0.0.0 without members.
    IPv4 GetFirstMemberAddress() const;
    // Copies the first member's discovery record; false (record untouched) without members.
    bool GetFirstMemberDisco(CDiscoMsg& record) const;
    size_t GetMemberCount() const { return m_Members.size(); }
    // Removes the member with that address, when there is one; always false.
    bool RemoveMember(IPv4 address);
    // One line per member at the discovery feature's level 2.
    void TraceMembers() const;
    const MemberMap& GetMembers() const { return m_Members; }
    const std::vector<AppVersion>& GetFirmwareVersions() const { return m_FirmwareVersions; }

private:
    void InitWorkgroupNode();
    void RefreshDiscoveryLifetime();
    // Members, interface, cluster mask, both flags and name.
    void TakeParametersOf(const CWorkgroup& other);

    IPv4Interface m_Interface;
    IPv4 m_ClusterMask;
    uint8_t m_bOnline = 0;
    uint8_t m_DiscoveryLifetime = 0;
    MemberMap m_Members;
    std::vector<AppVersion> m_FirmwareVersions;
};

// The user-profile entry "BRENWRKGRP_<workgroup name>" of the local record's
// workgroup: "address,broadcast,multicast,DiscoFlags,byte 222".
namespace WorkgroupRecord {
// Takes the broadcast and multicast addresses, DiscoFlags (when not 0) and the
// byte at 222 into the local record and writes the entry back. A missing,
// empty or malformed value (a text field over 99 characters included) gives
// the defaults instead (broadcast discos on, multicast discos off), written
// too. True when the profile had a value.
bool Load(CDiscoMsg& local);
bool Save(const CDiscoMsg& local);
} // namespace WorkgroupRecord

// The workgroup's location (seconds of arc) under the same entry.
bool ReadWorkgroupLocation(const CDiscoMsg& local, int32_t& longitude, int32_t& latitude);
bool WriteWorkgroupLocation(const CDiscoMsg& local, int32_t longitude, int32_t latitude);
