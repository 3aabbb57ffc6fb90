// The router file tree offscreen over router nodes held by discovery, with a
// file client of the test's own: the routers listed, a router's regions
// listed on expansion, the download of selected regions and of every region
// (Ctrl) into each router's folder, the upload of a dropped file to the
// router under the drop point, and failures shown on the item.
#include "ui/trees/XTreeFiles.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/Lang.h"
#include "model/records/ProductId.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"
#include "ui/trees/TreeRepaintRequest.h"

namespace {

namespace fs = std::filesystem;

struct Call {
    bool upload;
    std::string address;
    std::string remote;
    std::string local;
    uint32_t addressWord;
    const CXNode* router;
};

// Records every transfer (on the tree's worker thread) and answers from the
// test's rules: a download writes the remote name as the file's bytes.
class FakeClient : public IRouterFileClient {
public:
    struct Shared {
        std::mutex mutex;
        std::vector<Call> calls;
        std::string failRemote; // a download of this name fails
    };
    explicit FakeClient(Shared& shared) : m_Shared(shared) {}

    bool Download(const RouterFileTarget& target, const std::string& remote, const std::string& localPath,
                  const std::atomic<bool>&, std::string& error) override
    {
        std::lock_guard<std::mutex> lock(m_Shared.mutex);
        m_Shared.calls.push_back({false, target.text, remote, localPath, target.address, target.router});
        if (remote == m_Shared.failRemote) {
            error = "550 not there";
            return false;
        }
        WriteText(localPath, remote);
        return true;
    }
    bool Upload(const RouterFileTarget& target, const std::string& localPath, const std::string& remoteFolder,
                const std::atomic<bool>&, std::string&) override
    {
        std::lock_guard<std::mutex> lock(m_Shared.mutex);
        m_Shared.calls.push_back({true, target.text, remoteFolder, localPath, target.address, target.router});
        return true;
    }

private:
    Shared& m_Shared;
};

struct RouterSetup {
    uint32_t id;
    const char* workgroup;
    const char* name;
    uint32_t address; // host order
    uint32_t serial;
};

class XTreeFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        CaptureLog();
        standin::RegisterStandInProducts();
        savedRepository = GetUserProfile().GetString("Repository Path", "");
        GetUserProfile().SetString("Repository Path", repository.path);
        TreeRepaintRequest::Clear();
    }
    void TearDown() override
    {
        tree.reset();
        for (CXDomain* router : routers) {
            GetDisco().RemoveSubNode(router->GetID(), false);
            delete router;
        }
        TreeRepaintRequest::Clear();
        GetUserProfile().SetString("Repository Path", savedRepository);
    }

    CXDomain* AddRouter(const RouterSetup& setup)
    {
        auto router = std::make_unique<CXDomain>(CProductId(standin::kRouterKind), setup.id, nullptr);
        CDiscoMsg record;
        record.SetWorkgroupName(setup.workgroup);
        record.SetRouterName(setup.name);
        record.SetIPv4Address(IPv4(NetU32(setup.address)));
        record.SetSerialNumber(setup.serial);
        router->SetDiscoMsg(record);
        if (!GetDisco().AddSubNode(router.get()))
            return nullptr;
        routers.push_back(router.get());
        return router.release();
    }

    void OpenTree()
    {
        tree = std::make_unique<CXTreeFiles>();
        tree->SetClient(std::make_unique<FakeClient>(shared));
        tree->resize(300, 400);
        tree->show();
        tree->Refresh();
    }

    std::vector<Call> Calls()
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        return shared.calls;
    }
    bool Finished() const { return tree->OutstandingTransfers() == 0; }

    std::string Folder(const std::string& workgroup, const std::string& address) const
    {
        return repository.path + "/" + workgroup + "/File System/" + address;
    }

    static std::vector<std::string> Captions(const QTreeWidgetItem* item)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts.push_back(item->child(i)->text(0).toStdString());
        return texts;
    }

    TempFolder repository{"tessary-file-tree"};
    std::string savedRepository;
    std::vector<CXDomain*> routers;
    FakeClient::Shared shared;
    std::unique_ptr<CXTreeFiles> tree;
};

