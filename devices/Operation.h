#pragma once
// COperation: a small state machine of the DALI line engine for everything
// that takes more than one frame or waits for backward frames (polls, memory
// reads and writes, the removal of a device's configuration, the line's own
// discovery and addressing). The engine asks it for the frames of its next
// transaction (CreateTransaction), sends them as one packet and hands the
// replies back (HandleTransaction), which sets the next state.
//
// The state and the result: the state is the step the operation is at; 0
// means finished, and an operation made with a subnet starts at a state of
// its own (1 unless it says otherwise). The result is what the finished
// operation tells its owner: 0 at start, 1 "still running" (never handed to
// the owner), 2..7 the result codes the device acts on. CreateTransaction
// answers 1 while it queued a transaction, else the result.
//
// The class stays in the device floor: a device reads only what is declared
// here, and asks its subnet to make the operation it needs
// (IDaliSubnet::CreateOperation), so the device floor knows none of the
// concrete operation classes.
#include <array>
#include <cstdint>

class CBaseDaliDE;
class IDaliSubnet;

// The operations a device asks its subnet for.
enum class OperationKind : uint8_t {
    Read,          // COperationRead (device, subnet, start, length, kind)
    Write,         // COperationWrite: the E2 bytes that differ from the shadow image
    PollControl,   // COperationPollControl: poll of a control device
    DeleteAction,  // COperationDeleteAction: the device's configuration leaves the line
    PollLux,       // COperationPollLux: one QUERY ACTUAL LEVEL per poll
    WriteMap,      // COperationWriteMap: the device's memory map
};

// What the device passes with the request; start, length and kind only for a read.
struct OperationRequest {
    OperationKind kind = OperationKind::Read;
    uint32_t start = 0;
    uint32_t length = 0;
    uint32_t readKind = 0;
};

class COperation {
public:
    // States: 0 finished; 1 the first step of most operations.
    static constexpr uint32_t kStateFinished = 0;
    static constexpr uint32_t kStateFirst = 1;
    // One retry counter per state below this.
    static constexpr uint32_t kStateCount = 35;
    // Results: 1 while running; 5 a mismatch that starts an address check.
    static constexpr uint32_t kResultNone = 0;
    static constexpr uint32_t kResultRunning = 1;
    static constexpr uint32_t kResultMismatch = 5;
    // The priority word that puts a waiting operation before every work bit.
    static constexpr uint32_t kDefaultPriority = 0x80000;
    // A state is sent at most this many times.
    static constexpr uint32_t kRetryLimit = 5;

    // Reply-slot values beyond a backward frame's byte.
    static constexpr uint32_t kReplyNone = 256;
    static constexpr uint32_t kReplyCollision = 257;
    static constexpr uint32_t kReplyMissing = 258;
    static constexpr uint32_t kReplyFailed = 259;
    // CheckReplies: the state is being sent again.
    static constexpr uint32_t kReplyRetrying = 260;
    static constexpr uint32_t kMaxReplySlot = 19;

    // Frame flags of the frames operations queue.
    static constexpr uint8_t kFlagsForward = 0x50;
    static constexpr uint8_t kFlagsQuery = 0x54;
    static constexpr uint8_t kFlagsOwn = 0x58;
    static constexpr uint8_t kFlagsOwnQuery = 0x5C;
    static constexpr uint8_t kFlagsTwice = 0xD0;

    // Subnet events the operations report.
    static constexpr uint32_t kEventMultiReply = 768;
    static constexpr uint32_t kEventChecksumMismatch = 769;
    static constexpr uint32_t kEventE2Mismatch = 770;
    static constexpr uint32_t kEventLoadAtControlAddress = 771;
    static constexpr uint32_t kEventSerialNumber = 772;
    static constexpr uint32_t kEventLoadReadMismatch = 773;
    static constexpr uint32_t kEventNoReply = 776;
    static constexpr uint32_t kEventNonCompliance = 794;

    // The device's node status bit of a device that broke the DALI rules.
    static constexpr uint32_t kStatusNonCompliant = 0x2000000;

    // Without a subnet the operation is finished from the start (an internal fault).
    COperation(CBaseDaliDE* device, IDaliSubnet* subnet);
    COperation(const COperation&) = delete;
    COperation& operator=(const COperation&) = delete;
    virtual ~COperation() = default;

    // The transaction built last is complete: read the replies, set the next
    // state (0 to finish). The engine passes reply slot 0. The base finishes.
    virtual void HandleTransaction(uint32_t reply);
    // Queues the frames of the current state and answers 1; any other value
    // means there is no transaction and is the operation's result.
    virtual uint32_t CreateTransaction() = 0;

