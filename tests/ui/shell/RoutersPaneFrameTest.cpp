// The Routers pane in the main window on the shipped sample design, offline,
// in a network namespace of the test's own with two simulated routers
// announcing themselves: F12 lists them, a double-click on the name header
// sorts by name, and Ctrl+E on one selected router, at the commissioning level
// with access granted and Yes answered, sends that router its own record with
// the erase command and shows it offline.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCommandLinkButton>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "system/XDomain.h"
#include "settings/UserProfile.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/RouterFtpService.h"
#include "tests/support/TempFolder.h"
#include "tests/support/RouterSimulator.h"
#include "tests/support/SampleDesign.h"
#include "tests/ui/shell/OnlineFrameTest.h"
#include "tests/ui/shell/OptionsFakes.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "tests/ui/grids/GridCellCentre.h"
#include "ui/kit/DlgProgramRouters.h"
#include "ui/grids/RoutersView.h"
#include "ui/grids/RoutersViewDockingFrame.h"
#include "ui/kit/DlgFirmwareUpgrade.h"
#include "ui/kit/DlgFirmwareUpgradeModel.h"
#include "ui/shell/TessaryTaskDlg.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

namespace {

using namespace std::chrono_literals;

constexpr uint16_t kDiscoveryPort = 60000;
constexpr uint16_t kEraseDataFlash = 25;
constexpr int32_t kNameColumn = 1;
constexpr int32_t kIntegrityColumn = 6;

struct SimulatedRouter {
    const char* name;
    const char* address;
    uint32_t serial;
};
// Listed by discovery in the order they are first heard; sorted by name the
// other way round.
const SimulatedRouter kRouters[] = {
    {"Zeta plant room", "127.0.0.2", 0x00012001},
    {"Alpha stairwell", "127.0.0.3", 0x00012002},
};

class RoutersPaneFrameTest : public OnlineFrameTest {
protected:
    void SetUp() override
    {
        OnlineFrameTest::SetUp();
        std::string why;
        ASSERT_TRUE(nettest::AddBroadcastAdapterHere(&why)) << why;
        savedUserMode = GetApplicationState().GetUserMode();
        savedLocalRecord = ::GetLocalNode().CopyDiscoMsg();
    }
    void TearDown() override
    {
        routers.clear();
        // Discovery outlives the test: the router nodes it made would keep
        // the products the next test no longer has.
        GetDisco().ClearRouters();
        GetApplicationState().SetUserMode(savedUserMode);
        ::GetLocalNode().ChangeDiscoMsg(
            [this](CDiscoMsg& record) {
                record = savedLocalRecord;
                return true;
            },
            false);
        OnlineFrameTest::TearDown();
    }

    // Each router listens on the discovery port of every address, as a
    // router hears the limited broadcast, and announces its own record to
    // this computer's discovery every 100 ms.
    // address, when given, is the second router's record's address instead of its own.
    void StartRouters(const char* address = nullptr)
    {
        for (const SimulatedRouter& router : kRouters) {
            routersim::Config config =
                routersim::AnnouncingRouter("0.0.0.0", "127.0.0.1", kDiscoveryPort, router.serial, "Sim workgroup");
            config.inNamespace = true;
            config.discoPort = kDiscoveryPort;
            config.answerPcRecords = false;
            config.identity.routerName = router.name;
            config.identity.workgroupName = router.name;
            auto simulator = std::make_unique<routersim::RouterSimulator>(config);
            ASSERT_TRUE(simulator->Start()) << simulator->Why();
            const bool moved = address != nullptr && &router == &kRouters[1];
            simulator->SetRecord(routersim::RouterSimulator::MakeRecord(config.identity, moved ? address : router.address));
            routers.push_back(std::move(simulator));
        }
    }

    static std::string CellText(CRoutersView& view, int32_t column, int32_t row)
    {
        std::string text;
        QColor colour;
        view.GetCellTextData(&text, &colour, column, row, 0, 0);
        return text;
    }
    static std::vector<std::string> Names(CRoutersView& view)
    {
        std::vector<std::string> names;
        for (int32_t row = 0; row < view.GetRowCount(); ++row)
            names.push_back(CellText(view, kNameColumn, row));
        return names;
    }

