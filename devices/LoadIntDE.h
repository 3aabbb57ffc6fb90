#pragma once
// CLoadIntDE: the node of one DALI control gear on a router's DALI line (a
// ballast, LED driver, dimmer or blind controller). It links the levels,
// scenes and limits the device keeps in system units (0..51200) to the gear's
// own DALI variables, which it mirrors in its memory image (field 3): it
// converts between system levels and arc power levels, decides for every
// requested level whether a DALI frame is needed and queues it on its subnet,
// takes the replies of the read operations, answers the load queries of the
// text protocol and keeps its DALI group bits in step with its groups.
//
// Never built as a leaf: the node factory builds one of the subclasses
// (CDaliGenericDE, CDimmerLoadDE, CTarqLoadDE, CDaliColourDE,
// CDaliEmergencyDE).
//
// The definitions span several files: LoadIntDE.cpp (the gear mirror, levels,
// replies, groups, power, queries), LoadIntDE_w.cpp (properties, JSON, the
// 4.2x import and upload) and LoadIntDE_rx.cpp (the gear model that follows
// the frames seen on the line).
//
// The virtual operations CLoadIntDE adds are declared in their fixed order
// after those of CBaseDaliDE; do not reorder them or insert others in between.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/DaliSubnetInterface.h"
#include "devices/HiResDALI.h"

struct NodeLayout;

// One entry of the DALI subnet's allocation of DALI groups 0..15 to system
// groups (AllocateDaliGroups).
struct DaliGroupAllocation {
    bool enabled = false;
    uint32_t daliGroup = 0;   // 0..15
    uint32_t systemGroup = 0;
    uint32_t frameFlags = 0;  // marked with the level curve of the loads in the group
};

class CLoadIntDE : public CBaseDaliDE {
public:
    // ---- Bytes of the gear image (field 3) ---------------------------------------
    static constexpr unsigned kImageField = kE2Field;
    enum ImageByte : unsigned {
        kE2DeviceType = 11,       // the gear's only device type; 255 for several or none
        kE2DaliVersion = 12,      // 0/1 first generation, 8.. version 2.0 and later, 255 unknown
        kE2VersionByte13 = 13,    // 12 and 13 both 0: the oldest gear
        kE2VersionByte14 = 14,    // 0 on a device-type-6 gear: no device-type-6 handling
        kE2Scenes = 16,           // DALI scenes 0..15
        kE2BlindSettings = 32,    // sub-family 151: bits 0-1 and bit 2
        kE2BlindValue = 33,       // sub-family 151
        kE2LongAddressHigh = 34,  // 34..36: the gear's random (long) address
        kE2LongAddressMiddle = 35,
        kE2LongAddressLow = 36,
        kE2BlindOption = 37,      // sub-family 151
        kE2Mode = 38,             // sub-families 148-150: 0..8, 255 unknown
        kE2CorrectLevels = 39,
        kE2LampSelector = 40,
        kE2PowerOnBehaviour = 41, // sub-family 153: 0 last level, 1 mask
        kE2MaxLevel = 42,
        kE2MinLevel = 43,
        kE2SystemFailLevel = 44,
        kE2PowerOnLevel = 45,
        kE2FadeTime = 46,
        kE2FadeRate = 47,
        kE2GroupsHigh = 48,       // DALI groups 8..15
        kE2GroupsLow = 49,        // DALI groups 0..7
        kE2Cleared50 = 50,
        kE2Options51 = 51,        // bit 0: a setting of sub-family 88
        kE2PhysicalMinimum = 53,
        kE2EmergencyUnit = 59,    // short address of the serving emergency unit, 255 none
        kE2DimmerFeatures = 84,   // 84..86: the dimmer's feature bytes
        kE2LinearFading = 87,     // 1 linear, 0 logarithmic, 255 not known yet
        kE2Delay1 = 88,           // sub-family 80: delays in minutes
        kE2Delay3 = 89,
        kE2Delay2 = 90,
        kE2TimerSwitch2 = 92,     // sub-family 80: on/off settings
        kE2TimerSwitch3 = 93,
        kE2TimerSwitch1 = 94,
        kE2GearGtin = 96,         // 96..101, big-endian
        kE2IdentificationNumber = 102, // 102..105, or 102..109 from DALI 2.0 on
        kE2DeviceTypes = 112,     // 112..117: several device types, ended by 255
    };
    static constexpr unsigned kDeviceTypeSlots = 6;
    static constexpr unsigned kDaliScenes = 16;

    // ---- Field 10 ----------------------------------------------------------------
    static constexpr unsigned kReferenceLevelOffset = 4; // bytes 4-5
    static constexpr unsigned kSecondLampFailureByte = 10;

