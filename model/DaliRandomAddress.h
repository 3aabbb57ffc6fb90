#pragma once
// The DALI random address of a load device (32 bits), which the automatic
// match compares when two load devices' unique ids say nothing, or cannot
// tell the channels of one device apart. The DALI device classes' query is
// installed at start-up; without it no node has one.
#include <cstdint>

class CXNode;

// True, with the address, when the node has a random address.
using RandomAddressQuery = bool (*)(const CXNode& node, uint32_t& address);
void SetRandomAddressQuery(RandomAddressQuery query);
bool GetDaliRandomAddress(const CXNode& node, uint32_t& address);
