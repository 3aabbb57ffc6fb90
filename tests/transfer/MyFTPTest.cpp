// The router FTP client against a real FTP service (pyftpdlib) on the
// loopback address: files sent into folders it makes, region names with a
// blank fetched whole or not at all, folders listed, and each kind of failure
// told apart within its time bound; the password chosen by the router's
// firmware when the connection has none of its own, and never logged.
#include "transfer/MyFTP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "foundation/tables/VersionConstants.h"
#include "model/records/ProductId.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RouterFtpService.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"
#include "transfer/RouterFtpPasswords.h"

namespace {

namespace fs = std::filesystem;
using Result = CMyFTP::Result;

constexpr uint32_t kLoopback = 0x7F000001;
constexpr const char* kRegion = "memory.bin 50000000,00010000";

std::string Pattern(size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed)) >> 2);
    return bytes;
}

// The files in the folder, for "nothing half-written is left".
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class MyFTPTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }

    std::unique_ptr<RouterFtpService> Serve(const std::string& password, bool refuse = false, bool abort = false)
    {
        RouterFtpService::Config config;
        config.root = root.path;
        config.password = password;
        config.refuse = refuse;
        config.abort = abort;
        return std::make_unique<RouterFtpService>(config);
    }
    static CMyFTP::Endpoint At(int port, const std::string& password)
    {
        CMyFTP::Endpoint endpoint;
        endpoint.address = kLoopback;
        endpoint.port = static_cast<uint16_t>(port);
        endpoint.password = password;
        return endpoint;
    }

    TempFolder root{"myftp-router"};
    TempFolder local{"myftp-local"};
};

TEST_F(MyFTPTest, FilesGoIntoNewFoldersRegionsComeBackWholeAndFoldersAreListed)
{
    const auto service = Serve("Quorin849625");
    ASSERT_NE(service->Port(), 0) << "no FTP service (python3-pyftpdlib)";
    const std::string image = Pattern(300 * 1024, 3);
    WriteText(local.path + "/firmware.bin", image);
    const std::string region = Pattern(64 * 1024, 5);
    WriteText(root.path + "/" + kRegion, region);

    CMyFTP ftp;
    ASSERT_EQ(ftp.Connect(At(service->Port(), "Quorin849625")), Result::Done) << ftp.LastError();
    EXPECT_TRUE(ftp.IsConnected());
    EXPECT_EQ(ftp.Upload(local.path + "/firmware.bin", "flash/new/firmware.bin"), Result::Done) << ftp.LastError();
    EXPECT_EQ(ReadText(root.path + "/flash/new/firmware.bin"), image);
    // Into a folder that is there already, again on the same connection.
    EXPECT_EQ(ftp.Upload(local.path + "/firmware.bin", "/flash/again.bin"), Result::Done);
    EXPECT_EQ(ReadText(root.path + "/flash/again.bin"), image);

    EXPECT_EQ(ftp.Download(kRegion, local.path + "/bootloader.bin"), Result::Done) << ftp.LastError();
    EXPECT_EQ(ReadText(local.path + "/bootloader.bin"), region);

    std::vector<std::string> names;
    EXPECT_EQ(ftp.List("flash", names), Result::Done);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"again.bin", "new"}));
    EXPECT_EQ(ftp.List("", names), Result::Done);
    EXPECT_NE(std::find(names.begin(), names.end(), kRegion), names.end());

    // A name the router does not have leaves the earlier local copy as it was.
    EXPECT_EQ(ftp.Download("memory.bin 60000000,00010000", local.path + "/bootloader.bin"), Result::TransferFailed);
    EXPECT_EQ(ReadText(local.path + "/bootloader.bin"), region);
    EXPECT_EQ(ftp.Upload(local.path + "/missing.bin", "flash/missing.bin"), Result::LocalFileFailed);
    EXPECT_FALSE(fs::exists(root.path + "/flash/missing.bin"));
    std::vector<std::string> localNames = Names(local.path);
    std::sort(localNames.begin(), localNames.end());
    EXPECT_EQ(localNames, (std::vector<std::string>{"bootloader.bin", "firmware.bin"}));

    ftp.Disconnect();
    EXPECT_EQ(ftp.Upload(local.path + "/firmware.bin", "x.bin"), Result::NotConnected);
    EXPECT_TRUE(LinesContaining("Quorin").empty()) << LinesContaining("Quorin")[0];
}

TEST_F(MyFTPTest, AFetchThatBreaksOffLeavesNothingHalfWritten)
{
    const auto service = Serve("Quorin849625", false, true);
    ASSERT_NE(service->Port(), 0) << "no FTP service (python3-pyftpdlib)";
    WriteText(root.path + "/" + kRegion, Pattern(64 * 1024, 1));
    WriteText(local.path + "/bootloader.bin", "earlier copy");
    CMyFTP ftp;
    ASSERT_EQ(ftp.Connect(At(service->Port(), "Quorin849625")), Result::Done);
    EXPECT_EQ(ftp.Download(kRegion, local.path + "/bootloader.bin"), Result::TransferFailed);
    EXPECT_EQ(ReadText(local.path + "/bootloader.bin"), "earlier copy");
    EXPECT_EQ(Names(local.path), std::vector<std::string>{"bootloader.bin"});
}

