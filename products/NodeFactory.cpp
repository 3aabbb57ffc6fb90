/*
 * Turns a product identity into a node in two steps: CreateNode picks the product record, and
 * ConstructNode picks what builds the node from it. The records sit in one vector whose leading
 * run, counted by m_baseProductCount, holds the base records; the sub-family lookup searches just
 * that run, the GTIN lookup the whole vector. ConstructNode prefers a constructor registered for
 * the sub-family and otherwise uses the kind's row in kNodeClasses. The same table tells
 * RegisterNodeClassConstructor which sub-families a class name covers.
 */
#include "products/NodeFactory.h"

#include <cstring>
#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "model/NodeData.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/NodeLayouts.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/XNode.h"
#include "model/records/DaliDDpControlInfo.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/Gtin.h"
#include "model/records/NodeFamily.h"
#include "model/records/NodeSubFamily.h"
#include "products/ProvisionalNode.h"
#include "model/records/RVoxProductInfo.h"

namespace {
constexpr const char* kModule = "NodeFactory";

// The scene-panel kinds described by the record of "Dali Control DDP".
constexpr uint32_t kDaliControlDdp = 160;
constexpr unsigned kGtinField = 1;

bool IsNone(uint32_t subFamily)
{
    return subFamily == static_cast<uint32_t>(SF_None);
}

// Sub-families that have no node class by design: asked for, they give none quietly.
bool HasNoNodeClass(uint32_t subFamily)
{
    return subFamily == SF_Root || subFamily == SF_Lumivex || subFamily == SF_InputUnit136;
}

// The existing base class a kind's own class derives from.
enum class NodeBase { Node, Timed, Parent, Queue };

// The record class a kind's node class is built from, when it needs one.
enum class InfoClass { Any, RVox, DaliDevice, DdpControl };

// One row covers a range of sub-families. The rows are not in numeric order and do not overlap: a
// new range must not cover a number already listed, since the earlier row would win. layout must
// not be null, because BuildProvisional dereferences it.
struct NodeClassRow {
    uint32_t first;
    uint32_t last;
    const char* nodeClass;
    NodeBase base;
    const NodeLayout* layout;
    InfoClass info;
};

// The node class of each kind (ranges inclusive), the base class it derives
// from and the field layout its store has.
const NodeClassRow kNodeClasses[] = {
    {3, 3, "CXDomain", NodeBase::Queue, &kXDomainLayout, InfoClass::Any},
    {8, 9, "CXDomain", NodeBase::Queue, &kXDomainLayout, InfoClass::Any},
    {4, 4, "C617DE", NodeBase::Parent, &kControlDeviceLayout, InfoClass::Any},
    {5, 5, "CRVoxSubnet", NodeBase::Queue, &kRVoxSubnetLayout, InfoClass::Any},
    {6, 6, "CDMXSubnet", NodeBase::Queue, &kDMXSubnetLayout, InfoClass::Any},
    {7, 7, "CWin32DaliSubnet", NodeBase::Queue, &kDaliSubnetLayout, InfoClass::Any},
    {11, 11, "CXGroups", NodeBase::Queue, &kContainerLayout, InfoClass::Any},
    {12, 14, "CXGroup", NodeBase::Node, &kXGroupLayout, InfoClass::Any},
    {15, 15, "CConditions", NodeBase::Queue, &kContainerLayout, InfoClass::Any},
    {16, 20, "CCondition", NodeBase::Parent, &kConditionLayout, InfoClass::Any},
    {21, 28, "CConditionTerm", NodeBase::Node, &kConditionTermLayout, InfoClass::Any},
    {30, 31, "CConditionTerm", NodeBase::Node, &kConditionTermLayout, InfoClass::Any},
    {32, 32, "CScheduler", NodeBase::Queue, &kSchedulerLayout, InfoClass::Any},
    {33, 40, "CSchedule", NodeBase::Timed, &kEventLayout, InfoClass::Any},
    {42, 42, "CXEvents", NodeBase::Queue, &kContainerLayout, InfoClass::Any},
    {43, 63, "CXEvent", NodeBase::Timed, &kEventLayout, InfoClass::Any},
    {64, 76, "CRVoxDE", NodeBase::Parent, &kRVoxDELayout, InfoClass::RVox},
    {77, 77, "CDMXDE", NodeBase::Parent, &kDMXDELayout, InfoClass::Any},
    {78, 78, "CDaliGenericDE", NodeBase::Parent, &kLoadIntDELayout, InfoClass::DaliDevice},
    {80, 80, "CDaliGenericDE", NodeBase::Parent, &kLoadIntDELayout, InfoClass::DaliDevice},
    {84, 85, "CDaliGenericDE", NodeBase::Parent, &kLoadIntDELayout, InfoClass::DaliDevice},
    {87, 90, "CDaliGenericDE", NodeBase::Parent, &kLoadIntDELayout, InfoClass::DaliDevice},
    {92, 92, "CDaliGenericDE", NodeBase::Parent, &kLoadIntDELayout, InfoClass::DaliDevice},
    {148, 153, "CDaliGenericDE", NodeBase::Parent, &kLoadIntDELayout, InfoClass::DaliDevice},
    {81, 82, "CTarqLoadDE", NodeBase::Parent, &kLoadIntDELayout, InfoClass::DaliDevice},
    {83, 83, "CDaliEmergencyDE", NodeBase::Parent, &kLoadIntDELayout, InfoClass::DaliDevice},
    {86, 86, "CDaliDimmerDE", NodeBase::Parent, &kLoadIntDELayout, InfoClass::DaliDevice},
    {91, 91, "CDaliColourDE", NodeBase::Parent, &kDaliColourDELayout, InfoClass::DaliDevice},
    {94, 95, "CUnrecDE", NodeBase::Parent, &kUnrecDELayout, InfoClass::Any},
    {130, 130, "CUnrecDE", NodeBase::Parent, &kUnrecDELayout, InfoClass::Any},
    {96, 96, "CLumivexKey", NodeBase::Node, &kLumivexKeyLayout, InfoClass::Any},
    {97, 97, "CRotaryDE", NodeBase::Parent, &kControlDevice128Layout, InfoClass::Any},
    {128, 128, "CRotaryDE", NodeBase::Parent, &kControlDevice128Layout, InfoClass::Any},
    {98, 99, "CSliderDE", NodeBase::Parent, &kControlDevice128Layout, InfoClass::Any},
    {100, 101, "CButtonDE", NodeBase::Parent, &kControlDevice128Layout, InfoClass::Any},
    {103, 107, "CButtonDE", NodeBase::Parent, &kControlDevice128Layout, InfoClass::Any},
    {109, 113, "CButtonDE", NodeBase::Parent, &kControlDevice128Layout, InfoClass::Any},
    {114, 121, "CLumivexControlDE", NodeBase::Parent, &kControlDeviceLayout, InfoClass::Any},
    {122, 122, "CLumivexControlDE_DDP", NodeBase::Parent, &kControlDeviceLayout, InfoClass::DdpControl},
    {123, 123, "CorvantisDE", NodeBase::Parent, &kControlDeviceLayout, InfoClass::Any},
    {160, 160, "CorvantisDE", NodeBase::Parent, &kControlDeviceLayout, InfoClass::Any},
    {129, 129, "CRavikDE", NodeBase::Parent, &kControlDeviceLayout, InfoClass::Any},
    {131, 135, "CMSensorDE", NodeBase::Parent, &kControlDeviceLayout, InfoClass::Any},
    {137, 137, "CInputUnit358DE", NodeBase::Parent, &kControlDeviceLayout, InfoClass::Any},
    {138, 139, "CMiniInputUnitDE", NodeBase::Parent, &kControlDevice128Layout, InfoClass::Any},
    {140, 147, "CTravlDE", NodeBase::Parent, &kControlDeviceLayout, InfoClass::Any},
    {154, 154, "CEnOceanGatewayDE", NodeBase::Parent, &kEnOceanGatewayLayout, InfoClass::Any},
    {155, 155, "CEnOceanControlDE", NodeBase::Parent, &kEnOceanControlLayout, InfoClass::Any},
};

// Scans the table from the top: 150 passes the rows before it and stops at 148 to 153, while 29,
// between the rows 21 to 28 and 30 to 31, matches nothing and gives null. The row belongs to a
// static table, so callers may keep the pointer.
const NodeClassRow* FindNodeClass(uint32_t subFamily)
{
    for (const NodeClassRow& row : kNodeClasses) {
        if (subFamily >= row.first && subFamily <= row.last)
            return &row;
    }
    return nullptr;
}

// dynamic_cast of a null pointer gives null, so a missing record fails each specific class and
// passes only Any. Classes derived from the wanted one pass too.
bool IsOfInfoClass(const CEntity* info, InfoClass wanted)
{
    switch (wanted) {
    case InfoClass::Any:
        return true;
    case InfoClass::RVox:
        return dynamic_cast<const CRVoxProductInfo*>(info) != nullptr;
    case InfoClass::DaliDevice:
        return dynamic_cast<const CDaliDeviceProductInfo*>(info) != nullptr;
    case InfoClass::DdpControl:
        return dynamic_cast<const CDaliDDpControlInfo*>(info) != nullptr;
    }
    return false;
}

// The base class is a template argument, fixed at compile time, so each base needs its own case.
// The node comes from new and belongs to the caller.
CXNode* BuildProvisional(const NodeClassRow& row, uint32_t subFamily, uint32_t nodeId, const CEntity* info)
{
    switch (row.base) {
    case NodeBase::Node:
        return new CProvisionalNode<CXNode>(subFamily, nodeId, info, *row.layout, row.nodeClass);
    case NodeBase::Timed:
        return new CProvisionalNode<CXTNode>(subFamily, nodeId, info, *row.layout, row.nodeClass);
    case NodeBase::Parent:
        return new CProvisionalNode<CXParent>(subFamily, nodeId, info, *row.layout, row.nodeClass);
    case NodeBase::Queue:
        return new CProvisionalNode<CXQueue>(subFamily, nodeId, info, *row.layout, row.nodeClass);
    }
    return nullptr;
}

// The family of a record's base record; the record's own when its kind has none.
int32_t BaseFamilyOf(const CNodeFactory& factory, const CEntity& record)
{
    const CEntity* base = factory.GetProductInfoBySubFamily(record.GetProductId().GetSubFamily());
    const int32_t family = base != nullptr ? base->GetFamily() : record.GetFamily();
    if (family == NF_None)
        ReportAssert(kModule, __LINE__);
    return family;
}
} // namespace

