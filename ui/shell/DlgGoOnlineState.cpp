/*
 * Holds the rules behind the connect dialog, apart from any widget: which workgroups become rows,
 * which row a name picks, whether Connect may go ahead and what it stores. The functions are
 * static and work on their arguments and the application's global settings; questions to the user
 * go through IPrompts, so a caller decides how they appear. The one state kept is an atomic word
 * of notification codes, which notifying threads add to and the dialog empties.
 */
#include "ui/shell/DlgGoOnlineState.h"

#include <algorithm>

#include "comms/Disco.h"
#include "comms/Workgroup.h"
#include "foundation/AppVersion.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/tables/PerFileStrings.h"
#include "foundation/tables/VersionConstants.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "settings/UserProfile.h"

namespace {

constexpr uint32_t kRouterCountChanged = 35;
// Limit for the router count message; CheckConnect cuts off what goes beyond it.
constexpr size_t kMostNotificationChars = 500;
constexpr const char* kNoBreakSpace = "\xC2\xA0";

// The language text with its "%s" and "%u" places filled in order: the text is
// a translation, never a format, so a stray '%' in it stays as it is.
std::string Fill(const std::string& text, const std::vector<std::string>& values)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A place is filled only while values are left: "%s of %s" with the single value "a" gives
        // "a of %s". Inserted values are not scanned again, so a "%s" inside a name stays as it
        // is.
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'u') &&
            next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string LineBreaks(std::string text)
{
    // The language texts mark a line break with a backslash.
    std::replace(text.begin(), text.end(), '\\', '\n');
    return text;
}

} // namespace

std::string CDlgGoOnlineState::RoutersText(uint32_t found, uint32_t remembered)
{
    // With 3 routers found, a remembered 4 gives "3/4"; a remembered 0 or 3 gives just "3".
    if (remembered != 0 && remembered != found)
        return std::to_string(found) + "/" + std::to_string(remembered);
    return std::to_string(found);
}

