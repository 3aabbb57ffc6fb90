#pragma once
// CCorvantisMessageArray: the frames of one colour command of a scene panel,
// collected as they pass on the line. It holds at most 32 and refuses a frame
// that comes 100 ms or more after the one before, so that the frames of two
// separate commands are never read as one.
#include <array>
#include <cstdint>

class CCorvantisMessageArray {
public:
    static constexpr uint32_t kCapacity = 32;
    static constexpr uint32_t kMaxGapMs = 100;

    struct Item {
        uint8_t address = 0;
        uint8_t data = 0;
        bool operator==(const Item&) const = default;
    };

    // False when the array is full or the item comes too late; the array is then unchanged.
    bool Add(const Item& item);
    // Throws std::out_of_range past the items held.
    Item At(uint32_t index) const;
    void Reset();
    uint32_t GetCount() const { return m_Count; }
    uint32_t GetTime() const { return m_Time; }
    // The address and data bytes of the buffer's first frame (a length byte, then frames of 3 bytes).
    static Item MakeItem(const uint8_t* buffer);

private:
    uint32_t m_Count = 0;
    uint32_t m_Capacity = kCapacity;
    // Tick of the last item added; 0 when empty.
    uint32_t m_Time = 0;
    std::array<Item, kCapacity> m_Items{};
};
