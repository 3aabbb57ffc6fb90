/*
 * Turns events of the program into notification records, keeps them in a list and tells observers
 * that there is something to read. Notify builds a record from the rule table; the PushWent
 * methods, PushLoadSummary and PushFromDiagnostics build theirs directly. All of them end in Push,
 * where PushLocked drops repeats, numbers the record and hands it to the file if writing is on,
 * and observers are told after the store lock is released. Readers get copies, by index or one
 * after another with Pop. m_csStore guards the lists, the preferences and the registered
 * callbacks, and callbacks are copied out before they are called.
 */
#include "settings/UserNotification.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/tables/ModuleContainers.h"
#include "settings/UserProfile.h"

namespace {

// How Notify builds the message of a type.
enum class MessageForm : uint8_t {
    Argument,     // the argument itself
    Text,         // the language text alone
    TextWithArg,  // the language text with the argument as its one value
    Firewall,     // records of the firewall checker
    RoutingEntry, // by kind: 2842 or 2972 with the argument
    RootName,     // 3084 with the current system root's name
};

// How Notify fills the record of one type. A row's position is its type, so rows must stay in
// order; the assertion below the table checks only how many there are.
struct TypeRule {
    MessageForm form;
    // Number of the language text; 0 in rows whose form does not read it.
    uint16_t text;
    int8_t severity;
    // Type 7 is stored as 6, for example, and the repeat rule then applied is that of 6, because
    // PushLocked looks at the record's type and not at the one passed to Notify.
    int8_t storedType; // the record's type; -1 keeps the notification's
    // Clears the record's ClosesByItself.
    bool staysOpen;
    // Puts the argument in Source in place of the default text. For types 19 and 21 this decides
    // what a repeat is: the same argument again is dropped while the first record is unhandled,
    // another argument gets a record of its own.
    bool sourceIsArgument;
};

constexpr MessageForm A = MessageForm::Argument;
constexpr MessageForm T = MessageForm::Text;
constexpr MessageForm W = MessageForm::TextWithArg;

// One row per type 0 to 43. Types that other entry points make (0, 11 to 16, 26,
// 27) reach Notify only by mistake and are shown as their argument.
constexpr TypeRule kTypeRules[] = {
    {A, 0, 2, -1, false, false},                          // 0 online / offline
    {MessageForm::Firewall, 0, 0, -1, false, false},      // 1 firewall products
    {MessageForm::Firewall, 0, 0, -1, false, false},      // 2 disabled firewall rules
    {A, 0, 2, -1, false, false},                          // 3
    {A, 0, 2, -1, false, false},                          // 4
    {A, 0, 2, -1, false, false},                          // 5
    {W, 2838, 4, -1, true, false},                        // 6 router state
    {T, 2839, 3, 6, true, false},                         // 7 router found by discovery
    {W, 2840, 1, 6, false, false},                        // 8 caching of a router
    {MessageForm::RoutingEntry, 0, 4, -1, false, false},  // 9 routing entry upload
    {A, 0, 4, -1, false, false},                          // 10 main frame timer
    {A, 0, 2, -1, false, false},                          // 11 diagnostics stream
    {A, 0, 2, -1, false, false},                          // 12 load summary
    {A, 0, 2, -1, false, false},                          // 13
    {A, 0, 2, -1, false, false},                          // 14
    {A, 0, 2, -1, false, false},                          // 15
    {A, 0, 2, -1, false, false},                          // 16
    {W, 2868, 2, -1, false, true},                        // 17 workgroup membership
    {W, 3081, 2, -1, true, false},                        // 18 router state
    {W, 2869, 3, -1, false, true},                        // 19
    {W, 2872, 4, -1, false, false},                       // 20 discovery
    {W, 2874, 4, -1, false, true},                        // 21 discovery
    {A, 0, 4, -1, false, false},                          // 22
    {A, 0, 4, -1, false, false},                          // 23 subnet mask differs
    {A, 0, 4, -1, false, false},                          // 24 incompatible version
    {W, 2888, 1, -1, false, false},                       // 25 routers view
    {A, 0, 2, -1, false, false},                          // 26 load summary
    {A, 0, 2, -1, false, false},                          // 27 load summary
    {A, 0, 2, -1, false, false},                          // 28
    {W, 3027, 4, -1, false, false},                       // 29
    {A, 0, 3, -1, false, false},                          // 30 common settings
    {A, 0, 4, -1, false, false},                          // 31 conflict resolution
    {W, 3047, 1, -1, false, false},                       // 32
    {W, 3049, 1, -1, false, false},                       // 33
    {W, 3048, 1, -1, false, false},                       // 34
    {A, 0, 3, -1, false, false},                          // 35 go-online dialog
    {A, 0, 0, -1, false, false},                          // 36 templates
    {A, 0, 0, -1, false, false},                          // 37 charts and views
    {MessageForm::RootName, 3084, 1, -1, false, false},   // 38
    {A, 0, 2, -1, false, false},                          // 39 routing entries
    {W, 3160, 3, -1, false, false},                       // 40 paste or drop
    {A, 0, 4, -1, false, false},                          // 41 group cluster members
    {A, 0, 4, -1, false, false},                          // 42 groups
    {A, 0, 4, -1, false, false},                          // 43 repair of groups
};
static_assert(std::size(kTypeRules) == CUserNotification::kTypeCount, "one rule per type 0 to 43");

constexpr int32_t kRoutingEntryHelpTopic = 5;
constexpr const char* kPreferencesEntry = "Notifications user preferences";

// How Push recognises a repeat.
enum class RepeatRule { ByValue, AlwaysNew, ByTypeAndSource };

RepeatRule RepeatRuleOf(int32_t type)
{
    switch (type) {
    case 6: case 10: case 11: case 17: case 18:
        return RepeatRule::ByValue;
    case 0: case 9: case 12: case 13: case 14: case 15: case 16: case 25: case 26:
        return RepeatRule::AlwaysNew;
    default:
        // What is left for ByTypeAndSource includes 1 to 5, 19 to 24, 27, 28 and numbers from 44
        // up. A new type needs a decision here as well as a row in kTypeRules.
        return type >= 29 && type <= 43 ? RepeatRule::AlwaysNew : RepeatRule::ByTypeAndSource;
    }
}

std::string Text(uint32_t id) { return GetLang().GetTextA(id); }

std::string Number(uint32_t value) { return std::to_string(value); }

uint32_t Now() { return static_cast<uint32_t>(CurrentTime32()); }

std::string AddressText(uint32_t address)
{
    std::string text;
    return IPv4ToString(address, text);
}

} // namespace

