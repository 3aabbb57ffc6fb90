// CXDomain, design side: upload and matching of a router, the caching of its
// children, its node status and what that does to its children, identification,
// the tool tip and history log, network settings, conversion of a version 4.2x
// router and the router's share of the statistics.
#include "system/XDomain.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Crc32.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/Observer.h"
#include "foundation/StringUtils.h"
#include "foundation/tables/VersionConstants.h"
#include "model/ApplicationState.h"
#include "model/Legacy42xNode.h"
#include "model/LegacyProductIds.h"
#include "model/NodeData.h"
#include "model/NodeLayout.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "platform/ProcessStart.h"
#include "settings/ProfileKeys.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"

namespace {
// Carries a router through its life beside the design: upload and matching, the count of cached
// children, Missing and its return, identification, copying, conversion from the legacy format and
// statistics. Much of it extends a CXQueue method of the same name, and whether the router's step
// comes before or after the base call matters. The methods share the router's flags, its count of
// cached children, the discovery record, which is edited through ChangeDiscoMsg, and the root's
// count of present routers. Work that belongs to other parts of the program is reached through
// g_designServices, whose hooks are optional and tested before each call.
constexpr const char* kModule = "XDomain_w.cpp";

// One set for the whole program, replaced as a whole by SetDesignServices. No lock is taken for
// it, so it is best installed before routers are in use.
CXDomain::DesignServices g_designServices;

// Node log features of the caching steps (DF_NODES with a sub-feature bit).
constexpr uint32_t kCacheAllFeature = 0x10001;
constexpr uint32_t kNotifyCachedFeature = 0x20001;
constexpr uint32_t kRetryFeature = 0x8001;

// The status bit that a Missing router clears before it is cached again.
constexpr uint32_t kStatusBit5 = 0x20;
// Status bits of a DALI subnet that count it as faulty.
constexpr uint32_t kFaultySubnetBits = 0x0C;

// User notification types.
constexpr uint32_t kRouterMissingNotification = 6;
constexpr uint32_t kVirtualRouterMissingNotification = 18;

// Discovery commands carried in CmdParam_net.
constexpr uint16_t kDiscoIdentifyOn = 0x1B;
constexpr uint16_t kDiscoIdentifyOff = 0x58;

// DiscoFlags bit 4: the router is off line here.
constexpr unsigned kFlagOffline = 4;
// The sub-family of the discovery node, whose routers are discovery entries.
constexpr uint32_t kDiscoKind = 2;

// Language texts of the tool tip and the FRAM size.
constexpr uint32_t kConnectionText = 1043;
constexpr uint32_t kConnectionGoodText = 1044;
constexpr uint32_t kConnectionPoorText = 1045;
// The routers view's caption of the router's clock.
constexpr uint32_t kRouterTimeText = 1616;
constexpr uint32_t kRouterMissingText = 1176;
constexpr uint32_t kPingFailedText = 1046;
constexpr uint32_t kLastPingText = 1047;
constexpr uint32_t kUnknownText = 1267;
constexpr uint32_t kPingStateFirst = 4;
constexpr uint32_t kPingStateLast = 5;

// Field 9 word 0: the time of the last successful ping.
constexpr unsigned kFieldPing = 9;
constexpr unsigned kFieldVersion = 7;
constexpr unsigned kFieldCommon = 13;
// PushNodeData with the Control key leaves the record (field 3) out.
constexpr uint16_t kAllButRecord = 0xFFF7;

// The legacy router: its network record (field 11) and its special children.
constexpr unsigned kLegacyNetworkField = 11;
constexpr uint16_t kLegacyNetworkSize = 216;
// Byte offsets in the legacy network record. The furthest read is the word at 204, which ends
// before byte 208 and so lies inside the 216 bytes that are fetched.
constexpr size_t kLegacySerial = 12;
constexpr size_t kLegacyAddress = 20;
constexpr size_t kLegacySubnetMask = 24;
constexpr size_t kLegacyGateway = 28;
constexpr size_t kLegacyBroadcast = 32;
constexpr size_t kLegacyWorkgroupName = 44;
constexpr size_t kLegacyWorkgroupNameSize = 44;
// Serves as the offset in the legacy record and in the new one alike: these four bytes are copied
// across without being interpreted.
constexpr size_t kRecordWord204 = 204;
constexpr uint16_t kLegacyRoutings = 0xFFF3;
constexpr uint16_t kLegacyScheduler = 0xFFF4;
constexpr uint16_t kLegacyConditions = 0xFFF5;
constexpr uint16_t kLegacyGlobalGroups = 0xFFF6;
// Keeps the low 28 bits of the name's checksum: 0xA1234567 becomes 0x01234567.
constexpr uint32_t kWorkgroupIdMask = 0x0FFFFFFF;

// The widening before the shift matters: a byte of 0x80 or more, promoted to a signed int, would
// be shifted into the sign bit. The bytes 01 02 03 04 give 0x01020304 on any host.
uint32_t ReadBE32(const uint8_t* bytes)
{
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// A word of the legacy network record as it lies there (network order).
IPv4 LegacyAddressAt(const uint8_t* record, size_t at)
{
    return IPv4(NetU32(ReadBE32(record + at)));
}

// Returns a copy of the list, so a loop over it is not upset when the parent's list changes. The
// nodes themselves still belong to the parent, and the copy does not keep them alive. A parent
// without a list gives an empty result.
std::vector<CXNode*> ChildrenOf(const CXParent& parent)
{
    std::vector<CXNode*> children;
    if (parent.GetChildList() != nullptr)
        parent.GetChildren(children);
    return children;
}

std::string TimeText(uint32_t seconds)
{
    return MyTime(seconds).ToText();
}

// A router's status text starts with the warnings of its discovery record.
bool RouterWarningsText(const CXNode& node, std::string& text)
{
    // A node that is not a router answers false, and its text stays as it was.
    const auto* router = dynamic_cast<const CXDomain*>(&node);
    return router != nullptr && router->GetDiscoMsg().GetWarnings().ToText(text);
}

// Installed with the router class itself (a constant-initialised hook, so the order of start-up does not matter).
const bool g_warningsInstalled = (SetNodeWarningsTextQuery(&RouterWarningsText), true);
} // namespace

void CXDomain::SetDesignServices(const DesignServices& services)
{
    g_designServices = services;
}

const CXDomain::DesignServices& CXDomain::GetDesignServices()
{
    return g_designServices;
}

// ---- Upload and matching ---------------------------------------------------------------

bool CXDomain::UploadChildren(uint32_t arg)
{
    // The global lock is taken before the router's own. Code that took the two in the opposite
    // order could deadlock with an upload.
    CCSLockGuard global(&GetGlobalLock(), "CXDomain::UploadChildren");
    CCSLockGuard own(GetLock(), "CXDomain::UploadChildren");
    // A router that is not to be uploaded is no failure, so the answer is true.
    if (!IsUploadable())
        return true;
    // The limit grows by the full number of children, the groups container included, before the
    // first of them is uploaded.
    GetProgressInfo().IncrementLimit(GetChildCount());
    // The groups go last: the entries uploaded before them may name new groups.
    for (const CXNode* listed : ChildrenOf(*this)) {
        const uint32_t id = listed->GetID();
        if (id == kGroupsId)
            continue;
        if (CXNode* child = GetChild(id))
            child->Upload(arg != 0);
    }
    if (CXNode* groups = GetChild(kGroupsId))
        groups->Upload(arg != 0);
    else
        ReportAssert(kModule, __LINE__);
    return true;
}

// Takes two common settings over from the matched router. The result is true even without a
// partner; that case shows up only in the assert report.
bool CXDomain::UploadClassData(uint32_t context)
{
    const auto* partner = dynamic_cast<const CXDomain*>(GetMatchedNode());
    if (partner == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    const bool mark = context != 0;
    SetCommonSetting3(partner->GetCommonSetting3(), mark);
    SetCommonSetting12(partner->GetCommonSetting12(), mark);
    return true;
}

// Forces a match between two routers and releases their former partners. If A was matched with X
// and B with Y, then A.MatchWith(B) clears X and Y and leaves A and B pointing at each other.
bool CXDomain::MatchWith(CXNode* node, bool clearFirst, void* /*window*/)
{
    if (node == nullptr)
        return false;
    // Checked before anything is cleared, so a refused match leaves the existing ones as they
    // were.
    if (dynamic_cast<CXDomain*>(node) == nullptr) {
        DIAG_LOG(DF_INFO, DL_INFO, 0,
                 "Upload Make Match^The forced match performed between the two items failed because they are of "
                 "different types");
        return false;
    }
    // Both old partners are read first, because ClearMatch drops the links through which they are
    // found.
    CXNode* theirOld = node->GetMatchedNode();
    CXNode* myOld = GetMatchedNode();
    if (clearFirst) {
        ClearMatch();
        node->ClearMatch();
    }
    // The old partners may have gone with the clearing above.
    if (theirOld != nullptr && theirOld != this && IsNodeAlive(theirOld) != nullptr)
        theirOld->ClearMatch();
    // The pointer was saved before the clearing, so it is looked up among the living nodes before
    // it is used. A partner that is the other router itself is left alone, as its link is set just
    // below.
    if (myOld != nullptr && myOld != node && IsNodeAlive(myOld) != nullptr)
        myOld->ClearMatch();
    SetMatchedNode(node);
    node->SetMatchedNode(this);
    SetMatchState(7);
    node->SetMatchState(7);
    return true;
}

bool CXDomain::IsEmpty() const
{
    // Nothing asks a router this; the answer is kept as the routers have always given it.
    ReportAssert(kModule, __LINE__);
    for (const CXNode* child : ChildrenOf(*this)) {
        if (child->IsEmpty())
            return false;
    }
    return true;
}

// ---- Caching ----------------------------------------------------------------------------------

void CXDomain::CacheAllChildren(bool recursive, bool ownData)
{
    DIAG_LOG(kCacheAllFeature, DL_INFO, 0, "%*sCXDomain::CacheAllChildren - %s", static_cast<int>(GetLevel()), "",
             GetName().c_str());
    // A virtual router has no hardware to read from, so no caching is started for it.
    if (IsVirtualRouter())
        return;
    // For a Missing router its own data is requested as well, whatever the caller asked for.
    if (IsMissing()) {
        ClearNodeStatus(kStatusBit5, 1);
        ownData = true;
    }
    CXQueue::CacheAllChildren(recursive, ownData);
}

void CXDomain::SetCached(bool on)
{
    if (IsLocalNode())
        return;
    SetFlag(Cached, on);
    CXQueue::SetCached(on);
}

void CXDomain::SetCachedIfLive(bool cached)
{
    // What is tested is the local node; IsLive is not asked here.
    if (IsLocalNode())
        return;
    CXQueue::SetCachedAllChildren(cached);
}

// Counts the children that have finished and reports the router to its parent when the last one is
// in. With 3 expected, the first two calls store 1 and 2 and return; the third sets the flags,
// tells the parent and puts the count back to 0.
void CXDomain::NotifyAChildHasBeenCached(CXNode* child, CXNode* origin)
{
    if (IsLocalNode())
        return;
    const uint32_t expected = GetExpectedChildCount();
    uint32_t cached = m_CachedChildCount;
    if (DiagShouldLog(kNotifyCachedFeature, DL_WARNING)) {
        std::string text;
        FormatString(text, "CXDomain::NotifyAChildHasBeenCached - cached %u of %u children - ",
                     static_cast<unsigned>(cached + 1), static_cast<unsigned>(expected));
        LogWithNodeInfo(kNotifyCachedFeature, DL_WARNING, false, text.c_str());
    }
    if (child == nullptr)
        ReportAssert(kModule, __LINE__);
    else
        child->LogWithNodeInfo(kNotifyCachedFeature, DL_DETAIL, false,
                               "CXDomain::NotifyAChildHasBeenCached - Notified by ");

    // With 0 of 0 there is nothing to wait for, so that case is let through and completes the
    // router without counting.
    if (cached >= expected && !(cached == 0 && expected == 0))
        return; // already complete
    if (cached != 0 || expected != 0) {
        // Stored before the comparison, because the early return below must leave the new count
        // behind for the next child.
        m_CachedChildCount = ++cached;
        // A Missing router sends nothing more: it is complete as it is.
        if (cached != expected && !IsMissing())
            return;
    }
    // The flags are set before the parent is told, so that a parent looking at this router finds
    // it complete.
    SetFlag(Cached | CachedAllChildren, true);
    if (m_pParent != nullptr)
        m_pParent->NotifyAChildHasBeenCached(this, origin);
    // Back to 0, so that a later round of caching starts counting afresh.
    m_CachedChildCount = 0;
}

void CXDomain::RetryCachingFailures()
{
    // A router that has its Cached flag needs no retry, and its children are not asked either.
    if (HasFlag(Cached) || GetChildList() == nullptr)
        return;
    DIAG_LOG(kRetryFeature, DL_ERROR, 0,
             "%*sCXDomain::RetryCachingFailures - Caching incomplete in %s - %u of %u children cached",
             static_cast<int>(GetLevel()), "", GetName().c_str(), static_cast<unsigned>(m_CachedChildCount),
             static_cast<unsigned>(GetChildCount()));
    // Cleared before the children retry. Done afterwards, it would wipe out a completion that a
    // child reports in the meantime.
    SetFlag(Cached | DataRequested | CachedAllChildren, false);
    for (CXNode* child : ChildrenOf(*this))
        child->RetryCachingFailures();
}

// ---- Status -----------------------------------------------------------------------------------

void CXDomain::CountPresentRouter(bool present)
{
    // The count is a 16-bit word read by the caching watchdog: it never wraps.
    const uint16_t count = CSysXRoot::GetPresentRouterCount();
    // At 0 another router going Missing leaves the count at 0; the subtraction would store 65535.
    // The arithmetic runs as int, hence the casts back to 16 bits.
    if (present && count < 0xFFFF)
        CSysXRoot::SetPresentRouterCount(static_cast<uint16_t>(count + 1));
    else if (!present && count > 0)
        CSysXRoot::SetPresentRouterCount(static_cast<uint16_t>(count - 1));
}

// Adds status bits, and on the change to Missing also lowers the root's count and marks the
// children and grandchildren. A discovery entry, or a router without a root, skips the count and
// the notification but still marks what is below it.
uint16_t CXDomain::SetNodeStatus(uint32_t bits, uint32_t context)
{
    // Read before the base call, which may set the bit. The count and the walk over the children
    // both depend on the change, not on the state afterwards.
    const bool wasMissing = IsMissing();
    const uint16_t result = CXQueue::SetNodeStatus(bits, context);
    CSysXRoot* root = GetRoot();
    if (root != nullptr && !IsDiscoveryEntry()) {
        if (bits & kStatusMissing) {
            if (!wasMissing) {
                CountPresentRouter(false);
                root->NotifyADomainIsMissing(this);
            }
            // Outside the test above: the user is notified on each call that carries the Missing
            // bit, while the count drops just once.
            GetUserNotifications().Notify(
                IsVirtualRouter() ? kVirtualRouterMissingNotification : kRouterMissingNotification,
                GetNameAtAddress().c_str());
        } else if (wasMissing) {
            // Other bits set on a Missing router: it is still missing, so the count stays.
            ReportAssert(kModule, __LINE__);
        }
    }
    // Setting bits never clears Missing: coming back is ClearNodeStatus's.
    if (wasMissing || !IsMissing())
        return result;
    {
        for (CXNode* child : ChildrenOf(*this)) {
            child->SetNodeStatus(kStatusMissing, 0);
            auto* parent = dynamic_cast<CXParent*>(child);
            // A child that holds no list has no grandchildren to mark. It is reported, and the
            // walk goes on with the next child.
            if (parent == nullptr || parent->GetChildList() == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            for (CXNode* grandchild : ChildrenOf(*parent))
                grandchild->SetNodeStatus(kStatusMissing, 0);
        }
    }
    return result;
}

// Takes bits away and, when Missing is among them, undoes the count. For a virtual router nothing
// is cleared and the result is 0.
uint16_t CXDomain::ClearNodeStatus(uint32_t bits, uint32_t context)
{
    if (IsVirtualRouter())
        return 0;
    // Worked out before the base call clears the bit. Clearing Missing on a router that is present
    // is no return and must not raise the count.
    const bool comesBack = (bits & kStatusMissing) && IsMissing();
    // Counted and told only where going Missing was, so the count stays balanced.
    const bool counted = comesBack && !IsDiscoveryEntry() && GetRoot() != nullptr;
    if (comesBack) {
        if (counted)
            CountPresentRouter(true);
        // The children are cleared before the router's own bit goes in the base call below.
        for (CXNode* child : ChildrenOf(*this))
            child->ClearNodeStatus(kStatusMissing, 0);
    }
    // The return is told by discovery, which names the router.
    return CXQueue::ClearNodeStatus(bits, context);
}

// A discovery entry counts as online hardware whatever the base class says, while a virtual router
// never does.
bool CXDomain::IsOnlineHardware() const
{
    if (IsVirtualRouter())
        return false;
    return CXQueue::IsOnlineHardware() || IsDiscoveryEntry();
}

// With a parent, the parent's kind alone decides, and a virtual router under an ordinary parent
// still passes its changes on. The question of being virtual is asked only of a router without a
// parent.
void CXDomain::FieldChanged(uint16_t mask)
{
    // Discovery entries and a design's own settings are not part of the system's sync.
    if (m_pParent != nullptr ? m_pParent->GetSubFamily() == kDiscoKind : IsVirtualRouter())
        return;
    CXQueue::FieldChanged(mask);
}

// The base class flags the fields for any router. The hash codes are reset afterwards, and just
// for a live local node.
void CXDomain::FlagSyncVerify(uint16_t mask, uint32_t level)
{
    CXQueue::FlagSyncVerify(mask, level);
    if (!IsLive() || !IsLocalNode())
        return;
    CSysXRoot* root = GetRoot();
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (g_designServices.resetRouterHashCodes != nullptr)
        g_designServices.resetRouterHashCodes(root);
}

// ---- Identification ---------------------------------------------------------------------------

void CXDomain::RequestIdentify(bool on)
{
    // A discovery entry is addressed through its discovery record; other routers get an ordinary
    // message that carries 1 or 0 for on and off.
    if (IsDiscoveryEntry()) {
        SendDiscoIdentify(on);
        return;
    }
    SendToMe(SysXIdentifyLEDs, on ? 1 : 0, kNoDataWord, 7, -1);
}

bool CXDomain::SendDiscoIdentify(bool on)
{
    // A copy, so that the command put in for sending does not stay behind in the router's own
    // record.
    CDiscoMsg record = GetDiscoMsg();
    record.SetCommand(on ? kDiscoIdentifyOn : kDiscoIdentifyOff);
    int error = ENOSYS; // no discovery to send with
    const bool sent = g_designServices.sendDiscoRecord != nullptr &&
                      g_designServices.sendDiscoRecord(record, record.GetIPv4Address(), error);
    if (!sent) {
        DIAG_LOG(DF_DISCO, DL_ERROR, 0, "Failed to send disco Identity Message: E=%d.", error);
        return false;
    }
    return true;
}

void CXDomain::IdentifyLEDs(bool /*on*/)
{
    SysXMsgBuffer buffer{};
    // A length of 0 means that no address could be built, so there is nobody to send to.
    if (BuildAddress(buffer.data(), false) == 0)
        return;
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    msg.AddOperation(SysXMakeOperation(SysXIdentifyLEDs, 0));
    SendToTransport(msg, 2);
}

// ---- On line, pushing node data, unique id ------------------------------------------------------

void CXDomain::Online(bool on)
{
    CCSLockGuard guard(GetLock(), "CXDomain::Online");
    // The bit says "off line", hence the inversion: going on line clears it. It is changed before
    // the base class acts on the new state.
    ChangeDiscoMsg([on](CDiscoMsg& record) { return record.GetDiscoFlags().SetBitFrom(kFlagOffline, !on); }, false);
    CXQueue::Online(on);
    if (on) {
        if (IsLocalNode()) {
            for (CXParent* container : {GetRoutingsContainer(), GetSchedulerContainer(), GetConditionsContainer()}) {
                if (container != nullptr)
                    container->SetFlag(Discovered, true);
            }
        }
        RequestBrowseRange();
    } else if (m_pTCPSocket) {
        // The socket is closed but the object is kept, so later code has to ask IsOpen as well as
        // test the pointer; GetToolTipText does both.
        m_pTCPSocket->Close();
    }
}

// The keys held decide what is pushed. Shift on the local node sends the entries of its three
// logic containers; Control on another router sends its own fields and then its children. With
// neither key, or on a Missing router, nothing happens.
void CXDomain::PushNodeData(uint16_t mask)
{
    if (IsMissing())
        return;
    // A missing hook reads as a key that is not held.
    const bool shift = g_designServices.isShiftHeld != nullptr && g_designServices.isShiftHeld();
    const bool control = g_designServices.isControlHeld != nullptr && g_designServices.isControlHeld();
    if (shift && IsLocalNode()) {
        for (CXParent* container : {GetRoutingsContainer(), GetSchedulerContainer(), GetConditionsContainer()}) {
            if (container == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            for (CXNode* entry : ChildrenOf(*container))
                entry->PushNodeData(mask);
        }
    } else if (control && !IsLocalNode()) {
        // Pushing is no edit: the router is not left marked for saving.
        const uint32_t flags = m_Flags;
        // Bit 3 stands for field 3, so a mask of 0x000C goes out as 0x0004.
        MarkFieldsChanged(static_cast<uint16_t>(mask & kAllButRecord));
        m_Flags = flags;
        // Calls the CXNode version by name, so an override further down the class tree is not run.
        CXNode::UpdateHardware(false, false);
        for (CXNode* child : ChildrenOf(*this))
            child->PushNodeData(mask);
    }
}

// A discovery entry keeps the low word as the serial number in its discovery record too, and the
// two must agree. Its base call is silent, and the change is announced through the record's own
// flag when notify is set.
void CXDomain::SetUniqueID(uint32_t low, uint32_t high, bool notify)
{
    if (IsDiscoveryEntry()) {
        ChangeDiscoMsg([low](CDiscoMsg& record) { return record.SetSerialNumber(low); }, false);
        CXQueue::SetUniqueID(low, high, false);
        if (notify) {
            m_RouterFlags |= kLocalRecordChanges;
            MarkDiscoMsgChanged();
        }
        return;
    }
    // On an ordinary router the caller's wish to notify counts only at the highest user level; the
    // number itself is set at any level.
    const bool topUser = GetApplicationState().GetUserMode() >= kUserLevelHighest;
    CXQueue::SetUniqueID(low, high, notify && topUser);
}

// ---- Tool tip, history log, simulation ------------------------------------------------------------

bool CXDomain::GetToolTipText(bool skip, std::string& out) const
{
    CLang& lang = GetLang();
    // With skip set, only a failed ping is reported, that is state 4 or 5. Any other state returns
    // false and leaves the text untouched.
    if (skip) {
        if (m_PingResult.state < kPingStateFirst || m_PingResult.state > kPingStateLast)
            return false;
        out = lang.GetTextA(kPingFailedText);
        // The time comes from the last ping result, or failing that from field 9, provided it
        // holds the 4 bytes of a word. If both are 0 the text goes out without a time.
        uint32_t time = NetU32::FromStored(m_PingResult.time).Get();
        if (time == 0 && GetFieldLength(kFieldPing) >= 4)
            time = GetNodeData()->GetFieldU32(kFieldPing, 0);
        if (time != 0) {
            std::string tail;
            out += FormatString(tail, ", %s - %s", lang.GetTextA(kLastPingText).c_str(), TimeText(time).c_str());
        }
        return true;
    }
    if (!HasFlag(Discovered))
        return false;
    // The tests run in order and the first that applies gives the text. Without an open socket the
    // connection text wins, so the Missing text appears only while the socket is open.
    if (!m_pTCPSocket || !m_pTCPSocket->IsOpen()) {
        // An integrity of 4 or more reads as good, 3 or less as poor.
        out = FillTextFormat(lang.GetTextA(kConnectionText),
                             lang.GetTextA(m_Integrity > 3 ? kConnectionGoodText : kConnectionPoorText));
        return true;
    }
    if (IsMissing()) {
        out = lang.GetTextA(kRouterMissingText);
        return true;
    }
    const uint32_t time = NetU32::FromStored(m_RouterTime).Get();
    if (time == 0)
        return false;
    out.clear();
    FormatString(out, "%s = %s", lang.GetTextA(kRouterTimeText).c_str(), TimeText(time).c_str());
    return true;
}

// The log is made on the first call and kept, so later calls return the same node. The router owns
// it, and callers must not delete the pointer. Without the hook, or if the hook makes nothing, the
// result is null and the next call tries again.
CXNode* CXDomain::FindHistoryLog() const
{
    if (!m_pHistoryLog && g_designServices.makeHistoryLog != nullptr) {
        const CSysXRoot* root = GetRoot();
        m_pHistoryLog = g_designServices.makeHistoryLog(root != nullptr ? root->GetFullName() : std::string(),
                                                        GetFullName());
    }
    return m_pHistoryLog.get();
}

void CXDomain::Simulate(uint32_t kind, uint32_t /*value*/)
{
    if (g_designServices.setSubnetSimulation == nullptr)
        return;
    // Just the DALI subnets are switched. Any nonzero kind turns the simulation on, and each
    // subnet is then updated in turn.
    for (CXNode* child : ChildrenOf(*this)) {
        if (child->GetSubFamily() != kDaliSubnetKind)
            continue;
        g_designServices.setSubnetSimulation(child, kind != 0);
        child->UpdateHardware(true, true);
    }
}

// ---- Copying and conversion ----------------------------------------------------------------------

void CXDomain::CopyInto(CXNode* other) const
{
    if (other == nullptr)
        return;
    auto* target = dynamic_cast<CXDomain*>(other);
    if (target == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const NodeData* mine = GetNodeData();
    NodeData* theirs = target->GetNodeData();
    // The raw block is copied only if the first seven field ends agree, since the same bytes would
    // otherwise land in other fields. When they differ the subnets below are still handed over.
    if (mine != nullptr && theirs != nullptr && mine->GetLayout() != nullptr && theirs->GetLayout() != nullptr &&
        std::equal(mine->GetLayout()->ends, mine->GetLayout()->ends + 7, theirs->GetLayout()->ends)) {
        // The shorter of the two sizes, so neither block is overrun.
        const uint16_t size = std::min(mine->GetDataSize(), theirs->GetDataSize());
        std::memcpy(theirs->GetBlock(), mine->GetBlock(), size);
        // The range is given by its first and last byte: 40 bytes are reported as 0 to 39. For
        // size 0 the last byte would turn into 65535, hence the test.
        if (size != 0)
            target->FieldBytesWritten(0, static_cast<uint16_t>(size - 1));
    }
    for (CXNode* child : ChildrenOf(*this)) {
        if (!child->IsSubnet())
            continue;
        // Subnets are paired by their ID. A target without the subnet gets one with the same ID,
        // product and name before the contents are handed over.
        CXNode* twin = target->GetChild(child->GetID());
        if (twin == nullptr)
            twin = target->InsertNodeAtAddress(child->GetID(), child->GetProductId(), child->GetName());
        if (twin != nullptr)
            child->HandOverTo(twin);
    }
}

// Takes over a legacy node in one of two ways. The local node receives conditions, routings and
// the scheduler, and returns 0. Any other router gets its children, its discovery record, its
// version and its groups, and returns what the base class converted.
uint32_t CXDomain::ConvertFromV4(const C42xNode* legacy)
{
    if (legacy == nullptr)
        return 0;
    if (IsLocalNode()) {
        // The design's own logic: every entry of the file lands here.
        if (CXParent* conditions = GetConditionsContainer()) {
            if (const C42xNode* theirs = legacy->GetChild(kLegacyConditions))
                conditions->ConvertFromV4(theirs);
        }
        if (CXParent* routings = GetRoutingsContainer()) {
            if (const C42xNode* theirs = legacy->GetChild(kLegacyRoutings)) {
                routings->ConvertFromV4(theirs);
                // Taken only after the routings are in; the lock covers the note of pending
                // changes and the request to recalculate.
                CCSLockGuard global(&GetGlobalLock(), "CXDomain::ConvertFromV4");
                SetChangesPending(true);
                if (g_designServices.setRoutingRecalculation != nullptr)
                    g_designServices.setRoutingRecalculation(routings, 2);
            }
        }
        if (CXParent* scheduler = GetSchedulerContainer()) {
            if (const C42xNode* theirs = legacy->GetChild(kLegacyScheduler))
                scheduler->ConvertFromV4(theirs);
        }
        return 0;
    }

    CreateChildren();
    uint8_t network[kLegacyNetworkSize] = {};
    // The length is checked before the read, whose last byte, 215, is included. If either step
    // fails, the network values are left out and the rest of the conversion goes on.
    const bool haveNetwork = legacy->GetFieldLength(kLegacyNetworkField) >= kLegacyNetworkSize &&
                             legacy->GetFieldData(kLegacyNetworkField, 0, kLegacyNetworkSize - 1, network);
    if (!haveNetwork)
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "CXDomain::ConvertFromV4 - %s: the legacy router has no network record",
                 GetName().c_str());
    // Stays 0 when the legacy node has no product number, and that 0 is what the record then gets.
    uint64_t gtin = 0;
    uint8_t number[8] = {};
    if (legacy->GetProductNumber(number))
        gtin = ConvertLegacyProductId(DecodeBcdSerial(number), legacy->GetVariant()).gtin;
    // Without a network record the router keeps the serial number it already has.
    const uint32_t serial = haveNetwork ? ReadBE32(network + kLegacySerial) : GetSerialNumber();

    ChangeDiscoMsg(
        [&](CDiscoMsg& record) {
            if (haveNetwork) {
                record.SetSerialNumber(serial);
                record.SetIPv4Address(LegacyAddressAt(network, kLegacyAddress));
                record.SetSubnetMask(LegacyAddressAt(network, kLegacySubnetMask));
                record.SetGateway(LegacyAddressAt(network, kLegacyGateway));
                record.SetBroadcastAddress(LegacyAddressAt(network, kLegacyBroadcast));
                std::memcpy(record.Bytes() + kRecordWord204, network + kRecordWord204, 4);
                const char* name = reinterpret_cast<const char*>(network + kLegacyWorkgroupName);
                // At most 43 characters: it always fits the record's field.
                const std::string workgroup(name, strnlen(name, kLegacyWorkgroupNameSize - 1));
                record.SetWorkgroupName(workgroup);
                // The ID is computed from the name alone, so routers converted from the same
                // workgroup name end up with the same ID.
                record.SetWorkgroupID(Crc32(workgroup.data(), workgroup.size()) & kWorkgroupIdMask);
            }
            record.SetGTIN(gtin);
            // This and the lines below apply with or without a network record. They give fixed
            // starting values to settings that the conversion does not read from the legacy
            // record.
            record.SetMulticastAddress(IPv4());
            record.SetAppVersion(AppVersion::FromStored(kApplicationVersion));
            record.SetClusterMask(IPv4(NetU32::FromOctets(255, 255, 255, 0)));
            return true;
        },
        false);
    if (legacy->GetFieldLength(kFieldVersion) >= 4) {
        uint8_t version[4] = {};
        if (legacy->GetFieldData(kFieldVersion, 0, 3, version))
            SetSoftwareVersion(ReadBE32(version));
    }
    SetUniqueID(serial, 0, false);
    EnsureRouterMemberId();
    const uint32_t converted = CXQueue::ConvertFromV4(legacy);
    // The groups are converted last, after the base class, and their result is not part of the
    // returned number.
    if (CXParent* groups = GetGroupsContainer()) {
        if (const C42xNode* theirs = legacy->GetChild(kLegacyGlobalGroups))
            groups->ConvertFromV4(theirs);
    }
    return converted;
}

// ---- Network settings, clock, trace viewer ----------------------------------------------------------

bool CXDomain::IsContiguousMask(IPv4 mask)
{
    const uint32_t value = mask.Get();
    // One run from the top: the inverted mask plus one is a power of two (or zero).
    const uint32_t inverted = ~value;
    // For 0xFFFFFF00 the inverse is 0xFF, and 0xFF & 0x100 is 0, so it passes. For 0xFF00FF00 the
    // inverse 0x00FF00FF and its successor 0x00FF0100 share bits, so it fails. A mask of 0 passes
    // as well, which is why SetNetworkSettings tests for 0 separately.
    return (inverted & (inverted + 1)) == 0;
}

// Allows 49152 to 59999, 60005 alone, and 60011 up to the end of the 16-bit range; 60000 to 60004
// and 60006 to 60010 are refused. A port of 0 is refused too, so it can stand for "leave as it
// is".
bool CXDomain::IsValidClusterPort(uint16_t port)
{
    return (port >= 49152 && port <= 59999) || port == 60005 || port >= 60011;
}

// Each setting is taken on its own merits: one that is null, zero or out of range leaves the old
// value in place and does not stop the others. The result is true in any case, so a caller can't
// tell from it what was accepted.
bool CXDomain::SetNetworkSettings(const NetworkSettings& settings)
{
    // The length is bounded by the field, so a name that fills it without a terminator is not read
    // past its end.
    const std::string name(settings.workgroupName, strnlen(settings.workgroupName, sizeof settings.workgroupName));
    ChangeDiscoMsg(
        [&settings, &name](CDiscoMsg& record) {
            // The address goes first because the mask tests below compare with the default mask of
            // the address in the record, which by then is the new one. The old address is saved
            // before it is overwritten.
            if (settings.address != nullptr && settings.address->Get() != 0) {
                record.SetPreviousAddress(record.GetIPv4Address());
                record.SetIPv4Address(*settings.address);
            }
            if (settings.subnetMask != nullptr) {
                const uint32_t mask = settings.subnetMask->Get();
                if (mask != 0 && IsContiguousMask(*settings.subnetMask) &&
                    mask >= record.GetIPv4Address().GetDefaultSubnetMask().Get())
                    record.SetSubnetMask(*settings.subnetMask);
            }
            if (settings.clusterMask != nullptr) {
                const uint32_t mask = settings.clusterMask->Get();
                // Stricter than the subnet mask, which may equal the default. With a default of
                // 0xFFFF0000, a cluster mask of 0xFFFF0000 is refused and 0xFFFFFF00 is taken.
                if (mask != 0 && IsContiguousMask(*settings.clusterMask) &&
                    mask > record.GetIPv4Address().GetDefaultSubnetMask().Get())
                    record.SetClusterMask(*settings.clusterMask);
            }
            if (IsValidClusterPort(settings.clusterPort))
                record.SetClusterUDPPort(settings.clusterPort);
            // A name has to be shorter than the field. One that is too long is dropped as a whole,
            // not cut.
            if (!name.empty() && name.size() < CDiscoMsg::kWorkgroupNameSize)
                record.SetWorkgroupName(name);
            return true;
        },
        false);
    UpdateHardware(true, true);
    return true;
}

void CXDomain::SetRouterClockOffset(int seconds)
{
    // An unchanged offset returns early, which spares the observers a needless update.
    if (seconds == m_RouterClockOffset)
        return;
    m_RouterClockOffset = seconds;
    NotifyObservers(ONT_UpdateNode, 0);
}

bool CXDomain::LaunchTraceViewer() const
{
    // Below the highest user level nothing is started, and the refusal is not logged.
    if (GetApplicationState().GetUserMode() < kUserLevelHighest)
        return false;
    // The address is passed as one argument, never through a shell.
    const std::string viewer =
        GetUserProfile().GetString(kTraceViewerKey, ProfileKeyDefaultText(ProfileId::kUser, kTraceViewerKey));
    platform::ProcessInformation information;
    int error = 0;
    if (platform::StartProgram({viewer, IPv4Text(GetIPv4())}, information, error))
        return true;
    DIAG_LOG(DF_INFO, DL_WARNING, 0, "CXDomain::LaunchTraceViewer - %s could not be started: E=%d", viewer.c_str(),
             error);
    return false;
}

// ---- Statistics and condition references ------------------------------------------------------------

void CXDomain::CollectSystemStats(SystemStats& stats) const
{
    // The local node adds no subnets of its own: it counts the routers below it and lets each add
    // its share. The numbers are added to what stats already holds, so the caller has to start
    // with a cleared structure.
    if (IsLocalNode()) {
        for (const CXNode* child : ChildrenOf(*this)) {
            if (const auto* router = dynamic_cast<const CXDomain*>(child)) {
                ++stats.NestedRouters;
                router->CollectSystemStats(stats);
            }
        }
        return;
    }
    for (const CXNode* child : ChildrenOf(*this)) {
        if (child->GetSubFamily() != kDaliSubnetKind)
            continue;
        // The mask covers bits 2 and 3. A subnet with either of them, or with both, counts once.
        if (child->GetNodeStatus() & kFaultySubnetBits)
            ++stats.CountG;
        if (g_designServices.addSubnetDeviceStats != nullptr)
            g_designServices.addSubnetDeviceStats(child, stats);
    }
}

// Finds the condition whose stored reference number matches and returns its ID. The two fixed
// conditions stand for themselves and need no container. A reference that no condition carries
// ends as kConditionAlways.
uint32_t CXDomain::GetConditionIdFromRef(uint32_t reference) const
{
    if (reference == kConditionAlways || reference == kConditionNever)
        return reference;
    const CXParent* conditions = GetConditionsContainer();
    if (conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
        return kConditionAlways;
    }
    for (const CXNode* condition : ChildrenOf(*conditions)) {
        const NodeData* data = condition->GetNodeData();
        // The reference is word 2 of the field, bytes 8 to 11, so a field shorter than 12 bytes
        // has none and is passed over.
        if (data != nullptr && condition->GetFieldLength(kFieldCommon) >= 12 &&
            data->GetFieldU32(kFieldCommon, 2) == reference)
            return condition->GetID();
    }
    return kConditionAlways;
}

// The opposite direction of GetConditionIdFromRef. An unknown ID gives kConditionAlways, while a
// condition whose field is too short to hold a reference gives 0.
uint32_t CXDomain::GetConditionRefNumber(uint32_t id) const
{
    const CXParent* conditions = GetConditionsContainer();
    if (conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
        return kConditionAlways;
    }
    const CXNode* condition = conditions->GetChild(id);
    if (condition == nullptr)
        return kConditionAlways;
    if (condition->GetFieldLength(kFieldCommon) < 12)
        return 0;
    return condition->GetNodeData()->GetFieldU32(kFieldCommon, 2);
}

// Names two sizes; any other gives the language's text for unknown, cut to at most 8 bytes.
std::string CXDomain::GetFRAMSizeText() const
{
    switch (GetDiscoMsg().GetFramSize()) {
    case 2048:
        return "2K";
    case 8192:
        return "8K";
    default:
        return GetLang().GetTextA(kUnknownText).substr(0, 8);
    }
}
