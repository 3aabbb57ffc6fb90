/*
 * Builds a small node tree for routing tests, feeds messages straight into its routing container
 * and reads back what the tree's root captured. Entries go in first through AddEntry or NextEntry;
 * Route and Deliver then build a message and call the container directly. The results stay in the
 * root's sent list, which the Queued family filters, decodes and narrows by command. That list
 * grows until ClearSent, so a test that checks several steps clears it between them.
 */
#include "tests/support/RoutingTestBed.h"

#include <arpa/inet.h>

#include <memory>

#include "foundation/tables/NodeFamilies.h"
#include "logic/LogicNodeClasses.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/support/MessageWords.h"

namespace routingtest {

void AddRoutingKinds(CNodeFactory& factory)
{
    // The stand-ins bring the first entry kind; the container and the other kinds join it.
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(CXEvents::kKind), 161, NF_RouterRoot,
                                                      "Stand-in routings", 0.0, 1, 0, 9));
    for (uint32_t kind = CXEvent::kFirstKind + 1; kind <= CXEvent::kLastKind; ++kind)
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kind), 161, NF_RouterEntry,
                                                          "Stand-in routing entry", 0.0, 1, 0, 9));
    RegisterLogicNodeClasses(factory);
}

namespace {

// Returns a value only so that it can run from a member initializer.
bool RegisterKinds()
{
    standin::RegisterStandInProducts();
    AddRoutingKinds(GetNodeFactory());
    return true;
}

} // namespace

bool Decode(const standin::CapturedMessage& message, DecodedMessage& out)
{
    // Clears what an earlier call left, so a failed parse gives an empty result and not stale
    // fields.
    out = DecodedMessage{};
    SysXMsgBuffer buffer = message.Buffer();
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false))
        return false;
    out.destinations = message.destinations;
    out.group = msg.IsGroupMessage();
    if (out.group)
        out.groupNumber = msg.GetGroup();
    // Word 0 of the chain is left out: a chain word count of 3 yields buffer[1] and buffer[2].
    for (uint16_t i = 1; i < msg.GetChainWordCount(); ++i)
        out.address.push_back(buffer[i]);
    out.hasOperation = msg.HasOperation();
    if (out.hasOperation) {
        out.command = msg.GetCommand();
        out.parameter = msg.GetParameter();
        out.hasData = msg.GetOperationData(out.data);
    }
    out.payload = message.Payload();
    return true;
}

// `registered` is declared before `tree`, so the product kinds are in the factory before the tree
// and its nodes are constructed. Keep that member order.
RoutingBed::RoutingBed(bool designFlag, uint32_t ipv4) : registered(RegisterKinds())
{
    design = new CXDomain(CProductId(standin::kRouterKind), ipv4 & CXDomain::kRouterIdMask, nullptr);
    design->SetFlag(CXNode::Design, true);
    IPv4 address;
    address.Set(ipv4);
    design->SetIPv4(address);
    tree.root->SetLocalDomain(design, true);
    design->SetParent(tree.root);
    events = tree.Add(design, std::make_unique<CXEvents>(CProductId(CXEvents::kKind), CXEvents::kAddress, nullptr));
    // Only the container follows designFlag; the domain above it carries the Design flag in either
    // case.
    events->SetFlag(CXNode::Design, designFlag);
    // Drops whatever the set-up itself sent, so a test starts with an empty list.
    ClearSent();
}

RoutingBed::~RoutingBed() = default;

CXEvent* RoutingBed::AddEntry(uint32_t kind, uint32_t id, uint32_t trigger, uint32_t action, uint32_t options)
{
    std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(kind), id, false));
    // Null both when the factory made nothing and when the kind is not a CXEvent; the unique_ptr
    // then frees any node.
    auto* entry = dynamic_cast<CXEvent*>(node.get());
    if (entry == nullptr)
        return nullptr;
    // Defaults come first, as they would otherwise overwrite the words set below.
    entry->SetDefaults(0);
    entry->SetRecordWord(CXEventBase::kWordTrigger, trigger, false);
    entry->SetRecordWord(CXEventBase::kWordAction, action, false);
    if (options != kDefaultOptions)
        entry->SetRecordWord(CXEventBase::kWordOptions, options, false);
    if (!events->AddSubNode(entry))
        return nullptr;
    // The container has accepted the entry, so the bed gives up ownership; before this point each
    // early return deletes the node.
    node.release();
    return entry;
}

