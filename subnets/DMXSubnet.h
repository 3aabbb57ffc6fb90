#pragma once
// CDMXSubnet: a router's serial port, run in one of six modes: a DMX512 line
// (receiving, sending, or with RDM) or the output of a blinds protocol (Somfy,
// QMotion, raw RS485 frames). In the two plain DMX modes it holds up to 512
// DMX channel devices; in the blinds modes its group membership names the
// groups whose blinds commands it carries.
//
// Field 3 holds the port settings (network order):
//   byte 0   bit 2 serial option, bits 3-4 parity, bit 5 stop bits, bits 6-7 data bits
//   bytes 2-3 the DMX receiving mode
//   byte 4   bit 0 port enabled
//   byte 5   baud-rate index 0-15
//   byte 6   mode 0-5 (above 5 read as 0)
//   byte 7   DMX frame period in 10 ms, at least 2
//   bytes 8-11 condition reference
// The router drives the bus; this node only keeps the settings and records
// the blinds commands it is handed.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/DMXSubnetInterface.h"
#include "subnets/XSubNet.h"

class CGroupsField;

class CDMXSubnet : public CXSubNet, public IDMXSubnet {
public:
    static constexpr uint32_t kSubFamily = 6;
    static constexpr unsigned kSettingsField = 3;
    static constexpr uint32_t kMaxChannels = 512;

    enum Mode : uint32_t {
        kModeDMXIn = 0,
        kModeDMXOut = 1,
        kModeDMXRdm = 2,
        kModeSomfy = 3,
        kModeQMotion = 4,
        kModeRS485 = 5,
    };
    static constexpr uint32_t kLastMode = kModeRS485;

    // Byte offsets within field 3.
    static constexpr unsigned kSerialByte = 0;
    static constexpr unsigned kReceiveModeByte = 2;
    static constexpr unsigned kEnableByte = 4;
    static constexpr unsigned kBaudByte = 5;
    static constexpr unsigned kModeByte = 6;
    static constexpr unsigned kPeriodByte = 7;
    static constexpr unsigned kConditionWord = 2; // bytes 8-11

    static constexpr uint8_t kDefaultPeriod = 3;   // 33 Hz
    static constexpr uint8_t kMinPeriod = 2;
    static constexpr uint8_t kDefaultBaud = 4;     // 4800
    static constexpr uint8_t kLastBaud = 15;
    static constexpr uint8_t kDefaultDataBits = 3; // 8 data bits

    // The blinds-control command of the routing entries, and its protocols.
    static constexpr uint16_t kBlindsControlCommand = 125;
    enum BlindsProtocol : uint8_t { BC_Somfy = 0, BC_QMotion = 1, BC_RS485 = 2 };

    // Port-state bit: blinds commands are ignored.
    static constexpr uint32_t kPortStateIgnoreBlinds = 0x1;