// Tries each sub-family below the limit and compares class names as text, so one call can fill
// several entries: "CRotaryDE" registers 97 and 128. A name that no row has registers nothing and
// reports nothing.
void RegisterNodeClassConstructor(CNodeFactory& factory, const char* nodeClass, NodeConstructor make,
                                  const NodeLayout* onlyLayout)
{
    for (uint32_t subFamily = 0; subFamily < CNodeFactory::kSubFamilyLimit; ++subFamily) {
        const char* name = nullptr;
        const NodeLayout* layout = nullptr;
        if (!GetNodeClassShape(subFamily, name, layout) || std::strcmp(name, nodeClass) != 0)
            continue;
        // Layouts are compared by address, so the caller must pass the very object the table
        // points to; an equal copy would be refused.
        if (onlyLayout != nullptr && layout != onlyLayout) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        factory.RegisterConstructor(subFamily, make);
    }
}

bool GetNodeClassShape(uint32_t subFamily, const char*& nodeClass, const NodeLayout*& layout)
{
    const NodeClassRow* row = FindNodeClass(subFamily);
    if (row == nullptr)
        return false;
    nodeClass = row->nodeClass;
    layout = row->layout;
    return true;
}

// A kind with InfoClass::Any answers true whatever the record, null included; a sub-family without
// a row answers false. MakeNodeOfClass can therefore pass a null record on to the constructor of
// such a kind.
bool IsNodeClassInfo(uint32_t subFamily, const CEntity* info)
{
    const NodeClassRow* row = FindNodeClass(subFamily);
    return row != nullptr && IsOfInfoClass(info, row->info);
}

