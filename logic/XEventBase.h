#pragma once
// CXEventBase: the action record shared by routing entries (CXEvent) and
// schedule entries (CSchedule). The record lives in the node's field store so
// that it travels to routers, into design files and into set-fields messages
// like any other node data:
//   field 3   the entry record, 23 words: word 1 fade time, 4 trigger, 5 action,
//             6 options, 8 condition reference, 9-22 by action code
//   field 10  the status word (bit 0 disabled, bit 19 test mode)
//   field 11  the transient record the routers share (84 bytes)
//   field 13  word 2 the reference number
// Every multi-byte value is in network order in the store; the accessors give
// host order. The engine that runs an entry is in XEventBase_process.cpp; the
// engines of presence detection (XEventBase_presence.cpp), constant light and
// open-loop recall (XEventBase_light.cpp), Light over Time and sun tracking
// (XEventBase_lot.cpp), with their shared helpers in XEventBase_engines.cpp.
//
// Setters take a notify flag and answer whether the stored value changed. With
// notify a record change marks fields 0x200B changed and calls FieldChanged so
// that it is sent; transient setters mark 0x800 and call UpdateHardware.
//
// Every operation runs under the global system lock and the container's node
// lock; the entry takes no lock of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/SysXMsg.h"
#include "model/WfmAction.h"
#include "model/XTNode.h"

class CColourAndIntensityPointsField;
class CXEvents;
class CXMsg;
class CXQueue;

class CXEventBase : public CXTNode {
public:
    // ---- Fields and masks ---------------------------------------------------------
    static constexpr unsigned kRecordField = 3;
    static constexpr unsigned kStatusField = 10;
    static constexpr unsigned kTransientField = 11;
    static constexpr unsigned kCommonField = 13;
    static constexpr uint16_t kRecordFieldsMask = 0x200B; // fields 0, 1, 3 and 13
    static constexpr uint16_t kTransientFieldMask = 0x800;
    static constexpr size_t kRecordWords = 23;
    static constexpr uint32_t kTransientLength = 84;
    // Node kind of the Light over Time entries, which own the LoT points field.
    static constexpr uint32_t kLightOverTimeKind = 56;
    // Node status bits.
    static constexpr uint32_t kStatusDisabled = 0x1;
    static constexpr uint32_t kStatusMissing = 0x4;
    static constexpr uint32_t kStatusTestMode = 0x80000;

    // ---- Words of the entry record (field 3) ------------------------------------------
    enum RecordWord : unsigned {
        kWordFadeTime = 1,
        kWordTrigger = 4,
        kWordAction = 5,
        kWordOptions = 6,
        kWordCondition = 8,
        kWord9 = 9,   // absence condition / transmission router
        kWord10 = 10, // on time, response rates, link duration, schedule time
        kWord11 = 11, // transition time, destination IP, destination type, interface id
        kWord12 = 12, // exit delay, IP protocol and port, destination, RF channel
        kWord13 = 13, // transition fade time; first word of the byte tables
        kWord14 = 14, // off fade time, input source
        kWord15 = 15, // scene absence checking, reference percentage
        kWord16 = 16, // percentage
        kWord17 = 17, // level tables; field of view
        kWord18 = 18, // sun sensing condition
        kWord19 = 19, // sun tracking condition
        kWord22 = 22  // LoT options
    };
    // The Ethernet-output and RS485 data packet: 40 bytes from byte 52 of field 3.
    static constexpr uint16_t kDataPacketOffset = 52;
    static constexpr uint16_t kDataPacketSize = 40;
    // The most bytes a packet text converts to.
    static constexpr uint16_t kDataPacketTextBytes = 36;

