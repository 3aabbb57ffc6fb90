// Router FTP scripts run through the system's FTP client against a real FTP
// service on the loopback address: what arrives, what comes back, and how a
// wrong password, a refusing service and a silent one are told apart.
#include "transfer/FtpScriptRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/FileText.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/RouterFtpService.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Outcome = CFtpScriptRun::Outcome;

constexpr const char* kPassword = "Quorin627193";

TEST(FtpScriptRunTest, TheClientLogsInWithAUserLineAndReadsTheOtherLinesAsWritten)
{
    const struct {
        const char* label;
        std::string script;
        std::string expected;
    } cases[] = {
        {"language upload", "open 10.1.0.2\nBrenik\nQuorin627193\ncd LANG\nput En.lng\n",
         "open 10.1.0.2\nuser Brenik\nQuorin627193\ncd LANG\nput En.lng\nquit\n"},
        {"profiling extraction, indented, no last line feed",
         "open 10.1.0.2\n \t\t\t\t\t\t\t\t\t\t\t\t   Brenik\n \t\t\t\t\t\t\t\t\t\t\t\t\tQuorin849625\n"
         " \t\t\t\t\t\t\t\t\t\t\t\t\tbinary\n \t\t\t\t\t\t\t\t\t\t\t\t\tput memory.bin\n"
         " \t\t\t\t\t\t\t\t\t\t\t\t\tget \"memory.bin 00300000,001E8480\" \"profiler_10.1.0.2.bin\"\n"
         " \t\t\t\t\t\t\t\t\t\t\t\t\tquit",
         "open 10.1.0.2\nuser Brenik\nQuorin849625\nbinary\nput memory.bin\n"
         "get \"memory.bin 00300000,001E8480\" \"profiler_10.1.0.2.bin\"\nquit\n"},
        {"Windows line ends", "open 10.1.0.2\r\nBrenik\r\npw\r\nls\r\n", "open 10.1.0.2\nuser Brenik\npw\nls\nquit\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFtpScriptRun::ClientScript(c.script), c.expected) << c.label;
}

TEST(FtpScriptRunTest, TheClientsOutputTellsTheOutcome)
{
    const struct {
        const char* output;
        Outcome expected;
    } cases[] = {
        {"230 Login successful.\n226 Transfer complete.\n221 Goodbye.\n", Outcome::Done},
        {"331 Username ok, send password.\n530 Authentication failed.\nLogin failed.\n", Outcome::LoginRefused},
        {"ftp: Can't connect to `10.1.0.2:21': Connection refused\n", Outcome::ConnectionRefused},
        {"421 Service not available, closing control connection.\n", Outcome::ConnectionRefused},
        {"ftp: Can't connect to `10.1.0.9:21': No route to host\nNot connected.\n", Outcome::NoAnswer},
        {"230 Login successful.\n550 No such file or directory.\n221 Goodbye.\n", Outcome::TransferFailed},
        {"230 Login successful.\nlocal: En.lng: No such file or directory\n", Outcome::TransferFailed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFtpScriptRun::Classify(c.output), c.expected) << c.output;
}

class FtpScriptRunServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root.path + "/LANG");
        WriteText(local.path + "/En.lng", "language file\r\n");
    }

    std::string Open(int port) const { return "open 127.0.0.1 " + std::to_string(port) + "\n"; }

    TempFolder root{"ftp-root"};
    TempFolder local{"ftp-local"};
};

