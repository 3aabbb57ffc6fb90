// The cell texts, colours and tooltip of the routers view.
#include "ui/grids/RoutersViewColumns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/TimeTexts.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr uint32_t kV5 = 0x05000000;
constexpr uint32_t kOwnWithFourthPart = 0x05050702;
constexpr uint32_t kOwnWithoutFourthPart = 0x05050700;
constexpr uint32_t kPc = 1u << RoutersViewRecord::kClientBit;
constexpr uint32_t kWarn = 1u << RoutersViewRecord::kWarningBit;
constexpr uint32_t kMaster = 1u << RoutersViewRecord::kClusterMasterBit;

// Known texts for the ids the columns use, read over the English ones.
class RoutersViewColumnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::pair<uint32_t, std::string>> texts = {
            {1573, "PC"}, {1877, " (warn)"}, {1592, "Master"}, {1593, "Member"}, {1617, "Name"}};
        std::vector<std::string> lines(1900);
        for (const auto& [id, text] : texts)
            lines[id + 1] = text;
        lines[0] = "Test";
        const std::string path = folder / "test.LNG";
        std::ofstream file(path, std::ios::binary);
        file << "\xEF\xBB\xBF";
        for (const auto& line : lines)
            file << line << "\r\n";
        file.close();
        ASSERT_TRUE(GetLang().ReadLanguageFile(path));
    }
    void TearDown() override { GetLang().LoadLanguageFromFolder(CLang::GetLanguageFolder()); }

    TempFolder folder{"tessary-routers-view"};
};

RoutersViewRecord Router(uint32_t version, uint32_t flags = 0)
{
    RoutersViewRecord router;
    router.appVersion = version;
    router.discoFlags = flags;
    return router;
}

TEST_F(RoutersViewColumnsTest, SerialAndIdentityFollowVersionAndPcFlag)
{
    struct Case {
        uint32_t version;
        uint32_t flags;
        uint32_t serial;
        uint32_t identity;
        const char* serialText;
        const char* identityText;
    };
    const Case cases[] = {
        {kV5, 0, 1234, 7, "1234", "7"},
        // Another PC from 4.0.0.0 on: its computer name, no identity.
        {0x04000000, kPc, 1234, 7, "PC - desk", "-"},
        {kV5, kPc, 0xFFFFFF, 0, "PC - desk", "-"},
        // Unset numbers from 0xFFFFFF on; 32-bit values never print negative.
        {kV5, 0, 0xFFFFFE, 0xFFFFFE, "16777214", "16777214"},
        {kV5, 0, 0xFFFFFF, 0xFFFFFF, "-", "-"},
        {kV5, 0, 0x80000000, 0xFFFFFFFF, "-", "-"},
        // Older firmware shows every number as it is.
        {0x03FFFFFF, 0, 0xFFFFFFFF, 0xFFFFFF, "4294967295", "16777215"},
        {0x03020000, kPc, 1234, 0x80000000, "PC", "2147483648"},
    };
    for (const Case& c : cases) {
        RoutersViewRecord router = Router(c.version, c.flags);
        router.serialNumber = c.serial;
        router.routerId = c.identity;
        router.hostName = "desk";
        SCOPED_TRACE(c.serialText);
        EXPECT_EQ(RoutersViewColumns::CellText(router, 3, kOwnWithFourthPart), c.serialText);
        EXPECT_EQ(RoutersViewColumns::CellText(router, 4, kOwnWithFourthPart), c.identityText);
    }
}

TEST_F(RoutersViewColumnsTest, HostNameShowsMarkerThenWarning)
{
    struct Case {
        uint8_t marker;
        uint32_t flags;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, "r1"}, {1, 0, "r1*"}, {2, 0, "r1^"}, {3, 0, "r1"}, {1, kWarn, "r1* (warn)"}, {0, kWarn, "r1 (warn)"},
    };
    for (const Case& c : cases) {
        RoutersViewRecord router = Router(kV5, c.flags);
        router.hostName = "r1";
        router.marker = c.marker;
        EXPECT_EQ(RoutersViewColumns::CellText(router, 2, kOwnWithFourthPart), c.expected);
    }
}

