#pragma once
// Lookups over the node-family table, and the placement rule of its parent
// columns.
#include <cstdint>
#include <string>

#include "foundation/tables/NodeFamilies.h"

// The first row of the family, or nullptr after an assertion report when no
// row has it (6, 7, NF_None, or outside 0 to 26).
const NodeFamilyInfo* GetNodeFamily(int32_t family);

// A copy of the family's name; the empty text when GetNodeFamily finds no row.
std::string GetNodeFamilyName(int32_t family);

// Whether a node of parentFamily may hold a child of childFamily: true when
// parentFamily is one of the child family's two parent columns. A child family
// without a row, and a parent without a family (NF_None), may hold nothing and
// be held by nothing. CXNode::CanAddChildType answers through this.
bool CanFamilyHoldChild(int32_t parentFamily, int32_t childFamily);
