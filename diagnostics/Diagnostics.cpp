// CDiagnostics, core half: the node, the logging of a system message, the
// address exclusion and the filters handed to the reader. The node properties
// are the tool half, in Diagnostics_w.cpp.
#include "diagnostics/Diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "diagnostics/DiagnosticReader.h"
#include "foundation/ExLock.h"
#include "foundation/StringUtils.h"
#include "foundation/Subject.h"
#include "model/ContainerNodeData.h"
#include "model/SysXMsgTrace.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/records/Entity.h"
#include "model/records/ProductId.h"
#include "settings/UserProfile.h"

namespace {
constexpr const char* kModule = "Diagnostics.cpp";
constexpr unsigned kFieldName = 8;
static_assert(CDiagnostics::kSubFamily == SF_Diagnostics);

// Feature colours by feature number (0x00BBGGRR); features not listed are black.
constexpr DiagnosticsColour kFeatureColours[] = {
    0,        0xE10000, 0x00AF00, 0,        0x00A5FF, 0,        0,        0xCD4BE1, 0,        0x00AF00,
    0x282828, 0x999999, 0x009C6A, 0x005A96, 0xA8A83D, 0x0000AF, 0x00AF00, 0x780000, 0x0090CC, 0,
    0,        0,        0,        0,        0,        0,        0,        0,        0,
};
static_assert(std::size(kFeatureColours) == CDiagnostics::kFeatureColourCount);

// Colours of the escape codes 30 to 38; 37 is black, not white.
constexpr DiagnosticsColour kEscapeColours[] = {
    0x000000, 0x0000FF, 0x00E100, 0x00E1E1, 0xE10000, 0xFF00FF, 0xFFFF00, 0x000000, 0x00A5FF,
};
static_assert(std::size(kEscapeColours) == CDiagnostics::kEscapeColourCount);

// The diagnostics node's own product record. Asking the node factory instead
// would report an assertion while the catalogue is empty, and that report
// needs the writer that is being built.
const CEntity& DiagnosticsProductRecord()
{
    static const CEntity record(CProductId(CDiagnostics::kSubFamily), NF_History, 546, 170);
    return record;
}
} // namespace

CDiagnostics::CDiagnostics()
    : CXNode(CProductId(kSubFamily), 0, &DiagnosticsProductRecord()),
      m_pcsDiag(std::make_unique<CExLock>("m_pcsDiag"))
{
    if (CSubject* subject = GetSubject())
        subject->CreateLock("CDiagnostics::m_pcs");
    InitNodeData(std::make_unique<ContainerNodeData>(this));
    if (m_pNodeData && GetFieldLength(kFieldName) > 0) {
        // Written in place: a node under construction has nothing to send or save.
        char* name = reinterpret_cast<char*>(m_pNodeData->GetFieldData(kFieldName));
        std::snprintf(name, GetFieldLength(kFieldName), "%s", "Diagnostics");
    }
    std::copy(std::begin(kFeatureColours), std::end(kFeatureColours), m_FeatureColours);
    std::copy(std::begin(kEscapeColours), std::end(kEscapeColours), m_EscapeColours);
}

CDiagnostics::~CDiagnostics() = default;

// ---- Operations of CXNode ----------------------------------------------------------

size_t CDiagnostics::GetMemorySize() const
{
    return sizeof(CDiagnostics);
}

bool CDiagnostics::SaveToFlash()
{
    return true;
}

void CDiagnostics::UpdateHardware(bool /*updateTimeStamp*/, bool /*updateVersions*/)
{
    ClearModified();
}

void CDiagnostics::SetMode(DiagnosticsMode mode)
{
    SetProcessMode(mode);
}
int CDiagnostics::LogMsg(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
                         const CXMsg& msg, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string line = BuildMsgLogLine(msg, format, args);
    va_end(args);
    if (diagnostics_detail::HoldIfIncompleteWriter(this, featureWord, level, line.c_str()))
        return 1;
    return AddMessage(featureWord, level, notificationType, kDiagOriginLocal, line.data());
}

// ---- Colours -----------------------------------------------------------------------

DiagnosticsColour CDiagnostics::GetFeatureColour(uint32_t feature) const
{
    return feature < kFeatureColourCount ? m_FeatureColours[feature] : 0;
}

