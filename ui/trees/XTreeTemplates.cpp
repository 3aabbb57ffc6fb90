#include "ui/trees/XTreeTemplates.h"

#include <cerrno>
#include <cstring>

#include <rapidjson/error/en.h>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "settings/JsonEncodings.h"
#include "settings/JsonFiles.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {
constexpr const char* kModule = "XTreeTemplates";
constexpr size_t kAddressKey = 53;

void NotifyFailure(uint32_t textId, const std::string& value)
{
    GetUserNotifications().Notify(CXTreeTemplates::kFailureNotification,
                                  FillTextFormat(GetLang().GetText(textId), value).c_str());
}
} // namespace

FileDialogSettings CXTreeTemplates::DialogSettings(Kind kind, bool open)
{
    FileDialogSettings settings;
    settings.mode = open ? 1 : 0;
    settings.extensions = {"json"};
    const std::string filter = GetLang().GetText(kFilterTextId) + " (*.json)|*.json|";
    if (open) {
        settings.openTitle = GetLang().GetText(kOpenTitleTextId);
        settings.openFilter = filter;
    } else {
        settings.saveTitle = GetLang().GetText(kSaveTitleTextId);
        settings.saveFilter = filter;
        // Only the conditions tree asks before it overwrites a file.
        if (kind == Kind::Conditions)
            settings.flags = kOverwritePrompt;
    }
    return settings;
}

void CXTreeTemplates::NewDocument(Kind kind, rapidjson::Document& document)
{
    document.SetObject();
    auto& allocator = document.GetAllocator();
    if (kind == Kind::Conditions) {
        document.AddMember("type", "conditions", allocator);
    } else {
        document.AddMember("namePrefix", "", allocator);
        document.AddMember("offset", 100u, allocator);
        document.AddMember("groupMap", rapidjson::Value(rapidjson::kArrayType), allocator);
        rapidjson::Value exclusions(rapidjson::kArrayType);
        exclusions.PushBack(0u, allocator);
        document.AddMember("exclusions", exclusions, allocator);
    }
    document.AddMember("operations", rapidjson::Value(rapidjson::kArrayType), allocator);
}

std::string CXTreeTemplates::DocumentText(const rapidjson::Value& document)
{
    return JSONObject::ToPrettyText(document) + "\n";
}

bool CXTreeTemplates::SaveTemplate(Kind kind, const std::vector<uint32_t>& refs,
                                   const std::function<CXNode*(uint32_t)>& resolve, const std::string& path,
                                   const char* module)
{
    rapidjson::Document document;
    NewDocument(kind, document);
    CProgressInfo& progress = GetProgressInfo();
    progress.StartWithLimit(kProgressType, static_cast<uint32_t>(refs.size()));
    CCSLockGuard guard(&CXNode::GetGlobalLock(), kind == Kind::Conditions ? "CXTreeConditions::OnCreateTemplate"
                                                                           : "CXTreeDevice::OnCreateTemplate");
    for (uint32_t ref : refs) {
        progress.IncrementValue(1);
        CXNode* node = resolve ? resolve(ref) : nullptr;
        if (node == nullptr) {
            ReportAssert(module, __LINE__);
            continue;
        }
        node->SerializeOperation(document, {});
    }
    const std::string text = DocumentText(document);
    errno = 0;
    if (!JSONObject::WriteFileReplacing(path, text)) {
        // A failed write is a failure even when the file could be opened.
        const int error = errno != 0 ? errno : EIO;
        NotifyFailure(kWriteFailedTextId, std::strerror(error));
        return false;
    }
    GetUserNotifications().Notify(kSuccessNotification, GetLang().GetText(kSavedTextId).c_str());
    return true;
}

bool CXTreeTemplates::ReadTemplate(const std::string& path, rapidjson::Document& document)
{
    std::string text;
    if (!JSONObject::ReadWholeFile(path, text)) {
        NotifyFailure(kReadFailedTextId, "Failed to create file");
        return false;
    }
    // The iterative parser: however deep the file nests, the stack stays flat.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError()) {
        DIAG_LOG(DF_JSON, DL_ERROR, 0, "Parsing of template \"%s\" failed.", path.c_str());
        NotifyFailure(kReadFailedTextId, "Parsing failed");
        return false;
    }
    if (!document.IsObject()) {
        DIAG_LOG(DF_JSON, DL_ERROR, 0, "Parsing of template \"%s\" failed. No DOM root object found...", path.c_str());
        NotifyFailure(kReadFailedTextId, "Parsing failed");
        return false;
    }
    return true;
}

uint32_t CXTreeTemplates::LoadConditionsTemplate(const std::string& path)
{
    rapidjson::Document document;
    if (!ReadTemplate(path, document))
        return 0;
    CXParent* conditions = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTreeConditions::LoadTemplateFile");
        // The local domain of the application root: the local node when live, the
        // design's own when a design is open, so the template lands where the tree shows.
        const auto* root = dynamic_cast<const CSysXRoot*>(CXNode::GetAppRoot());
        CXDomain* local = root != nullptr && root->GetLocalDomain() != nullptr ? root->GetLocalDomain() : &GetLocalNode();
        conditions = local->GetConditionsContainer();
    }
    if (conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    conditions->Deserialize(document, true);
    const auto operations = document.FindMember("operations");
    if (operations == document.MemberEnd() || !operations->value.IsArray())
        return 0;
    return operations->value.Size();
}

CXNode* CXTreeTemplates::FindNode(const CSysXRoot& root, const TreeSelection& address)
{
    const uint32_t routerId = IPv4::FromStored(address.routerAddress).Get() & CXDomain::kRouterIdMask;
    CXNode* node = nullptr;
    for (CXDomain* router : root.GetRouters()) {
        if (router != nullptr && (router->GetAddress() & CXDomain::kRouterIdMask) == routerId) {
            node = router;
            break;
        }
    }
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    for (int32_t number : {address.subnet, address.device, address.subDevice}) {
        if (number <= 0)
            break;
        auto* parent = dynamic_cast<CXParent*>(node);
        CXNode* child = parent != nullptr ? parent->GetChild(static_cast<uint32_t>(number - 1)) : nullptr;
        if (child == nullptr) {
            ReportAssert(kModule, __LINE__);
            return nullptr;
        }
        node = child;
    }
    return node;
}

uint32_t CXTreeTemplates::LoadDeviceTemplate(const std::string& path)
{
    rapidjson::Document document;
    if (!ReadTemplate(path, document))
        return 0;
    const auto operations = document.FindMember("operations");
    if (operations == document.MemberEnd() || !operations->value.IsArray())
        return 0;
    uint32_t applied = 0;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTreeDevice::LoadTemplateFile");
    for (const rapidjson::Value& element : operations->value.GetArray()) {
        TreeSelection address;
        JSONObject::GetTreeSelection(kAddressKey, element, address);
        const auto* root = dynamic_cast<const CSysXRoot*>(CXNode::GetAppRoot());
        if (root == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        CXNode* node = FindNode(*root, address);
        if (node == nullptr)
            continue;
        node->Deserialize(element, true);
        node->UpdateHardware(true, true);
        ++applied;
    }
    return applied;
}
