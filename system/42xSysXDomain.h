#pragma once
// C42xSysXDomain: a legacy router. Besides its subnets (ids 0, 1, ...) it holds
// five special children in places of their own, found by id: 0xFFF3 the
// routing entries, 0xFFF4 the scheduler, 0xFFF5 the conditions, 0xFFF6 the
// global and 0xFFF7 the local groups. Ids 0xFFF8 and above find nothing.
#include <array>
#include <memory>

#include "system/42xSysXParent.h"

class C42xSysXDomain : public C42xSysXParent {
public:
    explicit C42xSysXDomain(const C42xClassInfo& info);
    ~C42xSysXDomain() override;

    // The local router (the design's own) builds its logic containers at once.
    void MarkLocal();
    bool IsLocal() const { return m_bLocal; }

    C42xSysXNode* FindChild(uint32_t id) const override;
    bool AddChild(std::unique_ptr<C42xSysXNode> child) override;
    std::unique_ptr<C42xSysXNode> DetachChild(uint32_t id) override;
    void ApplyRecord(const C42xSysXMessageWrapper& record, uint32_t flags) override;

    // Builds the two groups containers when they are missing.
    void EnsureGroups();
    void EnsureLogicContainers();

protected:
    void CollectChildIds(uint32_t lo, uint32_t hi, std::vector<uint32_t>& ids) const override;

private:
    static constexpr uint32_t kFirstSpecialId = 0xFFF3;
    static constexpr size_t kSpecialCount = 5;
    std::unique_ptr<C42xSysXNode>& Special(uint32_t id) { return m_Specials[id - kFirstSpecialId]; }
    void MakeSpecial(uint32_t id, uint16_t type);

    std::array<std::unique_ptr<C42xSysXNode>, kSpecialCount> m_Specials;
    bool m_bLocal = false;
};
