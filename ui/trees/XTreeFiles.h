#pragma once
// CXTreeFiles: the router file tree of the file-transfer pane. Its top items
// are the routers that discovery knows; expanding one lists, after a heading,
// the six regions of the router's flash memory. The download command fetches
// the selected regions into the router's local folder (Ctrl: every region of
// every router; Shift: the flashable files made from those already fetched),
// and a file dropped on the tree is sent to the router under the drop point.
//
// Items carry their data in kDataRole: a region item 0x80000000 | row, a
// router item 6 or more, the heading and the folders and files less.
// Main thread only; the transfers run on the tree's worker.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/trees/RouterFileTreeRules.h"
#include "ui/trees/RouterFileWorker.h"
#include "ui/trees/XTree.h"

class IRouterFileClient;

class CXTreeFiles : public CXTree {
    Q_OBJECT
public:
    static constexpr int kDataRole = Qt::UserRole + 7;
    // The router's path of a folder or file item.
    static constexpr int kRemoteRole = Qt::UserRole + 8;
    // Pictures: rows of the shared node image lists.
    static constexpr int kFolderImage = 142;
    static constexpr int kFileImage = 143;
    static constexpr int kDownloadImage = 144;
    static constexpr int kUploadImage = 145;
    static constexpr int kRefreshImage = 146;
    static constexpr int kErrorImage = 147;
    static constexpr uint32_t kHeadingTextId = 3393;
    static constexpr uint32_t kFailedTextId = 3396;

    explicit CXTreeFiles(QWidget* parent = nullptr);
    ~CXTreeFiles() override;

    // The transfers go through this client from now on (the tree starts with
    // the system's FTP client).
    void SetClient(std::unique_ptr<IRouterFileClient> client);

    // The routers discovery knows, listed again; items of routers still known stay.
    void Refresh();
    // Adds the routers discovery has found since and drops the gone ones.
    void SyncRouters();
    void DoDownload(bool ctrl, bool shift);
    // Sends the file to the router folder under the item (null: the current
    // item); false when no router is under it or the file is no file.
    bool UploadDropFile(const std::string& path, QTreeWidgetItem* at = nullptr);

    bool HasSingleSelection() const;
    static uint32_t ItemData(const QTreeWidgetItem* item);
    QTreeWidgetItem* RouterItem(const std::string& addressText) const;
    // The router's local folder, "" for an item with no router or a workgroup
    // name that is no safe folder name.
    std::string LocalFolderOf(const QTreeWidgetItem* item) const;
    // Transfers asked for and not finished.
    size_t OutstandingTransfers() const { return m_Outstanding; }
    static QIcon Picture(int row);

    uint32_t GetViewType() const override { return 0; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Router {
        uint64_t serial = 0;
        std::string address;
        uint32_t addressWord = 0; // host order
        std::string workgroup;
        std::string name;
        uint32_t data = 0;
    };

    std::vector<Router> DiscoveredRouters();
    const Router* RouterOfData(uint32_t data) const;
    const Router* RouterOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* RouterItemOfData(uint32_t data) const;
    QTreeWidgetItem* AddRouterItem(const Router& router);
    void OnExpanded(QTreeWidgetItem* item);
    void ListRegions(QTreeWidgetItem* routerItem);
    void Download(const Router& router, size_t row);
    void MakeFlashableSet(const Router& router);
    void OnTransferDone(const CRouterFileWorker::Result& result);
    void RequestRepaint(const Router& router);
    std::string FolderOf(const Router& router) const;
    RouterFileTarget TargetOf(const Router& router) const;

    std::vector<Router> m_Routers;
    uint32_t m_NextRouterData = RouterFileTreeRules::kFirstRouterData;
    size_t m_Outstanding = 0;
    std::unique_ptr<IRouterFileClient> m_pClient;
    std::unique_ptr<CRouterFileWorker> m_pWorker;
};
