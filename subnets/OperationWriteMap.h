#pragma once
// COperationWriteMap: writes two bytes of the maker's ballast's memory map
// into its locked memory bank: unlock the bank, write the bytes with their
// read-back, lock the bank again. A byte that does not read back as written
// is reported as a failed map write.
#include <array>
#include <cstdint>

#include "devices/Operation.h"

class COperationWriteMap : public COperation {
public:
    static constexpr uint32_t kStateUnlock = 1;
    static constexpr uint32_t kStateWrite = 2;
    static constexpr uint32_t kStateLock = 3;
    // Bank 2, offset 3.
    static constexpr uint16_t kMapAddress = 0x203;
    static constexpr uint32_t kEventMapWriteFailed = 788;

    COperationWriteMap(CBaseDaliDE* device, IDaliSubnet* subnet);

    void HandleTransaction(uint32_t reply) override;
    uint32_t CreateTransaction() override;

    // The bytes to write, set by the load before the operation starts.
    void SetData(uint8_t first, uint8_t second)
    {
        m_Data[0] = first;
        m_Data[1] = second;
    }
    uint16_t GetMapAddress() const { return m_MapAddress; }

private:
    // DTR the offset, DTR1 the bank, then ENABLE WRITE MEMORY.
    void SendWritePrefix(uint8_t offset);
    void ReportFailure();

    uint16_t m_MapAddress = kMapAddress;
    std::array<uint8_t, 2> m_Data{};
};
