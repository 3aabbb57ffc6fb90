#pragma once
// CDaliControlModel: the firmware model that every DALI control device object
// carries. It follows each frame seen on the device's line as the real device
// does (memory image, short and random address, addressing state, DTR, the
// on/off and direction state of the inputs' targets) and, when the device is
// driven inside the application, builds the frames the real device would send
// and paces repeated frames with the device's 100 ms poll timer.
//
// One model serves every control-device class: what differs between the
// classes is given as values (DaliControlModelTraits) and as hooks
// (IDaliControlHooks) that the device class implements. The device class
// owns one model, and its DaliRx, ServiceTimer and ExecuteKeyAction hand over
// to it. The transmit registers that the device base itself touches (request
// byte, echo mask, repeat bits, tags, resend pair, pending input event, the
// timer-running bit) stay in CBaseDaliDE; the model works on them there.
#include <cstdint>

class CBaseDaliDE;
class CDaliControlModel;

// The values in which the control-device classes differ.
struct DaliControlModelTraits {
    // Length of the memory image: 256 (no bound on the 8-bit DTR) or 128.
    uint16_t imageLength = 256;
    // The input records: how many and the memory index of the first.
    uint8_t recordCount = 0;
    uint8_t recordBase = 0;
    // An addressed command frame with data 144 or more skips the per-input step.
    bool skipInputsForQueries = false;
    // With the low locations protected, memory indexes 32 and 35 are skipped too.
    bool protectSkips32And35 = false;
    // A TERMINATE from another sender abandons the class's commissioning sequence.
    bool terminateAbandonsCommissioning = false;
    // Command 134 sets the class's 134 flag.
    bool hasFlag134 = false;
    // The selection-mask bits of which one must be set for command 224.
    uint8_t disableIRSelectionBits = 0x1;
    // Command 40 with the frame flag goes to the presence machine when input record 1 has kind bit 4.
    bool pirRetrigger = false;
    // The model timer always sets repeat bit 0 too.
    bool timerAlwaysSetsBit0 = false;
};

// The rows of the three classes the model is told on.
inline constexpr DaliControlModelTraits kMultisensorModelTraits{.imageLength = 256,
                                                                .recordCount = 19,
                                                                .recordBase = 48,
                                                                .skipInputsForQueries = true,
                                                                .protectSkips32And35 = true,
                                                                .terminateAbandonsCommissioning = true,
                                                                .hasFlag134 = true,
                                                                .disableIRSelectionBits = 0x1,
                                                                .pirRetrigger = true,
                                                                .timerAlwaysSetsBit0 = true};
inline constexpr DaliControlModelTraits kRotaryModelTraits{.imageLength = 128, .recordCount = 13, .recordBase = 32};
inline constexpr DaliControlModelTraits kSliderModelTraits{.imageLength = 128,
                                                           .recordCount = 9,
                                                           .recordBase = 48,
                                                           .terminateAbandonsCommissioning = true,
                                                           .hasFlag134 = true,
                                                           .disableIRSelectionBits = 0x3};

// What the device class adds to the model. Every hook has a neutral default,
// so a class gives only the ones its firmware has.
class IDaliControlHooks {
public:
    virtual ~IDaliControlHooks() = default;

    // The per-input step. The default is the common form (RunCommonInputStep);
    // a class with its own form replaces it.
    virtual void RunInputStep(CDaliControlModel& model);
    // Called by the common per-input step for each input that the frame
    // concerns, after its state bits were updated; ownFrame when the frame is
    // exactly the input's own frame.
    virtual void OnInputFrame(CDaliControlModel& /*model*/, uint32_t /*input*/, bool /*ownFrame*/) {}
    // "PIR Retrigger" (command 40 with the frame flag) while input record 1 has kind bit 4.
    virtual void OnPresenceRetrigger(CDaliControlModel& /*model*/) {}
    // ADD TO GROUP (data 0x60 + group) addressed to the device while inputs are selected.
    virtual void LearnGroup(CDaliControlModel& /*model*/, uint8_t /*group*/) {}
    // A RESET sent twice: the class's defaults (the default writes the class's image).
    virtual void ResetToDefaults(CDaliControlModel& model);
    // A TERMINATE from another sender while the class has a commissioning sequence.
    virtual void AbandonCommissioning(CDaliControlModel& /*model*/) {}
    // The transmit state machines: the pending input event (input number,
    // 0x40 for a hold), the further machines while no request resulted, and
    // the commissioning sequence while still none is pending.
    virtual void RunInputEvent(CDaliControlModel& /*model*/, uint8_t /*event*/) {}
    virtual void RunStateMachines(CDaliControlModel& /*model*/) {}
    virtual void RunCommissioning(CDaliControlModel& /*model*/) {}
};

