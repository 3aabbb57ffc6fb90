#include "logic/XGroups.h"

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/Subject.h"
#include "model/ContainerNodeData.h"
#include "model/SortedNodeVector.h"
#include "model/SysXMessageWrapper.h"

namespace {
constexpr const char* kModule = "XGroups";
constexpr uint32_t kTextTypeName = 942;
constexpr uint32_t kTextGroupWord = 941;
} // namespace

CXGroups::CXGroups(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXQueue(productId, id, productInfo, kQueueSize)
{
    InitNodeData(std::make_unique<ContainerNodeData>(this));
    if (GetSubject() != nullptr)
        GetSubject()->CreateLock("CXGroups::m_pcs");
    SetFlag(kConstructionFlag, true);
    if (GetChildList() != nullptr)
        ReportAssert(kModule, __LINE__);
    else
        SetChildList(std::make_unique<CSortedNodeVector>());
}

CXGroups::~CXGroups()
{
    DestructorHelper();
}

void CXGroups::InstallServices() {}

size_t CXGroups::GetMemorySize() const
{
    return CXQueue::GetMemorySize() + sizeof(CXGroups);
}

void CXGroups::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    CXQueue::MessageIn(msg, replyBuffer);
}

bool CXGroups::CheckForDeletion()
{
    return false;
}

uint32_t CXGroups::GetDescendantCount(bool excludeOwn) const
{
    return IsLocalDomainContainer() ? CXQueue::GetDescendantCount(excludeOwn) : 0;
}

void CXGroups::CreateChildren() {}

std::string CXGroups::GetTypeName() const
{
    return GetLang().GetTextA(kTextTypeName);
}

bool CXGroups::ServiceBrenikNetQuery(BrenikNetMsg& /*query*/, uint8_t* /*reply*/, uint32_t& /*replyLength*/)
{
    return false;
}

void CXGroups::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    MessageIn(msg, replyBuffer);
}

void CXGroups::MyCreateThread(int32_t /*priority*/) {}

CXGroup* CXGroups::AddGroup(uint32_t /*number*/, bool /*markChanged*/)
{
    return nullptr;
}

CXGroup* CXGroups::FindOrAddGroup(uint32_t number, bool markChanged)
{
    return AddGroup(number, markChanged);
}

CXGroup* CXGroups::AddNewGroup()
{
    return nullptr;
}

void CXGroups::AddGroupsUsedByLastSceneTerms(CXNode* /*conditions*/) {}

CXGroup* CXGroups::GetGroup(uint32_t /*number*/) const
{
    return nullptr;
}

CXGroup* CXGroups::GetGroupFromDescription(const std::string& /*text*/, bool /*matchNumber*/,
                                           bool /*numberIsLiteral*/)
{
    return nullptr;
}

CXGroup* CXGroups::GetGroupFromDescriptionW(const std::u16string& /*text*/, bool /*matchNumber*/,
                                            bool /*numberIsLiteral*/)
{
    return nullptr;
}

void CXGroups::LogEvent(const CXMsg& /*msg*/, uint32_t /*source*/) {}

uint16_t CXGroups::GetLastSceneInBlock(uint32_t /*group*/, uint32_t /*block*/)
{
    return 0xFFFF;
}

uint16_t CXGroups::GetLastSceneInGroup(uint32_t /*group*/)
{
    return 0xFFFF;
}

bool CXGroups::ChangeCluster(uint32_t /*oldCluster*/, uint32_t /*newCluster*/)
{
    return false;
}

CCSLock* CXGroups::ObjectLock() const
{
    return m_pOwnNodeLock.get();
}

void CXGroups::HandleRouterMembers(CXMsg& /*msg*/, uint8_t* /*replyBuffer*/) {}

void CXGroups::HandleClusterMembers(CXMsg& /*msg*/, uint8_t* /*replyBuffer*/) {}

CXGroups* CXGroups::LocalDomainGroups() const
{
    return nullptr;
}

std::string GetGroupNameOrNumber(uint32_t number)
{
    return GetLang().GetTextA(kTextGroupWord) + " " + std::to_string(number);
}
