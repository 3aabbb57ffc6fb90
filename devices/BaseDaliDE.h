#pragma once
// CBaseDaliDE: the node of every device on a DALI line: lamp control gear
// (CLoadIntDE), emergency units and every DALI control device (keypads,
// sliders, rotaries, input units, sensors, scene panels, gateways). It adds to
// CDevice what every DALI device has: a short address (the node id), a 24-bit
// random address, the device's memory image in node field 3 (the E2 image)
// with a shadow copy of the image last read from the device, a mask of pending
// line work, at most one current transaction (COperation), the entry of every
// frame seen on the line, stand-alone key and slider commands, key children
// and the identify function of control devices.
//
// The subnet: a device reaches its DALI subnet through its parent node, which
// is the subnet and implements IDaliSubnet (GetDaliSubnet; null when the
// parent is none or no DALI subnet). The key children are nodes of the key
// kind (96); a key class that implements IDaliKey is asked for the key's own
// behaviour, and a plain key node only has its key data read and written.
//
// The class's definitions span several files: BaseDaliDE.cpp (the node, the
// frame entry, stand-alone commands, keys and the memory image),
// BaseDaliDE_ops.cpp (the pending-work mask and the transactions) and
// BaseDaliDE_w.cpp (properties, firmware warnings, upload and matching, the
// JSON design document).
//
// The virtual operations CBaseDaliDE adds are declared in their fixed order
// after those of CDevice; do not reorder them or insert others in between.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "devices/Operation.h"
#include "platform/TimerService.h"

class IDaliSubnet;
class IDaliKey;
struct NodeLayout;

class CBaseDaliDE : public CDevice {
    // The receive model works on the transmit registers the base holds.
    friend class CDaliControlModel;

public:
    // ---- Node fields ----------------------------------------------------------
    static constexpr unsigned kGtinField = 1;
    static constexpr unsigned kUniqueIdField = 2;
    static constexpr unsigned kE2Field = 3;
    static constexpr unsigned kVersionField = 7;
    static constexpr unsigned kLiveValueField = 9; // control devices: indicator and input levels

    // ---- E2 image bytes every DALI device has -----------------------------------
    static constexpr unsigned kE2GtinFirst = 0;      // 0..6 the GTIN in BCD
    static constexpr unsigned kE2GtinBytes = 7;
    static constexpr unsigned kE2RandomHigh = 7;     // 7..9 random address, high byte first
    static constexpr unsigned kE2Options = 10;       // default 1; bit 6 property 8
    static constexpr unsigned kE2State = 11;         // bit 7 panel lock; bits 0-4 key press delay
    static constexpr unsigned kE2IRFilter = 12;
    static constexpr unsigned kE2EventAddress = 13;  // 129 control devices, 255 none
    static constexpr unsigned kE2Enable = 14;        // the device mode byte
    static constexpr unsigned kE2ShortAddress = 15;
    static constexpr unsigned kE2LedWiring = 16;     // sub-family 139
    static constexpr unsigned kE2PanelOption = 17;   // panel devices, 0..7
    static constexpr unsigned kE2EnOceanId = 20;     // 20..23, byte 20 the highest (sub-family 155)
    static constexpr unsigned kE2LearningMode = 21;  // sub-family 154
    static constexpr unsigned kE2SwitchType = 24;    // sub-family 155: 2 dual, 4 single rocker
    static constexpr unsigned kE2Special38 = 38;     // compared only when one side is 255
    static constexpr unsigned kE2Buddy = 59;         // the buddy of an emergency pair
    static constexpr uint8_t kEventAddressDefault = 129;
    static constexpr uint8_t kEventAddressLimit = 160;
    static constexpr uint8_t kEventAddressNone = 255;
    static constexpr uint8_t kKeyPressDelayMax = 25;
    static constexpr uint8_t kPanelOptionMax = 7;
    static constexpr uint32_t kRandomAddressMax = 0xFFFFFF;

    // Bits of the enable byte (E2 byte 14).
    static constexpr uint8_t kEnableIR = 0x1;
    static constexpr uint8_t kEnableEvents = 0x4;
    static constexpr uint8_t kEnableEventsAlt = 0x10;

