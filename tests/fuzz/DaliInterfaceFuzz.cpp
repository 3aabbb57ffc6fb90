// What a DALI line reads from outside: the messages its line interface sends
// over the serial port, the interface trace files a user replays into the
// line's history, and the history words a router propagates. The first byte
// picks the reader (bit 0 set: a trace file) and, for interface messages,
// whether each message meets a transaction in flight (bit 1). The rest is a
// sequence of messages, each a size byte and that many bytes, or the file.
// Whatever the bytes, the line's fixed buffers stay within their bounds.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "devices/DaliGenericDE.h"
#include "products/NodeFactory.h"
#include "subnets/DaliSubnet.h"
#include "model/records/ProductId.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

// A line whose interface takes every packet and answers nothing: the input is the answer.
class FuzzLine : public CDaliSubnet {
public:
    // With its catalogue record, so that it takes the loads.
    FuzzLine() : CDaliSubnet(CProductId(kSubFamily, 0), 0, GetNodeFactory().GetProductInfoBySubFamily(kSubFamily)) {}
    ~FuzzLine() override { KillThreadAndEvents(); }
    bool Write(const uint8_t* /*packet*/, bool /*shortForm*/) override { return true; }
};

// A line with a few loads, so that the frames it reads reach device models.
std::unique_ptr<FuzzLine> MakeLine()
{
    auto line = std::make_unique<FuzzLine>();
    for (uint32_t address = 0; address < 4; ++address) {
        CXNode* load = GetNodeFactory().CreateNodeBySubFamily(89, address, false);
        if (load != nullptr && !line->AddSubNode(load))
            delete load;
    }
    fuzz::Check(line->GetChildCount() == 4, "the loads are on the line");
    (void)line->FindHistoryLog();
    return line;
}

void CheckBounds(const CDaliSubnet& line)
{
    fuzz::Check(line.GetReplyCount() <= CDaliSubnet::kReplySlots, "reply slots within their array");
    fuzz::Check(line.GetReceiveBuffer()[0] >= 1 && line.GetReceiveBuffer()[0] <= 1 + CDaliSubnet::kReceiveBytes,
                "receive buffer within its bytes");
    // The frame count also counts frames of other masters and is not bounded;
    // the packet it indexes is.
    fuzz::Check(line.GetTransmitPacket()[0] <= CDaliSubnet::kPacketBytes, "transmit packet within its bytes");
    fuzz::Check(line.GetPendingCount() <= CDaliSubnet::kPendingSlots, "pending list within its slots");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz::LoadBuiltInProductsOnce();
    std::unique_ptr<FuzzLine> line = MakeLine();
    const uint8_t mode = data[0];
    if (mode & 1) {
        const std::string path = fuzz::HomeFolder() + "/trace.bin";
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return 0;
        std::fwrite(data + 1, 1, size - 1, file);
        std::fclose(file);
        line->ImportTraceFile(path);
        return 0;
    }
    const bool inFlight = (mode & 2) != 0;
    size_t at = 1;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        ++at;
        if (inFlight && line->IsDriverIdle()) {
            // A query as the engine would have sent it.
            line->ResetDriverState();
            line->SendDaliFrame(0x54, 0x01, 0xA0);
            line->SetDriverStateBits(DriverTxPending);
        }
        line->ProcessInterfaceMessage(data + at, static_cast<uint32_t>(length));
        CheckBounds(*line);
        at += length;
    }
    return 0;
}