std::string FillTextFormat(const std::string& format, const std::string& value)
{
    return FillTextFormats(format, {value});
}

// Puts the values in place of printf conversions without calling printf, so the conversion letter,
// width and precision in a language text have no effect: "%-5s of %u" with "a" and "b" gives "a of
// b". Conversions without a value left stay as written, so "%s/%s" with "a" gives "a/%s", and
// surplus values are ignored.
std::string FillTextFormats(const std::string& format, std::initializer_list<std::string> values)
{
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        // A literal percent sign has to be doubled in the text. In "5% done" the blank counts as a
        // flag, so "% d" would be taken for a conversion while a value is left.
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // flags, width, precision and length, then the conversion letter
        size_t end = i + 1;
        while (end < format.size() && std::strchr("-+ #0123456789.lhzjtL", format[end]) != nullptr)
            ++end;
        // Not a conversion that can be filled: only the percent sign is copied here, and the
        // following characters go through the loop as plain text.
        if (next == values.end() || end >= format.size() || !std::isalpha(static_cast<unsigned char>(format[end]))) {
            out += format[i];
            continue;
        }
        out += *next++;
        // Stands on the conversion letter; the loop's increment steps past it.
        i = end;
    }
    return out;
}

// Stamps the current time and the default source. Callers with better knowledge overwrite both
// afterwards, and PushLocked assigns the sequence number.
UserNotification::UserNotification(const std::string& message, int32_t type, int32_t severity)
    : Timestamp(Now()), Source(Text(kDefaultSourceText)), Type(type), Severity(severity), Message(message)
{
}

