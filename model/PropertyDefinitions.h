#pragma once
// The descriptor table of the property ids. Ids 1-809 and 811-918 have a
// descriptor; 0, 810 and ids above 918 have none. The table is writable: a
// node may adjust the descriptor of a property it shows (the properties view
// runs under the global system lock).
#include <cstdint>

#include "model/PropertyDescriptor.h"

// One past the highest id with a descriptor.
constexpr uint32_t kPropertyDescriptorCount = 919;

// The descriptor of the id; null for ids without one.
PropertyDescriptor* GetPropertyDefinition(uint32_t id);

// The value width of the id's descriptor; 0 without one.
uint32_t PropertyWidthOf(uint32_t id);
// The width when the caller's descriptor (if any) has it too; 0 when the id
// has no width or the caller's differs.
uint32_t MatchedPropertyWidth(uint32_t id, const PropertyDescriptor* descriptor);
// A property value handed to GetProperty or SetProperty: a 32-bit word, and
// a switch of 1 byte or of a word.
uint32_t PropertyWordAt(const void* value);
bool PropertyFlagAt(const void* value, uint32_t width);

// The writable table entry that the descriptor is, or null when it is a
// descriptor of the caller's own.
PropertyDescriptor* FindWritableDescriptor(const PropertyDescriptor* descriptor);

// A display condition: the property is shown only while another property's
// value is one of the accepted values (or none of them, negated). A record
// with more set also requires the record after it. A record whose property
// is not shown counts as satisfied.
struct PropertyDisplayCondition {
    uint32_t key = 0;
    uint32_t values[14] = {};
    bool negate = false;
    bool more = false;
};

// Word 0 bits 0-11 of a descriptor select a condition; above the last index
// the property is always shown.
constexpr uint32_t kPropertyDisplayConditionCount = 76;

// The condition record of the index, or null above the last index. The table
// is writable like the descriptors; its records stay empty until the maker's
// table is added.
PropertyDisplayCondition* GetPropertyDisplayCondition(uint32_t index);
