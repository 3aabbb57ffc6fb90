// The routers view's FTP operations against a real FTP service: pyftpdlib in a
// network namespace of the test's own, on the router's address and port 21,
// with the account the operations log in with. The language file must arrive
// on the router, the profiling data must come back into the router's
// "Profiling" folder, and a wrong password, a refusing router and one that
// does not answer or breaks a transfer off must each be told to the user,
// leaving no partial file.
#include "ui/kit/RouterFileTransfer.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "foundation/Lang.h"
#include "model/records/ProductDataFolders.h"
#include "settings/UserProfile.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/QtApp.h"
#include "tests/support/RouterFtpService.h"
#include "tests/ui/grids/RouterOperationsBed.h"
#include "tests/ui/kit/FakeMainWindow.h"
#include "ui/grids/RouterOperations.h"

namespace {

using namespace routerops;
namespace fs = std::filesystem;

constexpr uint32_t kRouter = 0x0A010002;  // 10.1.0.2, the service's address
constexpr uint32_t kNobody = 0x0A010009;  // 10.1.0.9, on the link but nobody there

// The bed's host with the program's own file transfer.
class FtpHost : public FakeRouterOperationsHost {
public:
    IFileTransfer& FileTransfer() override { return real; }
    CRouterFileTransfer real;
};

class RouterFileTransferNetTest : public RouterOperationsBed {
protected:
    void SetUp() override
    {
        RouterOperationsBed::SetUp();
        TestQtApp();
        ASSERT_TRUE(ns.IsReady()) << ns.Why();
        ASSERT_TRUE(ns.AddVethPair("va", "10.1.0.1/24", "vb", "10.1.0.2/24")) << ns.Why();
        savedRepository = GetUserProfile().GetString("Repository Path", "");
        GetUserProfile().SetString("Repository Path", repository.path);
        setenv(kCommonDataFolderVariable, common.path.c_str(), 1);
        fs::create_directories(serverRoot.path + "/LANG");
        fs::create_directories(repository.path + "/Plant room");
        memory.resize(64 * 1024);
        for (size_t i = 0; i < memory.size(); ++i)
            memory[i] = static_cast<char>((i * 31) >> 3);
        WriteBytes(serverRoot.path + "/memory.bin 00300000,001E8480", memory);
    }
    void TearDown() override
    {
        unsetenv(kCommonDataFolderVariable);
        GetUserProfile().SetString("Repository Path", savedRepository);
        RouterOperationsBed::TearDown();
    }

    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // A service on the router's address for one case.
    std::unique_ptr<RouterFtpService> Serve(const std::string& password, bool refuse = false, bool abort = false)
    {
        RouterFtpService::Config config;
        config.address = "10.1.0.2";
        config.port = 21;
        config.root = serverRoot.path;
        config.password = password;
        config.refuse = refuse;
        config.abort = abort;
        std::unique_ptr<RouterFtpService> service;
        ns.Run([&] { service = std::make_unique<RouterFtpService>(config); });
        return service;
    }

    // Runs the command on one router from inside the namespace and waits for the client.
    void RunCommand(uint32_t address, int32_t command)
    {
        routers.clear();
        AddRouter({.serial = 1, .address = address, .name = "Plant room"});
        std::vector<CXNode*> selected = Nodes();
        ns.Run([&] {
            operations.OnRoutersCommand(selected, command);
            ftpHost.real.WaitForRuns();
        });
    }

    std::string ProfilingFile() const { return repository.path + "/Plant room/Profiling/profiler_10.1.0.2.bin"; }

    nettest::NetNamespace ns;
    TempFolder repository{"tessary-ftp-repo"};
    TempFolder common{"tessary-ftp-common"};
    TempFolder serverRoot{"tessary-ftp-router"};
    std::string memory;
    std::string savedRepository;
    CDisco disco;
    FtpHost ftpHost;
    CRouterOperations operations{ftpHost, disco};
};

TEST_F(RouterFileTransferNetTest, TheLanguageFileArrivesAndTheProfilingDataComesBack)
{
    MainWindowScope main;
    auto service = Serve("Quorin627193");
    ASSERT_NE(service->Port(), 0) << "no FTP service (python3-pyftpdlib)";
    RunCommand(kRouter, 51924);
    EXPECT_EQ(ReadWhole(serverRoot.path + "/LANG/En.lng"), ReadWhole(CLang::GetLanguageFolder() + "/en.LNG"));

    // The profiling account has a password of its own.
    service.reset();
    const auto profiling = Serve("Quorin849625");
    ASSERT_NE(profiling->Port(), 0);
    RunCommand(kRouter, 51927);
    EXPECT_EQ(ReadWhole(ProfilingFile()), memory);
    EXPECT_FALSE(fs::exists(repository.path + "/Plant room/Profiling/Profiling Data 10.1.0.2.txt"))
        << "the script with its password does not stay";
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.window.boxes.empty()) << main.window.boxes[0].text;
    EXPECT_TRUE(LinesContaining("Quorin").empty()) << LinesContaining("Quorin")[0];
    EXPECT_EQ(LinesContaining("Extract Profile Data for 10.1.0.2: done").size(), 1u);
}

TEST_F(RouterFileTransferNetTest, EachFailedRunIsShownWithItsReasonAndLeavesNoFetchedFile)
{
    struct Case {
        const char* label;
        const char* servicePassword; // null: no service
        bool refuse;
        bool abort; // the memory comes whole, but the router reports the transfer broken off
        uint32_t address;
        uint32_t textId;
    };
    const Case cases[] = {
        {"wrong password", "Quorin000000", false, false, kRouter, 3368},
        {"service refuses", "Quorin849625", true, false, kRouter, 3369},
        {"nothing listens", nullptr, false, false, kRouter, 3369},
        {"nobody answers", nullptr, false, false, kNobody, 3370},
        {"transfer broken off", "Quorin849625", false, true, kRouter, 3371},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MainWindowScope main;
        std::unique_ptr<RouterFtpService> service;
        if (c.servicePassword != nullptr) {
            service = Serve(c.servicePassword, c.refuse, c.abort);
            ASSERT_NE(service->Port(), 0) << "no FTP service (python3-pyftpdlib)";
        }
        RunCommand(c.address, 51927);
        QTRY_COMPARE_WITH_TIMEOUT(main.window.boxes.size(), size_t{1}, 30000);
        const FakeMainWindow::Box& box = main.window.boxes[0];
        EXPECT_EQ(box.title, T(3367));
        EXPECT_EQ(box.instruction, "Extract Profile Data");
        EXPECT_EQ(box.text.rfind(T(c.textId) + "\n", 0), 0u) << box.text;
        EXPECT_EQ(box.style, 0x30u);
        EXPECT_FALSE(fs::exists(ProfilingFile()));
        fs::remove(ProfilingFile());
    }
    EXPECT_TRUE(LinesContaining("Quorin").empty()) << LinesContaining("Quorin")[0];

    // The data of an earlier extraction survives a run that breaks off, and
    // is replaced by one that succeeds.
    for (const bool abort : {true, false}) {
        SCOPED_TRACE(abort ? "broken off" : "whole");
        MainWindowScope main;
        WriteBytes(ProfilingFile(), "earlier data");
        const auto service = Serve("Quorin849625", false, abort);
        ASSERT_NE(service->Port(), 0);
        RunCommand(kRouter, 51927);
        EXPECT_EQ(ReadWhole(ProfilingFile()), abort ? std::string("earlier data") : memory);
        EXPECT_FALSE(fs::exists(ProfilingFile() + ".previous"));
    }
}

} // namespace
