/*
 * Reads a line's history log back as plain words, giving an empty list when the line has no log of
 * the expected class.
 */
#include "tests/support/LineTestBed.h"

#include <cstring>

#include "devices/HistoryBaseDE.h"
#include "foundation/ByteBag.h"

namespace linetest {

std::vector<uint32_t> HistoryWords(const CDaliSubnet& line)
{
    std::vector<uint32_t> words;
    const auto* log = dynamic_cast<const CHistoryBaseDE*>(line.FindHistoryLog());
    if (log == nullptr)
        return words;
    for (uint32_t row = 0; row < log->GetLiveEntryCount(); ++row) {
        const ByteBagEntry* entry = log->GetEntry(static_cast<int32_t>(row));
        if (entry == nullptr || entry->byteCount != 4)
            continue;
        uint32_t word = 0;
        std::memcpy(&word, entry->bytes, 4);
        // The bound is inclusive because repeatCount excludes the first occurrence: a count of 2
        // yields three words.
        for (uint32_t n = 0; n <= entry->repeatCount; ++n)
            words.push_back(word);
    }
    return words;
}

} // namespace linetest
