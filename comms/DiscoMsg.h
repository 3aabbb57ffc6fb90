#pragma once
// CDiscoMsg: the discovery record. Routers and PC clients send it to announce
// themselves, a router node keeps the last one its router sent, and the local
// node holds the one this PC sends; the same layout also carries single
// commands to one router (a command other than 13). It is a plain block of 512
// bytes in network byte order with no hidden members, so a datagram, a field
// of a node's field store and a value are the same bytes: View gives the
// record that lies in such bytes, and every accessor converts on each access.
//
// The older router generation (the "42x" routers) speaks a 344-byte form,
// CDiscoMsg42x, converted to and from this one at the edge.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/AppVersion.h"
#include "foundation/IPv4.h"
#include "foundation/NetValues.h"

// Orders addresses and cluster keys by their numeric (host-order) value; the
// stored words would order them by their last octet.
struct IPv4HostOrder {
    constexpr bool operator()(const IPv4& a, const IPv4& b) const { return a.Get() < b.Get(); }
};


// A 32-bit word of single bits, in network byte order. Bits are numbered from
// the least significant (bit 0) of the host-order value; a bit number above 31
// is an assertion report and changes nothing.
class DiscoFlagWord : public NetU32 {
public:
    using NetU32::NetU32;
    constexpr DiscoFlagWord() = default;

    bool TestBit(unsigned bit) const;
    // Each answers whether the stored word changed.
    bool SetBitFrom(unsigned bit, bool on);
    bool SetBit(unsigned bit) { return SetBitFrom(bit, true); }
    bool ClearBit(unsigned bit) { return SetBitFrom(bit, false); }
};

// The router's option bits.
class BSPFlags : public DiscoFlagWord {
public:
    using DiscoFlagWord::DiscoFlagWord;
    constexpr BSPFlags() = default;

    static constexpr unsigned kBroadcastDiscoveryMessage = 1; // the router announces itself by broadcast
    static constexpr unsigned kMulticastDiscoveryMessage = 2; // ... and by multicast
    static constexpr unsigned kRouterDebuggingEnabled = 4;    // its diagnostics go to RouterDebuggingAddress
    static constexpr unsigned kTextProtocolRecord = 17;       // set on the text-protocol server's records

    bool SetBit1(bool on) { return SetBitFrom(kBroadcastDiscoveryMessage, on); }
    bool SetBit2(bool on) { return SetBitFrom(kMulticastDiscoveryMessage, on); }
    bool SetBit4(bool on) { return SetBitFrom(kRouterDebuggingEnabled, on); }
    bool SetBit17() { return SetBit(kTextProtocolRecord); }
    bool IsBroadcastDiscoveryMessage() const { return TestBit(kBroadcastDiscoveryMessage); }
    bool IsMulticastDiscoveryMessage() const { return TestBit(kMulticastDiscoveryMessage); }
    bool IsRouterDebuggingEnabled() const { return TestBit(kRouterDebuggingEnabled); }
};

// The state of the sender.
class DiscoFlags : public DiscoFlagWord {
public:
    using DiscoFlagWord::DiscoFlagWord;
    constexpr DiscoFlags() = default;

    static constexpr unsigned kClusterMaster = 0;
    static constexpr unsigned kClient = 1;         // a PC client, not a router
    static constexpr unsigned kDaylightSaving = 2;
    static constexpr unsigned kOffline = 4;
    static constexpr unsigned kLeaving = 6;        // taken over from the older form
    static constexpr unsigned kBroadcastDiscosDisabled = 9;
    static constexpr unsigned kMulticastDiscosDisabled = 10;
    static constexpr unsigned kCaching = 14;

