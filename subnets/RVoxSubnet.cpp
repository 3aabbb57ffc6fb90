/*
 * Models a dimming bus that answers mostly by looking through its channel children: the status
 * bits, the tooltip counts and the diagnostics record are gathered from them at each call and not
 * cached here. The capacity is a byte in the settings field, filled by the constructor and lowered
 * by SetParent under a small router. The output image stands apart from the children: writes mark
 * channels as changed, and the marks stay until ClearImageChanges. Properties and queries that the
 * bus does not handle itself go to the base classes.
 */
#include "subnets/RVoxSubnet.h"

#include <cstdio>
#include <cstring>

#include "devices/HistoryVistrelDE.h"
#include "devices/LogDE.h"
#include "devices/RVoxDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "model/DiagnosticsRecord.h"
#include "model/NodeData.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyResultCodes.h"
#include "model/records/BrenikNetMsg.h"
#include "platform/Tick.h"

namespace {

constexpr const char* kModule = "RVoxSubnet";
constexpr const char* kModuleW = "RVoxSubnet_w";

constexpr uint32_t kFeatureSwap = 0x10004;
constexpr uint64_t kRefreshInterval = 60000;

enum SubnetProperty : uint32_t {
    kPropHeading = 91,
    kPropChannelCount = 92,
    kPropBusValue = 93,
};
constexpr uint32_t kShownAsState = 0x10000000;

constexpr uint16_t kQueryDeviceType = 104;
constexpr uint32_t kRVoxDeviceType = 4;

// The diagnostics request of the bus's own record, and the flag it carries.
constexpr uint32_t kDiagnosticsBusRecord = 0x80;

} // namespace

CRVoxSubnet::CRVoxSubnet(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXSubNet(productId, id, productInfo)
{
    const uint64_t now = platform::TickCount64();
    m_LastRefreshTick = now - kRefreshInterval;
    NodeData* data = GetNodeData();
    // The full four-byte layout has to exist before byte 0 is written; a node with a shorter field
    // gets no default count.
    if (data == nullptr || data->GetFieldLength(kSettingsField) < 4) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    data->SetFieldByte(kSettingsField, 0, kChannelCount, false);
}

CRVoxSubnet::~CRVoxSubnet()
{
    KillThreadAndEvents();
    DestructorHelper(true);
}

void CRVoxSubnet::DestructorHelper(bool fromDestructor)
{
    // Repeated here although the destructor has just done it, because the override without
    // parameters reaches this method outside destruction.
    KillThreadAndEvents();
    CXSubNet::DestructorHelper(fromDestructor);
}

size_t CRVoxSubnet::GetMemorySize() const
{
    // sizeof(CRVoxSubnet) already covers the CXSubNet part of the object, so the sum starts from
    // CXParent.
    return CXParent::GetMemorySize() + sizeof(CRVoxSubnet);
}

// A missing or short field reads as 0. For the channel count this means that GetMaxChildren also
// returns 0.
uint8_t CRVoxSubnet::GetSettingsByte(unsigned index) const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kSettingsField) <= index) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return data->GetFieldData(kSettingsField)[index];
}

uint32_t CRVoxSubnet::GetNodeStatus() const
{
    uint32_t children = 0;
    std::vector<CXNode*> list;
    GetChildren(list);
    for (const CXNode* child : list)
        if (child != nullptr)
            children |= child->GetNodeStatus();
    // Only bits 0x2 and 0x8 climb from the channels to the bus: a child status of 0x6 adds 0x2,
    // and its 0x4 stays with the child.
    return CXSubNet::GetNodeStatus() | (children & 0xA);
}

