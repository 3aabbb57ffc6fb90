#include "ui/trees/XTreeFiles.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "model/RouterFlashFiles.h"
#include "model/XNode.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "ui/kit/BrenikImageList.h"
#include "ui/kit/QtPictureSource.h"
#include "ui/trees/FtpRouterFileClient.h"
#include "ui/trees/TreeRepaintRequest.h"

namespace {

using Rules = RouterFileTreeRules;
constexpr int kIconSize = 16;

} // namespace

CXTreeFiles::CXTreeFiles(QWidget* parent) : CXTree(parent)
{
    SetFileTreeFlag(true);
    // The items are routers and their files, not nodes: the node tree's
    // expansion, collapse and selection handling stay out.
    disconnect(this, &QTreeWidget::itemExpanded, nullptr, nullptr);
    disconnect(this, &QTreeWidget::itemCollapsed, nullptr, nullptr);
    disconnect(this, &QTreeWidget::itemSelectionChanged, nullptr, nullptr);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnExpanded(item); });
    SetClient(std::make_unique<CFtpRouterFileClient>());
}

CXTreeFiles::~CXTreeFiles()
{
    // The worker finishes (its running transfer cancelled) before the tree goes.
    m_pWorker.reset();
}

void CXTreeFiles::SetClient(std::unique_ptr<IRouterFileClient> client)
{
    m_pWorker.reset();
    m_Outstanding = 0;
    m_pClient = std::move(client);
    m_pWorker = std::make_unique<CRouterFileWorker>(*m_pClient, [this](const CRouterFileWorker::Result& result) {
        QMetaObject::invokeMethod(this, [this, result] { OnTransferDone(result); }, Qt::QueuedConnection);
    });
}

QIcon CXTreeFiles::Picture(int row)
{
    BrenikImageList* lists = GetBrenikImageList();
    PictureList* list = lists != nullptr ? lists->SizedList(kIconSize) : nullptr;
    return list != nullptr ? QtPictureSource::ToIcon(*list, row) : QIcon();
}

uint32_t CXTreeFiles::ItemData(const QTreeWidgetItem* item)
{
    return item != nullptr ? item->data(0, kDataRole).toUInt() : 0;
}

bool CXTreeFiles::HasSingleSelection() const
{
    return selectedItems().size() == 1;
}

// ---- Routers -------------------------------------------------------------------------------

std::vector<CXTreeFiles::Router> CXTreeFiles::DiscoveredRouters()
{
    std::vector<Router> found;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CXTreeFiles::DiscoveredRouters");
    CDisco& disco = GetDisco();
    CCSLockGuard discoLock(disco.GetLock(), "CXTreeFiles::DiscoveredRouters");
    std::vector<CXNode*> children;
    disco.GetChildren(children);
    for (CXNode* child : children) {
        auto* router = dynamic_cast<CXDomain*>(IsNodeAlive(child));
        if (router == nullptr)
            continue;
        const CDiscoMsg record = router->CopyDiscoMsg();
        Router entry;
        entry.serial = record.GetSerialNumber();
        entry.address = IPv4Text(record.GetIPv4Address());
        entry.addressWord = record.GetIPv4Address().Get();
        entry.workgroup = record.GetWorkgroupName();
        entry.name = record.GetRouterName();
        found.push_back(entry);
    }
    return found;
}

const CXTreeFiles::Router* CXTreeFiles::RouterOfData(uint32_t data) const
{
    for (const Router& router : m_Routers)
        if (router.data == data)
            return &router;
    return nullptr;
}

const CXTreeFiles::Router* CXTreeFiles::RouterOf(const QTreeWidgetItem* item) const
{
    std::vector<uint32_t> chain;
    for (const QTreeWidgetItem* at = item; at != nullptr; at = at->parent())
        chain.push_back(ItemData(at));
    const std::optional<size_t> index = Rules::RouterIndex(chain);
    return index ? RouterOfData(chain[*index]) : nullptr;
}

QTreeWidgetItem* CXTreeFiles::RouterItemOfData(uint32_t data) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (ItemData(topLevelItem(i)) == data)
            return topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem* CXTreeFiles::RouterItem(const std::string& addressText) const
{
    for (const Router& router : m_Routers)
        if (router.address == addressText)
            return RouterItemOfData(router.data);
    return nullptr;
}