    // ---- Options word (word 6) ----------------------------------------------------------
    enum OptionBit : uint32_t {
        kOptPacketSuppressed = 1u << 6,
        kOptHexPacket = 1u << 7,
        kOptEnabled = 1u << 8,
        kOptCancelTriggerSceneRecall = 1u << 10,
        kOptLogCancelledTriggerSceneRecall = 1u << 11,
        kOptCalledAtPowerUp = 1u << 12,
        kOptFlag13 = 1u << 13,
        kOptFlag14 = 1u << 14,
        kOptFlag15 = 1u << 15,
        kOptAllowFurtherRouting = 1u << 16,
        kOptLinkAbortTest = 1u << 17,
        kOptConstantLight = 1u << 18,
        kOptEnableLEDTellback = 1u << 19,
        kOptSearchFlag = 1u << 20
    };
    static constexpr unsigned kPacketLengthShift = 21; // bits 21-31

    // ---- Transient record (field 11), byte offsets ----------------------------------------
    enum TransientOffset : uint16_t {
        kTrLength = 0,
        kTrRemainingTime = 4,
        kTrState = 8,
        kTrDestinationFlags = 11, // bit 4: deferred sends also go to BrenikNet clients
        kTrEngineState = 12,      // constant-light state; local control of blinds
        kTrEnginePrevious = 13,
        kTrCLTarget = 15,
        kTrCLLastLevel = 17,
        kTrCLDirectProportion = 20,
        kTrLastLightMessage = 24,
        kTrSettlingEnd = 28,
        kTrLastScene = 32,
        kTrCLTargetAtCall = 34,
        kTrCLLightsOffAtCall = 36,
        kTrLightReading = 38,
        kTrCLSceneCalled = 40,
        kTrPendingLink = 44,
        kTrLoTLevel = 48, // sun azimuth for sun tracking
        kTrLoTColour = 52, // sun elevation (52-55) and minute of the day (56-59)
        kTrSunMinute = 56,
        kTrLoTStart = 60,
        kTrLoTStartOffset = 68
    };

    CXEventBase(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CXEventBase() override;

    // ---- CXNode operations the record overrides -------------------------------------------
    size_t GetMemorySize() const override;
    uint16_t GetDefaultFieldMask() const override { return 0xB9FF; }
    void SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first = 0,
                  uint16_t last = 0xFFFF) override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    bool IsDataEqual(const CXNode* other) const override;
    void UpdateHardware(bool updateTimeStamp, bool updateVersions) override;
    void ApplyPendingChanges() override;
    uint16_t SetNodeStatus(uint32_t bits, uint32_t context) override;
    uint16_t BuildAddressEx(SysXMsg* buffer, uint32_t* context, bool addChildLevel) const override;
    bool IsInGroup(uint32_t group, uint32_t context) const override;
    bool IsUngrouped() const override;
    void SetDefaults(uint32_t flags) override;
    bool IsSelectable() const override;
    bool IsEditable() const override;
    uint32_t GetConditionRef() const override;
    bool SetConditionRef(uint32_t reference, bool notify) override;
    uint32_t ComputeCRC(bool force, uint32_t level) override;
    void LoadFinished() override;
    bool IsEmpty() const override;

    // ---- CXTNode timer operations -------------------------------------------------------
    bool TimeUp(uint32_t time) override;
    void SetNextTimeUp(uint32_t time) override;
    // The process-wide next wake-up time that SetNextTimeUp lowers
    // (kNoWakeUp while none is asked for); its owner sets it back.
    static constexpr uint32_t kNoWakeUp = 0xFFFFFFFF;
    static uint32_t GetNextWakeUp();
    static void SetNextWakeUp(uint32_t time);

    // ---- The operations CXEventBase adds to the virtual interface, in order ----------------
    virtual void EventHook(uint32_t /*argument*/) {}
    virtual bool EventFlag() const { return false; }
    // The groups of the conditions the entry references.
    virtual void CollectConditionGroups(std::vector<uint32_t>& groups) const;
    virtual CXNode* EventNode() const { return nullptr; }
    // A due time of the container's clock as the tick value a timer-driven
    // trigger is evaluated at.
    virtual uint32_t ClockToTimeStamp(uint32_t clock) const = 0;
    virtual std::string GetSummaryText() const = 0;
    // ---- End of the operations CXEventBase adds --------------------------------------------

