#pragma once
// The most recent messages of a stream in a fixed block of memory: the bytes go
// into a ring buffer, and one entry per message records where they are, when
// the message came and the numbers its owner attaches (addresses and tags,
// whose meaning is the owner's). When the buffer or the entry count runs full,
// the oldest messages are dropped in chunks. A message that repeats the last
// one within a second can be counted instead of stored. Each entry can be
// written as one comma-separated text line and read back: session logs are
// saved and reloaded that way.
//
// A bag is not locked: its owner holds its own lock around every call.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

struct ByteBagEntry {
    uint32_t sequence = 0;          // given by the bag in arrival order
    const uint8_t* bytes = nullptr; // in the bag's buffer (or the entry's own copy once detached)
    int32_t time = 0;               // seconds since 1970 (UTC)
    int32_t secondTime = 0;         // the owner's second time stamp, e.g. of reception
    uint16_t milliseconds = 0;      // of the time, when the bag took the time itself
    uint16_t byteCount = 0;
    uint32_t repeatCount = 0; // identical messages counted into this entry
    uint32_t source = 0;
    uint32_t address = 0; // IPv4 address word, network order
    uint32_t tag1 = 0;
    uint32_t tag2 = 0;
    uint16_t tag3 = 0;
    uint32_t address2 = 0; // IPv4 address word, network order
    uint16_t tag4 = 0;
    uint32_t tag5 = 0;
    uint32_t tag6 = 0;
    // A detached record's own copy of the bytes (bytes then point into it),
    // shared by the record's copies; null while the entry lies in a bag.
    std::shared_ptr<const uint8_t[]> ownedBytes;

    // The entry as one text line (no line end): sequence, byte count, the bytes
    // with each "," turned into a blank, the time, milliseconds, repeat count,
    // a source of 0, address, tags 1 to 3, address 2, tags 4 to 6 and the second
    // time; times as "%d/%m/%y %H:%M:%S" in UTC, addresses as host-order numbers.
    void ToText(std::string& out) const;
    // Releases a detached record's own byte copy; an entry in a bag keeps its bytes.
    void Free();
};

class CByteBag {
public:
    using Entry = ByteBagEntry;

    static constexpr uint16_t kMaxEntryLimit = 1500;
    static constexpr uint32_t kMaxBufferBytes = 0x1400000; // 20 MiB

    CByteBag(uint32_t bufferBytes, uint16_t entryLimit);
    CByteBag(const CByteBag& other);
    CByteBag& operator=(const CByteBag& other);
    ~CByteBag();

    // An independent copy: sizes, counters, the buffer and the entries, which
    // point into this bag's own buffer.
    void CopyFrom(const CByteBag& other);
    // Entry limit at most 1500; buffer at least ten entry limits and at most
    // 20 MiB. Allocates a new buffer and empties the bag.
    void Resize(uint32_t bufferBytes, uint16_t entryLimit);

    // Stores one message; with mergeRepeats a repeat of the last message
    // (IsRepeatOfLast, with tag 1 and address 2 equal to those of the previous
    // call) only counts into the last entry. A time below 0 counts as 0 and 0
    // as now; a second time below 0 counts as 0. Addresses in network order.
    // False, with an assertion report, without a buffer or bytes, or with more
    // bytes than the entry limit.
    bool AddEntry(const uint8_t* bytes, uint16_t count, uint32_t address, uint32_t source, int32_t time, uint32_t tag1,
                  uint32_t tag2, uint16_t tag3, uint32_t address2, uint16_t tag4, uint32_t tag5, uint32_t tag6,
                  int32_t secondTime, bool mergeRepeats);
    // The last entry has the same bytes and address, is at most a second old and
    // can count one more repeat. Changes nothing.
    bool IsRepeatOfLast(const uint8_t* bytes, uint16_t count, uint32_t address) const;

    // Room for count bytes after the newest entry, or at the start of the
    // buffer, dropping the oldest entries in the way; null (assertion report)
    // for more than the entry limit.
    uint8_t* AllocateSpace(uint16_t count);
    // Drops the oldest entries until they held max(3 entry limits, a quarter of
    // the buffer) bytes, or none are left; they count as dropped.
    void DiscardOldest();
    // Removes the n oldest entries and sets the dropped count to n; n of at least
    // the entry count empties the bag with a dropped count of 0. Answers the new
    // entry count.
    uint32_t DropOldest(uint32_t n);

    // Entry i, 0 the oldest; null when i is not below the count.
    const Entry* GetEntry(uint32_t i) const;
    uint32_t GetCount() const { return m_EntryCount; }
    uint32_t GetDroppedCount() const { return m_DroppedCount; }
    uint32_t GetTotalCount() const { return m_EntryCount + m_DroppedCount; }
    void ResetDroppedCount() { m_DroppedCount = 0; }
    void Clear();

    uint32_t GetBufferSize() const { return m_BufferSize; }
    uint16_t GetEntryLimit() const { return m_EntryLimit; }
    uint32_t GetNextSequence() const { return m_NextSequence; }
    // 0: no maximum. At the maximum a quarter of the entries is dropped, unless
    // trimming is forbidden.
    void SetMaxEntryCount(uint32_t maximum) { m_MaxEntryCount = maximum; }
    uint32_t GetMaxEntryCount() const { return m_MaxEntryCount; }
    void SetNoTrim(bool noTrim) { m_NoTrim = noTrim ? 1 : 0; }

    // Reads a line of Entry::ToText back into a new entry (numbered anew; its
    // milliseconds, repeat count and source are not taken over). requireAll
    // asks for the second time as well. False for a line that cannot be read.
    bool AddFromText(std::string_view line, bool requireAll);

private:
    uint32_t m_NextSequence = 0;
    std::unique_ptr<uint8_t[]> m_Buffer;
    uint32_t m_BufferSize = 0;
    uint16_t m_EntryLimit = 0;
    uint32_t m_DroppedCount = 0;
    uint32_t m_EntryCount = 0;
    std::deque<Entry> m_Entries; // oldest first
    uint32_t m_MaxEntryCount = 0;
    uint8_t m_NoTrim = 0;
};

// "%u/%u/%u %u:%u:%u": day, month, two-digit year from 2000, hour, minute,
// second, in UTC (as Entry::ToText writes them). A text without six numbers, or
// one that names no 32-bit time, reports an assertion, logs "failed to parse
// time string %s" and gives 0. The time is answered and stored in time.
int32_t ParseBagTime(std::string_view text, int32_t& time);
