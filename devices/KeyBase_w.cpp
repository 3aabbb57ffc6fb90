#include "devices/KeyBase.h"

void CKeyBase::BuildProperties(CPropertyList& list) { CXNode::BuildProperties(list); }
void CKeyBase::NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    CXNode::NotifyProperty(id, value, apply, states);
}
uint32_t CKeyBase::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    return CXNode::GetProperty(id, value, descriptor, first);
}
uint32_t CKeyBase::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    return CXNode::SetProperty(id, value, descriptor);
}
uint32_t CKeyBase::GetFunctionProperty(unsigned /*function*/, unsigned /*sub*/, void* /*buffer*/, bool /*first*/) { return 0; }
uint32_t CKeyBase::SetFunctionProperty(unsigned /*function*/, unsigned /*sub*/, int32_t /*value*/) { return 0; }
bool CKeyBase::MapKeyActionProperty(uint32_t /*id*/, unsigned& function, unsigned& sub)
{
    function = sub = 0;
    return false;
}
uint32_t CKeyBase::GetSetGroup(bool /*main*/, uint32_t& group) const
{
    group = 0;
    return kSame;
}
void CKeyBase::SetSetGroup(bool /*main*/, uint32_t /*group*/, bool /*notify*/) {}
uint32_t CKeyBase::GetSetBlock(bool /*main*/, uint32_t& block) const
{
    block = 0;
    return kSame;
}
void CKeyBase::SetSetBlock(bool /*main*/, uint32_t /*block*/, bool /*notify*/) {}
uint32_t CKeyBase::GetBlockConditionType(uint32_t& block) const
{
    block = 0;
    return kSame;
}
void CKeyBase::SetAllBlocks(uint32_t /*block*/) {}
uint32_t CKeyBase::GetInputThreshold(bool /*upper*/) const { return 0; }
void CKeyBase::SetInputThreshold(bool /*upper*/, uint32_t /*percent*/) {}
bool CKeyBase::GetPirTimeIndex(uint32_t& index) const
{
    index = 0;
    return false;
}