    // Selects the named router alone. The small pane shows its first row
    // whole: the rows are sorted by name (a double-click on the header turns
    // the order) until the router is on it, and it is clicked until it is the
    // one selected; false when that does not happen.
    // The sample on the shown window with the Routers pane made, once both
    // routers are listed; null when the pane or the rows do not come.
    static CRoutersView* ShowRoutersPane(CCmdHandler& frame)
    {
        frame.StartupOpen(sampledesign::ShippedSamplePath());
        frame.show();
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        frame.OnCommand(CRoutersViewDockingFrame::kPaneId);
        CRoutersView* view = frame.RoutersFrame() != nullptr ? frame.RoutersFrame()->View() : nullptr;
        if (view == nullptr || !QTest::qWaitFor([&] { return view->GetRowCount() == 2; }, 30000))
            return nullptr;
        return view;
    }
    // The first router's FTP service, serving root with the password its firmware calls for.
    static RouterFtpService::Config FirstRoutersFtp(const std::string& root)
    {
        RouterFtpService::Config config;
        config.address = kRouters[0].address;
        config.port = 21;
        config.root = root;
        config.password = "Quorin849625";
        return config;
    }
    static bool SelectRouter(CRoutersView& view, const std::string& name)
    {
        return QTest::qWaitFor(
            [&] {
                if (CellText(view, kNameColumn, 0) != name) {
                    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                                       GridCellCentre(view, kNameColumn, 0));
                    return false;
                }
                QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, GridCellCentre(view, kNameColumn, 1));
                auto* selected = dynamic_cast<CXDomain*>(view.GetObjectRefOfSelectedItem());
                return selected != nullptr && selected->GetDiscoMsg().GetWorkgroupName() == name;
            },
            30000);
    }

    // The erase commands a router heard carrying its own serial number.
    static size_t ErasesHeard(const routersim::RouterSimulator& router, uint32_t serial)
    {
        size_t count = 0;
        for (const routersim::ReceivedRecord& record : router.ReceivedRecords()) {
            if (record.bytes.size() != CDiscoMsg::kSize)
                continue;
            const CDiscoMsg& heard = CDiscoMsg::View(record.bytes.data());
            if (heard.GetCommand() == kEraseDataFlash && heard.GetSerialNumber() == serial)
                ++count;
        }
        return count;
    }

    // Presses Yes in the task dialog once it is up.
    static void AnswerYesWhenAsked(std::vector<std::string>& instructions)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, &instructions] {
            auto* dialog = dynamic_cast<CTessaryTaskDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->ButtonFor(TA_Yes) == nullptr)
                return;
            instructions.push_back(dialog->Spec().instruction);
            dialog->ButtonFor(TA_Yes)->click();
            timer->stop();
            timer->deleteLater();
        });
        timer->start(10);
    }

    std::vector<std::unique_ptr<routersim::RouterSimulator>> routers;
    uint32_t savedUserMode = 0;
    CDiscoMsg savedLocalRecord;
};

