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

// One step of a scene programming: STORE THE DTR AS SCENE scene with the level.
struct SceneProgramStep {
    uint8_t scene;
    uint8_t level;
};

// The values in which the control-device classes differ.
struct DaliControlModelTraits {
    // Length of the memory image: 256 (no bound on the 8-bit DTR) or 128.
    uint16_t imageLength = 256;
    // The input records: how many and the memory index of the first.
    uint8_t recordCount = 0;
    uint8_t recordBase = 0;
    // The input state bits: set k of record i is bit stateOffset + k × stateStride + i
    // of the 64-byte state area (a stride of 0 is the record count). Byte 0 of
    // the area is the last direct level addressed to the device, byte 1 the DTR
    // that preceded it: the indicator word of the panels.
    uint8_t stateOffset = 0;
    uint8_t stateStride = 0;
    // An addressed command frame with data 144 or more skips the per-input step.
    bool skipInputsForQueries = false;
    // With the low locations protected, memory indexes 32 and 35 are skipped too.
    bool protectSkips32And35 = false;
    // With the low locations protected, memory indexes 16 and 17 are skipped too.
    bool protectSkips16And17 = false;
    // A direct level addressed to the device right after a DTR frame of the
    // same value keeps that DTR in byte 1 of the state area.
    bool directLevelKeepsDTR = false;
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

    // ---- The per-input step ------------------------------------------------------
    // The panels' form (own-frame bits in set 0, the maker's event frames) instead of the common one.
    bool panelInputStep = false;
    // Commands 0x88-0x8F reach the records below this index through data bit 1
    // and the others through data bit 2; 255: every record through bit 1.
    uint8_t disableSplit = 6;
    // Commands 0x30-0x33 disable and enable the sensor's inputs 1 to 3.
    bool sensorDisableCommands = false;
    // The panels' form: a disable command also clears the record's own-frame
    // bit (the input units' form keeps it).
    bool disableClearsOwnBit = true;

    // ---- The input-event machine --------------------------------------------------
    // A kind-4 record's target becomes a direct-level target (else it stays as it is).
    bool kind4DirectLevel = true;
    // With memory byte 14 bit 7 set, an own-address event above 71 goes out 24
    // higher (the input units' release events 72-79 become 96-103).
    bool ownEventsAbove71Shift = false;
    // Event codes 32-63 dim the groups from memory byte 13.
    bool groupDimming = false;
    // The special functions on a hold: 26-31 and 131 (sensor), and 128 and 132 too (panel).
    uint8_t specialFunctions = 0;
    // Fade programming (special function 128): the second record programmed
    // for the keys 0-3 (index + this), whether it must then be a scene record
    // (kind byte 129), and how many keys the indicator word can show.
    bool fadeProgramming = false;
    uint8_t fadeSecondOffset = 10;
    bool fadeSecondNeedsScene = false;
    uint8_t fadeIndicatorKeys = 16;
    // Fade programming leaves the indicator word alone: entering it saves
    // none, a programmed key is not shown, and ending it restores none.
    bool fadeKeepsIndicator = false;
    // The fade code of each selection 0..14 (a selection past them takes 11);
    // null: the panels' own table.
    const uint8_t* fadeCodes = nullptr;

    // ---- Scene programming ---------------------------------------------------------
    // The steps, the memory byte that holds the target address byte, and the
    // one used after special function 132.
    const SceneProgramStep* scenePlan = nullptr;
    uint8_t scenePlanLength = 0;
    uint8_t sceneTargetByte = 0;
    uint8_t sceneTargetAfter132 = 0;
    // Memory byte 11 bit 6 adds DTR 170 and STORE THE DTR AS MIN LEVEL at the end.
    bool sceneMinLevelStep = false;
    // Event 131 while initialised (press or hold) flips input records 0 and 1
    // between toggle (kind 3) and kind 0: the slider's commissioning aid.
    bool initialised131SetsToggle = false;

    // ---- Commands a class's firmware lacks ---------------------------------------------
    // A RESET sent twice runs the class's reset to defaults (the EnOcean gateway ignores it).
    bool handlesReset = true;
    // "Read Ram" with the frame flag steps the DTR (the EnOcean gateway ignores it).
    bool handlesReadRam = true;
};

// The special-function sets.
inline constexpr uint8_t kSpecialSensor = 0x1;
inline constexpr uint8_t kSpecialPanel = 0x2;

// The scene programmings of the classes.
inline constexpr SceneProgramStep kSensorScenePlan[] = {{0, 254}, {1, 243}, {2, 229}, {3, 203}, {11, 0},
                                                        {12, 0},  {13, 1},  {14, 0},  {15, 254}};
