#pragma once
// The fixture of the emergency unit's tests: a live unit on the recording DALI
// line of the load tests (root -> router -> line -> unit), the root's
// emergency log as a recording stand-in, a catalogue record of the unit's kind
// and clocks that stand still until the test moves them.
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/DaliEmergencyDE.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "system/RootServices.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/ManualClock.h"
#include "tests/support/StandInNodes.h"

namespace emergencytest {

// What reached the root's emergency log.
struct LoggedMessage {
    uint16_t command;
    uint16_t parameter;
    uint32_t data;
};

class EmergencyUnitBed {
public:
    // Monday 6 January 2025, 12:00 UTC: in the first week of the year.
    static constexpr uint32_t kMonday = 1736164800;
    static constexpr uint32_t kUnitId = 4;

    explicit EmergencyUnitBed(uint32_t wallClock = kMonday);
    ~EmergencyUnitBed();
    EmergencyUnitBed(const EmergencyUnitBed&) = delete;
    EmergencyUnitBed& operator=(const EmergencyUnitBed&) = delete;

    // A system message addressed to the unit, delivered through the router.
    void Deliver(uint16_t command, uint16_t parameter, uint32_t data);
    // Hands the messages the unit sent to itself back to it, as the transport would.
    void LoopBackSent();
    // The operation words of what the unit sent.
    std::vector<uint32_t> SentOperations() const;
    // The unit's status field byte n.
    uint8_t StatusByte(unsigned n) const;
    // Writes status field bytes directly, as a browse-set from the router would.
    void PutStatusByte(unsigned n, uint8_t value);
    void PutStatusWord(unsigned word, uint32_t value);
    std::vector<LoggedMessage>& Logged();

    ManualClock clock;
    std::unique_ptr<CDaliDeviceProductInfo> product;
    std::unique_ptr<standin::StandInTree> tree;
    loadtest::RecordingDaliLine* subnet = nullptr;
    CDaliEmergencyDE* unit = nullptr;

private:
    uint32_t m_SavedMorePreferences = 0;
};

} // namespace emergencytest
