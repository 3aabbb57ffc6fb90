#pragma once
// One reply of the text-protocol server waiting in its transmit queue for the
// server's thread: where it goes and its own copy of the bytes.
#include <cstdint>
#include <vector>

struct SysXAVMsgQEntry {
    // The flags word.
    static constexpr uint16_t kViaTCP = 0x1;
    static constexpr uint16_t kConnectIfNeeded = 0x2;
    // Bytes of one entry; longer or empty messages are not queued.
    static constexpr uint32_t kMaxBytes = 1500;
    // What an entry counts in the queue's byte total beyond its bytes.
    static constexpr uint32_t kOverhead = 20;

    uint32_t address = 0; // network order
    int socket = 0;
    uint16_t port = 0;
    std::vector<uint8_t> bytes;
    uint16_t flags = 0;
    uint16_t length = 0;

    uint32_t Cost() const { return static_cast<uint32_t>(length) + kOverhead; }
};
