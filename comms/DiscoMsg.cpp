/*
 * Builds, changes, copies, converts and logs a discovery record whose memory is at the same time
 * its network image. Setters write host-order values straight into network-order words, so there
 * is no separate packing step, and the static asserts pin the layout that this depends on. Records
 * of the older generation enter through ConvertFrom42x and leave through ConvertTo42x. The
 * checksum shares the low half of the command word with the parameter, so it has to be stored
 * last, after the fields are filled and after a conversion. Text fields may arrive without a
 * terminator, which is why they are read and copied with bounded lengths.
 */
#include "comms/DiscoMsg.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "foundation/Crc32.h"
#include "foundation/Diagnostics.h"
#include "foundation/EAN13Type.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/StringUtils.h"
#include "foundation/tables/NetworkConstants.h"
#include "foundation/tables/VersionConstants.h"

namespace {
constexpr const char* kModule = "DiscoMsg";

// Language texts of the warning word.
constexpr uint32_t kConflictTextId = 2891;
constexpr uint32_t kNoWarningTextId = 161;
struct WarningText {
    unsigned bit;
    uint32_t textId;
};
// The order here is the order of the texts in ToText. Bits 0 to 2 are absent because the three
// conflict kinds share one text, which ToText puts first.
constexpr WarningText kWarningTexts[] = {
    {DiscoWarnings::kRouterWarning, 2892},
    {DiscoWarnings::kGoOnlineBlocked, 2893},
    {DiscoWarnings::kClockDifference, 2894},
    {DiscoWarnings::kRouterIdConflict, 3028},
};

// Bytes 222 to 231, which CopyFrom leaves as they are.
constexpr size_t kKeptByCopyFrom = 222;
// One past the last kept byte. The ten bytes hold the marker byte, byte 223, the transmit window,
// the cluster port and the group; the layout asserts tie both ends to members.
constexpr size_t kKeptByCopyFromEnd = 232;
// The low half of CmdParam_net, which the checksum counts as zero.
constexpr size_t kChecksumOffset = 14;
// The older command word starts at 8 and is big-endian, so its low half is bytes 10 and 11.
constexpr size_t kOlderChecksumOffset = 10;

constexpr uint32_t kShortFormLength = 72;

// Sums the bytes without the two at checksumOffset and negates the sum modulo 65536. A sum of
// 0x1234 gives 0xEDCC; a sum of 0 gives 0x10000, which the cast turns into 0.
uint16_t TwosComplementOfByteSum(const uint8_t* bytes, size_t size, size_t checksumOffset)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) {
        // Leaving the checksum's own bytes out makes the result independent of what is stored
        // there, so a received record can be verified without clearing them first.
        if (i != checksumOffset && i != checksumOffset + 1)
            sum += bytes[i];
    }
    // The sum can exceed 16 bits: 510 bytes of 0xFF add up to 0x1FC02, of which 0xFC02 is kept,
    // and the result is 0x03FE.
    return static_cast<uint16_t>(0x10000u - (sum & 0xFFFFu));
}

// Outside its range, a bit number or conflict kind is an assertion report
// from the caller's line.
bool IsBitNumber(unsigned bit, int line)
{
    // Callers test this before they shift, since shifting a 32-bit value by 32 or more is
    // undefined.
    if (bit <= 31)
        return true;
    ReportAssert(kModule, line);
    return false;
}

// Kinds count from 1 and bits from 0, so callers use bit kind - 1 after this check; kind 0 would
// otherwise wrap to a huge bit number.
bool IsConflictKind(unsigned kind, int line)
{
    if (kind >= 1 && kind <= 3)
        return true;
    ReportAssert(kModule, line);
    return false;
}

// Whether the text ends inside its field.
bool IsTerminated(const char* field, size_t size)
{
    // strnlen answers size itself when it finds no NUL, so only a smaller result proves a
    // terminator.
    return ::strnlen(field, size) < size;
}

