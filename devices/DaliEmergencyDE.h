#pragma once
// CDaliEmergencyDE: a DALI emergency-lighting unit (DALI device type 1, the
// emergency application commands of IEC 62386-202). On top of the DALI load it
// starts and stops function and duration tests, identify, inhibit and rest;
// decodes the unit's emergency query replies into the node status and the
// status field; keeps the test results and their times and reports them to
// the emergency log; checks whether a scheduled test is due; answers the
// emergency queries of the text protocol; shows the emergency data as
// properties; and classifies the age of the last results for the reports.
//
// The class's definitions span DaliEmergencyDE.cpp (tests, work bits, replies,
// queries, report ages) and DaliEmergencyDE_w.cpp (properties).
#include <cstdint>
#include <string>
#include <vector>

#include "devices/LoadIntDE.h"
#include "model/EmergencyReportEntry.h"

class CDaliEmergencyDE : public CLoadIntDE {
public:
    // ---- Node status bits (field 10 bytes 0..3) ---------------------------------
    static constexpr uint32_t kStatusLampFailure = 0x2;             // failure-status bit 3
    static constexpr uint32_t kStatusCircuitFailure = 0x8;          // failure-status bit 0
    static constexpr uint32_t kStatusFunctionTestInProgress = 0x1000;
    static constexpr uint32_t kStatusDurationTestInProgress = 0x2000;
    static constexpr uint32_t kStatusDurationTestPending = 0x10000; // emergency-status bit 5
    static constexpr uint32_t kStatusFunctionTestPending = 0x20000; // emergency-status bit 4
    static constexpr uint32_t kStatusBatteryFailure = 0x40000;      // failure-status bit 2
    static constexpr uint32_t kStatusInhibit = 0x200000;            // emergency-status bit 0
    static constexpr uint32_t kStatusFunctionTestRequested = 0x400000;
    static constexpr uint32_t kStatusDurationTestRequested = 0x800000;
    static constexpr uint32_t kStatusDataReset = 0x1000000;
    static constexpr uint32_t kStatusBatteryDurationFailure = 0x80000000; // failure-status bit 1
    static constexpr uint32_t kFunctionTestBusy = 0x421000;
    static constexpr uint32_t kDurationTestBusy = 0x812000;
    static constexpr uint32_t kTestOrIdentifyActive = 0xC33000;

    // ---- Status field (field 10) bytes --------------------------------------------
    static constexpr unsigned kLampEmergencyTimeByte = 6;  // hours, 255 = 254 or more
    static constexpr unsigned kLampTotalTimeByte = 7;      // 4-hour units, 255 = overflow
    static constexpr unsigned kFailureStatusByte = 9;
    static constexpr unsigned kEmergencyModeByte = 11;
    static constexpr unsigned kBatteryChargeByte = 12;     // 0..254, 255 unknown
    static constexpr unsigned kFeaturesByte = 13;          // 255 unknown
    static constexpr unsigned kEmergencyStatusByte = 14;
    static constexpr unsigned kFunctionTestFailedByte = 15;
    static constexpr unsigned kFunctionTestTimeWord = 4;   // bytes 16..19
    static constexpr unsigned kDurationResultWord = 5;     // bytes 20..23
    static constexpr unsigned kDurationTestTimeWord = 6;   // bytes 24..27

    // Bits of the emergency-status reply (byte 14).
    static constexpr uint8_t kEmStatusInhibit = 0x01;
    static constexpr uint8_t kEmStatusFunctionTestDone = 0x02;
    static constexpr uint8_t kEmStatusDurationTestDone = 0x04;
    static constexpr uint8_t kEmStatusBatteryFull = 0x08;
    static constexpr uint8_t kEmStatusFunctionTestPending = 0x10;
    static constexpr uint8_t kEmStatusDurationTestPending = 0x20;

    // Bits of the features reply (byte 13).
    static constexpr uint8_t kFeatureMaintained = 0x02;
    static constexpr uint8_t kFeatureSwitchedMaintained = 0x04;
    static constexpr uint8_t kFeatureAdjustableLevel = 0x10;

    // ---- E2 image (field 3) bytes ---------------------------------------------------
    static constexpr unsigned kPhysicalMinimumByte = 53;
    static constexpr unsigned kTestParameterFirst = 64;    // 64..69 default 0
    static constexpr unsigned kTestParameterLast = 69;
    static constexpr unsigned kTestParameter70 = 70;       // default 7
    static constexpr unsigned kProlongTimeByte = 71;       // 30-second units
    static constexpr unsigned kEmergencyLevelByte = 80;    // default 254
    static constexpr unsigned kEmergencyMinLevelByte = 81;
    static constexpr unsigned kEmergencyMaxLevelByte = 82;
    static constexpr unsigned kRatedDurationByte = 83;     // 2-minute units, 255 unknown

