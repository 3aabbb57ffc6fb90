#pragma once
// C42xSysXRoot: the root of the legacy tree that a version 4.2x design file is
// read into. Its children are the routers (ids = router indexes); the local
// router, the design's own (id 0x400000), is held apart and collects the
// routing entries, schedules and conditions of every router.
#include <memory>

#include "system/42xSysXParent.h"

class C42xSysXDomain;

constexpr uint32_t k42xLocalDomainId = 0x400000;
constexpr uint16_t k42xLocalDomainType = 198;

class C42xSysXRoot : public C42xSysXParent {
public:
    C42xSysXRoot();
    ~C42xSysXRoot() override;

    // (Re)builds the local router with its groups and logic containers.
    void CreateLocalDomain(uint32_t id, uint16_t productType);
    C42xSysXDomain* GetLocalDomain() const { return m_pLocalDomain.get(); }

    // Takes one parsed record into the tree.
    void FeedRecord(const C42xSysXMessageWrapper& record);

    C42xSysXNode* FindChild(uint32_t id) const override;

private:
    std::unique_ptr<C42xSysXDomain> m_pLocalDomain;
};

// The group id of entry index of the local groups table (0xFFF7) of the
// legacy device's router: the 16-bit number at bytes 2-3 of the group's
// field 2. False when the node is no legacy node or the entry is missing. The
// device converters reach it through their installed lookup.
bool LookUpLegacyGroupId(const C42xNode* device, uint32_t index, uint16_t& groupId);
