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
