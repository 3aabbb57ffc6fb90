#pragma once
// CXGroups: the group container of a router (node kind 11 "Groups" at the
// pseudo-subnet address 0xFFFB). Its children are the group nodes (CXGroup),
// one per group number, kept sorted by number. It is the one entry point to
// the groups: it creates groups and checks their numbers, takes the group
// commands of the system messages (119-122) and hands them to the groups,
// finds groups by name or number, records the scenes the groups last
// recalled, renames clusters, deletes unused groups, exports the groups,
// imports the group names of version 4.2x designs, and takes part in
// design/live matching and upload.
//
// Two kinds of container: the one of the system root's local domain (node
// flag bit 2 set) holds the workgroup-wide definition of each group, with the
// clusters that use it; a router's holds the groups that router uses, with
// the router members of its cluster.
//
// The container starts no queue thread: every message is handled at once on
// the caller's thread. Only the local domain's container has an object lock
// (made by MyCreateThread); the router containers run under the global system
// lock alone. The design side lives in XGroups_w.cpp.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/queue/XQueue.h"

class CXGroup;

class CXGroups : public CXQueue {
public:
    static constexpr uint32_t kKind = 11;
    static constexpr uint32_t kAddress = 0xFFFB;
    static constexpr uint16_t kQueueSize = 2048;
    // The kinds of the children: a group, group 0 and group 0xFFFF.
    static constexpr uint32_t kGroupKind = 12;
    static constexpr uint32_t kUngroupedKind = 13;
    static constexpr uint32_t kBroadcastKind = 14;
    // Set at construction; no group operation reads it.
    static constexpr uint32_t kConstructionFlag = 0x200000;
    // CheckForDeletion deletes at most this many groups a call, and asks to be
    // called again when it collected more than kDeletionRecall.
    static constexpr uint32_t kDeletionBatch = 22;
    static constexpr uint32_t kDeletionRecall = 20;
    // The address of the legacy groups container of a version 4.2x design.
    static constexpr uint32_t kLegacyAddress = 0xFFF6;

    CXGroups(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CXGroups() override;

    // Installs what the lower floors reach the groups through: the group
    // creator of the node core, the last-scene query of the scene word, the
    // group colours of the routing engine and the root's group services (the
    // entries others installed there are kept).
    static void InstallServices();

    // ---- Node operations the container overrides -------------------------------------------------
    size_t GetMemorySize() const override;
    // Local domain only; router containers export as any parent.
    void ExportToFileSystem(const std::string& folder) override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    bool IsGroupsRoot() const override { return true; }
    // The container is never marked missing.
    void SetMissing(bool /*missing*/, bool /*markChanged*/) override {}
    // Deletes unused groups; true when the caller is to call again.
    bool CheckForDeletion() override;
    bool IsOnlineHardware() const override { return false; }
    uint32_t GetDescendantCount(bool excludeOwn) const override;
    void CreateChildren() override;
    bool CanHaveChildren() const override { return HasFlag(Design); }
    bool CanInsertChildren() const override { return false; }
    bool IsInGroup(uint32_t /*group*/, uint32_t /*context*/) const override { return false; }
    bool IsEditable() const override { return false; }
    std::string GetTypeName() const override;
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    void ModifySynchedConditionRef(uint32_t /*oldReference*/, uint32_t /*newReference*/) override {}
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    uint32_t MergeMatchState(CXNode* other) override;
    bool Upload(bool live) override;
    // The container is uploaded: it carries the names of its groups.
    bool IsUploadable() const override { return true; }
    void MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) override;
    // Creates the object lock in the local domain only; no thread is started.
    void MyCreateThread(int32_t priority) override;

    // ---- Group creation ------------------------------------------------------------------------------
    // A new group n (null for an invalid number or when it cannot be placed);
    // markChanged marks its fields 0, 1 and 13 to be sent. In a router
    // container the router's cluster becomes a cluster member of the group.
    CXGroup* AddGroup(uint32_t number, bool markChanged);
    CXGroup* FindOrAddGroup(uint32_t number, bool markChanged);
    // A group at the lowest free number from 1 (0 is the Ungrouped group); null
    // (with the assertion report) when every number is taken.
    CXGroup* AddNewGroup();
    // Free numbers start at 1: a group inserted at 0 would stand for "no group".
    bool FindFreeAddress(uint32_t& address, uint32_t family = kNoFamily) override;
    // Every group that a last-scene term of the condition container names gets a group here.
    void AddGroupsUsedByLastSceneTerms(CXNode* conditions);
    // The group of that number, or null (also for a child that is no CXGroup).
    CXGroup* GetGroup(uint32_t number) const;

    // ---- Lookup ----------------------------------------------------------------------------------------
    // By name (case-insensitive; the type name of an unnamed group) and, with
    // matchNumber, by number; a name match wins. numberIsLiteral: a text that
    // reads as 0 matches group 0 by number.
    CXGroup* GetGroupFromDescription(const std::string& text, bool matchNumber, bool numberIsLiteral);
    // The same for a wide text (UTF-16).
    CXGroup* GetGroupFromDescriptionW(const std::u16string& text, bool matchNumber, bool numberIsLiteral);

    // ---- Scene-recall log ----------------------------------------------------------------------------
    // The group that a group-addressed message names records its operation;
    // source: the sender's IPv4 address (network order), for the log line.
    void LogEvent(const CXMsg& msg, uint32_t source);
    // 0xFFFF for a missing group, a block of 8 or more, or nothing recalled.
    uint16_t GetLastSceneInBlock(uint32_t group, uint32_t block);
    uint16_t GetLastSceneInGroup(uint32_t group);

    // ---- Clusters and maintenance ---------------------------------------------------------------------
    // ClusterIds in network order, as the groups keep them; false for 0.0.0.0
    // or 255.255.255.255 as either.
    bool ChangeCluster(uint32_t oldCluster, uint32_t newCluster);

    // The name under which the container's export folder is made: the
    // characters a folder name cannot hold become "_", and a name that would
    // name no folder of its own (empty, "." or "..") becomes "_".
    static std::string MakeExportFolderName(const std::string& name);

private:
    bool IsLocalDomainContainer() const { return HasFlag(Design); }
    // The object lock exists only in the local domain's container.
    CCSLock* ObjectLock() const;
    // The group commands 121 and 122.
    void HandleRouterMembers(CXMsg& msg, uint8_t* replyBuffer);
    void HandleClusterMembers(CXMsg& msg, uint8_t* replyBuffer);
    // The local domain's group container of the root, or null.
    CXGroups* LocalDomainGroups() const;
};