CNodeFactory::CNodeFactory() = default;

CNodeFactory::~CNodeFactory()
{
    // The observer base reports an observer destroyed while still registered.
    CObserverNotification& registry = GetObserverNotification();
    if (registry.IsRegistered(this))
        registry.Unregister(this);
}

void CNodeFactory::AddProduct(std::unique_ptr<CEntity> info, bool base)
{
    if (!info) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // While only base records have been added, the count equals the vector's size. After 3 base
    // records and 1 ordinary one they are 3 and 4, so a base record arriving now is stored as the
    // fifth and the count stays 3, which keeps the run unbroken.
    if (base && m_baseProductCount != m_products.size()) {
        // The lookup by sub-family searches a leading run of base records: a
        // late one can only be an ordinary record.
        ReportAssert(kModule, __LINE__);
        base = false;
    }
    m_products.push_back(std::move(info));
    if (base)
        m_baseProductCount = m_products.size();
}

void CNodeFactory::AddProductLineItem(std::unique_ptr<ProductLineItem> item)
{
    if (!item) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_productLineItems.push_back(std::move(item));
}

void CNodeFactory::AddDaliLoadGtin(const CProductId& id)
{
    m_productIds.push_back(std::make_unique<CProductId>(id));
}

void CNodeFactory::RegisterConstructor(uint32_t subFamily, NodeConstructor make)
{
    if (subFamily >= kSubFamilyLimit) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_constructors[subFamily] = make;
}