// The stored sequence number is not taken over: numbers are given out by the running store, so a
// loaded record carries -1 there and in Value.
UserNotification UserNotification::FromStored(const StoredUserNotification& stored)
{
    UserNotification record;
    record.Sequence = static_cast<uint32_t>(-1);
    record.Value = -1;
    record.Timestamp = stored.Timestamp;
    record.Handled = stored.Handled;
    record.HandledTimestamp = stored.HandledTimestamp;
    record.Source = stored.Source;
    record.Type = stored.Type;
    record.Severity = stored.Severity;
    record.Message = stored.Message;
    record.ClosesByItself = false;
    return record;
}

// Value, HelpTopic and ClosesByItself are not stored, so a record read back with FromStored does
// not get them from the file.
StoredUserNotification UserNotification::ToStored() const
{
    StoredUserNotification stored;
    stored.Sequence = static_cast<int32_t>(Sequence);
    stored.Timestamp = Timestamp;
    stored.Message = Message;
    stored.Handled = Handled;
    stored.HandledTimestamp = HandledTimestamp;
    stored.Source = Source;
    stored.Type = Type;
    stored.Severity = Severity;
    return stored;
}

CUserNotification::CUserNotification()
{
    CreateLock("CUserNotification::m_pcs");
    m_Enabled.fill(true);
    MakeFilePath();
    LoadPreferences();
    m_HiddenTypes = {39, 40};
    // Started last, when the file path, the preferences and the hidden types are in place.
    m_cache.StartWorker();
}

CUserNotification::~CUserNotification() = default;

// Returns non-zero only for type 1, when the product query gives a non-zero result; that result is
// passed on and no rules are checked. A null argument counts as empty text.
int32_t CUserNotification::Notify(uint32_t type, const char* argument, int32_t value, int32_t kind)
{
    const std::string arg = argument != nullptr ? argument : "";
    if (type == 1 || type == 2) {
        FirewallCheckHooks hooks;
        {
            // The hooks are copied so that they run without the store lock; a slow check does not
            // hold up readers or other producers.
            CCSLockGuard guard(&m_csStore, "CUserNotification::Notify");
            hooks = m_Firewall;
        }
        // Type 1 goes on to the rule check when the product query is absent or returns 0. Type 2
        // goes on only when WarnDisabledRules is present and returns non-zero.
        if (type == 1) {
            const int32_t result = hooks.QueryFirewallProducts != nullptr ? hooks.QueryFirewallProducts() : 0;
            if (result != 0)
                return result;
        } else if (hooks.WarnDisabledRules == nullptr || hooks.WarnDisabledRules() == 0) {
            return 0;
        }
        std::vector<UserNotification> records;
        if (hooks.CheckRules != nullptr)
            hooks.CheckRules(records);
        for (const UserNotification& record : records)
            Push(record);
        return 0;
    }

    // Numbers without a row must not index kTypeRules; they are shown as their argument with
    // severity 2.
    if (type >= kTypeCount) {
        UserNotification record(arg, static_cast<int32_t>(type), 2);
        record.Value = value;
        Push(record);
        return 0;
    }

    const TypeRule& rule = kTypeRules[type];
    std::string message;
    switch (rule.form) {
    case MessageForm::Argument: message = arg; break;
    case MessageForm::Text: message = Text(rule.text); break;
    case MessageForm::TextWithArg: message = FillTextFormat(Text(rule.text), arg); break;
    // A kind other than 1 or 2 leaves the message empty.
    case MessageForm::RoutingEntry:
        if (kind == 1)
            message = FillTextFormat(Text(2842), arg);
        else if (kind == 2)
            message = FillTextFormat(Text(2972), arg);
        break;
    case MessageForm::RootName: {
        CurrentRootNameSource source;
        {
            CCSLockGuard guard(&m_csStore, "CUserNotification::Notify");
            source = m_RootName;
        }
        std::string name;
        // Without a source, or when it has no name to give, there is no notification at all.
        if (source == nullptr || !source(name))
            return 0;
        message = FillTextFormat(Text(rule.text), name);
        break;
    }
    case MessageForm::Firewall: break;
    }

    UserNotification record(message, rule.storedType >= 0 ? rule.storedType : static_cast<int32_t>(type),
                            rule.severity);
    if (rule.staysOpen)
        record.ClosesByItself = false;
    if (rule.sourceIsArgument)
        record.Source = arg;
    record.Value = value;
    // Tests the type passed in, not the stored one.
    if (type == 9)
        record.HelpTopic = kRoutingEntryHelpTopic;
    Push(record);
    return 0;
}

