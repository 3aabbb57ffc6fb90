// The system root's facts about the whole workgroup: the problem records of the
// diagnostic report, the load summary, the export of the system as a folder
// tree, the router list for scripting and the recalculation of the design's
// derived sequence data. The routers and the logic containers do the detailed
// work; the root walks the routers and its local domain and combines what
// they give.
#include "system/SysXRoot.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Win32File.h"
#include "model/DiagnosticsRecord.h"
#include "model/ExportFileName.h"
#include "model/GroupingRecord.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "system/XDomain.h"

namespace {
constexpr const char* kModule = "SysXRoot_diagnostics";

// Request bits of the diagnostic report, which are also the kinds of the records made for them.
constexpr uint32_t kRequestRoutingEntries = 0x8;
constexpr uint32_t kCircularReference = 0x10;
constexpr uint32_t kInputConditionMismatch = 0x400;
constexpr uint32_t kSharedGroupAndPollingInput = 0x800;
constexpr uint32_t kConditionWithoutInputSource = 0x1000;
// Selection bit of the report list that adds the routers.
constexpr uint32_t kReportRouters = 0x4;
constexpr uint32_t kExportProgress = 3057;

CSysXRoot::DiagnosticsServices& DiagnosticsServicesRecord()
{
    static CSysXRoot::DiagnosticsServices services;
    return services;
}

// The inputs of every input unit of the workgroup, router by router in child
// order, each router's DALI subnets in child order.
std::vector<CXNode*> CollectWorkgroupInputs(const CSysXRoot& root)
{
    std::vector<CXNode*> inputs;
    if (root.GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return inputs;
    }
    for (CXDomain* router : root.GetRouters())
        router->CollectInputUnitData(inputs);
    return inputs;
}

// The export folder must be one entry directly below the base folder, so that
// no root name (whatever a design file holds) leads the export elsewhere.
bool LiesDirectlyBelow(const std::string& base, const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path parent = fs::path(base + "/").lexically_normal();
    const fs::path target = fs::path(folder).lexically_normal();
    const std::string name = target.filename().string();
    return !name.empty() && name != "." && name != ".." && (target.parent_path() / "") == parent;
}
} // namespace

void CSysXRoot::SetDiagnosticsServices(const DiagnosticsServices& services)
{
    DiagnosticsServicesRecord() = services;
}

const CSysXRoot::DiagnosticsServices& CSysXRoot::GetDiagnosticsServices()
{
    return DiagnosticsServicesRecord();
}

// ---- The diagnostic report -------------------------------------------------------------------

void CSysXRoot::GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                                   std::vector<uint32_t>& counters)
{
    if (GetChildList() == nullptr)
        ReportAssert(kModule, __LINE__);
    for (CXDomain* router : GetRouters())
        router->GetDiagnosticsData(list, context, counters);
    if (m_pLocalDomain == nullptr)
        return;

    const DiagnosticsServices& services = GetDiagnosticsServices();
    if (CXParent* conditions = m_pLocalDomain->GetConditionsContainer()) {
        const std::vector<CXNode*> inputs = CollectWorkgroupInputs(*this);
        if ((context & kCircularReference) && services.findCircularReferences != nullptr) {
            std::vector<std::vector<CXNode*>> paths;
            services.findCircularReferences(conditions, paths);
            for (const std::vector<CXNode*>& path : paths) {
                if (path.empty())
                    continue;
                DiagnosticsRecord record{path.front(), kCircularReference};
                if (services.circularPathText != nullptr)
                    record.text = services.circularPathText(conditions, path);
                list.push_back(std::move(record));
            }
        }
        if ((context & kInputConditionMismatch) && services.checkInputConditionMismatch != nullptr) {
            std::vector<std::pair<CXNode*, CXNode*>> mismatches;
            services.checkInputConditionMismatch(conditions, inputs, mismatches);
            // The record names the mismatching item by its id, its flag byte set to say it does.
            for (const auto& [node, item] : mismatches) {
                DiagnosticsRecord record{node, kInputConditionMismatch};
                record.value = item != nullptr ? item->GetID() : 0;
                record.count = 1;
                list.push_back(std::move(record));
            }
        }
        if (context & kSharedGroupAndPollingInput) {
            if (services.isGroupAndPollingInputUnique != nullptr) {
                for (CXNode* input : inputs) {
                    if (!services.isGroupAndPollingInputUnique(inputs, input))
                        list.push_back(DiagnosticsRecord{input, kSharedGroupAndPollingInput});
                }
            }
            // Conditions without an input source are asked for only beside the shared inputs.
            if ((context & kConditionWithoutInputSource) && services.getConditionsWithoutInputSource != nullptr) {
                std::vector<CXNode*> found;
                services.getConditionsWithoutInputSource(conditions, inputs, found);
                for (CXNode* condition : found)
                    list.push_back(DiagnosticsRecord{condition, kConditionWithoutInputSource});
            }
        }
    }
    if (context & kRequestRoutingEntries) {
        if (CXParent* routings = m_pLocalDomain->GetRoutingsContainer())
            routings->GetDiagnosticsData(list, context, counters);
    }
}

void CSysXRoot::CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                                   const std::vector<uint32_t>& groups)
{
    CXParent::CollectDiagnostics(list, flags, groups);
    if (m_pLocalDomain != nullptr)
        m_pLocalDomain->CollectDiagnostics(list, flags, groups);
}