    // ---- Pending-work bits this class serves --------------------------------------
    static constexpr uint32_t kWorkResetLampTime = 0x1;
    static constexpr uint32_t kWorkNothing = 0x10;
    static constexpr uint32_t kWorkStartFunctionTest = 0x20;
    static constexpr uint32_t kWorkStartDurationTest = 0x40;
    static constexpr uint32_t kWorkStopTest = 0x80;
    static constexpr uint32_t kWorkIdentify = 0x100;
    static constexpr uint32_t kWorkRest = 0x200;
    static constexpr uint32_t kWorkInhibit = 0x400;
    static constexpr uint32_t kWorkReLight = 0x800;

    // ---- Device-type-1 application extended commands (opcode; type in the high byte)
    static constexpr uint16_t kDeviceType = 1;
    static constexpr uint16_t kCmdRest = 0x1E0;
    static constexpr uint16_t kCmdInhibit = 0x1E1;
    static constexpr uint16_t kCmdReLightResetInhibit = 0x1E2;
    static constexpr uint16_t kCmdStartFunctionTest = 0x1E3;
    static constexpr uint16_t kCmdStartDurationTest = 0x1E4;
    static constexpr uint16_t kCmdStopTest = 0x1E5;
    static constexpr uint16_t kCmdResetFunctionTestDoneFlag = 0x1E6;
    static constexpr uint16_t kCmdResetDurationTestDoneFlag = 0x1E7;
    static constexpr uint16_t kCmdResetLampTime = 0x1E8;
    static constexpr uint16_t kCmdStartIdentification = 0x1F0;
    // Frames to the unit's command address go with these flags.
    static constexpr uint8_t kEmergencyFrameFlags = 0xD0;

    // ---- Query kinds: device type x 256 + opcode ------------------------------------
    static constexpr uint32_t kQueryBatteryCharge = 497;
    static constexpr uint32_t kQueryDurationTestResult = 499;
    static constexpr uint32_t kQueryLampEmergencyTime = 500;
    static constexpr uint32_t kQueryLampTotalOperationTime = 501;
    static constexpr uint32_t kQueryEmergencyMode = 506;
    static constexpr uint32_t kQueryFeatures = 507;
    static constexpr uint32_t kQueryFailureStatus = 508;
    static constexpr uint32_t kQueryEmergencyStatus = 509;

    // ---- System-message commands ----------------------------------------------------
    static constexpr uint16_t kCmdSysXStartFT = 73;
    static constexpr uint16_t kCmdSysXStartDT = 74;
    static constexpr uint16_t kCmdSysXStopTest = 75;
    static constexpr uint16_t kCmdSysXIdentify = 76;
    static constexpr uint16_t kCmdSysXInhibit = 77;
    static constexpr uint16_t kCmdSysXRest = 78;
    static constexpr uint16_t kCmdSysXFinishFT = 86;
    static constexpr uint16_t kCmdSysXFinishDT = 87;
    static constexpr uint16_t kCmdSysXStartOOBFT = 89;
    static constexpr uint16_t kCmdSysXStartOOBDT = 90;
    static constexpr uint16_t kCmdSysXClearLampTime = 96;

    // A stored test result word: bit 31 failed, the low 24 bits the duration in seconds.
    static constexpr uint32_t kResultFailed = 0x80000000;

    // Test states.
    static constexpr uint32_t kTestPassed = 0;
    static constexpr uint32_t kTestBusy = 16;
    static constexpr uint32_t kTestNoResult = 32;
    static constexpr uint32_t kTestFailedNoCause = 8;

    // How long an identify keeps the unit in its test state.
    static constexpr uint32_t kIdentifyMs = 20000;

    enum class TestKind { Function, Duration };

