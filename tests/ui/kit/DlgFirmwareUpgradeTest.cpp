// The firmware upgrade of a list of routers: the file must be a flashable
// image (its boot header matching its length) within the flash's size; each
// router gets it in its "flashable" folder over FTP with the password of its
// firmware band and is then restarted with its boot loader; a router that
// refuses, does not answer or has gone is told with its reason and the next
// one goes on; cancel stops. Against pyftpdlib on the loopback address.
#include "ui/kit/DlgFirmwareUpgrade.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "foundation/Lang.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/records/ProductId.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/QtApp.h"
#include "tests/support/RouterFtpService.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/kit/FakeMainWindow.h"
#include "ui/kit/DlgFirmwareUpgradeModel.h"

namespace {

namespace fs = std::filesystem;
using Model = CDlgFirmwareUpgradeModel;
using Check = Model::FileCheck;
using State = Model::State;

std::string Image(size_t length)
{
    std::string image(length, '\0');
    for (size_t i = 0; i < length; ++i)
        image[i] = static_cast<char>(i * 7 + 1);
    return Model::BootHeader(static_cast<uint32_t>(length)) + image;
}

TEST(FirmwareUpgradeFile, OnlyAFlashableImageWithinTheFlashsSizePasses)
{
    TempFolder folder("firmware-files");
    const std::string good = Image(1000);
    std::string badMagic = good;
    badMagic[0] = 37;
    std::string badName = good;
    badName[8] = 'B';
    std::string badFlags = good;
    badFlags[26] = 0; // 0x4000 becomes 0
    std::string shortLength = good;
    shortLength[29] = static_cast<char>(shortLength[29] - 1);
    const struct {
        const char* name;
        std::string bytes;
        Check expected;
    } cases[] = {
        {"good.bin", good, Check::Ok},
        {"empty.bin", "", Check::Empty},
        {"header only.bin", Model::BootHeader(0), Check::NotFlashable},
        {"raw.bin", std::string(2048, 'x'), Check::NotFlashable},
        {"magic.bin", badMagic, Check::NotFlashable},
        {"name.bin", badName, Check::NotFlashable},
        {"flags.bin", badFlags, Check::NotFlashable},
        {"length.bin", shortLength, Check::NotFlashable},
        {"truncated.bin", good.substr(0, good.size() - 1), Check::NotFlashable},
    };
    for (const auto& c : cases) {
        const std::string path = folder.path + "/" + c.name;
        WriteText(path, c.bytes);
        EXPECT_EQ(Model::CheckFile(path), c.expected) << c.name;
    }
    EXPECT_EQ(Model::CheckFile(folder.path + "/missing.bin"), Check::Missing);
    EXPECT_EQ(Model::CheckFile(""), Check::Missing);
    EXPECT_EQ(Model::CheckFile(folder.path), Check::Unreadable);

    // The largest image the flash holds passes; one byte more is refused
    // before anything of it is read.
    const std::string largest = folder.path + "/largest.bin";
    WriteText(largest, Model::BootHeader(static_cast<uint32_t>(Model::kMaxFileBytes - Model::kBootHeaderSize)));
    fs::resize_file(largest, Model::kMaxFileBytes);
    EXPECT_EQ(Model::CheckFile(largest), Check::Ok);
    fs::resize_file(largest, Model::kMaxFileBytes + 1);
    EXPECT_EQ(Model::CheckFile(largest), Check::TooLarge);

    // The header: 36, 36, "bootHdr" and two zero bytes, 0, 1, 0x4000 and the
    // image's length, little-endian.
    const std::string header = Model::BootHeader(0x01020304);
    EXPECT_EQ(header, std::string("\x24\0\0\0\x24\0\0\0bootHdr\0\0\0\0\0\0\x01\0\0\0\0\x40\0\0\x04\x03\x02\x01", 33));
    for (const Check check : {Check::Missing, Check::Unreadable, Check::Empty, Check::TooLarge, Check::NotFlashable})
        EXPECT_FALSE(GetLang().GetText(Model::FileCheckTextId(check)).empty());
    EXPECT_EQ(Model::FileCheckTextId(Check::Ok), 0u);
}

class FirmwareUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        AddKind(SF_Router, NF_Router, "Stand-in discovered router");
        WriteText(image, Image(200 * 1024));
    }
    void TearDown() override
    {
        routers.clear();
        GetNodeFactory().ClearForTests();
    }

    CXDomain* Router(uint32_t address, uint32_t version, uint32_t serial)
    {
        auto router = std::make_unique<CXDomain>(CProductId(SF_Router), serial, nullptr);
        CDiscoMsg record;
        record.SetSerialNumber(serial);
        record.SetIPv4Address(IPv4(NetU32(address)));
        record.SetAppVersion(AppVersion(version));
        record.SetWorkgroupName("Router " + std::to_string(serial));
        router->SetDiscoMsg(record);
        router->SetIntegrity(4);
        routers.push_back(std::move(router));
        return routers.back().get();
    }
    std::vector<CXNode*> Nodes() const
    {
        std::vector<CXNode*> nodes;
        for (const auto& router : routers)
            nodes.push_back(router.get());
        return nodes;
    }
    std::unique_ptr<RouterFtpService> Serve(const std::string& password)
    {
        RouterFtpService::Config config;
        config.root = root.path;
        config.password = password;
        return std::make_unique<RouterFtpService>(config);
    }
    // Records the configuration messages instead of sending them.
    Model::SendRecord Recorder(bool succeed = true)
    {
        return [this, succeed](CDiscoMsg& record) {
            sent.push_back({record.GetSerialNumber(), record.GetCommand()});
            return succeed;
        };
    }

    TempFolder root{"firmware-router"};
    TempFolder local{"firmware-local"};
    std::string image = local.path + "/Router_5_5_7.bin";
    std::vector<std::unique_ptr<CXDomain>> routers;
    std::vector<std::pair<uint32_t, uint16_t>> sent;
};

