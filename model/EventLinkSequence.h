#pragma once
// One chain of routing entries from group to group: the trigger of its first
// entry followed by the action of each entry in turn. A router's
// routing-entry container keeps the chains of its entries (XEvents_sequences.cpp)
// and hands them, or copies cut to a group, to the system root and the
// conditions.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/DiagnosticsTypes.h"

// One step of a chain: a trigger or action scene word of a routing entry.
struct EventLink {
    uint32_t scene = 0;
    // The groups the entry's condition refers to (action links only).
    std::vector<uint32_t> conditionGroups;
    // A trigger link whose entry ends without a group.
    uint8_t terminal = 0;
    // The entry lets the message travel on (CXEventBase::AllowFurtherRouting).
    uint8_t routable = 0;

    EventLink() = default;
    EventLink(uint32_t word, bool allowsRouting) : scene(word), routable(allowsRouting ? 1 : 0) {}

    uint16_t Group() const { return static_cast<uint16_t>(scene >> 16); }
    uint8_t Action() const { return static_cast<uint8_t>(scene & 0xFF); }
    // Bits 8-11.
    uint8_t Scene() const { return static_cast<uint8_t>((scene >> 8) & 0x0F); }
    // 0 for a special scene code (0x80 and above), else bits 12-15.
    uint8_t Block() const;
    bool HasConditionGroup(uint32_t group) const;
};

class EventLinkSequence : public std::vector<EventLink> {
public:
    EventLinkSequence() { reserve(4); }
    EventLinkSequence(const EventLinkSequence&) = default;
    EventLinkSequence& operator=(const EventLinkSequence&) = default;
    virtual ~EventLinkSequence() = default;

    // Set when the chain runs back into itself.
    uint8_t m_Loop = 0;

    bool IsLoop() const { return m_Loop != 0; }
    // "[group.block.scene.action]" per link for the group diagnostics; empty
    // while they are off, "Sequence too large" for 20 links or more.
    std::string ToText() const;
};

// Logs the title and then the text of each sequence, one line each (group diagnostics).
void GroupSequences(const std::vector<EventLinkSequence*>& list, const char* title);

namespace OwnedPtrVector {
// Deletes every sequence of the list and empties it: for the copies a caller
// received, never for the container's own list.
void clear(std::vector<EventLinkSequence*>& list);
} // namespace OwnedPtrVector

// The feature word of the sequence diagnostics: the group feature with its sequence bit.
constexpr uint32_t kSequenceLogFeature = DF_GROUPS | 0x400000u;