inline constexpr SceneProgramStep kSliderScenePlan[] = {{0, 254}, {1, 243}, {2, 229}, {3, 203}, {15, 254}};
inline constexpr SceneProgramStep kPanelScenePlan[] = {{0, 254}, {1, 243}, {2, 229}, {3, 203}, {4, 170},
                                                       {5, 85},  {6, 1},   {7, 0},   {11, 0},  {12, 0},
                                                       {13, 1},  {14, 0},  {15, 254}};

// The rows of the classes told by the receive model.
inline constexpr DaliControlModelTraits kMultisensorModelTraits{.imageLength = 256,
                                                                .recordCount = 19,
                                                                .recordBase = 48,
                                                                .skipInputsForQueries = true,
                                                                .protectSkips32And35 = true,
                                                                .terminateAbandonsCommissioning = true,
                                                                .hasFlag134 = true,
                                                                .disableIRSelectionBits = 0x1,
                                                                .pirRetrigger = true,
                                                                .timerAlwaysSetsBit0 = true,
                                                                .sensorDisableCommands = true,
                                                                .groupDimming = true,
                                                                .specialFunctions = kSpecialSensor,
                                                                .scenePlan = kSensorScenePlan,
                                                                .scenePlanLength = 9,
                                                                .sceneTargetByte = 68,
                                                                .sceneTargetAfter132 = 68,
                                                                .sceneMinLevelStep = true};
inline constexpr DaliControlModelTraits kRotaryModelTraits{.imageLength = 128, .recordCount = 13, .recordBase = 32};
inline constexpr DaliControlModelTraits kSliderModelTraits{.imageLength = 128,
                                                           .recordCount = 9,
                                                           .recordBase = 48,
                                                           .terminateAbandonsCommissioning = true,
                                                           .hasFlag134 = true,
                                                           .disableIRSelectionBits = 0x3,
                                                           .disableSplit = 2,
                                                           .groupDimming = true,
                                                           .specialFunctions = kSpecialSensor,
                                                           .scenePlan = kSliderScenePlan,
                                                           .scenePlanLength = 5,
                                                           .sceneTargetByte = 62,
                                                           .sceneTargetAfter132 = 62,
                                                           .initialised131SetsToggle = true};
// The panels (DDP-described controls, button panels, the control device):
// the record count, state layout and class points differ per class and are
// filled in by the class from this row.
inline constexpr DaliControlModelTraits kPanelModelTraits{.imageLength = 256,
                                                          .recordCount = 0,
                                                          .recordBase = 32,
                                                          .directLevelKeepsDTR = true,
                                                          .terminateAbandonsCommissioning = true,
                                                          .hasFlag134 = true,
                                                          .timerAlwaysSetsBit0 = true,
                                                          .panelInputStep = true,
                                                          .disableSplit = 10,
                                                          .kind4DirectLevel = false,
                                                          .groupDimming = true,
                                                          .specialFunctions = kSpecialSensor | kSpecialPanel,
                                                          .fadeProgramming = true,
                                                          .scenePlan = kPanelScenePlan,
                                                          .scenePlanLength = 13,
                                                          .sceneTargetByte = 94,
                                                          .sceneTargetAfter132 = 34};

// What the device class adds to the model. Every hook has a neutral default,
// so a class gives only the ones its firmware has.
class IDaliControlHooks {
public:
    virtual ~IDaliControlHooks() = default;

    // The per-input step. The default is the class's form (RunCommonInputStep
    // or, with the panel trait, RunPanelInputStep); a class with its own form
    // replaces it.
    virtual void RunInputStep(CDaliControlModel& model);
    // Called by the per-input step for each input that the frame concerns,
    // after its state bits were updated; ownFrame when the frame is exactly
    // the input's own frame.
    virtual void OnInputFrame(CDaliControlModel& /*model*/, uint32_t /*input*/, bool /*ownFrame*/) {}
    // "PIR Retrigger" (command 40 with the frame flag) while input record 1 has kind bit 4.
    virtual void OnPresenceRetrigger(CDaliControlModel& /*model*/) {}
    // ADD TO GROUP (data 0x60 + group) addressed to the device while inputs are selected.
    virtual void LearnGroup(CDaliControlModel& /*model*/, uint8_t /*group*/) {}
    // A RESET sent twice: the class's defaults (the default writes the class's image).
    virtual void ResetToDefaults(CDaliControlModel& model);
    // A TERMINATE from another sender while the class has a commissioning
    // sequence (the default ends it: commissioning state 0).
    virtual void AbandonCommissioning(CDaliControlModel& model);
    // The transmit state machines: the pending input event (input number,
    // 0x40 for a hold; the default is the input-event machine), the further
    // machines while no request resulted, and the commissioning step while
    // still none is pending (the default is the model's: the commissioning
    // sequences and the scene programming).
    virtual void RunInputEvent(CDaliControlModel& model, uint8_t event);
    virtual void RunStateMachines(CDaliControlModel& /*model*/) {}
    virtual void RunCommissioning(CDaliControlModel& model);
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
    static constexpr unsigned kSetOwn = 0;      // 0: the panels' own-frame bits
    static constexpr uint32_t kStateAreaSize = 64;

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

