/*
 * Carries each option along one round trip: Build reads the stored values into grid items, the
 * user edits the items, and Apply writes back those that report a change. An item is found again
 * by its caption number, so the same number must be used where it is built and where it is
 * applied. Bits of the option words are changed in memory first and stored together at the end of
 * Apply, while profile entries, passwords and logs are written as Apply reaches them. Apply does
 * not clear the items' change marks, so each successful Apply needs a Build before the next one.
 */
#include "ui/shell/DlgOptionsModel.h"

#include <cctype>

#include "devices/EmergencyLogDE.h"
#include "devices/LogDE.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/MnemonicText.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeState.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "settings/MachineProfile.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "ui/properties/PropertyGridItemBool.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"
#include "ui/properties/XTPPropertyGridItemNumber.h"
#include "ui/shell/AccessLevelCheck.h"

namespace {

constexpr const char* kModule = "DlgOptions";

// Toggled in the machine profile's enabled options when item 1746 changes.
constexpr uint32_t kDeveloperModeBit = 0x4;
// The log record kind that every DALI line's history log takes its mode from.
constexpr uint32_t kDaliLineLogKind = 7;
// What is trimmed off both ends of the e-mail address.
constexpr std::string_view kBlanks = " \f\n\r\t\v";

// The six emergency events, in the order of their items.
struct EmergencyFlag {
    uint32_t caption;
    // The user profile entry that ApplyEmergencyLog stores the flag under.
    const char* entry;
    // BuildLogs reads the flag through this getter; ApplyEmergencyLog sets it through the setter
    // and reads it back for storing, so both must belong to the same event as the caption and the
    // entry.
    bool (CEmergencyLogDE::*get)() const;
    bool (CEmergencyLogDE::*set)(bool);
};
constexpr EmergencyFlag kEmergencyFlags[] = {
    {609, "Emergency Log Starts", &CEmergencyLogDE::GetLogStarts, &CEmergencyLogDE::SetLogStarts},
    {610, "Emergency Log Stops", &CEmergencyLogDE::GetLogStops, &CEmergencyLogDE::SetLogStops},
    {607, "Emergency Log Passes", &CEmergencyLogDE::GetLogPasses, &CEmergencyLogDE::SetLogPasses},
    {605, "Emergency Log Failures", &CEmergencyLogDE::GetLogFailures, &CEmergencyLogDE::SetLogFailures},
    {606, "Emergency Log Inhibits", &CEmergencyLogDE::GetLogInhibits, &CEmergencyLogDE::SetLogInhibits},
    {608, "Emergency Log Rests", &CEmergencyLogDE::GetLogRests, &CEmergencyLogDE::SetLogRests},
};

// The experimental switches, bits 0 to 5 of their word.
constexpr uint32_t kExperimentalSwitches[] = {2955, 2956, 2957, 3045, 3050, 3101};

// Gives null both for a missing log and for one whose node is not a CLogDE, so callers need only
// one check.
CLogDE* LogOf(IRootLog* log)
{
    return log != nullptr ? dynamic_cast<CLogDE*>(log->GetNode()) : nullptr;
}

// The length of the printf placeholder that starts at text[at] (a "%"); 0
// when none does. A blank is not taken as a flag: "50% done" is no format.
size_t PlaceholderLength(const std::string& text, size_t at)
{
    constexpr std::string_view kFlags = "-+#0";
    constexpr std::string_view kLengths = "hlLqjzt";
    constexpr std::string_view kConversions = "diouxXcsSfFeEgGp";
    size_t end = at + 1;
    // The parts are taken in printf's order: flags, then width and precision, then length, then
    // the conversion. Each loop may match nothing, so a bare "%s" passes straight through to the
    // last check.
    while (end < text.size() && kFlags.find(text[end]) != std::string_view::npos)
        ++end;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.' || text[end] == '*'))
        ++end;
    while (end < text.size() && kLengths.find(text[end]) != std::string_view::npos)
        ++end;
    // Only a conversion letter makes it a placeholder: "%-5.2lf" gives 7, while the "%" of "50%
    // done" stops at the blank and gives 0.
    if (end < text.size() && kConversions.find(text[end]) != std::string_view::npos)
        return end + 1 - at;
    return 0;
}

// LogOf may give null, and dynamic_cast passes null on, so a root without an emergency log ends as
// null here too.
CEmergencyLogDE* EmergencyLogOf(const CSysXRoot& root)
{
    return dynamic_cast<CEmergencyLogDE*>(LogOf(root.GetEmergencyLog()));
}

} // namespace