void CRVoxSubnet::SetParent(CXParent* parent)
{
    CXNode::SetParent(parent);
    if (parent == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The constructor cannot choose this count, as the kind of router is known only once the
    // parent is set.
    if (parent->GetSubFamily() == kSmallRouterKind)
        if (NodeData* data = GetNodeData())
            data->SetFieldByte(kSettingsField, 0, kSmallRouterChannelCount, false);
}

// ---- The output image -----------------------------------------------------------------------

bool CRVoxSubnet::WriteOutputImage(uint32_t channel, uint8_t percent, uint8_t fadeSeconds)
{
    if (channel >= kImageChannels)
        return false;
    // Marked as changed even when level and fade equal the stored ones, so a repeated command
    // still shows up in the image.
    m_Output[channel] = percent;
    m_Fade[channel] = fadeSeconds;
    m_Changed[channel] = 1;
    m_ImageChanged = 1;
    return true;
}

void CRVoxSubnet::ClearImageChanges()
{
    m_Changed.fill(0);
    m_ImageChanged = 0;
}

// Takes no lock itself: the callers in this class hold the node lock while it walks the children.
uint32_t CRVoxSubnet::CountChannelsWithFlag(uint16_t flag) const
{
    uint32_t count = 0;
    std::vector<CXNode*> list;
    GetChildren(list);
    for (const CXNode* child : list) {
        const auto* channel = dynamic_cast<const CRVoxDE*>(child);
        // The cast gives null for an empty entry as well as for a child of another class, so this
        // one test covers both.
        if (channel == nullptr)
            continue;
        if (flag == CRVoxDE::kFlagCommsErrors && channel->GetSubFamily() == CRVoxDE::kKindNone)
            continue;
        if ((channel->GetRawStatusFlags() & flag) != 0)
            ++count;
    }
    return count;
}

// ---- Texts, queries and diagnostics ---------------------------------------------------------

bool CRVoxSubnet::MatchesSearchText(const std::string& text) const
{
    // The search text must contain the whole word in capitals: "RVOX 2" matches, "RVO" and "rvox"
    // do not.
    return !text.empty() && text.find("RVOX") != std::string::npos;
}

bool CRVoxSubnet::GetToolTipText(bool skip, std::string& out) const
{
    if (skip || !IsLive())
        return CXSubNet::GetToolTipText(skip, out);
    uint32_t comms = 0;
    uint32_t severe = 0;
    {
        // Both counts are taken under one lock so that they describe the same moment; the text is
        // built after its release.
        CCSLockGuard guard(GetLock(), "CRVoxSubnet::GetToolTipText");
        comms = CountChannelsWithFlag(CRVoxDE::kFlagCommsErrors);
        severe = CountChannelsWithFlag(CRVoxDE::kFlagSevereErrors);
    }
    char buffer[128] = {};
    out.clear();
    if (comms != 0) {
        std::snprintf(buffer, sizeof(buffer), "%d channels with communication errors", static_cast<int>(comms));
        out = buffer;
    }
    if (severe != 0) {
        // Three channels with communication errors and two with severe ones give "3 channels with
        // communication errors, and ..." and, on the next line, "2 channels with severe errors".
        if (!out.empty())
            out += ", and ...\r\n";
        std::snprintf(buffer, sizeof(buffer), "%d channels with severe errors", static_cast<int>(severe));
        out += buffer;
    }
    // A live bus without errors also returns true, with an empty text.
    return true;
}

uint32_t CRVoxSubnet::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    if (id != kPropHeading && id != kPropChannelCount && id != kPropBusValue)
        return CXSubNet::GetProperty(id, value, descriptor, first);
    // A null value only asks whether the property exists, so nothing is read or copied.
    if (value == nullptr)
        return kPropSupported;
    const uint32_t size = PropertyWidthOf(id);
    // A descriptor of another width is refused before anything is written to the caller's value.
    if (descriptor != nullptr && descriptor->GetSize() != size) {
        ReportAssert(kModuleW, __LINE__);
        return kPropSizeMismatch;
    }
    uint32_t word = 0;
    switch (id) {
    case kPropHeading:
        return AccumulateWord(value, 1, first);
    case kPropChannelCount:
        word = GetChannelCount();
        return CompareAndCopy(value, &word, sizeof(word), first) | kPropReadOnly;
    default:
        word = GetBusValue();
        return CompareAndCopy(value, &word, sizeof(word), first) | kShownAsState;
    }
}

bool CRVoxSubnet::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    if (CXSubNet::ServiceBrenikNetQuery(query, reply, replyLength))
        return true;
    if (reply == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (query.GetCommand() != kQueryDeviceType)
        return false;
    // An address part one level below this node means the query is for a channel. It goes straight
    // to CXParent, since CXSubNet has already declined it above.
    if (query.GetAddressPart(static_cast<uint32_t>(GetLevel()) + 1) >= 0)
        return CXParent::ServiceBrenikNetQuery(query, reply, replyLength);
    // replyLength comes in as the room in the reply buffer and goes out as the size of the reply.
    if (replyLength < sizeof(uint32_t)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    std::memcpy(reply, &kRVoxDeviceType, sizeof(kRVoxDeviceType));
    replyLength = BrenikNetMsg::GetReplySize(query);
    return true;
}

void CRVoxSubnet::GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                                     std::vector<uint32_t>& counters)
{
    CXSubNet::GetDiagnosticsData(list, context, counters);
    if ((context & kDiagnosticsBusRecord) == 0)
        return;
    // The bus keeps no error word of its own: it reports when any channel has errors.
    bool errors = false;
    {
        CCSLockGuard guard(GetLock(), "CRVoxSubnet::GetDiagnosticsData");
        errors = CountChannelsWithFlag(CRVoxDE::kFlagCommsErrors) != 0 ||
                 CountChannelsWithFlag(CRVoxDE::kFlagSevereErrors) != 0;
    }
    if (errors)
        list.emplace_back(this, kDiagnosticsBusRecord);
}

void CRVoxSubnet::RequestFields(uint16_t mask, uint32_t context)
{
    if (context != 0) {
        ReportAssert(kModuleW, __LINE__);
        return;
    }
    CXNode::RequestFields(mask, 0);
}

void CRVoxSubnet::SwapNodeIDs(uint32_t a, uint32_t b, uint32_t c)
{
    DIAG_LOG(kFeatureSwap, DL_DETAIL, 0, "CRVoxSubnet::SwapNodeIDs FirstNodeID = %lu, SecondNodeID = %lu\n",
             static_cast<unsigned long>(a), static_cast<unsigned long>(b));
    CXParent::SwapNodeIDs(a, b, c);
}

std::unique_ptr<CLogDE> CRVoxSubnet::CreateHistoryLog(const std::string& name)
{
    return CHistoryVistrelDE::MakeForSubnet(name, GetFullName());
}