    CDaliEmergencyDE(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CDaliEmergencyDE() override;

    // ---- Node and device operations the unit overrides ----------------------------
    uint32_t GetEmergencyState() const override;
    // The unit's entries (RouterTime), read under the unit's lock.
    void CheckEmergencyTestTimes(std::vector<EmergencyReportEntry>& list, uint32_t options) override;
    bool SupportsEmergencyTests() const override { return true; }
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    void HandleOtherLightingCommand(uint32_t operation) override;
    bool BuildDaliMessage(uint32_t bit) override;
    uint32_t QueryReplyResult(uint32_t query, uint32_t reply) override;
    size_t GetMemorySize() const override;
    std::string GetTypeName() const override;
    void CollectGroupsForRemoval(std::vector<uint32_t>& list) override;
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    // The emergency data go back to their defaults with the image.
    void ResetE2Image(bool reset) override;
    void SetE2Defaults() override;
    // Writes the emergency defaults it finds missing; true when it wrote any.
    bool HasDefaultConfiguration() const override;

    // ---- Properties (DaliEmergencyDE_w.cpp) ------------------------------------------
    void BuildProperties(CPropertyList& list) override;
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;

    // ---- Emergency commands ------------------------------------------------------------
    // A lighting message that the device does not handle itself; window: the
    // test window in seconds that a test start carries in its data word.
    void EmergencyOperation(uint32_t operation, uint32_t window);
    // Whether a test last run at previous is due again after window seconds.
    bool CheckTestIsDue(uint32_t window, uint32_t previous) const;
    // The random address modulo 7 (the test day, Sunday = 0) or 52 (the test
    // week, the first week = 0); other divisors assert and give 0.
    uint32_t GetTestGroup(uint32_t divisor) const;
    // The week of the year of a local time, the first week (1 January to 7 January) = 1.
    static uint32_t GetWeekOfYear(uint32_t time);
    // The day of the week of a local time, Sunday = 0.
    static uint32_t GetDayOfWeek(uint32_t time);

    // ---- Results and times ------------------------------------------------------------
    uint32_t GetFunctionTestTime() const;
    uint32_t GetDurationTestTime() const;
    int32_t GetDurationTestResult() const;
    uint32_t GetFunctionTestResultWord() const;
    uint32_t GetFunctionTestState() const;
    uint32_t GetDurationTestState() const;
    bool IsFunctionTestBusy() const { return (GetNodeStatus() & kFunctionTestBusy) != 0; }
    bool IsDurationTestBusy() const { return (GetNodeStatus() & kDurationTestBusy) != 0; }
    // Stores a result of the kind, with the current time or 0, and reports it
    // to the emergency log through a message to the unit itself.
    void StoreTestResult(TestKind kind, uint32_t result, bool withTime);
    // The decoding of the emergency-status reply.
    uint32_t SetEmergencyStatus(uint8_t reply);

    // ---- Readings -----------------------------------------------------------------------
    // The charge 0..254 in charge; false when it is not known (255).
    bool GetBatteryCharge(uint8_t& charge) const;
    // In seconds; true when the counter has overflowed (255).
    bool GetLampEmergencyTime(uint32_t& seconds) const;
    bool GetLampTotalTime(uint32_t& seconds) const;
    // In seconds; false when the unit has not told it (255).
    bool GetRatedDuration(uint32_t& seconds) const;
    uint32_t GetProlongTime() const;

    // ---- Emergency level and data ------------------------------------------------------
    // After a memory read: the stored level again, through the limits.
    void ReapplyEmergencyLevel();
    // Only for units with an adjustable emergency level: the arc level held
    // within the unit's limits is written to the image; false otherwise.
    bool SetEmergencyLevel(uint8_t arc, bool send);
    // The test parameters (and with level the emergency level) back to their
    // defaults; whether anything changed.
    bool ResetEmergencyData(bool withLevel, bool send);
    // Asked by the subnet for the loads this unit serves: a test running, or
    // an identify not yet over.
    bool IsTestOrIdentifyActive();
    // Both lamp times to 0, on the unit (message 96 to itself) and in the status field.
    void ResetLampTimes();

    // ---- Report ages -----------------------------------------------------------------------
    // Appends the unit's entries for the query bits (bit 3 function tests,
    // bit 4 duration tests, bits 0-2 the outcomes wanted, bits 5-7 and 8-12
    // the age windows, bit 13 the units without a result) to the list.
    void RouterTime(std::vector<EmergencyReportEntry>& list, uint32_t queryBits);
    // The report code of one test from its facts; 0 when nothing matches.
    // now and the test time t are seconds; valid: the unit holds a result.
    static uint32_t ClassifyTestAge(TestKind kind, bool valid, bool busy, bool failed, uint32_t t, uint32_t now,
                                    uint32_t queryBits);

private:
    // Words of the status field, and byte n of the E2 image; 0xFF with an
    // assertion beyond it.
    uint32_t StatusWord(unsigned word) const;
    void SetStatusWord(unsigned word, uint32_t value);
    uint8_t E2Byte(unsigned n) const;
    bool SetE2Byte(unsigned n, uint8_t value, bool send);
    // Command 73 or 74 after the day or week checks.
    void StartTest(TestKind kind, uint32_t window);
    void SendEmergencyFrame(uint16_t command);
    uint32_t HandleFailureStatus(uint8_t reply);
    // The unit ignores emergency commands (disabled, not live, or marked missing).
    bool IgnoresEmergencyCommands() const;
    bool IsSimulating() const;

    uint8_t m_EmergencyStatusChanges = 0;
    uint32_t m_DTResult = 0;
    uint32_t m_IdentifyEnd = 0;
    // The data word of the message being handled: a test start's window.
    uint32_t m_MessageData = 0;
};

// Registers the unit's class with the node factory for the sub-families whose
// node class it is.
void RegisterDaliEmergencyNodeClass(CNodeFactory& factory);