    bool SetBroadcastDiscosDisabled(bool on) { return SetBitFrom(kBroadcastDiscosDisabled, on); }
    bool SetMulticastDiscosDisabled(bool on) { return SetBitFrom(kMulticastDiscosDisabled, on); }
    bool SetBit14(bool on) { return SetBitFrom(kCaching, on); }
    bool IsClusterMaster() const { return TestBit(kClusterMaster); }
    bool IsClient() const { return TestBit(kClient); }
    bool IsDaylightSaving() const { return TestBit(kDaylightSaving); }
    bool IsOffline() const { return TestBit(kOffline); }
    bool IsBroadcastDiscosDisabled() const { return TestBit(kBroadcastDiscosDisabled); }
    bool IsMulticastDiscosDisabled() const { return TestBit(kMulticastDiscosDisabled); }
    bool IsCaching() const { return TestBit(kCaching); }
};

// The problems a router reports. Bits 0 to 2 are the cluster comms port
// conflicts of kinds 1 to 3; a kind outside 1 to 3 is an assertion report.
class DiscoWarnings : public DiscoFlagWord {
public:
    using DiscoFlagWord::DiscoFlagWord;
    constexpr DiscoWarnings() = default;

    static constexpr uint32_t kConflictBits = 0x7;
    static constexpr unsigned kRouterWarning = 3;
    static constexpr unsigned kGoOnlineBlocked = 4; // a workgroup with such a router cannot be gone online to
    static constexpr unsigned kClockDifference = 8; // set by this PC on its copy, never by the router
    static constexpr unsigned kRouterIdConflict = 9;

    bool SetConflict(unsigned kind);
    bool ClearConflict(unsigned kind);
    bool HasConflict(unsigned kind) const;
    bool ClearConflicts();
    bool HasAnyConflict() const { return (Get() & kConflictBits) != 0; }

    // The language texts of the warnings, joined by ","; with no warning the
    // text 161 and false.
    bool ToText(std::string& out) const;
};

class CDiscoMsg42x;

class CDiscoMsg {
public:
    static constexpr size_t kSize = 512;
    static constexpr size_t kWorkgroupNameSize = 64;
    static constexpr size_t kRouterNameSize = 128;
    static constexpr uint16_t kDiscoveryCommand = 13;
    static constexpr uint32_t kUnsetSerialNumber = 0x00FFFFFE;
    static constexpr uint16_t kDefaultClusterUDPPort = 60005;
    static constexpr uint16_t kDefaultTxWindow = 50;
    static constexpr uint32_t kDefaultMasterLifetime = 5;
    // The log feature of the dumps: discovery, sent records.
    static constexpr uint32_t kDumpFeature = 0x8003;

    // Prefix: the length in bits 0-10; bit 18 marks the 72-byte form.
    static constexpr uint32_t kLengthMask = 0x7FF;
    static constexpr unsigned kShortFormBit = 18;

    // The defaults of a new record: length 512, command 13, the program's own
    // version, serial number unset, broadcast 255.255.255.255, multicast
    // 239.0.0.1, cluster comms port 60005, master lifetime 5.
    CDiscoMsg();
    CDiscoMsg(const CDiscoMsg&) = default;
    ~CDiscoMsg() = default;
    // Copies every field; each text only when the source text ends inside its
    // field, otherwise this record's text stays as it was.
    CDiscoMsg& operator=(const CDiscoMsg& other);
    // The same, but bytes 222 to 231 of this record stay as they are.
    void CopyFrom(const CDiscoMsg& other);

    // The record that lies in at least kSize bytes (a datagram, a node field).
    static CDiscoMsg& View(uint8_t* bytes) { return *reinterpret_cast<CDiscoMsg*>(bytes); }
    static const CDiscoMsg& View(const uint8_t* bytes) { return *reinterpret_cast<const CDiscoMsg*>(bytes); }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    // ---- Flag words (network order; their bit operations convert) ----------
    DiscoFlagWord& GetPrefixWord() { return m_Prefix; }
    const DiscoFlagWord& GetPrefixWord() const { return m_Prefix; }
    BSPFlags& GetBSPFlags() { return m_BSPFlags; }
    const BSPFlags& GetBSPFlags() const { return m_BSPFlags; }
    DiscoFlags& GetDiscoFlags() { return m_DiscoFlags; }
    const DiscoFlags& GetDiscoFlags() const { return m_DiscoFlags; }
    DiscoWarnings& GetWarnings() { return m_Warnings; }
    const DiscoWarnings& GetWarnings() const { return m_Warnings; }