// Frees the records, so pointers obtained from earlier lookups dangle afterwards. The mutex covers
// just the language code; the other members are cleared without a lock, so no other thread may use
// the factory meanwhile.
void CNodeFactory::ClearForTests()
{
    m_products.clear();
    m_baseProductCount = 0;
    m_productLineItems.clear();
    m_productIds.clear();
    m_constructors.fill(nullptr);
    std::lock_guard<std::mutex> guard(m_languageCodeLock);
    m_languageCode.clear();
}

// The first match in the base run wins. Sub-family 125 is searched as 160, so the record returned
// carries 160 as its own sub-family and not the number asked for. A miss is reported unless
// SF_None was asked for.
const CEntity* CNodeFactory::GetProductInfoBySubFamily(uint32_t subFamily) const
{
    const uint32_t key = (subFamily >= 124 && subFamily <= 126) ? kDaliControlDdp : subFamily;
    for (size_t i = 0; i < m_baseProductCount && i < m_products.size(); ++i) {
        if (m_products[i]->GetProductId().GetSubFamily() == key)
            return m_products[i].get();
    }
    if (!IsNone(subFamily))
        ReportAssert(kModule, __LINE__);
    return nullptr;
}

// Searches base and later records alike and compares the record's own family, not that of its base
// record. Records with GTIN 0 are skipped, so asking for 0 finds nothing.
const CEntity* CNodeFactory::FindProductInfoByGtin(int32_t family, uint64_t gtin) const
{
    for (const auto& product : m_products) {
        const uint64_t productGtin = product->GetProductId().GetGtin();
        if (productGtin == 0 || productGtin != gtin)
            continue;
        if (product->GetFamily() == NF_None)
            ReportAssert(kModule, __LINE__);
        if (product->GetFamily() == family)
            return product.get();
    }
    return nullptr;
}

