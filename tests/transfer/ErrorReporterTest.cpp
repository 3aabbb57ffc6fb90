#include "transfer/ErrorReporter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include "settings/UserProfile.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SpawnedService.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The names of the entries of a ZIP file, in its order.
std::vector<std::string> ZipEntries(const std::string& path)
{
    std::vector<std::string> names;
    unzFile zip = unzOpen64(path.c_str());
    if (zip == nullptr)
        return names;
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
            names.emplace_back(name);
    }
    unzClose(zip);
    return names;
}

std::string ZipEntryText(const std::string& path, const std::string& entry)
{
    std::string text;
    unzFile zip = unzOpen64(path.c_str());
    if (zip == nullptr)
        return text;
    if (unzLocateFile(zip, entry.c_str(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[256];
        for (int n; (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return text;
}

const std::vector<ExclusionItem> kDefaultExclusions = {{0, "Temp"}, {0, "Backups"}};

struct ErrorReporterTest : ::testing::Test {
    CaptureLogFirst log;
    TempFolder repository{"report-repo"};
    TempFolder drop{"report-drop"};

    void SetUp() override
    {
        WriteText(repository / "Logs/session1.log", "line one\n");
        WriteText(repository / "Designs/Office.tessary", "design");
        WriteText(repository / "Designs/Backups/Office.tessary.bak", "old design");
        WriteText(repository / "Temp/scratch.txt", "scratch");
        WriteText(repository / "Temporary.txt", "kept: only whole names are excluded");
    }

    // An upload to a local folder and a mail server that refuses at once on
    // the loopback address, so a run goes as far as the mail.
    ErrorReportService LocalService() const
    {
        ErrorReportService service;
        service.mailServer = "smtps://127.0.0.1:1";
        service.mailRecipient = "service@example.com";
        service.uploadAddress = "file://" + drop.path + "/";
        service.account = "installer@example.com";
        return service;
    }
};

TEST_F(ErrorReporterTest, TempAndBackupsStayOutUnlessEverythingIsSent)
{
    struct Case {
        bool everything;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {false, {"Designs/Office.tessary", "Logs/session1.log", "Temporary.txt"}},
        {true,
         {"Designs/Backups/Office.tessary.bak", "Designs/Office.tessary", "Logs/session1.log", "Temp/scratch.txt",
          "Temporary.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.everything ? "everything" : "with exclusions");
        CErrorReporter reporter(repository.path, ErrorReportService{}, "");
        reporter.SetExclusions(kDefaultExclusions, c.everything);
        reporter.SetDescription("lights flicker");
        reporter.Run();
        ASSERT_EQ(reporter.GetState(), static_cast<uint32_t>(ERS_NotConfigured)) << reporter.GetErrorText();
        const std::string package = reporter.GetPackagePath();
        ASSERT_TRUE(fs::exists(package));
        std::vector<std::string> entries = ZipEntries(package);
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, c.files);
        EXPECT_EQ(ZipEntryText(package, "Logs/session1.log"), "line one\n");
        fs::remove(package);
    }
}

TEST_F(ErrorReporterTest, EntriesAreMarkedUtf8AndCarryTheFilesDate)
{
    WriteText(repository / "Designs/B\u00fcro.tessary", "design");
    CErrorReporter reporter(repository.path, ErrorReportService{}, "");
    reporter.Run();
    ASSERT_EQ(reporter.GetState(), static_cast<uint32_t>(ERS_NotConfigured));
    unzFile zip = unzOpen64(reporter.GetPackagePath().c_str());
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(unzLocateFile(zip, "Designs/B\u00fcro.tessary", 1), UNZ_OK);
    unz_file_info64 info{};
    ASSERT_EQ(unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
    unzClose(zip);
    EXPECT_NE(info.flag & (1u << 11), 0u);
    EXPECT_GE(info.tmu_date.tm_year, 2020u);
    EXPECT_GE(info.tmu_date.tm_mday, 1u);
}

TEST_F(ErrorReporterTest, WithoutTheServiceThePackageIsKeptAndNamed)
{
    CErrorReporter reporter(repository.path, ErrorReportService{}, "user@example.com");
    reporter.SetExclusions(kDefaultExclusions, false);
    reporter.Run();
    EXPECT_EQ(reporter.GetState(), static_cast<uint32_t>(ERS_NotConfigured));
    EXPECT_TRUE(fs::exists(reporter.GetPackagePath()));
    EXPECT_NE(reporter.GetErrorText().find(reporter.GetPackagePath()), std::string::npos);
    EXPECT_TRUE(fs::is_empty(drop.Path()));
}

TEST_F(ErrorReporterTest, AnEarlierPackageIsNotPackedAgainWhenEverythingIsSent)
{
    CErrorReporter first(repository.path, ErrorReportService{}, "");
    first.Run();
    CErrorReporter second(repository.path, ErrorReportService{}, "");
    second.SetExclusions(kDefaultExclusions, true);
    second.Run();
    ASSERT_EQ(second.GetState(), static_cast<uint32_t>(ERS_NotConfigured));
    EXPECT_NE(second.GetPackagePath(), first.GetPackagePath());
    EXPECT_TRUE(fs::exists(first.GetPackagePath())) << "a kept package is not overwritten";
    const std::vector<std::string> entries = ZipEntries(second.GetPackagePath());
    const std::string own = fs::path(second.GetPackagePath()).lexically_relative(repository.Path()).generic_string();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), own), 0);
}

TEST_F(ErrorReporterTest, ThePackageIsUploadedBeforeTheMailIsTried)
{
    CErrorReporter reporter(repository.path, LocalService(), "user@example.com");
    reporter.SetExclusions(kDefaultExclusions, false);
    reporter.SetDescription("lights flicker");
    reporter.Run();
    // The mail server is not there, so the run stops at the mail.
    EXPECT_EQ(reporter.GetState(), static_cast<uint32_t>(ERS_MailFailed));
    const std::string uploaded = drop / fs::path(reporter.GetPackagePath()).filename().string();
    ASSERT_TRUE(fs::exists(uploaded));
    EXPECT_EQ(ReadText(uploaded), ReadText(reporter.GetPackagePath()));
}

TEST_F(ErrorReporterTest, TheMailBodyHoldsTheDescriptionInCrlfLines)
{
    CErrorReporter reporter(repository.path, LocalService(), "user@example.com");
    reporter.SetDescription("Scene 3 does not recall\nin the hall\r\n.dot line");
    reporter.Run();
    const std::string mail = reporter.BuildMailMessage();
    const size_t bodyStart = mail.find("\r\n\r\n");
    ASSERT_NE(bodyStart, std::string::npos);
    EXPECT_NE(mail.find("Scene 3 does not recall\r\nin the hall\r\n.dot line\r\n", bodyStart), std::string::npos);
    EXPECT_NE(mail.find(fs::path(reporter.GetPackagePath()).filename().string()), std::string::npos);
    EXPECT_NE(mail.find("To: <service@example.com>\r\n"), std::string::npos);
    EXPECT_NE(mail.find("Reply-To: <user@example.com>\r\n"), std::string::npos);
    // No bare line feed anywhere.
    for (size_t at = mail.find('\n'); at != std::string::npos; at = mail.find('\n', at + 1))
        EXPECT_EQ(mail[at - 1], '\r') << at;
}

TEST_F(ErrorReporterTest, AnInvalidUserEmailIsLoggedAndNotUsed)
{
    const std::string invalid = "user@example.com\r\nBcc: other@example.com";
    CErrorReporter reporter(repository.path, LocalService(), invalid);
    reporter.Run();
    EXPECT_EQ(LinesContaining("Your user e-mail is not valid. Please set a valid e-mail to receive error "
                              "notifications.")
                  .size(),
              1u);
    const std::string mail = reporter.BuildMailMessage();
    EXPECT_EQ(mail.find("Bcc"), std::string::npos);
    EXPECT_EQ(mail.find("Reply-To"), std::string::npos);
}

TEST(ErrorReporterEmail, OnlyPlainAddressesAreValid)
{
    struct Case {
        const char* address;
        bool valid;
    };
    const Case cases[] = {
        {"user@example.com", true},      {"first.last+tag@mail.example.org", true},
        {"", false},                     {"user", false},
        {"@example.com", false},         {"user@", false},
        {"user@localhost", false},       {"a@b@example.com", false},
        {"user name@example.com", false}, {"user@example.com\r\nBcc: x@example.com", false},
        {"<user@example.com>", false},   {"user@example.com.", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CErrorReporter::IsValidEmail(c.address), c.valid) << c.address;
}

TEST_F(ErrorReporterTest, NoSecretOfTheAccountIsLogged)
{
    ErrorReportService service = LocalService();
    service.uploadAddress = "ftp://installer:hunter2@127.0.0.1:1/drop/";
    CErrorReporter reporter(repository.path, service, "user@example.com");
    reporter.Run();
    EXPECT_EQ(reporter.GetState(), static_cast<uint32_t>(ERS_UploadFailed));
    EXPECT_FALSE(reporter.GetErrorText().empty());
    EXPECT_EQ(reporter.GetErrorText().find("hunter2"), std::string::npos);
    EXPECT_TRUE(LinesContaining("hunter2").empty());
    EXPECT_FALSE(LinesContaining("ftp://127.0.0.1:1/drop/").empty());
}

// An FTP server on the loopback address that offers no TLS: it notes every
// command it is sent until the client goes.
class PlainFtpServer {
public:
    PlainFtpServer()
    {
        m_Listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_Listen < 0 || bind(m_Listen, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_Listen, 1) != 0 || getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~PlainFtpServer()
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        if (m_Listen >= 0)
            close(m_Listen);
    }
    int Port() const { return m_Port; }
    std::vector<std::string> Commands()
    {
        if (m_Thread.joinable())
            m_Thread.join();
        return m_Commands;
    }

private:
    // Waits for the next input, a second at a time, until asked to stop or 30 s pass.
    bool Readable(int fd)
    {
        for (int second = 0; second < 30 && !m_Stop; ++second) {
            pollfd entry{fd, POLLIN, 0};
            if (poll(&entry, 1, 1000) == 1)
                return true;
        }
        return false;
    }
    void Serve()
    {
        if (!Readable(m_Listen))
            return;
        const int link = accept(m_Listen, nullptr, nullptr);
        if (link < 0)
            return;
        const auto say = [link](const char* line) { (void)!write(link, line, strlen(line)); };
        say("220 ready\r\n");
        std::string pending;
        char buffer[256];
        while (Readable(link)) {
            const ssize_t got = read(link, buffer, sizeof buffer);
            if (got <= 0)
                break;
            pending.append(buffer, static_cast<size_t>(got));
            for (size_t end; (end = pending.find("\r\n")) != std::string::npos; pending.erase(0, end + 2)) {
                const std::string command = pending.substr(0, end);
                m_Commands.push_back(command);
                if (command.rfind("AUTH", 0) == 0)
                    say("502 no TLS here\r\n");
                else if (command.rfind("USER", 0) == 0)
                    say("331 password\r\n");
                else
                    say("530 not logged in\r\n");
            }
        }
        close(link);
    }

    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
    std::vector<std::string> m_Commands;
};

TEST_F(ErrorReporterTest, AnFtpServerWithoutTlsGetsNoLogin)
{
    PlainFtpServer server;
    ASSERT_NE(server.Port(), 0);
    ErrorReportService service = LocalService();
    service.uploadAddress = "ftp://installer:hunter2@127.0.0.1:" + std::to_string(server.Port()) + "/drop/";
    CErrorReporter reporter(repository.path, service, "user@example.com");
    reporter.Run();
    EXPECT_EQ(reporter.GetState(), static_cast<uint32_t>(ERS_UploadFailed));
    const std::vector<std::string> commands = server.Commands();
    ASSERT_FALSE(commands.empty()) << "the client asked for TLS first";
    EXPECT_EQ(commands.front().rfind("AUTH", 0), 0u) << commands.front();
    for (const std::string& command : commands) {
        EXPECT_NE(command.rfind("USER", 0), 0u) << command;
        EXPECT_NE(command.rfind("PASS", 0), 0u) << command;
    }
}

// One of the TLS services of tls_service.py on the loopback address, with a
// certificate of its own, run for one test: the lines it prints are its events.
class TlsService {
public:
    explicit TlsService(const std::vector<std::string>& arguments) : m_Folder("tls-service")
    {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return;
        std::vector<std::string> words = {"/usr/bin/python3", std::string(TESSARY_TRANSFER_TEST_DIR) + "/tls_service.py"};
        words.push_back(arguments.front());
        words.push_back(m_Folder.path);
        words.insert(words.end(), arguments.begin() + 1, arguments.end());
        m_Pid = testsupport::SpawnService(std::move(words), pipe[1], m_Folder / "service.log");
        close(pipe[1]);
        m_Output = pipe[0];
        const std::string port = WaitForLine("PORT ");
        if (!port.empty())
            m_Port = std::atoi(port.c_str() + 5);
    }
    ~TlsService()
    {
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Output >= 0)
            close(m_Output);
    }
    TlsService(const TlsService&) = delete;
    TlsService& operator=(const TlsService&) = delete;

    int Port() const { return m_Port; }
    std::string Folder() const { return m_Folder.path; }
    std::string Certificate() const { return m_Folder / "cert.pem"; }
    // Every event line so far, once the line with the prefix has come (within
    // a generous bound).
    std::vector<std::string> EventsUntil(const std::string& prefix)
    {
        WaitForLine(prefix);
        return m_Lines;
    }

private:
    // The first line with the prefix, waiting up to 30 s for it; "" if none came.
    std::string WaitForLine(const std::string& prefix)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (size_t next = 0;;) {
            for (; next < m_Lines.size(); ++next) {
                if (m_Lines[next].rfind(prefix, 0) == 0)
                    return m_Lines[next];
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            pollfd entry{m_Output, POLLIN, 0};
            if (m_Output < 0 || left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) != 1)
                return {};
            char buffer[512];
            const ssize_t got = read(m_Output, buffer, sizeof buffer);
            if (got <= 0)
                return {};
            m_Pending.append(buffer, static_cast<size_t>(got));
            for (size_t end; (end = m_Pending.find('\n')) != std::string::npos; m_Pending.erase(0, end + 1))
                m_Lines.push_back(m_Pending.substr(0, end));
        }
    }

    TempFolder m_Folder;
    pid_t m_Pid = -1;
    int m_Output = -1;
    int m_Port = 0;
    std::string m_Pending;
    std::vector<std::string> m_Lines;
};

constexpr const char* kAccount = "installer@example.com";
// Characters that a URL or the netrc file would take for their own.
constexpr const char* kAccountPassword = "s3cr:t p@ss/#";

// The account's password only in the netrc file of this test's own home.
class NetrcFile {
public:
    explicit NetrcFile(const std::string& text) : m_Path(std::string(std::getenv("HOME")) + "/.netrc")
    {
        std::ofstream(m_Path) << text;
        chmod(m_Path.c_str(), 0600);
    }
    ~NetrcFile() { std::filesystem::remove(m_Path); }
    NetrcFile(const NetrcFile&) = delete;
    NetrcFile& operator=(const NetrcFile&) = delete;

private:
    std::string m_Path;
};

std::string NetrcLine(const std::string& password)
{
    return std::string("machine 127.0.0.1 login ") + kAccount + " password \"" + password + "\"\n";
}

TEST_F(ErrorReporterTest, TheAccountsNetrcPasswordLogsInAndThePackageArrives)
{
    TlsService server({"ftps", kAccount, kAccountPassword});
    ASSERT_NE(server.Port(), 0) << "no FTPS service (python3-pyftpdlib)";
    struct Case {
        const char* name;
        std::string password;
        bool arrives;
    };
    const Case cases[] = {
        {"the right password", kAccountPassword, true},
        {"another password", "s3cr:t p@sS/#", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NetrcFile netrc(NetrcLine(c.password));
        ErrorReportService service = LocalService();
        service.uploadAddress = "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/";
        service.trustedCertificates = server.Certificate();
        CErrorReporter reporter(repository.path, service, "user@example.com");
        reporter.SetExclusions(kDefaultExclusions, false);
        reporter.Run();
        const std::string name = fs::path(reporter.GetPackagePath()).filename().string();
        const std::string uploaded = server.Folder() + "/upload/" + name;
        if (c.arrives) {
            // The mail server is not there, so the run stops at the mail.
            EXPECT_EQ(reporter.GetState(), static_cast<uint32_t>(ERS_MailFailed)) << reporter.GetErrorText();
            const std::vector<std::string> events = server.EventsUntil("LOGIN ");
            EXPECT_NE(std::find(events.begin(), events.end(), std::string("LOGIN ") + kAccount), events.end());
            ASSERT_TRUE(fs::exists(uploaded));
            EXPECT_EQ(ReadText(uploaded), ReadText(reporter.GetPackagePath()));
        } else {
            EXPECT_EQ(reporter.GetState(), static_cast<uint32_t>(ERS_UploadFailed));
            const std::vector<std::string> events = server.EventsUntil("REFUSED ");
            EXPECT_NE(std::find(events.begin(), events.end(), std::string("REFUSED ") + kAccount), events.end());
            EXPECT_FALSE(fs::exists(uploaded));
        }
    }
    for (const std::string& line : TestReader().Lines())
        EXPECT_EQ(line.find("s3cr"), std::string::npos) << line;
}

TEST_F(ErrorReporterTest, TheMailLogsInWithTheAccountsNetrcPassword)
{
    TlsService mail({"smtps"});
    ASSERT_NE(mail.Port(), 0) << "no SMTPS service";
    const NetrcFile netrc(NetrcLine(kAccountPassword));
    ErrorReportService service = LocalService();
    service.mailServer = "smtps://127.0.0.1:" + std::to_string(mail.Port());
    service.trustedCertificates = mail.Certificate();
    CErrorReporter reporter(repository.path, service, "user@example.com");
    reporter.SetDescription("lights flicker");
    reporter.Run();
    EXPECT_EQ(reporter.GetState(), static_cast<uint32_t>(ERS_Sent)) << reporter.GetErrorText();
    const std::vector<std::string> events = mail.EventsUntil("DATA ");
    // SASL PLAIN: no authorisation identity, the login, the password.
    EXPECT_NE(std::find(events.begin(), events.end(), std::string("AUTH |") + kAccount + "|" + kAccountPassword),
              events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), std::string("FROM <") + kAccount + ">"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "RCPT <service@example.com>"), events.end());
    for (const std::string& line : TestReader().Lines())
        EXPECT_EQ(line.find("s3cr"), std::string::npos) << line;
}

TEST(ErrorReporterUrl, TheAccountBecomesTheUrlsUserUnlessItNamesOne)
{
    const std::pair<std::string, std::string> cases[] = {
        {"ftp://ftp.example.com/in/", "ftp://installer%40example.com@ftp.example.com/in/"},
        {"ftps://127.0.0.1:2121", "ftps://installer%40example.com@127.0.0.1:2121"},
        {"smtps://mail.example.com:465", "smtps://installer%40example.com@mail.example.com:465"},
        {"ftp://other@ftp.example.com/in/", "ftp://other@ftp.example.com/in/"},
        {"ftp://ftp.example.com/in/a@b.zip", "ftp://installer%40example.com@ftp.example.com/in/a@b.zip"},
        {"file:///tmp/drop/", "file:///tmp/drop/"},
        {"no scheme", "no scheme"},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(CErrorReporter::UrlWithAccount(url, kAccount), expected) << url;
    EXPECT_EQ(CErrorReporter::UrlWithAccount("ftp://h/", "a b:c/d"), "ftp://a%20b%3Ac%2Fd@h/");
    EXPECT_EQ(CErrorReporter::UrlWithAccount("ftp://h/", ""), "ftp://h/");
}

TEST_F(ErrorReporterTest, OnlyTheTransfersOwnProtocolsAreFollowed)
{
    ErrorReportService service = LocalService();
    service.uploadAddress = "http://127.0.0.1:1/";
    CErrorReporter upload(repository.path, service, "");
    upload.Run();
    EXPECT_EQ(upload.GetState(), static_cast<uint32_t>(ERS_UploadRefused));

    service = LocalService();
    service.mailServer = "smtp://127.0.0.1:1";
    CErrorReporter mail(repository.path, service, "");
    mail.Run();
    EXPECT_EQ(mail.GetState(), static_cast<uint32_t>(ERS_MailRefused));
}

TEST(ErrorReporterService, TheServiceHasNoBuiltInAddressOrAccount)
{
    CUserProfile& profile = GetUserProfile();
    EXPECT_FALSE(ErrorReportService::FromProfile(profile).IsComplete());

    ASSERT_TRUE(profile.SetString("Error reporting mail server", " smtps://mail.example.com:465 "));
    ASSERT_TRUE(profile.SetString("Error reporting mail recipient", "service@example.com"));
    ASSERT_TRUE(profile.SetString("Error reporting upload address", "ftp://ftp.example.com/in/"));
    EXPECT_FALSE(ErrorReportService::FromProfile(profile).IsComplete()) << "no account yet";
    ASSERT_TRUE(profile.SetString("Error reporting account", "installer@example.com"));
    const ErrorReportService service = ErrorReportService::FromProfile(profile);
    EXPECT_TRUE(service.IsComplete());
    EXPECT_EQ(service.mailServer, "smtps://mail.example.com:465");
    EXPECT_EQ(service.uploadAddress, "ftp://ftp.example.com/in/");
    EXPECT_EQ(service.account, "installer@example.com");
}

TEST(ErrorReporterRun, AMissingRepositoryEndsTheRunBeforeAnyPackage)
{
    CErrorReporter reporter("/nonexistent/tessary-repository", ErrorReportService{}, "");
    reporter.Run();
    EXPECT_EQ(reporter.GetState(), static_cast<uint32_t>(ERS_NoRepository));
    EXPECT_TRUE(reporter.GetPackagePath().empty());
}

} // namespace
