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
