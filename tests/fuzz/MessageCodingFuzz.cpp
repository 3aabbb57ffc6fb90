// A datagram from a router as the transport takes it in: expanded, turned to
// host order and parsed; a message that parses goes back to network order and
// returns to the same words. The byte-run code gives back what it coded.
#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgCoding.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

void ByteRunsComeBack(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> coded(size * 3 + 16);
    const size_t codedSize = SysXRleCompress(data, size, coded.data(), coded.size());
    fuzz::Check(codedSize != kRleOverflow, "coding fits three bytes a byte");
    std::vector<uint8_t> back(size + 1);
    const size_t backSize = SysXRleExpand(coded.data(), codedSize, back.data(), back.size());
    fuzz::Check(backSize == size && std::memcmp(back.data(), data, size) == 0, "byte runs come back");
    // Any bytes as coded input: decoding stays inside its buffer.
    std::vector<uint8_t> expanded(SYSXMSGSIZE_MAX);
    SysXRleExpand(data, size, expanded.data(), expanded.size());
}

// Where an embedded message would start (the word after the operation part,
// by the chain bits), or the message's end when it embeds none.
size_t EmbeddedStart(const SysXMsg* words)
{
    const uint32_t header = words[0];
    const size_t count = (header & SYSX_HDR_LENGTH) / 4;
    int more = (header & SYSX_HDR_ADDRESS_FOLLOWS) ? 1 : 0;
    size_t i = 1;
    for (; more != 0 && i < count; ++i) {
        if (words[i] & SYSX_ADDR_RANGE)
            more = 2;
        if (!(words[i] & SYSX_ADDR_MORE))
            --more;
    }
    if (!(header & SYSX_HDR_HAS_OPERATION) || i >= count)
        return count;
    const uint32_t cmd = words[i] >> 16;
    const bool embeds = cmd == SysXUIBrowseGet || cmd == SysXUIBrowseGetRecursive || cmd == SysXUIBrowseReply ||
                        cmd == SysXBrowseGetVarLenField;
    i += 1 + ((header & SYSX_HDR_HAS_DATA) ? 1 : 0) + ((header & SYSX_HDR_HAS_TIMESTAMP) ? 1 : 0);
    return embeds ? std::min(i, count) : count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteRunsComeBack(data, size);

    SysXMsgBuffer received{};
    std::memcpy(received.data(), data, std::min(size, sizeof(received)));
    SysXMsgBuffer expandedBuffer{};
    SysXMsg* message = SysXMsgExpand(received.data(), expandedBuffer.data(), true);
    if (message == nullptr || !SysXMsgToHostOrder(message, true))
        return 0;
    CXMsg parsed;
    if (!parsed.ChangeTree(message, true))
        return 0;
    // Discovery messages stay in network order both ways.
    const size_t length = parsed.GetLength();
    if (length >= 12 && ((parsed.GetWords()[2] >> 16) == SysXDisco || (htonl(parsed.GetWords()[2]) >> 16) == SysXDisco))
        return 0;
    // The outer message's structural words and payload must come back exactly.
    // An embedded message is only walked: its bytes may read as a message in
    // either order (a discovery message stays in network order), which no
    // conversion can tell apart, so it need not come back.
    const size_t outer = EmbeddedStart(parsed.GetWords());
    const std::vector<SysXMsg> host(parsed.GetWords(), parsed.GetWords() + outer);
    if (!SysXMsgToNetworkOrder(parsed, true))
        return 0;
    SysXMsgToHostOrder(parsed.GetWords(), true);
    if (!std::equal(host.begin(), host.end(), parsed.GetWords())) {
        for (size_t i = 0; i < host.size(); ++i)
            std::fprintf(stderr, "word %zu: %08x -> %08x\n", i, host[i], parsed.GetWords()[i]);
        fuzz::Check(false, "network order comes back to host order");
    }
    return 0;
}
