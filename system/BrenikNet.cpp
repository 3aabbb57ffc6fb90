#include "system/BrenikNet.h"

#include <atomic>

#include "comms/MulticastSocket.h"
#include "comms/UDPSocket.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/StringUtils.h"
#include "model/SysXMessageNames.h"
#include "model/records/BrenikNetTables.h"
#include "system/BrenikNetReply.h"
#include "system/XDomain.h"

namespace {
constexpr const char* kModule = "BrenikNet";

std::atomic<uint16_t> g_AVSequence{0};
std::atomic<uint16_t (*)(CXNode*, uint32_t, uint32_t)> g_lastSceneInBlock{nullptr};
std::atomic<uint16_t (*)(CXNode*, uint32_t)> g_lastSceneInGroup{nullptr};
} // namespace

void SetBrenikNetGroupQueries(const BrenikNetGroupQueries& queries)
{
    g_lastSceneInBlock.store(queries.lastSceneInBlock, std::memory_order_release);
    g_lastSceneInGroup.store(queries.lastSceneInGroup, std::memory_order_release);
}

// The processing reads them through these; 0xFFFF until the logic installs its answers.
uint16_t BrenikNetLastSceneInBlock(CXNode* groups, uint32_t group, uint32_t block)
{
    const auto query = g_lastSceneInBlock.load(std::memory_order_acquire);
    return query != nullptr ? query(groups, group, block) : 0xFFFF;
}

uint16_t BrenikNetLastSceneInGroup(CXNode* groups, uint32_t group)
{
    const auto query = g_lastSceneInGroup.load(std::memory_order_acquire);
    return query != nullptr ? query(groups, group) : 0xFFFF;
}

// The processing advances it after every relayed request.
uint16_t NextAVSequence()
{
    return static_cast<uint16_t>(g_AVSequence.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint16_t CBrenikNet::GetAVSequence()
{
    return g_AVSequence.load(std::memory_order_relaxed);
}

CBrenikNet::CBrenikNet(const CProductId& productId, uint32_t id, const CEntity* productInfo,
                       const CWorkgroup& workgroup, uint32_t mode)
    : CEthDR(productId, id, productInfo, workgroup, mode)
{
}

CBrenikNet::~CBrenikNet()
{
    DestructorHelper(true);
}

uint32_t CBrenikNet::AVCommandToSysXCode(uint32_t command)
{
    switch (command) {
    case 12:
        return SysXCallSceneLastTP;
    case 14:
        return SysXDirectLevelLastTP;
    case 16:
        return SysXDirectProportion;
    case 18:
        return SysXModifyProportion;
    case 20:
        return SysXStartEmergencyFT;
    case 22:
        return SysXStartEmergencyDT;
    case 24:
        return SysXStopEmergencyTest;
    case 201:
    case 202:
        return SysXStoreScene;
    case 203:
    case 204:
        return SysXStoreSceneCurrentLevel;
    case 205:
    case 206:
        return SysXClearEmergencyLampTime;
    case 250:
        return SysXClearLampBurnHours;
    default:
        ReportAssert(kModule, __LINE__);
        return kNoSysXCode;
    }
}

void CBrenikNet::AVSendReply(bool queue, bool error, BrenikNetMsg& msg, const uint8_t* data, uint32_t dataLength,
                             const char* text, size_t textLength)
{
    const uint8_t type = msg.GetType();
    if (type == AVRawInternalReply || type == AVRawInternalError || type == AVASCIIInternalReply ||
        type == AVASCIIInternalError) {
        msg.SetReplyRequired(false);
        AVCollectReply(error || type == AVRawInternalError, msg, data, dataLength, text, textLength);
        return;
    }
    CCSLockGuard guard(&m_csAVObjects, "CBrenikNet::AVSendReply");
    for (const std::string& part : AVBuildReplies(error, msg, data, dataLength, text, textLength)) {
        std::string to;
        IPv4ToString(m_AVRequesterAddress, to);
        DIAG_LOG(0x100009, DL_WARNING, 0, "AVSendReply - queued: %u, TCP: %u, size: %u, %.948s to %s",
                 static_cast<unsigned>(queue ? 1 : 0), static_cast<unsigned>(m_bAVReplyViaTCP ? 1 : 0),
                 static_cast<unsigned>(part.size()), text != nullptr ? part.c_str() : "(raw)", to.c_str());
        AVTransmitReply(queue, part);
    }
}

bool CBrenikNet::IsWorkgroupRouter(uint32_t address)
{
    const IPv4 sender = IPv4::FromStored(address);
    const CXDomain* local = GetLocalDomain();
    if (local == nullptr)
        return false;
    const IPv4 mask = local->GetClusterMask();
    if ((sender.Get() & mask.Get()) == (local->GetIPv4().Get() & mask.Get()))
        return GetDomain(sender) != nullptr;
    return ClusterExists(IPv4(NetU32(sender.Get() & mask.Get())), false);
}
