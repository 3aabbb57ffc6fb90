#include "logic/XGroup.h"

#include <memory>

#include "logic/GroupMemb.h"
#include "logic/XEvents.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/SysXMessageWrapper.h"
#include "model/VarLenFields.h"
#include "model/records/ProductId.h"

LastScenesRecord LastScenesRecord::Initial()
{
    LastScenesRecord record;
    for (unsigned word = 0; word <= kGroupWord; ++word)
        record.SetWord(word, kNone);
    return record;
}

uint16_t LastScenesRecord::GetWord(unsigned word) const
{
    if (word >= kSize / 2)
        return kNone;
    return static_cast<uint16_t>((bytes[2 * word] << 8) | bytes[2 * word + 1]);
}

void LastScenesRecord::SetWord(unsigned word, uint16_t value)
{
    if (word >= kSize / 2)
        return;
    bytes[2 * word] = static_cast<uint8_t>(value >> 8);
    bytes[2 * word + 1] = static_cast<uint8_t>(value);
}

CXGroup::CXGroup(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXNode(productId, id, productInfo)
{
    Init(id);
}

CXGroup::CXGroup(uint32_t subFamily, uint32_t number) : CXNode(CProductId(subFamily, 0), number, nullptr)
{
    Init(number);
}

CXGroup::~CXGroup() = default;

void CXGroup::Init(uint32_t /*number*/) {}
size_t CXGroup::GetMemorySize() const { return sizeof(*this); }
void CXGroup::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                       uint16_t last)
{
    CXNode::SetField(result, n, source, notify, first, last);
}
void CXGroup::MessageIn(CXMsg& msg, uint8_t* replyBuffer) { CXNode::MessageIn(msg, replyBuffer); }
void CXGroup::UpdateHardware(bool, bool) {}
bool CXGroup::IsInGroup(uint32_t, uint32_t) const { return false; }
void CXGroup::GetGroups(std::vector<uint32_t>&) const {}
bool CXGroup::IsSelectable() const { return false; }
bool CXGroup::IsEditable() const { return false; }
bool CXGroup::ServiceBrenikNetQuery(BrenikNetMsg&, uint8_t*, uint32_t&) { return false; }
void CXGroup::RemoveRouterMember(uint32_t) {}
void CXGroup::RemoveClusterMember(uint32_t) {}
void CXGroup::CleanUpNonSiblingMembers() {}
void CXGroup::CleanNonExistantClusters(const std::vector<uint32_t>&) {}
bool CXGroup::AddClusterMember(uint32_t, bool) { return false; }
bool CXGroup::RetireClusterMember(uint32_t, bool) { return false; }
bool CXGroup::AddRouterMember(uint32_t, bool) { return false; }
bool CXGroup::RetireRouterMember(uint32_t, bool) { return false; }
bool CXGroup::ReplaceClusterMember(uint32_t, uint32_t) { return false; }
bool CXGroup::IsClusterMember(uint32_t) const { return false; }
bool CXGroup::IsRouterMember(uint32_t) const { return false; }
CGroupMemb* CXGroup::GetClusterMembers() const { return nullptr; }
CGroupMemb* CXGroup::GetRouterMembers() const { return nullptr; }
uint32_t CXGroup::GetClusterMembWordCount() const { return 0; }
uint32_t CXGroup::GetRouterMembWordCount() const { return 0; }
uint32_t CXGroup::GetMemberCount() const { return 0; }
void CXGroup::ApplyClusterMembersTo(CXNode*) {}
void CXGroup::ApplyRouterMembersTo(CXGroup*, bool) {}
void CXGroup::UpdateHardwareCM(bool) {}
void CXGroup::UpdateHardwareRM() {}
bool CXGroup::LogLastOperation(const CXMsg&) { return false; }
bool CXGroup::LogSceneRecall(uint32_t) { return false; }
bool CXGroup::SetLastScene(uint32_t) { return false; }
bool CXGroup::SetLastSceneInBlock(uint32_t, uint32_t) { return false; }
bool CXGroup::SetLastSceneInGroup(uint32_t) { return false; }
uint16_t CXGroup::GetLastSceneInBlock(uint32_t) const { return 0xFFFF; }
uint16_t CXGroup::GetLastSceneInGroup() const { return 0xFFFF; }
LastScenesRecord CXGroup::GetLastScenes() const { return LastScenesRecord::Initial(); }
SetFieldResult CXGroup::MergeLastScenes(const LastScenesRecord*) { return {}; }
ColourValue CXGroup::GetLastColour() const { return {}; }
bool CXGroup::SetLastColour(const ColourValue&, bool) { return false; }
HueSaturationRecord CXGroup::GetHueSaturation() const { return {}; }
void CXGroup::SetHueSaturation(const HueSaturationRecord&) {}
bool CXGroup::HasPresenceDetection() const { return false; }
void CXGroup::Trace(uint32_t, const char*) const {}
CXParent* CXGroup::LocalGroupsContainer() const { return nullptr; }
void CXGroup::MirrorIntoLocalDomain(CXMsg&, uint16_t) {}
void CXGroup::SendMemberList(CGroupMemb*, uint16_t, uint16_t, bool, const char*) {}
void CXGroup::SetLastScenes(const LastScenesRecord&) {}
