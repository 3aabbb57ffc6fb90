#pragma once
// CDaliSubnet: the node of one DALI line and its line engine. The engine turns
// the work of the line's devices and of its own operations into packets of
// DALI frames, hands each packet to the line interface, reads back what the
// interface reports (acknowledgements, replies, frames seen on the line, line
// and interface events), gives the replies to whoever asked and records every
// event in the line's history log.
//
// The engine runs on the subnet's queue thread. While that thread does not run
// (the line has not been started) every transaction is carried out at once and
// the packet is looped back as if the line had echoed it, so that the device
// models see the frames.
//
// The packet is written by the interface subclass (Write), never while the
// queue thread holds the global or node lock: the engine hands it to its
// sender, whose thread does the write, so an interface that does not answer
// cannot stall the tree.
//
// The class's definitions span several files: DaliSubnet.cpp (the engine: the
// transmit side, the pending list, operations, system messages),
// DaliSubnet_rx.cpp (interface messages and replies), DaliSubnet_w.cpp (the
// settings word, properties, texts and diagnostics), DaliSubnet_query.cpp
// (text-protocol queries and trace files), DaliSubnet_ops.cpp (what the
// operations ask of their line, and the device operations it makes) and
// DaliSubnet_fade.cpp (the fade table and the acceleration of group messages).
//
// The virtual operations CDaliSubnet adds follow those of CXSubNet in their
// fixed order: StartSubnet, Write, SendInterfaceReset.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/DaliSubnetInterface.h"
#include "foundation/ColourValue.h"
#include "subnets/CorvantisMessageArray.h"
#include "subnets/DaliPacketSender.h"
#include "subnets/XSubNet.h"

class CBaseDaliDE;
class COperation;

// The bits of the driver state (0 is DriverIdle).
enum DriverState : uint8_t {
    DriverIdle = 0x00,
    DriverTxPending = 0x01,  // a packet went to the interface; its acknowledgement is due
    TxReplyPending = 0x02,   // a frame of another master awaits its replies
    DriverStarting = 0x04,   // the start command went out; the status message is due
    DriverLineDown = 0x08,   // the line has no power
};

// One entry of the pending list: the address (0..63 a device, 64 the subnet's
// own operation and work) and its priority word.
struct PendingDevice {
    uint32_t priority = 0;
    uint16_t address = 0;
};

// The state of a fade-table entry (and of the request a load hands over).
enum DaliSendRequest : uint16_t {
    DALISendRq_None = 0,
    DALISendRq_Level = 1,
    DALISendRq_Command = 2,
    DALISendRq_StepUp = 3,
    DALISendRq_StepDown = 4,
    DALISendRq_Up = 5,
    DALISendRq_Down = 6,
};

// The value of the acceleration map (keyed by logical group): bits 0-15 the
// score (member loads), bits 16-23 the DALI group, then the flag bits.
namespace AccelerationGroup {
constexpr uint32_t kScoreMask = 0xFFFF;
constexpr unsigned kDaliGroupShift = 16;
constexpr uint32_t kAllocated = 1u << 24;
constexpr uint32_t kUsed = 1u << 25;
// The bits the member loads set when they are programmed (26, 27, 28-31).
constexpr uint32_t kLoadBits = 0xFC000000;
constexpr uint32_t kNew = 0x00FF0000;
constexpr uint32_t DaliGroup(uint32_t record) { return (record >> kDaliGroupShift) & 0xFF; }
} // namespace AccelerationGroup

// The kinds of progress an operation reports.
enum DiscoProgress : uint32_t {
    DP_None = 0,
};