void RoutingBed::Deliver(const void* payload, uint16_t size, uint16_t command, uint16_t parameter, bool withOperation)
{
    NodeMessage m(*events, command, parameter, payload, size, withOperation);
    // A message that could not be built is dropped silently, and the test just sees nothing
    // queued.
    if (m.ok)
        events->MessageFromQ(m.msg, nullptr);
}

CXEvent* RoutingBed::NextEntry(uint32_t kind, uint32_t trigger, uint32_t action, uint32_t options)
{
    // The id is used up even when the entry is refused. Ids passed to AddEntry directly don't move
    // this count, so a test mixing both must keep them apart.
    return AddEntry(kind, m_NextId++, trigger, action, options);
}

std::vector<Sent> RoutingBed::QueuedWithCommand(uint16_t command) const
{
    std::vector<Sent> sent;
    for (const DecodedMessage& message : QueuedDecoded()) {
        if (!message.hasOperation || message.command != command)
            continue;
        Sent one{message, WfmAction()};
        // A shorter payload keeps the default record, since FromBytes is given no length to check.
        if (message.payload.size() >= WfmAction::kSize)
            one.record = WfmAction::FromBytes(message.payload.data());
        sent.push_back(one);
    }
    return sent;
}

std::vector<Sent> RoutingBed::QueuedActions() const
{
    return QueuedWithCommand(SysXAction);
}

uint32_t Word(uint16_t group, uint8_t block, uint8_t scene, uint8_t code)
{
    return BigSceneType(group, block, scene, code).Word();
}

std::map<std::pair<uint16_t, uint8_t>, uint16_t>& LastScenes()
{
    // One map for the whole process: scenes set by one test remain for the next until they are
    // erased.
    static std::map<std::pair<uint16_t, uint8_t>, uint16_t> scenes;
    return scenes;
}

uint16_t LastSceneStandIn(CXNode* /*groups*/, uint16_t group, uint8_t block)
{
    // Uses find, so a query adds no entry. With {3, 1} mapped to 5, group 3 block 1 gives 5 and
    // group 3 block 2 gives 0xFFFF.
    const auto it = LastScenes().find({group, block});
    return it != LastScenes().end() ? it->second : 0xFFFF;
}

void RoutingBed::Route(const WfmAction& record, uint16_t parameter)
{
    Deliver(record.Bytes(), WfmAction::kSize, SysXAction, parameter);
}

WfmAction RoutingBed::Action(uint16_t group, uint8_t block, uint8_t scene, uint8_t code, bool routable)
{
    WfmAction record;
    record.SetScene(BigSceneType(group, block, scene, code).Word());
    record.SetRoutable(routable);
    return record;
}

std::vector<standin::CapturedMessage> RoutingBed::Queued() const
{
    std::vector<standin::CapturedMessage> queued;
    // Messages captured without the queued mark are skipped; they can still be read from the
    // root's list.
    for (const standin::CapturedMessage& message : tree.root->sent)
        if (message.queued)
            queued.push_back(message);
    return queued;
}

std::vector<DecodedMessage> RoutingBed::QueuedDecoded() const
{
    std::vector<DecodedMessage> decoded;
    for (const standin::CapturedMessage& message : Queued()) {
        DecodedMessage one;
        // Messages that don't parse are left out, so positions here can differ from those in
        // Queued().
        if (Decode(message, one))
            decoded.push_back(one);
    }
    return decoded;
}

} // namespace routingtest