TEST_F(MyFTPTest, AWrongPasswordARefusalAClosedPortAndASilentRouterAreToldApartInBoundedTime)
{
    const auto service = Serve("Quorin849625");
    ASSERT_NE(service->Port(), 0) << "no FTP service (python3-pyftpdlib)";
    const auto refusing = Serve("Quorin849625", true);
    ASSERT_NE(refusing->Port(), 0);
    SilentLoopbackListener silent;
    ASSERT_NE(silent.Port(), 0);
    const struct {
        const char* label;
        int port;
        const char* password;
        Result expected;
    } cases[] = {
        {"wrong password", service->Port(), "Quorin000000", Result::LoginRefused},
        {"service refuses", refusing->Port(), "Quorin849625", Result::ConnectionRefused},
        {"nothing listens", ClosedLoopbackPort(), "Quorin849625", Result::ConnectionRefused},
        {"nothing answers", silent.Port(), "Quorin849625", Result::NoAnswer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CMyFTP ftp;
        // The service answers a wrong password after 3 s.
        ftp.SetLimits({.connectMs = 6000, .responseSeconds = 6, .lowSpeedSeconds = 6});
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ftp.Connect(At(c.port, c.password)), c.expected) << ftp.LastError();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_FALSE(ftp.IsConnected());
        EXPECT_FALSE(ftp.LastError().empty());
        EXPECT_EQ(ftp.LastError().find(c.password), std::string::npos);
    }
    // A raised cancel flag ends a step that would wait for a minute.
    const std::atomic<bool> cancel{true};
    CMyFTP ftp;
    ftp.SetCancelFlag(&cancel);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ftp.Connect(At(silent.Port(), "x")), Result::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(LinesContaining("Quorin").empty()) << LinesContaining("Quorin")[0];
}

TEST(MyFTPClassify, ConnectFailuresByTheSystemsErrorAndOthersByTheStep)
{
    const struct {
        int code;
        long osErrno;
        long reply;
        bool connecting;
        Result expected;
    } cases[] = {
        {CURLE_OK, 0, 230, true, Result::Done},
        {CURLE_LOGIN_DENIED, 0, 530, true, Result::LoginRefused},
        {CURLE_COULDNT_CONNECT, ECONNREFUSED, 0, true, Result::ConnectionRefused},
        {CURLE_COULDNT_CONNECT, EHOSTUNREACH, 0, true, Result::NoAnswer},
        {CURLE_OPERATION_TIMEDOUT, 0, 0, true, Result::NoAnswer},
        {CURLE_OPERATION_TIMEDOUT, 0, 421, true, Result::ConnectionRefused},
        {CURLE_OPERATION_TIMEDOUT, 0, 421, false, Result::TransferFailed},
        {CURLE_WEIRD_SERVER_REPLY, 0, 500, true, Result::ConnectionRefused},
        {CURLE_WEIRD_SERVER_REPLY, 0, 500, false, Result::TransferFailed},
        {CURLE_REMOTE_FILE_NOT_FOUND, 0, 550, false, Result::TransferFailed},
        {CURLE_WRITE_ERROR, 0, 150, false, Result::LocalFileFailed},
        {CURLE_ABORTED_BY_CALLBACK, 0, 421, false, Result::Cancelled},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMyFTP::Classify(c.code, c.osErrno, c.reply, c.connecting), c.expected) << c.code;
}

// Routers with a discovery record, as discovery makes them.
class MyFTPRouterTest : public MyFTPTest {
protected:
    void SetUp() override
    {
        MyFTPTest::SetUp();
        standin::RegisterStandInProducts();
        AddKind(SF_Router, NF_Router, "Stand-in discovered router");
    }
    void TearDown() override { GetNodeFactory().ClearForTests(); }

    std::unique_ptr<CXDomain> Router(uint32_t hostVersion)
    {
        auto router = std::make_unique<CXDomain>(CProductId(SF_Router), ++m_id, nullptr);
        CDiscoMsg record;
        record.SetIPv4Address(IPv4(NetU32(kLoopback)));
        record.SetAppVersion(AppVersion(hostVersion));
        router->SetDiscoMsg(record);
        return router;
    }
    uint32_t m_id = 0;
};

