#include "opc/Brenik.h"

#include "devices/Device.h"
#include "foundation/AppVersion.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/StringUtils.h"
#include "foundation/tables/VersionConstants.h"
#include "model/BigSceneType.h"
#include "model/SysXMsg.h"
#include "model/XNode.h"
#include "opc/OpcFrame.h"

namespace {

constexpr const char* kModule = "Brenik.cpp";
constexpr uint8_t kActionDirectLevel = 36;
constexpr int32_t kBlocks = 8;
constexpr int32_t kScenesPerBlock = 16;
constexpr uint16_t kLevelFull = 51200;
constexpr uint32_t kLevelPerPercent = 512;
constexpr uint32_t kSendLevelData = 15;

// A 1-based number within 1..count as its 0-based index; false outside.
bool ToIndex(int32_t number, int32_t count, uint8_t& index)
{
    if (number < 1 || number > count)
        return false;
    index = static_cast<uint8_t>(number - 1);
    return true;
}

// The group Group - 1 that CallScene and DirectLevel address. A Group of 0
// would wrap round to the all-groups word and one above 65535 to a small
// group, so both name no group.
bool ToFrameGroup(int32_t group, uint16_t& out)
{
    if (group < 1 || group > 0xFFFF)
        return false;
    out = static_cast<uint16_t>(group - 1);
    return true;
}

// A child of a node by its address; null when the node keeps no children.
CXNode* ChildAt(const CXNode* parent, int64_t address)
{
    if (parent == nullptr || !parent->CanHaveChildren() || address < 0 || address > 0xFFFFFFFF)
        return nullptr;
    return parent->GetChildNode(static_cast<uint32_t>(address));
}

} // namespace

std::string CBrenik::GetVersionString() const
{
    return AppVersion::FromStored(kApplicationVersion).ToString() + " built " + __TIME__ + " " + __DATE__;
}

void CBrenik::CallScene(int32_t group, int32_t block, int32_t scene)
{
    IOpcFrame* frame = GetOpcFrame();
    if (frame == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    uint16_t groupNumber = 0;
    uint8_t blockIndex = 0;
    uint8_t sceneIndex = 0;
    // Outside these ranges the block and scene nibbles would spill into the
    // neighbouring fields of the scene word and recall another scene.
    if (!ToFrameGroup(group, groupNumber) || !ToIndex(block, kBlocks, blockIndex) ||
        !ToIndex(scene, kScenesPerBlock, sceneIndex))
        return;
    const BigSceneType word(groupNumber, blockIndex, sceneIndex, BigSceneType::kSceneRecall);
    frame->RecallScene(word.Word(), kSceneFade, true, false);
}

int32_t CBrenik::LastSceneInBlock(int32_t group, int32_t block)
{
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "%s", kLastSceneWarning);
    uint8_t blockIndex = 0;
    if (!ToIndex(block, kBlocks, blockIndex))
        return 0;
    // A number that is no group of the system: none exists, as for a group
    // the system lacks.
    if (group < 0 || group >= BigSceneType::kAllGroups)
        return kScenesPerBlock;

    CCSLockGuard rootGuard(&CXNode::GetAppRootLock(), "CBrenik::LastSceneInBlock");
    CXNode* root = CXNode::GetAppRoot();
    if (root == nullptr)
        return 0;
    CXNode* design = root->GetDesignRoot();
    CXNode* groups = ChildAt(design, SysXPseudoSubnetGroups);
    if (groups == nullptr)
        return 0;
    const BigSceneType word(static_cast<uint16_t>(group), blockIndex, 0, BigSceneType::kSceneRecall);
    return (word.GetLastSceneInBlock(groups) & 0x0F) + 1;
}

int32_t CBrenik::GoOnline(const std::string& /*workgroup*/)
{
    return 0;
}

int32_t CBrenik::GoOffline()
{
    return CXNode::GetAppRoot() != nullptr ? 1 : 0;
}

int32_t CBrenik::GoLive()
{
    return 1;
}

CDevice* CBrenik::FindLoadDevice(int32_t cluster, int32_t router, int32_t subnet, int32_t device)
{
    const uint32_t routerAddress =
        ((static_cast<uint32_t>(cluster) & 0xFF) * 256 + (static_cast<uint32_t>(router) & 0xFF)) & 0x00FFFFFF;
    CXNode* routerNode = ChildAt(CXNode::GetAppRoot(), routerAddress);
    CXNode* subnetNode = ChildAt(routerNode, int64_t{subnet} - 1);
    CXNode* deviceNode = ChildAt(subnetNode, int64_t{device} - 1);
    if (deviceNode == nullptr || !deviceNode->IsLoadDevice())
        return nullptr;
    return dynamic_cast<CDevice*>(deviceNode);
}

void CBrenik::SetOutputLevel(int32_t cluster, int32_t router, int32_t subnet, int32_t device, int32_t level)
{
    // Level x 512 is kept in 16 bits: above 100 per cent it wraps round to a
    // small level (128 gave 0), below 0 to a high one.
    if (level < 0 || level > 100)
        return;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CBrenik::SetOutputLevel");
    CDevice* load = FindLoadDevice(cluster, router, subnet, device);
    if (load == nullptr)
        return;
    const ColourValue noColour{};
    load->SendLevel(static_cast<uint16_t>(PercentToLevel(level)), noColour, kSendLevelData);
}

int32_t CBrenik::GetOutputLevel(int32_t cluster, int32_t router, int32_t subnet, int32_t device)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CBrenik::GetOutputLevel");
    const CDevice* load = FindLoadDevice(cluster, router, subnet, device);
    if (load == nullptr)
        return 0;
    const uint16_t level = load->GetCurrentLevel();
    return level > kLevelFull ? level : level / kLevelPerPercent;
}

int32_t CBrenik::GetStatus(int32_t cluster, int32_t router, int32_t subnet, int32_t device)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CBrenik::GetStatus");
    const CDevice* load = FindLoadDevice(cluster, router, subnet, device);
    if (load == nullptr)
        return 0;
    uint32_t status = load->GetStatusFlags();
    if (load->IsMissing())
        status |= kMissingFlag;
    return static_cast<int32_t>(status);
}

void CBrenik::DirectLevel(int32_t group, int32_t level)
{
    IOpcFrame* frame = GetOpcFrame();
    if (frame == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    uint16_t groupNumber = 0;
    // Level x 512 in 16 bits: 128 per cent would send level 0.
    if (!ToFrameGroup(group, groupNumber) || level < 0 || level > 100)
        return;
    const BigSceneType word(groupNumber, 0, 0, kActionDirectLevel);
    frame->SendDirectLevel(word.Word(), kSceneFade, true, static_cast<uint16_t>(level * kLevelPerPercent));
}
