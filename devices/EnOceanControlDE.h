#pragma once
// CEnOceanControlDE: one EnOcean radio switch (sub-family 155) with its own
// short address on the DALI line, reached through an EnOcean gateway. Its
// keys come from its DDP record; its memory image (64 bytes) holds the
// switch's 32-bit EnOcean id and its switch type (single or dual rocker), and
// its live field the received signal strength and the last telegram.
//
// A telegram reaches key child 0 as a key event, debounced: the switch sends
// each telegram several times, and the gateway is polled for it, so the same
// event is passed on again only after a while (see SetFieldByte).
//
// It carries the mini input unit's row of the control-device model with the
// DDP record's instance count of input records.
#include <cstdint>

#include "devices/DaliControlModel.h"
#include "devices/DdpDaliDE.h"
#include "devices/InputEdgeScan.h"

class CNodeFactory;

class CEnOceanControlDE : public CDdpDaliDE, public IDaliControlHooks {
public:
    static constexpr uint32_t kSubFamily = 155;
    static constexpr uint32_t kImageLength = 64;
    // Field 3.
    static constexpr uint32_t kE2IdFirst = 20;   // 20..23, byte 20 the most significant
    static constexpr uint32_t kE2SwitchType = 24;
    static constexpr uint8_t kSwitchDual = 2;
    static constexpr uint8_t kSwitchSingle = 4;
    // Field 9 (live values).
    static constexpr uint32_t kLiveSignal = 16;
    static constexpr uint32_t kLiveKeyCode = 17;
    static constexpr uint32_t kLiveEvent = 18;
    // The debounce of telegrams, in seconds: an unchanged event byte is held
    // back below kHoldBack, and an unchanged telegram below kRepeatAfter.
    static constexpr uint64_t kHoldBack = 45;
    static constexpr uint64_t kRepeatAfter = 240;
    // The DDP item reference of the switches whose telegram the poll reads.
    static constexpr uint32_t kPolledItemReference = 15;

    CEnOceanControlDE(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CEnOceanControlDE() override;

    // ---- The operation the class adds (the gateway's slot) ------------------------------------
    virtual uint32_t GetPresenceValue() const { return 0; }

    // ---- Accessors -----------------------------------------------------------------------------
    uint32_t GetEnOceanId() const;
    void SetEnOceanId(uint32_t id);
    uint8_t GetSwitchType() const { return GetDataByte(kE2SwitchType); }
    void SetSwitchType(uint8_t value);
    // The DDP record's instance count (0 without a record).
    uint32_t GetInstanceCount() const;

    // The match state copied onto another EnOcean control, which keeps its own
    // EnOcean id and takes this node's switch type.
    void CopyMatchStateEx(CXNode* other, uint32_t flags) override;

    // ---- CXNode --------------------------------------------------------------------------------
    void SetFieldByte(unsigned n, unsigned element, uint8_t value, bool notify) override;
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override;
    bool IsOnlineHardware() const override { return false; }
    bool IsSelectable() const override { return true; }

    // ---- CBaseDaliDE ---------------------------------------------------------------------------
    bool StartPollOperations() override;
    const uint16_t* GetE2DefaultsTable() const override;
    uint32_t GetRandomAddress() const override;
    void SetRandomAddress(uint32_t address, bool send) override;
    void OnDaliFrame(const uint8_t* frame, uint32_t kind, uint32_t argument) override;
    uint32_t DaliRx(uint32_t argument) override;
    void SetE2Defaults() override;
    uint32_t GetStatusByte() const override { return 0; }
    uint32_t GetInputMode(uint32_t input) const override;
    bool ExecuteKeyAction(uint32_t code) override;
    void SetInputState(uint32_t input, uint32_t inactive) override;
    bool ServiceTimer() override;

    // ---- The model's class hooks ---------------------------------------------------------------
    // The address link of bytes 18 and 19, then the panels' per-input step.
    void RunInputStep(CDaliControlModel& model) override;
    void LearnGroup(CDaliControlModel& model, uint8_t group) override;
    void ResetToDefaults(CDaliControlModel& model) override;
    void RunInputEvent(CDaliControlModel& model, uint8_t event) override;
    void RunStateMachines(CDaliControlModel& model) override;

    const CInputEdgeScan& Edges() const { return m_Edges; }
    // The debounce state.
    uint8_t GetLastKeyCode() const { return m_LastKeyCode; }
    uint8_t GetLastEvent() const { return m_LastEvent; }
    uint64_t GetPollInterval() const { return m_PollInterval; }

    CDaliControlModel model;

private:
    // Bytes 12, 14 and 13, the records with their defaults to target 255, then bytes 16-21.
    void ResetRecordsToDefaults();
    // A telegram in field 9 bytes 17 and 18: passed on to key child 0 unless debounced.
    void CheckSwitchEvent();
    // Key children 0 and 1 are told that the switch type changed.
    void NotifySwitchTypeChanged();

    CInputEdgeScan m_Edges;
    bool m_KeyCodeSeen = false;
    bool m_EventSeen = false;
    bool m_Forwarded = false; // no telegram passed on yet: nothing to debounce against
    uint8_t m_LastKeyCode = 0;
    uint8_t m_LastEvent = 0;
    uint64_t m_LastForwardTime = 0;
    bool m_PollStarted = false;
    uint64_t m_LastPollStart = 0;
    uint64_t m_PollInterval = 0;
};

// Registers CEnOceanControlDE for the sub-families whose node class it is.
void RegisterEnOceanControlDENodeClass(CNodeFactory& factory);