    // ---- Length, command and checksum ----------------------------------------
    uint16_t GetLength() const { return static_cast<uint16_t>(m_Prefix.Get() & kLengthMask); }
    // Bits 0-10 := n, bit 18 := (n == 72); the other bits are kept.
    void SetLength(uint16_t n);
    uint32_t GetCmdParam() const { return m_CmdParam_net.Get(); }
    bool SetCmdParam(uint32_t value) { return m_CmdParam_net.Set(value); }
    // The word as it lies in the record.
    uint32_t GetCmdParamStored() const { return m_CmdParam_net.Stored(); }
    uint16_t GetCommand() const { return static_cast<uint16_t>(GetCmdParam() >> 16); }
    bool SetCommand(uint16_t n);
    uint16_t GetParam() const { return static_cast<uint16_t>(GetCmdParam()); }
    bool SetParam(uint16_t n);
    // The 16-bit two's complement of the sum of all bytes, bits 0-15 of
    // CmdParam_net counted as zero; the record is not changed.
    uint16_t ComputeChecksum() const;
    void StoreChecksum() { SetParam(ComputeChecksum()); }
    bool VerifyChecksum() const { return GetParam() == ComputeChecksum(); }

    // ---- Words (host-order values; the setters answer whether the word changed)
    AppVersion GetAppVersion() const { return m_AppVersion; }
    bool SetAppVersion(AppVersion version);
    // Local wall-clock seconds since 1970; 0 when the sender does not publish its clock.
    uint32_t GetTime() const { return m_Time.Get(); }
    bool SetTime(uint32_t seconds) { return m_Time.Set(seconds); }
    uint64_t GetGTIN() const;
    bool SetGTIN(uint64_t gtin);
    uint32_t GetSerialNumber() const { return m_SerialNumber.Get(); }
    bool SetSerialNumber(uint32_t serial) { return m_SerialNumber.Set(serial); }
    // The CRC-32 of the workgroup name.
    uint32_t GetWorkgroupID() const { return m_WorkgroupID.Get(); }
    bool SetWorkgroupID(uint32_t id) { return m_WorkgroupID.Set(id); }
    // Address AND 255.255.255.0, written when an older record is converted.
    IPv4 GetNetworkAddress() const { return m_NetworkAddress; }
    bool SetNetworkAddress(IPv4 address) { return SetWord(m_NetworkAddress, address); }
    IPv4 GetIPv4Address() const { return m_IPv4Address; }
    bool SetIPv4Address(IPv4 address) { return SetWord(m_IPv4Address, address); }
    IPv4 GetSubnetMask() const { return m_SubnetMask; }
    bool SetSubnetMask(IPv4 mask) { return SetWord(m_SubnetMask, mask); }
    // A router's cluster key is its address AND this mask.
    IPv4 GetClusterMask() const { return m_ClusterMask; }
    bool SetClusterMask(IPv4 mask) { return SetWord(m_ClusterMask, mask); }
    // The serial number as the older generation reports it.
    uint32_t GetOlderSerialNumber() const { return m_OlderSerialNumber.Get(); }
    bool SetOlderSerialNumber(uint32_t serial) { return m_OlderSerialNumber.Set(serial); }
    // The address the router had before its last re-addressing.
    IPv4 GetPreviousAddress() const { return m_PreviousAddress; }
    bool SetPreviousAddress(IPv4 address) { return SetWord(m_PreviousAddress, address); }
    IPv4 GetGateway() const { return m_Gateway; }
    bool SetGateway(IPv4 address) { return SetWord(m_Gateway, address); }
    IPv4 GetBroadcastAddress() const { return m_BroadcastAddress; }
    bool SetBroadcastAddress(IPv4 address) { return SetWord(m_BroadcastAddress, address); }
    IPv4 GetMulticastAddress() const { return m_MulticastAddress; }
    bool SetMulticastAddress(IPv4 address) { return SetWord(m_MulticastAddress, address); }
    // The cluster's masters as the root writes them into each of its routers.
    IPv4 GetPrimaryMasterAddress() const { return m_PrimaryMaster; }
    bool SetPrimaryMasterAddress(IPv4 address) { return SetWord(m_PrimaryMaster, address); }
    IPv4 GetSecondaryMasterAddress() const { return m_SecondaryMaster; }
    bool SetSecondaryMasterAddress(IPv4 address) { return SetWord(m_SecondaryMaster, address); }
    IPv4 GetRouterDebuggingAddress() const { return m_RouterDebuggingAddress; }
    bool SetRouterDebuggingAddress(IPv4 address) { return SetWord(m_RouterDebuggingAddress, address); }
    // The version of the router's second processor.
    AppVersion GetLPCVersion() const { return m_LPCVersion; }
    bool SetLPCVersion(AppVersion version);
    uint32_t GetHardwareRevision() const { return m_HardwareRevision.Get(); }
    bool SetHardwareRevision(uint32_t revision) { return m_HardwareRevision.Set(revision); }
    // The router's FRAM size in bytes.
    uint32_t GetFramSize() const { return m_FramSize.Get(); }
    bool SetFramSize(uint32_t size) { return m_FramSize.Set(size); }
    // A router value that a client adopts as the process-wide tick base.
    uint32_t GetTickBase() const { return m_TickBase.Get(); }
    bool SetTickBase(uint32_t tick) { return m_TickBase.Set(tick); }
    // Seconds west of UTC.
    int32_t GetTimeZoneOffset() const { return static_cast<int32_t>(m_TimeZoneOffset.Get()); }
    bool SetTimeZoneOffset(int32_t seconds) { return m_TimeZoneOffset.Set(static_cast<uint32_t>(seconds)); }
    // The value a client record passes with the client-membership notification.
    uint32_t GetClientValue() const { return m_ClientValue.Get(); }
    bool SetClientValue(uint32_t value) { return m_ClientValue.Set(value); }
    // Firmware (for a PC the program's) build time, seconds since 1970.
    uint32_t GetBuildTime() const { return m_BuildTime.Get(); }
    bool SetBuildTime(uint32_t seconds) { return m_BuildTime.Set(seconds); }
    // From the build's date ("Mmm dd yyyy") and time ("hh:mm:ss") texts, taken
    // as local wall-clock time; logs "Firmware built on %s at %s". Texts that
    // cannot be read are logged and leave the word as it was (false).
    bool SetBuildTime(const char* date, const char* time);
    // The byte at offset 222: the routers view marks a router with 1 "*" and with 2 "^".
    uint8_t GetMarkerByte() const { return m_MarkerByte; }
    void SetMarkerByte(uint8_t value) { m_MarkerByte = value; }
    // While that many router messages await acknowledgement, new ones wait.
    uint16_t GetTxWindow() const { return m_TxWindow.Get(); }
    bool SetTxWindow(uint16_t count) { return m_TxWindow.Set(count); }
    uint16_t GetClusterUDPPort() const { return m_ClusterUDPPort.Get(); }
    bool SetClusterUDPPort(uint16_t port) { return m_ClusterUDPPort.Set(port); }
    // The cluster comms port (byte 226) in host order.
    uint16_t GetClusterCommsPort() const { return m_ClusterUDPPort.Get(); }
    // The group announced in this record.
    uint32_t GetMemberOfGroup() const { return m_MemberOfGroup.Get(); }
    bool SetMemberOfGroup(uint32_t group) { return m_MemberOfGroup.Set(group); }
    // The router's identity inside its workgroup, as stored (0 or unset stays so here).
    uint32_t GetRouterId() const { return m_RouterId.Get(); }
    bool SetRouterId(uint32_t id) { return m_RouterId.Set(id); }
    // Signed seconds of arc.
    int32_t GetLongitude() const { return static_cast<int32_t>(m_Longitude.Get()); }
    bool SetLongitude(int32_t seconds) { return m_Longitude.Set(static_cast<uint32_t>(seconds)); }
    int32_t GetLatitude() const { return static_cast<int32_t>(m_Latitude.Get()); }
    bool SetLatitude(int32_t seconds) { return m_Latitude.Set(static_cast<uint32_t>(seconds)); }
    // Discovery intervals for which an entry learned from this record stays valid.
    uint32_t GetMasterLifetime() const { return m_MasterLifetime.Get(); }
    bool SetMasterLifetime(uint32_t intervals) { return m_MasterLifetime.Set(intervals); }

