#pragma once
// UdpPrefix: the 16 bytes in front of every data-link datagram. Inside the
// program the prefix is four host-order words; on the wire words 0 and 1 are
// big-endian, words 2 and 3 (the source and destination IPv4 addresses) are
// kept in network order all along and copied as they are. An acknowledgement
// is a prefix alone.
#include <cstddef>
#include <cstdint>

struct UdpPrefix {
    static constexpr size_t kSize = 16;

    // Flags word (word 1) bits.
    static constexpr uint32_t kForwarded = 0x1;
    static constexpr uint32_t kKindShift = 1;
    static constexpr uint32_t kKindMask = 0xE;
    static constexpr uint32_t kMasterFlag = 0x10;
    static constexpr uint32_t kZeroBits = 0x60;
    static constexpr uint32_t kBroadcast = 0x80;
    static constexpr uint32_t kSTMShift = 8;
    static constexpr uint32_t kSTMMask = 0x300;
    static constexpr uint32_t kAlwaysSet = 0x400;
    static constexpr uint32_t kByPassMastering = 0x800;
    static constexpr uint32_t kGuarenteeDeliveryOrder = 0x2000;

    // Datagram kinds.
    static constexpr uint32_t kKindData = 0;
    static constexpr uint32_t kKindAck = 1;
    static constexpr uint32_t kKindNotForMeSettles = 2;
    static constexpr uint32_t kKindNotForMe = 3;
    static constexpr uint32_t kKindRetransmission = 4;

    uint32_t words[4] = {};

    uint16_t GetSeqNum() const { return static_cast<uint16_t>(words[0] >> 16); }
    void SetSeqNum(uint16_t value) { words[0] = (words[0] & 0xFFFFu) | (uint32_t{value} << 16); }
    uint16_t GetSrcSeqNum() const { return static_cast<uint16_t>(words[0] & 0xFFFFu); }
    void SetSrcSeqNum(uint16_t value) { words[0] = (words[0] & 0xFFFF0000u) | value; }

    uint32_t GetFlags() const { return words[1]; }
    void SetFlags(uint32_t flags) { words[1] = flags; }
    bool TestFlag(uint32_t flag) const { return (words[1] & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { words[1] = on ? (words[1] | flag) : (words[1] & ~flag); }

    bool IsForwarded() const { return TestFlag(kForwarded); }
    uint32_t GetKind() const { return (words[1] & kKindMask) >> kKindShift; }
    void SetKind(uint32_t kind) { words[1] = (words[1] & ~kKindMask) | ((kind << kKindShift) & kKindMask); }
    bool IsBroadcast() const { return TestFlag(kBroadcast); }
    uint32_t GetSTM() const { return (words[1] & kSTMMask) >> kSTMShift; }
    void SetSTM(uint32_t value) { words[1] = (words[1] & ~kSTMMask) | ((value << kSTMShift) & kSTMMask); }
    bool IsByPassMastering() const { return TestFlag(kByPassMastering); }
    bool IsGuarenteeDeliveryOrder() const { return TestFlag(kGuarenteeDeliveryOrder); }

    // Network-order address words.
    uint32_t GetSourceStored() const { return words[2]; }
    void SetSourceStored(uint32_t stored) { words[2] = stored; }
    uint32_t GetDestinationStored() const { return words[3]; }
    void SetDestinationStored(uint32_t stored) { words[3] = stored; }

    // The wire form of a host-order prefix, and back.
    void ToWire(uint8_t* bytes) const;
    static UdpPrefix FromWire(const uint8_t* bytes);
};
static_assert(sizeof(UdpPrefix) == UdpPrefix::kSize);

// Words 0 and 1 in place to network (host) order; words 2 and 3 stay as they are.
void UdpPrefixToNetwork(UdpPrefix& prefix);
void UdpPrefixToHost(UdpPrefix& prefix);
