// CXNode, design half: conflicts and sync equivalence, and the design-side
// operations of the node interface (matching and upload, versions, data
// requests, properties, JSON, export, diagnostics). Most of them give the base
// answer here; their full behaviour comes with the design side.
#include <algorithm>
#include <cstring>

#include <rapidjson/document.h>

#include "foundation/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/SysXMessageWrapper.h"
#include "model/VarLenField.h"
#include "model/VarLenFields.h"
#include "model/XNode.h"
#include "model/XParent.h"

namespace {
constexpr const char* kModule = "XNode_w.cpp";
constexpr unsigned kFieldCRC = 14;
constexpr unsigned kFieldMatchAddress = 15;
// Option bit of the application state under which a computed CRC is remembered.
constexpr uint32_t kOptionRememberCRC = 0x20000;

// The GUID in host order; 0 for a node whose layout has no field 13.
uint64_t GuidOf(const CXNode& node)
{
    const uint8_t* bytes = node.GetGuid();
    if (bytes == nullptr)
        return 0;
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

uint32_t CRCOf(const CXNode& node)
{
    const NodeData* data = node.GetNodeData();
    if (data == nullptr || data->GetFieldLength(kFieldCRC) < 4)
        return 0;
    return data->GetFieldU32(kFieldCRC, 0);
}
} // namespace

// ---- Conflicts and sync ---------------------------------------------------------

bool CXNode::ConflictsWith(const CXNode* other) const
{
    if (other == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint64_t mine = GuidOf(*this);
    const uint64_t theirs = GuidOf(*other);
    if (mine != 0 && theirs != 0 && mine != theirs) {
        // The text shows the low words, as the log readers know it.
        DIAG_LOG(0x1000001, DL_ERROR, 0, "ConflictsWith: ID: %u, guid_a:%08x != %08xguid_b",
                 static_cast<unsigned>(GetID()), static_cast<unsigned>(mine), static_cast<unsigned>(theirs));
    }
    // A different GUID is told, but is no conflict of its own.
    return false;
}

bool CXNode::IsInConflictWith(const CXNode* other) const
{
    if (other == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (DiffersFrom(other))
        return true;
    if (!ChecksConflicts() || GuidOf(*this) != GuidOf(*other))
        return false;
    const uint32_t mine = CRCOf(*this);
    const uint32_t theirs = CRCOf(*other);
    return mine != 0 && theirs != 0 && mine != theirs;
}

bool CXNode::ConflictsOrDiffers(const CXNode* other) const
{
    return ConflictsWith(other) || IsInConflictWith(other);
}

bool CXNode::IsSyncEquivalent(CXNode* other)
{
    if (other == nullptr || GetFieldLength(kFieldCRC) < 4) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    auto ensureCRC = [](CXNode& node, const char* text) {
        if (!node.HasFlag(CRCValid) || CRCOf(node) == 0 || node.m_bCRCStale) {
            node.LogWithNodeInfo(0x400001, DL_DETAIL, false, text);
            // A valid flag over a CRC of 0 holds no CRC: compute it for real.
            node.SetFlag(CRCValid, false);
            node.UpdateCRC(0);
        }
    };
    ensureCRC(*this, "IsSyncEquivalent - Computing HashCode - should have already been computed");
    ensureCRC(*other, "IsSyncEquivalent - Computing HashCode on pNode - should have already been computed");
    return CRCOf(*this) == CRCOf(*other);
}

uint32_t CXNode::GetCachedCRC(bool force)
{
    const uint32_t crc = ComputeCRC(force, 0);
    if (GetApplicationState().HasOptionBits(kOptionRememberCRC))
        m_CachedCRC = crc;
    return crc;
}

// ---- Data requests -----------------------------------------------------------------

void CXNode::RequestFields(uint16_t mask, uint32_t /*context*/)
{
    if (!HasFlag(Discovered))
        return;
    const uint32_t parameter = mask & 0xE00u;
    RequestData((7u << 16) | parameter, (9u << 16) | parameter, 0);
}

void CXNode::RequestData(uint32_t /*request*/, uint32_t /*expectedReply*/, uint32_t /*flags*/)
{
    // The cache queue and its flow control come with the data requests.
}

void CXNode::RequestSyncVerify()
{
    if (!HasFlag(RequestSyncVerifyFlag))
        return;
    DIAG_LOG(DF_SYNC | 0x8000, DL_WARNING, 0, "Resquested sync verify on node %s (oref: %u)", GetNameAtAddress().c_str(),
             static_cast<unsigned>(GetID()));
    SetFlag(DataRequested, false);
    RequestData(0x76000, 0x96000, 0);
    UpdateCRC(0);
    SetFlag(RequestSyncVerifyFlag | SyncVerified, false);
}

// ---- Copying to the live side ----------------------------------------------------------

void CXNode::CopyDataTo(CXNode* target, bool /*keepNewerTimeStamp*/) const
{
    if (target == nullptr || target == this) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    NodeData* mine = GetNodeData();
    NodeData* theirs = target->GetNodeData();
    if (mine != nullptr && theirs != nullptr && mine->GetLayout() != nullptr && theirs->GetLayout() != nullptr &&
        std::memcmp(mine->GetLayout()->ends, theirs->GetLayout()->ends, sizeof(mine->GetLayout()->ends)) == 0) {
        std::memcpy(theirs->GetBlock(), mine->GetBlock(), mine->GetDataSize());
        target->m_bCRCStale = m_bCRCStale;
    }
    if (target->GetVarLenFields() != nullptr && GetVarLenFields() != nullptr)
        target->GetVarLenFields()->AssignFrom(*GetVarLenFields());
    // A time stamp only grows.
    target->UpdateTimeStamp(GetTimeStamp());
}

void CXNode::HandOverTo(CXNode* target)
{
    if (target == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CopyDataTo(target, false);
    const uint32_t caching = Cached | DataRequested | CachedAllChildren | AllChildrenRequested | LoadDevice;
    target->m_Flags = (target->m_Flags & ~caching) | (m_Flags & caching);
}

void CXNode::CopyVariableFields(const CXNode* node)
{
    if (node == nullptr || GetVarLenFields() == nullptr || node->GetVarLenFields() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    GetVarLenFields()->AssignFrom(*node->GetVarLenFields());
    m_bCRCStale = true;
}

// ---- Matching and upload -------------------------------------------------------------------

void CXNode::SetMatchState(uint32_t state)
{
    m_MatchState = state;
    if (state <= 1)
        m_pMatchedNode = nullptr;
}

void CXNode::SetMatchedNode(CXNode* node)
{
    m_pMatchedNode = node;
}

void CXNode::ClearMatch()
{
    if (m_pMatchedNode != nullptr)
        m_pMatchedNode->SetMatchState(0);
    SetMatchState(0);
}

void CXNode::MergeMatchState(const CXNode* /*other*/) {}

bool CXNode::MatchWith(CXNode* /*node*/)
{
    return false;
}

bool CXNode::CheckAutoMatch(CXNode* /*candidate*/)
{
    return false;
}

bool CXNode::Upload(bool /*live*/)
{
    return false;
}

void CXNode::UploadVariableFields() {}

bool CXNode::UploadCreate(void* /*window*/)
{
    return false;
}

bool CXNode::IsUploadable() const
{
    ReportAssert(kModule, __LINE__);
    return false;
}

bool CXNode::IsSameKindAs(const CXNode* node) const
{
    return node != nullptr && node->m_SubFamily == m_SubFamily;
}

void CXNode::RestoreMatch(uint32_t /*context*/) {}

void CXNode::ClearMatchAddress()
{
    NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kFieldMatchAddress) == 0)
        return;
    data->ClearField(kFieldMatchAddress);
    FieldChanged(static_cast<uint16_t>(1u << kFieldMatchAddress));
}

bool CXNode::IsConfigurationEqual(const CXNode* other) const
{
    if (other == nullptr || GetNodeData() == nullptr || other->GetNodeData() == nullptr)
        return false;
    const uint16_t mask = 0x31FF;
    for (unsigned n = 0; n < 16; ++n) {
        if (!(mask & (1u << n)))
            continue;
        const uint16_t length = GetFieldLength(n);
        if (length != other->GetFieldLength(n))
            return false;
        if (length != 0 && std::memcmp(GetFieldPointer(n), other->GetFieldPointer(n), length) != 0)
            return false;
    }
    return true;
}

uint32_t CXNode::ConvertFromV4(const C42xNode* /*legacy*/)
{
    return 0;
}

bool CXNode::IsEmpty() const
{
    ReportAssert(kModule, __LINE__);
    return false;
}

// ---- Versions ------------------------------------------------------------------------------------

bool CXNode::AddToVersionsEx(const CXMsg& /*msg*/)
{
    return false;
}

bool CXNode::AddToVersions(CXNode* /*node*/)
{
    return false;
}

bool CXNode::AddVarLenVersion(const CXMsg& /*msg*/)
{
    return false;
}

bool CXNode::VerifySync(const CXMsg& /*msg*/)
{
    return false;
}

void CXNode::CleanUpVersions()
{
    m_Versions.clear();
    m_VersionCount = 0;
}

uint32_t CXNode::GetVersionSummary() const
{
    if (!HasFlag(VersionsShown))
        return 0;
    for (const auto& version : m_Versions) {
        if (version)
            DIAG_LOG(DF_SYNC, DL_DETAIL, 0, "Version of %s: %s", GetNameAtAddress().c_str(),
                     version->GetNameAtAddress().c_str());
    }
    return static_cast<uint32_t>(m_Versions.size());
}

void CXNode::ResolveConflict(uint32_t /*context*/) {}

void CXNode::ReportVersions(const std::string& /*prefix*/) const {}

// ---- Router twins, export and diagnostics ----------------------------------------------------------

void CXNode::SendToOtherRouters(CXMsg& /*msg*/) {}

void CXNode::SendToVersionInRouter(CXNode* /*router*/, CXMsg& /*msg*/) {}

void CXNode::ExportToFile(const std::string& /*folder*/) {}

void CXNode::ExportToFileSystem(const std::string& /*folder*/) {}

void CXNode::GetDiagnosticsData(std::vector<DiagnosticsRecord>& /*list*/, uint32_t /*context*/, uint32_t& /*out*/) {}

void CXNode::CollectDiagnostics(DiagnosticsRecord& /*record*/) {}

// ---- Properties and JSON -----------------------------------------------------------------------------

CPropertyItem* CXNode::AddPropertyByKey(CPropertyList& /*list*/, uint32_t /*id*/, uint32_t /*addFlags*/)
{
    return nullptr;
}

CPropertyItem* CXNode::AddPropertyEx(CPropertyList& /*list*/, uint32_t /*id*/, const PropertyDescriptor* /*descriptor*/,
                                     uint32_t /*addFlags*/)
{
    return nullptr;
}

CPropertyItem* CXNode::FindProperty(CPropertyList& /*list*/, uint32_t /*id*/, uint32_t /*size*/)
{
    return nullptr;
}

void CXNode::BuildProperties(CPropertyList& /*list*/) {}

void CXNode::NotifyProperty(uint32_t /*id*/, uint32_t /*value*/, ShowHideVector& /*states*/) {}

namespace {
// Result codes of the property protocol.
constexpr uint32_t kPropertyEqual = 0x1F000C01;
constexpr uint32_t kPropertyDiffers = 0x1F000C05;
constexpr uint32_t kPropertyAccumulated = 0x1F001C01;
constexpr uint32_t kPropertyAccumulatedDouble = 0x1F001E01;
// Added while a discovered live node has not been read yet.
constexpr uint32_t kPropertyNotCached = 0x200;
// User levels from this one on see values of uncached nodes as they are.
constexpr uint32_t kUserModeSeesUncached = 0x4000000;
} // namespace

uint32_t CXNode::CompareAndCopy(void* destination, const void* source, size_t length, bool copy) const
{
    uint32_t result = kPropertyEqual;
    if (copy)
        std::memcpy(destination, source, length);
    else if (std::memcmp(destination, source, length) != 0)
        result = kPropertyDiffers;
    if (IsLive() && HasFlag(Discovered) && GetApplicationState().GetUserMode() < kUserModeSeesUncached &&
        !HasFlag(Cached))
        result |= kPropertyNotCached;
    return result;
}

uint32_t CXNode::AccumulateValue(uint32_t& accumulator, uint32_t value, bool reset)
{
    if (reset)
        accumulator = 0;
    accumulator += value;
    return kPropertyAccumulated;
}

uint32_t CXNode::AccumulateDouble(double& accumulator, double value, bool reset)
{
    if (reset)
        accumulator = 0.0;
    accumulator += value;
    return kPropertyAccumulatedDouble;
}

uint32_t CXNode::RefreshProperty(CPropertyItem& /*record*/, uint32_t /*context*/)
{
    return 1;
}

uint32_t CXNode::GetProperty(uint32_t /*id*/, void* /*value*/, const PropertyDescriptor* /*descriptor*/, bool /*first*/)
{
    return 0;
}

uint32_t CXNode::SetProperty(uint32_t /*id*/, const void* /*value*/, const PropertyDescriptor* /*descriptor*/)
{
    return 0;
}

void CXNode::Serialize(rapidjson::Value& /*object*/, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& /*allocator*/,
                       const std::vector<uint32_t>& /*keys*/)
{
}

void CXNode::SerializeOperation(rapidjson::Document& /*document*/, const std::vector<uint32_t>& /*keys*/) {}

void CXNode::SerializeChildren(rapidjson::Value& /*object*/,
                               rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& /*allocator*/,
                               const std::vector<uint32_t>& /*keys*/)
{
    ReportAssert(kModule, __LINE__);
}

void CXNode::Deserialize(const rapidjson::Value& /*object*/, bool /*update*/) {}
