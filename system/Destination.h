#pragma once
// CDestination: the members of one data-link message that have not yet
// acknowledged it: cluster keys (router address AND the local cluster mask)
// for messages that go through the cluster masters, and one router address
// for a targeted message. Both sets hold network-order values and only
// shrink once the message is buffered.
#include <cstdint>

#include "model/u32xMemb.h"

class CXNode;

class CDestination {
public:
    CDestination();
    CDestination(const CDestination& other);
    CDestination& operator=(const CDestination& other);
    virtual ~CDestination();

    // G := the group's number; the cluster set from the group's first
    // variable-length field, the router set from its second when
    // includeRouters. A missing field is reported and leaves its set as it is.
    void SetFromGroup(const CXNode& group, bool includeRouters);
    uint32_t GetMemberCount() const;

    Cu32xMemb m_ClusterMembers; // "CM"
    Cu32xMemb m_RouterMembers;  // "RM"
    uint32_t m_G = 0;
};

// Replaces the set's values (network order) without marking anything changed.
void AssignMembers(Cu32xMemb& target, const Cu32xMemb& source);