    // ---- Node status bits -------------------------------------------------------
    static constexpr uint32_t kStatusPresentAgain = 0x2; // cleared when Missing is set
    static constexpr uint32_t kStatusMissing = 0x4;
    static constexpr uint32_t kStatus8 = 0x8;
    static constexpr uint32_t kStatusRefreshing = 0x10;
    static constexpr uint32_t kStatus32 = 0x20;
    static constexpr uint32_t kStatusBit25 = 0x2000000;

    // ---- Pending work (the mask doubles as the device's priority) ---------------
    static constexpr uint32_t kWorkPollMe = 0x20000;       // keeps the device listed for its timer step
    static constexpr uint32_t kWorkWriteImage = 0x10000;   // write the memory image
    static constexpr uint32_t kWorkIdentifyOff = 0x8000;   // TERMINATE
    static constexpr uint32_t kWorkIdentifyOn = 0x4000;    // INITIALISE of this device only
    static constexpr uint32_t kWorkRefresh = 0x2000;       // control-device refresh frames
    static constexpr uint32_t kWorkIndicator = 0x1000;     // the key indicator (LED) state
    static constexpr uint32_t kWorkEmergencyMask = 0xFFF;  // 0x800..0x1: the emergency class
    static constexpr uint32_t kWorkDeleteAction = 0x8;     // the device's configuration leaves the line
    static constexpr uint32_t kWorkLoad = 0x2;             // the load's ACTIVATE
    static constexpr uint32_t kWorkHighestBit = 0x80000;   // the walk starts here

    // ---- Frames the base sends --------------------------------------------------
    static constexpr uint8_t kFlagsPlain = 0x50;
    static constexpr uint8_t kFlagsQuery = 0x54;
    static constexpr uint8_t kFlagsCommand = 0x58;
    static constexpr uint8_t kFlagsIndicator = 0x68;
    static constexpr uint8_t kFlagsInitialise = 0xD0;
    static constexpr uint8_t kAddressTerminate = 0xA1;
    static constexpr uint8_t kAddressDTR = 0xA3;
    static constexpr uint8_t kAddressInitialise = 0xA5;
    static constexpr uint8_t kQueryActualLevel = 160;

    // ---- Results of a finished operation ----------------------------------------
    static constexpr uint32_t kResultDone = 2;
    static constexpr uint32_t kResultDoneCopy = 3;
    static constexpr uint32_t kResultTailOnly = 4;
    static constexpr uint32_t kResultMismatch = 5;
    static constexpr uint32_t kResultNothing = 6;
    static constexpr uint32_t kResultCancelled = 7;
    static constexpr uint32_t kResultReplaced = 8;

    // ---- Keys and the model registers -------------------------------------------
    static constexpr uint32_t kKeySubFamily = 96;      // the key node kind
    static constexpr unsigned kKeyDataField = 3;       // 28 words, network order
    static constexpr unsigned kKeyModeWord = 24;
    static constexpr unsigned kKeyConditionWord = 25;
    static constexpr unsigned kKeyBitWord = 26;
    static constexpr unsigned kKeyKindWord = 27;
    static constexpr unsigned kKeyFunctions = 6;       // function records of four words
    static constexpr unsigned kKeyRecordSize = 6;      // bytes of a key record in the E2 image
    static constexpr uint32_t kKeyKindIR = 11;
    static constexpr uint16_t kNoIRKeyBase = 0xFFFF;
    static constexpr uint8_t kNoSlider = 255;
    static constexpr uint8_t kNoInputEvent = 255;
    static constexpr uint8_t kPressBit = 0x40;
    static constexpr uint8_t kTimerRunningBit = 0x10;  // in the pacing byte
    static constexpr uint8_t kIdentifyRounds = 10;
    static constexpr uint16_t kInitialPollIndex = 22;
    static constexpr uint32_t kSameGroups = 0x1F000C01;   // the keys agree (or one group)
    static constexpr uint32_t kMixedGroups = 0x1F000C05;  // the keys differ
    static constexpr uint32_t kNoKeyBlock = 0xFFFF;

    // Diagnostics feature words.
    static constexpr uint32_t kFeatureDali = 0x14;
    static constexpr uint32_t kFeatureGroups = 13;