// Clears the field, then copies the text of another field into it when the
// text ends inside its own field and fits with its terminator; the length
// copied, 0 when nothing was.
size_t CopyFieldText(char* to, size_t toSize, const char* from, size_t fromSize)
{
    // Clearing first leaves no remains of a longer earlier text behind the new one and supplies
    // the terminator. It also means that the two fields must not overlap.
    std::memset(to, 0, toSize);
    const size_t length = ::strnlen(from, fromSize);
    // A length equal to fromSize means that no terminator was found; one of toSize or more leaves
    // no room for it. From 64 bytes into 44, a text of 43 characters is copied and one of 44 is
    // not; from 44 into 64, a full field is refused although it would fit.
    if (length >= std::min(toSize, fromSize))
        return 0;
    std::memcpy(to, from, length);
    return length;
}

// Refuses a text instead of cutting it: a 64-byte field takes 63 characters. Bytes behind the new
// terminator keep their old content, and the checksum still counts them.
bool WriteText(char* field, size_t size, std::string_view text)
{
    if (text.size() >= size)
        return false;
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
    return true;
}

// The month 1 to 12 of its three-letter abbreviation; 0 for none.
int MonthOf(const char* date)
{
    static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // Keeps memcmp inside the string. A nonzero month therefore also promises SetBuildTime that
    // date + 3 is within the text.
    if (std::strlen(date) < 3)
        return 0;
    // The comparison is case-sensitive and steps by whole abbreviations: "Mar" matches at offset
    // 6, month index 2, and gives 3.
    for (int month = 0; month < 12; ++month) {
        if (std::memcmp(kMonths + 3 * month, date, 3) == 0)
            return month + 1;
    }
    return 0;
}
} // namespace

// The members must lie at the offsets the network expects.
struct DiscoMsgLayout {
    static_assert(offsetof(CDiscoMsg, m_Prefix) == 0);
    static_assert(offsetof(CDiscoMsg, m_BSPFlags) == 4);
    static_assert(offsetof(CDiscoMsg, m_DiscoFlags) == 8);
    static_assert(offsetof(CDiscoMsg, m_CmdParam_net) == 12);
    static_assert(offsetof(CDiscoMsg, m_AppVersion) == 16);
    static_assert(offsetof(CDiscoMsg, m_Time) == 20);
    static_assert(offsetof(CDiscoMsg, m_GTINHigh) == 24);
    static_assert(offsetof(CDiscoMsg, m_SerialNumber) == 32);
    static_assert(offsetof(CDiscoMsg, m_WorkgroupID) == 36);
    static_assert(offsetof(CDiscoMsg, m_NetworkAddress) == 40);
    static_assert(offsetof(CDiscoMsg, m_IPv4Address) == 44);
    static_assert(offsetof(CDiscoMsg, m_SubnetMask) == 48);
    static_assert(offsetof(CDiscoMsg, m_ClusterMask) == 52);
    static_assert(offsetof(CDiscoMsg, m_Carried56) == 56);
    static_assert(offsetof(CDiscoMsg, m_Carried72) == 72);
    static_assert(offsetof(CDiscoMsg, m_OlderSerialNumber) == 80);
    static_assert(offsetof(CDiscoMsg, m_PreviousAddress) == 84);
    static_assert(offsetof(CDiscoMsg, m_Gateway) == 88);
    static_assert(offsetof(CDiscoMsg, m_BroadcastAddress) == 92);
    static_assert(offsetof(CDiscoMsg, m_MulticastAddress) == 96);
    static_assert(offsetof(CDiscoMsg, m_PrimaryMaster) == 100);
    static_assert(offsetof(CDiscoMsg, m_SecondaryMaster) == 104);
    static_assert(offsetof(CDiscoMsg, m_RouterDebuggingAddress) == 108);
    static_assert(offsetof(CDiscoMsg, m_Carried112) == 112);
    static_assert(offsetof(CDiscoMsg, m_LPCVersion) == 192);
    static_assert(offsetof(CDiscoMsg, m_HardwareRevision) == 196);
    static_assert(offsetof(CDiscoMsg, m_FramSize) == 200);
    static_assert(offsetof(CDiscoMsg, m_TickBase) == 204);
    static_assert(offsetof(CDiscoMsg, m_TimeZoneOffset) == 208);
    static_assert(offsetof(CDiscoMsg, m_ClientValue) == 212);
    static_assert(offsetof(CDiscoMsg, m_BuildTime) == 216);
    static_assert(offsetof(CDiscoMsg, m_Carried220) == 220);
    // This assert and the one on m_Warnings hold the range that CopyFrom preserves to whole
    // members; moving a member across either end would change what a copy keeps.
    static_assert(offsetof(CDiscoMsg, m_MarkerByte) == kKeptByCopyFrom);
    static_assert(offsetof(CDiscoMsg, m_TxWindow) == 224);
    static_assert(offsetof(CDiscoMsg, m_ClusterUDPPort) == 226);
    static_assert(offsetof(CDiscoMsg, m_MemberOfGroup) == 228);
    static_assert(offsetof(CDiscoMsg, m_Warnings) == kKeptByCopyFromEnd);
    static_assert(offsetof(CDiscoMsg, m_RouterId) == 236);
    static_assert(offsetof(CDiscoMsg, m_Carried240) == 240);
    static_assert(offsetof(CDiscoMsg, m_Longitude) == 244);
    static_assert(offsetof(CDiscoMsg, m_Latitude) == 248);
    static_assert(offsetof(CDiscoMsg, m_MasterLifetime) == 252);
    static_assert(offsetof(CDiscoMsg, m_Carried256) == 256);
    static_assert(offsetof(CDiscoMsg, m_WorkgroupName) == 320);
    static_assert(offsetof(CDiscoMsg, m_RouterName) == 384);
    static_assert(offsetof(CDiscoMsg, m_CmdParam_net) + 2 == kChecksumOffset);

