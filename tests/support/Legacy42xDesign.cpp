/*
 * Builds old-format design records in memory as vectors of 32-bit words and writes them to a file.
 * Record lays out a single record and stores its exact byte length in the header word,
 * GeneratedDesign nests such records from router to line to ballast, and WriteLegacyFile relies on
 * the stored length to know how many bytes to write. The other functions prepare the data bytes
 * that Record takes.
 */
#include "tests/support/Legacy42xDesign.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "system/42xSysXMessageWrapper.h"
#include "system/Legacy42xFactory.h"

namespace legacydesign {

Bytes ProductId(uint64_t code)
{
    const LegacyProductIdBytes bytes = LegacyIdToBcd(code);
    return Bytes(bytes.begin(), bytes.end());
}

Bytes ProductId(const uint8_t (&bytes)[8])
{
    return Bytes(bytes, bytes + 8);
}

Bytes Name(const std::string& text)
{
    Bytes name(44, 0);
    std::memcpy(name.data(), text.data(), std::min<size_t>(text.size(), name.size() - 1));
    return name;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Stores the highest byte first: 0xC000020A becomes C0 00 02 0A. The caller must have sized the
// buffer to hold at + 4 bytes.
void PutBE32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

Words Record(const std::vector<uint32_t>& address, uint16_t command, uint16_t mask, const Bytes& data, int rangeAt,
             const std::vector<uint32_t>& upper)
{
    Words words(1, k42xHdrHasOperation);
    for (uint32_t word : address)
        words.push_back(word & k42xAddressMask);
    // Every word but the last announces another address word: for {r, line} the header and r get
    // the flag and line does not. With an empty address the header stays unflagged.
    for (size_t i = 0; i + 1 < words.size(); ++i)
        words[i] |= k42xHdrAddressFollows;
    if (rangeAt >= 0)
        words[static_cast<size_t>(rangeAt)] |= k42xHdrRangeStart;
    // Upper bounds go in as given, without masking or flags, so they must come after the loop that
    // marks the chain.
    for (uint32_t word : upper)
        words.push_back(word);
    words.push_back((uint32_t{command} << 16) | mask);
    Bytes padded = data;
    // Rounds up to whole words, so 45 bytes of data take 48.
    padded.resize((data.size() + 3) / 4 * 4, 0);
    const size_t at = words.size();
    words.resize(at + padded.size() / 4);
    if (!padded.empty())
        std::memcpy(words.data() + at, padded.data(), padded.size());
    // The length counts the data without its padding. A record with no address and a 44-byte name
    // has at = 2 and length 52. The value is ORed in, so it must fit the header's length bits.
    words[0] |= static_cast<uint32_t>(at * 4 + data.size());
    return words;
}

Bytes NetworkRecord(uint32_t address, uint32_t serial, const std::string& workgroup)
{
    Bytes record(216, 0);
    PutBE32(record, 12, serial);
    PutBE32(record, 20, address);
    PutBE32(record, 24, 0xFFFFFF00);
    PutBE32(record, 28, (address & 0xFFFFFF00) | 1);
    PutBE32(record, 32, address | 0xFF);
    // Copies at most 43 bytes, which leaves byte 87 as the terminating zero.
    std::memcpy(record.data() + 44, workgroup.data(), std::min<size_t>(workgroup.size(), 43));
    return record;
}

std::vector<Words> GeneratedDesign(uint32_t routers, uint32_t linesPerRouter, uint32_t devicesPerLine)
{
    std::vector<Words> records;
    records.push_back(Record({}, k42xBrowseSet, 1u << 8, Name("Generated")));
    for (uint32_t r = 0; r < routers; ++r) {
        // 192.0.2.10 on, 245 routers a network.
        const uint32_t address = 0xC0000200 + ((r / 245) << 8) + 10 + r % 245;
        records.push_back(Record({r}, k42xBrowseSet, kFields0And8 | (1u << 11),
                                 Cat({ProductId(kRouterCode), Name("Router " + std::to_string(r)),
                                      NetworkRecord(address, 1000 + r, "Generated")})));
        for (uint32_t line = 0; line < linesPerRouter; ++line) {
            // The data parts follow the order of the mask bits, id then name. Here that is 52
            // bytes after four words, a length of 68.
            records.push_back(Record({r, line}, k42xBrowseSet, kFields0And8,
                                     Cat({ProductId(kDaliSubnetId), Name("Line " + std::to_string(line))})));
            for (uint32_t d = 0; d < devicesPerLine; ++d)
                records.push_back(Record({r, line, d}, k42xBrowseSet, kFields0And8,
                                         Cat({ProductId(kBallastCode), Name("Ballast " + std::to_string(d))})));
        }
    }
    return records;
}

bool WriteLegacyFile(const std::string& path, const std::vector<Words>& records, const Bytes& tail)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const uint32_t header[2] = {kVersion42, 0x5F000000};
    bool written = std::fwrite(header, sizeof header, 1, file) == 1;
    for (const Words& record : records) {
        // Taking the length from the header leaves the padding out of the file, so the next record
        // starts right after the data.
        const size_t length = record[0] & k42xHdrLength;
        written = written && std::fwrite(record.data(), 1, length, file) == length;
    }
    if (!tail.empty())
        written = written && std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
    // fclose comes first so that the file is closed even after a failed write, and so that an
    // error while flushing also gives false.
    return std::fclose(file) == 0 && written;
}

} // namespace legacydesign
