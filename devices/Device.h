#pragma once
// CDevice: the node class every device of an installation derives from (DALI
// devices and loads, control devices, the DMX device, the serial dimmer unit).
// It adds to the node core what every output or input device shares: an
// output level in one unit (0..51200 = 0..100 percent, 512 per percent), a
// scene table with the special entries for minimum, maximum, power-on and
// failure levels, a proportion that scales the output, the four temporary
// overrides of fire alarm and load shedding, the pending scene level, group
// membership, and the handling of lighting messages and protocol queries.
//
// The class's definitions span several files: Device.cpp (the node, its
// levels, scenes and limits), DeviceQueries.cpp (text-protocol answers),
// Device_msg.cpp (lighting messages and scene levels) and Device_w.cpp
// (properties, JSON, the 4.2x import and upload of groups).
//
// The virtual operations CDevice adds are declared in their fixed order after
// those of CXParent (see XNode.h); do not reorder them or insert others in
// between.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ColourValue.h"
#include "model/XParent.h"

class CNodeFactory;
class Cu32xMemb;
class ReplyBuffer;

// The channel selection of GetChannels: a kind word, a scene word and whether
// the scene counts.
struct ChannelSelection {
    uint32_t kind = 0;
    uint32_t sceneWord = 0;
    bool sceneCounts = false;
};

class CDevice : public CXParent {
public:
    // ---- Level unit -----------------------------------------------------------
    static constexpr uint16_t kLevelFull = 51200;       // 100 percent
    static constexpr uint16_t kLevelsPerPercent = 512;
    static constexpr uint16_t kLevelLast = 51201;       // restore the level before the last temporary scene
    static constexpr uint16_t kLevelIgnore = 51202;     // the device takes no part
    static constexpr uint16_t kPowerOnSceneBase = 51712; // power on to the level of scene entry n: 51712 + n
    static constexpr uint16_t kPowerOnSceneLast = kPowerOnSceneBase + 131;
    static constexpr uint16_t kNoPendingScene = 0xFFFF;
    static constexpr uint32_t kBroadcastGroup = 0xFFFF;  // the group of every device
    static constexpr uint16_t kProportionNeutral = 25600;
    static constexpr uint16_t kScalingLowerBoundDefault = 10240; // 20 percent

    // ---- Scene table (field 4) ------------------------------------------------
    static constexpr unsigned kSceneField = 4;
    static constexpr unsigned kSceneEntries = 136;
    static constexpr unsigned kOrdinaryScenes = 128; // block x 16 + scene, 8 blocks
    static constexpr unsigned kSceneOff = 128;
    static constexpr unsigned kSceneMin = 129;
    static constexpr unsigned kSceneMax = 130;
    static constexpr unsigned kScenePowerOn = 131;
    static constexpr unsigned kSceneSystemFail = 132;
    static constexpr unsigned kSceneLastLevel1 = 133;
    static constexpr unsigned kSceneLastLevel2 = 134;
    static constexpr unsigned kSceneStored = 135;
    static constexpr unsigned kSceneNone = 136;
    static constexpr unsigned kScenePercentFirst = 137; // 137..237: index - 137 percent
    static constexpr unsigned kScenePercentSecond = 238; // 238..338: index - 238 percent
    static constexpr unsigned kScenePercentEnd = 338;

    // ---- Other node fields ----------------------------------------------------
    static constexpr unsigned kLevelPairField = 9;        // proportion, target level
    static constexpr unsigned kStatusField = 10;
    static constexpr unsigned kLevelParameterField = 12;  // 32-bit words, network order
    enum LevelParameterWord : unsigned {
        kLoadRatingWord = 0,
        kParameterByteWord = 1,
        kRangeLowerWord = 2,
        kRangeUpperWord = 3,
        kTempAbsMinWord = 4,
        kTempAbsMaxWord = 5,
        kTempScalingWord = 6,
        kTempScalingLowerBoundWord = 7,
    };
    static constexpr uint32_t kParameterByteMax = 255;
    static constexpr uint32_t kRangeValueMax = 0xFFFF;