// Fills only what the process itself knows. The prompt, the frame's time-out and the hooks stay
// empty until the caller sets them, and the application root is null when it is not a CSysXRoot.
CDlgOptionsModel::Environment CDlgOptionsModel::Environment::FromProcess()
{
    Environment environment;
    environment.userMode = GetApplicationState().GetUserMode();
    environment.standAlone = GetApplicationState().IsStandAlone();
    environment.appRoot = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    return environment;
}

// Builds no items: until Build has run, the Find methods return null.
CDlgOptionsModel::CDlgOptionsModel(Environment environment) : m_Env(std::move(environment)) {}

CDlgOptionsModel::~CDlgOptionsModel() = default;

std::string CDlgOptionsModel::Caption(uint32_t textId)
{
    std::string text;
    GetLang().GetTextMultiline(text, textId);
    return WithoutMnemonic(text);
}

std::string CDlgOptionsModel::TypeCaption(uint32_t textId)
{
    return WithoutPlaceholders(Caption(textId));
}

// One pass from left to right, copying text into the name. Each placeholder is treated by its
// place: nothing but binders before it, nothing but a mark or the end after it, or text on both
// sides.
std::string CDlgOptionsModel::WithoutPlaceholders(const std::string& format)
{
    constexpr std::string_view kBinders = " :;,-";
    std::string name;
    bool capital = false;
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            name += format[i++];
            continue;
        }
        // Tested before the placeholder check, and both characters are consumed together.
        // Otherwise the second "%" would be looked at again, and "100%%d" would lose its "%d" as a
        // placeholder instead of giving "100%d".
        if (i + 1 < format.size() && format[i + 1] == '%') {
            name += '%';
            i += 2;
            continue;
        }
        const size_t length = PlaceholderLength(format, i);
        // A lone "%" that starts no placeholder is ordinary text and is kept.
        if (length == 0) {
            name += format[i++];
            continue;
        }
        i += length;
        const size_t rest = format.find_first_not_of(kBinders, i);
        // A name holding only binders still counts as the start. For "%s: door opened" the scan
        // goes on at the "d" and the result is "Door opened".
        if (name.find_first_not_of(kBinders) == std::string::npos) {
            // At the start: the binders after it go too.
            name.clear();
            i = rest == std::string::npos ? format.size() : rest;
            capital = true;
        } else if (rest == std::string::npos || std::ispunct(static_cast<unsigned char>(format[rest])) != 0) {
            // At the end (a closing mark may follow): the binders before it go.
            name.erase(name.find_last_not_of(kBinders) + 1);
            // "Battery low: %s" gives "Battery low", and with a full stop after the placeholder
            // "Battery low.". A "%" counts as a mark too, so in "Lamp %s %d failed" the first
            // placeholder ends here and the second one, handled as inside, puts back the single
            // blank: "Lamp failed".
            i = rest == std::string::npos ? format.size() : rest;
        } else {
            // Inside: one blank between its neighbours, none before a mark.
            name.erase(name.find_last_not_of(' ') + 1);
            // This always finds a character, because rest has already shown one ahead that is no
            // binder, so reading format[i] stays in range. "Lamp %s failed" becomes "Lamp failed",
            // and "Lamp %s: failed" becomes "Lamp: failed".
            i = format.find_first_not_of(' ', i);
            // The cast matters for bytes above 127: ispunct does not accept the negative values a
            // signed char would give.
            if (std::ispunct(static_cast<unsigned char>(format[i])) == 0)
                name += ' ';
        }
    }
    // Only the letters a to z are raised; a name that starts with any other byte keeps it. The
    // name can be empty here when the format was nothing but a placeholder.
    if (capital && !name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// ---- Building -------------------------------------------------------------------------

void CDlgOptionsModel::Build(int focus)
{
    // The categories own the items, while the other containers hold plain pointers into them. All
    // are emptied together so that no lookup can reach an item of the earlier build.
    m_Categories.clear();
    m_CategoryOf.clear();
    m_Items.clear();
    m_Passwords.clear();
    m_NotificationTypes.clear();
    // The building code below relies on this: it uses the application root without checking it
    // again.
    if (m_Env.appRoot == nullptr)
        return;
    for (const COptionKeys::Category& category : COptionKeys::kCategories) {
        // User modes are compared as rising levels: a category is built from its condition
        // upwards.
        if (m_Env.userMode < category.condition)
            continue;
        CXTPPropertyGridItem* item = AddCategory(category.caption);
        BuildCategory(category.caption, *item, focus);
        if (focus == kFocusAll && !item->GetChildren().empty())
            item->Expand();
    }
    // Both lookups can find nothing, since the category may have been left out for the current
    // user mode.
    if (focus == kFocusNotifications) {
        if (CXTPPropertyGridItem* category = FindCategory(2841))
            category->Expand();
        if (CXTPPropertyGridItem* group = FindItem(2847))
            group->Expand();
    } else if (focus == kFocusFileTransfer) {
        if (CXTPPropertyGridItem* category = FindCategory(3110))
            category->Expand();
    }
}

void CDlgOptionsModel::BuildCategory(uint32_t caption, CXTPPropertyGridItem& category, int focus)
{
    SystemOptions& options = GetSystemOptions();
    CUserProfile& user = GetUserProfile();
    CMachineProfile& machine = GetMachineProfile();
    const uint32_t mode = m_Env.userMode;
    // The caption number decides which items go into the category. A category with no case here is
    // still shown, but empty.
    switch (caption) {
    case 1347:
        AddBit(category, 1349, COptionKeys::kPreferences, 11);
        break;
    case 1332:
        AddBit(category, 1330, COptionKeys::kPreferences, 0);
        AddText(category, 1333, user.GetString("Connect To System", ""));
        break;
    case 1353:
        AddBit(category, 1788, COptionKeys::kPreferences, 2);
        break;
    case 942:
        AddBit(category, 589, COptionKeys::kPreferences, 31);
        // Below this mode the item does not exist. Apply then finds nothing under 3109 and leaves
        // the stored bit alone; the other items built only for some modes work the same way.
        if (mode >= COptionKeys::kMode3)
            AddChoice(category, 3109, COptionKeys::kContextMenuEntries,
                      static_cast<int32_t>(options.GetBits(COptionKeys::kMorePreferences, 19)));
        break;
    case 2933: {
        // Only the highest user mode sees (and may change) this bit.
        const bool top = mode >= COptionKeys::kMode5;
        // Below the top mode the item is still built, but hidden and showing false whatever the
        // stored bit is. That does no harm to the bit, since Apply writes it only when the item
        // was changed.
        AddBool(category, 3029, top && options.GetBits(COptionKeys::kMorePreferences, 15) != 0)->SetHidden(!top);
        AddBit(category, 3030, COptionKeys::kMorePreferences, 16);
        if (mode >= COptionKeys::kMode4)
            AddBit(category, 2962, COptionKeys::kPreferences, 16);
        // The three limits are kept per machine, not per user. The entry names must match those in
        // ApplyLimits letter for letter, or a changed limit would not be read back.
        AddNumber(category, 2963, static_cast<int32_t>(machine.GetUInt("Max events", 4000)));
        AddNumber(category, 2964, static_cast<int32_t>(machine.GetUInt("Max schdules", 1000)));
        AddNumber(category, 2965, static_cast<int32_t>(machine.GetUInt("Max conditions", 100)));
        AddChoice(category, 3104, COptionKeys::kCommandGroup,
                  static_cast<int32_t>(options.GetBits(COptionKeys::kMorePreferences, 18)));
        break;
    }
    case 1331:
        for (const COptionKeys::Password& password : COptionKeys::kPasswords) {
            if (mode < password.condition)
                continue;
            std::string text;
            // When no password can be read for the level, the item starts out empty.
            if (!GetAccessLevelCheck().GetAccessLevelPassword(password.level, text))
                text.clear();
            auto item = std::make_unique<CGridPropertyPassword>(Caption(password.caption), text, password.level,
                                                                m_Env.passwordPrompt);
            // Without a prompt there is nobody to ask for a new password, so the item can only be
            // looked at.
            if (m_Env.passwordPrompt == nullptr)
                item->SetReadOnly();
            // Kept by level as well as by caption, because Apply stores passwords by level. The
            // cast relies on Add handing back the very item it was given.
            m_Passwords[password.level] = static_cast<CGridPropertyPassword*>(Add(category, password.caption,
                                                                                   std::move(item)));
        }
        if (mode >= COptionKeys::kMode3)
            AddBool(category, 1746, IsDeveloperModeEnabled());
        // Without a main frame there is no time-out to show, and the item is left out.
        if (m_Env.frameTimeout)
            AddNumber(category, 2923, *m_Env.frameTimeout);
        break;
    case 1344:
        AddBit(category, 1351, COptionKeys::kPreferences, 4);
        break;
    case 1334:
        BuildLogs(category, focus);
        break;
    case 3157:
        AddBit(category, 3183, COptionKeys::kMorePreferences, 17);
        AddBit(category, 3181, COptionKeys::kMorePreferences, 20);
        break;
    case 2841: {
        // Any stored value other than 0 is shown as 1, the value that the applying code takes as
        // yes.
        AddChoice(category, 2846, COptionKeys::kYesNo, user.GetUInt("Show notification popups", 1) != 0 ? 1 : 0);
        CXTPPropertyGridItem* group = AddGroup(category, 2847, Caption(2847));
        const CUserNotification& notifications = GetUserNotifications();
        // These items do not go through Add, so FindItem does not know them.
        for (uint32_t type = 0; type < COptionKeys::kNotificationTypeCaptions.size(); ++type) {
            const uint32_t typeCaption = COptionKeys::kNotificationTypeCaptions[type];
            auto item = std::make_unique<CPropertyGridItemBool>(TypeCaption(typeCaption),
                                                                notifications.IsTypeEnabled(type));
            item->SetHidden(typeCaption == COptionKeys::kHiddenTypeCaption);
            // The position in the list is the type number, which GetNotificationType and
            // ApplyNotificationTypes rely on. The hidden type must therefore be added as well;
            // leaving it out would shift every type after it.
            m_NotificationTypes.push_back(group->AddChildItem(std::move(item)));
        }
        break;
    }
    case 3110: {
        CXTPPropertyGridItem* folders = AddGroup(category, 3122, Caption(3122));
        AddText(*folders, 3124, user.GetString("FTP sync languages folder", ""));
        AddText(*folders, 3123, user.GetString("FTP sync products folder", ""));
        CXTPPropertyGridItem* openers = AddGroup(category, 3125, Caption(3125));
        AddText(*openers, 3126, user.GetString("Text files opener", ""));
        AddText(*openers, 3127, user.GetString("Binary files opener", ""));
        AddBool(category, 3128, user.GetUInt("FTP timestamp folders", 0) != 0);
        break;
    }
    case 1328:
        // Shown in the top mode only, and even there not editable.
        if (mode >= COptionKeys::kMode5)
            AddChoice(category, 1345, COptionKeys::kYesNo,
                      static_cast<int32_t>(options.GetBits(COptionKeys::kPreferences, 30)))
                ->SetReadOnly();
        // Can be changed only while the application root is not live.
        AddChoice(category, 1329, COptionKeys::kYesNo,
                  static_cast<int32_t>(options.GetBits(COptionKeys::kPreferences, 13)))
            ->SetReadOnly(m_Env.appRoot->IsLive());
        AddChoice(category, 3294, COptionKeys::kYesNo,
                  static_cast<int32_t>(options.GetBits(COptionKeys::kPreferences, 20)));
        break;
    case 2007:
        AddText(category, 2008, user.GetString("Language Files Path", ""));
        break;
    case 2954:
        // The position in the table is the bit number, here and in Apply. A new switch belongs at
        // the end; moving one would tie its caption to another bit.
        for (uint32_t bit = 0; bit < std::size(kExperimentalSwitches); ++bit)
            AddBit(category, kExperimentalSwitches[bit], COptionKeys::kExperimentalOptions, bit);
        break;
    default:
        break;
    }
}

void CDlgOptionsModel::BuildLogs(CXTPPropertyGridItem& category, int focus)
{
    SystemOptions& options = GetSystemOptions();
    CUserProfile& user = GetUserProfile();
    // The default path is only shown. It reaches the profile only if the user changes the item.
    AddText(category, 1350, user.GetString("Repository Path", user.GetDefaultRepositoryPath().c_str()));
    AddNumber(category, 2578, static_cast<int32_t>(user.GetUInt("Max session log files", 500)));
    CXTPPropertyGridItem* modes = AddGroup(category, 1348, Caption(1348));
    AddChoice(*modes, 1343, COptionKeys::kLogModes, static_cast<int32_t>(options.GetEventLogMode()));
    AddChoice(*modes, 1352, COptionKeys::kLogModes, static_cast<int32_t>(options.GetWorkgroupHistoryMode()));
    AddChoice(*modes, 1346, COptionKeys::kLogModes, static_cast<int32_t>(options.GetDaliHistoryMode()));
    // The error-report group's caption is taken as it stands.
    CXTPPropertyGridItem* reports = AddGroup(category, 1335, GetLang().GetText(1335));
    AddText(*reports, 1336, user.GetString("Error reporting user email", ""));
    if (focus == kFocusAll) {
        modes->Expand();
        reports->Expand();
    }
    // Without an emergency log, or in stand-alone mode, items 603 and 604 and the six events are
    // not built. ApplyEmergencyLog recognises this by the missing item 603.
    CEmergencyLogDE* emergency = EmergencyLogOf(*m_Env.appRoot);
    if (emergency == nullptr || m_Env.standAlone)
        return;
    AddChoice(category, 603, COptionKeys::kLogModes, static_cast<int32_t>(emergency->GetLoggingMode()));
    CXTPPropertyGridItem* events = AddGroup(category, 604, Caption(604));
    for (const EmergencyFlag& flag : kEmergencyFlags)
        AddBool(*events, flag.caption, (emergency->*flag.get)());
}

CXTPPropertyGridItem* CDlgOptionsModel::AddCategory(uint32_t caption)
{
    // Each category is allocated on its own, so the pointers kept in m_CategoryOf stay valid when
    // the vector grows.
    m_Categories.push_back(std::make_unique<CXTPPropertyGridItemCategory>(Caption(caption)));
    m_CategoryOf[caption] = m_Categories.back().get();
    return m_Categories.back().get();
}

// Every item with a caption of its own for lookup passes through here. Captions must be unique
// across all categories: a second item with the same number would replace the first in m_Items,
// and Apply would no longer see the first.
CXTPPropertyGridItem* CDlgOptionsModel::Add(CXTPPropertyGridItem& parent, uint32_t caption,
                                            std::unique_ptr<CXTPPropertyGridItem> item)
{
    item->SetID(caption);
    CXTPPropertyGridItem* added = parent.AddChildItem(std::move(item));
    m_Items[caption] = added;
    return added;
}

CXTPPropertyGridItem* CDlgOptionsModel::AddBool(CXTPPropertyGridItem& parent, uint32_t caption, bool value)
{
    return Add(parent, caption, std::make_unique<CPropertyGridItemBool>(Caption(caption), value));
}

// word and bit must be the same pair that Apply passes for this caption; nothing ties the two
// places together but the numbers.
CXTPPropertyGridItem* CDlgOptionsModel::AddBit(CXTPPropertyGridItem& parent, uint32_t caption, int word,
                                               uint32_t bit)
{
    return AddBool(parent, caption, GetSystemOptions().GetBits(word, bit) != 0);
}

CXTPPropertyGridItem* CDlgOptionsModel::AddText(CXTPPropertyGridItem& parent, uint32_t caption,
                                                const std::string& value)
{
    return Add(parent, caption, std::make_unique<CXTPPropertyGridItem>(Caption(caption), value));
}

CXTPPropertyGridItem* CDlgOptionsModel::AddNumber(CXTPPropertyGridItem& parent, uint32_t caption, int32_t value)
{
    return Add(parent, caption, std::make_unique<CXTPPropertyGridItemNumber>(Caption(caption), value));
}

// The length of the choice list is deduced from the array. As the template is defined here and not
// in the header, it can be used only in this source file.
template <size_t N>
CXTPPropertyGridItem* CDlgOptionsModel::AddChoice(CXTPPropertyGridItem& parent, uint32_t caption,
                                                  const std::array<COptionKeys::Choice, N>& list, int32_t value)
{
    auto item = std::make_unique<CXTPPropertyGridItemEnum>(Caption(caption), value);
    for (const COptionKeys::Choice& choice : list)
        item->AddChoice(GetLang().GetText(choice.text), choice.value);
    return Add(parent, caption, std::move(item));
}

// The text is passed separately from the number because one group shows its language text without
// the treatment of Caption. The number still registers the group, which is how Build finds 2847 to
// expand it.
CXTPPropertyGridItem* CDlgOptionsModel::AddGroup(CXTPPropertyGridItem& parent, uint32_t caption,
                                                 const std::string& text)
{
    auto group = std::make_unique<CXTPPropertyGridItem>(text);
    group->SetFlags(0);
    return Add(parent, caption, std::move(group));
}

CXTPPropertyGridItem* CDlgOptionsModel::FindCategory(uint32_t caption) const
{
    const auto it = m_CategoryOf.find(caption);
    return it != m_CategoryOf.end() ? it->second : nullptr;
}

CXTPPropertyGridItem* CDlgOptionsModel::FindItem(uint32_t caption) const
{
    const auto it = m_Items.find(caption);
    return it != m_Items.end() ? it->second : nullptr;
}

CGridPropertyPassword* CDlgOptionsModel::FindPassword(int32_t level) const
{
    const auto it = m_Passwords.find(level);
    return it != m_Passwords.end() ? it->second : nullptr;
}

CXTPPropertyGridItem* CDlgOptionsModel::GetNotificationType(uint32_t type) const
{
    return type < m_NotificationTypes.size() ? m_NotificationTypes[type] : nullptr;
}

// ---- Applying -------------------------------------------------------------------------

CXTPPropertyGridItem* CDlgOptionsModel::Changed(uint32_t caption) const
{
    // An item that was not built and one that was not touched look the same to the callers. This
    // is what keeps options the user could not see from being written.
    CXTPPropertyGridItem* item = FindItem(caption);
    return item != nullptr && item->IsValueChanged() ? item : nullptr;
}

// Also null when the changed item is of another kind, as with the two lookups below; the caller
// then skips the option.
CXTPPropertyGridItemBool* CDlgOptionsModel::ChangedBool(uint32_t caption) const
{
    return dynamic_cast<CXTPPropertyGridItemBool*>(Changed(caption));
}

CXTPPropertyGridItemEnum* CDlgOptionsModel::ChangedChoice(uint32_t caption) const
{
    return dynamic_cast<CXTPPropertyGridItemEnum*>(Changed(caption));
}

CXTPPropertyGridItemNumber* CDlgOptionsModel::ChangedNumber(uint32_t caption) const
{
    return dynamic_cast<CXTPPropertyGridItemNumber*>(Changed(caption));
}

// Ignores whether the item changed. The log modes need the present choice even then, when a new
// repository path makes them be handed over again.
CXTPPropertyGridItemEnum* CDlgOptionsModel::ChoiceItem(uint32_t caption) const
{
    return dynamic_cast<CXTPPropertyGridItemEnum*>(FindItem(caption));
}

// Changes the word in memory and marks it; the profile is written at the end of Apply. word also
// indexes m_WordChanged, so it must be 0 to 2.
bool CDlgOptionsModel::ApplyBit(uint32_t caption, int word, uint32_t bit)
{
    CXTPPropertyGridItemBool* item = ChangedBool(caption);
    if (item == nullptr)
        return false;
    GetSystemOptions().SetBits(word, bit, 1, item->GetBool() ? 1 : 0);
    m_WordChanged[word] = true;
    return true;
}

bool CDlgOptionsModel::ApplyChoiceBit(uint32_t caption, int word, uint32_t bit)
{
    CXTPPropertyGridItemEnum* item = ChangedChoice(caption);
    if (item == nullptr)
        return false;
    // Only the choice value 1 sets the bit; any other value clears it.
    GetSystemOptions().SetBits(word, bit, 1, item->GetEnum() == 1 ? 1 : 0);
    m_WordChanged[word] = true;
    return true;
}

void CDlgOptionsModel::ApplyUserText(uint32_t caption, const char* entry)
{
    if (CXTPPropertyGridItem* item = Changed(caption))
        GetUserProfile().SetString(entry, item->GetValue());
}

void CDlgOptionsModel::ApplyUserFlag(uint32_t caption, const char* entry)
{
    if (CXTPPropertyGridItemBool* item = ChangedBool(caption))
        GetUserProfile().SetUInt(entry, item->GetBool() ? 1 : 0, false);
}

// Asks only when at least one limit was changed, so limits already above the count limit do not
// hold up a change to some other option.
bool CDlgOptionsModel::CountsConfirmed() const
{
    if (Changed(2963) == nullptr && Changed(2964) == nullptr && Changed(2965) == nullptr)
        return true;
    // All three limits count, changed or not, and one that was not built counts as 0. The sum is
    // 64 bits wide because three 32-bit values can reach 6442450941. With the defaults it is 4000
    // + 1000 + 100 = 5100.
    int64_t sum = 0;
    for (uint32_t caption : {2963u, 2964u, 2965u}) {
        if (auto* item = dynamic_cast<CXTPPropertyGridItemNumber*>(FindItem(caption)))
            sum += item->GetNumber();
    }
    if (sum <= COptionKeys::kCountLimit)
        return true;
    // Without a hook nobody can agree, so the answer is no and Apply gives up.
    return m_Env.confirmCounts && m_Env.confirmCounts(sum);
}

// One changed limit writes all three, so a default that was only shown until now becomes a stored
// value.
void CDlgOptionsModel::ApplyLimits()
{
    if (Changed(2963) == nullptr && Changed(2964) == nullptr && Changed(2965) == nullptr)
        return;
    CMachineProfile& machine = GetMachineProfile();
    const std::pair<uint32_t, const char*> limits[] = {
        {2963, "Max events"}, {2964, "Max schdules"}, {2965, "Max conditions"}};
    for (const auto& [caption, entry] : limits) {
        if (auto* item = dynamic_cast<CXTPPropertyGridItemNumber*>(FindItem(caption)))
            machine.SetUInt(entry, static_cast<uint32_t>(item->GetNumber()), false);
    }
}

bool CDlgOptionsModel::Apply()
{
    // The limits are confirmed before anything is applied, so that declining
    // them leaves every option as it was.
    if (!CountsConfirmed())
        return false;
    // Marks left from an earlier Apply would store words that did not change this time.
    for (bool& changed : m_WordChanged)
        changed = false;
    SystemOptions& options = GetSystemOptions();
    CUserProfile& user = GetUserProfile();

    ApplyBit(1349, COptionKeys::kPreferences, 11);
    ApplyBit(1330, COptionKeys::kPreferences, 0);
    ApplyUserText(1333, "Connect To System");

    // The override is worked out from the bit just written, so it has to follow ApplyBit. It
    // becomes true only when the bit is now clear and the root is live; setting the bit, or a root
    // that is missing or not live, makes it false.
    if (ApplyBit(1788, COptionKeys::kPreferences, 2)) {
        const bool computerTime = options.GetBits(COptionKeys::kPreferences, 2) != 0;
        TimeState::RouterZoneOverride.store(!computerTime && m_Env.appRoot != nullptr && m_Env.appRoot->IsLive());
    }

    ApplyBit(589, COptionKeys::kPreferences, 31);
    ApplyChoiceBit(3109, COptionKeys::kMorePreferences, 19);
    ApplyBit(3029, COptionKeys::kMorePreferences, 15);
    ApplyBit(3030, COptionKeys::kMorePreferences, 16);
    ApplyBit(2962, COptionKeys::kPreferences, 16);
    ApplyChoiceBit(3104, COptionKeys::kMorePreferences, 18);

    ApplyLimits();

    for (const auto& [level, item] : m_Passwords) {
        if (item->IsValueChanged())
            GetAccessLevelCheck().SetAccessLevelPassword(item->GetValue(), level);
    }

    // The bit is flipped, not set to the item's value. This relies on a changed item differing
    // from the state that Build read.
    if (Changed(1746) != nullptr)
        GetMachineProfile().ToggleEnabledOptions(kDeveloperModeBit);

    if (CXTPPropertyGridItemNumber* item = ChangedNumber(2923)) {
        // A negative time-out would be stored as a huge one: it stops the time-out as 0 does.
        const int32_t minutes = item->GetNumber() < 0 ? 0 : item->GetNumber();
        // The corrected value goes to both the profile and the running time-out, so the two agree.
        user.SetUInt("User mode timeout", static_cast<uint32_t>(minutes), false);
        if (m_Env.restartTimeout)
            m_Env.restartTimeout(minutes);
    }

    ApplyBit(1351, COptionKeys::kPreferences, 4);

    // Without a root only the log, repository and error-report options are passed over; everything
    // after this is still applied.
    if (m_Env.appRoot == nullptr)
        ReportAssert(kModule, 1078);
    else
        ApplyRootOptions(*m_Env.appRoot);

    if (CXTPPropertyGridItemEnum* item = ChangedChoice(2846))
        user.SetUInt("Show notification popups", item->GetEnum() == 1 ? 1 : 0, false);

    ApplyNotificationTypes();

    ApplyUserText(3124, "FTP sync languages folder");
    ApplyUserText(3123, "FTP sync products folder");
    ApplyUserText(3126, "Text files opener");
    ApplyUserText(3127, "Binary files opener");
    ApplyUserFlag(3128, "FTP timestamp folders");

    ApplyChoiceBit(1345, COptionKeys::kPreferences, 30);
    ApplyChoiceBit(1329, COptionKeys::kPreferences, 13);
    ApplyChoiceBit(3294, COptionKeys::kPreferences, 20);

    ApplyUserText(2008, "Language Files Path");

    for (uint32_t bit = 0; bit < std::size(kExperimentalSwitches); ++bit)
        ApplyBit(kExperimentalSwitches[bit], COptionKeys::kExperimentalOptions, bit);

    ApplyBit(3183, COptionKeys::kMorePreferences, 17);
    ApplyBit(3181, COptionKeys::kMorePreferences, 20);

    // Has to stay after every step that sets bits, ApplyRootOptions included: a word marked later
    // would change in memory but not be stored. Each changed word is written once, however many of
    // its bits changed.
    for (int word = 0; word < COptionKeys::kEditedWordCount; ++word) {
        if (m_WordChanged[word])
            user.SetUInt(COptionKeys::kWordEntries[static_cast<size_t>(word)], options.GetWord(word), false);
    }
    return true;
}

void CDlgOptionsModel::ApplyRootOptions(CSysXRoot& root)
{
    SystemOptions& options = GetSystemOptions();
    CUserProfile& user = GetUserProfile();

    // A new repository path moves every log: their modes are handed over again.
    const bool repositoryChanged = Changed(1350) != nullptr;
    ApplyUserText(1350, "Repository Path");

    // The mode is handed over when either the choice or the path changed, so the item is looked up
    // whether or not it was edited. The same holds for the two history modes below.
    CXTPPropertyGridItemEnum* events = ChoiceItem(1343);
    if (events != nullptr && (repositoryChanged || events->IsValueChanged())) {
        const auto mode = static_cast<uint32_t>(events->GetEnum());
        // The option is set before the log is looked for, so the choice is kept even when the log
        // is missing and only the assertion is reported.
        options.SetEventLogMode(mode);
        m_WordChanged[COptionKeys::kPreferences] = true;
        if (CLogDE* log = LogOf(root.GetSceneEventLog()))
            log->SetLogFolder(mode);
        else
            ReportAssert(kModule, 1099);
    }

    if (CXTPPropertyGridItemNumber* item = ChangedNumber(2578))
        user.SetUInt("Max session log files", static_cast<uint32_t>(item->GetNumber()), false);

    ApplyEmergencyLog(root, repositoryChanged);

    if (CXTPPropertyGridItem* item = Changed(1336)) {
        std::string email = item->GetValue();
        // Blanks inside the address stay; an entry of nothing but blanks is stored as empty.
        TrimString(email, kBlanks);
        user.SetString("Error reporting user email", email);
    }

    CXTPPropertyGridItemEnum* history = ChoiceItem(1352);
    if (history != nullptr && (repositoryChanged || history->IsValueChanged())) {
        const auto mode = static_cast<uint32_t>(history->GetEnum());
        // Kept here too, so that the choice holds even without the log to keep it.
        options.SetWorkgroupHistoryMode(mode);
        m_WordChanged[COptionKeys::kMorePreferences] = true;
        if (auto* log = dynamic_cast<CLogDE*>(root.FindHistoryLog()))
            log->SetLogFolder(mode);
        else
            ReportAssert(kModule, 1198);
    }

    CXTPPropertyGridItemEnum* lines = ChoiceItem(1346);
    if (lines != nullptr && (repositoryChanged || lines->IsValueChanged())) {
        const auto mode = static_cast<uint32_t>(lines->GetEnum());
        options.SetDaliHistoryMode(mode);
        m_WordChanged[COptionKeys::kMorePreferences] = true;
        // Here no single log is looked up: the mode is routed by record kind, so there is no
        // missing log to report.
        root.RouteLogRecord(&kDaliLineLogKind, mode);
    }
}

void CDlgOptionsModel::ApplyEmergencyLog(CSysXRoot& root, bool repositoryChanged)
{
    CEmergencyLogDE* log = EmergencyLogOf(root);
    CXTPPropertyGridItemEnum* choice = ChoiceItem(603);
    // The choice is missing when BuildLogs left the emergency items out; nothing is then written,
    // not even for a new repository path.
    if (log == nullptr || choice == nullptr)
        return;
    // A new path alone is enough to count as a change, so the settings are stored and the warning
    // is considered even if no emergency item was edited.
    bool changed = repositoryChanged;
    if (repositoryChanged || choice->IsValueChanged()) {
        log->SetLogFolder(static_cast<uint32_t>(choice->GetEnum()));
        changed = true;
    }
    for (const EmergencyFlag& flag : kEmergencyFlags) {
        if (CXTPPropertyGridItemBool* item = ChangedBool(flag.caption)) {
            (log->*flag.set)(item->GetBool());
            changed = true;
        }
    }
    if (!changed)
        return;
    CUserProfile& user = GetUserProfile();
    // Once anything changed, the mode and all six flags are stored, not just the edited ones.
    user.SetUInt(CEmergencyLogDE::kEnablementKey, static_cast<uint32_t>(choice->GetEnum()), false);
    bool allLogged = true;
    for (const EmergencyFlag& flag : kEmergencyFlags) {
        // Read back from the log and not from the items, so that what is stored is what the log
        // now holds. The entry is written before allLogged is updated, so a flag that is off does
        // not keep the later ones from being stored.
        const bool on = (log->*flag.get)();
        user.SetUInt(flag.entry, on ? 1 : 0, false);
        allLogged = allLogged && on;
    }
    // The warning comes unless all six events are on and the mode is kLogToFile. Switching off a
    // single event, or choosing another mode with all six on, is enough to bring it.
    if ((!allLogged || choice->GetEnum() != static_cast<int32_t>(CLogDE::kLogToFile)) && m_Env.warnEmergencyLogging)
        m_Env.warnEmergencyLogging();
}

void CDlgOptionsModel::ApplyNotificationTypes()
{
    CUserNotification& notifications = GetUserNotifications();
    bool toggled = false;
    for (uint32_t type = 0; type < m_NotificationTypes.size(); ++type) {
        // The index is at once the type number, the place in the caption table and the place in
        // the item list.
        CXTPPropertyGridItem* item = m_NotificationTypes[type];
        // A type without a caption of its own is never the user's to switch.
        if (COptionKeys::kNotificationTypeCaptions[type] == COptionKeys::kHiddenTypeCaption ||
            !item->IsValueChanged())
            continue;
        // Flips the type's state, which fits because Build took the item's first value from that
        // same state.
        notifications.ToggleTypeEnabled(type);
        toggled = true;
    }
    // Saved once after the loop, and not at all when no type was switched.
    if (toggled)
        notifications.SavePreferences();
}