TEST_F(RoutersPaneFrameTest, F12ListsTheRoutersAndCtrlEErasesTheOneSelected)
{
    ASSERT_NO_FATAL_FAILURE(StartRouters());
    FakeAccessLevelCheck access;
    access.grants = {2};
    CCmdHandler frame(services.Services(), &fileDialog, folder / "layouts.ini");
    ASSERT_TRUE(frame.Create());
    frame.StartupOpen(sampledesign::ShippedSamplePath());
    frame.show();
    ASSERT_NE(CXNode::GetAppRoot(), nullptr) << "the sample design is open";
    ASSERT_FALSE(frame.IsLocalNodeLive()) << "and offline";

    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    QTest::keyClick(&frame, Qt::Key_F12);
    CRoutersViewDockingFrame* pane = frame.RoutersFrame();
    ASSERT_NE(pane, nullptr) << "F12 made the Routers pane";
    CRoutersView* view = pane->View();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->GetRowCount() == 2; }, 30000))
        << "both routers are listed; the view has " << view->GetRowCount();

    // Sorted by name, ascending, from its header.
    const QPoint nameHeader = GridCellCentre(*view, kNameColumn, 0);
    ASSERT_FALSE(nameHeader.isNull());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, nameHeader);
    EXPECT_EQ(Names(*view), (std::vector<std::string>{"Alpha stairwell", "Zeta plant room"}));

    // The erase goes to the router selected alone; silent routers keep the
    // integrity the erase leaves.
    for (auto& router : routers)
        router->SetDiscoInterval(0);
    const QPoint firstRow = GridCellCentre(*view, kNameColumn, 1);
    ASSERT_FALSE(firstRow.isNull());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, firstRow);
    ASSERT_NE(view->GetObjectRefOfSelectedItem(), nullptr) << "one router selected";
    auto* selected = dynamic_cast<CXDomain*>(view->GetObjectRefOfSelectedItem());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetDiscoMsg().GetSerialNumber(), kRouters[1].serial);
    EXPECT_NE(CellText(*view, kIntegrityColumn, 0), "0");

    // This computer sends by broadcast, as a new workgroup has it: the
    // simulated routers hear the limited broadcast, not a multicast group.
    ::GetLocalNode().ChangeDiscoMsg(
        [](CDiscoMsg& record) {
            record.GetDiscoFlags().SetBroadcastDiscosDisabled(false);
            return record.GetDiscoFlags().SetMulticastDiscosDisabled(true);
        },
        false);
    GetApplicationState().SetUserMode(0x4000000);
    std::vector<std::string> asked;
    AnswerYesWhenAsked(asked);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(asked.size(), 1u) << "one question before the erase";
    EXPECT_EQ(access.checked, std::vector<int32_t>{2}) << "the access level was asked";
    EXPECT_EQ(CellText(*view, kNameColumn, 0), "Alpha stairwell");
    EXPECT_EQ(CellText(*view, kIntegrityColumn, 0), "0") << "the erased router shows offline";
    EXPECT_NE(CellText(*view, kIntegrityColumn, 1), "0") << "the other one does not";

    EXPECT_TRUE(routers[1]->WaitFor([&] { return ErasesHeard(*routers[1], kRouters[1].serial) == 1; }, 30000ms))
        << "the selected router heard its own record with the erase command, once";
    // The broadcast reaches both; only the selected router's record was sent.
    ASSERT_TRUE(routers[0]->WaitFor([&] { return ErasesHeard(*routers[0], kRouters[1].serial) == 1; }, 30000ms));
    EXPECT_EQ(ErasesHeard(*routers[0], kRouters[0].serial), 0u) << "the other router's record went nowhere";
    EXPECT_EQ(ErasesHeard(*routers[1], kRouters[1].serial), 1u);
}

// The profiling extraction from the pane fetches the selected router's memory
// over FTP from the router's own address into the router's Profiling folder.
TEST_F(RoutersPaneFrameTest, TheProfilingExtractionFetchesTheSelectedRoutersMemoryOverFtp)
{
    TempFolder serverRoot("tessary-router-ftp");
    std::string memory(32 * 1024, '\0');
    for (size_t i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<char>(i * 13 + 5);
    std::ofstream(serverRoot.path + "/memory.bin 00300000,001E8480", std::ios::binary) << memory;
    const RouterFtpService::Config config = FirstRoutersFtp(serverRoot.path);
    RouterFtpService service(config);
    ASSERT_NE(service.Port(), 0) << "no FTP service (python3-pyftpdlib)";

    ASSERT_NO_FATAL_FAILURE(StartRouters());
    CCmdHandler frame(services.Services(), &fileDialog, folder / "layouts.ini");
    ASSERT_TRUE(frame.Create());
    CRoutersView* view = ShowRoutersPane(frame);
    ASSERT_NE(view, nullptr) << "the Routers pane lists both routers";
    const std::string profiling = GetUserProfile().GetRepositoryPath(kRouters[0].name) + "/Profiling/";
    std::filesystem::create_directories(GetUserProfile().GetRepositoryPath(kRouters[0].name));
    ASSERT_TRUE(SelectRouter(*view, kRouters[0].name));
    auto* selected = dynamic_cast<CXDomain*>(view->GetObjectRefOfSelectedItem());
    ASSERT_NE(selected, nullptr);
    ASSERT_EQ(selected->GetDiscoMsg().GetSerialNumber(), kRouters[0].serial);

    view->OnRoutersCommand(51927);
    const std::string fetched = profiling + "profiler_" + kRouters[0].address + ".bin";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadText(fetched) == memory; }, 60000)) << fetched;
    EXPECT_FALSE(std::filesystem::exists(profiling + "Profiling Data " + kRouters[0].address + ".txt"))
        << "the script with its password is gone";
    EXPECT_TRUE(LinesContaining("Quorin").empty());
}

