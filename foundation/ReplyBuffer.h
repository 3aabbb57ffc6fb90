#pragma once
// A growable byte buffer for a reply being assembled. Its counts are 16-bit,
// so it holds at most 65535 bytes; unused bytes are kept zero.
#include <cstdint>
#include <memory>

class ReplyBuffer {
public:
    ReplyBuffer() = default;
    // Zeroed storage of the capacity.
    explicit ReplyBuffer(uint16_t capacity);
    // A copy has its own storage when the capacity is 5 or more; a smaller
    // buffer is copied without storage.
    ReplyBuffer(const ReplyBuffer& other);
    ReplyBuffer& operator=(const ReplyBuffer& other);
    ~ReplyBuffer() = default;

    // Makes room for n more bytes; true only when the buffer grew. A growth
    // beyond 65535 bytes or a failed allocation reports an assertion, answers
    // false and leaves the buffer as it was.
    bool Reserve(uint16_t n);

    uint16_t GetCapacity() const { return m_Capacity; }
    uint16_t GetUsed() const { return m_Used; }
    // A count beyond the capacity reports an assertion and is not taken.
    void SetUsed(uint16_t used);
    uint8_t* GetData() { return m_Data.get(); }
    const uint8_t* GetData() const { return m_Data.get(); }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }

private:
    void CopyFrom(const ReplyBuffer& other);

    uint16_t m_Capacity = 0;
    uint16_t m_Used = 0;
    std::unique_ptr<uint8_t[]> m_Data;
    uint32_t m_Flags = 0;
};