// The base record fixes the family, and the GTIN then picks a record within it. An unknown GTIN
// falls back to the base record, so null comes back only when the sub-family has no base record.
const CEntity* CNodeFactory::GetProductInfo(const CProductId& id) const
{
    if (IsNone(id.GetSubFamily()))
        ReportAssert(kModule, __LINE__);
    const CEntity* base = GetProductInfoBySubFamily(id.GetSubFamily());
    if (base == nullptr || id.GetGtin() == 0)
        return base;
    const int32_t family = base->GetFamily();
    if (family == NF_None)
        ReportAssert(kModule, __LINE__);
    const CEntity* found = FindProductInfoByGtin(family, id.GetGtin());
    return found != nullptr ? found : base;
}

int32_t CNodeFactory::GetFamilyOfSubFamily(uint32_t subFamily) const
{
    const CEntity* base = GetProductInfoBySubFamily(subFamily);
    if (base == nullptr)
        return NF_None;
    if (base->GetFamily() == NF_None)
        ReportAssert(kModule, __LINE__);
    return base->GetFamily();
}

// The candidate is told apart by address, so the check works before and after it is registered; a
// registered copy of it would count as a second record.
bool CNodeFactory::IsGtinUnique(const CEntity& candidate) const
{
    const uint64_t gtin = candidate.GetProductId().GetGtin();
    if (gtin == 0)
        return true;
    bool haveFamily = false;
    int32_t family = NF_None;
    for (const auto& product : m_products) {
        if (product.get() == &candidate || product->GetProductId().GetGtin() != gtin)
            continue;
        // The candidate's family is looked up at the first shared GTIN and then kept, so a GTIN
        // that no other record shares costs no base lookup and raises no report from it.
        if (!haveFamily) {
            family = BaseFamilyOf(*this, candidate);
            haveFamily = true;
        }
        if (BaseFamilyOf(*this, *product) == family)
            return false;
    }
    return true;
}

uint32_t CNodeFactory::GetDaliLoadSubFamily(uint64_t gtin) const
{
    for (const auto& id : m_productIds) {
        if (CGtin(id->GetGtin()).Equals(CGtin(gtin)))
            return id->GetSubFamily();
    }
    return SF_None;
}

std::string CNodeFactory::GetLanguageCode() const
{
    std::lock_guard<std::mutex> guard(m_languageCodeLock);
    return m_languageCode;
}

void CNodeFactory::ObserverNotify(uint32_t low, uint32_t /*high*/, void* /*payload*/)
{
    if ((low & ONT_LanguageChanged) == 0)
        return;
    CLang& lang = GetLang();
    // Fetched before the lock is taken: the mutex is held just for the move, and the language
    // object is not called under it.
    std::string code = lang.GetLanguageCode(lang.GetCurrentLanguageId());
    std::lock_guard<std::mutex> guard(m_languageCodeLock);
    m_languageCode = std::move(code);
}

CXNode* CNodeFactory::CreateNodeBySubFamily(uint32_t subFamily, uint32_t nodeId, bool live)
{
    return CreateNode(CProductId(subFamily, 0), nodeId, live);
}