    CBaseDaliDE* GetDevice() const { return m_pDevice; }
    IDaliSubnet* GetSubnet() const { return m_pSubnet; }
    // The owner ends the operation before it has finished (a reset of the
    // line, another operation taking its place): the operation puts back what
    // it set on its owner for its run. Called before Detach.
    virtual void Cancel() {}
    // The owner lets go of the operation before it deletes it: nothing the
    // operation does afterwards may reach device or subnet.
    void Detach()
    {
        m_pDevice = nullptr;
        m_pSubnet = nullptr;
    }
    uint32_t GetPriority() const { return m_Priority; }
    uint32_t GetState() const { return m_State; }
    bool IsFinished() const { return m_State == kStateFinished; }
    uint32_t GetResult() const { return m_Result; }
    bool IsInterruptible() const { return m_bInterruptible != 0; }
    uint8_t GetShortAddress() const { return m_ShortAddress; }
    uint8_t GetDestination() const { return m_Destination; }
    uint8_t GetSystemSize() const { return m_SystemSize; }
    bool HasGoneMissing() const { return m_bGoneMissing != 0; }
    bool HasSeenNonCompliance() const { return m_bNonCompliantSeen != 0; }
    // 0 for a state without a counter.
    uint8_t GetRetryCount(uint32_t state) const { return state < kStateCount ? m_Retries[state] : 0; }

protected:
    // ---- Frames -----------------------------------------------------------------------------
    // One frame (flags ORed with the priority word); the engine's frame count.
    uint32_t SendFrame(uint8_t flags, uint8_t address, uint32_t data);
    // Reply slot n (n <= 19); 258 past the last reply.
    uint32_t GetReply(uint32_t n) const;
    // The maker's memory read: DTR (and DTR2 for a high address), then count
    // read frames of the command (154 E2, 155 RAM), one byte each.
    void ReadDeviceMemory(uint8_t addressByte, uint32_t memoryAddress, uint32_t count, uint8_t command,
                          bool forceHigh);
    // The standard memory-bank read: bank (high byte) and offset (low byte), count reads.
    void ReadMemoryBank(uint8_t addressByte, uint32_t bankAndOffset, uint32_t count);
    // Four bytes to the bank and offset of the target.
    void WriteMemoryBank(const uint8_t* data, uint32_t bankAndOffset);
    // The bank (high byte) and offset (low byte) of a panel data address.
    static uint32_t PanelDataLocation(uint32_t address);
    // Interruptible no more: the device with the random address gets the short
    // address of bits 24-31 (0xFF removes it), then it is queried or the search ends.
    void ProgramShortAddress(uint32_t randomAddressWord, bool verify);

    // ---- States and retries --------------------------------------------------------------------
    void SetState(uint32_t state);
    void ClearRetries();
    // Counts a sending of the state: false while it may be sent again (the
    // state is set back to it), true once abandoned (the state is next).
    bool Retry(uint32_t state, uint32_t next, uint32_t limit);

    // ---- The line ---------------------------------------------------------------------------
    // Shows on the subnet what runs (1 searching, 2 querying an address, 3 reading device data).
    void SetSubnetProgress(uint32_t kind, uint8_t value);
    // The device pointer follows the subnet's child at the short address; false
    // (and finished) when there is none.
    bool ValidateDevice();
    // A subnet event with the parameter as given.
    void ReportEvent(uint32_t code, uint16_t parameter);
    // The event parameter of the target: its command address byte x 256.
    uint16_t DestinationParameter() const { return static_cast<uint16_t>(m_Destination << 8); }
    void ReportNonCompliance();

    // ---- Replies ----------------------------------------------------------------------------
    // Whether reply slot n holds data; a missing reply retries the state and
    // ends in the non-compliance (strict) or missing-device report.
    bool CheckReply(bool strict, uint32_t n);
    // The first failed of the first n replies (or the n-th); 260 while the state is retried.
    uint32_t CheckReplies(bool acceptNoReply, uint32_t n);

    IDaliSubnet* m_pSubnet;
    CBaseDaliDE* m_pDevice;
    uint32_t m_Priority = kDefaultPriority;
    uint8_t m_ShortAddress = 0xFF;
    uint8_t m_SystemSize = 64;
    uint8_t m_Destination = 0xFF;
    uint32_t m_Result = kResultNone;
    uint8_t m_bGoneMissing = 0;
    uint32_t m_LastState = 0;
    uint32_t m_State = kStateFinished;
    uint8_t m_bInterruptible = 1;
    uint8_t m_bNonCompliantSeen = 0;
    std::array<uint8_t, kStateCount> m_Retries{};
};
