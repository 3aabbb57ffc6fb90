#pragma once
// One record of a device-description (DDP) file: a DALI control device of the
// panel families (scene panels, scene controls, EnOcean controls) with its
// GTIN, DALI versions, address counts and keys. A file holds one or more
// records of exactly 1024 bytes; the head of a record is laid out like memory
// bank 0 of a DALI-2 device. Multi-byte fields are big-endian unless the
// reader says otherwise; bytes it does not name are not read.
//
// The product information made from a record owns it; the devices described
// this way build their keys from it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/DiagnosticsTypes.h"

class DdpProduct {
public:
    // The device-description records log as devices, with their own sub-feature.
    static constexpr DiagnosticsFeatureWord kLogFeature = DF_DEVICES | 0x200000;

    static constexpr size_t kRecordSize = 1024;
    // The record has room for this many key definitions and key positions.
    static constexpr size_t kMaxInstances = 32;
    static constexpr size_t kNameSize = 32;
    static constexpr size_t kPanelBlockSize = 35;
    // The behaviour code of a special key.
    static constexpr uint8_t kSpecialKeyBehaviour = 14;

    using Record = std::array<uint8_t, kRecordSize>;

    // Where a key sits on the panel picture (x, y) and two further placement
    // values; little-endian in the record.
    struct KeyPosition {
        uint16_t x = 0;
        uint16_t y = 0;
        uint16_t a = 0;
        uint16_t b = 0;
    };

    struct KeyDefinition {
        uint8_t behaviour = 0; // bits 0-5 the code, bit 6 haptic, bit 7 hidden
        uint8_t e2Base = 0;    // the key's base location in the device's E2 image
        uint8_t command = 0;
        uint8_t mode = 0;
        uint8_t input = 0;
        uint8_t led = 0;
        uint8_t selection = 0;
        uint8_t tempShape = 0; // colour-temperature shape

        uint8_t GetBehaviourCode() const { return behaviour & 0x3F; }
        bool IsHapticOn() const { return (behaviour & 0x40) != 0; }
        bool IsHidden() const { return (behaviour & 0x80) != 0; }
        uint8_t GetSelection() const { return selection; }
        uint8_t GetTempShape() const { return tempShape; }
        // mode × 256 + command.
        uint16_t GetDefaultValue() const { return static_cast<uint16_t>(mode << 8 | command); }
    };

    struct Instance {
        KeyPosition position;
        KeyDefinition definition;
    };

    // Reads the first record of the file. False when the file cannot be opened
    // or holds less than one record (logged).
    bool Load(const std::string& path);
    // Fills this record from the bytes. A record that says it describes more
    // keys than it has room for is refused (logged) and leaves this record as
    // it was: its count would point past the key tables.
    bool Decode(const Record& record);

    // The name up to its first NUL, taken from the Windows code page the files
    // are written in; withCode appends a blank and the product code modulo 1000.
    std::string GetName(bool withCode) const;
    // The 32-byte name field as stored, NULs included.
    const std::string& GetRawName() const { return m_name; }

    uint64_t GetGtin() const { return m_gtin; }
    uint32_t GetProductCode() const { return m_productCode; }
    uint8_t GetDali101Version() const { return m_dali101Version; }
    uint8_t GetDali102Version() const { return m_dali102Version; }
    uint8_t GetDali103Version() const { return m_dali103Version; }
    uint8_t GetControlAddressCount() const { return m_controlAddressCount; }
    uint8_t GetLoadAddressCount() const { return m_loadAddressCount; }
    uint8_t GetControlIndex() const { return m_controlIndex; }
    uint8_t GetInstanceCount() const { return m_instanceCount; }
    uint16_t GetE2Size() const { return m_e2Size; }
    uint16_t GetE2ChecksumBase() const { return m_e2ChecksumBase; }
    // Kept unchanged for the device models.
    const std::array<uint8_t, kPanelBlockSize>& GetPanelBlock() const { return m_panelBlock; }
    // One entry per instance, in instance order.
    const std::vector<Instance>& GetInstances() const { return m_instances; }

    // The lighting defaults the keys of the described devices act on.
    static constexpr uint16_t kLevelControl = 16415;
    static constexpr uint16_t kLevelControlColourTemperature = 16416;
    static constexpr uint16_t kLevelControlHueSaturation = 16417;
    static constexpr uint16_t kLevelDefault799 = 799;
    static constexpr uint16_t kLevelDefault1010 = 1010;
    static constexpr uint8_t kKeyType5 = 5;
    // The lighting default of an instance: its key definition's default
    // value, with the level control told apart by the panel block (its
    // colour-temperature and hue-and-saturation forms) and 799 on a key of
    // type 5 read as 1010. An instance past the count asserts and gives 0; a
    // panel block of no known form asserts and keeps the level control.
    uint16_t GetLightingDefault(uint32_t instance) const;

    // The record as text, one "<caption>:- <value>" line per field and a block
    // of lines per key.
    std::string ToString() const;

private:
    std::array<uint8_t, kPanelBlockSize> m_panelBlock{};
    std::string m_name = std::string(kNameSize, '\0');
    uint32_t m_productCode = 0;
    uint64_t m_gtin = 0;
    uint8_t m_dali101Version = 0;
    uint8_t m_dali102Version = 0;
    uint8_t m_dali103Version = 0;
    uint8_t m_controlAddressCount = 0;
    uint8_t m_loadAddressCount = 0;
    uint8_t m_controlIndex = 0;
    uint8_t m_instanceCount = 0;
    uint16_t m_e2Size = 0;
    uint16_t m_e2ChecksumBase = 0;
    std::vector<Instance> m_instances;
};
