#pragma once
// Byte order and byte-run code of system messages. The router transport sends a
// message by SysXMsgToNetworkOrder then SysXMsgCompress, and receives it by
// SysXMsgExpand then SysXMsgToHostOrder; design files use the byte-run code on
// host-order records.
#include <cstddef>
#include <cstdint>

#include "model/SysXMsg.h"

class CXMsg;

// Returned by the byte-run coder when its output would not fit the destination.
constexpr size_t kRleOverflow = static_cast<size_t>(-1);

// Converts a received message to host order in place: the structural words, and
// those of a message embedded in a browse request or reply when recurse is true.
// A discovery message stays in network order. The buffer must hold the length
// its header gives; false when that length is not a message's.
bool SysXMsgToHostOrder(SysXMsg* words, bool recurse);

// Converts a parsed message to network order in place before it is sent.
bool SysXMsgToNetworkOrder(CXMsg& message, bool recurse);

// Codes size bytes into destination (capacity bytes); returns the coded size, or
// kRleOverflow as soon as the output would pass the capacity.
size_t SysXRleCompress(const uint8_t* source, size_t size, uint8_t* destination, size_t capacity);

// Decodes size bytes into destination (capacity bytes); returns the decoded
// size, or kRleOverflow for input that is cut short or would pass the capacity.
size_t SysXRleExpand(const uint8_t* source, size_t size, uint8_t* destination, size_t capacity);

// Codes the body of a message into destination (a whole-message buffer); returns
// destination when that is strictly shorter, else source.
SysXMsg* SysXMsgCompress(SysXMsg* source, SysXMsg* destination, bool networkOrder);

// Expands a coded message into destination (a whole-message buffer); returns
// destination, source when it was not coded, or null when the coded body is
// malformed or would expand past the largest message.
SysXMsg* SysXMsgExpand(SysXMsg* source, SysXMsg* destination, bool networkOrder);