std::vector<CDlgGoOnlineState::Row> CDlgGoOnlineState::WorkgroupRows(const std::vector<CWorkgroup*>& workgroups,
                                                                     const RememberedCount& remembered)
{
    std::vector<Row> rows;
    const AppVersion oldest(0x05000000u);
    for (CWorkgroup* workgroup : workgroups) {
        if (workgroup == nullptr) {
            ReportAssert("DlgGoOnline", __LINE__);
            continue;
        }
        if (!workgroup->AllMembersAtLeastVersion(oldest))
            continue;
        Row row;
        row.name = workgroup->GetName(0);
        const auto found = static_cast<uint32_t>(workgroup->GetMemberCount());
        // Calling an empty std::function would throw, so without a callback the count is taken as
        // 0.
        row.routers = RoutersText(found, remembered ? remembered(row.name) : 0);
        row.kind = "Workgroup";
        row.firmware = workgroup->GetFirmwareVersionsText();
        // Only valid while discovery's lock is held; a caller that keeps the rows longer must not
        // follow this pointer.
        row.node = workgroup;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<CDlgGoOnlineState::Row> CDlgGoOnlineState::DiscoveredRows(CDisco& disco, const RememberedCount& remembered)
{
    // Both locks are held until the rows are complete, so the remembered callback also runs under
    // them and must not wait for a thread that needs either.
    CCSLockGuard system(&CXNode::GetGlobalLock(), "CDlgGoOnline::PopulateConnectionsList");
    CCSLockGuard discovery(disco.GetLock(), "CDlgGoOnline::PopulateConnectionsList");
    std::vector<CWorkgroup*> workgroups;
    for (const auto& workgroup : disco.GetWorkgroups())
        workgroups.push_back(workgroup.get());
    return WorkgroupRows(workgroups, remembered);
}

std::optional<size_t> CDlgGoOnlineState::MatchRow(const std::vector<std::string>& rowTexts, const std::string& typed)
{
    if (typed.empty())
        return std::nullopt;
    // The row of that very name first: "WG 10" is another workgroup than "WG 1".
    for (size_t i = 0; i < rowTexts.size(); ++i) {
        if (rowTexts[i] == typed)
            return i;
    }
    for (size_t i = 0; i < rowTexts.size(); ++i) {
        const std::string& text = rowTexts[i];
        // The typed name has to begin with the row's text, not the other way round: "WG 1 east"
        // picks "WG 1", while "WG" picks nothing. An empty row text would match any name, so it is
        // skipped.
        if (!text.empty() && typed.compare(0, text.size(), text) == 0)
            return i;
    }
    return std::nullopt;
}

bool CDlgGoOnlineState::IsRefusedName(const std::string& name)
{
    return !IsValidFileName(name) || name == "." || name == "..";
}

std::string CDlgGoOnlineState::InvalidNameText()
{
    const CLang& lang = GetLang();
    std::string text = lang.GetText(855) + " '";
    for (size_t i = 0; i < kInvalidFileNameChars.size(); ++i) {
        if (i != 0)
            text += kNoBreakSpace;
        text += kInvalidFileNameChars[i];
    }
    text += "'.\n\n" + lang.GetText(856);
    return text;
}

CDlgGoOnlineState::ConnectOffer CDlgGoOnlineState::OfferConnect(const std::string& typed, bool rowSelected)
{
    // The empty name is tested first, so a dialog with nothing typed shows no reason even though
    // no row is selected.
    if (typed.empty())
        return {};
    if (!rowSelected)
        return {false, kNoMatchText};
    return {true, 0};
}

// Runs the checks from refusals to mere notices and stops at the first that fails. In each
// combined condition the question comes last, so the user is asked only when the facts call for
// it.
bool CDlgGoOnlineState::CheckConnect(const ConnectFacts& facts, IPrompts& prompts)
{
    const CLang& lang = GetLang();
    if (IsRefusedName(facts.name)) {
        prompts.Tell(854, InvalidNameText());
        return false;
    }
    // Serial ports and users of the top access level skip both firmware checks.
    if (!facts.standAlone && !facts.topAccessLevel) {
        const AppVersion own = AppVersion::FromStored(kApplicationVersion);
        const AppVersion firmware(facts.firmware);
        if (!firmware.IsCompatible()) {
            // Keeps the upper 16 bits of the program's own version and sets the ends of the range
            // named in the message: 0x05020304 gives 0x05020100 and 0x05020900.
            const uint32_t line = own.Get() & 0xFFFF0000u;
            prompts.Tell(863, Fill(lang.GetText(862), {AppVersion(line | 0x0100u).ToString(),
                                                        AppVersion(line | 0x0900u).ToString()}));
            return false;
        }
        // Only the upper 16 bits are compared: 0x05010000 against 0x05020000 asks the user,
        // 0x05020100 against 0x05020900 does not.
        if ((firmware.Get() & 0xFFFF0000u) != (own.Get() & 0xFFFF0000u) &&
            !prompts.Ask(3282, Fill(lang.GetText(3282), {facts.name})))
            return false;
    }
    if (facts.name.empty()) {
        prompts.Tell(864, lang.GetText(865));
        return false;
    }
    // The remaining checks concern the routers of a workgroup, which a serial port does not have.
    if (facts.standAlone)
        return true;
    if (!facts.canGoOnline &&
        !prompts.Ask(2886, Fill(lang.GetText(2886), {facts.name}) + "\n" +
                               LineBreaks(Fill(lang.GetText(2887), {facts.name, facts.name}))))
        return false;
    // A different router count, higher or lower, is only notified and does not stop the
    // connection.
    if (facts.rememberedRouters != 0 && facts.rememberedRouters != facts.foundRouters) {
        std::string text = LineBreaks(Fill(lang.GetText(3064), {std::to_string(facts.foundRouters),
                                                               std::to_string(facts.rememberedRouters)}));
        if (text.size() > kMostNotificationChars)
            text.resize(kMostNotificationChars);
        prompts.Notify(kRouterCountChanged, text);
    }
    return true;
}

// Types above 2 have no radio, so the dialog opens with none checked.
std::optional<CDlgGoOnlineState::DiscoveryControl> CDlgGoOnlineState::RadioForType(uint32_t type)
{
    switch (type) {
    case 0:
        return kNoDiscovery;
    case 1:
        return kPhilipsDiscovery;
    case 2:
        return kSimpleDiscovery;
    default:
        return std::nullopt;
    }
}

uint32_t CDlgGoOnlineState::TypeForControl(DiscoveryControl control, bool checked)
{
    switch (control) {
    case kNoDiscovery:
        return 0;
    // Only the box depends on checked. For a radio it is ignored, because a click may just have
    // turned the radio off and OnDiscoveryClicked checks it again.
    case kWithDiscovery:
        return checked ? 1 : 0;
    default:
        return 1;
    }
}

void CDlgGoOnlineState::SaveConnectionOptions(bool syncTime, bool overVpn)
{
    SystemOptions& options = GetSystemOptions();
    uint32_t word = options.GetPreferences();
    // Changes the one bit and keeps the others: 0x13 with syncTime becomes 0x17, and 0x17 without
    // it becomes 0x13.
    word = syncTime ? (word | kSyncTimeOption) : (word & ~kSyncTimeOption);
    options.SetPreferences(word);
    CUserProfile& profile = GetUserProfile();
    // The two values tied to VPN use are written only when the choice changes, so values set in
    // another way survive a connect with the same choice. Switching it on writes 3 and 15,
    // switching it off 0 and 5.
    if ((profile.GetUInt("Connected Over VPN", 0) != 0) != overVpn) {
        profile.SetUInt("Connected Over VPN", overVpn ? 1 : 0, false);
        profile.SetUInt("Caching Latch", overVpn ? 3 : 0, false);
        profile.SetUInt("Discovery Tolerance", overVpn ? 15 : 5, false);
    }
    // Written at every call, so the profile holds the same word as the run-time options.
    profile.SetUInt("Preferences", word, true);
}

void CDlgGoOnlineState::RecordNotification(uint32_t low)
{
    uint32_t codes = 0;
    // Both workgroup codes become one, since the dialog answers them alike: a low of 0x800 records
    // 0x4.
    if ((low & (kCodeWorkgroups | kCodeWorkgroupAdded)) != 0)
        codes |= kCodeWorkgroups;
    if ((low & kCodeAdaptersChanged) != 0)
        codes |= kCodeAdaptersChanged;
    if ((low & kCodeNodeRemoved) != 0)
        codes |= kCodeNodeRemoved;
    // An atomic OR, so codes from several threads add up until TakeCodes fetches them.
    m_Codes.fetch_or(codes);
}

uint32_t CDlgGoOnlineState::TakeCodes()
{
    // Reads and clears in one step. With a separate read and write, a code recorded in between
    // would be lost.
    return m_Codes.exchange(0);
}