QTreeWidgetItem* CXTreeFiles::AddRouterItem(const Router& router)
{
    auto* item = new QTreeWidgetItem(this);
    const std::string caption = router.name.empty() ? router.address : router.name + " (" + router.address + ")";
    item->setText(0, QString::fromStdString(caption));
    item->setData(0, kDataRole, router.data);
    item->setIcon(0, Picture(kFolderImage));
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void CXTreeFiles::Refresh()
{
    clear();
    m_Routers.clear();
    SyncRouters();
}

void CXTreeFiles::SyncRouters()
{
    const std::vector<Router> found = DiscoveredRouters();
    // Gone routers leave; their items go with them.
    for (auto it = m_Routers.begin(); it != m_Routers.end();) {
        const bool known = std::any_of(found.begin(), found.end(), [&](const Router& r) {
            return r.serial == it->serial && r.address == it->address;
        });
        if (known) {
            ++it;
            continue;
        }
        delete RouterItemOfData(it->data);
        it = m_Routers.erase(it);
    }
    for (Router router : found) {
        const bool listed = std::any_of(m_Routers.begin(), m_Routers.end(), [&](const Router& r) {
            return r.serial == router.serial && r.address == router.address;
        });
        if (listed)
            continue;
        router.data = m_NextRouterData++;
        m_Routers.push_back(router);
        AddRouterItem(router);
    }
}

void CXTreeFiles::OnExpanded(QTreeWidgetItem* item)
{
    if (item != nullptr && item->parent() == nullptr && item->childCount() == 0)
        ListRegions(item);
}

void CXTreeFiles::ListRegions(QTreeWidgetItem* routerItem)
{
    auto* heading = new QTreeWidgetItem(routerItem);
    heading->setText(0, QString::fromStdString(GetLang().GetText(kHeadingTextId)));
    heading->setData(0, kDataRole, Rules::kHeadingData);
    heading->setIcon(0, Picture(kFolderImage));
    for (size_t row = 0; row < kRouterFlashRegionCount; ++row) {
        auto* region = new QTreeWidgetItem(routerItem);
        region->setText(0, QString::fromUtf8(kRouterFirmwareFilesBanked[row]));
        region->setData(0, kDataRole, Rules::RegionItemData(row));
        region->setIcon(0, Picture(kFileImage));
    }
}

std::string CXTreeFiles::FolderOf(const Router& router) const
{
    if (!Rules::IsSafePathComponent(router.workgroup)) {
        DIAG_LOG(DF_FTP, DL_ERROR, 0, "CXTreeFiles: the workgroup name of %s is no folder name",
                 router.address.c_str());
        return {};
    }
    return Rules::RouterFolder(GetUserProfile().GetRepositoryPath(router.workgroup), router.address);
}

RouterFileTarget CXTreeFiles::TargetOf(const Router& router) const
{
    RouterFileTarget target;
    target.address = router.addressWord;
    target.text = router.address;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CXTreeFiles::TargetOf");
    CCSLockGuard discoLock(GetDisco().GetLock(), "CXTreeFiles::TargetOf");
    target.router = IsNodeAlive(GetDisco().FindRouterById(router.serial));
    return target;
}

std::string CXTreeFiles::LocalFolderOf(const QTreeWidgetItem* item) const
{
    const Router* router = RouterOf(item);
    return router != nullptr ? FolderOf(*router) : std::string();
}

// ---- Transfers -----------------------------------------------------------------------------

void CXTreeFiles::DoDownload(bool ctrl, bool shift)
{
    switch (Rules::ModeFor(ctrl, shift)) {
    case Rules::DownloadMode::AllRegions:
        SyncRouters();
        for (const Router& router : m_Routers)
            for (size_t row = 0; row < kRouterFlashRegionCount; ++row)
                Download(router, row);
        return;
    case Rules::DownloadMode::Flashable:
        SyncRouters();
        for (const Router& router : m_Routers)
            MakeFlashableSet(router);
        return;
    case Rules::DownloadMode::Selected:
        break;
    }
    for (QTreeWidgetItem* item : selectedItems()) {
        const std::optional<size_t> row = Rules::RegionRow(ItemData(item));
        const Router* router = RouterOf(item);
        if (!row || router == nullptr) {
            DIAG_LOG(DF_FTP, DL_INFO, 0, "CXTreeFiles::DoDownload: %s is no router file",
                     item->text(0).toStdString().c_str());
            continue;
        }
        Download(*router, *row);
    }
}

void CXTreeFiles::Download(const Router& router, size_t row)
{
    const std::string folder = FolderOf(router);
    if (folder.empty())
        return;
    CRouterFileWorker::Job job;
    job.target = TargetOf(router);
    job.remote = kRouterFlashRegions[row];
    job.local = folder + "/" + kRouterFirmwareFilesBanked[row];
    job.routerData = router.data;
    job.itemData = Rules::RegionItemData(row);
    DIAG_LOG(DF_FTP, DL_INFO, 0, "CXTreeFiles::DoDownload: %s from %s to %s", job.remote.c_str(),
             router.address.c_str(), job.local.c_str());
    if (QTreeWidgetItem* routerItem = RouterItemOfData(router.data))
        for (int i = 0; i < routerItem->childCount(); ++i)
            if (ItemData(routerItem->child(i)) == job.itemData)
                routerItem->child(i)->setIcon(0, Picture(kDownloadImage));
    ++m_Outstanding;
    m_pWorker->Add(job);
}

void CXTreeFiles::MakeFlashableSet(const Router& router)
{
    const std::string folder = FolderOf(router);
    if (folder.empty())
        return;
    std::error_code code;
    std::filesystem::create_directories(folder + "/" + Rules::kFlashableFolder, code);
    for (const Rules::FlashableStep& step : Rules::FlashableSteps()) {
        std::string error;
        const bool ok = step.join ? Rules::JoinDataHalves(folder, error)
                                  : Rules::MakeFlashableCopy(folder, step.file, error);
        if (!ok)
            DIAG_LOG(DF_FTP, DL_ERROR, 0, "CXTreeFiles: flashable files of %s: %s", router.address.c_str(),
                     error.c_str());
    }
    RequestRepaint(router);
}

bool CXTreeFiles::UploadDropFile(const std::string& path, QTreeWidgetItem* at)
{
    QTreeWidgetItem* item = at != nullptr ? at : currentItem();
    const Router* router = RouterOf(item);
    std::error_code code;
    if (router == nullptr || !std::filesystem::is_regular_file(path, code)) {
        DIAG_LOG(DF_FTP, DL_ERROR, 0, "CXTreeFiles::UploadDropFile: %s has no router or is no file", path.c_str());
        return false;
    }
    // The router folder under the drop point: the nearest folder item, else the router's own.
    std::string folder;
    for (const QTreeWidgetItem* up = item; up != nullptr && ItemData(up) < Rules::kFirstRouterData; up = up->parent())
        if (ItemData(up) == Rules::kFolderData) {
            folder = up->data(0, kRemoteRole).toString().toStdString();
            break;
        }
    CRouterFileWorker::Job job;
    job.upload = true;
    job.target = TargetOf(*router);
    job.remote = folder;
    job.local = path;
    job.routerData = router->data;
    DIAG_LOG(DF_FTP, DL_INFO, 0, "CXTreeFiles::UploadDropFile: %s to %s", path.c_str(), router->address.c_str());
    if (QTreeWidgetItem* routerItem = RouterItemOfData(router->data))
        routerItem->setIcon(0, Picture(kUploadImage));
    ++m_Outstanding;
    m_pWorker->Add(job);
    return true;
}

void CXTreeFiles::OnTransferDone(const CRouterFileWorker::Result& result)
{
    if (m_Outstanding > 0)
        --m_Outstanding;
    const CRouterFileWorker::Job& job = result.job;
    if (result.ok)
        DIAG_LOG(DF_FTP, DL_INFO, 0, "CXTreeFiles: %s %s: done", job.target.text.c_str(), job.remote.c_str());
    else
        DIAG_LOG(DF_FTP, DL_ERROR, 0, "CXTreeFiles: %s %s: %s", job.target.text.c_str(), job.remote.c_str(),
                 result.error.c_str());
    QTreeWidgetItem* routerItem = RouterItemOfData(job.routerData);
    if (routerItem == nullptr)
        return;
    QTreeWidgetItem* shown = routerItem;
    if (!job.upload)
        for (int i = 0; i < routerItem->childCount(); ++i)
            if (ItemData(routerItem->child(i)) == job.itemData)
                shown = routerItem->child(i);
    if (result.ok) {
        shown->setIcon(0, Picture(shown == routerItem ? kFolderImage : kFileImage));
        shown->setToolTip(0, QString());
    } else {
        shown->setIcon(0, Picture(kErrorImage));
        shown->setToolTip(0, QString::fromStdString(GetLang().GetText(kFailedTextId) + "\n" + result.error));
    }
    if (const Router* router = RouterOfData(job.routerData))
        RequestRepaint(*router);
}

void CXTreeFiles::RequestRepaint(const Router& router)
{
    viewport()->update();
    // The router's node is redrawn by the frame's repaint timer too; it is
    // queued once, so that the queue stays bounded while nothing drains it.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CXTreeFiles::RequestRepaint");
    CCSLockGuard discoLock(GetDisco().GetLock(), "CXTreeFiles::RequestRepaint");
    CXNode* node = GetDisco().FindRouterById(router.serial);
    if (IsNodeAlive(node) != nullptr)
        TreeRepaintRequest::Add(node);
}

// ---- Drops ---------------------------------------------------------------------------------

namespace {

std::string DroppedFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
        return {};
    return data->urls().front().toLocalFile().toStdString();
}

} // namespace

void CXTreeFiles::dragEnterEvent(QDragEnterEvent* event)
{
    if (DroppedFile(event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void CXTreeFiles::dragMoveEvent(QDragMoveEvent* event)
{
    if (DroppedFile(event->mimeData()).empty() || RouterOf(itemAt(event->position().toPoint())) == nullptr) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void CXTreeFiles::dropEvent(QDropEvent* event)
{
    const std::string path = DroppedFile(event->mimeData());
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (path.empty() || item == nullptr) {
        event->ignore();
        return;
    }
    if (UploadDropFile(path, item))
        event->acceptProposedAction();
    else
        event->ignore();
}
