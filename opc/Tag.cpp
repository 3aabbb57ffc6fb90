#include "opc/Tag.h"

#include <atomic>
#include <chrono>
#include <cstdio>

#include "devices/Device.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/OpcItemCaptions.h"
#include "model/XNode.h"
#include "opc/OpcCodes.h"
#include "opc/OpcFrame.h"
#include "opc/OpcServerApp.h"
#include "opc/Property.h"
#include "opc/Server.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "Tag";
constexpr const char* kLastSceneBranch = "Last Scene In Block";
constexpr uint32_t kSoftwareVersion = 5050702; // 5.5.7.2
constexpr uint32_t kRecallFade = 200;
constexpr uint8_t kActionDirectFunctionTest = 71;
constexpr uint8_t kActionDirectDurationTest = 72;
constexpr auto kHeartbeatTimeout = std::chrono::milliseconds(10000);

std::atomic<uint32_t> g_HeartbeatCount{0};

struct TagKindRow {
    OpcTagKind kind;
    uint16_t type;
    uint32_t rights;
};

TagKindRow KindRow(uint32_t kind)
{
    switch (kind) {
    case OpcTag_OutputLevel:
    case OpcTag_DaliControlReading:
        return {static_cast<OpcTagKind>(kind), kOpcVtUI1, kOpcAccessReadWrite};
    case OpcTag_SceneRecall:
    case OpcTag_SceneRecallCL:
        return {static_cast<OpcTagKind>(kind), kOpcVtArrayUI2, kOpcAccessWrite};
    case OpcTag_LastSceneInBlock:
        return {OpcTag_LastSceneInBlock, kOpcVtUI4, kOpcAccessRead};
    case OpcTag_GbsRecall:
    case OpcTag_GbsRecallCL:
        return {static_cast<OpcTagKind>(kind), kOpcVtUI4, kOpcAccessWrite};
    case OpcTag_SoftwareVersion:
    case OpcTag_Online:
    case OpcTag_Live:
    case OpcTag_Heartbeat:
        return {static_cast<OpcTagKind>(kind), kOpcVtUI4, kOpcAccessRead};
    case OpcTag_EmergencyFunctionTest:
    case OpcTag_EmergencyDurationTest:
        return {static_cast<OpcTagKind>(kind), kOpcVtUI2, kOpcAccessWrite};
    default:
        return {OpcTag_None, kOpcVtEmpty, kOpcAccessNone};
    }
}

// A scene recall through the main window; the frame is asked without a lock
// held, since it may hand the recall to the main thread.
void Recall(uint16_t group, uint8_t block, uint8_t scene, bool constantLight)
{
    IOpcFrame* frame = GetOpcFrame();
    if (frame == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const BigSceneType word(group, static_cast<uint8_t>(block - 1), static_cast<uint8_t>(scene - 1),
                            BigSceneType::kSceneRecall);
    frame->RecallScene(word.Word(), kRecallFade, true, constantLight);
}

} // namespace

CTag::CTag(const std::string& itemId) : COpcItem(itemId, kOpcVtEmpty, kOpcAccessNone) {}

