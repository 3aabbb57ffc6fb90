#pragma once
// Ends a root that the root factory made, as the shell does: its threads stop,
// its registration as the application or upload root is cleared, and it goes.
#include <memory>

#include "model/XNode.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"

inline void DestroyFactoryRoot(std::unique_ptr<CSysXRoot>& root)
{
    if (root == nullptr)
        return;
    root->KillThreadAndEvents();
    if (CXNode::GetAppRoot() == root.get())
        CXNode::SetAppRoot(nullptr);
    if (GetLoopbackRoot() == root.get())
        SetLoopbackRoot(nullptr);
    root.reset();
}