// The caller holds m_csStore. The result says whether observers are to be told, not whether the
// record was kept: before EnableNotifications a new record is stored and false still comes back.
bool CUserNotification::PushLocked(const UserNotification& record)
{
    bool isNew = true;
    switch (RepeatRuleOf(record.Type)) {
    case RepeatRule::ByValue:
        // Value 0 identifies nothing, so such records are always kept. Any other value is compared
        // with every live record, whatever its type and even if it is handled.
        if (record.Value != 0) {
            for (const UserNotification& live : m_Notifications) {
                if (live.Value == record.Value) {
                    isNew = false;
                    break;
                }
            }
        }
        break;
    case RepeatRule::AlwaysNew: break;
    case RepeatRule::ByTypeAndSource:
        for (const UserNotification& live : m_Notifications) {
            // Handled records do not count, so a trouble that returns after the user has dealt
            // with it is shown again.
            if (live.Handled == 0 && live.Type == record.Type && live.Source == record.Source) {
                isNew = false;
                break;
            }
        }
        break;
    }
    if (!isNew)
        return false;

    UserNotification kept = record;
    kept.Sequence = m_NextSequence++;
    m_Notifications.push_back(kept);
    // A new record can only raise the maximum; a full recount is needed only when a handled mark
    // changes.
    if (kept.Severity > m_HighestSeverity)
        m_HighestSeverity = kept.Severity;
    // Still under the store lock, so the appends are requested in sequence order.
    if (m_bFileWriting)
        AppendToFile(kept.ToStored());
    return m_bNotifyEnabled;
}

// Do not call it with m_csStore held, or the observers would run under the lock after all.
void CUserNotification::Push(const UserNotification& record)
{
    bool tell = false;
    {
        CCSLockGuard guard(&m_csStore, "CUserNotification::Push");
        tell = PushLocked(record);
    }
    // Outside the store lock: an observer may take node locks, and a producer
    // may hold one while it calls Notify.
    if (tell)
        NotifyChanged();
}

void CUserNotification::NotifyChanged()
{
    // The payload stands for the local node; observers only record the code here.
    NotifyObservers(ONT_UserNotification, 0, const_cast<std::vector<CXNode*>*>(&EmptyNodeList));
}

// Moves a cursor and leaves the record in the list, so indexes stay as they are. After three
// records are read it returns false; once a fourth is pushed, the next call delivers that one.
bool CUserNotification::Pop(UserNotification& out)
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::Pop");
    if (m_ReadCursor >= m_Notifications.size())
        return false;
    out = m_Notifications[m_ReadCursor++];
    return true;
}

// Records kept before this call raised no notification. A single one now covers them all, and
// readers can fetch them with Pop.
void CUserNotification::EnableNotifications()
{
    bool tell = false;
    {
        CCSLockGuard guard(&m_csStore, "CUserNotification::EnableNotifications");
        m_bNotifyEnabled = true;
        tell = !m_Notifications.empty();
    }
    if (tell)
        NotifyChanged();
}

// Type 0 is AlwaysNew, so going online twice leaves two records. A null name leaves the place in
// the text empty.
void CUserNotification::PushWentOnline(const char* systemName)
{
    Push(UserNotification(FillTextFormat(Text(2826), systemName != nullptr ? systemName : ""), 0, 1));
}

void CUserNotification::PushWentOffline(const char* systemName)
{
    Push(UserNotification(FillTextFormat(Text(2827), systemName != nullptr ? systemName : ""), 0, 1));
}