class CDaliControlModel {
public:
    // ---- Request byte bits ----------------------------------------------------
    static constexpr uint8_t kRequestDTR = 0x80;
    static constexpr uint8_t kRequestA = 0x40;
    static constexpr uint8_t kRequestATwice = 0x20; // set with A; sending does not read it
    static constexpr uint8_t kRequestB = 0x10;
    static constexpr uint8_t kRequestBTwice = 0x08; // set with B; sending does not read it
    static constexpr uint8_t kRequestC = 0x04;
    static constexpr uint8_t kRequestCDirect = 0x02;

    // ---- Repeat-mode bits -------------------------------------------------------
    static constexpr uint8_t kRepeatInput = 0x1;
    static constexpr uint8_t kRepeatOwnLevel = 0x2; // one paced frame, as a direct level
    static constexpr uint8_t kRepeatSlowTurn = 0x4;

    // ---- Tags of the frames the device sends --------------------------------------
    static constexpr uint8_t kTagResend = 74;
    static constexpr uint8_t kTagPaced = 79;
    static constexpr uint8_t kTagOtherSender = 0x80;

    // ---- Frames --------------------------------------------------------------------
    static constexpr uint8_t kFrameKind = 0x50;
    static constexpr uint8_t kFrameKindExtension = 0x08;
    static constexpr uint8_t kFrameKindTwice = 0x80;
    static constexpr uint32_t kPollTimerKind = 129;
    static constexpr uint32_t kPacingMs = 100;

    // ---- Input state bit sets ---------------------------------------------------------
    static constexpr unsigned kSetOff = 1;      // B: the target is off
    static constexpr unsigned kSetDown = 2;     // A: the last change was downwards
    static constexpr unsigned kSetDisabled = 3; // D: disabled by the maker's commands

    CDaliControlModel(CBaseDaliDE& device, const DaliControlModelTraits& traits, IDaliControlHooks& hooks);

    // The receive model for the frame that OnDaliFrame has just stored.
    uint32_t DaliRx();
    // The transmit step; true when it handed frames to the line.
    bool ServiceTimer();
    // Whether the input (event code; the hold bit is ignored) may act.
    bool AcceptsInput(uint32_t event) const;

    // ---- Shared operations ------------------------------------------------------------
    // ORs the bits into the repeat mode and starts the 100 ms one-shot timer.
    void StartModelTimer(uint8_t repeatBits);
    // The compare and exact-match flags from the search and the random address.
    void CompareSearchAddress();
    // Fills the resend slot with the current frame's data byte and the address.
    void QueueFrameResend(uint8_t address);

    // ---- The common per-input step --------------------------------------------------
    void RunCommonInputStep();

    // ---- Input records and state bits -----------------------------------------------------
    // Byte n (0..5) of input record i.
    uint8_t RecordByte(uint32_t input, unsigned n) const;
    // The frame that input i sends: its record's bytes 2 and 3, or the
    // device's own command 64 + input when the kind byte has bit 4.
    void RecordFrame(uint32_t input, uint8_t& address, uint8_t& data) const;
    bool GetStateBit(unsigned set, uint32_t input) const;
    void SetStateBit(unsigned set, uint32_t input, bool on);

