// CXNode, core half: construction and the registry, identity, tree links,
// observers and associations, the base answers of the virtual interface,
// message entry and sending, set-fields messages and browse replies, change
// tracking, saving and the CRC. The design side is in XNode_w.cpp.
#include "model/XNode.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <arpa/inet.h>

#include "model/records/BrenikNetMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Crc32.h"
#include "foundation/Diagnostics.h"
#include "foundation/EngineDebugLog.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/Observer.h"
#include "foundation/StringUtils.h"
#include "foundation/Subject.h"
#include "foundation/TickClock.h"
#include "foundation/TimeState.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/NodeData.h"
#include "model/NodeServices.h"
#include "model/NodeVector.h"
#include "model/ProcessGlobals.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgCoding.h"
#include "model/SysXMsgTrace.h"
#include "model/SystemOptions.h"
#include "model/VarLenField.h"
#include "model/VarLenFields.h"
#include "model/WfmAction.h"
#include "model/XParent.h"
#include "model/NodeCatalogue.h"
#include "model/records/NodeFamily.h"
#include "model/records/NodeSubFamily.h"
#include "model/records/ProductInfo.h"
#include "settings/ProgressInfo.h"
#include "model/RecordWriter.h"

namespace {
// Handed with __LINE__ to ReportAssert. The code after a report keeps running, so the checks below
// pair it with a fallback: an early return, a neutral value, or carrying on with what is there.
constexpr const char* kModule = "XNode.cpp";

// Field numbers with a meaning to every node.
constexpr unsigned kFieldKind = 0;
constexpr unsigned kFieldGTIN = 1;
constexpr unsigned kFieldUniqueID = 2;
constexpr unsigned kFieldMembership = 3;
constexpr unsigned kFieldSoftwareVersion = 7;
constexpr unsigned kFieldName = 8;
constexpr unsigned kFieldStatus = 10;
constexpr unsigned kFieldGuid = 13;
constexpr unsigned kFieldCRC = 14;
constexpr unsigned kFieldMatchAddress = 15;
// Field n answers to bit n of the 16-bit field masks: field 14 gives 1 << 14 = 0x4000 and field 10
// gives 0x0400, so a mask of 0x4400 names the CRC and the status.
constexpr uint16_t kMaskCRC = 1u << kFieldCRC;
constexpr uint16_t kMaskStatus = 1u << kFieldStatus;
constexpr size_t kNameSize = 64;

// Families the base answers read.
constexpr uint32_t kFamilyDaliSubnet = 0;
// These numbers are compared with m_Family, which the constructor takes from the product
// information. SetSubFamily and SetProductInfo leave m_Family as it was, so a node keeps the
// family it was built with.
constexpr uint32_t kFamilyRVoxSubnet = 1;
constexpr uint32_t kFamilyDMXSubnet = 2;
constexpr uint32_t kFamilyRoot = 3;
constexpr uint32_t kFamilyRouterRoot = 4;
constexpr uint32_t kFamilyRouterEntry = 5;
constexpr uint32_t kFamilyConditionRoot = 8;
constexpr uint32_t kFamilyConditionBracket = 9;
constexpr uint32_t kFamilyConditionTerm = 10;
constexpr uint32_t kFamilyGroupsRoot = 11;
constexpr uint32_t kFamilyGroup = 12;
constexpr uint32_t kFamilySchedulerRoot = 13;
constexpr uint32_t kFamilySchedulerEntry = 14;
constexpr uint32_t kFamilyRouter = 17;
constexpr uint32_t kFamilyDomain = 18;
constexpr uint32_t kFamilyDisco = 19;
constexpr uint32_t kFamilyDMXDevice = 20;
constexpr uint32_t kFamilyDaliDevice = 21;
constexpr uint32_t kFamilyRVoxDevice = 25;

// Status bits the base operations read.
constexpr uint32_t kStatusDisabled = 0x1;
constexpr uint32_t kStatusMissing = 0x4;
constexpr uint32_t kStatusBit4 = 0x10;
constexpr uint32_t kStatusBit5 = 0x20;
constexpr uint32_t kStatusShortTimings = 0x80000;
// Not the same bit as kStatusMissing: IsMissing reads 0x4 of the node itself, while
// IsDeviceMissing reads this bit from the ancestor at level 4. SetMissing writes this one.
constexpr uint32_t kStatusDeviceMissing = 0x40000000;
// More-preferences bit 11: short test timings for designs tried out off line.
constexpr uint32_t kMorePrefShortTimings = 0x800;
// The state-word bit of a property whose router is missing.
constexpr uint32_t kRouterMissingBit = 0x200;
// The longest time text of a time-stamp text.
constexpr size_t kMaxTimeText = 26;

// The flag 0x20 of SendToTransport: post to the root's queue; not a destination.
constexpr uint32_t kPostToRootQueue = 0x20;

// The two root pointers are read without a lock. They are stored with release and loaded with
// acquire, so a thread that sees a new root also sees what was written to it before the store.
std::atomic<CXNode*> g_pAppRoot{nullptr};
std::atomic<CXNode*> g_pUploadRoot{nullptr};
// 0 stands for no upload stamp: UpdateHardware then stamps a node with the present time instead.
std::atomic<uint32_t> g_UploadTimeStamp{0};
std::atomic<bool> g_bDeletionCheckPending{false};
// This hook and the next are null until installed. Without the creator JoinGroup makes no group;
// without the evaluator EvaluateCondition reports and answers 1, condition met.
std::atomic<GroupCreator> g_GroupCreator{nullptr};
std::atomic<BracketLogicEvaluator> g_BracketLogicEvaluator{nullptr};
// Installed once at start-up (or by a test) before any node records a membership.
ClusterMembershipAccess g_ClusterMembershipAccess;

// Big-endian: the first byte ends up highest, whatever the byte order of the machine. Eight bytes
// ending in 01 02, the others 0, give 0x0102 = 258. The caller must have checked that 8 bytes are
// there.
uint64_t ReadBE64(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// The inverse of ReadBE64. It fills from the last byte backwards, the cast keeping the low 8 bits
// each time: 0x0102 puts 02 in bytes[7], 01 in bytes[6] and 0 in the rest.
void WriteBE64(uint8_t* bytes, uint64_t value)
{
    for (int i = 7; i >= 0; --i) {
        bytes[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

// Reading words through a byte pointer is allowed by the language. The other direction is not free
// of alignment rules, which is why messages are built in word buffers and viewed as bytes, not the
// reverse.
uint8_t* AsBytes(SysXMsg* words)
{
    return reinterpret_cast<uint8_t*>(words);
}

// Returned by value, so a caller can take c_str() of the result inside one log call: the temporary
// lives until that full expression ends.
std::string TraceText(const CXMsg& msg, const CXNode* node)
{
    std::string text;
    TraceSysXMsg(msg, text, node);
    return text;
}

// Bytes of the message from its start to its payload.
uint16_t PayloadOffset(const CXMsg& msg)
{
    // A distance in bytes, not words: a payload that starts behind four 32-bit words gives 16.
    // Callers subtract it from SYSXMSGSIZE_MAX to get the room left, so operation, data and
    // time-stamp words must be added first.
    return static_cast<uint16_t>(msg.GetPayload() - AsBytes(msg.GetWords()));
}

// A container of the root's design root (groups, conditions) at its pseudo
// address; null without a root, a design root or the container.
CXNode* DesignRootContainer(const CXNode& node, uint32_t address)
{
    CXNode* root = node.GetRootNode();
    CXNode* designRoot = root != nullptr ? root->GetDesignRoot() : nullptr;
    return designRoot != nullptr ? designRoot->GetChild(address) : nullptr;
}
// Whether a node has its product information, which its family, type and
// image are read from; one without it is reported.
bool HasProductInfo(const CEntity* productInfo)
{
    if (productInfo != nullptr)
        return true;
    ReportAssert(kModule, __LINE__);
    return false;
}

} // namespace

// ---- Construction and the registry --------------------------------------------

CXNode::CXNode(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CNodeID(id),
      m_pVarLenFields(std::make_unique<CVarLenFields>()),
      m_pProductInfo(productInfo),
      m_SubFamily(productId.GetSubFamily())
{
    m_pSubject = std::make_unique<CSubject>();
    m_pDeviceReference = std::make_unique<DeviceReferenceRecord>();
    if (!m_pVarLenFields || !m_pSubject)
        ReportAssert(kModule, __LINE__);

    // The caller may leave out the product information; it is then looked up by sub-family. If
    // that fails too the node is still built, with m_Family at its initial value, and the product
    // texts answer empty strings.
    if (m_pProductInfo == nullptr)
        m_pProductInfo = GetNodeCatalogue().GetProductInfoBySubFamily(m_SubFamily);
    if (m_pProductInfo != nullptr) {
        m_Family = static_cast<uint32_t>(m_pProductInfo->GetFamily());
        if (m_Family == kNoFamily)
            ReportAssert(kModule, __LINE__);
    } else {
        ReportAssert(kModule, __LINE__);
    }

    // The variable-length fields keep a way back to their node, so this link is made as soon as
    // both exist.
    if (m_pVarLenFields)
        m_pVarLenFields->SetNode(this);
    if (m_SubFamily == kNoSubFamily)
        ReportAssert(kModule, __LINE__);

    m_Flags = kInitialFlags;

    ProcessGlobals& globals = GetProcessGlobals();
    // Serial, registry entry and count change under one lock, so another thread holding it never
    // finds a node counted but not registered, or registered without its serial.
    CCSLockGuard guard(&globals.m_csObjectRefs, "CXNode::CXNode");
    // Counted up before use: after serial 41 this node gets 42. With a counter that starts at 0 no
    // node gets serial 0, which IsNodeAliveBySerial treats as no serial.
    m_SerialNumber = ++globals.m_LastNodeSerial;
    globals.NodeRegistry.Insert(this, m_SerialNumber);
    ++globals.m_NodeCount;
}

CXNode::~CXNode()
{
    if (m_pMatchedNode != nullptr) {
        // The partner forgets this node, so that it never reaches back into
        // it; a partner that went first has let go of this node already.
        CCSLockGuard guard(&GetProcessGlobals().m_csObjectRefs, "CXNode::~CXNode");
        // m_pMatchedNode may point to a node already gone, so the registry is asked before the
        // pointer is followed. The lock is the one a destructor needs to leave the registry, so
        // the partner cannot vanish between the test and the calls below.
        if (IsNodeAlive(m_pMatchedNode) != nullptr) {
            // The partner may have been matched with another node in the meantime; its link is
            // cleared only when it still leads here.
            if (m_pMatchedNode->m_pMatchedNode == this)
                m_pMatchedNode->m_pMatchedNode = nullptr;
            m_pMatchedNode->SetMatchState(1);
        }
        // The class is named because a virtual call from a destructor does not reach a derived
        // class any more; the qualified call says so openly. The same goes for CleanUpVersions
        // below.
        CXNode::SetMatchState(1);
    }
    CXNode::CleanUpVersions();
    // Must come before m_pSubject is reset: without a subject NotifyObservers returns 0 and the
    // observers would not learn that the node goes.
    NotifyObservers(ONT_RemoveNode, 0, this);

    {
        ProcessGlobals& globals = GetProcessGlobals();
        CCSLockGuard guard(&globals.m_csObjectRefs, "CXNode::~CXNode");
        // The node leaves the registry before its members are released, both under the lock, so
        // code that holds the lock and asks IsNodeAlive gets null rather than a half-destroyed
        // node.
        globals.NodeRegistry.Erase(this);
        if (globals.m_NodeCount > 0)
            --globals.m_NodeCount;
        m_pDeviceReference.reset();
        m_pSubject.reset();
        m_pVarLenFields.reset();
    }

    m_Versions.clear();
    m_ViewData.clear();
    m_AssociatedNodes.clear();
}

// Tests a pointer that may have outlived its node: the function looks the address up and does not
// follow it. The address alone decides, so a later node built at the same place also answers as
// alive; IsNodeAliveBySerial tells the two apart. Hold the global lock if the answer must stay
// true while the node is used.
CXNode* IsNodeAlive(const CXNode* node)
{
    if (node == nullptr)
        return nullptr;
    return GetProcessGlobals().NodeRegistry.Contains(node) ? const_cast<CXNode*>(node) : nullptr;
}

// Catches a reused address: if the remembered node had serial 7 and a new node at the same address
// has 12, the comparison fails. Serial 0 is refused before the lookup.
bool IsNodeAliveBySerial(const CXNode* node, uint64_t serial)
{
    if (node == nullptr)
        return false;
    return serial != 0 && GetProcessGlobals().NodeRegistry.SerialOf(node) == serial;
}

size_t CXNode::GetNodeCount()
{
    return GetProcessGlobals().m_NodeCount;
}

CExLock& CXNode::GetGlobalLock()
{
    return GetProcessGlobals().m_csObjectRefs;
}

CExLock& CXNode::GetAppRootLock()
{
    return GetProcessGlobals().m_csAppRoot;
}

CXNode* CXNode::GetAppRoot()
{
    return g_pAppRoot.load(std::memory_order_acquire);
}

// The root is expected to go from null to a node and back to null. Replacing one root by another,
// or clearing it twice, is reported, but the new value is stored all the same. The lock orders the
// setters among themselves; GetAppRoot does not take it.
void CXNode::SetAppRoot(CXNode* root)
{
    CCSLockGuard guard(&GetAppRootLock(), "CXNode::SetAppRoot");
    const CXNode* old = g_pAppRoot.load(std::memory_order_acquire);
    if (root != nullptr && old != nullptr)
        ReportAssert(kModule, __LINE__);
    if (root == nullptr && old == nullptr)
        ReportAssert(kModule, __LINE__);
    g_pAppRoot.store(root, std::memory_order_release);
}

CXNode* CXNode::GetUploadRoot()
{
    return g_pUploadRoot.load(std::memory_order_acquire);
}

void CXNode::SetUploadRoot(CXNode* root)
{
    g_pUploadRoot.store(root, std::memory_order_release);
}

uint32_t GetUploadTimeStamp()
{
    return g_UploadTimeStamp.load(std::memory_order_relaxed);
}

void SetUploadTimeStamp(uint32_t t)
{
    g_UploadTimeStamp.store(t, std::memory_order_relaxed);
}

bool IsDeletionCheckPending()
{
    return g_bDeletionCheckPending.load(std::memory_order_relaxed);
}

void SetDeletionCheckPending(bool on)
{
    g_bDeletionCheckPending.store(on, std::memory_order_relaxed);
}

// Takes ownership of the data block and writes the name of the node's kind into field 0. With a
// null argument the old block is already gone when the report is made, and the field functions
// then answer length 0 or mask 0.
void CXNode::InitNodeData(std::unique_ptr<NodeData> data)
{
    m_pNodeData = std::move(data);
    if (!m_pNodeData) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The kind's name with its terminating zero, cut to the field's 24 bytes.
    const std::string& name = GetSubFamilyNames().GetName(static_cast<int32_t>(m_SubFamily));
    std::vector<uint8_t> bytes(std::max<size_t>(name.size() + 1, 24), 0);
    std::memcpy(bytes.data(), name.data(), name.size());
    // The index of the last byte to write, the terminating zero included: a name of 5 letters
    // gives last = 5, six bytes, out of a buffer of 24. A name of 30 letters has a buffer of 31
    // bytes and last = 30. The bound keeps the value inside 16 bits.
    const uint16_t last = static_cast<uint16_t>(std::min<size_t>(name.size(), 0xFFFE));
    m_pNodeData->SetField(kFieldKind, bytes.data(), false, 0, last);
}

// ---- Identity and product -------------------------------------------------------

bool CXNode::SetID(uint32_t id)
{
    return CNodeID::SetID(id);
}

uint32_t CXNode::GetFamily() const
{
    if (m_Family == kNoFamily)
        ReportAssert(kModule, __LINE__);
    return m_Family;
}

uint32_t CXNode::GetSubFamily() const
{
    if (m_SubFamily == kNoSubFamily)
        ReportAssert(kModule, __LINE__);
    return m_SubFamily;
}

// Changes the kind of an existing node: field 0 gets the new name, with the change announced as
// the caller asks, and the product information is looked up afresh. That lookup may find nothing;
// HasProductInfo guards the later readers. m_Family is not touched.
void CXNode::SetSubFamily(uint32_t subFamily, bool notify)
{
    if (subFamily == kNoSubFamily)
        ReportAssert(kModule, __LINE__);
    m_SubFamily = subFamily;
    if (m_pNodeData) {
        const std::string& name = GetSubFamilyNames().GetName(static_cast<int32_t>(subFamily));
        std::vector<uint8_t> bytes(std::max<size_t>(name.size() + 1, 24), 0);
        std::memcpy(bytes.data(), name.data(), name.size());
        const uint16_t last = static_cast<uint16_t>(std::min<size_t>(name.size(), 0xFFFE));
        m_pNodeData->SetField(kFieldKind, bytes.data(), notify, 0, last);
    }
    m_pProductInfo = GetNodeCatalogue().GetProductInfoBySubFamily(subFamily);
}

// Null is accepted and takes the product information away while the sub-family stays, so the node
// can still be looked up and named by it.
void CXNode::SetProductInfo(const CEntity* info)
{
    m_pProductInfo = info;
    if (info != nullptr)
        m_SubFamily = info->GetEffectiveSubFamily();
}

CProductId CXNode::GetProductId() const
{
    if (!HasProductInfo(m_pProductInfo))
        return CProductId();
    return m_pProductInfo->GetProductId();
}

std::string CXNode::GetProductInfoText() const
{
    if (!HasProductInfo(m_pProductInfo))
        return std::string();
    // The catalogue's long name says most about the product; a product whose
    // long name is only its short name shows its display name. The identity
    // text (sub-family, GTIN) is for log lines only.
    const std::string& longName = m_pProductInfo->GetLongName();
    if (!longName.empty() && longName != m_pProductInfo->GetShortName())
        return longName;
    return m_pProductInfo->GetTypeName();
}

uint16_t CXNode::GetProductWord() const
{
    // A dynamic_cast of a null pointer gives null, so this one test covers both a node without
    // product information and a record of another type. Either way the answer is 1, not 0.
    const auto* info = dynamic_cast<const CProductInfo*>(m_pProductInfo);
    if (info == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 1;
    }
    return info->GetChannelCount();
}

// All ones is the answer for no id, which GetUniqueIDText turns into a text of its own. Unlike
// GetGTIN, a missing field is not reported here.
uint64_t CXNode::GetUniqueID() const
{
    if (GetFieldLength(kFieldUniqueID) < 8)
        return ~0ull;
    return ReadBE64(GetFieldPointer(kFieldUniqueID));
}

// Mind the order of the halves: low comes first. With low = 2 and high = 1 the field holds 00 00
// 00 01 00 00 00 02.
void CXNode::SetUniqueID(uint32_t low, uint32_t high, bool notify)
{
    if (!HasField(kFieldUniqueID)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    uint8_t bytes[8];
    WriteBE64(bytes, (static_cast<uint64_t>(high) << 32) | low);
    SetFieldResult result;
    // Byte ranges count from the start of the node's data block, not of the field, and include
    // their last byte; first to first + 7 is therefore exactly the 8 bytes of the id.
    const uint16_t first = m_pNodeData->GetFieldOffset(kFieldUniqueID);
    SetField(result, kFieldUniqueID, bytes, notify, first, static_cast<uint16_t>(first + 7));
}

uint64_t CXNode::GetGTIN() const
{
    if (GetFieldLength(kFieldGTIN) < 8) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return ReadBE64(GetFieldPointer(kFieldGTIN));
}

void CXNode::SetGTIN(uint64_t value)
{
    SetField64(kFieldGTIN, value);
}

// Points into the node's own data block: the caller neither frees it nor keeps it beyond the node.
// Null stands for a field shorter than 8 bytes.
const uint8_t* CXNode::GetGuid() const
{
    if (GetFieldLength(kFieldGuid) < 8)
        return nullptr;
    return GetFieldPointer(kFieldGuid);
}

// Writes 8 bytes big-endian at the start of field n and always asks for notification. The field
// should be at least 8 bytes long; a node without it reports and stays unchanged.
void CXNode::SetField64(unsigned n, uint64_t value)
{
    if (!HasField(n)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    uint8_t bytes[8];
    WriteBE64(bytes, value);
    const uint16_t first = m_pNodeData->GetFieldOffset(n);
    SetFieldResult result;
    SetField(result, n, bytes, true, first, static_cast<uint16_t>(first + 7));
}

bool CXNode::HasField(unsigned n) const
{
    // n < 16 is tested before the shift, which keeps the shift in range and lets callers pass
    // unchecked numbers. A field counts only when its bit is set and its length is not 0.
    return m_pNodeData && n < 16 && (m_pNodeData->GetPresentMask() & (1u << n)) != 0 &&
           m_pNodeData->GetFieldLength(n) > 0;
}

// The pointer allows writing although the method is const. Bytes written through it pass SetField
// by, so no change mask, stale CRC or observer learns of them; use it for reading. Null when
// HasField says no.
uint8_t* CXNode::GetFieldPointer(unsigned n) const
{
    if (!HasField(n))
        return nullptr;
    return m_pNodeData->GetFieldData(n);
}

// FieldChanged calls this for each change below the root, so observers are told only when the flag
// goes from clear to set, not once per change.
void CXNode::SetBuildingFlag()
{
    const bool wasSet = HasFlag(Building);
    SetFlag(Building, true);
    if (!wasSet)
        NotifyObservers(ONT_UpdateNode, 0, this);
}

// The stamp only moves forward: with 100 stored, 90 and 100 are ignored and 101 is taken. A stamp
// of 0 therefore never changes anything.
void CXNode::UpdateTimeStamp(uint32_t t)
{
    if (t > m_TimeStamp)
        m_TimeStamp = t;
}

// The lock is made on the first call and owned by the node; later calls return the same one and
// ignore their name argument. GetLock of this class does not hand it out: it asks the parent.
CExLock& CXNode::CreateOwnNodeLock(const char* name)
{
    if (!m_pOwnNodeLock)
        m_pOwnNodeLock = std::make_unique<CExLock>(name);
    return *m_pOwnNodeLock;
}

// ---- Tree links ----------------------------------------------------------------

CCSLock* CXNode::GetLock() const
{
    // A plain node has no lock of its own to offer and borrows the nearest one up the tree. A node
    // without a parent gets null.
    return m_pParent != nullptr ? m_pParent->GetLock() : nullptr;
}

// Links upwards and inherits Live, DesignOnly, Design and the level, parent level 2 giving 3.
// Nodes already below this one are not updated here, so a subtree has to be linked from the top
// down. Null only cuts the link; level and flags keep their last values.
void CXNode::SetParent(CXParent* parent)
{
    m_pParent = parent;
    if (parent == nullptr)
        return;
    SetFlag(Live, parent->IsLive());
    m_Level = static_cast<uint16_t>(parent->GetLevel() + 1);
    SetFlag(DesignOnly, parent->HasFlag(DesignOnly));
    SetFlag(Design, parent->HasFlag(Design));
}

// Sets two links to the same node: FieldChanged tells m_pSystemRoot that something is being built,
// while addressing and sending go through m_pRoot.
void CXNode::SetRoot(CXNode* root)
{
    m_pSystemRoot = root;
    m_pRoot = root;
}

void CXNode::Online(bool on)
{
    SetFlag(Live, on);
    // Caching state belongs to the connection it was gathered on, so it is dropped on every
    // switch, on or off, and gathering starts from nothing.
    SetFlag(Cached | DataRequested | CachedAllChildren | AllChildrenRequested | CRCReceived, false);
}

// Walks up by asking each parent in turn: a node of level 4 asked for level 3 passes the question
// on, and its parent of level 3 returns itself. Level 0 and levels below the node are reported and
// answer null. A node with a level but no parent answers null for levels above it.
CXNode* CXNode::GetAncestorAtLevel(uint16_t level) const
{
    // Level 2 is the router level and needs a root. A root node has no ancestor there, so the
    // design root is its answer instead; this must be settled before the level test below, which
    // would report it.
    if (level == 2) {
        if (m_pRoot == nullptr) {
            if (m_SubFamily != 2)
                ReportAssert(kModule, __LINE__);
            return nullptr;
        }
        if (m_Family == kFamilyRoot)
            return m_pRoot->GetDesignRoot();
    }
    if (level == 0 || level > m_Level) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    if (level == m_Level)
        return const_cast<CXNode*>(this);
    return m_pParent != nullptr ? m_pParent->GetAncestorAtLevel(level) : nullptr;
}

// All ones stands for no such ancestor. Callers that put the id into an address word mask it
// first.
uint32_t CXNode::GetAncestorIdAtLevel(uint16_t level) const
{
    const CXNode* node = GetAncestorAtLevel(level);
    return node != nullptr ? node->GetID() : 0xFFFFFFFF;
}

// Finds the ancestor at level 2 if it is a router or a domain, and otherwise falls back to the
// design root. A non-null answer is thus not proof of a real router: UpdateClusterMembership and
// AddRouterMissingBit test its Design flag. Without a root it reports, so callers look at m_pRoot
// first.
CXNode* CXNode::GetRouterNode() const
{
    if (m_pRoot == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // The level test avoids the report that GetAncestorAtLevel makes when asked for a level below
    // the node.
    CXNode* router = m_Level >= 2 ? GetAncestorAtLevel(2) : nullptr;
    if (router != nullptr && (router->m_Family == kFamilyRouter || router->m_Family == kFamilyDomain))
        return router;
    return m_pRoot->GetDesignRoot();
}

CXNode* CXNode::GetGroupsNode() const
{
    // Keys work with the design's groups; every other node with its router's.
    if (IsKey())
        return DesignRootContainer(*this, SysXPseudoSubnetGroups);
    // The groups container is the router's child at the groups pseudo address.
    CXNode* router = m_pRoot != nullptr ? GetRouterNode() : nullptr;
    return router != nullptr ? router->GetChild(SysXPseudoSubnetGroups) : nullptr;
}

// Tells where an entry of another tree belongs under this node. A container and its entries share
// one address: a routing entry and the routing root both lead to the routing container. A
// condition term goes one step deeper: a term with id 5 goes into child 5 of the conditions
// container, and the answer is null when that bracket is not there.
CXParent* CXNode::GetLocalLogicContainer(const CXNode* node) const
{
    if (node == nullptr)
        return nullptr;
    uint32_t address = 0;
    switch (node->GetFamily()) {
    case NF_RouterRoot:
    case NF_RouterEntry: address = SysXPseudoSubnetRoutingEntries; break;
    case NF_ConditionRoot:
    case NF_ConditionBracket:
    case NF_ConditionTerm: address = SysXPseudoSubnetConditions; break;
    case NF_SchedulerRoot:
    case NF_SchedulerEntry: address = SysXPseudoSubnetScheduler; break;
    default: return nullptr;
    }
    // The cast gives null both for a missing child and for one that can have no children, so one
    // null test below is enough.
    auto* container = dynamic_cast<CXParent*>(GetChild(address));
    // A term goes into the local bracket of its own id.
    if (container != nullptr && node->GetFamily() == NF_ConditionTerm)
        return dynamic_cast<CXParent*>(container->GetChild(node->GetID()));
    return container;
}

// ---- Observers and associations ----------------------------------------------------

void CXNode::AttachObserver(CObserver* observer)
{
    if (m_pSubject)
        m_pSubject->AttachObserver(observer);
}

void CXNode::DetachObserver(CObserver* observer)
{
    if (m_pSubject)
        m_pSubject->DetachObserver(observer);
}

int CXNode::NotifyObservers(uint32_t codeLow, uint32_t codeHigh, CXNode* extraNode)
{
    // Most of the cost is building the node list, so it is skipped when nobody listens. The answer
    // is then 0, the same as when the subject reports nothing.
    if (!m_pSubject || !m_pSubject->HasObservers())
        return 0;
    // Observers find the sending node first and the node concerned second. The overload without
    // extraNode sends a list of one, so an observer must look at the size before reading the
    // second entry.
    std::vector<CXNode*> nodes{this, extraNode};
    return m_pSubject->NotifyObservers(codeLow, codeHigh, &nodes) ? 1 : 0;
}

int CXNode::NotifyObservers(uint32_t codeLow, uint32_t codeHigh)
{
    if (!m_pSubject || !m_pSubject->HasObservers())
        return 0;
    std::vector<CXNode*> nodes{this};
    return m_pSubject->NotifyObservers(codeLow, codeHigh, &nodes) ? 1 : 0;
}

void CXNode::Associate(CXNode* node)
{
    ChangeAssociation(node, true, "CXNode::Associate");
}

void CXNode::Dissociate(CXNode* node)
{
    ChangeAssociation(node, false, "CXNode::Dissociate");
}

// Shared by Associate and Dissociate. The list holds plain pointers it does not own, each node at
// most once; adding a known node or removing an unknown one changes nothing and tells nobody.
void CXNode::ChangeAssociation(CXNode* node, bool add, const char* hint)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Temporary nodes are never entered, because the list would keep a bare pointer to a
    // short-lived node.
    if (node->HasFlag(TemporaryNode))
        return;
    CCSLock* lock = GetLock();
    if (lock == nullptr)
        ReportAssert(kModule, __LINE__);
    bool changed = false;
    {
        CCSLockGuard guard(lock, hint);
        const auto it = std::find(m_AssociatedNodes.begin(), m_AssociatedNodes.end(), node);
        if (add && it == m_AssociatedNodes.end()) {
            m_AssociatedNodes.push_back(node);
            changed = true;
        } else if (!add && it != m_AssociatedNodes.end()) {
            m_AssociatedNodes.erase(it);
            changed = true;
        }
    }
    // Observers run after the node lock is let go.
    if (changed)
        NotifyObservers(add ? ONT_NodeAssociated : ONT_NodeDissociated, 0, node);
}

bool CXNode::Associated(CXNode* node) const
{
    CCSLockGuard guard(GetLock(), "CXNode::Associated");
    return std::find(m_AssociatedNodes.begin(), m_AssociatedNodes.end(), node) != m_AssociatedNodes.end();
}

// ---- Fields ------------------------------------------------------------------------

uint16_t CXNode::GetDataSize() const
{
    return m_pNodeData ? m_pNodeData->GetDataSize() : 0;
}

// Records leave field 9 out. Size here and mask in GetRecordFieldMask must leave out the same
// fields, since BuildFileRecord compares the bytes it copied with this number.
uint16_t CXNode::GetRecordDataSize() const
{
    return static_cast<uint16_t>(GetDataSize() - GetFieldLength(9));
}

uint16_t CXNode::GetRecordFieldMask() const
{
    return static_cast<uint16_t>(GetFieldMask() & ~(1u << 9));
}

uint16_t CXNode::GetFieldMask() const
{
    return m_pNodeData ? m_pNodeData->GetPresentMask() : 0;
}

uint16_t CXNode::GetFieldLength(unsigned n) const
{
    // Answering 0 for no data and for a number above 15 lets callers check everything at once with
    // a test such as length < 4.
    if (!m_pNodeData || n > 15)
        return 0;
    return m_pNodeData->GetFieldLength(n);
}

// The single way for this class to write a range of a field. first and last are offsets in the
// data block, last included; 0 and 0xFFFF stand for the whole field. The result is also reset when
// there is no data, so the caller never reads an old one.
void CXNode::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                      uint16_t last)
{
    if (!m_pNodeData) {
        ReportAssert(kModule, __LINE__);
        result = SetFieldResult{};
        return;
    }
    result = m_pNodeData->SetField(n, source, notify, first, last);
}

uint8_t CXNode::GetFieldChecksum(unsigned n) const
{
    const uint16_t length = GetFieldLength(n);
    const uint8_t* data = GetFieldPointer(n);
    if (length == 0 || data == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    uint8_t sum = 0;
    for (uint16_t i = 0; i < length; ++i)
        sum = static_cast<uint8_t>(sum + data[i]);
    // The two's complement of the sum, so that data and checksum add up to 0 modulo 256. For 0x10
    // and 0xF5 the sum is 0x105, cut to 0x05, and the checksum is 0xFB; 0x05 + 0xFB = 0x100.
    return static_cast<uint8_t>(0u - sum);
}

void CXNode::SetFieldByte(unsigned n, unsigned element, uint8_t value, bool notify)
{
    if (!m_pNodeData) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pNodeData->SetFieldByte(n, element, value, notify);
}

uint16_t CXNode::GetFieldsLength(uint16_t mask) const
{
    if (mask == 0) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    uint32_t sum = 0;
    for (unsigned n = 0; n < 16; ++n) {
        if (mask & (1u << n))
            sum += GetFieldLength(n);
    }
    // Added up in 32 bits and held at 0xFFFF instead of wrapping round, so an oversized set of
    // fields still fails the comparison with the room in a message.
    return static_cast<uint16_t>(std::min<uint32_t>(sum, 0xFFFF));
}

// Compares layout and bytes of the fixed fields; the variable-length fields do not take part. A
// node without data equals nothing, not even itself.
bool CXNode::IsDataEqual(const CXNode* other) const
{
    if (other == nullptr || !m_pNodeData || !other->m_pNodeData)
        return false;
    return m_pNodeData->EqualsLayoutAndData(*other->m_pNodeData);
}

size_t CXNode::GetMemorySize() const
{
    return (m_pVarLenFields ? m_pVarLenFields->GetMemorySize() : 0) + 16;
}

// ---- Change tracking ------------------------------------------------------------------

bool CXNode::IsModified() const
{
    // Answers from the masks of unsent changes, not from the Modified flag. The flag outlives
    // ClearModified and is what SetToBeSaved reads; the two can differ.
    if (m_pNodeData && m_pNodeData->GetChangedMask() != 0)
        return true;
    return m_pVarLenFields && m_pVarLenFields->GetFieldsChanged() != 0;
}

void CXNode::NoteChangedBytes(uint16_t first, uint16_t last)
{
    // Once stale, the CRC stays so until it is computed again: no field needs looking at.
    if (!m_pNodeData || first > last || m_bCRCStale)
        return;
    // The mask leaves field 14 out, so storing a new CRC does not make that CRC stale at once.
    const uint16_t crcMask = GetCRCFieldMask();
    for (unsigned n = 0; n < 16; ++n) {
        if (!(crcMask & (1u << n)))
            continue;
        const uint16_t length = m_pNodeData->GetFieldLength(n);
        if (length == 0)
            continue;
        const uint16_t start = m_pNodeData->GetFieldOffset(n);
        const uint16_t end = static_cast<uint16_t>(start + length - 1);
        // Two ranges with inclusive ends overlap when each starts no later than the other ends.
        // For a field at 10..17 a write of 17..20 counts and a write of 18..20 does not.
        if (first <= end && last >= start) {
            m_bCRCStale = true;
            return;
        }
    }
}

void CXNode::SetFieldsChanged(uint16_t mask, uint16_t first, uint16_t last, uint32_t defaultMask)
{
    // Every real write reaches here, sent or not: a write to the data the CRC
    // covers makes the stored CRC stale.
    NoteChangedBytes(first, last);

    // The low 16 bits of 0 mean that the caller has no mask of its own, and the node's default
    // applies. A field outside the mask is not queued for sending, but the CRC has been looked at
    // above and the observers are told below.
    const uint16_t d = (defaultMask & 0xFFFF) != 0 ? static_cast<uint16_t>(defaultMask) : GetDefaultFieldMask();
    const uint16_t changed = static_cast<uint16_t>(mask & d);
    if (changed != 0 && m_pNodeData) {
        FieldChanged(changed);
        // A matched pair's comparison follows field 3, except while a whole
        // design is uploaded (the upload settles the states itself).
        if ((changed & (1u << 3)) && m_pMatchedNode != nullptr &&
            !GetApplicationState().HasOptionBits(kOptionUploadingDesign))
            RefreshMatchState();
        // Must be tested before the new bits go into m_ChangedMask: the parent is told once, when
        // the node passes from unchanged to changed. ClearModified makes the matching
        // EndChildChange call, so testing later would leave the parent without its begin.
        if (HasFlag(UnderConstruction)) {
            ReportAssert(kModule, __LINE__);
        } else if (!IsModified()) {
            SetFlag(Modified, true);
            if (m_pParent != nullptr)
                m_pParent->BeginChildChange();
        }
        m_pNodeData->m_ChangedMask = static_cast<uint16_t>(m_pNodeData->m_ChangedMask | changed);
        // One range covers all unsent changes: 10..17 followed by 40..47 becomes 10..47. The mask
        // tells which fields in it count, and AddChangedFieldsToMessage sends the part of each
        // inside the range.
        m_pNodeData->m_ChangedFirst = std::min(m_pNodeData->m_ChangedFirst, first);
        m_pNodeData->m_ChangedLast = std::max(m_pNodeData->m_ChangedLast, last);
    }
    NotifyObservers(ONT_UpdateNode, 0, this);
}

// Marks fields as changed without writing them, so that the next UpdateHardware sends them. Absent
// and empty fields are skipped. Each field makes its own SetFieldsChanged call with its exact
// range, and so its own notification.
void CXNode::MarkFieldsChanged(uint16_t mask)
{
    if (!m_pNodeData)
        return;
    const uint16_t fields = static_cast<uint16_t>(mask & GetFieldMask());
    for (unsigned n = 0; n < 16; ++n) {
        if (!(fields & (1u << n)))
            continue;
        const uint16_t length = m_pNodeData->GetFieldLength(n);
        if (length == 0)
            continue;
        const uint16_t first = m_pNodeData->GetFieldOffset(n);
        SetFieldsChanged(static_cast<uint16_t>(1u << n), first, static_cast<uint16_t>(first + length - 1));
    }
}

void CXNode::MarkAllFieldsChanged()
{
    MarkFieldsChanged(GetDefaultFieldMask());
    if (m_pVarLenFields)
        m_pVarLenFields->MarkAllChanged();
}

// Forgets the unsent changes of the fixed fields. The parent hears of it only when the
// variable-length fields have no changes left either, which keeps its begin and end calls paired.
// The Modified flag stays set for the saving side.
void CXNode::ClearModified()
{
    if (!m_pNodeData || m_pNodeData->GetChangedMask() == 0)
        return;
    m_pNodeData->ResetChanges();
    if (!IsModified() && m_pParent != nullptr)
        m_pParent->EndChildChange();
}

void CXNode::FieldChanged(uint16_t mask)
{
    // Mask 0 tells of a change of the variable-length fields, which the CRC covers.
    if (mask == 0)
        m_bCRCStale = true;
    // Zero and non-zero masks differ here as well: FlagSyncVerify filters a real mask by the
    // fields the CRC covers, while 0 passes without that filter.
    FlagSyncVerify(mask, 0);
    if (m_pSystemRoot != nullptr)
        m_pSystemRoot->SetBuildingFlag();
}

// State 1 also resets the data to its defaults; any other non-zero value only flags the node and
// leaves its contents. 0 takes the flag back, but does not withdraw a deletion check already asked
// for.
void CXNode::SetUnused(uint32_t state)
{
    SetFlag(MarkedUnused, state != 0);
    if (state == 1) {
        SetDefaults(0);
        // SetDefaults may touch any byte, so the range covers the whole block; this also makes the
        // stored CRC stale.
        SetFieldsChanged(GetDefaultFieldMask(), 0, 0xFFFF);
    }
    if (state != 0)
        SetDeletionCheckPending(true);
}

// ---- Saving ----------------------------------------------------------------------------

bool CXNode::SetToBeSaved()
{
    // Selects by the Modified flag, which survives sending: a change already sent to the router
    // still has to reach the file.
    if (!HasFlag(Modified))
        return false;
    SetFlag(ToBeSaved, true);
    if (m_pVarLenFields) {
        // Pending saves left from an earlier round mean that it did not finish. This is reported,
        // and the new round is prepared regardless.
        if (m_pVarLenFields->GetPendingSaves() != 0)
            ReportAssert(kModule, __LINE__);
        m_pVarLenFields->PrepareSave();
    }
    return true;
}

bool CXNode::IsSavePending() const
{
    return HasFlag(ToBeSaved) || (m_pVarLenFields && m_pVarLenFields->GetPendingSaves() != 0);
}

// Ends the node's own part of a save. SaveToFlash passes true for the node itself, and the parent
// is called with false. A call without the ToBeSaved flag is reported and ignored, so the parent
// is not told twice.
void CXNode::ChildSaved(bool flag)
{
    if (!flag)
        ReportAssert(kModule, __LINE__);
    if (!HasFlag(ToBeSaved)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    SetFlag(ToBeSaved, false);
    // The parent hears of it only when the variable-length fields have nothing waiting either;
    // otherwise the node is not done yet.
    const bool varLenWaiting = m_pVarLenFields && m_pVarLenFields->GetPendingSaves() != 0;
    if (!varLenWaiting && m_pParent != nullptr)
        m_pParent->ChildSaved(false);
}

// Does one step per call and returns true while it did something. With changes, the ToBeSaved flag
// and variable-length work all present, the first call clears the changes, the second ends the
// node's save and later ones step through the variable-length fields. The first step drops the
// changes without sending them, so UpdateHardware must have run before if they are to go out.
bool CXNode::SaveToFlash()
{
    const uint16_t changedMask = m_pNodeData ? m_pNodeData->GetChangedMask() : 0;
    const uint32_t varLenChanged = m_pVarLenFields ? m_pVarLenFields->GetFieldsChanged() : 0;
    const uint32_t varLenWaiting = m_pVarLenFields ? m_pVarLenFields->GetPendingSaves() : 0;
    const unsigned toBeSaved = HasFlag(ToBeSaved) ? 1u : 0u;
    if (DiagShouldLog(0x4000006, DL_DETAIL)) {
        // The text has five places: the changed mask goes to the first two, in
        // hexadecimal and in decimal.
        std::string text;
        FormatString(text, "SaveToFlash - CF: 0x%04x(%u): vlfC: 0x%04x, TbS:%u, vlfTbS:%u",
                     static_cast<unsigned>(changedMask), static_cast<unsigned>(changedMask),
                     static_cast<unsigned>(varLenChanged), toBeSaved, static_cast<unsigned>(varLenWaiting));
        LogWithNodeInfo(0x4000006, DL_DETAIL, true, text.c_str());
    }
    if (changedMask != 0) {
        ClearModified();
        return true;
    }
    if (toBeSaved != 0) {
        ChildSaved(true);
        return true;
    }
    return m_pVarLenFields ? m_pVarLenFields->SaveToFlashStep() : false;
}

// Builds the saved form of the node in the buffer: address, operation, time stamp, then the fields
// except field 9. Any failure leaves the first word 0, a length below the least message size,
// which is how Save notices it.
void CXNode::BuildFileRecord(SysXMsg* buffer)
{
    if (buffer == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    buffer[0] = 0;
    const uint16_t addressBytes = BuildAddress(buffer, false);
    // For a node at level 4 the header and address take 16 bytes; with 8 more for the operation
    // and the stamp, 1500 - 24 = 1476 bytes are left for fields.
    const uint16_t mask = GetRecordFieldMask();
    const uint16_t dataSize = GetRecordDataSize();
    // Header and address, operation and time-stamp words, then the fields: a
    // record that would not fit a message is not built.
    if (addressBytes + 8u + dataSize > SYSXMSGSIZE_MAX || mask == 0) {
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "BuildFileRecord - %u field bytes do not fit a record of %s",
                 static_cast<unsigned>(dataSize), GetNameAtAddress().c_str());
        buffer[0] = 0;
        return;
    }
    CXMsg record;
    if (!record.ChangeTree(buffer, false)) {
        ReportAssert(kModule, __LINE__);
        buffer[0] = 0;
        return;
    }
    record.AddOperation(SysXMakeOperation(SysXUIBrowseFile, mask));
    // A node that never got a stamp takes the present time now, and keeps it; an existing stamp is
    // written unchanged.
    if (m_TimeStamp == 0)
        UpdateTimeStamp(NowSeconds());
    record.AddTimeStamp(m_TimeStamp);
    const uint16_t offset = PayloadOffset(record);
    // m_pNodeData is known to be set here: a node without data has mask 0 and was turned away
    // above.
    const uint16_t copied =
        m_pNodeData->GetFields(record.GetPayload(), mask, false, SYSXMSGSIZE_MAX - static_cast<size_t>(offset));
    if (copied != dataSize)
        ReportAssert(kModule, __LINE__);
    record.SetPayloadLength(copied);
}

void CXNode::Save(IRecordWriter* fileManager)
{
    if (fileManager == nullptr || !m_pNodeData)
        return;
    // The record carries field 14: it must be the CRC of the data it is saved with.
    if (m_bCRCStale)
        UpdateCRC(0);

    // One record buffer per saving thread (the design-file saver saves one node at a time).
    thread_local SysXMsgBuffer record;
    thread_local SysXMsgBuffer compressed;
    BuildFileRecord(record.data());
    if ((record[0] & SYSX_HDR_LENGTH) < SYSXMSGSIZE_MIN)
        return;
    const SysXMsg* toWrite = record.data();
    // A freshly built record should not carry the compressed mark; if it does, it is reported and
    // written as it stands rather than compressed a second time.
    if (record[0] & SYSX_HDR_COMPRESSED)
        ReportAssert(kModule, __LINE__);
    else
        toWrite = SysXMsgCompress(record.data(), compressed.data(), false);
    fileManager->WriteRecord(toWrite);

    if (!m_pVarLenFields)
        return;
    for (size_t i = 0; i < m_pVarLenFields->GetCount(); ++i) {
        // Each non-empty variable-length field becomes a record of its own, its index travelling
        // as the operation's parameter. Empty fields leave no record, and one that is too long is
        // logged and skipped without stopping the others.
        const CVarLenField* field = m_pVarLenFields->GetField(i);
        if (field == nullptr || field->GetLength() == 0)
            continue;
        record[0] = 0;
        const uint16_t addressBytes = BuildAddress(record.data(), false);
        const uint32_t length = field->GetLength();
        // The 4 is the operation word; these records carry no time stamp. At level 4 that leaves
        // 1500 - 16 - 4 = 1480 bytes.
        if (addressBytes + 4u + length > SYSXMSGSIZE_MAX) {
            DIAG_LOG(DF_FILES, DL_ERROR, 0,
                     "Save - variable-length field %u of %s (%u bytes) does not fit a record; not saved",
                     static_cast<unsigned>(i), GetNameAtAddress().c_str(), static_cast<unsigned>(length));
            continue;
        }
        CXMsg msg;
        if (!msg.ChangeTree(record.data(), false))
            continue;
        msg.AddOperation(SysXMakeOperation(SysXBrowseFileVarLenField, static_cast<uint32_t>(i)));
        msg.SetPayload(field->GetData(), static_cast<uint16_t>(length));
        fileManager->WriteRecord(record.data());
    }
}

// ---- CRC ----------------------------------------------------------------------------------

uint32_t CXNode::GetStoredCRC() const
{
    // All ones is the answer without a field 14. It cannot be told from a stored CRC of that
    // value, hence the report.
    if (GetFieldLength(kFieldCRC) < 4) {
        ReportAssert(kModule, __LINE__);
        return 0xFFFFFFFF;
    }
    return m_pNodeData->GetFieldU32(kFieldCRC, 0);
}

// Written without notification. It neither sets CRCValid nor clears the stale mark; UpdateCRC does
// both after calling it.
void CXNode::StoreCRC(uint32_t crc)
{
    if (GetFieldLength(kFieldCRC) < 4) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pNodeData->SetFieldU32(kFieldCRC, 0, crc, false);
}

uint16_t CXNode::GetCRCFieldMask() const
{
    // 0x11FF is bits 0 to 8 and bit 12. Left out are field 9, the status (10), 11, the GUID (13),
    // the CRC itself (14) and 15, so a status change does not alter the CRC.
    return static_cast<uint16_t>(GetFieldMask() & 0x11FF);
}

uint16_t CXNode::GetCRCLength() const
{
    uint32_t size = GetDataSize();
    // These are the fields that 0x11FF in GetCRCFieldMask leaves out. The two lists must be
    // changed together, or the length no longer matches the bytes copied.
    for (unsigned n : {9u, 10u, 11u, 13u, 14u, 15u})
        size -= GetFieldLength(n);
    return static_cast<uint16_t>(size);
}

uint16_t CXNode::CopyCRCFields(uint8_t* buffer, size_t capacity) const
{
    if (!m_pNodeData || buffer == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    const uint16_t mask = GetCRCFieldMask();
    if (mask == 0)
        return 0;
    return m_pNodeData->GetFields(buffer, mask, false, capacity);
}

// Only works out the value; UpdateCRC is what stores it. force computes again even when the stored
// value is current. The level is not used by this class.
uint32_t CXNode::ComputeCRC(bool force, uint32_t /*level*/)
{
    // A stored CRC is used only while it belongs to the current data.
    if (!HasFlag(CRCValid) || force || m_bCRCStale) {
        // At least one byte, because data() of an empty vector may be null, and CopyCRCFields
        // would report a null buffer.
        std::vector<uint8_t> bytes(std::max<size_t>(GetDataSize(), 1));
        const uint16_t size = CopyCRCFields(bytes.data(), bytes.size());
        uint32_t crc = Crc32(bytes.data(), size);
        // The variable-length fields come last, folded in as one 32-bit CRC of their own. A CRC
        // depends on order, so another order would give another value for the same contents.
        if (m_pVarLenFields)
            Crc32UpdateU32(crc, m_pVarLenFields->ComputeCRC());
        DIAG_LOG(0x40001, DL_DETAIL, 0, "\x1b" "38m@CXNode::ComputeCRC(calculated crc: 0x%08X)", crc);
        return crc;
    }
    const uint32_t stored = GetStoredCRC();
    DIAG_LOG(0x40001, DL_DETAIL, 0, "\x1b" "38m@CXNode::ComputeCRC(default crc: 0x%08X)", stored);
    return stored;
}

// Brings the stored CRC up to date, and does nothing when it already is. Levels above 10 are
// turned away, which bounds a calculation that passes its depth along.
void CXNode::UpdateCRC(uint32_t level)
{
    if (level > 10)
        return;
    if (HasFlag(CRCValid) && !m_bCRCStale)
        return;
    const uint32_t crc = ComputeCRC(false, level);
    StoreCRC(crc);
    SetFlag(CRCValid, true);
    // The flag and the stale mark are separate: the flag can be cleared from below by
    // FlagSyncVerify, the mark is set by writes to this node. The CRC is current only with the
    // flag set and the mark clear.
    m_bCRCStale = false;
}

// Folds this node's CRC into the caller's running register, so a parent can combine its children
// one after another; the result depends on the order of the calls. Above level 10 UpdateCRC does
// nothing and the stored value goes in as it is.
void CXNode::GetCRC(uint32_t& crcRegister, uint32_t level)
{
    if (!HasFlag(CRCValid) || m_bCRCStale)
        UpdateCRC(level);
    Crc32UpdateU32(crcRegister, GetStoredCRC());
}

// Writes 0 without touching CRCValid. ApplyFields takes a stored 0 as a sign that there was no
// earlier CRC to compare with.
void CXNode::ResetCRC()
{
    StoreCRC(0);
}

// Marks the CRC invalid here and then in each ancestor, since theirs include it. The climb ends at
// a node that is not Discovered or has no parent, while a design is loading, or at level 10: a
// start at level 0 visits at most ten nodes.
void CXNode::FlagSyncVerify(uint16_t mask, uint32_t level)
{
    if (level + 1 > 10 || !HasFlag(Discovered))
        return;
    CApplicationState& state = GetApplicationState();
    if (state.HasOptionBits(kOptionLoadingDesign) || m_pParent == nullptr)
        return;
    // A status change, mask 0x0400, has no bit in 0x11FF and ends here. So does a mask with field
    // 14, because a CRC that arrives settles the matter itself. Parents are called with mask 0,
    // which skips this test.
    if (mask != 0 && ((mask & GetCRCFieldMask()) == 0 || (mask & kMaskCRC) != 0))
        return;
    SetFlag(CRCValid, false);
    const uint32_t options = state.GetOptionBits();
    // A verification is requested only on a live system whose first caching is over, and only
    // while kOptionSyncVerifyAllowed is set. The CRC has been invalidated by now in any case.
    if (IsLive() && GetSystemOptions().HasBit15ForTopUser() && !(options & kOptionCachingRunning) &&
        (options & kOptionCachingFinished) && (options & kOptionSyncVerifyAllowed)) {
        state.SetSyncVerifyRequested(true);
        SetFlag(RequestSyncVerifyFlag, true);
        DIAG_LOG(0x8008, DL_INFO, 0, ">>>>>>>>>>>> m_Flags.b.RequestSyncVerify = TRUE in node %s - %u",
                 GetNameAtAddress().c_str(), static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
    }
    m_pParent->FlagSyncVerify(0, level + 1);
}

// ---- Copying --------------------------------------------------------------------------------

void CXNode::Assign(const CXNode& other)
{
    // A difference in family or size is reported, but id and flags are copied anyway. The data
    // follows only if the layouts agree. The variable-length fields are not copied here; Clone
    // does that itself.
    if (m_Family != other.m_Family)
        ReportAssert(kModule, __LINE__);
    if (GetDataSize() != other.GetDataSize())
        ReportAssert(kModule, __LINE__);
    m_ID = other.m_ID;
    m_Flags = other.m_Flags.load(std::memory_order_relaxed);
    // Equal end offsets mean that each field has the same place and length in both blocks, so the
    // whole block can be copied with one memcpy.
    if (m_pNodeData && other.m_pNodeData && m_pNodeData->GetLayout() && other.m_pNodeData->GetLayout() &&
        std::memcmp(m_pNodeData->GetLayout()->ends, other.m_pNodeData->GetLayout()->ends,
                    sizeof(m_pNodeData->GetLayout()->ends)) == 0) {
        std::memcpy(m_pNodeData->GetBlock(), other.m_pNodeData->GetBlock(), GetDataSize());
        // The bytes bring their CRC field along, so whether that CRC is current has to come with
        // them.
        m_bCRCStale = other.m_bCRCStale;
        FieldBytesWritten(0, static_cast<uint16_t>(GetDataSize() - 1));
    }
}

// The caller owns the copy. It gets root, level and time stamp, but no parent here, and it keeps
// the UnderConstruction flag: SetFieldsChanged reports and does not mark a node as Modified while
// that is set. The new owner links it and ends the construction.
CXNode* CXNode::Clone() const
{
    CXNode* copy = GetNodeCatalogue().CreateNode(GetProductId(), GetID(), HasFlag(Discovered));
    if (copy == nullptr)
        return nullptr;
    copy->m_Flags = m_Flags | UnderConstruction;
    copy->SetRoot(m_pRoot);
    copy->m_Level = m_Level;
    // Defaults go in before the copying, so a copy whose layout differs from the source still has
    // valid fields.
    copy->SetDefaults(0);
    copy->UpdateTimeStamp(m_TimeStamp);
    if (copy->m_pNodeData && m_pNodeData && copy->m_pNodeData->GetLayout() && m_pNodeData->GetLayout() &&
        std::memcmp(copy->m_pNodeData->GetLayout()->ends, m_pNodeData->GetLayout()->ends,
                    sizeof(m_pNodeData->GetLayout()->ends)) == 0) {
        std::memcpy(copy->m_pNodeData->GetBlock(), m_pNodeData->GetBlock(), GetDataSize());
        copy->m_bCRCStale = m_bCRCStale;
        copy->FieldBytesWritten(0, static_cast<uint16_t>(GetDataSize() - 1));
    }
    if (copy->m_pVarLenFields && m_pVarLenFields) {
        // The smaller count is used, so neither list is read beyond its end; surplus fields of the
        // copy stay as created.
        const size_t count = std::min(copy->m_pVarLenFields->GetCount(), m_pVarLenFields->GetCount());
        for (size_t i = 0; i < count; ++i) {
            CVarLenField* target = copy->m_pVarLenFields->GetField(i);
            const CVarLenField* source = m_pVarLenFields->GetField(i);
            if (target != nullptr && source != nullptr)
                target->Assign(*source);
        }
    }
    return copy;
}

void CXNode::CopyConfigurationFrom(const CXNode* other)
{
    if (other == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CopyMembershipFields(other);
    CopyVarLenFieldsFrom(other);
}

void CXNode::CopyMembershipFields(const CXNode* other)
{
    if (other == nullptr || !m_pNodeData || !other->m_pNodeData) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    auto copyField = [this, other](unsigned n) {
        // A field is copied only when both nodes have it with the same length, so the source is
        // never read beyond its end. Others are left alone without a report, because the two nodes
        // may be of different kinds.
        if (!HasField(n) || other->GetFieldLength(n) != GetFieldLength(n))
            return;
        SetFieldResult result;
        SetField(result, n, other->GetFieldPointer(n), true, 0, 0xFFFF);
    };
    copyField(kFieldMembership);
    if (IsLoadDevice()) {
        copyField(4);
        copyField(5);
        copyField(6);
    }
    copyField(kFieldName);
    // Marks the node's fields in general, not only the ones copied, so the next UpdateHardware
    // sends the configuration as a whole even where the copied bytes were equal.
    MarkFieldsChanged(0xFFFF);
}

void CXNode::CopyVarLenFieldsFrom(const CXNode* other)
{
    if (other == nullptr || !m_pVarLenFields || !other->m_pVarLenFields)
        return;
    const size_t count = std::min(m_pVarLenFields->GetCount(), other->m_pVarLenFields->GetCount());
    for (size_t i = 0; i < count; ++i) {
        CVarLenField* target = m_pVarLenFields->GetField(i);
        const CVarLenField* source = other->m_pVarLenFields->GetField(i);
        if (target == nullptr || source == nullptr)
            continue;
        DIAG_LOG(0x40004, DL_WARNING, 0, "CXNode::CopyFrom - going to copy membership information IsNodeChanged():%u",
                 IsModified() ? 1u : 0u);
        target->Assign(*source);
    }
    // The fields were assigned directly and did not pass NoteChangedBytes, yet the CRC covers
    // them. Setting the mark when nothing differed costs only one more calculation.
    m_bCRCStale = true;
}

// ---- Message entry ----------------------------------------------------------------------------

void CXNode::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    // The message trace's own form (its colour, then the caller's coloured
    // prefix and the text), at this entry's lower level.
    if (DiagShouldLog(0x400E, DL_WARNING))
        DIAG_LOG(0x400E, DL_WARNING, 0, "\x1b" "38m%s%s", "\x1b" "34m@CXNode::MessageIn",
                 TraceText(msg, nullptr).c_str());

    uint32_t operation = 0;
    if (!msg.TryGetOperation(operation)) {
        ReportAssert(kModule, __LINE__);
        // A message without an operation is reported and goes on as command 0 with parameter 0.
        operation = 0;
    }
    // The operation word holds the command in its high half and the parameter in its low half; for
    // the set and get commands that parameter is the field mask.
    const uint16_t command = static_cast<uint16_t>(operation >> 16);
    const uint16_t parameter = static_cast<uint16_t>(operation & 0xFFFF);
    CApplicationState& state = GetApplicationState();

    switch (command) {
    case SysXEnable:
        Enable(parameter != 0, 0);
        break;
    case SysXUIBrowseSet:
    case SysXBrowseSetReply:
        // 0x6000 is bits 13 and 14, the GUID and the CRC and nothing else: a browse reply meant
        // for comparison. Outside caching, and until the node is verified, it goes to VerifySync
        // and is not written into the fields.
        if (!state.HasOptionBits(kOptionCachingRunning) && !HasFlag(SyncVerified) && parameter == 0x6000 &&
            msg.IsFromBrowseReply()) {
            VerifySync(msg);
            break;
        }
        [[fallthrough]];
    case SysXUIBrowseFile: {
        // A logic entry of the design that gets a message setting field 0 first offers it to the
        // version list. If the list takes it, the entry's own fields stay as they are.
        if (HasFlag(Design) && IsLogicEntry() && msg.SetsField0() && AddToVersionsEx(msg))
            break;
        uint16_t mask = 0;
        uint32_t range = 0;
        // A refused message changes nothing: not the source router, not the time stamp.
        if (!CheckBrowseSet(msg, mask, range))
            break;
        SetSourceRouter(msg);
        uint32_t stamp = 0;
        if (msg.GetTimeStamp(stamp))
            UpdateTimeStamp(stamp);
        // The fields are applied without notification and one notification follows here, so a
        // message of several fields tells the observers once. Messages with status fields use the
        // transient code, so that observers can tell the two apart.
        if (ApplyCheckedBrowseSet(msg, mask, range, false)) {
            if (msg.HasStatusFields())
                NotifyObservers(ONT_UpdateNodeTransient, 0, this);
            else
                NotifyObservers(ONT_UpdateNode, 0, this);
        }
        break;
    }
    case SysXUIBrowseGet:
    // A recursive get is answered for this node alone; a node of this class has no children to
    // pass it to.
    case SysXUIBrowseGetRecursive:
        HandleGet(&msg, replyBuffer);
        break;
    case SysXIdentifyLEDs:
        DIAG_LOG(0x400E, DL_DETAIL, 0, "\x1b" "33mCXNode::MessageIn() case SysXIdentifyLEDs %d",
                 static_cast<int>(parameter));
        IdentifyLEDs(parameter != 0);
        break;
    case SysXSwapNodeIDs:
        // Only parents swap the ids of their children.
        ReportAssert(kModule, __LINE__);
        break;
    case SysXRecursiveTransientRequest:
        // 0x0C00 is bits 10 and 11: the status field and field 11, which the CRC does not cover.
        SendBrowseSet(0x0C00, Send_Clients);
        break;
    case SysXForceComputeCRC:
        DIAG_LOG(0x400E, DL_DETAIL, 0, "\x1b" "33mCXNode::MessageIn() case SysXForceComputeCRC");
        ComputeCRC(true, 0);
        break;
    case SysXBrowseSetVarLenField:
    case SysXBrowseFileVarLenField:
        // Design logic entries collect variable-length messages as versions only while caching
        // runs; otherwise, or when the list declines, the message goes to the node's own fields.
        if (HasFlag(Design) && IsLogicEntry() && state.HasOptionBits(kOptionCachingRunning) && AddVarLenVersion(msg))
            break;
        UpdateTimeStampAndForward(msg);
        break;
    case SysXBrowseGetVarLenField:
        HandleVarLenFieldMessage(msg, m_pVarLenFields.get(), replyBuffer);
        break;
    default:
        break;
    }
}

// Remembers for a logic entry which router its data came from. It must run only after the message
// has been accepted; reserved entries and other kinds of node keep no source.
void CXNode::SetSourceRouter(const CXMsg& msg)
{
    if (!IsLogicEntry() || IsReservedLogicEntry())
        return;
    uint32_t router = 0;
    msg.GetRouterAddressNet(router);
    m_SourceRouter = router;
}

// ---- Addresses ----------------------------------------------------------------------------------

uint16_t CXNode::BuildAddress(SysXMsg* buffer, bool addChildLevel) const
{
    if (buffer == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // A node outside any tree has no address words; its header still makes a message.
    const uint16_t level = std::max<uint16_t>(m_Level, 1);
    // One header word plus one word for each level below the root: a node of level 4 needs 4
    // words, 16 bytes. The wildcard for its children takes a fifth.
    const uint16_t words = static_cast<uint16_t>(level + (addChildLevel ? 1 : 0));
    if (words > kSysXMaxAddressWords + 1) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    uint32_t header = SYSX_HDR_SOURCE_FIELD | (4u * words);
    if (words > 1)
        header |= SYSX_HDR_ADDRESS_FOLLOWS;
    buffer[0] = header;

    // Word k holds the id of the ancestor at level k + 1, the last one this node's.
    const CXNode* node = this;
    // Fills backwards while climbing. For ids 1 (router), 2 and 7 (this node) at level 4, word 3
    // gets 7, word 2 gets 2 and word 1 gets 1. Each but the last carries the mark that more
    // follow. At level 1 the loop does not run.
    for (uint16_t k = static_cast<uint16_t>(level - 1); k >= 1; --k) {
        uint32_t id = 0;
        if (node != nullptr) {
            id = node->GetID();
            node = node->m_pParent;
        } else {
            ReportAssert(kModule, __LINE__);
        }
        buffer[k] = id & (k == 1 ? SYSX_ADDR_ROUTER_MASK : SYSX_ADDR_NODE_MASK);
        if (k < words - 1)
            buffer[k] |= SYSX_ADDR_MORE;
    }
    // Bit 29 of the router word marks an address in the design. It is set only when there is a
    // router word, since word 0 is the header.
    if (level > 1 && HasFlag(Design))
        buffer[1] |= 1u << 29;
    if (addChildLevel) {
        // The word before the child word was the last until now and lacks the more mark. At level
        // 1 that word would be the header, whose bits mean something else, so it is left alone.
        if (words - 2 >= 1)
            buffer[words - 2] |= SYSX_ADDR_MORE;
        buffer[words - 1] = GetMaxAddress() & SYSX_ADDR_NODE_MASK;
    }
    return static_cast<uint16_t>(4u * words);
}

uint16_t CXNode::BuildAddressEx(SysXMsg* buffer, uint32_t* /*context*/, bool addChildLevel) const
{
    return BuildAddress(buffer, addChildLevel);
}

// Packs the path into 64 bits, 16 per level. Ids 1 (root), 2 and 3 (this node) are gathered as 3,
// 2, 1 and give 0x0000000300020001: high = 3, low = 0x00020001. Four levels fit; on a longer path
// the ids nearest the node are shifted out at the top.
void CXNode::GetPackedAddress(uint32_t& high, uint32_t& low) const
{
    uint64_t packed = 0;
    // The root's id lowest: each level shifts the pair and adds its id, from the node upwards.
    std::vector<uint32_t> ids;
    for (const CXNode* node = this; node != nullptr; node = node->m_pParent)
        ids.push_back(node->GetID());
    for (uint32_t id : ids)
        packed = (packed << 16) + (id & 0xFFFF);
    high = static_cast<uint32_t>(packed >> 32);
    low = static_cast<uint32_t>(packed);
}

// ---- Sending ------------------------------------------------------------------------------------------

uint32_t CXNode::FilterDestinations(uint32_t destinations) const
{
    // With the local node live and the operation flag at 1, messages stay inside the application,
    // whatever destinations the caller chose.
    if (IsLocalNodeLive() && GetApplicationState().GetOperationFlag() == 1)
        return Send_Internal;
    return destinations;
}

// The one exit for messages of a node. It stamps the sender, sorts out nodes that are not in the
// running system and hands the rest to the root, which distributes by destination. False means
// that the message did not take the normal path; it may still have been handled, as for the upload
// pane.
bool CXNode::SendToTransport(CXMsg& msg, uint32_t destinations)
{
    if (!msg.HasOperation()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    msg.SetSenderAddress(GetLocalNodeAddress());
    msg.SetLocallyOriginated(true);

    const CXNode* appRoot = GetAppRoot();
    // Applies only while an application root exists. A node of any other tree must not reach the
    // network.
    if (appRoot != nullptr && m_pRoot != appRoot) {
        if (m_pRoot != nullptr && m_pRoot == GetUploadRoot()) {
            // The upload pane's nodes have no transport: their messages come back to them.
            msg.SetDestinations(Send_Internal);
            MessageIn(msg, nullptr);
        }
        return false;
    }
    if (m_pRoot == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    // The queue bit comes on top of the direct destinations. Internal delivery would then happen
    // twice, once from the queue and once below, so that combination is reported and ends here.
    if (destinations & kPostToRootQueue) {
        PostToRootQueue(msg);
        if (destinations & Send_Internal) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
    }
    // 0x1F keeps the five destination bits and drops the queue flag: 0x22 is posted to the queue
    // and sent on with 0x02.
    uint32_t send = destinations & 0x1F;
    // A node that is off line keeps internal delivery and loses the others. The root is still
    // called, possibly with no destination left.
    if (!IsLive())
        send &= Send_Internal;
    msg.SetDestinations(send);
    TraceSysXMsgToLog(msg, 0x8000E, "CXNode::SendToTransport()");
    m_pRoot->MessageIn(msg, nullptr);
    return true;
}

void CXNode::PostToRootQueue(CXMsg& msg)
{
    if (m_pRoot == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    msg.SetDestinations(Send_Internal);
    if (GetNodeRootServices().queueMessage != nullptr)
        GetNodeRootServices().queueMessage(m_pRoot, msg);
}

// Builds a message to this node's own address with an operation and an optional data word.
// Recursive requests and CRC requests with routerHint -1 must not go to every router: a broadcast
// router address is narrowed to one reachable router, and without one nothing is sent and false
// comes back.
bool CXNode::SendToMe(uint16_t command, uint16_t parameter, uint32_t dataWord, uint32_t destinations,
                      int32_t routerHint)
{
    SysXMsgBuffer buffer{};
    BuildAddressEx(buffer.data(), nullptr, false);
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if ((command == SysXRecursiveTransientRequest || command == SysXRecursiveFieldsRequest ||
         command == SysXForceComputeCRC) &&
        routerHint == -1 && m_pRoot != nullptr) {
        if (!AddressFirstReachableRouter(msg, "CXNode::SendToMe"))
            return false;
    }
    return AddOperationAndSend(msg, command, parameter, dataWord, destinations);
}

// Addresses the children through the extra address word that holds GetMaxAddress. On a live system
// recursive requests also need their preference switched on and are refused with false otherwise;
// CRC requests need no such switch.
bool CXNode::SendToMyChildren(uint16_t command, uint16_t parameter, uint32_t dataWord, uint32_t destinations)
{
    const bool recursive = command == SysXRecursiveTransientRequest || command == SysXRecursiveFieldsRequest;
    if (recursive && IsLive() && !(GetSystemOptions().GetPreferences() & SystemOptions::kPrefRecursiveRequests))
        return false;
    SysXMsgBuffer buffer{};
    BuildAddressEx(buffer.data(), nullptr, true);
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if ((recursive || command == SysXForceComputeCRC) && m_pRoot != nullptr) {
        if (!AddressFirstReachableRouter(msg, "CXNode::SendToMyChildren"))
            return false;
    }
    return AddOperationAndSend(msg, command, parameter, dataWord, destinations);
}

// Leaves a message with a definite router address unchanged and answers true. A broadcast is
// rewritten to the first router the hook finds. False means that there is none, or no hook, and
// the caller must not send.
bool CXNode::AddressFirstReachableRouter(CXMsg& msg, const char* hint)
{
    uint32_t start = 0;
    uint32_t end = 0;
    if (!msg.GetRouterAddress(start, end) || end != SYSX_BROADCAST)
        return true;
    // The lock spans both the search and the reading of the id, so the router found cannot leave
    // the tree in between.
    CCSLockGuard guard(m_pRoot->GetLock(), hint);
    const auto firstReachable = GetNodeRootServices().firstReachableRouter;
    const CXNode* router = firstReachable != nullptr ? firstReachable(m_pRoot) : nullptr;
    if (router == nullptr)
        return false;
    msg.SetRouterAddress(router->GetID());
    return true;
}

bool CXNode::AddOperationAndSend(CXMsg& msg, uint16_t command, uint16_t parameter, uint32_t dataWord,
                                 uint32_t destinations)
{
    // The order matters: the operation word comes directly behind the address and the data word
    // behind that.
    msg.AddOperation(SysXMakeOperation(command, parameter));
    if (dataWord != kNoDataWord)
        msg.AddOperationData(dataWord);
    return SendToTransport(msg, destinations);
}

void CXNode::RequestIdentify(bool on)
{
    SendToMe(SysXIdentifyLEDs, on ? 1 : 0, kNoDataWord, 7, -1);
}

// Sends an action record of 36 bytes to a group or, with group 0, to this node's own place in the
// tree. The caller's bytes are copied first and never changed.
void CXNode::SendRoutableMessage(const void* action, uint32_t sourceKind, bool internalOnly)
{
    if (action == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    WfmAction record = WfmAction::FromBytes(static_cast<const uint8_t*>(action));
    // The scene word holds the kind in bits 0-7, block and scene in bits 8-15 and the group in
    // bits 16-31. 0x00050314 is kind 20, block and scene 3, group 5.
    uint32_t scene = record.GetScene();
    const uint32_t kind = scene & 0xFF;
    const uint32_t group = scene >> 16;

    if ((kind == 14 || kind == 15) && IsOfflineSceneEditActive())
        return;
    if (kind == 20 || kind == 26) {
        CXNode* designRoot = m_pRoot != nullptr ? m_pRoot->GetDesignRoot() : nullptr;
        CXNode* groups = designRoot != nullptr && designRoot->CanHaveChildren()
                             ? designRoot->GetChild(SysXPseudoSubnetGroups)
                             : nullptr;
        // Without a groups container (no design) the word's own block and scene stay.
        if (groups != nullptr) {
            const uint16_t last = BigSceneType(scene).GetLastSceneInBlock(groups);
            // Only bits 8-15 are exchanged: 0x00050314 with last = 7 becomes 0x00050714, so kind
            // and group stay. The record must be updated too, because the payload is taken from
            // it.
            scene = (scene & 0xFFFF00FFu) | (static_cast<uint32_t>(last & 0xFF) << 8);
            record.SetScene(scene);
        }
    }
    if (group == 0xFFFF) {
        ReportAssert(kModule, __LINE__);
        return;
    }

    SysXMsgBuffer buffer{};
    uint32_t destinations = 0;
    // Without a group the address names the router, the ancestor at level 3 and an empty third
    // word: 16 bytes with the header. This form goes to the application and its clients, not to
    // routers. A node above level 3 has no such ancestor and is reported.
    if (group == 0) {
        uint32_t level3 = 0xFFFFFFFF;
        if (m_Level == 3) {
            level3 = GetID();
        } else if (m_Level > 3) {
            level3 = GetAncestorIdAtLevel(3);
        } else {
            ReportAssert(kModule, __LINE__);
        }
        const uint32_t routerId = m_Level >= 2 ? GetAncestorIdAtLevel(2) : 0xFFFFFFFF;
        buffer[0] = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP | 16u;
        buffer[1] = (routerId & SYSX_ADDR_ROUTER_MASK) | SYSX_ADDR_MORE;
        buffer[2] = (level3 & SYSX_ADDR_ROUTER_MASK) | SYSX_ADDR_MORE;
        buffer[3] = 0;
        destinations = Send_Internal | Send_Clients;
    } else {
        // A group address is one word, so header and address take 8 bytes, and routers are among
        // the destinations.
        buffer[0] = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP | 8u;
        buffer[1] = group & SYSX_ADDR_ROUTER_MASK;
        destinations = Send_Internal | Send_Routers | Send_Clients;
    }
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    msg.AddOperation(SysXMakeOperation(SysXAction, kind));

    // The copy travels with the value word's bits 16-23 cleared and the time of sending.
    uint8_t bytes[WfmAction::kSize];
    std::memcpy(bytes, record.Bytes(), sizeof(bytes));
    uint32_t word4 = 0;
    std::memcpy(&word4, bytes + 16, 4);
    // Clears the count of nested routing steps so that the message starts at 0, and keeps the
    // upper flags and the value: 0xC0120064 becomes 0xC0000064. The word travels in network byte
    // order, hence the conversion both ways.
    word4 = htonl(ntohl(word4) & ~0x00FF0000u);
    std::memcpy(bytes + 16, &word4, 4);
    uint32_t seconds = 0;
    uint32_t hundredths = 0;
    uint32_t total = 0;
    const uint32_t tickBase = GetNowHundredths(seconds, hundredths, total);
    const uint32_t now = htonl(seconds * 100u + hundredths + tickBase);
    // The time of sending replaces word 0, whatever the caller had put there.
    std::memcpy(bytes, &now, 4);
    msg.SetPayload(bytes, sizeof(bytes));

    // Comes after the choice by group, so it also takes the routers away from a group message. The
    // client bit for sourceKind below is added afterwards and is not affected.
    if (internalOnly)
        destinations = Send_Internal | Send_Clients;
    if (sourceKind != 15)
        destinations |= Send_BrenikNetClients;
    msg.SetLocallyOriginated(true);
    TraceSysXMsgToLog(msg, 0x10000E, "CXNode::SendRoutableMessage()");
    SendToTransport(msg, FilterDestinations(destinations));
}

// Writes the message word by word, to an address given by numbers, so the device need not exist in
// the tree. It is delivered inside the application only.
void CXNode::SendToDeviceAddress(uint32_t subnet, uint32_t device, uint32_t operation, uint32_t nibble)
{
    SysXMsgBuffer buffer{};
    const uint32_t routerId = m_Level >= 2 ? GetAncestorIdAtLevel(2) : 0;
    // The 16 counts header and three address words; nibble goes to bits 11-14, 3 giving 0x1800.
    // With operation and data word the length becomes 6 words, 24 bytes, and is put right below
    // before the message is opened.
    buffer[0] = SYSX_HDR_HAS_DATA | SYSX_HDR_HAS_OPERATION | SYSX_HDR_ADDRESS_FOLLOWS | ((nibble & 0xF) << 11) | 16u;
    buffer[1] = (routerId & SYSX_ADDR_ROUTER_MASK) | SYSX_ADDR_MORE;
    buffer[2] = (subnet & SYSX_ADDR_NODE_MASK) | SYSX_ADDR_MORE;
    buffer[3] = device & SYSX_ADDR_NODE_MASK;
    buffer[4] = operation;
    buffer[5] = 0;
    buffer[0] = (buffer[0] & ~SYSX_HDR_LENGTH) | 24u;
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    SendToTransport(msg, Send_Internal);
}

void CXNode::SendCommandToSelf(uint32_t dataWord, uint16_t command)
{
    SysXMsgBuffer buffer{};
    BuildAddress(buffer.data(), false);
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The parameter half stays 0; what the command needs travels in the data word. Unlike SendToMe
    // there is no choice of destination: it stays inside the application.
    msg.AddOperation(static_cast<uint32_t>(command) << 16);
    msg.AddOperationData(dataWord);
    SendToTransport(msg, Send_Internal);
}

// Sends raw bytes to this node's address. Null, empty and oversized data are refused with a
// report: besides the address and 4 bytes of operation, a node of level 4 has room for 1480 bytes.
// There is no answer to tell the caller.
void CXNode::SendPayloadToMe(uint16_t command, const void* data, uint32_t length, uint32_t destinations)
{
    SysXMsgBuffer buffer{};
    const uint16_t addressBytes = BuildAddress(buffer.data(), false);
    if (data == nullptr || length == 0 || addressBytes + 4u + length > SYSXMSGSIZE_MAX) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    msg.AddOperation(SysXMakeOperation(command, 0));
    msg.SetPayload(data, static_cast<uint16_t>(length));
    SendToTransport(msg, destinations);
}

void CXNode::SendHistoryRecord(const void* data, uint16_t length)
{
    SendPayloadToMe(SysXPropagateHistory, data, length, Send_Clients);
}

void CXNode::SendRawProtocolMessage(const uint8_t* bytes, uint32_t length)
{
    SendPayloadToMe(SysXSendProtocolDirect, bytes, length, Send_Internal | Send_Routers | Send_Clients);
}

// ---- Set-fields messages -------------------------------------------------------------------------------

bool CXNode::AddChangedFieldsToMessage(CXMsg& msg)
{
    // Fills a message that already has its address with the changed part of the fields. On false
    // the message is only partly built and must not be sent. The changes are not cleared here;
    // UpdateHardware does that.
    if (!m_pNodeData)
        return false;
    const uint16_t mask = static_cast<uint16_t>(m_pNodeData->GetChangedMask() & GetFieldMask());
    const uint16_t first = m_pNodeData->GetChangedFirst();
    const uint16_t last = m_pNodeData->GetChangedLast();
    msg.AddOperation(SysXMakeOperation(SysXUIBrowseSet, mask));
    // The range as CheckBrowseSet reads it back: first in the low half, last in the high half.
    // 10..47 gives 0x002F000A.
    msg.AddOperationData(static_cast<uint32_t>(first) | (static_cast<uint32_t>(last) << 16));
    // The time-stamp word comes before the payload; the sender writes its value.
    msg.AddTimeStamp(0);
    const uint16_t offset = PayloadOffset(msg);
    const size_t capacity = SYSXMSGSIZE_MAX - static_cast<size_t>(offset);
    const uint16_t copied = m_pNodeData->GetFields(msg.GetPayload(), mask, true, capacity);
    // The payload must be the whole changed range: a partial one would be taken
    // for other bytes by the receiver.
    if (copied == 0 || !m_pNodeData->CheckPayloadSize(mask, static_cast<uint32_t>(first) | (static_cast<uint32_t>(last) << 16),
                                                      copied)) {
        DIAG_LOG(DF_NODES, DL_ERROR, 0,
                 "AddChangedFieldsToMessage - changed fields 0x%04x of %s do not fit a message; not sent",
                 static_cast<unsigned>(mask), GetNameAtAddress().c_str());
        return false;
    }
    msg.SetPayloadLength(copied);
    return true;
}

// Sends what has changed since the last call, the fixed fields first and the variable-length ones
// in messages of their own, then forgets the fixed changes. Callers write fields first and call
// this once at the end. Nodes that are DesignOnly never send.
void CXNode::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    if (HasFlag(DesignOnly))
        return;
    const bool hadChangedFields = m_pNodeData && m_pNodeData->GetChangedMask() != 0;
    if (hadChangedFields) {
        // Nodes of other trees, such as an upload pane, have nothing to send; their changes are
        // cleared and announced all the same.
        if (m_pRoot != nullptr && m_pRoot == GetAppRoot()) {
            SysXMsgBuffer buffer{};
            if (HasFlag(Design))
                BuildAddressEx(buffer.data(), nullptr, false);
            else
                BuildAddress(buffer.data(), false);
            CXMsg msg;
            if (!msg.ChangeTree(buffer.data(), false) || msg.GetChainWordCount() < 2) {
                // A root has no address to send its fields to.
                ReportAssert(kModule, __LINE__);
            } else if (AddChangedFieldsToMessage(msg)) {
                const uint32_t uploadStamp = GetUploadTimeStamp();
                // The node's own stamp is raised before it is written into the message. During an
                // upload the nodes share one stamp; UpdateTimeStamp keeps a later stamp the node
                // may already have.
                if (updateTimeStamp)
                    UpdateTimeStamp(uploadStamp != 0 ? uploadStamp : NowSeconds());
                msg.SetTimeStamp(m_TimeStamp);
                msg.SetHeaderFlag18(IsHandledCommand(msg.GetOperation()));
                if (updateVersions)
                    UpdateAllVersions(GetRouterNode(), msg, 0);
                CApplicationState& state = GetApplicationState();
                // Changes to the design leave only when pushing is switched on. The versions have
                // been updated above either way.
                if (!(HasFlag(Design) && !state.GetPushDesignChanges())) {
                    // Stand-alone there is no other party to bring the message back, so it is also
                    // delivered internally.
                    const uint32_t destinations = state.GetStandAlone() == 1
                                                      ? (Send_Internal | Send_Routers | Send_Clients)
                                                      : (Send_Routers | Send_Clients);
                    SendToTransport(msg, destinations);
                }
            }
        }
        NotifyObservers(ONT_UpdateNode, 0, this);
    }
    // Cleared whether or not a message went out, so a change that did not fit is not tried again
    // by the next call.
    if (m_pNodeData && m_pNodeData->GetChangedMask() != 0)
        ClearModified();
    const bool varLenChanged = m_pVarLenFields && m_pVarLenFields->GetFieldsChanged() != 0;
    if (!hadChangedFields && !varLenChanged) {
        DIAG_LOG(DF_QUEUES, DL_WARNING, 0,
                 "\x1b" "31mUpdateHardware called for node %s but no changes have been detected!",
                 GetNameAtAddress().c_str());
        return;
    }
    if (m_pVarLenFields)
        m_pVarLenFields->SendChangedFields(updateTimeStamp, updateVersions);
}

// Sends the current contents of whole fields, changed or not, without byte range or time stamp. It
// leaves the change masks alone, so it does not stand in for UpdateHardware.
void CXNode::SendBrowseSet(uint16_t mask, uint32_t destinations)
{
    if (!m_pNodeData)
        return;
    const uint16_t fields = static_cast<uint16_t>(mask & GetFieldMask());
    if (fields == 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    SysXMsgBuffer buffer{};
    BuildAddress(buffer.data(), false);
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    msg.AddOperation(SysXMakeOperation(SysXUIBrowseSet, fields));
    const uint16_t offset = PayloadOffset(msg);
    const uint16_t copied =
        m_pNodeData->GetFields(msg.GetPayload(), fields, false, SYSXMSGSIZE_MAX - static_cast<size_t>(offset));
    // A shortened payload would be read wrongly by the receiver, so it must have exactly the
    // summed length of its fields.
    if (copied == 0 || copied != GetFieldsLength(fields)) {
        DIAG_LOG(DF_NODES, DL_ERROR, 0, "SendBrowseSet - fields 0x%04x of %s do not fit a message; not sent",
                 static_cast<unsigned>(fields), GetNameAtAddress().c_str());
        return;
    }
    msg.SetPayloadLength(copied);
    SendToTransport(msg, destinations);
}

// Mask 0 stands for the fields present. Only clients get them, and field 14 is always taken out.
void CXNode::SendFieldsExceptCRC(uint16_t mask)
{
    const uint16_t fields = mask != 0 ? mask : GetFieldMask();
    SendBrowseSet(static_cast<uint16_t>(fields & ~kMaskCRC), Send_Clients);
}

bool CXNode::SendDeleteToRouter()
{
    if (!HasFlag(Discovered))
        return true;
    if (!IsLive())
        ReportAssert(kModule, __LINE__);
    SysXMsgBuffer buffer{};
    BuildAddress(buffer.data(), false);
    CXMsg msg;
    if (msg.ChangeTree(buffer.data(), false)) {
        // A set message with an empty field mask and no payload is the request to delete. Nodes
        // that are not Discovered send nothing and still answer true.
        msg.AddOperation(SysXMakeOperation(SysXUIBrowseSet, 0));
        SendToTransport(msg, Send_Routers | Send_Clients);
    }
    return true;
}

bool CXNode::SyncToRouter()
{
    // True also means that there was nothing to do: off line, without data or without fields.
    if (!IsLive() || !m_pNodeData || GetFieldMask() == 0)
        return true;
    SendBrowseSet(GetFieldMask(), Send_Routers | Send_Clients);
    return true;
}

// Examines a set message without changing anything, so a refusal leaves the node exactly as it
// was. On true, mask holds the fields to write and range the bytes, first in the low half and last
// in the high half. ApplyCheckedBrowseSet relies on these values.
bool CXNode::CheckBrowseSet(const CXMsg& msg, uint16_t& mask, uint32_t& range) const
{
    uint32_t operation = 0;
    if (!msg.TryGetOperation(operation)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (!m_pNodeData) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Fields this node does not have are dropped here; the payload size is later checked against
    // the mask that is left.
    mask = static_cast<uint16_t>(operation & GetFieldMask());
    const uint16_t size = msg.GetPayloadSize();
    if (size == 0) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (mask == 0) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // First 0, last 0xFFFF: whole fields, used when the message names no range.
    range = 0xFFFF0000u;
    const uint16_t command = static_cast<uint16_t>(operation >> 16);
    // With this header bit the data word is no range. SendReply puts child count and address limit
    // there, and read as a range they would select arbitrary bytes. File records are exempt from
    // the bit.
    const bool wholeFields = (msg.GetWords()[0] & SYSX_HDR_WHOLE_FIELDS) && command != SysXUIBrowseFile;
    uint32_t data = 0;
    if (!wholeFields && msg.GetOperationData(data))
        range = data;

    // The range must reach every field of the mask; one that lies beyond the
    // fields could otherwise be taken for other bytes.
    const uint16_t first = static_cast<uint16_t>(range);
    const uint16_t last = static_cast<uint16_t>(range >> 16);
    bool inside = first <= last;
    for (unsigned n = 0; inside && n < 16; ++n) {
        if (!(mask & (1u << n)))
            continue;
        const uint16_t length = m_pNodeData->GetFieldLength(n);
        const uint16_t start = m_pNodeData->GetFieldOffset(n);
        // For a field at offset 10 with 8 bytes, a range of 20..30 starts behind its last byte 17
        // and is refused. Touching a single byte of the field is enough to pass.
        if (length == 0 || first > start + length - 1 || last < start)
            inside = false;
    }
    if (!inside) {
        DIAG_LOG(DF_NODES, DL_ERROR, 0,
                 "HandleBrowseSet - byte range %u..%u lies outside the fields 0x%04x of %s; message refused",
                 static_cast<unsigned>(first), static_cast<unsigned>(last), static_cast<unsigned>(mask),
                 GetNameAtAddress().c_str());
        return false;
    }
    return m_pNodeData->CheckPayloadSize(mask, range, size);
}

bool CXNode::ApplyCheckedBrowseSet(CXMsg& msg, uint16_t mask, uint32_t range, bool notify)
{
    // Set even if the bytes turn out to be the same, so the node is among those that SetToBeSaved
    // picks.
    SetFlag(Modified, true);
    if (!ApplyFields(msg.GetPayload(), mask, range, notify, msg.GetPayloadSize()))
        return false;
    CApplicationState& state = GetApplicationState();
    const bool allowed = state.HasOptionBits(kOptionSyncVerifyAllowed);
    // Data that has just arrived should invalidate the CRCs up the tree without this call
    // requesting another verification. The permission is taken away for the call and then put back
    // to what it was, which may be off.
    state.SetOptionBitsTo(kOptionSyncVerifyAllowed, false);
    FlagSyncVerify(mask, 0);
    state.SetOptionBitsTo(kOptionSyncVerifyAllowed, allowed);
    return true;
}

// Check and apply in one go. False covers both a refused message and one whose values were already
// there; callers that must tell them apart use the two steps.
bool CXNode::HandleBrowseSet(CXMsg& msg, bool notify)
{
    uint16_t mask = 0;
    uint32_t range = 0;
    if (!CheckBrowseSet(msg, mask, range))
        return false;
    return ApplyCheckedBrowseSet(msg, mask, range, notify);
}

bool CXNode::ApplyFields(const uint8_t* payload, uint16_t mask, uint32_t range, bool notify, uint16_t payloadSize)
{
    if (payload == nullptr || !m_pNodeData) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    bool hadNoOldCRC = false;
    // Read before the loop, which overwrites field 14; afterwards the old value would be gone.
    if (mask & kMaskCRC)
        hadNoOldCRC = GetStoredCRC() == 0;

    CApplicationState& state = GetApplicationState();
    bool anyChanged = false;
    uint32_t offset = 0;
    for (unsigned n = 0; n < 16; ++n) {
        if (!(mask & (1u << n)))
            continue;
        uint16_t first = static_cast<uint16_t>(range);
        uint16_t last = static_cast<uint16_t>(range >> 16);
        // The payload holds only the bytes inside the range, field after field without gaps. With
        // fields at 0..23 and 24..31 and the range 20..27, the first takes 4 bytes at offset 0 and
        // the second 4 bytes at offset 4.
        const uint16_t size = m_pNodeData->ClampToField(n, first, last);
        // Never read past the payload, whoever checked it before.
        if (size == 0 || offset + size > payloadSize) {
            ReportAssert(kModule, __LINE__);
            break;
        }
        SetFieldResult result;
        SetField(result, n, payload + offset, notify, static_cast<uint16_t>(range), static_cast<uint16_t>(range >> 16));
        offset += result.size;

        if (n == kFieldGTIN) {
            const uint32_t options = state.GetOptionBits();
            // Once caching has finished, an identity that arrives without a CRC is taken as
            // complete; with a CRC, the branch below decides.
            if (!(options & kOptionLoadingDesign) && (options & kOptionCachingFinished) && !(mask & kMaskCRC))
                SetCached(true);
        } else if (n == kFieldCRC) {
            // The loop runs upwards, so fields 0 to 13 are already written when field 14 is
            // handled, and the stale mark set by their writes can be cleared.
            SetFlag(CRCValid | CRCReceived, true);
            // Field 14 arrives with the data it belongs to.
            m_bCRCStale = false;
            if (!state.HasOptionBits(kOptionLoadingDesign) && !HasFlag(Design)) {
                // The node's reported number of children is held against the number known here;
                // EvaluateCachedState turns the comparison into the Cached flag tested next.
                const uint32_t reported = GetExpectedChildCount();
                const uint32_t children = GetChildCount();
                EvaluateCachedState(result.changed, reported == children, reported != 0 || children != 0,
                                    hadNoOldCRC);
                if (!HasFlag(Cached)) {
                    SetCachedAllChildren(false);
                    if (HasFlag(Parent)) {
                        SetFlag(CachedAllChildren | AllChildrenRequested, false);
                        CacheAllChildren(false, false);
                    }
                    // An earlier CRC that no longer fits is set to 0 and the ancestors are
                    // invalidated. The next reply then finds no old CRC and does not come through
                    // here again.
                    if (!hadNoOldCRC) {
                        StoreCRC(0);
                        FlagSyncVerify(0, 0);
                    }
                } else {
                    SetCachedAllChildren(true);
                    // A node with no children of its own is complete by now and reports to its
                    // parent, which can count it.
                    if (!HasFlag(Parent) && m_pParent != nullptr)
                        m_pParent->NotifyAChildHasBeenCached(this, 0);
                }
            }
        }
        if (result.changed) {
            SetFlag(NeverSet, false);
            anyChanged = true;
        }
    }
    return anyChanged;
}

void CXNode::ApplyFieldMessage(CXMsg& msg)
{
    const bool changed = HandleBrowseSet(msg, true);
    if (!changed && msg.HasOperation() && msg.GetCommand() == SysXBrowseSetVarLenField) {
        UpdateTimeStampAndForward(msg);
        return;
    }
    uint32_t stamp = 0;
    if (msg.GetTimeStamp(stamp))
        UpdateTimeStamp(stamp);
}

// Variable-length messages do not pass CheckBrowseSet; the stamp is taken first and the fields get
// the message as it is.
void CXNode::UpdateTimeStampAndForward(CXMsg& msg)
{
    uint32_t stamp = 0;
    if (msg.GetTimeStamp(stamp))
        UpdateTimeStamp(stamp);
    if (m_pVarLenFields) {
        m_pVarLenFields->MessageIn(msg);
        // The variable-length fields are part of the CRC.
        m_bCRCStale = true;
    }
}

// ---- Browse replies -----------------------------------------------------------------------------------

void CXNode::HandleGet(CXMsg* request, uint8_t* replyBuffer)
{
    if (request == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    uint32_t operation = 0;
    if (request->GetWords() == nullptr || !request->TryGetOperation(operation))
        return;
    uint16_t mask = static_cast<uint16_t>(operation & GetFieldMask());
    if (mask == 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    DIAG_LOG(0x8001, DL_DETAIL, 0, "\x1b" "32m%*sCXNode::HandleGet - %s", static_cast<int>(m_Level), "",
             GetNameAtAddress().c_str());
    // Discovered nodes mirror data held elsewhere; answering for them is reported and refused.
    if (HasFlag(Discovered)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // 0xF1FF leaves out fields 9, 10 and 11, so a request for the status alone causes no
    // calculation. Any other request with an outdated CRC gets it renewed and added to the answer:
    // 0x0008 becomes 0x4008.
    if ((!HasFlag(CRCValid) || m_bCRCStale) && (mask & 0xF1FF)) {
        UpdateCRC(0);
        mask = static_cast<uint16_t>((mask | kMaskCRC) & GetFieldMask());
    }

    // What fits after the prefix and the embedded words; more is refused.
    const uint32_t prefix = request->GetPayloadSize();
    // The reply holds another whole message: its address, then operation, data and time-stamp
    // words, 12 bytes. At level 4 with a prefix of 20 bytes that leaves 1500 - 20 - 28 = 1452
    // bytes for fields.
    const uint32_t embeddedWords = 4u * std::max<uint16_t>(m_Level, 1) + 12u;
    const uint32_t room = prefix + embeddedWords < SYSXMSGSIZE_MAX ? SYSXMSGSIZE_MAX - prefix - embeddedWords : 0;
    const uint16_t wanted = GetFieldsLength(mask);
    if (wanted > room) {
        DIAG_LOG(DF_NODES, DL_ERROR, 0,
                 "HandleGet - the fields 0x%04x of %s (%u bytes) do not fit a reply of 1500 bytes; not answered",
                 static_cast<unsigned>(mask), GetNameAtAddress().c_str(), static_cast<unsigned>(wanted));
        return;
    }
    uint8_t fields[SYSXMSGSIZE_MAX];
    const uint16_t length = m_pNodeData->GetFields(fields, mask, false, room);
    const uint32_t childCount = CountFlaggedChildren();

    EngineDebugOutput("Get.........\r\n");
    EngineDebugOutput("Desc:....... %s\r\n", GetName().c_str());
    EngineDebugOutput("ID:......... %d\r\n", static_cast<int>(GetID() + 1));
    EngineDebugOutput("GTIN:....... %s\r\n", HasField(kFieldGTIN) ? std::to_string(GetGTIN()).c_str() : "");
    EngineDebugOutput("Subfamily:.. %s\r\n", GetSubFamilyNames().GetName(static_cast<int32_t>(m_SubFamily)).c_str());
    EngineDebugOutput("PacketSize:. %d\r\n", static_cast<int>(length));
    EngineDebugOutput("ChildCount:. %d\r\n", static_cast<int>(childCount));
    EngineDebugOutput("\r\n");

    SendReply(*request, replyBuffer, SysXMakeOperation(SysXUIBrowseSet, mask), length, fields,
              static_cast<uint16_t>(childCount));
}

// Builds a message within a message: the requester's prefix, then this node's header and address,
// the operation, counts, time stamp and data. It sends it to the client and copies it to
// replyBuffer, which must have room for a full message of 1500 bytes. A null replyBuffer means
// that no reply is wanted, not even a sent one.
void CXNode::SendReply(const CXMsg& request, uint8_t* replyBuffer, uint32_t replyOperation, uint16_t length,
                       const void* data, uint16_t childCount)
{
    if (replyBuffer == nullptr)
        return;
    const uint16_t prefix = request.GetPayloadSize();
    const uint8_t* prefixBytes = request.GetPayload();
    const uint16_t level = std::max<uint16_t>(m_Level, 1);
    const uint32_t embedded = 4u * level + 12u + length;
    // The prefix is the requester's header, address and operation words: whole
    // words, at least a header. A reply never passes the 1500 bytes of a message.
    if (prefix < 4 || (prefix % 4) != 0 || prefixBytes == nullptr) {
        DIAG_LOG(DF_NODES, DL_ERROR, 0, "SendReply - the request to %s has no reply prefix (%u bytes); not answered",
                 GetNameAtAddress().c_str(), static_cast<unsigned>(prefix));
        return;
    }
    if (prefix + embedded > SYSXMSGSIZE_MAX) {
        DIAG_LOG(DF_NODES, DL_ERROR, 0,
                 "SendReply - a reply of %u bytes from %s would pass the 1500 bytes of a message; not answered",
                 static_cast<unsigned>(prefix + embedded), GetNameAtAddress().c_str());
        return;
    }

    // Built in an aligned buffer of whole words, then handed over.
    SysXMsgBuffer words{};
    uint8_t* bytes = AsBytes(words.data());
    std::memcpy(bytes, prefixBytes, prefix);
    // Possible because the prefix was found to be whole words: 20 bytes put the inner header at
    // word 5.
    SysXMsg* inner = words.data() + prefix / 4;
    BuildAddress(inner, false);
    SysXMsg* after = inner + level;
    // Child count in the low half, highest child address in the high half: 3 children with limit
    // 63 give 0x003F0003.
    const uint32_t dataWord = static_cast<uint32_t>(childCount) | (GetChildAddressLimit() << 16);
    after[0] = replyOperation;
    after[1] = dataWord;
    after[2] = m_TimeStamp;
    DIAG_LOG(0x2000001, DL_DETAIL, 0, "SendReply - @ %s, *pReplyOp: %08x, *pReplyPram1: %08x, *pTimeStamp:%08x",
             GetAddressPath(true, 0, 0).c_str(), replyOperation, dataWord, m_TimeStamp);
    uint16_t copied = 0;
    // Data and length must both be there or both be missing. Otherwise the reply goes out without
    // data, and its length below is worked out from what was really copied.
    if ((data != nullptr) != (length != 0)) {
        ReportAssert(kModule, __LINE__);
    } else if (data != nullptr) {
        std::memcpy(after + 3, data, length);
        copied = length;
    }
    const uint32_t innerLength = 4u * level + 12u + copied;
    // BuildAddress wrote a length for the address alone. The header is put together again with the
    // marks of the words added since and the full inner length.
    uint32_t header = (inner[0] & (SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_SOURCE_FIELD)) | SYSX_HDR_HAS_DATA |
                      SYSX_HDR_HAS_OPERATION | SYSX_HDR_HAS_TIMESTAMP | innerLength;
    if (m_Level > 1)
        header |= SYSX_HDR_ADDRESS_FOLLOWS;
    // Tells the receiver that the data word holds counts; CheckBrowseSet would otherwise take it
    // for a byte range.
    if ((replyOperation >> 16) == SysXUIBrowseSet)
        header |= SYSX_HDR_WHOLE_FIELDS;
    inner[0] = header;

    const uint32_t total = prefix + innerLength;
    // The outer length covers the prefix and the inner message together, and must be right before
    // ChangeTree reads the words.
    words[0] = (words[0] & ~SYSX_HDR_LENGTH) | total;
    CXMsg reply;
    if (!reply.ChangeTree(words.data(), false) || !reply.HasOperation()) {
        DIAG_LOG(DF_NODES, DL_ERROR, 0, "SendReply - the reply prefix of the request to %s is no message; not answered",
                 GetNameAtAddress().c_str());
        return;
    }
    // The outer operation keeps its command and carries the child count as parameter, so the
    // requester can read it without opening the inner message.
    reply.SetOperation((reply.GetOperation() & 0xFFFF0000u) | childCount);
    if (reply.HasOperationData())
        reply.SetOperationData(GetChildAddressLimit());
    SendToTransport(reply, Send_Client);
    // The caller's buffer gets the reply as it was sent.
    std::memcpy(replyBuffer, bytes, total);
}

// Answers a request for one variable-length field, or for all of them with parameter 0xFFFF, one
// reply per field. The replies share one buffer, so afterwards it holds the last one; each has
// been sent by then. An index beyond the list gets no answer.
void CXNode::HandleVarLenFieldMessage(const CXMsg& request, CVarLenFields* fields, uint8_t* replyBuffer)
{
    if (!request.HasOperation() || request.GetCommand() != SysXBrowseGetVarLenField) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (fields == nullptr)
        return;
    const uint16_t parameter = request.GetParameter();
    for (size_t i = 0; i < fields->GetCount(); ++i) {
        if (parameter != 0xFFFF && parameter != i)
            continue;
        const CVarLenField* field = fields->GetField(i);
        if (field == nullptr)
            continue;
        const uint32_t length = field->GetLength();
        // A rough limit that also keeps the cast to 16 bits exact; SendReply checks again with
        // address and prefix counted in.
        if (length > SYSXMSGSIZE_MAX) {
            DIAG_LOG(DF_NODES, DL_ERROR, 0,
                     "HandleVarLenFieldMessage - field %u of %s (%u bytes) does not fit a reply; not answered",
                     static_cast<unsigned>(i), GetNameAtAddress().c_str(), static_cast<unsigned>(length));
            continue;
        }
        // An empty field is answered too, with length 0 and a null pointer, the pair that
        // SendReply expects for no data.
        SendReply(request, replyBuffer, SysXMakeOperation(SysXBrowseSetVarLenField, static_cast<uint32_t>(i)),
                  static_cast<uint16_t>(length), length != 0 ? field->GetData() : nullptr, 0);
    }
}

// ---- Status, names and texts ------------------------------------------------------------------------------

uint16_t CXNode::WriteNodeStatus(uint32_t status, uint32_t /*context*/)
{
    // The setters and clearers of status bits end here. The result is the status mask, 0x0400,
    // when the field was written, and 0 when there is no data or SetFieldBytes answers 0;
    // observers are then not told. The word is stored in network byte order.
    if (!m_pNodeData)
        return 0;
    const uint32_t net = htonl(status);
    if (m_pNodeData->SetFieldBytes(kFieldStatus, 0, &net, false, 4) == 0)
        return 0;
    NodeStatusChangeUpdates(status);
    return kMaskStatus;
}

uint16_t CXNode::ClearNodeStatus(uint32_t bits, uint32_t context)
{
    return WriteNodeStatus(GetNodeStatus() & ~bits, context);
}

uint16_t CXNode::SetNodeStatus(uint32_t bits, uint32_t context)
{
    return WriteNodeStatus(GetNodeStatus() | bits, context);
}

void CXNode::ChangeNodeStatus(uint32_t bits, bool set, uint32_t context)
{
    if (set)
        SetNodeStatus(bits, context);
    else
        ClearNodeStatus(bits, context);
}

uint16_t CXNode::ReplaceNodeStatusBits(uint32_t set, uint32_t clear, uint32_t context)
{
    // Clearing comes before setting, so a bit named in both ends up set: 0x15 with clear 0x14 and
    // set 0x04 gives 0x05.
    return WriteNodeStatus(set | (GetNodeStatus() & ~clear), context);
}

uint32_t CXNode::GetNodeStatus() const
{
    if (GetFieldLength(kFieldStatus) < 4) {
        ReportAssert(kModule, __LINE__);
        // All ones makes every status bit read as set, so a node without the field answers yes to
        // IsMissing and the other bit tests.
        return 0xFFFFFFFF;
    }
    return m_pNodeData->GetFieldU32(kFieldStatus, 0);
}

void CXNode::UpdateDerivedStatus(CXNode* node)
{
    if (node == nullptr)
        return;
    node->ClearNodeStatus(0x0C, 2);
    if (node->GetNodeStatus() & 0x8)
        node->ClearNodeStatus(0x20, 2);
    else
        node->SetNodeStatus(0x10, 2);
}

void CXNode::CacheNodeStatus()
{
    m_CachedStatus = GetNodeStatus();
}

// Asking uses the change up: the new status is remembered, and a second call answers false until
// the status changes again.
bool CXNode::HasNodeStatusChanged()
{
    if (GetNodeStatus() == m_CachedStatus)
        return false;
    CacheNodeStatus();
    return true;
}

void CXNode::Enable(bool enable, uint32_t context)
{
    // The stored bit means disabled, so enabling clears it.
    if (enable)
        ClearNodeStatus(kStatusDisabled, context);
    else
        SetNodeStatus(kStatusDisabled, context);
}

void CXNode::SetMissing(bool missing, bool markChanged)
{
    ChangeNodeStatus(kStatusDeviceMissing, missing, 0);
    // Writing the status alone does not queue it for sending. With markChanged the four bytes of
    // the field are entered as changed, so that UpdateHardware can pick them up.
    if (markChanged && HasField(kFieldStatus)) {
        const uint16_t first = m_pNodeData->GetFieldOffset(kFieldStatus);
        SetFieldsChanged(kMaskStatus, first, static_cast<uint16_t>(first + 3));
    }
}

bool CXNode::IsMissing() const
{
    return (GetNodeStatus() & kStatusMissing) != 0;
}

bool CXNode::IsStatusBit4() const
{
    return (GetNodeStatus() & kStatusBit4) != 0;
}

bool CXNode::IsStatusBit5() const
{
    return (GetNodeStatus() & kStatusBit5) != 0;
}

bool CXNode::UsesShortTimings() const
{
    if ((GetNodeStatus() & kStatusShortTimings) != 0)
        return true;
    // The preference counts only for nodes that are not live; a live node uses short timings only
    // through its own status bit.
    return (GetSystemOptions().GetMorePreferences() & kMorePrefShortTimings) != 0 && !IsLive();
}

bool CXNode::IsDeviceMissing() const
{
    const CXNode* node = this;
    // The bit is kept by the device at level 4, so channels and other parts below climb up to it.
    // A node at level 4 or above is tested itself.
    while (node != nullptr && node->m_Level > 4)
        node = node->m_pParent;
    if (node == nullptr)
        return false;
    return (node->GetNodeStatus() & kStatusDeviceMissing) != 0;
}

bool CXNode::IsRouterMissing() const
{
    // Climbs to the nearest router and reads its missing bit. Reaching a root first, or no router
    // at all, answers false.
    for (const CXNode* node = this; node != nullptr; node = node->m_pParent) {
        if (node->m_Family == kFamilyRoot)
            return false;
        if (node->m_Family == kFamilyRouter)
            return node->IsMissing();
    }
    return false;
}

void CXNode::AddRouterMissingBit(uint32_t& word) const
{
    const CXNode* router = m_pRoot != nullptr ? GetRouterNode() : nullptr;
    if (router == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Only adds the bit and never takes it out of word. The design root, which GetRouterNode may
    // return in place of a router, does not count as a missing one.
    if (IsLive() && !router->HasFlag(Design) && router->IsMissing())
        word |= kRouterMissingBit;
}

uint32_t CXNode::GetSoftwareVersion() const
{
    if (GetFieldLength(kFieldSoftwareVersion) < 4) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return m_pNodeData->GetFieldU32(kFieldSoftwareVersion, 0);
}

void CXNode::NodeStatusChangeUpdates(uint32_t /*status*/)
{
    NotifyObservers(ONT_UpdateNode, 0);
}

void CXNode::RemoveFromViews()
{
    NotifyObservers(ONT_UpdateNode, 0);
}

bool CXNode::IsSelectable() const
{
    return !(IsLive() && !IsMissing() && !IsDeviceMissing());
}

bool CXNode::IsOnlineHardware() const
{
    return IsLive() && !IsMissing() && !IsDeviceMissing() && GetLogicKind() == 0;
}

bool CXNode::IsLiveAndActive() const
{
    return IsLive() && !HasFlag(Discovered);
}

std::string CXNode::GetName() const
{
    return GetName(1);
}

std::string CXNode::GetName(int mode) const
{
    std::string name;
    const uint8_t* data = GetFieldPointer(kFieldName);
    if (data != nullptr) {
        const size_t length = std::min<size_t>(GetFieldLength(kFieldName), kNameSize);
        const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, length));
        // A name that fills the field without its zero counts as empty.
        if (end != nullptr)
            name.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(end - data));
    }
    // Mode 1 gives the stored name, perhaps empty; 2 the type name; 3 the name with the type in
    // brackets; any other value the name, or the type name when there is none. Texts for people
    // use 0, comparisons use 1.
    switch (mode) {
    case 1:
        return name;
    case 2:
        return GetTypeName();
    case 3:
        return name.empty() ? GetTypeName() : name + " (" + GetTypeName() + ")";
    default:
        return name.empty() ? GetTypeName() : name;
    }
}

bool CXNode::SetName(const std::string& text, bool notify)
{
    // The field keeps at most 63 characters and its zero; a longer text is
    // compared and stored as its first 63, so setting it again writes nothing.
    size_t kept = std::min(text.find('\0'), kMaxNameLength);
    // Never inside a character: a cut letter would make the name no UTF-8 text.
    if (kept < text.size()) {
        // In UTF-8 the following bytes of a letter have the form 10xxxxxx. If a letter of two
        // bytes lies at 62 and 63, the cut at 63 meets such a byte and moves back to 62, dropping
        // the whole letter.
        while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80)
            --kept;
    }
    const std::string stored = text.substr(0, kept);
    const std::string current = GetName(1);
    // An empty current name does not end the call, even if the new one is empty too: GetName also
    // answers empty for a field without its zero, and writing puts that right.
    if (!current.empty() && current == stored)
        return false;
    const uint16_t length = GetFieldLength(kFieldName);
    if (length == 0) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The whole field is written, zero-filled behind the name.
    std::vector<uint8_t> field(std::max<size_t>(length, kNameSize), 0);
    // The buffer is at least as long as the field, since SetField reads the field's full length.
    // length - 1 keeps the last byte 0 even when the field is shorter than 64 bytes.
    std::memcpy(field.data(), stored.data(), std::min<size_t>(stored.size(), length - 1u));
    SetFieldResult result;
    SetField(result, kFieldName, field.data(), notify, 0, 0xFFFF);
    return true;
}

bool CXNode::SetNameA(const char* text, bool notify)
{
    return SetName(text != nullptr ? std::string(text) : std::string(), notify);
}

bool CXNode::SetNameW(const std::string& text, bool notify)
{
    return SetName(text, notify);
}

void CXNode::MarkNameChanged()
{
    const std::string name = GetName(1);
    if (name.empty())
        return;
    const uint16_t first = m_pNodeData->GetFieldOffset(kFieldName);
    // The range includes the zero behind the name: for a name of 4 letters it is first to first +
    // 4, five bytes. A node without data has an empty name and left above.
    SetFieldsChanged(static_cast<uint16_t>(1u << kFieldName), first, static_cast<uint16_t>(first + name.size()));
}

bool CXNode::IsNameEmpty() const
{
    return GetName(1).empty();
}

std::string CXNode::GetTypeName() const
{
    if (!HasProductInfo(m_pProductInfo))
        return std::string();
    return m_pProductInfo->GetTypeName();
}

std::string CXNode::GetNameAtAddress(uint32_t context) const
{
    std::string text = GetName(0);
    text += " @ ";
    text += GetAddressPath(true, 0, context);
    return text;
}

std::string CXNode::GetTypeLetterText(uint32_t context) const
{
    std::string text;
    switch (m_Family) {
    case kFamilyRoot:
        return m_pRoot != nullptr ? m_pRoot->GetAddressPrefix() : GetAddressPrefix();
    case kFamilyRouterRoot:
        return "R";
    case kFamilyConditionRoot:
        return "C";
    case kFamilyGroupsRoot:
        return "G";
    case kFamilySchedulerRoot:
        return "T";
    case kFamilyGroup:
        // Group numbers are shown as they are, while the ordinary ids at the end are shown one
        // higher, so the device with id 0 reads 1.
        return std::to_string(static_cast<unsigned>(GetID()));
    case kFamilyRouter:
    case kFamilyDomain:
        if (GetApplicationState().IsStandAlone())
            return "D";
        // A router node answers its IPv4 address (host order) as its address;
        // a non-zero context asks for the last two octets only.
        if (IsRouterOrRoot())
            return IPv4ToString(htonl(GetAddress()), text, context != 0);
        return text;
    case kFamilyDisco:
        return "Disco";
    case kNoFamily:
        ReportAssert(kModule, __LINE__);
        break;
    default:
        break;
    }
    // Every address path asks for it, once per level: no format parsing.
    return std::to_string(static_cast<unsigned>(GetID() + 1));
}

std::string CXNode::GetAddressPath(bool withParents, uint32_t context, uint32_t routerContext) const
{
    switch (m_Family) {
    case kFamilyRouterRoot:
    case kFamilyConditionRoot:
    case kFamilyGroupsRoot:
    case kFamilySchedulerRoot:
        if (withParents && m_pParent != nullptr && !HasFlag(Design))
            return m_pParent->GetAddressPath(withParents, context, routerContext) + "." + GetTypeLetterText(0);
        return GetTypeLetterText(0);
    case kFamilyDisco:
    case kFamilyRoot:
        return GetTypeLetterText(0);
    case kFamilyRouter:
    case kFamilyDomain:
        return GetTypeLetterText(routerContext);
    default:
        if (withParents && m_pParent != nullptr)
            return m_pParent->GetAddressPath(withParents, context, routerContext) + "." + GetTypeLetterText(context);
        return GetTypeLetterText(context);
    }
}

std::string CXNode::GetLocationText() const
{
    const CXNode* router = m_pRoot != nullptr ? GetRouterNode() : nullptr;
    return (router != nullptr ? router->GetName(0) : std::string("???")) + " - " + GetName(0);
}

std::string CXNode::GetTimestampText() const
{
    std::string time = MyTime(m_TimeStamp).FormatGMT("%H:%M:%S %d-%b-%Y");
    // The time part is bounded on its own, whatever the time text is.
    if (time.size() > kMaxTimeText)
        time.resize(kMaxTimeText);
    std::string text;
    return FormatString(text, "%s @ t=%s", GetName(0).c_str(), time.c_str());
}

uint16_t CXNode::GetGlobalOptionBits() const
{
    const uint32_t word = GetSystemOptions().GetMorePreferences();
    // Bit 11 moves to bit 0, and bits 19-26 move to bits 8-15; the others stay 0. 0x00080800 gives
    // 0x0101.
    return static_cast<uint16_t>(((word >> 11) & 1u) | (((word >> 19) & 0xFFu) << 8));
}

bool CXNode::GetToolTipText(bool skip, std::string& out) const
{
    if (skip)
        return false;
    // "Missing" or "Present".
    out = GetLang().GetTextA(IsMissing() ? 1757 : 145);
    return true;
}

std::string CXNode::GetAddressText() const
{
    std::string text;
    return FormatString(text, ".%d", static_cast<int>(GetID() + 1));
}

std::string CXNode::GetAddressPrefix() const
{
    // Only roots have a prefix letter.
    ReportAssert(kModule, __LINE__);
    return std::string();
}

std::string CXNode::GetTypePath() const
{
    // Climbs to the node without a parent, which should be a root with a prefix, and adds .id+1
    // for each level on the way back: ids 0 and 4 under prefix X read X.1.5.
    if (m_pParent == nullptr)
        return GetAddressPrefix();
    return m_pParent->GetTypePath() + GetAddressText();
}

int32_t CXNode::GetImageIndex() const
{
    if (!HasProductInfo(m_pProductInfo))
        return 0;
    return m_pProductInfo->GetIconIndex();
}

std::string CXNode::GetSubFamilyName() const
{
    if (m_SubFamily == kNoSubFamily)
        ReportAssert(kModule, __LINE__);
    return GetSubFamilyNames().GetName(static_cast<int32_t>(m_SubFamily));
}

std::string CXNode::GetUniqueIDText() const
{
    const uint64_t id = GetUniqueID();
    if (!HasField(kFieldUniqueID) || id == ~0ull)
        return GetLang().GetTextA(1267);
    return std::to_string(id);
}

void CXNode::LogWithNodeText(const char* text, uint32_t featureWord) const
{
    if (!DiagShouldLog(featureWord, DL_DETAIL))
        return;
    DiagLog(featureWord, DL_DETAIL, 0, "%s%s", text != nullptr ? text : "", GetNameAtAddress().c_str());
}

void CXNode::LogWithNodeInfo(uint32_t featureWord, uint16_t level, bool useTypeName, const char* text) const
{
    if (!DiagShouldLog(featureWord, level))
        return;
    const std::string description = useTypeName ? GetTypeName() : GetNameAtAddress();
    // Read directly instead of through GetStoredCRC, which would report a node without the field;
    // writing a log line should not do that.
    const uint32_t hash = GetFieldLength(kFieldCRC) >= 4 ? m_pNodeData->GetFieldU32(kFieldCRC, 0) : 0xFFFFFFFF;
    // The CRC after the hash is the one the design side remembered.
    DiagLog(featureWord, DL_WARNING, 0, "%*s%s [ID:%u] [SNC:%u] [SFD:%s] %s [HASH: 0x%08X - CRC: 0x%08X]",
                         static_cast<int>(m_Level), "", text != nullptr ? text : "", static_cast<unsigned>(GetID()),
                         static_cast<unsigned>(GetChildCount()),
                         GetSubFamilyNames().GetName(static_cast<int32_t>(m_SubFamily)).c_str(), description.c_str(),
                         hash, m_CachedCRC);
}

void CXNode::TraceCachingComplete() const
{
    const ProgressState state = GetProgressInfo().GetState();
    if (state == PS_Idle || state == PS_Finish || m_pRoot == nullptr)
        return;
    // The system root answers the number of routers online as its expected child count.
    DIAG_LOG(0x4001, DL_INFO, 0, "Caching phase complete - Objects:%u, Router:%u",
             static_cast<unsigned>(GetProgressInfo().GetValue()),
             static_cast<unsigned>(m_pRoot->GetExpectedChildCount() & 0xFFFF));
}

void CXNode::LogTextList(const std::vector<std::string>& texts) const
{
    for (const std::string& text : texts)
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "%s' %s", GetAddressPath().c_str(), text.c_str());
}

// ---- Families and kinds ------------------------------------------------------------------------------------------

// The family tests below read the family of the product information; a node
// without it is reported and is of no family.
bool CXNode::IsLogicEntry() const
{
    if (!HasProductInfo(m_pProductInfo))
        return false;
    // The scheduler root counts as an entry here although it is a container; the routing root and
    // the condition root do not.
    return m_Family == kFamilyRouterEntry || m_Family == kFamilyConditionBracket ||
           m_Family == kFamilyConditionTerm || m_Family == kFamilySchedulerRoot ||
           m_Family == kFamilySchedulerEntry;
}

bool CXNode::IsSubnet() const
{
    if (!HasProductInfo(m_pProductInfo))
        return false;
    return m_Family == kFamilyDaliSubnet || m_Family == kFamilyRVoxSubnet || m_Family == kFamilyDMXSubnet;
}

bool CXNode::IsReservedLogicEntry() const
{
    return HasProductInfo(m_pProductInfo) && IsOutOfBoxItem();
}

bool CXNode::IsOutOfBoxItem() const
{
    // Ids 0 and 1 of routing and schedule entries are the reserved ones; other families have none.
    return (m_Family == kFamilyRouterEntry || m_Family == kFamilySchedulerEntry) && GetID() <= 1;
}

bool CXNode::IsOutputDevice() const
{
    if (!HasProductInfo(m_pProductInfo))
        return false;
    return m_Family == kFamilyDMXDevice || m_Family == kFamilyDaliDevice || m_Family == kFamilyRVoxDevice;
}

bool CXNode::CheckLogicEntryFamily() const
{
    if (m_Family == kFamilyRouterEntry || m_Family == kFamilyConditionTerm || m_Family == kFamilySchedulerEntry)
        return false;
    ReportAssert(kModule, __LINE__);
    return false;
}

// Returns the first node of the list that still exists and has the wanted sub-family; kNoSubFamily
// accepts any. Null covers an empty list and no match.
CXNode* CXNode::FindFirstLiveChild(const CNodeVector& list, uint32_t subFamily)
{
    for (size_t i = 0; i < list.GetEnd(); ++i) {
        CXNode* node = IsNodeAlive(list.GetAt(i));
        // A node no longer alive is not read at all.
        if (node != nullptr && (subFamily == kNoSubFamily || node->GetSubFamily() == subFamily))
            return node;
    }
    return nullptr;
}

void CXNode::DeleteNode(CXNode* node)
{
    if (node == nullptr)
        return;
    // The children go first, while the node is still whole. After the delete, pointers to it or to
    // the children are dead; IsNodeAlive tells.
    node->DeleteChildrenFast();
    delete node;
}

bool CXNode::IsGroup() const
{
    return m_Family == kFamilyGroup;
}

bool CXNode::CanAddChildType(uint32_t family) const
{
    // A family the table does not know can be added nowhere. For the others the family table
    // decides by this node's family, not by the children already present.
    const NodeFamilyInfo* row = GetNodeFamily(static_cast<int32_t>(family));
    if (row == nullptr)
        return false;
    if (row->parentFamily1 == static_cast<int32_t>(kNoFamily))
        ReportAssert(kModule, __LINE__);
    return CanFamilyHoldChild(static_cast<int32_t>(m_Family), static_cast<int32_t>(family));
}

// ---- Base answers with an assertion -------------------------------------------------------------------------------

void CXNode::RefreshCurrentLevel()
{
    ReportAssert(kModule, __LINE__);
}

uint32_t CXNode::GetCurrentLevelField() const
{
    ReportAssert(kModule, __LINE__);
    return 0;
}

CXNode* CXNode::GetNextChild(uint32_t /*address*/) const
{
    ReportAssert(kModule, __LINE__);
    return nullptr;
}

CXNode* CXNode::GetPrevChild(uint32_t /*address*/) const
{
    ReportAssert(kModule, __LINE__);
    return nullptr;
}

// The child functions of this class are for nodes that have no children: a call is reported and
// answers null, so a caller that tests for null survives. Ask CanHaveChildren first where the kind
// of node is open, as SendRoutableMessage does.
CXNode* CXNode::GetChild(uint32_t /*address*/) const
{
    ReportAssert(kModule, __LINE__);
    return nullptr;
}

CXNode* CXNode::GetChildNode(uint32_t /*address*/) const
{
    ReportAssert(kModule, __LINE__);
    return nullptr;
}

void CXNode::UnsupportedOperation() const
{
    ReportAssert(kModule, __LINE__);
}

bool CXNode::IsInGroup(uint32_t /*group*/, uint32_t /*context*/) const
{
    if (m_SubFamily == kNoSubFamily || m_SubFamily == 12)
        ReportAssert(kModule, __LINE__);
    return false;
}

bool CXNode::IsUngrouped() const
{
    ReportAssert(kModule, __LINE__);
    return true;
}

uint32_t CXNode::GetGroupLimit() const
{
    ReportAssert(kModule, __LINE__);
    return 0xFFFF;
}

void CXNode::ModifySynchedConditionRef(uint32_t /*oldReference*/, uint32_t /*newReference*/)
{
    ReportAssert(kModule, __LINE__);
}

uint32_t CXNode::GetBrenikNetDeviceType() const
{
    DIAG_LOG(DF_BRENIKNET, DL_ERROR, 0, "GetBrenikNetDeviceType() for %s has no meaningfull data",
             GetNameAtAddress().c_str());
    return 0;
}

CXNode* CXNode::FindHistoryLog() const
{
    // The log is found by asking upwards; a node without a parent that does not answer itself ends
    // the search with null.
    return m_pParent != nullptr ? m_pParent->FindHistoryLog() : nullptr;
}

// ---- Groups (the groups container's own operations come with the groups) -----------------------------------------

void CXNode::RefreshGroupMemberships()
{
    std::vector<uint32_t> groups;
    GetGroupsForDisplay(groups);
    for (uint32_t group : groups)
        UpdateDomainGroupMembership(group, true, 0);
}

namespace {
bool OnlyTheDefaultGroup(const std::vector<uint32_t>& groups)
{
    // An empty list counts as well, since all_of is true for it. LeaveGroupKeepDefault depends on
    // that to bring a node that left its last group back to group 0.
    return std::all_of(groups.begin(), groups.end(), [](uint32_t group) { return group == 0; });
}
} // namespace

void SetGroupCreator(GroupCreator creator)
{
    g_GroupCreator.store(creator);
}

GroupCreator GetGroupCreator()
{
    return g_GroupCreator.load();
}

void SetBracketLogicEvaluator(BracketLogicEvaluator evaluator)
{
    g_BracketLogicEvaluator.store(evaluator);
}

// Enters the node in the association list of a group of the design; its own membership field is
// not written here. With create, a missing group is made through the installed hook. Without
// design, groups container or group the call has no effect on that group.
void CXNode::JoinGroup(uint32_t group, bool create)
{
    // Subnets other than DMX and routers are never members of a group; a DMX
    // subnet only when it keeps a membership list.
    if (m_Family == kFamilyDaliSubnet || m_Family == kFamilyRVoxSubnet || m_Family == kFamilyRouter)
        return;
    if (m_Family == kFamilyDMXSubnet && GetGroupMembership() == nullptr)
        return;
    CXNode* groups = DesignRootContainer(*this, SysXPseudoSubnetGroups);
    if (groups == nullptr)
        return;
    CXNode* groupNode = groups->GetChild(group);
    if (groupNode == nullptr && create) {
        const GroupCreator creator = g_GroupCreator.load();
        if (creator != nullptr)
            groupNode = creator(groups, group, false);
    }
    if (groupNode != nullptr)
        groupNode->Associate(this);
    // A node in a real group is no longer ungrouped.
    if (group != 0)
        LeaveGroup(0);
}

// Takes the node out of one group's association list, or with kAllGroups out of each group that
// GetGroups names. Leaving a group that does not exist is accepted for a single number, but
// reported when the node's own list names it.
void CXNode::LeaveGroup(uint32_t group)
{
    CXNode* groups = DesignRootContainer(*this, SysXPseudoSubnetGroups);
    if (groups == nullptr)
        return;
    if (group != kAllGroups) {
        if (CXNode* groupNode = groups->GetChild(group))
            groupNode->Dissociate(this);
        return;
    }
    std::vector<uint32_t> list;
    // The group numbers are copied into a list first, so whatever observers do after a Dissociate
    // cannot disturb the loop.
    GetGroups(list);
    for (uint32_t listed : list) {
        CXNode* groupNode = groups->GetChild(listed);
        if (groupNode == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        groupNode->Dissociate(this);
    }
}

// GetGroups is asked after leaving, so the membership itself should have been changed before this
// call. A node whose list is then empty or holds just 0 rejoins the default group; one still in
// group 5 does not.
void CXNode::LeaveGroupKeepDefault(uint32_t group)
{
    LeaveGroup(group);
    std::vector<uint32_t> list;
    GetGroups(list);
    if (OnlyTheDefaultGroup(list))
        JoinGroup(0, false);
}

uint32_t CXNode::RemoveFromGroup(uint32_t group, uint32_t /*id*/, uint32_t context)
{
    LeaveGroupKeepDefault(group);
    // The parent is told with this node's own id; the id argument is not used here.
    return m_pParent != nullptr ? m_pParent->RemoveFromGroup(group, GetID(), context) : 0;
}

void SetClusterMembershipAccess(const ClusterMembershipAccess& access)
{
    g_ClusterMembershipAccess = access;
}

// Records that a router's cluster takes part in a group: in the group node given by the caller and
// in the router's own record of that group, the latter also with the router's member id. Group 0
// and 0xFFFF and nodes of the design are left out.
void CXNode::UpdateClusterMembership(uint32_t group, CXNode* groupNode)
{
    if (group == 0 || group == 0xFFFF || HasFlag(Design))
        return;
    CXNode* router = m_pRoot != nullptr ? GetRouterNode() : nullptr;
    // The design root stands in for a missing router; it is no router of the network.
    if (router == nullptr || router->HasFlag(Design))
        return;
    const ClusterMembershipAccess& access = g_ClusterMembershipAccess;
    // The four hooks are used together, so if one is missing nothing is recorded, rather than half
    // of it.
    if (access.routerClusterId == nullptr || access.routerMemberId == nullptr || access.addClusterMember == nullptr ||
        access.addRouterMember == nullptr)
        return;
    const uint32_t cluster = access.routerClusterId(router);
    if (groupNode != nullptr)
        access.addClusterMember(groupNode, cluster, true);
    CXNode* routerGroups = router->GetChild(SysXPseudoSubnetGroups);
    if (routerGroups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (CXNode* record = routerGroups->GetChild(group)) {
        access.addClusterMember(record, cluster, true);
        access.addRouterMember(record, access.routerMemberId(router), true);
    }
}

CXNode* CXNode::GetFirstNodeFromGroup(uint32_t group, uint32_t subFamily)
{
    // A node without children can only answer with itself: it must be of the wanted sub-family, if
    // one is given, and in the group.
    if (subFamily != kNoSubFamily && subFamily != m_SubFamily)
        return nullptr;
    const bool inGroup = IsInGroup(group, 0);
    DIAG_LOG(DF_GROUPS, DL_DETAIL, 0, "GetFirstNodeFromGroup - G:%u, %s IsInGroup(%u)", static_cast<unsigned>(group),
             GetSubFamilyNames().GetName(static_cast<int32_t>(m_SubFamily)).c_str(), inGroup ? 1u : 0u);
    return inGroup ? this : nullptr;
}

// ---- Conditions -------------------------------------------------------------------------------------------------

uint32_t CXNode::EvaluateCondition(uint32_t bracketId, uint32_t time, uint32_t depth, uint32_t context) const
{
    // Brackets can refer to other brackets, and each step passes depth + 1, so a circle ends here.
    // It then counts as not met, whereas a missing evaluator at the end counts as met.
    if (depth >= kMaxConditionDepth) {
        DIAG_LOG(DF_CONDITIONS, DL_ERROR, 0,
                 "You have circular conditions configured!  Check your programming to ensure the desired outcome.");
        return 0;
    }
    if (bracketId == kConditionAlways) {
        DIAG_LOG(0x4000C, DL_INFO, 0,
                 "@CXNode::EvaluateCondition - Testing condition bracketID = %u :: IsBracketLogigMet is ALWAYS "
                 "returned true",
                 static_cast<unsigned>(bracketId));
        return 1;
    }
    if (bracketId == kConditionNever) {
        DIAG_LOG(0x4000C, DL_INFO, 0,
                 "@CXNode::EvaluateCondition - Testing condition bracketID = %u :: IsBracketLogigMet is NEVER "
                 "returned false",
                 static_cast<unsigned>(bracketId));
        return 0;
    }
    CXNode* conditions = DesignRootContainer(*this, SysXPseudoSubnetConditions);
    const BracketLogicEvaluator evaluate = g_BracketLogicEvaluator.load();
    if (conditions != nullptr && evaluate != nullptr) {
        // 0 stands for now. The time is fixed here and handed on, so the evaluation of this
        // bracket starts from a single moment.
        if (time == 0)
            time = MyTimeNow(false, true);
        const uint32_t result = evaluate(conditions, time, bracketId, depth + 1, context);
        DIAG_LOG(0x4000C, DL_INFO, 0,
                 "@CXNode::EvaluateCondition - Testing condition bracketID = %u :: IsBracketLogigMet returned %s",
                 static_cast<unsigned>(bracketId), result == 1 ? "true" : "false");
        return result;
    }
    ReportAssert(kModule, __LINE__);
    DIAG_LOG(DF_CONDITIONS, DL_INFO, 0, "@CXNode::EvaluateCondition - last possible return");
    return 1;
}

bool CXNode::VerifyConditionRef(uint32_t reference) const
{
    if (reference == kConditionNever || reference == kConditionAlways)
        return true;
    CXNode* conditions = DesignRootContainer(*this, SysXPseudoSubnetConditions);
    // Without a conditions container nothing can be checked, so the reference is taken as valid;
    // answering false would make RepairConditionRef overwrite it.
    if (conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    // The limit is tested first, so GetChild is not asked for an address beyond the range.
    if (reference <= conditions->GetChildAddressLimit() && conditions->GetChild(reference) != nullptr)
        return true;
    // The 16-bit forms of always and never are repaired without a word.
    if (reference != 0xFFFE && reference != 0xFFFF)
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "VerifyConditionRef failure - Condition: %u doesn't exist, see %s",
                 static_cast<unsigned>(reference), GetNameAtAddress().c_str());
    return false;
}

uint32_t CXNode::ValidConditionRefOr(uint32_t reference) const
{
    if (VerifyConditionRef(reference))
        return reference;
    // 0xFFFE is the 16-bit form of never and becomes the full value. Any other invalid reference,
    // such as one to a bracket since deleted, becomes always, so the entry stays active.
    return reference == 0xFFFE ? kConditionNever : kConditionAlways;
}

uint32_t CXNode::RepairConditionRef()
{
    const uint32_t reference = GetConditionRef();
    const uint32_t valid = ValidConditionRefOr(reference);
    // Written and announced only if something was repaired, so a check of sound entries causes no
    // changes.
    if (valid != reference)
        SetConditionRef(valid, true);
    return valid;
}

// The search runs in the conditions of the design root, not in a container of the node's router.
// Null means either no such condition or, with a report, no container.
CXNode* CXNode::FindInRouterConditions(uint32_t id) const
{
    CXNode* conditions = DesignRootContainer(*this, SysXPseudoSubnetConditions);
    if (conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    return conditions->GetChild(id);
}

// ---- Text-protocol queries ----------------------------------------------------------------------------------------

namespace {
// Command numbers of the text protocol that the base answers.
constexpr uint16_t kQueryNameOld = 105;
constexpr uint16_t kQueryName = 106;
constexpr uint16_t kQueryStatus = 110;
constexpr uint16_t kQueryDisabled = 111; // the first status-bit query: bit 0
constexpr uint16_t kQueryLastStatusBit = 142;
constexpr uint16_t kQueryUniqueId = 158;
} // namespace

// Answers a query of the text protocol into the caller's buffer. replyLength goes in as the
// capacity and comes out as the length of the answer. On false the query was not answered, and
// neither the buffer nor the length has been changed.
bool CXNode::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    // The reply's capacity comes in as its length.
    const uint32_t capacity = replyLength;
    if (reply == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint16_t command = query.GetCommand();
    uint32_t answer = 0;
    if (command == kQueryNameOld || command == kQueryName) {
        if (command == kQueryNameOld)
            ReportAssert(kModule, __LINE__);
        // The name goes into the reply as far as it fits; the zero only when there is room for it.
        const std::string name = GetName(0);
        // The length does not count the zero: a name of 4 letters in 64 bytes gives 4 with a zero
        // behind it, and in exactly 4 bytes it gives 4 with none.
        const size_t copied = std::min<size_t>(name.size(), capacity);
        std::memcpy(reply, name.data(), copied);
        if (copied < capacity)
            reply[copied] = 0;
        replyLength = static_cast<uint32_t>(copied);
        return true;
    }
    if (command == kQueryStatus) {
        answer = GetNodeStatus();
    } else if (command >= kQueryDisabled && command <= kQueryLastStatusBit) {
        const uint32_t whole = GetNodeStatus();
        // The commands 111 to 142 stand for the 32 bits of the status word in order: 113 asks for
        // bit 2, mask 0x4, and the answer is 0 or 1.
        const uint32_t bit = command - kQueryDisabled;
        answer = (whole >> bit) & 1u;
        DIAG_LOG(0x1000009, DL_DETAIL, 0,
                 "QueryNodeStatus bits - whole: %u, (pSysXAVMsg->s.c.c.cmd - SAV_QueryDisabled): %u",
                 static_cast<unsigned>(whole), static_cast<unsigned>(bit));
    } else if (command == kQueryUniqueId) {
        if (!SupportsExtendedQuery())
            return false;
        // The answer has one 32-bit word, so only the low half of the id is given.
        answer = static_cast<uint32_t>(GetUniqueID());
    } else {
        std::string text;
        FormatString(text, "ServiceBrenikNetQuery - Unhandled BrenikNet Command: %u", static_cast<unsigned>(command));
        LogWithNodeInfo(0x1000009, DL_DETAIL, false, text.c_str());
        return false;
    }
    // A value answer needs room for its word.
    if (capacity < sizeof(answer)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    std::memcpy(reply, &answer, sizeof(answer));
    replyLength = BrenikNetMsg::GetReplySize(query);
    return true;
}

// ---- Data requests --------------------------------------------------------------------------------------------------

void CXNode::PushNodeData(uint16_t mask)
{
    // Marking fields sets the Modified flag and may clear CRCValid. The flags are put back
    // afterwards, so pushing the data again does not make the node one to be saved.
    const uint32_t flags = m_Flags;
    MarkFieldsChanged(mask);
    m_Flags = flags;
    // Neither time stamp nor versions move, because the contents have not changed.
    UpdateHardware(false, false);
}

void CXNode::ApplyPendingChanges()
{
    // 0x200F is bits 0 to 3 and bit 13: kind, GTIN, unique id, membership and GUID. If the
    // router's device is missing they stay marked, and a later UpdateHardware sends them.
    MarkFieldsChanged(0x200F);
    CXNode* router = m_pRoot != nullptr ? GetRouterNode() : nullptr;
    if (router == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (!router->IsDeviceMissing())
        UpdateHardware(true, true);
}

bool CXNode::RequestCache()
{
    if (m_Family == kFamilyRouter) {
        // Routers are cached through their whole subtree, not refreshed.
        ReportAssert(kModule, __LINE__);
        CacheAllChildren(true, true);
        return true;
    }
    // Asks for a refresh through a message, so the answer arrives later through MessageIn; true
    // says only that the request was handed over.
    return SendToMe(SysXUIRefreshNode, 0, kNoDataWord, Send_Internal | Send_Routers | Send_Clients, -1);
}

uint32_t CXNode::NotifyADomainIsMissing(uint32_t /*context*/)
{
    return (!HasFlag(Cached) && !HasFlag(CRCReceived)) ? 1u : 0u;
}

void CXNode::EvaluateCachedState(bool /*changed*/, bool /*countsEqual*/, bool /*anyCount*/, bool /*noOldCRC*/)
{
    // The base class ignores the comparison: with no children to wait for, the node counts as
    // cached once its CRC has arrived. A class with children overrides this to use the counts that
    // ApplyFields passes.
    SetCached(true);
}