    static_assert(offsetof(CDiscoMsg42x, command) == 8 && offsetof(CDiscoMsg42x, serialNumber) == 12);
    static_assert(offsetof(CDiscoMsg42x, flags) == 36 && offsetof(CDiscoMsg42x, version) == 40);
    static_assert(offsetof(CDiscoMsg42x, workgroupName) == 44 && offsetof(CDiscoMsg42x, word88) == 88);
    static_assert(offsetof(CDiscoMsg42x, gtinBcd) == 92 && offsetof(CDiscoMsg42x, debuggingAddress) == 220);
    static_assert(offsetof(CDiscoMsg42x, word236) == 236 && offsetof(CDiscoMsg42x, word240) == 240);
    static_assert(offsetof(CDiscoMsg42x, word252) == 252);
    static_assert(offsetof(CDiscoMsg42x, command) + 2 == kOlderChecksumOffset);
};

// ---- Flag words ----------------------------------------------------------------------

bool DiscoFlagWord::TestBit(unsigned bit) const
{
    // The range check has to stand first, because && then skips the shift for a bad number. Such a
    // number reads as a clear bit.
    return IsBitNumber(bit, __LINE__) && ((Get() >> bit) & 1u) != 0;
}

bool DiscoFlagWord::SetBitFrom(unsigned bit, bool on)
{
    if (!IsBitNumber(bit, __LINE__))
        return false;
    const uint32_t mask = 1u << bit;
    // Works on the host-order value and writes the whole word back, so the other bits survive.
    // Setting bit 4 in a zero word gives 0x10, and setting it again answers false.
    return Set(on ? (Get() | mask) : (Get() & ~mask));
}

bool DiscoWarnings::SetConflict(unsigned kind)
{
    return IsConflictKind(kind, __LINE__) && SetBit(kind - 1);
}

bool DiscoWarnings::ClearConflict(unsigned kind)
{
    return IsConflictKind(kind, __LINE__) && ClearBit(kind - 1);
}

bool DiscoWarnings::HasConflict(unsigned kind) const
{
    // False means either no such conflict or a kind out of range; only the assertion report tells
    // them apart.
    return IsConflictKind(kind, __LINE__) && TestBit(kind - 1);
}

bool DiscoWarnings::ClearConflicts()
{
    return Set(Get() & ~kConflictBits);
}