TEST_F(FirmwareUpgradeTest, EachRouterGetsTheImageOrItsReasonAndTheNextOneGoesOn)
{
    const auto service = Serve("Quorin849625");
    ASSERT_NE(service->Port(), 0) << "no FTP service (python3-pyftpdlib)";
    Router(0x7F000001, 0x05050702, 11);                // current firmware: band 11's password
    Router(0x7F000001, 0x04030100, 12);                // 4.3.x: band 10's password, which the service refuses
    Router(0x7F000002, 0x05040000, 13);                // nothing listens there
    CXDomain* gone = Router(0x7F000001, 0x05040000, 14);
    Router(0x7F000001, 0x05040000, 15);
    Model model(Nodes(), Recorder());
    model.SetPort(static_cast<uint16_t>(service->Port()));
    ASSERT_EQ(model.Rows().size(), 5u);
    EXPECT_FALSE(model.UpgradeNextRouter()) << "nothing happens without a file";
    EXPECT_EQ(model.SetFile(local.path + "/none.bin"), Check::Missing);
    EXPECT_FALSE(model.CanStart());
    ASSERT_EQ(model.SetFile(image), Check::Ok);
    EXPECT_TRUE(model.CanStart());
    routers.erase(routers.begin() + 3);
    (void)gone;

    int steps = 0;
    while (model.UpgradeNextRouter())
        ++steps;
    EXPECT_EQ(steps, 5);
    const std::vector<Model::Row> rows = model.Rows();
    const struct {
        State state;
        uint32_t textId;
    } expected[] = {
        {State::Done, 3385}, {State::Failed, 3368}, {State::Failed, 3369}, {State::Failed, 3387}, {State::Done, 3385},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].state, expected[i].state) << i;
        EXPECT_EQ(rows[i].textId, expected[i].textId) << i;
    }
    EXPECT_EQ(ReadText(root.path + "/flashable/Router_5_5_7.bin"), ReadText(image));
    // Only the routers that got the image are restarted with the boot loader, and shown offline.
    EXPECT_EQ(sent, (std::vector<std::pair<uint32_t, uint16_t>>{{11, 62}, {15, 62}}));
    EXPECT_EQ(routers[0]->GetIntegrity(), 0);
    EXPECT_EQ(routers[1]->GetIntegrity(), 4);
    EXPECT_EQ(routers[3]->GetIntegrity(), 0);
    EXPECT_FALSE(model.CanStart()) << "one upgrade per dialog";
    EXPECT_TRUE(LinesContaining("Quorin").empty()) << LinesContaining("Quorin")[0];
}

TEST_F(FirmwareUpgradeTest, ARestartThatCannotBeSentIsToldAndACancelStopsTheRest)
{
    const auto service = Serve("Quorin849625");
    ASSERT_NE(service->Port(), 0) << "no FTP service (python3-pyftpdlib)";
    Router(0x7F000001, 0x05050702, 21);
    Router(0x7F000001, 0x05050702, 22);
    Model model(Nodes(), Recorder(false));
    model.SetPort(static_cast<uint16_t>(service->Port()));
    ASSERT_EQ(model.SetFile(image), Check::Ok);
    EXPECT_TRUE(model.UpgradeNextRouter());
    EXPECT_EQ(model.Rows()[0].state, State::Failed);
    EXPECT_EQ(model.Rows()[0].textId, 3388u);
    EXPECT_EQ(routers[0]->GetIntegrity(), 4) << "not restarted, so not offline";
    model.Cancel();
    EXPECT_FALSE(model.UpgradeNextRouter());
    EXPECT_EQ(model.Rows()[1].state, State::Cancelled);
    EXPECT_EQ(model.Rows()[1].textId, 3386u);
    EXPECT_EQ(sent.size(), 1u);
}

