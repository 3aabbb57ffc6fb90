#pragma once
// Object references: the 32-bit names under which windows hold, copy and drag
// nodes. A reference names a node together with its registry serial, so a node
// freed meanwhile, or a new node at a reused address, never resolves. One table
// for the process: the same node has the same reference in every window, and a
// reference copied in one window resolves in another. References mean nothing
// outside this process.
#include <cstdint>

class CXNode;

namespace ObjectRefs {

constexpr uint32_t kNone = 0;

// The node's reference, made on first use; kNone for null. The caller holds the
// global system lock, so the node is alive. Any thread.
uint32_t RefFor(const CXNode* node);
// The reference made for the node, kNone when there is none. Any thread.
uint32_t Find(const CXNode* node);
// The live node the reference names, else null (and the stale entry goes). The
// caller holds the global system lock and uses the node only while it holds it.
CXNode* Resolve(uint32_t ref);

} // namespace ObjectRefs
