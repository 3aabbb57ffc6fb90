/*
 * Checks the 512-byte discovery record byte by byte: its layout and defaults, checksum, flag
 * words, texts, copying, build time, log dumps and conversion to and from an older 344-byte form.
 * Most layout checks build the expected image independently, as default bytes with one field
 * overwritten in big-endian order, and compare it with the whole record, so a stray write
 * elsewhere shows as well. Each test makes its own records. Tests that count log lines or asserts
 * call CaptureLog first, because the counts are exact.
 */
#include "comms/DiscoMsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Crc32.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/tables/NetworkConstants.h"
#include "foundation/tables/VersionConstants.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

namespace {

using Bytes512 = std::array<uint8_t, CDiscoMsg::kSize>;

// Takes a snapshot by value, so a test can keep the image from before an operation and compare it
// after the record has changed. The array type also gives a whole-record comparison with a plain
// ==.
Bytes512 BytesOf(const CDiscoMsg& record)
{
    Bytes512 bytes;
    std::memcpy(bytes.data(), record.Bytes(), bytes.size());
    return bytes;
}

// Byte i receives the value shifted right by 8 * (width - 1 - i) bits, so the result does not
// depend on the host's byte order. With width 2, 60005 (0xEA65) is written as EA, then 65. Bytes
// of the value above the width are dropped. The width must not exceed 8, or the shift would reach
// past the 64-bit value.
void WriteBigEndian(uint8_t* at, size_t width, uint64_t value)
{
    for (size_t i = 0; i < width; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

// The total is kept in 32 bits without reduction: 512 bytes of 0xFF add up to 130560, which no
// longer fits 16 bits. Callers take it modulo 65536 themselves.
uint32_t ByteSum(const uint8_t* bytes, size_t size)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += bytes[i];
    return sum;
}

IPv4 Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return IPv4(NetU32::FromOctets(a, b, c, d));
}

// The bytes of a new record, written out from the record's layout: every
// field with a default other than zero, at its offset, most significant byte
// first; every other byte is zero.
struct DefaultField {
    size_t offset;
    size_t width;
    uint64_t value;
};
// The fields do not overlap, so the order of the rows does not matter. A new field whose default
// is not zero needs a row here, or every test that starts from the default image fails. The
// command row, 13u << 16, is stored as 00 0D 00 00: command in the upper half, parameter in the
// lower.
constexpr DefaultField kDefaultFields[] = {
    {0, 4, 512},          // Prefix: length 512, bit 18 clear
    {12, 4, 13u << 16},   // CmdParam_net: command 13, parameter 0
    {16, 4, 0x05050702},  // AppVersion: the program's own, 5.5.7.2
    {32, 4, 0x00FFFFFE},  // SerialNumber: not set
    {92, 4, 0xFFFFFFFF},  // IPv4 Broadcast 255.255.255.255
    {96, 4, 0xEF000001},  // IPv4 Multicast 239.0.0.1
    {220, 1, 4},          // carried byte
    {221, 1, 4},          // carried byte
    {224, 2, 50},         // carried half-word
    {226, 2, 60005},      // clusterUDPPort
    {252, 4, 5},          // master lifetime
};

Bytes512 DefaultBytes()
{
    // The empty braces zero the array. Without them, the bytes that no row of the table covers
    // would be indeterminate and the comparisons meaningless.
    Bytes512 bytes{};
    for (const DefaultField& field : kDefaultFields)
        WriteBigEndian(&bytes[field.offset], field.width, field.value);
    return bytes;
}

// ---- Layout and defaults ----------------------------------------------------------------

TEST(DiscoMsg, NewRecordHoldsTheDefaultsAndNothingElse)
{
    const CDiscoMsg record;
    // The byte comparison fixes the layout; the getter checks that follow show that each accessor
    // decodes those same bytes to the intended value.
    EXPECT_EQ(BytesOf(record), DefaultBytes());
    EXPECT_EQ(record.GetLength(), 512);
    EXPECT_FALSE(record.GetPrefixWord().TestBit(CDiscoMsg::kShortFormBit));
    EXPECT_EQ(record.GetCommand(), 13);
    EXPECT_EQ(record.GetParam(), 0);
    EXPECT_EQ(record.GetSerialNumber(), 0x00FFFFFEu);
    EXPECT_EQ(record.GetBroadcastAddress(), Address(255, 255, 255, 255));
    EXPECT_EQ(record.GetMulticastAddress(), Address(239, 0, 0, 1));
    EXPECT_EQ(record.GetClusterUDPPort(), 60005);
    EXPECT_EQ(record.GetTxWindow(), 50);
    EXPECT_EQ(record.GetMasterLifetime(), 5u);
    EXPECT_EQ(record.GetAppVersion().Stored(), kApplicationVersion);
    EXPECT_FALSE(record.GetDiscoFlags().IsClusterMaster());
    EXPECT_EQ(record.GetWorkgroupName(), "");
    EXPECT_EQ(record.GetRouterName(), "");
}

// Each word lands at its offset, most significant byte first, and reads back.
TEST(DiscoMsg, EveryWordIsStoredAtItsOffsetInNetworkOrder)
{
    using Setter = std::function<void(CDiscoMsg&, uint64_t)>;
    using Getter = std::function<uint64_t(const CDiscoMsg&)>;
    // These two helpers are captured by reference in the table's setters, so they have to live in
    // the same scope as the table and be declared before it.
    auto u32 = [](uint64_t v) { return static_cast<uint32_t>(v); };
    auto ip = [](uint64_t v) { return IPv4(static_cast<uint32_t>(v)); };
    struct Case {
        const char* name;
        size_t offset;
        size_t width;
        Setter set;
        Getter get;
    };
    // A row ties a setter and a getter to the offset and width they must use. Signed fields are
    // cast to uint32_t before they widen to 64 bits: the test value 0xB5A69788 has its top bit
    // set, and widening it straight from int32_t would give 0xFFFFFFFFB5A69788, which would not
    // match. A new word in the record needs its own row with the offset written as a literal.
    const Case cases[] = {
        {"Prefix", 0, 4, [&](CDiscoMsg& m, uint64_t v) { m.GetPrefixWord().Set(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetPrefixWord().Get(); }},
        {"BSPFlags", 4, 4, [&](CDiscoMsg& m, uint64_t v) { m.GetBSPFlags().Set(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetBSPFlags().Get(); }},
        {"DiscoFlags", 8, 4, [&](CDiscoMsg& m, uint64_t v) { m.GetDiscoFlags().Set(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetDiscoFlags().Get(); }},
        {"CmdParam_net", 12, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetCmdParam(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetCmdParam(); }},
        {"AppVersion", 16, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetAppVersion(AppVersion(u32(v))); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetAppVersion().Get(); }},
        {"Time", 20, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetTime(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetTime(); }},
        {"GTIN", 24, 8, [](CDiscoMsg& m, uint64_t v) { m.SetGTIN(v); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetGTIN(); }},
        {"SerialNumber", 32, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetSerialNumber(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetSerialNumber(); }},
        {"WorkgroupID", 36, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetWorkgroupID(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetWorkgroupID(); }},
        {"network address", 40, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetNetworkAddress(ip(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetNetworkAddress().Get(); }},
        {"IPv4 Address", 44, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetIPv4Address(ip(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetIPv4Address().Get(); }},
        {"IPv4 SubnetMask", 48, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetSubnetMask(ip(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetSubnetMask().Get(); }},
        {"clusterMask", 52, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetClusterMask(ip(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetClusterMask().Get(); }},
        {"older serial", 80, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetOlderSerialNumber(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetOlderSerialNumber(); }},
        {"previous address", 84, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetPreviousAddress(ip(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetPreviousAddress().Get(); }},
        {"IPv4 Gateway", 88, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetGateway(ip(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetGateway().Get(); }},
        {"IPv4 Broadcast", 92, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetBroadcastAddress(ip(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetBroadcastAddress().Get(); }},
        {"IPv4 Multicast", 96, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetMulticastAddress(ip(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetMulticastAddress().Get(); }},
        {"primary master", 100, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetPrimaryMasterAddress(ip(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetPrimaryMasterAddress().Get(); }},
        {"secondary master", 104, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetSecondaryMasterAddress(ip(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetSecondaryMasterAddress().Get(); }},
        {"RouterDebuggingAddress", 108, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetRouterDebuggingAddress(ip(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetRouterDebuggingAddress().Get(); }},
        {"LPCVersion", 192, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetLPCVersion(AppVersion(u32(v))); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetLPCVersion().Get(); }},
        {"hardwareRevision", 196, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetHardwareRevision(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetHardwareRevision(); }},
        {"FRAM size", 200, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetFramSize(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetFramSize(); }},
        {"tick base", 204, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetTickBase(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetTickBase(); }},
        {"time-zone offset", 208, 4,
         [&](CDiscoMsg& m, uint64_t v) { m.SetTimeZoneOffset(static_cast<int32_t>(u32(v))); },
         [](const CDiscoMsg& m) -> uint64_t { return static_cast<uint32_t>(m.GetTimeZoneOffset()); }},
        {"client value", 212, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetClientValue(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetClientValue(); }},
        {"build time", 216, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetBuildTime(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetBuildTime(); }},
        {"byte 222", 222, 1, [](CDiscoMsg& m, uint64_t v) { m.SetMarkerByte(static_cast<uint8_t>(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetMarkerByte(); }},
        {"transmit window", 224, 2, [](CDiscoMsg& m, uint64_t v) { m.SetTxWindow(static_cast<uint16_t>(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetTxWindow(); }},
        {"clusterUDPPort", 226, 2, [](CDiscoMsg& m, uint64_t v) { m.SetClusterUDPPort(static_cast<uint16_t>(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetClusterUDPPort(); }},
        {"MemberOfGroup", 228, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetMemberOfGroup(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetMemberOfGroup(); }},
        {"warning word", 232, 4, [&](CDiscoMsg& m, uint64_t v) { m.GetWarnings().Set(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetWarnings().Get(); }},
        {"routerId", 236, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetRouterId(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetRouterId(); }},
        {"longitude", 244, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetLongitude(static_cast<int32_t>(u32(v))); },
         [](const CDiscoMsg& m) -> uint64_t { return static_cast<uint32_t>(m.GetLongitude()); }},
        {"latitude", 248, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetLatitude(static_cast<int32_t>(u32(v))); },
         [](const CDiscoMsg& m) -> uint64_t { return static_cast<uint32_t>(m.GetLatitude()); }},
        {"master lifetime", 252, 4, [&](CDiscoMsg& m, uint64_t v) { m.SetMasterLifetime(u32(v)); },
         [](const CDiscoMsg& m) -> uint64_t { return m.GetMasterLifetime(); }},
    };
    // Distinct bytes, so a swapped pair or a word one byte off shows.
    const uint64_t pattern = 0xF1E2D3C4B5A69788ull;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDiscoMsg record;
        // Keeps the low bytes of the pattern that fit the field: 0xB5A69788 for width 4, 0x9788
        // for width 2 and 0x88 for width 1. Width 8 is handled apart because shifting a 64-bit
        // value by 64 is undefined.
        const uint64_t value = c.width == 8 ? pattern : pattern & ((uint64_t{1} << (8 * c.width)) - 1);
        c.set(record, value);
        EXPECT_EQ(c.get(record), value);
        // Starting from the defaults and overwriting one field means the comparison also proves
        // that the setter left the other bytes alone. A field with a default of its own, such as
        // the prefix, has that default replaced here.
        Bytes512 expected = DefaultBytes();
        WriteBigEndian(&expected[c.offset], c.width, value);
        EXPECT_EQ(BytesOf(record), expected);
    }
}

TEST(DiscoMsg, RecordLiesInUnalignedBytesOfAnotherStore)
{
    // A node field store holds the record at any offset.
    std::vector<uint8_t> store(CDiscoMsg::kSize + 3, 0);
    const CDiscoMsg defaults;
    std::memcpy(store.data() + 3, defaults.Bytes(), CDiscoMsg::kSize);
    // View lays the record over the store's bytes without copying them, so the setter call below
    // must show up in the vector itself. The vector must outlive the view and must not reallocate
    // while it is in use.
    CDiscoMsg& view = CDiscoMsg::View(store.data() + 3);
    EXPECT_EQ(view.GetSerialNumber(), 0x00FFFFFEu);
    view.SetIPv4Address(Address(10, 0, 0, 7));
    // The record begins at index 3 and the address at offset 44 within it, so the first octet lies
    // at index 47 and the last at 50.
    EXPECT_EQ(store[3 + 44], 10);
    EXPECT_EQ(store[3 + 47], 7);
    // The cast to a const pointer selects the read-only form of View, and the initialisation then
    // copies the viewed bytes into a record of its own.
    const CDiscoMsg copy = CDiscoMsg::View(static_cast<const uint8_t*>(store.data() + 3));
    EXPECT_EQ(copy.GetIPv4Address(), Address(10, 0, 0, 7));
    EXPECT_EQ(store[0], 0);
}

// ---- Length, command and checksum ----------------------------------------------------

TEST(DiscoMsg, LengthSeventyTwoAloneMarksTheShortForm)
{
    CDiscoMsg record;
    record.GetPrefixWord().SetBit(16); // carried bits survive a new length
    // The length 72 comes twice on purpose: the first time it sets bit 18 on a record where the
    // bit was clear, and the last time it must set it again after 84 and 512 have cleared it.
    for (uint16_t length : {72, 84, 512, 72}) {
        record.SetLength(length);
        EXPECT_EQ(record.GetLength(), length);
        EXPECT_EQ(record.GetPrefixWord().TestBit(18), length == 72) << length;
        EXPECT_TRUE(record.GetPrefixWord().TestBit(16));
    }
    record.SetLength(84);
    // The whole word is compared, 0x00010054, so neither bit 18 from the preceding length of 72
    // nor any bit of the old length may remain.
    EXPECT_EQ(record.GetPrefixWord().Get(), (1u << 16) | 84u);
}

TEST(DiscoMsg, CommandAndParameterEachKeepTheOtherHalf)
{
    CDiscoMsg record;
    // The parameter is set before the command, then again after it, so each setter runs once while
    // the other half holds a value it could destroy. The word goes from 0x001A1234 to 0x001ABEEF.
    record.SetParam(0x1234);
    record.SetCommand(26);
    EXPECT_EQ(record.GetCmdParam(), (26u << 16) | 0x1234u);
    record.SetParam(0xBEEF);
    EXPECT_EQ(record.GetCommand(), 26);
    EXPECT_EQ(record.Bytes()[12], 0x00);
    EXPECT_EQ(record.Bytes()[13], 26);
    EXPECT_EQ(record.Bytes()[14], 0xBE);
    EXPECT_EQ(record.Bytes()[15], 0xEF);
}

// The checksum is the two's complement of the byte sum. Stored, its two bytes
// join that sum as two bytes, not as one 16-bit value, so the sum of the
// checked record is in general not 0 modulo 65536: only the sum taken with
// the half at zero, plus the checksum, is.
TEST(DiscoMsg, ChecksumIsTheTwosComplementOfTheByteSumWithItsHalfAtZero)
{
    CDiscoMsg record;
    record.SetIPv4Address(Address(192, 168, 1, 200));
    record.SetRouterName("Router on the second floor");
    record.SetParam(0x7777); // what the half held before does not count
    const uint16_t checksum = record.ComputeChecksum();
    EXPECT_EQ(record.GetParam(), 0x7777) << "computing leaves the record as it was";

    // Works on a copy, so the expected value is computed by plain byte addition while the record
    // under test keeps 0x7777 in its parameter half.
    CDiscoMsg zeroed = record;
    zeroed.SetParam(0);
    const uint32_t sum = ByteSum(zeroed.Bytes(), CDiscoMsg::kSize);
    // For a sum whose low 16 bits are 0x1234 the checksum is 0x10000 - 0x1234 = 0xEDCC. The cast
    // matters when those bits are 0: 0x10000 then becomes 0.
    EXPECT_EQ(checksum, static_cast<uint16_t>(0x10000u - (sum & 0xFFFFu)));
    EXPECT_EQ((sum + checksum) % 65536u, 0u);

    record.StoreChecksum();
    EXPECT_EQ(record.GetParam(), checksum);
    EXPECT_EQ(record.GetCommand(), 13) << "the command half stays";
    EXPECT_TRUE(record.VerifyChecksum());
    // Stored as bytes, the checksum adds high + low to the sum instead of 256 * high + low. The
    // total therefore falls short of a multiple of 65536 by 255 * high, which is not zero unless
    // the high byte is.
    EXPECT_NE(ByteSum(record.Bytes(), CDiscoMsg::kSize) % 65536u, 0u)
        << "the stored bytes do not zero the byte sum; the rule does not ask them to";
    // Flipping one bit changes the byte sum by exactly one. Flipping it a second time restores the
    // byte, so the next check sees damage in the checksum alone: byte 15 is the low byte of the
    // parameter half, where the checksum is stored.
    record.Bytes()[300] ^= 0x01;
    EXPECT_FALSE(record.VerifyChecksum());
    record.Bytes()[300] ^= 0x01;
    record.Bytes()[15] ^= 0x01;
    EXPECT_FALSE(record.VerifyChecksum()) << "a damaged checksum does not verify";
}

TEST(DiscoMsg, ChecksumOfAByteSumWithZeroLowHalfIsZero)
{
    // 0x10000 is the two's complement of a sum whose low 16 bits are 0; it
    // does not fit, and the checksum is 0.
    CDiscoMsg record;
    // The parameter half is zero here, so the plain byte sum below equals the sum the checksum is
    // taken over.
    record.SetCmdParam(13u << 16);
    const uint32_t sum = ByteSum(record.Bytes(), CDiscoMsg::kSize);
    // Raise the sum to the next multiple of 65536 with the bytes from 256 on.
    uint32_t missing = (0x10000u - (sum & 0xFFFFu)) & 0xFFFFu;
    // A new record sums to 2456, so 63080 is missing: bytes 256 to 502 become 0xFF and byte 503
    // takes the remaining 95. Assigning rather than adding is correct only because these bytes are
    // zero in a new record. The 256 bytes can hold at most 65280, which is enough here.
    for (size_t i = 256; missing != 0 && i < CDiscoMsg::kSize; ++i) {
        const uint8_t add = static_cast<uint8_t>(std::min<uint32_t>(missing, 0xFF));
        record.Bytes()[i] = add;
        missing -= add;
    }
    // These two checks guard the setup. If changed defaults ever left the sum short of a multiple
    // of 65536, the test would stop here instead of testing an ordinary checksum.
    ASSERT_EQ(missing, 0u);
    ASSERT_EQ(ByteSum(record.Bytes(), CDiscoMsg::kSize) % 65536u, 0u);
    EXPECT_EQ(record.ComputeChecksum(), 0);
    record.StoreChecksum();
    EXPECT_TRUE(record.VerifyChecksum());
}

// ---- Flag words -----------------------------------------------------------------------

TEST(DiscoMsg, NamedFlagOperationsSetAndClearTheirOwnBit)
{
    // The bit is given as a mask and the offset names the flag word: 4 for BSPFlags, 8 for
    // DiscoFlags. Both words are zero by default, so after setting, the word must equal the mask
    // exactly.
    struct Case {
        const char* name;
        std::function<void(CDiscoMsg&, bool)> set;
        size_t offset;
        uint32_t bit;
    };
    const Case cases[] = {
        {"BSPFlags::SetBit1", [](CDiscoMsg& m, bool on) { m.GetBSPFlags().SetBit1(on); }, 4, 1u << 1},
        {"BSPFlags::SetBit2", [](CDiscoMsg& m, bool on) { m.GetBSPFlags().SetBit2(on); }, 4, 1u << 2},
        {"BSPFlags::SetBit4", [](CDiscoMsg& m, bool on) { m.GetBSPFlags().SetBit4(on); }, 4, 1u << 4},
        {"DiscoFlags::SetBroadcastDiscosDisabled",
         [](CDiscoMsg& m, bool on) { m.GetDiscoFlags().SetBroadcastDiscosDisabled(on); }, 8, 1u << 9},
        {"DiscoFlags::SetMulticastDiscosDisabled",
         [](CDiscoMsg& m, bool on) { m.GetDiscoFlags().SetMulticastDiscosDisabled(on); }, 8, 1u << 10},
        {"DiscoFlags::SetBit14", [](CDiscoMsg& m, bool on) { m.GetDiscoFlags().SetBit14(on); }, 8, 1u << 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDiscoMsg record;
        c.set(record, true);
        Bytes512 expected = DefaultBytes();
        WriteBigEndian(&expected[c.offset], 4, c.bit);
        EXPECT_EQ(BytesOf(record), expected);
        // Clearing has to bring back the full default image, which shows that the operation works
        // in both directions and touches no other bit.
        c.set(record, false);
        EXPECT_EQ(BytesOf(record), DefaultBytes());
    }

    CDiscoMsg record;
    record.GetBSPFlags().SetBit17();
    EXPECT_EQ(record.GetBSPFlags().Get(), 1u << 17);
    // The return value tells whether the bit changed, not what it is now, so the same call gives
    // true the first time and false the second.
    EXPECT_TRUE(record.GetDiscoFlags().SetBit14(true)) << "a change is reported";
    EXPECT_FALSE(record.GetDiscoFlags().SetBit14(true)) << "a repeat changes nothing";
}

TEST(DiscoMsg, BitNumbersBeyondTheWordAreRefused)
{
    CaptureLog();
    // A word has bits 0 to 31. Setting bit 32 and testing bit 40 must both return false, leave the
    // value as it was and log one assert each, which makes the two counted below.
    DiscoFlagWord word(0x80000001u);
    EXPECT_FALSE(word.SetBit(32));
    EXPECT_FALSE(word.TestBit(40));
    EXPECT_EQ(word.Get(), 0x80000001u);
    EXPECT_EQ(standin::AssertsIn("DiscoMsg"), 2u);
}

TEST(DiscoMsg, ConflictBitsAreAddressedByKindOneToThree)
{
    CaptureLog();
    DiscoWarnings warnings;
    // A warning outside the conflict bits is set first, to show that HasAnyConflict looks at bits
    // 0 to 2 alone and that clearing conflicts spares the rest of the word.
    warnings.SetBit(DiscoWarnings::kRouterWarning);
    EXPECT_FALSE(warnings.HasAnyConflict());
    for (unsigned kind : {1u, 2u, 3u}) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(warnings.SetConflict(kind));
        EXPECT_TRUE(warnings.HasConflict(kind));
        // Kinds count from one while bits count from zero, so kind 3 is bit 2, value 0x4. The mask
        // 0x7 removes the router warning, which stays set throughout the loop.
        EXPECT_EQ(warnings.Get() & 0x7u, 1u << (kind - 1));
        EXPECT_TRUE(warnings.HasAnyConflict());
        EXPECT_TRUE(warnings.ClearConflict(kind));
        EXPECT_FALSE(warnings.HasAnyConflict());
    }
    warnings.SetConflict(1);
    warnings.SetConflict(3);
    EXPECT_TRUE(warnings.ClearConflicts());
    EXPECT_EQ(warnings.Get(), 1u << DiscoWarnings::kRouterWarning) << "only bits 0-2 go";

    // Kinds 0 and 4 lie just outside the range on either side. Two refused calls for each of the
    // two kinds give the four asserts expected at the end; the word must not change.
    for (unsigned kind : {0u, 4u}) {
        EXPECT_FALSE(warnings.SetConflict(kind));
        EXPECT_FALSE(warnings.HasConflict(kind));
    }
    EXPECT_EQ(warnings.Get(), 1u << DiscoWarnings::kRouterWarning);
    EXPECT_EQ(standin::AssertsIn("DiscoMsg"), 4u);
}

TEST(DiscoMsg, WarningTextNamesEachWarningOnceInBitOrder)
{
    const CLang& lang = GetLang();
    struct Case {
        uint32_t bits;
        bool any;
        std::string text;
    };
    // Bits 0 to 2 share text 2891, so 0x1 | 0x4 yields it once. Bits 3, 4, 8 and 9 yield texts
    // 2892, 2893, 2894 and 3028, joined by commas without spaces. If no set bit has a text, the
    // result is text 161 and the return value is false.
    const Case cases[] = {
        {0, false, lang.GetText(161)},
        {0x1 | 0x4, true, lang.GetText(2891)},
        {0x2 | 0x8 | 0x200, true, lang.GetText(2891) + "," + lang.GetText(2892) + "," + lang.GetText(3028)},
        {0x10 | 0x100, true, lang.GetText(2893) + "," + lang.GetText(2894)},
        {0x20, false, lang.GetText(161)}, // a bit without a text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // The string starts non-empty to show that ToText replaces its content and does not append
        // to it.
        std::string text = "previous";
        EXPECT_EQ(DiscoWarnings(c.bits).ToText(text), c.any);
        EXPECT_EQ(text, c.text);
    }
    // Makes sure the language table really supplies a text. If the lookups all gave empty strings,
    // the comparisons above could pass without proving much.
    EXPECT_FALSE(lang.GetText(2891).empty());
}

// ---- Texts and copies ---------------------------------------------------------------------

TEST(DiscoMsg, TextsFitTheirFieldsWithTheirTerminator)
{
    CDiscoMsg record;
    // The workgroup field has 64 bytes and the router name field 128, each including the
    // terminator, so 63 and 127 characters are the longest that fit. One more is refused as a
    // whole, not cut short.
    EXPECT_TRUE(record.SetWorkgroupName(std::string(63, 'w')));
    EXPECT_EQ(record.GetWorkgroupName(), std::string(63, 'w'));
    EXPECT_FALSE(record.SetWorkgroupName(std::string(64, 'x')));
    EXPECT_EQ(record.GetWorkgroupName(), std::string(63, 'w')) << "a text too long leaves the field";
    EXPECT_TRUE(record.SetRouterName(std::string(127, 'r')));
    EXPECT_FALSE(record.SetRouterName(std::string(128, 'y')));
    EXPECT_EQ(record.GetRouterName(), std::string(127, 'r'));
    EXPECT_EQ(record.Bytes()[320 + 63], 0);
    EXPECT_EQ(record.Bytes()[384 + 127], 0);

    // A field without its terminator (as a datagram may bring) reads no further than the field.
    std::memset(record.Bytes() + 320, 'A', 64);
    EXPECT_EQ(record.GetWorkgroupName(), std::string(64, 'A'));
    std::memset(record.Bytes() + 384, 'B', 128);
    EXPECT_EQ(record.GetRouterName(), std::string(128, 'B'));
}

TEST(DiscoMsg, CopyTakesEveryByteOfAWellFormedRecord)
{
    CDiscoMsg source;
    // Fills everything before the two text fields, which start at 320, with varying bytes,
    // including those no setter reaches. The texts are then set properly, because a plain
    // assignment copies a text only if it has a terminator.
    for (size_t i = 0; i < 320; ++i)
        source.Bytes()[i] = static_cast<uint8_t>(i * 7 + 1);
    source.SetWorkgroupName("Hotel");
    source.SetRouterName(std::string(127, 'n'));
    CDiscoMsg target;
    target.SetRouterName("old");
    target = source;
    EXPECT_EQ(BytesOf(target), BytesOf(source));
}

TEST(DiscoMsg, CopyKeepsItsOwnTextWhereTheSourceTextHasNoEnd)
{
    // Each text is judged separately during assignment: an unterminated one leaves the target's
    // own text in place, while the other fields, here the serial number, are still copied.
    CDiscoMsg source;
    source.SetSerialNumber(4711);
    std::memset(source.Bytes() + 384, 'R', 128); // router name fills its field
    std::memset(source.Bytes() + 320, 'W', 64);  // and so does the workgroup name
    CDiscoMsg target;
    target.SetRouterName("kept");
    target.SetWorkgroupName("kept too");
    target = source;
    EXPECT_EQ(target.GetSerialNumber(), 4711u);
    EXPECT_EQ(target.GetRouterName(), "kept");
    EXPECT_EQ(target.GetWorkgroupName(), "kept too");

    // Only the workgroup name is made well formed now, so the second assignment takes it over and
    // still keeps the router name.
    source.SetWorkgroupName(std::string(63, 'G'));
    target = source;
    EXPECT_EQ(target.GetWorkgroupName(), std::string(63, 'G'));
    EXPECT_EQ(target.GetRouterName(), "kept");
}

// CopyFrom differs from assignment in keeping the target's ten bytes from 222 to 231: the marker
// byte, the byte after it, the transmit window, the cluster port and the group membership.
TEST(DiscoMsg, CopyFromLeavesBytes222To231)
{
    CDiscoMsg source;
    for (size_t i = 0; i < 320; ++i)
        source.Bytes()[i] = static_cast<uint8_t>(0xA0 + i);
    source.SetRouterName("source");
    CDiscoMsg target;
    target.SetMarkerByte(2);
    target.SetTxWindow(9);
    target.SetMemberOfGroup(77);
    const Bytes512 before = BytesOf(target);

    target.CopyFrom(source);
    Bytes512 expected = BytesOf(source);
    // The end iterator is exclusive, so 232 is the first byte expected from the source. The
    // snapshot must be taken before CopyFrom runs, or it would hold the result instead of the
    // target's own values.
    std::copy(before.begin() + 222, before.begin() + 232, expected.begin() + 222);
    EXPECT_EQ(BytesOf(target), expected);
    EXPECT_EQ(target.GetMarkerByte(), 2);
    EXPECT_EQ(target.GetTxWindow(), 9);
    EXPECT_EQ(target.GetMemberOfGroup(), 77u);
    EXPECT_EQ(target.GetClusterUDPPort(), 60005) << "byte 226 is among those kept";
    EXPECT_EQ(target.GetWarnings(), source.GetWarnings()) << "232 onwards is copied";
}

// ---- Build time ---------------------------------------------------------------------------

TEST(DiscoMsg, BuildTimeIsReadFromTheBuildsDateAndTimeTexts)
{
    CaptureLog();
    CDiscoMsg record;
    // The texts have the form of the compiler's __DATE__ and __TIME__, where a day below 10 is
    // padded with a space, hence the two blanks before the 3.
    EXPECT_TRUE(record.SetBuildTime("Feb  3 2024", "13:45:07"));
    EXPECT_EQ(record.GetBuildTime(), MyTime(2024, 2, 3, 13, 45, 7).Get());
    EXPECT_EQ(LinesContaining("Firmware built on Feb  3 2024 at 13:45:07").size(), 1u);
    EXPECT_TRUE(record.SetBuildTime("Dec 31 2030", "00:00:00"));
    EXPECT_EQ(record.GetBuildTime(), MyTime(2030, 12, 31, 0, 0, 0).Get());

    // Every bad input below must leave this last good value standing. The inputs cover a misspelt
    // and a shortened month, day 32, hour 25, missing seconds and empty texts, six in all,
    // matching the six log lines counted at the end.
    const uint32_t good = record.GetBuildTime();
    for (const auto& [date, time] : std::vector<std::pair<const char*, const char*>>{
             {"Fbe  3 2024", "13:45:07"}, {"eb  3 2024", "13:45:07"}, {"Feb 32 2024", "13:45:07"},
             {"Feb  3 2024", "25:00:00"}, {"Feb  3 2024", "13:45"}, {"", ""}}) {
        SCOPED_TRACE(std::string(date) + " " + time);
        EXPECT_FALSE(record.SetBuildTime(date, time));
        EXPECT_EQ(record.GetBuildTime(), good);
    }
    EXPECT_EQ(LinesContaining("unreadable build date or time").size(), 6u);
}

// ---- The older form ------------------------------------------------------------------------

CDiscoMsg42x OlderRecord()
{
    CDiscoMsg42x older;
    older.header.Set(CDiscoMsg42x::kHeader);
    // The lower half holds 0xABCD, a value the conversion must not take over, since the receiving
    // record keeps its own parameter.
    older.command.Set((13u << 16) | 0xABCD);
    older.serialNumber.Set(0x00012345);
    older.time.Set(1700000000);
    older.address = Address(10, 1, 2, 3);
    older.subnetMask = Address(255, 255, 0, 0);
    older.gateway = Address(10, 1, 0, 1);
    // Set to a real address so that the conversion test can show it is not carried over: the
    // converted record has an empty broadcast address.
    older.broadcast = Address(10, 1, 255, 255);
    older.version = AppVersion(0x04020100);
    std::strcpy(older.workgroupName, "Plant");
    older.word88.Set(0x11223344);
    // 05012345678900 as 14 packed digits.
    const uint8_t bcd[7] = {0x05, 0x01, 0x23, 0x45, 0x67, 0x89, 0x00};
    std::memcpy(older.gtinBcd, bcd, sizeof bcd);
    older.debuggingAddress = Address(10, 1, 2, 99);
    older.word236.Set(0x02030000);
    older.word240 = NetU32::FromOctets(0x01, 0x02, 0x03, 0x04);
    older.word252.Set(8192);
    return older;
}

TEST(DiscoMsg, OlderRecordIsTakenIntoThe512ByteForm)
{
    // The record is filled beforehand so the checks can tell three outcomes apart: values replaced
    // from the older record, values reset although the older form has none, such as the client
    // value, and values left alone, such as the parameter and the router id.
    CDiscoMsg record;
    record.SetParam(0x0042);
    record.SetLength(72);
    record.GetPrefixWord().SetBit(16);
    record.GetPrefixWord().SetBit(17);
    record.GetBSPFlags().SetBit(0);
    record.GetDiscoFlags().SetBit(DiscoFlags::kOffline);
    record.SetClientValue(5);
    record.SetBuildTime(6u);
    record.SetRouterName("previous");
    record.SetRouterId(321); // not carried by the older form
    CDiscoMsg42x older = OlderRecord();
    older.flags.Set((1u << 1) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 26));

    record.ConvertFrom42x(older);
    EXPECT_EQ(record.GetCommand(), 13);
    EXPECT_EQ(record.GetParam(), 0x0042) << "the record's own parameter stays";
    EXPECT_EQ(record.GetLength(), 512);
    EXPECT_FALSE(record.GetPrefixWord().TestBit(18));
    EXPECT_FALSE(record.GetPrefixWord().TestBit(16));
    EXPECT_TRUE(record.GetPrefixWord().TestBit(17));
    // Both flag words are compared whole, so a bit left from the setup, such as BSPFlags bit 0,
    // would show. The five older flags set above come out as one bit here and four in DiscoFlags.
    EXPECT_EQ(record.GetBSPFlags().Get(), 1u << 4);
    EXPECT_EQ(record.GetDiscoFlags().Get(), (1u << 0) | (1u << 1) | (1u << 2) | (1u << 6));
    EXPECT_EQ(record.GetSerialNumber(), 0x00012345u);
    EXPECT_EQ(record.GetOlderSerialNumber(), 0x00012345u);
    EXPECT_EQ(record.GetTime(), 1700000000u);
    EXPECT_EQ(record.GetIPv4Address(), Address(10, 1, 2, 3));
    EXPECT_EQ(record.GetSubnetMask(), Address(255, 255, 0, 0));
    EXPECT_EQ(record.GetGateway(), Address(10, 1, 0, 1));
    EXPECT_EQ(record.GetBroadcastAddress(), IPv4());
    EXPECT_EQ(record.GetAppVersion().Get(), 0x04020100u);
    EXPECT_EQ(record.GetTickBase(), 0x11223344u);
    EXPECT_EQ(record.GetGTIN(), 5012345678900ull);
    EXPECT_EQ(record.GetRouterDebuggingAddress(), Address(10, 1, 2, 99));
    EXPECT_EQ(record.GetLPCVersion().Get(), 0x02030000u);
    EXPECT_EQ(record.GetHardwareRevision(), 0x04030201u) << "its four bytes reversed";
    EXPECT_EQ(record.GetFramSize(), 8192u);
    EXPECT_EQ(record.GetNetworkAddress(), Address(10, 1, 2, 0));
    EXPECT_EQ(record.GetClusterMask(), Address(255, 255, 255, 0));
    EXPECT_EQ(record.GetClientValue(), 0u);
    EXPECT_EQ(record.GetBuildTime(), 0u);
    EXPECT_EQ(record.GetWorkgroupName(), "Plant");
    EXPECT_EQ(record.GetRouterName(), "");
    // The workgroup ID is derived from the name: the CRC-32 of its characters without the
    // terminator, cut to the low 28 bits.
    EXPECT_EQ(record.GetWorkgroupID(), Crc32("Plant", 5) & 0x0FFFFFFFu);
    EXPECT_EQ(record.GetRouterId(), 321u);
}

TEST(DiscoMsg, OlderMasterFlagNeedsBitsOneToThreeToReadOneAlone)
{
    const struct {
        // Bits 1 to 3 are read together as one number, (flags >> 1) & 7. The cases give 1, 3, 5, 0
        // and 7, and only 1 means master, so testing bit 1 by itself would wrongly accept 0x6, 0xA
        // and 0xE.
        uint32_t flags;
        bool master;
    } cases[] = {{0x2, true}, {0x6, false}, {0xA, false}, {0x0, false}, {0xE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        CDiscoMsg record;
        CDiscoMsg42x older = OlderRecord();
        older.flags.Set(c.flags);
        record.ConvertFrom42x(older);
        EXPECT_EQ(record.GetDiscoFlags().IsClusterMaster(), c.master);
    }
}

TEST(DiscoMsg, OlderWorkgroupNameWithoutAnEndGivesAnEmptyName)
{
    CDiscoMsg record;
    record.SetWorkgroupName("before");
    CDiscoMsg42x older = OlderRecord();
    // Fills all 44 bytes of the older field, leaving no terminator. The name is then treated as
    // empty, and the ID is the one for an empty name.
    std::memset(older.workgroupName, 'Q', sizeof older.workgroupName);
    record.ConvertFrom42x(older);
    EXPECT_EQ(record.GetWorkgroupName(), "");
    EXPECT_EQ(record.GetWorkgroupID(), Crc32("", 0) & 0x0FFFFFFFu);
    // The whole field is compared, not just the text, so nothing of the earlier name may remain
    // behind the terminator.
    EXPECT_EQ(std::vector<uint8_t>(record.Bytes() + 320, record.Bytes() + 384), std::vector<uint8_t>(64, 0));

    // With 43 characters and a terminator in the last byte, this is the longest name the older
    // field can hold, and it is taken in full.
    std::memset(older.workgroupName, 'Q', 43);
    older.workgroupName[43] = '\0';
    record.ConvertFrom42x(older);
    EXPECT_EQ(record.GetWorkgroupName(), std::string(43, 'Q'));
}

TEST(DiscoMsg, RecordForTheOlderGenerationCarriesItsFieldsAndFlags)
{
    CDiscoMsg record;
    record.SetCmdParam((13u << 16) | 0x5555);
    record.SetSerialNumber(1);
    // The two serial numbers differ so the test can tell which one is sent: the older form must
    // carry this one, not the 1 set above.
    record.SetOlderSerialNumber(0x0000BEEF);
    record.SetTime(1234);
    record.SetIPv4Address(Address(10, 9, 8, 7));
    record.SetSubnetMask(Address(255, 0, 0, 0));
    record.SetGateway(Address(10, 0, 0, 1));
    record.SetBroadcastAddress(Address(10, 255, 255, 255));
    record.SetAppVersion(AppVersion(0x05050702));
    record.SetTickBase(77);
    record.SetRouterDebuggingAddress(Address(10, 0, 0, 50));
    record.SetWorkgroupName("Site");
    record.SetGTIN(5012345678900ull); // not sent
    record.GetDiscoFlags().Set((1u << 0) | (1u << 1) | (1u << 2) | (1u << 4));
    record.GetBSPFlags().SetBit4(true);
    record.GetPrefixWord().SetBit(17);

    CDiscoMsg42x older;
    std::memset(older.Bytes(), 0xCC, CDiscoMsg42x::kSize); // everything not sent is cleared
    record.ConvertTo42x(older);

    CDiscoMsg42x expected;
    // The header combines the older record's length, 344, with bits 22 and 31, which makes
    // 0x80400158.
    expected.header.Set(344u | (1u << 22) | (1u << 31));
    expected.command.Set((13u << 16) | 0x5555);
    expected.serialNumber.Set(0x0000BEEF);
    expected.time.Set(1234);
    expected.address = Address(10, 9, 8, 7);
    expected.subnetMask = Address(255, 0, 0, 0);
    expected.gateway = Address(10, 0, 0, 1);
    expected.broadcast = Address(10, 255, 255, 255);
    // The flag word gathers state from several words of the new record: DiscoFlags, BSPFlags and
    // the prefix all had bits set above.
    expected.flags.Set((1u << 1) | (1u << 4) | (1u << 5) | (1u << 24) | (1u << 25) | (1u << 26));
    expected.version = AppVersion(0x05050702);
    std::strcpy(expected.workgroupName, "Site");
    expected.word88.Set(77);
    expected.debuggingAddress = Address(10, 0, 0, 50);
    // Comparing all 344 bytes shows that no 0xCC filler is left, and that fields without a
    // counterpart, such as the GTIN, are sent as zero.
    EXPECT_EQ(std::memcmp(older.Bytes(), expected.Bytes(), CDiscoMsg42x::kSize), 0);

    // A name the older field cannot end is not sent.
    record.SetWorkgroupName(std::string(44, 'L'));
    record.ConvertTo42x(older);
    EXPECT_EQ(older.workgroupName[0], '\0');
    record.SetWorkgroupName(std::string(43, 'L'));
    record.ConvertTo42x(older);
    EXPECT_EQ(std::string(older.workgroupName), std::string(43, 'L'));
}

TEST(DiscoMsg, OlderChecksumCompletesTheByteSumOf344Bytes)
{
    CDiscoMsg42x older = OlderRecord();
    const uint16_t checksum = older.ComputeChecksum();
    older.StoreChecksum();
    EXPECT_EQ(older.command.Get(), (13u << 16) | checksum);
    CDiscoMsg42x zeroed = older;
    // Puts the checksum half back to zero on a copy. The sum over the 344 bytes plus the checksum
    // must then be a multiple of 65536, the same rule as for the 512-byte record.
    zeroed.command.Set(13u << 16);
    EXPECT_EQ((ByteSum(zeroed.Bytes(), CDiscoMsg42x::kSize) + checksum) % 65536u, 0u);
    EXPECT_EQ(older.ComputeChecksum(), checksum) << "the stored checksum is not counted";
}

// ---- Dumps ------------------------------------------------------------------------------------

TEST(DiscoMsg, DumpsLogTheRecordAtTheDiscoveryDetailLevel)
{
    CaptureLog();
    // The dumps are logged for the discovery facility at detail level, so that level has to be let
    // through before they are called, or there would be nothing to count.
    LetThrough(DF_DISCO, DL_DETAIL);
    CDiscoMsg record;
    record.SetIPv4Address(Address(10, 0, 0, 9));
    record.SetSubnetMask(Address(255, 255, 255, 0));
    record.SetRouterName("Lobby");

    record.Dump("received");
    // Flag words, serial number and IDs print as eight hex digits, so the default length 512
    // appears as 00000200. The time was never set and is expected as "dummy time".
    const std::vector<std::string> expected = {
        "CDiscoMsg - received",          "Prefix:          00000200",     "BSPFlags:        00000000",
        "DiscoFlags:      00000000",     "Time:            dummy time",   "SerialNumber:    00FFFFFE",
        "WorkgroupID:     00000000",     "IPv4 Address:    10.0.0.9",     "IPv4 SubnetMask: 255.255.255.0",
        "IPv4 Gateway:    0.0.0.0",      "IPv4 Broadcast:  255.255.255.255", "IPv4 Multicast:  239.0.0.1"};
    for (const std::string& line : expected)
        EXPECT_EQ(LinesContaining(line).size(), 1u) << line;
    EXPECT_EQ(LinesContaining("AppVersion:      " + AppVersion::FromStored(kApplicationVersion).ToString()).size(),
              1u);
    // Only the label is checked for this line, not its value.
    EXPECT_EQ(LinesContaining("CmdParam_net:    ").size(), 1u);

    CaptureLog();
    record.DumpShort("short");
    record.DumpLine();
    // The short dump puts a tab and " : " after its labels where the full dump pads with spaces,
    // so these texts match only its own lines. The last entry comes from DumpLine, which puts the
    // router name and address on one line.
    for (const char* line : {"CDiscoMsg - short", "IPv4 Address\t : 10.0.0.9", "IPv4 SubnetMask\t : 255.255.255.0",
                             "IPv4 Gateway\t : 0.0.0.0", "IPv4 Broadcast\t : 255.255.255.255", "Lobby : 10.0.0.9"})
        EXPECT_EQ(LinesContaining(line).size(), 1u) << line;
}

} // namespace
