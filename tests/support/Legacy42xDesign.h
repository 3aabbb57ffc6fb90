#pragma once
// Version 4.2x design files built from the old record layouts: the records of
// single nodes, and generated designs of many routers, written with the 4.2x
// header. Every name, address and serial number is invented sample data, on
// the documentation network 192.0.2.0/24 and above.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace legacydesign {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint32_t>;

// The sample catalogue's legacy product codes used here.
constexpr uint64_t kRouterCode = 200000000000100u;
constexpr uint64_t kOtherRouterCode = 200000000000200u;
constexpr uint64_t kBallastCode = 200000000002900u;
constexpr uint64_t kButtonCode = 200000000005500u;
// The ids of the old program's internal kinds.
constexpr uint8_t kDaliSubnetId[8] = {0, 0, 0, 0, 0, 0x00, 0x20, 0xF0};
constexpr uint8_t kGroupId[8] = {0, 0, 0, 0, 0, 0x03, 0x00, 0xF0};
constexpr uint8_t kRoutingEntryId[8] = {0, 0, 0, 0, 0, 0x01, 0x00, 0xF0};
constexpr uint16_t kFields0And8 = (1u << 0) | (1u << 8);
constexpr uint32_t kVersion42 = 0x04020100; // 4.2.1.0

Bytes ProductId(uint64_t code);
Bytes ProductId(const uint8_t (&bytes)[8]);
// A legacy name field: 44 bytes of 8-bit text, the last one always 0.
Bytes Name(const std::string& text);
Bytes Cat(std::initializer_list<Bytes> parts);
void PutBE32(Bytes& bytes, size_t at, uint32_t value);

// A record: the address words after the header, the command and field mask,
// the data. rangeAt marks the chain word (the header is 0) that starts a
// range; the upper bounds follow the chain.
Words Record(const std::vector<uint32_t>& address, uint16_t command, uint16_t mask, const Bytes& data,
             int rangeAt = -1, const std::vector<uint32_t>& upper = {});
// The legacy router record (field 11).
Bytes NetworkRecord(uint32_t address, uint32_t serial, const std::string& workgroup);

// The records of a design: routers at 192.0.2.10, 192.0.2.11, ... (past .254
// on to the next networks), each with its DALI lines of ballasts.
std::vector<Words> GeneratedDesign(uint32_t routers, uint32_t linesPerRouter, uint32_t devicesPerLine);

// The 8-byte header (version 4.2.1.0), the records, then tail. False when the
// file could not be written.
bool WriteLegacyFile(const std::string& path, const std::vector<Words>& records, const Bytes& tail = {});

} // namespace legacydesign