    // ---- Texts (XEventBase_text.cpp) -----------------------------------------------------------
    // The entry's kind, by its action code.
    std::string GetTypeName() const override;
    // One line saying what the entry does.
    std::string GetActionDescription() const;
    // The run-time status: time remaining, the engine's state, the last values.
    std::string GetStatusText() const;
    // A time left in hundredths as the status shows it, rounded up to whole
    // days, hours or five seconds.
    static std::string GetDurationText(uint32_t hundredths);

    // ---- Properties and design side (XEventBase_w.cpp) -------------------------------------------
    // The property page's values of the record that schedules share with
    // routing entries (the summary text, the Ethernet-output words); every
    // value of the built-in entries at addresses 0 and 1 reads read-only.
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    // An edit changed what the logic of the node reaches: in the local domain
    // of the node's system the routing entries' group links get dirty word
    // events and the scheduler's scheduler, and the logic counts as changed.
    static void MarkRouterLogicChanged(const CXNode& node, uint32_t events, uint32_t scheduler);
    // The entry's own properties and its base's, without the warnings request.
    uint32_t SetEntryProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor);
    // Command 82 is refused (false).
    bool SendToMe(uint16_t command, uint16_t parameter, uint32_t dataWord, uint32_t destinations,
                  int32_t routerHint = -1) override;
    // A built-in entry marked by options bit 20 is never synchronised.
    bool SyncToRouter() override;
    // The condition references of the entry (presence: also word 9; sun
    // tracking: words 18 and 19) and, through each condition, the ones it reaches.
    void CollectReferencedGroups(std::vector<uint32_t>& list) const override;
    // skip false gives tooltip kind 0, true kind 1.
    bool GetToolTipText(bool skip, std::string& out) const override;
    // Kind 0 the summary (a call-scene entry: its type name), 1 the action,
    // 2 the condition; false for any other kind.
    bool GetToolTipTextOfKind(uint32_t kind, std::string& out) const;
    bool GetToolTipLine(uint32_t n, std::string& out) const override { return GetToolTipTextOfKind(n, out); }
    void ModifySynchedConditionRef(uint32_t oldReference, uint32_t newReference) override;
    // liveRoot: the live routing-entry container whose entry of the same id
    // keeps versions; null for an entry of the router this program runs.
    void ModifySynchedConditionRef(uint32_t oldReference, uint32_t newReference, CXNode* liveRoot);
    void ReplaceConditionRef(uint32_t oldReference, uint32_t newReference) override;
    void RemoveConditionRef(uint32_t reference, bool notify) override;
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    bool CanPasteFrom(const CXNode* node) const override;
    bool ClearMatch() override;
    bool MatchWith(CXNode* node, bool clearFirst = true, void* window = nullptr) override;
    bool Upload(bool live) override;
    bool NeedsCreate() const override;
    bool IsUploadable() const override { return false; }
    // The type text of the action code.
    std::string GetSubFamilyName() const override;

    // The text of the condition reference; a reference to a condition that
    // is gone is first stored as -1 (-2 for 0xFFFE).
    std::string GetConditionRefText();
    // Options bits 8-12; with a change the entry is marked to be sent. Whether it changed.
    bool SetEnabledOption(bool on);
    bool SetOptionBit9(bool on);
    bool SetCancelTriggerSceneRecall(bool on);
    bool SetLogCancelledTriggerSceneRecall(bool on);
    bool SetCalledAtPowerUp(bool on);
    bool IsSunTracking() const { return GetActionCode() == 82; }
    // The routing-entry view colours the rows of these action codes.
    bool IsHighlightedActionKind() const;
    // A record of the views: a node, a value and the numbers it stands for.
    struct NumberListRecord {
        const CXNode* id = nullptr;
        uint32_t value = 0;
        std::vector<uint32_t> numbers;
    };
    // The id of the first record whose numbers hold the value; null when none.
    static const CXNode* FindRecordContaining(const std::vector<NumberListRecord>& records, uint32_t value);
    // Adds the member "entities" holding an empty object.
    static void AddEmptyEntities(rapidjson::Value& object,
                                 rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator);
    // The sun-tracking status: time of day, field of view and the sun's azimuth.
    std::string GetSunTrackingStatusText() const;

    // ---- JSON (XEvent_json.cpp) ------------------------------------------------------------------
    // After an import: moves the trigger group (trigger) and the action group
    // (action) by the import's offset unless the group is excluded; a group
    // the offset would carry beyond 0xFFFE is refused with a log line and
    // stays. A name prefix goes before the name with one blank.
    void ApplyGroupOffset(const class RoutingEntryImport& import, bool trigger, bool action);


    // ---- The record ---------------------------------------------------------------------
    uint32_t GetRecordWord(unsigned word) const;
    bool SetRecordWord(unsigned word, uint32_t value, bool notify);
    uint8_t GetActionCode() const { return static_cast<uint8_t>(GetAction() & 0xFF); }
    uint8_t GetTriggerCode() const { return static_cast<uint8_t>(GetTrigger() & 0xFF); }

    uint32_t GetTrigger() const { return GetRecordWord(kWordTrigger); }
    // With the presence-detection clash check; the entry leaves the old
    // trigger group first and builds its group associations afterwards.
    bool SetTrigger(uint32_t word, bool notify);
    uint32_t GetAction() const { return GetRecordWord(kWordAction); }
    bool SetAction(uint32_t word, bool notify);

    uint32_t GetFadeTime() const; // -1 with a report when field 3 is short
    bool SetFadeTime(uint32_t hundredths, bool notify);

    uint32_t GetOptions() const { return GetRecordWord(kWordOptions); }
    bool SetOptions(uint32_t options, bool notify);
    bool GetOptionBit(uint32_t bit) const { return (GetOptions() & bit) != 0; }
    // Bits 14 and 15 with notify also tell the node's observers.
    bool SetOptionBit(uint32_t bit, bool on, bool notify);
    bool IsCancelTriggerSceneRecall() const { return GetOptionBit(kOptCancelTriggerSceneRecall); }
    bool IsLogCancelledTriggerSceneRecall() const { return GetOptionBit(kOptLogCancelledTriggerSceneRecall); }
    bool IsCalledAtStartup() const { return GetOptionBit(kOptCalledAtPowerUp); }
    bool IsAllowFurtherRouting() const { return GetOptionBit(kOptAllowFurtherRouting); }
    bool IsEnableLEDTellback() const { return GetOptionBit(kOptEnableLEDTellback); }
    bool IsSearchFlag() const { return GetOptionBit(kOptSearchFlag); }
    // Entries marked by options bit 20 (the built-in ones apart) stay out of
    // the groups when the associations are built.
    bool JoinsGroupsOnBuild() const
    {
        const uint32_t address = GetAddress();
        return !IsSearchFlag() || address == 0 || address == 1;
    }
    // Options bits 21-31.
    uint16_t GetDataPacketLength() const { return static_cast<uint16_t>(GetOptions() >> kPacketLengthShift); }

    // The scheduled-recall kind packed into options bits 10, 17, 18 and 19.
    uint8_t GetScheduledRecallKind() const;
    bool SetScheduledRecallKind(uint8_t kind, bool notify);

    // Condition references read normalised: a reference to no condition reads
    // -1, except 0xFFFE, which reads -2.
    uint32_t NormalisedConditionRef(unsigned word) const;
    uint32_t GetAbsenceConditionRef() const { return NormalisedConditionRef(kWord9); }
    bool SetAbsenceConditionRef(uint32_t reference, bool notify) { return SetRecordWord(kWord9, reference, notify); }
    uint32_t GetSunSensingCondition() const { return NormalisedConditionRef(kWord18); }
    bool SetSunSensingCondition(uint32_t reference, bool notify) { return SetRecordWord(kWord18, reference, notify); }
    uint32_t GetSunTrackingCondition() const { return NormalisedConditionRef(kWord19); }
    bool SetSunTrackingCondition(uint32_t reference, bool notify) { return SetRecordWord(kWord19, reference, notify); }

    // Timeouts (words 10-12): 1500 each while the entry uses short timings.
    uint32_t GetOnTime() const;
    uint32_t GetTransitionTime() const;
    uint32_t GetExitDelay() const;
    bool SetOnTime(uint32_t hundredths, bool notify) { return SetRecordWord(kWord10, hundredths, notify); }
    bool SetTransitionTime(uint32_t hundredths, bool notify) { return SetRecordWord(kWord11, hundredths, notify); }
    bool SetExitDelay(uint32_t hundredths, bool notify) { return SetRecordWord(kWord12, hundredths, notify); }
    uint32_t GetLinkDuration() const { return GetRecordWord(kWord10); }
    bool SetLinkDuration(uint32_t hundredths, bool notify) { return SetRecordWord(kWord10, hundredths, notify); }
    uint32_t GetTimeWord() const { return GetRecordWord(kWord10); }
    bool SetTimeWord(uint32_t word, bool notify) { return SetRecordWord(kWord10, word, notify); }
    uint32_t GetTransitionFadeTime() const { return GetRecordWord(kWord13); }
    bool SetTransitionFadeTime(uint32_t hundredths, bool notify) { return SetRecordWord(kWord13, hundredths, notify); }
    uint32_t GetOffFadeTime() const { return GetRecordWord(kWord14); }
    bool SetOffFadeTime(uint32_t hundredths, bool notify) { return SetRecordWord(kWord14, hundredths, notify); }
    uint32_t GetSceneAbsenceChecking() const { return GetRecordWord(kWord15); }
    bool SetSceneAbsenceChecking(uint32_t mask, bool notify) { return SetRecordWord(kWord15, mask, notify); }

    // Response rates in word 10: byte 3 dead band (0 reads 4), byte 2 up rate
    // and byte 1 down rate (0 reads 1).
    uint8_t GetDeadBand() const;
    uint8_t GetUpRate() const;
    uint8_t GetDownRate() const;
    bool SetDeadBand(uint8_t value, bool notify);
    bool SetUpRate(uint8_t value, bool notify);
    bool SetDownRate(uint8_t value, bool notify);

    // Word 16 byte 0; word 15 (1-100, other values read 100).
    uint8_t GetPercentage() const;
    bool SetPercentage(uint8_t value, bool notify);
    uint16_t GetReferencePercentage() const;
    bool SetReferencePercentage(uint16_t value, bool notify);
    uint32_t GetInputSource() const { return GetRecordWord(kWord14); }

    // Ethernet output and blinds.
    uint32_t GetTransmissionRouter() const { return GetRecordWord(kWord9); }
    bool SetTransmissionRouter(uint32_t address, bool notify) { return SetRecordWord(kWord9, address, notify); }
    uint32_t GetDestinationIpAddress() const { return GetRecordWord(kWord11); }
    bool SetDestinationIpAddress(uint32_t address, bool notify) { return SetRecordWord(kWord11, address, notify); }
    uint16_t GetIPPort() const { return static_cast<uint16_t>(GetRecordWord(kWord12) & 0xFFFF); }
    uint16_t GetIPProtocol() const { return static_cast<uint16_t>(GetRecordWord(kWord12) >> 16); }
    bool SetIPPort(uint16_t port, bool notify);
    bool SetIPProtocol(uint16_t protocol, bool notify);
    uint32_t GetDestinationType() const { return GetRecordWord(kWord11); }
    bool SetDestinationType(uint32_t type, bool notify) { return SetRecordWord(kWord11, type, notify); }
    uint32_t GetSomfyDestination() const { return GetRecordWord(kWord12); }
    bool SetSomfyDestination(uint32_t destination, bool notify); // capped at 0xFFFFFF
    uint32_t GetInterfaceId() const { return GetRecordWord(kWord11); }
    bool SetInterfaceId(uint32_t value, bool notify); // 1-15
    uint32_t GetRFChannel() const { return GetRecordWord(kWord12); }
    bool SetRFChannel(uint32_t value, bool notify); // 1-15
    uint16_t GetFieldOfViewFrom() const { return static_cast<uint16_t>(GetRecordWord(kWord17) & 0xFFFF); }
    uint16_t GetFieldOfViewTo() const { return static_cast<uint16_t>(GetRecordWord(kWord17) >> 16); }
    bool SetFieldOfViewFrom(uint16_t degrees, bool notify); // capped at 360
    bool SetFieldOfViewTo(uint16_t degrees, bool notify);

    // Byte tables. Entry i of a run from word w is byte i mod 4 (from the least
    // significant) of word w + i / 4; an index beyond the table is refused
    // with the assertion report.
    uint8_t GetConstantLightTargetLevel(uint32_t scene) const; // scenes 0-15; others read 75
    bool SetConstantLightTargetLevel(uint32_t scene, uint8_t level, bool clamp, bool notify);
    uint8_t GetLightsOffLevel(uint32_t scene) const; // scenes 0-11; others read 200
    bool SetLightsOffLevel(uint32_t scene, uint8_t level, bool notify);
    uint8_t GetCommandByte(uint32_t index) const;  // 0-16
    bool SetCommandByte(uint32_t index, uint8_t value, bool notify);
    uint8_t GetPositionByte(uint32_t index) const; // 0-16
    bool SetPositionByte(uint32_t index, uint8_t value, bool notify);
    uint8_t GetElevationProfile(uint32_t index) const; // 0-16
    bool SetElevationProfile(uint32_t index, uint8_t value, bool notify);
    uint8_t GetLoTOption(uint32_t index) const; // 0-3
    bool SetLoTOption(uint32_t index, uint8_t value, bool notify);
    bool GetLoTRelNotAbsMode() const { return GetLoTOption(1) != 0; }
    uint32_t GetLoTRepeatMinutes() const; // byte 2; 0 reads 1440
    bool SetLoTRepeatMinutes(uint32_t minutes, bool notify); // 256 or more stores 0

    // The data packet from a text ("\x" first: hex pairs); false, nothing
    // changed, when the text does not convert.
    bool SetDataPacket(const std::string& text);
    // The packet as text into the caller's buffer (never beyond size bytes);
    // a stored length of 0 is recomputed and written back.
    void GetDataPacketText(char* buffer, size_t size, bool hex);
    // The packet bytes and the length the Ethernet output sends: the stored
    // length capped at 40, or (stored 0) the place after the last non-zero byte.
    uint16_t GetSendLength() const;
    const uint8_t* GetDataPacket() const;

    // ---- The transient record -------------------------------------------------------------
    uint8_t GetTransientByte(uint16_t offset) const;
    uint32_t GetTransientWord(uint16_t offset) const;
    // notify marks field 11 changed and runs UpdateHardware; the engine writes without it.
    bool SetTransientByte(uint16_t offset, uint8_t value, bool notify);
    bool SetTransientWord(uint16_t offset, uint32_t value, bool notify);
    uint8_t GetState() const { return GetTransientByte(kTrState); }
    bool SetState(uint8_t state, bool notify) { return SetTransientByte(kTrState, state, notify); }
    // The LoT start from minutes: minutes x 60 minus the base time (0 for -1).
    void SetLoTStartMinutes(int32_t minutes);
    void CalculateLoTStartTime();

    // ---- Timer ---------------------------------------------------------------------------
    // The container of the entry (its parent), or null with a report.
    CXQueue* GetContainerQueue() const;
    // The container's clock (hundredths for routing entries, seconds for schedules).
    uint32_t GetContainerClock() const;
    // Disarms any earlier timer, then files the entry at clock + delay.
    void ArmTimer(uint32_t delay);
    void DisarmTimer();
    uint32_t GetDueTime() const { return GetNextTime(); }

    // ---- Run-time members ------------------------------------------------------------------
    bool IsTemporarilyDisabled() const { return m_bTemporarilyDisabled; }
    void SetTemporarilyDisabled(bool on) { m_bTemporarilyDisabled = on; }
    // Entries with action codes 0, 1, 2, 3, 83 and 105 redirect.
    static bool IsRedirectAction(uint32_t code);
    bool IsRedirectToItself() const;
    // Hold redirects always (and say handled); a Light over Time entry on its
    // own group says handled and no; otherwise options bit 16.
    bool AllowFurtherRouting(bool& handled) const;
    // Status bit 19, or the system-wide short timings with the node not live.
    bool UsesShortTimings() const;
    bool IsTestMode() const { return (GetNodeStatus() & kStatusTestMode) != 0; }
    // Sets or clears status bit 19 and sends the entry "SysXSetTestMode".
    void SetTestMode(bool on);
    // The LoT points of a kind-56 entry; null for other kinds.
    CColourAndIntensityPointsField* GetLoTPoints() const;
    std::vector<uint32_t>& GetPendingList() { return m_PendingList; }
    std::vector<uint32_t>& GetSensorSources() { return m_SensorSources; }
    int32_t GetLoTBaseTime() const { return m_LoTBaseTime; }
    void SetLoTBaseTime(int32_t seconds) { m_LoTBaseTime = seconds; }
    int32_t GetLoTSecondTime() const { return m_LoTSecondTime; }

    // The sun seen from a place at a local date and time (NOAA method, no
    // refraction). dayFraction: 0..1 of the local day; zoneHours: east of UTC
    // (a fraction keeps a half-hour zone). Azimuth in degrees clockwise from
    // north (0..360), elevation in degrees. degenerate: the azimuth had no
    // direction or its arc cosine left its range (the poles, the sun straight
    // up or down, the midnight sun due north) and was given a defined value.
    struct SunPosition {
        double azimuth = 0;
        double elevation = 0;
        bool degenerate = false;
    };
    static SunPosition ComputeSunPosition(double latitude, double longitude, int year, int month, int day,
                                          double dayFraction, double zoneHours);
    // The previous output level the constant-light engine sent (-1: none).
    int32_t GetCLPreviousProportionSent() const { return m_CLPreviousProportionSent; }

    // Runs with the start-up flag from LoadFinished, without it from
    // UpdateHardware and the defaults.
    void Initialise(bool startUp);

    // ---- The engine (XEventBase_process.cpp) -------------------------------------------------
    // True when the trigger's own scene recall must be cancelled.
    bool HandleTrigger(const CXMsg* header, const WfmAction& record, uint16_t parameter, uint32_t evaluationTime,
                       bool forceQueue);
    bool IsActionable(const WfmAction& record, uint32_t evaluationTime) const;
    // Whether the transient state changed; consumed: the trigger's own recall
    // must be cancelled; notConsumed: it must not be.
    bool Process(const CXMsg* header, const WfmAction& record, uint16_t parameter, bool actionable, bool forceQueue,
                 bool& consumed, bool& notConsumed);

    // The routers (address words) a design entry asks for its live data, in
    // the order the routing views' timer tries them; only that timer keeps it.
    std::vector<uint32_t> m_PhoneAFriendRouters;

