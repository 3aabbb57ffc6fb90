/*
 * Shows the design to upload as a tree of its own, changing the root under the global node lock
 * and leaving selection, painting and keys to the base class apart from an upload hint and the
 * file shortcuts.
 */
#include "ui/trees/XTreeUpload.h"

#include <QKeyEvent>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "ui/trees/XTreeFrame.h"

namespace {
constexpr const char* kModule = "XTreeUpload";
} // namespace

CXTreeUpload::CXTreeUpload(QWidget* parent) : CXTree(parent)
{
    setObjectName(QStringLiteral("Upload Tree"));
}

std::string CXTreeUpload::PaneTitleText(const std::string& title, const std::string& designPath)
{
    return designPath.empty() ? title : title + " - " + designPath;
}

std::string CXTreeUpload::ShowUploadRoot(CXNode* uploadRoot, const std::string& designPath)
{
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTreeUpload::ShowUploadRoot");
        SetRootNodeIfChanged(uploadRoot);
    }
    // The lock is released by now, as the title needs no node. Without a root the path is dropped
    // even when one was passed, so the plain title comes back.
    return PaneTitleText(GetLang().GetText(kTitleTextId), uploadRoot != nullptr ? designPath : std::string());
}

void CXTreeUpload::OnSelectionChanged()
{
    CXTree::OnSelectionChanged();
    PostUploadHint(kUploadHintOperation, kModule);
}

uint32_t CXTreeUpload::CustomDraw_GetBitmapPainting(QTreeWidgetItem* item, int& x, int& y, int& width,
                                                    int& height) const
{
    return CustomDraw_GetComparisonOrStatusPainting(item, x, y, width, height);
}

void CXTreeUpload::keyPressEvent(QKeyEvent* event)
{
    // Tried before the base, so a key taken as a shortcut does not also move or search in the
    // tree.
    if (HandleFileShortcut(KeyCharacter(*event))) {
        event->accept();
        return;
    }
    CXTree::keyPressEvent(event);
}
