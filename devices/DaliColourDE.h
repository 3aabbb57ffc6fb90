#pragma once
// CDaliColourDE: the DALI load with colour control (DALI device type 8):
// tunable-white, xy-colour, primary-N and RGBWAF gear. To the DALI load it
// adds the colour field (field 6): the colour of each scene of the first
// block and of the power-on and system-failure levels, the colour
// capabilities read from the gear, its colour-temperature limits and the
// chromaticities of its primaries. Its levels carry a colour: direct levels,
// scene calls and scene stores apply or keep the scene's colour, and the
// colour last applied is the device's colour point.
//
// Definitions: DaliColourDE.cpp (the colour field, the level paths, the gear's
// replies and the protocol answers) and DaliColourDE_w.cpp (properties and
// the JSON form).
#include <array>
#include <cstdint>
#include <string>

#include "devices/LoadIntDE.h"
#include "foundation/ColourValue.h"

class CNodeFactory;

class CDaliColourDE : public CLoadIntDE {
public:
    // ---- The colour field (field 6), offsets within the field ------------------
    static constexpr unsigned kColourField = 6;
    static constexpr unsigned kColourItems = 18;          // 8 bytes each, from offset 0
    static constexpr unsigned kColourItemSize = 8;
    static constexpr unsigned kSystemFailColourItem = 16; // scene index 132
    static constexpr unsigned kPowerOnColourItem = 17;    // scene index 131
    static constexpr uint16_t kTypeFeaturesOffset = 144;
    static constexpr uint16_t kGearFeaturesOffset = 146;
    static constexpr uint16_t kPrimariesOffset = 156;     // x, y of each primary
    static constexpr uint16_t kChannelCountOffset = 180;
    static constexpr unsigned kMaxPrimaries = 6;

    // The colour type features as the gear reports them.
    static constexpr uint16_t kFeatureXY = 0x1;
    static constexpr uint16_t kFeatureColourTemperature = 0x2;
    static constexpr uint16_t kFeaturePrimaryBits = 0x1C00;
    static constexpr uint16_t kTypeFeaturesDefault = 255;

    // The four colour-temperature words (mirek), in field order.
    enum ColourTemperatureWord : unsigned {
        kCoolest = 0,
        kPhysicalCoolest = 1,
        kWarmest = 2,
        kPhysicalWarmest = 3,
    };
    static constexpr uint16_t kCoolestOffset = 148;

    // The colour types GetColourType gives.
    static constexpr uint8_t kColourTypeTemperature = 1;
    static constexpr uint8_t kColourTypeFull = 2;

    // Pending work that writes the memory image (and the colours) to the gear.
    static constexpr uint32_t kWorkWriteImage = 0x10000;
    static constexpr uint32_t kStatusChannelMismatch = 0x4000000;
    static constexpr uint32_t kStatusBitsColourFault = 0x4000;
    static constexpr uint32_t kFeatureColour = 0x40013;