void CSysXRoot::CollectForReport(std::vector<GroupingRecord>& list, uint32_t flags)
{
    CXParent::CollectForReport(list, flags);
    if (flags & kReportRouters) {
        for (CXDomain* router : GetRouters())
            list.push_back(GroupingRecord{router, 0, {}});
    }
}

void CSysXRoot::CheckEmergencyTestTimes(std::vector<EmergencyReportEntry>& list, uint32_t options)
{
    CCSLockGuard guard(&GetGlobalLock(), "CSysXRoot::CheckEmergencyTestTimes");
    CXParent::CheckEmergencyTestTimes(list, options);
}

// ---- The load summary ------------------------------------------------------------------------

void CSysXRoot::GetSystemStats(SystemStats& stats)
{
    {
        CCSLockGuard guard(GetLock(), "CSysXRoot::GetSystemStats");
        for (const CXDomain* router : GetRouters())
            router->CollectSystemStats(stats);
    }
    if (m_pLocalDomain == nullptr)
        return;
    const DiagnosticsServices& services = GetDiagnosticsServices();
    if (CXParent* conditions = m_pLocalDomain->GetConditionsContainer()) {
        stats.Names.clear();
        std::vector<std::vector<CXNode*>> paths;
        if (services.findCircularReferences != nullptr)
            services.findCircularReferences(conditions, paths);
        if (!paths.empty()) {
            CCSLockGuard global(&GetGlobalLock(), "CSysXRoot::GetSystemStats");
            stats.NameCount = static_cast<uint32_t>(paths.size());
            // A condition deleted since the search still counts, but its name is gone with it.
            for (const std::vector<CXNode*>& path : paths) {
                if (!path.empty() && IsNodeAlive(path.front()) != nullptr)
                    stats.Names.push_back(path.front()->GetName());
            }
        }
    }
    if (CXParent* routings = m_pLocalDomain->GetRoutingsContainer()) {
        std::vector<DiagnosticsRecord> records;
        if (services.traceForwardEventEntries != nullptr)
            services.traceForwardEventEntries(routings, records);
        if (!records.empty())
            stats.CountF = static_cast<uint32_t>(records.size());
    }
}

// ---- Export and the router list --------------------------------------------------------------

void CSysXRoot::ExportToFileSystem(const std::string& folder)
{
    std::string exportFolder;
    try {
        const std::string candidate = folder + "/" + MakeExportFileName(GetName());
        if (!LiesDirectlyBelow(folder, candidate)) {
            DIAG_LOG(DF_FILES, DL_ERROR, 0, "CSysXRoot ExportToFileSystem failure: %s", candidate.c_str());
            return;
        }
        exportFolder = candidate;
        if (::mkdir(exportFolder.c_str(), 0777) != 0 && errno != EEXIST) {
            const int error = errno;
            DIAG_LOG(DF_FILES, DL_ERROR, 0, "CSysXRoot ExportToFileSystem failure, gle: %u",
                     static_cast<unsigned>(error));
        }
    } catch (const std::exception& error) {
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "CSysXRoot ExportToFileSystem failure: %s", error.what());
    }
    // Without a checked folder there is nowhere below the base folder to write to.
    if (exportFolder.empty())
        return;

    // The nodes' own exports report their own failures; the export goes on.
    CProgressInfo& progress = GetProgressInfo();
    progress.StartWithLimit(kExportProgress, 2);
    ExportToFile(exportFolder);
    progress.IncrementValue(1);
    if (m_pLocalDomain != nullptr)
        m_pLocalDomain->ExportToFileSystem(exportFolder);
    const std::vector<CXDomain*> routers = GetRouters();
    progress.IncrementLimit(static_cast<uint32_t>(routers.size()));
    for (CXDomain* router : routers) {
        router->ExportToFileSystem(exportFolder);
        progress.IncrementValue(1);
    }
    progress.Reset();
}

void CSysXRoot::TraceRouterList(const std::string& path) const
{
    CWin32File file(path, "w");
    if (!file.Open())
        return;
    const std::string name = GetName();
    std::string text = "# " + name + " " + std::to_string(GetChildCount()) + " routers\n";
    for (const CXDomain* router : GetRouters()) {
        const CDiscoMsg record = router->CopyDiscoMsg();
        text += std::to_string(router->GetUniqueID()) + ", " + IPv4Text(router->GetIPv4()) + ", " +
                IPv4Text(record.GetSubnetMask()) + ", " + std::to_string(record.GetClusterCommsPort()) + ", 0, " +
                name + "\n";
    }
    file.Write(text);
}

// ---- Derived sequence data -------------------------------------------------------------------

void CSysXRoot::RecalculateSequences()
{
    const DiagnosticsServices& services = GetDiagnosticsServices();
    CXParent* routings = m_pLocalDomain != nullptr ? m_pLocalDomain->GetRoutingsContainer() : nullptr;
    if (routings == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        if (services.calculateEventSequences != nullptr)
            services.calculateEventSequences(routings);
        if (services.rebuildRoutingData != nullptr)
            services.rebuildRoutingData(routings);
    }
    CXParent* schedules = m_pLocalDomain != nullptr ? m_pLocalDomain->GetSchedulerContainer() : nullptr;
    if (schedules == nullptr)
        ReportAssert(kModule, __LINE__);
    else if (services.rebuildRoutingData != nullptr)
        services.rebuildRoutingData(schedules);
    CalculateRoutersConditionGroups();
}