    // ---- The per-input steps --------------------------------------------------------
    void RunCommonInputStep();
    // The panels' form (Part of the DDP-described controls): own-frame bits in
    // set 0, the maker's event frames for records with kind bit 3.
    void RunPanelInputStep();
    // The address link that runs before the per-input step of some classes:
    // a plain frame, or command 40 with the frame flag, while the record-0
    // target is on, is repeated from the address in memory byte firstByte to
    // the one in secondByte and the other way round (both 255: no link).
    void RunAddressLink(uint32_t firstByte, uint32_t secondByte);

    // ---- The loaded input record ------------------------------------------------------
    struct InputRecord {
        uint8_t kind = 0;       // bits 0-2 the action type (7 empty); 8 event frames, 0x10 own address, 0x20 store scene 15, 0x80 fade
        uint8_t value = 0;      // the second data value: DTR value or alternative command
        uint8_t address = 0;    // target address byte
        uint8_t data = 0;       // data byte
        uint8_t groupsHigh = 0; // groups 8-15
        uint8_t groupsLow = 0;  // groups 0-7
    };
    // Loads record i into the record registers; with kind bit 4 the frame is
    // the device's own address as a command with data 64 + i.
    void LoadRecord(uint32_t input);
    InputRecord& Record() { return m_Record; }
    const InputRecord& Record() const { return m_Record; }
    // Writes the six bytes at the record's place (field-byte setter, change flags 0).
    void WriteRecord(uint32_t input, const InputRecord& record);
    // A record's defaults from its kind and data byte for the target address
    // byte t: the group bit of a group target (groups 0-7 in byte 5, 8-15 in
    // byte 4), then byte 1 := 2 or 1 for kind 6 (data 0 or not), 4 for the
    // action types 0 and 1, else 0.
    static InputRecord MakeDefaultRecord(uint8_t kind, uint8_t data, uint8_t target);
    // A class's table of record defaults with byte 1 given: written from record 0 on for the target.
    struct RecordDefault {
        uint8_t kind;
        uint8_t data;
        uint8_t value;
    };
    void WriteRecordDefaults(const RecordDefault* rows, uint32_t count, uint8_t target);
    // ADD TO GROUP on a panel whose selection bit 0 takes its key records and
    // bit 7 its remote's (from remoteFrom on): each selected record of the
    // count gets defaults(record, target) for the group's command address.
    template <class Defaults>
    void LearnGroupRecords(uint8_t group, uint32_t count, uint32_t remoteFrom, Defaults&& defaults)
    {
        const auto target = static_cast<uint8_t>(0x81 + 2 * (group & 0x0F));
        for (uint32_t input = 0; input < count; ++input) {
            const bool selected = input < remoteFrom ? (m_SelectionMask & 0x01) != 0 : (m_SelectionMask & 0x80) != 0;
            if (selected)
                WriteRecord(input, defaults(input, target));
        }
    }

    // ---- Transmit state machines ---------------------------------------------------------
    // The input-event machine for the pending event (input number or code,
    // 0x40 for a hold): the input records, group dimming and the special
    // functions as the class's traits have them.
    void RunInputEventMachine(uint8_t event);
    // The commissioning step: the special functions' sequences, then the
    // scene programming while no sequence runs.
    void RunCommissioningStep();
    // Ends a commissioning sequence (commissioning state 0).
    void AbandonCommissioningSequence();
    // Starts the scene programming again (counter 0).
    void RestartSceneProgramming();
    uint8_t GetSceneCounter() const { return m_SceneCounter; }
    bool IsSceneProgrammingDone() const { return m_SceneCounter >= 0x80; }
    uint8_t GetCommissioningState() const { return m_CommissioningState; }
    uint8_t GetSpecialFunction() const { return m_SpecialFunction; }
    // The commissioning states. A sequence's first frame goes out from its
    // start state; then it waits in its wait state for a reply the model does
    // not process, until TERMINATE from another sender or a new special function.
    static constexpr uint8_t kCommissionIdle = 0;
    static constexpr uint8_t kCommissionGroupScan = 1;
    static constexpr uint8_t kCommissionGroupScanWait = 2;
    static constexpr uint8_t kCommissionAddressScan = 3;
    static constexpr uint8_t kCommissionAddressScanWait = 4;
    static constexpr uint8_t kCommissionLockPanel = 5;
    static constexpr uint8_t kCommissionResetAll = 6;
    static constexpr uint8_t kCommissionPause = 36;
    // The tags of the commissioning and the scene-programming frames.
    static constexpr uint8_t kTagCommissioning = 65;
    static constexpr uint8_t kTagSceneProgramming = 66;
    // Scan bookkeeping of the sequences (the replies 129 and 130 count here).
    uint8_t GetScanAddress() const { return m_ScanAddress; }
    uint8_t GetScanCount() const { return m_ScanCount; }
    uint8_t GetReplyCount() const { return m_ReplyCount; }

