#pragma once
// The descriptor of a property id: three 32-bit words that tell the property
// grid how to show the property and how large its value is. Word 0: bits 0-11
// a constant code, bits 12-23 the caption's language id. Word 1: bits 0-11 the
// editor kind of the grid item, bits 12-31 a second language-table or category
// number. Word 2: the value size in bytes.
#include <cstdint>

struct PropertyDescriptor {
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;

    uint16_t GetCaption() const { return static_cast<uint16_t>((word0 >> 12) & 0xFFF); }
    uint16_t GetEditorKind() const { return static_cast<uint16_t>(word1 & 0xFFF); }
    uint32_t GetCategory() const { return word1 >> 12; }
    uint32_t GetSize() const { return word2; }
};

// Callers read descriptors as three consecutive words.
static_assert(sizeof(PropertyDescriptor) == 12, "a descriptor is three 32-bit words");
