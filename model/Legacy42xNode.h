#pragma once
// C42xNode: what the conversion of a version 4.2x design reads of one node (a
// record) of the importer's tree. The importer's objects implement it, its
// root included; the conversion only reads them.
#include <cstdint>

class C42xNode {
public:
    virtual ~C42xNode() = default;

    // False for a record the importer could not read; such a record is not converted.
    virtual bool IsValid() const = 0;
    virtual uint16_t GetChildCount() const = 0;
    // The child at the index, or null.
    virtual const C42xNode* GetChild(uint16_t index) const = 0;
    // The length of the record's field n; 0 when it has none.
    virtual uint16_t GetFieldLength(unsigned n) const = 0;
    // Copies bytes first..last (inclusive) of field n into out, which holds
    // last - first + 1 bytes; false when the record cannot give them.
    virtual bool GetFieldData(unsigned n, uint16_t first, uint16_t last, uint8_t* out) const = 0;
    // The record's product number: eight bytes of two decimal digits each,
    // most significant first; false when the record has none.
    virtual bool GetProductNumber(uint8_t (&bcd)[8]) const = 0;
    virtual uint8_t GetVariant() const = 0;
    // The record's address: the id of the node it becomes.
    virtual uint32_t GetAddress() const = 0;
};
