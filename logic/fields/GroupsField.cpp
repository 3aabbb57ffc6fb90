/*
 * Answers size and membership questions from the length and count of a groups field, while the
 * functions that would list, add, remove or upload groups do nothing here.
 */
#include "logic/fields/GroupsField.h"

#include "model/XNode.h"

CGroupsField::CGroupsField(CXNode* owner) : m_pOwner(owner) {}

CGroupsField::~CGroupsField() = default;

size_t CGroupsField::GetMemorySize() const
{
    return sizeof(*this) + GetLength();
}

bool CGroupsField::IsFull() const
{
    return GetLength() >= kFullBytes;
}

bool CGroupsField::IsEmpty() const
{
    return GetCount() == 0;
}

// Group 0 asks for an ungrouped field, so the answer is true only when the count is 0; another
// number is looked up by IsMemberHost.
bool CGroupsField::IsMemberOrUngrouped(uint32_t group) const
{
    return group == 0 ? IsEmpty() : IsMemberHost(group);
}

void CGroupsField::GetGroups(std::vector<uint32_t>& /*list*/) const {}
void CGroupsField::CopyGroupNumbers(GroupListValue& /*value*/) const {}
bool CGroupsField::RemoveGroup(uint32_t /*group*/, bool /*markChanged*/) { return false; }
bool CGroupsField::RemoveAllGroups(bool /*markChanged*/) { return true; }
void CGroupsField::BuildGroupAssociations(bool /*noCreate*/) {}
void CGroupsField::AddNewGroups(const GroupListValue& /*value*/) {}
void CGroupsField::SetGroups(const GroupListValue& /*value*/) {}
void CGroupsField::UploadGroups(CXNode* /*other*/) {}
void CGroupsField::AssociateWithUngrouped() {}
