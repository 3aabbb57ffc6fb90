#pragma once
// C42xSysXRoutingEntryBase: a legacy routing entry (235) or scheduler entry
// (242). Its field 2 is 23 network-order words: word 4 the trigger, word 5 the
// action, word 7 the kind byte and word 8 the entry value in its low half.
#include "system/42xSysXNode.h"

class C42xSysXRoutingEntryBase : public C42xSysXNode {
public:
    explicit C42xSysXRoutingEntryBase(const C42xClassInfo& info) : C42xSysXNode(info) {}

    uint32_t GetTrigger() const { return GetFieldWord(2, 4); }
    uint32_t GetAction() const { return GetFieldWord(2, 5); }
    uint16_t GetEntryValue() const { return static_cast<uint16_t>(GetFieldWord(2, 8) & 0xFFFF); }
};

// A routing or scheduler entry that the old program wrote for an empty place;
// the import drops it. False for any other node.
bool IsEmptyLegacyEntry(const C42xSysXNode& node);