void CTag::InitFromItemId()
{
    const std::string& itemId = GetItemId();
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CTag::InitFromItemId");
        const CXNode* node = CServer::FindNodeByItemPath(itemId, CXNode::GetAppRoot());
        if (node != nullptr) {
            const uint32_t family = node->GetFamily();
            if (family == NF_DMXDevice || family == NF_DaliDevice || family == NF_RVoxDevice)
                m_Kind = OpcTag_OutputLevel;
            else if (family == NF_DaliControl)
                m_Kind = OpcTag_DaliControlReading;
            else
                ReportAssert(kModule, __LINE__);
            SetTypeAndRights(kOpcVtUI1, kOpcAccessReadWrite);
            m_Node.BindToNode(*node);
            return;
        }
    }
    const OpcStatusItemRow* row = FindOpcStatusItem(itemId);
    if (row == nullptr) {
        m_Kind = OpcTag_None;
        return;
    }
    const TagKindRow kind = KindRow(row->code);
    m_Kind = kind.kind;
    SetTypeAndRights(kind.type, kind.rights);
    if (m_Kind == OpcTag_LastSceneInBlock) {
        const std::string prefix = std::string(kLastSceneBranch) + "\\";
        unsigned group = 0;
        unsigned block = 0;
        const int read = itemId.rfind(prefix, 0) == 0
                             ? std::sscanf(itemId.c_str(), "Last Scene In Block\\Last Scene In Block For Group %u Block %u",
                                           &group, &block)
                             : std::sscanf(itemId.c_str(), "Last Scene In Block For Group %u Block %u", &group, &block);
        if (read != 2) {
            group = 1;
            block = 1;
        }
        m_Group = group;
        m_Block = block;
    }
}