void CUserNotification::PushLoadSummary(const SystemStats& stats)
{
    struct Count {
        uint32_t count;
        int32_t type;
        uint32_t text;
        int32_t severity;
    };
    // The row order is the order in which the records appear. A CountD of 3 gives one record of
    // type 12 with severity 3 and text 3102 filled with "3"; a count of 0 gives none.
    const Count counts[] = {
        {stats.CountA, 13, 2828, 2}, {stats.CountD, 12, 3102, 3}, {stats.CountC, 14, 2829, 2},
        {stats.CountB, 15, 2830, 3}, {stats.CountE, 16, 3204, 3},
    };
    for (const Count& count : counts) {
        if (count.count != 0)
            Push(UserNotification(FillTextFormat(Text(count.text), Number(count.count)), count.type, count.severity));
    }
    if (stats.NameCount != 0) {
        // The list may be shorter than its count says; only names that are there are shown.
        const size_t names = std::min<size_t>(stats.NameCount, stats.Names.size());
        for (size_t i = 0; i < names; ++i)
            Push(UserNotification(FillTextFormat(Text(2898), stats.Names[i]), 26, 3));
    }
    // Type 27 goes by type and source, so another load adds no second record while the first is
    // unhandled. The other types of this summary are AlwaysNew and are added each time.
    if (stats.CountG != 0)
        Push(UserNotification(Text(2906), 27, 3));
    if (stats.CountF != 0)
        Push(UserNotification(Text(2973), 9, 4));
}

void CUserNotification::PushFromDiagnostics(const DiagnosticEntry& entry)
{
    // One word carries both numbers: the low 29 bits are the type and the 3 bits above them the
    // severity. 0x6000000B gives type 11 and severity 3.
    const int32_t type = static_cast<int32_t>(entry.Code & 0x1FFFFFFFu);
    const int32_t severity = static_cast<int32_t>(entry.Code >> 29);
    const std::string address = AddressText(entry.Address);
    UserNotification record;
    if (type == 11) {
        record = UserNotification(FillTextFormat(Text(2843), address), type, severity);
        record.Source = address;
        record.Timestamp = entry.Time;
    } else if (type >= 32 && type <= 34) {
        // The same pairs of type and text as in kTypeRules, so a change there belongs here too.
        // These types take severity 1 instead of the packed one and keep the current time instead
        // of the entry's.
        const uint32_t text = type == 32 ? 3047 : type == 33 ? 3049 : 3048;
        record = UserNotification(FillTextFormat(Text(text), entry.Text), type, 1);
        if (entry.Address != 0)
            record.Source = address;
    } else {
        record = UserNotification(entry.Text, type, severity);
        record.Source = address;
        record.Timestamp = entry.Time;
    }
    Push(record);
}

// An index past the end changes nothing. HandledTimestamp is renewed in both directions, also when
// the mark is taken away.
bool CUserNotification::ToggleHandledFlag(size_t index)
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::ToggleHandledFlag");
    if (index >= m_Notifications.size())
        return true;
    UserNotification& record = m_Notifications[index];
    record.Handled = record.Handled != 0 ? 0 : 1;
    record.HandledTimestamp = Now();
    RecalculateHighestSeverity();
    if (m_bFileWriting)
        UpdateFile(index);
    return true;
}

// Takes m_csStore although ToggleHandledFlag already holds it, so that lock must let its owner
// enter again. With unhandled severities 4 and 2, marking the first as handled brings the result
// down to 2; with none unhandled it is 0.
void CUserNotification::RecalculateHighestSeverity()
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::RecalculateHighestSeverity");
    int32_t highest = 0;
    for (const UserNotification& record : m_Notifications) {
        if (record.Handled == 0 && record.Severity > highest)
            highest = record.Severity;
    }
    m_HighestSeverity = highest;
}

int32_t CUserNotification::GetHighestSeverity() const
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::GetHighestSeverity");
    return m_HighestSeverity;
}

// A copy made under the lock, so the caller can walk through it while other threads push.
std::vector<UserNotification> CUserNotification::GetNotifications() const
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::GetNotifications");
    return m_Notifications;
}

std::vector<UserNotification> CUserNotification::GetLoadedNotifications() const
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::GetLoadedNotifications");
    return m_Loaded;
}

