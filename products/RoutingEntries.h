#pragma once
// Routing entries by action code: the sub-family of the routing-entry node
// that an action code makes, and the creation of such entries under a router's
// routing-entry container.
#include <cstdint>
#include <string>

#include "model/records/ProductId.h"

class CXNode;
class CXParent;

// Writes {sub-family of the action code, GTIN 0} into out; an action code
// without a routing-entry kind leaves out as it was (callers pass an invalid
// identity and read one that is still invalid as "none").
void GetRoutingEntryProductId(uint32_t actionCode, CProductId& out);

// Creates count routing entries of the action code's kind under parent: one at
// address (0xFFFF: the first free address), or for a count of 2 or more each at
// a free address named "<name> 1", "<name> 2" ... . address is 0xFFFF
// afterwards. The last entry created, or null (no parent, no kind, count 0).
CXNode* CreateRoutingEntry(uint32_t actionCode, CXParent* parent, uint32_t& address, uint32_t count,
                           const std::string& name);
