/*
 * Opens, reuses and disposes of windows tied to one node. Both Show methods search their list
 * first and build a window only when no open one shows the node. A new window gets a handler that
 * leads back to Remove, which drops the entry and defers the deletion. A window destroyed
 * elsewhere leaves a null entry until the next DropClosed.
 */
#include "ui/shell/NodeDialogs.h"

#include <algorithm>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Diagnostics.h"
#include "model/XNode.h"
#include "subnets/DaliSubnet.h"
#include "ui/diagnostics/DlgSendCommand.h"
#include "ui/diagnostics/GridE2Dialog.h"

namespace {
constexpr const char* kModule = "NodeDialogs";

template <class Dialog>
void DropClosed(std::vector<QPointer<Dialog>>& list)
{
    // A window the frame destroyed with itself leaves a null pointer.
    list.erase(std::remove_if(list.begin(), list.end(), [](const QPointer<Dialog>& d) { return d.isNull(); }),
               list.end());
}

template <class Dialog>
Dialog* FindOpen(std::vector<QPointer<Dialog>>& list, const CXNode& node)
{
    // Null entries must go first, because the loop calls through each pointer without a test.
    DropClosed(list);
    for (const QPointer<Dialog>& dialog : list)
        if (dialog->ShowsNode(node))
            return dialog.data();
    return nullptr;
}

void BringUp(QDialog& dialog)
{
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

template <class Dialog>
intptr_t Remove(std::vector<QPointer<Dialog>>& list, Dialog* dialog)
{
    const auto at = std::find(list.begin(), list.end(), dialog);
    // The list can hold null entries, so a null argument could be found there; the separate test
    // keeps it from reaching deleteLater.
    if (dialog == nullptr || at == list.end()) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // Unlisted before the deferred deletion runs, so a request for the same node in between builds
    // a new window.
    list.erase(at);
    // Deleted once the close that told us has finished with it.
    dialog->deleteLater();
    return 0;
}
} // namespace

CNodeDialogs::~CNodeDialogs()
{
    // The closed handlers capture this object, so the windows must not outlive it; DeleteAll
    // covers only the node-data list.
    DeleteAll();
    DropClosed(m_SendCommand);
    for (const QPointer<CDlgSendCommand>& dialog : m_SendCommand)
        delete dialog.data();
}

CGridE2Dialog* CNodeDialogs::ShowNodeData(QWidget* frame, CXNode& node)
{
    CGridE2Dialog* dialog = FindOpen(m_NodeData, node);
    if (dialog == nullptr) {
        dialog = new CGridE2Dialog(frame);
        dialog->SetNode(node);
        dialog->SetClosedHandler([this](CGridE2Dialog* closed) { OnNodeDataDialogClosed(closed); });
        m_NodeData.emplace_back(dialog);
    }
    BringUp(*dialog);
    return dialog;
}

CDlgSendCommand* CNodeDialogs::ShowSendCommand(QWidget* frame, CXNode& line)
{
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CNodeDialogs::ShowSendCommand");
        if (line.GetSubFamily() != CDaliSubnet::kSubFamily) {
            ReportAssert(kModule, __LINE__);
            return nullptr;
        }
    }
    CDlgSendCommand* dialog = FindOpen(m_SendCommand, line);
    if (dialog == nullptr) {
        dialog = new CDlgSendCommand(frame, line);
        dialog->SetClosedHandler([this](CDlgSendCommand* closed) { OnSendCommandDialogClosed(closed); });
        m_SendCommand.emplace_back(dialog);
    }
    BringUp(*dialog);
    return dialog;
}

void CNodeDialogs::DeleteAll()
{
    DropClosed(m_NodeData);
    std::vector<QPointer<CGridE2Dialog>> open;
    // The member list is already empty while the windows are destroyed, so nothing their
    // destruction sets off can change the vector being walked.
    open.swap(m_NodeData);
    for (const QPointer<CGridE2Dialog>& dialog : open)
        delete dialog.data();
}

intptr_t CNodeDialogs::OnNodeDataDialogClosed(CGridE2Dialog* dialog)
{
    return Remove(m_NodeData, dialog);
}

intptr_t CNodeDialogs::OnSendCommandDialogClosed(CDlgSendCommand* dialog)
{
    return Remove(m_SendCommand, dialog);
}
