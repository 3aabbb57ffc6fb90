#pragma once
// The property definition table: for each property id the language text of its
// name, its section (a visibility rule), the kind of grid item that shows it, a
// parameter of that kind and the length of its value.
//
// Ids 1-809 index the main table. Two banks of three ids, 811-813 and 814-816,
// share one set of three definitions, and six banks of sixteen, B + 1 to B + 16
// for the bases B = 817, 834, 851, 868, 885 and 902, share one set of sixteen:
// the key node shows those properties several times. Ids 0, 810, the six bank
// bases and ids above 918 have none (a negative id, taken as unsigned, is above
// 918).
//
// The table is writable: a node may adjust the definition of a property it
// shows (the properties view runs under the global system lock). The ids of one
// bank set share their entry, so such a change shows in every bank.
#include <cstdint>
#include <memory>

#include "model/PropertyDescriptor.h"

// Word 0: bits 0-11 the section, bits 12-23 the name text, bits 24-31 zero.
// Word 1: bits 0-11 the value type, bits 12-31 the item's general type.
// Word 2: the value length in bytes (16 bits).
using PropertyDefinition = PropertyDescriptor;

// One past the highest id with a definition.
constexpr uint32_t kPropertyDescriptorCount = 919;
// The main table's last id, and the first id of the banks.
constexpr uint32_t kLastMainPropertyId = 809;
constexpr uint32_t kFirstBankPropertyId = 811;

// The section of a property that is always shown.
constexpr uint32_t kPropertyNoSection = 77;

// The definition's fields by the names the table uses.
constexpr uint32_t PropertySectionOf(const PropertyDefinition& definition) { return definition.word0 & 0xFFF; }
constexpr uint32_t PropertyNameTextOf(const PropertyDefinition& definition)
{
    return (definition.word0 >> 12) & 0xFFF;
}
constexpr uint32_t PropertyValueTypeOf(const PropertyDefinition& definition) { return definition.word1 & 0xFFF; }
constexpr uint32_t PropertyItemGeneralTypeOf(const PropertyDefinition& definition) { return definition.word1 >> 12; }
constexpr uint32_t PropertyValueLengthOf(const PropertyDefinition& definition) { return definition.word2 & 0xFFFF; }

// The definition of the id; null for ids without one.
PropertyDefinition* GetPropertyDefinition(uint32_t id);

// A zeroed value buffer of the definition's length, owned by the caller; null
// for an id without a definition or with a length of 0.
std::unique_ptr<uint8_t[]> AllocPropertyValue(uint32_t id);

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

// A section rule: a property of the section is shown while the deciding
// property's value is one of the fourteen values (none of them when inverted).
// Unused places hold 0xFFFFFFFF (-1), which is compared like any other value.
struct PropertySectionRule {
    uint32_t propertyId = 0;
    uint32_t values[14] = {};
    uint32_t flags = 0;
};
constexpr uint32_t kPropertySectionRuleInverted = 0x100;

// The number of section rules; a section at or above it always shows.
constexpr uint32_t kPropertySectionRuleCount = 76;

// The rule of the section, or null at or above the count.
const PropertySectionRule* GetPropertySectionRule(uint32_t section);

// A display condition, the section rule as the properties view reads it: the
// property is shown only while another property's value is one of the accepted
// values (or none of them, negated). A record with more set also requires the
// record after it.
struct PropertyDisplayCondition {
    uint32_t key = 0;
    uint32_t values[14] = {};
    bool negate = false;
    bool more = false;
};

// Word 0 bits 0-11 of a descriptor select a condition; above the last index
// the property is always shown.
constexpr uint32_t kPropertyDisplayConditionCount = kPropertySectionRuleCount;

// The condition record of the index, or null above the last index. The records
// start as the section rules; like the definitions they are writable.
PropertyDisplayCondition* GetPropertyDisplayCondition(uint32_t index);
