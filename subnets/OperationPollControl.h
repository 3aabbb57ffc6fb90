#pragma once
// COperationPollControl: one poll of a DALI control device. A device that can
// report a checksum of its memory is asked for it first; then one byte of its
// memory (a rotating poll address) is read and compared with the design's
// image; every sixteenth address also checks that no load answers at the
// control device's address.
#include <cstdint>

#include "devices/Operation.h"

class COperationPollControl : public COperation {
public:
    // States: 1 the checksum query, 2 the memory byte, 3 the load check, 4 the actual level.
    static constexpr uint32_t kStateChecksum = 1;
    static constexpr uint32_t kStateMemoryByte = 2;
    static constexpr uint32_t kStateLoadCheck = 3;
    static constexpr uint32_t kStateActualLevel = 4;

    // Takes the device's next poll address.
    COperationPollControl(CBaseDaliDE* device, IDaliSubnet* subnet);

    void HandleTransaction(uint32_t reply) override;
    uint32_t CreateTransaction() override;

    uint32_t GetPollAddress() const { return m_PollAddress; }

private:
    // A mismatch while the design holds unsent changes: the write is queued and the poll ends.
    bool EndForPendingWrite(const char* log);

    uint32_t m_PollAddress = 0;
};
