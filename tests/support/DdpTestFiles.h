#pragma once
// Device-description (DDP) records built in code: a builder that writes the
// fields of a 1024-byte record where the reader reads them, and the product
// information a DDP-described device is built from.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "devices/LumivexControlDE_DDP.h"
#include "model/records/DaliDDpControlInfo.h"
#include "model/records/DdpProduct.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/ManualTimers.h"

namespace ddptest {

// The panel-block forms of the level control: 16415, 16416 and 16417.
std::array<uint8_t, DdpProduct::kPanelBlockSize> PanelPattern(int form);

class DdpRecordBuilder {
public:
    // A record with the GTIN, no instances, image length 256 and checksum length 256.
    explicit DdpRecordBuilder(uint64_t gtin = 4012345405273ull);

    DdpRecordBuilder& Gtin(uint64_t gtin);
    DdpRecordBuilder& Name(const std::string& name);
    DdpRecordBuilder& InstanceCount(uint8_t count);
    DdpRecordBuilder& ImageLength(uint16_t length);
    DdpRecordBuilder& ChecksumLength(uint16_t length);
    DdpRecordBuilder& PanelBlock(const std::array<uint8_t, DdpProduct::kPanelBlockSize>& block);
    // Appends an instance (and counts it): key type, hidden bit, memory index, lighting default.
    DdpRecordBuilder& Add(uint8_t keyType, uint16_t lighting, bool hidden = false, uint8_t memoryIndex = 0);
    // Any byte of the record.
    DdpRecordBuilder& Byte(size_t offset, uint8_t value);

    const DdpProduct::Record& Bytes() const { return m_record; }
    // The decoded record (null when the reader refuses it).
    std::unique_ptr<DdpProduct> Decode() const;
    // A DDP product information of the sub-family holding the decoded record.
    std::unique_ptr<CDaliDDpControlInfo> MakeInfo(uint32_t subFamily = 122) const;

private:
    DdpProduct::Record m_record{};
    uint8_t m_count = 0;
};

// The device class with its model registers in reach of the tests.
class TestLumivexControlDDP : public CLumivexControlDE_DDP {
public:
    using CLumivexControlDE_DDP::CLumivexControlDE_DDP;
    using CBaseDaliDE::m_LastConfirmedTag;
    using CBaseDaliDE::m_PendingInputEvent;
    using CBaseDaliDE::m_RepeatMode;
    using CBaseDaliDE::m_RequestByte;
    using CBaseDaliDE::m_SendTag;
};

// A CLumivexControlDE_DDP on the recording DALI subnet of the device tests,
// built from the record with its defaults set and its children created. The
// key kind is the real key class.
class DdpDeviceBed {
public:
    static constexpr uint32_t kShortAddress = 6;

    explicit DdpDeviceBed(const DdpRecordBuilder& builder);
    ~DdpDeviceBed();

    devicetest::FakeDaliSubnet& Subnet() { return *bed->subnet; }
    // A frame from another sender (kind 0) or the echo of the device's own (kind 1).
    void Frame(uint8_t address, uint8_t data, bool frameFlag = false, uint32_t kind = 0);
    uint8_t E2(uint32_t n) const { return device->GetDataByte(n); }
    void SetE2(uint32_t n, uint8_t value) { device->SetFieldByte(CBaseDaliDE::kE2Field, n, value, false); }
    // Bytes 32 + 6i .. 37 + 6i.
    void SetRecord(uint32_t input, std::array<uint8_t, 6> bytes);
    std::array<uint8_t, 6> GetRecord(uint32_t input) const;

    ManualTimers timers; // before the tree: the tree's end cancels into it
    std::unique_ptr<CDaliDDpControlInfo> info;
    std::unique_ptr<dalitest::DaliDeviceTestBed> bed;
    TestLumivexControlDDP* device = nullptr;
};

} // namespace ddptest