    CBaseDaliDE(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CBaseDaliDE() override;

    // ==== The virtual operations CBaseDaliDE adds, in slot order =========
    // Polls of a device with neither pending work nor an operation; true when one became current.
    virtual bool StartPollOperations();
    // A new control poll; drives the identify countdown.
    virtual bool StartPollControl();
    // The answer of a poll query (258 when none came); sensors keep it.
    virtual void StorePollReply(uint32_t query, uint32_t answer);
    // Control devices create their inputs.
    virtual void SetupKeys() {}
    virtual void SetSensorChannelMode(uint32_t /*channel*/, uint32_t /*mode*/) {}
    virtual bool IsSensorChannelEnabled(uint32_t /*channel*/) const { return true; }
    // Copies node field 3 into the shadow image (the flag is the emergency unit's).
    virtual void ResetE2Image(bool flag);
    // The device-owned E2 bytes besides 0..10: a zero-terminated list.
    virtual const uint16_t* GetE2DefaultsTable() const;
    // Device-owned bytes to field 3, then whether field 3 and the shadow image differ.
    virtual bool CompareMaps();
    // -1 without field 2, else the low 32 bits of the unique id.
    virtual uint32_t GetRandomAddress() const;
    // Refuses (with a log line) an address wider than 24 bits other than all ones.
    virtual void SetRandomAddress(uint32_t address, bool send);
    virtual CXNode* GetKeyNode(uint32_t index) const;
    // A frame seen on the line: flags, address byte, data byte.
    virtual void OnDaliFrame(const uint8_t* frame, uint32_t kind, uint32_t argument);
    virtual void SACommand(uint8_t command, uint8_t frameFlag);
    // The device receive model of the class.
    virtual uint32_t DaliRx(uint32_t argument) = 0;
    // Serves one bit of the pending-work mask; true when it put work on the line.
    virtual bool BuildDaliMessage(uint32_t bit);
    virtual bool QueuePoll(bool force);
    // Each class writes its default image.
    virtual void SetE2Defaults() = 0;
    // The length of node field 3.
    virtual uint32_t GetE2Size() const;
    virtual void ProcessInputEvent(uint32_t /*event*/) {}
    virtual void SetDeviceMode(uint8_t mode, bool send);
    virtual bool IsPanelDevice() const { return false; }
    virtual uint32_t GetInputType(uint32_t /*input*/) const { return 1; }
    virtual uint32_t GetStatusByte() const;
    virtual bool SetInputType(uint32_t /*input*/, uint32_t /*type*/, bool /*send*/) { return false; }
    virtual bool SetKeyRecordByte(uint32_t key, uint8_t value, bool send);
    // The condition type of the keys' groups (0, kSameGroups or kMixedGroups); the first group in group.
    virtual uint32_t GetDdpWord(uint32_t& group) const;
    virtual bool IsValidInputType(uint32_t /*type*/) const { return false; }
    virtual uint32_t GetInputMode(uint32_t /*input*/) const { return 2; }
    // Kept for the order of the interface: every class answers 0.
    virtual uint32_t ReservedOperation() const { return 0; }
    virtual bool IsSensorActive() const { return false; }
    // Whether the class accepts the input event (the base asserts).
    virtual bool ExecuteKeyAction(uint32_t input);
    virtual void StopKeyTimer(uint32_t input, bool stop);
    virtual void SetInputState(uint32_t input, uint32_t inactive);
    virtual void ExecuteKeyActionEx(uint32_t input);
    // The transmit step of the receive model; true when it handed frames to the line.
    virtual bool ServiceTimer() { return false; }
    virtual void CountSensorTicks() {}
    virtual void SendSensorValue() {}
    // Gives a key that came without its label (one read from a design file or
    // from another system, which store none) the label this device gives the
    // key of that index when it makes its keys; a key the device would not
    // make keeps its own.
    virtual void LabelKey(CXNode* key);
    // ==== End of the virtual operations CBaseDaliDE adds =================

    // -- Node-core and device operations the DALI device overrides (BaseDaliDE.cpp)
    bool SetID(uint32_t id) override;
    void SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first = 0,
                  uint16_t last = 0xFFFF) override;
    void SetFieldByte(unsigned n, unsigned element, uint8_t value, bool notify) override;
    bool IsDataEqual(const CXNode* other) const override;
    void IdentifyLEDs(bool on) override;
    bool SupportsExtendedQuery() const override { return true; }
    CXNode* Clone() const override;
    void SetMissing(bool missing, bool markChanged) override;
    uint16_t ClearNodeStatus(uint32_t bits, uint32_t context) override;
    uint16_t SetNodeStatus(uint32_t bits, uint32_t context) override;
    void SetDefaults(uint32_t flags) override;
    void CreateChildren() override;
    bool CanHaveChildren() const override { return true; }
    bool IsUngrouped() const override;
    void GetGroups(std::vector<uint32_t>& list) const override;
    bool IsControlDevice() const override { return true; }
    bool IsPowerSupply() const override;
    bool IsDaliDevice() const override { return true; }
    bool CanBeScanned() const override { return true; }
    void Simulate(uint32_t kind, uint32_t value) override;
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    uint32_t GetBrenikNetDeviceType() const override;
    bool ValidateCRCs(uint32_t context) override;
    // Writes the keys' default first record bytes (a const query of the node
    // core that the DALI control devices answer by bringing the bytes to their
    // defaults); true when a byte changed.
    bool HasDefaultConfiguration() const override;
    void RequestStatusPoll() override;
    uint32_t GetFailureStatus() const override;
    bool HasLevelParameters() const override { return false; }
    // The indicator state of a control device (0 for other devices).
    uint32_t GetDeviceTypeText() override;

