#include "devices/KeyBase.h"

#include "model/WfmAction.h"

std::string CKeyBase::GetTypeName() const { return CXNode::GetTypeName(); }
uint32_t CKeyBase::SplitScopedAction(uint32_t& /*code*/) { return 0; }
uint32_t CKeyBase::MakeScopedAction(uint32_t code, uint32_t /*scope*/) { return code; }
bool CKeyBase::HasFadeTimeAction(uint32_t /*code*/) { return false; }
bool CKeyBase::HasFadeRateAction(uint32_t /*code*/) { return false; }
std::string CKeyBase::GetFunctionText(const WfmAction& /*action*/) const { return std::string(); }
std::string CKeyBase::GetFunctionTextOf(unsigned /*function*/) const { return std::string(); }
