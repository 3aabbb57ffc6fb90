#pragma once
// New GUIDs for the node model: the unique 64-bit identity of inserted nodes
// and the candidates of generated 30-bit addresses. The words keep the layout
// of a Windows GUID (Data1, Data2, Data3, Data4) because stored identities
// are built from them.
#include <cstdint>

struct NodeGuid {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
};

// A new random GUID (version 4); false when the system could give none.
bool CreateNodeGuid(NodeGuid& out);

// Tests replace the source to force collisions and failures; null restores
// the system's source.
using NodeGuidSource = bool (*)(NodeGuid& out);
void SetNodeGuidSource(NodeGuidSource source);