    CDaliColourDE(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CDaliColourDE() override;

    // ---- Colour maths of the field's words -------------------------------------
    // A colour-temperature word of 0 or 0xFFFF is not set.
    static bool IsColourTemperatureSet(uint16_t mirek) { return mirek != 0 && mirek != 0xFFFF; }
    // The Kelvin shown for a word (as ColourValue::GetKelvin); 0 when not set.
    static uint32_t ColourTemperatureToKelvin(uint16_t mirek);
    // Kelvin to the mirek word: 1000000 / K + 0.5, truncated. False for 0 K,
    // which means "not set" and is no temperature, and for a value whose word
    // would read as not set.
    static bool KelvinToColourTemperature(uint32_t kelvin, uint16_t& mirek);
    // The colour item of a scene index: 0..15 the same number, 131 the power-on
    // item, 132 the system-failure item; false for every other index.
    static bool ColourItemOfScene(uint32_t index, unsigned& item);
    // The colour type of gear with these features and channels. inconsistent is
    // set for gear that claims xy on at most 2 channels with neither colour
    // temperature nor primaries.
    static uint8_t ColourTypeOf(uint16_t typeFeatures, uint16_t channels, bool& inconsistent);

    // ---- The colour field ------------------------------------------------------
    // An empty colour, with an assertion, for an item of 18 or more.
    ColourValue GetColourItem(unsigned item) const;
    // Whether the stored bytes changed; an item of 18 or more asserts and changes nothing.
    bool SetColourItem(unsigned item, const ColourValue& colour, bool send);
    uint16_t GetColourTypeFeatures() const { return GetColourWord(kTypeFeaturesOffset); }
    uint16_t GetGearFeatures() const { return GetColourWord(kGearFeaturesOffset); }
    uint16_t GetColourTemperature(ColourTemperatureWord word) const;
    bool SetColourTemperature(ColourTemperatureWord word, uint16_t mirek, bool send);
    // The raw 16-bit fractions of primary n (0..5); false beyond.
    bool GetPrimary(unsigned n, uint16_t& x, uint16_t& y) const;
    // Whether colour item n still has to be written to the gear (the write
    // operation asks through IsConfigByteChanged, which clears it).
    bool IsColourWriteNeeded(unsigned item) const { return item < kColourItems && m_ColourWriteNeeded[item]; }
    bool IsAnyColourWriteNeeded() const;
    // The gear's colour of item n was found to differ from the model's.
    void MarkColourWriteNeeded(unsigned item)
    {
        if (item < kColourItems)
            m_ColourWriteNeeded[item] = true;
    }
    // The change bits of the colour-temperature words (coolest 0x1, warmest
    // 0x2, physical coolest 0x4, physical warmest 0x8) a field write set.
    uint32_t GetColourTemperatureChanges() const { return m_ColourTemperatureChanges; }
    void ClearColourTemperatureChanges() { m_ColourTemperatureChanges = 0; }
    // Clears only the given change bits: the write takes one limit at a time.
    void ClearColourTemperatureChange(uint32_t bits) { m_ColourTemperatureChanges &= ~bits; }
    // Refresh bits 0..3; an index above 3 asserts.
    void SetRefreshBit(unsigned index);
    bool TestAndClearRefreshBit(unsigned index);
    // Logs a title line, then the x and y words of every colour item.
    void LogColourItems(const char* title) const;
    // The colour system as the property shows it.
    std::string GetColourSystemText() const;
    // The pending colour beside the pending scene level.
    const ColourValue& GetPendingColour() const { return m_PendingColour; }

    // ---- CDevice colour questions ------------------------------------------------
    // The position of the primaries block (field 6, offset 156) in the node's
    // field store; GetPrimary reads it.
    uint32_t GetColourInfo() const override;
    bool SupportsColourXY() const override { return (GetColourTypeFeatures() & kFeatureXY) != 0; }
    bool SupportsColourTemperature() const override
    {
        return (GetColourTypeFeatures() & kFeatureColourTemperature) != 0;
    }
    uint32_t GetColourPrimaryBits() const override { return GetColourTypeFeatures() & kFeaturePrimaryBits; }
    uint8_t GetDefaultColourType() const override;
    uint32_t GetColourChannelCount() const override { return GetColourWord(kChannelCountOffset); }
    uint8_t GetColourType() const override;

    // ---- The level paths -------------------------------------------------------------
    void NativeDirectLevel(uint16_t level, const ColourValue& colour, uint32_t fade, uint32_t firstCommand,
                           uint16_t scene) override;
    uint16_t ProcessSceneMessage(uint32_t sceneWord, ColourValue& colour) const override;
    bool SetSceneLevelLow(uint32_t index, uint16_t level, const ColourValue* colour, bool send) override;
    void GetColourPoint(ColourValue& colour) const override { colour = m_ColourPoint; }
    void GetPendingScene(uint16_t& level, ColourValue& colour) const override;
    bool SetPendingScene(uint16_t level, const ColourValue& colour) override;
    void ClearPendingScene() override;
    bool HasPendingScene() const override;
    void GetSceneLevel(uint16_t& level, uint32_t index, ColourValue& colour) const override;
    void GetSceneColour(ColourValue& colour, uint32_t sceneWord) const override;

    // ---- The DALI load's operations ----------------------------------------------
    bool GetDaliSceneValue(uint32_t index, uint8_t& arc, ColourValue& colour) const override;
    // An item whose colour still has to be written answers once.
    bool IsConfigByteChanged(uint32_t item) const override;
    uint32_t QueryReplyResult(uint32_t query, uint32_t reply) override;
    bool CompareMaps() override;
    void SetE2Defaults() override;

    // ---- Node-core operations ----------------------------------------------------
    void SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first = 0,
                  uint16_t last = 0xFFFF) override;
    void SetDefaults(uint32_t flags) override;
    uint32_t GetStatusBits() const override;
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    uint32_t GetBrenikNetDeviceType() const override;
    // The match state copied onto another colour load, which keeps its own
    // colour field: its gear's colours and capabilities stay its own.
    void CopyMatchStateEx(CXNode* other, uint32_t flags) override;

    // ---- Properties and JSON (DaliColourDE_w.cpp) -------------------------------
    void BuildProperties(CPropertyList& list) override;
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    void Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                   const std::vector<uint32_t>& keys) override;
    void Deserialize(const rapidjson::Value& object, bool send) override;

private:
    uint16_t GetColourWord(uint16_t offset) const;
    bool SetColourWord(uint16_t offset, uint16_t value, bool send);
    // Kelvin of a property or JSON value to the coolest or warmest word: true
    // when the value lies within the gear's physical range and was stored.
    bool SetColourTemperatureLimit(ColourTemperatureWord word, uint32_t kelvin, bool send);
    // Queues the image write once: nothing when the work is already pending.
    void RequestImageWrite();

    ColourValue m_ColourPoint;
    ColourValue m_PendingColour;
    // The write operation's question about an item clears its flag.
    mutable std::array<bool, kColourItems> m_ColourWriteNeeded{};
    uint32_t m_ColourTemperatureChanges = 0;
    uint8_t m_RefreshBits = 0;
};

// Registers the colour load with the node factory for the sub-families whose
// node class it is.
void RegisterDaliColourNodeClass(CNodeFactory& factory);