    // ---- Registers ------------------------------------------------------------------------
    const DaliControlModelTraits& Traits() const { return m_Traits; }
    CBaseDaliDE& Device() { return m_Device; }
    uint8_t Address() const { return m_Address; }
    uint8_t Data() const { return m_Data; }
    bool FrameFlag() const { return m_FrameFlag; }
    bool IsRepeated() const { return m_RepeatMarker != 0; }
    bool IsAddressed() const { return m_Addressed; }
    void SetAddressed() { m_Addressed = true; }
    bool IsBroadcast() const { return m_Broadcast; }
    uint8_t GetDTR() const { return m_DTR; }
    void SetDTR(uint8_t value) { m_DTR = value; }
    bool IsWriteEnabled() const { return m_WriteEnabled; }
    bool IsInitialised() const { return m_Initialised; }
    bool IsPhysicalSelection() const { return m_PhysicalSelection; }
    uint8_t GetSelectionMask() const { return m_SelectionMask; }
    void SetSelectionMask(uint8_t mask) { m_SelectionMask = mask; }
    bool IsNotWithdrawn() const { return m_NotWithdrawn; }
    uint32_t GetSearchAddress() const { return m_SearchAddress; }
    bool IsCompare() const { return m_Compare; }
    bool IsExactMatch() const { return m_ExactMatch; }
    bool IsSpecialAccepted() const { return m_SpecialAccepted; }
    uint8_t GetLastDirectLevel() const { return m_LastDirectLevel; }
    bool GetFlag134() const { return m_Flag134; }
    bool GetExtension() const { return m_Extension; }
    void SetExtension(bool on) { m_Extension = on; }

    // The transmit frame bytes the state machines fill.
    uint8_t targetAddress = 0;
    uint8_t dataA = 0;
    uint8_t dataB = 0;
    uint8_t dataC = 0;
    uint8_t dtrValue = 0;

    // The request byte, tag and repeat bits live in the device base.
    uint8_t GetRequest() const;
    void SetRequest(uint8_t bits);
    void SetSendTag(uint8_t tag);
    uint8_t GetRepeatMode() const;
    void ClearRepeatBits(uint8_t bits);

private:
    uint32_t Dispatch();
    // A special command (0xA0..0xDF); true when handled.
    bool HandleSpecial();
    void HandleMemoryWrite();
    void HandleCommand();
    void Reset();
    uint8_t E2(uint32_t n) const;
    void WriteE2(uint32_t n, uint8_t value);
    // The image of field 3, held while a frame is processed (every line frame
    // reaches every device, so the byte reads stay cheap); taken again after
    // every write and every hook, which may write.
    void TakeImage();
    void Send(uint8_t address, uint8_t data, bool twice);

    CBaseDaliDE& m_Device;
    const DaliControlModelTraits m_Traits;
    IDaliControlHooks& m_Hooks;
    const uint8_t* m_Image = nullptr;

    // Receive registers.
    uint8_t m_Address = 0;
    uint8_t m_Data = 0;
    bool m_FrameFlag = false;
    uint8_t m_PreviousAddress = 0;
    uint8_t m_PreviousData = 0;
    uint8_t m_RepeatMarker = 0;
    bool m_Addressed = false;
    bool m_Broadcast = false;
    uint8_t m_DTR = 0;
    bool m_WriteEnabled = false;
    bool m_Initialised = false;
    bool m_PhysicalSelection = false;
    uint8_t m_SelectionMask = 0;
    bool m_NotWithdrawn = false;
    uint32_t m_SearchAddress = 0;
    bool m_Compare = false;
    bool m_ExactMatch = false;
    bool m_SpecialAccepted = false;
    uint8_t m_LastDirectLevel = 0;
    bool m_Flag134 = false;
    // Transmit registers the base does not hold.
    bool m_Extension = false;
    bool m_ResendExtension = false;
    uint8_t m_ResendAddress = 0;
    uint8_t m_ResendData = 0;
    // Sets 0..3 of the input state bits, one bit per input (at most 32 inputs).
    uint32_t m_StateBits[4] = {0, 0, 0, 0};
};