protected:
    // The group of a trigger or action word, and the word with another group.
    static uint16_t GroupOf(uint32_t word);
    static uint32_t WithGroup(uint32_t word, uint16_t group);
    // The outgoing action message of one Process call (48 bytes: header, one
    // address word, the Operation word and the action record).
    struct Outgoing {
        WfmAction payload;
        uint16_t command = 4; // SysXAction
        uint16_t parameter = 0;
        uint32_t destinations = 1; // Send_Internal
        bool forceQueue = false;
    };
    // The common tail: the fade (the entry's when useEntryFade and not -1,
    // else the incoming one), the scene word, then the send to its group
    // (group 0 sends nothing). Answers result.
    bool GenericSend(Outgoing& out, const WfmAction& incoming, uint32_t sceneWord, bool useEntryFade, bool result);
    // Posts the message to the root queue, or routes it at once through the
    // router's routing-entry container.
    void SendOutgoing(Outgoing& out, uint32_t sceneWord);

    // Engines of their own (XEventBase_engines.cpp).
    bool ProcessPresenceDetection(const CXMsg* header, const WfmAction& record, Outgoing& out, bool actionable,
                                  bool& consumed, bool& notConsumed);
    bool ProcessConstantLight(const CXMsg* header, const WfmAction& record, Outgoing& out, bool actionable,
                              bool& consumed, bool& notConsumed);
    bool ProcessOpenLoopSceneRecall(const CXMsg* header, const WfmAction& record, Outgoing& out, bool actionable,
                                    bool& consumed, bool& notConsumed);
    bool ProcessLightOverTime(const CXMsg* header, const WfmAction& record, Outgoing& out, bool actionable,
                              bool& consumed, bool& notConsumed);
    bool ProcessSunTracking(const CXMsg* header, const WfmAction& record, Outgoing& out, bool actionable,
                            bool& consumed, bool& notConsumed);

