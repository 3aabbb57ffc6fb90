#pragma once
// The choices of the enumeration items: the list the low byte of a
// property's subtype names, each choice a caption with its data word. Most
// captions are language texts; some lists use fixed texts, numbers with a
// unit text, or what the model holds (groups, serial-dimmer units, scenes).
#include <cstdint>

class CPropertiesSelection;
class CXTPPropertyGridItemEnum;

class CPropertyEnumConstraints {
public:
    // The choice data of list 57's first and last entries.
    static constexpr int32_t kNoGroupChoice = -1;
    static constexpr int32_t kNewGroupChoice = -2;

    // Adds the list's choices to the item in their order. rawValue is the
    // property's current value (some lists depend on it); the selection
    // gives the groups of list 57 and may be null (no nodes selected). No
    // item reports an assertion; a list without an entry logs
    // "AddEnumConstraints - Unhandled: %u", reports an assertion and adds nothing.
    static void AddEnumConstraints(CXTPPropertyGridItemEnum* item, uint32_t listId, uint32_t rawValue,
                                   const CPropertiesSelection* selection);
};
