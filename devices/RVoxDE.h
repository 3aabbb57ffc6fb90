#pragma once
// CRVoxDE: one channel of a dimmer or relay module on the RVox serial bus; its
// node id is the channel. The router runs the bus and reports each channel's
// state in field 10; the program keeps the channel's settings (field 3), shows
// its readings and emulates its output level with a fade record of its own,
// writing what the channel was told into the bus's output image.
//
// Field 3 (channel settings), by byte:
//   0: bits 0-3 output mode, bit 4 the unit decides the mode, bits 6-7 response
//   1: bits 0-4 minimum step m (minimum 2m + 2 percent), bit 5 alternative
//      minimum scale, bit 7 minimum taken from the unit
//   2: bits 0-6 channel value, bit 7 channel value taken from the unit
//   3: flag nibble (15 set, 0 clear); 6-7: a 16-bit parameter
//   8: configured unit type code
// Field 10 (status record written by the router): bytes 6-7 the status flags,
// 29 the reported unit type, 31-42 the unit's output word, readings and state.
//
// The virtual operation it adds (AreErrorsAtDefault) follows those of CDevice.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/Device.h"

class CNodeFactory;
class CRVoxProductInfo;

class CRVoxDE : public CDevice {
public:
    // Node kinds of the channels.
    static constexpr uint32_t kKindNone = 64;
    static constexpr uint32_t kKindAnyUnit = 65;
    static constexpr uint32_t kKindModelA = 66;
    static constexpr uint32_t kKindModelC = 68;
    static constexpr uint32_t kKindOutputUnit = 69;
    static constexpr uint32_t kKindRelayUnit = 70;
    static constexpr uint32_t kKindSineWaveDimmer = 71;
    static constexpr uint32_t kKindTransistorDimmer = 72;
    static constexpr uint32_t kKindUniversalDimmer = 73;
    static constexpr uint32_t kKindScrDimmer = 75;
    static constexpr uint32_t kKindFeedbackUnit = 76;

    static constexpr unsigned kSettingsField = 3;
    static constexpr unsigned kVersionField = 7;
    static constexpr unsigned kUnitTypeByte = 8;

    // Status flags (status record bytes 6-7).
    static constexpr uint16_t kFlagCommsErrors = 0x04;
    static constexpr uint16_t kFlagState08 = 0x08;
    static constexpr uint16_t kFlagSevereErrors = 0x10;
    static constexpr uint16_t kFlagState20 = 0x20;
    static constexpr uint16_t kFlagReporting = 0x40;
    static constexpr uint16_t kFlagTypeMismatch = 0x80;
    static constexpr uint16_t kStatusFlagsMask = 0x10F;

    // A reading the unit does not give.
    static constexpr uint32_t kNoReading = 0xFFFFFFFF;
    // The state byte after a level that never reached the bus.
    static constexpr uint8_t kLevelNotSent = 2;
    // The observers hear this when the output changed or a level was not sent.
    static constexpr uint32_t kNotifyOutputChanged = 8;
    // The longest stretch of a fade emulated step by step, in hundredths.
    static constexpr uint32_t kEvenFadeLimit = 24000;
    static constexpr uint16_t kMinimumLevel = 1024;
    // The software version an empty or not yet identified channel shows: none.
    static constexpr uint32_t kNoUnitVersion = 0xFFFFFFFF;