TEST_F(RoutersViewColumnsTest, ReadsEachFieldFromItsPlaceInTheRecord)
{
    CDiscoMsg record;
    record.SetAppVersion(AppVersion(0x05040300));
    record.SetIPv4Address(IPv4(0xC0A80A14));     // 192.168.10.20
    record.SetSubnetMask(IPv4(0xFFFFFF00));
    record.SetGateway(IPv4(0xC0A80A01));
    record.SetBroadcastAddress(IPv4(0xC0A80AFF));
    record.SetMulticastAddress(IPv4(0xEF000001));
    record.SetClusterMask(IPv4(0xFFFF0000));
    record.SetPrimaryMasterAddress(IPv4(0x0A000001));
    record.SetSecondaryMasterAddress(IPv4(0x0A000002));
    record.SetClusterUDPPort(60005);
    record.SetRouterId(42);
    record.SetSerialNumber(777);
    record.GetDiscoFlags().SetBit(RoutersViewRecord::kClusterMasterBit);
    const uint8_t mac[6] = {0x00, 0x1A, 0xb2, 0x03, 0xC4, 0xFF};
    std::memcpy(record.Bytes() + 72, mac, sizeof mac);
    // A name that fills its whole field stops there, not in the host name after it.
    std::memset(record.Bytes() + 320, 'n', 64);
    std::memcpy(record.Bytes() + 384, "host\0junk", 9);

    RoutersViewRecord router;
    router.integrity = 3;
    router.ReadFrom(record);
    EXPECT_EQ(router.integrity, 3);

    const std::vector<std::pair<int32_t, std::string>> expected = {
        {0, ""},
        {1, std::string(64, 'n')},
        {2, "host"},
        {3, "777"},
        {4, "42"},
        {5, "192.168.10.20"},
        {6, "3"},
        {9, "60005"},
        {11, "255.255.255.0"},
        {12, "192.168.10.1"},
        {13, "192.168.10.255"},
        {14, "239.0.0.1"},
        {15, "255.255.0.0"},
        {16, "00:1A:B2:03:C4:FF"},
        {17, "Master"},
        {18, "10.0.0.1"},
        {19, "10.0.0.2"},
    };
    for (const auto& [column, text] : expected)
        EXPECT_EQ(RoutersViewColumns::CellText(router, column, kOwnWithFourthPart), text) << "column " << column;
    EXPECT_EQ(RoutersViewColumns::CellText(router, 20, kOwnWithFourthPart), "");
    EXPECT_EQ(RoutersViewColumns::CellText(router, -1, kOwnWithFourthPart), "");

    router.discoFlags = 0;
    EXPECT_EQ(RoutersViewColumns::CellText(router, 17, kOwnWithFourthPart), "Member");
}

TEST_F(RoutersViewColumnsTest, TimesAndVersion)
{
    RoutersViewRecord router = Router(0x05040300);
    router.time = 1700000000;
    EXPECT_EQ(RoutersViewColumns::CellText(router, 7, kOwnWithFourthPart), FormatTimeValue(1700000000));
    EXPECT_EQ(RoutersViewColumns::CellText(router, 10, kOwnWithFourthPart), "");
    router.timeStamp = 1600000000;
    EXPECT_EQ(RoutersViewColumns::CellText(router, 10, kOwnWithFourthPart), FormatTimeValue(1600000000));

    const std::string version = AppVersion(0x05040300).ToString();
    EXPECT_EQ(RoutersViewColumns::CellText(router, 8, kOwnWithFourthPart), version);
    router.buildTime = 1650000000;
    EXPECT_EQ(RoutersViewColumns::CellText(router, 8, kOwnWithFourthPart),
              version + " " + MyTime(1650000000).ToText());
    EXPECT_EQ(RoutersViewColumns::CellText(router, 8, kOwnWithoutFourthPart), version);
}