    // ---- Sub-families with their own behaviour -----------------------------------
    static constexpr uint32_t kSubFamilyTimerBallast = 80;
    static constexpr uint32_t kSubFamilyEmergency = 83;
    static constexpr uint32_t kSubFamilyConverterSS = 88;
    static constexpr uint32_t kSubFamilyBlinds = 151;
    static constexpr uint32_t kSubFamilyDaliSensor = 152;
    static constexpr uint32_t kSubFamilyMaskPowerOn = 153;

    // ---- Subnet events -------------------------------------------------------------
    static constexpr uint32_t kEventLampFailure = 774;
    static constexpr uint32_t kEventLevelCorrected = 775;
    static constexpr uint32_t kEventLevelUpdate = 789;
    static constexpr uint32_t kEventBlindsLevelIn = 790;
    static constexpr uint32_t kEventBlindsLevelUpdate = 791;
    static constexpr uint32_t kTagCorrection = 200;

    // Kinds of the level messages the line engine stores (DaliMessage::kind).
    enum LevelMessageKind : uint16_t {
        kMsgNone = 0,
        kMsgArcLevel = 1,
        kMsgScene = 2,
        kMsgStepUp = 5,
        kMsgStepDown = 6,
    };

    // Level changes of the gear model (SetArcTarget).
    enum ArcChange : uint32_t { kArcImmediate = 0, kArcStep = 1, kArcFade = 2 };

    CLoadIntDE(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CLoadIntDE() override;

    // ==== The virtual operations CLoadIntDE adds, in slot order ===========
    // The gear follows the linear level curve (field 3 byte 87 is 1).
    virtual bool IsLinearFading() const;
    // Whether the "Linear Fading" property and JSON member are offered.
    virtual bool OffersLinearFading() const { return false; }
    // The DALI byte the gear holds for a scene index (0-15, 128-132); false
    // with an assertion for any other index. Plain loads give no colour.
    virtual bool GetDaliSceneValue(uint32_t index, uint8_t& arc, ColourValue& colour) const;
    // Entry i (0..28) of the write list differs from the image last read.
    virtual bool IsConfigByteChanged(uint32_t i) const;
    // One reply of the read operation; a non-zero change word when the node
    // changed in a way the caller reports.
    virtual uint32_t QueryReplyResult(uint32_t query, uint32_t reply);
    virtual void SetPhysicallySelected(bool on) { m_bPhysicallySelected = on; }
    // Brings a lit actual level back within the min and max level.
    virtual void ApplyLevelLimits();
    // ==== End of the virtual operations CLoadIntDE adds ===================

    // -- Node-core and device operations the load overrides (LoadIntDE.cpp)
    void SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first = 0,
                  uint16_t last = 0xFFFF) override;
    void SetFieldByte(unsigned n, unsigned element, uint8_t value, bool notify) override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    bool IsDataEqual(const CXNode* other) const override;
    void RefreshCurrentLevel() override;
    void SetDefaults(uint32_t flags) override;
    void AddToGroup(uint32_t group, uint32_t send) override;
    bool SetGroupMember(uint32_t group, bool markChanged) override;
    bool SetGroupMemberEx(uint32_t group, bool markChanged) override;
    bool IsControlDevice() const override { return false; }
    bool IsLoadDevice() const override { return true; }
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    uint32_t GetBrenikNetDeviceType() const override;
    uint32_t ComputeCRC(bool force, uint32_t level) override;
    bool HasDefaultConfiguration() const override;
    bool IgnoresProportion() const override { return GetSubFamily() == kSubFamilyBlinds; }
    void NativeDirectLevel(uint16_t level, const ColourValue& colour, uint32_t tag, uint32_t mode,
                           uint16_t scene) override;
    uint32_t GetCurrentOutputLevelSysX() const override;
    bool ModifyProportion(int16_t step, uint32_t tag) override;
    bool RequestModifyProportion(int16_t step, uint32_t tag) override;
    bool DirectProportion(uint16_t proportion, uint32_t tag) override;
    uint16_t GetProportion() const override;
    void SetProportion(uint16_t proportion) override;
    uint32_t LevelToPercent(uint32_t level) const override;
    uint32_t PercentToLevel(uint32_t arc) const override;
    uint16_t GetMinimumLevel() const override;
    uint16_t GetSceneLevelForMessage(uint32_t sceneWord, ColourValue& colour) const override;
    bool SetSceneLevelLow(uint32_t index, uint16_t level, const ColourValue* colour, bool send) override;
    bool StoreSceneLevel(uint32_t sceneWord, uint16_t level, const ColourValue* colour, bool send) override;
    uint32_t GetLoadPowerQuarterWatts() const override;
    double GetLoadPower() const override;
    void SetCurrentLevel(uint16_t level) override;
    uint16_t GetLevelLimit() const override;
    uint16_t GetMinLevel() const override;
    uint16_t GetMaxLevel() const override;
    void SetLevelLock(bool on) override { m_bLevelLock = on; }
    void SetDaliGroupWord(uint16_t word) override { SetDaliGroupWord(word, true); }
    uint16_t GetDaliGroupWord() const override;
    bool HasLevelParameters() const override { return GetEmergencyState() <= 2; }
    uint32_t GetStatusFlags() const override;
    bool SetMinLevel(uint16_t level, bool send) override;
    bool GetRVoxMode() const override { return false; }

