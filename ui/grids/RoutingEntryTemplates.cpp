/*
 * Writes selected entries to a JSON template and makes entries or schedules from one. For writing,
 * WriteTemplate has NewDocument build the frame and AddEntries fill it, then saves the text and
 * notifies the user. For reading, a routing template is handed to its container as a whole, while
 * CreateSchedules walks the operations itself and checks each type and address before it makes a
 * node. Nodes are touched under the global system lock.
 */
#include "ui/grids/RoutingEntryTemplates.h"

#include <cerrno>
#include <cstring>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/tables/ActionNames.h"
#include "logic/RoutingEntryImport.h"
#include "logic/Schedule.h"
#include "logic/XEvents.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "products/RoutingEntries.h"
#include "settings/JSONObject.h"
#include "settings/JsonEncodings.h"
#include "settings/JsonFiles.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "ui/trees/XTreeTemplates.h"

namespace {

constexpr const char* kModule = "RoutingEntryView";

bool IsScheduleCode(uint8_t code)
{
    // A code counts as a schedule when its product id is valid and its sub-family lies from
    // kFirstKind to kLastKind, both included.
    CProductId productId;
    GetRoutingEntryProductId(code, productId);
    return productId.IsValid() && productId.GetSubFamily() >= CSchedule::kFirstKind &&
           productId.GetSubFamily() <= CSchedule::kLastKind;
}

} // namespace

void RoutingEntryTemplates::NewDocument(rapidjson::Document& document)
{
    // The value has to be an object before AddMember may be used on it. Members are built with the
    // document's own allocator, so they live as long as the document.
    document.SetObject();
    auto& allocator = document.GetAllocator();
    document.AddMember("namePrefix", "", allocator);
    document.AddMember("offset", 100u, allocator);
    document.AddMember("groupMap", rapidjson::Value(rapidjson::kArrayType), allocator);
    document.AddMember("exclusions", rapidjson::Value(rapidjson::kArrayType), allocator);
    document.AddMember("operations", rapidjson::Value(rapidjson::kArrayType), allocator);
}

void RoutingEntryTemplates::AddEntries(rapidjson::Document& document, const std::vector<CXNode*>& entries)
{
    CProgressInfo& progress = GetProgressInfo();
    for (CXNode* entry : entries) {
        CXNode* alive = IsNodeAlive(entry);
        if (alive == nullptr)
            ReportAssert(kModule, __LINE__);
        else
            alive->SerializeOperation(document, {});
        // Entries that have gone are counted as well, so the progress reaches the limit
        // WriteTemplate set from the size of the same list.
        progress.IncrementValue(1);
    }
}

bool RoutingEntryTemplates::WriteTemplate(const std::vector<CXNode*>& entries, const std::string& path)
{
    rapidjson::Document document;
    NewDocument(document);
    GetProgressInfo().StartWithLimit(kProgressType, static_cast<uint32_t>(entries.size()));
    {
        // The lock covers just the reading of the nodes. It is released before the file is
        // written, so slow storage does not hold up other users of the model.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CRoutingEntryView::OnCreateTemplate");
        AddEntries(document, entries);
    }
    // Cleared so that an error left over from an earlier call is not reported as the reason for
    // this one. If the write fails without setting errno, EIO supplies the text.
    errno = 0;
    if (!JSONObject::WriteFileReplacing(path, CXTreeTemplates::DocumentText(document))) {
        // Opened or not, a file that did not get the whole text is a failure.
        const int error = errno != 0 ? errno : EIO;
        GetUserNotifications().Notify(kFailureNotification,
                                      FillTextFormat(GetLang().GetText(kWriteFailedTextId), std::strerror(error)).c_str());
        return false;
    }
    GetUserNotifications().Notify(kSuccessNotification, GetLang().GetText(kSavedTextId).c_str());
    return true;
}

uint32_t RoutingEntryTemplates::CreateRoutingEntries(const std::string& path, CXEvents& container)
{
    rapidjson::Document document;
    if (!CXTreeTemplates::ReadTemplate(path, document))
        return 0;
    return container.Deserialize(document);
}