// The dialog: the file chosen through the main window's open-file dialog,
// checked, the upgrade run and shown row by row; cancel ends a router that
// hangs at once.
TEST_F(FirmwareUpgradeTest, TheDialogChecksTheChosenFileShowsEachOutcomeAndCancels)
{
    TestQtApp();
    FakeMainWindow window;
    SetAppMainWindow(&window);
    const auto service = Serve("Quorin849625");
    ASSERT_NE(service->Port(), 0) << "no FTP service (python3-pyftpdlib)";
    Router(0x7F000001, 0x05050702, 31);
    Router(0x7F000001, 0x04020000, 32);
    GetUserProfile().SetString("Firmware Filename", "");
    {
        CDlgFirmwareUpgrade dialog(Nodes(), nullptr, Recorder());
        dialog.Model().SetPort(static_cast<uint16_t>(service->Port()));
        auto* start = dialog.findChild<QPushButton*>("start");
        auto* close = dialog.findChild<QPushButton*>("close");
        auto* check = dialog.findChild<QLabel*>("fileCheck");
        auto* list = dialog.findChild<QTreeWidget*>("routers");
        ASSERT_TRUE(start && close && check && list);
        EXPECT_EQ(dialog.windowTitle().toStdString(), GetLang().GetText(1893));
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "Router 31 (127.0.0.1)");
        EXPECT_EQ(list->topLevelItem(1)->text(1).toStdString(), "4.2");
        EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), GetLang().GetText(3383));
        EXPECT_FALSE(start->isEnabled());

        // A file that is not flashable is refused and said so.
        const std::string raw = local.path + "/raw.bin";
        WriteText(raw, std::string(4096, 'r'));
        window.dialogAnswer = 0;
        window.dialogPath = raw;
        QTest::mouseClick(dialog.findChild<QPushButton*>("browse"), Qt::LeftButton);
        ASSERT_EQ(window.dialogs.size(), 1u);
        EXPECT_EQ(window.dialogs[0].title, GetLang().GetText(3376));
        EXPECT_EQ(window.dialogs[0].extension, "bin");
        EXPECT_EQ(check->text().toStdString(), GetLang().GetText(3382));
        EXPECT_FALSE(start->isEnabled());

        window.dialogPath = image;
        QTest::mouseClick(dialog.findChild<QPushButton*>("browse"), Qt::LeftButton);
        EXPECT_TRUE(check->text().isEmpty());
        EXPECT_EQ(dialog.findChild<QLineEdit*>("firmwareFile")->text().toStdString(), image);
        ASSERT_TRUE(start->isEnabled());
        QTest::mouseClick(start, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(close->isEnabled(), 60000);
        EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), GetLang().GetText(3385));
        EXPECT_EQ(list->topLevelItem(1)->text(2).toStdString(), GetLang().GetText(3368))
            << "4.2.0.0 has band 9's password";
        EXPECT_FALSE(start->isEnabled());
        EXPECT_EQ(dialog.findChild<QLabel*>("summary")->text().toStdString(), "1 of 2 routers upgraded");
    }
    EXPECT_EQ(GetUserProfile().GetString("Firmware Filename", ""), image) << "offered again next time";

    // Routers that accept the connection and never answer: cancel ends the wait.
    SilentLoopbackListener silent;
    ASSERT_NE(silent.Port(), 0);
    {
        CDlgFirmwareUpgrade dialog(Nodes(), nullptr, Recorder());
        dialog.Model().SetPort(static_cast<uint16_t>(silent.Port()));
        EXPECT_EQ(dialog.findChild<QLineEdit*>("firmwareFile")->text().toStdString(), image);
        auto* start = dialog.findChild<QPushButton*>("start");
        auto* cancel = dialog.findChild<QPushButton*>("cancel");
        auto* close = dialog.findChild<QPushButton*>("close");
        ASSERT_TRUE(start->isEnabled());
        QTest::mouseClick(start, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.Model().Rows()[0].state == State::Sending, 30000);
        EXPECT_FALSE(close->isEnabled());
        ASSERT_TRUE(cancel->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(close->isEnabled(), 10000);
        auto* list = dialog.findChild<QTreeWidget*>("routers");
        EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), GetLang().GetText(3386));
        EXPECT_EQ(list->topLevelItem(1)->text(2).toStdString(), GetLang().GetText(3386));
    }
    ClearAppMainWindow(&window);
    EXPECT_EQ(sent.size(), 1u);
}

} // namespace
