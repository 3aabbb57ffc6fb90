#pragma once
// NetWord: byte setters of a 32-bit word stored in network order, with which
// an address word is built from its numbers (the go-to-address finder).
#include <cstdint>

struct NetWord {
    // Bits 0-7, 8-15 or 16-23 of the word's value take the byte; the other bits stay.
    static void SetByte0(uint32_t& stored, uint8_t byte);
    static void SetByte1(uint32_t& stored, uint8_t byte);
    static void SetByte2(uint32_t& stored, uint8_t byte);
};