class CDaliSubnet : public CXSubNet, public IDaliSubnet {
public:
    static constexpr uint32_t kSubFamily = 7;
    static constexpr uint16_t kNoAddress = 0xFFFF;
    static constexpr uint16_t kSubnetAddress = 64;
    static constexpr uint32_t kPendingSlots = 65;
    static constexpr uint32_t kMaxFramesPerPacket = 8;
    static constexpr uint32_t kPacketBytes = 30;       // after the length byte
    static constexpr uint32_t kReceiveBytes = 27;      // after the length byte
    static constexpr uint32_t kReplySlots = 20;
    static constexpr uint32_t kMaxDeferredBytes = 1499;
    static constexpr uint32_t kWatchdogMs = 25000;
    static constexpr uint32_t kPingPeriod = 630;
    // The interface's start command, as a direct message.
    static constexpr std::array<uint8_t, 4> kStartCommand{3, 0x82, 0x07, 0x00};

    // Frame flags (the first byte of every frame).
    static constexpr uint8_t kFlagsForward = 0x50;
    static constexpr uint8_t kFlagReplyExpected = 0x04;
    static constexpr uint8_t kFlagSendTwice = 0x80;
    static constexpr uint8_t kFlagOwnCommandSet = 0x08;
    static constexpr uint8_t kFlagDtr1 = 0x01;

    // Reply values of the reply slots beyond a backward frame's byte.
    static constexpr uint32_t kReplyNone = 256;
    static constexpr uint32_t kReplyCollision = 257;
    static constexpr uint32_t kReplyMissing = 258;
    static constexpr uint32_t kReplyFailed = 259;

    // The subnet's own work bits (its priority on the pending list).
    static constexpr uint32_t kWorkFades = 0x40000;
    static constexpr uint32_t kWorkEmergencyIdentify = 0x100;
    // A TERMINATE is to be broadcast: the line's own operation ended while the
    // gear it had initialised for a search still waited for one.
    static constexpr uint32_t kWorkTerminate = 0x200;

    // The fade table: 0..63 the short addresses, 64..79 the DALI groups, 80 broadcast.
    static constexpr uint32_t kFadeEntries = 81;
    static constexpr uint32_t kFadeGroupBase = 64;
    static constexpr uint32_t kFadeBroadcast = 80;
    static constexpr uint32_t kAddressFadeSlots = 128;
    static constexpr uint8_t kFadeUnknown = 0xFF;
    // A cached fade time of 16 + v: fade time 0 with the extended fade time v.
    static constexpr uint8_t kExtendedFadeBase = 16;
    static constexpr uint32_t kNoFadeChange = 0xFFFFFFFF;
    // The fade times of the DALI fade-time indexes 0..15, in hundredths of a second.
    static constexpr std::array<uint16_t, 16> kFadeTimes{50,   71,   100,  141,  200,  282,  400,  566,
                                                         800,  1131, 1600, 2263, 3200, 4526, 6400, 9051};

    // The settings word's bits (node field 3).
    enum SettingsBit : uint32_t {
        AutoHealByType = 1u << 0,
        AllowHealByShortAddress = 1u << 1,
        PropagateHistory = 1u << 2,
        DisableBackgroundPolling = 1u << 3,
        DisableForegroundPolling = 1u << 4,
        AllowHealByLongAddress = 1u << 5,
        DisableFadeAcceleration = 1u << 6,
        DirectProportionChange = 1u << 7,
        SettingsFlag8 = 1u << 8,
        SimulateDevices = 1u << 9,
    };
    static constexpr unsigned kSettingsField = 3;
    static constexpr unsigned kVersionField = 7;
    static constexpr unsigned kSystemSizeShift = 10;
    static constexpr uint32_t kSystemSizeMask = 0x3F;
    static constexpr unsigned kDiscoveryPolicyShift = 16;
    static constexpr unsigned kPollingRateShift = 24;
    static constexpr uint32_t kDefaultPollingRate = 100;
    static constexpr uint32_t kMinPollingRate = 10;

    // Node status bits of the line.
    static constexpr uint32_t kStatusMissing = 0x4;
    static constexpr uint32_t kStatusNoFreeAddresses = 0x10000000;
    static constexpr uint32_t kStatusInterfaceFault = 0x100000;