    // -- DALI device operations the load overrides (LoadIntDE.cpp)
    bool StartPollControl() override;
    const uint16_t* GetE2DefaultsTable() const override;
    bool CompareMaps() override;
    // Bytes 34-36; never read from the gear, the last three bytes of the unique id.
    uint32_t GetRandomAddress() const override;
    void SetRandomAddress(uint32_t address, bool send) override;
    bool BuildDaliMessage(uint32_t bit) override;
    void SetE2Defaults() override;

    // -- The gear model (LoadIntDE_rx.cpp)
    // Follows one frame seen on the line; a load never answers (false).
    uint32_t DaliRx(uint32_t repeat) override;
    // The model's one way of changing the actual level (ArcChange kinds).
    void SetArcTarget(uint32_t kind, const CHiResDALI& level);
    // Makes the level the expected level and the node's current level, and
    // recomputes the proportion against the reference level.
    void AdoptArcLevel(const CHiResDALI& level);
    // The UP/DOWN step of the fade rate (half of it within 500 ms of the last).
    CHiResDALI GetStepSize();
    // The DTR stores of the limits; whether the byte changed.
    bool StoreDtrAsMaxLevel(uint8_t value);
    bool StoreDtrAsMinLevel(uint8_t value);

    // -- Properties, JSON, 4.2x import and upload (LoadIntDE_w.cpp)
    void BuildProperties(CPropertyList& list) override;
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override;
    bool ValidatePropertyText(uint32_t id, const std::string& text) override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    void Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                   const std::vector<uint32_t>& keys) override;
    void Deserialize(const rapidjson::Value& object, bool send) override;
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    // The DALI device's upload of field 3, then the emergency unit address
    // translated to the short address of the unit's live twin.
    uint32_t UploadField3(bool& changed, bool send);
    bool UploadClassData(uint32_t context) override;

    // -- Gear image helpers used by the operations and other classes
    std::vector<uint8_t> GetDeviceTypes() const;
    void AddDeviceType(uint8_t type, bool send = true);
    void ClearDeviceTypes(bool send = true);
    bool HasDeviceType(uint8_t type) const;
    bool IsNotDT6Device() const;
    bool IsDT6Version1() const;
    uint32_t GetLevelMessageKind() const;
    uint32_t MarkLevelCurve(uint32_t flags) const;
    uint16_t GetGroupWordForWrite() const;
    uint16_t GetReadGroupWord() const;
    void SetDaliGroupWord(uint16_t word, bool send);
    uint32_t SetPlaceholderRandomAddress(uint32_t shortAddress);
    bool SetDelayMinutes1(uint32_t value);
    bool SetDelayMinutes2(uint32_t value);
    bool SetDelayMinutes3(uint32_t value);
    uint32_t GetWriteMode() const;
    uint32_t GetSpecialLocation();
    bool FixPowerOnReply(uint8_t& reply) const;
    static uint32_t SubFamilyForDeviceType(uint32_t type);
    // The oldest gear cannot store 0 or 255 as its power-on level.
    bool IsOldestGear() const;
    bool HasTimerSettings() const;

    // -- Levels and scenes of the gear
    bool SetDaliPowerOnLevel(uint16_t level, bool send);
    bool SyncDaliScene(uint32_t scene, bool send);
    bool SyncDaliScenes(bool send);
    bool SetPhysicalMinimum(uint8_t value);
    bool SetEmergencyUnitAddress(uint32_t value, bool send = true);
    // The three one-shot deadlines (index 0..2; 0 is the end of the current fade).
    void SetTimer(uint32_t index, uint32_t ms);
    uint32_t GetTimerRemaining(uint32_t index);
    bool SetRatedPowerFromProduct();
    // The reference level (field 10 bytes 4-5), against which proportions are taken.
    uint16_t GetReferenceLevel() const;
    void SetReferenceLevel(uint16_t level);

    // -- Groups
    bool AllocateDaliGroups(std::vector<DaliGroupAllocation>& entries);
    void CountLoadsPerGroup(std::map<uint32_t, uint16_t>& counts) const;
    bool CancelGroupAccelerations(IDaliSubnet* subnet);

    // -- Level messages to the line engine
    bool ApplyProportion(uint32_t tag);
    void QueueLevelMessage(const DaliMessage& message);

    // -- Run-time state (read by the operations, the tests and the subclasses)
    const CHiResDALI& GetActualLevel() const { return m_ActualLevel; }
    const CHiResDALI& GetExpectedLevel() const { return m_ExpectedLevel; }
    uint16_t GetLastMessageKind() const { return m_LastMessageKind; }
    // The line engine has sent the load's pending request.
    void ClearPendingRequestState() { m_LastMessageKind = kMsgNone; }
    bool WasLastMessageOther() const { return m_bLastMessageOther; }
    uint32_t GetTag() const { return m_Tag; }
    uint8_t GetDtr() const { return m_Dtr; }
    uint8_t GetFadeTimeIndex() const { return m_FadeTimeIndex; }
    uint8_t GetFadeRateIndex() const { return m_FadeRateIndex; }
    uint8_t GetVersionReply() const { return m_VersionReply; }
    bool IsLevelLocked() const { return m_bLevelLock; }
    bool IsPhysicallySelected() const { return m_bPhysicallySelected; }

    // The texts the property grid shows of the gear data (at most 63 characters).
    std::string GetDeviceTypesText() const;
    std::string GetDaliVersionText() const;
    std::string GetUniqueIdText() const;
    std::string GetLongAddressText() const;
    std::string GetGearGtinText() const;
    std::string GetIdentificationNumberText() const;