bool CUserNotification::GetNotification(size_t index, UserNotification& out) const
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::GetNotification");
    if (index >= m_Notifications.size())
        return false;
    out = m_Notifications[index];
    return true;
}

bool CUserNotification::GetLoadedNotification(size_t index, UserNotification& out) const
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::GetLoadedNotification");
    if (index >= m_Loaded.size())
        return false;
    out = m_Loaded[index];
    return true;
}

void CUserNotification::ClearLoadedNotifications()
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::ClearLoadedNotifications");
    m_Loaded.clear();
}

// An index past the end answers 0.
int32_t CUserNotification::GetHelpFor(size_t index) const
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::GetHelpFor");
    return index < m_Notifications.size() ? m_Notifications[index].HelpTopic : 0;
}

// Numbers from kTypeCount up count as disabled. PushLocked does not look at these flags, so a type
// that is switched off is still stored; whoever shows the records has to ask here.
bool CUserNotification::IsTypeEnabled(uint32_t type) const
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::IsTypeEnabled");
    return type < kTypeCount && m_Enabled[type];
}

void CUserNotification::ToggleTypeEnabled(uint32_t type)
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::ToggleTypeEnabled");
    if (type < kTypeCount)
        m_Enabled[type] = !m_Enabled[type];
}

// Writes the form that ApplyPreferencesText reads: "0:true, 1:false" and so on up to type 43.
std::string CUserNotification::PreferencesText() const
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::PreferencesText");
    std::string text;
    for (uint32_t type = 0; type < kTypeCount; ++type) {
        if (type != 0)
            text += ", ";
        text += std::to_string(type) + ":" + (m_Enabled[type] ? "true" : "false");
    }
    return text;
}

void CUserNotification::ApplyPreferencesText(const std::string& text)
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::LoadPreferences");
    // Everything is on before the text is read, so types it does not mention, and all types for an
    // empty text, end up enabled.
    m_Enabled.fill(true);
    if (text.empty())
        return;
    std::vector<std::string> pieces;
    SplitAtChar(text, ',', pieces);
    for (const std::string& piece : pieces) {
        std::vector<std::string> parts;
        SplitAtChar(piece, ':', parts);
        if (parts.size() != 2)
            continue;
        const char* number = parts[0].c_str();
        // The pieces after the first begin with the blank that PreferencesText writes behind each
        // comma.
        while (*number == ' ' || *number == '\t')
            ++number;
        char* end = nullptr;
        const long type = std::strtol(number, &end, 10);
        // A type the map does not have (or no number at all) would write outside it.
        if (end == number || type < 0 || type >= static_cast<long>(kTypeCount))
            continue;
        // The comparison is exact: any word but "true", even with a blank before it, switches the
        // type off.
        m_Enabled[static_cast<size_t>(type)] = parts[1] == "true";
    }
}

void CUserNotification::LoadPreferences()
{
    ApplyPreferencesText(GetUserProfile().GetString(kPreferencesEntry, ""));
}

void CUserNotification::SavePreferences()
{
    // PreferencesText has released the store lock by the time the profile is written, so this call
    // does not hold it across the profile access.
    GetUserProfile().SetString(kPreferencesEntry, PreferencesText());
}

bool CUserNotification::IsHiddenType(uint32_t type) const
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::IsHiddenType");
    return m_HiddenTypes.count(type) != 0;
}

// The set is replaced as a whole under the lock, so Notify cannot pick up a mixture of old and new
// hooks. Single hooks may be null; Notify tests each before calling it.
void CUserNotification::SetFirewallCheckHooks(const FirewallCheckHooks& hooks)
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::SetFirewallCheckHooks");
    m_Firewall = hooks;
}

// Null is allowed and makes Notify drop type 38.
void CUserNotification::SetCurrentRootNameSource(CurrentRootNameSource source)
{
    CCSLockGuard guard(&m_csStore, "CUserNotification::SetCurrentRootNameSource");
    m_RootName = source;
}

CUserNotification& GetUserNotifications()
{
    // The first call also reads the preferences from the user profile; a later change of that
    // entry takes effect only through LoadPreferences.
    static CUserNotification store;
    return store;
}
