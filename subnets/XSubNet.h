#pragma once
// CXSubNet: the node of one device line of a router (a DALI line, the RVox
// bus or a DMX line). A queue node whose children are the line's devices,
// addressed by their node id (the short address on a DALI line). It adds what
// every line shares: the system messages that reach the line, the map from
// device serial numbers to node ids, the line's history log with the 32-bit
// history words of its events, statistics, diagnostics, report collection and
// its text-protocol answers.
//
// The one virtual operation it adds (CreateHistoryLog) follows those of CXQueue.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/tables/NetworkConstants.h"
#include "model/queue/XQueue.h"

class CLogDE;

// The router's device statistics to which each of its lines adds its figures.
struct DeviceStatistics {
    uint32_t devices = 0;
    uint32_t missing = 0;
    uint32_t repeatedSerials = 0; // node ids under serial numbers that several children carry
    uint32_t ungrouped = 0;
    uint32_t status3 = 0;         // status-word bit 3
    uint32_t status25 = 0;
    uint32_t status26 = 0;
    uint32_t panelsWithoutFascia = 0;
};

// One record of a DALI line's history log: an event, an interface message or
// a frame. Bits 20-30 tell them apart: below 512 a frame record (its reply
// value), 512 and above an interface-message or event record.
namespace DaliHistoryWord {
constexpr uint32_t kOwnFrame = 1u << 31;      // every frame record the engine writes
constexpr uint32_t kSentTwice = 1u << 19;     // the frame was on the line twice
constexpr uint32_t kFromSubnet = 1u << 18;    // the subnet's own record or frame
constexpr uint32_t kCodeShift = 20;
constexpr uint32_t kCodeMask = 0x7FF;
constexpr uint32_t kKindShift = 16;
constexpr uint32_t kFirstMessageCode = 512;

constexpr uint32_t Code(uint32_t word) { return (word >> kCodeShift) & kCodeMask; }
// An event record: the parameter's low byte in bits 8-15, its high byte in bits 0-7.
constexpr uint32_t Event(uint32_t code, uint16_t parameter)
{
    return code << kCodeShift | kFromSubnet | (uint32_t{parameter} & 0xFF) << 8 | uint32_t{parameter} >> 8;
}
} // namespace DaliHistoryWord

// The event codes of a DALI line (the log decoder gives their texts).
enum DaliSubnetEvent : uint16_t {
    DSE_InterfaceBase = 512,
    DSE_LateQueryReply = 614,
    DSE_LineNoise = 617,
    DSE_TransmitAbandoned = 624,
    DSE_IllegalMessage = 625,
    DSE_UnknownMessage = 627,
    DSE_Busy = 628,
    DSE_LineFault = 629,
    DSE_ReceiveOverrun = 630,
    DSE_TransactionInterrupted = 631,
    DSE_Version = 642,
    DSE_SkewReply = 654,
    DSE_MultiReply = 768,
    DSE_ChecksumMismatch = 769,
    DSE_E2Mismatch = 770,
    DSE_LoadAtControlAddress = 771,
    DSE_SerialNumberProblem = 772,
    DSE_LoadReadMismatch = 773,
    DSE_LampFailure = 774,
    DSE_LampLevelCorrected = 775,
    DSE_NoReply = 776,
    DSE_DeviceNotFound = 777,
    DSE_DeviceReturned = 778,
    DSE_MoveDevice = 779,
    DSE_HealShort = 780,
    DSE_HealLong = 781,
    DSE_NewDevice = 782,
    DSE_ForceReplace = 783,
    DSE_AddressAllocatedType = 784,
    DSE_AddressAllocatedMissing = 785,
    DSE_NoFreeAddresses = 786,
    DSE_PollingAbandoned = 787,
    DSE_MapWritingFailed = 788,
    DSE_DaliLevelUpdate = 789,
    DSE_BlindsLevelIn = 790,
    DSE_BlindLevelUpdate = 791,
    DSE_TransactionAborted = 792,
    DSE_CommissionedError = 793,
    DSE_NonCompliance = 794,
    DSE_AlreadyBusy = 795,
    DSE_WouldRefresh = 796,
    DSE_Last = 2047,
};

