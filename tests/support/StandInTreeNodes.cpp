#include "tests/support/StandInTreeNodes.h"

#include <memory>

#include "model/NodeData.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/NodeLayouts.h"
#include "model/NodeVector.h"
#include "model/u32xMemb.h"
#include "products/NodeFactory.h"
#include "model/records/ProductInfo.h"

namespace standin {

namespace {
constexpr size_t kContainerBlock = 176;

CXNode* MakeSubnet(uint32_t /*subFamily*/, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new StandInSubnet(id, info);
}

CXNode* MakeRelay(uint32_t /*subFamily*/, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new StandInNode(kRelayKind, id, info);
}

CXNode* MakeConditions(uint32_t /*subFamily*/, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new StandInContainer(id, info, kConditionsKind);
}
} // namespace

void RegisterStandInTreeProducts()
{
    // Must come first, because it empties the factory and would wipe the entries added below.
    RegisterStandInProducts();
    CNodeFactory& factory = GetNodeFactory();
    // The subnet kind already has its record from the call above; only its constructor changes,
    // from the plain node to a parent that can hold devices.
    factory.RegisterConstructor(kDaliSubnetKind, MakeSubnet);
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kConditionsKind), 161, NF_ConditionRoot,
                                                      "Stand-in conditions", 0.0, 1, 0, 9));
    factory.RegisterConstructor(kConditionsKind, MakeConditions);
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kRelayKind), 161, NF_DaliDevice,
                                                      "Stand-in relay", 0.0, 1, 0, 9));
    factory.RegisterConstructor(kRelayKind, MakeRelay);
}

StandInSubnet::StandInSubnet(uint32_t id, const CEntity* info)
    : CXParent(CProductId(kDaliSubnetKind), id,
               info != nullptr ? info : GetNodeFactory().GetProductInfoBySubFamily(kDaliSubnetKind))
{
    InitNodeData(std::make_unique<NodeDataWithBlock<kContainerBlock>>(this, &kContainerLayout));
    SetChildList(std::make_unique<CNodeVector>());
}

bool GroupedDevice::IsInGroup(uint32_t group, uint32_t /*context*/) const
{
    // Read from the list at each call, so a change made through Groups() shows at once. The
    // context plays no part.
    return GetGroupMembershipConst()->IsMemberHost(group);
}

bool GroupedDevice::IsUngrouped() const
{
    return GetGroupMembershipConst()->GetCount() == 0;
}

} // namespace standin
