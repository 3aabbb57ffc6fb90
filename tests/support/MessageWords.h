#pragma once
// Shorthands for writing system messages word by word in tests.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/SysXMsgCoding.h"
#include "model/XNode.h"

// A header word as the system builds it: the four-bit field all ones.
constexpr SysXMsg Hdr(uint32_t length, uint32_t flags = 0)
{
    return flags | SYSX_HDR_SOURCE_FIELD | length;
}
constexpr SysXMsg More(uint32_t value)
{
    return value | SYSX_ADDR_MORE;
}
constexpr SysXMsg Ranged(uint32_t value)
{
    return value | SYSX_ADDR_RANGE;
}

constexpr uint32_t kChain = SYSX_HDR_ADDRESS_FOLLOWS;
constexpr uint32_t kOp = SYSX_HDR_HAS_OPERATION;
constexpr uint32_t kData = SYSX_HDR_HAS_DATA;
constexpr uint32_t kStamp = SYSX_HDR_HAS_TIMESTAMP;
constexpr uint32_t kGroup = SYSX_HDR_GROUP;
constexpr uint32_t kCoded = SYSX_HDR_COMPRESSED;

// A whole-message buffer (builders rely on its capacity) holding the words, the rest zero.
inline SysXMsgBuffer Buffer(const std::vector<SysXMsg>& words)
{
    SysXMsgBuffer buffer{};
    std::copy(words.begin(), words.end(), buffer.begin());
    return buffer;
}

// A message to a field: operation word, then the payload.
struct FieldMessage {
    FieldMessage(uint16_t cmd, uint16_t index, const void* payload, uint16_t size)
    {
        buffer = Buffer({Hdr(4)});
        msg.ChangeTree(buffer.data(), false);
        msg.AddOperation(SysXMakeOperation(cmd, index));
        if (size > 0)
            msg.SetPayload(payload, size);
    }
    SysXMsgBuffer buffer{};
    CXMsg msg;
};

// A message addressed to a node, as its router would deliver it: the node's
// address, then an operation word (unless withOperation is false) and the
// payload. ok is false when the address did not parse. The message points
// into the buffer beside it, so the pair is neither copied nor moved.
struct NodeMessage {
    NodeMessage(const CXNode& node, uint16_t cmd, uint16_t parameter, const void* payload = nullptr,
                uint16_t size = 0, bool withOperation = true)
    {
        node.BuildAddressEx(buffer.data(), nullptr, false);
        ok = msg.ChangeTree(buffer.data(), false);
        if (!ok)
            return;
        if (withOperation)
            msg.AddOperation(SysXMakeOperation(cmd, parameter));
        if (size > 0)
            msg.SetPayload(payload, size);
    }
    NodeMessage(const NodeMessage&) = delete;
    NodeMessage& operator=(const NodeMessage&) = delete;
    SysXMsgBuffer buffer{};
    CXMsg msg;
    bool ok = false;
};

// The frame of a host-order message as the wire carries it, uncompressed;
// empty when the message does not parse or convert.
inline std::vector<uint8_t> Frame(SysXMsgBuffer buffer)
{
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false))
        return {};
    const uint16_t length = msg.GetLength();
    if (!SysXMsgToNetworkOrder(msg, true))
        return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.data());
    return {bytes, bytes + length};
}