// The firmware upgrade from the pane (command 51866) on the selected router:
// the file is chosen through the main window's file dialog, the image arrives
// in the router's "flashable" folder over FTP, and the router hears its own
// record with the restart-with-boot-loader command; a wrong password and a
// router that does not answer are shown on their rows.
TEST_F(RoutersPaneFrameTest, TheFirmwareUpgradeSendsTheImageToTheSelectedRouterOrShowsWhyNot)
{
    TempFolder serverRoot("tessary-router-flash");
    TempFolder images("tessary-firmware");
    const std::string image = images.path + "/Router_5_5_7.bin";
    std::string bytes(40 * 1024, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 3 + 1);
    bytes = CDlgFirmwareUpgradeModel::BootHeader(static_cast<uint32_t>(bytes.size())) + bytes;
    std::ofstream(image, std::ios::binary) << bytes;
    GetUserProfile().SetString("Firmware Filename", "");
    RouterFtpService::Config config = FirstRoutersFtp(serverRoot.path);
    auto service = std::make_unique<RouterFtpService>(config);
    ASSERT_NE(service->Port(), 0) << "no FTP service (python3-pyftpdlib)";

    // The second router's record names an address on the link that nobody holds.
    ASSERT_NO_FATAL_FAILURE(StartRouters("10.1.0.9"));
    FakeAccessLevelCheck access;
    access.grants = {5};
    CCmdHandler frame(services.Services(), &fileDialog, folder / "layouts.ini");
    ASSERT_TRUE(frame.Create());
    CRoutersView* view = ShowRoutersPane(frame);
    ASSERT_NE(view, nullptr) << "the Routers pane lists both routers";

    // Runs the upgrade on the named router alone: any question answered Yes,
    // the file chosen when the dialog has none, the upgrade started and the
    // router's row read once it is done.
    const auto upgrade = [&](const char* name) {
        const bool chosen = SelectRouter(*view, name);
        EXPECT_TRUE(chosen) << name << " is not selected; rows " << testing::PrintToString(Names(*view));
        if (!chosen)
            return std::string();
        // The restart request goes by broadcast, as a new workgroup sends.
        ::GetLocalNode().ChangeDiscoMsg(
            [](CDiscoMsg& record) {
                record.GetDiscoFlags().SetBroadcastDiscosDisabled(false);
                return record.GetDiscoFlags().SetMulticastDiscosDisabled(true);
            },
            false);
        std::string outcome;
        bool started = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* question = dynamic_cast<CTessaryTaskDlg*>(modal)) {
                if (question->ButtonFor(TA_Yes) != nullptr) {
                    question->ButtonFor(TA_Yes)->click();
                } else {
                    outcome = "asked: " + question->Spec().instruction;
                    question->reject();
                }
                return;
            }
            auto* dialog = dynamic_cast<CDlgFirmwareUpgrade*>(modal);
            if (dialog == nullptr)
                return;
            auto* start = dialog->findChild<QPushButton*>("start");
            if (!started) {
                if (!start->isEnabled()) {
                    fileDialog.Choose(image);
                    dialog->findChild<QPushButton*>("browse")->click();
                }
                started = start->isEnabled();
                if (started)
                    start->click();
                return;
            }
            if (!dialog->findChild<QPushButton*>("close")->isEnabled())
                return;
            outcome = dialog->findChild<QTreeWidget*>("routers")->topLevelItem(0)->text(2).toStdString();
            timer.stop();
            dialog->findChild<QPushButton*>("close")->click();
        });
        timer.start(20);
        view->OnRoutersCommand(51866);
        timer.stop();
        return outcome;
    };

    EXPECT_EQ(upgrade(kRouters[0].name), GetLang().GetText(3385));
    EXPECT_TRUE(ReadText(serverRoot.path + "/flashable/Router_5_5_7.bin") == bytes) << "the image arrived whole";
    EXPECT_TRUE(routers[0]->WaitFor(
        [&] {
            for (const routersim::ReceivedRecord& record : routers[0]->ReceivedRecords()) {
                const CDiscoMsg& heard = CDiscoMsg::View(record.bytes.data());
                if (record.bytes.size() == CDiscoMsg::kSize && heard.GetCommand() == 62 &&
                    heard.GetSerialNumber() == kRouters[0].serial)
                    return true;
            }
            return false;
        },
        30000ms))
        << "the router was told to restart with its boot loader";

    service.reset();
    config.password = "Quorin000000";
    service = std::make_unique<RouterFtpService>(config);
    ASSERT_NE(service->Port(), 0);
    EXPECT_EQ(upgrade(kRouters[0].name), GetLang().GetText(3368)) << "a wrong password";
    EXPECT_EQ(upgrade(kRouters[1].name), GetLang().GetText(3370)) << "a router that does not answer";
    EXPECT_EQ(access.checked, (std::vector<int32_t>{5, 5, 5}));
    EXPECT_TRUE(LinesContaining("Quorin").empty());
}