TEST_F(FtpScriptRunServiceTest, TheLanguageFileArrivesAndTheMemoryComesBack)
{
    RouterFtpService::Config config;
    config.root = root.path;
    config.password = kPassword;
    RouterFtpService service(config);
    ASSERT_NE(service.Port(), 0) << "no FTP service (python3-pyftpdlib)";

    const std::string upload = Open(service.Port()) + "Brenik\n" + kPassword + "\ncd LANG\nput En.lng\n";
    std::string output;
    EXPECT_EQ(CFtpScriptRun::Run(upload, local.path, 60000, &output), Outcome::Done) << output;
    EXPECT_EQ(ReadText(root.path + "/LANG/En.lng"), "language file\r\n");

    std::string memory(4096, '\0');
    for (size_t i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<char>(i * 7);
    WriteText(root.path + "/memory.bin 00300000,001E8480", memory);
    const std::string fetch = Open(service.Port()) + " \t Brenik\n \t" + kPassword +
                              "\n binary\n get \"memory.bin 00300000,001E8480\" \"profiler_10.1.0.2.bin\"\n quit";
    EXPECT_EQ(CFtpScriptRun::Run(fetch, local.path, 60000, &output), Outcome::Done) << output;
    EXPECT_EQ(ReadText(local.path + "/profiler_10.1.0.2.bin"), memory);

    // A password the user set may hold blanks, quotes and backslashes.
    config.password = "a b\"c\\d ";
    RouterFtpService odd(config);
    ASSERT_NE(odd.Port(), 0);
    const std::string login = Open(odd.Port()) + "Brenik\n" + config.password + "\ncd LANG\nput En.lng\n";
    fs::remove(root.path + "/LANG/En.lng");
    EXPECT_EQ(CFtpScriptRun::Run(login, local.path, 60000, &output), Outcome::Done) << output;
    EXPECT_TRUE(fs::exists(root.path + "/LANG/En.lng"));
}

TEST_F(FtpScriptRunServiceTest, AWrongPasswordARefusingServiceAndASilentOneAreToldApart)
{
    RouterFtpService::Config config;
    config.root = root.path;
    config.password = kPassword;
    RouterFtpService service(config);
    ASSERT_NE(service.Port(), 0) << "no FTP service (python3-pyftpdlib)";
    config.refuse = true;
    RouterFtpService refusing(config);
    ASSERT_NE(refusing.Port(), 0);

    // A port that listens but never greets, and one where nothing listens.
    SilentLoopbackListener silent;
    ASSERT_NE(silent.Port(), 0);
    const int silentPort = silent.Port();
    const int closedPort = ClosedLoopbackPort();

    const struct {
        const char* label;
        int port;
        const char* password;
        uint32_t timeoutMs;
        Outcome expected;
    } cases[] = {
        {"wrong password", service.Port(), "Quorin000000", 60000, Outcome::LoginRefused},
        {"service refuses", refusing.Port(), kPassword, 60000, Outcome::ConnectionRefused},
        {"nothing listens", closedPort, kPassword, 60000, Outcome::ConnectionRefused},
        {"nothing answers", silentPort, kPassword, 1500, Outcome::NoAnswer},
    };
    for (const auto& c : cases) {
        const std::string script = Open(c.port) + "Brenik\n" + c.password + "\ncd LANG\nput En.lng\n";
        std::string output;
        EXPECT_EQ(CFtpScriptRun::Run(script, local.path, c.timeoutMs, &output), c.expected) << c.label << output;
        EXPECT_FALSE(fs::exists(root.path + "/LANG/En.lng")) << c.label;
    }

    // A run that is cancelled (the program ends) stops at once, long before its time is up.
    const std::atomic<bool> cancel{true};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CFtpScriptRun::Run(Open(silentPort) + "Brenik\npw\n", local.path, 600000, nullptr, &cancel),
              Outcome::NoAnswer);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

    // A file the router does not have.
    const std::string missing = Open(service.Port()) + "Brenik\n" + kPassword + "\nget nothing.bin here.bin\n";
    EXPECT_EQ(CFtpScriptRun::Run(missing, local.path, 60000), Outcome::TransferFailed);
}

TEST(FtpScriptRunClientTest, ThePasswordReachesTheClientOnItsInputOnly)
{
    // A stand-in client on the PATH that keeps its arguments and its input.
    TempFolder bin("ftp-bin");
    const std::string client = bin.path + "/" + CFtpScriptRun::kClient;
    WriteText(client, "#!/bin/sh\necho \"$@\" > \"$0.args\"\ncat > \"$0.input\"\necho '226 Transfer complete.'\n");
    fs::permissions(client, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::string savedPath = path != nullptr ? path : "";
    setenv("PATH", (bin.path + ":" + savedPath).c_str(), 1);
    const Outcome outcome = CFtpScriptRun::Run("open 10.1.0.2\nBrenik\nsecret-word\nput En.lng\n", bin.path, 60000);
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(outcome, Outcome::Done);
    EXPECT_EQ(ReadText(client + ".args"), "-i -n -v\n");
    EXPECT_EQ(ReadText(client + ".input"), "open 10.1.0.2\nuser Brenik\nsecret-word\nput En.lng\nquit\n");

    setenv("PATH", bin.path.c_str(), 1);
    fs::remove(client);
    EXPECT_EQ(CFtpScriptRun::Run("open 10.1.0.2\n", bin.path, 60000), Outcome::ClientMissing);
    setenv("PATH", savedPath.c_str(), 1);
}

} // namespace
