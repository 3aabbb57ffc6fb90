#pragma once
// CEnOceanGatewayDE: the gateway (sub-family 154) through which EnOcean radio
// switches reach a DALI line. It is a control device with a 32-byte memory
// image, a learning-mode byte and a 24-bit address of its own, and no keys.
// A direct level addressed to it (not the maker's indicator frame) tells that
// the gateway has learnt or lost switches: its subnet then serves its pending
// devices again from its own entry.
//
// It carries the mini input unit's row of the control-device model cut down
// to what the gateway has: no input records, no per-input step, and neither
// RESET nor "Read Ram".
#include <cstdint>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"
#include "devices/InputEdgeScan.h"

class CNodeFactory;

class CEnOceanGatewayDE : public CBaseDaliDE, public IDaliControlHooks {
public:
    static constexpr uint32_t kSubFamily = 154;
    static constexpr uint32_t kImageLength = 32;
    static constexpr uint32_t kRecordBase = 32;
    // GetPresenceValue while the gateway is present.
    static constexpr uint32_t kPresent = 2000;
    // The gateway's own 24-bit address, high byte first.
    static constexpr uint32_t kE2AddressHigh = 17;

    CEnOceanGatewayDE(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CEnOceanGatewayDE() override;

    // ---- The operation the gateway adds ----------------------------------------------------
    // kPresent while the gateway is present, 0 while it is missing.
    virtual uint32_t GetPresenceValue() const;

    // ---- CXNode ------------------------------------------------------------------------------
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override;

    // ---- CBaseDaliDE -------------------------------------------------------------------------
    const uint16_t* GetE2DefaultsTable() const override;
    uint32_t GetRandomAddress() const override;
    // The gateway's address is its own: nothing sets it from here.
    void SetRandomAddress(uint32_t /*address*/, bool /*send*/) override {}
    void OnDaliFrame(const uint8_t* frame, uint32_t kind, uint32_t argument) override;
    uint32_t DaliRx(uint32_t argument) override;
    void SetE2Defaults() override;
    uint32_t GetStatusByte() const override { return 0; }
    uint32_t GetInputMode(uint32_t input) const override;
    bool ExecuteKeyAction(uint32_t code) override;
    void SetInputState(uint32_t input, uint32_t inactive) override;
    bool ServiceTimer() override;

    // ---- The model's class hooks ---------------------------------------------------------------
    // The gateway does not follow frames per input.
    void RunInputStep(CDaliControlModel& /*model*/) override {}
    void RunStateMachines(CDaliControlModel& model) override;

    const CInputEdgeScan& Edges() const { return m_Edges; }

    CDaliControlModel model;

private:
    CInputEdgeScan m_Edges;
};

// Registers CEnOceanGatewayDE for the sub-families whose node class it is.
void RegisterEnOceanGatewayDENodeClass(CNodeFactory& factory);