protected:
    // Byte n of the status field (field 10); 0xFF, with an assertion, beyond
    // it. Its write is kept here (not sent); beyond the field an assertion and nothing.
    uint8_t StatusByte(unsigned n) const;
    void SetStatusByte(unsigned n, uint8_t value);
    // Field 3 byte n straight from the store (0xFF, with an assertion, beyond
    // the image), and its write through the node's byte writer; whether it changed.
    // A multi-channel load (its image's byte 13 set, its product of two or more
    // channels) shows which channel it is; ChannelNumber counts from 0.
    // The property entries only some load kinds offer (by sub-family, level
    // parameters or firmware): whether this load offers the entry.
    bool OffersClassEntry(uint32_t id) const;
    bool ReportsChannel() const;
    uint32_t ChannelNumber() const;
    uint8_t GetImageByte(unsigned byte) const;
    bool SetImageByteValue(unsigned byte, uint8_t value, bool send);
    // Builds the load's field store with its layout (field 3 all 0xFF, field 4
    // "no level" in every entry), binds the level pair and sets the placeholder
    // random address; each subclass constructor calls it once.
    void BuildLoadNodeData(const NodeLayout& layout);
    // Reports a subnet event with the value and the load's address in its parameter.
    void ReportLoadEvent(uint32_t code, uint32_t value);
    // Stores the level in a scene entry through the device's writer, without the
    // load's DALI mirror.
    void WriteSceneEntry(unsigned index, uint16_t level, bool send);

    // Run-time members (not saved, not sent).
    CHiResDALI m_ActualLevel{254};
    CHiResDALI m_ExpectedLevel{254};
    uint32_t m_Deadlines[3] = {0, 0, 0};
    uint32_t m_Tag = 0;
    uint16_t m_LastMessageKind = kMsgNone;
    bool m_bLastMessageOther = false;
    uint8_t m_VersionReply = 0;
    uint8_t m_Dtr = 0;
    uint8_t m_FadeTimeIndex = 255;
    uint8_t m_FadeRateIndex = 255;
    bool m_bLevelLock = false;
    // The gear model's state: the frame last seen and whether it repeated the
    // one before, and when the last UP or DOWN step was taken.
    uint8_t m_RxAddress = 0;
    uint8_t m_RxData = 0;
    bool m_bRxRepeat = false;
    uint32_t m_LastStepTick = 0;
    bool m_bPhysicallySelected = false;

private:
    // The gear model's handling of a command addressed to the load (LoadIntDE_rx.cpp).
    void FollowCommand(uint8_t command);
    // The arc level of a system level on the gear's curve.
    uint8_t ToArc(uint16_t level) const;
    bool NeedsDirectMessage(uint8_t arc, uint32_t mode, uint8_t colourKind) const;
    void CheckActualLevelReply(uint8_t reply);
    uint32_t LampFailureReply(uint32_t reply);
    // Fields up to this size are checked in a buffer on the stack.
    static constexpr size_t kCheckedFieldBytes = 512;
    // Values of a field write that no load holds (scene entries that are no
    // levels, an emergency unit address, curve or mode byte out of range) keep
    // the load's value, each with a log line; false when all are good.
    bool KeepGoodValues(unsigned n, unsigned first, unsigned count, std::span<uint8_t> field) const;
    // The emergency unit address of the matched node, as the short address of its twin.
    bool TranslateEmergencyUnitAddress(bool send);
};
