#include "logic/XEvents.h"

#include "logic/XEvent.h"

namespace {
GroupColourAccess g_groupColourAccess;
} // namespace

void SetGroupColourAccess(const GroupColourAccess& access) { g_groupColourAccess = access; }
const GroupColourAccess& GetGroupColourAccess() { return g_groupColourAccess; }

CXEvents::CXEvents(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXEventsBase(productId, id, productInfo)
{
}

CXEvents::~CXEvents() { KillThreadAndEvents(); }

void CXEvents::DestructorHelper() {}
size_t CXEvents::GetMemorySize() const { return sizeof(*this); }
void CXEvents::MessageIn(CXMsg& /*msg*/, uint8_t* /*replyBuffer*/) {}
uint32_t CXEvents::GetMaxChildren() const { return 4000; }
uint32_t CXEvents::GetDescendantCount(bool /*ownChildrenToo*/) const { return 0; }
void CXEvents::DeleteChildrenFast() {}
void CXEvents::DeleteChildren(uint32_t /*reason*/) {}
bool CXEvents::IsInGroup(uint32_t /*group*/, uint32_t /*context*/) const { return false; }
std::string CXEvents::GetTypePath() const { return {}; }
std::string CXEvents::GetTypeName() const { return {}; }
bool CXEvents::ServiceBrenikNetQuery(BrenikNetMsg& /*query*/, uint8_t* /*reply*/, uint32_t& /*replyLength*/)
{
    return false;
}
bool CXEvents::AddSubNode(CXNode* node, uint32_t flags, bool changed) { return CXParent::AddSubNode(node, flags, changed); }
bool CXEvents::DeleteChildUsingIndex(uint32_t /*address*/, uint32_t /*reason*/) { return false; }
bool CXEvents::DeleteChildByID(uint32_t /*address*/, uint32_t /*reason*/) { return false; }
bool CXEvents::IsRouterReference(CXNode* /*node*/) { return false; }
void CXEvents::MessageFromQ(CXMsg& /*msg*/, uint8_t* /*replyBuffer*/) {}
void CXEvents::UpdateClock() {}
uint32_t CXEvents::CustomThreadStart() { return 0; }
void CXEvents::RebuildRoutingData() {}

void CXEvents::AddEntryToMaps(CXEventBase* /*entry*/) {}
void CXEvents::RemoveEntryFromMaps(CXEventBase* /*entry*/) {}
void CXEvents::RebuildTriggerMaps() {}
uint32_t CXEvents::TriggerKeyOf(const CXEventBase& /*entry*/) { return 0; }
CXEventBase* CXEvents::FindEntryByTrigger(uint32_t /*sceneWord*/, bool /*markedOnly*/) const { return nullptr; }
CXEventBase* CXEvents::FindForwardEntry(uint32_t /*key*/, bool /*loose*/) const { return nullptr; }
std::vector<CXEventBase*> CXEvents::GetEntriesForGroup(uint32_t /*key*/) const { return {}; }
std::vector<CXEventBase*> CXEvents::GetTriggerEntries(uint32_t /*key*/) const { return {}; }
std::vector<CXEventBase*> CXEvents::GetActionEntries(uint32_t /*key*/) const { return {}; }
std::string CXEvents::GetTriggerDescription(uint32_t /*sceneWord*/, const CXNode* /*node*/) const { return {}; }
void CXEvents::TraceRoutingEntries(uint32_t /*feature*/) const {}
void CXEvents::SendLightingMessage(SysXMsg* /*buffer*/) {}
void CXEvents::CreateDefaultEntries() {}
bool CXEvents::GetPolledInput(uint16_t /*id*/, uint16_t& /*value*/) const { return false; }
void CXEvents::ShareCLDirectProportion(uint32_t /*groupWord*/, int32_t /*value*/) {}
void CXEvents::SetConstantLightReference(uint32_t /*group*/, uint32_t /*value*/) {}
void CXEvents::ApplyConstantLightTarget(CXEventBase* /*source*/, uint32_t /*group*/, uint32_t /*scene*/,
                                        uint8_t /*level*/, QuestionState& /*state*/)
{
}
void CXEvents::ApplyLightsOffLevel(CXEventBase* /*source*/, uint32_t /*group*/, uint32_t /*scene*/,
                                   uint8_t /*level*/)
{
}
CXEvents::QuestionState& CXEvents::LightsOffQuestionState()
{
    static QuestionState state;
    return state;
}
bool CXEvents::GetGroupColour(uint32_t /*group*/, ColourValue& /*colour*/) { return false; }
bool CXEvents::SetGroupColour(uint32_t /*group*/, const ColourValue& /*colour*/) { return false; }
bool CXEvents::GetGroupHueSaturation(uint32_t /*group*/, HueSaturationRecord& /*record*/) { return false; }
bool CXEvents::SetGroupHueSaturation(uint32_t /*group*/, const HueSaturationRecord& /*record*/) { return false; }
void CXEvents::SetGroupLinksDirty(uint32_t value) { m_GroupLinksDirty = value; }
uint32_t CXEvents::CheckCircularRedirect(CXEventBase* /*entry*/) { return 0; }

void CXEvents::EraseEntry(EntryMap& /*map*/, const CXEventBase* /*entry*/) {}
std::vector<CXEventBase*> CXEvents::EntriesUnder(const EntryMap& /*map*/, uint32_t /*key*/) { return {}; }
bool CXEvents::RouteRecord(CXMsg& /*msg*/, const WfmAction& /*record*/, uint16_t /*parameter*/, uint32_t /*keep*/)
{
    return false;
}
void CXEvents::SendLedTellback(const WfmAction& /*record*/) {}
CXNode* CXEvents::GetGroupsContainer() const { return nullptr; }
