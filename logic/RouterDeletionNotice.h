#pragma once
// What tells every router that a logic node of this program's own router went:
// a set-fields message without fields, addressed to the node. It is built
// while the node still exists and sent once it is gone.
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"

class CSysXRoot;
class CXNode;

class CRouterDeletionNotice {
public:
    // A notice that cannot be built is reported and sends nothing.
    explicit CRouterDeletionNotice(const CXNode& node);
    CRouterDeletionNotice(const CRouterDeletionNotice&) = delete;
    CRouterDeletionNotice& operator=(const CRouterDeletionNotice&) = delete;

    // Without a root the notice is reported and goes nowhere.
    void SendToAllRouters(CSysXRoot* root);

private:
    SysXMsgBuffer m_Buffer{};
    CXMsg m_Msg;
    bool m_bReady = false;
};
