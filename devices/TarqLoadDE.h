#pragma once
// CTarqLoadDE: the maker's own ballast. Besides the load's variables it reads
// thirteen extended values from the ballast's memory bank 2 (lamp and ballast
// running hours, voltage and temperature extremes) one at a time, keeps them
// in node field 10, answers their text-protocol queries, derives the rated
// power from the lamp selector the ballast reports, and writes its memory map
// when its configuration leaves the line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/LoadIntDE.h"

class CTarqLoadDE : public CLoadIntDE {
public:
    static constexpr uint32_t kExtendedValues = 13;
    // The read query of the lamp selector (field 3 byte 40).
    static constexpr uint32_t kQueryLampSelector = 40;
    static constexpr uint32_t kRatingChanged = 12;

    CTarqLoadDE(uint32_t subFamily, uint32_t id, const CEntity* info);

    // ==== The virtual operation CTarqLoadDE adds ============================
    virtual bool HasExtendedData() const { return true; }
    // ==== End ================================================================

    size_t GetMemorySize() const override;
    uint32_t QueryReplyResult(uint32_t query, uint32_t reply) override;
    bool BuildDaliMessage(uint32_t bit) override;
    void Simulate(uint32_t kind, uint32_t value) override;
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    void BuildProperties(CPropertyList& list) override;
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;

    // The (key, kind) of the extended value the cycling index names; the
    // index then moves on (after the last it starts again). Always true.
    bool NextExtendedDataKey(uint32_t& key, uint32_t& kind);
    // A value read from memory bank 2 (key = bank x 256 + offset, kind = size);
    // false for an unknown key or a kind other than the table's.
    bool StoreExtendedData(uint32_t key, uint32_t kind, const uint8_t* bytes);
    // Index 0-5: 16-bit values at field 10 bytes 6 + 2 x index; 6-12: the byte
    // at index + 12. Written without sending.
    uint32_t GetExtendedValue(uint32_t index) const;
    void SetExtendedValue(uint32_t index, uint32_t value);
    std::string GetLampHoursText() const;
    // The two bytes of the memory map the ballast confirmed last (first in the high byte).
    void StoreMap(uint8_t first, uint8_t second) { m_Map = static_cast<uint16_t>(first << 8 | second); }
    uint16_t GetMap() const { return m_Map; }

private:
    uint32_t m_ExtendedIndex = 0;
    uint8_t m_SimulationTicks = 0;
    uint16_t m_Map = 0;
};
