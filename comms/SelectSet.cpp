#include "comms/SelectSet.h"

#include <vector>

#include "foundation/Diagnostics.h"

uint32_t FdSetAdd(platform::NetHandle handle, SelectSet* set)
{
    uint32_t i = 0;
    for (; i < set->count; ++i) {
        if (set->handles[i] == handle)
            return i;
    }
    if (i < SelectSet::kCapacity) {
        set->handles[i] = handle;
        ++set->count;
    }
    return i;
}

void FdSetRemove(platform::NetHandle handle, SelectSet* set)
{
    for (uint32_t i = 0; i < set->count; ++i) {
        if (set->handles[i] != handle)
            continue;
        for (uint32_t j = i + 1; j < set->count; ++j)
            set->handles[j - 1] = set->handles[j].load();
        --set->count;
        set->handles[set->count] = 0;
        return;
    }
}

bool FdIsSet(platform::NetHandle handle, const SelectSet* set)
{
    for (uint32_t i = 0; i < set->count && i < SelectSet::kCapacity; ++i) {
        if (set->handles[i] == handle)
            return true;
    }
    return false;
}

void DumpSelectSet(DiagnosticsFeatureWord featureWord, const char* prefix, const SelectSet* set)
{
    for (uint32_t first = 0; first < SelectSet::kCapacity; first += 4) {
        const platform::NetHandle slots[4] = {set->handles[first].load(), set->handles[first + 1].load(),
                                              set->handles[first + 2].load(), set->handles[first + 3].load()};
        if (slots[0] == 0 && slots[1] == 0 && slots[2] == 0 && slots[3] == 0)
            continue;
        DIAG_LOG(featureWord, DL_DETAIL, 0, "%s Count(%u) - (%u-%u) - 0x%08x - 0x%08x - 0x%08x - 0x%08x", prefix,
                 static_cast<unsigned>(set->count.load()), static_cast<unsigned>(first), static_cast<unsigned>(first + 4),
                 static_cast<unsigned>(slots[0]), static_cast<unsigned>(slots[1]), static_cast<unsigned>(slots[2]),
                 static_cast<unsigned>(slots[3]));
    }
}

int SelectRead(SelectSet& set, uint32_t timeoutMs)
{
    const uint32_t stored = set.count.load();
    const uint32_t count = stored < SelectSet::kCapacity ? stored : SelectSet::kCapacity;
    std::vector<platform::NetPollEntry> entries(count);
    for (uint32_t i = 0; i < count; ++i)
        entries[i].handle = set.handles[i];
    const int result = platform::NetPoll(entries.data(), entries.size(), timeoutMs);
    if (result < 0)
        return result;
    uint32_t kept = 0;
    for (const platform::NetPollEntry& entry : entries) {
        if (entry.readable || entry.exceptional)
            set.handles[kept++] = entry.handle;
    }
    for (uint32_t i = kept; i < count; ++i)
        set.handles[i] = 0;
    set.count = kept;
    return static_cast<int>(kept);
}
