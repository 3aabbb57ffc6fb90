#pragma once
// The group-membership field of a node that can belong to groups (DALI loads,
// DMX and RVox devices, DMX subnets): the numbers of its groups, kept sorted in
// network order as every member list is. The field keeps the owner's
// associations with its group nodes in step with the list, including the
// fallback to the Ungrouped group 0 when no group is left. It reaches the
// group nodes only through the owner's CXNode operations, so that the devices,
// which stand below the control logic, can own it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/GroupListValue.h"
#include "model/u32xMemb.h"

class CXNode;

class CGroupsField : public Cu32xMemb {
public:
    // At this many bytes of values (256 groups) the field is full.
    static constexpr uint32_t kFullBytes = 1024;

    // owner must not be null.
    explicit CGroupsField(CXNode* owner);
    ~CGroupsField() override;

    size_t GetMemorySize() const override;

    CXNode* GetOwner() const { return m_pOwner; }
    bool IsFull() const;
    bool IsEmpty() const;
    // Group 0: the list is empty; otherwise the group is in the list.
    bool IsMemberOrUngrouped(uint32_t group) const;
    // Appends each non-zero group not yet in list; a list still empty then gets 0.
    void GetGroups(std::vector<uint32_t>& list) const;
    // Writes the groups in host order from the start, at most 256; the caller
    // zero-fills the value first.
    void CopyGroupNumbers(GroupListValue& value) const;
    // False for an invalid number or a group the owner is not in.
    bool RemoveGroup(uint32_t group, bool markChanged);
    bool RemoveAllGroups(bool markChanged);
    // Associates the owner with its groups (creating missing groups unless
    // noCreate) and its parents upwards; with no group, with Ungrouped.
    void BuildGroupAssociations(bool noCreate);
    // Joins the groups of value that the field does not hold; removes none.
    void AddNewGroups(const GroupListValue& value);
    // Makes the field hold exactly the groups of value.
    void SetGroups(const GroupListValue& value);
    // Brings the memberships of the design-side node other into the owner.
    void UploadGroups(CXNode* other);
    // The owner's association with group 0 of the local domain, for an owner
    // left without a group; the families that are never ungrouped are not.
    void AssociateWithUngrouped();

private:
    // The values in host order, as stored (ascending).
    std::vector<uint32_t> HostValues() const;
    // The owner leaves every group of the field that sorted does not hold.
    void LeaveGroupsNotIn(const std::vector<uint32_t>& sorted);

    CXNode* m_pOwner;
};
