#pragma once
// Reads the records of a design file as the loader sees them: each record
// expanded when its body was byte-run coded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/SysXMsg.h"
#include "model/SysXMsgCoding.h"
#include "tests/support/FileText.h"

struct DesignFileRecord {
    bool compressed = false;
    uint16_t storedLength = 0; // as written
    SysXMsgBuffer words{};     // the expanded record
};

// Every record of the file from the offset on (8 skips a design file's header),
// in order; a record that cannot be read fails the test.
inline std::vector<DesignFileRecord> ReadDesignFileRecords(const std::string& path, size_t offset = 0)
{
    const std::string bytes = ReadText(path);
    std::vector<DesignFileRecord> records;
    size_t position = offset;
    while (position + 4 <= bytes.size()) {
        uint32_t header = 0;
        std::memcpy(&header, bytes.data() + position, 4);
        const size_t length = header & SYSX_HDR_LENGTH;
        if (length < 4 || position + length > bytes.size()) {
            ADD_FAILURE() << "record at " << position << " runs past the file";
            break;
        }
        DesignFileRecord record;
        record.storedLength = static_cast<uint16_t>(length);
        record.compressed = (header & SYSX_HDR_COMPRESSED) != 0;
        auto* out = reinterpret_cast<uint8_t*>(record.words.data());
        if (record.compressed) {
            // The body, every byte after the header word, is byte-run coded.
            const size_t body = SysXRleExpand(reinterpret_cast<const uint8_t*>(bytes.data() + position + 4),
                                              length - 4, out + 4, SYSXMSGSIZE_MAX - 4);
            if (body == kRleOverflow) {
                ADD_FAILURE() << "record at " << position << " does not expand";
                break;
            }
            record.words[0] = (header & ~(SYSX_HDR_LENGTH | SYSX_HDR_COMPRESSED)) | static_cast<uint32_t>(body + 4);
        } else {
            std::memcpy(out, bytes.data() + position, length);
        }
        records.push_back(record);
        position += length;
    }
    EXPECT_EQ(position, bytes.size());
    return records;
}
