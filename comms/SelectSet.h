#pragma once
// The set of socket handles a receive loop waits on: a count followed by room
// for 128 handles, in the order they were entered. A wait (SelectRead) leaves
// in a copy of the set only the handles that are ready, as select does, so
// that a socket can tell whether it is marked (FdIsSet).
#include <atomic>
#include <cstdint>

#include "foundation/DiagnosticsTypes.h"
#include "platform/NetSocket.h"

struct SelectSet {
    static constexpr uint32_t kCapacity = 128;

    // Another thread may look for its socket while a wait fills the set:
    // each slot is read and written whole.
    std::atomic<uint32_t> count{0};
    std::atomic<platform::NetHandle> handles[kCapacity] = {};

    SelectSet() = default;
    SelectSet(const SelectSet& other) { *this = other; }
    SelectSet& operator=(const SelectSet& other)
    {
        if (this == &other)
            return *this;
        for (uint32_t i = 0; i < kCapacity; ++i)
            handles[i].store(other.handles[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
        count.store(other.count.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }
};

// Appends the handle unless it is already there or the set is full; answers
// the handle's index (kCapacity when it could not be entered).
uint32_t FdSetAdd(platform::NetHandle handle, SelectSet* set);
// Takes the handle out and closes the gap; the others keep their order.
void FdSetRemove(platform::NetHandle handle, SelectSet* set);
bool FdIsSet(platform::NetHandle handle, const SelectSet* set);
// Logs the set's contents, four slots a line, for the groups with any handle.
void DumpSelectSet(DiagnosticsFeatureWord featureWord, const char* prefix, const SelectSet* set);

// Waits up to timeoutMs for any handle of the set to become readable (or to
// report urgent data) and keeps only those in the set: their number, 0 on a
// time-out (the set is then empty), -1 on failure with the last network error
// (the set is then left as it was).
int SelectRead(SelectSet& set, uint32_t timeoutMs);
