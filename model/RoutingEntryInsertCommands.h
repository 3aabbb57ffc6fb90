#pragma once
// Which menu command inserts a routing entry or schedule entry of which kind. The
// trees, the groups list and the routing-entry views turn an insert command back
// into the kind (the entry's action code) to create.
#include <cstddef>
#include <cstdint>

struct InsertCommandRow {
    int actionCode;   // a code of kRoutingEntryTypeNames
    uint32_t command; // the insert command's number
};

constexpr size_t kRoutingEntryInsertCommandCount = 25;

// Every code and every command occurs once.
extern const InsertCommandRow kRoutingEntryInsertCommands[kRoutingEntryInsertCommandCount];

// The action code whose insert command is the number; kNoAction (which names no
// routing-entry kind) when no pair has it.
int InsertCommandToNodeKind(uint32_t command);
