#pragma once
// What the nodes of version 4.2x design files become: a legacy product code
// and variant map to a node kind and, for products the code names by GTIN,
// the GTIN.
#include <cstddef>
#include <cstdint>

// A row's variant that applies to every legacy variant.
constexpr int32_t kAnyLegacyVariant = -1;

struct LegacyProductIdRow {
    // Set: the code is a plain type code. Clear: the code is GTIN x 100 + 0 or 1.
    bool isTypeCode;
    uint64_t legacyCode;
    int32_t subFamily; // SF_None: the code has no counterpart
    int32_t variant;   // kAnyLegacyVariant, or the one variant the row applies to
};

constexpr size_t kLegacyProductIdCount = 303;

// Searched in table order; the first row that fits wins.
extern const LegacyProductIdRow k42xProductIdToSubFamily[kLegacyProductIdCount];

// The result of a conversion: the node kind and the GTIN, 0 meaning none.
// The product catalogue's product identity is built from these two numbers.
struct LegacyProductMatch {
    int32_t subFamily;
    uint64_t gtin;
};

// The first row whose code equals legacyCode and whose variant is
// kAnyLegacyVariant or equals variant. No row, or a row without counterpart,
// gives SF_None with GTIN 0 after an assertion report.
LegacyProductMatch ConvertLegacyProductId(uint64_t legacyCode, int variant);
