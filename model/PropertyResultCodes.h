#pragma once
// The result codes of the property protocol that every node's GetProperty and
// SetProperty answer with (besides the change codes of CXNode::CompareAndCopy):
// whether the node offers the entry, a value record of the wrong size, and the
// flags a result carries.
#include <cstdint>

constexpr uint32_t kPropNotSupported = 0;
constexpr uint32_t kPropSupported = 1;
constexpr uint32_t kPropSizeMismatch = 2;
constexpr uint32_t kPropReadOnly = 0x200;
constexpr uint32_t kPropNotLive = 0x2000;
constexpr uint32_t kPropRefused = 0x10000;