    // ---- Texts: 8-bit, NUL-terminated inside their fields ----------------------
    // Read up to the terminator or the end of the field.
    std::string GetWorkgroupName() const;
    std::string GetRouterName() const;
    // Written with the terminator only when shorter than the field (63 and 127
    // characters at most); a longer text leaves the field unchanged (false).
    bool SetWorkgroupName(std::string_view name);
    bool SetRouterName(std::string_view name);

    // Whether a network-order word is not zero.
    static bool IsNetWordNonZero(const NetU32& word) { return word.Stored() != 0; }

    // ---- The older 344-byte form -------------------------------------------------
    // A received older record into this one, which keeps what the older form
    // does not carry.
    void ConvertFrom42x(const CDiscoMsg42x& older);
    // This record as an older record for sending.
    void ConvertTo42x(CDiscoMsg42x& older) const;

    // ---- Diagnostic dumps (discovery feature, sent records, detail level) -------
    void Dump(const char* caption) const;
    void DumpShort(const char* caption) const;
    // "router name : address".
    void DumpLine() const;

private:
    template <class Word>
    static bool SetWord(Word& word, const Word& value)
    {
        const bool changed = !(word == value);
        word = value;
        return changed;
    }

    // Offsets are checked where the members are visible (DiscoMsg.cpp).
    friend struct DiscoMsgLayout;