// The base record comes first, since its family limits the GTIN search. Without a GTIN the node is
// built from the base record; with one, a matching record of the family takes its place, and its
// sub-family may differ from the one asked for. If 78 and 86 share a family, an identity of 78
// whose GTIN belongs to a record of 86 gives a node of kind 86.
CXNode* CNodeFactory::CreateNode(const CProductId& id, uint32_t nodeId, bool live)
{
    const uint32_t subFamily = id.GetSubFamily();
    if (IsNone(subFamily)) {
        ReportAssert(kModule, __LINE__);
        DIAG_LOG(DF_INFO, DL_WARNING, 0, "ERROR - Invalid ProductId passed to Node Factory no node created.");
        return nullptr;
    }

    const CEntity* base = GetProductInfoBySubFamily(subFamily);
    if (base == nullptr) {
        ReportAssert(kModule, __LINE__);
        DIAG_LOG(DF_INFO, DL_WARNING, 0,
                 "ERROR IN NODE FACTORY STATIC DATA - Node Factory failed to find node information for sub family %s",
                 GetSubFamilyNames().GetName(static_cast<int32_t>(subFamily)).c_str());
        return nullptr;
    }

    if (id.GetGtin() == 0) {
        // 124 to 126 are built as their base record's kind, 160.
        CXNode* node = ConstructNode(base->GetProductId().GetSubFamily(), nodeId, live, base);
        if (node == nullptr)
            ReportAssert(kModule, __LINE__);
        return node;
    }

    if (base->GetFamily() == NF_None)
        ReportAssert(kModule, __LINE__);
    CXNode* node = nullptr;
    if (const CEntity* found = FindProductInfoByGtin(base->GetFamily(), id.GetGtin())) {
        // The product that owns the GTIN decides the kind within the family.
        node = ConstructNode(found->GetProductId().GetSubFamily(), nodeId, live, found);
    } else {
        node = ConstructNode(subFamily, nodeId, live, base);
        DIAG_LOG(DF_SYSTEM, DL_ERROR, 0, "Node Factory could not find gtin %s with family %s creating generic node",
                 CGtin(id.GetGtin()).ToString().c_str(),
                 GetNodeFamilyName(GetFamilyOfSubFamily(subFamily)).c_str());
    }
    // The node gets the GTIN asked for, also when it was built from the base record, whose own
    // GTIN ConstructNode may have written into the store. This call must therefore come after
    // construction.
    if (node != nullptr)
        node->SetGTIN(id.GetGtin());
    else
        ReportAssert(kModule, __LINE__);
    return node;
}

// A constructor registered for the sub-family replaces the table path entirely, including the
// record check. Both paths then meet at the shared steps that set the flags and copy the record's
// GTIN into the store.
CXNode* CNodeFactory::ConstructNode(uint32_t subFamily, uint32_t nodeId, bool hardware, const CEntity* info) const
{
    CXNode* node = nullptr;
    // SF_None and higher numbers lie beyond the array's last index, 160, so the bound is tested
    // before indexing.
    const NodeConstructor make = subFamily < kSubFamilyLimit ? m_constructors[subFamily] : nullptr;
    if (make != nullptr) {
        // A registered class decides itself whether the record fits it.
        node = make(subFamily, nodeId, hardware, info);
    } else {
        if (HasNoNodeClass(subFamily))
            return nullptr;
        const NodeClassRow* row = FindNodeClass(subFamily);
        if (row == nullptr) {
            ReportAssert(kModule, __LINE__);
            return nullptr;
        }
        if (!IsOfInfoClass(info, row->info))
            return nullptr;
        node = BuildProvisional(*row, subFamily, nodeId, info);
    }
    if (node == nullptr)
        return nullptr;

    NodeData* data = node->GetNodeData();
    if (data == nullptr)
        ReportAssert(kModule, __LINE__);
    node->SetFlag(CXNode::Discovered, hardware);
    if (data != nullptr && (data->GetPresentMask() & (1u << kGtinField)) != 0) {
        if (info == nullptr) {
            ReportAssert(kModule, __LINE__);
        } else {
            const uint64_t gtin = info->GetProductId().GetGtin();
            uint8_t bytes[8];
            // Puts the highest byte first: i = 0 shifts by 56 and i = 7 by 0, so a GTIN of 0x0102
            // ends as 01 in bytes[6] and 02 in bytes[7], with zeros before them.
            for (int i = 0; i < 8; ++i)
                bytes[i] = static_cast<uint8_t>(gtin >> (56 - 8 * i));
            // The range of the 8 bytes given, so a shorter field never reads past them.
            const uint16_t first = data->GetFieldOffset(kGtinField);
            SetFieldResult result;
            // Both ends belong to the range: a field at offset 10 gives 10 to 17, eight bytes.
            node->SetField(result, kGtinField, bytes, false, first, static_cast<uint16_t>(first + 7));
        }
    }
    // Set after the GTIN is written, so the flag is on when the node is returned, whatever
    // SetField does to it.
    node->SetFlag(CXNode::NeverSet, true);
    return node;
}

CNodeFactory& GetNodeFactory()
{
    static CNodeFactory factory;
    return factory;
}