    CRVoxDE(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CRVoxDE() override;

    // ---- The operation CRVoxDE adds ----------------------------------------------------------
    // True when flag 0x40 is set, or 0x08 or 0x20 is clear.
    virtual bool AreErrorsAtDefault() const;

    // ---- Settings and status -----------------------------------------------------------------
    uint8_t GetSettingsByte(unsigned index) const;
    // Through the field store with notification; whether the byte changed.
    bool SetSettingsByte(unsigned index, uint8_t value);
    uint8_t GetStatusByte(unsigned index) const;
    // The 16 bits at status bytes 6-7.
    uint16_t GetRawStatusFlags() const;
    void SetRawStatusFlags(uint16_t flags);
    uint8_t GetConfiguredUnitType() const { return GetSettingsByte(kUnitTypeByte); }
    uint8_t GetReportedUnitType() const { return GetStatusByte(29); }
    // The reported type when the channel is live and reports one, else the configured one.
    uint8_t GetUnitType() const;
    // 2m + 2 percent.
    uint32_t GetMinimumPercent() const;
    // The output mode in use (the unit's when it decides and reports).
    uint32_t GetOutputMode() const;
    uint32_t GetResponse() const;
    bool IsSwitched() const;
    // The channel's output level in percent (a raw special value passes).
    uint32_t GetOutputLevelPercent() const;
    uint8_t GetStateByte() const { return m_State; }

    // ---- The fade record ---------------------------------------------------------------------
    bool IsFading() const { return (m_Fade.flags & kFading) != 0; }
    // The fade record's value in percent (a raw value above 51200 as it is).
    uint32_t GetFadePercent() const;
    // The percent the channel shows now: a running fade moves linearly from
    // its start to its target. A fade past its end time stops.
    uint32_t GetCurrentPercent();

    // The catalogue's record of the RVox unit type code; none (an assertion) when unknown.
    static const CRVoxProductInfo* LookupRVoxProductInfo(uint8_t code);
    // The channel's own product record as an RVox unit; null otherwise.
    const CRVoxProductInfo* GetRVoxProduct() const;
    // The current reading in amperes; false when there is none.
    bool GetCurrentAmps(double& amps) const;
    // Power in quarter watts; false for a live channel that is missing.
    bool GetPowerReading(uint32_t& quarterWatts) const;
    // The last five direct-protocol frames: length and word.
    struct DirectFrame {
        uint16_t length = 0;
        uint32_t word = 0;
    };
    const DirectFrame& GetDirectFrame(unsigned index) const { return m_DirectFrames[index % kDirectFrames]; }
    unsigned GetDirectFrameIndex() const { return m_DirectFrameIndex; }

    // ---- CDevice operations ------------------------------------------------------------------
    uint16_t GetProportion() const override;
    void SetProportion(uint16_t proportion) override;
    uint32_t GetCurrentOutputLevelSysX() const override;
    void NativeDirectLevel(uint16_t level, const ColourValue& colour, uint32_t fade, uint32_t firstCommand,
                           uint16_t scene) override;
    bool ModifyProportion(int16_t step, uint32_t fade) override;
    bool DirectProportion(uint16_t proportion, uint32_t fade) override;
    bool RefreshOutput() override;
    // The Minimum and Maximum scenes recall a level the unit can show: at
    // most full, and not below the channel's minimum.
    uint16_t GetSceneLevelForMessage(uint32_t sceneWord, ColourValue& colour) const override;
    uint16_t GetMinimumLevel() const override { return kMinimumLevel; }
    uint32_t GetRVoxReading1() const override;
    uint32_t GetRVoxReading2() const override;
    uint32_t GetRVoxReading3() const override;
    uint32_t GetRVoxReading4() const override;
    uint32_t GetLoadPowerQuarterWatts() const override;
    double GetLoadPower() const override;
    bool GetRVoxMode() const override;
    uint32_t GetStatusFlags() const override { return GetRawStatusFlags() & kStatusFlagsMask; }

    // ---- Node-core operations ----------------------------------------------------------------
    size_t GetMemorySize() const override { return sizeof(*this); }
    void SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first = 0,
                  uint16_t last = 0xFFFF) override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    void ApplyPendingChanges() override;
    bool IsRVoxDevice() const override { return true; }
    bool IsRVoxNode() const override { return true; }
    bool HasSpecialChannel() const override { return GetConfiguredUnitType() != 0; }
    void SetDefaults(uint32_t flags) override;
    bool IsLoadDevice() const override { return true; }
    bool IsPowerSupply() const override;
    bool IsBusy() const override;
    void Save(IRecordWriter* fileManager) override;
    uint16_t GetUploadFieldMask() const override { return 0x200B; }
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    uint32_t GetBrenikNetDeviceType() const override;
    bool GetToolTipText(bool skip, std::string& out) const override;

    // ---- Properties (RVoxDE_w.cpp) -----------------------------------------------------------
    void BuildProperties(CPropertyList& list) override;
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    // The output-mode property (168-176) that fits a configured unit type; 0 for none.
    static uint32_t OutputModePropertyFor(uint8_t unitType);

private:
    static constexpr uint8_t kFading = 0x1;
    static constexpr uint8_t kUpwards = 0x2;
    static constexpr unsigned kDirectFrames = 5;

    // The emulated fade: value is a percent x 512, or a raw value above 51200;
    // times in hundredths of the tick count.
    struct FadeRecord {
        uint8_t flags = 0;
        uint16_t value = 0;
        uint32_t totalSteps = 0;
        uint32_t remainingSteps = 0;
        uint64_t remainder = 0;
        uint32_t duration = 0;
        uint32_t endTime = 0;
        uint32_t startTime = 0;
    };

    // A percent into the fade record (x 512; above 100 as it is, not stored above 51200).
    void StoreFadePercent(uint32_t percent);
    // The percent and fade to the bus's output image.
    void WriteBusImage(uint32_t percent, uint32_t fadeSeconds);
    // The level from target and proportion to the bus.
    bool ResendLevel(uint32_t fade);
    bool ResendOutput(uint32_t fade);
    uint16_t ReadStatusU16LowFirst(unsigned index) const;
    // Whether the program's own level counts rather than the reported one.
    bool ProgramLevelCounts() const;

    FadeRecord m_Fade;
    DirectFrame m_DirectFrames[kDirectFrames];
    unsigned m_DirectFrameIndex = 0;
    int32_t m_PendingStatusWrites = 0;
    uint8_t m_State = 0;
};

// Registers the class with the node factory for the kinds built as CRVoxDE.
void RegisterRVoxDENodeClass(CNodeFactory& factory);