    CDaliSubnet(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CDaliSubnet() override;
    CDaliSubnet(const CDaliSubnet&) = delete;
    CDaliSubnet& operator=(const CDaliSubnet&) = delete;

    // ---- Node operations the DALI line overrides (DaliSubnet.cpp) -------------------------------
    void DestructorHelper() override { DestructorHelper(false); }
    // Also ends the sender after its write in progress: a subclass's destructor
    // calls it while the subclass's Write still exists.
    void KillThreadAndEvents() override;
    size_t GetMemorySize() const override;
    bool SupportsEmergencyTests() const override { return true; }
    uint32_t GetNodeStatus() const override;
    void CacheNodeStatus() override;
    uint32_t GetMaxChildren() const override { return 64; }
    bool SupportsHistory() const override { return true; }
    bool CanBeScanned() const override;
    uint32_t GetBrenikNetDeviceType() const override { return 1; }
    CXNode* RemoveSubNode(uint32_t address, bool notify) override;
    bool DeleteChildUsingIndex(uint32_t address, uint32_t reason) override;
    void MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) override;
    uint32_t CustomThreadStart() override;
    bool PopAndProcess() override;
    void ReportEvent(uint32_t code, uint16_t parameter) override;
    void AddSerialNodeId(CXNode* device, uint32_t nodeId) override { CXSubNet::AddSerialNodeId(device, nodeId); }

