#include "system/GroupNameOrNumber.h"

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/XParent.h"
#include "system/XDomain.h"

namespace {
constexpr const char* kModule = "GroupNameOrNumber";
constexpr uint32_t kTextGroupWord = 941;
} // namespace

std::string GetGroupNameOrNumber(uint32_t number)
{
    CXParent* groups = GetLocalNode().GetGroupsContainer();
    CXNode* group = groups != nullptr ? groups->GetChildNode(number) : nullptr;
    if (group != nullptr)
        return group->GetName(0);
    ReportAssert(kModule, __LINE__);
    return GetLang().GetTextA(kTextGroupWord) + " " + std::to_string(number);
}
