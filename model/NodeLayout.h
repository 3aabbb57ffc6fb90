#pragma once
// Where each of a node's sixteen fields lies in its byte block. Field n ends
// before ends[n] and starts where field n - 1 ends (field 0 at 0); an absent
// field has length 0. ends[15] is the size of the whole block. One constant
// per node class (model/NodeLayouts.h), shared by all its nodes.
#include <cstdint>

struct NodeLayout {
    uint16_t ends[16];
    uint16_t presentMask; // bit n set: field n is present
};

// One entry of a class's field list: a field number and its length in bytes.
struct NodeFieldLength {
    unsigned field;
    uint16_t length;
};

// Builds a layout from a class's fields in ascending order. Fields not listed
// are absent. Evaluated at compile time for the class constants; a list out of
// order or a field above 15 makes the constant ill-formed (a throw in a
// constant expression), so no broken layout compiles.
template <unsigned Count>
constexpr NodeLayout MakeNodeLayout(const NodeFieldLength (&fields)[Count])
{
    NodeLayout layout{};
    uint16_t end = 0;
    unsigned next = 0;
    for (unsigned n = 0; n < 16; ++n) {
        if (next < Count && fields[next].field == n) {
            if (fields[next].length == 0)
                throw "a listed field needs a length";
            if (end + fields[next].length > 0xFFFF)
                throw "the block would not fit 16-bit offsets";
            end = static_cast<uint16_t>(end + fields[next].length);
            layout.presentMask = static_cast<uint16_t>(layout.presentMask | (1u << n));
            ++next;
        }
        layout.ends[n] = end;
    }
    if (next != Count)
        throw "fields out of order or above 15";
    return layout;
}