    // ---- Status bits and notification codes -----------------------------------
    static constexpr uint32_t kStatusDeviceMissing = 0x40000000;
    static constexpr uint32_t kStatusBit1 = 0x2;
    static constexpr uint32_t kNotifyLevel = 0x8;
    static constexpr uint32_t kNotifyOutput = 0x100;
    static constexpr uint32_t kNotifyGroups = 0x4000;
    static constexpr uint32_t kNotifySceneTable = 0x10000;
    static constexpr uint32_t kNotifyColour = 0x4000000;

    // Groups: a full groups field holds this many numbers.
    static constexpr size_t kMaxGroups = 256;
    static constexpr uint32_t kBlindsControllerSubFamily = 151;

    // Diagnostics feature words.
    static constexpr uint32_t kFeatureLighting = 0x13;
    static constexpr uint32_t kFeatureDefaults = 0x10013;
    static constexpr uint32_t kFeatureProportion = 0x1000004;
    static constexpr uint32_t kFeatureQueries = 0x1000009;

    // The level pair of field 9 as the subclass binds it (network order).
    struct LevelPair {
        uint8_t proportion[2];
        uint8_t target[2];
    };

    CDevice(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CDevice() override;

    // ==== The virtual operations CDevice adds, in slot order =============
    // -- Colour questions (colour loads answer them)
    virtual uint32_t GetColourInfo() const { return 0; }
    virtual bool SupportsColourXY() const { return false; }
    virtual bool SupportsColourTemperature() const { return false; }
    virtual uint32_t GetColourPrimaryBits() const { return 0; }
    virtual uint8_t GetDefaultColourType() const { return 0; }
    virtual uint32_t GetColourChannelCount() const { return 0; }
    virtual uint8_t GetColourType() const { return 0; }
    // -- Output and proportion
    virtual bool IgnoresProportion() const { return false; }
    // Drives the output to a level; the subclass bounds it with BoundSceneLevel.
    virtual void NativeDirectLevel(uint16_t level, const ColourValue& colour, uint32_t fade, uint32_t firstCommand,
                                   uint16_t scene);
    virtual uint32_t GetCurrentOutputLevelSysX() const;
    virtual bool ModifyProportion(int16_t step, uint32_t fade);
    virtual bool RequestModifyProportion(int16_t step, uint32_t fade);
    virtual bool DirectProportion(uint16_t proportion, uint32_t fade);
    // -- Level conversions
    virtual uint32_t LevelToPercent(uint32_t level) const;
    virtual uint32_t PercentToLevel(uint32_t percent) const;
    virtual void SetInputValue(uint32_t input, uint32_t value);
    virtual uint32_t GetFailureStatus() const { return 0; }
    virtual void RequestStatusPoll() {}
    virtual uint16_t GetMinimumLevel() const { return kLevelsPerPercent; }
    virtual uint32_t GetCurrentLevelPercent() const;
    // -- Scenes
    virtual uint16_t GetSceneLevelForMessage(uint32_t sceneWord, ColourValue& colour) const;
    virtual bool IsAddressedByGroup(uint32_t sceneWord) const;
    // Whether a recall of the group reaches the device: the broadcast group reaches every device.
    bool IsInGroupOrBroadcast(uint32_t group) const { return group == kBroadcastGroup || IsInGroup(group, 0); }
    virtual uint16_t ProcessSceneMessage(uint32_t sceneWord, ColourValue& colour) const;
    virtual bool SetSceneLevelLow(uint32_t index, uint16_t level, const ColourValue* colour, bool send);
    virtual bool StoreSceneLevel(uint32_t sceneWord, uint16_t level, const ColourValue* colour, bool send);
    virtual bool RefreshOutput() { return true; }
    virtual uint16_t GetProportion() const { return kProportionNeutral; }
    virtual void SetProportion(uint16_t /*proportion*/) {}
    // -- Readings of other device kinds
    virtual uint32_t GetRVoxReading1() const { return 0; }
    virtual uint32_t GetRVoxReading2() const { return 0; }
    virtual uint32_t GetRVoxReading3() const { return 0; }
    virtual uint32_t GetRVoxReading4() const { return 0; }
    virtual uint32_t GetLoadPowerQuarterWatts() const { return 0; }
    virtual double GetLoadPower() const { return 0.0; }
    virtual uint32_t GetCurrentConsumption() const;
    // -- Level parameters (field 12)
    virtual uint32_t GetParameterRangeUpper() const;
    virtual uint32_t GetParameterRangeLower() const;
    virtual uint32_t GetParameterByte() const;
    virtual bool SetParameterByte(uint32_t value, bool send = true);
    virtual bool SetLoadRating(uint32_t value, bool send = true);
    virtual uint32_t GetLoadRating() const;
    virtual uint32_t GetTemporaryAbsoluteMinLevel() const;
    virtual uint32_t GetTemporaryAbsoluteMaxLevel() const;
    virtual bool SetTemporaryAbsoluteMin(bool on);
    virtual bool SetTemporaryAbsoluteMax(bool on);
    virtual void SetTargetLevel(uint16_t level);
    virtual uint16_t GetTargetLevel() const;
    virtual uint32_t GetTemporaryScalingPercentage() const;
    virtual uint32_t GetTemporaryScalingLowerBound() const;
    virtual bool SetTemporaryScalingPercentage(uint32_t value, bool send = true);
    virtual bool SetTemporaryScalingLowerBound(uint32_t value, bool send = true);
    virtual bool SetTemporaryScaling(bool on);
    virtual uint8_t GetTemporaryAlternateBlock() const { return m_TempAlternateBlock; }
    virtual void SetTemporaryAlternateBlock(uint8_t block) { m_TempAlternateBlock = block; }
    virtual bool GetRVoxMode() const;
    virtual void GetColourPoint(ColourValue& colour) const;
    // -- Current level and limits
    virtual uint16_t GetCurrentLevel() const { return m_CurrentLevel; }
    virtual void SetCurrentLevel(uint16_t level);
    virtual uint16_t GetLevelLimit() const { return kLevelFull; }
    virtual uint16_t GetMinLevel() const;
    virtual uint16_t GetMaxLevel() const;
    virtual bool SetMinLevel(uint16_t level, bool send);
    virtual bool SetMaxLevel(uint16_t level, bool send);
    virtual uint16_t ReadMinLevel() const;
    virtual uint16_t ReadMaxLevel() const;
    virtual uint16_t ReadPowerOnLevel() const;
    virtual uint16_t ReadSystemFailLevel() const;
    virtual bool StoreOffLevel(uint16_t level);
    virtual bool StoreMinLevel(uint16_t level);
    virtual bool StoreMaxLevel(uint16_t level);
    virtual bool StorePowerOnLevel(uint16_t level);
    virtual bool StoreSystemFailLevel(uint16_t level);
    virtual uint16_t RememberCurrentLevel();
    virtual void SetLevelLock(bool /*on*/) {}
    virtual void SetDaliGroupWord(uint16_t word);
    virtual uint16_t GetDaliGroupWord() const { return 0; }
    virtual void HandleOtherLightingCommand(uint32_t /*operation*/) {}
    virtual bool HasLevelParameters() const { return true; }
    virtual uint32_t GetDeviceTypeText() { return 0; }
    virtual uint32_t GetStatusFlags() const { return 0; }
    // -- Groups and pending scene
    virtual bool SetGroupMemberEx(uint32_t group, bool markChanged);
    virtual void GetPendingScene(uint16_t& level, ColourValue& colour) const;
    virtual uint16_t GetPendingSceneLevel() const;
    virtual bool SetPendingScene(uint16_t level, const ColourValue& colour);
    virtual void ClearPendingScene() { m_PendingSceneLevel = kNoPendingScene; }
    virtual bool HasPendingScene() const { return m_PendingSceneLevel != kNoPendingScene; }
    virtual bool SetPendingSceneIfSelected(uint16_t level, const ColourValue& colour);
    virtual uint16_t GetCurrentLevelAndColour(ColourValue& colour) const;
    virtual uint16_t GetDisplaySceneLevel(uint32_t sceneWord, ColourValue& colour) const;
    virtual uint16_t GetEditSceneLevel(uint32_t sceneWord, ColourValue& colour, bool skipPending) const;
    virtual bool SetParameterRangeLower(uint32_t value, bool send = true);
    virtual bool SetParameterRangeUpper(uint32_t value, bool send = true);
    virtual void GetSceneLevel(uint16_t& level, uint32_t index, ColourValue& colour) const;
    virtual void GetSceneColour(ColourValue& colour, uint32_t sceneWord) const;
    virtual bool StoreSpecialSceneLevel(uint32_t index, uint16_t level);
    // ==== End of the virtual operations CDevice adds =====================

    // -- Node-core operations the device overrides (Device.cpp)
    void SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first = 0,
                  uint16_t last = 0xFFFF) override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    Cu32xMemb* GetGroupMembership() override;
    const Cu32xMemb* GetGroupMembershipConst() const override;
    bool IsGroupMembershipFull() const override;
    void RefreshCurrentLevel() override;
    uint32_t GetCurrentLevelField() const override;
    bool MarkMissing() override;
    void SetDefaults(uint32_t flags) override;
    void DeleteChildren(uint32_t reason) override;
    bool IsInGroup(uint32_t group, uint32_t context) const override;
    bool IsUngrouped() const override;
    void GetGroups(std::vector<uint32_t>& list) const override;
    void GetGroupCount(uint32_t& flag) const override;
    void BuildGroupAssociations() override;
    void GetGroupList(std::vector<uint32_t>& list) const override;
    bool SetGroupMember(uint32_t group, bool markChanged) override;
    bool IsGroupReferenced(uint32_t flag) const override;
    // A load clears its groups field and leaves each former group; any other
    // device's children leave theirs.
    bool RemoveFromAllGroups(bool notify) override;
    bool RemoveGroup(uint32_t group) override;
    bool CanHaveChildren() const override { return false; }
    bool IsDevice() const override { return true; }
    bool IsGenericNode() const override { return false; }
    std::string GetFullName() const override;
    bool IsUploadable() const override;
    bool DeleteChildUsingIndex(uint32_t address, uint32_t reason) override;
    bool DeleteChildByID(uint32_t address, uint32_t reason) override;
    // With loadsOnly a device counts itself when it is a load; otherwise the parent's count.
    uint32_t GetDescendantCount(uint32_t mask, bool loadsOnly) const;
    using CXParent::GetDescendantCount;
    // The field 12 writers with the send flag of the property and JSON paths.
    bool SetTemporaryAbsoluteMinLevel(uint32_t level, bool send = true) override;
    bool SetTemporaryAbsoluteMaxLevel(uint32_t level, bool send = true) override;