    // -- Transactions (BaseDaliDE_ops.cpp)
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;

    // -- Properties, warnings, upload and JSON (BaseDaliDE_w.cpp)
    void BuildProperties(CPropertyList& list) override;
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    uint32_t GetStatusBits() const override;
    bool IsBusy() const override;
    // Field 3 moves on upload by UploadField3.
    bool UploadClassData(uint32_t context) override;
    bool SetMatchedNode(CXNode* node) override;
    bool MatchWith(CXNode* node, bool clearFirst = true, void* window = nullptr) override;
    bool Upload(bool update) override;
    void Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                   const std::vector<uint32_t>& keys) override;
    void Deserialize(const rapidjson::Value& object, bool send) override;

    // ==== The DALI device's own operations =================================
    // -- The subnet
    IDaliSubnet* GetDaliSubnet() const;
    // Flag bit 0 clear, live, and status bit 30 clear (of the node, or of its
    // ancestor at level 4 for deeper nodes).
    bool IsReachable() const;
    // 24 bits, or all ones (32 or 64 bits) for none.
    static bool IsValidRandomAddress(uint64_t address);
    // The device's short address: its node id.
    uint8_t GetShortAddress() const { return static_cast<uint8_t>(GetID()); }

    // -- Frame entry and stand-alone commands (BaseDaliDE.cpp)
    void SASlider(uint8_t level);
    uint8_t GetFrameFlag() const { return m_FrameFlag; }
    uint8_t GetLastFrameAddress() const { return m_LastAddress; }
    uint8_t GetLastFrameData() const { return m_LastData; }
    uint8_t GetLastSASlider() const { return m_LastSASlider; }

    // -- The E2 image and its shadow
    // E2 byte n (0 beyond the image, with an assertion).
    uint8_t GetDataByte(uint32_t n) const;
    // Writes E2 byte n through SetFieldByte; whether it changed.
    bool SetDataByte(uint32_t n, uint8_t value, bool send);
    bool HasShadowImage() const { return !m_ShadowImage.empty(); }
    const std::vector<uint8_t>& GetShadowImage() const { return m_ShadowImage; }
    bool IsDeviceOwnedByte(uint32_t n, uint8_t newValue, uint8_t oldValue) const;
    bool CheckMapByte(uint32_t n, uint8_t value);
    bool SetImageByte(uint32_t n, uint8_t value);
    bool IsDataByteUnchanged(uint32_t n) const;
    void StoreDataByte();
    uint16_t NextPollIndex(uint32_t length);
    // Field 3 and the shadow image are equal over the E2 size.
    bool IsImageEqualToShadow() const;

    // -- Status, identity and firmware
    bool IsBuddyUnderTest();
    bool IsSpecialReadType() const;
    bool IsVersion4OrLater() const;
    bool IsIdentifyInProgress() const;
    uint8_t GetIdentifyCountdown() const { return m_IdentifyInProgress; }
    void SetStatusBit25();
    void ReportFrameEvent(uint32_t code, uint8_t command);
    // The maker's model number of the sub-family (0 for others).
    uint32_t GetModelNumber() const;
    static uint32_t GetModelNumber(uint32_t subFamily);
    // The text-protocol device type of a GTIN.
    static uint32_t DeviceTypeFromGtin(uint64_t gtin);

    // -- Pending work and the current operation (BaseDaliDE_ops.cpp)
    uint32_t GetPendingWork() const { return m_PendingWork; }
    void AddPendingWork(uint32_t bits);
    bool CreateNextTransaction();
    bool TryCancelling();
    void SetOperation(COperation* operation);
    void DeleteOperation(uint32_t code);
    void OnOperationResult(uint32_t code, bool send);
    COperation* GetOperation() const { return m_pOperation.get(); }
    // Gives up the current operation without deleting it: an operation that
    // removes its own device from the line outlives the device.
    COperation* ReleaseOperation() { return m_pOperation.release(); }
    bool ReadDeviceData(uint32_t start, uint32_t length, uint32_t kind);
    bool WriteDeviceData();
    bool ReadMemoryImage(uint32_t kind);
    bool QueueWriteIfChanged();
    bool SendFrame(uint8_t flags, uint8_t address, uint16_t command);
    uint8_t GetMismatchCount() const { return m_MismatchCount; }

    // -- The control-device receive model's shared operations (BaseDaliDE.cpp)
    // One frame of the model to the subnet: kind 0x50, plus 0x08 with the
    // extension flag and 0x80 with the twice flag. Without a subnet it asserts
    // and sends nothing.
    void SendModelFrame(uint8_t address, uint8_t data, bool twice, bool extension);
    // E2 byte 15 := the value when its bit 7 is set (255 = none), else value >> 1.
    void ProgramShortAddress(uint8_t value);

    // -- Keys (BaseDaliDE.cpp)
    // While LabelKey reads the key table, makes nothing and notes the label of the key asked for.
    CXNode* CreateKey(uint32_t index, uint32_t kind, uint32_t labelText, int32_t labelNumber);
    // While LabelKey reads the key table, does nothing.
    void SetKeyCount(uint16_t count);
    // Whether LabelKey is reading this device's key table (SetupKeys then must change nothing).
    bool IsReadingKeyTable() const;
    uint16_t GetKeyCount16() const { return m_KeyCount; }
    void CreateInputKeys();
    bool CollectKeyGroups(uint32_t& group) const;
    bool HasIRKeyBase() const { return m_IRKeyBase != kNoIRKeyBase; }
    uint16_t GetIRKeyBase() const { return m_IRKeyBase; }
    uint16_t GetKeyRecordOffset() const;
    uint8_t GetKeyRecordCount() const { return m_KeyRecordCount; }
    // Key data word n of a key child in host order (0 with an assertion when it lacks the word).
    static uint32_t GetKeyDataWord(const CXNode* key, unsigned word);
    static bool SetKeyDataWord(CXNode* key, unsigned word, uint32_t value, bool send);
    // The key child's own behaviour, when its class gives it.
    static IDaliKey* AsDaliKey(CXNode* key);
    static const IDaliKey* AsDaliKey(const CXNode* key);
    uint32_t GetIndicatorWord() const { return m_IndicatorWord; }
    uint32_t GetLastIndicatorSent() const { return m_LastIndicatorSent; }

    // -- Key settings shared by properties and JSON (BaseDaliDE_w.cpp)
    bool HasMixedKeyGroups() const;
    void SetKeyGroups(uint32_t group, bool send);
    uint32_t GetKeyBlock(uint32_t& block) const;
    void SetKeyBlock(uint32_t block);
    uint8_t GetTimePressDelay() const;
    bool SetTimePressDelay(uint32_t value, bool send);
    uint8_t GetIRFilter() const;
    // The EnOcean id of bytes 20..23, byte 20 the most significant, as the switch's own label prints it.
    uint32_t ReadEnOceanId() const;
    bool SetInputTypeByKind(uint32_t input, uint32_t kind, bool send);
    uint32_t CountKeysOfKind(uint32_t kind) const;
    void CollectPollingInputKeys(std::vector<CXNode*>& list) const;
    // The upload of field 3: device-owned bytes to the matched node, the
    // others from it. The status bits OR 1.
    uint32_t UploadField3(bool& changed, bool send);
    // The enable byte that the IR property and "IR Enabled" write.
    uint8_t EnableByteForIR(bool on) const;