uint8_t RoutingEntryTemplates::ScheduleCodeOf(const rapidjson::Value* type)
{
    if (type == nullptr)
        return 0;
    uint8_t code = 0;
    if (type->IsString()) {
        const uint8_t named = CSchedule::ActionCodeOfTypeText(std::string(type->GetString(), type->GetStringLength()));
        // kNoAction is mapped to 0, the value by which this method says that no schedule is named.
        code = named == kNoAction ? 0 : named;
    } else if (type->IsUint()) {
        // A negative or fractional number is no unsigned integer, so it does not get here and the
        // code stays 0.
        code = CSchedule::ActionCodeOfKind(type->GetUint());
    }
    // Only a code that makes a schedule: anything else would be made as a
    // routing entry among the schedules.
    return code != 0 && code != kNoAction && IsScheduleCode(code) ? code : 0;
}

bool RoutingEntryTemplates::ScheduleAddressOf(const rapidjson::Value* id, uint32_t& address)
{
    if (id == nullptr) {
        address = kFirstFreeAddress;
        return true;
    }
    // The limit itself passes: 65535 is kFirstFreeAddress and asks for a free address, while
    // 65536, -1 and 1.5 are refused.
    if (!id->IsUint() || id->GetUint() > kFirstFreeAddress)
        return false;
    address = id->GetUint();
    return true;
}

uint32_t RoutingEntryTemplates::CreateSchedules(const std::string& path, CXParent& container)
{
    rapidjson::Document document;
    if (!CXTreeTemplates::ReadTemplate(path, document))
        return 0;
    RoutingEntryImport import;
    CXEvents::ReadImportOptions(document, import);
    // A document without an "operations" array makes nothing and returns before a lock is taken.
    const rapidjson::Value* operations = JSONObject::FindMemberValue(document, "operations");
    if (operations == nullptr || !operations->IsArray())
        return 0;

    // The global lock is taken before the container's own, the order the grid view uses too; the
    // reverse order could deadlock with it. Both are held until the last operation is done.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CSchedulerView::CreateFromTemplate");
    CCSLockGuard node(container.GetLock(), "CSchedulerView::CreateFromTemplate");
    uint32_t created = 0;
    for (const rapidjson::Value& element : operations->GetArray()) {
        if (!element.IsObject()) {
            DIAG_LOG(DF_JSON, DL_ERROR, 0, "CSchedulerView::CreateFromTemplate - an operation is no object; left out");
            continue;
        }
        // Type and address are checked before the node is made, so a refused element leaves no
        // half-filled schedule in the container.
        const uint8_t code = ScheduleCodeOf(JSONObject::FindMemberValue(element, "type"));
        if (code == 0) {
            DIAG_LOG(DF_JSON, DL_ERROR, 0,
                     "CSchedulerView::CreateFromTemplate - an operation's \"type\" names no schedule; left out");
            ReportAssert(kModule, __LINE__);
            continue;
        }
        uint32_t address = kFirstFreeAddress;
        if (!ScheduleAddressOf(JSONObject::FindMemberValue(element, "id"), address)) {
            DIAG_LOG(DF_JSON, DL_ERROR, 0,
                     "CSchedulerView::CreateFromTemplate - an operation's \"id\" is no address; left out");
            continue;
        }
        // The cast turns both a failed creation and a node of another class into null.
        auto* schedule = dynamic_cast<CSchedule*>(CreateRoutingEntry(code, &container, address, 1, std::string()));
        if (schedule == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // The element's own values are read first and the document's options applied after them.
        // The last argument of ApplyGroupOffset says whether the element has an "action" member.
        schedule->Deserialize(element, true);
        schedule->ApplyGroupOffset(import, false, JSONObject::FindMemberValue(element, "action") != nullptr);
        ++created;
        // The root is told once per schedule made. A missing root is reported, but the schedule
        // still counts.
        auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
        if (root == nullptr)
            ReportAssert(kModule, __LINE__);
        else
            root->NotifyChangesHaveBeenApplied(false);
    }
    return created;
}
