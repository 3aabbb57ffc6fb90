#pragma once
// A chain while the routing-entry container works its chains out: beside the
// links, the chains that may continue it.
#include <cstdint>
#include <vector>

#include "model/EventLinkSequence.h"

class SequenceAndLinks : public EventLinkSequence {
public:
    SequenceAndLinks() = default;
    SequenceAndLinks(const SequenceAndLinks&) = default;
    SequenceAndLinks& operator=(const SequenceAndLinks&) = default;
    ~SequenceAndLinks() override = default;

    uint8_t m_Discard = 0;
    // Set once the chain has been used as the continuation of another.
    uint8_t m_Consumed = 0;
    // The chains that continue this one (not owned).
    std::vector<SequenceAndLinks*> m_Links;

    // The same loop flag, the same scene words link by link and the same continuations.
    bool IsSameAs(const SequenceAndLinks& other) const;
    // Logs the links under the title (group diagnostics).
    void Trace(const char* title) const;
};