class CXSubNet : public CXQueue {
public:
    static constexpr uint16_t kQueueSize = 2048;
    static constexpr uint32_t kDaliSubFamily = 7;
    // Sub-families of the sensor kinds (HasUngroupedSensor).
    static constexpr uint32_t kSensorKinds[] = {131, 132, 133, 135};
    // Notification codes the root's observers hear for a load added or removed.
    static constexpr uint32_t kNodeAddedCode = 0x40;
    static constexpr uint32_t kNodeRemovedCode = 0x80;
    // The diagnostics request flag of repeated serial numbers.
    static constexpr uint32_t kRepeatedSerialFlag = 0x4000;
    // The reply buffer of "Query Device Types And Addresses".
    static constexpr uint32_t kChildrenReplySize = 7695;
    // Source addresses of history records (network order): the subnet's own,
    // and frames seen on the line, which this computer's interface reports.
    static constexpr uint32_t kOwnSource = 0;
    static constexpr uint32_t kLineSource = kIPv4Loopback;

    using SerialNodeMap = std::map<uint64_t, std::vector<uint32_t>>;

    CXSubNet(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CXSubNet() override;

    // ---- Node operations the subnet overrides ---------------------------------------------------
    void DestructorHelper() override { DestructorHelper(false); }
    void CollectGroupsForRemoval(std::vector<uint32_t>& list) override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    bool IsSelectable() const override { return false; }
    // A line takes part in an upload: its devices are uploaded through it.
    bool IsUploadable() const override { return true; }
    CXNode* FindHistoryLog() const override;
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    void GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                            std::vector<uint32_t>& counters) override;
    void CollectForReport(std::vector<GroupingRecord>& list, uint32_t flags) override;
    bool AddSubNode(CXNode* node, uint32_t flags = 4, bool changed = false) override;
    CXNode* RemoveSubNode(uint32_t address, bool notify) override;
    // A line's thread is started by its own interface, never with the router's.
    void StartThreads(int32_t /*priority*/) override {}
    void MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) override;

    // ---- The operation CXSubNet adds ------------------------------------------------------------
    // The line's history log, named name; none in the base.
    virtual std::unique_ptr<CLogDE> CreateHistoryLog(const std::string& name);

    // The form that only stops the thread (fromDestructor) leaves the queue's tear-down out.
    void DestructorHelper(bool fromDestructor);

    // ---- The serial map (AddSerialNodeId is virtual only so that the DALI
    // line's device interface reaches the same entry) -------------------------------------------------------------------------
    virtual void AddSerialNodeId(CXNode* device, uint32_t nodeId);
    void RemoveSerialNodeId(uint64_t serial, uint32_t nodeId);
    bool IsUnique(uint64_t serial) const;
    // A copy, taken under the node lock.
    SerialNodeMap GetSerialMap() const;
    // The device's serial number: its unique id (field 2) with each 32-bit half
    // in host order; all ones when it has none.
    static uint64_t GetDeviceSerial(const CXNode& device);

    // ---- Statistics, levels and texts -----------------------------------------------------------
    // The node ids under serial numbers that two or more children carry.
    uint32_t GetRepeatedDevicesCount() const;
    void GetDevicesStats(DeviceStatistics& stats) const;
    // Every load's power added to each of its groups.
    void CollectGroupOutputLevels(std::map<uint32_t, float>& levels) const;
    bool IsHistoryControlActive();
    uint32_t GetHistoryControlDeadline() const { return m_HistoryControlDeadline; }
    std::string GetDeviceAddressText(uint32_t deviceId) const;
    bool HasUngroupedSensor() const;
    void LogBytes(const uint8_t* bytes, uint32_t length) const;
    // A group's message given to its member loads and control devices (every
    // such child for group 0xFFFF), without output of their own; true when any handled it.
    bool DeliverGroupMessage(CXMsg& msg);

    // ---- The history log ------------------------------------------------------------------------
    // Records a line event (a code above 2047 is refused).
    virtual void ReportEvent(uint32_t code, uint16_t parameter);
    // Records one history word: source by bit 18, twice when bit 19 is set.
    void LogToHistory(uint32_t word);
    // Records the word only when the log exists already.
    void LogIfHistory(uint32_t word);
    CLogDE* GetHistoryLog() const { return m_pHistoryLog.get(); }

protected:
    // Called by ReportEvent whether or not the event was recorded.
    virtual void OnEventReported() {}

private:
    // Created on first use by the const lookup.
    mutable std::unique_ptr<CLogDE> m_pHistoryLog;
    uint32_t m_HistoryControlDeadline = 0;
    SerialNodeMap m_SerialMap;
};