private:
    // ---- Record helpers (XEventBase.cpp) ----------------------------------------------------
    bool SetTableByte(unsigned firstWord, uint32_t entries, uint32_t index, uint8_t value, bool notify);
    uint8_t GetTableByte(unsigned firstWord, uint32_t entries, uint32_t index) const;
    void WarnPresenceClash(uint32_t trigger) const;
    void SynchroniseTransient();

    // ---- Engine helpers (XEventBase_process.cpp) --------------------------------------------
    bool ProcessCorridorHold(const WfmAction& record, Outgoing& out);
    bool ProcessLink(const WfmAction& record, Outgoing& out);
    bool ProcessCallSceneFixedLight(const WfmAction& record, Outgoing& out, bool actionable, bool& consumed,
                                    bool& notConsumed);
    bool ProcessEmergencyTest(Outgoing& out);
    bool ProcessEthernetOutput(const WfmAction& record, Outgoing& out);
    bool ProcessBlinds(const WfmAction& record, Outgoing& out);
    bool ProcessBlindsRedirect(const WfmAction& record, Outgoing& out);

    // ---- Timed-engine helpers (XEventBase_engines.cpp) ------------------------------------------
    // The routing-entry container the entry lives in, or null.
    CXEvents* EngineContainer() const;
    // Whether the condition holds at the record's time.
    bool ConditionHoldsFor(uint32_t reference, const WfmAction& record) const;
    // Sends the scene word with exactly this fade (group 0 sends nothing).
    void SendWithFade(Outgoing& out, uint32_t sceneWord, uint32_t fade);
    // Keeps in transient byte 11 whether a deferred send also goes to BrenikNet clients.
    void SaveDestinationSet(const Outgoing& out);
    // 14 or 15 by options bit 18.
    uint8_t SceneCallCode() const;

    // ---- Constant light (XEventBase_light.cpp) -------------------------------------------------
    bool RunConstantLight(const WfmAction& record, Outgoing& out, uint8_t code, bool openLoop, bool actionable,
                          bool& consumed, bool& notConsumed);
    // The reading of a light-sensor message, averaged over the last readings
    // when more than one sensor reports to the in group; sceneRecall picks
    // the open-loop scene recall's log wording.
    uint8_t TakeLightReading(const WfmAction& record, bool sceneRecall);
    int32_t CLProportionLimit() const;

    // ---- Sun tracking (XEventBase_lot.cpp) ------------------------------------------------------
    // Azimuth and elevation for the router's location now; false without one.
    bool CurrentSunPosition(int32_t& azimuth, int32_t& elevation, uint32_t& minuteOfDay) const;

    std::vector<uint32_t> m_PendingList;
    std::vector<uint32_t> m_SensorSources; // kept sorted
    int32_t m_LoTBaseTime = 0;
    int32_t m_LoTSecondTime = 0;
    bool m_bTemporarilyDisabled = false;
    // Constant light: the last reading's source, whether more than one sensor
    // reports, the last readings (at most 10) and the last output level sent.
    uint32_t m_CLLastSource = 0;
    bool m_bCLMultiSource = false;
    std::vector<uint8_t> m_CLReadings;
    int32_t m_CLPreviousProportionSent = -1;
    // The LoT points as the last step saw them.
    std::vector<uint8_t> m_LoTStepPoints;
};
