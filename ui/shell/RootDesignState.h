#pragma once
// What the design-file commands read of a root: its unsaved-changes mark (the
// node flag the model sets when the design changes), whether it is live, and
// the design file it came from or was last written to.
#include <map>
#include <string>

#include "ui/shell/DesignFileCommands.h"

class CRootDesignState final : public IDesignRootState {
public:
    bool HasUnsavedChanges(CSysXRoot* root) override;
    void ClearUnsavedChanges(CSysXRoot* root) override;
    void MarkUnsavedChanges(CSysXRoot* root) override;
    bool IsLive(CSysXRoot* root) override;
    std::string GetFilePath(CSysXRoot* root) override;
    void SetFilePath(CSysXRoot* root, const std::string& path) override;
    CXNode* AsNode(CSysXRoot* root) override;

private:
    std::map<CSysXRoot*, std::string> m_Paths;
};
