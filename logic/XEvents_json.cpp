// The routing document: {"offset", "namePrefix", "exclusions", "operations":
// [entry objects]}, read into the routing-entry container of the program's own
// router. Each element becomes a new entry; one that cannot be made is
// reported and skipped, and the others are still read.
#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "logic/RoutingEntryImport.h"
#include "logic/RoutingEntryTypeTexts.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/records/ProductId.h"
#include "products/RoutingEntries.h"
#include "settings/JSONObject.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "logic/LocalDomain.h"

namespace {

constexpr const char* kModule = "XEvents_w";
// CreateRoutingEntry's address for "the first free one".
constexpr uint32_t kFirstFreeAddress = 0xFFFF;

std::string TextOf(const rapidjson::Value& value) { return std::string(value.GetString(), value.GetStringLength()); }

// The routing-entry container of the program's own router: the local domain
// of the container's root, else the process's local node.
CXEvents* OwnRoutingContainer(const CXNode& node)
{
    CXDomain* local = LocalDomainOf(node);
    if (local == nullptr)
        local = &GetLocalNode();
    return dynamic_cast<CXEvents*>(local->GetRoutingsContainer());
}

// The action code of an element's "type"; false when it names none that
// makes a routing entry.
bool EntryCodeOf(const rapidjson::Value& type, uint8_t& code)
{
    if (type.IsString()) {
        const std::string text = TextOf(type);
        code = RoutingEntryTypeCode(text);
        // Made into a new entry, an unknown text would be an entry of some
        // kind nobody asked for.
        if (code == kNoAction)
            return false;
    } else if (type.IsUint() && type.GetUint() <= 0xFF)
        code = static_cast<uint8_t>(type.GetUint());
    else
        return false;
    // Only the routing-entry kinds: a schedule's code would put a schedule
    // entry among the routing entries.
    CProductId productId;
    GetRoutingEntryProductId(code, productId);
    return productId.IsValid() && productId.GetSubFamily() >= CXEvent::kFirstKind &&
           productId.GetSubFamily() <= CXEvent::kLastKind;
}

} // namespace

void CXEvents::ReadImportOptions(const rapidjson::Value& document, RoutingEntryImport& import)
{
    if (const rapidjson::Value* offset = JSONObject::FindMemberValue(document, "offset")) {
        if (offset->IsUint())
            import.offset = offset->GetUint();
        else
            DIAG_LOG(DF_JSON, DL_ERROR, 0, "CXEvents::Deserialize - \"offset\" is no whole number; no offset");
    }
    if (const rapidjson::Value* prefix = JSONObject::FindMemberValue(document, "namePrefix")) {
        if (prefix->IsString())
            import.namePrefix = TextOf(*prefix);
        else
            DIAG_LOG(DF_JSON, DL_ERROR, 0, "CXEvents::Deserialize - \"namePrefix\" is no text; no prefix");
    }
    if (const rapidjson::Value* exclusions = JSONObject::FindMemberValue(document, "exclusions")) {
        if (!exclusions->IsArray()) {
            DIAG_LOG(DF_JSON, DL_ERROR, 0, "CXEvents::Deserialize - \"exclusions\" is no array; no exclusions");
            return;
        }
        for (const rapidjson::Value& group : exclusions->GetArray()) {
            if (group.IsUint())
                import.exclusions.push_back(group.GetUint());
            else
                DIAG_LOG(DF_JSON, DL_ERROR, 0,
                         "CXEvents::Deserialize - an element of \"exclusions\" is no group; left out");
        }
    }
}

uint32_t CXEvents::Deserialize(const rapidjson::Value& document)
{
    if (!document.IsObject()) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CXEvents::Deserialize() failed. No DOM root object found...");
        return 0;
    }
    RoutingEntryImport import;
    ReadImportOptions(document, import);
    CXEvents* target = OwnRoutingContainer(*this);
    if (target == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    const rapidjson::Value* operations = JSONObject::FindMemberValue(document, "operations");
    if (operations == nullptr)
        return 0;
    if (!operations->IsArray()) {
        DIAG_LOG(DF_JSON, DL_ERROR, 0, "CXEvents::Deserialize - \"operations\" is no array; nothing added");
        return 0;
    }

    CCSLockGuard global(&CXNode::GetGlobalLock(), "CXEvents::Deserialize");
    CCSLockGuard node(target->GetLock(), "CXEvents::Deserialize");
    uint32_t added = 0;
    for (const rapidjson::Value& element : operations->GetArray()) {
        if (!element.IsObject()) {
            DIAG_LOG(DF_JSON, DL_ERROR, 0,
                     "CXEvents::Deserialize - an element of \"operations\" is no object; left out");
            continue;
        }
        const rapidjson::Value* type = JSONObject::FindMemberValue(element, "type");
        uint8_t code = 0;
        if (type == nullptr || !EntryCodeOf(*type, code)) {
            ReportAssert(kModule, __LINE__);
            DIAG_LOG(DF_JSON, DL_ERROR, 0,
                     "CXEvents::Deserialize - an element of \"operations\" has no routing-entry \"type\"; left out");
            continue;
        }
        // Only the built-in addresses 0 and 1 are kept; any other gets a generated one.
        uint32_t address = kFirstFreeAddress;
        if (const rapidjson::Value* id = JSONObject::FindMemberValue(element, "id")) {
            if (id->IsUint())
                address = id->GetUint();
            else
                DIAG_LOG(DF_JSON, DL_ERROR, 0, "CXEvents::Deserialize - an \"id\" is no whole number; not used");
        }
        auto* entry = dynamic_cast<CXEvent*>(CreateRoutingEntry(code, target, address, 1, std::string()));
        if (entry == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        entry->Deserialize(element, true);
        entry->ApplyGroupOffset(import, JSONObject::FindMemberValue(element, "trigger") != nullptr,
                                JSONObject::FindMemberValue(element, "action") != nullptr);
        ++added;
        entry->MarkRoutingChanged();
        entry->UpdateHardware(true, true);
        // Its creation filed it under its first trigger and action words.
        target->RemoveEntryFromMaps(entry);
        target->AddEntryToMaps(entry);
    }
    if (added > 0) {
        if (auto* root = dynamic_cast<CSysXRoot*>(GetAppRoot()))
            root->NotifyChangesHaveBeenApplied(false);
    }
    return added;
}
