/*
 * Builds the message in the constructor and sends it later, so sending needs the root but no
 * longer the node.
 */
#include "logic/RouterDeletionNotice.h"

#include "foundation/Diagnostics.h"
#include "model/SysXMessageNames.h"
#include "model/XNode.h"
#include "system/SysXRoot.h"

namespace {

constexpr const char* kModule = "RouterDeletionNotice";

} // namespace

CRouterDeletionNotice::CRouterDeletionNotice(const CXNode& node)
{
    node.BuildAddressEx(m_Buffer.data(), nullptr, false);
    m_bReady = m_Msg.ChangeTree(m_Buffer.data(), false);
    if (m_bReady)
        m_Msg.AddOperation(SysXMakeOperation(SysXUIBrowseSet, 0));
    else
        ReportAssert(kModule, __LINE__);
}

void CRouterDeletionNotice::SendToAllRouters(CSysXRoot* root)
{
    if (!m_bReady)
        return;
    // Reached only with a message ready; a failed build was already reported in the constructor
    // and returns silently above.
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    root->SendToAllRouters(m_Msg);
}