TEST_F(XTreeFilesTest, ExpandingARouterListsTheHeadingAndTheSixRegions)
{
    ASSERT_NE(AddRouter({1, "Plant room", "North", 0x0A010002, 0x1001}), nullptr);
    ASSERT_NE(AddRouter({2, "Plant room", "South", 0x0A010003, 0x1002}), nullptr);
    OpenTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* north = tree->RouterItem("10.1.0.2");
    ASSERT_NE(north, nullptr);
    EXPECT_EQ(north->text(0).toStdString(), "North (10.1.0.2)");
    EXPECT_GE(CXTreeFiles::ItemData(north), 6u);
    EXPECT_EQ(north->childCount(), 0) << "nothing listed before the expansion";

    north->setExpanded(true);
    const std::vector<std::string> expected = {GetLang().GetText(CXTreeFiles::kHeadingTextId),
                                               "bootloader.bin",
                                               "files.bin",
                                               "data_a.bin",
                                               "data_b.bin",
                                               "bsp.bin",
                                               "factory.bin"};
    EXPECT_FALSE(expected.front().empty()) << "the heading has a caption";
    EXPECT_EQ(Captions(north), expected);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(CXTreeFiles::ItemData(north->child(row + 1)), 0x80000000u | static_cast<uint32_t>(row));
    EXPECT_LT(CXTreeFiles::ItemData(north->child(0)), 6u);

    // Collapsed and expanded again: listed once.
    north->setExpanded(false);
    north->setExpanded(true);
    EXPECT_EQ(north->childCount(), 7);
    EXPECT_EQ(tree->LocalFolderOf(north->child(4)), Folder("Plant room", "10.1.0.2"));
}

TEST_F(XTreeFilesTest, TheSelectedRegionsAreFetchedIntoTheirRoutersFolders)
{
    ASSERT_NE(AddRouter({1, "Plant room", "North", 0x0A010002, 0x1001}), nullptr);
    ASSERT_NE(AddRouter({2, "Stairs", "South", 0x0A010003, 0x1002}), nullptr);
    OpenTree();
    QTreeWidgetItem* north = tree->RouterItem("10.1.0.2");
    QTreeWidgetItem* south = tree->RouterItem("10.1.0.3");
    ASSERT_TRUE(north != nullptr && south != nullptr);
    north->setExpanded(true);
    south->setExpanded(true);
    // Region 3 of one router, region 0 of the other, and the heading, which is no file.
    north->child(4)->setSelected(true);
    south->child(1)->setSelected(true);
    south->child(0)->setSelected(true);
    tree->DoDownload(false, false);
    QTRY_VERIFY_WITH_TIMEOUT(Finished(), 10000);

    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].address, "10.1.0.2");
    EXPECT_EQ(calls[0].addressWord, 0x0A010002u);
    EXPECT_EQ(calls[0].router, routers[0]) << "the router's node chooses the password";
    EXPECT_EQ(calls[1].router, routers[1]);
    EXPECT_EQ(calls[0].remote, "memory.bin 50570000,00270000");
    EXPECT_EQ(calls[0].local, Folder("Plant room", "10.1.0.2") + "/data_b.bin");
    EXPECT_EQ(calls[1].address, "10.1.0.3");
    EXPECT_EQ(calls[1].remote, "memory.bin 50000000,00010000");
    EXPECT_EQ(calls[1].local, Folder("Stairs", "10.1.0.3") + "/bootloader.bin");
    EXPECT_EQ(ReadText(calls[0].local), calls[0].remote);
    // Each router's container node is queued for its redraw, once.
    EXPECT_EQ(TreeRepaintRequest::Waiting(), 2u);
}

