// The router file-transfer pane in the main window on the sample design:
// opened from the View menu at the access level that shows it, it lists the
// router discovery knows; a region selected and downloaded arrives from the
// router's FTP service (pyftpdlib on the router's address, in the test's own
// network namespace) in the router's folder, Ctrl fetches every region, and
// Shift makes the five flashable files from them.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <QTest>
#include <QToolBar>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/records/ProductId.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "tests/support/FileText.h"
#include "tests/support/RouterFtpService.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "transfer/RouterFtpPasswords.h"
#include "ui/shell/CommandRegistry.h"
#include "ui/trees/FileTreeDockingFrame.h"
#include "ui/trees/RouterFileTreeRules.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAddress = "127.0.0.2";
constexpr uint32_t kAddressWord = 0x7F000002;
constexpr const char* kWorkgroup = "Sim workgroup";
// The file-transfer entry of the View menu shows from this access level on.
constexpr uint32_t kFileTransferMode = 0x8000000;

class FileTreePaneFrameTest : public SampleFrameTest<> {
protected:
    void SetUp() override
    {
        SampleFrameTest<>::SetUp();
        savedUserMode = GetApplicationState().GetUserMode();
        savedRepository = GetUserProfile().GetString("Repository Path", "");
        GetUserProfile().SetString("Repository Path", repository.path);
        // The regions as the router's FTP service hands them out; the data halves differ in size.
        const size_t sizes[] = {64, 300, 5000, 4096 + 7, 128, 1};
        for (size_t row = 0; row < 6; ++row) {
            std::string bytes(sizes[row], '\0');
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>(i * 7 + row);
            regions.push_back(bytes);
            WriteText(serverRoot.path + "/" + RouterFileTreeRules::AllRegionTransfers()[row].remote, bytes);
        }
    }
    void TearDown() override
    {
        if (router != nullptr) {
            GetDisco().RemoveSubNode(router->GetID(), false);
            delete router;
        }
        GetUserProfile().SetString("Repository Path", savedRepository);
        GetApplicationState().SetUserMode(savedUserMode);
        SampleFrameTest<>::TearDown();
    }

    // A router as discovery records it once it has announced itself.
    void DiscoverRouter()
    {
        auto node = std::make_unique<CXDomain>(CProductId(SF_Router), 1, nullptr);
        CDiscoMsg record;
        record.SetWorkgroupName(kWorkgroup);
        record.SetRouterName("Plant room");
        record.SetIPv4Address(IPv4(NetU32(kAddressWord)));
        record.SetSerialNumber(0x00012001);
        node->SetDiscoMsg(record);
        ASSERT_TRUE(GetDisco().AddSubNode(node.get()));
        router = node.release();
    }

    // The View menu's entry of the pane, triggered as a click on it does.
    static bool ChooseFromViewMenu(CCmdHandler& frame, int32_t commandId)
    {
        for (QAction* top : frame.menuBar()->actions()) {
            QMenu* menu = top->menu();
            if (menu == nullptr || top->text().remove('&') != "View")
                continue;
            emit menu->aboutToShow();
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && action->menu() == nullptr &&
                    CCommandRegistry::CommandIdOf(*action) == commandId && action->isVisible() && action->isEnabled()) {
                    action->trigger();
                    return true;
                }
        }
        return false;
    }

    static void ClickToolbarButton(CFileTreeDockingFrame& pane, int32_t commandId, Qt::KeyboardModifiers keys)
    {
        QWidget* button = pane.Toolbar()->widgetForAction(pane.FindToolbarControl(commandId));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, keys);
    }

    std::string Folder() const { return repository.path + "/" + kWorkgroup + "/File System/" + kAddress; }

    TempFolder repository{"tessary-router-files"};
    TempFolder serverRoot{"tessary-router-ftp"};
    std::vector<std::string> regions;
    CXDomain* router = nullptr;
    uint32_t savedUserMode = 0;
    std::string savedRepository;
};