using ProgramRoutersFrameTest = SampleFrameTest<>;

// The sample with the Routers pane made, and the device tree active on the design's root.
void OpenRoutersPaneAndSelectTheRoot(CCmdHandler& frame)
{
    frame.OnCommand(CRoutersViewDockingFrame::kPaneId);
    ASSERT_NE(frame.RoutersFrame(), nullptr);
    frame.OnCommand(51440);
    ASSERT_NE(frame.DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame.DeviceTreeFrame()->Tree();
    ASSERT_GT(tree.topLevelItemCount(), 0);
    tree.setCurrentItem(tree.topLevelItem(0));
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    tree.setFocus();
    ASSERT_EQ(frame.GetActivePaneSelectedNode(), CXNode::GetAppRoot()) << "the design's root is selected";
}

// Program routers on the design's root asks the Routers pane's view, whose
// operations ask first which routers to program; cancelled, nothing follows.
TEST_F(ProgramRoutersFrameTest, TheCommandOnTheDesignRootReachesTheRoutersPanesDialog)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenRoutersPaneAndSelectTheRoot(*frame));

    int asked = 0;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &asked] {
        auto* dialog = dynamic_cast<CDlgProgramRouters*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        ++asked;
        dialog->reject();
        timer->stop();
        timer->deleteLater();
    });
    timer->start(10);
    frame->OnCommand(52040);
    EXPECT_EQ(asked, 1) << "the program-routers dialog was shown";
    EXPECT_TRUE(LinesContaining("there is no routers view").empty());
}

// The firmware upgrade chosen where the device tree has the focus still
// reaches the Routers pane's view, which first asks for the access level.
TEST_F(ProgramRoutersFrameTest, TheFirmwareUpgradeReachesTheRoutersViewFromAnyPane)
{
    FakeAccessLevelCheck access;
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenRoutersPaneAndSelectTheRoot(*frame));
    frame->OnCommand(51866);
    EXPECT_EQ(access.checked, std::vector<int32_t>{5}) << "refused there, so nothing follows";
}

} // namespace
