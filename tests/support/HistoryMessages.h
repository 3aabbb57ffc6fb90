#pragma once
// A system message built for a history test: its address words (header
// first), then an operation word and, when given, an operation data word.
// The message points into the object's own buffer, so it is neither copied nor moved.
#include <cstdint>
#include <optional>
#include <vector>

#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "tests/support/MessageWords.h"

struct HistoryMessage {
    HistoryMessage(const std::vector<SysXMsg>& address, uint16_t command, uint16_t parameter = 0,
                   std::optional<uint32_t> data = std::nullopt)
        : buffer(Buffer(address))
    {
        msg.ChangeTree(buffer.data(), false);
        msg.AddOperation(SysXMakeOperation(command, parameter));
        if (data)
            msg.AddOperationData(*data);
    }
    HistoryMessage(const HistoryMessage&) = delete;
    HistoryMessage& operator=(const HistoryMessage&) = delete;

    SysXMsgBuffer buffer{};
    CXMsg msg;
};

// Address words of a message to a router (the low 24 bits of its address), to
// one of its subnets and devices, and to a group.
inline std::vector<SysXMsg> RouterAddress(uint32_t router)
{
    return {Hdr(8, kChain), router};
}
inline std::vector<SysXMsg> DeviceAddress(uint32_t router, uint32_t subnet, uint32_t device)
{
    return {Hdr(16, kChain), More(router), More(subnet), device};
}
inline std::vector<SysXMsg> GroupAddress(uint32_t group)
{
    return {Hdr(12, kChain | kGroup), More(1), group};
}