DiagnosticsColour CDiagnostics::GetEscapeColour(uint32_t code) const
{
    const uint32_t index = code > 29 ? code - 30 : code;
    return index < kEscapeColourCount ? m_EscapeColours[index] : 0;
}
int CDiagnostics::SetFeatureEntry(const DiagnosticsFeatureEntry& entry)
{
    auto table = std::make_unique<DiagnosticsFeatureTable>(GetFeatureTable());
    if (entry.number == kAllFeatureEntries) {
        for (DiagnosticsFeatureEntry& e : *table) {
            if (entry.enabled != kLeaveUnchanged)
                e.enabled = entry.enabled;
            if (entry.maxLevel != kLeaveUnchanged)
                e.maxLevel = entry.maxLevel;
        }
    } else if (entry.number >= kDiagnosticsFeatureCount) {
        return 1;
    } else {
        DiagnosticsFeatureEntry& e = (*table)[entry.number];
        e = entry;
        e.idText[sizeof e.idText - 1] = '\0';
        ParseFeatureIdList(e);
    }
    ReplaceFeatureTable(std::move(table));
    if (!CopyFiltersToReader(false))
        ReportAssert(kModule, __LINE__);
    SetCaptureSettingsChanged(true);
    return 0;
}
int CDiagnostics::BuildAddressExclusion(uint32_t address, std::string& text)
{
    const DiagnosticsAddressFilter filter = GetAddressFilter();
    // Every non-empty list ends with entries that cover every address; only
    // the entries written for routers tell whether this one is covered already.
    for (const DiagnosticsAddressFilterEntry& entry : filter) {
        if (!IsWholeAddressRange(entry) && AddressFilterRangeContains(address, entry))
            return 1;
    }
    std::string dotted;
    IPv4ToString(address, dotted);
    const std::string display = filter.empty() ? std::string()
                                               : GetUserProfile().GetString("Diagnostics Address Display Filter", "");
    // An empty profile text would leave "!a.b.c.d," and with it the exclusion
    // of every other router: exclude this one from all instead.
    text = "!" + dotted + "," + (display.empty() ? std::string("*") : display);
    return 0;
}

void CDiagnostics::RestrictToAddress(uint32_t /*address*/) {}

int CDiagnostics::ExcludeAddress(uint32_t address)
{
    std::string text;
    if (BuildAddressExclusion(address, text) == 1)
        return 1;
    StoreAndApplyAddressFilter("Diagnostics Address Capture Filter", text);
    return 0;
}

// ---- Applying and storing -------------------------------------------------------------------

int CDiagnostics::ApplyFilters(const std::string& featureText, const std::string& combinedText)
{
    if (!featureText.empty())
        ParseCaptureFilter(featureText);
    const size_t bar = combinedText.find('|');
    SetAppliedCaptureFilter(bar != std::string::npos ? combinedText.substr(0, bar) : featureText);
    // The new list is built aside and swapped in whole.
    if (bar != std::string::npos) {
        std::string addresses = combinedText.substr(bar + 1);
        ParseAddressFilter(addresses);
    } else {
        SetAddressFilter({});
    }
    CopyFiltersToReader(true);
    return 0;
}

int CDiagnostics::ApplyFilterTexts(const char* featureText, const char* combinedText)
{
    return ApplyFilters(featureText != nullptr ? featureText : "", combinedText != nullptr ? combinedText : "");
}

bool CDiagnostics::CopyFiltersToReader(bool sendWhenOn)
{
    CDiagnosticReader* reader = GetAttachedReader();
    if (reader == nullptr)
        return false;
    reader->SetCaptureCopies(GetFeatureTable(), GetAddressFilter());
    if (sendWhenOn && IsDiagnosticsOn())
        reader->SendCaptureFilter(true, CDiagnosticReader::kAllRouters);
    return true;
}

void CDiagnostics::StoreAndApplyAddressFilter(const char* entry, const std::string& text)
{
    GetUserProfile().SetString(entry, text);
    // The feature table stays; the writer's address filter is replaced.
    GetDiagnostics().ApplyFilters("", "|" + text);
}