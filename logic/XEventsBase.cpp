#include "logic/XEventsBase.h"

#include <algorithm>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/TickClock.h"
#include "model/Legacy42xNode.h"
#include "model/NodeGuid.h"
#include "model/SortedNodeVector.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "XEventsBase_w";
// Node status bit 1: the container is disabled.
constexpr uint32_t kStatusContainerDisabled = 0x2;
// The reason DeleteChildUsingIndex is given for a duplicate: it reports nothing.
constexpr uint32_t kDuplicateReason = 6;
// The first address past the two built-in entries.
constexpr uint32_t kFirstUserAddress = 2;

// A legacy record seen at another address: a built-in entry of the old design
// that moves to a free address because the container has its own built-in
// entries at 0 and 1.
class MovedLegacyRecord : public C42xNode {
public:
    MovedLegacyRecord(const C42xNode& record, uint32_t address) : m_Record(record), m_Address(address) {}
    bool IsValid() const override { return m_Record.IsValid(); }
    uint16_t GetChildCount() const override { return m_Record.GetChildCount(); }
    const C42xNode* GetChild(uint16_t index) const override { return m_Record.GetChild(index); }
    uint16_t GetFieldLength(unsigned n) const override { return m_Record.GetFieldLength(n); }
    bool GetFieldData(unsigned n, uint16_t first, uint16_t last, uint8_t* out) const override
    {
        return m_Record.GetFieldData(n, first, last, out);
    }
    bool GetProductNumber(uint8_t (&bcd)[8]) const override { return m_Record.GetProductNumber(bcd); }
    uint8_t GetVariant() const override { return m_Record.GetVariant(); }
    uint32_t GetAddress() const override { return m_Address; }

private:
    const C42xNode& m_Record;
    uint32_t m_Address;
};

} // namespace