    // -- Text-protocol queries (DeviceQueries.cpp)
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;

    // The group listing (query 164): the device's address text appended to the
    // query's growable reply when the device takes part; replyLength grows by it.
    bool AnswerGroupQuery(BrenikNetMsg& query, uint32_t& replyLength);
    // Adds the device's load power to the float of a power-consumption reply.
    void AddLoadPowerToReply(uint8_t* reply) const;
    // The first word of a fixed reply, in host order; false, with an assertion,
    // when the reply has no room for it.
    static bool ReadReplyWord(const uint8_t* reply, uint32_t capacity, uint32_t& word);
    static void WriteReplyWord(uint8_t* reply, uint32_t word);
    // The device-type query (104) of a device that answers it itself.
    bool AnswerDeviceTypeQuery(const BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) const;
    // The number-of-loads queries (162, and 163 of a group the device is in):
    // a device that counts adds one to the reply word; loads is the word after.
    bool AnswerNumberOfLoadsQuery(const BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength, bool counts,
                                  uint32_t& loads);

    // -- Properties, JSON, 4.2x import, upload and diagnostics (Device_w.cpp)
    void AddToGroup(uint32_t group, uint32_t send) override;
    void RemoveFromViews() override;
    void BuildProperties(CPropertyList& list) override;
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override;
    bool ValidatePropertyText(uint32_t id, const std::string& text) override;
    // The level a "Min level" or "Max level" text stands for, copied into a
    // 4-byte record: the change code, 2 for a record of another size, 0 for other names.
    uint32_t ValidatePropertyText(const std::string& name, void* record, uint32_t size);
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    bool UploadVariableFields() override;
    void CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                            const std::vector<uint32_t>& groups = {}) override;
    bool NeedsCreate() const override;
    void Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                   const std::vector<uint32_t>& keys) override;
    void Deserialize(const rapidjson::Value& object, bool send) override;
    void ConvertSceneLevelsFromV4(const C42xNode* legacy);
    void ConvertGroupDataFromV4(const C42xNode* legacy);

    // -- Lighting messages and scene levels (Device_msg.cpp)
    // True when one of the direct-return branches handled the command.
    bool HandleLightingMessage(CXMsg& msg, uint32_t firstCommand);
    // Limits a level in place; true when a temporary rule decided the result.
    bool BoundSceneLevel(uint16_t& level) const;
    uint16_t CountScenesInUse() const;
    static bool IsValidSceneIndex(uint32_t index) { return index != 0xFFFF && index < kSceneEntries; }

    // -- Helpers the lighting and query code share (Device.cpp)
    static uint16_t ScaleLevelByProportion(uint16_t level, uint16_t proportion);
    uint16_t GetScaledTargetLevel() const;
    // Sends a direct level to the device itself; false when nothing was sent.
    bool SendLevel(uint16_t level, const ColourValue& colour, uint32_t fade);
    void NotifyLevelChanged();
    bool RefreshIfChanged();
    void GetProductSubFamily(uint8_t (&word)[2]) const;
    // Collects devices for a channel selection; list may be null (only the answer counts).
    bool GetChannels(std::vector<CXNode*>* list, const ChannelSelection& selection, uint32_t statusMask) const;
    // The scene views' walk: the filter copy as a channel selection (0 or 1).
    uint32_t GetChannels(std::vector<CXNode*>& list, const ChannelFilter& filter, uint32_t statusMask) const override;

    // -- Run-time state
    uint32_t GetFirstCommandFlag() const { return m_FirstCommand; }
    void SetFirstCommandFlag(uint32_t flag) { m_FirstCommand = flag; }
    uint16_t GetLastReportedLevel() const { return m_LastReportedLevel; }
    uint16_t GetRememberedLevel() const { return m_RememberedLevel; }
    uint16_t GetLastCalledScene() const { return m_LastCalledScene; }
    void SetLastCalledScene(uint16_t scene) { m_LastCalledScene = scene; }
    bool IsTemporaryAbsoluteMinActive() const { return m_TempAbsMinActive != 0; }
    bool IsTemporaryAbsoluteMaxActive() const { return m_TempAbsMaxActive != 0; }
    bool IsTemporaryScalingActive() const { return m_TempScalingActive != 0; }
    bool IsDriven() const { return m_bDriven != 0; }
    void SetDriven(bool on) { m_bDriven = on ? 1 : 0; }

    // -- Key timers of panel devices (Device.cpp)
    // Kind 128 (the key's hold timer) or 129 (the 100 ms poll timer), one-shot.
    // The first key started becomes the held key; while a key is held and not
    // pressed nothing starts. The expiry is posted to the queue thread above
    // the device (run at once under the global lock when no thread runs); a
    // timer stopped, or a device deleted, before its expiry runs does nothing.
    void StartKeyTimer(uint32_t kind, uint32_t delayMs, CXNode* key);
    // Kind 128 or 129: cancels that timer and releases the held key.
    void StopKeyTimer(uint32_t kind);
    CXNode* GetHeldKey() const { return m_pHeldKey; }
    bool IsKeyTimerRunning(uint32_t kind) const;
    // The expiry of a timer id (on a model thread, under the global lock).
    void OnKeyTimerExpired(uint64_t timerId);

