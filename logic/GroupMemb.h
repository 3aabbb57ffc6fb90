#pragma once
// CGroupMemb: one member list of a group node, the cluster list (index 0,
// ClusterIds) or the router list (index 1, RouterMemberNumbers). It knows the
// number of the group it belongs to, which the duplicate-value log of
// IsMember prints, and remembers that a value was removed, so that the next
// cluster list sent tells the routers a cluster went.
#include <cstdint>

#include "model/u32xMemb.h"

class CGroupMemb : public Cu32xMemb {
public:
    // The list indexes among the group's variable-length fields.
    static constexpr uint32_t kClusterList = 0;
    static constexpr uint32_t kRouterList = 1;

    CGroupMemb(uint32_t groupNumber, uint32_t index);
    ~CGroupMemb() override;

    uint32_t GetGroupNumber() const override;
    // Sets the removal flag when the value was there and went.
    bool RemoveMember(uint32_t netValue, bool markChanged) override;

    uint32_t GetIndex() const { return m_Own; }
    bool GetRemovalFlag() const { return m_bRemoved != 0; }
    void ClearRemovalFlag() { m_bRemoved = 0; }

private:
    uint32_t m_GroupNumber;
    uint8_t m_bRemoved = 0;
};