TEST_F(FileTreePaneFrameTest, ARegionDownloadedFromThePaneArrivesAndShiftMakesTheFlashableFiles)
{
    RouterFtpService::Config config;
    config.address = kAddress;
    config.port = 21;
    config.root = serverRoot.path;
    // A router of today's firmware: the password of the newest band.
    config.password = CRouterFtpPasswords::ForBand(11);
    RouterFtpService service(config);
    ASSERT_NE(service.Port(), 0) << "no FTP service (python3-pyftpdlib)";
    ASSERT_NO_FATAL_FAILURE(DiscoverRouter());

    GetApplicationState().SetUserMode(kFileTransferMode);
    std::unique_ptr<CCmdHandler> frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(ChooseFromViewMenu(*frame, CFileTreeDockingFrame::kPaneId)) << "View lists the router files";
    CFileTreeDockingFrame* pane = frame->FileTreeFrame();
    ASSERT_NE(pane, nullptr);
    CXTreeFiles& tree = pane->Tree();
    QTRY_VERIFY_WITH_TIMEOUT(tree.RouterItem(kAddress) != nullptr, 10000);
    QTreeWidgetItem* item = tree.RouterItem(kAddress);

    // Expanded from the keyboard; the second half of the data area chosen.
    tree.setFocus();
    tree.setCurrentItem(item);
    QTest::keyClick(&tree, Qt::Key_Right);
    ASSERT_EQ(item->childCount(), 7);
    QTreeWidgetItem* dataB = item->child(4);
    ASSERT_EQ(dataB->text(0).toStdString(), "data_b.bin");
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(dataB).center());
    ASSERT_EQ(tree.selectedItems().size(), 1);
    ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(*pane, CFileTreeDockingFrame::kDownloadCommand, Qt::NoModifier));
    QTRY_VERIFY_WITH_TIMEOUT(tree.OutstandingTransfers() == 0, 60000);
    EXPECT_EQ(ReadText(Folder() + "/data_b.bin"), regions[3]);
    EXPECT_FALSE(fs::exists(Folder() + "/data_a.bin")) << "only the selected region";
    EXPECT_FALSE(fs::exists(Folder() + "/data_b.bin.part"));

    // Ctrl: every region of the router.
    ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(*pane, CFileTreeDockingFrame::kDownloadCommand, Qt::ControlModifier));
    QTRY_VERIFY_WITH_TIMEOUT(tree.OutstandingTransfers() == 0, 60000);
    const auto transfers = RouterFileTreeRules::AllRegionTransfers();
    for (size_t row = 0; row < 6; ++row)
        EXPECT_EQ(ReadText(Folder() + "/" + transfers[row].local), regions[row]) << transfers[row].local;

    // Shift: the flashable files, data.bin joining the halves.
    ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(*pane, CFileTreeDockingFrame::kDownloadCommand, Qt::ShiftModifier));
    EXPECT_EQ(ReadText(Folder() + "/data.bin"), regions[2] + regions[3]);
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(Folder() + "/Flashable"))
        made.push_back(entry.path().filename().string());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"bootloader.bin", "bsp.bin", "data.bin", "factory.bin", "files.bin"}));
    const std::string boot = ReadText(Folder() + "/Flashable/bootloader.bin");
    EXPECT_EQ(boot, RouterFileTreeRules::BootHeader(64) + regions[0]);
    EXPECT_EQ(ReadText(Folder() + "/Flashable/data.bin").size(), 33 + regions[2].size() + regions[3].size());

    // A file dropped on the router's item goes to the folder the router logs in to.
    const std::string dropped = repository.path + "/En.lng";
    WriteText(dropped, "language file\r\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
    const QPoint point = tree.visualItemRect(item).center();
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &enter);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &drop);
    QTRY_VERIFY_WITH_TIMEOUT(tree.OutstandingTransfers() == 0, 60000);
    EXPECT_EQ(ReadText(serverRoot.path + "/En.lng"), "language file\r\n");

    // Dropped on the main window while the pane is the active one: to the router selected in the tree.
    const std::string onWindow = repository.path + "/Other.lng";
    WriteText(onWindow, "another language file");
    tree.setCurrentItem(item);
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    tree.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(tree.hasFocus(), 10000);
    frame->DropFiles({onWindow});
    QTRY_VERIFY_WITH_TIMEOUT(ReadText(serverRoot.path + "/Other.lng") == "another language file", 60000);
    QTRY_VERIFY_WITH_TIMEOUT(tree.OutstandingTransfers() == 0, 60000);
    EXPECT_TRUE(LinesContaining(CRouterFtpPasswords::ForBand(11)).empty()) << "no password in the log";

    if (const char* shot = std::getenv("TESSARY_FILE_TREE_SHOT"))
        pane->grab().save(QString::fromUtf8(shot));
    frame->CloseFrame();
}

// Below the level the entry is not offered at all.
TEST_F(FileTreePaneFrameTest, TheViewMenuHasNoRouterFilesBelowTheirAccessLevel)
{
    GetApplicationState().SetUserMode(0x4000000);
    std::unique_ptr<CCmdHandler> frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(ChooseFromViewMenu(*frame, CFileTreeDockingFrame::kPaneId));
    EXPECT_EQ(frame->FileTreeFrame(), nullptr);
    frame->CloseFrame();
}

} // namespace
