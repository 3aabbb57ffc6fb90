// The messages a router's routing-entry container takes from the network,
// and the entry records it takes from routers and design files: any bytes as
// the record of one of its entries (one entry of every kind), then any
// messages addressed to the container, with or without an Operation word and
// with payloads of any length. Every message the routing sends on must be a
// whole message that parses.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "comms/EthernetOutput.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/NodeData.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/StandInNodes.h"

namespace {

constexpr uint32_t kRouterAddress = 0x7F000001;

// The root and the router this program runs stay for the whole run; each
// input gets a new container with its entries.
struct Tree {
    Tree()
    {
        fuzz::LoadBuiltInProductsOnce();
        // Ethernet outputs send nothing while fuzzing.
        CEthernetOutput::SetDestinationFilter([](uint32_t) { return false; });
        root = std::make_unique<standin::CapturingRoot>();
        CXNode::SetAppRoot(root.get());
        router = new CXDomain(CProductId(SF_Domain_Tessary), kRouterAddress & CXDomain::kRouterIdMask,
                              GetNodeFactory().GetProductInfoBySubFamily(SF_Domain_Tessary));
        fuzz::Check(root->AddSubNode(router), "the router joins the root");
        router->SetFlag(CXNode::Design, true);
        IPv4 address;
        address.Set(kRouterAddress);
        router->SetIPv4(address);
        root->SetLocalDomain(router, false);
    }
    std::unique_ptr<standin::CapturingRoot> root;
    CXDomain* router = nullptr;
};

// Never destroyed: the root would notify process-wide objects that the exit
// has already taken down.
Tree& TheTree()
{
    static Tree* tree = new Tree;
    return *tree;
}

// Takes bytes from the front of the input.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Empty() const { return m_Position >= m_Size; }
    uint8_t Byte() { return Empty() ? 0 : m_Data[m_Position++]; }
    std::vector<uint8_t> Bytes(size_t count)
    {
        const size_t n = std::min(count, m_Size - std::min(m_Position, m_Size));
        std::vector<uint8_t> out(m_Data + m_Position, m_Data + m_Position + n);
        m_Position += n;
        return out;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

void CheckSentMessages(const standin::CapturingRoot& root)
{
    for (const standin::CapturedMessage& message : root.sent) {
        fuzz::Check(message.Length() <= SYSXMSGSIZE_MAX, "a sent message fits a message");
        SysXMsgBuffer buffer = message.Buffer();
        CXMsg msg;
        fuzz::Check(msg.ChangeTree(buffer.data(), false), "a sent message parses");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tree& tree = TheTree();
    tree.root->sent.clear();
    Reader in(data, size);

    auto* events = new CXEvents(CProductId(CXEvents::kKind), CXEvents::kAddress,
                                GetNodeFactory().GetProductInfoBySubFamily(CXEvents::kKind));
    fuzz::Check(tree.router->AddSubNode(events), "the container joins the router");

    // One entry of every kind on a few groups, so that the probes find them.
    uint32_t id = 2;
    for (uint32_t kind = CXEvent::kFirstKind; kind <= CXEvent::kLastKind; ++kind, id += 2) {
        auto* entry = dynamic_cast<CXEvent*>(GetNodeFactory().CreateNodeBySubFamily(kind, id, false));
        fuzz::Check(entry != nullptr, "every entry kind has its class");
        const uint16_t group = static_cast<uint16_t>(1 + kind % 3);
        entry->SetAction((entry->GetAction() & 0xFFFF) | (uint32_t{static_cast<uint16_t>(group + 1)} << 16), false);
        entry->SetTrigger((entry->GetTrigger() & 0xFFFF) | (uint32_t{group} << 16), false);
        entry->SetDefaults(0);
        fuzz::Check(events->AddSubNode(entry), "an entry joins the container");
    }

    // Any bytes as the record of one entry (when the top bit asks for it), as
    // a router or a file would give them.
    const uint8_t chosen = in.Byte();
    CXNode* entry = nullptr;
    if ((chosen & 0x80) != 0)
        entry = events->GetChild(2 + 2u * ((chosen & 0x7F) % (CXEvent::kLastKind - CXEvent::kFirstKind + 1)));
    if (entry != nullptr) {
        const std::vector<uint8_t> record = in.Bytes(CXEventBase::kRecordWords * 4);
        if (record.size() == CXEventBase::kRecordWords * 4) {
            SetFieldResult result;
            entry->SetField(result, CXEventBase::kRecordField, record.data(), false);
            events->RebuildTriggerMaps();
        }
    }

    // Then messages: a length, an Operation (none when the command byte is 0xFF) and a payload.
    while (!in.Empty()) {
        const uint16_t length = static_cast<uint16_t>(in.Byte() * 4u);
        const uint8_t command = in.Byte();
        const uint16_t parameter = static_cast<uint16_t>(in.Byte() | (in.Byte() << 8));
        const std::vector<uint8_t> payload = in.Bytes(length);
        SysXMsgBuffer buffer{};
        events->BuildAddressEx(buffer.data(), nullptr, false);
        CXMsg msg;
        fuzz::Check(msg.ChangeTree(buffer.data(), false), "the container's address parses");
        if (command != 0xFF)
            msg.AddOperation(SysXMakeOperation(command % 8 == 0 ? static_cast<uint16_t>(SysXAction) : uint16_t{command}, parameter));
        if (!payload.empty())
            msg.SetPayload(payload.data(), static_cast<uint16_t>(payload.size()));
        events->MessageFromQ(msg, nullptr);
    }
    CheckSentMessages(*tree.root);

    delete tree.router->RemoveSubNode(CXEvents::kAddress, false);
    tree.root->sent.clear();
    return 0;
}