// Each text is added with a comma behind it and the last comma is removed at the end. With bits 0
// and 4 set (0x11) the result is text 2891, a comma, then text 2893. Several conflict kinds still
// give text 2891 once.
bool DiscoWarnings::ToText(std::string& out) const
{
    out.clear();
    if (HasAnyConflict())
        out.append(GetLang().GetText(kConflictTextId)).append(",");
    for (const WarningText& warning : kWarningTexts) {
        if (TestBit(warning.bit))
            out.append(GetLang().GetText(warning.textId)).append(",");
    }
    // The appended commas make this test reliable: the string is empty only if no known warning
    // bit was set. Bits outside the table and the conflict bits count as no warning.
    if (!out.empty()) {
        out.pop_back();
        return true;
    }
    out = GetLang().GetText(kNoWarningTextId);
    return false;
}

// ---- Construction and copying -------------------------------------------------------

CDiscoMsg::CDiscoMsg()
    : m_Prefix(kSize),
      m_CmdParam_net(uint32_t{kDiscoveryCommand} << 16),
      m_AppVersion(AppVersion::FromStored(kApplicationVersion)),
      m_SerialNumber(kUnsetSerialNumber),
      m_BroadcastAddress(IPv4::FromStored(kIPv4Broadcast)),
      m_MulticastAddress(IPv4::FromStored(kDefaultMulticastGroup)),
      m_TxWindow(kDefaultTxWindow),
      m_ClusterUDPPort(kDefaultClusterUDPPort),
      m_MasterLifetime(kDefaultMasterLifetime)
{
}

CDiscoMsg& CDiscoMsg::operator=(const CDiscoMsg& other)
{
    // memcpy must not be given overlapping ranges, so assigning a record to itself has to stop
    // here.
    if (this == &other)
        return *this;
    const size_t textStart = offsetof(CDiscoMsg, m_WorkgroupName);
    // Everything in front of the two texts, bytes 0 to 319, goes over as one block, including the
    // carried bytes and the stored checksum.
    std::memcpy(Bytes(), other.Bytes(), textStart);
    // A text without its terminator would run on into whatever follows it.
    if (IsTerminated(other.m_WorkgroupName, kWorkgroupNameSize))
        std::memcpy(m_WorkgroupName, other.m_WorkgroupName, kWorkgroupNameSize);
    // Judged apart from the workgroup name, so one text can be taken while the other keeps its old
    // value. The stored checksum then no longer has to match this record.
    if (IsTerminated(other.m_RouterName, kRouterNameSize))
        std::memcpy(m_RouterName, other.m_RouterName, kRouterNameSize);
    return *this;
}

// Saves the ten bytes, runs the full assignment with its text rules, and puts the bytes back. The
// restore must come last, since the assignment overwrites them.
void CDiscoMsg::CopyFrom(const CDiscoMsg& other)
{
    uint8_t kept[kKeptByCopyFromEnd - kKeptByCopyFrom];
    std::memcpy(kept, Bytes() + kKeptByCopyFrom, sizeof kept);
    *this = other;
    std::memcpy(Bytes() + kKeptByCopyFrom, kept, sizeof kept);
}

// ---- Length, command and checksum -------------------------------------------------

void CDiscoMsg::SetLength(uint16_t n)
{
    const uint32_t prefix = (m_Prefix.Get() & ~kLengthMask) | (n & kLengthMask);
    m_Prefix.Set(prefix);
    // Runs after the length is stored, because it reads the word back and changes one bit in it.
    // From a zero prefix, 72 gives 0x00040048 and 512 gives 0x00000200 with bit 18 clear.
    m_Prefix.SetBitFrom(kShortFormBit, n == kShortFormLength);
}

bool CDiscoMsg::SetCommand(uint16_t n)
{
    // The command is the high half: 13 with parameter 0 is 0x000D0000. The checksum counts these
    // two bytes, so a new command needs a new StoreChecksum.
    return m_CmdParam_net.Set((uint32_t{n} << 16) | GetParam());
}