CXEventsBase::CXEventsBase(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXQueue(productId, id, productInfo, kQueueSize)
{
    // Entry ids are sparse 30-bit values: only present children are stored.
    if (GetChildList() == nullptr)
        SetChildList(std::make_unique<CSortedNodeVector>());
}

CXEventsBase::~CXEventsBase()
{
    m_GroupLinks.clear();
}

void CXEventsBase::Enable(bool enable, uint32_t context)
{
    // A container is not meant to be switched on or off as a whole.
    ReportAssert(kModule, __LINE__);
    if (enable)
        ClearNodeStatus(kStatusContainerDisabled, context);
    else
        SetNodeStatus(kStatusContainerDisabled, context);
}

void CXEventsBase::BuildGroupAssociations()
{
    // Only the router this program runs keeps group associations of its entries.
    if (HasFlag(Design))
        CXParent::BuildGroupAssociations();
}

uint32_t CXEventsBase::ConvertFromV4(const C42xNode* legacy)
{
    if (legacy == nullptr || !legacy->IsValid())
        return 0;
    CXNode::ConvertFromV4(legacy);
    // The old design's built-in entries must not replace the container's own.
    std::vector<const C42xNode*> moved;
    for (uint16_t i = 0; i < legacy->GetChildCount(); ++i) {
        const C42xNode* child = legacy->GetChild(i);
        if (child == nullptr)
            continue;
        if (child->GetAddress() <= 1 && GetChild(child->GetAddress()) != nullptr) {
            moved.push_back(child);
            continue;
        }
        ConvertFromV4Ex(child);
    }
    if (moved.size() > 2)
        ReportAssert(kModule, __LINE__);
    for (const C42xNode* child : moved) {
        uint32_t address = 2;
        if (!FindFreeAddress(address)) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        const MovedLegacyRecord record(*child, address);
        ConvertFromV4Ex(&record);
    }
    return legacy->GetChildCount();
}

bool CXEventsBase::IsConfigurationEqual(const CXNode* other) const
{
    if (!CXNode::IsConfigurationEqual(other))
        return true;
    std::vector<CXNode*> children;
    GetChildren(children);
    for (const CXNode* child : children) {
        const uint32_t state = child->GetMatchState();
        if (state < 8 || state > 11)
            return false;
    }
    return true;
}

bool CXEventsBase::Upload(bool live)
{
    if (IsUploadable()) {
        std::vector<CXNode*> children;
        GetChildren(children);
        for (CXNode* child : children)
            child->Upload(live);
    }
    return true;
}

CXNode* CXEventsBase::InsertNodeAtAddress(uint32_t address, const CProductId& productId,
                                          const std::string& description)
{
    // The built-in entries keep their addresses; every other entry gets a random one.
    return InsertEntryAtAddress(address, productId, description, address == 0 || address == 1);
}

bool CXEventsBase::FindFreeAddress(uint32_t& address, uint32_t family)
{
    address = std::max<uint32_t>(address, kFirstUserAddress);
    return CXQueue::FindFreeAddress(address, family);
}

void CXEventsBase::StartThreads(int32_t priority)
{
    if (HasFlag(DesignOnly))
        return;
    MyCreateThread(priority);
}

void CXEventsBase::UpdateClock()
{
    uint32_t seconds = 0;
    uint32_t hundredths = 0;
    uint32_t total = 0;
    GetNowHundredths(seconds, hundredths, total);
    m_Clock = seconds;
    m_ClockHundredths = hundredths;
    // The queue services the timed list against this clock.
    m_CurrentTime.store(m_Clock, std::memory_order_relaxed);
}

CXNode* CXEventsBase::InsertEntryAtAddress(uint32_t address, const CProductId& productId, const std::string& name,
                                           bool keepAddress)
{
    if (!keepAddress && address > 1) {
        NodeGuid guid;
        if (CreateNodeGuid(guid))
            address = guid.Data1 & CXParent::kUniqueAddressMask;
        else
            ReportAssert(kModule, __LINE__);
    }
    CXNode* entry = CXParent::InsertNodeAtAddress(address, productId, name);
    if (entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    uint32_t number = GetChildCount();
    if (!HasFlag(Design)) {
        // A remote router's entry also lives in this program's own router, the master copy.
        if (CXParent* local = MasterCopy())
            number = CXParent::CopyNodeIntoParent(entry, local);
        else
            ReportAssert(kModule, __LINE__);
    }
    if (entry->HasField(13))
        entry->SetRefNumber(number, false);
    return entry;
}

void CXEventsBase::RemoveDuplicateEntries()
{
    CCSLockGuard system(&GetGlobalLock(), "CXEventsBase::RemoveDuplicateEntries");
    CCSLockGuard node(GetLock(), "CXEventsBase::RemoveDuplicateEntries");
    bool deleted = false;
    // Children are looked up again by id: each deletion changes the list. Ids
    // are sparse, so every later child is a candidate, not only those below
    // the child count.
    std::vector<CXNode*> children;
    GetChildren(children);
    std::vector<uint32_t> ids;
    for (const CXNode* child : children)
        ids.push_back(child->GetID());
    for (size_t i = 0; i < ids.size(); ++i) {
        CXNode* entry = GetChild(ids[i]);
        if (entry == nullptr)
            continue;
        for (size_t j = i + 1; j < ids.size(); ++j) {
            CXNode* other = GetChild(ids[j]);
            if (other == nullptr || !other->IsSyncEquivalent(entry))
                continue;
            other->SyncToRouter();
            if (DeleteChildUsingIndex(ids[j], kDuplicateReason))
                deleted = true;
        }
    }
    if (deleted)
        FlagSyncVerify(0, 0);
}

void CXEventsBase::GetGroupLinks(const std::vector<uint32_t>& filter, std::vector<GroupLinkRecord>& out)
{
    RebuildRoutingData();
    CopyGroupLinks(filter, out);
}

void CXEventsBase::CopyGroupLinks(const std::vector<uint32_t>& filter, std::vector<GroupLinkRecord>& out) const
{
    out.clear();
    for (const std::unique_ptr<GroupLinkRecord>& record : m_GroupLinks) {
        if (record == nullptr)
            continue;
        if (filter.empty() || std::find(filter.begin(), filter.end(), record->group) != filter.end())
            out.push_back(*record);
    }
}

int32_t CXEventsBase::GetTimeUntil(uint32_t dueTime) const
{
    if (dueTime < m_Clock)
        return -1;
    return static_cast<int32_t>(dueTime - m_Clock);
}

CXParent* CXEventsBase::MasterCopy() const
{
    return dynamic_cast<CXParent*>(GetLocalNode().GetChild(GetID()));
}

bool CXEventsBase::IsRouterReference(CXNode* node)
{
    if (HasFlag(Design))
        return true;
    if (CXParent* local = MasterCopy())
        CXParent::CopyNodeIntoParent(node, local);
    else
        ReportAssert(kModule, __LINE__);
    return true;
}

void CXEventsBase::DeleteCopiedChild(uint32_t address, uint32_t reason)
{
    if (CXNode* removed = RemoveSubNodeUsingNodeID(address, reason != 0))
        CXNode::DeleteNode(removed);
}

uint32_t CXEventsBase::TranslateNode(uint32_t id) const
{
    const auto it = m_UploadTranslation.find(id);
    return it != m_UploadTranslation.end() ? it->second : id;
}
