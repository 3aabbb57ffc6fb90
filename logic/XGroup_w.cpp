#include "logic/XGroup.h"

std::string CXGroup::GetTypeName() const { return {}; }
uint32_t CXGroup::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    return CXNode::GetProperty(id, value, descriptor, first);
}
uint32_t CXGroup::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    return CXNode::SetProperty(id, value, descriptor);
}
void CXGroup::Save(IRecordWriter*) {}
uint32_t CXGroup::ConvertFromV4(const C42xNode*) { return 0; }
bool CXGroup::IsUploadNeeded(uint32_t) const { return false; }
bool CXGroup::IsEmpty() const { return true; }
bool CXGroup::IsGroupOperationSupported() const { return false; }
std::string CXGroup::GetGroupText(bool, uint32_t) const { return {}; }
uint32_t CXGroup::GetFlagsWord() const { return 0; }
bool CXGroup::SetFlagsWord(uint32_t, bool) { return false; }
std::string CXGroup::GetLastScenesText(const LastScenesRecord&) { return {}; }
std::string CXGroup::GetLastSceneText(const LastScenesRecord&) { return {}; }
std::string GetSceneCodeShortText(uint32_t) { return {}; }