// StoreChecksum writes through here too, so a parameter and a checksum cannot be held at once: the
// later call replaces the earlier value.
bool CDiscoMsg::SetParam(uint16_t n)
{
    return m_CmdParam_net.Set((GetCmdParam() & 0xFFFF0000u) | n);
}

uint16_t CDiscoMsg::ComputeChecksum() const
{
    // Covers the full 512 bytes whatever length the prefix states.
    return TwosComplementOfByteSum(Bytes(), kSize, kChecksumOffset);
}

// ---- Words ------------------------------------------------------------------------------

bool CDiscoMsg::SetAppVersion(AppVersion version)
{
    return SetWord(m_AppVersion, version);
}

bool CDiscoMsg::SetLPCVersion(AppVersion version)
{
    return SetWord(m_LPCVersion, version);
}

uint64_t CDiscoMsg::GetGTIN() const
{
    return (uint64_t{m_GTINHigh.Get()} << 32) | m_GTINLow.Get();
}

bool CDiscoMsg::SetGTIN(uint64_t gtin)
{
    // Both halves are stored before the results are combined; calling Set on each side of || would
    // skip the low half whenever the high one changed.
    const bool high = m_GTINHigh.Set(static_cast<uint32_t>(gtin >> 32));
    const bool low = m_GTINLow.Set(static_cast<uint32_t>(gtin));
    return high || low;
}

