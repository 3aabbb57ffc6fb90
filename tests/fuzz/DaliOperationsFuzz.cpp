// What the commissioning operations of a DALI line make of the answers the
// line brings back. The first byte picks the operation (discoveries of the
// modes the line runs, a full read, a poll read, a write, the physical
// selection's look, a re-address); then every transaction it sends is answered
// from the input, one byte per expected reply: its low two bits give no reply,
// a reply whose value is the next byte, several replies, or, for the whole
// transaction, the interface abandoning it. Whatever the answers, the line's
// fixed buffers stay within their bounds, the operation ends, and the line is
// left idle.
#include <memory>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/DaliGenericDE.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "subnets/DaliSubnet.h"
#include "subnets/OperationDiscover.h"
#include "subnets/OperationPhysSelection.h"
#include "subnets/OperationRead.h"
#include "subnets/OperationReAddress.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/SimDaliLine.h"
#include "tests/support/SimLineSubnet.h"
#include "tests/support/StandInNodes.h"

namespace {

// Interface message codes.
constexpr uint8_t kAcknowledge = 0x64;
constexpr uint8_t kNoReply = 0x6B;
constexpr uint8_t kCollision = 0x6C;
constexpr uint8_t kReply = 0x6D;
constexpr uint8_t kAbandoned = 0x70;
constexpr uint8_t kReplyExpected = 0x04;
constexpr uint8_t kStartByte = 0x82;
constexpr uint8_t kStatus = 0x82;
// Long enough for every operation on an eight-address line to end.
constexpr uint32_t kEndWithinMs = 60000;

// A started line whose interface answers every packet from the input (the
// answers come back on the line's queue thread, as the serial side delivers them).
class FuzzLine : public simdali::SimLineSubnet {
public:
    explicit FuzzLine(simdali::SimDaliLine& unused)
        : SimLineSubnet(unused, 0, GetNodeFactory().GetProductInfoBySubFamily(kSubFamily))
    {
    }
    ~FuzzLine() override { KillThreadAndEvents(); }
    void SetInput(const uint8_t* data, size_t size)
    {
        m_Data = data;
        m_Size = size;
        m_At = 0;
    }
    bool Write(const uint8_t* packet, bool shortForm) override;

private:
    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_At = 0;
};

// Eight addresses with loads at 0..3, as a line of a design holds them, in a
// router of a tree (a line takes children once it has a parent).
FuzzLine* MakeLine(standin::StandInTree& tree, simdali::SimDaliLine& unused)
{
    FuzzLine* line = tree.Add(tree.router, std::make_unique<FuzzLine>(unused));
    (void)line->SetSystemSize(8, false);
    // The line's own discovery at start would take the input before the chosen operation.
    line->SetDiscoverType(0);
    for (uint32_t address = 0; address < 4; ++address) {
        CXNode* load = GetNodeFactory().CreateNodeBySubFamily(89, address, false);
        if (load == nullptr)
            continue;
        load->SetFlag(CXNode::Live, true);
        if (auto* device = dynamic_cast<CBaseDaliDE*>(load))
            device->SetRandomAddress(0x100000 * (address + 1), false);
        if (!line->AddSubNode(load))
            delete load;
    }
    (void)line->FindHistoryLog();
    // Live once it holds its design: the operations then reach the devices.
    line->SetFlag(CXNode::Live, true);
    return line;
}

CBaseDaliDE* LoadAt(FuzzLine& line, uint32_t address)
{
    return dynamic_cast<CBaseDaliDE*>(line.GetChild(address));
}

void Start(FuzzLine& line, uint8_t choice)
{
    CBaseDaliDE* load = LoadAt(line, choice & 0x30 ? 1 : 0);
    switch (choice % 9) {
    case 0: line.DoRefresh(COperationDiscover::DiscoverFreshSystem, 0xFF); break;
    case 1: line.DoRefresh(COperationDiscover::DiscoverExistingSystem, 0xFF); break;
    case 2: line.DoRefresh(COperationDiscover::DiscoverUnaddressedDevices, 0xFF); break;
    case 3: line.DoRefresh(COperationDiscover::DiscoverResolveAddress, 1); break;
    case 4:
        if (load != nullptr)
            load->SetOperation(new COperationRead(load, &line, 0, 0, COperationRead::kReadFull));
        break;
    case 5:
        if (load != nullptr)
            load->SetOperation(new COperationRead(load, &line, 0, 0, COperationRead::kReadPoll));
        break;
    case 6:
        if (load != nullptr)
            (void)load->WriteDeviceData();
        break;
    case 7: line.StartOperation(new COperationPhysSelection(&line, COperationPhysSelection::kStateLook)); break;
    default: line.StartOperation(new COperationReAddress(&line, 0, 1, 0)); break;
    }
}

// The interface's answer to the packet in flight, from the input at `at`.
std::vector<uint8_t> Answer(const uint8_t* packet, const uint8_t* data, size_t size, size_t& at)
{
    std::vector<uint8_t> message{0, kAcknowledge};
    const uint32_t frames = packet[0] / 3;
    for (uint32_t i = 0; i < frames; ++i) {
        if ((packet[1 + 3 * i] & kReplyExpected) == 0)
            continue;
        const uint8_t choice = at < size ? data[at++] : 0;
        switch (choice & 3) {
        case 0: message.insert(message.end(), {kNoReply, 0}); break;
        case 1: message.insert(message.end(), {kReply, at < size ? data[at++] : uint8_t{0}}); break;
        case 2: message.insert(message.end(), {kCollision, 0}); break;
        default: return {kAbandoned, 0, 0};
        }
    }
    message[0] = static_cast<uint8_t>(message.size() - 1);
    return message;
}

bool FuzzLine::Write(const uint8_t* packet, bool shortForm)
{
    if (shortForm || packet[0] == 0)
        return true;
    if (packet[1] == kStartByte) {
        Inject({kStatus, 0, 0});
        return true;
    }
    Inject(Answer(packet, m_Data, m_Size, m_At));
    return true;
}

void CheckBounds(const CDaliSubnet& line)
{
    fuzz::Check(line.GetReplyCount() <= CDaliSubnet::kReplySlots, "reply slots within their array");
    fuzz::Check(line.GetTransmitPacket()[0] <= CDaliSubnet::kPacketBytes, "transmit packet within its bytes");
    fuzz::Check(line.GetPendingCount() <= CDaliSubnet::kPendingSlots, "pending list within its slots");
}

bool IsLineIdle(const CDaliSubnet& line)
{
    return line.IsDriverIdle() && line.GetCurrentOperation() == nullptr && line.GetPendingCount() == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz::LoadBuiltInProductsOnce();
    simdali::SimDaliLine unused;
    standin::StandInTree tree;
    FuzzLine* line = MakeLine(tree, unused);
    line->SetInput(data + 1, size - 1);
    fuzz::Check(line->Start(), "the line starts");
    line->RunOnLine([&] { Start(*line, data[0]); });
    fuzz::Check(line->WaitIdle(kEndWithinMs), "the operation ends and the line is left idle");
    line->RunOnLine([&] {
        CheckBounds(*line);
        fuzz::Check(IsLineIdle(*line), "no operation left on the line");
    });
    line->KillThreadAndEvents();
    return 0;
}
