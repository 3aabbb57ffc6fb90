#pragma once
// The tooltip of a project-tree item: the node's type, its most significant
// status, its upload comparison while the trees show it, a serial-number clash
// on its subnet and, for the top access level, where it came from and which
// clusters claim a group.
#include <cstdint>
#include <string>

#include "ui/trees/TreeItemFacts.h"
#include "ui/trees/TreeLookContext.h"

class CTreeToolTip {
public:
    // The display status bit that puts a warning before the whole text.
    static constexpr uint32_t kPrefixStatusBit = 0x8000;

    static std::string BuildToolTipText(const TreeItemFacts& node, const TreeLookContext& context);
    // The language text of the highest status bit that has one; 0 for none.
    static uint32_t StatusTextId(uint32_t status);
    // The language text of an upload class; 0 for a class that adds no line.
    static uint32_t UploadClassTextId(uint32_t uploadClass);
};
