/*
 * Shows a conditions container as the root of a tree and derives the pane title from that root's
 * state and its parent router. Selection, items and locking of references come from CXTree;
 * template files go to CXTreeTemplates.
 */
#include "ui/trees/XTreeConditions.h"

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "ui/trees/XTreeTemplates.h"

namespace {
constexpr const char* kModule = "XTreeConditions";
}

CXTreeConditions::CXTreeConditions(QWidget* parent) : CXTree(parent)
{
    setObjectName(QStringLiteral("Conditions Tree"));
}

void CXTreeConditions::SetConditionsRoot(CXNode* node)
{
    SetRootNodeIfChanged(node);
    setFocus();
}

std::string CXTreeConditions::PaneTitleText(const std::string& title, bool designRoot, const std::string& routerName)
{
    if (designRoot || routerName.empty())
        return title;
    // "Conditions" with router "R1" gives "Conditions - R1"; an empty router name leaves no
    // dangling dash.
    return title + " - " + routerName;
}

std::string CXTreeConditions::PaneTitle() const
{
    const std::string& title = GetLang().GetText(kTitleTextId);
    // Held until return, because root and router are bare node pointers that are used up to
    // GetFullName.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTreeConditions::OnLanguageChange");
    const CXNode* root = ResolveRef(GetRootRef());
    // ResolveRef gives null for an empty tree or a root that has gone; the plain title serves then
    // too.
    if (root == nullptr || root->HasFlag(CXNode::Design))
        return title;
    const CXNode* router = root->GetParent();
    if (router == nullptr || !router->IsRouterOrRoot()) {
        ReportAssert(kModule, __LINE__);
        return title;
    }
    return PaneTitleText(title, false, router->GetFullName());
}

uint32_t CXTreeConditions::LoadTemplateFile(const std::string& path)
{
    return CXTreeTemplates::LoadConditionsTemplate(path);
}