bool CDiscoMsg::SetBuildTime(const char* date, const char* time)
{
    // Has to precede the log line, which formats both texts with %s.
    if (date == nullptr || time == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    DIAG_LOG(DF_DISCO, DL_INFO, 0, "Firmware built on %s at %s", date, time);
    const int month = MonthOf(date);
    int day = 0;
    int year = 0;
    int hour = -1;
    int minute = -1;
    int second = -1;
    char rest = 0;
    // The month test comes first and guards date + 3. The final %c catches trailing characters:
    // "Jan  5 2024" converts two items and is accepted, while "Jan 5 2024x" converts three and is
    // refused. The time works the same way with three items.
    const bool readable = month != 0 && std::sscanf(date + 3, "%d %d %c", &day, &year, &rest) == 2 &&
                          std::sscanf(time, "%d:%d:%d %c", &hour, &minute, &second, &rest) == 3 && day >= 1 &&
                          day <= 31 && year >= 1970 && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
                          second >= 0 && second <= 59;
    if (!readable) {
        DIAG_LOG(DF_DISCO, DL_WARNING, 0, "CDiscoMsg::SetBuildTime - unreadable build date or time: '%s' '%s'", date,
                 time);
        return false;
    }
    return m_BuildTime.Set(MyTime(year, month, day, hour, minute, second).Get());
}

// ---- Texts --------------------------------------------------------------------------------

std::string CDiscoMsg::GetWorkgroupName() const
{
    // The bound matters for received records: a name that fills its field is returned with 64
    // characters instead of running on into the router name.
    return std::string(m_WorkgroupName, ::strnlen(m_WorkgroupName, kWorkgroupNameSize));
}

std::string CDiscoMsg::GetRouterName() const
{
    return std::string(m_RouterName, ::strnlen(m_RouterName, kRouterNameSize));
}

// Changes the name only. The workgroup ID, which ConvertFrom42x computes from the name, stays as
// it was until SetWorkgroupID is called.
bool CDiscoMsg::SetWorkgroupName(std::string_view name)
{
    return WriteText(m_WorkgroupName, kWorkgroupNameSize, name);
}

bool CDiscoMsg::SetRouterName(std::string_view name)
{
    return WriteText(m_RouterName, kRouterNameSize, name);
}

// ---- The older form -------------------------------------------------------------------

uint16_t CDiscoMsg42x::ComputeChecksum() const
{
    return TwosComplementOfByteSum(Bytes(), kSize, kOlderChecksumOffset);
}

void CDiscoMsg42x::StoreChecksum()
{
    // Needed after ConvertTo42x, which copies the low half of this command word from the larger
    // record. The command in the high half is kept.
    command.Set((command.Get() & 0xFFFF0000u) | ComputeChecksum());
}

// Overwrites the fields that the older form supplies and resets a few others; warnings, router ID,
// cluster masters and multicast address are among those left alone. The low half of the command
// word is not touched, so a checksum for the result has to be stored afterwards.
void CDiscoMsg::ConvertFrom42x(const CDiscoMsg42x& older)
{
    // Only the high half is taken, since the low half is a checksum over the older record's bytes.
    SetCommand(static_cast<uint16_t>(older.command.Get() >> 16));
    SetLength(kSize);

    const DiscoFlagWord& flags = older.flags;
    m_BSPFlags.SetBitFrom(BSPFlags::kRouterDebuggingEnabled, flags.TestBit(CDiscoMsg42x::kDebuggingBit));
    m_DiscoFlags.SetBitFrom(DiscoFlags::kClient, flags.TestBit(CDiscoMsg42x::kClientBit));
    // Bits 1 to 3 are read as one number that must equal 1: flags 0x2 mean a master, 0x6 gives 3
    // and does not.
    m_DiscoFlags.SetBitFrom(DiscoFlags::kClusterMaster, ((flags.Get() >> CDiscoMsg42x::kMasterBit) & 0x7u) == 1u);
    m_DiscoFlags.SetBitFrom(DiscoFlags::kDaylightSaving, flags.TestBit(CDiscoMsg42x::kDaylightSavingBit));
    m_DiscoFlags.SetBitFrom(DiscoFlags::kLeaving, flags.TestBit(CDiscoMsg42x::kLeavingBit));
    m_DiscoFlags.ClearBit(DiscoFlags::kOffline);
    m_Prefix.ClearBit(16);
    m_BSPFlags.ClearBit(0);

    m_SerialNumber = older.serialNumber;
    // Kept separately because ConvertTo42x sends this word back, not m_SerialNumber.
    m_OlderSerialNumber = older.serialNumber;
    m_Time = older.time;
    m_IPv4Address = older.address;
    m_SubnetMask = older.subnetMask;
    m_Gateway = older.gateway;
    m_BroadcastAddress = IPv4();
    m_AppVersion = older.version;
    m_TickBase = older.word88;
    EAN13Type gtin;
    // Seven bytes of two decimal digits each become one number, which SetGTIN splits over two
    // words.
    gtin.SetFromBcd14(older.gtinBcd);
    SetGTIN(gtin.Get());
    m_RouterDebuggingAddress = older.debuggingAddress;
    m_LPCVersion = AppVersion(older.word236);
    const uint8_t* revision = reinterpret_cast<const uint8_t*>(&older.word240);
    // The octets are handed over last to first, so stored bytes 01 02 03 04 go in as 4, 3, 2, 1.
    m_HardwareRevision = NetU32::FromOctets(revision[3], revision[2], revision[1], revision[0]);
    m_FramSize = older.word252;

    m_NetworkAddress = IPv4(older.address.Get() & ToHostWord(kClassCSubnetMask));
    m_ClusterMask = IPv4::FromStored(kClassCSubnetMask);
    m_ClientValue = NetU32();
    m_BuildTime = NetU32();

    // A name that fills the older field has no end: it is not taken.
    const size_t length =
        CopyFieldText(m_WorkgroupName, kWorkgroupNameSize, older.workgroupName, CDiscoMsg42x::kWorkgroupNameSize);
    // The older form has no router name, so a name from an earlier record must not remain.
    std::memset(m_RouterName, 0, kRouterNameSize);
    // Computed from the field just filled, hence after the copy. The top four bits are dropped: a
    // CRC of 0xCBF43926 becomes 0x0BF43926. A refused name has length 0 and gets the ID of an
    // empty name.
    m_WorkgroupID.Set(Crc32(m_WorkgroupName, length) & 0x0FFFFFFFu);
}

// Fills the caller's record but leaves its checksum to a later StoreChecksum. The GTIN, LPC
// version, hardware revision and FRAM size are not passed on.
void CDiscoMsg::ConvertTo42x(CDiscoMsg42x& older) const
{
    // Zeroes a reused record, so fields without an assignment below go out as zero.
    older = CDiscoMsg42x{};
    older.header.Set(CDiscoMsg42x::kHeader);
    older.command = m_CmdParam_net;
    older.serialNumber = m_OlderSerialNumber;
    older.time = m_Time;
    older.address = m_IPv4Address;
    older.subnetMask = m_SubnetMask;
    older.gateway = m_Gateway;
    older.broadcast = m_BroadcastAddress;
    older.version = m_AppVersion;
    older.word88 = m_TickBase;
    older.debuggingAddress = m_RouterDebuggingAddress;

    DiscoFlagWord& flags = older.flags;
    // Bits 2 and 3 are still zero from the reset, so this bit alone forms the value 1 that
    // ConvertFrom42x recognises as a master.
    flags.SetBitFrom(CDiscoMsg42x::kMasterBit, m_DiscoFlags.IsClusterMaster());
    flags.SetBitFrom(CDiscoMsg42x::kDebuggingBit, m_BSPFlags.IsRouterDebuggingEnabled());
    flags.SetBitFrom(CDiscoMsg42x::kClientBit, m_DiscoFlags.IsClient());
    flags.SetBitFrom(CDiscoMsg42x::kOfflineBit, m_DiscoFlags.IsOffline());
    flags.SetBitFrom(CDiscoMsg42x::kPrefixBit17, m_Prefix.TestBit(17));
    flags.SetBitFrom(CDiscoMsg42x::kDaylightSavingBit, m_DiscoFlags.IsDaylightSaving());

    // A name the older field cannot end is not sent.
    CopyFieldText(older.workgroupName, CDiscoMsg42x::kWorkgroupNameSize, m_WorkgroupName, kWorkgroupNameSize);
}

// ---- Dumps ---------------------------------------------------------------------------------

void CDiscoMsg::Dump(const char* caption) const
{
    // A null caption is logged as empty text, because %s must not be given a null pointer.
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "CDiscoMsg - %s", caption != nullptr ? caption : "");
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "Prefix:          %08X", m_Prefix.Get());
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "BSPFlags:        %08X", m_BSPFlags.Get());
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "DiscoFlags:      %08X", m_DiscoFlags.Get());
    // Printed as stored, unlike the host-order words above: on a little-endian machine, command 13
    // with parameter 0 shows as 00000D00.
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "CmdParam_net:    %08X", GetCmdParamStored());
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "AppVersion:      %s", m_AppVersion.ToString().c_str());
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "Time:            dummy time");
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "GTIN:            %s", EAN13Type(GetGTIN()).ToText().c_str());
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "SerialNumber:    %08X", GetSerialNumber());
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "WorkgroupID:     %08X", GetWorkgroupID());
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "IPv4 Address:    %s", IPv4Text(m_IPv4Address).c_str());
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "IPv4 SubnetMask: %s", IPv4Text(m_SubnetMask).c_str());
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "IPv4 Gateway:    %s", IPv4Text(m_Gateway).c_str());
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "IPv4 Broadcast:  %s", IPv4Text(m_BroadcastAddress).c_str());
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "IPv4 Multicast:  %s", IPv4Text(m_MulticastAddress).c_str());
}

void CDiscoMsg::DumpShort(const char* caption) const
{
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "CDiscoMsg - %s", caption != nullptr ? caption : "");
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "IPv4 Address\t : %s", IPv4Text(m_IPv4Address).c_str());
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "IPv4 SubnetMask\t : %s", IPv4Text(m_SubnetMask).c_str());
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "IPv4 Gateway\t : %s", IPv4Text(m_Gateway).c_str());
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "IPv4 Broadcast\t : %s", IPv4Text(m_BroadcastAddress).c_str());
}

void CDiscoMsg::DumpLine() const
{
    // GetRouterName gives a bounded, terminated copy, so a router name field without a terminator
    // can be logged too.
    DIAG_LOG(kDumpFeature, DL_DETAIL, 0, "%s : %s", GetRouterName().c_str(), IPv4Text(m_IPv4Address).c_str());
}