    DiscoFlagWord m_Prefix;           // 0
    BSPFlags m_BSPFlags;              // 4
    DiscoFlags m_DiscoFlags;          // 8
    NetU32 m_CmdParam_net;            // 12
    AppVersion m_AppVersion;          // 16
    NetU32 m_Time;                    // 20
    NetU32 m_GTINHigh;                // 24
    NetU32 m_GTINLow;                 // 28
    NetU32 m_SerialNumber;            // 32
    NetU32 m_WorkgroupID;             // 36
    IPv4 m_NetworkAddress;            // 40
    IPv4 m_IPv4Address;               // 44
    IPv4 m_SubnetMask;                // 48
    IPv4 m_ClusterMask;               // 52
    uint8_t m_Carried56[16] = {};     // 56
    uint8_t m_Carried72[8] = {};      // 72
    NetU32 m_OlderSerialNumber;       // 80
    IPv4 m_PreviousAddress;           // 84
    IPv4 m_Gateway;                   // 88
    IPv4 m_BroadcastAddress;          // 92
    IPv4 m_MulticastAddress;          // 96
    IPv4 m_PrimaryMaster;             // 100
    IPv4 m_SecondaryMaster;           // 104
    IPv4 m_RouterDebuggingAddress;    // 108
    uint8_t m_Carried112[80] = {};    // 112
    AppVersion m_LPCVersion;          // 192
    NetU32 m_HardwareRevision;        // 196
    NetU32 m_FramSize;                // 200
    NetU32 m_TickBase;                // 204
    NetU32 m_TimeZoneOffset;          // 208
    NetU32 m_ClientValue;             // 212
    NetU32 m_BuildTime;               // 216
    uint8_t m_Carried220 = 4;         // 220
    uint8_t m_Carried221 = 4;         // 221
    uint8_t m_MarkerByte = 0;         // 222
    uint8_t m_Carried223 = 0;         // 223
    NetU16 m_TxWindow;                // 224
    NetU16 m_ClusterUDPPort;          // 226
    NetU32 m_MemberOfGroup;           // 228
    DiscoWarnings m_Warnings;         // 232
    NetU32 m_RouterId;                // 236
    NetU32 m_Carried240;              // 240
    NetU32 m_Longitude;               // 244
    NetU32 m_Latitude;                // 248
    NetU32 m_MasterLifetime;          // 252
    uint8_t m_Carried256[64] = {};    // 256
    char m_WorkgroupName[kWorkgroupNameSize] = {}; // 320
    char m_RouterName[kRouterNameSize] = {};       // 384
};

