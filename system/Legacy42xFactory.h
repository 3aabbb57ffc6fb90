#pragma once
// The legacy factory of the version 4.2x import: the product types of the old
// node engine, their legacy product ids (8 bytes) and the legacy class each
// type is built as.
#include <array>
#include <cstdint>
#include <memory>

#include "system/42xSysXNode.h"

using LegacyProductIdBytes = std::array<uint8_t, 8>;

constexpr uint16_t kLegacyProductTypeRows = 271;

// The product type of an 8-byte legacy product id (the first equal row of the
// type table); k42xUnknownType when no row has it.
uint16_t GetLegacyProductType(const uint8_t* productId);
// The legacy product id of a product type (its own row); zeros past the table.
LegacyProductIdBytes GetLegacyProductIdBytes(uint16_t type);
// The class description of a product type; a plain node's for types without class.
const C42xClassInfo& GetLegacyClassInfo(uint16_t type);
// A new node of the type's class, zero-filled, with its id, its product type
// and its legacy product id in field 0; null for types that build no node.
// localGroups selects the capacity of a groups container (256 instead of 0x4000).
std::unique_ptr<C42xSysXNode> CreateLegacyNode(uint32_t id, uint16_t type, bool localGroups = false);

// A 64-bit number as 16 packed decimal digits (the legacy product id form).
LegacyProductIdBytes LegacyIdToBcd(uint64_t value);
