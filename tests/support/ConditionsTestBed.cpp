/*
 * Builds a small node tree in which conditions, terms and routing entries can be made and sent
 * messages. The constructor first fills the shared node factory, since those nodes are created by
 * kind, then hangs a domain and its condition container under the root and installs the evaluation
 * hook. The add methods create a node, prepare it and pass it to its parent; the deliver methods
 * hand a message straight to the container, and whatever is sent collects in the tree until
 * cleared. The hook is global, so destroying one bed removes it for any other bed still alive.
 */
#include "tests/support/ConditionsTestBed.h"

#include <memory>

#include "foundation/tables/NodeFamilies.h"
#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "logic/LogicNodeClasses.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/XParent.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/support/MessageWords.h"

namespace conditionstest {

namespace {

// Runs for each bed, from the initialiser of the member declared before the tree. It returns true
// so that it can serve as that initialiser.
bool RegisterKinds()
{
    standin::RegisterStandInProducts();
    CNodeFactory& factory = GetNodeFactory();
    // The stand-ins bring the first bracket and term kinds; the container and the other kinds join them.
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(CConditions::kKind), 161, NF_ConditionRoot,
                                                      "Stand-in conditions", 0.0, 1, 0, 9));
    for (uint32_t kind = kBoolean; kind <= kNor; ++kind)
        if (kind != standin::kBracketKind)
            factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kind), 161, NF_ConditionBracket,
                                                              "Stand-in condition", 0.0, 1, 0, 9));
    for (uint32_t kind = kTimeRange; kind <= kLightLevel; ++kind)
        if (kind != standin::kTermKind && kind != 29)
            factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kind), 161, NF_ConditionTerm,
                                                              "Stand-in condition term", 0.0, 1, 0, 9));
    // The routing entries that hold condition references.
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(CXEvents::kKind), 161, NF_RouterRoot,
                                                      "Stand-in routings", 0.0, 1, 0, 9));
    for (uint32_t kind = CXEvent::kFirstKind + 1; kind <= CXEvent::kLastKind; ++kind)
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kind), 161, NF_RouterEntry,
                                                          "Stand-in routing entry", 0.0, 1, 0, 9));
    RegisterLogicNodeClasses(factory);
    // The condition classes, for as long as the logic's registration lacks them.
    RegisterNodeClassConstructor(factory, "CConditions", &MakeNodeOfClass<CConditions>);
    RegisterNodeClassConstructor(factory, "CCondition", &MakeNodeOfClass<CCondition>);
    RegisterNodeClassConstructor(factory, "CConditionTerm", &MakeNodeOfClass<CConditionTerm>);
    return true;
}

} // namespace

ConditionsBed::ConditionsBed(bool designFlag, uint32_t ipv4) : registered(RegisterKinds())
{
    design = new CXDomain(CProductId(standin::kRouterKind), ipv4 & CXDomain::kRouterIdMask, nullptr);
    design->SetFlag(CXNode::Design, true);
    IPv4 address;
    address.Set(ipv4);
    design->SetIPv4(address);
    tree.root->SetLocalDomain(design, true);
    design->SetParent(tree.root);
    conditions = tree.Add(design, std::make_unique<CConditions>(CProductId(CConditions::kKind),
                                                                CConditions::kAddress, nullptr));
    // The container's flag is set apart from the domain's, so a test can have a container without
    // it below a domain that carries it.
    conditions->SetFlag(CXNode::Design, designFlag);
    CConditions::InstallEvaluator();
    // Messages sent while the tree was being built are dropped, so that a test sees only what it
    // causes itself.
    ClearSent();
}

ConditionsBed::~ConditionsBed()
{
    // The hook is cleared in the body, which runs before the members are destroyed, so the tree is
    // taken down without it.
    SetBracketLogicEvaluator(nullptr);
}

CXParent* ConditionsBed::AddConditionNode(uint32_t kind, uint32_t id, const std::string& name)
{
    std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(kind), id, false));
    // The cast also gives null when the factory made no node, so one check covers both cases.
    auto* condition = dynamic_cast<CXParent*>(node.get());
    if (condition == nullptr)
        return nullptr;
    if (!name.empty())
        condition->SetName(name, false);
    if (!conditions->AddSubNode(condition))
        return nullptr;
    // Ownership passes to the container only once it has accepted the node; a refused node is
    // still held by the unique_ptr and is deleted on return.
    node.release();
    return condition;
}

CXNode* ConditionsBed::AddTermNode(CXParent* condition, uint32_t kind, uint32_t id)
{
    if (condition == nullptr)
        return nullptr;
    std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(kind), id, false));
    if (!node)
        return nullptr;
    // The defaults are set before the term is added, so the condition never holds a term without
    // them.
    node->SetDefaults(0);
    if (!condition->AddSubNode(node.get()))
        return nullptr;
    return node.release();
}

CXEvents* ConditionsBed::Routings()
{
    if (routings == nullptr)
        routings = tree.Add(design, std::make_unique<CXEvents>(CProductId(CXEvents::kKind), CXEvents::kAddress, nullptr));
    return routings;
}

CXEvent* ConditionsBed::AddRoutingEntry(uint32_t id, uint32_t conditionRef)
{
    std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(CXEvent::kFirstKind), id, false));
    auto* entry = dynamic_cast<CXEvent*>(node.get());
    if (entry == nullptr)
        return nullptr;
    entry->SetDefaults(0);
    // Written after SetDefaults, so that the defaults cannot overwrite the reference.
    entry->SetRecordWord(CXEventBase::kWordCondition, conditionRef, false);
    if (!Routings()->AddSubNode(entry))
        return nullptr;
    node.release();
    return entry;
}

void ConditionsBed::Deliver(const void* payload, uint16_t size, uint16_t command, uint16_t parameter,
                            bool withOperation)
{
    NodeMessage m(*conditions, command, parameter, payload, size, withOperation);
    // A message that could not be built is dropped without a sign; a test that sees no effect
    // should bear this in mind.
    if (m.ok)
        conditions->MessageIn(m.msg, nullptr);
}

void ConditionsBed::DeliverAction(const WfmAction& record, uint16_t group)
{
    // Without a group the record goes as an ordinary message to the container's address; both ways
    // use the same operation, SysXAction with parameter 14.
    if (group == 0) {
        Deliver(record.Bytes(), WfmAction::kSize, SysXAction, 14);
        return;
    }
    // A group message as the router passes it on: the group at the first level.
    SysXMsgBuffer buffer{};
    // The header words are written by hand, with the group in the word after the first; the
    // operation and the payload are added once the words have been parsed.
    buffer[0] = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP | 8u;
    buffer[1] = group;
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false))
        return;
    msg.AddOperation(SysXMakeOperation(SysXAction, 14));
    msg.SetPayload(record.Bytes(), WfmAction::kSize);
    conditions->MessageIn(msg, nullptr);
}

} // namespace conditionstest
