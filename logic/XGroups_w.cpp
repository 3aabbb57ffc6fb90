// The design side of the group container: export, the import of version
// 4.2x group names, upload of the names and matching.
#include "logic/XGroups.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"
#include "logic/XGroup.h"
#include "model/ExportFileName.h"
#include "model/Legacy42xNode.h"
#include "platform/Utf16.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "XGroups_w";
// The name field of a legacy record.
constexpr unsigned kLegacyNameField = 8;

// The text of a legacy record's name field: 8-bit text up to its first zero,
// with the bytes that are no UTF-8 replaced.
std::string LegacyName(const C42xNode& record)
{
    const uint16_t length = record.GetFieldLength(kLegacyNameField);
    if (length == 0)
        return {};
    std::vector<uint8_t> bytes(length, 0);
    if (!record.GetFieldData(kLegacyNameField, 0, static_cast<uint16_t>(length - 1), bytes.data()))
        return {};
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    std::string name(bytes.begin(), end);
    platform::ReplaceInvalidUtf8(name);
    return name;
}

} // namespace

// ---- Export ------------------------------------------------------------------------------------------

std::string CXGroups::MakeExportFolderName(const std::string& name)
{
    // "." and ".." would put the export beside or above the chosen folder.
    if (std::all_of(name.begin(), name.end(), [](char c) { return c == '.'; }))
        return "_";
    return MakeExportFileName(name);
}

void CXGroups::ExportToFileSystem(const std::string& folder)
{
    if (!IsLocalDomainContainer()) {
        CXQueue::ExportToFileSystem(folder);
        return;
    }
    std::string ownFolder;
    try {
        const std::filesystem::path path = std::filesystem::path(folder) / MakeExportFolderName(GetNameAtAddress());
        ownFolder = path.string();
        std::error_code error;
        std::filesystem::create_directory(path, error);
        if (error)
            DIAG_LOG(DF_FILES, DL_ERROR, 0, "CXGroups ExportToFileSystem failure, gle: %u\n",
                     static_cast<unsigned>(error.value()));
    } catch (const std::exception& error) {
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "CXGroups ExportToFileSystem failure: %s", error.what());
        return;
    }
    // The groups are written either way: a folder that is already there is written into.
    CXParent::ExportToFile(ownFolder);
    std::vector<CXNode*> children;
    GetChildren(children);
    for (CXNode* child : children) {
        if (dynamic_cast<CXGroup*>(child) == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        child->ExportToFile(ownFolder);
    }
}

// ---- Version 4.2x import -------------------------------------------------------------------------------

uint32_t CXGroups::ConvertFromV4(const C42xNode* legacy)
{
    if (legacy == nullptr)
        return 0;
    if (legacy->GetAddress() != kLegacyAddress) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    CXGroups* local = LocalDomainGroups();
    const uint16_t count = legacy->GetChildCount();
    for (uint16_t index = 0; index < count; ++index) {
        const C42xNode* record = legacy->GetChild(index);
        if (record == nullptr)
            continue;
        // Legacy group numbers start at 0.
        const uint32_t number = record->GetAddress() + 1;
        CXGroup* own = FindOrAddGroup(number, false);
        CXGroup* workgroup = local != nullptr ? local->FindOrAddGroup(number, false) : nullptr;
        if (own == nullptr || workgroup == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        const std::string name = LegacyName(*record);
        if (name.empty())
            continue;
        own->SetName(name, false);
        workgroup->SetName(name, false);
    }
    return count;
}

// ---- Upload and matching ----------------------------------------------------------------------------------

bool CXGroups::Upload(bool /*live*/)
{
    auto* matched = dynamic_cast<CXParent*>(GetMatchedNode());
    if (matched == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const CXNode* router = GetParent();
    const bool createMissing = router != nullptr && router->HasFlag(Design);
    std::vector<CXNode*> designGroups;
    matched->GetChildren(designGroups);
    bool changed = false;
    for (CXNode* design : designGroups) {
        const std::string name = design->GetName(1);
        if (name.empty())
            continue;
        const uint32_t number = design->GetID();
        CXGroup* group = GetGroup(number);
        if (group == nullptr && createMissing)
            group = AddGroup(number, true);
        if (group == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // Tracked, so that the name goes out with the next hardware update.
        if (group->SetName(name, true))
            changed = true;
    }
    return changed;
}

uint32_t CXGroups::MergeMatchState(CXNode* other)
{
    // The container's own pairing; its groups are paired by number below, not
    // by the parent's walk.
    const uint32_t state = CXNode::MergeMatchState(other);
    if (m_pMatchedNode == nullptr || state < 2 || state > 14 || !IsUploadable() || other != m_pMatchedNode)
        return state;
    if (GetChildCount() == 0 && other->GetChildCount() == 0) {
        SetMatchState(8);
        other->SetMatchState(8);
    } else {
        std::vector<CXNode*> children;
        GetChildren(children);
        for (CXNode* child : children) {
            if (!child->IsOpenForMatching())
                continue;
            auto* theirs = dynamic_cast<CXGroup*>(other->GetChild(child->GetID()));
            if (theirs == nullptr)
                continue;
            child->SetMatchedNode(theirs);
            theirs->SetMatchedNode(child);
            const uint32_t pairState = child->IsConfigurationEqual(theirs) ? 8 : 6;
            child->SetMatchState(pairState);
            theirs->SetMatchState(pairState);
            child->NotifyObservers(ONT_UpdateNode, 0);
            theirs->NotifyObservers(ONT_UpdateNode, 0);
        }
    }
    UpdateUploadState();
    return m_MatchState;
}