    // ---- Settings, properties, texts and diagnostics (DaliSubnet_w.cpp) -------------------------
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    bool MatchesSearchText(const std::string& text) const override;
    bool GetToolTipText(bool skip, std::string& out) const override;
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    void GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                            std::vector<uint32_t>& counters) override;
    std::unique_ptr<CLogDE> CreateHistoryLog(const std::string& name) override;
    // The tooltip of a kind: 1 the interface-fault detail, 0 the missing devices.
    bool GetToolTipTextOfKind(uint32_t kind, std::string& out) const;
    // The history log sets up its folder again with the mode when the record's
    // kind is the line's own; other kinds go to the children.
    void RouteLogRecordOfKind(uint32_t kind, uint32_t mode);
    // The tree's form: the record is the node kind, the length the logging mode.
    void RouteLogRecord(const void* record, uint32_t mode) override
    {
        if (record != nullptr)
            RouteLogRecordOfKind(*static_cast<const uint32_t*>(record), mode);
    }
    // Whether the user's access level is at least 0x8000000.
    bool IsHighAccessLevel() const;

    // ---- New devices and address swaps (DaliSubnet_devices.cpp) ---------------------------------
    // What a discovery found: the 24-bit random address (bytes 0-2) and the short address (byte 3).
    struct FindRecord {
        uint32_t randomAddress = 0;
        uint8_t shortAddress = 0;
    };
    // An address wanted for a found device: a control device or a load, its
    // random address, and the 64 addresses that may not be used.
    struct FindRequest {
        bool controlDevice = false;
        uint32_t randomAddress = 0;
        const std::array<bool, 64>* excluded = nullptr;
    };
    // The node that now stands for the found device; null when the model was
    // not changed for it (the device is to be moved, or a node was deleted).
    CXNode* HandleNewDevice(const FindRecord& find, const CProductId& product, bool force);
    // 255 when no address can be had.
    uint8_t AllocateAddressForDevice(const FindRequest& request);
    uint8_t FindMissingByRandomAddress(uint32_t subFamily, uint32_t randomAddress, uint8_t excludedId) const;
    uint8_t FindSingleMissingOfKind(uint32_t subFamily) const;
    // Modes 21 (from address 0) and 22 (from the top down).
    bool FindFreeAddress(uint32_t& address, uint32_t mode) override;
    // On a live line the devices are moved first and the model follows.
    void SwapNodeIDs(uint32_t a, uint32_t b, uint32_t c) override;
    static bool AreScenePanelKinds(const CProductId& first, const CProductId& second);
    // Kinds of one family: their catalogue rows name the same kind to stand in for them.
    static bool IsSameSubFamily(uint32_t first, uint32_t second);
    // A device's event: the parameter carries its command address byte 2a + 1.
    void ReportDeviceEvent(uint32_t code, uint8_t shortAddress);

    // ---- Text-protocol queries and trace files (DaliSubnet_query.cpp) ---------------------------
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    void ImportTraceFile(const std::string& path);
    // One record (length byte first) of at most available bytes; the bytes used.
    uint32_t ImportTraceRecord(const uint8_t* record, uint32_t available);

    // ---- The operations CDaliSubnet adds, in order -----------------------------------------------
    virtual void StartSubnet();
    // The interface sends the packet (a length byte and the frames; the short
    // form only the three bytes after the length byte). It may block while the
    // interface does not take the bytes: it runs on the sender's thread, with no
    // node lock held. False when the packet could not be sent.
    virtual bool Write(const uint8_t* packet, bool shortForm) = 0;
    virtual void SendInterfaceReset() {}

    // The form that only stops the thread (fromDestructor) leaves the queue's tear-down out.
    void DestructorHelper(bool fromDestructor);

    // ---- What the device nodes ask of their line (IDaliSubnet) ----------------------------------
    void QueueDevice(uint8_t address, uint32_t priority) override;
    uint32_t SendDaliFrame(uint32_t flags, uint8_t address, uint32_t command) override;
    // 0xFF: the whole line.
    void DoRefresh(uint32_t mode, uint8_t address) override;
    bool IsDeviceInState(uint8_t address) override { return IsEmergencyDeviceUnderTest(address); }
    void StoreModifier(uint8_t shortAddress, const DaliMessage& message) override;
    bool CancelAcceleration(uint32_t group) override;
    bool GetSettingsBit6() const override { return GetDisableFadeAcceleration(); }
    bool GetSettingsBit7() const override { return GetDirectProportionChange(); }
    void LogDaliFrame(const uint8_t* record) override;
    void SetCorvantisColour(uint16_t x, uint16_t y, uint16_t mirek) override;
    void GetCorvantisColour(uint16_t& x, uint16_t& y, uint16_t& mirek) const override;
    void RequestRescan() override { RestartPoll(); }

    // ---- What the operations ask of their line (DaliSubnet_ops.cpp) ----------------------------
    // The device's operations of the kinds the line makes; null for the others.
    COperation* CreateOperation(const OperationRequest& request, CBaseDaliDE& device) override;
    // The reply slots and the progress are the engine's (their bodies are in DaliSubnet.cpp).
    uint32_t GetReply(uint32_t index) const override;
    uint32_t FindFailedReply(uint32_t count) const override;
    void SetOperationProgress(uint32_t kind, uint8_t address) override;
    uint32_t GetLineSystemSize() const override;
    CXNode* GetLineChild(uint8_t address) const override;
    uint32_t GetLineId() const override;
    CXNode* RemoveLineChild(uint8_t address) override;
    void SwapLineChildIds(uint32_t a, uint32_t b, uint32_t c) override;

    // ---- The engine (DaliSubnet.cpp) -------------------------------------------------------------
    void StartOperation(COperation* operation);
    COperation* GetCurrentOperation() const { return m_pOperation.get(); }
    uint32_t GetOperationDiscoProgress() const { return m_OperationProgress; }
    uint8_t GetProgressAddress() const { return m_ProgressAddress; }
    bool IsEmergencyDeviceUnderTest(uint8_t address);
    void AddSubnetWork(uint32_t bits);
    void ClearSubnetWork(uint32_t bits);
    void SetSubnetWork(uint32_t mask);
    uint32_t GetSubnetWork() const { return m_SubnetWork; }
    void SetDriverStateBits(uint8_t bits);
    void ClearDriverStateBits(uint8_t bits);
    uint8_t GetDriverState() const { return m_DriverState; }
    uint32_t GetStateTime() const { return m_StateTime; }
    bool IsDriverIdle() const { return m_DriverState == DriverIdle; }
    void ClearReplies();
    bool IsAcknowledged(uint8_t flags);
    bool IsPacketPending() const { return m_PacketPending != 0; }
    void SetPacketPending(bool pending) { m_PacketPending = pending ? 1 : 0; }
    bool NextPending();
    bool NextTransaction();
    bool GetSubnetMessage();
    bool Transmit();
    bool SendCommandDirect(const uint8_t* message);
    void SendStartCommand();
    void ResetDriverState();
    void Discover();
    // Discover for a caller on another thread: on the line's own thread while
    // it runs, where every engine step runs under the global system lock and
    // the node lock; otherwise at once under both locks.
    void DiscoverOnLine();
    void SetDiscoverType(uint32_t type);
    uint32_t GetDiscoverType() const { return m_DiscoverType; }
    void CloseRefreshGate() { m_RefreshGate = 0; }
    bool IsRefreshGateOpen() const { return m_RefreshGate != 0; }
    void StartPhysicalSelection(uint32_t mode);
    void PhysicalSelectionFound(uint8_t address) override;
    bool IsPhysicalSelectionRunning() const { return m_PhysicalSelection != 0; }
    void RestartPoll() { m_RestartPoll = 1; }
    bool StoreOrProcessCommsMessage(CXMsg& msg);
    void ProcessCommsMessage(CXMsg& msg);
    void RefreshLoadLevels();
    void SetSensorChannelModes(uint32_t mode);
    bool AreSensorChannelsEnabled(uint32_t channel);
    void SetCachedFadeTime(uint8_t fadeTime) { m_CachedFadeTime = fadeTime; }
    // The load's pending-request state back to none (its entry has gone out).
    void ClearLoadRequestState(CXNode* load);
    uint8_t GetCachedFadeTime() const { return m_CachedFadeTime; }
    uint8_t GetCachedExtendedFade() const { return m_CachedExtendedFade; }
    // A diagnostics line of the engine: the line's feature word with the sub-feature
    // bits, formatted only when that feature is recorded at that level, cut to 1023 characters.
    void Log(uint32_t subFeature, uint16_t level, const char* format, ...) const __attribute__((format(printf, 4, 5)));
    // Bytes from the interface that do not make sense: a warning of the
    // subnets feature, whatever engine sub-features are recorded, naming the line.
    void LogBadInput(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // The line's feature word: DF_SUBNETS with the sub-feature of the first line or of the others.
    uint32_t FeatureWord(uint32_t subFeature) const;

    // ---- Fades and their acceleration (DaliSubnet_fade.cpp) ------------------------------------
    // The next stored request as frames or an operation; false when none is stored.
    bool GenerateFade();
    // The broadcast frames that set the line's fade time for the request; how many.
    uint8_t PrepareFadeTime(uint32_t fade, uint32_t type);
    // The fade rate of the rate word, when it differs from the cached one.
    bool PrepareFadeRate(uint32_t rate);
    // The DALI extended fade time byte: multiplier in bits 4-6, base - 1 in bits 0-3.
    static uint8_t EncodeExtendedFade(uint32_t fade, uint32_t type);
    // The smallest index whose fade time is at least the fade (hundredths); 15 past the table.
    static uint8_t FadeTimeIndex(uint32_t fade);
    // The cached fade time in hundredths; -1 when no standard index is cached.
    int32_t GetCachedFadeTimeHundredths() const;
    void SetAddressFadeTime(uint32_t destination, uint32_t index);
    uint8_t GetAddressFadeTime(uint32_t destination) const { return m_AddressFadeTimes.at(destination); }
    // The line's fade time and fast fade time are unknown again.
    void ForgetFadeCaches();
    uint8_t GetCachedFadeRate() const { return m_AddressFadeTimes[kAddressFadeSlots - 1]; }
    const DaliMessage& GetFadeEntry(uint32_t index) const { return m_FadeTable.at(index); }
    uint32_t GetFadeCursor() const { return m_FadeCursor; }
    // A group message merged into one DALI group request; true when taken.
    bool AccelerateComms(CXMsg& msg, uint32_t group);
    bool AccelerateMessage(uint32_t group);
    // The DALI groups 0..15 given to the logical groups with the most loads.
    void AllocateAccelerationGroups();
    const std::map<uint16_t, uint32_t>& GetAccelerationMap() const { return m_AccelerationMap; }
    void LogDaliMessage(const char* prefix, const DaliMessage& message) const;
    void LogAccelerationGroup(const char* prefix, uint32_t record) const;
    // Whether two requests send the same (type and option are not compared).
    static bool IsSameRequest(const DaliMessage& a, const DaliMessage& b);

    // ---- The scene panels' colour seen on the line (DaliSubnet_colour.cpp) ----------------------
    // One frame the engine processes (a length byte, then the frame).
    void CaptureColourFrame(const uint8_t* buffer);
    // The value of the DTR1 and DTR0 frames taken for a colour command.
    void SetCorvantisColour(uint8_t opcode);
    // The colour last broadcast: a colour temperature, else an xy point, else none.
    ColourValue GetCorvantisColour() const;
    void ClearCorvantisColour();
    const CCorvantisMessageArray& GetColourCapture() const { return m_ColourCapture; }

    // ---- Polling and supervision (DaliSubnet_poll.cpp) ----------------------------------------
    // The service step the interface runs after every wake-up of the queue
    // thread: the poll timer, the watchdog, and the next transaction.
    void ServiceDriver();
    // One poll period: the ping countdown, then a foreground or a background step.
    void PollTick();
    // One step of the background poll over the line's addresses.
    void DoPoll();
    // The presence times of the line's multisensors: every 50 ms, while one of
    // them has a time running, a tick for each; the ticks a late service step
    // missed are counted from the clock, at most kMaxPresenceCatchUp at once.
    // Lowers the queue's wait so that the thread wakes for the next tick.
    void PresenceTick(uint32_t now);
    static constexpr uint32_t kPresenceTickMs = 50;
    static constexpr uint32_t kMaxPresenceCatchUp = kWatchdogMs / kPresenceTickMs;
    uint16_t GetPollAddress() const { return m_PollAddress; }
    uint16_t GetPollIndex() const { return m_PollIndex; }
    bool IsPollRoundFlagSet() const { return m_PollRoundFlag != 0; }
    // The poll period of the settings, in milliseconds.
    uint32_t GetPollPeriodMs() const;

    // ---- The receive side (DaliSubnet_rx.cpp) ---------------------------------------------------
    // One message from the interface: a length byte below 0x20 and that many
    // bytes of items, or one 3-byte item. True when a collision item was seen.
    bool ProcessInterfaceMessage(const uint8_t* message, uint32_t size);
    void CompleteStep(uint8_t flags);
    bool ProcessFrames(const uint8_t* buffer, bool own);
    void RetryOrAbandon();
    void AbandonTransaction();
    // A frame's history record, recorded.
    void LogFrame(const uint8_t* frame, uint32_t reply, bool own);
    static uint32_t MakeFrameWord(const uint8_t* frame, uint32_t reply, bool own);

    // ---- The settings word (DaliSubnet_w.cpp) ---------------------------------------------------
    uint32_t GetSettings() const;
    void SetSettings(uint32_t settings, bool send);
    // One flag of the settings word (an enumerator of its bits).
    bool HasSettingsBit(uint32_t bit) const;
    void SetSettingsBit(uint32_t bit, bool on, bool send);
    bool GetAutoHealByType() const;
    void SetAutoHealByType(bool on, bool send);
    bool GetAllowHealByShortAddress() const;
    void SetAllowHealByShortAddress(bool on, bool send);
    bool GetPropagateHistory() const;
    void SetPropagateHistory(bool on);
    bool GetDisableBackgroundPolling() const;
    void SetDisableBackgroundPolling(bool on, bool send);
    bool GetDisableForegroundPolling() const;
    void SetDisableForegroundPolling(bool on, bool send);
    bool GetAllowHealByLongAddress() const;
    void SetAllowHealByLongAddress(bool on, bool send);
    bool GetDisableFadeAcceleration() const;
    void SetDisableFadeAcceleration(bool on);
    bool GetDirectProportionChange() const;
    void SetDirectProportionChange(bool on);
    bool GetSettingsFlag8() const;
    void SetSettingsFlag8(bool on);
    bool GetSimulateDevices() const;
    void SetSimulationFlag(bool on);
    uint32_t GetSystemSize() const;
    bool SetSystemSize(uint32_t size, bool send);
    uint32_t GetDiscoveryPolicy() const;
    void SetDiscoveryPolicy(uint32_t policy);
    uint32_t GetPollingRate() const;
    void SetPollingRate(uint32_t rate, bool send);
    bool IsHealSettingMixed() const;
    bool HasNoFreeAddresses() const;
    void LogSettings() const;
    uint32_t GetTotalBusCurrent() const;
    void GetListLabels(std::string& out) const;
    void CollectInputUnitData(std::vector<CXNode*>& inputs) const;
    // The engine's system size member (the addresses the line scans).
    uint16_t GetEngineSystemSize() const { return m_SystemSize; }

    // ---- State the tests and the interface read ---------------------------------------------------
    uint16_t GetCurrentAddress() const { return m_CurrentAddress; }
    uint16_t GetPendingCount() const { return m_PendingCount; }
    const PendingDevice& GetPendingEntry(uint32_t index) const { return m_Pending[index]; }
    // The transmit packet: its length byte, then the frames.
    const uint8_t* GetTransmitPacket() const { return m_TransmitPacket.data(); }
    uint8_t GetFrameCount() const { return m_FrameCount; }
    uint8_t GetReplyCount() const { return m_ReplyCount; }
    const uint8_t* GetReceiveBuffer() const { return m_ReceiveBuffer.data(); }
    bool HasDeferredMessage() const { return !m_DeferredMessage.empty(); }
    const std::array<uint8_t, 2>& GetInterfaceStatus() const { return m_InterfaceStatus; }
    int16_t GetPingCountdown() const { return m_PingCountdown; }
    void SetPingCountdown(int16_t value) { m_PingCountdown = value; }
    uint32_t GetSkewCounter(unsigned n) const { return m_SkewCounters[n]; }
    uint32_t GetTimingCounter(unsigned n) const { return m_TimingCounters[n]; }
    // The packets handed to the sender and not yet written.
    uint32_t GetUnsentPackets() const { return m_Sender.GetQueuedCount(); }

protected:
    // The interface's sender, for the subclasses that stop it first.
    CDaliPacketSender& GetSender() { return m_Sender; }

private:
    // Whether the engine may hand packets to the interface: the queue thread
    // runs (seen from the thread itself, before its creator has noted it).
    bool IsEngineRunning() const { return IsThreadRunning() || IsOnOwnThread(); }
    // Appends one frame; 0 when the packet is full.
    uint32_t AppendFrame(uint8_t flags, uint8_t address, uint8_t data);
    // Ends a transaction: packet, replies and frames cleared, no current address.
    void EndTransaction();
    // Follows the INITIALISE and TERMINATE frames of a packet the line sends.
    void NoteInitialiseFrames(bool sent);
    // Builds the TERMINATE that the gear still wait for; false when none is due.
    bool SendPendingTerminate();
    // An unfinished operation is cancelled first unless told otherwise.
    void DeleteCurrentOperation(bool cancel = true);
    // The fade-table entry of a short address that leaves the line is cleared.
    void ForgetFadeRequest(uint32_t address);
    // The line's children; none without a child list.
    std::vector<CXNode*> ChildNodes() const;
    // The device at the address, when it is a DALI device.
    CBaseDaliDE* GetDaliChild(uint32_t address) const;
    void OnEventReported() override;
    // The settings word's defaults, not sent to the router.
    void SetDefaultSettings();
    // Set while QueueDevice carries out a line's work at once (no thread): a
    // device that queues more work meanwhile goes on the list instead.
    bool m_bRunningAtOnce = false;
    // The children a frame goes to, kept between packets.
    std::vector<CXNode*> m_FrameReceivers;
    uint32_t m_DispatchDepth = 0;

    // The pending list, descending priority, equal priorities in queueing order.
    std::array<PendingDevice, kPendingSlots> m_Pending{};
    // By DALI destination (127 broadcast, which is also the cached fade rate).
    std::array<uint8_t, kAddressFadeSlots> m_AddressFadeTimes = MakeAddressFadeTimes();
    static constexpr std::array<uint8_t, kAddressFadeSlots> MakeAddressFadeTimes()
    {
        std::array<uint8_t, kAddressFadeSlots> times{};
        for (uint8_t& t : times)
            t = 7;
        return times;
    }
    uint8_t m_CachedFadeTime = 0xFF;
    int16_t m_PingCountdown = 0;
    std::array<uint32_t, 2> m_SkewCounters{};
    std::unique_ptr<COperation> m_pOperation;
    // One system message that arrived while the driver was busy (its words).
    std::vector<uint32_t> m_DeferredMessage;
    // The length byte (3 x frames) and the frames.
    std::array<uint8_t, 1 + kPacketBytes> m_TransmitPacket{};
    uint32_t m_StateTime = 0;
    std::map<uint16_t, uint32_t> m_AccelerationMap;
    uint32_t m_SubnetWork = 0;
    uint32_t m_FadeCursor = 0;
    std::array<DaliMessage, kFadeEntries> m_FadeTable = MakeFadeTable();
    // Every entry cleared (the message's own default option is not "none").
    static constexpr std::array<DaliMessage, kFadeEntries> MakeFadeTable()
    {
        std::array<DaliMessage, kFadeEntries> table{};
        for (DaliMessage& entry : table)
            entry.mode = 0;
        return table;
    }
    std::array<uint32_t, kReplySlots> m_Replies{};
    uint32_t m_DiscoverType = 1;
    uint32_t m_OperationProgress = DP_None;
    uint16_t m_PendingCount = 0;
    uint16_t m_PollIndex = 0;
    uint16_t m_PollAddress = 65;
    uint16_t m_CurrentAddress = kNoAddress;
    uint16_t m_SystemSize = 64;
    // The length byte counts itself: 1 when empty.
    std::array<uint8_t, 1 + kReceiveBytes> m_ReceiveBuffer{};
    std::array<uint8_t, 3> m_LastFrame{0xFF, 0xFF, 0xFF};
    uint8_t m_DriverState = DriverIdle;
    uint8_t m_ReplyCount = 0;
    uint8_t m_ReplyReceived = 0;
    uint8_t m_FrameCount = 0;
    uint8_t m_PacketPending = 0;
    uint8_t m_ProgressAddress = 0;
    uint8_t m_CachedExtendedFade = 0xFF;
    uint8_t m_RefreshGate = 1;
    // Set while gear may be in the initialised state that a search of the
    // line's sent them to (INITIALISE), until a TERMINATE went out.
    uint8_t m_GearInitialised = 0;
    uint8_t m_PhysicalSelection = 0;
    uint8_t m_PollRoundFlag = 1;
    uint8_t m_RestartPoll = 0;
    // Set while the presence tick runs; the due time of its next tick.
    uint8_t m_PresenceTickArmed = 0;
    uint32_t m_PresenceTickDue = 0;
    CCorvantisMessageArray m_ColourCapture;
    uint16_t m_ColourX = 0;
    uint16_t m_ColourY = 0;
    uint16_t m_ColourMirek = 0;
    std::array<uint8_t, 2> m_InterfaceStatus{};
    std::array<uint32_t, 2> m_TimingCounters{};
    CDaliPacketSender m_Sender;

    friend class CDaliSubnetTestAccess;
};