TEST_F(XTreeFilesTest, CtrlFetchesEveryRegionOfEveryRouterAndAFailureMarksItsItem)
{
    ASSERT_NE(AddRouter({1, "Plant room", "North", 0x0A010002, 0x1001}), nullptr);
    ASSERT_NE(AddRouter({2, "Plant room", "South", 0x0A010003, 0x1002}), nullptr);
    OpenTree();
    QTreeWidgetItem* north = tree->RouterItem("10.1.0.2");
    ASSERT_NE(north, nullptr);
    north->setExpanded(true);
    shared.failRemote = "memory.bin 50200000,00100000";
    tree->DoDownload(true, false);
    QTRY_VERIFY_WITH_TIMEOUT(Finished(), 10000);

    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 12u);
    const char* const locals[] = {"bootloader.bin", "files.bin", "data_a.bin", "data_b.bin", "bsp.bin", "factory.bin"};
    for (size_t i = 0; i < calls.size(); ++i) {
        const std::string address = i < 6 ? "10.1.0.2" : "10.1.0.3";
        EXPECT_EQ(calls[i].address, address) << i;
        EXPECT_EQ(calls[i].local, Folder("Plant room", address) + "/" + locals[i % 6]) << i;
    }
    EXPECT_EQ(TreeRepaintRequest::Waiting(), 2u) << "each router once, however many transfers";
    // The failed region says so on its item; the others do not.
    const std::string failed = north->child(2)->toolTip(0).toStdString();
    EXPECT_EQ(failed.rfind(GetLang().GetText(CXTreeFiles::kFailedTextId), 0), 0u) << failed;
    EXPECT_NE(failed.find("550 not there"), std::string::npos) << failed;
    EXPECT_TRUE(north->child(3)->toolTip(0).isEmpty());
    EXPECT_FALSE(fs::exists(Folder("Plant room", "10.1.0.2") + "/files.bin"));
}

TEST_F(XTreeFilesTest, ARouterWhoseWorkgroupNameIsNoFolderNameGetsNoFiles)
{
    ASSERT_NE(AddRouter({1, "../../outside", "North", 0x0A010002, 0x1001}), nullptr);
    OpenTree();
    tree->DoDownload(true, false);
    tree->DoDownload(false, true);
    QTRY_VERIFY_WITH_TIMEOUT(Finished(), 10000);
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(LinesContaining("is no folder name").empty());
    EXPECT_TRUE(fs::is_empty(repository.path));
}

TEST_F(XTreeFilesTest, ADroppedFileGoesToTheRouterUnderTheDropPoint)
{
    ASSERT_NE(AddRouter({1, "Plant room", "North", 0x0A010002, 0x1001}), nullptr);
    ASSERT_NE(AddRouter({2, "Plant room", "South", 0x0A010003, 0x1002}), nullptr);
    OpenTree();
    QTreeWidgetItem* south = tree->RouterItem("10.1.0.3");
    ASSERT_NE(south, nullptr);
    south->setExpanded(true);
    const std::string file = repository.path + "/En.lng";
    WriteText(file, "language");

    // Dropped through the view onto a region item of the second router.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    const QPoint point = tree->visualItemRect(south->child(3)).center();
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &drop);
    QTRY_VERIFY_WITH_TIMEOUT(Finished(), 10000);
    std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].upload);
    EXPECT_EQ(calls[0].address, "10.1.0.3");
    EXPECT_EQ(calls[0].local, file);
    EXPECT_EQ(calls[0].remote, "") << "the router's own folder";

    // Nothing goes without a router under the point, or without a file.
    tree->setCurrentItem(nullptr);
    EXPECT_FALSE(tree->UploadDropFile(file, nullptr));
    EXPECT_FALSE(tree->UploadDropFile(repository.path + "/missing.bin", south));
    EXPECT_EQ(Calls().size(), 1u);
}

} // namespace