std::shared_ptr<CProperty> CTag::GetOrAddProperty(uint32_t id)
{
    const OpcItemRow* row = FindOpcItemById(id);
    if (row == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(m_PropertiesMutex);
    auto& property = m_Properties[id];
    if (!property) {
        // A node tag already holds its node's address; a status item binds to none.
        property = std::make_shared<CProperty>(*row, GetItemId(), m_Node);
    }
    return property;
}

uint32_t CTag::GetHeartbeatCount()
{
    return g_HeartbeatCount.load();
}

bool CTag::Read(OpcValue& value, uint16_t& quality)
{
    quality = kOpcQualityUncertain;
    switch (m_Kind) {
    case OpcTag_OutputLevel: {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CTag::read");
        uint32_t level = 0;
        if (m_Node.ReadLevel(level)) {
            value = level;
            quality = kOpcQualityGood;
        }
        return true; // a node that is gone reads empty with quality 64
    }
    case OpcTag_DaliControlReading: {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CTag::read");
        const auto* device = dynamic_cast<const CDevice*>(m_Node.FindNode());
        if (device == nullptr || CNodeAccess::IsRouterMissing(*device))
            return false;
        value = static_cast<uint16_t>(device->GetCurrentConsumption() / 100);
        quality = kOpcQualityGood;
        return true;
    }
    case OpcTag_LastSceneInBlock: {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CTag::read");
        CCSLockGuard rootGuard(&CXNode::GetAppRootLock(), "CTag::read:LastSceneInBlock");
        // A block outside 1..8 names no block: nothing to read.
        if (m_Block < 1 || m_Block > 8)
            return true;
        CXNode* local = CXNode::GetAppRoot() != nullptr ? GetLocalNodeOrNull() : nullptr;
        auto* domain = dynamic_cast<CXDomain*>(local);
        if (domain == nullptr) {
            ReportAssert(kModule, __LINE__);
            return true;
        }
        const BigSceneType word(static_cast<uint16_t>(m_Group), static_cast<uint8_t>(m_Block - 1), 0,
                                BigSceneType::kSceneRecall);
        value = static_cast<uint32_t>((word.GetLastSceneInBlock(domain->GetGroupsContainer()) & 0x0F) + 1);
        quality = kOpcQualityGood;
        return true;
    }
    case OpcTag_SoftwareVersion:
        value = kSoftwareVersion;
        quality = kOpcQualityGood;
        return true;
    case OpcTag_Online: {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CTag::read");
        value = static_cast<uint32_t>(IsLocalNodeLive() ? 1 : 0);
        quality = kOpcQualityGood;
        return true;
    }
    case OpcTag_Live: {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CTag::read");
        value = static_cast<uint32_t>(IsLocalNodeLive() && GetApplicationState().GetLiveOperationFlag() == 0 ? 1 : 0);
        quality = kOpcQualityGood;
        return true;
    }
    case OpcTag_Heartbeat: {
        value = g_HeartbeatCount.fetch_add(1);
        quality = kOpcQualityGood;
        IOpcFrame* frame = GetOpcFrame();
        if (frame == nullptr) {
            ReportAssert(kModule, __LINE__);
            return true;
        }
        const std::optional<uint32_t> answer = frame->Ping(kHeartbeatTimeout);
        if (!answer) {
            // The main thread is stuck: a client must not go on talking to a
            // dead program. While the server stops, the main thread is busy
            // waiting for this thread and the silence means nothing.
            if (!GetOpcServerApp().IsStopping())
                GetOpcServerApp().ExitProcess(kOpcUnansweredExitCode);
            return true;
        }
        if (*answer != IOpcFrame::kAcknowledge)
            ReportAssert(kModule, __LINE__);
        return true;
    }
    case OpcTag_SceneRecall:
    case OpcTag_GbsRecall:
    case OpcTag_SceneRecallCL:
    case OpcTag_GbsRecallCL:
    case OpcTag_EmergencyFunctionTest:
    case OpcTag_EmergencyDurationTest:
        return false; // write-only
    default:
        ReportAssert(kModule, __LINE__);
        return false;
    }
}

bool CTag::Write(const OpcValue& value, uint16_t& quality)
{
    quality = kOpcQualityUncertain;
    switch (m_Kind) {
    case OpcTag_OutputLevel: {
        const std::optional<uint32_t> percent = value.ToUnsigned(0xFFFF);
        // A per cent outside 0..100 changes nothing.
        if (!percent || *percent > 100)
            return true;
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CTag::write");
        if (!m_Node.WriteLevel(*percent))
            return false;
        quality = kOpcQualityGood;
        return true;
    }
    case OpcTag_SceneRecall:
    case OpcTag_SceneRecallCL: {
        const auto* triple = std::get_if<std::vector<uint16_t>>(&value.Get());
        if (triple == nullptr || triple->size() != 3)
            return true;
        const uint16_t group = (*triple)[0];
        const uint16_t block = (*triple)[1];
        const uint16_t scene = (*triple)[2];
        if (group < 1 || group > 65534 || block < 1 || block > 8 || scene < 1 || scene > 16)
            return true;
        quality = kOpcQualityGood;
        Recall(group, static_cast<uint8_t>(block), static_cast<uint8_t>(scene), m_Kind == OpcTag_SceneRecallCL);
        return true;
    }
    case OpcTag_GbsRecall:
    case OpcTag_GbsRecallCL: {
        const std::optional<uint32_t> number = value.ToUnsigned(0xFFFFFFFF);
        if (!number)
            return true;
        const uint32_t scene = *number % 100;
        const uint32_t block = (*number / 100) % 100;
        const uint32_t group = (*number / 10000) % 100000;
        if (group < 1 || group > 65534 || block < 1 || block > 8 || scene < 1 || scene > 16)
            return true;
        quality = kOpcQualityGood;
        Recall(static_cast<uint16_t>(group), static_cast<uint8_t>(block), static_cast<uint8_t>(scene),
               m_Kind == OpcTag_GbsRecallCL);
        return true;
    }
    case OpcTag_EmergencyFunctionTest:
    case OpcTag_EmergencyDurationTest: {
        const std::optional<uint32_t> group = value.ToUnsigned(0xFFFF);
        if (!group || *group < 1 || *group > 65534)
            return true;
        quality = kOpcQualityGood;
        IOpcFrame* frame = GetOpcFrame();
        if (frame == nullptr) {
            ReportAssert(kModule, __LINE__);
            return true;
        }
        const uint8_t action =
            m_Kind == OpcTag_EmergencyFunctionTest ? kActionDirectFunctionTest : kActionDirectDurationTest;
        frame->SendDirectLevel(BigSceneType(static_cast<uint16_t>(*group), 0, 0, action).Word(), 0, true, 0);
        return true;
    }
    default:
        ReportAssert(kModule, __LINE__);
        return false;
    }
}
