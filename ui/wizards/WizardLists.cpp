/*
 * Reads groups and conditions afresh from the local node and shapes them into text and value
 * pairs. ReadGroups and ReadConditions walk the containers and report a missing one;
 * FilteredGroups and ConditionChoices build on them and turn that failure into a list a page can
 * still show. GroupName looks up a single group and reports nothing.
 */
#include "ui/wizards/WizardLists.h"

#include <algorithm>
#include <cctype>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace wizardlists {

namespace {

constexpr uint32_t kNoConditionText = 3273;

std::string Lower(std::string text)
{
    // std::tolower is undefined for most negative values, so the lambda takes each byte as
    // unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The application root's local domain, as the wizard's generator reads it.
CXDomain& LocalNode()
{
    // Without a root of this type, or without a local domain in it, GetLocalNode() supplies the
    // domain.
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    if (root != nullptr && root->GetLocalDomain() != nullptr)
        return *root->GetLocalDomain();
    return GetLocalNode();
}

std::vector<CXNode*> Children(const CXParent& container)
{
    std::vector<CXNode*> children;
    container.GetChildren(children);
    // Callers dereference each child unchecked, so null entries are dropped here; the order of the
    // rest is kept.
    children.erase(std::remove(children.begin(), children.end(), nullptr), children.end());
    return children;
}

} // namespace

std::string GroupLabel(const std::string& name, uint32_t number)
{
    return name + " (" + std::to_string(number) + ")";
}

// The label includes the number, so "Hall (17)" is found by "hall" and by "17".
bool FilterGroupLabel(const std::string& label, const std::string& filter)
{
    return filter.empty() || Lower(label).find(Lower(filter)) != std::string::npos;
}

std::optional<std::vector<WizardGroup>> ReadGroups(const char* module)
{
    const CXParent* container = LocalNode().GetGroupsContainer();
    if (container == nullptr) {
        ReportAssert(module, __LINE__);
        return std::nullopt;
    }
    std::vector<WizardGroup> groups;
    for (const CXNode* group : Children(*container))
        if (group->GetID() != 0)
            groups.push_back({group->GetID(), group->GetName()});
    return groups;
}

std::optional<std::vector<WizardListEntry>> ReadConditions(const char* module)
{
    const CXParent* container = LocalNode().GetConditionsContainer();
    if (container == nullptr) {
        ReportAssert(module, __LINE__);
        return std::nullopt;
    }
    std::vector<WizardListEntry> conditions;
    // Reference number 0 is listed as 1 and 4 as 5.
    for (const CXNode* condition : Children(*container))
        conditions.push_back({condition->GetName(), static_cast<int32_t>(condition->GetRefNumber()) + 1});
    return conditions;
}

// Unlike ReadGroups, this does not exclude group 0. An empty result can also mean a group whose
// name is empty.
std::string GroupName(uint32_t number)
{
    const CXParent* container = LocalNode().GetGroupsContainer();
    const CXNode* group = container != nullptr ? container->GetChild(number) : nullptr;
    return group != nullptr ? group->GetName() : std::string();
}

std::vector<WizardListEntry> FilteredGroups(const char* module, const std::string& filter)
{
    std::vector<WizardListEntry> entries;
    // value_or returns its own vector, which the loop keeps alive after the temporary optional is
    // gone.
    for (const WizardGroup& group : ReadGroups(module).value_or(std::vector<WizardGroup>{})) {
        std::string label = GroupLabel(group.name, group.number);
        if (FilterGroupLabel(label, filter))
            entries.push_back({std::move(label), static_cast<int32_t>(group.number)});
    }
    return entries;
}

std::vector<WizardListEntry> ConditionChoices(const char* module)
{
    // The "no condition" entry goes in before the read, so the list has one entry even when the
    // container is missing.
    std::vector<WizardListEntry> entries{{GetLang().GetText(kNoConditionText), -1}};
    for (WizardListEntry& condition : ReadConditions(module).value_or(std::vector<WizardListEntry>{}))
        entries.push_back(std::move(condition));
    return entries;
}

} // namespace wizardlists