protected:
    // Builds the node's field store with the class's layout: the E2 image
    // all ones, the unique id unset, the group membership list attached.
    void InitDaliNodeData(const NodeLayout& layout);
    // The node data of a control device with a 256-byte or a 128-byte image.
    void InitModelNodeData(uint32_t imageLength);
    // The key records of a control device: their E2 offset (0 = none) and count.
    void SetKeyRecords(uint16_t offset, uint8_t count)
    {
        m_KeyRecordOffset = offset;
        m_KeyRecordCount = count;
    }
    void SetIRKeyBase(uint16_t base, bool largeRemote)
    {
        m_IRKeyBase = base;
        m_bLargeRemote = largeRemote ? 1 : 0;
    }
    // The router application mode: start-up mode 5.
    static bool IsRouterMode();
    // Whether the device is disabled (flag bit 0).
    bool IsDisabledNode() const { return HasFlag(Discovered); }
    // The child node at the index (children in list order).
    CXNode* ChildAt(uint32_t index) const;
    // A new operation of the line engine, made by the subnet; null (with an
    // assertion) without a subnet or when the engine cannot make it.
    COperation* MakeOperation(OperationKind kind, uint32_t start = 0, uint32_t length = 0, uint32_t readKind = 0);
    // Field 7, 0 when the node has none.
    uint32_t GetVersionWord() const;
    // A change of field 3 or 6: the memory work it starts.
    void OnMemoryChanged(bool send);
    // The completion tail of a finished operation.
    void CompletionTail();
    // Copies one shadow byte into field 3 (logs the overwrite).
    void CopyShadowByte(uint32_t n);
    // The firmware defaults of control devices in the router mode.
    void SetFirmwareDefaults();
    // The IR key children.
    void CreateIRKeys();

    // ---- Members (zero, false or empty unless stated) ---------------------------
    std::unique_ptr<COperation> m_pOperation;
    uint8_t m_FrameFlag = 0;
    uint16_t m_KeyRecordOffset = 0;
    uint8_t m_KeyRecordCount = 0;
    uint16_t m_KeyCount = 0;
    uint8_t m_LastSASlider = kNoSlider;
    uint32_t m_PendingWork = 0;
    uint32_t m_IndicatorWord = 0;
    uint32_t m_LastIndicatorSent = 0;
    std::vector<uint8_t> m_ShadowImage;
    uint16_t m_PollIndex = kInitialPollIndex;
    uint8_t m_MismatchCount = 0;
    uint32_t m_SimulationKey = 0;
    // Transmit registers of the receive model that the base touches.
    uint8_t m_RequestByte = 0;
    uint8_t m_SendTwiceMask = 0;
    uint8_t m_RepeatMode = 0;
    platform::TimerId m_ModelTimerId = 0;
    uint32_t m_TimerContext = 0;
    uint8_t m_ResendFlags = 0; // bit 0 pending, bit 1 in flight
    uint8_t m_PendingInputEvent = kNoInputEvent;
    uint8_t m_SendTag = 0;
    uint8_t m_LastConfirmedTag = 0;
    uint8_t m_PacingByte = 0;  // bit 4: the timer-running bit
    // The last frame seen.
    uint8_t m_LastAddress = 0;
    uint8_t m_LastData = 0;
    uint8_t m_KeyChanged = 0;
    uint8_t m_IdentifyInProgress = 0;
    uint16_t m_IRKeyBase = kNoIRKeyBase;
    uint8_t m_bLargeRemote = 0;
};