TEST_F(MyFTPRouterTest, WithoutAPasswordOfItsOwnTheConnectionTakesTheRoutersBand)
{
    const struct {
        uint32_t version;
        unsigned band;
    } cases[] = {
        {0x04010909, 11}, {0x0401FFFF, 11}, {0x04020000, 9},  {0x0402FFFF, 9},  {0x04030000, 10},
        {0x04090000, 10}, {0x04FFFFFF, 10}, {0x05000000, 11}, {0x05050702, 11}, {0x03020809, 11},
    };
    for (const auto& c : cases) {
        const auto router = Router(c.version);
        EXPECT_EQ(CMyFTP::ConnectBand(router.get()), c.band) << std::hex << c.version;
    }
    EXPECT_EQ(CMyFTP::ConnectBand(nullptr), 11u);
    const CXNode* gone = nullptr;
    {
        const auto router = Router(0x04030000);
        gone = router.get();
    }
    EXPECT_EQ(CMyFTP::ConnectBand(gone), 11u) << "a router that is no longer registered";

    // The service has the 4.3.x password: the router of that band logs in with
    // it, a current router is refused, and a password of the connection's own wins.
    const auto service = Serve(CRouterFtpPasswords::DefaultPassword(10));
    ASSERT_NE(service->Port(), 0) << "no FTP service (python3-pyftpdlib)";
    const auto band10 = Router(0x04030100);
    const auto current = Router(0x05040000);
    CMyFTP::Endpoint endpoint = At(service->Port(), "");
    endpoint.router = band10.get();
    CMyFTP ftp;
    EXPECT_EQ(ftp.Connect(endpoint), Result::Done) << ftp.LastError();
    endpoint.router = current.get();
    EXPECT_EQ(ftp.Connect(endpoint), Result::LoginRefused);
    endpoint.password = CRouterFtpPasswords::DefaultPassword(10);
    EXPECT_EQ(ftp.Connect(endpoint), Result::Done);

    // The band's password is a setting.
    const std::string key = CRouterFtpPasswords::Key(10);
    GetUserProfile().SetString(key, "Quorin000000");
    endpoint.password.clear();
    endpoint.router = band10.get();
    EXPECT_EQ(ftp.Connect(endpoint), Result::LoginRefused);
    GetUserProfile().SetString(key, CRouterFtpPasswords::DefaultPassword(10));
    EXPECT_TRUE(LinesContaining("Quorin").empty()) << LinesContaining("Quorin")[0];
}

TEST(RouterFtpPasswords, ElevenBandsAtAndAroundEachThreshold)
{
    const struct {
        uint32_t version; // host order
        unsigned band;
    } cases[] = {
        {0x00000000, 1},  {0x0301FFFF, 1},  {0x03020000, 2},  {0x03020809, 2},  {0x0302080A, 3},
        {0x0303FFFF, 3},  {0x03040000, 4},  {0x0304FFFF, 4},  {0x03050000, 5},  {0x03060000, 6},
        {0x03FFFFFF, 6},  {0x04000000, 7},  {0x04010000, 8},  {0x0401FFFF, 8},  {0x04020000, 9},
        {0x04030000, 10}, {0x04FFFFFF, 10}, {0x05000000, 11}, {0x05050702, 11}, {0xFFFFFFFF, 11},
    };
    for (const auto& c : cases) {
        const uint32_t word = AppVersion(c.version).Stored();
        EXPECT_EQ(FtpPasswordBand(word), c.band) << std::hex << c.version;
        EXPECT_EQ(CRouterFtpPasswords::ForVersion(word), CRouterFtpPasswords::DefaultPassword(c.band))
            << std::hex << c.version;
    }
    // The two passwords the routers view's scripts use are the two newest bands'.
    EXPECT_STREQ(CRouterFtpPasswords::DefaultPassword(10), "Quorin627193");
    EXPECT_STREQ(CRouterFtpPasswords::DefaultPassword(11), "Quorin849625");
    // Every band has a password of its own, with the routers' lengths.
    const size_t lengths[] = {5, 11, 11, 11, 11, 11, 12, 12, 12, 12, 12};
    std::vector<std::string> seen;
    for (unsigned band = 1; band <= CRouterFtpPasswords::kBandCount; ++band) {
        const std::string password = CRouterFtpPasswords::DefaultPassword(band);
        EXPECT_EQ(password.size(), lengths[band - 1]) << band;
        EXPECT_EQ(std::find(seen.begin(), seen.end(), password), seen.end()) << band;
        EXPECT_EQ(CRouterFtpPasswords::IsSampleDefault(band), band <= 9);
        seen.push_back(password);
        EXPECT_EQ(CRouterFtpPasswords::ForBand(band), password);
    }
    EXPECT_EQ(CRouterFtpPasswords::ForBand(0), "");
    EXPECT_EQ(CRouterFtpPasswords::ForBand(12), "");
    // A band's setting replaces its built-in value.
    GetUserProfile().SetString(CRouterFtpPasswords::Key(3), "Changed-3pw");
    EXPECT_EQ(CRouterFtpPasswords::ForVersion(AppVersion(0x03030000).Stored()), "Changed-3pw");
    GetUserProfile().SetString(CRouterFtpPasswords::Key(3), CRouterFtpPasswords::DefaultPassword(3));
}

} // namespace