    // ---- The panels' input events and fade programming -------------------------------------
    // Whether the code (with the hold bit) may act, with fade programming.
    bool PanelExecuteKeyAction(uint32_t code);
    // An input event: the code is event + offset (8 bits), taken by the enable
    // bits of memory byte 14; a taken code that may act becomes the pending
    // input event; then the device is asked for service.
    void PanelProcessInputEvent(uint32_t event, uint8_t codeOffset);
    void EnterFadeProgramming();
    bool IsFadeProgramming() const { return m_FadeCountdown != 0; }
    uint8_t GetFadeSelection() const { return m_FadeSelection; }

    // ---- Input records and state bits -----------------------------------------------------
    // Byte n (0..5) of input record i.
    uint8_t RecordByte(uint32_t input, unsigned n) const;
    // The frame that input i sends: its record's bytes 2 and 3, or the
    // device's own command 64 + input when the kind byte has bit 4.
    void RecordFrame(uint32_t input, uint8_t& address, uint8_t& data) const;
    bool GetStateBit(unsigned set, uint32_t input) const;
    void SetStateBit(unsigned set, uint32_t input, bool on);
    // Byte n of the 64-byte state area.
    uint8_t GetStateByte(uint32_t n) const { return n < kStateAreaSize ? m_InputState[n] : 0; }
    void SetStateByte(uint32_t n, uint8_t value)
    {
        if (n < kStateAreaSize)
            m_InputState[n] = value;
    }
    // Bytes 0 and 1 of the state area.
    uint16_t GetIndicatorWord() const { return static_cast<uint16_t>(m_InputState[0] | m_InputState[1] << 8); }
    void SetIndicatorWord(uint16_t word)
    {
        m_InputState[0] = static_cast<uint8_t>(word);
        m_InputState[1] = static_cast<uint8_t>(word >> 8);
    }
    // Memory byte n as the model reads it.
    uint8_t MemoryByte(uint32_t n) const { return E2(n); }
    // Writes memory byte n (field-byte setter, change flags 0).
    void WriteMemoryByte(uint32_t n, uint8_t value) { WriteE2(n, value); }
    bool IsPanelLocked() const { return (E2(11) & 0x80) != 0; }
    // The bytes every reset to defaults begins with: the IR filter (12) and
    // the device mode (14) 255, the event address (13) 129.
    void WriteResetBytes();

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
    uint8_t GetLastDirectLevel() const { return m_InputState[0]; }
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
    // The parts of the input-event machine.
    void RunRecordEvent(uint32_t input, bool hold);
    void RunGroupDimming(uint8_t code, bool hold);
    void RunSpecialFunction(uint8_t code, bool hold);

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
    bool m_Flag134 = false;
    // Transmit registers the base does not hold.
    bool m_Extension = false;
    bool m_ResendExtension = false;
    uint8_t m_ResendAddress = 0;
    uint8_t m_ResendData = 0;
    // The input state bits; bytes 0 and 1 the indicator word.
    uint8_t m_InputState[kStateAreaSize] = {};
    InputRecord m_Record;
    // Commissioning sequences and scene programming.
    uint8_t m_CommissioningState = 0;
    uint8_t m_SavedCommissioningState = 0;
    uint8_t m_ScanAddress = 0;
    uint8_t m_ScanCount = 0;
    uint8_t m_SpecialFunction = 0;
    uint8_t m_ReplyCount = 0;
    uint8_t m_SceneCounter = 0xFF;
    // Fade programming.
    uint8_t m_FadeCountdown = 0;
    uint8_t m_FadeSelection = 0xFF;
    uint16_t m_SavedIndicator = 0;
};
