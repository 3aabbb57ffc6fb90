/*
 * Checks the decisions taken on a version held as one network-order word: compatibility with the
 * program, acceptance of a router, and the password band. Expected words come from V, so they have
 * the stored byte order on any host. Versions read from firmware file names end in the same kind
 * of word, and a name without a version gives kUnreadableVersion, which the compatibility, line
 * and router checks must refuse. The last test asks the same questions from several threads at
 * once.
 */
#include "foundation/tables/VersionConstants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include "tests/support/Concurrency.h"

namespace {

// The stored (network-order) word of version a.b.c.d, built without the code under test.
uint32_t V(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

} // namespace

TEST(VersionConstants, ProgramVersionIsStoredMostSignificantPartFirst)
{
    EXPECT_EQ(kApplicationVersion, V(5, 5, 7, 2));
    EXPECT_EQ(kSupportedRouterVersion, V(5, 4, 0, 0));
    EXPECT_EQ(kVersion3_2_8_9, V(3, 2, 8, 9));
    EXPECT_EQ(kVersionMajorMinorMask, V(255, 255, 0, 0));
    EXPECT_EQ(kUnreadableVersion, V(255, 255, 255, 255));
}

TEST(VersionConstants, CompatibilityWithTheProgram)
{
    struct Case {
        uint32_t version;
        bool compatible;
    };
    const Case cases[] = {
        {V(0, 0, 0, 0), true},   {V(5, 5, 0, 1), true},      {V(5, 5, 7, 2), true},
        {V(5, 5, 255, 255), true}, {V(5, 4, 9, 0), true},    {V(5, 3, 0, 0), true},
        {V(5, 2, 255, 255), true}, {V(5, 1, 0, 0), false},   {V(5, 6, 0, 0), false},
        {V(6, 0, 0, 0), false},  {V(4, 2, 0, 0), false},     {V(0, 0, 0, 1), false},
        {kUnreadableVersion, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCompatibleVersion(c.version), c.compatible) << std::hex << c.version;
}

TEST(VersionConstants, UnreadableVersionIsOnNoLine)
{
    EXPECT_FALSE(IsSameVersionLine(kUnreadableVersion, kUnreadableVersion));
    EXPECT_FALSE(IsSameVersionLine(kUnreadableVersion, V(255, 255, 1, 0)));
    EXPECT_FALSE(IsCompatibleVersion(kUnreadableVersion, kUnreadableVersion));
    EXPECT_FALSE(IsAcceptedRouterVersion(kUnreadableVersion));
    EXPECT_TRUE(IsSameVersionLine(V(5, 5, 1, 0), kApplicationVersion));
    EXPECT_FALSE(IsSameVersionLine(V(5, 4, 7, 2), kApplicationVersion));
}

TEST(VersionConstants, DiscoveryAcceptsCompatibleRoutersAndTheSupportedLine)
{
    EXPECT_TRUE(IsAcceptedRouterVersion(V(5, 4, 3, 0)));
    EXPECT_TRUE(IsAcceptedRouterVersion(V(5, 5, 9, 1)));
    EXPECT_TRUE(IsAcceptedRouterVersion(V(5, 2, 0, 0)));
    EXPECT_FALSE(IsAcceptedRouterVersion(V(5, 1, 0, 0)));
    EXPECT_FALSE(IsAcceptedRouterVersion(V(4, 3, 0, 0)));
}

TEST(VersionConstants, ThresholdsCompareInHostOrder)
{
    // Debugging settings exist only for routers strictly newer than 3.5.0.0.
    EXPECT_TRUE(CompareNetworkWords(V(3, 5, 0, 1), kVersion3_5) > 0);
    EXPECT_FALSE(CompareNetworkWords(V(3, 5, 0, 0), kVersion3_5) > 0);
    // A low first part with a high last part stays below: stored words compared
    // as they lie would put 4.0.0.255 above 5.0.0.0 on a little-endian host.
    EXPECT_TRUE(CompareNetworkWords(V(4, 0, 0, 255), kVersion5_0) < 0);
    EXPECT_TRUE(CompareNetworkWords(V(4, 1, 0, 0), kVersion4_1) >= 0);
    EXPECT_TRUE(CompareNetworkWords(V(4, 0, 255, 255), kVersion4_1) < 0);
    EXPECT_TRUE(CompareNetworkWords(V(5, 6, 0, 0), kApplicationVersion) > 0);
}

TEST(VersionConstants, FirmwareUpgradePasswordBands)
{
    struct Case {
        uint32_t version;
        unsigned band;
    };
    const Case cases[] = {
        {V(0, 0, 0, 0), 1},    {V(3, 1, 9, 9), 1},   {V(3, 2, 0, 0), 2},   {V(3, 2, 8, 9), 2},
        {V(3, 2, 8, 10), 3},   {V(3, 3, 255, 255), 3}, {V(3, 4, 0, 0), 4}, {V(3, 5, 0, 0), 5},
        {V(3, 6, 0, 0), 6},    {V(4, 0, 0, 0), 7},   {V(4, 1, 0, 0), 8},   {V(4, 2, 0, 0), 9},
        {V(4, 3, 0, 0), 10},   {V(4, 9, 9, 9), 10},  {V(5, 0, 0, 0), 11},  {V(6, 0, 0, 0), 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FtpPasswordBand(c.version), c.band) << std::hex << c.version;
}

TEST(VersionConstants, FileTransferPasswordBands)
{
    struct Case {
        uint32_t version;
        unsigned band;
    };
    const Case cases[] = {
        {V(3, 0, 0, 0), 11}, {V(4, 1, 0, 0), 11}, {V(4, 2, 0, 0), 9},  {V(4, 2, 255, 255), 9},
        {V(4, 3, 0, 0), 10}, {V(4, 9, 9, 9), 10}, {V(5, 0, 0, 0), 11}, {V(5, 5, 7, 2), 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileTransferFtpPasswordBand(c.version), c.band) << std::hex << c.version;
}

TEST(VersionConstants, VersionFromFirmwareFileName)
{
    struct Case {
        std::string name;
        uint32_t version;
    };
    // Three digits after the nine-character prefix become the first three parts and the last part
    // is zero, so 557 gives 5.5.7.0. Length is counted in characters, not bytes, and the prefix
    // text need not match exactly, as the accented name shows.
    const Case cases[] = {
        {"firmware_557.bin", V(5, 5, 7, 0)},              // 16 characters
        {"firmware_541a.bin", V(5, 4, 1, 0)},             // 17
        {"firmware_530_build_00000.bin", V(5, 3, 0, 0)},  // 28
        {"firmware_009.bin", V(0, 0, 9, 0)},
        {"firmware_5x7.bin", kUnreadableVersion},         // a non-digit where the version belongs
        {"firmware_55 .bin", kUnreadableVersion},
        {"firmwaré_557.bin", V(5, 5, 7, 0)},              // 16 characters, 17 bytes
        {"firmware_5é7.bin", kUnreadableVersion},
        // Names of other lengths hold no version.
        {"", kUnreadableVersion},
        {"firmware.bin", kUnreadableVersion},
        {"firmware_5572.bin", V(5, 5, 7, 0)},             // 17: the fourth digit is not read
        {"firmware_557_.bin.", kUnreadableVersion},       // 18
        {"firmware_557_build_0000.bin", kUnreadableVersion}, // 27
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionFromFirmwareFileName(c.name), c.version) << c.name;
}

TEST(VersionConstants, UnreadableFirmwareFileVersionDoesNotPassAsTheProgramsOwn)
{
    // The first two names fail by their length, the third by a non-digit at a length that is
    // otherwise accepted.
    for (const char* name : {"PantrelFirmware.bin", "x", "firmware_5?7.bin"}) {
        const uint32_t version = VersionFromFirmwareFileName(name);
        EXPECT_EQ(version, kUnreadableVersion) << name;
        EXPECT_NE(version, kApplicationVersion) << name;
        EXPECT_FALSE(IsSameVersionLine(version, kApplicationVersion)) << name;
        EXPECT_FALSE(IsCompatibleVersion(version)) << name;
    }
}

TEST(VersionConstants, ThreadsReadingAtOnceGetTheSameAnswers)
{
    std::vector<uint32_t> versions;
    for (unsigned major = 0; major < 8; ++major) {
        for (unsigned minor = 0; minor < 8; ++minor)
            versions.push_back(V(static_cast<uint8_t>(major), static_cast<uint8_t>(minor), 3, 1));
    }
    auto answers = [&versions] {
        std::vector<unsigned> out;
        for (int round = 0; round < 200; ++round) {
            for (uint32_t v : versions)
                out.push_back(IsCompatibleVersion(v) * 100 + FtpPasswordBand(v) * 10 + IsAcceptedRouterVersion(v));
        }
        return out;
    };
    // The reference run finishes before the threads start, and the shared list is only read from
    // then on, so it needs no lock.
    const std::vector<unsigned> expected = answers();
    for (const auto& result : RunOnThreadsTogether(8, answers))
        EXPECT_EQ(result, expected);
}