private:
    // The held key while it is still alive; a key that has gone is let go.
    CXNode* LiveHeldKey();
    void ReleaseHeldKey();

public:

protected:
    // The subclass binds the level pair (field 9) and its output record in its constructor.
    void BindLevelPair(LevelPair* pair) { m_pLevelPair = pair; }
    // The initial scene levels, the groups field and the level pair of a store
    // checked to hold the scene and level-pair fields whole.
    void SetUpScenesGroupsAndLevelPair();
    // The proportion kept in the bound level pair (neutral without one), and
    // the output level it makes of the target level within the scene limits:
    // what every device with a level pair answers for its proportion.
    uint16_t LevelPairProportion() const;
    void SetLevelPairProportion(uint16_t proportion);
    uint32_t ProportionedOutputLevel() const;
    void BindOutputRecord(void* record) { m_pOutputRecord = record; }
    void* GetOutputRecord() const { return m_pOutputRecord; }
    // Field 12 word i in host order; all ones with an assertion beyond the field.
    uint32_t GetLevelParameter(unsigned word) const;
    // Writes field 12 word i; whether the stored bytes changed.
    bool SetLevelParameter(unsigned word, uint32_t value, bool send);
    // The scene-table entry in host order; 0xFFFF with an assertion beyond the field.
    uint16_t ReadSceneEntry(unsigned index) const;
    // Whether the node (or, below tree level 5, its ancestor at level 4) has status bit 30.
    bool IsMarkedMissing() const;
    // The children, in list order (a walk that may change the list).
    std::vector<CXNode*> ChildNodes() const;

    // Run-time members (not saved, not sent).
    uint16_t m_PendingSceneLevel = kNoPendingScene;
    uint32_t m_FirstCommand = 1;
    uint8_t m_bOrdinaryScene = 0;
    uint16_t m_StoredLevel = kLevelFull;
    uint16_t m_StoredProportion = kProportionNeutral;
    uint16_t m_RememberedLevel = 0;
    uint16_t m_LastReportedLevel = 0;
    uint16_t m_CurrentLevel = kLevelFull;
    uint16_t m_LastCalledScene = 0;
    uint8_t m_TempAbsMinActive = 0;
    uint8_t m_TempAbsMaxActive = 0;
    uint8_t m_TempScalingActive = 0;
    uint8_t m_TempAlternateBlock = 0; // low nibble non-zero: active; high nibble: the block
    LevelPair* m_pLevelPair = nullptr;
    void* m_pOutputRecord = nullptr;
    uint8_t m_bDriven = 0;
    // Key-timer state of panel devices.
    CXNode* m_pHeldKey = nullptr;
    uint64_t m_KeyTimerId = 0;
    uint64_t m_PollTimerId = 0;
    // The held key's serial number: a key deleted while held is not touched.
    uint64_t m_HeldKeySerial = 0;
    // Bit 0 the key timer, bit 1 the poll timer: started and neither stopped
    // nor expired yet (the ids stay set after an expiry).
    uint8_t m_KeyTimersPending = 0;