    CDMXSubnet(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CDMXSubnet() override;

    // ---- Settings -------------------------------------------------------------------------------
    // The mode as every part of the program takes it: a stored value above 5 is 0.
    uint32_t GetMode() const;
    uint8_t GetStoredMode() const { return Settings()[kModeByte]; }
    uint32_t GetDMXMode() const override { return GetMode(); }
    bool IsEnabled() const { return (Settings()[kEnableByte] & 0x1) != 0; }
    uint8_t GetFramePeriod() const { return Settings()[kPeriodByte]; }
    uint8_t GetBaudIndex() const { return Settings()[kBaudByte]; }
    uint16_t GetReceiveMode() const;
    uint8_t GetDataBits() const { return static_cast<uint8_t>(Settings()[kSerialByte] >> 6); }
    uint8_t GetStopBits() const { return static_cast<uint8_t>((Settings()[kSerialByte] >> 5) & 0x1); }
    uint8_t GetParity() const { return static_cast<uint8_t>((Settings()[kSerialByte] >> 3) & 0x3); }
    uint8_t GetSerialOption() const { return static_cast<uint8_t>((Settings()[kSerialByte] >> 2) & 0x1); }
    // Whether the mode carries blinds commands (3-5).
    static bool IsBlindsMode(uint32_t mode) { return mode >= kModeSomfy && mode <= kLastMode; }
    static bool IsChannelMode(uint32_t mode) { return mode == kModeDMXIn || mode == kModeDMXOut; }

    // Changes the mode; false for a mode above 5.
    bool ChangeMode(uint32_t mode);

    uint16_t GetLastPacketLength() const { return m_LastPacketLength; }
    void SetLastPacketLength(uint16_t length) { m_LastPacketLength = length; }
    uint32_t GetPortState() const { return m_PortState; }
    void SetPortState(uint32_t state) { m_PortState = state; }

    // ---- Node operations ------------------------------------------------------------------------
    void DestructorHelper() override;
    size_t GetMemorySize() const override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    Cu32xMemb* GetGroupMembership() override;
    const Cu32xMemb* GetGroupMembershipConst() const override;
    bool IsGroupMembershipFull() const override;
    bool IsOnlineHardware() const override { return GetMode() == kModeDMXOut; }
    uint32_t GetMaxChildAddress() const override;
    uint32_t GetUsableChildCount() const override;
    uint32_t GetMaxChildren() const override { return kMaxChannels; }
    bool IsDMXSubnet() const override { return true; }
    void AddToGroup(uint32_t group, uint32_t context) override;
    bool IsInGroup(uint32_t group, uint32_t context) const override;
    bool IsUngrouped() const override;
    void GetGroups(std::vector<uint32_t>& list) const override;
    bool RemoveGroup(uint32_t group) override;
    void BuildGroupAssociations() override;
    // The port joins its membership's groups again; without a membership nothing.
    void RefreshGroupAssociation(bool noCreate);
    // The port leaves every group of its membership; false without one.
    bool LeaveAllGroups(bool notify);
    // A line with its own groups leaves them; a line without, its channels theirs.
    bool RemoveFromAllGroups(bool notify) override;
    void CollectReferencedGroups(std::vector<uint32_t>& list) const override;
    // The port's condition is asked for its groups, then the channels hear of it.
    void GroupDeleted(uint32_t context) override;
    void RemoveConditionRef(uint32_t reference, bool notify) override;
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    bool UploadVariableFields() override;
    bool CanAddChildType(uint32_t family) const override;
    void BuildProperties(CPropertyList& list) override;
    void NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states) override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    bool MatchesSearchText(const std::string& text) const override;
    bool CanAddChild() const override;
    bool GetToolTipText(bool skip, std::string& out) const override;
    // Tooltip line 0 (the port's state) or 1 (the last reception); false for any other.
    bool GetToolTipLine(uint32_t selector, std::string& out) const override;
    std::string GetTypeName() const override;
    uint32_t GetConditionRef() const override;
    bool SetConditionRef(uint32_t reference, bool notify) override;
    uint32_t GetAddressRangeEnd() const override { return kMaxChannels; }
    void GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                            std::vector<uint32_t>& counters) override;

    // Sets one group bit of the port's membership; false without one or when nothing changed.
    virtual bool SetGroupMember(uint32_t group, bool markChanged);

    // The reception text of the mode, with the last packet length.
    std::string GetReceptionText() const;

private:
    const uint8_t* Settings() const;
    // The condition word as stored, whether or not its condition exists.
    uint32_t StoredConditionRef() const;
    // One settings byte through the field store.
    void SetSettingsByte(unsigned offset, uint8_t value, bool notify);
    CGroupsField* Membership() const;
    // Handles a blinds command; the router drives the bus, the program records it.
    void HandleBlindsMessage(CXMsg& msg);
    // A settings property of ids 96-104; the answer of SetProperty.
    uint32_t SetSettingsProperty(uint32_t id, uint32_t word);

    uint16_t m_LastPacketLength = 0;
    uint32_t m_PortState = 0;
};