static_assert(sizeof(CDiscoMsg) == CDiscoMsg::kSize && alignof(CDiscoMsg) == 1);
static_assert(std::is_standard_layout_v<CDiscoMsg> && std::is_trivially_copy_constructible_v<CDiscoMsg> &&
              std::is_trivially_destructible_v<CDiscoMsg>,
              "a record is its bytes: it may lie in a datagram or a node field");

// The older generation's record, all words big-endian. A new one is all zero.
class CDiscoMsg42x {
public:
    static constexpr size_t kSize = 344;
    static constexpr size_t kWorkgroupNameSize = 44;
    // Length 344 in bits 0-10, bits 22 and 31 set.
    static constexpr uint32_t kHeader = 344u | (1u << 22) | (1u << 31);
    // Bits of the flags word at offset 36.
    static constexpr unsigned kMasterBit = 1;     // with bits 2 and 3 clear: a cluster master
    static constexpr unsigned kDebuggingBit = 4;
    static constexpr unsigned kClientBit = 5;
    static constexpr unsigned kLeavingBit = 6;
    static constexpr unsigned kOfflineBit = 24;
    static constexpr unsigned kPrefixBit17 = 25;
    static constexpr unsigned kDaylightSavingBit = 26;

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    // The 16-bit two's complement of the sum of all bytes, bits 0-15 of the
    // command word counted as zero, and its store into those bits.
    uint16_t ComputeChecksum() const;
    void StoreChecksum();

    NetU32 header;                         // 0
    NetU32 word4;                          // 4
    NetU32 command;                        // 8: command in bits 16-31, checksum in bits 0-15
    NetU32 serialNumber;                   // 12
    NetU32 time;                           // 16
    IPv4 address;                          // 20
    IPv4 subnetMask;                       // 24
    IPv4 gateway;                          // 28
    IPv4 broadcast;                        // 32
    DiscoFlagWord flags;                   // 36
    AppVersion version;                    // 40
    char workgroupName[kWorkgroupNameSize] = {}; // 44
    NetU32 word88;                         // 88
    uint8_t gtinBcd[7] = {};               // 92: 14 packed decimal digits
    uint8_t gap99[121] = {};               // 99
    IPv4 debuggingAddress;                 // 220
    uint8_t gap224[12] = {};               // 224
    NetU32 word236;                        // 236
    NetU32 word240;                        // 240
    uint8_t gap244[8] = {};                // 244
    NetU32 word252;                        // 252
    uint8_t gap256[88] = {};               // 256
};

static_assert(sizeof(CDiscoMsg42x) == CDiscoMsg42x::kSize && alignof(CDiscoMsg42x) == 1);
static_assert(std::is_trivially_copyable_v<CDiscoMsg42x> && std::is_standard_layout_v<CDiscoMsg42x>);