private:
    // ---- Steps of HandleLightingMessage (Device_msg.cpp) ----------------------
    // A direct level (with the message's colour) to the output.
    void ApplyDirectLevel(const CXMsg& msg, uint16_t level, uint32_t fade, uint32_t firstCommand);
    // A scene call that keeps the level before a run of temporary scenes.
    bool CallSceneWithLastLevel(uint16_t scene, uint32_t fade, uint32_t firstCommand);
    // The same scene in the active alternate block; the scene itself otherwise.
    uint16_t SceneInAlternateBlock(uint16_t scene) const;
    // The scene's level to the output; false when the scene ignores the device.
    bool ApplyScene(uint16_t scene, uint32_t fade, uint32_t firstCommand);
    // Stores the current level (or the message's level) into the parameter's scene.
    void StoreSceneFromMessage(const CXMsg& msg, bool givenLevel, uint32_t data);
};

// The current scene of the scene views: a process-wide scene word (group in
// bytes 2-3, scene index in byte 1), 0xFFFFFFFF at start. The scene views set
// it; the device helpers compare scene words with it.
uint32_t GetCurrentViewScene();
void SetCurrentViewScene(uint32_t sceneWord);

// A key being deleted with its device gives its six functions group 0. The
// keys install it; until then a deleted key has no group targets to release.
using KeyGroupReleaser = void (*)(CXNode* key);
void SetKeyGroupReleaser(KeyGroupReleaser releaser);

// ---- The 4.2x import's group table (Device_w.cpp) ---------------------------
// A 4.2x device names its groups by their index in its router's group table,
// which only the 4.2x reader can reach. The reader installs the lookup: the
// 16-bit group id of entry index of the table of the device's router; false
// when the record is missing or the router has none. Until a reader installs
// it every lookup fails, and each membership is reported as missing.
using LegacyGroupIdLookup = bool (*)(const C42xNode* device, uint32_t index, uint16_t& groupId);
void SetLegacyGroupIdLookup(LegacyGroupIdLookup lookup);
// The installed lookup, or null (the keys' conversion asks it too).
LegacyGroupIdLookup GetLegacyGroupIdLookup();

// Registers the device class with the node factory: device kinds whose own
// class is not registered yet are built as a plain device with their layout.
void RegisterDeviceNodeClass(CNodeFactory& factory);