TEST_F(RoutersViewColumnsTest, RowsBelowFiveOrWarnedAreRed)
{
    struct Case {
        uint32_t version;
        uint32_t flags;
        bool red;
    };
    const Case cases[] = {
        {0, 0, true},          {0x04FFFFFF, 0, true}, {0x05000000, 0, false},
        {0x05000000, kWarn, true}, {0x06000000, kPc, false}, {0x0A000000, kWarn | kPc, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoutersViewColumns::IsRowRed(Router(c.version, c.flags)), c.red) << std::hex << c.version;
}

TEST_F(RoutersViewColumnsTest, StatusDotAndIntegrityBarColours)
{
    struct Case {
        int32_t column;
        uint32_t flags;
        uint32_t warnings;
        int32_t integrity;
        bool answered;
        uint32_t colour; // 0xABCDEF: left as it was
    };
    constexpr uint32_t kUnchanged = 0xABCDEF;
    const Case cases[] = {
        // The dot: a PC is grey even with warnings; a router red with them.
        {0, kPc, 1, 5, true, RoutersViewColumns::kGrey},
        {0, 0, 0x100, 5, true, RoutersViewColumns::kRed},
        {0, 0, 0, 0, true, RoutersViewColumns::kGreen},
        // The bar, from full integrity down to offline.
        {6, 0, 0, 25, true, RoutersViewColumns::kGreen},
        {6, 0, 0, 4, true, RoutersViewColumns::kGreen},
        {6, 0, 0, 3, true, RoutersViewColumns::kYellow},
        {6, 0, 0, 2, true, RoutersViewColumns::kOrange},
        {6, 0, 0, 1, true, RoutersViewColumns::kRed},
        {6, 0, 0, 0, true, kUnchanged},
        {6, 0, 0, -1, true, kUnchanged},
        // No other column has a colour.
        {1, kPc, 1, 1, false, kUnchanged},
        {5, 0, 0, 1, false, kUnchanged},
        {19, 0, 0, 1, false, kUnchanged},
    };
    for (const Case& c : cases) {
        RoutersViewRecord router = Router(kV5, c.flags);
        router.warnings = c.warnings;
        router.integrity = c.integrity;
        uint32_t colour = kUnchanged;
        EXPECT_EQ(RoutersViewColumns::CellColour(router, c.column, colour), c.answered)
            << "column " << c.column << " integrity " << c.integrity;
        EXPECT_EQ(colour, c.colour) << "column " << c.column << " integrity " << c.integrity;
    }
}

TEST_F(RoutersViewColumnsTest, ToolTipNamesTheWarnings)
{
    RoutersViewRecord router = Router(kV5);
    std::string none;
    DiscoWarnings().ToText(none);
    EXPECT_EQ(RoutersViewColumns::ToolTipText(router), none);

    router.warnings = 1u << DiscoWarnings::kRouterIdConflict;
    std::string conflict;
    DiscoWarnings(router.warnings).ToText(conflict);
    EXPECT_EQ(RoutersViewColumns::ToolTipText(router), conflict);
    EXPECT_NE(conflict, none);
}

TEST_F(RoutersViewColumnsTest, HeaderMarksTheSortColumnOnly)
{
    EXPECT_EQ(RoutersViewColumns::HeaderText(1, 1, 1), "Name +");
    EXPECT_EQ(RoutersViewColumns::HeaderText(1, 1, -3), "Name -");
    EXPECT_EQ(RoutersViewColumns::HeaderText(1, 1, 0), "Name");
    EXPECT_EQ(RoutersViewColumns::HeaderText(1, 2, 1), "Name");
    EXPECT_EQ(RoutersViewColumns::HeaderText(20, 20, 1), "");
    EXPECT_EQ(RoutersViewColumns::HeaderTextId(9), 1542u);
    EXPECT_EQ(RoutersViewColumns::HeaderTextId(19), 1614u);
}

} // namespace
