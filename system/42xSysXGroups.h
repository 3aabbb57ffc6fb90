#pragma once
// C42xSysXGroups: a legacy groups container (239). A router has two, the
// global groups (0xFFF6, capacity 0x4000) and the local groups (0xFFF7,
// capacity 256); node fields reach their groups only in those two places.
#include "system/42xSysXParent.h"

class C42xSysXGroups : public C42xSysXParent {
public:
    explicit C42xSysXGroups(const C42xClassInfo& info) : C42xSysXParent(info) {}
    void ApplyRecord(const C42xSysXMessageWrapper& record, uint32_t flags) override;
};
