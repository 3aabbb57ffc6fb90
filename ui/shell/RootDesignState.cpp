/*
 * Answers the design-file commands from two places: the unsaved-changes mark is the Building flag
 * on the root itself, while the file path is kept here in a map by root pointer. Only the flag is
 * guarded by the global lock here; the map has no lock of its own.
 */
#include "ui/shell/RootDesignState.h"

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "system/SysXRoot.h"

bool CRootDesignState::HasUnsavedChanges(CSysXRoot* root)
{
    // Under the global lock: a queue thread that adds its built-in nodes
    // restores the flag before it lets the lock go.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CRootDesignState::HasUnsavedChanges");
    return root != nullptr && root->HasFlag(CXNode::Building);
}

void CRootDesignState::ClearUnsavedChanges(CSysXRoot* root)
{
    if (root != nullptr)
        root->ClearBuildingFlag();
}

void CRootDesignState::MarkUnsavedChanges(CSysXRoot* root)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CRootDesignState::MarkUnsavedChanges");
    if (root != nullptr)
        root->SetFlag(CXNode::Building, true);
}

bool CRootDesignState::IsLive(CSysXRoot* root)
{
    return root != nullptr && root->IsLive();
}

std::string CRootDesignState::GetFilePath(CSysXRoot* root)
{
    // Looked up with find, as operator[] would add an empty entry for every root asked about. An
    // unknown root and a null one give an empty path.
    const auto found = m_Paths.find(root);
    return found != m_Paths.end() ? found->second : std::string();
}

void CRootDesignState::SetFilePath(CSysXRoot* root, const std::string& path)
{
    if (root != nullptr)
        m_Paths[root] = path;
}

CXNode* CRootDesignState::AsNode(CSysXRoot* root)
{
    // The conversion to the base class needs the full definition of CSysXRoot, which this source
    // file includes.
    return root;
}
