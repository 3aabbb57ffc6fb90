#pragma once
// CDMXDE: one channel of a router's DMX line; its node id is the channel.
//
// On an output line (modes 1 and 2) it is a dimmable load: it takes levels,
// scenes and proportions like every device and turns the bounded level into
// an 8-bit DMX value, to which it fades in steps read off the tick clock
// whenever the line asks for the channel's value. On an input line it follows
// the value received on its channel and either drives a device of its router
// or sends a level action to a group.
//
// Field 3 holds the input settings: byte 0 the input target (0, 1 or 2 a
// subnet of the router, 255 a group, anything else none), byte 1 the target
// device, bytes 4-7 the target group, bytes 8-11 the group action's fade time
// in hundredths (0 counts as 10). Field 10 holds, after the status word, the
// output record of the running fade.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "foundation/NetValues.h"

class CNodeFactory;

class CDMXDE : public CDevice {
public:
    static constexpr uint8_t kValueFull = 255;
    // One DMX step: the lowest level the limits may be set to.
    static constexpr uint16_t kLevelLimit = 200;

    static constexpr unsigned kSettingsField = 3;
    static constexpr uint8_t kTargetGroup = 255;
    // Subnets 0 to 2 of the router can be a target.
    static constexpr uint8_t kLastTargetSubnet = 2;
    static constexpr uint32_t kDefaultGroupFade = 10;

    // Input frames: the sixth change in a row, or a value held for five
    // repeats, is acted on (targets other than 2).
    static constexpr uint32_t kStableFrames = 5;
    static constexpr uint32_t kChangesBeforeActing = 5;

    // Modes of the DMX line.
    static constexpr uint32_t kModeWithoutSubnet = 1;

    // The action code of the level action sent to a group.
    static constexpr uint32_t kGroupLevelAction = 37;

    CDMXDE(uint32_t subFamily, uint32_t id, const CEntity* productInfo);
    ~CDMXDE() override;

    // Level and DMX value, both truncated.
    static uint8_t LevelToValue(uint16_t level);
    static uint16_t ValueToLevel(uint32_t value);

    // The line's mode (1 without a DMX subnet), and which side of it the device is.
    uint32_t GetLineMode() const;
    bool IsOutputMode() const;
    // A DMX channel is never an R-VOX unit: its properties show the load rating.
    bool GetRVoxMode() const override { return false; }
    bool IsInputMode() const;

    // The bounded scaled level as a DMX value.
    uint8_t GetDMXValue() const;
    // The value the line sends for the channel now: a running fade moves on
    // to the present time first.
    uint8_t ReadOutputValue();
    // The value the line received for the channel in an input frame.
    void ReceiveInputValue(uint32_t value);
    // The load power the output level stands for, in quarter watts.
    uint32_t EstimatePowerQuarterWatts() const;

    // Field 3.
    uint8_t GetInputTarget() const;
    uint8_t GetTargetDevice() const;
    uint32_t GetTargetGroup() const;
    // The group action's fade time, 0 read as 10.
    uint32_t GetGroupFadeTime() const;

    // The output record.
    bool IsFading() const;
    uint8_t GetPresentValue() const;
    uint16_t GetOutputLevel() const;

    // ---- CDevice and node-core operations -----------------------------------
    bool IsLoadDevice() const override;
    bool IsDMXDevice() const override { return true; }
    bool HasLevelParameters() const override;
    bool IsOnlineHardware() const override;
    uint16_t GetLevelLimit() const override { return kLevelLimit; }
    uint16_t GetProportion() const override;
    void SetProportion(uint16_t proportion) override;
    uint32_t PercentToLevel(uint32_t value) const override;
    uint32_t GetCurrentOutputLevelSysX() const override;
    void NativeDirectLevel(uint16_t level, const ColourValue& colour, uint32_t fade, uint32_t firstCommand,
                           uint16_t scene) override;
    bool ModifyProportion(int16_t step, uint32_t fade) override;
    bool DirectProportion(uint16_t proportion, uint32_t fade) override;
    bool RefreshOutput() override;
    double GetLoadPower() const override;
    void SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first = 0,
                  uint16_t last = 0xFFFF) override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    void SetDefaults(uint32_t flags) override;
    uint16_t SetNodeStatus(uint32_t bits, uint32_t context) override;
    bool IsInGroup(uint32_t group, uint32_t context) const override;
    // On a receiving line only a group target takes a group, and only one.
    void AddToGroup(uint32_t group, uint32_t context) override;
    void BuildGroupAssociations() override;
    bool RemoveGroup(uint32_t group) override;
    std::string GetFullName() const override;
    std::string GetTypeName() const override;
    size_t GetMemorySize() const override;
    void CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                            const std::vector<uint32_t>& groups = {}) override;
    // The node's checks, and the ungrouped-load check (0x20) that the node
    // leaves to the DMX load: it applies only while the line drives its loads.
    void GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                            std::vector<uint32_t>& counters) override;
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    uint32_t GetBrenikNetDeviceType() const override;
    bool IsBusy() const override;
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    bool UploadVariableFields() override;
    bool UploadClassData(uint32_t context) override;
    // Takes field 3 from the matched node and, for a group target of a
    // receiving line, its group; answers 1.
    uint32_t UploadField3(bool& changed, bool send);

    // ---- Design side: the input settings of a receiving line's channel ------
    void BuildProperties(CPropertyList& list) override;
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;

private:
    // Field 10 from byte 4, in network order.
    struct OutputRecord {
        NetU16 outputLevel;
        uint8_t steps;
        uint8_t remaining;
        uint8_t flags;
        uint8_t value;
        uint8_t reserved[2]; // the words below start on their boundaries
        NetU32 accumulator;
        NetU32 endTime;
        NetU32 duration;
        NetU32 lastUpdate;
    };
    static constexpr uint8_t kFading = 0x1;
    static constexpr uint8_t kUpwards = 0x2;

    OutputRecord& Output();
    const OutputRecord& Output() const;
    void StartFade(uint8_t target, uint32_t duration);
    void AdvanceFade();
    bool ApplyProportion(uint32_t fade);
    void ActOnInput(uint16_t value);
    CXNode* FindTargetDevice(const CXNode* router) const;
    CXNode* FindTargetGroup(const CXNode* router) const;
    bool IsTargetGroupValid(uint32_t group) const;
    // The channel leaves its old target group (when not 0) and joins group.
    void JoinTargetGroup(uint32_t group, uint32_t context);

    // The design side's input-settings entries (a receiving line only).
    uint32_t GetInputProperty(uint32_t id, void* value, bool first);
    uint32_t SetInputProperty(uint32_t id, uint32_t word);
    uint32_t SetInputFunction(uint32_t word);
    uint32_t SetInputChannel(uint32_t word);
    uint32_t SetInputGroup(uint32_t word);
    // Ids 110-127 that the line's mode decides; false for the others.
    bool GetLineProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first,
                         uint32_t& answer);

    // The input function the grid read last: an edit of the channel entry
    // with a group target tells a group change from a new group target.
    uint8_t m_FunctionBeforeEdit = 0;

    // Input frames (memory only: after a restart the first frame is a change).
    uint16_t m_LastInput = 0xFFFF;
    uint32_t m_StableCount = 0;
    uint32_t m_ChangeCount = 0;
};

// Registers the class with the node factory for the kinds built as CDMXDE.
void RegisterDMXDENodeClass(CNodeFactory& factory);
