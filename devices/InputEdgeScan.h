#pragma once
// CInputEdgeScan: the input registers of a control device whose inputs are
// switches or contacts (input units, EnOcean gateway and controls): the
// pressed and released edges not yet handled and the present state of each
// of the eight inputs, and the scan that hands one edge per transmit step to
// the device's input records.
//
// The device panel records the edges from the user-interface thread; the
// scan takes them on the subnet's queue thread, so an edge only sets bits
// here and asks the subnet to serve the device.
#include <cstdint>

class CBaseDaliDE;
class CDaliControlModel;

class CInputEdgeScan {
public:
    static constexpr uint32_t kInputCount = 8;
    // A release reaches the input's record eight further on.
    static constexpr uint32_t kReleaseCodeOffset = 8;

    // Records an edge of the input: active (inactive 0) sets its pressed edge
    // and its state, inactive its released edge and clears the state. An
    // input past the eight is refused (false) and nothing changes.
    bool RecordEdge(uint32_t input, uint32_t inactive);
    // The device's whole step for an edge: it is recorded, the device's level
    // observers are told and the subnet is asked to serve the device (pending
    // work 0x20000, once). An input past the eight is logged and dropped.
    void SetInputState(CBaseDaliDE& device, uint32_t input, uint32_t inactive);

    // Runs the input-event machine for at most one edge: the released edges
    // first, then the pressed ones, each from input 0 up. An edge of an input
    // of type 0 or 2 gives code input (press) or input + 8 (release); when the
    // device's ExecuteKeyAction accepts the code the machine runs for it and
    // the scan stops. Every edge looked at is cleared: one of another type or
    // one refused is lost, and the scan goes on. True when the machine ran.
    bool Scan(CBaseDaliDE& device, CDaliControlModel& model);

    // The device panel's display code of an input of the given type: type 0:
    // 1 active, 0 inactive; type 2: 5 active, 4 inactive; type 3: 3; else 2.
    uint32_t GetInputMode(uint32_t type, uint32_t input) const;

    bool IsActive(uint32_t input) const { return input < kInputCount && ((m_States >> input) & 1u) != 0; }
    uint8_t GetPressedEdges() const { return m_Pressed; }
    uint8_t GetReleasedEdges() const { return m_Released; }
    uint8_t GetInputStates() const { return m_States; }

private:
    uint8_t m_Pressed = 0;
    uint8_t m_Released = 0;
    uint8_t m_States = 0;
};
